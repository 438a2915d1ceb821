// The XLSX export of a page model, through libxlsxwriter.
#include "platform/report/exports.h"
#include "platform/office/xlsx_api.h"

#include <QFile>

#include <xlsxwriter.h>

#include <map>
#include <tuple>

namespace report {

namespace {

// libxlsxwriter is opened with the first export; without it none can be written.
const lib::XlsxApi& Xlsx() {
    try {
        return lib::Xlsx();
    } catch (const sys::LibraryMissing& e) {
        // Callers of the export functions handle ReportError only, so the loader's own exception
        // is turned into one with the same message.
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

// A display mask as an Excel number format: the mask characters stay, other text is quoted
// ("€ #,##0.00" becomes "\"€ \"#,##0.00").
QByteArray ExcelFormat(const QString& mask) {
    // The blank is in this set, so in "€ #,##0.00" only the euro sign is quoted and the blank
    // after it passes as a mask character.
    static const QString kept = QStringLiteral("0#,.;%E+-()$ ");
    QString out;
    QString literal;
    bool quoted = false;
    // Gathers neighbouring literal characters into one quoted run; with nothing gathered it adds
    // no empty pair of quotes.
    auto flush = [&]() {
        if (literal.isEmpty()) return;
        out += QLatin1Char('"') + literal + QLatin1Char('"');
        literal.clear();
    };
    for (const QChar c : mask) {
        // Quotes of the mask itself are dropped, as flush writes new ones. Between them even mask
        // characters are literal: the E in "E"0 stays a letter.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || !kept.contains(c)) {
            literal += c;
            continue;
        }
        flush();
        out += c;
    }
    // A mask may end in literal text: "0 kg" gives 0, a blank and then "kg" in quotes from this
    // last call.
    flush();
    return out.toUtf8();
}

// Decides by the type of the value, not by the cell's text; *out is meaningful only when the
// result is true.
bool AsNumber(const QVariant& v, double* out) {
    if (v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: *out = v.toDouble(); return true;
    case QMetaType::QString: {
        bool ok = false;
        *out = v.toString().toDouble(&ok);  // a DECIMAL text: C notation
        // "12.50" passes; "1,5" or an empty text fails and the cell is written as text.
        return ok;
    }
    default: return false;
    }
}

// Owns the open workbook. Close writes the file and reports errors; the destructor covers the case
// where an exception leaves before that.
class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path.toUtf8()) {
        // Without the library nothing is written, not even the empty file of the probe.
        Xlsx();
        // libxlsxwriter finds an unwritable file only when closing; say so before the work.
        QFile probe(path);
        // Opening for writing also empties an existing file, so its old content is gone even if
        // the export fails later.
        if (!probe.open(QIODevice::WriteOnly)) throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, probe.errorString()));
        probe.close();
        book_ = Xlsx().workbook_new(path_.constData());
        if (!book_) throw ReportError(QStringLiteral("Cannot write %1").arg(path));
    }
    ~Workbook() {
        if (book_) Xlsx().workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* Book() const { return book_; }

    // Equal styles share one format, since each workbook_add_format adds another to the book. A
    // null result means the default cell style. The formats belong to the workbook and end with
    // it.
    lxw_format* Format(bool bold, bool italic, const QByteArray& numFormat) {
        if (!bold && !italic && numFormat.isEmpty()) return nullptr;
        const auto key = std::make_tuple(bold, italic, numFormat);
        auto it = formats_.find(key);
        if (it != formats_.end()) return it->second;
        lxw_format* f = Xlsx().workbook_add_format(book_);
        if (bold) Xlsx().format_set_bold(f);
        if (italic) Xlsx().format_set_italic(f);
        if (!numFormat.isEmpty()) Xlsx().format_set_num_format(f, numFormat.constData());
        formats_.emplace(key, f);
        return f;
    }

    void Close() {
        lxw_workbook* b = book_;
        // Cleared before closing, so that the destructor does not close the book a second time
        // when the throw below is reached.
        book_ = nullptr;
        const lxw_error e = Xlsx().workbook_close(b);
        if (e != LXW_NO_ERROR)
            throw ReportError(QStringLiteral("Cannot write %1: %2")
                                  .arg(QString::fromUtf8(path_), QString::fromUtf8(Xlsx().lxw_strerror(e))));
    }

private:
    QByteArray path_;
    lxw_workbook* book_ = nullptr;
    std::map<std::tuple<bool, bool, QByteArray>, lxw_format*> formats_;
};

}  // namespace

void WriteXlsx(const PageModel& model, const QString& path) {
    Workbook book(path);
    lxw_worksheet* sheet = Xlsx().workbook_add_worksheet(book.Book(), "Blad1");
    if (!sheet) throw ReportError(QStringLiteral("Cannot write %1").arg(path));
    std::vector<int> widths;
    lxw_row_t r = 0;
    for (const TableRow& row : model.rows) {
        lxw_col_t c = 0;
        for (const TableCell& cell : row.cells) {
            double number = 0;
            if (AsNumber(cell.value, &number)) {
                Xlsx().worksheet_write_number(sheet, r, c, number, book.Format(cell.bold, cell.italic, ExcelFormat(cell.format)));
            } else if (!cell.text.isEmpty()) {
                Xlsx().worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(), book.Format(cell.bold, cell.italic, {}));
            }
            // Rows may differ in length; a column starts at width 8 when the first row reaches it.
            if (widths.size() <= c) widths.resize(c + 1, 8);
            int longest = 0;
            for (const QString& line : cell.text.split(QLatin1Char('\n'))) longest = std::max(longest, int(line.size()));
            // Two characters of margin, between 8 and 60: a longest line of 12 gives 14, one of 3
            // stays at 8, one of 100 stops at 60.
            widths[c] = std::max(widths[c], std::min(60, longest + 2));
            ++c;
        }
        ++r;
    }
    for (size_t c = 0; c < widths.size(); ++c)
        Xlsx().worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
    // Closed explicitly, because the destructor would ignore a failed write.
    book.Close();
}

}  // namespace report
