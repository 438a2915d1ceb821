// Tests of the service dossier frames (access, last client, main commissioner, sub-frames) and of
// the client dossier's choice of the service to open.
#include "clients/dossier/client_dossier.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier/fr_uwv_dienst.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "clients/dossier/fr_verantw.h"
#include "clients/dossier/fr_werkgever.h"
#include "clients/dossier/tests/dossier_fixture.h"
#include "indications/registration/fr_aanmelden.h"
#include "indications/registration/fr_uitzorg.h"
#include "indications/tab/fr_wmo_indicatie.h"
#include "uwv/fr_uwv_job_traject.h"
#include "uwv/fr_uwv_job_trajecten.h"
#include "uwv/fr_uwv_plan.h"
#include "uwv/fr_uwv_traject.h"
#include "uwv/fr_uwv_trajecten.h"
#include "uwv/fr_uwv_workflow.h"

#include "core/procs/com_proc.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace {

// A mouse click on a plain widget (press and release at its centre).
void ClientDossierTestClickWidget(QWidget* w) {
    // Checks, against a test database, how a client's service is chosen, opened, refused, saved
    // and left. The tests set rights and rows by SQL, then drive either a single service frame or
    // the whole dossier by clicks, choices and typed text, and compare the active page, the texts
    // and the stored columns. Later tests make the server refuse an update, check that neither
    // another tab nor the dossier's back button loses the change, and then lift the refusal to see
    // it stored. A message that a step should raise is announced before that step.
    const QPointF c = QRectF(w->rect()).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On the release the left button is still the cause of the event but no longer held down,
        // so the set of pressed buttons is empty there.
        QMouseEvent e(t, c, w->mapToGlobal(c), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so what the click causes directly has happened when this
        // returns.
        QCoreApplication::sendEvent(w, &e);
    }
}

// Starts every test as employee 7 without team, region or rights; a test adds just what it needs.
// The frames report through callbacks: stopped and returned count the requests to leave, and
// functies keeps every on or off of the client functions in order.
class DienstTest : public dossiertest::DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so it has to be
        // asked for here before rows are added.
        if (IsSkipped() || HasFatalFailure()) return;
        AddServiceRows();
        FUser->UserData.Ident = 7;
        FUser->UserData.TeamId = 0;
        FUser->UserData.RegioId = 0;
        SetRights({});
    }
    void TearDown() override {
        // The frames work on the fixture's database, so they are destroyed before the base class
        // takes it down.
        dossier.reset();
        ozl.reset();
        DossierTest::TearDown();
    }
    // Replaces the user's rights by a query of literals: {50, 51} becomes "select 50 as Rechten_Id
    // union select 51 as Rechten_Id". An empty list still needs a query with that column, hence
    // the select that returns no rows.
    static void SetRights(const QList<int>& rights) {
        QStringList rows;
        for (int r : rights) rows << QStringLiteral("select %1 as Rechten_Id").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, rows.isEmpty()
                                             ? QStringLiteral("select 0 as Rechten_Id from dual where false")
                                             : rows.join(QStringLiteral(" union ")));
    }
    // Made at the first call and kept for the rest of the test, so later calls return the same
    // frame with the state it has by then.
    TFrOZLDienst& Ozl() {
        if (!ozl) {
            ozl = std::make_unique<TFrOZLDienst>();
            ozl->resize(800, 600);
            ozl->show();
            ozl->Init([this] { ++stopped; }, [this](bool on) { functies << on; });
        }
        return *ozl;
    }
    // Made at the first call like Ozl. A test that uses this one works with the dossier's own
    // member frames, not with the separate frame of Ozl.
    TFrClientDossier& Dossier() {
        if (!dossier) {
            dossier = std::make_unique<TFrClientDossier>();
            dossier->resize(900, 600);
            dossier->show();
            dossier->Init([this] { ++returned; });
        }
        return *dossier;
    }

    std::unique_ptr<TFrOZLDienst> ozl;
    std::unique_ptr<TFrClientDossier> dossier;
    int stopped = 0;
    int returned = 0;
    QList<bool> functies;
};

// One combination of what the user has and what the client's zin row holds, with the answer Start
// must give.
struct AccessCase {
    const char* name;
    QList<int> rights;
    const char* zinSet;  // assignments on the client's zin row
    int userTeam;
    int userRegio;
    bool access;
};

TEST_F(DienstTest, AccessFollowsRightsResponsiblesSubstitutesTeamsAndRegion) {
    // The region cases differ in one thing at a time. With right 64 and responsible 11 a user of
    // region 1 is let in and a user of region 2 is not; the user of region 2 does get in once
    // employee 7 stands in Vervanger.
    const AccessCase cases[] = {
        {"all-clients right", {50}, "Verantw1_Id = 11", 0, 0, true},
        {"responsible", {}, "Verantw3_Id = 7", 0, 0, true},
        {"substitute", {}, "Vervanger4 = 7", 0, 0, true},
        {"team", {}, "Team2_Id = 30", 30, 0, true},
        {"no relation", {}, "Team2_Id = 30", 31, 1, false},
        {"region right, client in region", {64}, "Verantw1_Id = 11", 0, 1, true},
        {"region right, other region", {64}, "Verantw1_Id = 11", 0, 2, false},
        {"region right, substitute elsewhere", {64}, "Vervanger = 7", 0, 2, true},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The columns that the cases assign are first put back, and only then is the case's own
        // assignment made. Without this a relation left by an earlier case would give access in a
        // later one. Emptying lastclient makes the count below belong to this case.
        CustomerExec("delete from lastclient; update zin set Verantw1_Id = 11, Verantw3_Id = 0, Vervanger = 0, "
                     "Vervanger4 = 0, Team1_Id = 0, Team2_Id = 0;"
                     "update zin set " + QString::fromLatin1(c.zinSet) + " where Client_Id = 501");
        SetRights(c.rights);
        FUser->UserData.TeamId = c.userTeam;
        FUser->UserData.RegioId = c.userRegio;
        functies.clear();
        EXPECT_EQ(Ozl().Start(Client), c.access);
        // Only the last switch counts, as Start may call the callback more than once. On an empty
        // list value(-1) gives false, so a case with access fails when the callback never ran.
        EXPECT_EQ(functies.value(functies.size() - 1), c.access);
        EXPECT_EQ(Ozl().ActivePage() == Ozl().TabVertrouwelijk, !c.access);
        EXPECT_EQ(Ozl().pcDienst->isTabEnabled(0), c.access);
        // Only a client the user may see is recorded among the last clients.
        EXPECT_EQ(coretest::Count("lastclient", "Medw_Id = 7 and Client_Id = 501 and Product = 0"), c.access ? 1 : 0);
        if (!c.access) {
            EXPECT_TRUE(Ozl().LVertrouwelijk->text().startsWith(
                "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is "));
        }
        // Closes the frame before the next case changes the row and the rights under it.
        Ozl().Stop();
    }
}

