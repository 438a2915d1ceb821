// Tests of the daily run's reminders of overdue dossier tasks: to the employee or to the team the
// task is assigned to, only for employees whose role receives the task's category.
#include "notifications/daily/tests/daily_checks_fixture.h"

namespace {

using namespace dailychecks;

class DossierTaskChecksTest : public DailyChecksTest {
protected:
    void SetUp() override {
        DailyChecksTest::SetUp();
        // The later tests insert their tasks without deleting first, and one of them counts whole
        // tables, so leftover tasks would change their results.
        CustomerExec("delete from dossier_taken");
    }
    // Joins the owners of a category's notes in ascending id order, so a plain string comparison
    // is enough. Duplicates are kept: a second note to employee 5 would give "5,5" and fail the
    // case. Without notes group_concat yields NULL, which the cases compare with "".
    static QString Owners(int cat) {
        return Value(QString("select group_concat(OwnerId order by OwnerId) from notes where Cat = %1").arg(cat));
    }
};

TEST_F(DossierTaskChecksTest, AnOverdueTaskIsNotedToItsEmployeeOrToTheTeamMembersWhoReceiveIt) {
    struct Case {
        const char* name;
        // Decides the category the run files the task under: 0 gives 148, 6 gives 149, 1 gives
        // 150, 7 gives 151 and 3 gives 152.
        int product;
        // Pasted unchanged into the insert below, so the order of the values must stay that of the
        // last seven columns there.
        const char* task;  // Medw_Id, Team_Id, Toegekend, Datum, Gereed, Active, Melding
        int cat;
        const char* owners;  // "" nobody
    };
    // The run date is 2026-03-29. A task dated 03-28 is one day late and is noted, while one dated
    // 03-29 is not late yet. The last three rows each change one flag of an otherwise overdue
    // task.
    const Case cases[] = {
        {"OZL to Bram", 0, "6, 0, 1, '2026-03-28', 0, 1, 1", 148, "6"},
        {"OMD to Anna", 6, "5, 0, 1, '2026-03-01', 0, 1, 1", 149, "5"},
        {"contract to Eva, whose role does not receive it", 1, "9, 0, 1, '2026-03-01', 0, 1, 1", 150, ""},
        {"general trajectory to team North", 7, "0, 20, 1, '2026-03-28', 0, 1, 1", 151, "5,6"},
        {"UWV to team South: only Cees receives it", 3, "0, 21, 1, '2026-03-28', 0, 1, 1", 152, "7"},
        {"job coaching due today", 5, "5, 0, 1, '2026-03-29', 0, 1, 1", 153, ""},
        {"done", 0, "5, 0, 1, '2026-03-01', 1, 1, 1", 148, ""},
        {"inactive", 0, "5, 0, 1, '2026-03-01', 0, 0, 1", 148, ""},
        {"no reminder asked", 0, "5, 0, 1, '2026-03-01', 0, 1, 0", 148, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share category 148, so notes left from the first one would be counted in
        // the later ones.
        ClearOutput();
        CustomerExec(QString("delete from dossier_taken; insert into dossier_taken (Ident, Client_Id, Product, Traject_Id,"
                             " Omschrijving, Medw_Id, Team_Id, Toegekend, Datum, Gereed, Active, Melding) values"
                             " (881, 301, %1, 44, 'Evaluatie plannen', %2)")
                         .arg(c.product)
                         .arg(c.task));
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        EXPECT_EQ(Owners(c.cat), c.owners);
        // The alert belongs to the task, not to its receivers: team North gets two notes but one
        // alert, and Eva's task raises an alert although nobody gets a note. The || binds before
        // the ?:, so either condition gives 1.
        EXPECT_EQ(AlertsOf(c.cat), *c.owners || QString(c.name).contains("Eva") ? 1 : 0);
    }
    // The text, for an employee and for a team.
    ClearOutput();
    CustomerExec("delete from dossier_taken; insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Omschrijving,"
                 " Medw_Id, Team_Id, Toegekend, Datum, Gereed, Active, Melding) values"
                 " (881, 301, 0, 44, 'Evaluatie plannen', 5, 0, 1, '2026-02-28', 0, 1, 1),"
                 " (882, 301, 6, 45, 'Plan tekenen', 0, 20, 1, '2026-02-28', 0, 1, 1)");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    EXPECT_EQ(NoteOf(148, 301), "Dossiertaak: In het WMO/JW-OZL-traject (Ref.Nr.: 44) van client Vera de Visser is Taak "
                                "'Evaluatie plannen' nog niet gereed gemeld (28-02-2026)");
    EXPECT_EQ(NoteOf(149, 301), "Dossiertaak(Team): In het WMO/JW-OMD-traject (Ref.Nr.: 45) van client Vera de Visser is "
                                "Taak 'Plan tekenen' nog niet gereed gemeld (28-02-2026)");
    const QString first = Totals();
    // A second run on the same day must add nothing for tasks that were already reported.
    ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Totals(), first);
}

TEST_F(DossierTaskChecksTest, TasksOfJobCoachingAndProjectsGetNoNote) {
    // Apart from products 2 and 4 these tasks qualify: overdue, open, active, with a reminder
    // asked, and for employee 5, who does get notes in other cases.
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Omschrijving, Medw_Id, Toegekend, Datum,"
                 " Gereed, Active, Melding) values (881, 301, 2, 44, 'Werkplek bezoeken', 5, 1, '2026-03-01', 0, 1, 1),"
                 " (882, 301, 4, 45, 'Groep indelen', 5, 1, '2026-03-01', 0, 1, 1)");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    EXPECT_EQ(Count("notes"), 0);
    EXPECT_EQ(Count("alerts"), 0);
}

TEST_F(DossierTaskChecksTest, ATaskAlertThatCannotBeWrittenIsLoggedAndWrittenOnceByTheNextRun) {
    // The trigger makes each insert into alerts fail, while notes can still be written.
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Omschrijving, Medw_Id, Toegekend, Datum,"
                 " Gereed, Active, Melding) values (881, 301, 0, 44, 'Evaluatie plannen', 5, 1, '2026-03-01', 0, 1, 1);"
                 "create trigger alert_refuse before insert on alerts for each row "
                 "signal sqlstate '45000' set message_text = 'alerts are full'");
    // A failing ASSERT leaves the test at once, so the destructor removes the trigger for the
    // tests that follow. It needs "if exists" because the normal path has already dropped it by
    // then.
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists alert_refuse"); }
    } drop;
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    EXPECT_TRUE(Syslog().contains("<TNotesThread.CheckDossierTaken>: ")) << Syslog().toStdString();
    EXPECT_EQ(AlertsOf(148), 0);
    CustomerExec("drop trigger alert_refuse");
    ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
    // The 09:00 run makes up for the missing alert; this one shows that the alert is not written
    // again.
    ASSERT_EQ(RunOn("2026-03-29 10:00:00"), RunOutcome::Completed);
    EXPECT_EQ(AlertsOf(148), 1);
    // Retrying the alert must not repeat the note: three runs leave one.
    EXPECT_EQ(NotesOf(148), 1);
}

}  // namespace
