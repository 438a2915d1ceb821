// TFExcelProcs: spreadsheet workbooks built cell by cell and written as XLSX files.
#include "documents/office/excel_procs.h"

#include "core/procs/com_proc.h"
#include "core/data/mess.h"
#include "core/data/sftp_unit.h"
#include "platform/db/dataset.h"
#include "platform/office/xlsx_workbook.h"
#include "platform/sys/documents.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

// Keeps a stack of workbooks in memory and fills the active sheet of the last one through calls
// with 1-based rows and columns. StartExcel must come first and NewWorkBook second, since the cell
// calls reach their sheet through ActiveWorkBook, which throws without a started session and a
// book. Values go in as numbers or text depending on the call, and WriteRecords copies a whole
// dataset below a row of headers. Nothing reaches the disk until a save or ShowWorkBook, and
// CloseExcel drops all books.
TFExcelProcs* FExcelProcs = nullptr;

namespace {

using office::XlsxError;

// Excel's colour is $00BBGGRR like the program's; the file stores RRGGBB.
unsigned ToRgb(int color) {
    const auto c = static_cast<unsigned>(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Maps the constants one by one and throws on any other value, so a wrong weight does not turn
// into some default line.
office::BorderWeight Weight(int weight) {
    switch (weight) {
    case TFExcelProcs::xlHairline: return office::BorderWeight::Hairline;
    case TFExcelProcs::xlThin: return office::BorderWeight::Thin;
    case TFExcelProcs::xlMedium: return office::BorderWeight::Medium;
    case TFExcelProcs::xlThick: return office::BorderWeight::Thick;
    default: throw XlsxError(QStringLiteral("Unknown border weight %1").arg(weight).toStdString());
    }
}

office::BorderEdge Edge(int border) {
    switch (border) {
    case TFExcelProcs::xlDiagonalDown: return office::BorderEdge::DiagonalDown;
    case TFExcelProcs::xlDiagonalUp: return office::BorderEdge::DiagonalUp;
    case TFExcelProcs::xlEdgeLeft: return office::BorderEdge::Left;
    case TFExcelProcs::xlEdgeTop: return office::BorderEdge::Top;
    case TFExcelProcs::xlEdgeBottom: return office::BorderEdge::Bottom;
    case TFExcelProcs::xlEdgeRight: return office::BorderEdge::Right;
    default: throw XlsxError(QStringLiteral("Unknown border %1").arg(border).toStdString());
    }
}

// 1-based worksheet coordinates to the writer's 0-based ones.
int R(int row) { return row - 1; }
int C(int col) { return col - 1; }

// Formats in this class are written with a comma as the decimal sign, as LocalFloatFormat builds
// them; they are converted here before they go to a cell.
QString FileFormat(const QString& local) { return office::XlsxWorkbook::FileNumberFormat(local, u',', u'.'); }

}  // namespace

struct TFExcelProcs::Book {
    office::XlsxWorkbook workbook;
    QString path;  // where it was saved last
};

TFExcelProcs::TFExcelProcs(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("TFExcelProcs")); }

// Defined here and not in the header because books_ owns Book objects, and Book is a complete type
// only in this file.
TFExcelProcs::~TFExcelProcs() = default;

// Opens no file and makes no workbook: it sets the state that NewWorkBook and ActiveWorkBook
// check.
void TFExcelProcs::StartExcel(const QString& FileName, bool Visible) {
    started_ = true;
    visible_ = Visible;
}

void TFExcelProcs::NewWorkBook() {
    if (!started_) throw XlsxError("The spreadsheet program is not started");
    auto book = std::make_unique<Book>();
    // The book needs a sheet at once, because the cell calls write to the active sheet without
    // adding one. Being last in books_ makes the new book the active one.
    book->workbook.AddSheet();
    books_.push_back(std::move(book));
}

// The last book is the active one. Callers get a reference into books_, which is no longer valid
// once that book is closed.
office::XlsxWorkbook& TFExcelProcs::ActiveWorkBook() const {
    if (!started_ || books_.empty()) throw XlsxError("There is no workbook");
    return books_.back()->workbook;
}

office::XlsxSheet& TFExcelProcs::Sheet() const { return ActiveWorkBook().ActiveSheet(); }

void TFExcelProcs::SaveWorkBook() {
    if (!started_ || books_.empty()) return;
    const Book& b = *books_.back();
    if (!b.path.isEmpty()) b.workbook.SaveAs(b.path);
}

// Discards the book without saving; the one made before it, if any, becomes active again.
void TFExcelProcs::CloseWorkBook() {
    if (started_ && !books_.empty()) books_.pop_back();
}

void TFExcelProcs::CloseSaveAsExcel(const QString& FileName) {
    // Comes first, so that when saving throws the books are still open and the caller can try
    // another name.
    ActiveWorkBook().SaveAs(FileName);
    books_.back()->path = FileName;
    CloseExcel();
}

void TFExcelProcs::CloseSaveExcel(const QString& FileName) {
    if (!started_) return;
    SaveWorkBook();
    CloseExcel();
}

// Drops all books, saved or not. Afterwards StartExcel and NewWorkBook are needed again before a
// cell can be filled.
void TFExcelProcs::CloseExcel() {
    started_ = false;
    visible_ = false;
    books_.clear();
}

// Returns the path really written, which can differ from FileName through the added extension and
// the unique name. The book stays open.
QString TFExcelProcs::ShowWorkBook(const QString& FileName, bool Open) {
    const office::XlsxWorkbook& book = ActiveWorkBook();
    QString name = FileName;
    // Compares the last suffix without regard to case: "lijst.XLSX" stays as it is, "lijst"
    // becomes "lijst.xlsx" and "lijst.xls" becomes "lijst.xls.xlsx".
    if (QFileInfo(name).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".xlsx");
    const QString path = TFSFtpUnit::MakeFileUnique(TFCvsComProc::LocalDocPath(QString(), name));
    book.SaveAs(path);
    QString error;
    // Failing to open the document is reported but does not throw: the file has been saved, so its
    // path is still returned.
    if (Open && !sys::OpenDocument(path, &error) && FMess) FMess->Message(error, 0);
    return path;
}

void TFExcelProcs::GotoWorkSheet(const QString& TabName) {
    office::XlsxWorkbook& book = ActiveWorkBook();
    office::XlsxSheet* sheet = book.FindSheet(TabName);
    if (!sheet) throw XlsxError(QStringLiteral("No sheet named %1").arg(TabName).toStdString());
    book.Activate(*sheet);
}

void TFExcelProcs::SetWorkSheetName(const QString& Name) {
    office::XlsxWorkbook& book = ActiveWorkBook();
    office::XlsxSheet* other = book.FindSheet(Name);
    // Giving the active sheet the name it already has is allowed; the name clashes only when
    // another sheet bears it.
    if (other && other != &book.ActiveSheet())
        throw XlsxError(QStringLiteral("A sheet named %1 exists").arg(Name).toStdString());
    book.ActiveSheet().SetName(Name);
}

void TFExcelProcs::FillCell(int Row, int Col, const QString& Value) {
    // Longer digit strings (BSN-like codes, account and reference numbers) stay text: as numbers
    // the sheet would show them in exponent notation or round them.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,7})(,[0-9]{1,15})?$"));
    if (number.match(Value).hasMatch()) {
        Sheet().SetNumber(R(Row), C(Col), QString(Value).replace(u',', u'.').toDouble());
        return;
    }
    Sheet().SetString(R(Row), C(Col), Value);
}

void TFExcelProcs::FillCellText(int Row, int Col, const QString& Value) { Sheet().SetString(R(Row), C(Col), Value); }

void TFExcelProcs::FillCellInt(int Row, int Col, qint64 Value) {
    // A double holds whole numbers exactly up to 2^53; beyond that the last digits can change.
    Sheet().SetNumber(R(Row), C(Col), static_cast<double>(Value), FileFormat(QStringLiteral("0")));
}

// Dec 2 gives "0,00"; zero or a negative Dec gives "0", without a comma.
QString TFExcelProcs::LocalFloatFormat(int Dec) {
    QString format = QStringLiteral("0");
    if (Dec > 0) format += u',' + QString(Dec, u'0');
    return format;
}

void TFExcelProcs::FillCellFloat(int Row, int Col, int Dec, double Value) {
    Sheet().SetNumber(R(Row), C(Col), Value, FileFormat(LocalFloatFormat(Dec)));
}

// Fills downwards, one line per row from Row on, all in column Col. It goes through FillCell, so
// lines that look like numbers become numbers.
void TFExcelProcs::FillCols(int Row, int Col, const QStringList& Lines) {
    for (int i = 0; i < Lines.size(); ++i) FillCell(Row + i, Col, Lines[i]);
}

void TFExcelProcs::InsertRow(int Row) { Sheet().InsertRow(R(Row)); }
void TFExcelProcs::SetRowBold(int Row) { Sheet().SetRowBold(R(Row)); }
void TFExcelProcs::SetCellBold(int Row, int Col) { Sheet().SetBold(R(Row), C(Col)); }
void TFExcelProcs::SetFontSize(int Row, int Col, double Size) { Sheet().SetFontSize(R(Row), C(Col), Size); }
void TFExcelProcs::SetFontColor(int Row, int Col, int Color) { Sheet().SetFontColor(R(Row), C(Col), ToRgb(Color)); }
void TFExcelProcs::SetColWidth(int Col, double Width) { Sheet().SetColumnWidth(C(Col), Width); }
void TFExcelProcs::SetColHide(int Row, int Col, bool Hidden) { Sheet().SetColumnHidden(C(Col), Hidden); }
void TFExcelProcs::AlignColLeft(int Col) { Sheet().SetColumnAlign(C(Col), office::HAlign::Left); }
void TFExcelProcs::AlignColCenter(int Col) { Sheet().SetColumnAlign(C(Col), office::HAlign::Center); }
void TFExcelProcs::AlignColRight(int Col) { Sheet().SetColumnAlign(C(Col), office::HAlign::Right); }
void TFExcelProcs::AlignCellLeft(int Row, int Col) { Sheet().SetAlign(R(Row), C(Col), office::HAlign::Left); }
void TFExcelProcs::AlignCellCenter(int Row, int Col) { Sheet().SetAlign(R(Row), C(Col), office::HAlign::Center); }
void TFExcelProcs::AlignCellRight(int Row, int Col) { Sheet().SetAlign(R(Row), C(Col), office::HAlign::Right); }

void TFExcelProcs::SetBorder(int Row, int Col, int Weight) {
    // The parameter hides the function of the same name, hence the ::. Converting first means that
    // an unknown weight throws before any edge has been set.
    const office::BorderWeight w = ::Weight(Weight);
    office::XlsxSheet& s = Sheet();
    for (auto edge : {office::BorderEdge::Left, office::BorderEdge::Top, office::BorderEdge::Bottom,
                      office::BorderEdge::Right})
        s.SetBorder(R(Row), C(Col), edge, w);
}

void TFExcelProcs::SetBorderLine(int Row, int Col, int Border, int Weight) {
    Sheet().SetBorder(R(Row), C(Col), Edge(Border), ::Weight(Weight));
}

void TFExcelProcs::WriteTable(db::Dataset& Table, int BeginRow, int BeginCol, const QStringList& Headers,
                              const QStringList& Fields) {
    // Headers and fields are paired by position, so lists of different length are refused before
    // anything is written.
    if (Headers.size() != Fields.size()) throw XlsxError("Headers and fields differ in number");
    WriteRecords(Table, BeginRow, BeginCol, Headers, Fields, false);
}

// Uses the field names as headers and asks for two decimals on floats and decimals, where
// WriteTable stores them without a format.
void TFExcelProcs::WriteCompleteTable(db::Dataset& Table) {
    QStringList names;
    for (int i = 0; i < Table.FieldCount(); ++i) names << Table.Fields(i).FieldName();
    WriteRecords(Table, 1, 1, names, names, true);
}

void TFExcelProcs::WriteRecords(db::Dataset& Table, int BeginRow, int BeginCol, const QStringList& Headers,
                                const QStringList& Fields, bool floatsWithTwoDecimals) {
    office::XlsxSheet& s = Sheet();
    std::vector<db::Field*> fields;
    // Looked up once, in the order of the columns; the same field objects then give the values of
    // each record as the loop moves through the table.
    for (const QString& name : Fields) fields.push_back(&Table.FieldByName(name));
    for (int k = 0; k < Headers.size(); ++k) {
        // Written as text even when a header looks like a number, such as "2024". BeginCol is the
        // column before the first one written: with BeginCol 1 the first header goes to column 2.
        FillCellText(BeginRow, BeginCol + k + 1, Headers[k]);
        SetCellBold(BeginRow, BeginCol + k + 1);
    }
    // The caller's list stays on its row.
    const db::Bookmark current = Table.GetBookmark();
    // Must be paired with EnableControls, which is why restore runs both after an exception and at
    // the normal end.
    Table.DisableControls();
    auto restore = [&] {
        // Moves back to the caller's record while the controls are still disabled. The bookmark is
        // tested first, because there may be no record to return to.
        if (!current.IsNull() && Table.BookmarkValid(current)) Table.GotoBookmark(current);
        Table.EnableControls();
    };
    try {
        int row = BeginRow;
        for (Table.First(); !Table.Eof(); Table.Next()) {
            // Raised before writing, so the first record lands just below the headers: with
            // BeginRow 1 in row 2.
            ++row;
            for (size_t k = 0; k < fields.size(); ++k) {
                const db::Field& f = *fields[k];
                const int col = BeginCol + int(k) + 1;
                // A null leaves its cell untouched, so it can be told apart from a zero or an
                // empty text.
                if (f.IsNull()) continue;
                switch (f.DataType()) {
                case db::FieldType::Integer:
                case db::FieldType::LargeInt: s.SetNumber(R(row), C(col), double(f.AsLargeInt())); break;
                case db::FieldType::Float:
                case db::FieldType::Decimal:
                    if (floatsWithTwoDecimals) FillCellFloat(row, col, 2, f.AsFloat());
                    else s.SetNumber(R(row), C(col), f.AsFloat());
                    break;
                // Other types are stored as text directly and not through FillCell, so a code made
                // of digits keeps its leading zeros and is not turned into a number.
                default: s.SetString(R(row), C(col), f.AsString()); break;
                }
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // Done last, when the headers and all records are in the sheet and can count for the widths.
    s.AutoFitColumns();
}
