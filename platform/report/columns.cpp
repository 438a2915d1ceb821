// ColumnLayout: hiding, moving and widening a report column across its bands.
#include "platform/report/columns.h"

#include <algorithm>
#include <limits>

namespace report {

// Keeps, per column name, pointers to the report's items with the place and visibility they had at
// Define, and applies each change to all of them. Define comes first: the calls that take a column
// name reach the items through Of, which throws for an unknown one. Changes go straight to the
// items, so they last until Reset or another change.
void ColumnLayout::Define(const QString& column, const QStringList& items) {
    std::vector<Place> places;
    for (const QString& name : items) {
        Item* item = report_.FindItem(name);
        // Thrown before the insert, so a wrong item name leaves the defined columns as they were.
        if (!item) throw ReportError(QStringLiteral("ColumnLayout: no item %1 for column %2").arg(name, column));
        places.push_back({item, item->Rect(), item->Visible()});
    }
    columns_.insert(column, std::move(places));
}

const std::vector<ColumnLayout::Place>& ColumnLayout::Of(const QString& column) const {
    const auto it = columns_.constFind(column);
    if (it == columns_.constEnd()) throw ReportError(QStringLiteral("ColumnLayout: no column %1").arg(column));
    return *it;
}

void ColumnLayout::Hide(const QString& column) {
    for (const Place& p : Of(column)) p.item->SetVisible(false);
}

void ColumnLayout::Show(const QString& column) {
    for (const Place& p : Of(column)) p.item->SetVisible(true);
}

void ColumnLayout::MoveBy(const QString& column, double mm) {
    for (const Place& p : Of(column)) p.item->SetLeft(p.item->Left() + mm);
}

// With items at 20 and 25, MoveTo 30 shifts both by 10, to 30 and 35.
void ColumnLayout::MoveTo(const QString& column, double left) { MoveBy(column, left - Left(column)); }

void ColumnLayout::SetWidth(const QString& column, double mm) {
    for (const Place& p : Of(column)) p.item->SetWidth(mm);
}

double ColumnLayout::Left(const QString& column) const {
    double left = std::numeric_limits<double>::max();
    for (const Place& p : Of(column)) left = std::min(left, p.item->Left());
    return Of(column).empty() ? 0 : left;
}

void ColumnLayout::Reset() {
    for (const std::vector<Place>& places : columns_)
        for (const Place& p : places) {
            p.item->SetRect(p.rect);
            p.item->SetVisible(p.visible);
        }
}

}  // namespace report
