// The RTF reader on texts that other workstations and programs wrote, malformed ones included,
// the round trip of every formatting it keeps, and our output read back by an independent reader.
#include "platform/ui/rtf.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// One line per paragraph: "* " bullet, "1. " numbered, then the runs with their marks.
QStringList RtfCaseDump(const QTextDocument& doc) {
    // A run prints as [text|marks], and a property adds a mark only when the run carries it, so
    // plain text reads [een|] and bold text [vet|b]. The expected dumps below depend on this order
    // of the marks.
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line;
        // itemNumber() counts from 0 within its list, so the first item prints "1. ". If the
        // reader began a new list at each paragraph, the second item would print "1. " again and
        // the numbered case would fail.
        if (const QTextList* l = b.textList())
            line = l->format().style() == QTextListFormat::ListDecimal ? QString::number(l->itemNumber(b) + 1) + QStringLiteral(". ")
                                                                        : QStringLiteral("* ");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString marks;
            if (f.fontWeight() > QFont::Normal) marks += 'b';
            if (f.fontItalic()) marks += 'i';
            if (f.fontUnderline()) marks += 'u';
            // fontPointSize() is 0 when no size is set, so a run without \fs prints no number.
            if (f.fontPointSize() > 0) marks += QString::number(f.fontPointSize());
            if (f.foreground().style() != Qt::NoBrush) marks += f.foreground().color().name();
            line += QStringLiteral("[%1|%2]").arg(it.fragment().text(), marks);
        }
        lines << line;
    }
    return lines;
}

struct RtfCase {
    const char* name;
    QByteArray rtf;
    QString plain;  // the text read, paragraphs joined by "\n"
};

TEST(RtfCasesTest, ForeignAndMalformedTextsGiveTheirText) {
    const QString client = QString::fromUtf8("Cliënt");
    const std::vector<RtfCase> cases = {
        {"code page byte", "{\\rtf1\\ansi\\ansicpg1252 Cli\\'ebnt\\par}", client},
        {"unicode with its fallback", "{\\rtf1\\ansi\\uc1 Cli\\u235ent\\par}", client},
        {"unicode with a two-character fallback", "{\\rtf1\\ansi\\uc2 Cli\\u235\\'65\\'65nt\\par}", client},
        {"unicode fallback in a group of its own", "{\\rtf1 Cli{\\uc0\\u235}nt\\par}", client},
        {"nested groups", "{\\rtf1{{{\\b Cli}\\'eb}{n{t}}}\\par}", client},
        {"picture group", "{\\rtf1 Cli{\\pict\\pngblip\\picw10 89504e470d0a1a0a}\\'ebnt\\par}", client},
        {"unknown destination", "{\\rtf1 Cli{\\*\\unknowndest text {\\b more}}\\'ebnt\\par}", client},
        {"font and colour tables", "{\\rtf1{\\fonttbl{\\f0 Cli\\'ebnt Sans;}}{\\colortbl;\\red1\\green2\\blue3;}x\\par}",
         QStringLiteral("x")},
        {"unknown control words", "{\\rtf1\\nouicompat\\sa200\\sl276\\slmult1 Cli\\'ebnt\\par}", client},
        {"truncated in a group", "{\\rtf1 Cli\\'ebnt {\\b vet", client + QStringLiteral(" vet")},
        {"truncated in a control word", "{\\rtf1 Cli\\'ebnt\\pa", client},
        {"truncated in a hex escape", "{\\rtf1 Cli\\'e", QStringLiteral("Cli")},
        {"closing groups beyond the first", "{\\rtf1 Cli\\'ebnt}}} na\\par}", client + QStringLiteral(" na")},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999 Cli\\'ebnt\\u99999999 \\par}", client},
        {"huge fallback count", "{\\rtf1\\uc2147483647 Cli\\u235?nt\\par}", QStringLiteral("Cli\u00ebnt")},
        {"binary data", "{\\rtf1 Cli{\\*\\blipuid x}\\bin3 {}}\\'ebnt\\par}", client},
        {"binary data beyond the end", "{\\rtf1 Cli\\bin999999 abc", QStringLiteral("Cli")},
    };
    for (const RtfCase& c : cases) {
        QTextDocument doc;
        ui::rtf::Read(c.rtf, doc);
        EXPECT_EQ(doc.toPlainText(), c.plain) << c.name;
    }
}

