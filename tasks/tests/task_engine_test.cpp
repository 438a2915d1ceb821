// Tests of the dossier-task engine on MariaDB: the date rules against a trajectory's dates, done
// and waiting tasks, repeat groups cut and extended, renumbering and deleting a trajectory's tasks.
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"

#include "core/tests/core_db_fixture.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

class TaskEngineTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from dossier_taken; delete from indhistory; delete from zin; delete from omd; delete from pgb;"
            " delete from clienten;"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Jansen', 1, 1), (2, 'Bakker', 1, 1);"
            "insert into zin (Client_Id, amDatum, Verantw1_Id, Verantw2_Id, Verantw5_Id) values (1, '2024-01-15', 11, 12, 15);"
            "insert into omd (Client_Id, amDatum, Verantw1_Id, Verantw2_Id, Verantw5_Id) values (1, '2024-02-01', 21, 22, 25);"
            "insert into pgb (Client_Id, amDatum, Verantw1_Id, Verantw2_Id, Verantw5_Id) values (1, '2024-03-01', 31, 32, 35);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        delete FTakenDef;
        FTakenDef = nullptr;
        delete FEditDossierTaak;
        FEditDossierTaak = nullptr;
        CoreDbTest::TearDown();
    }
    // "Nr|Datum|GereedDatum|Medw_Id" of one task.
    static QString Task(int ident) {
        return CustomerValue(QString("select concat(Nr, '|', Datum, '|', GereedDatum, '|', Medw_Id) from dossier_taken"
                                     " where Ident = %1")
                                 .arg(ident));
    }
    // The dates of a trajectory's tasks, in date order, as "Nr:Datum" (with "*" for a done task).
    static QString Dates(int product, int traject, int client = 1) {
        return CustomerValue(QString("select group_concat(Nr, ':', Datum, if(Gereed, '*', '') order by Datum, Nr separator ' ')"
                                     " from dossier_taken where Product = %1 and Traject_Id = %2 and Client_Id = %3")
                                 .arg(product)
                                 .arg(traject)
                                 .arg(client));
    }
};

TEST(TaskDates, CalcTaakDatumAndCalcDays) {
    struct Case {
        QDate d;
        int delta, unit;
        QDate want;
        int days;
    };
    const Case cases[] = {
        {QDate(2024, 3, 31), -14, 0, QDate(2024, 3, 17), -14},
        {QDate(2024, 3, 1), 2, 1, QDate(2024, 3, 15), 14},
        {QDate(2024, 1, 31), 1, 2, QDate(2024, 2, 29), 29},  // leap year: the month's last day
        {QDate(2023, 1, 31), 1, 2, QDate(2023, 2, 28), 28},
        {QDate(2024, 3, 31), -1, 2, QDate(2024, 2, 29), 31},  // a positive count backwards too
        {QDate(2024, 5, 5), 3, 7, QDate(2024, 5, 5), 3},      // an unknown unit leaves the date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.d.toString() + " " + QString::number(c.delta) + "/" + QString::number(c.unit)).toStdString());
        EXPECT_EQ(TFEditDossierTaak::CalcTaakDatum(c.d, c.delta, c.unit), c.want);
        EXPECT_EQ(TFEditDossierTaak::CalcDays(c.d, c.delta, c.unit), c.days);
    }
}

