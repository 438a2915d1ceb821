// TFExcelProcs: spreadsheet workbooks built cell by cell and written as XLSX files.
//
// Over office::XlsxWorkbook; a text cell never becomes a formula. An unsaved workbook is shown by
// writing it to the working folder and opening it with the desktop's program. TFExportEmail
// (documents/export_email.h) builds the e-mail address exports through it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace db {
class Dataset;
}
namespace office {
class XlsxSheet;
class XlsxWorkbook;
}

// Works like an automated spreadsheet program: StartExcel "starts" it, every operation acts on
// the active workbook and its active sheet, and the workbook exists only in memory until it is
// saved (CloseSaveAsExcel) or handed to the desktop's spreadsheet program (ShowWorkBook).
// Rows and columns count from 1 (row 1, column 1 is A1). A call without a started program, a
// workbook or a sheet of that name throws office::XlsxError, as do values the file cannot hold.
// Colours are the program's colour numbers ($00BBGGRR); number formats are written as typed
// under the Dutch locale ("0,00") and stored in the file's notation ("0.00").
class TFExcelProcs : public QObject {
    Q_OBJECT
public:
    // Excel's alignment, border and weight constants, as callers pass them.
    static constexpr int xlLeft = -4131, xlCenter = -4108, xlRight = -4152;
    static constexpr int xlDiagonalDown = 5, xlDiagonalUp = 6, xlEdgeLeft = 7, xlEdgeTop = 8, xlEdgeBottom = 9,
                         xlEdgeRight = 10;
    static constexpr int xlHairline = 1, xlThin = 2, xlMedium = -4138, xlThick = 4;

    explicit TFExcelProcs(QObject* parent = nullptr);
    ~TFExcelProcs() override;

    // FileName is not used; the program keeps the workbooks it had when it was started before.
    void StartExcel(const QString& FileName, bool Visible);
    bool Started() const { return started_; }
    bool Visible() const { return visible_; }
    void NewWorkBook();
    // Writes the active workbook to the file it was last saved as (nothing when there is none).
    void SaveWorkBook();
    void CloseWorkBook();
    // Saves the active workbook as FileName, then ends the program.
    void CloseSaveAsExcel(const QString& FileName);
    // Saves the active workbook where it was saved before, then ends the program.
    void CloseSaveExcel(const QString& FileName);
    // Ends the program; workbooks that were not saved are dropped.
    void CloseExcel();
    // Writes the active workbook, unsaved as it is, under a free name based on FileName in this
    // run's document working folder and opens it with the desktop's spreadsheet program; a
    // refusal of the desktop is shown. Returns the path written. With Open false the file is
    // only written, for a caller that shows it itself.
    QString ShowWorkBook(const QString& FileName, bool Open = true);

    void GotoWorkSheet(const QString& TabName);
    void SetWorkSheetName(const QString& Name);
    void RefreshCell() {}  // control is the user's already

    // A plain number (Dutch notation, "12" or "-3,5", no leading zeros) becomes a number, any
    // other text a text cell; a text never becomes a formula.
    void FillCell(int Row, int Col, const QString& Value);
    // Always a text cell: leading zeros, digits and dates stay as typed.
    void FillCellText(int Row, int Col, const QString& Value);
    void FillCellInt(int Row, int Col, qint64 Value);
    // Format "0", with Dec > 0 followed by the decimal separator and Dec zeros.
    void FillCellFloat(int Row, int Col, int Dec, double Value);
    void FillCols(int Row, int Col, const QStringList& Lines);
    void InsertRow(int Row);
    void SetRowBold(int Row);
    void SetCellBold(int Row, int Col);
    void SetFontSize(int Row, int Col, double Size);
    void SetFontColor(int Row, int Col, int Color);
    void SetCellColor(int Row, int Col, int Color) {}  // no effect
    void SetColWidth(int Col, double Width);
    void SetColHide(int Row, int Col, bool Hidden);
    void AlignColLeft(int Col);
    void AlignColCenter(int Col);
    void AlignColRight(int Col);
    void AlignCellLeft(int Row, int Col);
    void AlignCellCenter(int Row, int Col);
    void AlignCellRight(int Row, int Col);
    void SetBorder(int Row, int Col, int Weight);
    void SetBorderLine(int Row, int Col, int Border, int Weight);

    // Bold Headers on BeginRow from column BeginCol + 1 on, then one row per record with the
    // values of Fields (numbers as numbers, everything else as text); the dataset's current row
    // is kept; finally every column gets the width of its texts.
    void WriteTable(db::Dataset& Table, int BeginRow, int BeginCol, const QStringList& Headers,
                    const QStringList& Fields);
    // Every field from column B on, its name as bold header on row 1, records from row 2;
    // floating-point fields with two decimals.
    void WriteCompleteTable(db::Dataset& Table);

    // The active workbook, for callers that read back what they built.
    office::XlsxWorkbook& ActiveWorkBook() const;

    static QString LocalFloatFormat(int Dec);

private:
    struct Book;
    office::XlsxSheet& Sheet() const;
    void WriteRecords(db::Dataset& Table, int BeginRow, int BeginCol, const QStringList& Headers,
                      const QStringList& Fields, bool floatsWithTwoDecimals);

    bool started_ = false;
    bool visible_ = false;
    std::vector<std::unique_ptr<Book>> books_;
};

extern TFExcelProcs* FExcelProcs;
