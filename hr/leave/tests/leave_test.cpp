// Tests of the leave budgets, the leave card, internal work and the holiday requests on MariaDB,
// driven as the user would through the dialogs and the cards' menus.
#include "hr/leave/edit_int_uren_reg.h"
#include "hr/leave/edit_medw_int_werk.h"
#include "hr/leave/edit_medw_verlof.h"
#include "hr/leave/edit_vakantie.h"
#include "hr/leave/fr_int_werkzaamheden.h"
#include "hr/leave/fr_verlof_kaart.h"
#include "hr/leave/leave_clock.h"

#include "core/data/data_module.h"
#include "core/data/get_text.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/tests/core_db_fixture.h"
#include "tests/support/test_env.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_edit_time.h"
#include "core/ui/fr_search.h"
#include "core/ui/notes.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// SetUp pins the leave clock to 15 June of this year, so it counts as the current year whatever
// the system says. The holiday tests and the weekday checks spell out 2026 dates (27 March must be
// a Friday), so moving this constant means moving those literals as well.
constexpr int kYear = 2026;
const QString kOverrun = "Het beschikbare budget is overschreden. Neem contact op met je manager.";

// Types the hours and minutes into their separate boxes and carries no sign: a negative time needs
// a click on BSign afterwards, as the 250:30 case does to store -250.5.
void TypeTime(TFrEditTime* t, int hours, int minutes) {
    drive::Type(t->eUren, QString::number(hours));
    drive::Type(t->eMin, QString::number(minutes));
}

// Fixture that gives each test the same small database, a fixed date and user 8 as the one logged
// in. A test usually queues its form handlers and expected messages first and then calls the
// dialog or triggers the menu action, because the modal form is driven from inside that call. What
// is left in the tables afterwards is then read back with plain SQL.
class LeaveTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Rows are deleted before they are inserted because the idents are fixed and the tests
        // compare exact id lists. Categories 3 and 9 have Vrijgeven set, 5 has NoBudget, 6 has
        // ExtraBudget, 7 is marked deleted, and there is no 8. Employee 9 is inactive. Employee 8
        // has role 2 and so receives the holiday requests. With 42 working weeks, 84:00 a year
        // comes to 2:00 a week.
        CustomerExec(
            "delete from verlof_logboek; delete from intwerk_logboek; delete from medew_verlof; delete from enum_verlof;"
            " delete from enum_intwerkcat; delete from medew_intwerk; delete from vakantie; delete from notes;"
            " delete from medewerkers; delete from meldingen; delete from rol_meldingen;"
            "insert into enum_verlof (Ident, Cat, Nr, Vrijgeven, NoBudget, ExtraBudget, Optellen, VerlofType, Deleted)"
            " values (1, 'Verlof', 1, 0, 0, 0, 1, 0, 0), (2, 'Bovenwettelijk verlof', 2, 0, 0, 0, 1, 0, 0),"
            " (3, 'Vitaliteitsuren', 3, 1, 0, 0, 0, 0, 0), (4, 'Verlof vorig jaar', 4, 0, 0, 0, 1, 0, 0),"
            " (5, 'Ziekte', 5, 0, 1, 0, 0, 0, 0), (6, 'Overwerk', 6, 0, 0, 1, 1, 2, 0),"
            " (7, 'Oud verlof', 7, 0, 0, 0, 1, 0, 1), (9, 'Vitaliteitsuren vorig jaar', 9, 1, 0, 0, 0, 0, 0);"
            "delete from teams; delete from groep_regios;"
            "insert into teams (Ident, Naam, Regio_Id) values (1, 'Team Noord', 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Rol_Id, Groep_Id, Team_Id, Active) values"
            " (7, 'Visser', 'Ilse', 'ilse', 1, 5, 1, 1), (8, 'Smit', 'Bram', 'bram', 2, 5, 1, 1),"
            " (9, 'Mulder', 'Eva', null, 1, 5, 1, 0), (10, 'Bos', 'Tim', null, 1, 5, 1, 1);"
            // The holiday request category reaches role 2.
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms) values (279, 79, 3, 10, 1, 'Vakantie');"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (2, 279, 0);"
            "update syspar set WerkWekenPerJaar = 42;");
        // A fatal assertion inside a helper leaves only that helper. The wrapper makes SetUp stop
        // too, instead of going on without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // Judgements on holiday requests are stored under this user: the tests expect 8 in
        // AkkoordDoor and this employee's name in the notes.
        FUser->UserData.Ident = 8;
        leave::SetToday(QDate(kYear, 6, 15));
    }
    // Runs in the reverse order of SetUp: forms and notes objects go first, then the base class
    // takes down what it started.
    void TearDown() override {
        // A null date replaces the pinned day, so that it does not carry over into the next test
        // of the same process.
        leave::SetToday({});
        // The globals are taken by address so that the loop can null the variables themselves. A
        // pointer left behind would look like a living form to the next test. Deleting null does
        // nothing, so forms a test never opened need no check.
        for (ui::Form** f : {(ui::Form**)&FEditIntUrenReg, (ui::Form**)&FEditMedwVerlof, (ui::Form**)&FEditVerlofUren,
                             (ui::Form**)&FEditMedwIntWerk, (ui::Form**)&FEditUren, (ui::Form**)&FEditVakantie,
                             (ui::Form**)&FViewVerlofkaart, (ui::Form**)&FViewIntWerk}) {
            delete *f;
            *f = nullptr;
        }
        // The holiday request tests create FNotesGen before FNotes, so they are deleted the other
        // way round.
        delete FNotes;
        FNotes = nullptr;
        delete FNotesGen;
        FNotesGen = nullptr;
        CoreDbTest::TearDown();
    }
    // Returns the category ids of one employee and year in ascending order as a single string. A
    // duplicate row would show as "1,1,2", so comparing the string also proves there is one row
    // per category.
    static QString Budgets(int medw, int jaar) {
        return CustomerValue(QString("select group_concat(VerlofCat_Id order by VerlofCat_Id) from medew_verlof where "
                                     "Medew_Id = %1 and Jaar = %2")
                                 .arg(medw)
                                 .arg(jaar));
    }
};

