// Tests of the help viewer (wiki addresses opened in the desktop's browser) and of the search and
// filter bar on a real dataset of the scratch database.
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/tests/core_db_fixture.h"
#include "platform/sys/url.h"
#include "platform/ui/modal_driver.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using coretest::CoreDbTest;
using ui::MessageKind;
namespace drive = ui::drive;

// Ends in "title=", so a page title can be put straight behind it and becomes the value of that
// parameter.
const QString kBase = QStringLiteral("https://help.example.org/index.php?title=");
const QString kSite = QStringLiteral("https://www.example.org/");

// --- help ----------------------------------------------------------------------------------------

TEST(HelpAddress, TitlesStayOneQueryValueAndTheAnchorStaysTheAnchor) {
    struct Case {
        const char* title;
        const char* encoded;  // what follows the base address
    };
    // Slash, colon and underscore stay readable, while characters with a meaning in a query are
    // encoded: the ampersand becomes %26 and the plus %2B, as a bare plus would be read as a
    // space. Letters outside ASCII are encoded as their UTF-8 bytes, so ë gives %C3%AB. The #
    // before an anchor is kept.
    const Case cases[] = {
        {"Hoofdpagina", "Hoofdpagina"},
        {"", ""},
        {"Zelt:_Basis#Algemene_functies", "Zelt:_Basis#Algemene_functies"},
        {"Zelt:_HR/Medewerkers (HR)/Verlofkaart", "Zelt:_HR/Medewerkers%20%28HR%29/Verlofkaart"},
        {"Algemene_functies/Regio's", "Algemene_functies/Regio%27s"},
        {"Cliënt & Co", "Cli%C3%ABnt%20%26%20Co"},
        {"Zelt:_WMO_-_Jeugdzorg/Indicatie#Verzoeken_(VOT/VOW)",
         "Zelt:_WMO_-_Jeugdzorg/Indicatie#Verzoeken_%28VOT/VOW%29"},
        {"A+B=C", "A%2BB%3DC"},
        {"x&title=Anders&action=delete", "x%26title%3DAnders%26action%3Ddelete"},
        {"100%?", "100%25%3F"},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(c.title);
        const QString address = TFrHelp::PageAddress(kBase, title);
        EXPECT_EQ(address, kBase + QString::fromUtf8(c.encoded));
        // Read back as the wiki reads it: one title, the same text, the anchor apart.
        const QUrl url = sys::WebAddress(address);
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.host(), "help.example.org");
        const QUrlQuery query(url);
        // A bare ampersand would split the value: "x&title=Anders&action=delete" would then give
        // three parameters instead of one.
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
        // The first # divides the text: "Zelt:_Basis#Algemene_functies" must come back as the
        // title "Zelt:_Basis" and the fragment "Algemene_functies". Without one the whole text is
        // the title and the fragment is empty.
        const qsizetype hash = title.indexOf('#');
        EXPECT_EQ(query.queryItemValue("title", QUrl::FullyDecoded), hash < 0 ? title : title.left(hash));
        EXPECT_EQ(url.fragment(QUrl::FullyDecoded), hash < 0 ? QString() : title.mid(hash + 1));
    }
}

// Puts a recorder in the place of the function that opens addresses, so no browser starts and a
// test can compare the list of what would have been opened, in order.
class HelpTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        sys::SetUrlOpener([this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            // True stands for a successful start of the browser, which is what ShowHelp and its
            // relatives pass on to their callers.
            return true;
        });
        FHelp = new TFHelp;
    }
    void TearDown() override {
        // FHelp is global and would outlive the test, so it is deleted and set to null here. The
        // opener holds a pointer to this fixture and has to be taken out before the fixture goes.
        delete FHelp;
        FHelp = nullptr;
        sys::SetUrlOpener(nullptr);
        CoreDbTest::TearDown();
    }
    static TFInstallSettings Install(const QString& help, const QString& site) {
        // Builds the settings from text in ini form, so each test can choose its two addresses
        // without a file on disk.
        return TFInstallSettings::FromText("[Web]\nHelpUrl=" + help + "\nWebSite=" + site + "\n");
    }
    QStringList opened;
};