// Per product: the indication's service row holds the responsible employees.
TEST_F(TaskEngineTest, UpdateTrajectFollowsTheIndicationsDatesForProducts0_6And1) {
    struct Case {
        int product;
        int verantw2;  // Verantw2_Id of the product's service row
        const char* intake;
    };
    for (const Case& c : {Case{0, 12, "2024-01-15"}, Case{6, 22, "2024-02-01"}, Case{1, 32, "2024-03-01"}}) {
        SCOPED_TRACE(c.product);
        CustomerExec("delete from dossier_taken; delete from indhistory;");
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values"
                             " (100, 1, %1, '2025-01-01', '2025-03-31');"
                             "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Eenheid,"
                             " Toegekend, VerantwNr, Active, AltijdActief, KoppelTaak, Taak_Nr, Gereed, Datum, GereedDatum, Medw_Id) values"
                             // rule 1, -14 days, assigned to the 2nd responsible employee
                             " (1, 1, %1, 100, 1, 1, -14, 0, 0, 2, 1, 1, 0, 0, 0, '2000-01-01', '2000-01-01', 0),"
                             // done: keeps everything
                             " (2, 1, %1, 100, 2, 1, -14, 0, 0, 1, 1, 1, 0, 0, 1, '2025-02-01', '2025-02-03', 99),"
                             // waits for task 1: undated whatever its rule
                             " (3, 1, %1, 100, 3, 0, 0, 0, 2, 1, 0, 0, 1, 0, 0, '2025-05-05', '2025-05-05', 5),"
                             // rule 4: one week after task 1's due date
                             " (4, 1, %1, 100, 4, 4, 1, 1, 2, 1, 1, 0, 1, 1, 0, '2000-01-01', '2000-01-01', 5),"
                             // rule 2 on done task 2: from its completion date
                             " (5, 1, %1, 100, 5, 2, 1, 2, 2, 1, 1, 1, 0, 2, 0, '2000-01-01', '2000-01-01', 5),"
                             // rule 2 on a task that does not exist: the empty date
                             " (6, 1, %1, 100, 6, 2, 1, 0, 2, 1, 1, 1, 0, 42, 0, '2024-01-01', '2024-01-01', 5),"
                             // rule 5 (registration), 2 months; rule 0 (start); rule 3 stays
                             " (7, 1, %1, 100, 7, 5, 2, 2, 2, 1, 1, 1, 0, 0, 0, '2000-01-01', '2000-01-01', 5),"
                             " (8, 1, %1, 100, 8, 0, 0, 0, 2, 1, 1, 1, 0, 0, 0, '2000-01-01', '2000-01-01', 5),"
                             " (9, 1, %1, 100, 9, 3, 0, 0, 2, 1, 1, 1, 0, 0, 0, '2025-02-14', '2000-01-01', 5),"
                             // another trajectory of the same client and product is left alone
                             " (10, 1, %1, 101, 1, 1, -14, 0, 0, 2, 1, 1, 0, 0, 0, '2000-01-01', '2000-01-01', 0)")
                         .arg(c.product));
        TakenDef().UpdateTraject(1, c.product, 100);
        const QString v2 = QString::number(c.verantw2);
        EXPECT_EQ(Task(1), "1|2025-03-17|2025-03-17|" + v2);
        EXPECT_EQ(Task(2), "2|2025-02-01|2025-02-03|99");
        EXPECT_EQ(Task(3), "3|2000-01-01|2000-01-01|5");
        EXPECT_EQ(Task(4), "4|2025-03-24|2025-03-24|5");
        EXPECT_EQ(Task(5), "5|2025-03-03|2025-03-03|5");
        EXPECT_EQ(Task(6), "6|2000-01-01|2000-01-01|5");
        EXPECT_EQ(Task(7), "7|" + QDate::fromString(c.intake, Qt::ISODate).addMonths(2).toString(Qt::ISODate) + "|" +
                               QDate::fromString(c.intake, Qt::ISODate).addMonths(2).toString(Qt::ISODate) + "|5");
        EXPECT_EQ(Task(8), "8|2025-01-01|2025-01-01|5");
        EXPECT_EQ(Task(9), "9|2025-02-14|2025-02-14|5");
        EXPECT_EQ(Task(10), "1|2000-01-01|2000-01-01|0");

        // The end moves: the end-relative task and the one after it follow; the done task stays.
        CustomerExec("update indhistory set EndDate = '2025-06-30' where Ident = 100");
        TakenDef().UpdateTraject(1, c.product, 100);
        EXPECT_EQ(Task(1), "1|2025-06-16|2025-06-16|" + v2);
        EXPECT_EQ(Task(2), "2|2025-02-01|2025-02-03|99");
        EXPECT_EQ(Task(4), "4|2025-06-23|2025-06-23|5");
    }
}

