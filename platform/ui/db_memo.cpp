// DBMemo: a multi-line plain-text editor bound to a field.
#include "platform/ui/db_memo.h"

namespace ui {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new FieldLink(this)) {
    setTabChangesFocus(true);
    link_->onRead = [this](db::Field* f) { setPlainText(f ? f->AsString() : QString()); };
    link_->onCommit = [this] { Commit(); };
    link_->onReadOnly = [this](bool ro) { setReadOnly(ro); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Loading the field's text also fires textChanged, which Reading() keeps from counting as
        // typing. Once Modified() is set, further keystrokes need no new StartEdit.
        if (link_->Reading() || link_->Modified()) return;
        if (!link_->StartEdit()) {
            // The edit was refused, so the typed character is replaced by the field's text.
            link_->Read();
            return;
        }
        link_->SetModified(true);
    });
    link_->Read();
}

void DBMemo::Commit() {
    // Losing the focus without a change writes nothing.
    if (!link_->Modified()) return;
    link_->Write(toPlainText());
}

bool DBMemo::CommitEdit() { return link_->CommitOrShowOnce([this] { Commit(); }); }

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    CommitEdit();
}

}  // namespace ui
