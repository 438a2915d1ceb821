// DBCheckBox: a check box over a 0/1 column.
#pragma once

#include "platform/ui/field_link.h"

#include <QCheckBox>

namespace ui {

// Ticked when the field holds anything but NULL and the unchecked value (0): any non-zero value is
// ticked, as in the grid's mark column. A click writes the checked or unchecked value (1/0) at once.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    FieldLink& Link() { return *link_; }

    void SetValues(qint64 checked, qint64 unchecked) {
        valueChecked_ = checked;
        valueUnchecked_ = unchecked;
        link_->Read();
    }

private:
    void Init();
    bool Ticked(const QVariant& value) const;
    void OnClicked(bool checked);

    FieldLink* link_;
    qint64 valueChecked_ = 1;
    qint64 valueUnchecked_ = 0;
};

}  // namespace ui
