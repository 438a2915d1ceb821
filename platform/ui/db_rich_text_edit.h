// DBRichTextEdit: a rich-text editor bound to a field that holds RTF.
#pragma once

#include "platform/ui/field_link.h"
#include "platform/ui/pending_edit.h"

#include <QTextEdit>

namespace ui {

// The field's RTF is shown formatted; a value that is not RTF is shown as plain characters. Once
// the user changed the text it is written back as RTF (ui::rtf::Write), when the edit loses the
// focus, on the form's accept and on the dataset's post; an unchanged value is never rewritten,
// so a text from another workstation keeps its own markup. Tab moves to the next control.
class DBRichTextEdit : public QTextEdit, public PendingEdit {
    Q_OBJECT
public:
    explicit DBRichTextEdit(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    db::Field* Field() const { return link_->GetField(); }
    FieldLink& Link() { return *link_; }

    bool CommitEdit() override;

signals:
    void DoubleClicked();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Show(db::Field* field);
    void Commit();
    FieldLink* link_;
};

}  // namespace ui
