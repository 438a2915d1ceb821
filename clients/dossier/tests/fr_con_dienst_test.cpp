// Tests of the contract service dossier: access and the confidentiality page, the recent
// clients, its pages and their sub-frames, reloading, and a failing page.
#include "clients/dossier/client_dossier.h"
#include "clients/dossier/fr_con_dienst.h"
#include "clients/dossier/fr_verantw.h"
#include "clients/dossier/fr_werkgever.h"
#include "clients/dossier/tests/dossier_fixture.h"
#include "clients/lists/dienst_lijst.h"

#include "core/data/user.h"
#include "indications/contract/fr_con_indicatie.h"
#include "indications/registration/fr_uitzorg.h"
#include "platform/db/query.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <memory>

namespace {

// Runs the contract service dossier against a seeded database and checks what the user sees and
// what is stored. The fixture gives client 501 one contract row whose first responsible is
// employee 11, while the logged-in user is 7, so access has to come from a right or from a changed
// row. Tests set the rights, call Start on a lazily made frame, move between its pages and call
// Stop. The frame's two callbacks write to a counter and a list in the fixture. Clicks are sent as
// real mouse events, so the widgets' own handlers decide what happens.
void Send(QWidget* w, QEvent::Type type, const QPointF& at) {
    // Qt's button state after a release no longer holds the button that went up, so the press
    // carries LeftButton and the release NoButton. A handler that looks at buttons() would
    // otherwise think the mouse is still held down.
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void ClickWidget(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    Send(w, QEvent::MouseButtonPress, c);
    Send(w, QEvent::MouseButtonRelease, c);
}

// A click on the tab of a page, as the user gives it.
void ClickTab(ui::TabPager* pager, QWidget* page) {
    QTabBar* bar = pager->tabBar();
    // tabRect is in the tab bar's own coordinates, which is what Send expects, and the events go
    // to the bar because the bar, not the page, handles tab clicks.
    const QPointF c = QRectF(bar->tabRect(pager->IndexOf(page))).center();
    Send(bar, QEvent::MouseButtonPress, c);
    Send(bar, QEvent::MouseButtonRelease, c);
}

class ConDienstTest : public dossiertest::DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that method only, so without this
        // test the inserts below would run with no database connection.
        if (IsSkipped() || HasFatalFailure()) return;
        // Status 3 is what the trajectories page later shows as cbActief, and commissioner 5 is a
        // marker that must survive Stop. An empty lastclient lets the tests compare exact row
        // counts.
        CustomerExec("delete from lastclient; delete from pgb; delete from opdrachtgevers;"
                     "insert into pgb (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) values (80, 501, 3, 11, 5);"
                     "update clienten set pPGB = 1, Active = 1 where Ident = 501;");
        FUser->UserData.TeamId = 0;
        FUser->UserData.RegioId = 0;
        // Replaces right 63, which the base fixture granted, so that a test starts with no rights
        // unless it asks for them.
        SetRights({});
    }
    // The frames are members and would otherwise live until the fixture object is destroyed, which
    // is after the base TearDown has deleted FEditHist and FCvsComProc.
    void TearDown() override {
        dossier.reset();
        con.reset();
        DossierTest::TearDown();
    }
    // Turns the list into a query with one row per right: {52, 24} becomes "select 52 as
    // Rechten_Id union select 24 as Rechten_Id". An empty list still needs a valid query with that
    // column, hence the select that returns no rows.
    static void SetRights(const QList<int>& rights) {
        QStringList rows;
        for (int r : rights) rows << QStringLiteral("select %1 as Rechten_Id").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, rows.isEmpty() ? QStringLiteral("select 0 as Rechten_Id from dual where false")
                                                        : rows.join(QStringLiteral(" union ")));
    }
    // Makes the frame at the first call and returns the same one afterwards, so Init runs once per
    // test and the counts of sub-frame creations cover every Start in it.
    TFrConDienst& Con() {
        if (!con) {
            con = std::make_unique<TFrConDienst>();
            con->resize(900, 600);
            con->show();
            con->Init([this] { ++stopped; }, [this](bool on) { functies << on; });
        }
        return *con;
    }
    // The page's status as the trajectories page shows it.
    QString ShownStatus() {
        TFrConIndicatie* f = Con().FrConIndicatie1;
        for (QRadioButton* b : {f->cbIntake, f->cbInAanvraag, f->cbActief, f->cbAfgewezen})
            if (b->isChecked()) return b->objectName();
        // With no button checked the result is empty, so a comparison with an expected button name
        // fails visibly.
        return {};
    }

    std::unique_ptr<TFrConDienst> con;
    std::unique_ptr<TFrClientDossier> dossier;
    int stopped = 0;
    // The values passed to Init's second callback, in order of arrival; the access test reads the
    // last one.
    QList<bool> functies;
};

