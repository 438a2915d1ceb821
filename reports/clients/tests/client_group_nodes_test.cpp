// The launcher nodes of the client and care reports, run through the launcher window with
// "Weergeven" on the real database and read back through the preview's text dump: the same
// caption in each service group prints its own group's service; the project group prints all the
// clients the user may see whatever its hidden client filter holds; the satisfaction with and
// without its comments; the indication list's period panel by the status filter at the click;
// the budget use over the week or the month of its tab; the contract indications on the reference
// date; a cancelled client pick starts nothing.
#include "reports/clients/client_group_nodes.h"
#include "reports/clients/wmo_ind_rep.h"

#include "clients/lists/select_client.h"
#include "core/data/obj_clients.h"
#include "core/data/rights.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "messaging/obj_wmo.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "reports/launcher/tests/launcher_test_util.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Taken once at program start, so the seeded rows and the expected titles use the same day even
// when a run passes midnight.
const QDate kNodesToday = QDate::currentDate();

// The ISO form that MariaDB reads as a date, unlike the dd-MM-yyyy of the printed reports.
QString NodesDb(const QDate& d) { return d.toString("yyyy-MM-dd"); }

// A test seeds its clients, then uses Run to click a node, set the panels, print and get the
// preview back as text. The launcher window is built on first use and shared by all cases of a
// test, so what one case sets in a panel is still there in the next.
class ClientGroupNodesTest : public coretest::ReportDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Region 1 is the user's; the user (Jan de Vries, 5) is in team 7, Piet Bakker (11) in none.
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from alg; delete from uwv;"
            " delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory; delete from algtraject;"
            " delete from ktores; delete from teams; delete from medewerkers; delete from regios; delete from groep_regios;"
            " delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 0, 3);"));
        // The node registry is shared by the whole process, so it is emptied before this test's
        // nodes go in. Filters and nodes are both registered here, before any test builds the
        // window.
        launcher::ClearNodes();
        launcher::RegisterIndicationFilters(TFWMOIndRep::IndFilters());
        RegisterClientGroupNodes();
    }
    void TearDown() override {
        // The window goes first, while the registered nodes and the session it was built on still
        // exist.
        window.reset();
        launcher::ClearNodes();
        launcher::RegisterIndicationFilters({});
        // These objects are global and outlive a test. They are deleted and set to null so that
        // the next test does not meet a form or data of this one; deleting a null pointer does
        // nothing.
        delete FSelectClient;
        FSelectClient = nullptr;
        delete FObj_WMO;
        FObj_WMO = nullptr;
        ReportDbTest::TearDown();
    }
    // The seed empties rol_rechten, so role 3, that of the user, starts without rights. The rights
    // are read again after the insert because the session works with what it loaded before.
    // Nothing takes a right back within the test.
    void GiveRight(int right) {
        CustomerExec(QString("insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1)").arg(right));
        coretest::ReadRoleRights(3);
    }
    // A client of region 1 in Assen with the service flag set ("pZin = 1").
    static void NodesClient(int ident, const QString& name, const QString& flag) {
        // %1 is filled in at three places: client 7 becomes Ident 7, Roepnaam R7 and postcode
        // 947AB, and the tests look for that "R7". The flag is pasted in as SQL, so it may hold
        // several assignments, such as "pZin = 1, pOMD = 1". Name and flag go in together, so a
        // percent sign in the name is not taken for a placeholder.
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = 1, PostCode = '94%1AB',"
                    " Woonplaats = 'Assen', Active = 1, %3")
                .arg(ident)
                .arg(name, flag));
    }

    // Built at the first call and not in SetUp, so a test can add clients and rights before the
    // window exists.
    TFOverzichten& Window() {
        if (!window) {
            window = std::make_unique<TFOverzichten>();
            window->Init();
        }
        return *window;
    }
    void Click(int group, int tag) { launchertest::ClickNode(Window(), group, tag); }
    // The set function runs after the click and before the printing: it can check which panels the
    // node opened and fill them in.
    QString Run(int group, int tag, const std::function<void(TFOverzichten&)>& set = {}) {
        return launchertest::RunNode(driver, Window(), group, tag, set);
    }

    // Declared before the window and therefore destroyed after it, should the window still exist
    // by then.
    ui::ModalDriver driver;
    std::unique_ptr<TFOverzichten> window;
};

