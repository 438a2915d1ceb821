// Tests of the dossier-task engine on the UWV re-integration (product 3) and jobcoaching
// (product 5) trajectories on MariaDB: the trajectory record with and without a decision, the
// date rules, repeat groups following the trajectory's end, and the repeat heads that would never
// end.
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"

#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Every test starts from the same rows: client 1, one uwv row naming employees 41, 42 and 45 as
// responsible numbers 1, 2 and 5, and trajectories 10 and 11. Expected dates and employee numbers
// in the tests are worked out from these rows, so changing one here shifts results throughout.
class UwvTaskEngineTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The deletes come first because the rows use fixed Idents, which would clash with those
        // of an earlier test, and because some tests count rows over the whole of dossier_taken
        // and syslog.
        CustomerExec(
            "delete from dossier_taken; delete from uwvtraject; delete from uwv; delete from clienten; delete from syslog;"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Jansen', 1, 1);"
            "insert into uwv (Client_Id, Verantw1_Id, Verantw2_Id, Verantw5_Id) values (1, 41, 42, 45);"
            // 10 without a decision, 11 with one
            "insert into uwvtraject (Ident, Client_Id, Traject, IntakeDate, Beschikking, BeschikkingStart, BeschikkingEind) values"
            " (10, 1, 0, '2024-12-01', 0, '2000-01-01', '2000-01-01'),"
            " (11, 1, 6, '2024-11-15', 1, '2025-01-31', '2025-12-31')");
        // A fatal failure in Start or Connect returns from SetUp here, so the settings below are
        // only initialised once both have succeeded.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());  // the log lines go to the database
    }
    // Both globals are deleted and set to null, so no test inherits the ClientId, Product or
    // trajectory list of the one before, nor a dangling pointer. GoogleTest runs TearDown after a
    // skipped or failed SetUp too; deleting a null pointer does nothing, so that path works as
    // well.
    void TearDown() override {
        delete FTakenDef;
        FTakenDef = nullptr;
        delete FEditDossierTaak;
        FEditDossierTaak = nullptr;
        CoreDbTest::TearDown();
    }
    // "Datum|Medw_Id" of one task.
    static QString Task(int ident) {
        return CustomerValue(QString("select concat(Datum, '|', Medw_Id) from dossier_taken where Ident = %1").arg(ident));
    }
    // Gives the tasks of one re-integration trajectory as "Nr:Datum" in date order, with a star
    // after a done task, such as "1:2025-01-06 4:2025-02-03*". One string comparison thus checks
    // dates, numbering, done state and the absence of extra rows.
    static QString Dates(int traject) {
        return CustomerValue(QString("select group_concat(Nr, ':', Datum, if(Gereed, '*', '') order by Datum, Nr separator ' ')"
                                     " from dossier_taken where Product = 3 and Traject_Id = %1 and Client_Id = 1")
                                 .arg(traject));
    }
};

TEST_F(UwvTaskEngineTest, TheTrajectoryRecordTakesTheDecisionOrTheRegistration) {
    // The lambda sets client and product before the list is opened, since OpenTrajectList takes no
    // arguments and works from those fields.
    ASSERT_TRUE([] {
        TakenDef().ClientId = 1;
        TakenDef().Product = 3;
        return TakenDef().OpenTrajectList();
    }());
    const auto& list = TakenDef().Trajects;
    ASSERT_EQ(list.size(), 2);
    // Ordered by the end, latest first: the decision's 31 December, then registration + 12 months.
    EXPECT_EQ(list[0].Ident, 11);
    EXPECT_EQ(list[0].BeginDate, QDate(2025, 1, 31));
    EXPECT_EQ(list[0].EndDate, QDate(2025, 12, 31));
    EXPECT_EQ(list[0].IntakeDate, QDate(2024, 11, 15));
    EXPECT_EQ(list[0].Oms, "Werkbehoud");
    // Verantw counts from zero, so index 4 holds Verantw5_Id.
    EXPECT_EQ(list[0].Verantw[4], 45);
    // Trajectory 10 has Beschikking 0, so its stored decision dates of 2000-01-01 are ignored. The
    // start becomes registration plus 3 months: 2024-12-01 gives 2025-03-01.
    EXPECT_EQ(list[1].BeginDate, QDate(2025, 3, 1));
    EXPECT_EQ(list[1].EndDate, QDate(2025, 12, 1));
    EXPECT_EQ(list[1].Oms, "Naar Werk");
    // Opening the list also makes its first entry the current trajectory.
    EXPECT_EQ(TakenDef().TrajectId, 11);
    // Another client's trajectory is not found by key.
    TakenDef().ClientId = 2;
    EXPECT_FALSE(TakenDef().OpenTraject(11));
}