// One frame goes through all the cases, so this also shows that a refused Start leaves nothing
// behind that spoils the next one, and the other way round.
TEST_F(ConDienstTest, AccessDecidesBetweenThePagesAndTheConfidentialNotice) {
    struct Case {
        const char* name;
        QList<int> rights;
        // An SQL assignment put on the client's row after the reset, so a case names just the
        // column it is about.
        const char* pgbSet;
        int client;
        bool access;
        // Null where access is given, since the notice text is then not compared.
        const char* notice;
    };
    const Case cases[] = {
        {"all contract clients", {52}, "Verantw1_Id = 11", 501, true, nullptr},
        {"the OZL right is not enough", {50}, "Verantw1_Id = 11", 501, false,
         "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is Anna Aalders."},
        {"second responsible", {}, "Verantw2_Id = 7", 501, true, nullptr},
        {"substitute", {}, "Vervanger3 = 7", 501, true, nullptr},
        {"no relation", {}, "Verantw1_Id = 12", 501, false,
         "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is Bert Bos."},
        {"nobody responsible", {}, "Verantw1_Id = 0", 501, false,
         "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is Onbekend."},
        {"unknown client", {52}, "Verantw1_Id = 11", 999, false, "Cliënt gegevens niet gevonden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The columns are reset first because a case sets only one of them. Without it the 7 left
        // in Verantw2_Id by "second responsible" would still give access in "no relation".
        CustomerExec("delete from lastclient; update pgb set Verantw1_Id = 11, Verantw2_Id = 0, Vervanger3 = 0;"
                     "update pgb set " + QString::fromLatin1(c.pgbSet) + " where Client_Id = 501");
        SetRights(c.rights);
        functies.clear();
        EXPECT_EQ(Con().Start(c.client), c.access);
        // value() accepts index -1 and then gives false, so an empty list does not crash here.
        EXPECT_EQ(functies.value(functies.size() - 1), c.access);
        EXPECT_EQ(Con().ActivePage() == Con().TabVertrouwelijk, !c.access);
        for (int i = 0; i < Con().pcDienst->count(); ++i) EXPECT_EQ(Con().pcDienst->isTabEnabled(i), c.access) << i;
        if (c.notice) {
            EXPECT_EQ(Con().LVertrouwelijk->text(), QString::fromUtf8(c.notice));
        }
        // A refused user finds no trace of the client among the recent clients.
        EXPECT_EQ(coretest::Count("lastclient", "Medw_Id = 7 and Client_Id = 501 and Product = 1"), c.access ? 1 : 0);
        // Counted without a filter as well, so that a row written for another client, such as 999,
        // is noticed.
        EXPECT_EQ(coretest::Count("lastclient"), c.access ? 1 : 0);
        // With access the first page present opens, and its sub-frame runs.
        if (c.access) {
            EXPECT_EQ(Con().ActivePage(), Con().TabVerantw);
            EXPECT_TRUE(Con().FrVerantw1->Started());
        }
        Con().Stop();
        EXPECT_FALSE(Con().Started);
    }
    // Seven Starts, four of them refused, and still the sub-frames were made once.
    EXPECT_EQ(Con().SubFrameCreations(), 1);
}

TEST_F(ConDienstTest, ClickOnTheNoticeLeavesTheDossier) {
    // SetUp left the user without rights and the row names employee 11, so user 7 is refused and
    // the notice is shown.
    EXPECT_FALSE(Con().Start(Client));
    ClickWidget(Con().PVertrouwelijk);
    EXPECT_EQ(stopped, 1);
    // The label takes its own click and must lead to exactly one more call, bringing the counter
    // from 1 to 2.
    ClickWidget(Con().LVertrouwelijk);
    EXPECT_EQ(stopped, 2);
    Con().Stop();
}

TEST_F(ConDienstTest, PagesInOrderWithTheirSubFrames) {
    SetRights({52});
    ASSERT_TRUE(Con().Start(Client));
    QList<QPair<QWidget*, QString>> pages = {
        {Con().TabVerantw, "Verantwoordelijke"}, {Con().TabAanmelden, "Aanmelding/Intake"},
        {Con().TabIndicatie, "Trajecten"},       {Con().TabOndersteuning, "Ondersteuning"},
        {Con().TabUitzorg, "Uitzorg"},           {Con().TabLogging, "Urenregistratie"},
        {Con().TabDocumenten, "Documenten"},     {Con().TabWerkgever, "Werkgever"},
    };
    // The pages other subsystems add to every dossier come last.
    for (const DossierExtraTab& extra : DossierExtraTabs()) {
        // Pages added by other subsystems have no member in the frame, so they are found by their
        // registered object name.
        QWidget* page = Con().pcDienst->findChild<QWidget*>(extra.Name);
        ASSERT_TRUE(page) << extra.Name.toStdString();
        pages.append({page, extra.Hint});
    }
    // Comparing the count before the order also catches a page that is not in the list above.
    ASSERT_EQ(Con().pcDienst->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(Con().pcDienst->widget(i), pages[i].first) << i;
        EXPECT_EQ(Con().pcDienst->tabToolTip(i), pages[i].second) << i;
        // The tabs carry no text; their title exists only as the tooltip checked above.
        EXPECT_TRUE(Con().pcDienst->tabText(i).isEmpty()) << i;
    }
    EXPECT_EQ(Con().TabIndicatie->objectName(), "TabConIndicatie");
    // The trajectories page shows the contract row of the client with the client's name.
    Con().SelectTab(Con().TabIndicatie);
    // Changing the tab stops the sub-frame that is left before the new one is used, so the two do
    // not run side by side.
    EXPECT_FALSE(Con().FrVerantw1->Started());
    ASSERT_TRUE(Con().FrConIndicatie1->Started());
    EXPECT_EQ(Con().FrConIndicatie1->clName, "Kees Klant");
    EXPECT_EQ(ShownStatus(), "cbActief");
    // The end-of-care page works on the contract row too (and warns about its open choices when left).
    messages->AnswerAll(1);
    Con().SelectTab(Con().TabUitzorg);
    EXPECT_FALSE(Con().FrConIndicatie1->Started());
    EXPECT_TRUE(Con().FrUitzorg1->Started());
    EXPECT_EQ(Con().FrUitzorg1->Product, 1);
    // A new Start opens on the first page again, whatever was active.
    ASSERT_TRUE(Con().Start(Client));
    // There was no Stop before this second Start, so Start itself has to end the end-of-care page
    // and go back to the first one.
    EXPECT_EQ(Con().ActivePage(), Con().TabVerantw);
    EXPECT_FALSE(Con().FrUitzorg1->Started());
    EXPECT_EQ(Con().SubFrameCreations(), 1);
    Con().Stop();
}

TEST_F(ConDienstTest, ClickOnTheActiveTabReloadsItAndRefreshLogLeavesOtherPages) {
    SetRights({52});
    ASSERT_TRUE(Con().Start(Client));
    ClickTab(Con().pcDienst, Con().TabIndicatie);
    ASSERT_EQ(Con().ActivePage(), Con().TabIndicatie);
    // The pointer is kept across the reload, so the test relies on the page reopening this same
    // query object.
    db::Query* list = Con().FrConIndicatie1->QInd;
    EXPECT_EQ(list->RecordCount(), 0);
    // Added behind the frame's back: the open query keeps its 0 records until something reads it
    // again.
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate) values (501, 1, '2026-01-01', '2026-03-31')");
    // There is no hours page: nothing reloads.
    Con().RefreshLog();
    EXPECT_EQ(list->RecordCount(), 0);
    // A click on the tab that is already active stops and starts the page again.
    ClickTab(Con().pcDienst, Con().TabIndicatie);
    EXPECT_EQ(Con().ActivePage(), Con().TabIndicatie);
    EXPECT_TRUE(Con().FrConIndicatie1->Started());
    EXPECT_EQ(list->RecordCount(), 1);
    Con().Stop();
}