TEST_F(HelpTest, PagesOpenInTheBrowserAndTheWebSiteLeavesTheWindowAlone) {
    FHelp->Init(Install(kBase, kSite));
    EXPECT_TRUE(opened.isEmpty()) << "nothing opens at start-up";

    EXPECT_TRUE(FHelp->ShowHelp("Hoofdpagina"));
    // An empty title is no error: it opens the bare base address, which is the second entry
    // expected below.
    EXPECT_TRUE(FHelp->ShowHelp(""));
    EXPECT_TRUE(FHelp->ShowHelp("Cliënt & Co"));
    EXPECT_EQ(opened, QStringList({kBase + "Hoofdpagina", kBase, kBase + "Cli%C3%ABnt%20%26%20Co"}));

    // The window gets a known position first, so that the check after ShowWebSite can tell whether
    // the call moved it.
    FHelp->move(40, 30);
    const QPoint where = FHelp->pos();
    EXPECT_TRUE(FHelp->ShowWebSite());
    EXPECT_EQ(opened.last(), kSite);
    EXPECT_FALSE(FHelp->isVisible());
    EXPECT_EQ(FHelp->pos(), where);
    // Four entries are the start page, which Init enters without opening it, and the three pages
    // asked for above.
    EXPECT_EQ(FHelp->FrHelp1->History().size(), 4) << "the web site is no help page";

    // "Startpagina" opens the base address itself.
    FHelp->FrHelp1->BStartClick();
    EXPECT_EQ(opened.last(), kBase);
}

