// Tests of the invoicing page of a general trajectory on MariaDB: how the trajectory amount is
// spread over new plan items (periods, tasks, items already planned, hourly rates, month ends),
// the editors' refusals, and the invoice generated from a plan item through the invoice service:
// hourly and total, an unknown commissioner, a second generation that deletes the first, a refusal
// after the lines that leaves nothing, another workstation that was first, and the notification.
#include "trajectories/general/tests/general_fixture.h"

#include "trajectories/general/edit_alg_fact.h"
#include "trajectories/general/edit_int.h"
#include "trajectories/general/fr_alg_fact.h"
#include "trajectories/general/fr_alg_traject.h"
#include "trajectories/general/fr_alg_trajecten.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "core/ui/edit_common.h"
#include "core/ui/notes.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace generaltest;

// Takes the amount with a full stop as decimal separator, as in the SQL literals here; what a user
// types or reads on the page has a comma.
db::Currency Cur(const char* text) { return db::Currency::FromString(QString::fromLatin1(text)); }

// The pointer comes in by reference so that the global itself is null afterwards and does not keep
// pointing at a freed object. Deleting null does nothing, so a form that the test never opened
// needs no check.
template <class T>
void FreeGlobal(T*& p) {
    delete p;
    p = nullptr;
}

class AlgFactTest : public GeneralTest {
protected:
    void SetUp() override {
        GeneralTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. Without
        // this check the statements below would still run on a fixture that was not set up.
        if (HasFatalFailure() || IsSkipped()) return;
        // Puts the invoicing tables in a known state. The counter stands at 6 with four digits and
        // commissioner 31 has debtor number 1020, so the first invoice of a test is numbered
        // <yy>-0007/1020. The trigger is dropped first, because one left by an aborted run would
        // refuse the writes that follow. The syspar insert adds a row only when there is none, so
        // the update after it has something to change.
        CustomerExec(
            "drop trigger if exists t_fact_refuses; delete from factuur; delete from factreg; delete from fact_log;"
            " delete from factnum_pool; delete from notes; delete from meldingen; delete from rol_meldingen;"
            "insert into syspar (Ident) select 1 from dual where not exists (select * from syspar);"
            "update syspar set FactJaar = 2, FactSep = '-', FactDigits = 4, FactNum = 6, FactNumYear = " +
            QString::number(today.year()) + ", `BTW%` = 21, FactVoet = 'Betaling binnen 30 dagen.';"
            "update opdrachtgevers set DebNr = 1020, Adres = 'Grote Markt 20', PostCode = '8011 LW', Woonplaats = 'Zwolle',"
            " Contact = 'Afdeling Financiën', eMail = 'facturen@zwolle.test' where Ident = 31;"
            "update clienten set Voorletters = 'K.' where Ident = 501;"
            // Employee 7 receives the invoicing notifications.
            "update medewerkers set Gebruiker = 'piet', Rol_Id = 1 where Ident = 7;"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms) values (286, 86, 1, 11, 1, 'Factuur aangemaakt');"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 286, 0);");
        // Has to follow the statements above, so that the settings are initialised with the
        // invoicing values already in syspar.
        FSettings->Init();
    }
    // Drops the trigger here as well, since a test that stops at a failed assertion does not reach
    // its own drop and the next test would find its writes refused. The global forms go before the
    // base fixture is taken down.
    void TearDown() override {
        CustomerExec("drop trigger if exists t_fact_refuses");
        FreeGlobal(FEditAlgFact);
        FreeGlobal(FEditInt);
        FreeGlobal(FNotes);
        FreeGlobal(FNotesGen);
        FreeGlobal(FEditFactuur);
        GeneralTest::TearDown();
    }

    // A trajectory of type 1 ("Schuldhulp") under commissioner 31 with contact 41.
    int Traject(const QDate& begin, const QDate& end, int type, const char* tarief, int opdr = 31) {
        // The parameter type does not go into this call: it is stored as TrajectType below, where
        // 0 means one amount for the whole trajectory and 1 an hourly rate.
        const int id = GeneralTest::Traject(begin, end, 3, 1, opdr);
        // Contact 41 is set only with commissioner 31; any other commissioner gets CP_Id 0, which
        // means no contact person. The amount goes into the SQL without quotes, so it needs a
        // decimal point. Order number ZW-77 comes back on the invoice.
        CustomerExec(QString("update algtraject set TrajectType = %1, Tarief = %2, CP_Id = %3, OrderNr = 'ZW-77' where Ident = %4")
                         .arg(type)
                         .arg(QLatin1String(tarief))
                         .arg(opdr == 31 ? 41 : 0)
                         .arg(id));
        return id;
    }
    // Gives the whole plan as one string, so that a single comparison checks dates, amounts,
    // numbers and order. An item not yet invoiced has an empty FactNum, for which concat_ws still
    // adds a separator; trim removes that space. Ident decides the order of items that begin on
    // the same day.
    static QString Plan(int traject) {
        return Value(QString("select group_concat(trim(concat_ws(' ', FactDatum, VanDate, TotDate, Bedrag, FactNum)) order by "
                             "VanDate, Ident separator ' / ') from alg_factplan where Traject_Id = %1")
                         .arg(traject));
    }
    // The database does the adding, so the sum covers what is stored and not what a page shows. It
    // comes back with four decimals, as in 1200.0000.
    static QString PlanSum(int traject) {
        return Value(QString("select sum(Bedrag) from alg_factplan where Traject_Id = %1").arg(traject));
    }
    // The end date fills both FactDatum and TotDate, the same rule that the spreading follows. The
    // row goes straight into the table, so a page that has already read its plan does not show it
    // until the plan is read again.
    void AddPlan(int traject, const QDate& van, const QDate& tot, const char* bedrag, const char* num = "") {
        CustomerExec(QString("insert into alg_factplan (Traject_Id, FactDatum, VanDate, TotDate, Bedrag, FactNum) values"
                             " (%1, '%2', '%3', '%2', %4, '%5')")
                         .arg(traject)
                         .arg(Iso(tot), Iso(van))
                         .arg(QLatin1String(bedrag), QLatin1String(num)));
    }
    // What generating can change, for the "nothing changed" comparisons.
    static QString InvoiceState() {
        // The ifnull calls matter: group_concat over no rows gives null and concat_ws skips nulls,
        // so an empty part would vanish and the parts after it would shift. The counter and the
        // number pool are included so that a number used up by a failed attempt also shows as a
        // difference.
        return Value(
            "select concat_ws('|', (select count(*) from factuur), (select count(*) from factreg), (select count(*) from"
            " fact_log), (select ifnull(group_concat(Ident order by Ident), '-') from logboek where Gedeclareerd = 1),"
            " (select ifnull(group_concat(FactNum order by Ident), '-') from alg_factplan), (select FactNum from syspar),"
            " (select ifnull(group_concat(FactNum), '-') from factnum_pool), (select count(*) from notes))");
    }
    // The two year digits that new invoice numbers start with. They are taken from the current
    // date, because the fixture sets the numbering year to this year.
    static QString Yy() { return QString::number(QDate::currentDate().year()).right(2); }
};

