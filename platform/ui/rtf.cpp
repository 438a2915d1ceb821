// RTF in and out of a QTextDocument: the subset a rich edit of the system writes.
#include "platform/ui/rtf.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cctype>
#include <vector>

namespace ui::rtf {

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar FromCp1252(unsigned char byte) {
    // Byte 0x80 takes entry 0 and gives U+20AC; 0x81 and the other bytes without a character of
    // their own map to themselves.
    if (byte >= 0x80 && byte < 0xA0) return QChar(kCp1252High[byte - 0x80]);
    return QChar(byte);
}

// The Windows-1252 byte of a character; -1 when the code page lacks it.
int ToCp1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u && u > 0xFF) return 0x80 + i;
    return -1;
}

// Fallback characters after \u beyond this are not real RTF; font sizes beyond it not drawable.
constexpr int kMaxUcSkip = 8;
// In half points, so the largest size is 1638 points.
constexpr int kMaxHalfPoints = 3276;

// Decides what Word() and Char() do with the content of a group. A nested group inherits the
// value, so whatever lies inside a skipped group is skipped as well.
enum class Dest { Text, Skip, FontTable, ColorTable, FontName, PnGroup };

// Character formatting in force. It is part of the group state, so a closing brace brings back the
// formatting from before the group.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int fontSize = 0;  // half points, 0: not given
    int color = 0;     // index in the colour table, 0: automatic
    int font = -1;
};

// What an opening brace saves and a closing brace restores.
struct GroupState {
    CharState chars;
    Dest dest = Dest::Text;
    int ucSkip = 1;
};

// Paragraph properties are kept outside the group stack: \pnlvlblt stands inside its own group but
// must still apply to the paragraph after that group closes. They last until \pard.
struct ParaState {
    bool bullet = false;
    bool numbered = false;  // with bullet: a numbered list
    int leftIndent = 0;  // twips
    int firstIndent = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Reads the markup in one pass. Characters collect in pendingText_ until the formatting, group or
// paragraph changes, and FlushText() then inserts them as one run. A paragraph mark only notes
// that a new block is due; the block is made when something follows. The data is held by reference
// and must outlive the reader.
class Reader {
public:
    Reader(const QByteArray& data, QTextDocument& doc) : data_(data), doc_(doc), cursor_(&doc) {}

    void Run() {
        doc_.clear();
        cursor_ = QTextCursor(&doc_);
        // The bottom entry stays for the whole run, so State() is valid even for text outside the
        // braces.
        stack_.push_back(GroupState{});
        while (pos_ < data_.size()) {
            const char c = data_[pos_];
            if (c == '{') {
                ++pos_;
                skipChars_ = 0;  // a fallback never reaches into another group
                // Must come before the push or pop, as FlushText() formats the text with the top
                // of the stack.
                FlushText();
                stack_.push_back(stack_.back());
                // A group inside a font entry, such as one with an alternative name, must not add
                // its characters to the font's name.
                if (stack_.back().dest == Dest::FontName) stack_.back().dest = Dest::FontTable;
            } else if (c == '}') {
                ++pos_;
                skipChars_ = 0;
                FlushText();
                // Surplus closing braces are ignored, which keeps the bottom entry in place.
                if (stack_.size() > 1) {
                    const Dest closing = stack_.back().dest;
                    stack_.pop_back();
                    // Covers a font entry closed without its semicolon. With a semicolon, Char()
                    // has already stored the name and set the group back to FontTable.
                    if (closing == Dest::FontName && stack_.back().dest == Dest::FontTable) EndFontName();
                }
            } else if (c == '\\') {
                ++pos_;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ++pos_;
                Char(FromCp1252(static_cast<unsigned char>(c)));
            }
        }
        FlushText();
        // The last paragraph may lack a \par and still needs its properties. After a final \par
        // they have been applied already, and the block still due is dropped, so no empty
        // paragraph is added at the end.
        if (!pendingBlock_) FinishParagraph();
    }

private:
    GroupState& State() { return stack_.back(); }

