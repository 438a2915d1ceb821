// Tests of the control variants: the rich edits with their RTF reader and writer, the grid's
// early mouse-down and current row, and the lookup box's click and change events.
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/my_db_controls.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/rtf.h"
#include "platform/ui/spell_check.h"
#include "platform/ui/tests/ui_test_util.h"
#include "tests/support/test_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>

namespace {

using db::FieldType;

// One line per paragraph: "[*]" for a bullet, then each run as text with its marks
// (b bold, i italic, u underline, size in points, colour).
QStringList Dump(const QTextDocument& doc) {
    // Formatting is flattened to text so that two documents can be compared with one EXPECT_EQ,
    // and a failure shows the run that differs.
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A paragraph in a list of whatever style gets the "* ", so this dump cannot tell bullets
        // from numbers.
        QString line = b.textList() ? QStringLiteral("* ") : QString();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString marks;
            if (f.fontWeight() > QFont::Normal) marks += 'b';
            if (f.fontItalic()) marks += 'i';
            if (f.fontUnderline()) marks += 'u';
            if (f.fontPointSize() > 0) marks += QString::number(f.fontPointSize());
            if (f.foreground().style() != Qt::NoBrush) marks += f.foreground().color().name();
            line += QStringLiteral("[%1|%2]").arg(it.fragment().text(), marks);
        }
        lines << line;
    }
    return lines;
}

// RTF as a Windows rich edit stores it: font and colour tables, a generator destination,
// Symbol-font bullets through \pn, \'hh and \u characters.
const QByteArray kRichEditRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1043{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\b\\f0\\fs20 Nieuw in versie 4.2\\b0\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200\\cf1 Rood punt\\cf0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}\\i cursief\\i0  en \\ul onderlijnd\\ulnone\\par\r\n"
    "\\pard\\fs28 Groot: caf\\'e9 \\u8364? \\{x\\}\\par\r\n"
    "\\pard\\cf2\\fs20 Blauw\\line tweede regel\\par\r\n"
    "}\r\n";

// The second bullet has no \pn group of its own: list formatting lasts until the next \pard. Of
// the two spaces after \i0 the first only ends the control word, which leaves the run " en ".
// \line breaks the line inside the paragraph, so the blue text stays one run with U+2028 in it.
TEST(RtfTest, ReadsWhatARichEditStoresWithItsFormatting) {
    QTextDocument doc;
    ui::rtf::Read(kRichEditRtf, doc);
    EXPECT_EQ(Dump(doc), (QStringList{
                             "[Nieuw in versie 4.2|b10]",
                             "* [Rood punt|10#ff0000]",
                             "* [cursief|i10][ en |10][onderlijnd|u10]",
                             QStringLiteral("[Groot: caf\u00e9 \u20ac {x}|14]"),
                             QStringLiteral("[Blauw\u2028tweede regel|10#000080]"),
                         }));
    // Bullets of consecutive paragraphs are one list; the destinations left no text behind.
    EXPECT_EQ(doc.begin().next().textList(), doc.begin().next().next().textList());
    EXPECT_FALSE(doc.toPlainText().contains("Riched20"));
    EXPECT_FALSE(doc.toPlainText().contains("Tahoma"));
}

TEST(RtfTest, WriteThenReadKeepsParagraphsMarksSizesColoursAndBullets) {
    QTextDocument original;
    ui::rtf::Read(kRichEditRtf, original);
    // The bytes may differ from the source, which has tables and a generator the document does not
    // keep. What must match is the dump, and the writer's second output must equal its first.
    const QByteArray written = ui::rtf::Write(original);
    EXPECT_TRUE(ui::rtf::IsRtf(written));
    QTextDocument again;
    ui::rtf::Read(written, again);
    EXPECT_EQ(Dump(again), Dump(original));
    // And once more: the writer's own output is stable.
    EXPECT_EQ(ui::rtf::Write(again), written);
}

TEST(RtfTest, CharactersSurviveTheRoundTrip) {
    const QString cases[] = {
        QStringLiteral("{accolades} en \\backslash"), QStringLiteral("tab\there"), QStringLiteral("\u00fc\u00e9\u00df"),
        QStringLiteral("\u20ac \u2018quotes\u2019 \u2013"), QStringLiteral("\u03a9 \u4e2d \U0001F600"),
        QStringLiteral("   spaties   "),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        QTextDocument doc;
        doc.setPlainText(text);
        const QByteArray rtf = ui::rtf::Write(doc);
        // Where char is signed, a byte such as 0xE9 is negative and would pass the comparison
        // without the cast.
        for (char c : rtf) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "7-bit only";
        EXPECT_EQ(ui::rtf::ToPlainText(rtf), text);
    }
}