// --- spreading ------------------------------------------------------------------------------------

TEST_F(AlgFactTest, ThePeriodsStepByWholeMonthsAndKeepAMonthEndOnceReached) {
    // A period ends the day before the next one begins, and each begin is a number of months after
    // the previous begin, not after the first. From 31-01-2025 one month on is 28-02, so the first
    // period ends on 27-02; the next begin is 28-03 and not 31-03. An end on or before the begin,
    // or fewer than one month, gives an empty list.
    struct Case {
        const char* name;
        QDate begin, end;
        int months;
        // Expected periods as dd-MM..dd-MM, without the year; the begin and end dates of each case
        // fix which year is meant.
        QStringList periods;
    } cases[] = {
        {"a year by month", QDate(2026, 1, 1), QDate(2026, 12, 31), 1,
         {"01-01..31-01", "01-02..28-02", "01-03..31-03", "01-04..30-04", "01-05..31-05", "01-06..30-06",
          "01-07..31-07", "01-08..31-08", "01-09..30-09", "01-10..31-10", "01-11..30-11", "01-12..31-12"}},
        {"half a year by three months", QDate(2026, 1, 15), QDate(2026, 7, 14), 3, {"15-01..14-04", "15-04..14-07"}},
        {"the last period cut at the end", QDate(2026, 1, 1), QDate(2026, 2, 10), 1, {"01-01..31-01", "01-02..10-02"}},
        {"31 January, common year", QDate(2025, 1, 31), QDate(2025, 4, 30), 1,
         {"31-01..27-02", "28-02..27-03", "28-03..27-04", "28-04..30-04"}},
        {"31 January, leap year", QDate(2024, 1, 31), QDate(2024, 4, 30), 1,
         {"31-01..28-02", "29-02..28-03", "29-03..28-04", "29-04..30-04"}},
        {"over the last Sunday of October", QDate(2026, 10, 25), QDate(2026, 11, 24), 1, {"25-10..24-11"}},
        {"end on the begin", QDate(2026, 3, 1), QDate(2026, 3, 1), 1, {}},
        {"end before the begin", QDate(2026, 3, 1), QDate(2026, 2, 1), 1, {}},
        {"no months", QDate(2026, 1, 1), QDate(2026, 12, 31), 0, {}},
        {"negative months", QDate(2026, 1, 1), QDate(2026, 12, 31), -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const algfact::PlanItem& p : algfact::Periods(c.begin, c.end, c.months)) {
            EXPECT_EQ(p.FactDatum, p.Tot) << "invoiced on the period's last day";
            got << p.Van.toString("dd-MM") + ".." + p.Tot.toString("dd-MM");
        }
        EXPECT_EQ(got, c.periods);
    }
}

// The amount still open is divided by the number of new items and rounded to cents, and the last
// item takes the difference. With 33,33 planned of 1200,00, 1166,67 / 4 gives 291,67; three of
// those make 875,01, which leaves 291,66. When more is planned than the amount, the new items get
// 0,00 and nothing negative. An hourly rate is repeated unchanged: 12,00 + 2 x 33,33 = 78,66.
TEST_F(AlgFactTest, TheAmountIsSpreadSoThePlanAddsUpToTheCent) {
    struct Case {
        const char* name;
        int type;
        const char* tarief;
        QList<const char*> planned;
        int months;  // over 01-01..31-12 of 2026
        const char* each;
        const char* last;
        const char* sum;
    } cases[] = {
        {"1200,00 over a year", 0, "1200.00", {}, 1, "100.0000", "100.0000", "1200.0000"},
        {"100,00 over a third of a year each", 0, "100.00", {}, 4, "33.3300", "33.3400", "100.0000"},
        {"33,33 planned of 1200,00, by quarter", 0, "1200.00", {"33.33"}, 3, "291.6700", "291.6600", "1200.0000"},
        {"already planned above the amount", 0, "1200.00", {"1000.00", "333.33"}, 6, "0.0000", "0.0000", "1333.3300"},
        {"hourly: the rate, no correction", 1, "33.33", {"12.00"}, 6, "33.3300", "33.3300", "78.6600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from alg_factplan");
        const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), c.type, c.tarief);
        // The items planned beforehand lie in December 2025, so the condition VanDate >=
        // '2026-01-01' below picks out just the new ones, while PlanSum counts both.
        for (const char* p : c.planned) AddPlan(id, QDate(2025, 12, 1), QDate(2025, 12, 31), p);
        TFrAlgFact page;
        page.Init();
        page.Start(id);
        ASSERT_TRUE(page.Loaded());
        EXPECT_EQ(page.FType(), c.type);
        // Gets the amount and period as arguments and not from the page. The page's dataset is
        // passed along because the items are added through it.
        ASSERT_TRUE(EditAlgFact().InsFreq(*page.QFactPlan, id, page.FType(), Cur(c.tarief), QDate(2026, 1, 1),
                                          QDate(2026, 12, 31), c.months));
        // Holds because the month counts used, 1, 3, 4 and 6, divide twelve: 12, 4, 3 and 2 items.
        const int n = 12 / c.months;
        EXPECT_EQ(Count("alg_factplan", QString("Traject_Id = %1 and VanDate >= '2026-01-01'").arg(id)), n);
        // Counts the new items with the regular amount, leaving out the one that begins last. That
        // one may differ by the rounding, so n - 1 remain.
        EXPECT_EQ(Count("alg_factplan", QString("Traject_Id = %1 and VanDate >= '2026-01-01' and Bedrag = %2 and VanDate < "
                                                "(select max(p.VanDate) from alg_factplan p where p.Traject_Id = %1)")
                                            .arg(id)
                                            .arg(QLatin1String(c.each))),
                  n - 1);
        EXPECT_EQ(Value(QString("select Bedrag from alg_factplan where Traject_Id = %1 order by VanDate desc limit 1").arg(id)),
                  QLatin1String(c.last))
            << "the last period carries the correction";
        EXPECT_EQ(PlanSum(id), QLatin1String(c.sum));
        // Only the first case steps by one month, and it has no items planned beforehand, so the
        // list holds exactly the twelve month ends of 2026.
        if (c.months == 1) {
            EXPECT_EQ(Value(QString("select group_concat(day(FactDatum) order by FactDatum) from alg_factplan where "
                                    "Traject_Id = %1").arg(id)),
                      "31,28,31,30,31,30,31,31,30,31,30,31")
                << "dated the month ends";
        }
        page.Stop();
    }
}