// Each row: one task on one trajectory; the wanted due date after UpdateTraject.
TEST_F(UwvTaskEngineTest, DateRulesOnBothKindsOfRecord) {
    // As the rows show, rel picks the date to count from: 0 start, 1 end, 2 completion of the task
    // numbered taakNr, 3 the task's own date, 4 that other task's due date, 5 registration. The
    // unit is 0 for days, 1 for weeks and 2 for months.
    struct Case {
        const char* name;
        int traject, rel, delta, unit, taakNr;
        const char* want;
    };
    // Month steps are cut to the last day of a shorter month: 2025-01-31 plus one month gives 28
    // February, and 2025-12-31 minus one month gives 30 November. An absolute date ignores its
    // delta of 5. A missing reference replaces the stored 2025-06-06 with 2000-01-01.
    const Case cases[] = {
        {"registration +2 weeks", 10, 5, 2, 1, 0, "2024-12-15"},
        {"start without decision +0", 10, 0, 0, 0, 0, "2025-03-01"},
        {"end without decision -14 days", 10, 1, -14, 0, 0, "2025-11-17"},
        {"decision start +1 month, common year", 11, 0, 1, 2, 0, "2025-02-28"},
        {"decision end -1 month", 11, 1, -1, 2, 0, "2025-11-30"},
        {"decision end -3 weeks", 11, 1, -3, 1, 0, "2025-12-10"},
        {"registration -10 days", 11, 5, -10, 0, 0, "2024-11-05"},
        {"absolute date stays", 11, 3, 5, 0, 0, "2025-06-06"},
        // Task 1 (Ident 9) of trajectory 11 (done on 2025-02-03, due 2025-02-14) is the reference.
        {"after done task's completion +1 week", 11, 2, 1, 1, 1, "2025-02-10"},
        {"after task's due date +2 days", 11, 4, 2, 0, 1, "2025-02-16"},
        {"reference missing", 11, 4, 2, 0, 9, "2000-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from dossier_taken;"
                     "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Gereed, Datum, GereedDatum) values"
                     " (9, 1, 3, 11, 1, 3, 1, '2025-02-14', '2025-02-03')");
        // A lower Ident than its reference's, so the pass meets it first.
        CustomerExec(QString("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Eenheid,"
                             " Taak_Nr, Toegekend, VerantwNr, Datum) values (7, 1, 3, %1, 2, %2, %3, %4, %5, 0, 2, '2025-06-06')")
                         .arg(c.traject)
                         .arg(c.rel)
                         .arg(c.delta)
                         .arg(c.unit)
                         .arg(c.taakNr));
        TakenDef().UpdateTraject(1, 3, c.traject);
        // The 42 is Verantw2_Id, chosen by VerantwNr 2 on a task with Toegekend 0.
        EXPECT_EQ(Task(7), QString(c.want) + "|42");
        EXPECT_EQ(Task(9), "2025-02-14|0");  // done: left alone
    }
}

TEST_F(UwvTaskEngineTest, MonthFromThe31stOfJanuaryInALeapAndACommonYear) {
    CustomerExec("update uwvtraject set BeschikkingStart = '2024-01-31', BeschikkingEind = '2024-12-31' where Ident = 11;"
                 "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Eenheid) values"
                 " (1, 1, 3, 11, 1, 0, 1, 2)");
    TakenDef().UpdateTraject(1, 3, 11);
    EXPECT_EQ(Task(1), "2024-02-29|41");
    CustomerExec("update uwvtraject set BeschikkingStart = '2023-01-31' where Ident = 11");
    // The second run must count from the changed start again. Working onwards from the stored
    // 2024-02-29 would not give 2023-02-28.
    TakenDef().UpdateTraject(1, 3, 11);
    EXPECT_EQ(Task(1), "2023-02-28|41");
}

