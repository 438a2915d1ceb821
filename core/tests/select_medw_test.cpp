// Tests of the employee, team and role pickers on a scratch database: which employees each list
// shows by region, team and role, what a pick returns, and that a cancelled pick changes nothing.
#include "core/ui/select_medw.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QAction>

namespace {

namespace drive = ui::drive;

// The fixture seeds a small staff, links the user to his regions and then builds one object of
// each picker. A test queues a handler on a ModalDriver and calls a Select method; the handler
// acts on the form while that call is still running, so expectations on the result come after it.
// The loops reuse the same picker object, which also checks that one call leaves nothing behind
// for the next.
class SelectMedwTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The pickers read medewerkers.Deleted and teams.Active.
        CustomerExec("alter table medewerkers add column if not exists Deleted TINYINT NOT NULL DEFAULT 0;"
                     "alter table teams add column if not exists Active TINYINT NOT NULL DEFAULT 1;");
        // Rows 14 and 15 sit in team Alpha with role Coach and differ from Jan only in being
        // inactive or deleted, so a missing filter shows at once. Employee 16 has team 0, which
        // matches no team. The roles cross Ident and Nr (Coach is 1 with Nr 2, Beheer 2 with Nr
        // 1), so a list in key order fails.
        CustomerExec(
            "delete from medewerkers; delete from teams; delete from rol; delete from enum_functies;"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (1, 'Alpha', 1, 1), (2, 'Beta', 2, 1),"
            " (3, 'Gamma', 3, 1), (4, 'Delta', 1, 0);"
            "insert into rol (Ident, Nr, Naam, Oms) values (1, 2, 'Coach', 'Begeleidt'), (2, 1, 'Beheer', 'Alles');"
            "insert into enum_functies (Ident, Nr, Functie, IntFunctie) values (1, 1, 'Jobcoach extern', 'Jobcoach');"
            "insert into medewerkers (Ident, Roepnaam, NaamTV, Naam, Team_Id, Rol_Id, Functie, Active, Deleted) values"
            " (10, 'Jan', 'de', 'Vries', 1, 1, 1, 1, 0), (11, 'Piet', NULL, 'Bakker', 1, 2, 0, 1, 0),"
            " (12, 'Anna', '', 'Zwart', 2, 1, 0, 1, 0), (13, 'Kees', NULL, 'Appel', 3, 1, 0, 1, 0),"
            " (14, 'Oud', NULL, 'Inactief', 1, 1, 0, 0, 0), (15, 'Weg', NULL, 'Verwijderd', 1, 1, 0, 1, 1),"
            " (16, 'Los', NULL, 'Zonderteam', 0, 1, 0, 1, 0);");
        // Regions 1 to 3; access group 5 reaches all of them together (region 0) and each one.
        CustomerExec("delete from regios; delete from groep_regios;"
                     "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Midden'), (3, 3, 'Zuid');");
        Start();
        Connect();
        FUser->UserData.Ident = 50;
        // Must be the same group number that SetRegions writes into groep_regios.
        FUser->UserData.GroepId = 5;
        FObj_Regio = new TFObj_Regio;
        SetRegions(0, {1, 2, 3});
        medw = std::make_unique<TFSelectMedw>();
        team = std::make_unique<TFSelectTeam>();
        rol = std::make_unique<TFSelectRol>();
    }
    // Runs in the reverse order of SetUp. GoogleTest calls TearDown even when SetUp stopped early;
    // the pointers may then still be null, which reset and delete accept.
    void TearDown() override {
        medw.reset();
        team.reset();
        rol.reset();
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }

    // The user's access group reaches these regions (with the entry for all of them together);
    // selected is the region chosen in the main window: 0 all accessible, -1 none.
    void SetRegions(int selected, const QList<int>& accessible) {
        CustomerExec("delete from groep_regios");
        QList<int> rows = accessible;
        // {1, 3} becomes the rows 0, 1, 3; an empty list stays empty, so the group then reaches no
        // region at all.
        if (!accessible.isEmpty()) rows.prepend(0);
        for (int r : rows)
            CustomerExec(QStringLiteral("insert into groep_regios (Groep_Id, Regio_Id) values (5, %1)").arg(r));
        FObj_Regio->Reset();
        FObj_Regio->Init();
        // SetIndex takes a position in Regios(), not a region number, so the position is looked up
        // first. Without a match the index stays as Init left it and the assertion below decides.
        for (int i = 0; i < FObj_Regio->Regios().size(); ++i)
            if (FObj_Regio->Regios()[i].Regio_Id == selected) FObj_Regio->SetIndex(i);
        // A fatal assertion leaves only this helper; the calling test body goes on with the
        // failure recorded.
        ASSERT_EQ(FObj_Regio->GetRegioId(), selected);
    }

    // Finds the column by its title, so the tests don't depend on the column order, and returns
    // the shown text of each row from top to bottom.
    static QStringList Column(const TFSelectBase& f, const QString& title) {
        int col = -1;
        for (int c = 0; c < f.DBGrid1->ColumnCount(); ++c)
            if (f.DBGrid1->Column(c).title == title) col = c;
        QStringList out;
        for (int r = 0; r < f.DBGrid1->Model()->rowCount(); ++r) out << f.DBGrid1->CellText(r, col);
        return out;
    }

    std::unique_ptr<TFSelectMedw> medw;
    std::unique_ptr<TFSelectTeam> team;
    std::unique_ptr<TFSelectRol> rol;
};

