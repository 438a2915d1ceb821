// An XLSX workbook built in memory and written with libxlsxwriter.
#include "platform/office/xlsx_workbook.h"
#include "platform/office/xlsx_api.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace office {

namespace {

// libxlsxwriter is opened with the first sheet written; without it none can be.
const lib::XlsxApi& Xlsx() {
    // Turns the missing library into an XlsxError, so callers of this class have one exception
    // type to catch.
    try {
        return lib::Xlsx();
    } catch (const sys::LibraryMissing& e) {
        throw XlsxError(e.what());
    }
}

// Rows and columns count from 0 here, but the message counts from 1, as a spreadsheet user does:
// (0, -1) is reported as (1, 0).
void CheckCell(int row, int col) {
    if (row < 0 || row >= XlsxSheet::MaxRows || col < 0 || col >= XlsxSheet::MaxCols)
        throw XlsxError(QStringLiteral("Cell (%1, %2) lies outside the sheet").arg(row + 1).arg(col + 1).toStdString());
}

void CheckCol(int col) {
    if (col < 0 || col >= XlsxSheet::MaxCols)
        throw XlsxError(QStringLiteral("Column %1 lies outside the sheet").arg(col + 1).toStdString());
}

// Later layers win property by property: column, then row, then the cell itself.
XlsxSheet::Style Merge(const XlsxSheet::Style& under, const XlsxSheet::Style& over) {
    // What counts is whether a property is set, not its value. A cell with bold set to false stays
    // plain in a bold row, while a cell that leaves bold unset takes the row's bold.
    XlsxSheet::Style s = under;
    if (over.bold) s.bold = over.bold;
    if (over.fontSize) s.fontSize = over.fontSize;
    if (over.fontColor) s.fontColor = over.fontColor;
    if (over.align) s.align = over.align;
    // Borders merge edge by edge: a cell that sets only its left edge keeps the other edges of the
    // layer below.
    for (size_t i = 0; i < s.borders.size(); ++i)
        if (over.borders[i]) s.borders[i] = over.borders[i];
    return s;
}

// True when the style asks for nothing beyond the default. Bold set to false and General alignment
// count as plain too. Get() then returns null, and for a blank cell that means it is not written
// at all.
bool IsPlain(const XlsxSheet::Style& s, const QString& numFormat) {
    if (s.bold.value_or(false) || s.fontSize || s.fontColor || (s.align && *s.align != HAlign::General) ||
        !numFormat.isEmpty())
        return false;
    for (const auto& b : s.borders)
        if (b) return false;
    return true;
}

uint8_t LxwBorder(BorderWeight w) {
    switch (w) {
    case BorderWeight::Hairline: return LXW_BORDER_HAIR;
    case BorderWeight::Thin: return LXW_BORDER_THIN;
    case BorderWeight::Medium: return LXW_BORDER_MEDIUM;
    case BorderWeight::Thick: return LXW_BORDER_THICK;
    }
    // Reached only by a value outside the enum; the cases above all return.
    return LXW_BORDER_THIN;
}

// General has no counterpart to set and gives LXW_ALIGN_NONE. Get() skips the call for it
// altogether.
uint8_t LxwAlign(HAlign a) {
    switch (a) {
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::General: break;
    }
    return LXW_ALIGN_NONE;
}

// The formats of one workbook, one per distinct style.
class Formats {
public:
    // The workbook is borrowed. The formats made from it belong to it and are freed when it is
    // closed, so this class deletes nothing and its pointers must not be used after the close.
    explicit Formats(lxw_workbook* book) : book_(book) {}