// A status the server refuses is logged and told, and keeps the user on the page with the choice;
// once the server takes it, the dossier moves on.
TEST_F(ConDienstTest, ARefusedStatusIsLoggedAndKeepsTheDossierOnThePage) {
    // Right 52 gives access, as in the access test; right 24 is held in this test and in no other
    // of this class.
    SetRights({52, 24});
    ASSERT_TRUE(Con().Start(Client));
    Con().SelectTab(Con().TabIndicatie);
    Con().FrConIndicatie1->cbIntake->click();
    RefuseUpdates("pgb");
    // The last word is the message_text of the trigger, so the server's own reason has to reach
    // the user.
    messages->Expect(ui::MessageKind::Error, "De client status is niet opgeslagen. geweigerd", 1);
    Con().SelectTab(Con().TabWerkgever);
    // Nothing pending means the expected message was really shown during the tab change.
    EXPECT_EQ(messages->Pending(), 0);
    const QStringList log = LogRows();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith("1|<TFrConIndicatie.Stop>: ")) << log.last().toStdString();
    EXPECT_TRUE(Con().Started);
    EXPECT_EQ(Con().ActivePage(), Con().TabIndicatie);
    EXPECT_TRUE(Con().FrConIndicatie1->Started());
    EXPECT_TRUE(Con().FrConIndicatie1->cbIntake->isChecked());
    EXPECT_EQ(Value("select Status from pgb where Client_Id = 501"), "3");
    // No history line may describe a status change that the server refused.
    EXPECT_EQ(Value("select count(*) from clienthistory where Client_Id = 501"), "0");

    // The choice is not made again: the second tab change has to store the one still held, turning
    // status 3 into 0 with one history line.
    CustomerExec("drop trigger refuse_update");
    Con().SelectTab(Con().TabWerkgever);
    EXPECT_EQ(Con().ActivePage(), Con().TabWerkgever);
    EXPECT_FALSE(Con().FrConIndicatie1->Started());
    EXPECT_EQ(Value("select Status from pgb where Client_Id = 501"), "0");
    EXPECT_EQ(Value("select count(*) from clienthistory where Client_Id = 501"), "1");
    Con().Stop();
}

