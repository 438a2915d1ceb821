// Tests of the registration editor for internal work and leave and of the internal-work picker
// on MariaDB, driven as the user would: a new registration that is not accepted leaves no row,
// signed overtime hours, the bound on the date, and the vitality budget.
#include "hr/leave/edit_int_uren_reg.h"

#include "core/ui/fr_edit_time.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Drives the registration dialog and the category picker against a real database and checks both
// the return value and the rows left behind. Each test scripts the expected messages and dialog
// actions first, because the call under test runs the modal dialog before it returns. SetUp seeds
// the tables relative to the current year and opens one query per logbook for employee 7. Rows
// changed by direct SQL are invisible to those queries until Reopen runs.
const QString kOverBudget = "Het vrijgegeven budget wordt overschreden, de registratie kan niet worden afgerond!";

// Follows the system clock, so the seeded dates and the expected years move along with it.
int ThisYear() { return QDate::currentDate().year(); }

class EditIntUrenRegTest : public coretest::CoreDbTest {
protected:
    // Seeds the tables, then starts and connects the fixture, and only then builds the dialogs and
    // queries, which need FData and its connection.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        const int y = ThisYear();
        // In the seed %1 is this year and %2 last year. Row 3 puts 5:00 of vitality leave in last
        // year, and employee 8 has a budget of his own, so a check that forgot the year or the
        // employee would come to a different sum.
        CustomerExec(QString(
            "delete from verlof_logboek; delete from intwerk_logboek; delete from medew_verlof; delete from enum_verlof;"
            " delete from enum_intwerkcat; delete from medew_intwerk;"
            "insert into enum_verlof (Ident, Cat, Nr, VerlofType) values (1, 'Verlof', 1, 0), (3, 'Vitaliteitsuren', 3, 0),"
            " (6, 'Overwerk', 6, 2), (9, 'Vitaliteitsuren vorig jaar', 9, 0);"
            // Vitality: 8:00 released this year, 6:00 of it registered.
            "insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, Uren) values (7, 3, %1, 8), (7, 9, %1, null),"
            " (8, 3, %1, 1);"
            "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values"
            " (1, 7, 3, '%1-02-03', '09:00', 4), (2, 7, 3, '%1-03-03', '09:00', 2), (3, 7, 3, '%2-12-01', '09:00', 5),"
            " (4, 8, 3, '%1-02-03', '09:00', 1);"
            "insert into enum_intwerkcat (Ident, Cat, Jaar, Deleted) values (10, 'Teamoverleg', %1, 0),"
            " (11, 'Cursus', %1, 1), (12, 'Intervisie', %1, 0), (13, 'Teamoverleg', %2, 0);"
            "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (7, 12, 40), (7, 13, 40);")
                         .arg(y)
                         .arg(y - 1));
        // A fatal assertion inside a helper returns from that helper only; this wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FEditIntUrenReg = new TFEditIntUrenReg;
        FSelectIntWerk = new TFSelectIntWerk;
        // Pointers to the members are used so that the loop assigns the members themselves and not
        // copies of them.
        for (db::Query** q : {&QVerlof, &QIntWerk}) *q = new db::Query;
        QVerlof->SetConnection(&FData->DBConnection);
        QVerlof->SetUpdateTable("verlof_logboek");
        QIntWerk->SetConnection(&FData->DBConnection);
        QIntWerk->SetUpdateTable("intwerk_logboek");
        Reopen();
    }
    // The queries go before the base fixture because they use its connection. The global dialog
    // pointers are set back to null so that the next test does not meet a deleted dialog.
    void TearDown() override {
        delete QVerlof;
        delete QIntWerk;
        delete FEditIntUrenReg;
        FEditIntUrenReg = nullptr;
        delete FSelectIntWerk;
        FSelectIntWerk = nullptr;
        CoreDbTest::TearDown();
    }
    // Selects both logbooks again, in key order and for employee 7 only, so row 4 of employee 8
    // can't be located through these queries.
    void Reopen() {
        FData->SetSQL(*QVerlof, "select * from verlof_logboek where Medew_Id = 7 order by Ident");
        FData->SetSQL(*QIntWerk, "select * from intwerk_logboek where Medew_Id = 7 order by Ident");
    }
    // Types hours and minutes into their own fields as positive numbers; a negative registration
    // needs a click on BSign besides.
    static void SetHours(TFEditIntUrenReg& f, int hours, int minutes) {
        drive::Type(f.eUren->eUren, QString::number(hours));
        drive::Type(f.eUren->eMin, QString::number(minutes));
    }

    // Null from the start, so the deletes in TearDown do nothing if SetUp stopped before creating
    // the queries.
    db::Query* QVerlof = nullptr;
    db::Query* QIntWerk = nullptr;
};