    // Finds or makes the format for a style, and returns null for a plain one, which libxlsxwriter
    // takes as the default format. Sharing matters because each workbook_add_format allocates a
    // new object, and a sheet may have thousands of cells with the same look.
    lxw_format* Get(const XlsxSheet::Style& s, const QString& numFormat) {
        if (IsPlain(s, numFormat)) return nullptr;
        // Two styles share a format exactly when their keys match, so a property added to Style
        // must be added here too, or cells would get the wrong look. An unset colour is -1 because
        // 0 is black. The number format goes last because it is free text and may itself contain
        // the separator.
        QString key = QStringLiteral("%1|%2|%3|%4|")
                          .arg(s.bold.value_or(false))
                          .arg(s.fontSize.value_or(0))
                          .arg(s.fontColor ? qint64(*s.fontColor) : -1)
                          .arg(int(s.align.value_or(HAlign::General)));
        for (const auto& b : s.borders) key += b ? QString::number(int(*b)) : QStringLiteral("-");
        key += u'|' + numFormat;
        auto it = formats_.find(key);
        if (it != formats_.end()) return it->second;
        lxw_format* f = Xlsx().workbook_add_format(book_);
        if (s.bold.value_or(false)) Xlsx().format_set_bold(f);
        if (s.fontSize) Xlsx().format_set_font_size(f, *s.fontSize);
        if (s.fontColor) Xlsx().format_set_font_color(f, *s.fontColor);
        if (s.align && *s.align != HAlign::General) Xlsx().format_set_align(f, LxwAlign(*s.align));
        const auto& b = s.borders;
        if (b[size_t(BorderEdge::Left)]) Xlsx().format_set_left(f, LxwBorder(*b[size_t(BorderEdge::Left)]));
        if (b[size_t(BorderEdge::Top)]) Xlsx().format_set_top(f, LxwBorder(*b[size_t(BorderEdge::Top)]));
        if (b[size_t(BorderEdge::Bottom)]) Xlsx().format_set_bottom(f, LxwBorder(*b[size_t(BorderEdge::Bottom)]));
        if (b[size_t(BorderEdge::Right)]) Xlsx().format_set_right(f, LxwBorder(*b[size_t(BorderEdge::Right)]));
        const auto& down = b[size_t(BorderEdge::DiagonalDown)];
        const auto& up = b[size_t(BorderEdge::DiagonalUp)];
        // A cell has one line style for both diagonals. With both set, the weight of the downward
        // one is used for the pair.
        if (down || up) {
            Xlsx().format_set_diag_type(f, down && up ? LXW_DIAGONAL_BORDER_UP_DOWN
                                              : (down ? LXW_DIAGONAL_BORDER_DOWN : LXW_DIAGONAL_BORDER_UP));
            Xlsx().format_set_diag_border(f, LxwBorder(down ? *down : *up));
        }
        if (!numFormat.isEmpty()) {
            const QByteArray nf = numFormat.toUtf8();
            Xlsx().format_set_num_format(f, nf.constData());
        }
        formats_.emplace(key, f);
        return f;
    }

private:
    lxw_workbook* book_;
    std::map<QString, lxw_format*> formats_;
};

// Turns an error code of the library into an exception, with the reason after the given text, as
// in "Cannot write book.xlsx: ...".
void Check(lxw_error e, const QString& what) {
    if (e != LXW_NO_ERROR)
        throw XlsxError((what + QStringLiteral(": ") + QString::fromUtf8(Xlsx().lxw_strerror(e))).toStdString());
}

// The decimals a file number format shows: "0.000" gives 3, "0" 0, "" (general) -1.
int Decimals(const QString& numFormat) {
    if (numFormat.isEmpty()) return -1;
    const int dot = numFormat.indexOf(u'.');
    if (dot < 0) return 0;
    int n = 0;
    // Counts 0 and # alike and stops at the first other character, so "#,##0.0#" gives 2 and "0.00
    // %" gives 2.
    for (int i = dot + 1; i < numFormat.size() && (numFormat[i] == u'0' || numFormat[i] == u'#'); ++i) ++n;
    return n;
}

}  // namespace

// ---- sheet -------------------------------------------------------------------------------------