TEST_F(LeaveTest, BudgetRowsAreFilledInOnceFromEveryWorkstation) {
    // Includes 7, which is marked deleted: the budget row is made for it all the same, and it is
    // only the dialog's list that leaves it out.
    const QString all = "1,2,3,4,5,6,7,9";
    TFEditMedwVerlof::FillInMedwCat(7, kYear);
    // The repeat must add nothing; rows inserted twice would give "1,1,2,2" and so on.
    TFEditMedwVerlof::FillInMedwCat(7, kYear);
    EXPECT_EQ(Budgets(7, kYear), all);
    // A second workstation fills in the same year while this one's rows exist, and both again
    // for a year neither had: still one row per category.
    CustomerExec(QString("insert ignore into medew_verlof (Medew_Id, VerlofCat_Id, Jaar) select 7, c.Ident, %1 from "
                         "enum_verlof c")
                     .arg(kYear + 1));
    // Here the other side was first, so the rows already exist when this call runs. The insert
    // that follows plays the opposite order for kYear, where "insert ignore" has to skip the rows
    // made above.
    TFEditMedwVerlof::FillInMedwCat(7, kYear + 1);
    CustomerExec(QString("insert ignore into medew_verlof (Medew_Id, VerlofCat_Id, Jaar) select 7, c.Ident, %1 from "
                         "enum_verlof c")
                     .arg(kYear));
    EXPECT_EQ(Budgets(7, kYear + 1), all);
    // Eight categories in two years make 16; a doubled set in either year would give 24.
    EXPECT_EQ(Count("medew_verlof", "Medew_Id = 7"), 16);
    // Opening the dialog for ten years back lists the categories that are not deleted.
    ui::ModalDriver driver;
    // Nothing has filled in kYear - 10 so far, so the rows counted after the dialog closes come
    // from choosing that year in it. The handler must close the form itself, as Edit does not
    // return before that.
    driver.ExpectForm<TFEditMedwVerlof>([](TFEditMedwVerlof& f) {
        EXPECT_EQ(f.BOK->text(), "Sluiten");
        drive::Choose(f.CBJaar, QString::number(kYear - 10));
        QStringList cats;
        for (int r = 0; r < f.QCat->RecordCount(); ++r) cats << f.DBGrid1->Value(r, "Cat").toString();
        EXPECT_EQ(cats.join(','), "Verlof,Bovenwettelijk verlof,Vitaliteitsuren,Verlof vorig jaar,Ziekte,Overwerk,"
                                  "Vitaliteitsuren vorig jaar");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(EditMedwVerlof().Edit(7));
    EXPECT_EQ(Budgets(7, kYear - 10), all);
}

// UrenVast holds the yearly budget and Uren the hours released from it. The cap applies to
// category 3, which has Vrijgeven set, and not to ordinary leave in category 1. Exactly 100:00 of
// 100:00 is accepted; 100:01 is not.
TEST_F(LeaveTest, ReleasedHoursStayWithinTheYearlyBudget) {
    TFEditMedwVerlof::FillInMedwCat(7, kYear);
    CustomerExec(QString("update medew_verlof set UrenVast = 100 where Medew_Id = 7 and VerlofCat_Id = 3 and Jaar = %1")
                     .arg(kYear));
    const QString cap = "Vrijgegeven uren mogen niet hoger zijn dan het jaarbudget";
    struct Case {
        int cat, hours, minutes;
        bool sign;
        const char* stored;  // Uren afterwards
    } cases[] = {
        {3, 100, 1, false, "NULL"},  // refused, reset to 100:00, then cancelled
        {3, 100, 0, false, "100"},
        {1, 250, 30, true, "-250.5"},  // no cap, negative allowed
    };
    // The cases share one database and their order counts: the first expects NULL because nothing
    // has been stored for category 3 yet, while after the second that row holds 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cat << " " << c.hours << ":" << c.minutes);
        // Derived from the minutes: a new case that ends in one minute would be taken for a
        // refused one.
        const bool refused = c.minutes == 1;
        if (refused) messages->Expect(ui::MessageKind::Confirmation, cap, ui::mrOk);
        ui::ModalDriver driver;
        // Two handlers for nested dialogs: this one drives the list, and its call to WijzigUren
        // opens the hours dialog that the second handler drives. Both run inside Edit below, so
        // capturing the case by reference is fine.
        driver.ExpectForm<TFEditMedwVerlof>([&c](TFEditMedwVerlof& f) {
            drive::Choose(f.CBJaar, QString::number(kYear));
            // WijzigUren works on the current row, so the category has to be found first.
            ASSERT_TRUE(f.QCat->Locate("Ident", c.cat));
            f.WijzigUren();
            drive::Click(f.BOK);
        });
        driver.ExpectForm<TFEditVerlofUren>([&c, refused](TFEditVerlofUren& f) {
            EXPECT_EQ(f.windowTitle(), "Toegewezen uren");
            EXPECT_EQ(f.PBudget->isVisibleTo(&f), c.cat == 3);
            TypeTime(f.eUren, c.hours, c.minutes);
            if (c.sign) drive::Click(f.eUren->BSign);
            drive::Click(f.BOK);
            // A refusal leaves the dialog open with the time set back to the cap of 100. It is
            // then cancelled, which is why the database still holds NULL and not 100.
            if (refused) {
                EXPECT_TRUE(f.isVisible());
                EXPECT_DOUBLE_EQ(f.eUren->GetTime(), 100);
                drive::Click(f.BNOK);
            }
        });
        EditMedwVerlof().Edit(7);
        // Zero pending proves that the expected refusal was really shown, not merely allowed.
        EXPECT_EQ(messages->Pending(), 0);
        // Adding 0e0 turns the decimal into a floating point number, so it reads as "100" or
        // "-250.5" without trailing zeros. The coalesce makes a missing value comparable as text.
        EXPECT_EQ(CustomerValue(QString("select coalesce(Uren + 0e0, 'NULL') from medew_verlof where Medew_Id = 7 and "
                                        "VerlofCat_Id = %1 and Jaar = %2")
                                    .arg(c.cat)
                                    .arg(kYear)),
                  c.stored);
    }
}

// The table fits a margin counted in months on both sides of the year. With margin 3, 15 January
// 2027 less three months falls in 2026, so 2026 is still open; 15 April less three months is in
// 2027, so it is closed. Ahead, 15 October 2026 plus three months reaches 2027, while 30 September
// does not.
TEST_F(LeaveTest, YearsNearTodayStayEditable) {
    struct Case {
        QDate today;
        int margin;  // 3 the leave card, 1 internal work
        int year;
        bool editable;
    } cases[] = {
        {QDate(2027, 1, 15), 3, 2026, true},  {QDate(2027, 4, 15), 3, 2026, false},
        {QDate(2026, 10, 15), 3, 2027, true}, {QDate(2026, 9, 30), 3, 2027, false},
        {QDate(2027, 1, 15), 1, 2026, true},  {QDate(2027, 2, 15), 1, 2026, false},
        {QDate(2026, 12, 15), 1, 2027, true}, {QDate(2026, 11, 15), 1, 2027, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFrUrenKaart::YearEditable(c.year, c.today, c.margin), c.editable)
            << qPrintable(c.today.toString(Qt::ISODate)) << " " << c.margin << " " << c.year;
    // A locked leave card keeps only the deletion and the darker background; internal work no menu.
    leave::SetToday(QDate(2027, 4, 15));
    TFrVerlofKaart card;
    card.Init();
    card.show();
    card.Activate(true, 7);
    // Three months before 15 April 2027 is already 2027, so choosing 2026 must lock the card.
    drive::Choose(card.CBJaar, "2026");
    EXPECT_FALSE(card.Editable);
    EXPECT_FALSE(card.MIToevoegen->isVisible());
    EXPECT_FALSE(card.MIKopieer->isVisible());
    EXPECT_TRUE(card.MIVerwijder->isVisible());
    EXPECT_EQ(card.GridReg->palette().color(QPalette::Base), TFrUrenKaart::Locked);
    // Going back to the running year must undo the lock, both the flag and the background colour.
    drive::Choose(card.CBJaar, "2027");
    EXPECT_TRUE(card.Editable);
    EXPECT_EQ(card.GridCat->palette().color(QPalette::Base), TFrUrenKaart::Normal);
    // With its margin of one month, internal work is already closed for 2026 on this day, while a
    // leave card with margin 3 would still be open.
    leave::SetToday(QDate(2027, 2, 15));
    TFrIntWerkzaamheden work;
    work.Init();
    work.show();
    work.Activate(true, 7);
    drive::Choose(work.CBJaar, "2026");
    EXPECT_FALSE(work.Editable);
    EXPECT_FALSE(work.MIVerwijder->isVisible());
}

TEST_F(LeaveTest, TheLeaveCardAddsUpAndWarnsOfAnOverrun) {
    TFEditMedwVerlof::FillInMedwCat(7, kYear);
    // Leave uses 24 + 16 = 40 of its 40 hours, and overtime nets 3.5 - 1 = 2.5. Two rows are there
    // to be left out of the totals: registration 5 belongs to the year before and would raise the
    // used leave to 48, and registration 6 is in category 5, which has no budget.
    CustomerExec(QString("update medew_verlof set Uren = 40 where Medew_Id = 7 and VerlofCat_Id = 1 and Jaar = %1;"
                         "update medew_verlof set Uren = 8 where Medew_Id = 7 and VerlofCat_Id = 2 and Jaar = %1;"
                         "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values"
                         " (1, 7, 1, '%1-02-02', '09:00', 24), (2, 7, 1, '%1-03-02', '09:00', 16),"
                         " (3, 7, 6, '%1-04-01', '17:00', 3.5), (4, 7, 6, '%1-04-08', '17:00', -1),"
                         " (5, 7, 1, '%2-12-01', '09:00', 8), (6, 7, 5, '%1-05-01', '09:00', 7.333333)")
                     .arg(kYear)
                     .arg(kYear - 1));
    TFrVerlofKaart card;
    card.Init();
    card.Activate(true, 7);
    ASSERT_TRUE(card.QCat->Locate("Ident", 1));
    EXPECT_EQ(card.LCatTotaal->text(),
              "Verlof; Beschikbaar: 40,00 (40:00)   -   Gebruikt: 40,00 (40:00)   =   Verschil: 0,00 (00:00)");
    // B 48 (leave and above-statutory), E 2,5 overtime, U 40 leave used.
    EXPECT_EQ(card.LTotaal->text(), "Totaal (Beschikbaar-registratie): 10,50 (10:30)");
    // Overtime has ExtraBudget set, so its line shows the extra hours registered instead of
    // available, used and difference.
    card.GotoCat(6);
    EXPECT_EQ(card.LCatTotaal->text(), "Overwerk; Geregistreed extra budget: 2,50 (02:30)");
    // A category without a budget row this year is not listed: the current one stays.
    card.GotoCat(42);
    EXPECT_EQ(card.CurrentCat(), 6);

    // The steps build on each other: the row that one adds or changes is the one the next looks up
    // by its hours. A warning therefore does not stop the registration from being stored. Leave
    // goes 40:00, 40:30, 40:15 and back to 40:00.
    struct Step {
        int cat;
        const char* action;  // add, change, delete
        // The registration is found by this value, so the hours must be unique within the category
        // at that moment, as 24, 16 and 0.5 are. It is not used for "add".
        double row;          // the hours of the registration changed or deleted
        int hours, minutes;
        bool warned;
    } steps[] = {
        {1, "add", 0, 0, 30, true},      // 40:30 of 40:00
        {1, "change", 0.5, 0, 15, true},  // still over
        {1, "delete", 0.25, 0, 0, false},  // back to 0
        {5, "add", 0, 99, 0, false},     // no budget: never warned
        {1, "change", 16, 16, 0, false},  // exactly the budget
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.cat << " " << s.action);
        card.GotoCat(s.cat);
        ui::ModalDriver driver;
        if (QString(s.action) == "delete") {
            ASSERT_TRUE(card.QUrenreg->Locate("Uren", s.row));
            messages->Expect("Geselecteerde urenregistratie verwijderen ?", ui::mrYes);
            card.MIVerwijder->trigger();
        } else {
            if (QString(s.action) == "change") { ASSERT_TRUE(card.QUrenreg->Locate("Uren", s.row)); }
            // Queued only when the step goes over the budget. The last step stores 16 over 16,
            // keeping the total at 40 of 40, and expects no message: reaching the budget is not
            // exceeding it.
            if (s.warned) messages->Expect(ui::MessageKind::Confirmation, kOverrun, ui::mrOk);
            driver.ExpectForm<TFEditIntUrenReg>([&s](TFEditIntUrenReg& f) {
                TypeTime(f.eUren, s.hours, s.minutes);
                drive::Click(f.BOK);
            });
            (QString(s.action) == "add" ? card.MIToevoegen : card.MIWijzig)->trigger();
        }
        EXPECT_EQ(messages->Pending(), 0);
    }
    // The seeded registration of 7.333333 hours and the one of 99 hours added in the steps.
    EXPECT_EQ(Count("verlof_logboek", "VerlofCat_Id = 5"), 2);
    // A new registration is dated today by the leave clock, whatever the system's date.
    EXPECT_EQ(Count("verlof_logboek", QString("VerlofCat_Id = 5 and Datum = '%1-06-15'").arg(kYear)), 1);
}

// Copying a registration stores the copy first, on the next working day, and then opens the editor
// on it. Only a Friday jumps over the weekend; other days move on by one.
TEST_F(LeaveTest, ACopyLandsOnTheNextWorkingDay) {
    EXPECT_EQ(TFrVerlofKaart::NextWorkDay(QDate(2026, 3, 27)), QDate(2026, 3, 30));  // Friday -> Monday
    EXPECT_EQ(TFrVerlofKaart::NextWorkDay(QDate(2026, 3, 28)), QDate(2026, 3, 29));  // Saturday -> Sunday
    // Public holidays are not skipped: New Year's Day itself is the answer.
    EXPECT_EQ(TFrVerlofKaart::NextWorkDay(QDate(2026, 12, 31)), QDate(2027, 1, 1));
    TFEditMedwVerlof::FillInMedwCat(7, kYear);
    // 7.333333 hours is 7:20, a value that would show rounding in the copy. The budget of 100
    // leaves room for both registrations, so no overrun warning comes in between.
    CustomerExec(QString("update medew_verlof set Uren = 100 where Medew_Id = 7 and VerlofCat_Id = 1 and Jaar = %1;"
                         "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren, Beschrijving)"
                         " values (1, 7, 1, '%1-03-27', '09:00', 7.333333, 'Vrijdag')")
                     .arg(kYear));
    TFrVerlofKaart card;
    card.Init();
    card.Activate(true, 7);
    ASSERT_TRUE(card.QUrenreg->Locate("Ident", 1));
    // The copy stays, also when its editor is cancelled.
    ui::ModalDriver driver;
    // The editor already shows Monday 30 March, the copy's date and not that of the source.
    // Cancelling drops changes made in the editor, not the copied row.
    driver.ExpectForm<TFEditIntUrenReg>([](TFEditIntUrenReg& f) {
        EXPECT_EQ(f.EDatum->date(), QDate(kYear, 3, 30));
        drive::Click(f.BNOK);
    });
    card.MIKopieer->trigger();
    // Ordering by Ident puts the copy second. Apart from the date, the time, the hours and the
    // description must match the original.
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Datum, Tijd, round(Uren, 6), Beschrijving) order by Ident)"
                            " from verlof_logboek"),
              QString("%1-03-27|09:00:00|7.333333|Vrijdag,%1-03-30|09:00:00|7.333333|Vrijdag").arg(kYear));
    // The card has to show the copy as well, without being activated again.
    EXPECT_EQ(card.QUrenreg->RecordCount(), 2);
}

