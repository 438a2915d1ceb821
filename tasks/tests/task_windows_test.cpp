// Tests of the task editor, the completion dialog and view, the task profiles and the task manager
// on MariaDB, the windows driven offscreen: storing rules, numbering of arriving rows in one
// transaction, completion cases, status marks and colours, drags onto trajectories and profiles.
#include "tasks/dossier_taak_afh.h"
#include "tasks/dossier_taak_dialog.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"
#include "tasks/taken_manager.h"
#include "tasks/taken_profiel.h"

#include "core/ui/edit_common.h"
#include "core/ui/edit_nr_text.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/memtable.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using coretest::CustomerValue;

// Fixture for the task windows. A test gets client 1 with trajectories 100 and 101, writes its own
// tasks with Task() and reads the outcome back from the database with Nrs() and Row() rather than
// from the windows. Windows run modally, so a test registers a handler on a ModalDriver and the
// messages it expects before making the call that opens them.
class TaskWindowsTest : public coretest::CoreDbTest {
protected:
    // Needs MariaDB. Leaving early on a skip returns from this function only, so a derived SetUp
    // has to check IsSkipped() itself before it touches the database, as TaskProfielTest does.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The triggers go first: a dt_refuse left by a run that broke off could refuse the delete
        // from dossier_taken right after it. Trajectories 100 and 101 differ only in their end
        // date. Team Oost lies in region 3, which group 5 does not have, so it must not turn up in
        // a team choice.
        CustomerExec(
            "drop trigger if exists dt_refuse; drop trigger if exists tp_refuse;"
            "delete from dossier_taken; delete from indhistory; delete from zin; delete from clienten;"
            "delete from taken_profiel; delete from taken_profielreg; delete from teams; delete from medewerkers;"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Jansen', 1, 1);"
            "insert into zin (Client_Id, amDatum, Verantw1_Id) values (1, '2024-01-15', 11);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values"
            " (100, 1, 0, '2025-01-01', '2099-12-31'), (101, 1, 0, '2025-01-01', '2098-12-31');"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noord', 1, 1), (8, 'Zuid', 1, 1),"
            " (9, 'Oost', 3, 1), (10, 'West', 2, 1);"
            // The user sees regions 1 and 2 and both together, not region 3 of team Oost.
            "delete from regios; delete from groep_regios;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into medewerkers (Ident, Naam, Roepnaam) values (5, 'Vries', 'Jan'), (11, 'Bakker', 'Piet'), (12, 'Smit', 'Els');");
        // ASSERT_NO_FATAL_FAILURE is needed because a fatal failure inside Start() or Connect()
        // returns from that function only; without it SetUp would go on with a half-built
        // environment.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // User 5 is also employee 5 in the seed rows, and CompletionCases expects this number in
        // GereedMedw_Id. Group 5 ties the user to regions 1 and 2 through groep_regios.
        FUser->UserData.Ident = 5;
        FUser->UserData.GroepId = 5;
        // TheTeamChoiceOffersTheTeamsOfTheChosenRegionOnly selects in this object by index: 0 is
        // all the user's regions, 1 is Noord, 2 is Zuid.
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }
    // GoogleTest calls TearDown after a skipped SetUp as well, so the triggers are dropped only
    // when the database is up.
    void TearDown() override {
        if (testsupport::TestEnv::Get().ServiceUp("mariadb"))
            CustomerExec("drop trigger if exists dt_refuse; drop trigger if exists tp_refuse;");
        // These windows and the region object hang on global pointers that outlive a test.
        // Deleting them and setting the pointers to null keeps one test's window state out of the
        // next. A pointer that was never filled is harmless, since deleting null does nothing. A
        // new window with a global pointer belongs in this list too.
        for (QObject** p : {reinterpret_cast<QObject**>(&FTakenDef), reinterpret_cast<QObject**>(&FEditDossierTaak),
                            reinterpret_cast<QObject**>(&FDossierTaakDialog), reinterpret_cast<QObject**>(&FEditDossierTaakAfh),
                            reinterpret_cast<QObject**>(&FShowDossierTaak), reinterpret_cast<QObject**>(&FTakenProfiel),
                            reinterpret_cast<QObject**>(&FEditNrText), reinterpret_cast<QObject**>(&FObj_Regio)}) {
            delete *p;
            *p = nullptr;
        }
        // The base class comes last, the reverse of SetUp, so the objects made on top of it are
        // gone before it cleans up.
        CoreDbTest::TearDown();
    }
    // A task of client 1, product 0; extra is "Col = value, ..." on top of the number.
    static void Task(int ident, int traject, int nr, const QString& extra = {}) {
        // Columns that extra does not name get the table's defaults, on which many expected
        // strings rest: a plain task reads back with RelDatum 5 and AltijdActief 1. Task(2, 100,
        // 4) writes Ident 2 with Nr 4 and the description 'Taak 4', as arg() fills both places of
        // %3. Since extra is filled in last, a percent sign in it is not taken for a place marker.
        coretest::Databases::Get().customer->Exec(
            QString("insert into dossier_taken set Ident = %1, Client_Id = 1, Product = 0, Traject_Id = %2, Nr = %3, Omschrijving = 'Taak %3'%4")
                .arg(ident)
                .arg(traject)
                .arg(nr)
                .arg(extra.isEmpty() ? QString() : ", " + extra));
    }
    static void ProfielTask(int ident, int profiel, int nr, const QString& extra = {}) {
        // Works as Task() does, but a profile's task has no client, product or trajectory, only
        // its Profiel_Id. KoppelTaak in extra refers to a number within the same profile, not to
        // an Ident.
        coretest::Databases::Get().customer->Exec(
            QString("insert into taken_profielreg set Ident = %1, Profiel_Id = %2, Nr = %3, Omschrijving = 'P%3'%4")
                .arg(ident)
                .arg(profiel)
                .arg(nr)
                .arg(extra.isEmpty() ? QString() : ", " + extra));
    }
    // "Nr:KoppelTaak" of a trajectory's tasks in the order they were written.
    static QString Nrs(int traject) {
        // Sorting by Ident rather than Nr shows which row got which number: in "1:0 2:0 3:4" the
        // third row written has number 3 and waits for task number 4. A moved task keeps its
        // Ident, so it can come before tasks that were in the trajectory already.
        return CustomerValue(QString("select group_concat(Nr, ':', KoppelTaak order by Ident separator ' ') from dossier_taken"
                                     " where Traject_Id = %1")
                                 .arg(traject));
    }
    static QString ProfielNrs(int profiel) {
        return CustomerValue(QString("select group_concat(Nr, ':', KoppelTaak order by Ident separator ' ') from taken_profielreg"
                                     " where Profiel_Id = %1")
                                 .arg(profiel));
    }
    static QString Row(int ident, const QString& columns) {
        // concat_ws leaves out NULL columns together with their separator, so a NULL shows as a
        // missing part that shifts the rest, not as an empty place.
        return CustomerValue(QString("select concat_ws('|', %1) from dossier_taken where Ident = %2").arg(columns).arg(ident));
    }
    // An open query on one task, as the lists hand it to the dialogs.
    std::unique_ptr<db::Query> OneTask(int ident) {
        // The update table and key field let a dialog write its changes back through this query.
        // GereedName is added as an empty column on top of the table's own. The check is an EXPECT
        // because an ASSERT can only be used in a function that returns void.
        auto q = std::make_unique<db::Query>(&FData->DBConnection);
        q->SetUpdateTable("dossier_taken");
        q->SetKeyFields("Ident");
        EXPECT_TRUE(FData->SetSQL(*q, "select t.*, '' as GereedName from dossier_taken t where t.Ident = :I", {{"I", ident}}));
        return q;
    }
};

