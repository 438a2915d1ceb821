// Painting the page model with QPainter, for the preview, the printer and PDF.
#include "platform/report/render.h"

#include "platform/report/fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace report {

namespace {

// Paints model pages, laid out in millimetres, on devices that count in pixels. PagePainter holds
// the scale and the prepared fonts, and draws a page's primitives in their stored order, so later
// ones cover earlier ones. PaintPage and RenderPage handle a single page; WritePdf and PrintPages
// keep one PagePainter for the whole run and set each page's layout before starting that page.
class PagePainter {
public:
    // At 300 dpi a millimetre is about 11.8 pixels. The fonts are built in the order of
    // model.fonts, because TextRun::font is used as an index into this list.
    PagePainter(QPainter& painter, const PageModel& model, double dpi)
        : p_(painter), k_(dpi / kMmPerInch) {
        fonts_.reserve(model.fonts.size());
        for (const Font& f : model.fonts) fonts_.push_back(MakeQFont(f));
    }

    void Paint(const Page& page) {
        // Forgets the font and colour of the previous page, so that the first text sets its font
        // again; -1 matches no index.
        currentFont_ = -1;
        currentColor_ = QColor();
        for (const Primitive& prim : page.items) std::visit([this](const auto& v) { Draw(v); }, prim);
    }

private:
    QPointF P(const QPointF& mm) const { return mm * k_; }
    QRectF R(const QRectF& mm) const { return QRectF(mm.topLeft() * k_, mm.size() * k_); }

    void Draw(const TextRun& t) {
        if (t.font != currentFont_) {
            p_.setFont(fonts_[static_cast<size_t>(t.font)]);
            currentFont_ = t.font;
        }
        // Lines, outlines and check boxes set a pen of their own. Without the flag, a black text
        // after a red line would find its colour unchanged and be drawn in red.
        if (t.color != currentColor_ || penChanged_) {
            p_.setPen(t.color);
            currentColor_ = t.color;
            penChanged_ = false;
        }
        if (!t.text.contains(QLatin1Char('\t'))) {
            p_.drawText(P(t.origin), t.text);
            return;
        }
        // Tabs advance to the next stop, counted from the item's left edge.
        const QFontMetricsF fm(p_.font(), p_.device());
        const double stop = t.tabStop * k_;
        const double left = t.box.left() * k_;
        double x = t.origin.x() * k_;
        const double y = t.origin.y() * k_;
        // Empty parts are kept, so two tabs in a row advance two stops.
        const QStringList parts = t.text.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                const double rel = x - left;
                // With stops every 20 pixels, a position of 30 moves to 40 and one of exactly 40
                // to 60. The small addition makes a position that rounding left just below a stop
                // count as on it, instead of advancing by almost nothing. Without a stop distance
                // a tab is as wide as a space.
                x = stop > 0 ? left + (std::floor(rel / stop + 1e-9) + 1) * stop : x + fm.horizontalAdvance(QLatin1Char(' '));
            }
            if (!parts[i].isEmpty()) p_.drawText(QPointF(x, y), parts[i]);
            x += fm.horizontalAdvance(parts[i]);
        }
    }

    void Draw(const LineRun& l) {
        QPen pen(l.color);
        // At least one pixel wide: 0.2 mm at 96 dpi would be only 0.76.
        pen.setWidthF(std::max(l.width * k_, 1.0));
        // A flat cap ends the line exactly at its end points; Qt's default square cap would extend
        // it by half the width.
        pen.setCapStyle(Qt::FlatCap);
        p_.setPen(pen);
        penChanged_ = true;
        p_.drawLine(P(l.from), P(l.to));
    }

    void Draw(const BoxRun& b) {
        const QRectF r = R(b.rect);
        // The fill comes first so that the outline lies on top of it.
        if (b.fill.isValid()) p_.fillRect(r, b.fill);
        if (b.pen.isValid()) {
            QPen pen(b.pen);
            pen.setWidthF(std::max(b.penWidth * k_, 1.0));
            pen.setJoinStyle(Qt::MiterJoin);
            p_.setPen(pen);
            p_.setBrush(Qt::NoBrush);
            penChanged_ = true;
            p_.drawRect(r);
        }
    }

    // The image is stretched to the rectangle, whatever its own proportions.
    void Draw(const ImageRun& i) { p_.drawImage(R(i.rect), i.image); }

    void Draw(const CheckRun& c) {
        // The box is a square of the shorter side at the top left: a 6 by 4 mm rectangle gives one
        // of 4 by 4.
        const double side = std::min(c.rect.width(), c.rect.height());
        const QRectF box = R(QRectF(c.rect.topLeft(), QSizeF(side, side)));
        QPen pen(c.color);
        pen.setWidthF(std::max(0.2 * k_, 1.0));
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        penChanged_ = true;
        p_.drawRect(box);
        if (c.checked) {
            // The cross stays a fifth of the side away from the edges, 2 pixels in a box of 10.
            const double in = box.width() * 0.2;
            const QRectF m = box.adjusted(in, in, -in, -in);
            p_.drawLine(m.topLeft(), m.bottomRight());
            p_.drawLine(m.topRight(), m.bottomLeft());
        }
    }

    QPainter& p_;
    double k_;  // device pixels per millimetre
    std::vector<QFont> fonts_;
    int currentFont_ = -1;
    QColor currentColor_;
    bool penChanged_ = true;
};