TEST_F(SelectMedwTest, EmployeeListFollowsTheRegionsAndTheSortOrder) {
    struct Case {
        const char* name;
        int selected;
        QList<int> accessible;
        bool byName;
        QStringList names;
    };
    // With regions 1 and 3 the team order gives Alpha (Bakker, de Vries) and then Gamma (Appel);
    // Zwart drops out with region 2. By surname Appel moves from last to first, which tells the
    // two orders apart.
    const Case cases[] = {
        {"all accessible regions (1 and 3)", 0, {1, 3}, false, {"Piet Bakker", "Jan de Vries", "Kees Appel"}},
        {"one region selected", 2, {1, 2, 3}, false, {"Anna Zwart"}},
        {"no region", -1, {}, false, {}},
        {"by surname", 0, {1, 2, 3}, true, {"Kees Appel", "Piet Bakker", "Jan de Vries", "Anna Zwart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRegions(c.selected, c.accessible);
        ui::ModalDriver driver;
        // The handler is queued before Select, which returns only after the form has closed. It
        // triggers one of the two sort actions in each round, so the order left by the round
        // before doesn't matter.
        driver.ExpectForm<TFSelectMedw>([&](TFSelectMedw& f) {
            EXPECT_EQ(f.windowTitle(), "Selecteer medewerker");
            (c.byName ? f.miSortNaam : f.miSortTeam)->trigger();
            EXPECT_EQ(Column(f, "Naam"), c.names);
            drive::Click(f.BNOK);
        });
        EXPECT_EQ(medw->Select(), 0);
        EXPECT_FALSE(medw->Q->Active()) << "the list is closed after the pick";
    }
    // The joined columns beside the employee.
    ui::ModalDriver driver;
    // The regions of the last case still apply. Row 1 is Jan, second in Alpha; his Functie column
    // shows the IntFunctie text "Jobcoach", not "Jobcoach extern". value(1) gives an empty string
    // when the row is missing, so the test fails without reading out of range.
    driver.ExpectForm<TFSelectMedw>([&](TFSelectMedw& f) {
        f.miSortTeam->trigger();
        EXPECT_EQ(Column(f, "Team").value(1), "Alpha");
        EXPECT_EQ(Column(f, "Functie").value(1), "Jobcoach");
        EXPECT_EQ(Column(f, "Rolnaam").value(1), "Coach");
        EXPECT_EQ(Column(f, "Naam").value(1), "Jan de Vries");
        drive::Click(f.BNOK);
    });
    medw->Select();
}

TEST_F(SelectMedwTest, SinglePicksReturnTheChosenKeyOrZero) {
    struct Case {
        const char* name;
        int teamId;  // 0: all employees
        int row;
        std::function<void(TFSelectMedw&, int row)> act;
        int result;
    };
    const auto accept = [](TFSelectMedw& f, int row) {
        drive::ClickCell(f.DBGrid1, row, 1);
        drive::Click(f.BOK);
    };
    // The row counts within the list shown: row 2 of all employees is Zwart (12), while in the
    // list of team 2 she is row 0. Team 104 doesn't exist, so that list is empty and accepting it
    // must give 0. No sort action is triggered, so the rows rely on the order a new picker opens
    // with.
    const Case cases[] = {
        // By team, then surname: Bakker 11, de Vries 10 (Alpha), Zwart 12 (Beta), Appel 13 (Gamma).
        {"Selecteer", 0, 2, accept, 12},
        {"double click", 0, 3, [](TFSelectMedw& f, int row) { drive::DoubleClickCell(f.DBGrid1, row, 1); }, 13},
        {"Annuleren", 0, 2, [](TFSelectMedw& f, int row) { drive::ClickCell(f.DBGrid1, row, 1); drive::Click(f.BNOK); }, 0},
        {"close button", 0, 2, [](TFSelectMedw& f, int row) { drive::ClickCell(f.DBGrid1, row, 1); drive::CloseWindow(&f); }, 0},
        {"one team", 2, 0, accept, 12},
        {"a team without employees", 4 + 100, 0, [](TFSelectMedw& f, int) { drive::Click(f.BOK); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectMedw>([&](TFSelectMedw& f) { c.act(f, c.row); });
        EXPECT_EQ(c.teamId ? medw->SelectMedwTeam(c.teamId) : medw->Select(), c.result);
    }
}

TEST_F(SelectMedwTest, MultiplePicksAppendToTheCallersListAndCancelLeavesItAlone) {
    // Order by team then surname: Bakker 11, de Vries 10 (Alpha), Zwart 12 (Beta), Appel 13 (Gamma).
    struct Case {
        const char* name;
        QList<int> clicks;  // the first a plain click, the rest with Ctrl
        bool accept;
        bool result;
        QList<int> list;
    };
    // The 99 is in the list before the call and must stay in front. Rows 0 and 2 are Bakker and
    // Zwart, so 11 and 12 follow it; row 3 is Appel, 13.
    const Case cases[] = {
        {"two marked rows", {0, 2}, true, true, {99, 11, 12}},
        {"one row: the current row", {3}, true, true, {99, 13}},
        {"cancelled", {0, 2}, false, false, {99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> list{99};
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectMedw>([&](TFSelectMedw& f) {
            EXPECT_TRUE(f.DBGrid1->MultiSelect());
            // A plain click starts a new selection and a Ctrl click adds a row to it.
            for (int i = 0; i < c.clicks.size(); ++i)
                drive::ClickCell(f.DBGrid1, c.clicks[i], 1, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
            drive::Click(c.accept ? f.BOK : f.BNOK);
        });
        EXPECT_EQ(medw->SelectMedws(list), c.result);
        EXPECT_EQ(list, c.list);
        EXPECT_FALSE(medw->DBGrid1->MultiSelect()) << "single selection again after the call";
    }
}

// Both pickers here turn a choice of teams or roles into employee keys that are added to the
// caller's list.
TEST_F(SelectMedwTest, TeamAndRolePickersYieldTheActiveEmployeesOfEachChoice) {
    SetRegions(0, {1, 3});
    {
        // Teams of the accessible regions, active only: Alpha and Gamma; both chosen.
        QList<int> list{10};
        ui::ModalDriver driver;
        // Beta is missing because region 2 is not accessible, Delta because it is inactive.
        driver.ExpectForm<TFSelectTeam>([&](TFSelectTeam& f) {
            EXPECT_EQ(Column(f, "Naam"), (QStringList{"Alpha", "Gamma"}));
            drive::ClickCell(f.DBGrid1, 0, 0);
            drive::ClickCell(f.DBGrid1, 1, 0, Qt::ControlModifier);
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(team->SelectMedws(list));
        // The first 10 was already in the list; Alpha then adds 10 and 11, Gamma 13. Inactive 14
        // and deleted 15 stay out.
        EXPECT_EQ(list, (QList<int>{10, 10, 11, 13})) << "appended in the order read, duplicates kept";
    }
    {
        // A role reaches its employees in every region, also those without a team.
        QList<int> list;
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectRol>([&](TFSelectRol& f) {
            EXPECT_EQ(f.windowTitle(), "Selecteer rol");
            EXPECT_EQ(Column(f, "Naam"), (QStringList{"Beheer", "Coach"}));
            EXPECT_EQ(Column(f, "Beschrijving"), (QStringList{"Alles", "Begeleidt"}));
            // Row 1 is Coach. Its keys include 12, although region 2 is not accessible now, and
            // 16, who has no team.
            drive::ClickCell(f.DBGrid1, 1, 0);
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(rol->SelectMedws(list));
        EXPECT_EQ(list, (QList<int>{10, 12, 13, 16}));
    }
    for (bool roles : {false, true}) {
        SCOPED_TRACE(roles ? "role picker cancelled" : "team picker cancelled");
        QList<int> list{5, 6};
        ui::ModalDriver driver;
        // The handler takes the base form and finds the button by name, so one handler serves both
        // pickers.
        driver.Expect([](ui::Form& f) { drive::Click(&f, "BNOK"); });
        EXPECT_FALSE(roles ? rol->SelectMedws(list) : team->SelectMedws(list));
        EXPECT_EQ(list, (QList<int>{5, 6}));
        driver.Expect([](ui::Form& f) { drive::CloseWindow(&f); });
        EXPECT_EQ(roles ? rol->Select() : team->Select(), 0);
    }
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectRol>([](TFSelectRol& f) { drive::DoubleClickCell(f.DBGrid1, 0, 0); });
    // Row 0 is Beheer with Ident 2 and Nr 1: the key is returned, not the number.
    EXPECT_EQ(rol->Select(), 2);
}

}  // namespace
