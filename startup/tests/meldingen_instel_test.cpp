// Tests of the notification settings per role and the dossier signal settings, driven as a user would.
#include "startup/meldingen_instel.h"
#include "startup/signaal_instel.h"

#include "core/ui/notes.h"
#include "core/data/rights.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using coretest::Count;
namespace drive = ui::drive;

// Roles 1 (subscribes), 2 (one general category) and 3 (nothing). The user sees regions 1 and 2.
// Teams: 1 Noord (region 1), 2 Zuid (region 2), 3 Oost (region 3, not visible), 4 inactive.
// Categories (Ident: NoteCat, area, group, Nr, Alarm):
//   general 201: 1, group OZL Nr 2   202: 2, OZL Nr 1   203: 3, Project Nr 0   204: 4, WMO Nr 5
//   client  211: 11, OZL Nr 3, Alarm 1                  212: 12, OZL Nr 4, Alarm 2
//   employee 221: 21, Medewerkers Nr 1                  222: 22, Medewerkers Nr 2, Alarm 1
// Role 1: 201 Ja, 211 Eigen, 221 Teams (teams Noord and Oost), 222 Altijd. Role 2: 202 Ja.
// Employees 10 (role 1) and 20 (role 2), both in team Noord.
class MeldingenInstelTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Every table the tests read or count is emptied before it is filled, and the rows get
        // fixed Idents, because the expectations name those Idents literally. The new rows have to
        // match the table of roles, teams and categories above the class, or the expected lists no
        // longer hold.
        CustomerExec(
            "alter table teams add column if not exists Active TINYINT NOT NULL DEFAULT 1;"
            "delete from rol; delete from teams; delete from regios; delete from groep_regios; delete from meldingen;"
            "delete from rol_meldingen; delete from rol_team; delete from medewerkers; delete from notes;"
            "delete from alerts;"
            "insert into rol (Ident, Nr, Naam, Oms) values (1, 1, 'Begeleider', 'Begeleidt cliënten'),"
            " (2, 2, 'Teamleider', ''), (3, 3, 'Stagiair', '');"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (1, 'Team Noord', 1, 1),"
            " (2, 'Team Zuid', 2, 1), (3, 'Team Oost', 3, 1), (4, 'Oud team', 1, 0);"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
            " (201, 1, 1, 0, 2, 'Nieuwe cliënt', 0), (202, 2, 1, 0, 1, 'Dossier gewijzigd', 0),"
            " (203, 3, 1, 4, 0, 'Project gestart', 0), (204, 4, 1, 7, 5, 'WMO aanvraag', 0),"
            " (211, 11, 2, 0, 3, 'Indicatie verloopt', 1), (212, 12, 2, 0, 4, 'Intake gepland', 2),"
            " (221, 21, 3, 10, 1, 'Verlof aangevraagd', 0), (222, 22, 3, 10, 2, 'Ziekmelding', 1);"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 201, 0), (1, 211, 1), (1, 221, 2),"
            " (1, 222, 0), (2, 202, 0);"
            "insert into rol_team (Rol_Id, Melding_Id, Team_Id) values (1, 221, 1), (1, 221, 3);"
            "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Team_Id, Active) values"
            " (10, 'A', 'a', 1, 5, 1, 1), (20, 'B', 'b', 2, 5, 1, 1);");
        // Start and Connect can fail fatally inside themselves, which would end just those calls;
        // the wrapper ends SetUp as well, so the code below does not go on without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // Employee 10 has role 1. Group 5 is the one groep_regios links to regions 1 and 2, which
        // is why Team Oost in region 3 stays out of the team list.
        FUser->UserData.Ident = 10;
        FUser->UserData.GroepId = 5;
        Grant({Recht::Meldingeninstellingen, Recht::Signaleringinstellingen});
        // A global held by a raw pointer: the fixture owns it, and TearDown deletes it and sets it
        // back to null.
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        // Both windows live for the whole test, and a test may open the same one more than once.
        // Expectations on a second opening therefore also check that the data is loaded afresh.
        form = std::make_unique<TFMeldingenInstel>();
        signaal = std::make_unique<TFSignaalInstel>();
    }
    void TearDown() override {
        // Triggers belong to the database and would outlive the test that made them, refusing
        // saves in later tests. IF EXISTS is needed because one test creates them and it drops
        // rm_refuse itself.
        CustomerExec("DROP TRIGGER IF EXISTS rm_refuse; DROP TRIGGER IF EXISTS rt_refuse;"
                     "DROP TRIGGER IF EXISTS meld_refuse;");
        // The windows are destroyed first, while the region object and whatever the base fixture
        // tears down still exist.
        form.reset();
        signaal.reset();
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }

    // Replaces the user's rights by pointing the rights query at a constant select, so no rights
    // tables have to be filled.
    static void Grant(const QList<int>& rights) {
        // The leading row 0 names the column and keeps the statement valid for an empty list.
        // Rights 7 and 9 would give "select 0 as Rechten_Id union all select 7 union all select
        // 9"; an empty list gives just the row 0.
        QStringList rows{"select 0 as Rechten_Id"};
        for (int r : rights) rows << QStringLiteral("select %1").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, rows.join(" union all "));
    }

    // Opens the settings window, runs body on its frame and closes it with "Sluiten".
    void Run(const std::function<void(TFrMeldingSetting&)>& body) {
        // The handler must be registered before Start, because Start shows the window modally and
        // does not return until it is closed.
        ui::ModalDriver driver;
        driver.ExpectForm<TFMeldingenInstel>([&](TFMeldingenInstel& f) {
            EXPECT_EQ(f.windowTitle(), "Meldingen instellen");
            // A failing ASSERT inside body returns from body alone, so the click on the close
            // button below still happens and the modal window does not stay open.
            body(*f.FrMeldingSetting1);
            // Closing with unsaved edits asks the save question during this click, so the answer
            // must be queued with messages->Expect before body ends.
            drive::Click(f.BClose);
        });
        form->Start();
    }
    // The counterpart of Run for the dossier signal window; the same rules for queued answers and
    // closing apply.
    void RunSignaal(const std::function<void(TFrSignalering&)>& body) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFSignaalInstel>([&](TFSignaalInstel& f) {
            EXPECT_EQ(f.windowTitle(), "Dossiersignalering instellen");
            body(*f.FrSignalering1);
            drive::Click(f.BClose);
        });
        signaal->Start();
    }

    // Gives the displayed text of one column, top to bottom. The column is looked up by its title,
    // so a test does not depend on the column's position.
    static QStringList Column(ui::DBGrid* grid, const QString& title) {
        int col = -1;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->Column(c).title == title) col = c;
        QStringList out;
        for (int r = 0; r < grid->Model()->rowCount(); ++r) out << grid->CellText(r, col);
        return out;
    }
    static QStringList Titles(ui::DBGrid* grid) {
        QStringList out;
        for (int c = 0; c < grid->ColumnCount(); ++c) out << grid->Column(c).title;
        return out;
    }
    // Takes the texts in menu order, so the comparisons check the order of the items as well as
    // their wording.
    static QStringList Captions(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out << a->text();
        return out;
    }

    // A left click in the "Selectie" column of the category, then the menu item.
    static void Pick(TFrMeldArea& f, int melding, const char* item) {
        // Categories() is taken to be in grid row order, so the index of a category is also the
        // row to click. A category the tab does not list gives -1 and stops here.
        const int row = f.Categories().indexOf(melding);
        ASSERT_GE(row, 0) << melding;
        drive::ClickCell(f.DBGrid1, row, f.DBGrid1->ColumnOfField("Sel"));
        // The menu must already be open when the click returns, and it must not block, since the
        // item is triggered from this same function.
        ASSERT_TRUE(f.PMSel->isVisible());
        QAction* a = f.PMSel->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        // The data of a menu item holds the choice text it stands for, so it must be ticked
        // exactly when that text is the current choice. With 201 on "Ja", miSelNone must be
        // unticked before it is triggered.
        EXPECT_TRUE(a->isChecked() == (a->data().toString() == f.Choice(melding)));
        a->trigger();
        EXPECT_FALSE(f.PMSel->isVisible());
    }
    // Triggers an item by object name without opening the menu. Items that ask a question first
    // need their answer queued before this call.
    static void Menu(QMenu* menu, const char* item) {
        QAction* a = menu->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }
    // A click on the category's description (moves to it without changing the choice).
    static void GoTo(TFrMeldArea& f, int melding) {
        const int row = f.Categories().indexOf(melding);
        ASSERT_GE(row, 0) << melding;
        drive::ClickCell(f.DBGrid1, row, f.DBGrid1->ColumnOfField("Oms"));
    }
    // Finds the role by Ident instead of by row and clicks its name. Leaving a role with edits
    // asks the save question during the click, so its answer has to be queued first.
    static void SelectRol(TFrMeldingSetting& s, int rol) {
        for (int r = 0; r < s.DBGridRol->Model()->rowCount(); ++r)
            if (s.DBGridRol->Value(r, "Ident").toInt() == rol) {
                drive::ClickCell(s.DBGridRol, r, 1);
                ASSERT_EQ(s.CurrentRol(), rol);
                return;
            }
        // Reached when no row has the Ident. ADD_FAILURE is not fatal, so the calling test is
        // marked failed but carries on.
        ADD_FAILURE() << "no role " << rol;
    }
    // Toggles the tick of a team by clicking column 0, "Selectie". Teams are found by their
    // displayed name, so one that is inactive or outside the visible regions fails the assertion.
    static void ClickTeam(TFrMeldMedw& f, const QString& naam) {
        const int row = Column(f.DBGrid2, "Team").indexOf(naam);
        ASSERT_GE(row, 0) << naam.toStdString();
        drive::ClickCell(f.DBGrid2, row, 0);
    }
    // One entry for each category, in the order of Categories(), so a list of choices has to be
    // read beside the category order of that tab.
    static QStringList Choices(const TFrMeldArea& f) {
        QStringList out;
        for (int id : f.Categories()) out << f.Choice(id);
        return out;
    }

    // The stored settings, as "Melding_Id:Recht" and as team numbers.
    static QStringList Stored(int rol) {
        db::Query q(&FData->DBConnection);
        QStringList out;
        FData->SetSQL(q, "select Melding_Id, Recht from rol_meldingen where Rol_Id = :R order by Melding_Id", {{"R", rol}});
        // Active() guards the loop against a query that did not open. Such a query gives an empty
        // list, the same as a role without rows.
        for (q.First(); q.Active() && !q.Eof(); q.Next())
            out << QStringLiteral("%1:%2").arg(q.FieldByName("Melding_Id").AsInteger()).arg(q.FieldByName("Recht").AsInteger());
        return out;
    }
    // Reads the table itself, so teams the window does not show are included: for role 1 and
    // category 221 the initial rows give 1 and 3, although Oost is not listed on screen.
    static QList<int> Teams(int rol, int melding) {
        db::Query q(&FData->DBConnection);
        QList<int> out;
        FData->SetSQL(q, "select Team_Id from rol_team where Rol_Id = :R and Melding_Id = :M order by Team_Id",
                      {{"R", rol}, {"M", melding}});
        for (q.First(); q.Active() && !q.Eof(); q.Next()) out << q.FieldByName("Team_Id").AsInteger();
        return out;
    }
    // Covers every category, also those the signal window leaves out, so an unwanted change to one
    // of them shows up too.
    static QStringList Alarms() {
        db::Query q(&FData->DBConnection);
        QStringList out;
        FData->SetSQL(q, "select Ident, Alarm from meldingen order by Ident");
        for (q.First(); q.Active() && !q.Eof(); q.Next())
            out << QStringLiteral("%1:%2").arg(q.FieldByName("Ident").AsInteger()).arg(q.FieldByName("Alarm").AsInteger());
        return out;
    }

    const QString kSave = meldsel::SaveQuestion;
    std::unique_ptr<TFMeldingenInstel> form;
    std::unique_ptr<TFSignaalInstel> signaal;
};