// The paper is A4 and only the orientation comes from the page. Zero margins put the origin at the
// paper's corner, where the model's coordinates start.
QPageLayout LayoutOf(const Page& page) {
    return QPageLayout(QPageSize(QPageSize::A4), page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void PaintPage(QPainter& painter, const PageModel& model, int pageIndex, double dpi) {
    if (pageIndex < 0 || pageIndex >= model.PageCount()) return;
    PagePainter pp(painter, model, dpi);
    pp.Paint(model.pages[static_cast<size_t>(pageIndex)]);
}

QImage RenderPage(const PageModel& model, int pageIndex, double dpi) {
    if (pageIndex < 0 || pageIndex >= model.PageCount()) return {};
    const Page& page = model.pages[static_cast<size_t>(pageIndex)];
    // A4 at 96 dpi becomes 794 by 1123 pixels.
    const QSize size(qRound(page.size.width() / kMmPerInch * dpi), qRound(page.size.height() / kMmPerInch * dpi));
    QImage image(size, QImage::Format_RGB32);
    // Gives the image its resolution in dots per metre, 3780 for 96 dpi. This must precede the
    // painter, since fonts in points are scaled by the device's resolution and would otherwise not
    // match the millimetres.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PaintPage(painter, model, pageIndex, dpi);
    return image;
}

void WritePdf(const PageModel& model, const QString& path) {
    {
        // QPdfWriter reports an unwritable file only as an inactive painter; say which file.
        QFile probe(path);
        // Opening for writing also creates or empties the file; the block ends so that it is
        // closed again before the writer opens it.
        if (!probe.open(QIODevice::WriteOnly)) throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setTitle(model.title);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setResolution(7200);  // as the layout measures (fonts.cpp)
    Page blank;
    const Page& first = model.pages.empty() ? blank : model.pages.front();
    // Starting the painter opens the first page, so its layout must be set before that. The loop
    // therefore calls newPage only from the second page on.
    writer.setPageLayout(LayoutOf(first));
    QPainter painter;
    if (!painter.begin(&writer)) throw ReportError(QStringLiteral("Cannot write %1").arg(path));
    PagePainter pp(painter, model, writer.resolution());
    for (int i = 0; i < model.PageCount(); ++i) {
        const Page& page = model.pages[static_cast<size_t>(i)];
        if (i > 0) {
            writer.setPageLayout(LayoutOf(page));
            writer.newPage();
        }
        pp.Paint(page);
    }
    painter.end();
}

void PrintPages(const PageModel& model, QPrinter& printer) {
    if (model.pages.empty()) return;
    // Measures from the paper's corner, as the model does, and not from the printable area.
    printer.setFullPage(true);
    printer.setDocName(model.title);
    int from = 1;
    int to = model.PageCount();
    // Limits the requested range to the pages there are: 2 to 9 of 5 pages prints 2 to 5, and 7 to
    // 9 prints nothing. An end of 0 means up to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    if (from > to) return;
    printer.setPageLayout(LayoutOf(model.pages[static_cast<size_t>(from - 1)]));
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError(QStringLiteral("The printer %1 cannot print").arg(printer.printerName()));
    PagePainter pp(painter, model, printer.resolution());
    for (int n = from; n <= to; ++n) {
        const Page& page = model.pages[static_cast<size_t>(n - 1)];
        if (n > from) {
            printer.setPageLayout(LayoutOf(page));
            printer.newPage();
        }
        pp.Paint(page);
    }
    painter.end();
}

}  // namespace report