// Employee 7 has no right or relation here, so both starts are refused. The text takes the name
// from Verantw1_Id and falls back to "Onbekend" when that is 0. A click on the page calls the
// first callback given to Init.
TEST_F(DienstTest, RefusedPageNamesTheFirstResponsibleOrUnknownAndItsClickLeaves) {
    EXPECT_FALSE(Ozl().Start(Client));
    EXPECT_TRUE(Ozl().LVertrouwelijk->text().contains("Anna")) << Ozl().LVertrouwelijk->text().toStdString();
    ClientDossierTestClickWidget(Ozl().PVertrouwelijk);
    EXPECT_EQ(stopped, 1);
    Ozl().Stop();
    CustomerExec("update zin set Verantw1_Id = 0");
    EXPECT_FALSE(Ozl().Start(Client));
    EXPECT_EQ(Ozl().LVertrouwelijk->text(), "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is Onbekend.");
}

TEST_F(DienstTest, UnknownClientIsRefusedAndNotRecorded) {
    // Right 50 opens any client in the access cases, so the refusal below can only come from the
    // missing client.
    SetRights({50});
    EXPECT_FALSE(Ozl().Start(999));
    EXPECT_EQ(Ozl().LVertrouwelijk->text(), "Cliënt gegevens niet gevonden.");
    EXPECT_EQ(functies.value(functies.size() - 1), false);
    EXPECT_EQ(coretest::Count("lastclient"), 0);
}

TEST_F(DienstTest, StartTwiceCreatesTheSubFramesOnceAndOpensOnTheFirstTab) {
    SetRights({50});
    ASSERT_TRUE(Ozl().Start(Client));
    // The second Start comes without a Stop in between, so it has to deal with a frame that is
    // still open and must reuse the sub-frames it has.
    ASSERT_TRUE(Ozl().Start(Client));
    EXPECT_EQ(Ozl().SubFrameCreations(), 1);
    EXPECT_EQ(Ozl().ActivePage(), Ozl().TabVerantw);
    EXPECT_TRUE(Ozl().FrVerantw1->Started());
    // Another tab stops the responsibles and starts the employer.
    Ozl().SelectTab(Ozl().TabWerkgever);
    EXPECT_FALSE(Ozl().FrVerantw1->Started());
    EXPECT_TRUE(Ozl().FrWerkgever1->Started());
    Ozl().Stop();
    EXPECT_FALSE(Ozl().FrWerkgever1->Started());
    EXPECT_FALSE(Ozl().Started);
}

TEST_F(DienstTest, StopWritesTheMainCommissionerOfTheLatestAllocatedIndication) {
    SetRights({50});
    // None of the indications in this test has commissioner 9, so any write by Stop would show.
    CustomerExec("update zin set Main_Opdr_Id = 9 where Client_Id = 501");
    // Without an allocated indication nothing is written.
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus) values "
                 "(501, 0, '2027-01-01', 41, 1)");
    // The one indication so far has twStatus 1 and does not count as allocated, so the 9 must
    // survive this round.
    Ozl().Start(Client);
    Ozl().Stop();
    EXPECT_EQ(Value("select Main_Opdr_Id from zin where Client_Id = 501"), "9");
    // Four indications now exist. 41 ends in 2027 but stays out by its twStatus, and 44 ends last
    // but belongs to product 6. Of 42 and 43, the remaining two, 43 ends later, on 2026-12-31
    // against 2026-06-30, and is the one to be written.
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus) values "
                 "(501, 0, '2026-06-30', 42, 3), (501, 0, '2026-12-31', 43, 5), (501, 6, '2028-01-01', 44, 4)");
    Ozl().Start(Client);
    Ozl().Stop();
    EXPECT_EQ(Value("select Main_Opdr_Id from zin where Client_Id = 501"), "43");
    // The indication of product 6 belongs to the omd row, which the Stop of the OZL frame must
    // leave alone.
    EXPECT_EQ(Value("select Main_Opdr_Id from omd where Client_Id = 501"), "0");
    // A dossier left already writes nothing at a second Stop: the next opening stops the last page
    // again, and another workstation's choice since then stays.
    CustomerExec("update zin set Main_Opdr_Id = 7 where Client_Id = 501");
    EXPECT_TRUE(Ozl().Stop());
    EXPECT_EQ(Value("select Main_Opdr_Id from zin where Client_Id = 501"), "7");
    // Put back to 43, so that the last check can tell whether the OMD member touched the zin row.
    CustomerExec("update zin set Main_Opdr_Id = 43 where Client_Id = 501");

    // The OMD member has no employer tab and writes its own service row from product 6.
    SetRights({51});
    TFrOMDDienst omd;
    // The second callback is empty here: the member must start and stop without a listener for its
    // client functions.
    omd.Init([] {}, {});
    EXPECT_EQ(omd.TabWerkgever, nullptr);
    // responsibles, registration, indications, the support plan, end of care, documents, hours
    EXPECT_EQ(omd.pcDienst->count(), 7);
    EXPECT_EQ(omd.pcDienst->IndexOf(omd.TabOndersteuning), omd.pcDienst->IndexOf(omd.TabIndicatie) + 1);
    EXPECT_EQ(omd.pcDienst->findChild<QWidget*>("TabWerkgever"), nullptr);
    ASSERT_TRUE(omd.Start(Client));
    omd.Stop();
    EXPECT_EQ(Value("select Main_Opdr_Id from omd where Client_Id = 501"), "44");
    EXPECT_EQ(Value("select Main_Opdr_Id from zin where Client_Id = 501"), "43");
}