// The nodes share one caption, so only the group number can lead to the right service. Every
// report is searched for the clients of all groups, which shows a mix-up in both directions: the
// own client absent or another one present.
TEST_F(ClientGroupNodesTest, TheHomeTownListOfEachServiceGroupListsThatGroupsServiceOnly) {
    // One client in intake in each service, all of the user's.
    struct Service {
        int id;
        const char* name;
        const char* flag;
        const char* table;
    };
    // The id is also the client number, so the first names run from R1 to R6 in the order of this
    // table.
    const Service services[] = {{1, "Ozl", "pZin = 1", "zin"},         {2, "Omd", "pOMD = 1", "omd"},
                                {3, "Con", "pPGB = 1", "pgb"},         {4, "Alg", "pAlg = 1", "alg"},
                                {5, "Uwv", "pUWV = 1", "uwv"},         {6, "Job", "pUWVJob = 1", "uwvjob"}};
    for (const Service& s : services) {
        NodesClient(s.id, s.name, s.flag);
        CustomerExec(QString("insert into %1 (Client_Id, Status, Verantw1_Id) values (%2, 0, 5)").arg(s.table).arg(s.id));
    }
    // A project participant has no service row of its own but a row in traject_deeln that points
    // at a project. The project runs from 2020 to 2100 so that it stays current whenever the test
    // is run.
    NodesClient(7, "Project", "pPPT = 1");
    CustomerExec("insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) values (40, 'Buurt', '2020-01-01', '2100-01-01', 1);"
                 "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) values (7, 40, 1, 5)");
    struct Case {
        int group, tag;
        const char* title;
        const char* client;
    };
    const Case cases[] = {
        {2, 11, "WMO/JW-OZL client woonplaats overzicht", "Ozl, R1"},
        {3, 11, "WMO/JW-OMD client woonplaats overzicht", "Omd, R2"},
        {5, 7, "Contract client woonplaats overzicht", "Con, R3"},
        {6, 1, "Alg. traject client woonplaats overzicht", "Alg, R4"},
        {7, 16, "UWV re-int client woonplaats overzicht", "Uwv, R5"},
        {8, 2, "UWV job client woonplaats overzicht", "Job, R6"},
        {9, 2, "Project client woonplaats overzicht", "Project, R7"},
    };
    // Has to be a reference: the inner loop recognises the own case by its address, and a copy
    // would never match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TFOverzichten::NodeCaption(c.group, c.tag), "Cliënten (woonplaats)");
        const QString dump = Run(c.group, c.tag);
        EXPECT_TRUE(dump.contains(c.title)) << dump.toStdString();
        for (const Case& other : cases)
            EXPECT_EQ(dump.contains(other.client), &other == &c) << other.client << "\n" << dump.toStdString();
    }
}