TEST_F(LeaveTest, ACopyBeyondTheVitalityBudgetStoresNothing) {
    // 8:00 released, 5:00 registered: a copy would make 10:00.
    TFEditMedwVerlof::FillInMedwCat(7, kYear);
    // Category 3 has Vrijgeven set, so its Uren are a hard limit: 5 + 5 = 10 is over 8 and nothing
    // is stored. Ordinary leave over its budget gets a warning and is stored anyway.
    CustomerExec(QString("update medew_verlof set Uren = 8 where Medew_Id = 7 and VerlofCat_Id = 3 and Jaar = %1;"
                         "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren, Beschrijving)"
                         " values (1, 7, 3, '%1-03-27', '09:00', 5, 'Vrijdag')")
                     .arg(kYear));
    TFrVerlofKaart card;
    card.Init();
    card.Activate(true, 7);
    // The category is made current before its registration is looked up, as the copy is made of
    // the card's current row.
    ASSERT_TRUE(card.QCat->Locate("Ident", 3));
    ASSERT_TRUE(card.QUrenreg->Locate("Ident", 1));
    messages->Expect("Het vrijgegeven budget wordt overschreden, de registratie kan niet worden afgerond!", 1);
    {
        ui::ModalDriver driver;  // no editor opens
        card.MIKopieer->trigger();
    }
    EXPECT_EQ(messages->Pending(), 0);
    // Counted in the database as well as in the card, so a copy that was stored but not shown
    // would be noticed.
    EXPECT_EQ(Count("verlof_logboek"), 1);
    EXPECT_EQ(card.QUrenreg->RecordCount(), 1);
}