TEST_F(TaskEngineTest, RepeatsFillToTheEndAndAreCutOrExtendedWithIt) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values (100, 1, 0, '2025-01-01', '2025-04-30');"
                 "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Datum, Repeat_Id, RepeatToEnd,"
                 " RepeatDelta, RepeatEh, Omschrijving) values"
                 " (1, 1, 0, 100, 1, 3, '2025-03-01', 1, 1, 2, 1, 'Gesprek'),"
                 " (2, 1, 0, 100, 2, 3, '2025-01-10', 0, 0, 0, 0, 'Los')");
    TakenDef().UpdateTraject(1, 0, 100);
    // Two-week copies up to the end; numbers after the highest in use + 1; marks show the head's number.
    EXPECT_EQ(Dates(0, 100), "2:2025-01-10 1:2025-03-01 4:2025-03-15 5:2025-03-29 6:2025-04-12 7:2025-04-26");
    EXPECT_EQ(CustomerValue("select group_concat(distinct concat(Repeat_Id, '/', Repeat_Nr, '/', RelDatum, '/', Omschrijving))"
                            " from dossier_taken where Ident <> 1 and Repeat_Id <> 0"),
              "1/1/3/Gesprek");
    EXPECT_EQ(CustomerValue("select count(*) from dossier_taken where GereedDatum <> Datum"), "0");

    // Recomputing again adds nothing.
    TakenDef().UpdateTraject(1, 0, 100);
    EXPECT_EQ(Count("dossier_taken"), 6);

    // End earlier: the copies after it go.
    CustomerExec("update indhistory set EndDate = '2025-04-15' where Ident = 100");
    TakenDef().UpdateTraject(1, 0, 100);
    EXPECT_EQ(Dates(0, 100), "2:2025-01-10 1:2025-03-01 4:2025-03-15 5:2025-03-29 6:2025-04-12");

    // A done copy after the new end stays; the open ones go.
    CustomerExec("update dossier_taken set Gereed = 1 where Nr = 6;"
                 "update indhistory set EndDate = '2025-03-20' where Ident = 100");
    TakenDef().UpdateTraject(1, 0, 100);
    EXPECT_EQ(Dates(0, 100), "2:2025-01-10 1:2025-03-01 4:2025-03-15 6:2025-04-12*");

    // End later: copies continue from the group's latest task (the number above the highest stays free).
    CustomerExec("update indhistory set EndDate = '2025-05-31' where Ident = 100");
    TakenDef().UpdateTraject(1, 0, 100);
    EXPECT_EQ(Dates(0, 100), "2:2025-01-10 1:2025-03-01 4:2025-03-15 6:2025-04-12* 8:2025-04-26 9:2025-05-10 10:2025-05-24");

    // An inactive head loses its open copies; the done one stays.
    CustomerExec("update dossier_taken set Active = 0 where Ident = 1");
    TakenDef().UpdateTraject(1, 0, 100);
    EXPECT_EQ(Dates(0, 100), "1:2000-01-01 2:2025-01-10 6:2025-04-12*");
}

TEST_F(TaskEngineTest, MonthStepsFromThe31stAndARowThatWouldNeverEnd) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values (100, 1, 0, '2025-01-01', '2025-05-31');"
                 "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Datum, Repeat_Id, RepeatToEnd,"
                 " RepeatDelta, RepeatEh) values"
                 " (1, 1, 0, 100, 1, 3, '2025-01-31', 1, 1, 1, 2),"
                 " (2, 1, 0, 100, 2, 3, '2025-01-31', 2, 1, 0, 0),"   // no step
                 " (3, 1, 0, 100, 3, 3, '2025-01-31', 3, 1, 1, 9)");  // unknown unit
    TakenDef().UpdateTraject(1, 0, 100);
    EXPECT_EQ(CustomerValue("select group_concat(Datum order by Datum) from dossier_taken where Repeat_Id = 1"),
              "2025-01-31,2025-02-28,2025-03-31,2025-04-30,2025-05-31");
    EXPECT_EQ(Count("dossier_taken", "Repeat_Id in (2, 3)"), 2);
}

TEST_F(TaskEngineTest, PseudoTrajectoryOfAnOZLClient) {
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Repeat_Id, RepeatToEnd,"
                 " RepeatDelta, RepeatEh) values (1, 1, 0, 0, 1, 0, 0, 1, 1, 3, 2)");
    TakenDef().UpdateTraject(1, 0, 0);
    EXPECT_EQ(CustomerValue("select group_concat(Datum order by Datum) from dossier_taken"),
              "2024-04-15,2024-07-15,2024-10-15,2025-01-15");
    // Product 2 and a client without a service row have no trajectory.
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta) values"
                 " (20, 1, 2, 0, 1, 5, 0), (21, 2, 0, 0, 1, 5, 0)");
    TakenDef().UpdateTraject(1, 2, 0);
    TakenDef().UpdateAll(1, 2);
    TakenDef().UpdateTraject(2, 0, 0);
    TakenDef().UpdateAll(2, 0);
    EXPECT_EQ(CustomerValue("select group_concat(Datum) from dossier_taken where Ident in (20, 21)"), "2000-01-01,2000-01-01");
}