TEST_F(DienstTest, TabHintGoesAfterTheMouseRests) {
    SetRights({50});
    ASSERT_TRUE(Ozl().Start(Client));
    QTabBar* bar = Ozl().pcDienst->tabBar();
    // The hint belongs to the tab under the mouse, so the point is taken from that tab's own
    // rectangle and not from the middle of the bar.
    const QPointF p = QRectF(bar->tabRect(Ozl().pcDienst->IndexOf(Ozl().TabWerkgever))).center();
    QMouseEvent move(QEvent::MouseMove, p, bar->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    EXPECT_EQ(Ozl().pcDienst->toolTip(), "Werkgever");
    EXPECT_TRUE(Ozl().HintTimer->isActive());
    EXPECT_EQ(Ozl().HintTimer->interval(), 1500);
    // Raises the timer's signal directly, so the test checks the clearing of the hint without
    // waiting the 1500 milliseconds.
    QMetaObject::invokeMethod(Ozl().HintTimer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(Ozl().pcDienst->toolTip(), "");
    Ozl().Stop();
}

// Products and pages are numbered differently: product 6 is page 1, for example. The last two
// numbers of a case can therefore not be compared with each other.
struct ChoiceCase {
    const char* name;
    const char* flags;  // assignments on the client row
    const char* rows;   // the service periods
    int product;        // preferred, -1 none
    int page;           // expected, -1 none
};

TEST_F(DienstTest, ServiceChoiceFollowsTheLatestLivePeriod) {
    // The last two cases have the same flags and the same UWV period. Preferring product 0 gives
    // page 0 although UWV has the only live period; preferring product 6, for which the flag is
    // off, falls back to the choice by period and gives page 5. In "no flag at all" the assignment
    // changes nothing and is there because the update needs one.
    const ChoiceCase cases[] = {
        {"UWV ends later", "pZin = 1, pUWV = 1",
         "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 0, '2026-12-31');"
         "insert into uwvtraject (Client_Id, BeschikkingEind, Status) values (501, '2027-03-31', 1);",
         -1, 5},
        {"equal ends keep OZL", "pZin = 1, pUWV = 1",
         "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 0, '2026-12-31');"
         "insert into uwvtraject (Client_Id, BeschikkingEind, Status) values (501, '2026-12-31', 1);",
         -1, 0},
        {"closed UWV decision is no live period", "pZin = 1, pUWV = 1",
         "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 0, '2026-12-31');"
         "insert into uwvtraject (Client_Id, BeschikkingEind, Status) values (501, '2027-03-31', 2);",
         -1, 0},
        {"no live periods: first button", "pOMD = 1, pUWV = 1", "", -1, 1},
        {"project only", "pPPT = 1", "", -1, 7},
        {"no flag at all", "pZin = 0", "", -1, -1},
        {"preferred service", "pZin = 1, pUWV = 1",
         "insert into uwvtraject (Client_Id, BeschikkingEind, Status) values (501, '2027-03-31', 1);", 0, 0},
        {"preferred service the client lacks", "pZin = 1, pUWV = 1",
         "insert into uwvtraject (Client_Id, BeschikkingEind, Status) values (501, '2027-03-31', 1);", 6, 5},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every service flag and both period tables are reset first, since the cases share one
        // client and a flag left on would offer a service that the case does not mean.
        CustomerExec("delete from indhistory; delete from uwvtraject;"
                     "update clienten set pZin = 0, pOMD = 0, pPGB = 0, pJob = 0, pAlg = 0, pUWV = 0, pUWVJob = 0, "
                     "pPPT = 0 where Ident = 501;"
                     "update clienten set " + QString::fromLatin1(c.flags) + " where Ident = 501;" +
                     QString::fromLatin1(c.rows));
        EXPECT_EQ(Dossier().ChoosePage(Client, c.product, false), c.page);
    }
}

TEST_F(DienstTest, DossierOpensAnOpenableServiceAndSwitches) {
    SetRights({50, 51});
    // The OMD period ends on 2026-12-31 and the UWV one on 2026-06-30, so page 1 must open. OZL
    // has no period in this set, yet its button shows because pZin is 1.
    CustomerExec("update clienten set pZin = 1, pOMD = 1, pUWV = 1 where Ident = 501;"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 6, '2026-12-31');"
                 "insert into uwvtraject (Client_Id, BeschikkingEind, Status) values (501, '2026-06-30', 1);");
    // Of the services that can open, OMD's period ends latest.
    ASSERT_TRUE(Dossier().NavToClient(Client));
    EXPECT_EQ(Dossier().ActivePage(), 1);
    EXPECT_TRUE(Dossier().FrOMD1->Started);
    EXPECT_TRUE(Dossier().ServiceButtons[1]->isChecked());
    EXPECT_TRUE(Dossier().ServiceButtons[0]->isVisibleTo(&Dossier()));
    EXPECT_EQ(Dossier().LClient->text(), "Kees Klant");
    EXPECT_TRUE(Dossier().LVerantw->text().contains("Anna"));
    EXPECT_TRUE(Dossier().PclFuncties->isVisibleTo(&Dossier()));
    // The switch must leave exactly one of the two members started; two open members would each
    // hold their own row.
    Dossier().ServiceButtons[0]->click();
    EXPECT_EQ(Dossier().ActivePage(), 0);
    EXPECT_FALSE(Dossier().FrOMD1->Started);
    EXPECT_TRUE(Dossier().FrOZL1->Started);
    Dossier().BBack->click();
    EXPECT_FALSE(Dossier().FrOZL1->Started);
    EXPECT_EQ(returned, 1);
}

TEST_F(DienstTest, TheGroupActivityButtonOpensThePlannerOfTheShownService) {
    SetRights({50, 51});
    CustomerExec("update clienten set pZin = 1, pOMD = 1 where Ident = 501;"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 6, '2026-12-31');");
    QList<std::tuple<int, int, int>> opened;
    TFrClientDossier::GroupPlanning = [&](int c, int p, int j) { opened << std::tuple{c, p, j}; };
    ASSERT_TRUE(Dossier().NavToClient(Client));
    EXPECT_TRUE(Dossier().BGrActiviteit->isVisibleTo(&Dossier()));
    EXPECT_EQ(Dossier().BGrActiviteit->toolTip(), "Groepsactiviteiten planning");
    Dossier().BGrActiviteit->click();
    Dossier().ServiceButtons[0]->click();
    Dossier().BGrActiviteit->click();
    // The hook is static and outlives the test, while the lambda refers to the local list, so it
    // is taken away before the list goes out of scope.
    TFrClientDossier::GroupPlanning = nullptr;
    // The first click came with OMD shown and gives product 6; the second came after the switch to
    // OZL and gives product 0.
    EXPECT_EQ(opened, (QList<std::tuple<int, int, int>>{{Client, 6, 0}, {Client, 0, 0}}));
}

// A client without a service and a number that does not exist end the same way: one message, a
// false result and one call of the return callback each, so returned goes to 1 and then to 2.
TEST_F(DienstTest, DossierWithoutServiceSaysSoAndReturns) {
    messages->Expect(ui::MessageKind::Error, "Voor deze client is er geen dienst beschikbaar.", ui::mrOk);
    EXPECT_FALSE(Dossier().NavToClient(Client));
    EXPECT_EQ(returned, 1);
    messages->Expect(ui::MessageKind::Error, "Voor deze client is er geen dienst beschikbaar.", ui::mrOk);
    EXPECT_FALSE(Dossier().NavToClient(999));
    EXPECT_EQ(returned, 2);
}

TEST_F(DienstTest, RefusedMemberHidesTheClientFunctions) {
    CustomerExec("update clienten set pZin = 1 where Ident = 501");
    // Opening succeeds although the user may not see the client: the dossier shows the service and
    // the member shows its refusal page. The refusal is therefore checked on the member's page and
    // on the hidden functions, not on this result.
    ASSERT_TRUE(Dossier().NavToClient(Client));
    EXPECT_FALSE(Dossier().PclFuncties->isVisibleTo(&Dossier()));
    EXPECT_EQ(Dossier().FrOZL1->ActivePage(), Dossier().FrOZL1->TabVertrouwelijk);
    // The click goes from the member's page through its callback to the dossier, which then
    // returns to its own caller.
    ClientDossierTestClickWidget(Dossier().FrOZL1->PVertrouwelijk);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(coretest::Count("lastclient"), 0);
}

TEST_F(DienstTest, TheResponsiblesNameDoesNotWidenTheDossier) {
    // At 1024 wide the buttons fill the header; a long name must be cut, not push the dossier
    // (and with it every page) past the window.
    TFrClientDossier& d = Dossier();
    d.show();
    // No client is opened in this test, so the parts of the header are shown by hand; a layout
    // leaves hidden widgets out of its minimum size.
    d.PTop->show();  // as with a client open
    d.fpClient->show();
    d.fpVerantw->show();
    auto least = [&] {
        // A changed text asks for a new layout through the event queue, so the events run before
        // the size is read.
        QCoreApplication::processEvents();
        return d.PTop->minimumSizeHint().width();
    };
    d.LVerantw->setText(QString());
    const int without = least();
    d.LVerantw->setText(QStringLiteral("Wilhelmina van der Heijden-Hoogenboezem"));
    // The long name may add at most 2 pixels to what the header needs with an empty label, so the
    // text itself cannot set the minimum width.
    EXPECT_LE(least(), without + 2);
}

TEST_F(DienstTest, ClickDuringAMembersStartWaitsForIt) {
    SetRights({50, 51});
    CustomerExec("update clienten set pZin = 1, pOMD = 1 where Ident = 501;"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 6, '2026-12-31');");
    TFrClientDossier& d = Dossier();
    // A click on OZL that arrives while the OMD member is half started.
    bool clicked = false;
    // The functions callback runs inside the member's Start, so a click made from it arrives
    // halfway through. The test on ClientId passes over calls made before the member has this
    // client, and the flag keeps it to a single click.
    d.FrOMD1->Init([] {}, [&](bool) {
        if (!clicked && d.FrOMD1->ClientId == Client) {
            clicked = true;
            d.ButtonClick(0);
        }
    });
    ASSERT_TRUE(d.NavToClient(Client));
    EXPECT_TRUE(clicked);
    // The click has not switched anything yet: OMD was allowed to finish its start and is the open
    // member until the event loop runs.
    EXPECT_EQ(d.ActivePage(), 1);
    EXPECT_TRUE(d.FrOMD1->Started);
    EXPECT_FALSE(d.FrOZL1->Started);
    // Running the events carries out the click that was kept back. OMD and its responsibles tab
    // are then closed and OZL is open.
    QCoreApplication::processEvents();
    EXPECT_EQ(d.ActivePage(), 0);
    EXPECT_FALSE(d.FrOMD1->Started);
    EXPECT_TRUE(d.FrOZL1->Started);
    EXPECT_FALSE(d.FrOMD1->FrVerantw1->Started());
}

// A member whose start throws (here from its functions callback, as any step of a start can) does
// not leave the dossier waiting for a start that never ends: another service opens at once, the
// dossier can be left, and the client opens again.
TEST_F(DienstTest, AMemberStartThatThrowsLeavesTheDossierUsable) {
    SetRights({50, 51});
    CustomerExec("update clienten set pZin = 1, pOMD = 1 where Ident = 501;"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 6, '2026-12-31');");
    TFrClientDossier& d = Dossier();
    bool fail = true;
    // The same callback serves both openings: it throws while fail is set and does nothing once
    // the flag is cleared, so the second opening differs from the first in that alone.
    d.FrOMD1->Init([] {}, [&](bool) {
        if (fail && d.FrOMD1->ClientId == Client) throw std::runtime_error("de start mislukt");
    });
    // The exception must reach the caller of NavToClient and not be swallowed on the way.
    EXPECT_THROW(d.NavToClient(Client), std::runtime_error);
    fail = false;
    // The failed member is still the active page, which makes the click below a real switch from
    // page 1 to page 0.
    ASSERT_EQ(d.ActivePage(), 1);

    d.ButtonClick(0);
    EXPECT_EQ(d.ActivePage(), 0) << "the click waits for the failed start";
    EXPECT_TRUE(d.FrOZL1->Started);

    d.BBack->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(returned, 1) << "the dossier cannot be left";
    EXPECT_FALSE(d.FrOZL1->Started);

    // OMD is opened again and not just OZL, to show that the member itself can start after its own
    // failed start.
    ASSERT_TRUE(d.NavToClient(Client)) << "the dossier refuses to open again";
    EXPECT_EQ(d.ActivePage(), 1);
    EXPECT_TRUE(d.FrOMD1->Started);
    EXPECT_TRUE(d.FrOMD1->FrVerantw1->Started());
}

}  // namespace