// The three hours dialogs are served in the order they are queued: the first belongs to
// WijzigUren(false) on category 10, the other two to the calls with true on category 11.
TEST_F(LeaveTest, AssignedHoursPerYearAndPerWeek) {
    CustomerExec(QString("insert into enum_intwerkcat (Ident, Cat, Jaar, Deleted) values (10, 'Teamoverleg', %1, 0),"
                         " (11, 'Scholing', %1, 0), (12, 'Oud', %1, 1), (13, 'Volgend jaar', %2, 0);"
                         "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (9, 11, 5), (10, 11, 1);")
                     .arg(kYear)
                     .arg(kYear + 1));
    // 84:00 a year at 42 weeks is 2:00 a week; 1:30 a week is 63:00 a year.
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditMedwIntWerk>([](TFEditMedwIntWerk& f) {
        QStringList cats;
        for (int r = 0; r < f.QCat->RecordCount(); ++r) cats << f.DBGrid1->Value(r, "Cat").toString();
        // Sorted by name, not by ident. Category 12 is missing because it is deleted and 13
        // because it belongs to the next year.
        EXPECT_EQ(cats.join(','), "Scholing,Teamoverleg");
        ASSERT_TRUE(f.QCat->Locate("Ident", 10));
        // With false the hours are for employee 7 alone, and no question about the other employees
        // is expected.
        f.WijzigUren(false);
        ASSERT_TRUE(f.QCat->Locate("Ident", 10));
        // RecNo counts from one and the grid's rows from zero, hence the subtraction.
        EXPECT_EQ(f.DBGrid1->Value(f.QCat->RecNo() - 1, "JaarStr").toString().trimmed(), "63:00");
        EXPECT_EQ(f.DBGrid1->Value(f.QCat->RecNo() - 1, "WeekStr").toString().trimmed(), "1:30");
        // To every employee: 10:00, archived ones with an assignment too; then 0:00 clears all.
        ASSERT_TRUE(f.QCat->Locate("Ident", 11));
        f.WijzigUren(true);
        ASSERT_TRUE(f.QCat->Locate("Ident", 11));
        f.WijzigUren(true);
        drive::Click(f.BOK);
    });
    // Typing in one field recalculates the other through the 42 weeks: 84 / 42 = 2 and 1.5 x 42 =
    // 63. The week was typed last, so 63:00 is what gets stored.
    driver.ExpectForm<TFEditUren>([](TFEditUren& f) {
        TypeTime(f.eJaar, 84, 0);
        EXPECT_DOUBLE_EQ(f.eWeek->GetTime(), 2);
        TypeTime(f.eWeek, 1, 30);
        EXPECT_DOUBLE_EQ(f.eJaar->GetTime(), 63);
        drive::Click(f.BOK);
    });
    driver.ExpectForm<TFEditUren>([](TFEditUren& f) {
        TypeTime(f.eJaar, 10, 0);
        drive::Click(f.BOK);
    });
    driver.ExpectForm<TFEditUren>([](TFEditUren& f) {
        TypeTime(f.eJaar, 0, 0);
        drive::Click(f.BOK);
    });
    const QString all = "Deze wijziging door voeren voor alle medewerkers ?";
    // Two answers for the two calls with true; the call for one employee uses up neither.
    messages->Expect(all, ui::mrYes).Expect(all, ui::mrYes);
    EditMedwIntWerk().Edit(7);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select Uren + 0e0 from medew_intwerk where Medew_Id = 7 and IntwerkCat_Id = 10"), "63");
    // Zero hours remove the rows instead of storing 0, also those seeded for employees 9 and 10.
    // What remains in the table is the 63:00 of employee 7.
    EXPECT_EQ(Count("medew_intwerk", "IntwerkCat_Id = 11"), 0);
    EXPECT_EQ(Count("medew_intwerk"), 1);
}

