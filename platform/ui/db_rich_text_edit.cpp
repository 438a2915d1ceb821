// DBRichTextEdit: a rich-text editor bound to a field that holds RTF.
#include "platform/ui/db_rich_text_edit.h"

#include "platform/db/field.h"
#include "platform/ui/rtf.h"

#include <QTextDocument>

namespace ui {

// Ties the editor to a field through three FieldLink callbacks: one shows the value, one writes
// it, one sets read-only. The first change by the user starts the dataset's edit and marks the
// link modified; if the edit is refused, the field is read again, which undoes the typing. Changes
// made while the link is reading are ignored, or showing a value would itself start an edit.
DBRichTextEdit::DBRichTextEdit(QWidget* parent) : QTextEdit(parent), link_(new FieldLink(this)) {
    setTabChangesFocus(true);
    setAcceptRichText(true);
    link_->onRead = [this](db::Field* f) { Show(f); };
    link_->onCommit = [this] { Commit(); };
    link_->onReadOnly = [this](bool ro) { setReadOnly(ro); };
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (link_->Reading() || link_->Modified()) return;
        if (!link_->StartEdit()) {
            link_->Read();
            return;
        }
        link_->SetModified(true);
    });
    link_->Read();
}

void DBRichTextEdit::Show(db::Field* f) {
    // A missing field and NULL both show as an empty text.
    const QString value = f && !f->IsNull() ? f->AsString() : QString();
    if (rtf::IsRtf(value)) rtf::Read(value, *document());
    else setPlainText(value);
    // setModified here clears the document's own flag; the pending state that Commit tests lives
    // in the link.
    document()->setModified(false);
}

void DBRichTextEdit::Commit() {
    if (!link_->Modified()) return;
    // An emptied box stores an empty text, not an empty RTF document.
    link_->Write(document()->isEmpty() ? QString() : QString::fromLatin1(rtf::Write(*document())));
}

bool DBRichTextEdit::CommitEdit() { return link_->CommitOrShowOnce([this] { Commit(); }); }

void DBRichTextEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    CommitEdit();
}

void DBRichTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

}  // namespace ui