// Covers the three ways in: a page address built on the configured base, the configured web site
// and a complete link. A refused address gives a warning with its full text, returns false and
// never reaches the opener.
TEST_F(HelpTest, OnlyHttpAndHttpsAddressesAreOpened) {
    const QString refused = QStringLiteral("Dit adres kan niet worden geopend: ");
    FHelp->Init(Install("file:///C:/help/index.html?title=", "javascript:alert(1)"));
    // The expected message is registered before the call that raises it. The address in it is the
    // complete one, with the title already behind the base.
    messages->Expect(MessageKind::Warning, refused + "file:///C:/help/index.html?title=Hoofdpagina", 1);
    EXPECT_FALSE(FHelp->ShowHelp("Hoofdpagina"));
    messages->Expect(MessageKind::Warning, refused + "javascript:alert(1)", 1);
    EXPECT_FALSE(FHelp->ShowWebSite());

    // A second Init replaces the settings, so the links below are judged with a valid base
    // address.
    FHelp->Init(Install(kBase, kSite));
    struct Case {
        const char* link;
        bool opens;
    };
    const Case links[] = {
        {"https://help.example.org/index.php?title=Versie_4.2", true},
        {"http://www.example.org/nieuws", true},
        {"file:///etc/passwd", false},
        {"smb://server/share/setup.exe", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : links) {
        SCOPED_TRACE(c.link);
        // Emptied for each link, so the list compared below holds at most the address of this one.
        opened.clear();
        if (!c.opens) messages->Expect(MessageKind::Warning, refused + c.link, 1);
        EXPECT_EQ(FHelp->ShowLink(c.link), c.opens);
        EXPECT_EQ(opened, c.opens ? QStringList{c.link} : QStringList{});
    }
    // Nothing pending means that each expected warning was really shown.
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(HelpTest, HistoryButtonsStepBackAndForthAndLogAtTheEnds) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    // An ASSERT that fails inside Start returns only from Start. The wrapper ends this test as
    // well, so that it does not go on without a connection.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    // The log rows are compared as a whole list, so rows written before this point must be gone.
    CustomerExec("delete from syslog");
    FHelp->Init(Install(kBase, kSite));
    TFrHelp* fr = FHelp->FrHelp1;

    // Right after the start page: nothing to go back to.
    fr->BPrevClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(LogRows(), QStringList{"1|<TFHelp.BVorigeClick>: Er is geen vorige pagina."});

    FHelp->ShowHelp("Zelt:_Basis");
    FHelp->ShowHelp("Hoofdpagina");
    // The history now holds the start page, Zelt:_Basis and Hoofdpagina. Two steps back open
    // Zelt:_Basis and the base address, one step forward opens Zelt:_Basis again: with the two
    // pages shown first that makes five openings.
    fr->BPrevClick();
    fr->BPrevClick();
    fr->BNextClick();
    EXPECT_EQ(opened, QStringList({kBase + "Zelt:_Basis", kBase + "Hoofdpagina", kBase + "Zelt:_Basis", kBase,
                                   kBase + "Zelt:_Basis"}));
    // A new page drops the forward entries, as a browser does.
    FHelp->ShowHelp("Nieuw");
    // Nieuw was opened while standing on Zelt:_Basis, so Hoofdpagina behind it has been dropped.
    // The button finds no next page, opens nothing and writes a log row.
    fr->BNextClick();
    EXPECT_EQ(opened.last(), kBase + "Nieuw");
    EXPECT_EQ(LogRows().last(), "1|<TFHelp.BVolgendeClick>: Er is geen volgende pagina.");
    // One row for each of the two ends; the steps that did succeed logged nothing.
    EXPECT_EQ(LogRows().size(), 2);
}

// --- search bar ----------------------------------------------------------------------------------

// Client names full of the characters a filter or SQL text would take for syntax. Row 8 is
// archived: the host's base filter (Active=1) keeps it out.
struct Row {
    int id;
    const char* naam;
    int active;
};
// Some rows are there to be missed. "100 procent" would match "100%" and "axb" would match "a_b"
// if the signs in the search text worked as wildcards. "Pietje Jansen" shows that a match need not
// be at the start of the name.
const Row kRows[] = {
    {1, "O'Brien", 1},      {2, "100% zeker", 1}, {3, "100 procent", 1},    {4, "a_b", 1},
    {5, "axb", 1},          {6, "[test]", 1},     {7, "' OR 1=1 --", 1},    {8, "O'Brien archief", 0},
    {9, "Jansen", 1},       {10, "back\\slash", 1}, {11, "Pietje Jansen", 1}, {12, "Klaas", 1},
};

// Holds a query on the client table, filtered by its host, and a search bar working on that query.
// The tests drive the bar's controls and then look at the filter, the current row and the rows
// that remain.
class SearchBarTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        CustomerExec("delete from clienten; delete from syslog");
        for (const Row& r : kRows) {
            Q.SetConnection(&FData->DBConnection);
            // The names are bound as parameters, so their quotes and backslashes arrive unchanged
            // and need no escaping here.
            ASSERT_TRUE(FData->WriteQuery("insert into clienten (Ident, AchterNaam, Active) values (:Id, :Naam, :Active)",
                                          {{"Id", r.id}, {"Naam", QString::fromUtf8(r.naam)}, {"Active", r.active}}));
        }
        Q.SetConnection(&FData->DBConnection);
        // The column AchterNaam gets the field name Naam, and that is the name the bar and its
        // filters use.
        FData->SetSQL(Q, "select Ident, AchterNaam Naam, Active from clienten order by Ident");
        ASSERT_TRUE(Q.Active());
        Q.SetFilter("Active=1");
        Q.SetFiltered(true);
        host.resize(400, 200);
        // The bar is a child of host and is deleted with it, so the plain pointer needs no delete.
        bar = new TFrSearch(&host);
        host.show();
    }

    // Lists the rows that pass the present filter. The walk moves the cursor to the end, so the
    // position is kept in a bookmark and restored; on an empty set there is none to go back to.
    QList<int> Idents() {
        QList<int> ids;
        const db::Bookmark here = Q.GetBookmark();
        for (Q.First(); !Q.Eof(); Q.Next()) ids << Q.FieldByName("Ident").AsInteger();
        if (!here.IsNull() && Q.BookmarkValid(here)) Q.GotoBookmark(here);
        return ids;
    }
    // The rows are numbered from 1, so 0 can stand for an empty set.
    int Current() const { return Q.IsEmpty() ? 0 : Q.FieldByName("Ident").AsInteger(); }
    void Search(const QString& text) {
        // Setting the text does not yet search; a test follows it with a key or a button.
        bar->ESearch->setText(text);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { drive::Key(bar->ESearch, key, mods); }
    // The space at the end belongs to the message and must stay for the comparison to match.
    static QString NotFound(const QString& text) { return '"' + text + "\" niet gevonden. "; }

    db::Query Q;
    QWidget host;
    TFrSearch* bar = nullptr;
};