// Answering No still stores the hours of the employee whose dialog it is. Yes overwrites the
// existing assignments, including that of inactive employee 9, and adds one for employee 8, who
// had none.
TEST_F(LeaveTest, AssigningToAllEmployees) {
    CustomerExec(QString("insert into enum_intwerkcat (Ident, Cat, Jaar, Deleted) values (11, 'Scholing', %1, 0);"
                         "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (9, 11, 5), (10, 11, 1);")
                     .arg(kYear));
    struct Case {
        int answer;
        const char* expected;  // Medew_Id:Uren
    } cases[] = {{ui::mrNo, "7:10,9:5,10:1"}, {ui::mrYes, "7:10,8:10,9:10,10:10"}};
    // The second case starts from what the first left: employee 7 already has 10 hours, and the
    // others are unchanged until the answer is Yes.
    for (const Case& c : cases) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditMedwIntWerk>([](TFEditMedwIntWerk& f) {
            ASSERT_TRUE(f.QCat->Locate("Ident", 11));
            f.WijzigUren(true);
            drive::Click(f.BOK);
        });
        driver.ExpectForm<TFEditUren>([](TFEditUren& f) {
            TypeTime(f.eJaar, 10, 0);
            drive::Click(f.BOK);
        });
        messages->Expect("Deze wijziging door voeren voor alle medewerkers ?", c.answer);
        EditMedwIntWerk().Edit(7);
        EXPECT_EQ(CustomerValue("select group_concat(concat(Medew_Id, ':', Uren + 0e0) order by Medew_Id) from "
                                "medew_intwerk where IntwerkCat_Id = 11"),
                  c.expected);
    }
}

