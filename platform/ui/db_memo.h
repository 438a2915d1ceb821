// DBMemo: a multi-line plain-text editor bound to a field.
#pragma once

#include "platform/ui/field_link.h"
#include "platform/ui/pending_edit.h"

#include <QPlainTextEdit>

namespace ui {

// Plain characters in and out, never rich-text markup. Enter is a line break (a form's Enter
// navigation leaves it alone), Tab moves to the next control. The text is written when the memo
// loses the focus, on the form's accept and on the dataset's post.
class DBMemo : public QPlainTextEdit, public PendingEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    db::Field* Field() const { return link_->GetField(); }
    FieldLink& Link() { return *link_; }

    bool CommitEdit() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Commit();
    FieldLink* link_;
};

}  // namespace ui
