// Band: items, group keys and child chains of one report band.
#include "platform/report/band.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/report.h"

namespace report {

// --- RowRef ------------------------------------------------------------------------------------

bool RowRef::Valid() const { return dataset_ && dataset_->Active() && row_ >= 0 && row_ < dataset_->VisibleRowCount(); }

QVariant RowRef::Value(const QString& field) const {
    if (!dataset_) return {};
    const int index = dataset_->FieldIndex(field);
    // An unknown field throws before the row is checked, so a misspelled name shows up even when
    // the row is out of range. A reference without a dataset has already returned null by then.
    if (index < 0) throw ReportError(QStringLiteral("Report: the dataset has no field %1").arg(field));
    if (!Valid()) return {};
    return dataset_->CellValue(row_, index);
}

QString RowRef::AsString(const QString& field) const {
    const QVariant v = Value(field);
    if (!dataset_ || v.isNull()) return {};
    // FieldIndex cannot be negative here: Value has thrown for an unknown name, and null values
    // have left above.
    return db::FormatValue(dataset_->Fields(dataset_->FieldIndex(field)).DataType(), v);
}

// --- Band --------------------------------------------------------------------------------------

Band::Band(Report* report, BandType type, double height, const QString& name)
    : report_(report), type_(type), height_(height), name_(name) {}

Band::~Band() = default;

// Keeps the text as given for GroupFields and a split list for GroupKeyOf. "Regio_Id; Client_Id"
// gives two trimmed names, and a trailing semicolon adds none.
void Band::SetGroupFields(const QString& fields) {
    groupFields_ = fields;
    groupFieldList_.clear();
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) groupFieldList_ << f.trimmed();
}

// A key function takes precedence over field names. One field gives its bare value; several give a
// list in field order, so a change in one of them changes the key. Without fields the list is
// empty and equal for every row.
QVariant Band::GroupKeyOf(const RowRef& row) const {
    if (groupKey_) return groupKey_(row);
    if (groupFieldList_.size() == 1) return row.Value(groupFieldList_.first());
    QVariantList key;
    for (const QString& f : groupFieldList_) key << row.Value(f);
    return key;
}

// Builds the item with this band as its first argument and hands ownership to items_. The returned
// reference stays valid while items_ grows, because the vector moves the pointers and not the
// items.
template <class T, class... A>
T& Band::Add(A&&... args) {
    auto item = std::make_unique<T>(this, std::forward<A>(args)...);
    T& ref = *item;
    items_.push_back(std::move(item));
    return ref;
}

Label& Band::AddLabel(const QRectF& rect, const QString& caption, const QString& name) {
    return Add<Label>(name, rect, caption);
}

DataField& Band::AddField(const QRectF& rect, const QString& fieldName, const QString& format, const QString& name) {
    return Add<DataField>(name, rect, fieldName, format);
}

Memo& Band::AddMemo(const QRectF& rect, const QString& text, const QString& name) { return Add<Memo>(name, rect, text); }

Shape& Band::AddShape(const QRectF& rect, ShapeKind kind, const QString& name) { return Add<Shape>(name, rect, kind); }

Shape& Band::AddBox(const QRectF& rect, const QColor& fill, const QString& name) {
    Shape& s = AddShape(rect, ShapeKind::Rectangle, name);
    s.SetBrushColor(fill);
    // An invalid colour means no outline.
    s.SetPenColor(QColor());
    return s;
}

Shape& Band::AddHorizontalLine(double left, double top, double width, double penWidth, const QString& name) {
    // The rectangle has no height; the thickness comes from the pen. Left 10, top 5 and width 50
    // give a rectangle of 50 by 0.
    Shape& s = AddShape(QRectF(left, top, width, 0), ShapeKind::HorizontalLine, name);
    s.SetPenWidth(penWidth);
    return s;
}

Shape& Band::AddVerticalLine(double left, double top, double height, double penWidth, const QString& name) {
    Shape& s = AddShape(QRectF(left, top, 0, height), ShapeKind::VerticalLine, name);
    s.SetPenWidth(penWidth);
    return s;
}

Picture& Band::AddPicture(const QRectF& rect, const QImage& image, const QString& name) {
    return Add<Picture>(name, rect, image);
}

CheckBox& Band::AddCheckBox(const QRectF& rect, const QString& name) { return Add<CheckBox>(name, rect); }

SysData& Band::AddSysData(const QRectF& rect, SysDataKind kind, const QString& prefix, const QString& name) {
    return Add<SysData>(name, rect, kind, prefix);
}

TotalField& Band::AddTotalField(const QRectF& rect, Total& total, const QString& format, const QString& name) {
    return Add<TotalField>(name, rect, &total, format);
}

// Items may be unnamed, so an empty name finds nothing instead of the first unnamed item. Case is
// ignored, and among duplicates the item added first wins.
Item* Band::FindItem(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (const auto& item : items_)
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0) return item.get();
    return nullptr;
}

// ItemAs ends here both for a missing name and for an item of another type, since its cast gives
// null in either case. It must not return: ItemAs has no value to give after this call.
void Band::ThrowNoItem(const QString& name) const {
    throw ReportError(QStringLiteral("Band %1: no item %2 of that kind").arg(name_, name));
}

Item::~Item() = default;

}  // namespace report