// An item made from a task runs from one month before the task's date up to that date and is
// invoiced on it. Where the earlier month is shorter its last day is used: 31-03 gives 28-02,
// while 30-06 gives 30-05.
TEST_F(AlgFactTest, TasksGiveAMonthBeforeTheirDateAndTheLastAddedIsCorrected) {
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 0, "1200.00");
    AddPlan(id, QDate(2025, 12, 1), QDate(2025, 12, 31), "300.00");
    // Three invoicing tasks, a task of another category and one of another trajectory.
    CustomerExec(QString("insert into dossier_taken (Client_Id, Product, Traject_Id, Cat, Active, Datum, Gereed) values"
                         " (501, 7, %1, 3, 1, '2026-03-31', 0), (501, 7, %1, 3, 1, '2026-06-30', 1),"
                         " (501, 7, %1, 3, 1, '2026-09-30', 0), (501, 7, %1, 1, 1, '2026-10-31', 0),"
                         " (501, 7, 0, 3, 1, '2026-11-30', 0)")
                     .arg(id));
    TFrAlgFact page;
    page.Init();
    page.Start(id);
    // Three of the five tasks remain: the list takes those of category 3 that belong to this
    // trajectory. The finished one stays in, so being done does not keep a task from being
    // invoiced.
    ASSERT_EQ(page.QTaken->RecordCount(), 3);
    EXPECT_EQ(page.TakenGrid->CellText(1, page.TakenGrid->ColumnOfField("GereedStr")), "Ja");

    // All three selected: (1200 - 300) / 3 each, the last one added (the newest) corrected to 300.
    QItemSelectionModel* sel = page.TakenGrid->selectionModel();
    // Select without Clear adds each row to the selection, and the Rows flag takes in the full
    // row, so that all three tasks count as selected when the button is handled.
    for (int r = 0; r < 3; ++r)
        sel->select(page.TakenGrid->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    page.FactGeselecteerdClick();
    EXPECT_EQ(Plan(id), "2025-12-31 2025-12-01 2025-12-31 300.0000 / 2026-03-31 2026-02-28 2026-03-31 300.0000 / "
                        "2026-06-30 2026-05-30 2026-06-30 300.0000 / 2026-09-30 2026-08-30 2026-09-30 300.0000");
    EXPECT_TRUE(page.TakenGrid->SelectedRows().isEmpty()) << "the selection is cleared";

    // For every task again: the plan is full, so each gets 0,00.
    page.FactToevoegenTakenClick();
    EXPECT_EQ(Count("alg_factplan", QString("Traject_Id = %1 and Bedrag = 0").arg(id)), 3);
    EXPECT_EQ(PlanSum(id), "1200.0000");
    page.Stop();
}

// The dialog checks the input itself and stays open after a refusal, so one visit can try several
// values. 0 and -1 are numbers but too short a period; "twee" is not a number and gets another
// message. "3,9" is cut down to 3 and not rounded to 4, which gives 12 / 3 = 4 items of 300.
TEST_F(AlgFactTest, ThePeriodDialogRefusesLessThanAMonthAndThePageUsesTheTrajectorysPeriod) {
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 0, "1200.00");
    TFrAlgFact page;
    page.Init();
    page.Start(id);
    ui::ModalDriver driver;
    // The handler is registered before the click, because the click opens a modal dialog and does
    // not return until that is closed. The handler has to close it, here with the accepted value
    // at the end.
    driver.ExpectForm<TFEditInt>([](TFEditInt& d) {
        EXPECT_EQ(d.windowTitle(), "Periode in maanden");
        EXPECT_EQ(d.LWaarde->text(), "Periode in maanden:");
        EXPECT_EQ(d.EWaarde->text(), "1") << "one month proposed";
        for (const char* typed : {"0", "-1", "twee"}) {
            ui::drive::Type(d.EWaarde, QString::fromLatin1(typed));
            ui::drive::Click(d.BOK);
            EXPECT_TRUE(d.isVisible()) << typed;
        }
        ui::drive::Type(d.EWaarde, "3,9");
        ui::drive::Click(d.BOK);
    });
    // The messages are scripted in the order of the typed values: two refusals for 0 and -1, then
    // the one for text that is no number. Pending() being 0 afterwards shows that all of them
    // came.
    messages->Expect(ui::MessageKind::Error, TFrAlgFact::kPeriodTooShort, 1)
        .Expect(ui::MessageKind::Error, TFrAlgFact::kPeriodTooShort, 1)
        .Expect(ui::MessageKind::Error, TFEditInt::kNoNumber, 1);
    page.FactFreqClick();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(Count("alg_factplan", "Bedrag = 300"), 4) << "the whole part: three months";

    // Cancelled: nothing added.
    driver.ExpectForm<TFEditInt>([](TFEditInt& d) { ui::drive::Click(d.BNOK); });
    page.FactFreqClick();
    // Still the four items of the first visit; the table was empty before this test, so no filter
    // on the trajectory is needed.
    EXPECT_EQ(Count("alg_factplan", ""), 4);
    // Called directly with no months: refused, nothing stored.
    EXPECT_FALSE(EditAlgFact().InsFreq(*page.QFactPlan, id, 0, Cur("1200"), QDate(2026, 1, 1), QDate(2026, 12, 31), 0));
    EXPECT_FALSE(EditAlgFact().InsFreq(*page.QFactPlan, id, 0, Cur("1200"), QDate(2026, 1, 1), QDate(2026, 12, 31), -1));
    // InsFreq guards the month count itself and does not rely on the dialog having done so.
    EXPECT_EQ(Count("alg_factplan", ""), 4);
    page.Stop();
}

