// An XLSX workbook built in memory and written with libxlsxwriter: sheets, text and number
// cells, fonts, alignment, borders, column widths and hidden columns.
//
// Also inserted rows. Widths are fitted from the texts written (the library has no autofit); number
// formats typed under a locale are turned into the file's notation. Tests read the files back with
// openpyxl (platform/office/tests/xlsx_openpyxl.h).
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace office {

class XlsxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class HAlign { General, Left, Center, Right };
enum class BorderEdge { Left, Top, Bottom, Right, DiagonalDown, DiagonalUp };
enum class BorderWeight { Hairline, Thin, Medium, Thick };

// Rows and columns count from 0 here (row 0, column 0 is A1).
class XlsxSheet {
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxCols = 16384;
    static constexpr double DefaultWidth = 8.43;

    explicit XlsxSheet(QString name) : name_(std::move(name)) {}

    QString Name() const { return name_; }
    // Throws XlsxError for a name Excel refuses (empty, over 31 characters, one of []:*?/\).
    void SetName(const QString& name);

    // A text cell: never read as a number or formula.
    void SetString(int row, int col, const QString& text);
    // A number with an optional number format as the file stores it ("0", "0.00").
    void SetNumber(int row, int col, double value, const QString& numFormat = {});
    void Clear(int row, int col);

    void SetBold(int row, int col, bool bold = true);
    void SetFontSize(int row, int col, double size);
    void SetFontColor(int row, int col, unsigned rgb);  // 0xRRGGBB
    void SetAlign(int row, int col, HAlign align);
    void SetBorder(int row, int col, BorderEdge edge, BorderWeight weight);

    void SetRowBold(int row, bool bold = true);
    // Moves the row and every row below it one down (cells and row styles).
    void InsertRow(int row);

    void SetColumnWidth(int col, double width);  // Excel's character units
    void SetColumnHidden(int col, bool hidden);
    void SetColumnAlign(int col, HAlign align);
    // Every column that holds a value gets the width of its longest text as shown.
    void AutoFitColumns();

    // What a cell shows ("" when empty): the text, or the number in its format.
    QString DisplayText(int row, int col) const;
    double ColumnWidth(int col) const;
    bool ColumnHidden(int col) const;

    struct Style {
        std::optional<bool> bold;
        std::optional<double> fontSize;
        std::optional<unsigned> fontColor;
        std::optional<HAlign> align;
        std::array<std::optional<BorderWeight>, 6> borders;
    };
    struct Cell {
        enum class Kind { Blank, String, Number } kind = Kind::Blank;
        QString text;
        double number = 0;
        QString numFormat;
        Style style;
    };
    struct Column {
        std::optional<double> width;
        bool hidden = false;
        std::optional<HAlign> align;
    };
    const std::map<std::pair<int, int>, Cell>& Cells() const { return cells_; }
    const std::map<int, Style>& RowStyles() const { return rows_; }
    const std::map<int, Column>& Columns() const { return cols_; }

private:
    Cell& At(int row, int col);
    Column& Col(int col);

    QString name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, Style> rows_;
    std::map<int, Column> cols_;
};

class XlsxWorkbook {
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // A new sheet, "Blad" + number when no name is given; it becomes the active sheet.
    XlsxSheet& AddSheet(const QString& name = {});
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    XlsxSheet& Sheet(int index) const;
    // The sheet of that name (ignoring case, as Excel does), or nullptr.
    XlsxSheet* FindSheet(const QString& name) const;
    XlsxSheet& ActiveSheet() const;
    void Activate(const XlsxSheet& sheet);

    // Writes the workbook; throws XlsxError when the file cannot be written.
    void SaveAs(const QString& path) const;

    // A number format as typed under a locale (decimal and group separator) in the file's own
    // notation, where "." is the decimal and "," the group separator; quoted text stays as it is.
    static QString FileNumberFormat(const QString& localFormat, QChar decimalSep, QChar groupSep);

private:
    std::vector<std::unique_ptr<XlsxSheet>> sheets_;
    int active_ = -1;
};

}  // namespace office