// Runs the same dialog over both logbooks, cancelled first and accepted after that. A cancelled
// registration must leave the row count as it was, which also rules out a row stored before the
// dialog closes.
TEST_F(EditIntUrenRegTest, ANewRegistrationIsStoredOnlyWhenAccepted) {
    struct Case {
        const char* table;
        const char* field;
        bool accept;
    } cases[] = {{"verlof_logboek", "VerlofCat_Id", false}, {"intwerk_logboek", "IntWerkCat_Id", false},
                 {"verlof_logboek", "VerlofCat_Id", true},  {"intwerk_logboek", "IntWerkCat_Id", true}};
    const QDate day(ThisYear(), 5, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << c.accept);
        // The query must belong to the table under test, since InsertDateTime writes through the
        // query it is given.
        db::Query& q = QString(c.table) == "verlof_logboek" ? *QVerlof : *QIntWerk;
        const int before = Count(c.table);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditIntUrenReg>([&c](TFEditIntUrenReg& f) {
            EXPECT_EQ(f.windowTitle(), "Urenregistratie");
            // The sign button stays hidden because the last argument of InsertDateTime is false
            // here.
            EXPECT_TRUE(f.eUren->BSign->isHidden());
            SetHours(f, 1, 30);
            drive::Click(c.accept ? f.BOK : f.BNOK);
        });
        // The return value tells whether the registration was stored, so it has to equal the
        // button that was clicked.
        EXPECT_EQ(FEditIntUrenReg->InsertDateTime(q, 7, 1, day, QTime(13, 30), c.field, false), c.accept);
        EXPECT_EQ(Count(c.table), before + (c.accept ? 1 : 0));
        if (c.accept) {
            // Adding 0e0 turns the column into a floating-point number, which drops trailing
            // zeros: 1:30 reads as 1.5. The row with the highest key is taken as the new one.
            EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Medew_Id, %1, Datum, Tijd, Uren + 0e0) from %2 order "
                                            "by Ident desc limit 1")
                                        .arg(c.field, c.table)),
                      QString("7|1|%1|13:30:00|1.5").arg(day.toString(Qt::ISODate)));
        }
    }
}

// With the last argument true the sign button is shown. One click on it makes 2:15 negative, and
// 15 minutes being a quarter of an hour, -2.25 is stored.
TEST_F(EditIntUrenRegTest, OvertimeHoursCarryTheirSign) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIntUrenReg>([](TFEditIntUrenReg& f) {
        EXPECT_FALSE(f.eUren->BSign->isHidden());
        SetHours(f, 2, 15);
        drive::Click(f.eUren->BSign);
        drive::Click(f.BOK);
    });
    ASSERT_TRUE(FEditIntUrenReg->InsertDateTime(*QVerlof, 7, 6, QDate(ThisYear(), 4, 1), QTime(9, 0), "VerlofCat_Id", true));
    EXPECT_EQ(CustomerValue("select Uren + 0e0 from verlof_logboek where VerlofCat_Id = 6"), "-2.25");
}