// --- the plan's own editing ----------------------------------------------------------------------

TEST_F(AlgFactTest, TheEditorKeepsAPeriodInOrderAndInvoicedItemsStay) {
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 1, "33.33");
    // A filled FactNum is what makes an item invoiced; the refusals further on depend on it.
    AddPlan(id, QDate(2026, 1, 1), QDate(2026, 1, 31), "33.33", "26-0001/1020");
    TFrAlgFact page;
    page.Init();
    page.Start(id);
    page.show();
    // The captions follow the trajectory type: with type 1 the group, the label and the grid
    // column speak of an hourly rate, and switching to RTraject later in this test changes them
    // back.
    EXPECT_EQ(page.GBedrag->title(), "Uurtarief");
    EXPECT_EQ(page.LTarief->text(), "Uurtarief (excl. BTW):");
    EXPECT_EQ(page.FactGrid->Model()->headerData(page.FactGrid->ColumnOfField("Bedrag"), Qt::Horizontal, Qt::DisplayRole).toString(),
              "Uurtarief");

    // Added by hand: this month, the rate proposed; the end before the begin is refused.
    ui::ModalDriver driver;
    // The dialog proposes the whole current month and the trajectory's rate. The first OK is
    // refused, because 28-02 lies before the begin of 01-03, and leaves the dialog open with the
    // typed values, so only the end date has to be typed again.
    driver.ExpectForm<TFEditAlgFact>([&](TFEditAlgFact& d) {
        EXPECT_EQ(d.Mode, 0);
        EXPECT_EQ(d.LBedrag->text(), "Uurtarief:");
        EXPECT_EQ(d.EVanDate->Date(), QDate(today.year(), today.month(), 1));
        EXPECT_EQ(d.ETotDate->Date(), QDate(today.year(), today.month(), today.daysInMonth()));
        EXPECT_EQ(d.EBedrag->text(), "33,33");
        ui::drive::Type(d.EVanDate, "01-03-2026");
        ui::drive::Type(d.ETotDate, "28-02-2026");
        ui::drive::Click(d.BOK);
        EXPECT_TRUE(d.isVisible());
        ui::drive::Type(d.ETotDate, "31-03-2026");
        ui::drive::Type(d.EBedrag, "35.5");
        ui::drive::Click(d.BOK);
    });
    messages->Expect(ui::MessageKind::Error, TFEditAlgFact::kPeriodWrong, 1);
    page.FactToevoegenClick();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("alg_factplan", QString("Traject_Id = %1 and VanDate = '2026-03-01' and TotDate = '2026-03-31' and "
                                            "Bedrag = 35.50 and FactNum = ''").arg(id)),
              1)
        << "a typed full stop before two digits is the decimal separator";
    // Added and cancelled: the item goes again.
    driver.ExpectForm<TFEditAlgFact>([](TFEditAlgFact& d) { ui::drive::Click(d.BNOK); });
    page.FactToevoegenClick();
    // The invoiced January item and the March item added by hand; the cancelled one has left no
    // row.
    EXPECT_EQ(Count("alg_factplan", ""), 2);

    // The invoiced item cannot be deleted; deleting all planned ones keeps it.
    ASSERT_TRUE(page.QFactPlan->Locate("FactNum", "26-0001/1020"));
    // Deleting works on the current row of the plan, which is why the invoiced item was located
    // first. It is refused at once, without a question.
    messages->Expect(ui::MessageKind::Error, TFrAlgFact::kNotDeletable, 1);
    page.FactVerwijderenClick();
    EXPECT_EQ(Count("alg_factplan", ""), 2);
    // The last argument is the answer the script gives: 7 declines and leaves both items, 6 in the
    // second round goes ahead and removes only the March item, which has no number.
    messages->Expect(TFrAlgFact::kDeleteAll, 7);
    page.FactAllesVerwijderenClick();
    EXPECT_EQ(Count("alg_factplan", ""), 2);
    messages->Expect(ui::MessageKind::Error, TFrAlgFact::kDeleteAll, 6);
    page.FactAllesVerwijderenClick();
    EXPECT_EQ(Plan(id), "2026-01-31 2026-01-01 2026-01-31 33.3300 26-0001/1020");
    EXPECT_EQ(messages->Pending(), 0);

    // The type and amount reach the row when the page is left.
    page.RTraject->setChecked(true);
    EXPECT_EQ(page.LTarief->text(), "Traject bedrag (excl. BTW):");
    EXPECT_EQ(page.FactGrid->Model()->headerData(page.FactGrid->ColumnOfField("Bedrag"), Qt::Horizontal, Qt::DisplayRole).toString(), "Bedrag");
    ui::drive::Type(page.ETarief, "1833,33");
    // Read from the database while the page is still open: choosing another type and typing an
    // amount change the page only, and the row keeps the old values until Stop.
    EXPECT_EQ(Value(QString("select concat_ws('|', TrajectType, Tarief) from algtraject where Ident = %1").arg(id)),
              "1|33.3300");
    ASSERT_TRUE(page.Stop());
    EXPECT_EQ(Value(QString("select concat_ws('|', TrajectType, Tarief) from algtraject where Ident = %1").arg(id)),
              "0|1833.3300");
}