// The combo for the clients is hidden in this group but still holds a value. Setting it to a
// narrow entry shows that the list follows the user's rights and not that leftover value.
TEST_F(ClientGroupNodesTest, TheProjectGroupListsAllClientsTheUserMaySeeWhateverItsHiddenFilterHolds) {
    // Two participants of a current project: the user's own and Piet Bakker's (of no team).
    NodesClient(7, "Eigen", "pPPT = 1");
    // Falls to Piet Bakker, who is in no team, so neither the user nor the user's team gives
    // access to this client.
    NodesClient(8, "Andermans", "pPPT = 1");
    CustomerExec("insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) values (40, 'Buurt', '2020-01-01', '2100-01-01', 1);"
                 "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) values (7, 40, 1, 5), (8, 40, 1, 11)");
    struct Case {
        bool allRight;  // right 57: all clients of the projects
        bool other;     // Piet Bakker's participant listed
    };
    // The case without the right has to come first, because the right given in the second stays.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.allRight);
        if (c.allRight) GiveRight(Recht::AlleClientenProjecten);
        const QString dump = Run(9, 2, [](TFOverzichten& f) {
            // Confirms that the user could not have changed the combo; the setting below is made
            // behind the hidden panel.
            EXPECT_TRUE(f.PClientFilter->isHidden());
            // The hidden combo on "Primaire cliënten", the narrowest entry.
            f.cbClients->setCurrentIndex(f.cbClients->count() - 2);
        });
        EXPECT_TRUE(dump.contains("Project client woonplaats overzicht")) << dump.toStdString();
        // All parts have to stand on one line, and on one line only, so the values belong to the
        // same client and the client is not listed twice.
        EXPECT_EQ(coretest::LinesWithAll(dump, {"Eigen, R7", "Assen", "Jan de Vries", "Actief", "Buurt"}).size(), 1) << dump.toStdString();
        EXPECT_EQ(dump.contains("Andermans, R8"), c.other) << dump.toStdString();
    }
}

// Comments and period are separate choices: the answer Ja adds the comment of a result within the
// period, but never one from outside it.
TEST_F(ClientGroupNodesTest, TheSatisfactionOfTheGeneralTrajectoriesPrintsTheCommentsOnlyWithJa) {
    NodesClient(4, "Tevreden", "pAlg = 1");
    // The two results lie on either side of the end of the period: 29 February 2024 is its last
    // day and counts, 1 March falls just outside.
    CustomerExec("insert into alg (Client_Id, Status, Verantw1_Id) values (4, 3, 5);"
                 "insert into ktores (Ident, Nr, Oms) values (961, 1, 'Zeer tevreden');"
                 "insert into algtraject (Client_Id, KTO, KTODatum, KTORes_Id, KTOOms) values"
                 " (4, 1, '2024-02-29', 961, 'Fijne begeleiding'), (4, 1, '2024-03-01', 961, 'Buiten de periode')");
    for (const bool ja : {true, false}) {
        SCOPED_TRACE(ja);
        const QString dump = Run(6, 7, [ja](TFOverzichten& f) {
            // These checks stand in the callback because the panels are set by the click on the
            // node.
            EXPECT_FALSE(f.pToelichting->isHidden()) << "the satisfaction offers the comments";
            EXPECT_FALSE(f.pDatumVanTot->isHidden());
            f.FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29));
            (ja ? f.rbToelichtingJa : f.rbToelichtingNee)->setChecked(true);
        });
        EXPECT_TRUE(dump.contains("Alg. traject-Klanttevredenheid")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("van 01-02-2024 t/m 29-02-2024")) << dump.toStdString();
        EXPECT_EQ(coretest::LinesWithAll(dump, {"Tevreden, R4", "29-02-2024"}).size(), 1) << dump.toStdString();
        EXPECT_EQ(dump.contains("Toelichting:  | Fijne begeleiding"), ja) << dump.toStdString();
        // Holds for both answers, so the comment of 1 March stays away even when comments are
        // printed.
        EXPECT_FALSE(dump.contains("Buiten de periode"));
    }
}