TEST(SearchBarFilter, TheSearchTextIsAQuotedLiteralCombinedWithTheBaseFilter) {
    // The parentheses keep a base filter that contains "or" from being torn apart by the added
    // "and".
    EXPECT_EQ(TFrSearch::FilterText("active=true", "Naam", "jan"), "(active=true) and Naam like '%jan%'");
    EXPECT_EQ(TFrSearch::FilterText("", "Naam", "jan"), "Naam like '%jan%'");
    // The quote is doubled so that it does not end the literal.
    EXPECT_EQ(TFrSearch::FilterText("", "Naam", "O'Brien"), "Naam like '%O''Brien%'");
    // The sign from the user gets a backslash and counts as a plain character; only the outer two
    // signs are wildcards.
    EXPECT_EQ(TFrSearch::FilterText("", "Naam", "100%"), "Naam like '%100\\%%'");
    // A field name with spaces is put in square brackets.
    EXPECT_EQ(TFrSearch::FilterText("", "Naam en adres", "a"), "[Naam en adres] like '%a%'");
}

TEST_F(SearchBarTest, HostileSearchTextsFilterLiterallyWithinTheBaseFilter) {
    struct Case {
        const char* text;
        QList<int> ids;
    };
    // Each text has to match literally and without regard to case. "o'brien" finds only 1, since 8
    // is archived. "%' or ''='" would let all rows through if its quote ended the literal, and so
    // expects none.
    const Case cases[] = {
        {"'", {1, 7}},
        {"o'brien", {1}},
        {"%", {2}},
        {"100%", {2}},
        {"_", {4}},
        {"a_b", {4}},
        {"[", {6}},
        {"[test]", {6}},
        {"' OR 1=1 --", {7}},
        {"1=1", {7}},
        {"\\", {10}},
        {"\\s", {10}},
        {"jan", {9, 11}},
        {"JANSEN", {9, 11}},
        {"niemand", {}},
        {"\"", {}},
        {"%' or ''='", {}},
    };
    bar->Activate(&Q, "Naam", "Naam");
    EXPECT_EQ(bar->LSearch->text(), "Zoek/Filter Naam:");
    EXPECT_EQ(bar->BaseFilter(), "Active=1");
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        Search(text);
        drive::Click(bar->sbFilter);
        EXPECT_EQ(Idents(), c.ids);
        EXPECT_TRUE(Q.Filtered());
        // Each search is again built on the base filter alone. Were it stacked on the previous
        // search, the text would begin with two parentheses and the results would shrink from case
        // to case.
        EXPECT_TRUE(Q.Filter().startsWith("(Active=1) and Naam like '"));
        EXPECT_EQ(bar->KeptFilter(), Q.Filter());
    }
    EXPECT_TRUE(LogRows().isEmpty()) << "no filter failed";

    // An empty text takes the search filter away again; so does closing the bar.
    Search("");
    drive::Click(bar->sbFilter);
    EXPECT_EQ(Q.Filter(), "Active=1");
    Search("jan");
    drive::Click(bar->sbFilter);
    drive::Click(bar->sbQuit);
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_EQ(Q.Filter(), "Active=1");
    EXPECT_TRUE(Q.Filtered());
    EXPECT_EQ(Idents(), QList<int>({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}));

    // An unfiltered host stays unfiltered.
    Q.SetFiltered(false);
    Q.SetFilter("");
    bar->Activate(&Q, "Naam", "Naam");
    Search("o'b");
    drive::Click(bar->sbFilter);
    // Without a base filter the archived row 8 is found as well.
    EXPECT_EQ(Idents(), QList<int>({1, 8}));
    drive::Click(bar->sbQuit);
    // Closing restores both parts of the old state, the filter text and whether filtering was on
    // at all.
    EXPECT_FALSE(Q.Filtered());
    EXPECT_EQ(Q.RecordCount(), 12);
}