// The plan starts empty, so the trigger lets three of the twelve items in and refuses the fourth.
// The count of 0 afterwards shows that the items are stored in one transaction: either the whole
// periodic plan or nothing. The user gets one message, not one for each item.
TEST_F(AlgFactTest, ARefusedItemLeavesThePlanAsItWas) {
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 0, "1200.00");
    TFrAlgFact page;
    page.Init();
    page.Start(id);
    // The fourth item is refused: none of the periodic plan is kept.
    CustomerExec("create trigger t_fact_refuses before insert on alg_factplan for each row begin if (select count(*) from"
                 " alg_factplan) >= 3 then signal sqlstate '45000' set message_text = 'geweigerd'; end if; end");
    messages->Expect(ui::MessageKind::Error, "De wijzigingen zijn niet opgeslagen.", 1);
    EXPECT_FALSE(EditAlgFact().InsFreq(*page.QFactPlan, id, 0, Cur("1200"), QDate(2026, 1, 1), QDate(2026, 12, 31), 1));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("alg_factplan", ""), 0);
    EXPECT_EQ(page.QFactPlan->RecordCount(), 0) << "the page shows what is stored";
    page.Stop();
}

// --- generating ------------------------------------------------------------------------------------

class AlgFactGenTest : public AlgFactTest {
protected:
    // Adds an hourly trajectory with one open plan item for March and six hours entries, of which
    // only 901 and 902 qualify. Together they are 10.5 hours; at 33,33 that is 349,965, which the
    // confirmation shows as 349,96.
    void SetUp() override {
        AlgFactTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        hourly = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 1, "33.33");
        CustomerExec(QString("insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Uren, Gedeclareerd)"
                             " values (901, 501, 7, 7, %1, '2026-03-29', 7.333333, 0),"  // last Sunday of March, 7:20
                             " (902, 501, 7, 7, %1, '2026-03-31', 3.166667, 0),"       // month end, 3:10
                             " (903, 501, 7, 7, %1, '2026-03-02', 2, 1),"              // invoiced already
                             " (904, 501, 7, 7, %1, '2026-04-01', 1, 0),"              // after the period
                             " (905, 501, 7, 7, 0, '2026-03-10', 1, 0),"               // without trajectory
                             " (906, 501, 7, 1, %1, '2026-03-10', 1, 0)")              // another service
                         .arg(hourly));
        AddPlan(hourly, QDate(2026, 3, 1), QDate(2026, 3, 31), "33.33");
        // The page is only initialised here. Each test starts it itself, because some have to
        // change the data before the page reads it and others after.
        page = new TFrAlgFact;
        page->Init();
    }
    // The page is null when SetUp returned early. It is stopped and deleted before the base class
    // frees the global forms.
    void TearDown() override {
        if (page) page->Stop();
        delete page;
        page = nullptr;
        AlgFactTest::TearDown();
    }
    // Generating works on the current row of the plan, so the March item is located first. A
    // failed ASSERT leaves only this helper and the test goes on, so the tests also check that no
    // scripted message is left over.
    void Generate(int traject) {
        page->Start(traject);
        ASSERT_TRUE(page->Loaded());
        ASSERT_TRUE(page->QFactPlan->Locate("VanDate", QDate(2026, 3, 1)));
        page->FactGenererenClick();
    }
    // The casts to double drop trailing zeros, so 33.3300 reads as 33.33. A quantity keeps its
    // four decimals: 7.333333 hours come back as 7.3333.
    static QString Lines() {
        return Value("select group_concat(concat_ws('|', VlgNr, Omschrijving, cast(Aantal as double), cast(Prijs as double))"
                     " order by VlgNr separator ' / ') from factreg");
    }
    // The question exactly as shown, with the amount in Dutch notation. The amount is thereby
    // checked as well: a different total gives another text and the script no longer matches.
    QString Confirm(const char* amount) const {
        return QString("Een factuur genereren voor traject Schuldhulp (Bedrag = € %1) ?").arg(QLatin1String(amount));
    }

    // Ident of the hourly trajectory that SetUp makes.
    int hourly = 0;
    // Owned by the fixture; null before SetUp has made it and after TearDown.
    TFrAlgFact* page = nullptr;
};