TEST_F(UwvTaskEngineTest, RepeatsFollowTheDecisionEndEarlierAndLaterWithADoneCopy) {
    // The head repeats every 2 weeks until the trajectory's end. From 6 January that gives 20
    // January, 3 February and 17 February; the next date, 3 March, lies past 28 February and is
    // not made.
    CustomerExec("update uwvtraject set BeschikkingStart = '2025-01-06', BeschikkingEind = '2025-02-28' where Ident = 11;"
                 "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Eenheid, Repeat_Id,"
                 " RepeatToEnd, RepeatDelta, RepeatEh) values (1, 1, 3, 11, 1, 0, 0, 0, 1, 1, 2, 1)");
    TakenDef().UpdateTraject(1, 3, 11);
    EXPECT_EQ(Dates(11), "1:2025-01-06 3:2025-01-20 4:2025-02-03 5:2025-02-17");
    // The copy of 3 February is done; the end moves before it.
    CustomerExec("update dossier_taken set Gereed = 1 where Nr = 4;"
                 "update uwvtraject set BeschikkingEind = '2025-01-25' where Ident = 11");
    // Shortening the end to 25 January removes the open copy of 17 February but keeps the done one
    // of 3 February, although that now lies past the end too.
    TakenDef().UpdateTraject(1, 3, 11);
    EXPECT_EQ(Dates(11), "1:2025-01-06 3:2025-01-20 4:2025-02-03*");
    // Later again: copies continue from the group's latest task.
    CustomerExec("update uwvtraject set BeschikkingEind = '2025-03-20' where Ident = 11");
    // The next copies are counted from the done task of 3 February, and the removed number 5 is
    // not used again. The step after 17 March would be 31 March, past the new end of 20 March.
    TakenDef().UpdateTraject(1, 3, 11);
    EXPECT_EQ(Dates(11), "1:2025-01-06 3:2025-01-20 4:2025-02-03* 6:2025-02-17 7:2025-03-03 8:2025-03-17");
    // UpdateAll reaches the same trajectory with the others and adds nothing more.
    TakenDef().UpdateAll(1, 3);
    EXPECT_EQ(Count("dossier_taken"), 6);
}

TEST_F(UwvTaskEngineTest, UpdateAllAssignsTheUwvRowsResponsibleEmployees) {
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Toegekend, VerantwNr) values"
                 " (1, 1, 3, 10, 1, 5, 0, 5), (2, 1, 3, 11, 1, 5, 0, 1), (3, 1, 3, 11, 2, 5, 2, 1)");
    // The employees change after the tasks exist, so the expected 77 and 71 show that the update
    // reads the uwv row afresh.
    CustomerExec("update uwv set Verantw5_Id = 77, Verantw1_Id = 71 where Client_Id = 1");
    TakenDef().UpdateAll(1, 3);
    EXPECT_EQ(Task(1), "2024-12-01|77");
    EXPECT_EQ(Task(2), "2024-11-15|71");
    // With Toegekend 2 only the employee is left alone; the due date is still computed from the
    // registration.
    EXPECT_EQ(Task(3), "2024-11-15|0");  // assigned to an employee by name: stays
}

TEST_F(UwvTaskEngineTest, AHeadThatWouldNeverEndIsPassedOverWithALogLine) {
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Datum, Repeat_Id, RepeatToEnd,"
                 " RepeatDelta, RepeatEh) values"
                 " (1, 1, 3, 11, 1, 3, '2025-02-01', 1, 1, 0, 1),"    // no step
                 " (2, 1, 3, 11, 2, 3, '2025-02-01', 2, 1, -3, 0),"   // a negative step
                 " (3, 1, 3, 11, 3, 3, '2025-02-01', 3, 1, 1, 5),"    // an unknown unit
                 " (4, 1, 3, 11, 4, 3, '2025-10-01', 4, 1, 1, 2)");   // a sound head beside them
    TakenDef().UpdateTraject(1, 3, 11);
    // A count of 3 means each of these heads is still there and none has gained a copy.
    EXPECT_EQ(Count("dossier_taken", "Repeat_Id in (1, 2, 3)"), 3);
    EXPECT_EQ(CustomerValue("select group_concat(Datum order by Datum) from dossier_taken where Repeat_Id = 4"),
              "2025-10-01,2025-11-01,2025-12-01");
    // The space after the number in the pattern keeps "taak 1" from also matching a number such as
    // 10.
    for (const char* ident : {"1", "2", "3"})
        EXPECT_GE(Count("syslog", QString("Mess like '%AddRepeats%taak %1 %'").arg(ident)), 1) << ident;
    EXPECT_EQ(Count("syslog", "Mess like '%taak 4 %'"), 0);
}