TEST(RtfCasesTest, EveryKeptFormattingSurvivesTheRoundTrip) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QStringList dump;
    };
    // \fs counts half points, so 30 reads as 15. \cf1 takes the entry after the empty first one:
    // 200, 10, 20 is c8, 0a, 14 in hex. The \pntext groups repeat the item number as text and must
    // not show up in the runs.
    const std::vector<Case> cases = {
        {"paragraphs", "{\\rtf1 een\\par twee\\par}", {"[een|]", "[twee|]"}},
        {"bold, italic, underline", "{\\rtf1{\\b vet}{\\i schuin}{\\ul onder}\\par}", {"[vet|b][schuin|i][onder|u]"}},
        {"font size", "{\\rtf1\\fs30 groot\\par}", {"[groot|15]"}},
        {"colour", "{\\rtf1{\\colortbl ;\\red200\\green10\\blue20;}\\cf1 rood\\par}", {"[rood|#c80a14]"}},
        {"bullets", "{\\rtf1\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}a\\par\\pard{\\*\\pn\\pnlvlblt}b\\par}", {"* [a|]", "* [b|]"}},
        {"numbered list",
         "{\\rtf1\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}een\\par"
         "\\pard{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec}twee\\par}",
         {"1. [een|]", "2. [twee|]"}},
        {"code page and beyond", "{\\rtf1 Cli\\'ebnt \\u8364? \\u21512?\\par}", {QStringLiteral("[Cli\u00ebnt \u20ac \u5408|]")}},
    };
    for (const Case& c : cases) {
        QTextDocument first;
        ui::rtf::Read(c.rtf, first);
        EXPECT_EQ(RtfCaseDump(first), c.dump) << c.name << " read";
        QTextDocument again;
        // The second reading is held against the expected dump, not against the first reading, so
        // the message tells whether reading or writing lost something.
        ui::rtf::Read(ui::rtf::Write(first), again);
        EXPECT_EQ(RtfCaseDump(again), c.dump) << c.name << " written and read";
        // Held as a text column: the same.
        QTextDocument column;
        // fromLatin1() gives each byte the character with the same number, so the markup arrives
        // as text without a change.
        ui::rtf::Read(QString::fromLatin1(ui::rtf::Write(first)), column);
        EXPECT_EQ(RtfCaseDump(column), c.dump) << c.name << " as text";
    }
}

TEST(RtfCasesTest, AValueThatIsNotRtfIsPlainText) {
    // Braces and a \b inside ordinary text do not make it RTF; the next check shows that spaces
    // before the opening brace are allowed.
    EXPECT_FALSE(ui::rtf::IsRtf(QStringLiteral("Gewoon {tekst} met \\b erin")));
    EXPECT_TRUE(ui::rtf::IsRtf(QStringLiteral("  {\\rtf1 x}")));
}

TEST(RtfCasesTest, AnIndependentReaderReadsOurOutput) {
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty()) ORVAT_MISSING() << "unrtf is not installed (scripts/install-deps)";
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QString::fromUtf8("Cliënt"), bold);
    // The empty format ends the bold here; insertText() without a format would continue in the one
    // at the cursor.
    cursor.insertText(QStringLiteral(" werkt bij "), QTextCharFormat());
    cursor.insertBlock();
    // createList() takes the current paragraph into the list and insertBlock() carries that on, so
    // the second goal becomes an item without another call.
    cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertText(QStringLiteral("eerste doel"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("tweede doel {met} \\ tekens"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ui::rtf::Write(doc));
    // Closing flushes the buffered bytes, which the other process must find on disk.
    f.close();
    QProcess p;
    p.start(unrtf, {QStringLiteral("--html"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The reader found the bold run, the character beyond ASCII and every paragraph's text.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Cli"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&euml;")) || html.contains(QString::fromUtf8("ë")) || html.contains(QStringLiteral("&#235;")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("eerste doel")));
    EXPECT_TRUE(html.contains(QStringLiteral("tweede doel {met} \\ tekens"))) << html.toStdString();
    // A control word of the list markup in the HTML would mean that it was taken for text.
    EXPECT_FALSE(html.contains(QStringLiteral("pntxta")));
}

}  // namespace