namespace {

namespace drive = ui::drive;
using coretest::CustomerValue;

// The responsibles tab whose save the server refuses (a trigger): neither another tab nor
// leaving the dossier loses the change; once the server takes it, the dossier goes on.
TEST_F(DienstTest, ARefusedTabSaveKeepsTheDossierOnThatTab) {
    SetRights({50, 51, 63});
    CustomerExec("update clienten set pZin = 1 where Ident = 501;");
    ASSERT_TRUE(Dossier().NavToClient(Client));
    TFrDienst& ozl = *Dossier().FrOZL1;
    ASSERT_TRUE(ozl.Started);
    ozl.SelectTab(ozl.TabVerantw);
    ASSERT_EQ(ozl.ActivePage(), ozl.TabVerantw);
    // Index 1 is the second responsible, stored in Verantw2_Id. The employee chosen here has
    // number 13, which is the value expected at the end.
    drive::Choose(ozl.FrVerantw1->lcpVerantw[1], "Cor Cramer");
    RefuseUpdates("zin");
    const QString refused = "De wijzigingen van de verantwoordelijken zijn niet opgeslagen. "
                            "Controleer de verbinding en probeer het opnieuw.";

    // Both ways out are tried in turn and each is told once, so each gets its own expected
    // message.
    messages->Expect(ui::MessageKind::Error, refused, ui::mrOk);
    ozl.SelectTab(ozl.TabAanmelden);
    EXPECT_EQ(ozl.ActivePage(), ozl.TabVerantw) << "another tab is refused";
    EXPECT_EQ(ozl.FrVerantw1->lcpVerantw[1]->DisplayText(), "Cor Cramer");

    messages->Expect(ui::MessageKind::Error, refused, ui::mrOk);
    Dossier().BBack->click();
    EXPECT_EQ(returned, 0) << "the dossier does not close";
    EXPECT_TRUE(ozl.Started);
    EXPECT_EQ(ozl.ActivePage(), ozl.TabVerantw);
    EXPECT_EQ(ozl.FrVerantw1->lcpVerantw[1]->DisplayText(), "Cor Cramer");
    // The choice lives in the frame only; the column still has its old 0 after two refused saves.
    EXPECT_EQ(CustomerValue("select Verantw2_Id from zin where Client_Id=501"), "0");

    CustomerExec("drop trigger refuse_update");
    // Nothing is chosen again before this click. The 13 that arrives in the table comes from the
    // values the frame kept through both refusals.
    Dossier().BBack->click();
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(ozl.Started);
    EXPECT_EQ(CustomerValue("select Verantw2_Id from zin where Client_Id=501"), "13");
}

// Each service tab whose save the server refuses (a trigger on the service row) keeps the user on
// the tab with the change, and has written neither its history line nor its notification; once
// the server takes the row, the row, the line and the notification are stored together.
TEST_F(DienstTest, EveryRefusedTabKeepsItsChangeAndTellsOnlyWhatWasStored) {
    // Describes one tab by how to change it, how to see that the change is still there, the
    // message of its refused save and the column with its value before and after.
    struct Case {
        const char* name;
        // A pointer to a member, because the table is built before the dossier has opened the
        // service. It is turned into a widget with m.*c.tab once the member is known.
        QWidget* TFrDienst::*tab;
        std::function<void(TFrDienst&)> change;
        std::function<bool(TFrDienst&)> shown;  // the change is still on the page
        QString refused;
        QString column, before, after;
        QString history;
    };
    const QList<Case> cases{
        {"registration", &TFrDienst::TabAanmelden, [](TFrDienst& m) { m.FrAanmelden1->cbWachtlijst->click(); },
         [](TFrDienst& m) { return m.FrAanmelden1->cbWachtlijst->isChecked(); },
         "De aanmeldgegevens konden niet worden opgeslagen. geweigerd", "Status", "3", "5",
         "De WMO/JW-OZL-status is op \"Wachtlijst\" gezet."},
        {"indications", &TFrDienst::TabIndicatie, [](TFrDienst& m) { m.FrWMOIndicatie1->cbWachtlijst->click(); },
         [](TFrDienst& m) { return m.FrWMOIndicatie1->cbWachtlijst->isChecked(); },
         "De client status is niet opgeslagen. geweigerd", "Status", "3", "5",
         "De WMO/JW-OZL-status is op \"Wachtlijst\" gezet."},
        {"end of care", &TFrDienst::TabUitzorg,
         [](TFrDienst& m) {
             // The three answers of the page are given first, and the tick that sets UitzorgGereed
             // comes last.
             TFrUitzorg& u = *m.FrUitzorg1;
             u.rgDaginvulling1->Button(0)->click();
             u.rgCijfer->Button(8)->click();
             u.cbReden->setCurrentIndex(0);
             u.cbGereed->click();
         },
         [](TFrDienst& m) { return m.FrUitzorg1->cbGereed->isChecked(); },
         "De uit-zorg gegevens konden niet worden opgeslagen. geweigerd", "UitzorgGereed", "0", "1",
         "Uit-Zorg: WMO/JW-OZL-einde zorg melding aangezet."},
    };
    SetRights({17, 50, 51, 63});
    // The notifications of these moves go to the first responsible.
    CustomerExec("update clienten set pZin = 1 where Ident = 501;"
                 "delete from notes; delete from meldingen; delete from rol_meldingen;"
                 "update medewerkers set Rol_Id = 1, Gebruiker = 'anna' where Ident = 11;"
                 "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms) values"
                 " (146, 46, 1, 0, 1, 'w'), (117, 17, 1, 0, 1, 'u');"
                 "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) select 1, Ident, 0 from meldingen;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case ends with Status 5 or UitzorgGereed 1 stored, so the values that the
        // cases expect before a save are put back. Notes and history are emptied, so that what is
        // counted below was written by this case.
        CustomerExec("delete from notes; delete from clienthistory; update zin set Status = 3, UitzorgGereed = 0, "
                     "UitzorgDate = curdate() where Client_Id = 501");
        // The dossier and its counter go on through all cases, so the check is on the difference
        // with the start of this case.
        const int returnedBefore = returned;
        ASSERT_TRUE(Dossier().NavToClient(Client));
        TFrDienst& m = *Dossier().FrOZL1;
        QWidget* tab = m.*c.tab;
        m.SelectTab(tab);
        ASSERT_EQ(m.ActivePage(), tab);
        c.change(m);
        // Refusal starts after the change is made, so opening the tab and editing still work and
        // only the save fails.
        RefuseUpdates("zin");
        const QString stored = "select " + c.column + " from zin where Client_Id = 501";

        messages->Expect(ui::MessageKind::Error, c.refused, ui::mrOk);
        m.SelectTab(m.TabDocumenten);
        EXPECT_EQ(m.ActivePage(), tab) << "another tab is refused";
        EXPECT_TRUE(c.shown(m));
        messages->Expect(ui::MessageKind::Error, c.refused, ui::mrOk);
        Dossier().BBack->click();
        EXPECT_EQ(returned, returnedBefore) << "the dossier does not close";
        EXPECT_EQ(m.ActivePage(), tab);
        EXPECT_TRUE(c.shown(m));
        EXPECT_EQ(Value(stored), c.before);
        // By now two saves have been refused. A history line or note written before the row was
        // accepted would show here, possibly twice.
        EXPECT_EQ(History(), QStringList()) << "no history of what was not stored";
        EXPECT_EQ(coretest::Count("notes"), 0) << "no notification of what was not stored";
        // A message still waiting would mean that one of the two attempts was refused without
        // telling the user.
        EXPECT_EQ(messages->Pending(), 0);

        CustomerExec("drop trigger refuse_update");
        // The same click that was refused above now stores the change and leaves, without any new
        // edit.
        Dossier().BBack->click();
        EXPECT_EQ(returned, returnedBefore + 1);
        EXPECT_EQ(Value(stored), c.after);
        const QStringList history = History();
        // One line, although the save was tried three times. With the bar added to the expected
        // text, the description has to match up to its end and not just begin the same.
        ASSERT_EQ(history.size(), 1);
        EXPECT_TRUE(history[0].startsWith(c.history + '|')) << history[0].toStdString();
        EXPECT_EQ(coretest::Count("notes", "ClientId = 501"), 1);
    }
}

// A UWV trajectory whose save the server refuses (a trigger on the trajectory table) keeps the user
// on the trajectory with the change: leaving the dossier tab, "Terug" of the trajectory page and
// "Terug" of the dossier are each told once and refused. Once the server takes the row, leaving
// stores the change.
TEST_F(DienstTest, ARefusedUwvTrajectoryKeepsTheUserOnItWithTheChange) {
    // The change sits a level deeper than in the test before: on a trajectory page inside the
    // member's indication tab. So a case also names the stack of pages, to check that the
    // trajectory stays in front, and the trajectory's own way back.
    struct Case {
        const char* name;
        int product;
        QString table;
        // Opens the client's trajectory on the tab and makes the change; the trajectory page.
        std::function<QWidget*(TFrDienst&)> change;
        std::function<bool(TFrDienst&)> shown;  // the change is still on the page
        std::function<QStackedWidget*(TFrDienst&)> pages;
        std::function<void(TFrDienst&)> terug;  // the trajectory page's own "Terug"
        QString column, after;
    };
    // These casts are not checked at run time, so a case must pair its product with the right
    // lambda: uwv goes with product 3 and job with product 5. A wrong pair is undefined behaviour,
    // not a failed test.
    auto uwv = [](TFrDienst& m) { return static_cast<TFrUWVDienst&>(m).FrUWVTrajecten1; };
    auto job = [](TFrDienst& m) { return static_cast<TFrUWVJobDienst&>(m).FrUWVJobTrajecten1; };
    // Typed as the user types, so the field hands its text to the row as a real edit does.
    auto type = [](QWidget* w, const QString& text) { drive::Type(w, text); };
    const QList<Case> cases{
        {"re-integration steps", 3, "uwvtraject",
         [&](TFrDienst& m) {
             // The action opens the trajectory of the client, and only then is there a row that
             // the box can write to.
             uwv(m)->TrajectWijzigen->trigger();
             type(uwv(m)->FrUWVTraject1->FrUWVWorkFlow1->eArbeidsDeskundige, "mr. Jansen");
             return uwv(m)->TabTraject;
         },
         [&](TFrDienst& m) { return uwv(m)->FrUWVTraject1->FrUWVWorkFlow1->eArbeidsDeskundige->text() == "mr. Jansen"; },
         [&](TFrDienst& m) { return uwv(m)->pcTrajecten; },
         [&](TFrDienst& m) { uwv(m)->FrUWVTraject1->BTerug->click(); }, "CPArbeidsDeskundige", "mr. Jansen"},
        {"re-integration plan answers", 3, "uwvtraject",
         [&](TFrDienst& m) {
             uwv(m)->TrajectWijzigen->trigger();
             TFrUWVTraject& t = *uwv(m)->FrUWVTraject1;
             t.pcTraject->setCurrentWidget(t.TabPlan);
             type(t.FrUWVPlanReports1->Control("R_Visie"), "nieuwe visie");
             return uwv(m)->TabTraject;
         },
         [&](TFrDienst& m) {
             // The answers stand on an inner tab, so this case asks for two things: the text is
             // still there, and the refused save has not moved the user to another tab of the
             // trajectory.
             TFrUWVTraject& t = *uwv(m)->FrUWVTraject1;
             return t.pcTraject->currentWidget() == t.TabPlan &&
                    qobject_cast<ui::DBMemo*>(t.FrUWVPlanReports1->Control("R_Visie"))->toPlainText() == "nieuwe visie";
         },
         [&](TFrDienst& m) { return uwv(m)->pcTrajecten; },
         [&](TFrDienst& m) { uwv(m)->FrUWVTraject1->BTerug->click(); }, "R_Visie", "nieuwe visie"},
        {"jobcoaching", 5, "uwvjobtraject",
         [&](TFrDienst& m) {
             job(m)->TrajectWijzigen->trigger();
             type(job(m)->FrUWVJobTraject1->eAanvraagnummer, "AV-733");
             return job(m)->TabTraject;
         },
         [&](TFrDienst& m) { return job(m)->FrUWVJobTraject1->eAanvraagnummer->text() == "AV-733"; },
         [&](TFrDienst& m) { return job(m)->pcTrajecten; },
         [&](TFrDienst& m) { job(m)->FrUWVJobTraject1->BTerug->click(); }, "Aanvraagnummer", "AV-733"},
    };
    SetRights({50, 55, 56, 63});
    // Removes the service rows that are there and adds one for each of the two services, so that
    // both can be opened for this client.
    CustomerExec("delete from uwv; delete from uwvjob; delete from uwvjobtraject;"
                 "insert into uwv (Client_Id, Status, Verantw1_Id) values (501, 3, 11);"
                 "insert into uwvjob (Client_Id, Status, Verantw1_Id) values (501, 3, 11);"
                 "update clienten set pUWV = 1, pUWVJob = 1, Active = 1 where Ident = 501");
    const QString refused = "De wijzigingen zijn niet opgeslagen.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh rows, one for each trajectory table. With a single row per client
        // the action has just one trajectory to open, and the select by Client_Id below returns
        // one value.
        CustomerExec("delete from uwvtraject; delete from uwvjobtraject;"
                     "insert into uwvtraject (Ident, Client_Id, Traject, ConceptPlan, IntakeDate, BeschikkingStart, BeschikkingEind) "
                     "values (70, 501, 0, 1, '2026-03-29', '2026-03-31', '2026-10-25');"
                     "insert into uwvjobtraject (Ident, Client_Id, Traject, InAanvraag, IntakeDate) values (80, 501, 0, 1, '2026-03-29')");
        const int returnedBefore = returned;
        ASSERT_TRUE(Dossier().NavToClientDossier(Client, c.product));
        // The case gives only the product. The dossier has chosen the page for it, and Member
        // turns that page into the service frame.
        TFrDienst& m = *Dossier().Member(Dossier().ActivePage());
        m.SelectTab(m.TabIndicatie);
        ASSERT_EQ(m.ActivePage(), m.TabIndicatie);
        QWidget* page = c.change(m);
        ASSERT_EQ(c.pages(m)->currentWidget(), page);
        ASSERT_TRUE(c.shown(m));
        // The trigger is on the trajectory table and not on the service row, so it is the save of
        // the inner page that must hold up everything around it.
        RefuseUpdates(c.table);
        const QString stored = "select " + c.column + " from " + c.table + " where Client_Id = 501";
        // Read from the table instead of written in the case: what matters is that the three
        // refused saves leave it as it was.
        const QString before = Value(stored);

        messages->Expect(ui::MessageKind::Error, refused, ui::mrOk);
        m.SelectTab(m.TabDocumenten);
        EXPECT_EQ(m.ActivePage(), m.TabIndicatie) << "another tab is refused";
        EXPECT_EQ(c.pages(m)->currentWidget(), page);
        EXPECT_TRUE(c.shown(m));
        // The trajectory's own way back is the second of three ways out. Each is refused
        // separately and raises the message once more.
        messages->Expect(ui::MessageKind::Error, refused, ui::mrOk);
        c.terug(m);
        EXPECT_EQ(c.pages(m)->currentWidget(), page) << "the trajectory page stays";
        EXPECT_TRUE(c.shown(m));
        messages->Expect(ui::MessageKind::Error, refused, ui::mrOk);
        Dossier().BBack->click();
        EXPECT_EQ(returned, returnedBefore) << "the dossier does not close";
        EXPECT_EQ(m.ActivePage(), m.TabIndicatie);
        EXPECT_EQ(c.pages(m)->currentWidget(), page);
        EXPECT_TRUE(c.shown(m));
        EXPECT_EQ(Value(stored), before);
        EXPECT_EQ(messages->Pending(), 0);

        CustomerExec("drop trigger refuse_update");
        // One click on the dossier's button is enough: it stores the open trajectory on its way
        // out, without going back to the list of trajectories first.
        Dossier().BBack->click();
        EXPECT_EQ(returned, returnedBefore + 1);
        EXPECT_EQ(Value(stored), c.after);
        EXPECT_EQ(messages->Pending(), 0);
    }
    CustomerExec("delete from uwvtraject; delete from uwvjobtraject; delete from uwv; delete from uwvjob");
}

