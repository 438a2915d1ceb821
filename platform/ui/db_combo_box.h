// DBComboBox: a fixed pick list over a text column.
#pragma once

#include "platform/ui/field_link.h"

#include <QComboBox>
#include <QStringList>

namespace ui {

// Shows the field's text among the items (a stored text outside the list shows as it stands and
// stays untouched); a choice writes the item's text at once.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    FieldLink& Link() { return *link_; }

    void SetItems(const QStringList& items);

private:
    void OnRead(db::Field* f);
    void OnChosen(int index);

    FieldLink* link_;
    QStringList items_;
};

}  // namespace ui
