// PageModel: a generated report as pages of positioned primitives plus a logical table of its
// lines; the preview, the printer, PDF and every export render from it.
#pragma once

#include "platform/report/report_types.h"

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <variant>
#include <vector>

namespace report {

// All coordinates are millimetres from the paper's top-left corner.
struct TextRun {
    QRectF box;       // the item's box: line grouping of dumps and exports
    QPointF origin;   // start of the baseline, alignment already applied
    QString text;
    int font = 0;     // index into PageModel::fonts
    QColor color;
    double tabStop = 0;  // tabs advance to the next multiple of this (mm, from box.left)
    Qt::Alignment alignment = Qt::AlignLeft;  // within box (for exports that align themselves)
};
struct LineRun {
    QPointF from, to;
    double width = 0.2;
    QColor color;
};
struct BoxRun {
    QRectF rect;
    QColor fill;  // invalid: not filled
    QColor pen;   // invalid: no outline
    double penWidth = 0.2;
};
struct ImageRun {
    QRectF rect;
    QImage image;
};
struct CheckRun {
    QRectF rect;
    bool checked = false;
    QColor color;
};
using Primitive = std::variant<TextRun, LineRun, BoxRun, ImageRun, CheckRun>;

struct Page {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF size{210, 297};
    int part = 0;        // which report of a composite
    int number = 0;      // 1-based over the whole document
    int numberInPart = 0;
    std::vector<Primitive> items;  // in paint order
};

// One line of a printed band: its texts left to right, as the data exports write them.
struct TableCell {
    double left = 0;   // mm
    QString text;
    QVariant value;    // the raw number of a data or total field, else null
    QString format;    // its display format
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};
struct TableRow {
    BandType band = BandType::Detail;  // the kind of the band chain (a child counts as its root)
    QString bandName;
    int part = 0;
    int page = 0;        // 1-based over the whole document
    int pageInPart = 0;  // 1-based
    bool csvEveryPage = false;  // a page header line the CSV export keeps on every page
    QVector<TableCell> cells;
};

struct PageModel {
    QString title;
    std::vector<Font> fonts;
    std::vector<Page> pages;
    std::vector<TableRow> rows;

    int PageCount() const { return static_cast<int>(pages.size()); }
    // The lines of one page (0-based), top to bottom; on each line the texts left to right,
    // joined by " | ". A check box reads "[x]" or "[ ]", an image "[image]".
    QStringList PageLines(int pageIndex) const;
    // Every page as a block: "=== page n of N ===" and its lines.
    QString TextDump() const;
};

}  // namespace report