TEST(RtfTest, MarkupHeldAsTextKeepsCharactersBeyondTheCodePage) {
    // A column read as UTF-8: escaped characters, raw Latin-1 ones and one the code page lacks.
    const QString text = QStringLiteral("{\\rtf1\\ansi caf\\'e9 na\u00efef \u20ac \u03a9\\par}");
    // The omega is not in code page 1252, so it would be lost if the reader first turned the text
    // into bytes of that page.
    EXPECT_EQ(ui::rtf::ToPlainText(text), QStringLiteral("caf\u00e9 na\u00efef \u20ac \u03a9"));
}

TEST(RtfTest, MalformedInputGivesWhatCouldBeRead) {
    // Text before the damage is kept to the last space, as in "half ". Two \par in a row leave an
    // empty paragraph, and empty input gives empty text, not an error.
    const std::pair<QByteArray, QString> cases[] = {
        {"{\\rtf1 Afgebroken {\\b vet", "Afgebroken vet"},
        {"{\\rtf1 Te veel}}} sluiters\\par}", "Te veel sluiters"},
        {"{\\rtf1 half \\'e", "half "},
        {"{\\rtf1 {\\*\\onbekend verborgen}zichtbaar\\par}", "zichtbaar"},
        {"{\\rtf1 een\\par\\par twee\\par}", "een\n\ntwee"},
        {"", ""},
    };
    for (const auto& [rtf, text] : cases) {
        SCOPED_TRACE(rtf.toStdString());
        EXPECT_EQ(ui::rtf::ToPlainText(rtf), text);
    }
}

// Two small tables linked by Medw_Id. The rows point to employee 2, to 0, which no employee has,
// and to employee 1, so moving through them covers both found and missing names.
class VariantsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // The base goes first, so that failures reported while the tables are filled already fail
        // the test.
        UiTest::SetUp();
        rows.AddField("Ident", FieldType::Integer);
        rows.AddField("Medw_Id", FieldType::Integer);
        rows.AddField("Opmerking", FieldType::Memo);
        rows.CreateDataSet();
        rows.AppendRecord({1, 2, QVariant()});
        rows.AppendRecord({2, 0, QVariant()});
        rows.AppendRecord({3, 1, QVariant()});
        // The tests count on starting at the record with Ident 1.
        rows.First();
        employees.AddField("Ident", FieldType::Integer);
        employees.AddField("Naam", FieldType::String, 40);
        employees.CreateDataSet();
        employees.AppendRecord({1, "Pietersen"});
        employees.AppendRecord({2, "De Vries"});
    }
    // The tables stand before the data sources that take their addresses: members are destroyed in
    // reverse order, so a source never outlives its table.
    db::MemTable rows;
    db::MemTable employees;
    db::DataSource ds{&rows};
    db::DataSource listDS{&employees};
};

TEST_F(VariantsTest, RichEditIsPlainTextAndSpellCheckedUnlessRtfIsAskedFor) {
    ui::TMyRichEdit edit;
    EXPECT_TRUE(edit.SpellCheck());
    EXPECT_TRUE(edit.PlainTextMode());
    EXPECT_FALSE(edit.acceptRichText()) << "pasted formatting is dropped";
    // The tags must come back as typed characters; a control that guessed the format would show
    // bold text and lose them.
    edit.SetText("<b>geen opmaak</b>");
    EXPECT_EQ(edit.Text(), "<b>geen opmaak</b>");
    // Rich content (the version messages) renders formatted and is kept as RTF.
    edit.SetContent(QString::fromLatin1(kRichEditRtf));
    EXPECT_TRUE(edit.Text().startsWith("Nieuw in versie 4.2"));
    QTextDocument kept;
    // The saved RTF is read back and compared by its dump, since the bytes need not equal the ones
    // given.
    ui::rtf::Read(edit.SaveRtf(), kept);
    QTextDocument expected;
    ui::rtf::Read(kRichEditRtf, expected);
    EXPECT_EQ(Dump(kept), Dump(expected));
    edit.SetContent("gewone tekst");
    EXPECT_EQ(edit.Text(), "gewone tekst");
}