TEST_F(AlgFactGenTest, AnHourlyInvoiceHasALinePerHoursEntryMarksAndLinksThemAndIsTold) {
    messages->Expect(ui::MessageKind::Confirmation, Confirm("349,96"), 6);
    Generate(hourly);
    EXPECT_EQ(messages->Pending(), 0);
    // The counter goes from 6 to 7, is padded to four digits and is followed by the debtor number
    // of commissioner 31.
    const QString num = Yy() + "-0007/1020";
    // The invoice holds its own copy of the client, address and footer texts. The contact and
    // e-mail address are those of contact person 41, not the general ones of the commissioner,
    // because the trajectory has a CP_Id.
    EXPECT_EQ(Value("select concat_ws('|', FactNum, FactType, Product, Traject_Id, Client_Id, Opdr_Id, Regio_Id, `BTW%`,"
                    " DateVan, DateTot, Omschrijving, Naam, Contact, ContactEmail, Adres, Postcode, Woonplaats, OrderNr,"
                    " MNote) from factuur"),
              num + QString("|0|7|%1|501|31|1|21.0000|2026-03-01|2026-03-31|Cliënt: Klant, K. (Traject: Schuldhulp)|"
                            "Gemeente Zwolle|Karin Mulder|k.mulder@zwolle.test|Grote Markt 20|8011 LW|Zwolle|ZW-77|"
                            "Betaling binnen 30 dagen.")
                        .arg(hourly));
    // The due date lies thirty days after the day of generating, so it is worked out from today
    // and not from the invoiced period.
    EXPECT_EQ(Value("select MFact from factuur"),
              "Vervaldatum: \t\t" + today.addDays(30).toString("dd-MM-yyyy") + "\rOrdernr.: \t\tZW-77");
    EXPECT_EQ(Lines(), "1|Datum 29-03-2026|7.3333|33.33 / 2|Datum 31-03-2026|3.1667|33.33");
    EXPECT_EQ(Value("select group_concat(Log_Id order by Log_Id) from fact_log"), "901,902");
    // 903 was marked by the setup and so has no link in fact_log; this invoice adds only 901 and
    // 902.
    EXPECT_EQ(Value("select group_concat(Ident order by Ident) from logboek where Gedeclareerd = 1"), "901,902,903");
    EXPECT_EQ(Plan(hourly), "2026-03-31 2026-03-01 2026-03-31 33.3300 " + num);
    EXPECT_EQ(page->QFactPlan->FieldByName("FactNum").AsString(), num) << "the page shows the number";
    // Employee 7 gets the note through role 1, which the setup gives notification 286; group 11
    // and category 86 are those of that notification. The comparison with curdate() puts 1 in the
    // string when the note is dated today.
    EXPECT_EQ(Value("select concat_ws('|', Groep, Type, Cat, ClientId, SourceId, Datum = curdate(), Beschrijving) from"
                    " notes where OwnerId = 7"),
              QString("11|0|86|0|%1|1|Facturering: Factuur (%2) is aangemaakt voor traject: Schuldhulp").arg(hourly).arg(num));

    // A second item over the same period finds no open hours: one line of quantity 0.
    AddPlan(hourly, QDate(2026, 3, 1), QDate(2026, 3, 31), "33.33");
    // The second item was inserted outside the page, so the plan has to be read again before it
    // can be found.
    page->OpenPlan();
    // Located by its empty number, because both items begin on 01-03 and the date would not tell
    // them apart.
    ASSERT_TRUE(page->QFactPlan->Locate("FactNum", ""));
    messages->Expect(Confirm("0,00"), 6);
    page->FactGenererenClick();
    // Without hours the invoice is still made. It gets the period line of a total invoice, but
    // with quantity 0, so it amounts to 0,00.
    EXPECT_EQ(Count("factreg", "Omschrijving = 'Schuldhulp: Periode van 01-03-2026 tot en met 31-03-2026' and Aantal = 0"), 1);
    EXPECT_EQ(Count("fact_log", ""), 2);
    EXPECT_EQ(Count("factuur", ""), 2);
}

TEST_F(AlgFactGenTest, ATotalInvoiceHasOnePeriodLineAndTheContactOfTheCommissionerWithoutContactPerson) {
    const int total = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 0, "1200.00");
    // Without a contact person the invoice falls back on the contact and e-mail address of the
    // commissioner.
    CustomerExec(QString("update algtraject set CP_Id = 0 where Ident = %1").arg(total));
    AddPlan(total, QDate(2026, 3, 1), QDate(2026, 3, 31), "33.33");
    messages->Expect(Confirm("33,33"), 6);
    Generate(total);
    // The price is the amount of the plan item, 33,33, and not the 1200,00 of the trajectory; the
    // quantity is 1.
    EXPECT_EQ(Lines(), "1|Schuldhulp: Periode van 01-03-2026 tot en met 31-03-2026|1|33.33");
    EXPECT_EQ(Value("select concat_ws('|', Contact, ContactEmail) from factuur"), "Afdeling Financiën|facturen@zwolle.test");
    EXPECT_EQ(Count("fact_log", ""), 0);
    // The one marked entry is 903, which the setup had marked already.
    EXPECT_EQ(Count("logboek", "Gedeclareerd = 1"), 1) << "a total invoice marks no hours";
}