// ---- arriving rows and their numbers --------------------------------------------------------------

TEST_F(TaskWindowsTest, ProfileTasksTakeFreeNumbersAndFollowEachOtherInOneTransaction) {
    CustomerExec("insert into taken_profiel (Ident, Nr, Oms) values (1, 1, 'Intake');");
    ProfielTask(501, 1, 1);
    ProfielTask(502, 1, 2);
    ProfielTask(503, 1, 3, "AltijdActief = 0, KoppelTaak = 1");
    Task(1, 100, 1);
    Task(2, 100, 2);
    // Numbers 1 and 2 are taken in trajectory 100, so 501 and 502 become 4 and 5, while 503 keeps
    // its free number 3. Its KoppelTaak 1 meant task 501 in the profile and therefore has to
    // become 4, the number 501 received. The result is the number of tasks added.
    EXPECT_EQ(EditDossierTaak().AddProfielTaken(1, {501, 502, 503}, 0, 100, 1), 3);
    EXPECT_EQ(Nrs(100), "1:0 2:0 4:0 5:0 3:4");

    // The renumbering refused: nothing of the insertion stays, so no negative number either.
    CustomerExec("delete from dossier_taken where Ident > 2;"
                 "create trigger dt_refuse before update on dossier_taken for each row"
                 " begin if new.Nr = 5 then signal sqlstate '45000' set message_text = 'refused'; end if; end");
    // The trigger lets inserts pass and refuses only an update to number 5, the one meant for 502.
    // The call thus fails after rows have been written, and the result 0 together with the two
    // original tasks shows that these were rolled back.
    EXPECT_EQ(EditDossierTaak().AddProfielTaken(1, {501, 502, 503}, 0, 100, 1), 0);
    EXPECT_EQ(Nrs(100), "1:0 2:0");
}

TEST_F(TaskWindowsTest, MovedTasksKeepFreeNumbersOrTakeNewOnesAfterTheHighest) {
    for (int nr = 1; nr <= 3; ++nr) Task(nr, 100, nr);
    Task(9, 100, 9);
    for (int nr = 1; nr <= 4; ++nr) Task(10 + nr, 101, nr);
    // Numbers 2 and 3 exist in trajectory 101, whose highest is 4, so the moved tasks become 6 and
    // 7 and 5 stays open. They head the next list because their Idents 2 and 3 are lower than 11
    // to 14. The target trajectory is the last argument here, whereas CopyTaken and
    // AddProfielTaken have it before the last.
    ASSERT_TRUE(EditDossierTaak().MoveTaken({2, 3}, 0, 1, 101));
    EXPECT_EQ(Nrs(100), "1:0 9:0");
    EXPECT_EQ(Nrs(101), "6:0 7:0 1:0 2:0 3:0 4:0");
    // Number 9 is free in trajectory 101, so this task moves without being renumbered.
    ASSERT_TRUE(EditDossierTaak().MoveTaken({9}, 0, 1, 101));
    EXPECT_EQ(Row(9, "Nr, Traject_Id"), "9|101");
    // Negative numbers may exist only during a renumbering; one left behind would mean that a move
    // stopped halfway.
    EXPECT_EQ(CustomerValue("select count(*) from dossier_taken where Nr < 0"), "0");
}

TEST_F(TaskWindowsTest, CopiesKeepTheirReferences) {
    Task(1, 100, 1);
    Task(2, 100, 2);
    Task(3, 100, 3, "AltijdActief = 0, KoppelTaak = 2");
    // The copy of task 3 gets 5, as 3 is taken and is also the highest. Its reference stays 2: the
    // copy lands in the same trajectory, where number 2 is still the task meant.
    ASSERT_TRUE(EditDossierTaak().CopyTaken({3}, 0, 100, 1));
    EXPECT_EQ(Nrs(100), "1:0 2:0 3:2 5:2");

    CustomerExec("insert into taken_profiel (Ident, Nr, Oms) values (1, 3, 'Intake');");
    ProfielTask(501, 1, 1);
    ProfielTask(502, 1, 2);
    ProfielTask(503, 1, 3, "AltijdActief = 0, KoppelTaak = 2");
    // A new profile starts without tasks, so nothing collides and numbers 1 to 3 and the reference
    // to 2 are taken over unchanged. The profile's own Nr stays 3 as well; only the description
    // gets an addition. The result is the Ident of the new profile, with 0 for a failure.
    const int copy = EditDossierTaak().CopyProfiel(1);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(CustomerValue(QString("select concat(Nr, '|', Oms) from taken_profiel where Ident = %1").arg(copy)), "3|Intake (kopie)");
    EXPECT_EQ(ProfielNrs(copy), "1:0 2:0 3:2");
}

TEST_F(TaskWindowsTest, DeletingAHeadAsksForItsCopies) {
    struct Case {
        int answer;
        const char* left;  // "Nr:Repeat_Id" of what stays
    };
    // Answer 6 is yes and 7 is no. Yes removes the head and both copies, including copy 4 that is
    // already done. No removes the head alone and leaves its copies as ordinary tasks.
    for (const Case& c : {Case{6, "1:0"}, Case{7, "1:0 3:0 4:0"}}) {
        SCOPED_TRACE(c.answer);
        CustomerExec("delete from dossier_taken");
        Task(1, 100, 1);
        // Repeat_Id holds the Ident of the head, so a head points to itself; tasks 3 and 4 point
        // to 2 and are its copies.
        Task(2, 100, 2, "Repeat_Id = 2, RepeatToEnd = 1, RepeatDelta = 1");
        Task(3, 100, 3, "Repeat_Id = 2, Repeat_Nr = 2, RepeatToEnd = 1, RepeatDelta = 1");
        Task(4, 100, 4, "Repeat_Id = 2, Repeat_Nr = 2, RepeatToEnd = 1, RepeatDelta = 1, Gereed = 1");
        messages->Expect("Taak 2 is een Hoofd-herhaal-taak(H). De bijbehorende herhaal-taken(h) ook verwijderen?", c.answer);
        EXPECT_TRUE(EditDossierTaak().DeleteTaak(2));
        // Adding Repeat_Id and RepeatToEnd checks both in one figure: with no negative values, 0
        // means that both were cleared. A copy that still pointed to the deleted head would show
        // at least 2.
        EXPECT_EQ(CustomerValue("select group_concat(Nr, ':', Repeat_Id + RepeatToEnd order by Nr separator ' ') from dossier_taken"),
                  c.left);
    }
}

// ---- the completion dialog and the view -------------------------------------------------------------

