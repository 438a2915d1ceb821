// Basic types of the band report engine: fonts, band kinds, page setup and the engine's error.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <stdexcept>

namespace report {

// Every failure of the report engine (a file that cannot be written, an unknown item) raises this;
// database failures inside a walk arrive as db::DbError.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// A font as the report forms name it; "Calibri" and "Arial" are mapped to installed
// metric-compatible fonts when the page model is built (see fonts.h).
struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    Font Bold(bool on = true) const { Font f = *this; f.bold = on; return f; }
    Font Italic(bool on = true) const { Font f = *this; f.italic = on; return f; }
    Font Size(double points) const { Font f = *this; f.size = points; return f; }
    friend bool operator==(const Font&, const Font&) = default;
};

enum class BandType {
    Title,         // once, on the first page, under the page header
    PageHeader,    // at the top of every page
    ColumnHeader,  // under the page header (and title) on every page
    GroupHeader,   // when its group's key changes
    Detail,        // once per row
    GroupFooter,   // after the last row of its group
    Child,         // under its parent band
    Summary,       // once, after the last row
    PageFooter,    // at the bottom of every page
};

QString BandTypeName(BandType type);  // "PageHeader", for dumps and messages

// Paper is always A4; sizes and positions are millimetres from the paper's top-left corner.
struct PageSetup {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // left, top, right, bottom (mm)

    QSizeF PaperSize() const {
        return orientation == QPageLayout::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
    }
    double ContentWidth() const { return PaperSize().width() - margins.left() - margins.right(); }
};

// How the preview opens: zoomed to the page width (the default) or showing the whole page.
enum class PreviewZoom { PageWidth, WholePage };

// Points and millimetres.
constexpr double kMmPerInch = 25.4;
constexpr double kMmPerPoint = 25.4 / 72.0;

}  // namespace report