// The words of a block that the spell check underlines.
QStringList Marked(const QTextDocument& doc) {
    // formats() returns the ranges laid over a block for display, which are not part of the
    // document. Their start counts from the beginning of the block, so it can index the block's
    // text directly.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) out << b.text().mid(r.start, r.length);
    return out;
}

TEST_F(VariantsTest, SpellCheckUnderlinesUnknownWordsOnlyAndKeepsTheTextClean) {
    // As after a login: the dictionary loads on a worker while the editors ask for it.
    ui::SpellChecker::Preload();
    if (!ui::SpellChecker::Instance().Available())
        ORVAT_MISSING() << "no Dutch Hunspell dictionary (hunspell-nl, scripts/install-deps)";
    ui::TMyRichEdit edit;
    ui::TMyDBRichEdit memo;
    memo.SetDataSource(&ds);
    memo.SetDataField("Opmerking");
    // The memo gets its text through the dataset, so this also covers a value that arrives from a
    // record and not from SetText().
    rows.Edit();
    rows.FieldByName("Opmerking").SetValue(QStringLiteral("De cli\u00ebnt heeft een afspraakk gemaakt."));
    rows.Post();
    edit.SetText(QStringLiteral("De cli\u00ebnt heeft een afspraakk gemaakt op 12-03."));
    // No events are processed in between, so the marks must be there when the text has been set.
    // The date and the word with a letter beyond ASCII must stay unmarked.
    EXPECT_EQ(Marked(*edit.document()), QStringList{"afspraakk"});
    EXPECT_EQ(Marked(*memo.document()), QStringList{"afspraakk"});
    EXPECT_TRUE(ui::SpellChecker::Instance().Suggest("afspraakk").contains("afspraak"));
    // The marks live in the layout only: the RTF and the plain text carry no underline.
    QTextDocument saved;
    ui::rtf::Read(edit.SaveRtf(), saved);
    EXPECT_EQ(Dump(saved), (QStringList{QStringLiteral("[De cli\u00ebnt heeft een afspraakk gemaakt op 12-03.|]")}));
    // Switching off must also remove the marks already drawn, without the text being set again.
    edit.SetSpellCheck(false);
    EXPECT_FALSE(edit.SpellCheck());
    EXPECT_TRUE(Marked(*edit.document()).isEmpty());
}

// A dictionary that cannot be read: nothing is marked, the typed text stays as typed, and the
// editor's context menu says why, by a click and by the menu key.
TEST_F(VariantsTest, WithoutADictionaryTheEditorsMenuSaysWhyAndTheTextStays) {
    ui::SpellChecker& checker = ui::SpellChecker::Instance();
    // The checker is one shared instance, so the failed load would reach later tests. A destructor
    // puts the default dictionary back even when an ASSERT leaves the test early. Without a
    // default dictionary nothing is reloaded.
    struct Restore {
        ~Restore() {
            const QString base = ui::SpellChecker::DefaultDictionary();
            if (!base.isEmpty()) ui::SpellChecker::Instance().Load(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
        }
    } restore;
    EXPECT_FALSE(checker.Load(QStringLiteral("/nonexistent/nl_NL.aff"), QStringLiteral("/nonexistent/nl_NL.dic")));
    const QString problem = QStringLiteral(
        "De spellingcontrole kan niet worden gebruikt: het woordenboek /nonexistent/nl_NL.dic kan niet worden gelezen.");
    EXPECT_EQ(checker.Problem(), problem);
    ui::TMyRichEdit edit;
    const QString typed = QStringLiteral("De cli\u00ebnt heeft een afspraakk gemaakt om 7:20.");
    edit.SetText(typed);
    edit.show();
    EXPECT_TRUE(Marked(*edit.document()).isEmpty());
    // A mouse click reaches the viewport, but the menu key reaches the editor itself, so both ways
    // to the menu are tried.
    for (QWidget* target : {static_cast<QWidget*>(edit.viewport()), static_cast<QWidget*>(&edit)}) {
        SCOPED_TRACE(target == &edit ? "menu key" : "click");
        QStringList actions;
        bool lastEnabled = true;
        // The timer is set before the event is sent because sendEvent() does not return while the
        // menu is open. The menu's own event loop fires it; it notes the entries and closes the
        // menu, and the checks below then run.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu the list stays empty and the ASSERT below fails, which also keeps
            // last() from being called on an empty list.
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) actions << a->text();
            if (!menu->actions().isEmpty()) lastEnabled = menu->actions().last()->isEnabled();
            menu->close();
        });
        QContextMenuEvent event(target == &edit ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(target, &event);
        ASSERT_FALSE(actions.isEmpty());
        EXPECT_EQ(actions.last(), problem);
        // The explanation is a line to read, not a command, so it must be disabled.
        EXPECT_FALSE(lastEnabled);
    }
    EXPECT_EQ(edit.Text(), typed);
}