    void ControlWord() {
        // A lone backslash at the end of the data is dropped.
        if (pos_ >= data_.size()) return;
        const char c = data_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            switch (c) {
            case '\\':
            case '{':
            case '}': Char(QLatin1Char(c)); break;
            case '~': Char(QChar(0x00A0)); break;
            case '_': Char(QChar(0x2011)); break;
            case '-': break;  // optional hyphen
            // Remembered for the next control word, which Word() skips with its group unless it is
            // a destination handled there.
            case '*': if (State().dest == Dest::Text) pendingStar_ = true; break;
            case '\'': {
                // Fewer than two characters are left at the end of the data; such an escape is
                // consumed without giving a character.
                const QByteArray hex = data_.mid(pos_, 2);
                pos_ += hex.size();
                bool ok = false;
                const int byte = hex.toInt(&ok, 16);
                if (ok && hex.size() == 2) Char(FromCp1252(static_cast<unsigned char>(byte)));
                break;
            }
            case '\r':
            case '\n': Paragraph(); break;  // "\<newline>" is a paragraph mark
            default: break;
            }
            return;
        }
        const int start = pos_;
        while (pos_ < data_.size() && std::isalpha(static_cast<unsigned char>(data_[pos_]))) ++pos_;
        const QByteArray word = data_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        const int numStart = pos_;
        if (pos_ < data_.size() && (data_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(data_[pos_])))) {
            ++pos_;
            while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_]))) ++pos_;
            // A number beyond what RTF allows (over 10 digits) counts as no parameter at all.
            bool ok = false;
            // The limit of 11 leaves room for a sign and 10 digits. A minus sign without digits
            // fails the conversion and also counts as no parameter.
            const qlonglong n = pos_ - numStart <= 11 ? data_.mid(numStart, pos_ - numStart).toLongLong(&ok) : 0;
            hasParam = ok && n >= -2147483647LL && n <= 2147483647LL;
            param = hasParam ? int(n) : 0;
        }
        // One space belongs to the control word as its delimiter; a second one is text. So "\b  x"
        // gives " x".
        if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
        Word(word, hasParam, param);
    }

    void Word(const QByteArray& w, bool hasParam, int param) {
        // Taken and cleared before the early returns, so that the star applies to this word alone.
        const bool star = pendingStar_;
        pendingStar_ = false;
        GroupState& s = State();
        if (s.dest == Dest::Skip) return;
        if (s.dest == Dest::ColorTable) {
            if (w == "red") color_.setRed(param);
            else if (w == "green") color_.setGreen(param);
            else if (w == "blue") color_.setBlue(param);
            else return;
            // Tells a given colour, even black, from an empty entry, which stands for the
            // automatic colour.
            colorSet_ = true;
            return;
        }
        if (s.dest == Dest::FontTable || s.dest == Dest::FontName) {
            // Starts a new font entry: the characters that follow are its name, up to the
            // semicolon or the end of the group.
            if (w == "f") {
                fontNum_ = param;
                fontName_.clear();
                s.dest = Dest::FontName;
            }
            return;
        }
        if (s.dest == Dest::PnGroup) {
            if (w == "pnlvlblt") {
                para_.bullet = true;
                para_.numbered = false;
            } else if (w == "pnlvlbody" || w == "pndec" || w == "pnucltr" || w == "pnlcltr" || w == "pnucrm" ||
                       w == "pnlcrm") {
                para_.bullet = true;
                para_.numbered = true;
            }
            return;
        }
        // Destinations.
        if (w == "fonttbl") { FlushText(); s.dest = Dest::FontTable; return; }
        if (w == "colortbl") { FlushText(); s.dest = Dest::ColorTable; colors_.clear(); color_ = QColor(0, 0, 0); colorSet_ = false; return; }
        // The destinations up to here are tested before the star, because \pn is normally written
        // as \*\pn and would otherwise be skipped.
        if (w == "pn") { FlushText(); s.dest = Dest::PnGroup; return; }
        // The literal bullets and numbers in \pntext and \listtext are among these: the list
        // itself draws its markers, so reading them would show each marker twice.
        static const QList<QByteArray> skipped = {
            "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
            "footerl", "footerr", "footerf", "pntext", "listtext", "listtable", "listoverridetable",
            "fldinst", "themedata", "colorschememapping", "datastore", "latentstyles", "xmlnstbl",
            "rsidtbl", "generator", "filetbl", "revtbl", "footnote", "annotation", "bkmkstart", "bkmkend"};
        if (star || skipped.contains(w)) { FlushText(); s.dest = Dest::Skip; return; }

        CharState& ch = s.chars;
        // A switch without a parameter turns on: \b and \b1 give bold, \b0 ends it.
        const bool on = !hasParam || param != 0;
        // Called before each change of formatting, so that the text collected so far is inserted
        // with the old one.
        auto charChange = [this] { FlushText(); };
        if (w == "par") Paragraph();
        else if (w == "line") Char(QChar::LineSeparator);
        else if (w == "tab") Char(QLatin1Char('\t'));
        else if (w == "emdash") Char(QChar(0x2014));
        else if (w == "endash") Char(QChar(0x2013));
        else if (w == "bullet") Char(QChar(0x2022));
        else if (w == "lquote") Char(QChar(0x2018));
        else if (w == "rquote") Char(QChar(0x2019));
        else if (w == "ldblquote") Char(QChar(0x201C));
        else if (w == "rdblquote") Char(QChar(0x201D));
        else if (w == "u" && hasParam) {
            if (param >= -32768 && param <= 65535) Char(QChar(char16_t(param < 0 ? param + 65536 : param)));
            skipChars_ = s.ucSkip;
        } else if (w == "uc" && hasParam) {
            // An absurd count would swallow the text after every \u: it is ignored.
            if (param >= 0 && param <= kMaxUcSkip) s.ucSkip = param;
        }
        else if (w == "bin" && hasParam) pos_ += std::clamp(param, 0, int(data_.size()) - pos_);
        else if (w == "b") { charChange(); ch.bold = on; }
        else if (w == "i") { charChange(); ch.italic = on; }
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "ulwave") { charChange(); ch.underline = on; }
        else if (w == "ulnone") { charChange(); ch.underline = false; }
        else if (w == "fs" && hasParam) { charChange(); ch.fontSize = std::clamp(param, 0, kMaxHalfPoints); }
        else if (w == "cf" && hasParam) { charChange(); ch.color = param; }
        else if (w == "f" && hasParam) { charChange(); ch.font = param; }
        else if (w == "plain") { charChange(); ch = CharState{}; }
        else if (w == "pard") { FlushText(); para_ = ParaState{}; }
        else if (w == "li" && hasParam) para_.leftIndent = param;
        else if (w == "fi" && hasParam) para_.firstIndent = param;
        else if (w == "ls" && hasParam) para_.bullet = true;  // the list table is skipped: shown as bullets
        else if (w == "ql") para_.alignment = Qt::AlignLeft;
        else if (w == "qr") para_.alignment = Qt::AlignRight;
        else if (w == "qc") para_.alignment = Qt::AlignHCenter;
        else if (w == "qj") para_.alignment = Qt::AlignJustify;
    }

    // Entry point for each character, whether literal, escaped or given by a control word; the
    // destination of the group decides where it goes.
    void Char(QChar c) {
        GroupState& s = State();
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        switch (s.dest) {
        case Dest::Text: pendingText_ += c; break;
        case Dest::FontName:
            if (c == QLatin1Char(';')) EndFontName();
            else fontName_ += c;
            break;
        case Dest::ColorTable:
            if (c == QLatin1Char(';')) {
                // Each semicolon ends one entry. "{\colortbl ;\red255\green0\blue0;}" gives an
                // invalid colour at index 0 and red at index 1, which is what \cf1 refers to.
                colors_ << (colorSet_ ? color_ : QColor());
                color_ = QColor(0, 0, 0);
                colorSet_ = false;
            }
            break;
        default: break;
        }
    }

    void EndFontName() {
        // Entries without a number or name are not stored; text that uses them keeps the default
        // font.
        if (fontNum_ >= 0 && !fontName_.trimmed().isEmpty()) fonts_[fontNum_] = fontName_.trimmed();
        fontName_.clear();
        fontNum_ = -1;
        if (State().dest == Dest::FontName) State().dest = Dest::FontTable;
    }

    // Sets only what the markup gave: a size of 0, the automatic colour and an unknown font or
    // colour index leave the document's defaults in force.
    QTextCharFormat Format(const CharState& ch) const {
        QTextCharFormat f;
        f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(ch.italic);
        f.setFontUnderline(ch.underline);
        // \fs24 gives 12 points.
        if (ch.fontSize > 0) f.setFontPointSize(ch.fontSize / 2.0);
        if (ch.color > 0 && ch.color < colors_.size() && colors_[ch.color].isValid()) f.setForeground(colors_[ch.color]);
        if (ch.font >= 0 && fonts_.contains(ch.font)) f.setFontFamilies(QStringList{fonts_.value(ch.font)});
        return f;
    }

    void StartBlockIfPending() {
        if (!pendingBlock_) return;
        // The empty format keeps the new block from taking over the list and indents of the one
        // before it.
        cursor_.insertBlock(QTextBlockFormat());
        pendingBlock_ = false;
    }

    void FlushText() {
        if (pendingText_.isEmpty()) return;
        StartBlockIfPending();
        cursor_.insertText(pendingText_, Format(State().chars));
        pendingText_.clear();
    }

    void Paragraph() {
        FlushText();
        // Two marks in a row give an empty paragraph: the first leaves a block due, and the second
        // creates it here, gives it its properties and leaves the next one due.
        StartBlockIfPending();
        FinishParagraph();
        pendingBlock_ = true;
    }

    // Gives the paragraph that ends its paragraph properties.
    void FinishParagraph() {
        QTextBlockFormat bf;
        bf.setAlignment(para_.alignment);
        if (!para_.bullet) {
            // There are 1440 twips to an inch, at 96 pixels to the inch: 720 twips become 48
            // pixels. List items skip both indents, as the list indents them itself.
            if (para_.leftIndent > 0) bf.setLeftMargin(para_.leftIndent / 15.0);
            if (para_.firstIndent != 0) bf.setTextIndent(para_.firstIndent / 15.0);
        }
        // Must come before the list step below, since list membership is stored in the block
        // format and would be overwritten.
        cursor_.setBlockFormat(bf);
        if (para_.bullet) {
            // Successive items of the same kind join one list, so numbering runs on even though
            // \pard resets para_ between them. A plain paragraph or a change of kind starts a new
            // list.
            if (list_ && lastWasBullet_ && lastWasNumbered_ == para_.numbered) list_->add(cursor_.block());
            else list_ = cursor_.createList(para_.numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        }
        lastWasBullet_ = para_.bullet;
        lastWasNumbered_ = para_.numbered;
    }

    const QByteArray& data_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    int pos_ = 0;
    std::vector<GroupState> stack_;
    ParaState para_;
    QString pendingText_;
    // A paragraph has ended and the next block has not been inserted yet.
    bool pendingBlock_ = false;
    bool pendingStar_ = false;
    int skipChars_ = 0;
    QMap<int, QString> fonts_;
    // Font entry being read; -1 when there is none.
    int fontNum_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    QColor color_;
    bool colorSet_ = false;
    // Owned by the document; list of the most recent list paragraph.
    QTextList* list_ = nullptr;
    bool lastWasBullet_ = false;
    bool lastWasNumbered_ = false;
};

