// Spell checking of the text editors: a Hunspell dictionary and a highlighter that marks words.
#pragma once

#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>

#include <memory>

class QTextDocument;

namespace ui {

// One dictionary for the program, Dutch by default (the system's Hunspell folder). Without a
// dictionary every word counts as correct, so an editor never marks text it cannot check.
class SpellChecker {
public:
    // The dictionary is loaded on first use (a while: hundreds of milliseconds).
    static SpellChecker& Instance();
    // Loads it on a worker thread now, so the first editor with words need not wait; Instance()
    // waits for a load in progress.
    static void Preload();
    ~SpellChecker();

    // Replaces the dictionary; false (and none loaded) when the files cannot be read.
    bool Load(const QString& affPath, const QString& dicPath);
    bool Available() const;
    // Empty while a dictionary is loaded; otherwise the Dutch text that says why spelling is not
    // checked (the editors show it in their context menu).
    QString Problem() const;
    bool IsCorrect(const QString& word) const;
    QStringList Suggest(const QString& word) const;

    // "<folder>/nl_NL" with the .aff and .dic beside it; empty when no Dutch dictionary is found.
    static QString DefaultDictionary();

private:
    SpellChecker();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Underlines, with the spell-check underline, every word of the document the dictionary does
// not know. Formats only the layout: the text and its stored formats stay as they are. Without a
// dictionary the editor's context menu says why nothing is marked.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