TEST_F(AlgFactGenTest, NothingIsMadeWithoutAKnownCommissionerOrWhenTheUserSaysNo) {
    const QString before = InvoiceState();
    struct Case {
        const char* name;
        const char* setup;
        bool unknown;
    } cases[] = {
        {"no", "", false},
        {"no commissioner", "update algtraject set Opdr_Id = 0", true},
        {"a commissioner no longer active", "update opdrachtgevers set Active = 0 where Ident = 31", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case has an empty setup, which is not sent to the database.
        if (*c.setup) CustomerExec(c.setup);
        // The question comes before the commissioner is looked up, so the cases without a known
        // one answer yes (6) and are refused after that. The first case answers no (7) and no
        // further message follows.
        messages->Expect(Confirm("349,96"), c.unknown ? 6 : 7);
        if (c.unknown) messages->Expect(ui::MessageKind::Error, TFrAlgFact::kUnknownOpdr, 1);
        Generate(hourly);
        EXPECT_EQ(messages->Pending(), 0);
        // Compared with the state before the loop, since no case may change anything that
        // InvoiceState covers.
        EXPECT_EQ(InvoiceState(), before);
        page->Stop();
    }
}

TEST_F(AlgFactGenTest, GeneratingAgainDeletesTheEarlierInvoiceAndTheNewOneCoversItsHours) {
    messages->Expect(Confirm("349,96"), 6);
    Generate(hourly);
    // Kept because the next invoice gets the same number; only a different Ident proves that it is
    // a new row and not the old one left in place.
    const int first = Value("select Ident from factuur").toInt();
    const QString num = Yy() + "-0007/1020";

    // "Nee" to the question: nothing changes.
    const QString made = InvoiceState();
    messages->Expect(ui::MessageKind::Confirmation, TFrAlgFact::kRegenerate, 7);
    page->FactGenererenClick();
    EXPECT_EQ(InvoiceState(), made);

    // Deleted, then the new invoice declined: the hours are free, the number back in the pool.
    messages->Expect(TFrAlgFact::kRegenerate, 6).Expect(Confirm("349,96"), 7);
    // Deleting the earlier invoice is complete before the question about the new one is asked, so
    // declining the new one does not bring the old one back.
    page->FactGenererenClick();
    EXPECT_EQ(Count("factuur", ""), 0);
    EXPECT_EQ(Count("factreg", ""), 0);
    EXPECT_EQ(Count("fact_log", ""), 0);
    // Entries 901 and 902 are open again. 903 was not linked to this invoice and keeps its mark.
    EXPECT_EQ(Value("select group_concat(Ident order by Ident) from logboek where Gedeclareerd = 1"), "903");
    // The pool holds the number without the debtor part: -0007 and not -0007/1020.
    EXPECT_EQ(Value("select group_concat(FactNum) from factnum_pool"), Yy() + "-0007");
    EXPECT_EQ(Plan(hourly), "2026-03-31 2026-03-01 2026-03-31 33.3300");

    // Made again: the freed hours and the freed number.
    messages->Expect(Confirm("349,96"), 6);
    page->FactGenererenClick();
    // The number comes from the pool and not from the counter, which would have given -0008; this
    // leaves no gap in the numbering.
    EXPECT_EQ(Value("select FactNum from factuur"), num);
    EXPECT_NE(Value("select Ident from factuur").toInt(), first);
    EXPECT_EQ(Value("select group_concat(Log_Id order by Log_Id) from fact_log"), "901,902");
    EXPECT_EQ(Count("factnum_pool", ""), 0);
    EXPECT_EQ(Plan(hourly), "2026-03-31 2026-03-01 2026-03-31 33.3300 " + num);

    // Regenerating at once: the earlier invoice goes, the new one takes its hours again.
    messages->Expect(TFrAlgFact::kRegenerate, 6).Expect(Confirm("349,96"), 6);
    page->FactGenererenClick();
    EXPECT_EQ(Count("factuur", ""), 1);
    EXPECT_EQ(Lines(), "1|Datum 29-03-2026|7.3333|33.33 / 2|Datum 31-03-2026|3.1667|33.33");
    // One note for each of the three invoices made in this test. Deleting an invoice and declining
    // a new one add none.
    EXPECT_EQ(Count("notes", "OwnerId = 7 and Cat = 86"), 3);
}

// Each trigger makes another step of generating fail: the invoice line, the link to the hours, and
// the number in the plan item, which comes after the lines. The state must be the same each time,
// including the counter and the pool, so the number is taken in the same transaction as the rest.
TEST_F(AlgFactGenTest, ARefusalAnywhereLeavesNoNumberRowLineMarkOrLink) {
    const QString before = InvoiceState();
    struct Failure {
        const char* name;
        const char* when;
        const char* told;
    } failures[] = {
        {"the plan item's number, after the lines", "before update on alg_factplan",
         "De factuurplanning kon niet bijgewerkt worden."},
        {"a link", "before insert on fact_log", "De uren konden niet aan de factuur gekoppeld worden."},
        {"a line", "before insert on factreg", "De factuurregel kon niet opgeslagen worden."},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        CustomerExec(QString("create trigger t_fact_refuses %1 for each row signal sqlstate '45000' set message_text = "
                             "'geweigerd'")
                         .arg(QLatin1String(f.when)));
        // The message consists of the general text that nothing was saved, followed by the reason
        // that belongs to the failed step.
        messages->Expect(Confirm("349,96"), 6)
            .Expect(ui::MessageKind::Error, TFEditFactuur::kNotSaved + ' ' + QString::fromUtf8(f.told), 1);
        Generate(hourly);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(InvoiceState(), before);
        EXPECT_EQ(page->QFactPlan->FieldByName("FactNum").AsString(), "");
        // Dropped inside the loop, because the next case creates a trigger of the same name.
        CustomerExec("drop trigger t_fact_refuses");
        page->Stop();
    }
}

TEST_F(AlgFactGenTest, AnItemInvoicedMeanwhileByAnotherWorkstationIsNotInvoicedTwice) {
    page->Start(hourly);
    ASSERT_TRUE(page->QFactPlan->Locate("VanDate", QDate(2026, 3, 1)));
    // The other workstation gave the item its number after this page read it.
    CustomerExec("update alg_factplan set FactNum = '26-0003/1020'");
    // Taken after the other workstation's update, so the number given there belongs to the state
    // that has to survive.
    const QString before = InvoiceState();
    // The page still shows the item as open, so it asks the usual question. The number is found
    // only while saving, and then the whole new invoice is undone, with a reason that names the
    // plan item.
    messages->Expect(Confirm("349,96"), 6)
        .Expect(ui::MessageKind::Error, TFEditFactuur::kNotSaved + ' ' + TFrAlgFact::kPlanTaken, 1);
    page->FactGenererenClick();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(InvoiceState(), before);
    EXPECT_EQ(page->QFactPlan->FieldByName("FactNum").AsString(), "26-0003/1020") << "the page shows what is stored";
}

// Two workstations on one plan item. The page shows an invoice number that another workstation
// replaced meanwhile (it regenerated March): generating here deletes nothing it did not show,
// clears no number and invoices March no second time.
TEST_F(AlgFactGenTest, GeneratingOverANumberReplacedElsewhereLeavesTheNewNumber) {
    // Replaces the open March item of the setup with one that already has a number, so that
    // generating takes the path of regenerating.
    CustomerExec("delete from alg_factplan where VanDate = '2026-03-01'");
    AddPlan(hourly, QDate(2026, 3, 1), QDate(2026, 3, 31), "33.33", "26-0008/1020");
    page->Start(hourly);
    ASSERT_TRUE(page->QFactPlan->Locate("VanDate", QDate(2026, 3, 1)));
    // A connection of its own to the same database, so the change reaches the table without the
    // page's connection knowing of it.
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    other->Execute("update alg_factplan set FactNum = '26-0009/1020' where VanDate = '2026-03-01'");
    const QString before = InvoiceState();
    // The refusal follows directly on the question about regenerating. No Confirm text is
    // scripted, because it must not come to making a new invoice.
    messages->Expect(TFrAlgFact::kRegenerate, 6).Expect(ui::MessageKind::Error, TFrAlgFact::kPlanChanged, 1);
    page->FactGenererenClick();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(InvoiceState(), before);
    EXPECT_EQ(Value("select FactNum from alg_factplan where VanDate = '2026-03-01'"), "26-0009/1020");
    EXPECT_EQ(page->QFactPlan->FieldByName("FactNum").AsString(), "26-0009/1020") << "the page shows what is stored";
}

// "Factuur verwijderen" on an item the page shows as planned, invoiced meanwhile elsewhere: the
// item stays with its invoice, and the user is told.
TEST_F(AlgFactGenTest, DeletingAnItemInvoicedMeanwhileElsewhereKeepsIt) {
    page->Start(hourly);
    ASSERT_TRUE(page->QFactPlan->Locate("VanDate", QDate(2026, 3, 1)));
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    other->Execute("update alg_factplan set FactNum = '26-0008/1020' where VanDate = '2026-03-01'");
    // The page shows no number, so it asks its delete question instead of refusing at once. The
    // delete then meets a row that differs from what was read. The expected text is built from
    // WriteConflict itself, so it follows any change of wording there.
    messages->Expect(TFEditAlgFact::kDeleteQuestion, 6)
        .Expect(ui::MessageKind::Error,
                editdlg::kNotDeleted + u' ' + db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), 1);
    page->FactVerwijderenClick();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Plan(hourly), "2026-03-31 2026-03-01 2026-03-31 33.3300 26-0008/1020");
}