// The responsibles tab edits the service row the header read for the first responsible's name: it
// shows what the header showed, stores only what the user changed (a refused write keeps the
// dossier on the tab), and a later opening or a later start of the tab reads the row again.
TEST_F(DienstTest, TheResponsiblesTabEditsTheServiceRowTheHeaderShowed) {
    // Here other is the table of the service that is not opened, which must come through the case
    // unchanged; firstId and first are the number and the name of the same employee.
    struct Case {
        const char* name;
        int product, page;
        QString table, other;
        QString firstId, first;
    };
    // The two rows have different first responsibles, 11 in zin and 12 in omd, so reading the row
    // of the wrong service would show the wrong name.
    const QList<Case> cases{
        {"OZL", 0, 0, "zin", "omd", "11", "Anna Aalders"},
        {"OMD", 6, 1, "omd", "zin", "12", "Bert Bos"},
    };
    SetRights({50, 51, 63});
    CustomerExec("update clienten set pZin = 1, pOMD = 1 where Ident = 501; update omd set Verantw1_Id = 12");
    const QString refused = "De wijzigingen van de verantwoordelijken zijn niet opgeslagen. "
                            "Controleer de verbinding en probeer het opnieuw.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Joins the five responsibles into one text, so a single comparison covers the column that
        // changed and the four that should not. A row with only responsible 11 gives "11/0/0/0/0".
        auto stored = [&](const QString& table) {
            return CustomerValue("select concat_ws('/', Verantw1_Id, Verantw2_Id, Verantw3_Id, Verantw4_Id, Verantw5_Id) "
                                 "from " + table + " where Client_Id = 501");
        };
        const QString otherBefore = stored(c.other);
        const int returnedBefore = returned;
        ASSERT_TRUE(Dossier().NavToClientDossier(Client, c.product));
        ASSERT_EQ(Dossier().ActivePage(), c.page);
        // The references to the member and its tab are used again after the dossier has been
        // closed and reopened, so the test relies on the dossier keeping these frames.
        TFrDienst& m = *Dossier().Member(c.page);
        ASSERT_EQ(m.ActivePage(), m.TabVerantw);
        TFrVerantw& v = *m.FrVerantw1;
        EXPECT_EQ(Dossier().LVerantw->text(), c.first);
        EXPECT_EQ(v.lcpVerantw[0]->DisplayText(), c.first);
        // An empty responsible, stored as 0, is shown as "---".
        EXPECT_EQ(v.lcpVerantw[1]->DisplayText(), "---");

        // The server refuses the first write.
        drive::Choose(v.lcpVerantw[1], "Cor Cramer");
        RefuseUpdates(c.table);
        messages->Expect(ui::MessageKind::Error, refused, ui::mrOk);
        Dossier().BBack->click();
        EXPECT_EQ(returned, returnedBefore) << "the dossier does not close";
        EXPECT_TRUE(m.Started);
        EXPECT_EQ(v.lcpVerantw[1]->DisplayText(), "Cor Cramer");
        EXPECT_EQ(stored(c.table), c.firstId + "/0/0/0/0");
        CustomerExec("drop trigger refuse_update");
        // Another workstation changes another column meanwhile: the next write is told, the tab
        // shows the row as it is now, and the choice is made again.
        auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
        // The other session writes the third column while the frame still holds the row as it read
        // it, with only the second column changed. That is enough for a conflict, although the two
        // did not touch the same column.
        other->Execute("update " + c.table + " set Verantw3_Id = 14 where Client_Id = 501");
        messages->Expect(ui::MessageKind::Warning, db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), ui::mrOk);
        Dossier().BBack->click();
        EXPECT_EQ(returned, returnedBefore) << "the dossier does not close";
        // The other session's 14 is stored and the choice of 13 is not: the refused save has
        // written nothing, not even its own column.
        EXPECT_EQ(stored(c.table), c.firstId + "/0/14/0/0");
        EXPECT_EQ(v.lcpVerantw[2]->DisplayText(), "Dina Dekker");
        // Unlike after the refusal by the trigger, the tab now shows a newly read row, so the
        // choice is gone and has to be made again. The save then gives 13 and 14 side by side.
        drive::Choose(v.lcpVerantw[1], "Cor Cramer");
        Dossier().BBack->click();
        EXPECT_EQ(returned, returnedBefore + 1);
        EXPECT_EQ(stored(c.table), c.firstId + "/13/14/0/0");
        // Cat holds the product. Responsible 2 was empty, so nothing stands before the arrow and
        // two spaces follow the colon. The count of 1 also shows that the two refused attempts
        // left no line of their own.
        EXPECT_EQ(CustomerValue("select count(*) from clienthistory where Client_Id = 501 and Cat = " +
                                QString::number(c.product) + " and Opmerking like '%Verantwoordelijke 2:  => Cor Cramer%'"),
                  "1");

        // A second workstation's change between openings is seen at the next opening.
        CustomerExec("update " + c.table + " set Verantw1_Id = 15 where Client_Id = 501");
        ASSERT_TRUE(Dossier().NavToClientDossier(Client, c.product));
        ASSERT_EQ(m.ActivePage(), m.TabVerantw);
        // Header and box are both checked, since they share one read of the row: the new 15 has to
        // appear in both.
        EXPECT_EQ(Dossier().LVerantw->text(), "Eva Evers");
        EXPECT_EQ(v.lcpVerantw[0]->DisplayText(), "Eva Evers");
        EXPECT_EQ(v.lcpVerantw[1]->DisplayText(), "Cor Cramer");
        EXPECT_EQ(v.lcpVerantw[2]->DisplayText(), "Dina Dekker");

        // Saved by leaving the tab, the row is read again when the tab comes back.
        drive::Choose(v.lcpVerantw[3], "Anna Aalders");
        m.SelectTab(m.TabAanmelden);
        // This comes after the tab has saved and let go of its row, so it causes no conflict; it
        // must simply be there when the tab is opened again.
        CustomerExec("update " + c.table + " set Verantw5_Id = 12 where Client_Id = 501");
        m.SelectTab(m.TabVerantw);
        EXPECT_EQ(v.lcpVerantw[3]->DisplayText(), "Anna Aalders");
        EXPECT_EQ(v.lcpVerantw[4]->DisplayText(), "Bert Bos");
        Dossier().BBack->click();
        // Traced by column: 15 from the second session, 13 chosen after the conflict, 14 from the
        // other workstation, 11 saved by leaving the tab and 12 written while the tab was closed.
        EXPECT_EQ(stored(c.table), "15/13/14/11/12");
        EXPECT_EQ(stored(c.other), otherBefore) << "the other service's row stays";
        CustomerExec("update " + c.table + " set Verantw1_Id = " + c.firstId +
                     ", Verantw2_Id = 0, Verantw3_Id = 0, Verantw4_Id = 0, Verantw5_Id = 0 where Client_Id = 501");
    }
}