TEST_F(TaskWindowsTest, CompletionCases) {
    const QDate today = QDate::currentDate();
    // A case edits task 2 in the completion dialog and compares two rows afterwards: task 2 itself
    // and task 3, which must follow because it waits for number 2.
    struct Case {
        const char* name;
        QString task;  // the fields of task 2
        QString waiting;  // the fields of task 3, which waits for 2
        std::function<void(TFEditDossierTaakAfh&)> act;
        QString want2, want3;  // Gereed|GereedDatum|GereedMedw_Id|Urgent and Active|Gereed|Datum
    };
    const QString late = today.addDays(-9).toString(Qt::ISODate);
    const QString future = today.addDays(10).toString(Qt::ISODate);
    const QString iso = today.toString(Qt::ISODate);
    // Done sets today's date and user 5 and clears Urgent. Undone sets the employee to 0 and
    // GereedDatum to the later of today and the planned date: planned 9 days ago gives today,
    // planned 10 days ahead gives that day. Task 3 becomes active or inactive with it, and an
    // undone task 2 also takes back a completion of task 3. A remark alone must leave the date
    // 2024-03-10 and employee 12 as they are. 2000-01-01 stands for no date.
    const Case cases[] = {
        {"done late", "Datum = '" + late + "', GereedDatum = '" + late + "', Urgent = 1", "Active = 0",
         [](TFEditDossierTaakAfh& d) { ui::drive::Click(d.CGereed); }, "1|" + iso + "|5|0", "1|0|2000-01-01"},
        {"undone after its date", "Datum = '" + late + "', Gereed = 1, GereedDatum = '2024-03-10', GereedMedw_Id = 12",
         "Active = 1, Gereed = 1, Datum = '2024-04-01'", [](TFEditDossierTaakAfh& d) { ui::drive::Click(d.CGereed); },
         "0|" + iso + "|0|0", "0|0|2000-01-01"},
        {"undone before its date", "Datum = '" + future + "', Gereed = 1, GereedDatum = '2024-03-10', GereedMedw_Id = 12", "Active = 1",
         [](TFEditDossierTaakAfh& d) { ui::drive::Click(d.CGereed); }, "0|" + future + "|0|0", "0|0|2000-01-01"},
        {"remark only", "Datum = '" + late + "', Gereed = 1, GereedDatum = '2024-03-10', GereedMedw_Id = 12", "Active = 1",
         [](TFEditDossierTaakAfh& d) { ui::drive::Type(d.EAfhandeling, "Besproken"); }, "1|2024-03-10|12|0", "1|0|2000-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from dossier_taken");
        Task(2, 100, 2, c.task);
        Task(3, 100, 3, "AltijdActief = 0, KoppelTaak = 2, " + c.waiting);
        auto q = OneTask(2);
        ui::ModalDriver driver;
        // Registered before AfHandelen() because that call returns only after the dialog has
        // closed; the handler runs while it is open and has to end by closing it.
        driver.ExpectForm<TFEditDossierTaakAfh>([&](TFEditDossierTaakAfh& d) {
            c.act(d);
            ui::drive::Click(d.BOK);
        });
        EXPECT_TRUE(EditDossierTaakAfh().AfHandelen(*q));
        EXPECT_EQ(Row(2, "Gereed, GereedDatum, GereedMedw_Id, Urgent"), c.want2);
        EXPECT_EQ(Row(3, "Active, Gereed, Datum"), c.want3);
    }
    // This query was never opened, so it has no current task. AfHandelen() must return false, and
    // no dialog is expected.
    db::Query empty(&FData->DBConnection);
    EXPECT_FALSE(EditDossierTaakAfh().AfHandelen(empty));
}

TEST_F(TaskWindowsTest, TheViewShowsTheHeadsCurrentNumber) {
    // Copy 2 carries Repeat_Nr 4 while its head now has Nr 10. The label must say 10, so it has to
    // come from the head's own row, found through Repeat_Id 1, and not from the number stored in
    // the copy.
    Task(1, 100, 10, "Repeat_Id = 1, RepeatToEnd = 1, RepeatDelta = 1");
    Task(2, 100, 11, "Repeat_Id = 1, Repeat_Nr = 4, RepeatToEnd = 1, RepeatDelta = 1, Gereed = 1, GereedDatum = '2024-05-02'");
    auto q = OneTask(2);
    // The texts are copied inside the handler, while the window is open, and compared after Show()
    // has returned.
    QString head, done;
    ui::ModalDriver driver;
    driver.ExpectForm<TFShowDossierTaak>([&](TFShowDossierTaak& v) {
        head = v.LHoofdtaak->text();
        done = v.LGereedOp->text();
        ui::drive::Click(v.BSluiten);
    });
    ShowDossierTaak().Show(*q);
    EXPECT_EQ(head, "Hoofdtaak: 10");
    EXPECT_TRUE(done.startsWith("Gereed gemeld op: 02-05-2024 door ")) << done.toStdString();
    // Done without a date of its own: the empty date is not shown as a real one.
    CustomerExec("update dossier_taken set GereedDatum = '2000-01-01' where Ident = 2");
    auto undated = OneTask(2);
    driver.ExpectForm<TFShowDossierTaak>([&](TFShowDossierTaak& v) {
        done = v.LGereedOp->text();
        ui::drive::Click(v.BSluiten);
    });
    ShowDossierTaak().Show(*undated);
    EXPECT_TRUE(done.startsWith("Gereed gemeld op: onbekend door ")) << done.toStdString();
    // The first argument is the task and the second its head: equal Idents mean the task is the
    // head itself. Once row 1 is deleted there is no number left to look up, and the label shows
    // dashes instead.
    EXPECT_EQ(TFShowDossierTaak::HeadLabel(1, 1), "(Hoofdtaak)");
    CustomerExec("delete from dossier_taken where Ident = 1");
    EXPECT_EQ(TFShowDossierTaak::HeadLabel(2, 1), "Hoofdtaak: ---");
}

// ---- the editor --------------------------------------------------------------------------------------