void XlsxSheet::SetName(const QString& name) {
    // Checks everything before assigning, so a refused name leaves the old one in place. The sheet
    // does not know its neighbours: that the name is unique in the workbook is checked by SaveAs,
    // not here.
    static const QString refused = QStringLiteral("[]:*?/\\");
    bool ok = !name.trimmed().isEmpty() && name.size() <= 31 && !name.startsWith(u'\'') && !name.endsWith(u'\'');
    for (const QChar c : name)
        if (refused.contains(c)) ok = false;
    if (!ok) throw XlsxError(QStringLiteral("Invalid sheet name: %1").arg(name).toStdString());
    name_ = name;
}

// Creates the cell when it does not exist yet, so setting only a style or a border also leaves an
// entry in the map. Entries of a std::map do not move, so the reference stays valid while other
// cells are added.
XlsxSheet::Cell& XlsxSheet::At(int row, int col) {
    CheckCell(row, col);
    return cells_[{row, col}];
}

// Creates the column entry on first use, in the same way as At().
XlsxSheet::Column& XlsxSheet::Col(int col) {
    CheckCol(col);
    return cols_[col];
}

void XlsxSheet::SetString(int row, int col, const QString& text) {
    // Tested before At(), so that a refused text does not leave an empty cell behind. SetNumber
    // keeps the same order.
    if (text.size() > 32767) throw XlsxError("A cell holds at most 32767 characters");
    Cell& c = At(row, col);
    // An empty text makes the cell blank but keeps its style, so a bordered cell stays in the file
    // after its text is emptied. Clear() removes both.
    c.kind = text.isEmpty() ? Cell::Kind::Blank : Cell::Kind::String;
    c.text = text;
    // Otherwise the format of a number that stood here before would stay with the text.
    c.numFormat.clear();
}

void XlsxSheet::SetNumber(int row, int col, double value, const QString& numFormat) {
    // Refuses NaN as well as the infinities; a number in the file has no notation for them.
    if (!std::isfinite(value)) throw XlsxError("A cell cannot hold an infinite number");
    Cell& c = At(row, col);
    c.kind = Cell::Kind::Number;
    c.number = value;
    c.text.clear();
    // Expected in the file's notation, with a point for the decimals, since Decimals() looks for
    // the point. FileNumberFormat translates a local format. An empty one means the general
    // format.
    c.numFormat = numFormat;
}

// Removes the value together with the cell's own style. Row and column styles stay, and apply
// again to a cell written here later.
void XlsxSheet::Clear(int row, int col) {
    CheckCell(row, col);
    cells_.erase({row, col});
}

void XlsxSheet::SetBold(int row, int col, bool bold) { At(row, col).style.bold = bold; }
void XlsxSheet::SetFontSize(int row, int col, double size) {
    if (size < 1 || size > 409) throw XlsxError("Font size outside 1 to 409");
    At(row, col).style.fontSize = size;
}
// Keeps the lower 24 bits, so an ARGB value such as 0xFFFF5151 is stored as 0xFF5151.
void XlsxSheet::SetFontColor(int row, int col, unsigned rgb) { At(row, col).style.fontColor = rgb & 0xFFFFFFu; }
void XlsxSheet::SetAlign(int row, int col, HAlign align) { At(row, col).style.align = align; }
void XlsxSheet::SetBorder(int row, int col, BorderEdge edge, BorderWeight weight) {
    At(row, col).style.borders[size_t(edge)] = weight;
}

void XlsxSheet::SetRowBold(int row, bool bold) {
    // Column 0 always exists, so this checks the row alone.
    CheckCell(row, 0);
    // Kept on the row for cells written later. Setting the existing cells below is needed as well,
    // because a cell's own bold wins over the row's in Merge().
    rows_[row].bold = bold;
    // As in Excel: the cells already in the row take the row's font too.
    for (auto& [key, cell] : cells_)
        if (key.first == row) cell.style.bold = bold;
}

