// Tests of TFEditEval: the first-evaluation planning and the evaluation dialog.
#include "clients/dossier_parts/edit_eval.h"
#include "clients/dossier_parts/tests/dossier_parts_fixture.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Checks how a first evaluation is planned from a client's indications, and how the evaluation
// dialog inserts, edits and deletes rows. The date rule is tested on its own with fixed dates; the
// other tests write rows straight into the database, call the global FEditEval and then count rows
// in eval and read the history lines. Dialog tests hand a ModalDriver its handler before the call
// that opens the dialog, because that call returns only when the handler has closed it. Dates in
// messages and dialogs are day first, as this helper writes them, while SQL gets them year first.
QString Dmy(const QDate& d) { return d.toString("dd-MM-yyyy"); }

// Calls the static date rule with an explicit today, so no database is needed and the edges can be
// hit exactly. An end less than two months away, or none, gives today; from two months up to but
// not including twelve it gives the end minus two months; from twelve months on it gives today
// plus ten days plus one month.
TEST(FirstEvalDate, FollowsTheEndOfTheIndication) {
    struct Case {
        const char* what;
        QDate end, today, expected;
    };
    // A fixed day keeps the borders put: two months on is 10 May 2024 and twelve months on is 10
    // March 2025, so the cases sit on those days and one day before them.
    const QDate t(2024, 3, 10);
    // The ten days are added before the month, and a month step stops at the last day of a shorter
    // month. From 21 March 2024, ten days reach 31 March and a month later is 30 April; month
    // first would give 21 April and then 1 May.
    const Case cases[] = {
        {"ends in 6 weeks: today", t.addDays(42), t, t},
        {"ends one day before today + 2 months: today", QDate(2024, 5, 9), t, t},
        {"ends exactly at today + 2 months: 2 months before the end", QDate(2024, 5, 10), t, QDate(2024, 3, 10)},
        {"ends in 5 months: 2 months before the end", QDate(2024, 8, 10), t, QDate(2024, 6, 10)},
        {"ends on a 31st: back to the 31st", QDate(2024, 7, 31), t, QDate(2024, 5, 31)},
        {"2 months before 30 April, leap year", QDate(2024, 4, 30), QDate(2024, 1, 5), QDate(2024, 2, 29)},
        {"2 months before 30 April, common year", QDate(2025, 4, 30), QDate(2025, 1, 5), QDate(2025, 2, 28)},
        {"ends one day before today + 12 months", QDate(2025, 3, 9), t, QDate(2025, 1, 9)},
        {"ends exactly at today + 12 months: a month and ten days from today", QDate(2025, 3, 10), t,
         QDate(2024, 4, 20)},
        {"ends in 15 months, 20 January of a leap year", QDate(2025, 4, 20), QDate(2024, 1, 20), QDate(2024, 2, 29)},
        {"ends in 15 months, 20 January of a common year", QDate(2024, 4, 20), QDate(2023, 1, 20),
         QDate(2023, 2, 28)},
        {"ten days reach the 31st, next month has 30 days", QDate(2030, 1, 1), QDate(2024, 3, 21), QDate(2024, 4, 30)},
        {"over the year end", QDate(2030, 1, 1), QDate(2024, 12, 25), QDate(2025, 2, 4)},
        {"no end date: today", QDate(), t, t},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TFEditEval::FirstEvalDate(c.end, c.today), c.expected);
    }
}

// Gives each test its own FEditEval on the connected data module, with helpers that insert rows
// directly, so the starting state does not depend on the code under test.
class EditEvalTest : public dossiertest::DossierPartsTest {
protected:
    void SetUp() override {
        DossierPartsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the dialog is built without a connection.
        if (IsSkipped() || HasFatalFailure()) return;
        FEditEval = new TFEditEval;
    }
    void TearDown() override {
        delete FEditEval;
        // TearDown also runs after a skipped SetUp; with the pointer cleared, the delete there
        // does nothing instead of freeing the previous test's object again.
        FEditEval = nullptr;
        DossierPartsTest::TearDown();
    }
    // With both flags left at 0 the row is an ordinary indication that planning takes into
    // account; setting either one makes a row that planning must pass over.
    void Indication(int client, const QDate& begin, const QDate& end, int deleted = 0, int budget = 0) {
        CustomerExec(QString("insert into indhistory (Client_Id, BeginDate, EndDate, Deleted, Budget) values "
                             "(%1, %2, %3, %4, %5)")
                         .arg(client)
                         .arg(Sql(begin), Sql(end))
                         .arg(deleted)
                         .arg(budget));
    }
    // Gereed is not set here, so a test that needs a finished evaluation updates the row
    // afterwards.
    void Eval(int client, int product, const QDate& d) {
        CustomerExec(QString("insert into eval (Client_Id, Product, Datum) values (%1, %2, %3)")
                         .arg(client)
                         .arg(product)
                         .arg(Sql(d)));
    }
};