TEST_F(TaskWindowsTest, EditorLayoutAndStoringRules) {
    // Each case starts from task 3 with number 2 beside two others, changes something in the
    // dialog, confirms and compares the ten stored columns. A plain task would give
    // "5|0|1|0|0|0|0|0|0|0", so any difference from that comes from the case's fields or its
    // action.
    struct Case {
        const char* name;
        QString fields;  // task 3's own fields
        std::function<void(TFDossierTaakDialog&)> act;
        const char* want;  // RelDatum|Taak_Nr|AltijdActief|KoppelTaak|Toegekend|Team_Id|Medw_Id|RepeatToEnd|RepeatEh|Repeat_Id
    };
    // Tasks 1 and 2 have numbers 1 and 4, so a stored 4 proves that the number was written and not
    // Ident 2. Choosing rule 4 without picking a task takes the first other one, number 1, and
    // choosing "Team" likewise takes the first team, 7. A task made repeating becomes its own
    // head, hence Repeat_Id 3. In the last case RepeatEh is 1 although the hidden box stands at 2:
    // the task's Eenheid decides.
    const Case cases[] = {
        {"rule 2 waits for its reference", "Toegekend = 2, Medw_Id = 11",
         [](TFDossierTaakDialog& d) {
             // A rule relative to another task forces the wait: CKoppel is ticked and locked, and
             // KoppelTaak follows the number chosen in CTaakNr. The rule is chosen first because
             // it decides whether that box is shown.
             ui::drive::Choose(d.CWhen, "T.o.v. gereeddatum andere taak");
             ui::drive::Choose(d.CTaakNr, "4");
             EXPECT_TRUE(d.CKoppel->isChecked());
             EXPECT_FALSE(d.CKoppel->isEnabled());
             EXPECT_FALSE(d.CTaakNr->isHidden());
             EXPECT_TRUE(d.DDatum->isHidden());
         },
         "2|4|0|4|2|0|11|0|0|0"},
        {"rule 4 too", "", [](TFDossierTaakDialog& d) { ui::drive::Choose(d.CWhen, "T.o.v. plandatum andere taak"); },
         "4|1|0|1|0|0|0|0|0|0"},
        {"back to an absolute date drops the dependency", "RelDatum = 2, Taak_Nr = 4, AltijdActief = 0, KoppelTaak = 4",
         [](TFDossierTaakDialog& d) {
             // Choosing an absolute date has to undo everything the earlier rule brought: Taak_Nr
             // and KoppelTaak go to 0 and AltijdActief back to 1. A task that kept its KoppelTaak
             // would go on waiting for number 4.
             ui::drive::Choose(d.CWhen, "Absolute datum");
             EXPECT_FALSE(d.CKoppel->isChecked());
             EXPECT_FALSE(d.DDatum->isHidden());
         },
         "3|0|1|0|0|0|0|0|0|0"},
        {"Medewerker to Team clears the employee", "Toegekend = 2, Medw_Id = 11",
         [](TFDossierTaakDialog& d) { ui::drive::Choose(d.CToegekend, "Team"); }, "5|0|1|0|1|7|0|0|0|0"},
        {"another team clears the employee", "Toegekend = 1, Team_Id = 7, Medw_Id = 11",
         [](TFDossierTaakDialog& d) { ui::drive::Choose(d.CTeam, "Zuid"); }, "5|0|1|0|1|8|0|0|0|0"},
        {"the same team keeps the employee", "Toegekend = 1, Team_Id = 7, Medw_Id = 11", [](TFDossierTaakDialog&) {},
         "5|0|1|0|1|7|11|0|0|0"},
        {"a step of 0 is no repetition", "",
         [](TFDossierTaakDialog& d) {
             d.CAdvanced->setChecked(true);
             d.CRepeat->setChecked(true);
             // The tick alone does not make a repetition. With a step of 0 no date would ever
             // follow, so RepeatToEnd, RepeatEh and Repeat_Id are all stored as 0.
             d.ERepeatDelta->setValue(0);
         },
         "5|0|1|0|0|0|0|0|0|0"},
        {"rule 3 has its own repeat unit", "RelDatum = 3, Datum = '2025-03-01'",
         [](TFDossierTaakDialog& d) {
             d.CAdvanced->setChecked(true);
             d.CRepeat->setChecked(true);
             d.ERepeatDelta->setValue(2);
             EXPECT_FALSE(d.CRepeatEh->isHidden());
             ui::drive::Choose(d.CRepeatEh, "maanden");
         },
         "3|0|1|0|0|0|0|1|2|3"},
        {"other rules repeat in the date's unit", "Eenheid = 1",
         [](TFDossierTaakDialog& d) {
             d.CRepeat->setChecked(true);
             d.ERepeatDelta->setValue(2);
             EXPECT_TRUE(d.CRepeatEh->isHidden());
             // Sets the hidden box on purpose to a unit other than the task's own; the expected 1
             // shows that its value is ignored outside rule 3.
             d.CRepeatEh->setCurrentIndex(2);
         },
         "5|0|1|0|0|0|0|1|1|3"},
    };
    // All tasks are written anew for each case, since the edit of the previous one may have
    // changed them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from dossier_taken");
        Task(1, 100, 1);
        Task(2, 100, 4);
        Task(3, 100, 2, c.fields);
        auto q = OneTask(3);
        ui::ModalDriver driver;
        driver.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Dossiertaak");
            c.act(d);
            ui::drive::Click(d.BOK);
        });
        EXPECT_TRUE(EditDossierTaak().Edit(*q));
        EXPECT_EQ(Row(3, "RelDatum, Taak_Nr, AltijdActief, KoppelTaak, Toegekend, Team_Id, Medw_Id, RepeatToEnd, RepeatEh, Repeat_Id"),
                  c.want);
    }
}

TEST_F(TaskWindowsTest, TheTeamChoiceOffersTheTeamsOfTheChosenRegionOnly) {
    // The task is assigned to team 7 of region 1. With region 2 chosen that team must still not be
    // added to the list.
    Task(3, 100, 2, "Toegekend = 1, Team_Id = 7");
    struct Case {
        const char* what;
        int index;  // in the user's regions; -1: no region object
        QStringList teams;
    } cases[] = {
        {"all the user's regions", 0, {"Noord", "West", "Zuid"}},
        {"Noord", 1, {"Noord", "Zuid"}},
        {"Zuid", 2, {"West"}},
        {"without the user's regions", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This case has to stay the last one, because the cases above it call SetIndex() on the
        // object deleted here. TearDown accepts the null pointer.
        if (c.index < 0) {
            delete FObj_Regio;
            FObj_Regio = nullptr;
        } else {
            FObj_Regio->SetIndex(c.index);
        }
        auto q = OneTask(3);
        QStringList teams;
        ui::ModalDriver driver;
        driver.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
            for (int i = 0; i < d.CTeam->count(); ++i) teams << d.CTeam->itemText(i);
            ui::drive::Click(d.BNOK);
        });
        EditDossierTaak().Edit(*q);
        EXPECT_EQ(teams, c.teams);
    }
}

// With answer 7, no, the box springs back and the task stays a copy. With answer 6, yes, Repeat_Id
// and RepeatToEnd become 0 and the task goes on as an ordinary one. Its own date of 1 April 2025
// is kept either way.
TEST_F(TaskWindowsTest, UntickingRepetitionOnACopyAsksFirst) {
    for (int answer : {7, 6}) {
        SCOPED_TRACE(answer);
        CustomerExec("delete from dossier_taken");
        Task(1, 100, 1, "Repeat_Id = 1, RepeatToEnd = 1, RepeatDelta = 1");
        Task(2, 100, 2, "Repeat_Id = 1, Repeat_Nr = 1, RepeatToEnd = 1, RepeatDelta = 1, RelDatum = 3, Datum = '2025-04-01'");
        auto q = OneTask(2);
        messages->Expect("Deze taak uit de groep van heraal-taken verwijderen?", answer);
        ui::ModalDriver driver;
        driver.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
            EXPECT_EQ(d.LHoofdtaak->text(), "(Hoofdtaak= 1)");
            // A copy cannot change the repetition, whose settings belong to the head; leaving the
            // group through CRepeat is what remains possible.
            EXPECT_FALSE(d.PRepeat->isEnabled());
            ui::drive::Click(d.CRepeat);
            EXPECT_EQ(d.CRepeat->isChecked(), answer == 7);
            ui::drive::Click(d.BOK);
        });
        EXPECT_TRUE(EditDossierTaak().Edit(*q));
        EXPECT_EQ(Row(2, "Repeat_Id, RepeatToEnd, Datum"), answer == 6 ? "0|0|2025-04-01" : "1|1|2025-04-01");
    }
}

TEST_F(TaskWindowsTest, NumbersMustBeUniqueAndAboveZeroAndANewTaskTakesTheNext) {
    Task(1, 100, 1);
    Task(2, 100, 3);
    auto q = OneTask(2);
    // The messages are expected in the order of the two attempts below: number 1 belongs to task
    // 1, and 0 is below the lowest allowed number. After each of them the dialog must stay open
    // with nothing stored, so task 2 still has number 3 after the cancel.
    messages->Expect("Het opgegeven taaknr is niet uniek!", 1);
    messages->Expect("Het opgegeven taaknr moet groter dan 0 zijn!", 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
        ui::drive::Type(d.ENr, "1");
        ui::drive::Click(d.BOK);
        ui::drive::Type(d.ENr, "0");
        ui::drive::Click(d.BOK);
        EXPECT_TRUE(d.isVisible());
        ui::drive::Click(d.BNOK);
    });
    EXPECT_FALSE(EditDossierTaak().Edit(*q));
    EXPECT_EQ(Row(2, "Nr"), "3");

    // A new task: the highest number plus 1 and "T.o.v. aanmelddatum"; cancelled it goes again.
    db::Query list(&FData->DBConnection);
    // Insert() adds its row through this list, which therefore needs an update table and a key,
    // just as OneTask() sets them.
    list.SetUpdateTable("dossier_taken");
    list.SetKeyFields("Ident");
    ASSERT_TRUE(FData->SetSQL(list, "select * from dossier_taken where Traject_Id = 100 order by Nr"));
    // Cancelling comes first on purpose. The second round is offered number 4 again, which it
    // would not be if the cancelled row had stayed behind. In the end exactly one task 4 exists.
    for (bool accept : {false, true}) {
        ui::ModalDriver d2;
        d2.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
            EXPECT_EQ(d.ENr->text(), "4");
            EXPECT_EQ(d.CWhen->currentText(), "T.o.v. aanmelddatum");
            ui::drive::Click(accept ? d.BOK : d.BNOK);
        });
        EXPECT_EQ(EditDossierTaak().Insert(list, 0, 100, 1), accept);
    }
    EXPECT_EQ(Nrs(100), "1:0 3:0 4:0");
}

