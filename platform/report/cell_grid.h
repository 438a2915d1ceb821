// CellGrid: a table of equal cells in a band, each with its own text and background, as planning
// reports print them (a week per column, a colour per state). It is made of the band's own boxes
// and labels, so the preview, the printer and every export show it without knowing it.
#pragma once

#include "platform/report/report_types.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

namespace report {

class Band;
class Label;
class Shape;

class CellGrid {
public:
    // rect is the whole grid in the band (mm); the cells split it evenly. The items are named
    // name + "_<row>_<col>" (the box "B" + that).
    CellGrid(Band& band, const QString& name, const QRectF& rect, int rows, int cols);

    int RowCount() const { return rows_; }
    int ColCount() const { return cols_; }

    void SetCell(int row, int col, const QString& text, const QColor& background = Qt::white);
    void SetText(int row, int col, const QString& text);
    void SetColor(int row, int col, const QColor& background);
    QString Text(int row, int col) const;
    QColor Color(int row, int col) const;
    // Every cell empty on background.
    void Clear(const QColor& background = Qt::white);

    void SetFont(const Font& font);
    void SetAlignment(Qt::Alignment alignment);

private:
    size_t At(int row, int col) const;

    int rows_;
    int cols_;
    std::vector<Shape*> boxes_;
    std::vector<Label*> labels_;
};

}  // namespace report