TEST_F(EditIntUrenRegTest, ARegistrationOfNoTimeIsRefused) {
    const QString refused = "Vul het aantal uren in, een registratie van 0:00 wordt niet opgeslagen.";
    const int y = ThisYear();
    // New and existing, leave and internal work: 0:00 is told, the dialog keeps what was typed
    // and nothing is stored until a time is given.
    struct Case {
        const char* what;
        const char* table;
        const char* field;
        // Key 2 is the existing 2:00 of vitality leave on 3 March.
        int edit;  // key of the registration changed; 0 for a new one
        bool thenCancel;
    } cases[] = {
        {"new leave, then 0:01", "verlof_logboek", "VerlofCat_Id", 0, false},
        {"new internal work, cancelled", "intwerk_logboek", "IntWerkCat_Id", 0, true},
        {"existing leave made 0:00, cancelled", "verlof_logboek", "VerlofCat_Id", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query& q = QString(c.table) == "verlof_logboek" ? *QVerlof : *QIntWerk;
        // Count and sum are compared together, so an added row shows even when its hours are zero,
        // and so does a change in the hours of an existing row. The coalesce keeps the text usable
        // for an empty table, where the sum is null.
        const QString sum = QString("select concat(count(*), '|', coalesce(sum(Uren), 0) + 0e0) from %1").arg(c.table);
        const QString before = CustomerValue(sum);
        // The warning is expected once for each case; Pending must be 0 afterwards, which proves
        // that it really appeared.
        messages->Expect(ui::MessageKind::Warning, refused, 1);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditIntUrenReg>([&c, y](TFEditIntUrenReg& f) {
            f.EDatum->setDate(QDate(y, 10, 25));
            drive::Type(f.EBeschrijving, "Teamdag");
            SetHours(f, 0, 0);
            drive::Click(f.BOK);
            // OK was clicked with 0:00, so the dialog must still be open with the date and
            // description as typed.
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.EDatum->date(), QDate(y, 10, 25));
            EXPECT_EQ(f.EBeschrijving->text(), "Teamdag");
            if (c.thenCancel) {
                drive::Click(f.BNOK);
                return;
            }
            // One minute is the smallest time that can be typed, and it is enough to be accepted.
            SetHours(f, 0, 1);
            drive::Click(f.BOK);
        });
        // Locate puts the cursor on the row to change and must come first, since Edit works on the
        // current row; if the row isn't found, Edit is not called.
        const bool stored = c.edit ? (q.Locate("Ident", c.edit) && FEditIntUrenReg->Edit(q, c.field, false))
                                   : FEditIntUrenReg->InsertDateTime(q, 7, 1, QDate(y, 10, 25), QTime(9, 0), c.field, false);
        EXPECT_EQ(stored, !c.thenCancel);
        EXPECT_EQ(messages->Pending(), 0);
        if (c.thenCancel) {
            EXPECT_EQ(CustomerValue(sum), before);
        } else {
            // One minute is 1/60 hour and has no exact decimal form. Multiplied by 60 and rounded
            // it is 1 again, whatever decimals the column cut off.
            EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Datum, Beschrijving, round(Uren * 60)) from %1 order "
                                            "by Ident desc limit 1")
                                        .arg(c.table)),
                      QString("%1-10-25|Teamdag|1").arg(y));
        }
    }
}

// Checks the upper date bound on both routes: UpdateDateTime refuses the whole change, while Edit
// refuses only the date and stores the rest.
TEST_F(EditIntUrenRegTest, ADateBeyondNextYearIsNotTaken) {
    const int next = ThisYear() + 1;
    const QString warning = QString("Datum mag niet groter zijn dan 01-01-%1!").arg(next);
    CustomerExec(QString("insert into intwerk_logboek (Ident, Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren) values "
                         "(20, 7, 10, '%1-06-01', '09:00', 1)")
                     .arg(ThisYear()));
    // Row 20 was added by direct SQL, so the query has to be opened again before Locate can find
    // it.
    Reopen();
    ASSERT_TRUE(QIntWerk->Locate("Ident", 20));
    // Moving: the last day of next year is taken, the first of the year after is not.
    EXPECT_TRUE(FEditIntUrenReg->UpdateDateTime(*QIntWerk, QDate(next, 12, 31), QTime(10, 0), 2));
    messages->Expect(ui::MessageKind::Warning, warning, 1);
    EXPECT_FALSE(FEditIntUrenReg->UpdateDateTime(*QIntWerk, QDate(next + 1, 1, 1), QTime(11, 0), 3));
    // The refused call carried 11:00 and 3 hours. The row still shows 10:00 and 2, so none of it
    // was stored, and the earlier move to 31 December stands.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Datum, Tijd, Uren + 0e0) from intwerk_logboek where Ident = 20"),
              QString("%1-12-31|10:00:00|2").arg(next));
    // In the editor the date stays as it was and the hours are stored.
    messages->Expect(ui::MessageKind::Warning, warning, 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIntUrenReg>([next](TFEditIntUrenReg& f) {
        f.EDatum->setDate(QDate(next + 1, 3, 1));
        SetHours(f, 4, 0);
        drive::Click(f.BOK);
    });
    // True although the date was refused, because the new hours were saved.
    EXPECT_TRUE(FEditIntUrenReg->Edit(*QIntWerk, "IntWerkCat_Id", false));
    EXPECT_EQ(CustomerValue("select concat_ws('|', Datum, Uren + 0e0) from intwerk_logboek where Ident = 20"),
              QString("%1-12-31|4").arg(next));
}