TEST_F(TaskWindowsTest, TheInformationButtonsExplainTheirFields) {
    // Trajectory 0 makes this a task without an indication, which selects the unbound wording of
    // the date rule's explanation. The wait for task 2 fills in the dependency whose button is
    // clicked as well.
    Task(1, 0, 1, "AltijdActief = 0, KoppelTaak = 2");
    Task(2, 0, 2);
    auto q = OneTask(1);
    const QString others =
        "\r\rT.o.v. andere taak gepland = Deze taak wordt pas actief als de andere taak gereed is. De datum van de taak is t.o.v "
        "de plandatum van de andere taak.\r\rT.o.v. andere taak gereed = Deze taak wordt pas actief als de andere taak gereed "
        "is. De datum van de taak is t.o.v de gereed datum van de andere taak.";
    messages
        ->Expect(ui::MessageKind::Information,
                 "Afhankelijk van de categorie wordt de taak in het dossier zichtbaar in de planningslijst van de Trajectplan, "
                 "Evaluatie/rapportage of Facturering.",
                 ui::mrOk)
        .Expect(ui::MessageKind::Information,
                "Dossiertaak is niet aan een indicatie gebonden:\r\r   T.o.v. Aanmelddatum = T.o.v. aanmelddatum.\r\r   T.o.v. "
                "Trajectstart = T.o.v. aanmelddatum+ 3 maand.\r\rT.o.v. Trajecteind = T.o.v. aanmelddatum + 1 jaar." + others,
                ui::mrOk)
        .Expect(ui::MessageKind::Information, "Deze taak wordt herhaald tot het eind van het traject. Deze taak blijft de hoofdtaak.",
                ui::mrOk)
        .Expect(ui::MessageKind::Information,
                "Deze taak wordt pas actief, als de taak waarvan hij afhankelijk is, gereed gemeld is.", ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
        EXPECT_TRUE(d.BInfoWhen->isVisibleTo(&d));
        // The buttons are clicked in the order in which the four messages were registered:
        // category, date rule, repetition, dependency.
        for (QToolButton* b : {d.BInfoCat, d.BInfoWhen, d.BInfoRepeat, d.BInfoKoppel}) ui::drive::Click(b);
        ui::drive::Click(d.BNOK);
    });
    EXPECT_FALSE(EditDossierTaak().Edit(*q));
    // Edit() returns false after a cancel whatever the buttons did; the empty queue is what proves
    // that all four texts were shown.
    EXPECT_EQ(messages->Pending(), 0);
    // The date rule's text by product; another product has only the two rules.
    EXPECT_TRUE(TFDossierTaakDialog::InfoWhen(6, 100).startsWith("Dossiertaak is aan een indicatie gebonden:\r\rT.o.v. "
                                                                  "Aanmelddatum = T.o.v. aanmelddatum.\r\rT.o.v. Trajectstart = "
                                                                  "T.o.v. begindatum van de indicatie.\r\r"));
    EXPECT_TRUE(TFDossierTaakDialog::InfoWhen(5, 3).startsWith("T.o.v. Aanmelddatum = T.o.v. Aanmelddatum.\r\r"));
    EXPECT_TRUE(TFDossierTaakDialog::InfoWhen(4, 3).startsWith("T.o.v. Aanmelddatum = T.o.v. begindatum van het traject."));
    // Compared in full, unlike the three products above, where only the start is checked: product
    // 2 has no rule of its own and gets just the shared text on the two rules about another task.
    EXPECT_EQ(TFDossierTaakDialog::InfoWhen(2, 0), others);
}

TEST_F(TaskWindowsTest, ACircleWrittenPastTheEditorIsOpenedByTheNextUpdate) {
    struct Case {
        const char* name;
        QStringList waits;  // "Nr:KoppelTaak" of tasks 1..n, as a profile copy or SQL left them
        const char* nrs;    // afterwards
        const char* active;
    };
    // The wait that is dropped belongs to the lowest numbered task on the circle itself. In the
    // third case 1 waits for 2 while 2 and 3 wait for each other, so 2 is released and 1 keeps its
    // wait although its number is lower. Only the released task becomes active; the others still
    // wait for a task that is not done.
    const Case cases[] = {
        {"two tasks waiting for each other", {"1:2", "2:1"}, "1:0 2:1", "1,0"},
        {"three on a circle and one waiting beside it", {"1:2", "2:3", "3:1", "4:1"}, "1:0 2:3 3:1 4:1", "1,0,0,0"},
        {"a chain into a circle it is not on", {"1:2", "2:3", "3:2"}, "1:2 2:0 3:2", "0,1,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from dossier_taken");
        // The numbers follow from the position in the list, so only the part after the colon is
        // used; the part before it is there for the reader.
        for (int i = 0; i < c.waits.size(); ++i)
            Task(i + 1, 100, i + 1, "AltijdActief = 0, Active = 0, KoppelTaak = " + c.waits[i].section(':', 1));
        EditDossierTaak().UpdateKoppels(0, 100, 1);
        EXPECT_EQ(Nrs(100), c.nrs);
        EXPECT_EQ(CustomerValue("select group_concat(Active order by Ident) from dossier_taken"), c.active);
        // Once open the circle stays open: the next update changes nothing.
        EditDossierTaak().UpdateKoppels(0, 100, 1);
        EXPECT_EQ(Nrs(100), c.nrs);
        EXPECT_EQ(CustomerValue("select group_concat(Active order by Ident) from dossier_taken"), c.active);
    }
}