TEST_F(MeldingenInstelTest, GeneralChoicesFollowTheRoleAndAreWrittenWhenTheRoleChanges) {
    // The question is expected twice although three roles are visited, because role 3 is left
    // without edits.
    messages->Expect(kSave, ui::mrYes);  // leaving role 1
    messages->Expect(kSave, ui::mrYes);  // closing on role 2
    Run([&](TFrMeldingSetting& s) {
        EXPECT_EQ(Titles(s.DBGridRol), QStringList({"Nr.", "Rolnaam", "Beschrijving"}));
        EXPECT_EQ(Column(s.DBGridRol, "Rolnaam"), QStringList({"Begeleider", "Teamleider", "Stagiair"}));
        // Fatal on purpose, because the lines below address tabs 0 to 2 by index.
        ASSERT_EQ(s.PageControl1->count(), 3);
        EXPECT_EQ(s.PageControl1->tabText(0), "Algemene meldingen");
        EXPECT_EQ(s.PageControl1->tabText(1), "Cliënten meldingen");
        EXPECT_EQ(s.PageControl1->tabText(2), "Medewerker meldingen");
        EXPECT_EQ(s.PageControl1->currentIndex(), 0);
        TFrMeldAlg& alg = *s.FrMeldAlg1;
        EXPECT_EQ(Titles(alg.DBGrid1), QStringList({"Selectie", "Groep", "Melding"}));
        // Group order of the code table (OZL, WMO, Project), then Nr; every general category.
        EXPECT_EQ(alg.Categories(), QList<int>({202, 201, 204, 203}));
        // 203 comes last although its Nr 0 is the lowest, because group goes before Nr. Within
        // OZL, 202 (Nr 1) precedes 201 (Nr 2).
        EXPECT_EQ(Column(alg.DBGrid1, "Groep"), QStringList({"OZL", "OZL", "WMO", "Project"}));
        // Read against the order 202, 201, 204, 203: the one "Ja" is 201, the general category
        // role 1 starts with.
        EXPECT_EQ(Choices(alg), QStringList({"--", "Ja", "--", "--"}));
        EXPECT_EQ(Captions(alg.PMSel), QStringList({"Melding niet selecteren", "Melding selecteren"}));
        EXPECT_EQ(Captions(alg.PMList), QStringList({"Selecteer niets", "Selecteer alles"}));

        ASSERT_NO_FATAL_FAILURE(Pick(alg, 202, "miSelJa"));
        ASSERT_NO_FATAL_FAILURE(Pick(alg, 201, "miSelNone"));
        EXPECT_TRUE(Stored(1).contains("201:0")) << "nothing is written before the role changes";
        ASSERT_NO_FATAL_FAILURE(SelectRol(s, 3));
        // "Ja" is a row with Recht 0 and "--" is no row at all, so 202 appears and 201 disappears.
        // Rows 211, 221 and 222 belong to the other tabs and must survive a save of this one.
        EXPECT_EQ(Stored(1), QStringList({"202:0", "211:1", "221:2", "222:0"}));
        EXPECT_EQ(Choices(alg), QStringList({"--", "--", "--", "--"})) << "a role without rows";
        ASSERT_NO_FATAL_FAILURE(SelectRol(s, 2));  // no edits on role 3: no question
        EXPECT_EQ(Choices(alg), QStringList({"Ja", "--", "--", "--"}));
        Menu(alg.PMList, "miAllJa");  // no question of its own
        EXPECT_EQ(Choices(alg), QStringList({"Ja", "Ja", "Ja", "Ja"}));
    });
    // Role 2 already had 202, so setting everything to "Ja" adds three rows and must leave 202
    // there once.
    EXPECT_EQ(Stored(2), QStringList({"201:0", "202:0", "203:0", "204:0"}));
    // Merely showing a role must not create rows for it.
    EXPECT_EQ(Stored(3), QStringList());
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(MeldingenInstelTest, AnsweringNoDiscardsTheEditsOfThatRoleAndLeavingTheTabAsks) {
    // One answer is enough: after "No" the edits are gone, so neither going back to the first tab
    // nor closing asks again.
    messages->Expect(kSave, ui::mrNo);
    Run([&](TFrMeldingSetting& s) {
        ASSERT_NO_FATAL_FAILURE(Pick(*s.FrMeldAlg1, 202, "miSelJa"));
        ASSERT_NO_FATAL_FAILURE(Pick(*s.FrMeldAlg1, 201, "miSelNone"));
        // Changed elsewhere meanwhile: the employee tab reads the stored state when it loads.
        CustomerExec("update rol_meldingen set Recht = 1 where Rol_Id = 1 and Melding_Id = 221");
        s.PageControl1->setCurrentIndex(2);
        EXPECT_EQ(messages->Pending(), 0) << "asked on leaving the tab";
        // 221 was "Teams" (Recht 2) at the start; "Eigen" here can only come from the update to
        // Recht 1 just made, so the tab did not reuse older values.
        EXPECT_EQ(Choices(*s.FrMeldMedw1), QStringList({"Eigen", "Altijd"}));
        s.PageControl1->setCurrentIndex(0);
        EXPECT_EQ(Choices(*s.FrMeldAlg1), QStringList({"--", "Ja", "--", "--"})) << "the stored choices again";
    });
    // 201 is back and 202 absent, as before the edits. The 1 for 221 comes from the direct update
    // above and not from the window.
    EXPECT_EQ(Stored(1), QStringList({"201:0", "211:1", "221:1", "222:0"}));
}

// Each choice of the client and employee tabs and the Recht it stores; rows for a category
// changed away from "Teams" keep their teams.
TEST_F(MeldingenInstelTest, ClientAndEmployeeChoicesStoreTheirRecht) {
    Run([&](TFrMeldingSetting& s) {
        s.PageControl1->setCurrentIndex(1);
        TFrMeldClient& client = *s.FrMeldClient1;
        // 212 is listed here even though its Alarm is 2; that value keeps it out of the signal
        // window, not out of this tab.
        EXPECT_EQ(client.Categories(), QList<int>({211, 212}));
        EXPECT_EQ(Choices(client), QStringList({"Eigen", "--"}));
        EXPECT_EQ(Captions(client.PMSel),
                  QStringList({"Geen melding", "Altijd een melding", "Melding van eigen cliënten"}));
        EXPECT_EQ(Captions(client.PMList),
                  QStringList({"Zet alles op '--'", "Zet alles op Altijd", "Zet alles op Eigen"}));
        // A question answered No sets nothing.
        messages->Expect("Alle meldingen op \"Eigen clienten\" zetten?", ui::mrNo);
        Menu(client.PMList, "miAllEigen");
        EXPECT_EQ(Choices(client), QStringList({"Eigen", "--"}));
        ASSERT_NO_FATAL_FAILURE(Pick(client, 211, "miSelAltijd"));
        ASSERT_NO_FATAL_FAILURE(Pick(client, 212, "miSelEigen"));

        messages->Expect(kSave, ui::mrYes);  // leaving the client tab
        s.PageControl1->setCurrentIndex(2);
        TFrMeldMedw& medw = *s.FrMeldMedw1;
        // The two employee rows of role 1 as text: Recht 2 for 221 reads "Teams", Recht 0 for 222
        // reads "Altijd".
        EXPECT_EQ(Choices(medw), QStringList({"Teams", "Altijd"}));
        EXPECT_EQ(Captions(medw.PMSel),
                  QStringList({"Geen melding", "Altijd een melding", "Melding van medewerkers uit het eigen team",
                               "Melding van medewerkers uit de geselecteerde teams"}));
        EXPECT_EQ(Captions(medw.PMList), QStringList({"Zet alles op '--'", "Zet alles op Altijd",
                                                      "Zet alles op Eigen", "Zet alles op Teams"}));
        ASSERT_NO_FATAL_FAILURE(Pick(medw, 221, "miSelEigen"));
        ASSERT_NO_FATAL_FAILURE(Pick(medw, 222, "miSelNone"));
        // With 221 on "Eigen" and 222 on "--" no category uses "Teams" any more, so the team panel
        // has to be hidden.
        EXPECT_FALSE(medw.PTeams->isVisible());
        messages->Expect(kSave, ui::mrYes);  // closing on the employee tab
    });
    // Row by row: 211 went from "Eigen" 1 to "Altijd" 0, 212 is new with "Eigen" 1, 221 went from
    // "Teams" 2 to "Eigen" 1, and the row of 222 is gone. 201 belongs to the general tab and is
    // untouched.
    EXPECT_EQ(Stored(1), QStringList({"201:0", "211:0", "212:1", "221:1"}));
    EXPECT_EQ(Teams(1, 221), QList<int>({1, 3}));
}

TEST_F(MeldingenInstelTest, TeamListFollowsTheCategoryAndIsSavedWithoutAQuestion) {
    Run([&](TFrMeldingSetting& s) {
        s.PageControl1->setCurrentIndex(2);
        TFrMeldMedw& medw = *s.FrMeldMedw1;
        // 221 is current and "Teams": its teams, of the visible regions and active only.
        EXPECT_TRUE(medw.PTeams->isVisible());
        EXPECT_EQ(medw.TeamCategory(), 221);
        EXPECT_EQ(Titles(medw.DBGrid2), QStringList({"Selectie", "Team"}));
        EXPECT_EQ(Column(medw.DBGrid2, "Team"), QStringList({"Team Noord", "Team Zuid"}));
        // Teams 1 and 3 are stored for 221, but Oost is not in the list, so a single "Ja" remains
        // visible.
        EXPECT_EQ(Column(medw.DBGrid2, "Selectie"), QStringList({"Ja", "--"}));
        ASSERT_NO_FATAL_FAILURE(ClickTeam(medw, "Team Zuid"));
        EXPECT_EQ(medw.TeamChoice(2), "Ja");
        // The tick exists on screen only until the user moves to another category.
        EXPECT_EQ(Teams(1, 221), QList<int>({1, 3}));

        ASSERT_NO_FATAL_FAILURE(GoTo(medw, 222));  // saves the team list: no question
        EXPECT_EQ(Teams(1, 221), QList<int>({1, 2, 3})) << "Oost, outside the regions, keeps its row";
        EXPECT_FALSE(medw.PTeams->isVisible());
        EXPECT_EQ(medw.TeamCategory(), 221) << "the list still belongs to the category loaded last";

        // Choosing "Teams" is enough to load the team list for 222, without first moving to
        // another row.
        ASSERT_NO_FATAL_FAILURE(Pick(medw, 222, "miSelTeams"));
        EXPECT_TRUE(medw.PTeams->isVisible());
        EXPECT_EQ(medw.TeamCategory(), 222);
        EXPECT_EQ(Column(medw.DBGrid2, "Selectie"), QStringList({"--", "--"})) << "none stored for it";
        ASSERT_NO_FATAL_FAILURE(ClickTeam(medw, "Team Noord"));
        // The team list's menu asks first.
        messages->Expect("Alle teams selecteren?", ui::mrNo);
        Menu(medw.PMTeams, "miTeamsAll");
        // Answering "No" must keep the tick just set on Noord as well as leave Zuid unticked.
        EXPECT_EQ(Column(medw.DBGrid2, "Selectie"), QStringList({"Ja", "--"}));

        messages->Expect(kSave, ui::mrYes);  // the choice of 222 changed
        // One role change saves two things: the choice of 222, which asks, and its team list,
        // which is written along with it.
        ASSERT_NO_FATAL_FAILURE(SelectRol(s, 2));
        EXPECT_EQ(Teams(1, 222), QList<int>({1}));
        // 222 went from Recht 0 to 2, while 221 keeps Recht 2 because only its teams were edited.
        EXPECT_EQ(Stored(1), QStringList({"201:0", "211:1", "221:2", "222:2"}));
        EXPECT_EQ(Choices(medw), QStringList({"--", "--"}));
        EXPECT_FALSE(medw.PTeams->isVisible());
    });
    // Role 2 was shown while the list had last belonged to role 1, so no team rows may end up
    // under role 2.
    EXPECT_EQ(Teams(2, 221), QList<int>());
}

TEST_F(MeldingenInstelTest, SettingEveryCategoryToTeamsClearsTheTicksOnScreen) {
    messages->Expect("Alle meldingen op \"Geselecteerde Teams\" zetten?", ui::mrYes);
    // The save question comes at closing, because 222 changed from "Altijd" to "Teams".
    messages->Expect(kSave, ui::mrYes);
    Run([&](TFrMeldingSetting& s) {
        s.PageControl1->setCurrentIndex(2);
        TFrMeldMedw& medw = *s.FrMeldMedw1;
        Menu(medw.PMList, "miAllTeams");
        EXPECT_EQ(Choices(medw), QStringList({"Teams", "Teams"}));
        EXPECT_EQ(Column(medw.DBGrid2, "Selectie"), QStringList({"--", "--"}));
        // Clearing the ticks counts as an edit of the team list. Without that, the stored row for
        // Noord would stay while the screen shows it unticked.
        EXPECT_TRUE(medw.TeamsChanged());
    });
    // Of the stored teams 1 and 3, Noord is removed because it was listed and is now unticked.
    // Oost was not listed, so its row stays.
    EXPECT_EQ(Teams(1, 221), QList<int>({3}));
    EXPECT_EQ(Stored(1), QStringList({"201:0", "211:1", "221:2", "222:2"}));
}

// A save whose statements do not all go through changes nothing and says so.
TEST_F(MeldingenInstelTest, AFailingSaveLeavesTheStoredSettingsAsTheyWere) {
    // One failing save: the trigger that refuses a statement, the user actions that lead to the
    // save, and a reader of the stored data that is compared before and after.
    struct Case {
        const char* what;
        const char* trigger;
        std::function<void()> act;
        std::function<QStringList()> state;
    };
    // The triggers stay in place while later cases run. That works because each is on a different
    // table and no later case writes to an earlier one's table.
    const Case cases[] = {
        {"role choices: the insert of 203 is refused after the delete of 201",
         "CREATE TRIGGER rm_refuse BEFORE INSERT ON rol_meldingen FOR EACH ROW "
         "IF NEW.Melding_Id = 203 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'; END IF",
         [&] {
             messages->Expect(kSave, ui::mrYes);
             messages->Expect(meldsel::SaveFailed, ui::mrOk);
             Run([&](TFrMeldingSetting& s) {
                 // Removing 201 and adding 204 are statements that would succeed on their own. If
                 // the save were not undone as a whole, 201 would be missing from the stored rows
                 // afterwards.
                 ASSERT_NO_FATAL_FAILURE(Pick(*s.FrMeldAlg1, 201, "miSelNone"));
                 ASSERT_NO_FATAL_FAILURE(Pick(*s.FrMeldAlg1, 204, "miSelJa"));
                 ASSERT_NO_FATAL_FAILURE(Pick(*s.FrMeldAlg1, 203, "miSelJa"));
             });
         },
         [] { return Stored(1); }},
        {"teams: the insert of Zuid is refused after the delete of Noord",
         "CREATE TRIGGER rt_refuse BEFORE INSERT ON rol_team FOR EACH ROW "
         "IF NEW.Team_Id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'; END IF",
         [&] {
             // No save question is queued here, since a team list is saved without one; the
             // failure message is the only dialog expected.
             messages->Expect(meldsel::SaveFailed, ui::mrOk);
             Run([&](TFrMeldingSetting& s) {
                 s.PageControl1->setCurrentIndex(2);
                 ASSERT_NO_FATAL_FAILURE(ClickTeam(*s.FrMeldMedw1, "Team Noord"));
                 ASSERT_NO_FATAL_FAILURE(ClickTeam(*s.FrMeldMedw1, "Team Zuid"));
                 // Moving to 222 is what triggers the save of the team list of 221.
                 ASSERT_NO_FATAL_FAILURE(GoTo(*s.FrMeldMedw1, 222));
             });
         },
         [] {
             QStringList out;
             // Converted to text so that all cases can share one state type.
             for (int t : Teams(1, 221)) out << QString::number(t);
             return out;
         }},
        {"signal flags: the update of 222 is refused after those before it",
         "CREATE TRIGGER meld_refuse BEFORE UPDATE ON meldingen FOR EACH ROW "
         "IF NEW.Ident = 222 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'; END IF",
         [&] {
             messages->Expect(kSave, ui::mrYes);
             messages->Expect(meldsel::SaveFailed, ui::mrOk);
             // Switches off 211 and 222, the listed categories with Alarm 1. The update of 222 is
             // refused, so 211 has to be back at 1 afterwards.
             RunSignaal([&](TFrSignalering& f) { Menu(f.PMList, "miAllNone"); });
         },
         [] { return Alarms(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(c.trigger);
        // The state is read again for each case rather than compared with fixed values. Data is
        // not refilled between cases, so each relies on the one before having changed nothing.
        const QStringList before = c.state();
        c.act();
        EXPECT_EQ(c.state(), before);
        EXPECT_EQ(messages->Pending(), 0);
    }
    // The same edits go through once nothing refuses them.
    CustomerExec("DROP TRIGGER rm_refuse");
    // The other two triggers still exist, but this edit writes to neither of their tables;
    // TearDown removes them.
    messages->Expect(kSave, ui::mrYes);
    Run([&](TFrMeldingSetting& s) {
        EXPECT_EQ(Choices(*s.FrMeldAlg1), QStringList({"--", "Ja", "--", "--"})) << "reloaded from the database";
        ASSERT_NO_FATAL_FAILURE(Pick(*s.FrMeldAlg1, 203, "miSelJa"));
    });
    // 203 is now stored, and 201 is still there because this time it was not deselected.
    EXPECT_EQ(Stored(1), QStringList({"201:0", "203:0", "211:1", "221:2", "222:0"}));
}

// The notification store reads the role settings for every notification, so what this window
// saves counts for the next one, in the same run.
TEST_F(MeldingenInstelTest, TheNotificationStoreUsesSavedSettingsWithoutARestart) {
    // These globals are not made by SetUp, so the test creates them itself and has to delete them
    // at the end.
    FNotesGen = new TFNotesGen;
    FNotes = new TFNotes;
    FNotes->Init();
    const QDateTime when(QDate(2024, 5, 6), QTime(9, 0));
    // The notification is for category 202 (NoteArea 1, NoteCat 2). The result counts the notes
    // made: just employee 20, whose role 2 has 202.
    EXPECT_EQ(FNotes->InsertMelding(0, 1, 2, 0, 0, when, "Eerste"), 1);  // role 2 only
    EXPECT_EQ(Count("notes", "OwnerId = 10"), 0);

    messages->Expect(kSave, ui::mrYes);
    Run([&](TFrMeldingSetting& s) { ASSERT_NO_FATAL_FAILURE(Pick(*s.FrMeldAlg1, 202, "miSelJa")); });
    // The same call with the same store object now reaches employees 10 and 20, so the result goes
    // from 1 to 2.
    EXPECT_EQ(FNotes->InsertMelding(0, 1, 2, 0, 0, when, "Tweede"), 2);
    EXPECT_EQ(Count("notes", "OwnerId = 10 and Beschrijving = 'Tweede'"), 1);

    // Deleted in the reverse order of creation and set to null, so no later code finds a dangling
    // global.
    delete FNotes;
    FNotes = nullptr;
    delete FNotesGen;
    FNotesGen = nullptr;
}

TEST_F(MeldingenInstelTest, SignalListWritesTheFlagsOnlyAfterYesAndTheAlertRuleFollows) {
    // Opening and closing without a click asks nothing and writes nothing.
    RunSignaal([&](TFrSignalering& f) {
        EXPECT_EQ(Titles(f.DBGrid1), QStringList({"Signalering", "Groep", "Beschrijving"}));
        EXPECT_EQ(f.DBGrid1->toolTip(),
                  "klik met de linker muistoets in de selectie kolom om rechten te (de)selecteren.");
        // Every area; 212 (Alarm 2) is not listed.
        EXPECT_EQ(f.Categories(), QList<int>({202, 201, 211, 204, 203, 221, 222}));
        // In the order just checked, the two "Ja" entries are 211 and 222, the categories with
        // Alarm 1.
        EXPECT_EQ(Column(f.DBGrid1, "Signalering"), QStringList({"--", "--", "Ja", "--", "--", "--", "Ja"}));
    });
    const QStringList stored = Alarms();

    // A click toggles; No writes nothing.
    messages->Expect(kSave, ui::mrNo);
    RunSignaal([&](TFrSignalering& f) {
        // Rows 1 and 2 are 201 and 211, so the two clicks cover both directions: "--" to "Ja" and
        // "Ja" to "--".
        drive::ClickCell(f.DBGrid1, 1, 0);
        EXPECT_EQ(f.Choice(201), "Ja");
        drive::ClickCell(f.DBGrid1, 2, 0);
        EXPECT_EQ(f.Choice(211), "--");
        EXPECT_TRUE(f.Changed());
    });
    EXPECT_EQ(Alarms(), stored);

    db::Query alerts(&FData->DBConnection), meld(&FData->DBConnection);
    alerts.SetSQL("select * from alerts");
    meld.SetSQL("select * from meldingen");
    TFNotesGen gen;
    // NoteCat 11 is category 211, whose Alarm is still 1 because the edits above were answered
    // with "No", so an alert is written.
    EXPECT_TRUE(gen.UpdateAlert(alerts, meld, 0, 1, 100, 11, "Signaal"));
    EXPECT_EQ(Count("alerts"), 1);

    messages->Expect(kSave, ui::mrYes);
    RunSignaal([&](TFrSignalering& f) {
        // Setting everything on and then off leaves the final state as the one to save; the values
        // in between must not reach the table.
        Menu(f.PMList, "miAllJa");
        Menu(f.PMList, "miAllNone");  // no questions of their own
    });
    // 211 and 222 go from 1 to 0. 212 keeps its 2, because a category that is not listed must not
    // be overwritten by "all".
    EXPECT_EQ(Alarms(), QStringList({"201:0", "202:0", "203:0", "204:0", "211:0", "212:2", "221:0", "222:0"}));
    // Closes the result set that was read before the save, so the rule does not go on working with
    // the old Alarm 1 of 211.
    meld.Close();
    // True is returned here too, although nothing is written, so the row count is what tells the
    // two cases apart.
    EXPECT_TRUE(gen.UpdateAlert(alerts, meld, 0, 1, 101, 11, "Signaal"));
    EXPECT_EQ(Count("alerts"), 1) << "no alert once the flag is off";
}

TEST_F(MeldingenInstelTest, WithoutTheRightNeitherWindowOpens) {
    // An empty list leaves just the row 0 in the rights query, so neither of the two settings
    // rights is found.
    Grant({});
    ui::ModalDriver driver;  // any window shown fails the test
    form->Start();
    signaal->Start();
    EXPECT_EQ(driver.Shown(), 0);
    // The frame pointer is still null, which shows that the right is checked before the window's
    // contents are built.
    EXPECT_EQ(form->FrMeldingSetting1, nullptr);
}

}  // namespace