// Adds a category in the next year, renames it and deletes it, all from one dialog. Each of the
// three name dialogs takes the next text in the queue: the first is the new name, the second the
// rename, and the empty one the second attempt to add.
TEST_F(LeaveTest, InternalWorkCategoriesBelongToTheirYear) {
    const QString next = QString::number(kYear + 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditMedwIntWerk>([&next](TFEditMedwIntWerk& f) {
        drive::Choose(f.CBJaar, next);
        f.CatToevoegen();
        ASSERT_EQ(f.QCat->RecordCount(), 1);
        f.CatWijzigen();
        f.CatToevoegen();  // an empty name adds nothing
        ASSERT_TRUE(f.QCat->Locate("Cat", "Supervisie"));
        // The No must leave the category in place, otherwise the next call would have nothing to
        // delete.
        f.CatVerwijderen();  // answered No
        f.CatVerwijderen();
        EXPECT_EQ(f.QCat->RecordCount(), 0);
        // The year that was left alone must not have gained a category.
        drive::Choose(f.CBJaar, QString::number(kYear));
        EXPECT_EQ(f.QCat->RecordCount(), 0);
        drive::Click(f.BOK);
    });
    // The text is captured by value because the handlers run later, inside Edit, when the loop
    // variable is gone.
    for (const char* text : {"Intervisie", "Supervisie", ""})
        driver.ExpectForm<TFGetText>([text](TFGetText& f) {
            EXPECT_EQ(f.windowTitle(), "Categorie interne werkzaamheden");
            drive::Type(f.EText, text);
            drive::Click(f.BOK);
        });
    messages->Expect("Categorie \"Supervisie\" verwijderen ?", ui::mrNo)
        .Expect("Categorie \"Supervisie\" verwijderen ?", ui::mrYes);
    EditMedwIntWerk().Edit(7);
    EXPECT_EQ(messages->Pending(), 0);
    // Deleting only marks the row: it stays with Deleted at 1 under its new name. That it is the
    // sole row also proves that the empty name added none.
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Cat, Jaar, Deleted)) from enum_intwerkcat"),
              QString("Supervisie|%1|1").arg(next));
}

TEST_F(LeaveTest, ARefusedAssignmentIsToldAndNotSpreadToAll) {
    // Employee 7 already has an assignment, so storing the new hours is an update and runs into
    // the trigger. Had there been no row, the insert would have gone through.
    CustomerExec(QString("insert into enum_intwerkcat (Ident, Cat, Jaar, Deleted) values (11, 'Scholing', %1, 0);"
                         "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (7, 11, 5);"
                         "create trigger medew_intwerk_refuse before update on medew_intwerk for each row "
                         "signal sqlstate '45000'")
                     .arg(kYear));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditMedwIntWerk>([](TFEditMedwIntWerk& f) {
        ASSERT_TRUE(f.QCat->Locate("Ident", 11));
        f.WijzigUren(true);
        drive::Click(f.BOK);
    });
    driver.ExpectForm<TFEditUren>([](TFEditUren& f) {
        TypeTime(f.eJaar, 10, 0);
        drive::Click(f.BOK);
    });
    // The error is the one message expected. The question about applying it to the other employees
    // must not come once the first store has failed.
    messages->Expect(ui::MessageKind::Error, "De wijzigingen zijn niet opgeslagen.", ui::mrOk);
    EditMedwIntWerk().Edit(7);
    // Dropped straight after the dialog, before the checks: SetUp empties tables but removes no
    // triggers, so one left behind would refuse updates in later tests.
    CustomerExec("drop trigger medew_intwerk_refuse");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select group_concat(concat(Medew_Id, ':', Uren + 0e0)) from medew_intwerk"), "7:5");
}

TEST_F(LeaveTest, InternalWorkFrameListsAssignedCategoriesOfTheYear) {
    // Category 11 exists this year but is not assigned to employee 7, and 13 has the same name as
    // 10 but belongs to the year before. Only 10 may therefore be listed for kYear.
    CustomerExec(QString("insert into enum_intwerkcat (Ident, Cat, Jaar, Deleted) values (10, 'Teamoverleg', %1, 0),"
                         " (11, 'Scholing', %1, 0), (13, 'Teamoverleg', %2, 0);"
                         "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (7, 10, 84), (7, 13, 42);"
                         "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren) values"
                         " (7, 10, '%1-02-01', '09:00', 1.5), (7, 10, '%1-03-01', '09:00', 0.333333),"
                         " (7, 13, '%2-02-01', '09:00', 4)")
                     .arg(kYear)
                     .arg(kYear - 1));
    TFrIntWerkzaamheden work;
    work.Init();
    work.show();
    work.Activate(true, 7);
    ASSERT_EQ(work.QCat->RecordCount(), 1);
    // 84 hours over 42 weeks.
    EXPECT_EQ(work.GridCat->Value(0, "WeekStr").toString().trimmed(), "2:00");
    EXPECT_EQ(work.QUrenreg->RecordCount(), 2);
    // 1.5 + 0.333333 = 1.833333, shown as 1,83 and, since 0.8333 of an hour is 50 minutes, as
    // 01:50.
    EXPECT_EQ(work.LCatTotaal->text(), "Totaal: 1,83 (01:50)");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIntUrenReg>([](TFEditIntUrenReg& f) {
        // 200 hours against 84 assigned. The leave card would warn here; this frame stores the
        // registration without a message.
        TypeTime(f.eUren, 200, 0);  // beyond the assigned hours: no warning
        drive::Click(f.BOK);
    });
    work.MIToevoegen->trigger();
    EXPECT_EQ(Count("intwerk_logboek", "IntwerkCat_Id = 10"), 3);
    // Switching the year must replace both the category and its registrations: one row of 4 hours
    // remains.
    drive::Choose(work.CBJaar, QString::number(kYear - 1));
    EXPECT_EQ(work.QUrenreg->RecordCount(), 1);
    EXPECT_EQ(work.LCatTotaal->text(), "Totaal: 4,00 (04:00)");
}