// Another workstation completes a task while its wait is worked out here: held uncommitted until
// this workstation waits on it, then committed. The rule decides from the task as it is then, so
// the completion stays.
TEST_F(TaskWindowsTest, ATaskCompletedMeanwhileElsewhereStaysCompleted) {
    Task(1, 100, 1, "Gereed = 1");
    Task(2, 100, 2, "AltijdActief = 0, Active = 0, KoppelTaak = 1");
    // A connection of its own plays the other workstation. Its open transaction holds the lock on
    // row 2 until the commit, and until then nobody else sees the completion.
    auto other = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
    other->StartTransaction();
    other->Execute("update dossier_taken set Gereed = 1, GereedDatum = '2026-03-31' where Ident = 2");
    std::atomic<bool> done{false};
    // The commit must come from a second thread, because ApplyKoppeling() blocks this one on the
    // locked row. The watcher has its own connection and polls every 20 ms until the server
    // reports a lock wait, for at most 600 rounds or about 12 seconds. If the call returns without
    // waiting, done ends the loop early, so the test cannot hang.
    std::thread committer([&] {
        auto watch = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
        for (int i = 0; i < 600 && !done; ++i) {
            const db::Result r = watch->Execute("select count(*) from information_schema.innodb_lock_waits");
            if (!r.rows.isEmpty() && r.rows[0][0].toInt() > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        other->Commit();
    });
    // Task 1 is done, so task 2 may become active. Working from the row as it was before the
    // commit would treat it as not done and could write Gereed 0 over the completion. The expected
    // "1 1 2026-03-31" has both: the new Active and the other workstation's completion.
    EditDossierTaak().ApplyKoppeling(2);
    done = true;
    // Joined before the result is read, so that the commit has certainly happened; a thread
    // destroyed without a join would also end the whole program.
    committer.join();
    EXPECT_EQ(CustomerValue("select concat(Active, ' ', Gereed, ' ', GereedDatum) from dossier_taken where Ident = 2"),
              "1 1 2026-03-31");
}

TEST_F(TaskWindowsTest, AWaitThatClosesACircleIsRefused) {
    // Task 1 waits for 2, task 2 for 3; task 4 waits for nothing.
    Task(1, 100, 1, "AltijdActief = 0, KoppelTaak = 2");
    Task(2, 100, 2, "AltijdActief = 0, KoppelTaak = 3");
    Task(3, 100, 3);
    Task(4, 100, 4);
    auto q = OneTask(3);
    // Task 3 waiting for 2 (directly back) or for 1 (through 2) is refused; for 4 it is stored.
    messages->Expect(TFDossierTaakDialog::CycleText, 1).Expect(TFDossierTaakDialog::CycleText, 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
        d.CKoppel->setChecked(true);
        // These are task numbers, looked up as the items' data and not as their position or text.
        // The dialog stays open after each refusal, so the same window goes on to try 4, which
        // closes no circle and is stored.
        for (int other : {2, 1}) {
            d.CKoppelTaak->setCurrentIndex(d.CKoppelTaak->findData(other));
            ui::drive::Click(d.BOK);
            EXPECT_TRUE(d.isVisible()) << other;
        }
        d.CKoppelTaak->setCurrentIndex(d.CKoppelTaak->findData(4));
        ui::drive::Click(d.BOK);
    });
    EXPECT_TRUE(EditDossierTaak().Edit(*q));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Row(3, "AltijdActief, KoppelTaak"), "0|4");
    EXPECT_EQ(Nrs(100), "1:2 2:3 3:4 4:0");
}

// ---- profiles --------------------------------------------------------------------------------------------

class TaskProfielTest : public TaskWindowsTest {
protected:
    // Adds profile 1 with four tasks, the last waiting for number 2, and profile 2 with a single
    // task number 1, so that a copy between them meets both taken and free numbers.
    void SetUp() override {
        TaskWindowsTest::SetUp();
        if (IsSkipped()) return;
        CustomerExec("insert into taken_profiel (Ident, Nr, Oms) values (1, 1, 'Intake'), (2, 2, 'Evaluatie');");
        ProfielTask(501, 1, 1);
        ProfielTask(502, 1, 2);
        ProfielTask(503, 1, 3);
        ProfielTask(504, 1, 4, "AltijdActief = 0, KoppelTaak = 2");
        ProfielTask(601, 2, 1);
    }
};

TEST_F(TaskProfielTest, ThePickerTicksAllOnAProfileChangeAndNeedsATick) {
    int profiel = 0;
    QList<int> list;
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFTakenProfiel>([&](TFTakenProfiel& p) {
            EXPECT_EQ(p.windowTitle(), "Dossiertaken selecteren");
            // Unticks the first task, 501. Going to profile 2 and back must tick everything again,
            // so this choice is lost; the later ToggleSel(2) unticks 503 and leaves 501, 502 and
            // 504 as the result.
            p.ToggleSel(0);
            EXPECT_TRUE(p.Unticked.contains(501));
            p.QProfielen->Locate("Ident", 2);
            p.QProfielen->Locate("Ident", 1);
            EXPECT_TRUE(p.Unticked.isEmpty());
            p.ToggleSel(2);
            ui::drive::Click(p.BOK);
        });
        EXPECT_TRUE(TakenProfiel().Select(profiel, list));
    }
    EXPECT_EQ(profiel, 1);
    EXPECT_EQ(list, (QList<int>{501, 502, 504}));
    ui::ModalDriver driver;
    driver.ExpectForm<TFTakenProfiel>([&](TFTakenProfiel& p) {
        ui::drive::Click(p.BSelectNone);
        ui::drive::Click(p.BOK);
    });
    // Confirming without a single tick counts as no selection, so the caller gets false just as
    // after a cancel.
    EXPECT_FALSE(TakenProfiel().Select(profiel, list));
}

TEST_F(TaskProfielTest, DraggedTasksFollowTheirReferencesOnlyOntoAnotherProfile) {
    struct Case {
        int targetRow;  // in the profile list
        int profiel;
        const char* want;
    };
    // Tasks 1 and 4 are dragged. In profile 2 number 1 is taken and becomes 6, 4 is free and
    // stays, and the reference to 2 is cleared because that task did not come along. In profile 1
    // both numbers are taken and become 6 and 7, and the reference to 2 is kept because task 2 is
    // there.
    for (const Case& c : {Case{1, 2, "1:0 6:0 4:0"}, Case{0, 1, "1:0 2:0 3:0 4:2 6:0 7:2"}}) {
        SCOPED_TRACE(c.profiel);
        messages->Expect("Taak(en) kopiëren naar een ander profiel?", 6);
        ui::ModalDriver driver;
        driver.ExpectForm<TFTakenProfiel>([&](TFTakenProfiel& p) {
            ui::drive::ClickCell(p.GridTaken, 0, 1);
            // The control key adds the fourth row to the selection instead of replacing the first.
            ui::drive::ClickCell(p.GridTaken, 3, 1, Qt::ControlModifier);
            EXPECT_TRUE(p.GridProfielen->DropRows(p.GridTaken, c.targetRow, 3));
            ui::drive::Click(p.BNOK);
        });
        TakenProfiel().Start();
        EXPECT_EQ(ProfielNrs(c.profiel), c.want);
        // 601 is the highest Ident of the seeded profile tasks, so this removes just the copies
        // and gives the next case the same start.
        CustomerExec("delete from taken_profielreg where Ident > 601");
    }
}

TEST_F(TaskProfielTest, AProfileGoesWithItsTasksOrNotAtAll) {
    struct Case {
        const char* name;
        int answer;
        bool refuse;
        const char* left;  // profiles and tasks of profile 1
    };
    // The counts are all profiles and the tasks of profile 1. "yes" comes last because it uses up
    // the data the other cases need. When the tasks cannot be deleted the profile has to stay too,
    // hence "2|4" for the refusal; after a yes only profile 2 is left.
    for (const Case& c : {Case{"no", 7, false, "2|4"}, Case{"refused", 6, true, "2|4"}, Case{"yes", 6, false, "1|0"}}) {
        SCOPED_TRACE(c.name);
        if (c.refuse)
            CustomerExec("create trigger tp_refuse before delete on taken_profielreg for each row"
                         " signal sqlstate '45000' set message_text = 'refused'");
        messages->Expect("Dossiertaken profiel verwijderen?", c.answer);
        // The text of the database error is not checked; whatever message follows the refusal is
        // answered with 1 until AnswerNone() ends this.
        if (c.refuse) messages->AnswerAll(1);
        ui::ModalDriver driver;
        driver.ExpectForm<TFTakenProfiel>([&](TFTakenProfiel& p) {
            p.ProfielVerwijderen();
            ui::drive::Click(p.BNOK);
        });
        TakenProfiel().Start();
        messages->AnswerNone();
        CustomerExec("drop trigger if exists tp_refuse");
        EXPECT_EQ(CustomerValue("select concat((select count(*) from taken_profiel), '|', (select count(*) from taken_profielreg where"
                                " Profiel_Id = 1))"),
                  c.left);
    }
}