// The jobcoaching trajectories: the record from uwvjobtraject with the uwvjob row, listed by the
// latest start.
class UwvJobTaskEngineTest : public UwvTaskEngineTest {
protected:
    void SetUp() override {
        UwvTaskEngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the customer database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The base fixture's uwv rows stay in place. Employees 51, 52 and 55 and trajectories 20
        // and 21 differ from those, so reading the wrong table would show in the results.
        CustomerExec(
            "delete from uwvjobtraject; delete from uwvjob;"
            "insert into uwvjob (Client_Id, Verantw1_Id, Verantw2_Id, Verantw5_Id) values (1, 51, 52, 55);"
            "insert into uwvjobtraject (Ident, Client_Id, Traject, IntakeDate, Beschikking, BeschikkingStart, BeschikkingEind) values"
            " (20, 1, 0, '2024-12-01', 0, '2000-01-01', '2000-01-01'),"
            " (21, 1, 1, '2024-11-15', 1, '2025-01-31', '2025-02-28')");
    }
};

TEST_F(UwvJobTaskEngineTest, TheTrajectoryRecordIsListedByItsStart) {
    TakenDef().ClientId = 1;
    TakenDef().Product = 5;
    ASSERT_TRUE(TakenDef().OpenTrajectList());
    const auto& list = TakenDef().Trajects;
    ASSERT_EQ(list.size(), 2);
    // Registration + 3 months (1 March) starts after the decision's 31 January.
    EXPECT_EQ(list[0].Ident, 20);
    EXPECT_EQ(list[0].BeginDate, QDate(2025, 3, 1));
    EXPECT_EQ(list[0].EndDate, QDate(2025, 12, 1));
    // Traject 0 reads "Plaatsing" here but "Naar Werk" under product 3: the descriptions depend on
    // the product.
    EXPECT_EQ(list[0].Oms, "Plaatsing");
    EXPECT_EQ(list[1].Ident, 21);
    EXPECT_EQ(list[1].EndDate, QDate(2025, 2, 28));
    EXPECT_EQ(list[1].Oms, "Contract");
    EXPECT_EQ(list[1].Verantw[4], 55);
    EXPECT_EQ(TakenDef().TrajectId, 20);
}

TEST_F(UwvJobTaskEngineTest, DateRulesAndAssigneesFollowTheJobcoachingRow) {
    struct Case {
        const char* name;
        int traject, rel, delta, unit, verantw;
        const char* want;
    };
    // Each row also varies the responsible number, so the wanted value covers date and employee
    // together: 2025-02-28 minus one week is 2025-02-21, and number 1 is employee 51.
    const Case cases[] = {
        {"registration +2 weeks", 20, 5, 2, 1, 2, "2024-12-15|52"},
        {"start without decision", 20, 0, 0, 0, 1, "2025-03-01|51"},
        {"decision start +1 month", 21, 0, 1, 2, 5, "2025-02-28|55"},
        {"decision end -1 week", 21, 1, -1, 1, 1, "2025-02-21|51"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec(QString("delete from dossier_taken;"
                             "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Eenheid,"
                             " Toegekend, VerantwNr) values (7, 1, 5, %1, 1, %2, %3, %4, 0, %5)")
                         .arg(c.traject)
                         .arg(c.rel)
                         .arg(c.delta)
                         .arg(c.unit)
                         .arg(c.verantw));
        TakenDef().UpdateTraject(1, 5, c.traject);
        EXPECT_EQ(Task(7), c.want);
    }
    // A re-integration trajectory of the same number is another trajectory.
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Datum) values"
                 " (8, 1, 3, 21, 1, 5, '2024-01-01')");
    // Task 8 carries trajectory number 21 but product 3. Were it matched on the number alone, its
    // rule would move it to trajectory 21's registration date, 2024-11-15.
    TakenDef().UpdateAll(1, 5);
    EXPECT_EQ(CustomerValue("select Datum from dossier_taken where Ident = 8"), "2024-01-01");
}

}  // namespace
