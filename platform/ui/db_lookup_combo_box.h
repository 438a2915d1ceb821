// DBLookupComboBox: a reference field shown as the text of the referenced row of a list dataset.
#pragma once

#include "platform/ui/field_link.h"

#include <QComboBox>
#include <QPointer>

namespace ui {

// The bound field (DataField) holds a key; the list (ListSource) gives, per row, the key in
// KeyField and the text in ListField. The box shows the text of the row whose key the field holds,
// "---" when the field holds 0 (an empty reference) and no list row has key 0, and nothing for
// NULL or a key that is not in the list. A click opens the list; choosing an entry writes its key
// at once. The list follows its dataset (open, filter, rows added or changed).
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    FieldLink& Link() { return *link_; }

    void SetListSource(db::DataSource* source);
    db::DataSource* ListSource() const { return listSource_; }
    void SetKeyField(const QString& name);
    QString KeyField() const { return keyField_; }
    void SetListField(const QString& name);
    QString ListField() const { return listField_; }

    // What the box shows, also when no entry is selected ("---").
    QString DisplayText() const;
    // The key of the selected entry; a null QVariant when none is.
    QVariant KeyValue() const;
    void RefreshList();

    static QString EmptyReferenceText() { return QStringLiteral("---"); }

private:
    void ShowField(db::Field* field);
    void OnActivated(int index);
    int IndexOfKey(const QVariant& key) const;

    FieldLink* link_;
    QPointer<db::DataSource> listSource_;
    QString keyField_ = QStringLiteral("Ident");
    QString listField_;
};

}  // namespace ui