// Takes one request through its whole life: cancelled, entered, moved, judged, moved again, judged
// in turn and deleted. Category 79 notes go to those who judge, category 147 notes to the
// employee.
TEST_F(LeaveTest, AHolidayRequestIsJudgedAndNotified) {
    FNotesGen = new TFNotesGen;
    FNotes = new TFNotes;
    FNotes->Init();
    db::Query q(&FData->DBConnection);
    q.SetUpdateTable("vakantie");
    // Sorted by Ident and limited to employee 7; the dialogs below work on the current row of this
    // query.
    auto reopen = [&] { FData->SetSQL(q, "select * from vakantie where Medw_Id = 7 order by Ident"); };
    reopen();
    // Counts the request notes that reached employee 8, who gets them through role 2 as seeded in
    // SetUp.
    auto requests = [] { return Count("notes", "Cat = 79 and OwnerId = 8"); };
    // Cancelling a new request leaves nothing and tells nobody.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditVakantie>([](TFEditVakantie& f) { drive::Click(f.BNOK); });
        EXPECT_FALSE(EditVakantie().Insert(q, 7));
    }
    EXPECT_EQ(Count("vakantie"), 0);
    EXPECT_EQ(requests(), 0);
    // The steps follow the same request and the note counts are running totals. A new note goes
    // out when the period is new or really changes; saving the same dates again sends none and
    // keeps the judgement. Moving an approved request sets it back to 0|0, since the approval was
    // for the old period. A period of one day, with begin and end equal, is valid.
    struct Step {
        const char* what;
        const char* begin;  // typed into the dialog; empty: unchanged
        const char* end;
        bool refused;  // end before begin
        int requests;  // notifications to the recipients so far
        const char* state;  // Akkoord|AkkoordDoor afterwards
    } steps[] = {
        {"new", "06-07-2026", "17-07-2026", false, 1, "0|0"},
        {"end before begin", "06-07-2026", "05-07-2026", true, 1, "0|0"},
        {"one day", "06-07-2026", "06-07-2026", false, 2, "0|0"},
        {"judged", nullptr, nullptr, false, 2, "2|8"},
        {"unchanged dates keep the judgement", "06-07-2026", "06-07-2026", false, 2, "2|8"},
        {"moved dates reset it", "13-07-2026", "24-07-2026", false, 3, "0|0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A step without dates is a judgement by the logged-in user and opens no dialog.
        if (!s.begin) {
            EditVakantie().SetAkkoord(q, 2);
        } else {
            if (s.refused)
                messages->Expect(ui::MessageKind::Error,
                                 "De einddatum van de periode moet groter zijn dan de begindatum?", ui::mrOk);
            ui::ModalDriver driver;
            driver.ExpectForm<TFEditVakantie>([&s](TFEditVakantie& f) {
                drive::Type(f.EBegin, s.begin);
                drive::Type(f.EEind, s.end);
                drive::Click(f.BOK);
                // After the error the dialog stays open for a correction. Cancelling it makes Edit
                // return false, and the state and note count stay as they were.
                if (s.refused) {
                    EXPECT_TRUE(f.isVisible());
                    drive::Click(f.BNOK);
                }
            });
            if (QString(s.what) == "new")
                EXPECT_TRUE(EditVakantie().Insert(q, 7));
            else
                EXPECT_EQ(EditVakantie().Edit(q), !s.refused);
        }
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(requests(), s.requests);
        EXPECT_EQ(CustomerValue("select concat_ws('|', Akkoord, AkkoordDoor) from vakantie"), s.state);
    }
    EXPECT_EQ(CustomerValue("select Beschrijving from notes where Cat = 79 order by Ident desc limit 1"),
              "Vakantie: Medewerker Ilse Visser heeft de vakantie periode gewijzigd naar 13-07-2026 t/m 24-07-2026. "
              "Is dit akkoord?");
    // The judgements, each a note to the employee in category 147.
    for (int status : {2, 1, 0}) EditVakantie().SetAkkoord(q, status);
    // Four notes for three calls: the first comes from the "judged" step, when the request was
    // still the single day 06-07, and keeps the dates of that moment.
    EXPECT_EQ(CustomerValue("select group_concat(Beschrijving order by Ident separator '\\n') from notes where Cat = 147 "
                            "and OwnerId = 7"),
              "Vakantie aanvraag: De aangevraagde vakantie periode van 06-07-2026 t/m 06-07-2026 is goedgekeurd door "
              "Bram Smit.\n"
              "Vakantie aanvraag: De aangevraagde vakantie periode van 13-07-2026 t/m 24-07-2026 is goedgekeurd door "
              "Bram Smit.\n"
              "Vakantie aanvraag: De aangevraagde vakantie periode van 13-07-2026 t/m 24-07-2026 is afgekeurd door "
              "Bram Smit.\n"
              "Vakantie aanvraag: De aangevraagde vakantie periode van 13-07-2026 t/m 24-07-2026 moet opnieuw "
              "beoordeeld worden.");
    EXPECT_EQ(CustomerValue("select concat_ws('|', Akkoord, AkkoordDoor) from vakantie"), "0|0");
    // A judgement the database refuses is told and sends no note; deleting sends nothing.
    CustomerExec("create trigger vakantie_refuse before update on vakantie for each row signal sqlstate '45000'");
    messages->Expect(ui::MessageKind::Error, "De wijzigingen zijn niet opgeslagen.", ui::mrOk);
    // Counted before the refused judgement, and used again after the deletion, as neither may add
    // a note.
    const int notes = Count("notes");
    EditVakantie().SetAkkoord(q, 2);
    CustomerExec("drop trigger vakantie_refuse");
    EXPECT_EQ(Count("notes"), notes);
    EXPECT_EQ(CustomerValue("select concat_ws('|', Akkoord, AkkoordDoor) from vakantie"), "0|0");
    messages->Expect("Verwijder vakantie periode?", ui::mrYes);
    EditVakantie().Delete(q);
    EXPECT_EQ(Count("vakantie"), 0);
    EXPECT_EQ(Count("notes"), notes);
}