TEST_F(TaskEngineTest, UpdateAllCoversTheListButNotARejectedIndication) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Deleted) values"
                 " (100, 1, 0, '2025-01-01', '2025-03-31', 0, 0), (101, 1, 0, '2025-01-01', '2025-03-31', 8, 0),"
                 " (102, 1, 0, '2025-01-01', '2025-03-31', 0, 1), (103, 1, 6, '2025-01-01', '2025-03-31', 0, 0);"
                 "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Toegekend, VerantwNr) values"
                 " (1, 1, 0, 0, 1, 5, 0, 5), (2, 1, 0, 100, 1, 5, 0, 5), (3, 1, 0, 101, 1, 5, 0, 5),"
                 " (4, 1, 0, 102, 1, 5, 0, 5), (5, 1, 6, 103, 1, 5, 0, 5)");
    CustomerExec("update zin set Verantw5_Id = 77, amDatum = '2024-06-01' where Client_Id = 1");
    TakenDef().UpdateAll(1, 0);
    EXPECT_EQ(Task(1), "1|2024-06-01|2024-06-01|77");
    EXPECT_EQ(Task(2), "1|2024-06-01|2024-06-01|77");
    EXPECT_EQ(Task(3), "1|2000-01-01|2000-01-01|0");
    EXPECT_EQ(Task(4), "1|2000-01-01|2000-01-01|0");
    EXPECT_EQ(Task(5), "1|2000-01-01|2000-01-01|0");
}

TEST_F(TaskEngineTest, RenumberGivesCopiesFreeNumbersAndTranslatesTheirReferences) {
    struct Case {
        bool upd;
        const char* want;  // Nr/KoppelTaak/Taak_Nr of the copies 11, 12, 13
    };
    for (const Case& c : {Case{true, "7/0/0 8/7/0 6/0/7"}, Case{false, "7/0/0 8/2/3 6/1/2"}}) {
        SCOPED_TRACE(c.upd);
        CustomerExec("delete from dossier_taken;"
                     "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, KoppelTaak, Taak_Nr) values"
                     " (1, 1, 0, 100, 1, 0, 0), (2, 1, 0, 100, 2, 0, 0), (3, 1, 0, 100, 3, 0, 0), (4, 1, 0, 100, 4, 0, 0),"
                     " (5, 1, 0, 100, 5, 0, 0),"
                     // copies of tasks 2 (no references), 4 (waits for 2, dated from 3) and 6 (waits for 1, from 2)
                     " (11, 1, 0, 100, -2, 0, 0), (12, 1, 0, 100, -4, -2, -3), (13, 1, 0, 100, -6, -1, -2),"
                     " (20, 1, 0, 101, -1, 0, 0)");
        ASSERT_TRUE(EditDossierTaak().RenumberTaken(0, 100, 1, c.upd));
        EXPECT_EQ(CustomerValue("select group_concat(Nr, '/', KoppelTaak, '/', Taak_Nr order by Ident separator ' ')"
                                " from dossier_taken where Ident > 10 and Traject_Id = 100"),
                  c.want);
        EXPECT_EQ(Task(20).section('|', 0, 0), "-1");
    }
}

TEST_F(TaskEngineTest, DelAllTrajectDeletesOneTrajectorysTasksDoneOnesToo) {
    CustomerExec("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Gereed) values"
                 " (1, 1, 0, 100, 1, 0), (2, 1, 0, 100, 2, 1), (3, 1, 0, 101, 1, 0), (4, 1, 6, 100, 1, 0), (5, 2, 0, 100, 1, 0)");
    EXPECT_TRUE(EditDossierTaak().DelAllTraject(0, 100, 1));
    EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from dossier_taken"), "3,4,5");
}

}  // namespace