// The filter decides at the moment of the click whether the period panel shows; a later change of
// the filter leaves the panel alone. The dates reach the report either way.
TEST_F(ClientGroupNodesTest, TheIndicationListShowsItsPeriodByTheStatusFilterAtTheClickAndAlwaysGetsTheDates) {
    // A started indication of the OZL service running from a month ago to a month ahead.
    NodesClient(1, "Gestart", "pZin = 1");
    // The indication is placed around today so that one row meets all three filters: it has
    // started, it is running, and its end 30 days ahead lies within the period of 60 days used
    // below.
    CustomerExec(QString("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                         "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, ProdCode, Volwassen) values"
                         " (1, 0, '%1', '%2', 4, '45A07', 1)")
                     .arg(NodesDb(kNodesToday.addDays(-30)), NodesDb(kNodesToday.addDays(30))));
    const QDate van = kNodesToday, tot = kNodesToday.addDays(60);
    const QString period = "Periode van " + van.toString("dd-MM-yyyy") + " t/m " + tot.toString("dd-MM-yyyy");
    struct Case {
        int filter;          // chosen before the click
        bool shown;          // the period panel
        const char* title;
        int after;           // chosen after the click: the panel stays as the click left it
    };
    const Case cases[] = {{9, false, "OZL indicatielijst (Is gestart)", 11},
                          {11, true, "OZL indicatielijst (Loopt af in deze periode)", 9},
                          {0, true, "OZL indicatielijst (Lopende indicaties)", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TFOverzichten& f = Window();
        // Set before the click, since that is when the panel is decided.
        f.cbFilter->setCurrentIndex(c.filter);
        f.FrSelDates1->SetDate(van, tot);
        Click(2, 0);
        // isHidden tells what was set on the panel itself, so this works without the window being
        // on the screen, where isVisible would give false.
        EXPECT_EQ(!f.pDatumVanTot->isHidden(), c.shown);
        EXPECT_FALSE(f.pIndicatie->isHidden());
        EXPECT_FALSE(f.pJeugdVolw->isHidden());
        // In the first two cases the new filter is one that would have given the opposite panel at
        // a click, 9 against 11, so a panel that followed the combo would be noticed.
        f.cbFilter->setCurrentIndex(c.after);
        EXPECT_EQ(!f.pDatumVanTot->isHidden(), c.shown) << "the filter changed after the click";
        // Run clicks the node again while the filter still has its later value, and only then is
        // the filter of the case put back. In the second case that click hides the panel, as
        // filter 9 does, and the period must still be printed.
        const QString dump = Run(2, 0, [&c](TFOverzichten& w) { w.cbFilter->setCurrentIndex(c.filter); });
        EXPECT_TRUE(dump.contains(c.title)) << dump.toStdString();
        // The list of started indications prints no period, although dates were set for it too.
        EXPECT_EQ(dump.contains(period), c.shown) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Gestart, R1")) << dump.toStdString();
    }
}

// The indication runs from 2026 to 2028, so it covers both the week and the month that are asked
// for and the client has to appear each time.
TEST_F(ClientGroupNodesTest, TheBudgetUseRunsOverTheWeekOrTheMonthOfItsTabAndStartsOnTheWeek) {
    NodesClient(1, "Budget", "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, ProdCode, BudgetUren, Volwassen) values"
                 " (1, 0, '2026-01-01', '2028-12-31', 4, '45A07', 2, 1)");
    struct Case {
        bool month;
        const char* title;
    };
    // Week 53 of 2026 runs into 2027; February 2028 has 29 days.
    const Case cases[] = {{false, "OZL Budget-Inzet lijst van 28-12-2026 t/m 03-01-2027 (week: 53 van jaar: 2026)"},
                          {true, "OZL Budget-Inzet lijst van 01-02-2028 t/m 29-02-2028 (maand: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString dump = Run(2, 2, [&c](TFOverzichten& f) {
            EXPECT_FALSE(f.pPeriodes->isHidden());
            // Checked before the tab is changed, so it shows the page that the click itself
            // opened.
            EXPECT_EQ(f.PCPeriodes->CurrentPage(), f.TSWeek) << "the node starts on the week";
            // Week and month are both filled in for each case. They lie more than a year apart, so
            // the title shows that the open tab alone decides which one is used.
            f.PerWeek->SetWeekYear2(53, 2026);
            f.PerMaand->SetPeriod2(2, 2028);
            if (c.month) f.PCPeriodes->SetCurrentPage(f.TSMaand);
        });
        // The title of the month is compared up to "(maand: "; what follows is left unchecked.
        EXPECT_TRUE(dump.contains(c.title)) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Budget, R1")) << dump.toStdString();
    }
}