TEST_F(EditEvalTest, PlansTheFirstEvaluationFromTheNewestIndication) {
    // SetFirstEval takes no date, so the expected dates have to be derived from the real current
    // day.
    const QDate today = QDate::currentDate();
    struct Case {
        const char* what;
        QDate end;
        QDate expected;
    };
    // The two month steps are kept apart because they can differ from one step of three: from 30
    // September, five months on is the end of February and two back is 28 or 29 December, not 30
    // December.
    const Case cases[] = {
        {"ends in 6 weeks", today.addDays(42), today},
        {"ends in 5 months", today.addMonths(5), today.addMonths(5).addMonths(-2)},
        {"ends in 15 months", today.addMonths(15), today.addDays(10).addMonths(1)},
    };
    int client = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh client per case is needed, since the evaluation planned in one case would stop
        // the planning in the next.
        ++client;
        // The newest begun indication counts, not the one that ends last; deleted and budget
        // indications do not count at all.
        Indication(client, today.addYears(-2), today.addYears(3));
        // This is the row that must win: it began five days ago, later than the one of two years
        // ago. The two flagged rows begin today and would be newer still. In the first two cases,
        // using any of those other rows would give the date of ten days and a month from today
        // instead.
        Indication(client, today.addDays(-5), c.end);
        Indication(client, today, today.addYears(4), 1, 0);
        Indication(client, today, today.addYears(4), 0, 1);
        FEditEval->SetFirstEval(client, 1);
        // The first count shows that one row was made in total, the second that this row has the
        // right service, date and unfinished state.
        EXPECT_EQ(Count("eval", QString("Client_Id = %1").arg(client)), 1);
        EXPECT_EQ(Count("eval", QString("Client_Id = %1 and Product = 1 and Gereed = 0 and Datum = %2")
                                    .arg(client)
                                    .arg(Sql(c.expected))),
                  1);
        // The leading 1 is the Cat column, which here equals the service, and the trailing 1 says
        // the line is dated today.
        EXPECT_EQ(History(client), QStringList{"1|Evaluatie gepland door orvat voor " + Dmy(c.expected) + "|1"});
    }
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

TEST_F(EditEvalTest, AnyEvaluationAlreadyThereStopsThePlanning) {
    const QDate today = QDate::currentDate();
    Indication(5, today, today.addMonths(5));
    // The evaluation is in service 6 while planning is asked for service 0, so the check for an
    // existing one looks across services.
    Eval(5, 6, today.addDays(3));
    FEditEval->SetFirstEval(5, 0);
    EXPECT_EQ(Count("eval", "Client_Id = 5"), 1);
    EXPECT_EQ(Count("eval", "Client_Id = 5 and Product = 6"), 1);
    EXPECT_TRUE(History(5).isEmpty());

    // Only budget or deleted indications: none to plan for, and no evaluation in service 0 to remove.
    Indication(6, today, today.addMonths(5), 0, 1);
    Indication(6, today, today.addMonths(5), 1, 0);
    FEditEval->SetFirstEval(6, 0);
    EXPECT_EQ(Count("eval", "Client_Id = 6"), 0);
}

// The service passed in decides only whether anything is removed: there must be an evaluation in
// it. Once there is, the client's evaluations in other services go as well.
TEST_F(EditEvalTest, WithoutIndicationsEveryEvaluationGoesWithAHistoryLine) {
    const QDate today = QDate::currentDate();
    Eval(8, 0, QDate(2025, 3, 1));
    Eval(8, 1, QDate(2025, 4, 2));
    Eval(8, 0, QDate(2025, 5, 3));
    Eval(9, 0, QDate(2025, 3, 1));  // another client keeps its own
    // A deleted indication counts as no indication, so the client is still treated as having none.
    Indication(8, today, today.addMonths(5), 1, 0);

    // Nothing of service 6: nothing is deleted.
    FEditEval->SetFirstEval(8, 6);
    EXPECT_EQ(Count("eval", "Client_Id = 8"), 3);
    EXPECT_TRUE(History(8).isEmpty());

    FEditEval->SetFirstEval(8, 0);
    EXPECT_EQ(Count("eval", "Client_Id = 8"), 0);
    EXPECT_EQ(Count("eval", "Client_Id = 9"), 1);
    // Each line carries the service of its own evaluation as Cat, not the service passed to
    // SetFirstEval. The extra parentheses keep the commas of the list from being read as macro
    // arguments.
    EXPECT_EQ(History(8), (QStringList{"0|Evaluatie planning verwijderd door orvat van 01-03-2025|1",
                                       "1|Evaluatie planning verwijderd door orvat van 02-04-2025|1",
                                       "0|Evaluatie planning verwijderd door orvat van 03-05-2025|1"}));
}

// An unreadable table must not be taken for an empty one, because a client without indications
// loses the planned evaluations.
TEST_F(EditEvalTest, AFailedReadOfTheIndicationsKeepsTheEvaluations) {
    Eval(10, 0, QDate(2025, 3, 1));
    // Renaming the table makes the query on it fail while the connection and the other tables keep
    // working.
    CustomerExec("RENAME TABLE indhistory TO indhistory_weg");
    FEditEval->SetFirstEval(10, 0);
    // The name is restored before the checks, so that a failing check cannot leave the table
    // missing for later tests.
    CustomerExec("RENAME TABLE indhistory_weg TO indhistory");
    EXPECT_EQ(Count("eval", "Client_Id = 10"), 1);
    EXPECT_TRUE(History(10).isEmpty());
    const QStringList log = LogRows();
    // Stops here when nothing was logged, as the next line reads the first entry.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log[0].startsWith("1|<TFData.SetSQL>: ")) << log[0].toStdString();
}