// The member hands the caller's service row to the responsibles tab at its start only: a later
// start of the tab, and a second Start that first saved the tab, read the row again.
TEST_F(DienstTest, OnlyTheMembersStartHandsTheServiceRowToTheResponsiblesTab) {
    SetRights({50, 63});
    db::Query row(&FData->DBConnection);
    ASSERT_TRUE(TFCvsComProc::SetClientToProdQ(row, 0, Client));
    // Changed after the row was read, so the caller's row still has 0 where the table has 12. From
    // here on the second box tells which of the two the tab was filled from.
    CustomerExec("update zin set Verantw2_Id = 12 where Client_Id = 501");
    ASSERT_TRUE(Ozl().Start(Client, nullptr, &row));
    TFrVerantw& v = *Ozl().FrVerantw1;
    ASSERT_EQ(Ozl().ActivePage(), Ozl().TabVerantw);
    EXPECT_EQ(v.lcpVerantw[1]->DisplayText(), "---") << "the row the caller read";

    drive::Choose(v.lcpVerantw[2], "Cor Cramer");
    // That row was read before another workstation's change: leaving the tab says so and the tab
    // shows the row as it is now, where the choice is made again.
    messages->Expect(db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), ui::mrOk);
    // The save meets the other workstation's 12, so the tab stays and reads the row again. The
    // second box then shows the 12 for the first time, and the unsaved choice in the third box is
    // empty again.
    Ozl().SelectTab(Ozl().TabWerkgever);
    ASSERT_EQ(Ozl().ActivePage(), Ozl().TabVerantw);
    EXPECT_EQ(v.lcpVerantw[1]->DisplayText(), "Bert Bos");
    EXPECT_EQ(v.lcpVerantw[2]->DisplayText(), "---");
    drive::Choose(v.lcpVerantw[2], "Cor Cramer");
    // This save succeeds, as the row was read again after the conflict, and the employer tab
    // opens.
    Ozl().SelectTab(Ozl().TabWerkgever);
    // Written while the responsibles tab is closed. If coming back used the caller's row again,
    // the fourth box would stay empty, and the second and third as well.
    CustomerExec("update zin set Verantw4_Id = 14 where Client_Id = 501");
    Ozl().SelectTab(Ozl().TabVerantw);
    EXPECT_EQ(v.lcpVerantw[1]->DisplayText(), "Bert Bos");
    EXPECT_EQ(v.lcpVerantw[2]->DisplayText(), "Cor Cramer");
    EXPECT_EQ(v.lcpVerantw[3]->DisplayText(), "Dina Dekker");

    drive::Choose(v.lcpVerantw[4], "Eva Evers");
    // The tab is still open with an unsaved choice, and the caller passes the same old row once
    // more. Start has to store the choice first and then read the row again; filling the boxes
    // from the old row would show 0 for the responsibles stored since.
    ASSERT_TRUE(Ozl().Start(Client, nullptr, &row));
    EXPECT_EQ(v.lcpVerantw[4]->DisplayText(), "Eva Evers");
    EXPECT_EQ(v.lcpVerantw[1]->DisplayText(), "Bert Bos");
    ASSERT_TRUE(Ozl().Stop());
    // Each column shows one step: 11 was there from the start, 12 and 14 came from outside, 13 was
    // chosen again after the conflict and 15 was saved by the second Start.
    EXPECT_EQ(CustomerValue("select concat_ws('/', Verantw1_Id, Verantw2_Id, Verantw3_Id, Verantw4_Id, Verantw5_Id) "
                            "from zin where Client_Id = 501"),
              "11/12/13/14/15");
    // The frame edits a copy, so neither its saves nor its new reads reach the caller's query,
    // which still has the 0 it read first.
    EXPECT_EQ(row.FieldByName("Verantw2_Id").AsInteger(), 0) << "the caller's row stays as it was";
}

}  // namespace