// Turns text into markup that Char() and ControlWord() read back. Control characters other than
// tab and line feed are left out.
QByteArray Escape(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            // The trailing space is the delimiter of the control word; without it a following
            // letter would become part of the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
            // part of a line end written as \line
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (const int b = ToCp1252(c); b >= 0x80) {
            // U+00E9 becomes \'e9 and U+20AC becomes \'80.
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        } else if (u >= 0x20) {
            out += "\\u" + QByteArray::number(int(short(u))) + '?';
        }
    }
    return out;
}

}  // namespace

bool IsRtf(const QByteArray& data) { return data.trimmed().startsWith("{\\rtf"); }
bool IsRtf(const QString& text) { return text.trimmed().startsWith(QLatin1String("{\\rtf")); }

void Read(const QByteArray& data, QTextDocument& document) {
    Reader reader(data, document);
    reader.Run();
}

void Read(const QString& text, QTextDocument& document) {
    // Back to the bytes of the markup: Windows-1252 where it can, \u for the rest.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int b = ToCp1252(c);
        if (b >= 0) bytes += char(b);
        else bytes += "\\u" + QByteArray::number(int(short(c.unicode()))) + '?';
    }
    Read(bytes, document);
}

QString ToPlainText(const QByteArray& data) {
    QTextDocument doc;
    Read(data, doc);
    // This Qt call turns line separators into newlines and non-breaking spaces into ordinary ones.
    return doc.toPlainText();
}