TEST_F(EditEvalTest, InsertCancelledLeavesNoRowAcceptedStoresTheDialog) {
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from eval where Client_Id = 20 order by Datum");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditEval>([](TFEditEval& f) {
            EXPECT_EQ(f.windowTitle(), "Evaluatie");
            EXPECT_EQ(QApplication::focusWidget(), f.EDatum);
            EXPECT_EQ(f.EDatum->text(), "01-06-2025");
            // The row is already in the table while the dialog is open, so cancelling has to
            // remove it again rather than merely not write it.
            EXPECT_EQ(Count("eval", "Client_Id = 20"), 1);
            drive::Type(f.EDatum, "15-06-2025");
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FEditEval->Insert(q, 20, 0, QDate(2025, 6, 1)));
    }
    EXPECT_EQ(Count("eval", "Client_Id = 20"), 0);
    // The caller's query must show the removal too, not only the table.
    EXPECT_TRUE(q.IsEmpty());

    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditEval>([](TFEditEval& f) {
            EXPECT_FALSE(f.CBGereed->isChecked());
            drive::Click(f.CBGereed);
            // Enter on the date accepts.
            drive::Type(f.EDatum, "15-06-2025\n");
        });
        EXPECT_TRUE(FEditEval->Insert(q, 20, 1, QDate(2025, 6, 1)));
    }
    // The stored date is the typed 15 June, not the 1 June passed as the starting value.
    EXPECT_EQ(Count("eval", "Client_Id = 20 and Product = 1 and Datum = '2025-06-15' and Gereed = 1"), 1);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("Datum").AsDate(), QDate(2025, 6, 15));
}

TEST_F(EditEvalTest, EditCancelLeavesTheRowAcceptWritesAndKeepsThePosition) {
    Eval(30, 0, QDate(2025, 1, 10));
    Eval(30, 0, QDate(2025, 2, 10));
    // The second row starts as finished, so one click on the check box clears it and the change
    // can be seen in the table.
    CustomerExec("update eval set Gereed = 1 where Client_Id = 30 and Datum = '2025-02-10'");
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from eval where Client_Id = 30 order by Datum");
    q.Last();
    // The Ident is kept because the date, by which the list is sorted, is about to change.
    const int ident = q.FieldByName("Ident").AsInteger();

    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditEval>([](TFEditEval& f) {
            EXPECT_TRUE(f.CBGereed->isChecked());
            drive::Type(f.EDatum, "01-01-2026");
            drive::Click(f.CBGereed);
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FEditEval->Edit(q));
    }
    EXPECT_EQ(Count("eval", "Client_Id = 30 and Datum = '2025-02-10' and Gereed = 1"), 1);
    EXPECT_EQ(q.FieldByName("Datum").AsDate(), QDate(2025, 2, 10));
    // Cancelling must also end the edit state, or the query would still hold a pending change.
    EXPECT_FALSE(q.InEditMode());

    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditEval>([](TFEditEval& f) {
            drive::Type(f.EDatum, "05-01-2025");  // now sorts first
            drive::Click(f.CBGereed);
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditEval->Edit(q));
    }
    EXPECT_EQ(Count("eval", QString("Ident = %1 and Datum = '2025-01-05' and Gereed = 0").arg(ident)), 1);
    // The row moves from second to first place, as 5 January now precedes 10 January, and the
    // query must stand on that same row after it has been read again.
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName("Ident").AsInteger(), ident);
}

TEST_F(EditEvalTest, DeleteAsksAndEmptyListsShowNothing) {
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from eval where Client_Id = 40");
    {
        ui::ModalDriver driver;  // any dialog would be unexpected
        EXPECT_FALSE(FEditEval->Edit(q));
        EXPECT_FALSE(FEditEval->Delete(q));
    }
    // On an empty list Delete returns before asking its question.
    EXPECT_TRUE(messages->Shown().isEmpty());

    Eval(40, 0, QDate(2025, 1, 10));
    // The query was opened before the row existed, so it is read again to give Delete a current
    // row.
    FData->SetSQL(q, "select * from eval where Client_Id = 40");
    // The second argument is the answer given to the question: 7 leaves the row in place, 6 lets
    // the deletion go on.
    messages->Expect("Evaluatie verwijderen?", 7);
    EXPECT_FALSE(FEditEval->Delete(q));
    EXPECT_EQ(Count("eval", "Client_Id = 40"), 1);
    messages->Expect("Evaluatie verwijderen?", 6);
    EXPECT_TRUE(FEditEval->Delete(q));
    EXPECT_EQ(Count("eval", "Client_Id = 40"), 0);
}

}  // namespace
