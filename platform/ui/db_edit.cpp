// DBEdit: a one-line edit bound to a field.
#include "platform/ui/db_edit.h"

#include "platform/ui/format.h"

namespace ui {

// Binds a line edit to a field of varying type. EditText picks the text form by field type, and a
// NULL field gives an empty text. Typing marks the link modified once StartEdit agrees, and Commit
// then passes the text on as a string, without parsing it here.
QString EditText(const db::Field& field) {
    if (field.IsNull()) return {};
    const QVariant& v = field.Value();
    switch (field.DataType()) {
    case db::FieldType::String:
    case db::FieldType::Memo:
        return v.toString();
    case db::FieldType::Decimal:
        return FormatValue(v, {}, true);
    case db::FieldType::Time:
        // Times of day are kept to the minute: "14:00", not "14:00:00".
        return FormatValue(v, QStringLiteral("hh:nn"));
    default:
        return FormatValue(v);
    }
}

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this)) {
    link_->onRead = [this](db::Field* f) { ShowField(f); };
    link_->onCommit = [this] { Commit(); };
    link_->onReadOnly = [this](bool ro) { setReadOnly(ro); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::OnTextEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
    link_->Read();
}

void DBEdit::SetUpperCase(bool on) {
    upperCase_ = on;
    if (on && text() != text().toUpper() && !link_->Modified()) link_->Read();
}

void DBEdit::ShowField(db::Field* f) {
    // A mask sets its own length. Otherwise 32767, Qt's default, lifts the limit a previous field
    // may have left; the limit comes before setText, which would cut a longer text.
    if (inputMask().isEmpty())
        setMaxLength(f && f->DataType() == db::FieldType::String && f->Size() > 0 ? f->Size() : 32767);
    setText(f ? EditText(*f) : QString());
    setCursorPosition(0);
}

void DBEdit::OnTextEdited(const QString& text) {
    if (link_->Reading()) return;
    if (!link_->StartEdit()) {
        link_->Read();
        return;
    }
    if (upperCase_ && text != text.toUpper()) {
        // setText moves the cursor to the end, which would disturb typing in the middle of a word.
        const int pos = cursorPosition();
        setText(text.toUpper());
        setCursorPosition(pos);
    }
    link_->SetModified(true);
}

QString DBEdit::ValueText() const {
    const QString t = text();
    if (inputMask().isEmpty()) return t;
    // Only the mask's literals: nothing was typed.
    for (QChar c : t) {
        // One letter or digit counts as input, and the text then goes out with the mask's literals
        // as text() gives them.
        if (c.isLetterOrNumber()) return t;
    }
    return {};
}

void DBEdit::Commit() {
    if (!link_->Modified()) return;
    link_->Write(ValueText());
}

bool DBEdit::CommitEdit() { return link_->CommitOrShowOnce([this] { Commit(); }); }

}  // namespace ui
