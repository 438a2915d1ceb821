// DBSpinBox: a whole-number spin box bound to a field.
#pragma once

#include "platform/ui/field_link.h"
#include "platform/ui/pending_edit.h"

#include <QSpinBox>

namespace ui {

// NULL shows as 0. Typing or stepping puts the dataset in edit; the value is written when the edit
// finishes (Enter, leaving the control, the form's accept or the dataset's post).
class DBSpinBox : public QSpinBox, public PendingEdit {
    Q_OBJECT
public:
    explicit DBSpinBox(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    FieldLink& Link() { return *link_; }

    bool CommitEdit() override;

private:
    void Commit();
    FieldLink* link_;
};

}  // namespace ui