TEST_F(ConDienstTest, StopWritesNoMainCommissioner) {
    SetRights({52});
    // A contract trajectory with commissioner 41 is present, so a Stop that copied it as the UWV
    // dossiers do would change the 5 checked below.
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus) values (501, 1, '2030-01-01', 41, 4)");
    ASSERT_TRUE(Con().Start(Client));
    Con().Stop();
    EXPECT_EQ(Value("select Main_Opdr_Id from pgb where Client_Id = 501"), "5");
}

TEST_F(ConDienstTest, ClientDossierAndContractListHostTheContractDossier) {
    SetRights({52});
    // Takes away the two other services the base data may show, leaving the contract service for
    // this client.
    CustomerExec("update clienten set pZin = 0, pOMD = 0 where Ident = 501");
    dossier = std::make_unique<TFrClientDossier>();
    dossier->resize(900, 600);
    dossier->show();
    int returned = 0;
    dossier->Init([&] { ++returned; });
    // Product number and page index are different things; the index from ProductPage serves both
    // Member and ServiceButtons.
    const int page = TFrClientDossier::ProductPage(1);
    auto* member = dynamic_cast<TFrConDienst*>(dossier->Member(page));
    ASSERT_NE(member, nullptr);
    ASSERT_TRUE(dossier->NavToClientDossier(Client, 1));
    EXPECT_EQ(dossier->ActivePage(), page);
    EXPECT_TRUE(member->Started);
    EXPECT_TRUE(dossier->ServiceButtons[size_t(page)]->isVisibleTo(dossier.get()));
    EXPECT_TRUE(dossier->LVerantw->text().contains("Anna"));
    // Going back must do two things: stop the member and call the callback given to Init, once.
    dossier->BBackClick();
    EXPECT_FALSE(member->Started);
    EXPECT_EQ(returned, 1);

    const dienstlijst::TDienstLijst* list = dienstlijst::ForProduct(1);
    ASSERT_NE(list, nullptr);
    QWidget host;
    EXPECT_NE(dynamic_cast<TFrConDienst*>(list->Member(&host)), nullptr);
}

}  // namespace
