// The text exports of a page model: CSV, HTML and RTF, and the dispatch over every format.
#include "platform/report/exports.h"

#include "platform/report/render.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {

// QSaveFile writes to a temporary file and puts it in place of the target only on commit(), so a
// failed open, short write or failed commit leaves an existing file at the path as it was. The
// conditions run in order, so commit() is reached only once every byte has been accepted. Any
// failure becomes a ReportError with the path and the system's message.
void WriteFile(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

bool RepeatsPerPage(BandType t) { return t == BandType::PageHeader || t == BandType::ColumnHeader; }

// Quotes a field only when it holds a comma, a quote or a line break, since those would otherwise
// split the record. Inner quotes are doubled: a"b becomes "a""b". Other text, including the empty
// string, is returned unchanged.
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// --- RTF -------------------------------------------------------------------------------------

int Twips(double mm) { return static_cast<int>(std::lround(mm / kMmPerInch * 1440.0)); }

// Turns text into 7-bit RTF. Backslash and braces are escaped because they delimit control words
// and groups. A carriage return is dropped, so a CR LF pair gives one \line, not two.
QByteArray RtfEscape(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
        }
    }
    return out;
}

// One piece of a page, already in RTF, with the position needed to place it on a line. top and
// bottom are in mm and decide which pieces share a paragraph.
struct RtfFragment {
    double top;
    double bottom;
    // Which point this is depends on kind: the left edge, the right edge or the centre of the
    // content.
    double x;       // tab position (mm from the paper's left)
    int kind;       // 0 left, 1 right, 2 centre
    QByteArray content;
};

}  // namespace

QString ExportName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("Adobe Acrobat PDF");
    case ExportFormat::Xlsx: return QStringLiteral("Excel");
    case ExportFormat::Csv: return QStringLiteral("Comma Separated");
    case ExportFormat::Html: return QStringLiteral("HTML");
    case ExportFormat::Rtf: return QStringLiteral("Rich Text Format");
    }
    // Reached only for a value outside the enumeration; the result is then a null string.
    return {};
}

QString ExportSuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    }
    return {};
}

QString ExportFileFilter(ExportFormat format) {
    return QStringLiteral("%1 (*.%2)").arg(ExportName(format), ExportSuffix(format));
}