// A periodic plan added on two pages of one trajectory of 1.234,57: the second page counts what
// the first planned, read in its own transaction, and spreads nothing twice.
TEST_F(AlgFactTest, APeriodicPlanAddedOnTwoPagesSpreadsTheAmountOnce) {
    // 1234,57 over three months gives 411,52 twice and 411,53 for the last, together the exact
    // amount. The second page finds nothing left to spread and adds three items of 0,00.
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 0, "1234.57");
    TFrAlgFact first, second;
    first.Init();
    second.Init();
    first.Start(id);
    second.Start(id);
    ASSERT_TRUE(EditAlgFact().InsFreq(*first.QFactPlan, id, 0, Cur("1234.57"), QDate(2026, 1, 1), QDate(2026, 3, 31), 1));
    EXPECT_EQ(PlanSum(id), "1234.5700");
    // Had the second call counted from this empty dataset, it would have spread the amount again
    // and the plan would add up to 2469,14.
    EXPECT_EQ(second.QFactPlan->RecordCount(), 0) << "the second page read the plan before";
    ASSERT_TRUE(EditAlgFact().InsFreq(*second.QFactPlan, id, 0, Cur("1234.57"), QDate(2026, 1, 1), QDate(2026, 3, 31), 1));
    EXPECT_EQ(PlanSum(id), "1234.5700");
    first.Stop();
    second.Stop();
}

// --- the container -------------------------------------------------------------------------------

TEST_F(AlgFactTest, ThePageIsOfferedInTheTrajectoryContainerAndWritesBackWhenLeft) {
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 0, "1200.00");
    TFrAlgTraject container;
    container.init([] {}, true);
    container.Start(Client, id);
    ASSERT_TRUE(container.Started);
    container.show();
    const int tab = container.pcTraject->indexOf(container.TabFacturering);
    ASSERT_GE(tab, 0);
    EXPECT_EQ(container.pcTraject->tabText(tab), "Facturering");
    EXPECT_EQ(tab, container.pcTraject->indexOf(container.TabDocumenten) + 1);
    // Bringing the tab to the front is what loads the page; the container starts with the
    // trajectory's id and passes it on.
    container.pcTraject->setCurrentWidget(container.TabFacturering);
    ASSERT_TRUE(container.FrAlgFact1->Loaded());
    EXPECT_TRUE(container.FrAlgFact1->RTraject->isChecked());
    container.FrAlgFact1->RUurtarief->setChecked(true);
    ui::drive::Type(container.FrAlgFact1->ETarief, "72,35");
    // Leaving the tab stops the page, and that writes the type and amount: the row holds them
    // although the container itself is still running.
    container.pcTraject->setCurrentWidget(container.TabDocumenten);
    EXPECT_FALSE(container.FrAlgFact1->Loaded());
    EXPECT_EQ(Value(QString("select concat_ws('|', TrajectType, Tarief) from algtraject where Ident = %1").arg(id)),
              "1|72.3500");
    ASSERT_TRUE(container.Stop());
}

// "Factuur overzicht" of the page needs right 12, as the trajectory list's "Facturen overzicht":
// without it the item is hidden and its action shows nothing.
TEST_F(AlgFactTest, TheInvoiceOverviewOfThePageNeedsRight12) {
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 12, 31), 0, "1200.00");
    int shown = 0;
    // InvoiceOverview is a static member shared by all lists, so the original is kept and put back
    // at the end.
    const auto before = TFrAlgTrajecten::InvoiceOverview;
    // Counts the calls instead of opening the overview. The lambda refers to the local counter, so
    // it is of use only within this test.
    TFrAlgTrajecten::InvoiceOverview = [&shown](int, int) { ++shown; };
    for (bool right12 : {false, true}) {
        SCOPED_TRACE(right12);
        // The rights are set before the container is made, so the page is built and loaded with
        // them in force.
        right12 ? Rights({12}) : Rights({});
        shown = 0;
        TFrAlgTraject container;
        container.init([] {}, true);
        container.Start(Client, id);
        ASSERT_TRUE(container.Started);
        container.pcTraject->setCurrentWidget(container.TabFacturering);
        ASSERT_TRUE(container.FrAlgFact1->Loaded());
        EXPECT_EQ(container.FrAlgFact1->FactOverzicht->isVisible(), right12);
        // Calls the action directly, past the hidden menu item: without right 12 the action itself
        // has to refuse, and hiding the item would not be enough.
        container.FrAlgFact1->FactOverzichtClick();
        EXPECT_EQ(shown, right12 ? 1 : 0);
        ASSERT_TRUE(container.Stop());
    }
    TFrAlgTrajecten::InvoiceOverview = before;
}

}  // namespace