// Moves the given row and all rows under it one down and leaves the row itself without cells or
// style. With row 1, A2 becomes A3 and A1 stays. What stood in the last row of the sheet has no
// place to go and is dropped. References to cells taken before the call are no longer valid, as
// the map is rebuilt.
void XlsxSheet::InsertRow(int row) {
    CheckCell(row, 0);
    std::map<std::pair<int, int>, Cell> cells;
    for (auto& [key, cell] : cells_) {
        if (key.first < row) cells.emplace(key, std::move(cell));
        else if (key.first + 1 < MaxRows) cells.emplace(std::make_pair(key.first + 1, key.second), std::move(cell));
    }
    cells_ = std::move(cells);
    // Row styles have to shift along with the cells, or the new row would inherit the look of the
    // one it pushed down.
    std::map<int, Style> rows;
    for (auto& [r, style] : rows_) {
        if (r < row) rows.emplace(r, style);
        else if (r + 1 < MaxRows) rows.emplace(r + 1, style);
    }
    rows_ = std::move(rows);
}

// Counted in characters of the default font. A width of 0 is accepted.
void XlsxSheet::SetColumnWidth(int col, double width) {
    if (width < 0 || width > 255) throw XlsxError("Column width outside 0 to 255");
    Col(col).width = width;
}
void XlsxSheet::SetColumnHidden(int col, bool hidden) { Col(col).hidden = hidden; }
// Replaces an alignment that cells in the column set earlier; a SetAlign after this call wins
// again for its own cell.
void XlsxSheet::SetColumnAlign(int col, HAlign align) {
    Col(col).align = align;
    // The cells already in the column take the alignment too.
    for (auto& [key, cell] : cells_)
        if (key.second == col) cell.style.align = align;
}

QString XlsxSheet::DisplayText(int row, int col) const {
    auto it = cells_.find({row, col});
    if (it == cells_.end()) return {};
    const Cell& c = it->second;
    if (c.kind == Cell::Kind::String) return c.text;
    if (c.kind == Cell::Kind::Blank) return {};
    const int decimals = Decimals(c.numFormat);
    QString text = decimals < 0 ? QString::number(c.number, 'g', 11) : QString::number(c.number, 'f', decimals);
    // QString::number ignores the locale and writes a point, so the only point in the text is the
    // decimal one.
    return text.replace(u'.', u',');
}

// An entry may exist just for its alignment or because it is hidden; without a width of its own it
// still reports the default.
double XlsxSheet::ColumnWidth(int col) const {
    auto it = cols_.find(col);
    return it != cols_.end() && it->second.width ? *it->second.width : DefaultWidth;
}

bool XlsxSheet::ColumnHidden(int col) const {
    auto it = cols_.find(col);
    return it != cols_.end() && it->second.hidden;
}

void XlsxSheet::AutoFitColumns() {
    // Collected per column first. A column in which no cell shows text gets no entry here, so it
    // keeps the width it had.
    std::map<int, double> widths;
    for (const auto& [key, cell] : cells_) {
        const QString text = DisplayText(key.first, key.second);
        if (text.isEmpty()) continue;
        int longest = 0;
        // A cell with line breaks is as wide as its longest line, not as its whole text.
        for (const QString& line : text.split(u'\n')) longest = std::max(longest, int(line.size()));
        Style style = cell.style;
        auto row = rows_.find(key.first);
        // The column layer is left out because it carries only an alignment, which does not change
        // the width.
        if (row != rows_.end()) style = Merge(row->second, cell.style);
        // Characters of the default 11-point font; bold and larger fonts take more room.
        double factor = style.fontSize.value_or(11.0) / 11.0;
        if (style.bold.value_or(false)) factor *= 1.1;
        // The text plus one character of margin, rounded to hundredths and capped at the 255 that
        // SetColumnWidth allows. With 22 characters, plain text gives 23, bold gives 22 * 1.1 + 1
        // = 25.2, and 16 points gives 22 * 16 / 11 + 1 = 33.
        const double width = std::min(255.0, std::round((longest * factor + 1.0) * 100) / 100);
        double& w = widths[key.second];
        w = std::max(w, width);
    }
    // Writes only the width, so a hidden or aligned column stays so. The column numbers come from
    // existing cells and were checked when those were made.
    for (const auto& [col, width] : widths) cols_[col].width = width;
}