// ---- the manager -------------------------------------------------------------------------------------------

TEST_F(TaskWindowsTest, ManagerStatusMarksAndColours) {
    const QDate today = QDate::currentDate();
    struct Case {
        QString fields;
        const char* status;
        QColor colour;
    };
    const QString past = today.addDays(-3).toString(Qt::ISODate), soon = today.addDays(3).toString(Qt::ISODate),
                  later = today.addDays(30).toString(Qt::ISODate);
    // A date 30 days ahead gives "-", one 3 days ahead no sign and a passed one "?", while done
    // gives "V" and inactive "X" whatever the date. A number in the brackets is the task waited
    // for. After them come <H> for a head or <h4> for a copy with Repeat_Nr 4, and last the star
    // for urgent. Colours follow the same order of cases, so done is green even with a passed
    // date.
    const Case cases[] = {
        {"RelDatum = 3, Datum = '" + later + "'", "[-]", QColor(13, 83, 134)},
        {"RelDatum = 3, Datum = '" + past + "', Urgent = 1", "[?] *", QColor(255, 81, 81)},
        {"RelDatum = 3, Datum = '" + soon + "', AltijdActief = 0, KoppelTaak = 1", "[1]", QColor(186, 160, 16)},
        {"RelDatum = 3, Datum = '" + past + "', AltijdActief = 0, KoppelTaak = 1", "[?, 1]", QColor(255, 81, 81)},
        {"RelDatum = 3, Datum = '" + past + "', Gereed = 1", "[V]", QColor(0, 128, 0)},
        {"Active = 0, AltijdActief = 0, KoppelTaak = 1", "[X, 1]", QColor(Qt::gray)},
        {"RelDatum = 3, Datum = '" + later + "', Repeat_Id = 2, RepeatToEnd = 1", "[-]<H>", QColor(13, 83, 134)},
        {"RelDatum = 3, Datum = '" + past + "', Repeat_Id = 99, Repeat_Nr = 4, Urgent = 1", "[?]<h4> *", QColor(255, 81, 81)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CustomerExec("delete from dossier_taken");
        // Task 1 is done, so a task 2 that waits for it can count as active unless the case sets
        // Active to 0.
        Task(1, 100, 1, "Gereed = 1, GereedDatum = '2024-01-01', RelDatum = 3, Datum = '2024-01-01'");
        Task(2, 100, 2, c.fields);
        ui::ModalDriver driver;
        driver.ExpectForm<TFTakenManager>([&](TFTakenManager& m) {
            EXPECT_EQ(m.windowTitle(), "Dossiertaken beheren");
            ASSERT_TRUE(m.MTrajects->Locate("Ident", 100));
            ASSERT_TRUE(m.QTaken->Locate("Ident", 2));
            // RecNo counts from 1 and grid rows from 0.
            const int row = m.QTaken->RecNo() - 1;
            EXPECT_EQ(m.GridTaken->CellText(row, m.GridTaken->ColumnOfField("Status")), c.status);
            m.GridTaken->clearSelection();
            EXPECT_EQ(m.GridTaken->Model()->StyleOf(row, 0).foreground, c.colour);
            ui::drive::Click(m.BSluiten);
        });
        TakenDef().Start(false, 1, 0, 0);
    }
    // The planned mark shades the date of an open task.
    ui::CellStyle style;
    // Calls the colour rule directly, without a window; only the background is checked, as the
    // planned mark adds that to the colours tested above.
    TFTakenManager::TaskStyle(1, 0, today.addDays(30), 1, 2, true, today, style);
    EXPECT_EQ(style.background, QColor(179, 216, 247));
    // Client 1 has no trajectory for product 2, so Start() reports this and no manager window is
    // expected.
    messages->Expect("Geen traject gevonden?", 1);
    TakenDef().Start(false, 1, 2, 0);
}

// A request without an allocation (or without a product code) is described by its filled parts
// only, without empty places between the commas.
TEST_F(TaskWindowsTest, ManagerDescribesARequestByItsFilledParts) {
    struct Case {
        const char* set;
        const char* oms;
    };
    // The order is allocation number, product code, support. An allocation number of a single
    // space counts as empty, so the third case gives "Dagbesteding" without a comma in front; with
    // all three empty the description is empty too.
    const Case cases[] = {
        {"ToewijzingNummer = '2026-114', ProdCode = '07A02', Ondersteuning = 'Begeleiding individueel'",
         "2026-114, 07A02, Begeleiding individueel"},
        {"ToewijzingNummer = '', ProdCode = '07A02', Ondersteuning = 'Begeleiding individueel'", "07A02, Begeleiding individueel"},
        {"ToewijzingNummer = ' ', ProdCode = '', Ondersteuning = 'Dagbesteding'", "Dagbesteding"},
        {"ToewijzingNummer = '2026-115', ProdCode = '', Ondersteuning = ''", "2026-115"},
        {"ToewijzingNummer = '', ProdCode = '', Ondersteuning = ''", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        CustomerExec(QString("update indhistory set %1 where Ident = 100").arg(c.set));
        ui::ModalDriver driver;
        driver.ExpectForm<TFTakenManager>([&](TFTakenManager& m) {
            ASSERT_TRUE(m.MTrajects->Locate("Ident", 100));
            EXPECT_EQ(m.MTrajects->FieldByName("Oms").AsString(), c.oms);
            ui::drive::Click(m.BSluiten);
        });
        TakenDef().Start(false, 1, 0, 0);
    }
}

TEST_F(TaskWindowsTest, ManagerDragsTasksOntoAnotherTrajectory) {
    for (int nr = 1; nr <= 3; ++nr) Task(nr, 100, nr);
    for (int nr = 1; nr <= 4; ++nr) Task(10 + nr, 101, nr);
    ui::ModalDriver driver;
    driver.ExpectForm<TFTakenManager>([&](TFTakenManager& m) {
        ASSERT_TRUE(m.MTrajects->Locate("Ident", 100));
        // The record number counts from 1 and grid rows from 0, so the number of the current
        // record is at the same time the row index of the next one.
        const int target = m.MTrajects->RecNo() + 0;  // the next row holds 101
        ASSERT_TRUE(m.QTaken->Locate("Ident", 2));
        ui::drive::ClickCell(m.GridTaken, m.QTaken->RecNo() - 1, 0);
        ASSERT_TRUE(m.QTaken->Locate("Ident", 3));
        ui::drive::ClickCell(m.GridTaken, m.QTaken->RecNo() - 1, 0, Qt::ControlModifier);
        // Both tasks collide with numbers in trajectory 101 and become 6 and 7, the same outcome
        // as calling MoveTaken() directly.
        EXPECT_TRUE(m.GridTrajects->DropRows(m.GridTaken, target, -1));
        EXPECT_EQ(m.QTaken->RecordCount(), 1) << "the source trajectory is shown again";
        // The window fits the screen; at the width of a 1024 screen its trajectories' grid has
        // room for five whole rows, also after the window was made taller.
        EXPECT_LE(m.frameGeometry().width(), m.screen()->availableGeometry().width());
        for (int height : {524, 700}) {
            m.resize(1008, height);
            // Without activating the layout and handling the posted events the viewport could
            // still have its old height when it is measured.
            m.layout()->activate();
            QCoreApplication::sendPostedEvents();
            EXPECT_GE(m.GridTrajects->viewport()->height(), 5 * m.GridTrajects->verticalHeader()->defaultSectionSize())
                << "at height " << height;
            // Together with the check above this pins the grid between five and six rows at both
            // heights, so the extra height of the taller window must go to something else.
            EXPECT_LT(m.GridTrajects->viewport()->height(), 6 * m.GridTrajects->verticalHeader()->defaultSectionSize())
                << "at height " << height;
        }
        ui::drive::Click(m.BSluiten);
    });
    TakenDef().Start(false, 1, 0, 0);
    EXPECT_EQ(Nrs(101), "6:0 7:0 1:0 2:0 3:0 4:0");
}

// "Verwijderen" of a task the database refuses to delete is told; one deleted on another
// workstation meanwhile is gone, as asked, without a word.
TEST_F(TaskWindowsTest, ManagerTellsATaskThatWasNotDeleted) {
    for (int nr = 1; nr <= 2; ++nr) Task(nr, 100, nr);
    // Refuses the deletion of task 1 alone, so that task 2 can still be removed by the other
    // workstation.
    CustomerExec("create trigger dt_refuse before delete on dossier_taken for each row begin "
                 "if old.Ident = 1 then signal sqlstate '45000' set message_text = 'geweigerd'; end if; end");
    auto other = SecondWorkstation();
    ui::ModalDriver driver;
    driver.ExpectForm<TFTakenManager>([&](TFTakenManager& m) {
        ASSERT_TRUE(m.MTrajects->Locate("Ident", 100));
        for (int id : {1, 2}) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(m.QTaken->Locate("Ident", id));
            ui::drive::ClickCell(m.GridTaken, m.QTaken->RecNo() - 1, 0);
            // Deleted elsewhere after the row was selected here, so the window still shows the
            // task when Verwijderen() runs. Only the confirmation is expected then, as a task that
            // is already gone counts as deleted.
            if (id == 2) ASSERT_TRUE(other->WriteQuery("delete from dossier_taken where Ident = 2"));
            messages->Expect("Geselecteerde taak verwijderen?", 6);
            if (id == 1) messages->Expect(editdlg::kNotDeleted, ui::mrOk);
            m.Verwijderen();
            EXPECT_EQ(messages->Pending(), 0);
        }
        ui::drive::Click(m.BSluiten);
    });
    TakenDef().Start(false, 1, 0, 0);
    EXPECT_EQ(CustomerValue("select group_concat(Ident) from dossier_taken"), "1");
}

TEST_F(TaskWindowsTest, ManagerHeadNumberRefreshAndRights) {
    // A head every month from 1 March 2025 to the end of 2025's trajectory.
    CustomerExec("update indhistory set EndDate = '2025-06-30' where Ident = 100");
    // The head is on 1 March and the trajectory ends on 30 June, so there are three copies: 1
    // April, 1 May and 1 June. With the head at number 4 they get 6, 7 and 8, and Repeat_Nr in
    // every row is the head's number.
    Task(1, 100, 4, "RelDatum = 3, Datum = '2025-03-01', Repeat_Id = 1, Repeat_Nr = 4, RepeatToEnd = 1, RepeatDelta = 1, RepeatEh = 2, Medw_Id = 11,"
                    " Toegekend = 2");
    TakenDef().UpdateTraject(1, 0, 100);
    EXPECT_EQ(CustomerValue("select group_concat(Nr, ':', Repeat_Nr order by Datum separator ' ') from dossier_taken"),
              "4:4 6:4 7:4 8:4");
    ui::ModalDriver driver;
    driver.ExpectForm<TFTakenManager>([&](TFTakenManager& m) {
        ASSERT_TRUE(m.MTrajects->Locate("Ident", 100));
        ASSERT_TRUE(m.QTaken->Locate("Ident", 1));
        // Opens the editor, where the handler registered further down changes the head's number
        // from 4 to 10.
        m.Wijzigen();
        // "Vernieuwen" makes the open copies again.
        CustomerExec("delete from dossier_taken where Ident <> 1");
        m.Vernieuwen();
        // The head plus the three copies made again; the selection is expected back on the first
        // record.
        EXPECT_EQ(m.QTaken->RecordCount(), 4);
        EXPECT_EQ(m.QTaken->RecNo(), 1);
        // Neither the assignee nor right 61: the read-only view, also for an active task.
        ASSERT_TRUE(m.QTaken->Locate("Ident", 1));
        EXPECT_FALSE(m.MayComplete());
        m.Afhandelen();
        ui::drive::Click(m.BSluiten);
    });
    // Registered after the manager's handler but before Start(), which is what opens the windows.
    // The editor and the view are opened from inside the manager's handler, in this order.
    driver.ExpectForm<TFDossierTaakDialog>([&](TFDossierTaakDialog& d) {
        ui::drive::Type(d.ENr, "10");
        ui::drive::Click(d.BOK);
    });
    driver.ExpectForm<TFShowDossierTaak>([&](TFShowDossierTaak& v) { ui::drive::Click(v.BSluiten); });
    TakenDef().Start(false, 1, 0, 0);
    // The new head number has reached the copies: Repeat_Nr is 10 throughout, and the numbers made
    // again continue at 12, 13 and 14.
    EXPECT_EQ(CustomerValue("select group_concat(Nr, ':', Repeat_Nr order by Datum separator ' ') from dossier_taken"),
              "10:10 12:10 13:10 14:10");
    // The assignee completes.
    FUser->UserData.Ident = 11;
    auto other = SecondWorkstation();
    ui::ModalDriver d2;
    d2.ExpectForm<TFTakenManager>([&](TFTakenManager& m) {
        ASSERT_TRUE(m.MTrajects->Locate("Ident", 100));
        ASSERT_TRUE(m.QTaken->Locate("Ident", 1));
        EXPECT_TRUE(m.MayComplete());
        // The assignee's menu: complete, and switch the planned mark.
        m.UpdateMenu();
        EXPECT_TRUE(m.ActAfhandelen->isEnabled());
        EXPECT_FALSE(m.ActWeergeven->isVisible());
        EXPECT_EQ(m.ActGepland->text(), "Zet dossiertaak op \"Is gepland\"");
        m.ZetGepland();
        EXPECT_EQ(Row(1, "Planned"), "1");
        m.UpdateMenu();
        EXPECT_EQ(m.ActGepland->text(), "Zet dossiertaak op \"Is niet gepland\"");
        // Switched back on another workstation meanwhile: told, not switched again from here.
        ASSERT_TRUE(other->WriteQuery("update dossier_taken set Planned = 0 where Ident = 1"));
        messages->Expect(TFTakenManager::kChangedMeanwhile, ui::mrOk);
        // The window still has Planned as 1, so a plain switch from here would write 0 as well.
        // The stored value could not tell the two apart; the expected message is what shows that
        // the change was noticed.
        m.ZetGepland();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Row(1, "Planned"), "0");
        m.UpdateMenu();
        EXPECT_EQ(m.ActGepland->text(), "Zet dossiertaak op \"Is gepland\"") << "read again";
        // For the assignee this opens the completion dialog instead of the read-only view; the
        // handler below cancels it, so nothing is completed.
        m.Afhandelen();
        ui::drive::Click(m.BSluiten);
    });
    d2.ExpectForm<TFEditDossierTaakAfh>([&](TFEditDossierTaakAfh& a) { ui::drive::Click(a.BNOK); });
    TakenDef().Start(false, 1, 0, 0);
}

}  // namespace