TEST_F(EditIntUrenRegTest, AVitalityRegistrationStaysWithinTheReleasedHours) {
    const int y = ThisYear();
    // The budget is 8:00 and rows 1 and 2 hold 4:00 and 2:00, which leaves 2:00 for a new
    // registration. A changed row is not counted against itself: row 2 may grow to 4:00, as 4:00 +
    // 4:00 is 8:00, and 4:01 is one minute too much. A missing budget row and an empty budget both
    // count as nothing released.
    struct Case {
        const char* what;
        int edit;  // key of the registration changed; 0 for a new one
        int cat;
        QDate datum;
        int hours, minutes;
        bool accepted;
    } cases[] = {
        {"new 2:00 fills the budget", 0, 3, QDate(y, 6, 1), 2, 0, true},
        {"new 2:01 exceeds it", 0, 3, QDate(y, 6, 1), 2, 1, false},
        {"an existing 2:00 kept at 2:00", 2, 3, QDate(y, 3, 3), 2, 0, true},
        {"an existing 2:00 made 4:00", 2, 3, QDate(y, 3, 3), 4, 0, true},
        {"an existing 2:00 made 4:01", 2, 3, QDate(y, 3, 3), 4, 1, false},
        {"a year without a budget row", 0, 3, QDate(y + 1, 2, 1), 0, 15, false},
        {"a carried-over budget left empty", 0, 9, QDate(y, 6, 1), 0, 1, false},
        {"ordinary leave has no budget check", 0, 1, QDate(y, 6, 1), 99, 0, true},
        // Last year's 5:00 moved into this year brings all its hours: 6:00 + 2:01 is too much.
        {"a row moved in from another year", 3, 3, QDate(y, 7, 1), 2, 1, false},
        {"a row moved in from another year that fits", 3, 3, QDate(y, 7, 1), 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holds key and hours of the whole table, so a refused change shows up on whichever row it
        // touched.
        const QString before = CustomerValue("select group_concat(concat(Ident, ':', Uren + 0e0) order by Ident) from "
                                             "verlof_logboek");
        const int rows = Count("verlof_logboek");
        // The message is scripted for refused cases only.
        if (!c.accepted) messages->Expect(ui::MessageKind::Error, kOverBudget, 1);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditIntUrenReg>([&c](TFEditIntUrenReg& f) {
            // A new registration already has its date from InsertDateTime; an existing one has to
            // be moved in the dialog.
            if (c.edit) f.EDatum->setDate(c.datum);
            SetHours(f, c.hours, c.minutes);
            drive::Click(f.BOK);
            if (!c.accepted) {
                EXPECT_TRUE(f.isVisible());
                // A refusal leaves the dialog open, so it must be cancelled here for the call
                // under test to return.
                drive::Click(f.BNOK);
            }
        });
        bool result;
        if (c.edit) {
            Reopen();
            ASSERT_TRUE(QVerlof->Locate("Ident", c.edit));
            result = FEditIntUrenReg->Edit(*QVerlof, "VerlofCat_Id", false);
        } else {
            result = FEditIntUrenReg->InsertDateTime(*QVerlof, 7, c.cat, c.datum, QTime(9, 0), "VerlofCat_Id", false);
        }
        EXPECT_EQ(result, c.accepted);
        EXPECT_EQ(messages->Pending(), 0);
        if (!c.accepted) {
            EXPECT_EQ(Count("verlof_logboek"), rows);
            EXPECT_EQ(CustomerValue("select group_concat(concat(Ident, ':', Uren + 0e0) order by Ident) from "
                                    "verlof_logboek"),
                      before);
        }
        // Back to the starting point for the next case.
        CustomerExec(QString("delete from verlof_logboek where Ident > 4; update verlof_logboek set Uren = 2, Datum = "
                             "'%1-03-03' where Ident = 2; update verlof_logboek set Uren = 5, Datum = '%2-12-01' where "
                             "Ident = 3")
                         .arg(y)
                         .arg(y - 1));
        // The reset was done by direct SQL; without this the queries would still hold the rows of
        // the previous case.
        Reopen();
    }
    // Moving or resizing in the calendar keeps to the budget too: told, nothing changed.
    struct Move {
        // These moves build on each other, without a reset in between. Row 2 first grows to 4:00,
        // which fills the budget: 4:00 + 4:00. One minute more is refused, and so is row 3, whose
        // 5:00 would bring this year to 13:00.
        int id;
        QDate datum;
        double uren;
        bool stored;
    } moves[] = {{2, QDate(y, 3, 4), 4, true},
                 {2, QDate(y, 3, 5), 4 + 1.0 / 60, false},
                 {3, QDate(y, 7, 1), 5, false}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.id << " " << m.uren);
        Reopen();
        ASSERT_TRUE(QVerlof->Locate("Ident", m.id));
        const QString before = CustomerValue(QString("select concat_ws('|', Datum, Uren + 0e0) from verlof_logboek "
                                                     "where Ident = %1").arg(m.id));
        if (!m.stored) messages->Expect(ui::MessageKind::Error, kOverBudget, 1);
        EXPECT_EQ(FEditIntUrenReg->UpdateDateTime(*QVerlof, m.datum, QTime(9, 0), m.uren), m.stored);
        EXPECT_EQ(messages->Pending(), 0);
        if (!m.stored) {
            EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Datum, Uren + 0e0) from verlof_logboek where Ident "
                                            "= %1").arg(m.id)),
                      before);
        }
    }
}

