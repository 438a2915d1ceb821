// Spell checking of the text editors: a Hunspell dictionary and a highlighter that marks words.
#include "platform/ui/spell_check.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QThreadPool>

#include <hunspell/hunspell.h>

namespace ui {

// Wraps one Hunspell handle in a shared SpellChecker and uses it to underline unknown words in a
// text document. Instance builds the checker on first use, and its constructor loads the default
// dictionary or records why it cannot. The highlighter passes each word of a text block to
// IsCorrect, which encodes it the way the dictionary expects. It also filters the editor's context
// menu event, so that the recorded problem can be shown there as an extra entry.
struct SpellChecker::Impl {
    Hunhandle* handle = nullptr;
    bool utf8 = true;
    QString problem;
    ~Impl() { Reset(); }
    // Clearing the handle after destroying it lets Load and the destructor both call this without
    // freeing it twice.
    void Reset() {
        if (handle) Hunspell_destroy(handle);
        handle = nullptr;
    }
    QByteArray Encode(const QString& word) const { return utf8 ? word.toUtf8() : word.toLatin1(); }
    QString Decode(const char* text) const { return utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text); }
};

SpellChecker::SpellChecker() : d_(std::make_unique<Impl>()) {
    const QString base = DefaultDictionary();
    if (!base.isEmpty()) Load(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
    else
        d_->problem = QStringLiteral("De spellingcontrole kan niet worden gebruikt: het Nederlandse woordenboek "
                                     "(nl_NL.aff en nl_NL.dic, pakket hunspell-nl) ontbreekt.");
}

SpellChecker::~SpellChecker() = default;

SpellChecker& SpellChecker::Instance() {
    // A local static is built once even when threads race: a caller that arrives during the load
    // blocks until it is done.
    static SpellChecker instance;
    return instance;
}

void SpellChecker::Preload() {
    // The application object waits for the pool's work when it ends.
    QThreadPool::globalInstance()->start([] { Instance(); });
}

QString SpellChecker::DefaultDictionary() {
    for (const char* folder : {"/usr/share/hunspell", "/usr/local/share/hunspell", "/usr/share/myspell"}) {
        const QString base = QString::fromLatin1(folder) + QStringLiteral("/nl_NL");
        // Both files must be in the same folder; the first folder that has the pair wins.
        if (QFile::exists(base + QStringLiteral(".aff")) && QFile::exists(base + QStringLiteral(".dic"))) return base;
    }
    return {};
}

bool SpellChecker::Load(const QString& affPath, const QString& dicPath) {
    d_->Reset();
    // Set before the checks, so that each failing return below leaves a reason for Problem(); only
    // a successful load clears it.
    d_->problem = QStringLiteral("De spellingcontrole kan niet worden gebruikt: het woordenboek %1 kan niet "
                                 "worden gelezen.")
                      .arg(dicPath);
    if (!QFile::exists(affPath) || !QFile::exists(dicPath)) return false;
    d_->handle = Hunspell_create(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData());
    if (!d_->handle) return false;
    d_->problem.clear();
    const char* encoding = Hunspell_get_dic_encoding(d_->handle);
    // Decides how Encode and Decode convert from here on: UTF-8 when the dictionary names it, in
    // upper or lower case, and Latin-1 otherwise.
    d_->utf8 = encoding && QByteArray(encoding).toUpper() == "UTF-8";
    return true;
}

bool SpellChecker::Available() const { return d_->handle != nullptr; }

QString SpellChecker::Problem() const { return d_->problem; }

bool SpellChecker::IsCorrect(const QString& word) const {
    if (!d_->handle || word.isEmpty()) return true;
    return Hunspell_spell(d_->handle, d_->Encode(word).constData()) != 0;
}

QStringList SpellChecker::Suggest(const QString& word) const {
    QStringList out;
    if (!d_->handle || word.isEmpty()) return out;
    char** list = nullptr;
    const int n = Hunspell_suggest(d_->handle, &list, d_->Encode(word).constData());
    for (int i = 0; i < n; ++i) out << d_->Decode(list[i]);
    // Hunspell allocated the list, so it must free it too; the suggestions were copied into
    // QStrings above.
    if (list) Hunspell_free_list(d_->handle, &list, n);
    return out;
}

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    // The editor of the document (its parent, or the parent of its text control).
    for (QObject* o = document ? document->parent() : nullptr; o; o = o->parent()) {
        if (auto* edit = qobject_cast<QTextEdit*>(o)) {
            // A click's menu reaches the viewport, the menu key's the editor.
            edit->installEventFilter(this);
            edit->viewport()->installEventFilter(this);
            break;
        }
    }
}

bool SpellHighlighter::eventFilter(QObject* watched, QEvent* event) {
    // False lets the event go on to the editor. With a dictionary loaded, the editor therefore
    // shows its own menu.
    if (event->type() != QEvent::ContextMenu) return false;
    auto* edit = qobject_cast<QTextEdit*>(watched);
    // When the viewport was clicked, the editor is its parent.
    if (!edit && watched) edit = qobject_cast<QTextEdit*>(watched->parent());
    if (!edit) return false;
    const QString problem = SpellChecker::Instance().Problem();
    if (problem.isEmpty()) return false;
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    const QPoint inViewport = watched == edit ? edit->viewport()->mapFrom(edit, menuEvent->pos()) : menuEvent->pos();
    // The menu is asked for in document coordinates: a click at y 20 in a text scrolled down by
    // 300 is at y 320.
    const QPoint inDocument = inViewport + QPoint(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
    // The caller owns the menu that Qt creates here; it is deleted on return, after exec has
    // closed it.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu(inDocument));
    menu->addSeparator();
    menu->addAction(problem)->setEnabled(false);
    menu->exec(menuEvent->globalPos());
    // Consumes the event, otherwise the editor would open its standard menu after this one.
    return true;
}

void SpellHighlighter::highlightBlock(const QString& text) {
    // Words of letters, with inner apostrophes and hyphens ("zo'n", "e-mail"); numbers are not checked.
    static const QRegularExpression word(QStringLiteral("\\p{L}+(?:['\\x{2019}-]\\p{L}+)*"));
    auto it = word.globalMatch(text);
    // The dictionary takes a while to load: an editor without words (every empty editor a window
    // builds) never waits for it.
    if (!it.hasNext()) return;
    const SpellChecker& checker = SpellChecker::Instance();
    if (!checker.Available()) return;
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The match offsets count from the start of the block, as setFormat expects.
        if (!checker.IsCorrect(m.captured())) setFormat(int(m.capturedStart()), int(m.capturedLength()), wrong);
    }
}

}  // namespace ui
