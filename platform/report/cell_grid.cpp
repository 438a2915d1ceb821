// CellGrid: cells of boxes and labels.
#include "platform/report/cell_grid.h"

#include "platform/report/band.h"
#include "platform/report/items.h"

#include <stdexcept>

namespace report {

CellGrid::CellGrid(Band& band, const QString& name, const QRectF& rect, int rows, int cols) : rows_(rows), cols_(cols) {
    // Checked before the divisions below and before the band receives an item.
    if (rows < 1 || cols < 1) throw std::invalid_argument("a grid needs at least one cell");
    const double w = rect.width() / cols;
    const double h = rect.height() / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // A grid of 100 by 20 mm at the origin with 2 rows and 4 columns has cells of 25 by
            // 10; row 1, column 2 starts at left 50, top 10.
            const QRectF cell(rect.left() + c * w, rect.top() + r * h, w, h);
            const QString id = QStringLiteral("%1_%2_%3").arg(name).arg(r).arg(c);
            Shape& box = band.AddShape(cell, ShapeKind::Rectangle, QStringLiteral("B") + id);
            box.SetBrushColor(Qt::white);
            box.SetPenWidth(0.1);
            // The band owns the items; the grid keeps plain pointers, so it must not be used after
            // the band is gone. Both vectors fill row by row, the order At relies on.
            boxes_.push_back(&box);
            // The text inside the outline.
            labels_.push_back(&band.AddLabel(cell.adjusted(0.5, 0.3, -0.5, -0.3), QString(), id));
        }
    }
}

// Both bounds are checked because a column too far would otherwise land in the next row: with 4
// columns, (0, 4) and (1, 0) both give index 4.
size_t CellGrid::At(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw std::out_of_range("no such grid cell");
    return size_t(row * cols_ + col);
}

void CellGrid::SetCell(int row, int col, const QString& text, const QColor& background) {
    // A bad position throws here, before text or colour has changed.
    SetText(row, col, text);
    SetColor(row, col, background);
}

void CellGrid::SetText(int row, int col, const QString& text) { labels_[At(row, col)]->SetCaption(text); }

void CellGrid::SetColor(int row, int col, const QColor& background) { boxes_[At(row, col)]->SetBrushColor(background); }

QString CellGrid::Text(int row, int col) const { return labels_[At(row, col)]->Caption(); }

QColor CellGrid::Color(int row, int col) const { return boxes_[At(row, col)]->BrushColor(); }

void CellGrid::Clear(const QColor& background) {
    for (Label* l : labels_) l->SetCaption(QString());
    for (Shape* b : boxes_) b->SetBrushColor(background);
}

void CellGrid::SetFont(const Font& font) {
    for (Label* l : labels_) l->SetFont(font);
}

void CellGrid::SetAlignment(Qt::Alignment alignment) {
    for (Label* l : labels_) l->SetAlignment(alignment);
}

}  // namespace report
