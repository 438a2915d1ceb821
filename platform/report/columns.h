// ColumnLayout: the columns of a report form, each made of items in several bands (its head in
// the page header, its values in the detail and child bands), hidden, moved and widened together
// before a print, for the variants one form prints.
//
// Reset puts the layout back as built. LayoutUnits turns the form designer's pixels into
// millimetres.
#pragma once

#include "platform/report/report.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// Layout units of the form designer (screen pixels at 96 per inch) in millimetres.
inline double LayoutUnits(double units) { return units * 25.4 / 96.0; }

class ColumnLayout {
public:
    explicit ColumnLayout(Report& report) : report_(report) {}

    // Names a column by the names of its items, in any band; the items' place, width and
    // visibility now are what Reset returns to. Throws ReportError for a name no item has.
    void Define(const QString& column, const QStringList& items);

    // Each item of the column (head and values alike).
    void Hide(const QString& column);
    void Show(const QString& column);
    // Moves every item by mm to the right (left when negative).
    void MoveBy(const QString& column, double mm);
    // Puts the column's items at left, each keeping its offset from the leftmost of them.
    void MoveTo(const QString& column, double left);
    // Every item of the column gets this width.
    void SetWidth(const QString& column, double mm);
    // The leftmost edge of the column's items as they stand now.
    double Left(const QString& column) const;
    // Every defined column back to its layout at Define.
    void Reset();

private:
    struct Place {
        Item* item;
        QRectF rect;
        bool visible;
    };
    const std::vector<Place>& Of(const QString& column) const;

    Report& report_;
    QHash<QString, std::vector<Place>> columns_;
};

}  // namespace report