QByteArray CsvText(const PageModel& model) {
    QString out;
    for (const TableRow& row : model.rows) {
        // Page and column headers are kept from the first page of each part and skipped on its
        // later pages, so the data runs on without repeated headings. A row with csvEveryPage set
        // is exempt.
        if (RepeatsPerPage(row.band) && row.pageInPart > 1 && !row.csvEveryPage) continue;
        QStringList fields;
        fields.reserve(row.cells.size());
        for (const TableCell& c : row.cells) fields << CsvField(c.text);
        out += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    // The byte order mark lets spreadsheet programs recognise the file as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void WriteCsv(const PageModel& model, const QString& path) { WriteFile(path, CsvText(model)); }

// Writes one table per page that has rows, with a rule between tables that also forces a page
// break in print. Rows are expected grouped by page: returning to an earlier page would open a
// second table with the same id.
QByteArray HtmlText(const PageModel& model) {
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                          "<style>body{font-family:Arial,sans-serif;font-size:10pt} table.page{border-collapse:collapse;"
                          "margin-bottom:1em} td{padding:1px 6px;vertical-align:top} hr{page-break-after:always}</style>\n"
                          "</head><body>\n")
               .arg(model.title.toHtmlEscaped());
    // No page is open yet; the first row opens a table because its page number differs from 0.
    int page = 0;
    bool open = false;
    for (const TableRow& row : model.rows) {
        if (row.page != page) {
            if (open) out += QStringLiteral("</table>\n<hr>\n");
            page = row.page;
            out += QStringLiteral("<table class=\"page\" id=\"page%1\">\n").arg(page);
            open = true;
        }
        out += QStringLiteral("<tr>");
        for (const TableCell& c : row.cells) {
            // Escaping comes first; done after the replacements below, it would turn the inserted
            // tags into visible text.
            QString text = c.text.toHtmlEscaped();
            text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
            text.replace(QLatin1Char('\t'), QLatin1String("&emsp;"));
            if (c.bold) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            if (c.italic) text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
            if (c.alignment & Qt::AlignRight) out += QStringLiteral("<td style=\"text-align:right\">");
            else if (c.alignment & Qt::AlignHCenter) out += QStringLiteral("<td style=\"text-align:center\">");
            else out += QStringLiteral("<td>");
            out += text + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    if (open) out += QStringLiteral("</table>\n");
    out += QStringLiteral("</body></html>\n");
    return out.toUtf8();
}

void WriteHtml(const PageModel& model, const QString& path) { WriteFile(path, HtmlText(model)); }

// Rebuilds each page as a run of paragraphs: pieces at about the same height become one paragraph,
// with tab stops giving their horizontal positions and space before giving the vertical gaps. The
// font and colour tables must be written ahead of the text, as the text refers to them by index.
QByteArray RtfText(const PageModel& model) {
    constexpr double kMargin = 5;  // mm; tab positions are measured from it
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (size_t i = 0; i < model.fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fswiss " + RtfEscape(model.fonts[i].family) + ";}";
    if (model.fonts.empty()) out += "{\\f0\\fswiss Arial;}";
    out += "}\n";

    // Collects the distinct text colours first, then numbers them in map order. Numbering starts
    // at 1 because the lone semicolon after \colortbl defines entry 0, the automatic colour.
    std::map<QRgb, int> colors;
    for (const Page& page : model.pages)
        for (const Primitive& p : page.items)
            if (const auto* t = std::get_if<TextRun>(&p)) colors.emplace(t->color.rgb(), 0);
    out += "{\\colortbl;";
    int n = 1;
    for (auto& [rgb, index] : colors) {
        index = n++;
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
               QByteArray::number(qBlue(rgb)) + ';';
    }
    out += "}\n";

    auto section = [&](const Page& page) {
        QByteArray s = "\\paperw" + QByteArray::number(Twips(page.size.width())) + "\\paperh" +
                       QByteArray::number(Twips(page.size.height()));
        if (page.orientation == QPageLayout::Landscape) s += "\\landscape";
        s += "\\margl" + QByteArray::number(Twips(kMargin)) + "\\margr" + QByteArray::number(Twips(kMargin)) +
             "\\margt" + QByteArray::number(Twips(kMargin)) + "\\margb" + QByteArray::number(Twips(kMargin));
        return s;
    };
    auto sectionFormat = [&](const Page& page) {
        QByteArray s = "\\sectd\\pgwsxn" + QByteArray::number(Twips(page.size.width())) + "\\pghsxn" +
                       QByteArray::number(Twips(page.size.height()));
        if (page.orientation == QPageLayout::Landscape) s += "\\lndscpsxn";
        return s;
    };
    if (!model.pages.empty()) out += section(model.pages.front()) + sectionFormat(model.pages.front()) + '\n';

    for (size_t pi = 0; pi < model.pages.size(); ++pi) {
        const Page& page = model.pages[pi];
        if (pi > 0) {
            // A new section begins on a new page by default, so \sect replaces \page here rather
            // than adding to it.
            if (page.orientation != model.pages[pi - 1].orientation) out += "\\sect" + sectionFormat(page) + '\n';
            else out += "\\page\n";
        }
        std::vector<RtfFragment> fragments;
        for (const Primitive& p : page.items) {
            if (const auto* t = std::get_if<TextRun>(&p)) {
                if (t->text.isEmpty()) continue;
                const Font& f = model.fonts[static_cast<size_t>(t->font)];
                // \fs counts half points, so 10.5 pt is written as 21.
                QByteArray c = "\\f" + QByteArray::number(t->font) + "\\fs" + QByteArray::number(qRound(f.size * 2));
                if (f.bold) c += "\\b";
                if (f.italic) c += "\\i";
                if (f.underline) c += "\\ul";
                c += "\\cf" + QByteArray::number(colors[t->color.rgb()]) + ' ' + RtfEscape(t->text);
                // The group confines font, style and colour to this run; without it, bold would
                // carry over into the next piece of the line.
                c = '{' + c + '}';
                int kind = 0;
                double x = t->origin.x();
                if (t->alignment & Qt::AlignRight) {
                    kind = 1;
                    x = t->box.right();
                } else if (t->alignment & Qt::AlignHCenter) {
                    kind = 2;
                    x = t->box.center().x();
                }
                // The height is estimated as 1.2 times the font size, not taken from the box: 10
                // pt gives about 4.2 mm.
                fragments.push_back({t->box.top(), t->box.top() + f.size * kMmPerPoint * 1.2, x, kind, c});
            } else if (const auto* i = std::get_if<ImageRun>(&p)) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                i->image.save(&buffer, "PNG");
                // \picw and \pich give the size in pixels, the goal values the printed size in
                // twips.
                QByteArray c = "{\\pict\\pngblip\\picw" + QByteArray::number(i->image.width()) + "\\pich" +
                               QByteArray::number(i->image.height()) + "\\picwgoal" +
                               QByteArray::number(Twips(i->rect.width())) + "\\pichgoal" +
                               QByteArray::number(Twips(i->rect.height())) + '\n' + png.toHex() + '}';
                fragments.push_back({i->rect.top(), i->rect.bottom(), i->rect.left(), 0, c});
            } else if (const auto* k = std::get_if<CheckRun>(&p)) {
                fragments.push_back({k->rect.top(), k->rect.bottom(), k->rect.left(), 0,
                                  k->checked ? QByteArray("\\u9746?") : QByteArray("\\u9744?")});
            }
        }
        // Line grouping below needs ascending tops; the stable sort keeps page order for equal
        // ones.
        std::stable_sort(fragments.begin(), fragments.end(), [](const RtfFragment& a, const RtfFragment& b) { return a.top < b.top; });
        double lastBottom = kMargin;
        size_t i = 0;
        bool any = false;
        while (i < fragments.size()) {
            const double top = fragments[i].top;
            const double bottom = std::max(fragments[i].bottom, top + 0.5);
            // Later pieces join the line while their vertical middle lies above the first piece's
            // bottom. With a first piece from 10 to 14.2, one from 12 to 16.2 joins (middle 14.1),
            // while one from 13 to 17.2 starts the next line (middle 15.1).
            size_t j = i + 1;
            while (j < fragments.size() && (fragments[j].top + fragments[j].bottom) / 2 < bottom) ++j;
            // Tabs are consumed left to right, so the pieces must follow their stops. This
            // reorders the range, which is why top and bottom were read beforehand.
            std::stable_sort(fragments.begin() + static_cast<long>(i), fragments.begin() + static_cast<long>(j),
                             [](const RtfFragment& a, const RtfFragment& b) { return a.x < b.x; });
            QByteArray para = "\\pard\\plain";
            // Measured from the previous line's bottom, or from the top margin for the first line;
            // overlapping lines get no gap.
            const int gap = Twips(std::max(0.0, top - lastBottom));
            if (gap > 0) para += "\\sb" + QByteArray::number(gap);
            for (size_t k = i; k < j; ++k) {
                const int pos = Twips(std::max(0.0, fragments[k].x - kMargin));
                // A left-aligned piece at the margin needs no stop. The loop that writes the
                // content repeats this test exactly, as one tab too many or too few would shift
                // all pieces after it. A piece at 55 mm gets a stop at 50 mm, which is 2835 twips.
                if (pos == 0 && fragments[k].kind == 0) continue;
                if (fragments[k].kind == 1) para += "\\tqr";
                else if (fragments[k].kind == 2) para += "\\tqc";
                para += "\\tx" + QByteArray::number(pos);
            }
            para += ' ';
            for (size_t k = i; k < j; ++k) {
                const int pos = Twips(std::max(0.0, fragments[k].x - kMargin));
                if (!(pos == 0 && fragments[k].kind == 0)) para += "\\tab ";
                para += fragments[k].content;
            }
            out += para + "\\par\n";
            any = true;
            lastBottom = bottom;
            i = j;
        }
        // A page with nothing to print still gets an empty paragraph to occupy it.
        if (!any) out += "\\pard\\plain\\par\n";
    }
    out += "}\n";
    return out;
}

void WriteRtf(const PageModel& model, const QString& path) { WriteFile(path, RtfText(model)); }

// A value outside the enumeration writes nothing and raises no error.
void WriteExport(const PageModel& model, ExportFormat format, const QString& path) {
    switch (format) {
    case ExportFormat::Pdf: WritePdf(model, path); return;
    case ExportFormat::Xlsx: WriteXlsx(model, path); return;
    case ExportFormat::Csv: WriteCsv(model, path); return;
    case ExportFormat::Html: WriteHtml(model, path); return;
    case ExportFormat::Rtf: WriteRtf(model, path); return;
    }
}

}  // namespace report
