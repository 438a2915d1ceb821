// DBEdit: a one-line edit bound to a field (also masked, also upper case).
#pragma once

#include "platform/ui/field_link.h"
#include "platform/ui/pending_edit.h"

#include <QLineEdit>

namespace ui {

// Shows the field as text (numbers with a decimal comma, dates dd-mm-yyyy, times hh:mm); typing puts the
// dataset in edit (AutoEdit) and the text is written when the edit finishes (Enter, leaving the
// control, the form's accept or the dataset's post). An input mask (setInputMask) is applied as
// typed; a masked edit with nothing typed writes an empty text (NULL for non-text fields).
class DBEdit : public QLineEdit, public PendingEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    db::Field* Field() const { return link_->GetField(); }
    FieldLink& Link() { return *link_; }

    // Upper-case variant: typed letters become capitals (as the field gets them).
    void SetUpperCase(bool on);
    bool UpperCase() const { return upperCase_; }

    bool CommitEdit() override;

private:
    void OnTextEdited(const QString& text);
    void ShowField(db::Field* field);
    void Commit();  // throws when the value does not fit
    QString ValueText() const;

    FieldLink* link_;
    bool upperCase_ = false;
};

// The text a control shows for a field value: numbers with a decimal comma, dates dd-mm-yyyy.
QString EditText(const db::Field& field);

}  // namespace ui