TEST_F(VariantsTest, DataAwareRichEditStoresPlainCharactersNeverMarkup) {
    ui::TMyDBRichEdit edit;
    edit.SetDataSource(&ds);
    edit.SetDataField("Opmerking");
    EXPECT_TRUE(edit.SpellCheck());
    edit.show();
    // A value stored as markup by an older editor is shown as its text ...
    rows.Edit();
    // The value is set behind the editor's back, as a stored record would bring it; only the
    // display turns the markup into text.
    rows.FieldByName("Opmerking").SetValue(QString::fromLatin1("{\\rtf1\\ansi {\\b Vet} en gewoon\\par}"));
    rows.Post();
    EXPECT_EQ(edit.toPlainText(), "Vet en gewoon");
    // ... and an edit writes plain characters.
    ui::drive::Type(&edit, "Nieuwe {tekst} \\ met tekens");
    // No rows.Edit() comes before the typing, so the control itself must put the record in edit
    // mode, and the post must pick up what was typed. The braces and the backslash must reach the
    // field unescaped.
    rows.Post();
    EXPECT_EQ(rows.FieldByName("Opmerking").AsString(), "Nieuwe {tekst} \\ met tekens");
}

TEST_F(VariantsTest, LookupComboShowsDashesForZeroAndOpensItsListOnAClick) {
    ui::TMyDBLookupComboBox combo;
    combo.SetDataSource(&ds);
    combo.SetDataField("Medw_Id");
    combo.SetListSource(&listDS);
    combo.SetListField("Naam");
    QStringList changes;
    bool openWhenClicked = false;
    // The handler is set after the binding, so "De Vries" of the first record is not in the list;
    // the two moves below add one entry each.
    combo.OnChange = [&] { changes << combo.DisplayText(); };
    combo.OnClick = [&] { openWhenClicked = combo.view()->isVisible(); };
    combo.show();
    rows.Next();  // Medw_Id 0
    rows.Next();  // Medw_Id 1
    EXPECT_EQ(changes, (QStringList{"---", "Pietersen"})) << "the change event sees the text already replaced";

    // Only a press is sent, without a release, so the list has to open on the press.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&combo, &press);
    EXPECT_TRUE(openWhenClicked) << "one click opens the list before the click event runs";
    combo.hidePopup();
    ui::drive::Choose(&combo, "De Vries");
    // The field holds the key of the chosen employee, not the name: De Vries has Ident 2.
    EXPECT_EQ(rows.FieldByName("Medw_Id").AsInteger(), 2);
    EXPECT_EQ(changes.last(), "De Vries");
}

TEST_F(VariantsTest, GridMouseDownRunsBeforeTheGridMovesAndRowFollowsTheDataset) {
    ui::TMyDBGrid grid;
    grid.SetDataSource(&ds);
    grid.AddColumn("Ident", "Nr");
    grid.AddColumn("Medw_Id", "Medewerker");
    grid.resize(300, 200);
    grid.show();
    // Starts at a number no record has, so a handler that never ran is not mistaken for one that
    // saw record 1.
    int recNoAtMouseDown = -1;
    grid.OnMouseDown = [&](const QPoint&, Qt::MouseButton button, Qt::KeyboardModifiers) {
        EXPECT_EQ(button, Qt::LeftButton);
        recNoAtMouseDown = rows.RecNo();
    };
    rows.First();
    // Grid rows count from 0 and RecNo() from 1: row 2 is record 3. The handler must still see
    // record 1, where the dataset stood before the click.
    ui::drive::ClickCell(&grid, 2, 0);
    EXPECT_EQ(recNoAtMouseDown, 1) << "the event fires before the grid selects the clicked row";
    EXPECT_EQ(rows.RecNo(), 3);
    EXPECT_EQ(grid.Row(), 2);
    // Now the other way round: the dataset moves and the grid's row must follow without a click.
    rows.First();
    EXPECT_EQ(grid.Row(), 0);
}

}  // namespace