QString ToPlainText(const QString& text) {
    QTextDocument doc;
    Read(text, doc);
    return doc.toPlainText();
}

QByteArray Write(const QTextDocument& document) {
    // Font and colour tables first: every family and colour the text uses.
    QStringList fonts{document.defaultFont().family()};
    QList<QRgb> colors;
    // Has to collect by the same tests that the second loop uses, since that loop looks up its \f
    // and \cf numbers in these lists.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty() && !fonts.contains(families.first())) fonts << families.first();
            if (f.foreground().style() != Qt::NoBrush && !colors.contains(f.foreground().color().rgb()))
                colors << f.foreground().color().rgb();
        }
    }
    // The bullet font takes the number after the last text font: with two families, \f0 and \f1
    // are text and \f2 is Symbol.
    const int symbolFont = int(fonts.size());
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + Escape(fonts[i]) + ";}";
    out += "{\\f" + QByteArray::number(symbolFont) + "\\fnil\\fcharset2 Symbol;}}\n";
    if (!colors.isEmpty()) {
        // The lone semicolon is entry 0, the automatic colour, so the first colour of the list is
        // \cf1.
        out += "{\\colortbl ;";
        for (QRgb c : colors)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
                   QByteArray::number(qBlue(c)) + ';';
        out += "}\n";
    }
    out += "\\viewkind4\\uc1\n";

    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // Resets the paragraph properties, so that indents and lists do not run on from the
        // previous block.
        out += "\\pard";
        if (bf.alignment() & Qt::AlignHCenter) out += "\\qc";
        else if (bf.alignment() & Qt::AlignRight) out += "\\qr";
        else if (bf.alignment() & Qt::AlignJustify) out += "\\qj";
        const QTextList* list = b.textList();
        // Any style other than the three bullet shapes is written as decimal numbering, letters
        // and Roman numerals included.
        const bool numbered = list && list->format().style() != QTextListFormat::ListDisc &&
                              list->format().style() != QTextListFormat::ListCircle &&
                              list->format().style() != QTextListFormat::ListSquare;
        if (numbered) {
            // Counts from 1, for readers that show the literal \pntext. Reader skips that group
            // and takes the list from \pndec.
            const QByteArray nr = QByteArray::number(list->itemNumber(b) + 1);
            out += "{\\pntext " + nr + ".\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta .}}\\fi-200\\li200";
        } else if (list) {
            const QByteArray sym = QByteArray::number(symbolFont);
            out += "{\\pntext\\f" + sym + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + sym +
                   "\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200";
        } else {
            // Reverses the conversion in FinishParagraph(): 48 pixels become 720 twips.
            if (bf.leftMargin() > 0) out += "\\li" + QByteArray::number(qRound(bf.leftMargin() * 15));
            if (bf.textIndent() != 0) out += "\\fi" + QByteArray::number(qRound(bf.textIndent() * 15));
        }
        // Ends the control word before it; readers swallow it, so it adds no text.
        out += ' ';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            // Each fragment gets its own group, so its formatting ends with the brace and needs no
            // words to turn it off.
            QByteArray group = "{";
            // Weights between Normal and Bold, such as DemiBold, are read back as Bold.
            if (f.fontWeight() > QFont::Normal) group += "\\b";
            if (f.fontItalic()) group += "\\i";
            if (f.fontUnderline()) group += "\\ul";
            if (f.fontPointSize() > 0) group += "\\fs" + QByteArray::number(qRound(f.fontPointSize() * 2));
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty()) group += "\\f" + QByteArray::number(fonts.indexOf(families.first()));
            if (f.foreground().style() != Qt::NoBrush)
                group += "\\cf" + QByteArray::number(colors.indexOf(f.foreground().color().rgb()) + 1);
            // Only needed after a control word. In a group without formatting the space would
            // become part of the text.
            if (group.size() > 1) group += ' ';
            out += group + Escape(frag.text()) + '}';
        }
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

}  // namespace ui::rtf
