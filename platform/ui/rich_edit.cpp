// TMyRichEdit and TMyDBRichEdit: the multi-line text editors of the forms, plain text by default.
#include "platform/ui/rich_edit.h"

#include "platform/db/field.h"
#include "platform/ui/rtf.h"
#include "platform/ui/spell_check.h"

namespace ui {

namespace {

// Attaches or removes the highlighter of an editor's document.
void SetHighlighter(QSyntaxHighlighter*& highlighter, QTextDocument* document, bool on) {
    // The pointer doubles as the on/off state that SpellCheck() reports, so a repeated call with
    // the same value changes nothing.
    if (on && !highlighter) {
        highlighter = new SpellHighlighter(document);
    } else if (!on && highlighter) {
        delete highlighter;
        // Cleared because the next call and SpellCheck() test this pointer.
        highlighter = nullptr;
    }
}

}  // namespace

TMyRichEdit::TMyRichEdit(QWidget* parent) : QTextEdit(parent) {
    SetPlainTextMode(true);
    SetSpellCheck(true);
}

void TMyRichEdit::SetSpellCheck(bool on) { SetHighlighter(highlighter_, document(), on); }

void TMyRichEdit::SetPlainTextMode(bool on) {
    plainText_ = on;
    // Governs pasted and dropped content only; LoadRtf writes to the document directly and so
    // still shows formatting in plain-text mode.
    setAcceptRichText(!on);
}

void TMyRichEdit::LoadRtf(const QByteArray& rtf) { rtf::Read(rtf, *document()); }

QByteArray TMyRichEdit::SaveRtf() const { return rtf::Write(*document()); }

void TMyRichEdit::SetContent(const QString& text) {
    if (rtf::IsRtf(text)) rtf::Read(text, *document());
    else SetText(text);
}

TMyDBRichEdit::TMyDBRichEdit(QWidget* parent) : DBMemo(parent) {
    // A null field is shown as empty text.
    Link().onRead = [this](db::Field* f) {
        const QString value = f ? f->AsString() : QString();
        setPlainText(rtf::IsRtf(value) ? rtf::ToPlainText(value) : value);
    };
    // Has to follow the assignment of onRead, so that this read can use the new handler.
    Link().Read();
    SetSpellCheck(true);
}

void TMyDBRichEdit::SetSpellCheck(bool on) { SetHighlighter(highlighter_, document(), on); }

}  // namespace ui