TEST_F(SearchBarTest, StepSearchesMoveTheRowAndReportWhatIsNotFound) {
    bar->Activate(&Q, "Naam", "Naam");
    // Starts in the middle, on the third row, so that a cursor sent to the top or the bottom by a
    // failed search would be noticed.
    Q.SetRecNo(3);
    const int start = Current();

    // An empty text matches nothing and leaves the row where it was.
    messages->Expect(MessageKind::Information, NotFound(""), 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), start);

    // Enter finds the first match from the top, then the next; past the last, the row stays.
    Search("jan");
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), 9);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Current(), 11);
    messages->Expect(MessageKind::Information, NotFound("jan"), 1);
    drive::Click(bar->sbNext);
    EXPECT_EQ(Current(), 11);

    // After a change of text Shift+Enter starts from the bottom; Page Up goes on upwards.
    Search("o");
    Key(Qt::Key_Return, Qt::ShiftModifier);
    // The letter o occurs in rows 1, 3, 7 and 8. Upwards from the bottom that gives 7, 3 and 1,
    // because the filter hides 8.
    EXPECT_EQ(Current(), 7) << "row 8 is archived and outside the base filter";
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Current(), 3);
    drive::Click(bar->sbPrev);
    EXPECT_EQ(Current(), 1);

    // Shift+Page Down does nothing at all.
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(Current(), 1);

    // A step after a filter searches the whole base set again.
    Search("jan");
    // Leaves only rows 9 and 11. Klaas, row 12, is outside that set, so the step below can find it
    // only after taking the search filter off.
    drive::Click(bar->sbFilter);
    EXPECT_EQ(Q.RecordCount(), 2);
    Search("klaas");
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), 12);
    EXPECT_EQ(Q.Filter(), "Active=1");
    EXPECT_EQ(messages->Pending(), 0);
}

// Follows the order a host uses when it adds a row: Stop takes the search filter away, the row is
// appended and posted, and ReStart decides whether the filter can return. It may not when that
// would hide the new row, as with Pieter under "jan".
TEST_F(SearchBarTest, AKeptFilterComesBackAfterAnAddOnlyWhenTheNewRowPassesIt) {
    struct Case {
        const char* naam;
        bool passes;
    };
    const Case cases[] = {{"Jan de Nieuwe", true}, {"Pieter", false}};
    int next = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.naam);
        // In the second round the bar is still open with the search filter of the first. Activate
        // must not take that filter for the host's own, as Stop is expected to return to Active=1.
        bar->Activate(&Q, "Naam", "Naam");
        Search("jan");
        drive::Click(bar->sbFilter);
        // Kept for comparison, because Stop changes the filter of the query.
        const QString searchFilter = Q.Filter();

        bar->Stop();
        EXPECT_FALSE(bar->IsOpen());
        EXPECT_EQ(Q.Filter(), "Active=1");
        Q.Append();
        Q.FieldByName("Ident").SetAsInteger(++next);
        Q.FieldByName("Naam").SetAsString(c.naam);
        Q.FieldByName("Active").SetAsInteger(1);
        Q.Post();
        // ReStart is given the name of the key field; the check below expects the cursor still on
        // the row just added.
        bar->ReStart("Ident");

        EXPECT_EQ(Current(), next) << "the new row stays current";
        EXPECT_EQ(bar->IsOpen(), c.passes);
        EXPECT_EQ(Q.Filter(), c.passes ? searchFilter : QString("Active=1"));
        EXPECT_TRUE(Q.Filtered());
    }
    // A bar closed without a search filter keeps none: ReStart leaves it closed, and a base
    // filter the host changed in between stays the host's.
    bar->Activate(&Q, "Naam", "Naam");
    bar->Stop();
    // Changed while the bar is closed. ReStart has no kept filter here, so it must not put back
    // the Active=1 it saw earlier.
    Q.SetFilter("Active=0");
    bar->ReStart("Ident");
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_EQ(Q.Filter(), "Active=0");
    EXPECT_EQ(Idents(), QList<int>({8}));
}

TEST_F(SearchBarTest, AFilterTheDatasetCannotEvaluateIsLogged) {
    // The query has only the fields Ident, Naam and Active, so a filter on this name cannot be
    // evaluated.
    bar->Activate(&Q, "Geboortedatum", "Geboortedatum");
    Search("x");
    drive::Click(bar->sbFilter);
    const QStringList rows = LogRows();
    // Stops here if the number differs, since the lines below index both rows. One row carries the
    // error, the other the filter text that caused it.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith("1|<TFrSearch.sbFilterClick>: ")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("4|<TFrSearch.sbFilterClick>: Filter: ")) << rows[1].toStdString();
}

}  // namespace