// Two workstations on one holiday request. The employee moves a request his page read before the
// manager approved it: the move is told, not stored, and the approval of the period judged stays.
// A manager approving from a list read before the employee moved the request: the approval is
// told, not stored, and no note names dates that are no longer the request's.
TEST_F(LeaveTest, AHolidayRequestChangedOnAnotherWorkstationIsNeitherMovedNorApprovedFromAStaleCopy) {
    FNotesGen = new TFNotesGen;
    FNotes = new TFNotes;
    FNotes->Init();
    // Put together from the same pieces the dialogs use, so that the check follows a change in
    // wording.
    const QString changed = editdlg::kNotSaved + u' ' + db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message();
    // A second connection to the same database: what it writes does not show in a query already
    // opened here, which is how the stale copies come about.
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    CustomerExec("insert into vakantie (Ident, Medw_Id, BeginDatum, EindDatum, Akkoord, AkkoordDoor) values"
                 " (71, 7, '2026-07-06', '2026-07-17', 0, 0)");
    db::Query q(&FData->DBConnection);
    q.SetUpdateTable("vakantie");
    ASSERT_TRUE(FData->SetSQL(q, "select * from vakantie where Medw_Id = 7 order by Ident"));
    auto stored = [] { return CustomerValue("select concat_ws('|', BeginDatum, EindDatum, Akkoord, AkkoordDoor) from vakantie"); };

    // Must come after q was opened: q still holds the request as not judged, while the database
    // has it approved by 8.
    other->Execute("update vakantie set Akkoord = 2, AkkoordDoor = 8 where Ident = 71");
    const int requests = Count("notes", "Cat = 79");
    messages->Expect(ui::MessageKind::Error, changed, ui::mrOk);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditVakantie>([](TFEditVakantie& f) {
            drive::Type(f.EEind, "31-07-2026");
            drive::Click(f.BOK);
        });
        EXPECT_FALSE(EditVakantie().Edit(q));
    }
    EXPECT_EQ(stored(), "2026-07-06|2026-07-17|2|8");
    EXPECT_EQ(Count("notes", "Cat = 79"), requests) << "no request for a move that was not stored";

    // Read again; now the employee moves it and a manager's list from before approves.
    db::Query manager(&FData->DBConnection);
    manager.SetUpdateTable("vakantie");
    ASSERT_TRUE(FData->SetSQL(manager, "select * from vakantie where Medw_Id = 7 order by Ident"));
    other->Execute("update vakantie set EindDatum = '2026-07-31', Akkoord = 0, AkkoordDoor = 0 where Ident = 71");
    const int judgements = Count("notes", "Cat = 147");
    messages->Expect(ui::MessageKind::Error, changed, ui::mrOk);
    EditVakantie().SetAkkoord(manager, 2);
    EXPECT_EQ(stored(), "2026-07-06|2026-07-31|0|0");
    EXPECT_EQ(Count("notes", "Cat = 147"), judgements) << "no note of dates that are not the request's";
    // The copy was read with 17 July, so 31 July can only come from reading the row again after
    // the conflict.
    EXPECT_EQ(manager.FieldByName("EindDatum").AsDate(), QDate(2026, 7, 31)) << "the list read the request again";
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(LeaveTest, TheHolidayListsColumnTitlesOpenItsSearchBarAndAReloadClosesIt) {
    // Employee 7 gets one request for each of the three Akkoord values, so a filter on one answer
    // leaves a single row. The request of employee 8 must stay out of the list.
    CustomerExec("insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values"
                 " (7, '2026-03-30', '2026-04-03', 2), (7, '2026-10-26', '2026-10-30', 1), (7, '2026-12-28', '2027-01-01', 0),"
                 " (8, '2026-07-06', '2026-07-24', 2)");
    TFrVakanties list;
    list.Init(false);
    list.show();
    list.Start(7);
    ASSERT_EQ(list.QVakantie->RecordCount(), 3);
    // The title that is clicked decides the column searched, here the text form of Akkoord.
    drive::ClickTitle(list.GridVakantie, list.GridVakantie->ColumnOfField("AkkoordStr"));
    ASSERT_TRUE(list.SearchVakantie->IsOpen());
    list.SearchVakantie->ESearch->setText("Ja");
    list.SearchVakantie->sbFilterClick();
    EXPECT_EQ(list.QVakantie->RecordCount(), 1);
    // Reloading must drop the filter together with the bar; otherwise the list would stay at one
    // row with nothing on screen to explain it.
    list.Reload();
    EXPECT_FALSE(list.SearchVakantie->IsOpen());
    EXPECT_EQ(list.QVakantie->RecordCount(), 3);
    list.Stop();
}

}  // namespace
