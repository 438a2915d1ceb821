// Tests of the start page: the client cards, the bulletin board and its maintenance window,
// driven offscreen on the scratch database.
#include "clients/lists/fr_clienten.h"
#include "core/ui/edit_memo.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "startup/main_page.h"
#include "startup/prikbord.h"
#include "startup/prikbord_def.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
namespace drive = ui::drive;

// Every column title of the grid shows in full: its section is wide enough for the text and lies
// inside the visible part of the header.
void MainPageTestExpectTitlesShown(ui::DBGrid* grid) {
    // Handles the layout and resize events still queued from showing the window; the section sizes
    // read below would otherwise be those from before the layout.
    QApplication::processEvents();
    QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const QString title = grid->Column(i).title;
        // The 8 pixels ask for some room beyond the bare text: a title that measures 60 pixels
        // needs a section of at least 68.
        EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(title) + 8) << title.toStdString();
        // The right edge of a section is its position in the viewport plus its size. A column at
        // 300 with width 120 needs a header viewport of at least 420 pixels, so a column that only
        // comes into view by scrolling fails here.
        EXPECT_LE(header->sectionViewportPosition(i) + header->sectionSize(i), header->viewport()->width())
            << title.toStdString();
    }
}

// Gives each test an empty bulletin board, two employees and employee 5 as the current user. Tests
// put in their own announcements with dates counted from the server's date, then start the board
// or the page and read back what it shows.
class StartPageTest : public coretest::CoreDbTest {
protected:
    // The steps build on each other: the service is tested before anything connects, and the
    // tables can only be filled once the customer database is open. A failed assertion ends this
    // function early, so a derived SetUp has to test for that itself.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        // The tables are emptied so that row counts and lists hold exactly what a test adds.
        // Employee 5 has a name prefix and employee 6 has NULL there, which lets the tests check
        // the full name both with and without one.
        CustomerExec(
            "delete from prikbord; delete from lastclient; delete from clienten; delete from medewerkers;"
            "delete from rol_rechten; delete from syslog;"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Rol_Id) values "
            "(5, 'Vries', 'Jan', 'van', 3), (6, 'Jansen', 'Piet', NULL, 4);");
        // The user is set directly, without a login. Ident 5 matches the default creator in
        // AddMessage and role 3 is the role GiveRights writes for, so these three have to change
        // together.
        FUser->UserData.Ident = 5;
        FUser->UserData.RolId = 3;
        // Asks the server for the date instead of this machine, so the day offsets of the test
        // rows hold even when the two clocks or time zones differ.
        db::Query q(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, "select CURDATE() as d"));
        today = q.FieldByName("d").AsDate();
    }
    void TearDown() override {
        // This also runs after a SetUp that stopped because the service was absent, hence the test
        // before using the connection. A test that failed halfway may have left its trigger
        // behind, and that would refuse updates in later tests.
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("drop trigger if exists pb_refuse");
        // The window pointers are global and only some tests fill them. Deleting a null pointer
        // does nothing, and setting each back to null keeps the next test from deleting or using a
        // window that has gone.
        delete FPrikbordDef;
        FPrikbordDef = nullptr;
        delete FEditPrikbord;
        FEditPrikbord = nullptr;
        delete FEditMemo;
        FEditMemo = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }

    // An announcement from today + begin to today + end (days).
    void AddMessage(const QString& subject, int begin, int end, int medw = 5) {
        // A failed insert ends only this helper: the calling test is marked as failed but runs on.
        // The text is made from the subject, so 'Welkom' gets 'Tekst van Welkom', which tests can
        // compare without passing a text.
        ASSERT_TRUE(FData->WriteQuery(
            "insert into prikbord (Datum, EindDatum, Onderwerp, Tekst, Medw_Id) values (:B, :E, :S, :T, :M)",
            {{"B", today.addDays(begin)}, {"E", today.addDays(end)}, {"S", subject}, {"T", "Tekst van " + subject},
             {"M", medw}}));
    }
    // Rights only add up within a test: GiveRights({40}) followed by GiveRights({1}) leaves the
    // role with both. The role query is run again after the inserts, since a result read earlier
    // does not contain the new rows.
    void GiveRights(const QList<int>& rights) {
        for (int r : rights) CustomerExec(QStringLiteral("insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1)").arg(r));
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select Rol_Id, Rechten_Id from rol_rechten where Rol_Id=:Rol", {{"Rol", 3}});
    }
    // Keeps the order of the tiles, so comparing this list checks the sorting as well as the
    // selection.
    static QStringList Subjects(const TFrPrikbord& board) {
        QStringList s;
        for (const TFrPBMelding* t : board.Tiles()) s << t->LOnderwerp->text();
        return s;
    }
    // The object names carry the tile's position, which shows whether names freed by removed tiles
    // are used again.
    static QStringList Names(const TFrPrikbord& board) {
        QStringList s;
        for (const TFrPBMelding* t : board.Tiles()) s << t->objectName();
        return s;
    }

    // The server's date as read in SetUp; the expected dates in the tests are counted from it.
    QDate today;
};