// A declined question must keep the row and a confirmed one must remove exactly that row.
TEST_F(EditIntUrenRegTest, DeletingAsksFirst) {
    ASSERT_TRUE(QVerlof->Locate("Ident", 2));
    // The answers are used in order: 7 on the first call leaves the row in place, 6 on the second
    // deletes it.
    messages->Expect("Geselecteerde urenregistratie verwijderen ?", 7).Expect("Geselecteerde urenregistratie verwijderen ?", 6);
    EXPECT_FALSE(FEditIntUrenReg->Delete(*QVerlof));
    EXPECT_EQ(Count("verlof_logboek", "Ident = 2"), 1);
    // Puts the cursor on row 2 again, so the second Delete can't act on a neighbour.
    ASSERT_TRUE(QVerlof->Locate("Ident", 2));
    EXPECT_TRUE(FEditIntUrenReg->Delete(*QVerlof));
    EXPECT_EQ(Count("verlof_logboek", "Ident = 2"), 0);
    // Four rows were seeded, so three left means that no other row went along.
    EXPECT_EQ(Count("verlof_logboek"), 3);
}

// With employee 0 the picker lists the whole year, the deleted Cursus included; with an employee
// it lists only the categories assigned to that employee in that year. Teamoverleg exists once for
// each year, so the chosen year decides between key 10 and key 13.
TEST_F(EditIntUrenRegTest, ThePickerListsTheYearsCategories) {
    struct Case {
        int mw;
        int yearsBack;
        const char* cats;
        int choose;  // row chosen, -1 cancel
        int result;
    } cases[] = {
        {0, 0, "Cursus,Intervisie,Teamoverleg", 2, 10},
        {7, 0, "Intervisie", 0, 12},
        {7, 1, "Teamoverleg", 0, 13},
        {8, 0, "", 0, 0},
        {0, 0, "Cursus,Intervisie,Teamoverleg", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mw << " " << c.yearsBack);
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectIntWerk>([&c](TFSelectIntWerk& f) {
            EXPECT_EQ(f.CBJaar->count(), 12);
            EXPECT_EQ(f.CBJaar->itemText(0), QString::number(ThisYear() + 1));
            drive::Choose(f.CBJaar, QString::number(ThisYear() - c.yearsBack));
            QStringList cats;
            // The names are read in grid order, so the comparison covers the sorting too.
            for (int r = 0; r < f.QCat->RecordCount(); ++r) cats << f.Grid->Value(r, "Cat").toString();
            EXPECT_EQ(cats.join(','), c.cats);
            if (c.choose < 0) {
                drive::Click(f.BNOK);
                return;
            }
            // Employee 8 has no assignment and so no row to click; choosing from the empty list
            // must give 0, the same as cancelling.
            if (!cats.isEmpty()) drive::ClickCell(f.Grid, c.choose, 0);
            drive::Click(f.BSelect);
        });
        EXPECT_EQ(FSelectIntWerk->Select(c.mw), c.result);
    }
}

}  // namespace
