// TMyRichEdit and TMyDBRichEdit: the multi-line text editors of the forms, plain text by default.
#pragma once

#include "platform/ui/db_memo.h"

#include <QByteArray>
#include <QTextEdit>

class QSyntaxHighlighter;

namespace ui {

// A rich edit in plain-text mode with spell checking on: Text()/SetText() are plain
// characters and pasted formatting is dropped. Rich text (the version messages) is shown and
// kept as RTF through LoadRtf/SaveRtf; SetContent picks by the text itself.
class TMyRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TMyRichEdit(QWidget* parent = nullptr);

    // Misspelt words are underlined (ui::SpellChecker's dictionary); on from the start.
    bool SpellCheck() const { return highlighter_ != nullptr; }
    void SetSpellCheck(bool on);
    bool PlainTextMode() const { return plainText_; }
    void SetPlainTextMode(bool on);

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }

    void LoadRtf(const QByteArray& rtf);
    QByteArray SaveRtf() const;
    // RTF markup is shown formatted, anything else as plain characters.
    void SetContent(const QString& text);

private:
    QSyntaxHighlighter* highlighter_ = nullptr;
    bool plainText_ = true;
};

// The data-aware variant: the field's value is read and written as plain characters, never as
// RTF markup. A value that holds RTF (from an editor that stored markup) is shown as its text,
// and written back as that text once edited.
class TMyDBRichEdit : public DBMemo {
    Q_OBJECT
public:
    explicit TMyDBRichEdit(QWidget* parent = nullptr);

    bool SpellCheck() const { return highlighter_ != nullptr; }
    void SetSpellCheck(bool on);

private:
    QSyntaxHighlighter* highlighter_ = nullptr;
};

}  // namespace ui
