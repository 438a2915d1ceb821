// DBLookupComboBox: a reference field shown as the text of the referenced row of a list dataset.
#include "platform/ui/db_lookup_combo_box.h"

#include "platform/ui/format.h"

namespace ui {

namespace {

// Keys compare by number when both are numbers (qint64 from the database, int from code).
bool SameKey(const QVariant& a, const QVariant& b) {
    // NULL matches nothing, not even another NULL, so an empty field does not select a list row
    // with an empty key.
    if (a.isNull() || b.isNull()) return false;
    bool okA = false, okB = false;
    const qint64 ia = a.toLongLong(&okA);
    const qint64 ib = b.toLongLong(&okB);
    // Text that reads as a number counts as one, so "7" equals 7. If either side is not a number,
    // the texts are compared.
    if (okA && okB) return ia == ib;
    return a.toString() == b.toString();
}

bool IsZeroKey(const QVariant& v) {
    bool ok = false;
    // Text that is no number also converts to 0, so the conversion must have succeeded as well.
    return !v.isNull() && v.toLongLong(&ok) == 0 && ok;
}

}  // namespace

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), link_(new FieldLink(this)) {
    setEditable(false);
    link_->onRead = [this](db::Field* f) { ShowField(f); };
    // The activated signal comes only from a choice by the user, so entries selected by ShowField
    // are not written back to the field.
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::OnActivated);
    link_->Read();
}

void DBLookupComboBox::SetListSource(db::DataSource* source) {
    if (listSource_ == source) return;
    // The old source's signals would otherwise go on rebuilding a list that no longer belongs to
    // it.
    if (listSource_) disconnect(listSource_, nullptr, this, nullptr);
    listSource_ = source;
    if (source) {
        connect(source, &db::DataSource::dataSetChanged, this, &DBLookupComboBox::RefreshList);
        connect(source, &db::DataSource::layoutReset, this, &DBLookupComboBox::RefreshList);
        connect(source, &db::DataSource::dataChanged, this, &DBLookupComboBox::RefreshList);
        connect(source, &db::DataSource::rowInserted, this, &DBLookupComboBox::RefreshList);
        connect(source, &db::DataSource::rowRemoved, this, &DBLookupComboBox::RefreshList);
    }
    RefreshList();
}

void DBLookupComboBox::SetKeyField(const QString& name) {
    keyField_ = name;
    RefreshList();
}

void DBLookupComboBox::SetListField(const QString& name) {
    listField_ = name;
    RefreshList();
}

void DBLookupComboBox::RefreshList() {
    // Clearing and filling change the current entry several times; listeners of the box hear
    // nothing of that until this method returns.
    const QSignalBlocker block(this);
    clear();
    db::Dataset* ds = listSource_ && listSource_->Enabled() ? listSource_->DataSet() : nullptr;
    if (ds && ds->Active()) {
        const int keyIndex = ds->FieldIndex(keyField_);
        const int textIndex = ds->FieldIndex(listField_);
        // Until both names match a field of the dataset the list stays empty, so key field, list
        // field and source can be set in any order.
        if (keyIndex >= 0 && textIndex >= 0) {
            const bool decimal = ds->Fields(textIndex).DataType() == db::FieldType::Decimal;
            const int rows = ds->VisibleRowCount();
            for (int r = 0; r < rows; ++r)
                addItem(FormatValue(ds->CellValue(r, textIndex), {}, decimal), ds->CellValue(r, keyIndex));
        }
    }
    // The rebuild lost the selection, so the bound field is read again to find its key in the new
    // list.
    link_->Read();
}

int DBLookupComboBox::IndexOfKey(const QVariant& key) const {
    for (int i = 0; i < count(); ++i) {
        // With duplicate keys the first row of the list wins.
        if (SameKey(itemData(i), key)) return i;
    }
    return -1;
}

void DBLookupComboBox::ShowField(db::Field* f) {
    const QSignalBlocker block(this);
    const QVariant key = f ? f->Value() : QVariant();
    // Key 0 without a list row shows "---", key 0 with a list row shows that row's text, and key
    // 12 without one shows blank, as does a missing field.
    const int index = IndexOfKey(key);
    // Never an empty placeholder: QComboBox selects its first entry when the placeholder is cleared.
    setPlaceholderText(index < 0 && IsZeroKey(key) ? EmptyReferenceText() : QStringLiteral(" "));
    setCurrentIndex(index);
}

QString DBLookupComboBox::DisplayText() const {
    // Trimming turns the single-space placeholder into an empty text.
    return currentIndex() >= 0 ? currentText() : placeholderText().trimmed();
}

QVariant DBLookupComboBox::KeyValue() const { return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant(); }

void DBLookupComboBox::OnActivated(int index) {
    if (link_->Reading()) return;
    // When the edit is refused, the box already shows the new choice; reading the field puts the
    // old one back.
    if (!link_->StartEdit()) {
        link_->Read();
        return;
    }
    try {
        link_->Write(itemData(index));
    } catch (const std::exception& e) {
        FieldLink::ShowError(e);
        link_->Read();
    }
}

}  // namespace ui