TEST_F(StartPageTest, TheBoardShowsTheCurrentAnnouncementsNewestFirst) {
    // The six rows try both ends of the period, given as days from today. Shown are -3 to 0, -1 to
    // 1 and 0 to 0, as both the begin and the end day count. Left out are 1 to 5 (not begun), -5
    // to -1 (over) and 0 to -2 (ends before it begins). Sorted by begin date, newest first, the
    // shown ones come as 0, -1, -3.
    AddMessage("Eindigt vandaag", -3, 0);
    AddMessage("Begint morgen", 1, 5);
    AddMessage("Eindigde gisteren", -5, -1);
    AddMessage("Einde voor begin", 0, -2);
    AddMessage("Loopt door", -1, 1);
    AddMessage("Alleen vandaag", 0, 0);

    TFrPrikbord board;
    board.Init();
    board.Start();
    EXPECT_EQ(Subjects(board), QStringList({"Alleen vandaag", "Loopt door", "Eindigt vandaag"}));
    // Has to be an ASSERT: the test reads the tile at index 1 next, which a shorter list does not
    // have.
    ASSERT_EQ(board.Tiles().size(), 3);
    const TFrPBMelding* tile = board.Tiles().at(1);
    EXPECT_EQ(tile->LDatum->text(), today.addDays(-1).toString("dd-MM-yyyy"));
    EXPECT_EQ(tile->Memo->toPlainText(), "Tekst van Loopt door");
    EXPECT_TRUE(tile->Memo->isReadOnly());
    EXPECT_EQ(board.LastCard(), board.Tiles().last());
    // The log has to be empty too, so that an error which is only logged does not pass unnoticed.
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST_F(StartPageTest, TilesAreReusedInPlaceFreedAndAddedByName) {
    // Each message begins one day earlier than the one before and all end in three days, so newest
    // first puts Melding 0 in the first tile and Melding 4 in the last.
    for (int i = 0; i < 5; ++i) AddMessage(QStringLiteral("Melding %1").arg(i), -i, 3);
    TFrPrikbord board;
    board.Init();
    board.Start();
    EXPECT_EQ(Names(board), QStringList({"PBMessComp0", "PBMessComp1", "PBMessComp2", "PBMessComp3", "PBMessComp4"}));
    // A QPointer becomes null when its object is destroyed. That tells a reused tile (same
    // address) from a freed one (null), where a plain pointer would be left dangling.
    QList<QPointer<TFrPBMelding>> before;
    for (TFrPBMelding* t : board.Tiles()) before << t;

    // The list shrinks from five to three. The first three tile objects have to stay the same, and
    // the last two have to be gone when Start returns: no events are processed in between, so a
    // deferred delete would still show as not null.
    CustomerExec("delete from prikbord where Onderwerp in ('Melding 3', 'Melding 4')");
    board.Start();
    EXPECT_EQ(Subjects(board), QStringList({"Melding 0", "Melding 1", "Melding 2"}));
    EXPECT_EQ(board.Tiles().at(0), before.at(0).data());
    EXPECT_EQ(board.Tiles().at(2), before.at(2).data());
    EXPECT_TRUE(before.at(3).isNull());
    EXPECT_TRUE(before.at(4).isNull());

    // Beginning 6 and 7 days ago, both are older than Melding 2 and sort behind it. They take
    // positions 3 and 4 and with them the names PBMessComp3 and PBMessComp4 of the freed tiles.
    AddMessage("Nieuw A", -6, 3);
    AddMessage("Nieuw B", -7, 3);
    board.Start();
    EXPECT_EQ(Names(board), QStringList({"PBMessComp0", "PBMessComp1", "PBMessComp2", "PBMessComp3", "PBMessComp4"}));
    EXPECT_EQ(Subjects(board).mid(3), QStringList({"Nieuw A", "Nieuw B"}));
    EXPECT_EQ(board.Tiles().at(1), before.at(1).data());

    // A click in a tile's text toggles its scroll bar.
    TFrPBMelding* tile = board.Tiles().first();
    tile->ToggleScrollBar();
    EXPECT_EQ(tile->Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    tile->ToggleScrollBar();
    EXPECT_EQ(tile->Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(StartPageTest, CardsOpenTheDossierOnlyWhenItTakesTheClientAndItsReturnRestartsThePage) {
    // User 5 opened client 21 two hours ago and client 22 one hour ago, so 22 comes first. Client
    // 23 is the most recent of all but belongs to employee 6, and has to stay out.
    CustomerExec(
        "insert into clienten (Ident, Roepnaam, AchterNaamTV, AchterNaam, Regio_Id) values (21, 'Anna', 'de', 'Boer', 1), "
        "(22, 'Bram', '', 'Smit', 1), (23, 'Cor', '', 'Ander', 1);"
        // The cards show the clients of the regions the user may see.
        "delete from groep_regios; insert into groep_regios (Groep_Id, Regio_Id) values (40, 1);"
        "insert ignore into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values "
        "(5, 21, 1, now() - interval 2 hour), (5, 22, 1, now() - interval 1 hour), (6, 23, 1, now());");
    // Group 40 is the one given region 1 above; with another group the user would have no region
    // and the cards no clients.
    FUser->UserData.GroepId = 40;
    FObj_Regio = new TFObj_Regio;
    TFrMainPage page;
    // Declared after the page and so destroyed before it. A Qt parent deletes its children, which
    // must not happen to a widget that lives on the stack.
    QWidget dossier;
    QList<int> asked;
    int stops = 0;
    bool returnAtOnce = false;
    page.SetDossierFrame(
        &dossier,
        [&](int clientId) {
            // Stands in for the dossier: it notes which client was asked for and accepts only
            // client 22. The page has to follow this answer when it decides whether to leave the
            // cards.
            asked << clientId;
            // A client without a service: the dossier returns straight away, from inside the click.
            if (returnAtOnce) page.ReturnCallback()();
            return clientId == 22;
        },
        [&] {
            ++stops;
            return true;
        });
    page.resize(900, 700);
    page.show();
    page.Init();
    page.Start();

    // Reads the cards anew at each call, because a restart of the page may have replaced them.
    auto cardTexts = [&] {
        QStringList t;
        for (const TFrClientCard* c : page.Clienten()->Cards()) t << c->Naam();
        return t;
    };
    // The prefix comes between surname and first name, as in 'Boer, de, Anna'; an empty prefix
    // leaves no gap or extra comma.
    EXPECT_EQ(cardTexts(), QStringList({"Smit, Bram", "Boer, de, Anna"})) << "the user's own, newest first";
    EXPECT_TRUE(page.BoardPanel()->isHidden()) << "no current announcement";
    EXPECT_TRUE(page.ClientResizeButton()->isHidden());

    // Card 1 is client 21, which the dossier refuses, so the cards stay. Card 0 is client 22,
    // which it accepts. The list of asked clients proves that the refused one was really offered.
    page.Clienten()->ChooseCard(1);
    EXPECT_FALSE(page.DossierPageShown());
    page.Clienten()->ChooseCard(0);
    EXPECT_TRUE(page.DossierPageShown());
    EXPECT_EQ(asked, QList<int>({21, 22}));

    page.Stop();
    EXPECT_EQ(stops, 1) << "leaving the tab closes the open dossier";
    EXPECT_FALSE(page.Started());
    page.Start();
    page.Clienten()->ChooseCard(0);
    ASSERT_TRUE(page.DossierPageShown());

    // The dossier's return callback restarts the start page, now with an announcement.
    AddMessage("Welkom", 0, 1);
    // The board panel was hidden at the last start. Its appearance now shows that the callback
    // reads the announcements again instead of only switching back to the cards.
    page.ReturnCallback()();
    EXPECT_FALSE(page.DossierPageShown());
    EXPECT_TRUE(page.Started());
    EXPECT_FALSE(page.BoardPanel()->isHidden());
    EXPECT_FALSE(page.ClientResizeButton()->isHidden());
    EXPECT_EQ(page.Prikbord()->Tiles().size(), 1);

    // The hard case: the page restarts while the click on a card is still being handled, so the
    // card that was clicked may not be destroyed under its own handler. Processing the events
    // afterwards lets postponed work run before the state is checked.
    returnAtOnce = true;
    page.Clienten()->ChooseCard(1);
    QApplication::processEvents();
    EXPECT_FALSE(page.DossierPageShown());
    EXPECT_EQ(cardTexts(), QStringList({"Smit, Bram", "Boer, de, Anna"}));
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST_F(StartPageTest, ResizeButtonsCollapseAndRestoreThePanels) {
    AddMessage("Welkom", 0, 1);
    TFrMainPage page;
    page.resize(900, 700);
    page.show();
    page.Init();
    page.Start();
    QApplication::processEvents();
    const int board = page.BoardPanel()->height();
    // A panel folds to 50 pixels, so both have to be higher than that first, or the clicks below
    // would prove nothing.
    ASSERT_GT(board, 50);
    ASSERT_GT(page.ClientPanel()->height(), 50);

    drive::Click(page.BoardResizeButton());
    EXPECT_EQ(page.BoardPanel()->height(), 50);
    drive::Click(page.BoardResizeButton());
    EXPECT_EQ(page.BoardPanel()->height(), board);

    // Folding the client panel hands its room to the board. Unfolding has to give the board
    // exactly its old height, not just make the client panel larger.
    drive::Click(page.ClientResizeButton());
    EXPECT_EQ(page.ClientPanel()->height(), 50);
    drive::Click(page.ClientResizeButton());
    EXPECT_EQ(page.BoardPanel()->height(), board);
    EXPECT_GT(page.ClientPanel()->height(), 50);
}

// The program starts the page before its window is shown, and the first start may have no
// announcement: the board still opens on the current message once the page has its size.
TEST_F(StartPageTest, TheBoardOpensOnACurrentMessageAndItsButtonExpandsIt) {
    // One pass has a message at the first start, the other gets it only when the window is already
    // visible. In both, Start runs before the page has its final size, so a height computed at
    // that moment would be wrong.
    for (const bool firstEmpty : {false, true}) {
        SCOPED_TRACE(firstEmpty ? "first start without announcements" : "started before shown");
        CustomerExec("delete from prikbord");
        if (!firstEmpty) AddMessage("Welkom", 0, 1);
        TFrMainPage page;
        page.Init();
        page.Start();
        page.resize(900, 700);
        page.show();
        QApplication::processEvents();
        if (firstEmpty) {
            EXPECT_TRUE(page.BoardPanel()->isHidden());
            AddMessage("Welkom", 0, 1);
            // The panel was hidden until now, so this second start has to give it its opening
            // height.
            page.Start();
            QApplication::processEvents();
        }
        ASSERT_EQ(page.Prikbord()->Tiles().size(), 1);
        EXPECT_EQ(page.BoardPanel()->height(), 300);
        EXPECT_GT(page.ClientPanel()->height(), 50);
        // isVisible is true only when every parent is visible too, which makes it stricter than
        // testing that the tile itself is not hidden.
        EXPECT_TRUE(page.Prikbord()->Tiles()[0]->isVisible());

        drive::Click(page.BoardResizeButton());
        EXPECT_EQ(page.BoardPanel()->height(), 50);
        // A window resize keeps the collapsed board collapsed.
        page.resize(900, 720);
        QApplication::processEvents();
        EXPECT_EQ(page.BoardPanel()->height(), 50);
        drive::Click(page.BoardResizeButton());
        // Only a lower bound is asked here, since the window has become 20 pixels higher since the
        // board opened at 300.
        EXPECT_GT(page.BoardPanel()->height(), 250);
    }
}

// --- maintenance window --------------------------------------------------------------------------

class PrikbordDefTest : public StartPageTest {
protected:
    void SetUp() override {
        StartPageTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function and control comes back
        // here. Without this test the rows below would be written without a connection.
        if (IsSkipped() || HasFatalFailure()) return;
        // Edit works with these global windows: the list, the editor for one announcement and the
        // large text editor. StartPageTest's TearDown deletes them.
        FPrikbordDef = new TFPrikbordDef;
        FEditPrikbord = new TFEditPrikbord;
        FEditMemo = new TFEditMemo;
        AddMessage("Actueel", -1, 2, 5);
        AddMessage("Verkeerd om", 0, -3, 6);
    }
    // Gives an announcement as one string, such as 'Nieuw|text|begin|end|5', so that a single
    // comparison covers all five fields. Without a row of that subject it is empty; with several
    // rows only the first counts.
    QString Row(const QString& subject) {
        db::Query q(&FData->DBConnection);
        FData->SetSQL(q, "select Onderwerp, Tekst, Datum, EindDatum, Medw_Id from prikbord where Onderwerp=:S",
                      {{"S", subject}});
        if (q.IsEmpty()) return {};
        QStringList parts;
        for (int i = 0; i < q.FieldCount(); ++i) parts << q.Fields(i).AsString();
        return parts.join('|');
    }
};

TEST_F(PrikbordDefTest, OnlyTheManagementRightOpensTheWindow) {
    ui::ModalDriver driver;  // any window shown would be a failure: nothing is expected
    // Tried without any right and then with right 40 alone: neither opens the window. The later
    // tests show that right 1 does.
    EXPECT_FALSE(FPrikbordDef->Edit());
    GiveRights({40});
    EXPECT_FALSE(FPrikbordDef->Edit());
}

TEST_F(PrikbordDefTest, TheListShowsEveryAnnouncementWithItsStateAndCreator) {
    GiveRights({1});
    QStringList rows;
    ui::ModalDriver driver;
    // The function runs while Edit is waiting in the modal window. It copies the cells into rows,
    // and its last click closes the window; without that click Edit would not return.
    driver.ExpectForm<TFPrikbordDef>([&](TFPrikbordDef& f) {
        EXPECT_EQ(f.windowTitle(), "Prikbord mededelingen");
        for (int r = 0; r < f.Grid->Model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < f.Grid->ColumnCount(); ++c) cells << f.Grid->CellText(r, c);
            rows << cells.join('|');
        }
        // Right 1 is enough to change the list here; the last test shows that ReadOnly takes that
        // away.
        EXPECT_TRUE(f.ActInsert->isEnabled());
        MainPageTestExpectTitlesShown(f.Grid);
        drive::Click(f.BSluiten);
    });
    EXPECT_TRUE(FPrikbordDef->Edit());
    const QString d = "dd-MM-yyyy";
    // 'Verkeerd om' begins today and so comes before 'Actueel' of yesterday. Its first cell is
    // empty because its end lies before its begin; only a current announcement gets 'Ja'.
    EXPECT_EQ(rows, QStringList({"|" + today.toString(d) + "|" + today.addDays(-3).toString(d) + "|Verkeerd om|Piet Jansen",
                                 "Ja|" + today.addDays(-1).toString(d) + "|" + today.addDays(2).toString(d) +
                                     "|Actueel|Jan van Vries"}));
}

TEST_F(PrikbordDefTest, CancelledChangesLeaveTheTableAsItWas) {
    GiveRights({1, 40});
    const QString before = Row("Actueel");
    ui::ModalDriver driver;
    // The list's function opens the editors one by one, and they are answered by the functions
    // registered below in the order in which the windows appear: new, first edit, second edit, and
    // the large editor inside the last.
    driver.ExpectForm<TFPrikbordDef>([&](TFPrikbordDef& f) {
        f.InsertClick();  // cancelled: the new row goes again
        // EditClick works on the current row, and after the cancelled insert that need not be this
        // one.
        ASSERT_TRUE(f.QPrikbord->Locate("Onderwerp", "Actueel"));
        f.EditClick();    // typed, then cancelled
        f.EditClick();    // the large text editor accepted, the announcement cancelled
        // The answer has to be set beforehand, because DeleteClick waits for it.
        messages->Expect("Prikbordmelding verwijderen?", ui::mrNo);
        f.DeleteClick();
        EXPECT_EQ(f.QPrikbord->RecordCount(), 2);
        drive::Click(f.BSluiten);
    });
    driver.ExpectForm<TFEditPrikbord>([&](TFEditPrikbord& e) {
        EXPECT_EQ(e.windowTitle(), "Prikbordmededeling");
        drive::Type(e.EOnderwerp, "Zomaar");
        drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditPrikbord>([&](TFEditPrikbord& e) {
        EXPECT_EQ(e.EOnderwerp->text(), "Actueel");
        drive::Type(e.EOnderwerp, "Gewijzigd");
        drive::Type(e.ETekst, "Andere tekst");
        drive::Type(e.EEindDatum, "01-01-2030");
        drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditPrikbord>([&](TFEditPrikbord& e) {
        drive::Type(e.EOnderwerp, "Gewijzigd");
        // Opens the large editor and returns when that is closed. Its accepted text lands in
        // ETekst only, so cancelling the announcement afterwards has to throw it away as well.
        e.EditTekstLarge();
        EXPECT_EQ(e.ETekst->toPlainText(), "Uit de grote editor");
        drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditMemo>([&](TFEditMemo& m) {
        drive::Type(m.RichEdit, "Uit de grote editor");
        drive::Click(m.BOK);
    });
    const int rows = Count("prikbord");
    EXPECT_TRUE(FPrikbordDef->Edit());
    // The count alone would miss a changed row, so the full row is compared with its earlier state
    // and the typed subject has to be absent.
    EXPECT_EQ(Count("prikbord"), rows);
    EXPECT_EQ(Row("Actueel"), before);
    EXPECT_TRUE(Row("Gewijzigd").isEmpty());
}

TEST_F(PrikbordDefTest, AcceptedChangesAreStored) {
    GiveRights({1, 40});
    ui::ModalDriver driver;
    driver.ExpectForm<TFPrikbordDef>([&](TFPrikbordDef& f) {
        f.InsertClick();
        EXPECT_EQ(f.QPrikbord->FieldByName("Onderwerp").AsString(), "Nieuw") << "the new row is current";
        // The creator's full name comes from the employee, not from anything typed, so it can only
        // be there after the list has been read again.
        EXPECT_EQ(f.QPrikbord->FieldByName("longname").AsString(), "Jan van Vries") << "the list was re-read";
        ASSERT_TRUE(f.QPrikbord->Locate("Onderwerp", "Actueel"));
        f.EditClick();
        ASSERT_TRUE(f.QPrikbord->Locate("Onderwerp", "Verkeerd om"));
        messages->Expect("Prikbordmelding verwijderen?", ui::mrYes);
        f.DeleteClick();
        drive::Click(f.BSluiten);
    });
    driver.ExpectForm<TFEditPrikbord>([&](TFEditPrikbord& e) {
        drive::Type(e.EOnderwerp, "Nieuw");
        drive::Type(e.ETekst, "Regel 1\nRegel 2");
        drive::Type(e.EDatum, "01-03-2027");
        drive::Type(e.EEindDatum, "31-03-2027");
        drive::Click(e.BOK);
    });
    driver.ExpectForm<TFEditPrikbord>([&](TFEditPrikbord& e) {
        // Only the subject is typed; text, dates and creator have to come through the save
        // unchanged.
        drive::Type(e.EOnderwerp, "Actueel bijgewerkt");
        drive::Click(e.BOK);
    });
    EXPECT_TRUE(FPrikbordDef->Edit());
    EXPECT_EQ(Row("Nieuw"), "Nieuw|Regel 1\nRegel 2|01-03-2027|31-03-2027|5");
    EXPECT_EQ(Row("Actueel bijgewerkt"),
              "Actueel bijgewerkt|Tekst van Actueel|" + today.addDays(-1).toString("dd-MM-yyyy") + "|" +
                  today.addDays(2).toString("dd-MM-yyyy") + "|5");
    EXPECT_TRUE(Row("Verkeerd om").isEmpty());
    // Two rows at the start, one added and one deleted.
    EXPECT_EQ(Count("prikbord"), 2);
}

TEST_F(PrikbordDefTest, ASaveTheServerRefusesIsShownAndStaysInTheEditor) {
    GiveRights({1, 40});
    // The trigger fires on updates only. That it refuses a new announcement as well shows that
    // InsertClick stores a row first and OK then updates it, which is why cancelling has to remove
    // that row. The old trigger is dropped first because creating an existing one fails.
    CustomerExec("drop trigger if exists pb_refuse;"
                 "create trigger pb_refuse before update on prikbord for each row begin "
                 "if NEW.Onderwerp = 'Geweigerd' then signal sqlstate '45000' set message_text = 'refused'; "
                 "end if; end");
    ui::ModalDriver driver;
    driver.ExpectForm<TFPrikbordDef>([&](TFPrikbordDef& f) {
        ASSERT_TRUE(f.QPrikbord->Locate("Onderwerp", "Actueel"));
        f.EditClick();
        f.InsertClick();
        drive::Click(f.BSluiten);
    });
    // A changed announcement: refused, the dialog stays with the text, then stored corrected.
    driver.ExpectForm<TFEditPrikbord>([&](TFEditPrikbord& e) {
        drive::Type(e.EOnderwerp, "Geweigerd");
        drive::Type(e.ETekst, "Belangrijke tekst");
        messages->Expect(ui::MessageKind::Error, TFEditPrikbord::SaveFailed, ui::mrOk);
        drive::Click(e.BOK);
        // The dialog has to stay open with the typed text, or the user would lose it on a refused
        // save.
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.EOnderwerp->text(), "Geweigerd");
        EXPECT_EQ(e.ETekst->toPlainText(), "Belangrijke tekst");
        drive::Type(e.EOnderwerp, "Toegestaan");
        drive::Click(e.BOK);
    });
    // A new announcement refused and then cancelled leaves no row.
    driver.ExpectForm<TFEditPrikbord>([&](TFEditPrikbord& e) {
        drive::Type(e.EOnderwerp, "Geweigerd");
        messages->Expect(ui::MessageKind::Error, TFEditPrikbord::SaveFailed, ui::mrOk);
        drive::Click(e.BOK);
        EXPECT_TRUE(e.isVisible());
        drive::Click(e.BNOK);
    });
    const int rows = Count("prikbord");
    EXPECT_TRUE(FPrikbordDef->Edit());
    CustomerExec("drop trigger pb_refuse");
    // Takes the first two of the five fields, since the dates are not at issue here.
    EXPECT_EQ(Row("Toegestaan").section('|', 0, 1), "Toegestaan|Belangrijke tekst");
    EXPECT_TRUE(Row("Geweigerd").isEmpty());
    EXPECT_EQ(Count("prikbord"), rows);
    // One log row for each of the two refused saves; the corrected save adds none.
    EXPECT_EQ(Count("syslog", "Cat=1 and Mess like '<TFEditPrikbord.Accept>:%'"), 2);
}

TEST_F(PrikbordDefTest, WithoutTheReadWriteRightTheListCannotBeChanged) {
    GiveRights({1});
    // The role keeps right 1, so the window still opens; this flag alone has to block the changes.
    FUser->UserData.ReadOnly = true;
    const int rows = Count("prikbord");
    ui::ModalDriver driver;
    driver.ExpectForm<TFPrikbordDef>([&](TFPrikbordDef& f) {
        EXPECT_FALSE(f.ActInsert->isEnabled());
        EXPECT_FALSE(f.ActEdit->isEnabled());
        EXPECT_FALSE(f.ActDelete->isEnabled());
        // Called directly, past the disabled actions. No editor and no question is expected, so
        // both methods have to refuse by themselves.
        f.InsertClick();
        f.DeleteClick();
        drive::Click(f.BSluiten);
    });
    EXPECT_TRUE(FPrikbordDef->Edit());
    EXPECT_EQ(Count("prikbord"), rows);
}

}  // namespace