// Two indications of one client begin on the same day and differ in their end, so the end date
// alone decides which of them is printed.
TEST_F(ClientGroupNodesTest, TheContractIndicationsAreThoseCurrentOnTheReferenceDate) {
    NodesClient(3, "Contract", "pPGB = 1");
    // 7:20 hours at 33,33 is 244,42 a week; the second indication ended the day before.
    CustomerExec("delete from opdrachtgevers where Ident = 1; insert into opdrachtgevers (Ident, Naam, Active) values (1, 'Gemeente Assen', 1);"
                 "insert into pgb (Client_Id, Status, Verantw1_Id) values (3, 3, 5);"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, ProdCode, ToewijzingNummer, Ondersteuning,"
                 " BudgetUren, UurTarief) values (3, 1, '2026-01-01', '2026-12-31', 1, 'C01', 'T1', 'Begeleiding', 7.333333, 33.33),"
                 " (3, 1, '2026-01-01', '2026-03-28', 1, 'C02', 'T2', 'Ambulant', 4, 40)");
    const QString dump = Run(5, 0, [](TFOverzichten& f) {
        // This node asks for a single date in its own panel, not for a period.
        EXPECT_FALSE(f.PDatum->isHidden());
        f.EDatum->setDate(QDate(2026, 3, 29));  // the last Sunday of March
    });
    EXPECT_TRUE(dump.contains("Contract Indicatielijst (Peildatum: 29-03-2026)")) << dump.toStdString();
    // The hours are printed rounded but the amount is not calculated from that: 7,33 times 33,33
    // would give 244,31, while the full 7.333333 hours give 244,42.
    EXPECT_TRUE(dump.contains("01-01-2026 | 31-12-2026 | C01 | T1 | Begeleiding | 7,33 | 244,42")) << dump.toStdString();
    // C02 ended on 28 March 2026, so on the 29th it is no longer current.
    EXPECT_FALSE(dump.contains("C02")) << dump.toStdString();
}

// The client has both services, so each group must offer it, and cancelling must end the action
// without a preview or a message.
TEST_F(ClientGroupNodesTest, ACancelledClientPickStartsNothingAndSaysNothing) {
    NodesClient(1, "Beide", "pZin = 1, pOMD = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into omd (Client_Id, Status, Verantw1_Id) values (1, 3, 5)");
    for (const int group : {2, 3}) {
        SCOPED_TRACE(group);
        // Only selects the node. Run is not used here, because it returns the text of a preview
        // and none may open.
        Click(group, 14);  // "No-show overzicht geselecteerde cliënt"
        EXPECT_TRUE(Window().PClientFilter->isHidden());
        QList<int> offered;
        // Runs while the pick list is open: it walks through the offered clients and then closes
        // the form with Cancel. The list offered lives in the loop body, which is long enough
        // because the form opens and closes within the click below.
        driver.ExpectForm<TFSelectClient>([&offered](TFSelectClient& s) {
            for (s.QClients->First(); !s.QClients->Eof(); s.QClients->Next()) offered << s.QClients->FieldByName("Ident").AsInteger();
            s.SetModalResult(ui::mrCancel);
        });
        // The driver keeps counting over both groups, so the number before the click is needed to
        // see what this click adds.
        const int shown = driver.Shown();
        Window().BPrint->click();
        // Nothing pending means that the pick list did open; without this check a button that does
        // nothing would pass for a cancelled choice.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(driver.Shown(), shown + 1) << "only the pick list";
        // Exactly one entry: having two services does not put the client in the list twice.
        EXPECT_EQ(offered, QList<int>{1}) << "a client of both services is offered";
    }
}

}  // namespace