// ---- workbook ----------------------------------------------------------------------------------

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::~XlsxWorkbook() = default;

XlsxSheet& XlsxWorkbook::AddSheet(const QString& name) {
    QString n = name;
    // An empty name, or one already taken, is replaced by the next free Blad number. With one
    // sheet named Blad1, AddSheet("Blad1") tries Blad2 and keeps it. The caller should read the
    // name back from the sheet when it matters.
    for (int i = SheetCount() + 1; n.isEmpty() || FindSheet(n); ++i) n = QStringLiteral("Blad%1").arg(i);
    // The name is set before the sheet joins the list, so an invalid name throws and leaves the
    // workbook as it was. Each sheet is held by pointer, so references handed out earlier stay
    // valid when the list grows.
    auto sheet = std::make_unique<XlsxSheet>(QString());
    sheet->SetName(n);
    sheets_.push_back(std::move(sheet));
    active_ = SheetCount() - 1;
    return *sheets_.back();
}

XlsxSheet& XlsxWorkbook::Sheet(int index) const {
    if (index < 0 || index >= SheetCount()) throw XlsxError("No such sheet");
    return *sheets_[size_t(index)];
}

// Compares without regard to case, as Excel does, and returns null when there is no match. The
// workbook keeps ownership.
XlsxSheet* XlsxWorkbook::FindSheet(const QString& name) const {
    for (const auto& s : sheets_)
        if (s->Name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

// In a workbook without sheets every index is out of range, so this throws.
XlsxSheet& XlsxWorkbook::ActiveSheet() const { return Sheet(active_); }

// Compares addresses, not names. A sheet of another workbook matches nothing and leaves the active
// one as it is.
void XlsxWorkbook::Activate(const XlsxSheet& sheet) {
    for (int i = 0; i < SheetCount(); ++i)
        if (sheets_[size_t(i)].get() == &sheet) active_ = i;
}

void XlsxWorkbook::SaveAs(const QString& path) const {
    if (sheets_.empty()) throw XlsxError("A workbook needs a sheet");
    // AddSheet avoids double names, but SetName can create one afterwards. This is found before
    // the file is touched.
    for (const auto& s : sheets_)
        for (const auto& t : sheets_)
            if (s != t && s->Name().compare(t->Name(), Qt::CaseInsensitive) == 0)
                throw XlsxError(QStringLiteral("Two sheets named %1").arg(s->Name()).toStdString());
    // Without the library nothing is written, not even the empty file of the probe.
    Xlsx();
    // libxlsxwriter finds an unwritable file only when closing; find out before the work.
    {
        // Opening for writing creates the file or empties an existing one, so from here on the old
        // contents are gone even if a later step fails. The block closes the probe before the
        // library opens the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw XlsxError(QStringLiteral("Cannot write %1: %2").arg(path, probe.errorString()).toStdString());
    }
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = Xlsx().workbook_new(file.constData());
    if (!book) throw XlsxError(QStringLiteral("Cannot write %1").arg(path).toStdString());
    // Closes the workbook when one of the checks below throws, since its memory is freed only by
    // closing it. The error code is dropped there because another exception is already on its way.
    struct Closer {
        lxw_workbook* book;
        ~Closer() {
            if (book) Xlsx().workbook_close(book);
        }
    } closer{book};
    Formats formats(book);
    const QString where = QStringLiteral("Cannot write %1").arg(path);
    for (int i = 0; i < SheetCount(); ++i) {
        const XlsxSheet& s = *sheets_[size_t(i)];
        const QByteArray name = s.Name().toUtf8();
        lxw_worksheet* ws = Xlsx().workbook_add_worksheet(book, name.constData());
        if (!ws) throw XlsxError(where.toStdString());
        if (i == active_) Xlsx().worksheet_activate(ws);
        for (const auto& [col, c] : s.Columns()) {
            XlsxSheet::Style colStyle;
            colStyle.align = c.align;
            lxw_row_col_options options{};
            options.hidden = c.hidden ? 1 : 0;
            // A column listed only for its alignment or because it is hidden still has to pass a
            // width, hence the library's default.
            Check(Xlsx().worksheet_set_column_opt(ws, lxw_col_t(col), lxw_col_t(col), c.width.value_or(LXW_DEF_COL_WIDTH),
                                           formats.Get(colStyle, {}), &options),
                  where);
        }
        // Gives the row its look where it has no cells. The cells need more, as their own format
        // replaces that of the row.
        for (const auto& [row, style] : s.RowStyles())
            Check(Xlsx().worksheet_set_row(ws, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, formats.Get(style, {})), where);
        for (const auto& [key, cell] : s.Cells()) {
            // In the file a cell's format replaces those of its row and column instead of adding
            // to them, so the full style is worked out for each cell. In a centred column and a
            // bold row, a cell aligned right gets bold and right.
            XlsxSheet::Style style;
            auto col = s.Columns().find(key.second);
            if (col != s.Columns().end()) style.align = col->second.align;
            auto row = s.RowStyles().find(key.first);
            if (row != s.RowStyles().end()) style = Merge(style, row->second);
            style = Merge(style, cell.style);
            // Only a number carries its number format; text and blank cells get the look alone.
            lxw_format* f = formats.Get(style, cell.kind == XlsxSheet::Cell::Kind::Number ? cell.numFormat : QString());
            const auto r = lxw_row_t(key.first);
            const auto c = lxw_col_t(key.second);
            switch (cell.kind) {
            case XlsxSheet::Cell::Kind::String: {
                const QByteArray text = cell.text.toUtf8();
                Check(Xlsx().worksheet_write_string(ws, r, c, text.constData(), f), where);
                break;
            }
            case XlsxSheet::Cell::Kind::Number: Check(Xlsx().worksheet_write_number(ws, r, c, cell.number, f), where); break;
            case XlsxSheet::Cell::Kind::Blank:
                // A blank cell is written only to carry a look; without one it is left out of the
                // file.
                if (f) Check(Xlsx().worksheet_write_blank(ws, r, c, f), where);
                break;
            }
        }
    }
    // workbook_close frees the workbook even when it returns an error, so the guard must let go
    // first or the throw from Check would close it a second time.
    closer.book = nullptr;
    // Most of the writing happens in this call, so a full disk, for instance, shows up here.
    Check(Xlsx().workbook_close(book), where);
}

// Turns a number format in the user's notation into the one the file uses, with a point for
// decimals and a comma for groups. With the Dutch separators "#.##0,000" becomes "#,##0.000". It
// goes character by character, as two replacements in a row would turn the separators just written
// back again.
QString XlsxWorkbook::FileNumberFormat(const QString& localFormat, QChar decimalSep, QChar groupSep) {
    QString out;
    bool quoted = false;
    for (int i = 0; i < localFormat.size(); ++i) {
        const QChar c = localFormat[i];
        if (c == u'"') quoted = !quoted;
        // The state has already flipped at a quote, so the closing quote is seen as unquoted; the
        // second test covers it.
        if (quoted || c == u'"') {
            out += c;
        } else if (c == u'\\' && i + 1 < localFormat.size()) {
            out += c;
            // Takes the escaped character along unchanged and skips it, so "0\,0" keeps its comma.
            // A backslash at the very end has nothing to escape and is copied as an ordinary
            // character.
            out += localFormat[++i];
        } else if (c == decimalSep) {
            out += u'.';
        } else if (c == groupSep) {
            out += u',';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace office
