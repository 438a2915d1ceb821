// Tests of the journal-entry editors of the logboek services and of the UWV services on MariaDB,
// driven as the user would: what the grid offers by product and date, the declared-entry rules
// of a moved entry, the link rows of goals, job-coaching goals and UWV activities, the portal
// refusals, and the rules shared with the OZL editor.
#include "hours/edit_logging.h"
#include "hours/edit_uwv_logging.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_edit_time.h"
#include "core/tests/core_db_fixture.h"
#include "hours/tests/log_editor_fixture.h"
#include "hours/log_records.h"
#include "platform/db/field.h"
#include "platform/ui/check_list_groups.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// The message texts are compared as literals, so a change of one letter in an editor's wording
// makes the matching expectation fail. A number passed along with an expected text is the scripted
// answer: 6 says yes, 7 says no and 1 acknowledges.
const QString kZeroHours = "De registratie uren zijn 0. De registratie toch accepteren?";
const QString kNoGoal = "Minimaal 1 doel moet aangevinkt zijn.";
const QString kPortalChange =
    "Deze urenregistratie komt uit het Jobcoachingportaal. Wijzigen moet je in het Jobcoachingportaal doen.";
const QString kPortalDelete = "Deze urenregistratie komt uit het Jobcoachingportaal. Verwijderen is niet meer mogelijk.";
const QString kEditLoggingTestNoMove = "Deze uren zijn al gedeclareerd. Je kunt geen wijzigingen meer doorvoeren.";
// The logboek editor asks this when UpdateDateTime moves a declared entry. The UWV editor's text
// below differs in a few letters, so both are kept, and neither can stand in for the question
// asked when a declared entry is opened.
const QString kLogMoveAsk =
    "Uren zijn al gedeclareerd. Als je doorgaat moet u mogelijkerwijs gegenereerde facturen herstellen. Wil je toch "
    "doorgaan met wijzigen?";
const QString kUwvMoveAsk =
    "Uren zijn al gedeclareerd. Als je doorgaat moet je mogelijkerwijs gegenereerde facturen herstellen. Wilt je toch "
    "doorgaan met wijzigen?";
const QString kNoDelete = "Uren zijn al gedeclareerd. Verwijderen is niet meer mogelijk.";

// Shared ground for the tests: one client with contracts, trajectories, goals and UWV activities
// in the customer database, plus fresh instances of both editors. Tests add logboek rows with
// Entry, run an editor and then read the tables back with SQL, so they check what was stored and
// not just what the form showed.
class EditLoggingTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The tables are emptied first because the tests insert fixed Idents and count whole
        // tables. The number ranges of contracts (300), general trajectories (400), projects
        // (500), UWV trajectories (600) and job coaching (700) do not overlap, so a wrong id in a
        // grid shows which table it came from. Rows 301 and 402 are marked Deleted and must not be
        // offered on any date.
        CustomerExec(
            "delete from logboek; delete from weeklogboek; delete from lg_doel; delete from lg_afs;"
            " delete from job_log_doel; delete from uwv_log_res; delete from uwv_log_act; delete from doel;"
            " delete from hoofddoelen; delete from afspraken; delete from indhistory; delete from algtraject;"
            " delete from alg_soort; delete from ppt; delete from uwvtraject; delete from uwvjobtraject;"
            " delete from uwv_res; delete from uwv_act; delete from uwv_resultaat; delete from uwv_activiteit;"
            " delete from job_doel; delete from job_rep_doel; delete from clienten; delete from medewerkers;"
            " delete from groep_regios; delete from syspar; delete from syslog; delete from enum_leefgebieden;"
            "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Werk'), (12, 12, 'Overige');"
            "insert into syspar (Ident, BdrNaam, OZLOndersteuning2) values (1, 'Zorg BV', 0);"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Visser', 1, 1), (2, 'Bakker', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Groep_Id, Active) values"
            " (7, 'Test', 'Piet', 'piet', 1, 1), (8, 'Anders', 'Ans', 'ans', 1, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, Ondersteuning, BeginDate, EndDate, Deleted) values"
            " (300, 1, 1, 'Begeleiding contract', '2025-01-01', '2025-06-30', 0),"
            " (301, 1, 1, 'Vervallen', '2025-01-01', '2025-12-31', 1),"
            " (302, 1, 1, 'Tweede contract', '2025-03-01', '2025-12-31', 0),"
            " (310, 1, 2, 'Jobcoaching', '2025-01-01', '2025-12-31', 0);"
            "insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Re-integratie'), (2, '2', 'Schuldhulp');"
            "insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate, amDatum, Deleted) values"
            " (400, 1, 1, '2025-01-01', '2025-03-31', null, 0), (401, 1, 2, '2025-05-01', '2025-05-31', '2025-05-01', 0),"
            " (402, 1, 1, '2025-01-01', '2025-12-31', null, 1);"
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum) values (500, 'Project Groen', '2025-01-01',"
            " '2025-12-31');"
            "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind,"
            " IntakeDate) values (600, 1, 0, 1, '2025-01-01', '2025-03-31', '2024-12-15'),"
            " (601, 1, 1, 0, null, null, '2025-02-01');"
            "insert into uwvjobtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind) values"
            " (700, 1, 0, '2025-01-01', '2025-03-31');"
            // Goals and agreements of the contract service, and an OZL goal that is not offered.
            "insert into hoofddoelen (Ident, Client_Id, Lg_Id, Product) values (30, 1, 1, 1), (31, 1, 1, 0);"
            "insert into doel (Ident, HD_Id, Client_Id, Product, Nr, Doel, VervalDate) values"
            " (40, 30, 1, 1, 1, 'Werkritme opbouwen', '2100-01-01'), (41, 30, 1, 1, 2, 'Op tijd komen', '2100-01-01'),"
            " (42, 31, 1, 0, 1, 'OZL-doel', '2100-01-01');"
            "insert into afspraken (Ident, Client_Id, Product, Source_Id, Item) values"
            " (50, 1, 1, 0, 'Elke week overleg'), (51, 1, 0, 0, 'OZL-afspraak');"
            // Job-coaching goals: two standard ones and one of the report itself.
            "insert into job_doel (Ident, Nr, Oms) values (1, '2', 'Samenwerken'), (2, '1', 'Werkhouding');"
            "insert into job_rep_doel (Ident, Source_Id, Client_Id, Item) values (80, 1, 1, ''), (81, 2, 1, ''),"
            " (82, 0, 1, 'Eigen doel');"
            // The UWV catalogue and the trajectories' main activities and activities.
            "insert into uwv_resultaat (Ident, Traject, Nr, Oms) values (10, 0, 2, 'Werkfit worden'),"
            " (11, 0, 1, 'Solliciteren'), (12, 1, 1, 'Belastbaarheid vergroten');"
            "insert into uwv_activiteit (Ident, Traject, Nr, Oms) values (30, 0, 1, 'Cv maken');"
            "insert into uwv_res (Ident, Client_Id, Traject_Id, Source_Id, Item) values (20, 1, 600, 10, ''),"
            " (21, 1, 600, 11, ''), (22, 1, 600, 0, 'Eigen hoofdactiviteit'), (23, 1, 600, 12, ''),"
            " (24, 1, 601, 12, '');"
            "insert into uwv_act (Ident, Client_Id, Traject_Id, Source_Id, Item) values (25, 1, 600, 30, ''),"
            " (26, 1, 601, 0, 'Eigen activiteit');");
        // A fatal assertion inside Start or Connect leaves only that function. The wrapper makes
        // SetUp return as well, so no editor is created without a working connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // The signed-in user is employee 7, which is also the default medw of Entry. An entry
        // therefore belongs to the user unless a test passes another employee, such as 8.
        FUser->UserData.Ident = 7;
        // Each test begins without rights; a test that needs right 13 or 15 grants it itself.
        Grant({});
        // The editors are globals that the code under test also reaches by these names, so they
        // are made anew for each test and dropped in TearDown. State left in a form cannot reach
        // the next test.
        FEditLogging = new TFEditLogging;
        FEditUWVLogging = new TFEditUWVLogging;
    }
    void TearDown() override {
        // The forms go before the base fixture is torn down, since they work on its database. The
        // memo and FCvsComProc are dropped along with the two editors, although SetUp does not
        // create them.
        logtest::Drop(FEditLogging, FEditUWVLogging, FCvsComProc, FEditMemo);
        CoreDbTest::TearDown();
    }
    static void Grant(std::initializer_list<int> rights) { logtest::Grant(rights); }
    // Writes the row straight into logboek, past the editors' rules, so a test can start from a
    // state the user could not enter, such as a declared or portal entry. Client 1, the time 10:00
    // and the report 'Verslag' are fixed. Jaar and Week are not filled, so values found there
    // later were written by an editor.
    void Entry(int id, int product, const char* datum, double uren, int source = 0, int gedeclareerd = 0,
               int type = 0, int medw = 7, int vertrouwelijk = 0) {
        // The markers follow the column list, not the parameter order: medw is %3 although it
        // comes near the end of the parameters. Keep the arg calls in step with the columns.
        CustomerExec(QString("insert into logboek (Ident, Client_Id, Product, Medw_Id, Datum, Tijd, Uren, Source_Id, "
                             "Gedeclareerd, Type, Vertrouwelijk, Beschrijving) values (%1, 1, %2, %3, '%4', '10:00', "
                             "%5, %6, %7, %8, %9, 'Verslag')")
                         .arg(id).arg(product).arg(medw).arg(datum).arg(uren).arg(source).arg(gedeclareerd).arg(type)
                         .arg(vertrouwelijk));
    }
    // Puts an entry in one string for comparison. Adding 0e0 makes Uren a floating-point value, so
    // 1.50 reads as 1.5 whatever the column's scale. concat_ws skips null columns, so a row
    // without Jaar and Week gives a shorter string instead of null.
    static QString Row(int id) {
        return CustomerValue(
            QString("select concat_ws('|', Datum, Tijd, Uren + 0e0, Source_Id, Jaar, Week) from logboek where Ident = %1")
                .arg(id));
    }
    // Joins the idents in grid order, so comparing the result checks the sorting as well as the
    // selection. An empty grid gives an empty string.
    static QString GridIdents(TFEditLogboekBase& f) {
        QStringList ids;
        for (int r = 0; r < f.DBGridDoc->DataSet()->RecordCount(); ++r) ids << f.DBGridDoc->Value(r, "ident").toString();
        return ids.join(',');
    }
    static QStringList Rows(TFEditLogboekBase& f) { return logtest::ListRows(*f.List); }
    // Finds an item by its exact text. A missing text is reported as a non-fatal failure and gives
    // -1, so the test runs on and the toggle that follows works with an invalid item.
    static int ItemOf(TFEditLogboekBase& f, const QString& text) {
        for (int i = 0; i < f.List->ItemCount(); ++i)
            if (f.List->ItemText(i) == text) return i;
        ADD_FAILURE() << "no item " << text.toStdString();
        return -1;
    }
    // Clicks the cell as the user would instead of setting the check mark, so the list's own click
    // handling is tested too. RowOf turns the item number into the grid row to click.
    static void Toggle(TFEditLogboekBase& f, const QString& text) {
        drive::ClickCell(f.List, f.List->RowOf(ItemOf(f, text)), 0);
    }
    static void SetHours(TFEditLogboekBase& f, int hours, int minutes) {
        logtest::TypeHours(f.eUren, hours, minutes);
    }
    // Products 3 and 5 belong to the UWV editor and the other products to the logboek editor. Edit
    // below makes the same split, and the two must stay equal, or a test would expect one form and
    // open the other.
    static TFEditLogboekBase& EditorOf(int product) {
        if (product == 3 || product == 5) return *FEditUWVLogging;
        return *FEditLogging;
    }
    // The second argument is the entry's client for the logboek editor, here client 1, while the
    // UWV editor is given 0 throughout these tests.
    static bool Edit(int id, int product) {
        return product == 3 || product == 5 ? FEditUWVLogging->Edit(id, 0) : FEditLogging->Edit(id, 1);
    }
};

// Each case opens an entry on one date and compares the grid's idents. The dates sit on the edges
// of the periods: contract 300 ends on 30 June, so it is offered on 1 April together with 302 but
// is gone on 1 July. General trajectory 400 ends on 31 March, and 84 days later is 23 June, so it
// is missing on the 24th. Where two are offered, the later one comes first.
TEST_F(EditLoggingTest, TheGridOffersWhatTheHoursCountAgainstByProductAndDate) {
    struct Case {
        int product;
        const char* datum;
        int source;
        const char* offered;
        const char* label;
    } cases[] = {
        {1, "2025-02-10", 0, "300", "Indicatie"},
        {1, "2025-04-01", 0, "302,300", "Indicatie"},
        {1, "2025-07-01", 0, "302", "Indicatie"},
        {2, "2025-07-01", 0, "310", "Indicatie"},
        // A general trajectory up to and including 84 days after its end; one with amDatum from it on.
        {7, "2025-06-23", 0, "401,400", "Trajecten"},
        {7, "2025-06-24", 0, "401", "Trajecten"},
        {7, "2025-04-15", 0, "400", "Trajecten"},
        {7, "2024-12-31", 0, "", "Trajecten"},
        {4, "2025-02-10", 500, "500", "Projecten"},
        // Re-integration: decided up to three months after the decision's end, also from the intake
        // before its start; undecided up to and including six months after the intake.
        {3, "2024-12-20", 0, "600", "Trajecten"},
        {3, "2025-02-01", 0, "601,600", "Trajecten"},
        {3, "2025-06-30", 0, "601,600", "Trajecten"},
        {3, "2025-07-01", 0, "601", "Trajecten"},
        {3, "2025-08-01", 0, "601", "Trajecten"},
        {3, "2025-08-02", 0, "", "Trajecten"},
        // Job coaching: up to six months after the decision's end.
        {5, "2025-09-30", 0, "700", "Trajecten"},
        {5, "2025-10-01", 0, "", "Trajecten"},
    };
    // Earlier cases leave their rows behind, so each case needs an Ident of its own.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << " " << c.datum);
        Entry(++id, c.product, c.datum, 1, c.source);
        ui::ModalDriver driver;
        // The handler is registered before Edit because Edit blocks while the dialog is open; the
        // driver runs the handler inside that modal loop. The form is matched by object name,
        // since the product decides which of the two editors appears.
        driver.Expect(EditorOf(c.product).objectName(), [&c](ui::Form& form) {
            auto& f = static_cast<TFEditLogboekBase&>(form);
            EXPECT_EQ(GridIdents(f), c.offered);
            EXPECT_EQ(f.LInd->text(), c.label);
            drive::Click(f.BNOK);
        });
        // Closing with BNOK makes Edit return false, so a case only looks at the grid and does not
        // save.
        EXPECT_FALSE(Edit(id, c.product));
    }
}

// On 15 April only trajectory 400 is offered. Choosing 20 May adds 401 at the top, and that row is
// the one saved, although the old link 400 is still in the grid. The old choice is thus not kept
// across a reload. Jaar and Week follow the new date: 20 May 2025 falls in week 21.
TEST_F(EditLoggingTest, ChangingTheDateReloadsTheGridAndSavingTakesTheSelectedRow) {
    Entry(1, 7, "2025-04-15", 1, 400);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogging>([](TFEditLogging& f) {
        EXPECT_EQ(f.windowTitle(), "Alg. traject urenregistratie");
        EXPECT_TRUE(f.PRight->isHidden());
        f.eBegin->ChooseDate(QDate(2025, 5, 20));
        EXPECT_EQ(GridIdents(f), "401,400");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogging->Edit(1, 1));
    EXPECT_EQ(Row(1), "2025-05-20|10:00:00|1|401|2025|21");
}

// Moving a declared entry: right 15 x Gedeclareerd 0, 1 or 2 x within its day or to another day,
// in both editors.
struct MoveCase {
    int product;
    bool right15;
    int gedeclareerd;
    bool otherDay;
};

// Inherits the whole fixture, so each parameter set runs with a freshly filled database and new
// editors.
class EditLoggingMoveTest : public EditLoggingTest, public testing::WithParamInterface<MoveCase> {};

// UpdateDateTime changes an entry without opening the dialog. The test works out the expected
// outcome from the parameters and checks both the return value and the stored row.
TEST_P(EditLoggingMoveTest, ADeclaredEntryMovesOnlyToAnotherDayAndOnlyWithRight15) {
    const MoveCase& c = GetParam();
    if (c.right15) Grant({15});
    Entry(1, c.product, "2025-02-10", 1.5, 0, c.gedeclareerd);
    // Taken after the insert and compared after a refusal, so a refused move that still touched
    // the date, time, hours, link, year or week would be noticed.
    const QString before = Row(1);
    const QDate to = c.otherDay ? QDate(2025, 2, 12) : QDate(2025, 2, 10);
    const bool declared = c.gedeclareerd != 0;
    // An undeclared entry is saved in each combination. A declared one needs both another day and
    // right 15; Gedeclareerd 2 counts as declared here just like 1.
    bool saved = !declared || (c.otherDay && c.right15);
    // A declared entry that stays on its day is refused without a message, even with right 15, so
    // nothing is expected for that combination. Changing only the time from 10:00 to 14:15 is such
    // a case.
    if (declared && c.otherDay) {
        if (c.right15) messages->Expect(ui::MessageKind::Confirmation, c.product == 3 ? kUwvMoveAsk : kLogMoveAsk, 6);
        else messages->Expect(ui::MessageKind::Confirmation, kEditLoggingTestNoMove, 1);
    }
    TFEditLogboekBase& f = EditorOf(c.product);
    EXPECT_EQ(f.UpdateDateTime(1, to, QTime(14, 15), 1.5), saved);
    // Nothing may be left pending, otherwise a move that went through without its question would
    // pass unnoticed.
    EXPECT_EQ(messages->Pending(), 0);
    if (saved)
        EXPECT_EQ(Row(1), QString("%1|14:15:00|1.5|0|2025|7").arg(to.toString(Qt::ISODate)));
    else
        EXPECT_EQ(Row(1), before);
}

// Builds 2 products x 2 rights x 3 declared states x 2 days = 24 cases. Product 1 stands for the
// logboek editor and product 3 for the UWV editor.
std::vector<MoveCase> MoveCases() {
    std::vector<MoveCase> cases;
    for (int product : {1, 3})
        for (bool right15 : {false, true})
            for (int gedeclareerd : {0, 1, 2})
                for (bool otherDay : {false, true}) cases.push_back({product, right15, gedeclareerd, otherDay});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, EditLoggingMoveTest, testing::ValuesIn(MoveCases()),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                             const MoveCase& c = info.param;
                             // The suffix must be unique and may hold only letters, digits and
                             // underscores, as GoogleTest requires. One case reads
                             // Product1Right15Gedeclareerd2OtherDay.
                             return "Product" + std::to_string(c.product) + (c.right15 ? "Right15" : "NoRight") +
                                    "Gedeclareerd" + std::to_string(c.gedeclareerd) +
                                    (c.otherDay ? "OtherDay" : "SameDay");
                         });

// Opening differs between the editors when right 15 is missing: the logboek editor offers to show
// the entry with its left panel disabled, while the UWV editor refuses to open. With right 15 both
// ask first and then allow changes.
TEST_F(EditLoggingTest, OpeningAndDeletingADeclaredEntry) {
    struct Case {
        int product;
        bool right15;
        int gedeclareerd;
        QString question;  // answered Yes; empty: a refusal
        bool opens;
        bool leftEnabled;
    } cases[] = {
        {1, true, 1,
         "Uren zijn al gedeclareerd. Als u doorgaat moet u mogelijkerwijs gegenereerde facturen herstellen. Wil je toch "
         "doorgaan met wijzigen?",
         true, true},
        {1, false, 2,
         "Deze uren zijn al gedeclareerd. Je kunt geen wijzigingen meer doorvoeren. Wil je toch doorgaan (alleen "
         "bekijken)?",
         true, false},
        {3, true, 2,
         "Uren zijn al gedeclareerd. Als je doorgaat moet je mogelijkerwijs gegenereerde facturen herstellen. Wil je "
         "toch doorgaan met wijzigen?",
         true, true},
        {3, false, 1, {}, false, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << c.right15 << c.gedeclareerd);
        // Clears the right of the previous case; without this the second case would still hold
        // right 15 and open as editable.
        Grant({});
        if (c.right15) Grant({15});
        Entry(++id, c.product, "2025-02-10", 1, 0, c.gedeclareerd);
        if (c.question.isEmpty())
            messages->Expect(ui::MessageKind::Warning, "Uren zijn al gedeclareerd. Wijzigen is niet meer mogelijk.", 1);
        else
            messages->Expect(c.question, 6);
        // A contract entry needs a ticked goal and this one has none, so BOK brings up this
        // message and the form stays open, even when it is for viewing only. It is expected after
        // the opening question because that is the order in which they appear.
        if (c.product == 1) messages->Expect(kNoGoal, 1);
        ui::ModalDriver driver;
        if (c.opens)
            driver.Expect(EditorOf(c.product).objectName(), [&c](ui::Form& form) {
                auto& f = static_cast<TFEditLogboekBase&>(form);
                EXPECT_EQ(f.Pleft->isEnabled(), c.leftEnabled);
                drive::Click(f.BOK);
                // The refused BOK leaves the contract form open, so it has to be closed with BNOK
                // or Edit would not return. For product 3 the BOK above has already closed it.
                if (c.product == 1) drive::Click(f.BNOK);
            });
        // Only the UWV case that opens returns true; both contract cases end in BNOK.
        EXPECT_EQ(Edit(id, c.product), c.opens && c.product != 1);
        EXPECT_EQ(messages->Pending(), 0);
    }
    // Deleting refuses Gedeclareerd 1 only.
    for (int gedeclareerd : {0, 1, 2}) {
        SCOPED_TRACE(gedeclareerd);
        CustomerExec("delete from logboek");
        Entry(1, 1, "2025-02-10", 1, 0, gedeclareerd);
        // Gedeclareerd 2 blocks an edit without right 15 but not a delete. For 0 and 2 the answer
        // 6 confirms the delete question.
        if (gedeclareerd == 1) messages->Expect(ui::MessageKind::Warning, kNoDelete, 1);
        else messages->AnswerAll(6);
        EXPECT_EQ(FEditLogging->Delete(1), gedeclareerd != 1);
        EXPECT_EQ(Count("logboek"), gedeclareerd == 1 ? 1 : 0);
        // Withdraws the blanket answer, so that the next round's messages have to be expected
        // again.
        messages->AnswerNone();
    }
}

// While the delete question waits, another workstation invoices the entry (7:20 on an invoice)
// or deletes it: nothing is deleted, the goal links stay and the user reads why.
TEST_F(EditLoggingTest, AnEntryInvoicedOrDeletedWhileTheQuestionWaitsIsKept) {
    struct Case {
        const char* what;
        const char* other;
        QString told;
        int left;
    } cases[] = {
        {"invoiced meanwhile", "update logboek set Gedeclareerd = 1 where Ident = 1", TFLogRecords::kDeclaredMeanwhile, 1},
        {"deleted meanwhile", "delete from logboek where Ident = 1", TFLogRecords::kDeletedMeanwhile, 0},
    };
    // A second connection to the same database makes the change, so the editor can learn of it
    // only by looking at the row again after the question is answered.
    auto other = SecondWorkstation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from logboek; delete from lg_doel;");
        Entry(1, 1, "2025-02-10", 7.0 + 20.0 / 60);
        // The link tells whether Delete stopped in time: it must survive in both cases, even when
        // the entry itself has already been deleted by the other side.
        CustomerExec("insert into lg_doel (log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) values (1, 40, 30, 1, 1, 1)");
        // Runs at the moment a message is shown, which is after Delete has read the entry as
        // undeclared and before it acts on the answer. The check on the ending limits the change
        // to the delete question, so the message that reports the outcome does not trigger it
        // again.
        messages->OnShow = [&](const QString& text) {
            if (text.endsWith("Verwijderen?")) {
                ASSERT_TRUE(other->WriteQuery(QString::fromLatin1(c.other)));
            }
        };
        // Removes the texts of the previous case, because the check below looks at the last one
        // shown.
        messages->Clear();
        messages->AnswerAll(6);
        EXPECT_FALSE(FEditLogging->Delete(1));
        // The hook holds references to this round's case, so it must be removed before the round
        // ends.
        messages->OnShow = nullptr;
        messages->AnswerNone();
        // Stops here when nothing was shown, since last() on an empty list is not allowed.
        ASSERT_FALSE(messages->Texts().isEmpty());
        EXPECT_EQ(messages->Texts().last(), c.told);
        EXPECT_EQ(Count("logboek"), c.left);
        EXPECT_EQ(Count("lg_doel"), 1);
    }
}

// Link rows are told apart by entry and product together. The list must leave out the goal and the
// agreement of product 0, and changing or deleting this entry must not touch the product 0 link
// stored under the same log_Id.
TEST_F(EditLoggingTest, ContractGoalAndAgreementLinksAreAddedAndRemovedExactly) {
    Entry(1, 1, "2025-02-10", 1, 300);
    // A goal link of this entry, and an OZL entry's links under the same key.
    CustomerExec("insert into lg_doel (log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) values (1, 40, 30, 1, 1, 1),"
                 " (1, 41, 30, 1, 1, 0);");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogging>([](TFEditLogging& f) {
        EXPECT_EQ(f.windowTitle(), "Contract urenregistratie");
        EXPECT_FALSE(f.PRight->isHidden());
        EXPECT_EQ(Rows(f), QStringList({"[Resultaatafspraken]", "Elke week overleg", "[Doelen: Werk]",
                                        "Werkritme opbouwen", "Op tijd komen"}));
        EXPECT_TRUE(f.List->IsChecked(ItemOf(f, "Werkritme opbouwen")));
        // Goal 41 does have a link under log_Id 1, but with product 0. A tick here would mean that
        // the links are read without looking at the product.
        EXPECT_FALSE(f.List->IsChecked(ItemOf(f, "Op tijd komen")));
        Toggle(f, "Werkritme opbouwen");
        // The toggle above removed the only tick, so this click is refused and the form stays open
        // with its state intact for the next steps.
        drive::Click(f.BOK);  // nothing ticked
        EXPECT_TRUE(f.isVisible());
        Toggle(f, "Op tijd komen");
        Toggle(f, "Elke week overleg");
        drive::Click(f.BOK);
    });
    messages->Expect(ui::MessageKind::Error, kNoGoal, 1);
    EXPECT_TRUE(FEditLogging->Edit(1, 1));
    // Goal 40 was unticked and its link is gone, 41:1 is new, and 41:0 is the other product's row,
    // left as it was.
    EXPECT_EQ(CustomerValue("select group_concat(concat(dl_Id, ':', Product) order by dl_Id, Product) from lg_doel "
                            "where log_Id = 1"),
              "41:0,41:1");
    EXPECT_EQ(CustomerValue("select group_concat(afs_Id) from lg_afs where log_Id = 1"), "50");
    // Deleting takes the entry's goal links of its own product only.
    messages->AnswerAll(6);
    EXPECT_TRUE(FEditLogging->Delete(1));
    EXPECT_EQ(CustomerValue("select group_concat(concat(dl_Id, ':', Product)) from lg_doel"), "41:0");
}

TEST_F(EditLoggingTest, AContractClientWithoutAnythingToTickCannotAccept) {
    // Written out because Entry always uses client 1. Client 2 has no goals or agreements, so the
    // list is empty and the goal rule cannot be met.
    CustomerExec("insert into logboek (Ident, Client_Id, Product, Medw_Id, Datum, Uren) values (1, 2, 1, 7, "
                 "'2025-02-10', 1)");
    // One message for each of the two BOK clicks: a second attempt must be refused just like the
    // first.
    messages->Expect(kNoGoal, 1).Expect(kNoGoal, 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogging>([](TFEditLogging& f) {
        EXPECT_EQ(f.List->ItemCount(), 0);
        drive::Click(f.BOK);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditLogging->Edit(1, 2));
}

// The report's own goal comes first, then the standard goals by Nr, not by Ident: 'Werkhouding'
// has Nr 1 and 'Samenwerken' Nr 2. Entry 3 shares goal 80 with entry 2 and shows whether a change
// stays within one entry.
TEST_F(EditLoggingTest, JobCoachingGoalLinksAreAddedAndRemovedExactly) {
    Entry(2, 2, "2025-02-10", 1, 310);
    Entry(3, 2, "2025-02-11", 1, 310);
    CustomerExec("insert into job_log_doel (Ident, log_Id, doel_Id, Client_Id) values (900, 2, 80, 1), (901, 3, 80, 1);");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogging>([](TFEditLogging& f) {
        EXPECT_EQ(Rows(f), QStringList({"[Jobcoaching doelen]", "Eigen doel", "Werkhouding", "Samenwerken"}));
        EXPECT_TRUE(f.List->IsChecked(ItemOf(f, "Samenwerken")));
        Toggle(f, "Samenwerken");
        Toggle(f, "Eigen doel");
        Toggle(f, "Werkhouding");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogging->Edit(2, 1));
    // Unticking removed 2:80; the two new links follow. ExtraDoel is 1 for goal 82, which has
    // Source_Id 0 and its own text, and 0 for goal 81, which comes from the standard list.
    EXPECT_EQ(CustomerValue("select group_concat(concat(log_Id, ':', doel_Id, ':', ExtraDoel) order by log_Id, doel_Id) "
                            "from job_log_doel"),
              "2:81:0,2:82:1,3:80:0");
    // Link 901 still has its old Ident, so the other entry's row was left alone and not deleted
    // and written again.
    EXPECT_EQ(Count("job_log_doel", "Ident = 901"), 1);
}

// The list depends on the row selected in the grid. Main activity 23 belongs to trajectory 600 but
// refers to a catalogue item of the other Traject kind, so it must not appear. Unlike the
// job-coaching goals, the client's own main activity comes after the catalogue ones, which are
// sorted by Nr.
TEST_F(EditLoggingTest, UwvActivityLinksFollowTheSelectedTrajectory) {
    Entry(5, 3, "2025-02-10", 1, 600);
    Entry(6, 3, "2025-02-10", 1, 600);
    CustomerExec("insert into uwv_log_res (Ident, Log_Id, Res_Id, Client_Id, Traject_Id) values (950, 5, 20, 1, 600),"
                 " (951, 6, 20, 1, 600);");
    // The list of the entry's trajectory; links changed exactly.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditUWVLogging>([](TFEditUWVLogging& f) {
            EXPECT_EQ(f.windowTitle(), "UWV re-int urenregistratie");
            EXPECT_FALSE(f.PRight->isHidden());
            EXPECT_EQ(f.width(), 1000);
            EXPECT_EQ(GridIdents(f), "601,600");
            // Trajectory 601 is the first row, yet the grid must open on the one stored with the
            // entry; otherwise the list would show the wrong activities and saving would move the
            // hours.
            EXPECT_EQ(f.DBGridDoc->DataSet()->FieldByName("ident").AsInteger(), 600);
            EXPECT_EQ(Rows(f), QStringList({"[Naar werk hoofdactiviteiten]", "Solliciteren", "Werkfit worden",
                                            "Eigen hoofdactiviteit", "[Naar werk activiteiten]", "Cv maken"}));
            EXPECT_TRUE(f.List->IsChecked(ItemOf(f, "Werkfit worden")));
            Toggle(f, "Werkfit worden");
            Toggle(f, "Solliciteren");
            Toggle(f, "Cv maken");
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditUWVLogging->Edit(5, 0));
    }
    EXPECT_EQ(CustomerValue("select group_concat(concat(Log_Id, ':', Res_Id, ':', Traject_Id) order by Log_Id, Res_Id) "
                            "from uwv_log_res"),
              "5:21:600,6:20:600");
    EXPECT_EQ(CustomerValue("select group_concat(concat(Log_Id, ':', Act_Id, ':', Traject_Id)) from uwv_log_act"),
              "5:25:600");
    // Another trajectory chosen in the grid: its list, and the entry counts against it.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditUWVLogging>([](TFEditUWVLogging& f) {
            // Row 0 is trajectory 601. The click must reload the list, which now has the headings
            // and items of the other Traject kind.
            drive::ClickCell(f.DBGridDoc, 0, 0);
            EXPECT_EQ(Rows(f), QStringList({"[Werkfit hoofdactiviteiten]", "Belastbaarheid vergroten",
                                            "[Werkfit activiteiten]", "Eigen activiteit"}));
            Toggle(f, "Eigen activiteit");
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditUWVLogging->Edit(5, 0));
    }
    EXPECT_EQ(CustomerValue("select Source_Id from logboek where Ident = 5"), "601");
    // Link 25 of trajectory 600 stays next to the new link 26 of 601: saving against another
    // trajectory does not clean up the links made under the old one. The same holds for the one
    // uwv_log_res row.
    EXPECT_EQ(Count("uwv_log_act", "Log_Id = 5"), 2);
    EXPECT_EQ(Count("uwv_log_res", "Log_Id = 5"), 1);
    // Deleting leaves the links.
    messages->AnswerAll(6);
    EXPECT_TRUE(FEditUWVLogging->Delete(5));
    EXPECT_EQ(Count("logboek", "Ident = 5"), 0);
    EXPECT_EQ(Count("uwv_log_act", "Log_Id = 5"), 2);
}

// On 1 September both re-integration trajectories are past their period, so nothing is selected
// and there is no list to show. Job coaching has a trajectory but no activity list in this editor.
// In both cases the form is 500 wide instead of 1000 and can still be accepted.
TEST_F(EditLoggingTest, WithoutATrajectoryOrForJobCoachingTheListStaysHidden) {
    Entry(1, 3, "2025-09-01", 1, 600);
    Entry(2, 5, "2025-02-10", 1, 700);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditUWVLogging>([](TFEditUWVLogging& f) {
            EXPECT_TRUE(f.PRight->isHidden());
            EXPECT_EQ(f.width(), 500);
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditUWVLogging->Edit(id, 0));
    }
    // Entry 1 was stored with trajectory 600 and is saved with 0, because that trajectory is no
    // longer offered on its date. Entry 2 keeps 700.
    EXPECT_EQ(CustomerValue("select group_concat(Source_Id order by Ident) from logboek"), "0,700");
}

// Product 5 together with Type 1 marks a portal entry. Edit, UpdateDateTime and Delete each refuse
// it with an error and leave the row as it was.
TEST_F(EditLoggingTest, PortalEntriesOfJobCoachingAreRefused) {
    Entry(1, 5, "2025-02-10", 1, 700, 0, 1);
    const QString before = Row(1);
    messages->Expect(ui::MessageKind::Error, kPortalChange, 1)
        .Expect(ui::MessageKind::Error, kPortalChange, 1)
        .Expect(ui::MessageKind::Error, kPortalDelete, 1);
    {
        // No form is expected in this block, because Edit must refuse before it opens the dialog.
        ui::ModalDriver driver;
        EXPECT_FALSE(FEditUWVLogging->Edit(1, 0));
        EXPECT_FALSE(FEditUWVLogging->UpdateDateTime(1, QDate(2025, 2, 11), QTime(9, 0), 2));
        EXPECT_FALSE(FEditUWVLogging->Delete(1));
    }
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Row(1), before);
    // A re-integration entry with a Type is an ordinary entry.
    Entry(2, 3, "2025-02-10", 1, 600, 0, 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditUWVLogging>([](TFEditUWVLogging& f) { drive::Click(f.BOK); });
    EXPECT_TRUE(FEditUWVLogging->Edit(2, 0));
    // The same Type with product 3 is edited and moved without any message, so the refusal has to
    // look at the product as well as the Type.
    EXPECT_TRUE(FEditUWVLogging->UpdateDateTime(2, QDate(2025, 2, 11), QTime(9, 0), 2));
}

// InsertDateTime writes the row first, opens the editor on it and then either updates it or
// removes it again. It returns the new Ident, or 0 when the user cancels or the update fails, and
// in those cases no row may remain.
TEST_F(EditLoggingTest, ANewEntryIsSavedOnceOrNotAtAll) {
    struct Case {
        int product;
        int value;  // Source_Id, or State for the UWV editor
        bool accept;
        bool refused;  // the database refuses the row's update
    } cases[] = {
        {4, 500, true, false}, {4, 500, false, false}, {4, 500, true, true},
        {3, 2, true, false},   {3, 2, false, false},   {5, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << c.accept << c.refused);
        CustomerExec("delete from logboek");
        if (c.refused) {
            // The trigger blocks updates only. The first insert and the delete that clears up
            // still work, so this case tests exactly the failure of the final save.
            CustomerExec("create trigger t_logging_upd before update on logboek for each row "
                         "signal sqlstate '45000' set message_text = 'geweigerd'");
            messages->Expect("De wijzigingen zijn niet opgeslagen.", 1);
        }
        ui::ModalDriver driver;
        driver.Expect(EditorOf(c.product).objectName(), [&c](ui::Form& form) {
            auto& f = static_cast<TFEditLogboekBase&>(form);
            EXPECT_GT(Count("logboek"), 0);  // the row exists while the dialog is open
            SetHours(f, 1, 30);
            drive::Click(c.accept ? f.BOK : f.BNOK);
        });
        TFEditLogboekBase& f = EditorOf(c.product);
        const int id = f.InsertDateTime(1, c.product, c.value, QDate(2025, 2, 10), QTime(9, 30));
        // Dropped before the checks, so that the next case can save and can create the trigger
        // again under the same name.
        if (c.refused) CustomerExec("drop trigger t_logging_upd");
        EXPECT_EQ(messages->Pending(), 0);
        if (c.accept && !c.refused) {
            ASSERT_GT(id, 0);
            // The hours 1:30 typed in the form are stored as 1.5, and the entry is put on employee
            // 7, the signed-in user. State holds the passed value for the UWV editor; for product
            // 4 that value is the project, so State is 0.
            EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Datum, Tijd, Uren + 0e0, Medw_Id, State, Jaar, "
                                            "Week) from logboek where Ident = %1")
                                        .arg(id)),
                      QString("2025-02-10|09:30:00|1.5|7|%1|2025|7").arg(c.product == 4 ? 0 : c.value));
        } else {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(Count("logboek"), 0);
        }
    }
}

// Both entries belong to employee 8 and are confidential, while the user is employee 7. The first
// goes through the logboek editor and the second through the UWV editor.
TEST_F(EditLoggingTest, TheReportIsWrittenOnItsOwnAndAConfidentialOneNeedsRight13) {
    Entry(1, 4, "2025-02-10", 1, 500, 0, 0, 8, 1);
    Entry(2, 3, "2025-02-10", 1, 600, 0, 0, 8, 1);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        const int product = id == 1 ? 4 : 3;
        Grant({});
        {
            ui::ModalDriver driver;
            driver.Expect(EditorOf(product).objectName(), [](ui::Form& form) {
                auto& f = static_cast<TFEditLogboekBase&>(form);
                EXPECT_TRUE(f.cbVertrouwelijk->isHidden());
                EXPECT_FALSE(f.BRaportage->isEnabled());
                drive::Click(f.BOK);
            });
            EXPECT_TRUE(Edit(id, product));
        }
        // Accepting the form without right 13 must keep the confidential mark and the report as
        // they were, even though the user could not see or open them.
        EXPECT_EQ(CustomerValue(QString("select concat(Vertrouwelijk, Beschrijving) from logboek where Ident = %1").arg(id)),
                  "1Verslag");
        Grant({13});
        ui::ModalDriver driver;
        driver.Expect(EditorOf(product).objectName(), [](ui::Form& form) {
            auto& f = static_cast<TFEditLogboekBase&>(form);
            EXPECT_FALSE(f.cbVertrouwelijk->isHidden());
            // These hours are typed but dropped by BNOK. They show that saving the report does not
            // carry the rest of the form along.
            SetHours(f, 5, 0);
            drive::Click(f.BRaportage);
            drive::Click(f.BNOK);
        });
        // Registered second because the memo opens while the handler above is still running, at
        // its click on BRaportage.
        driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
            m.RichEdit->setPlainText("Nieuw verslag");
            drive::Click(m.BOK);
        });
        EXPECT_FALSE(Edit(id, product));
        // The report was stored by the memo's own BOK and survives the cancelled editor, while
        // Uren is still 1 and not 5.
        EXPECT_EQ(CustomerValue(QString("select concat(Beschrijving, '|', Uren + 0e0) from logboek where Ident = %1").arg(id)),
                  "Nieuw verslag|1");
    }
}

TEST_F(EditLoggingTest, ZeroHoursAreAskedAbout) {
    Entry(1, 4, "2025-02-10", 0, 500);
    // The first answer, 7, declines and keeps the form open; the second, 6, accepts the zero hours
    // and lets the save go on.
    messages->Expect(kZeroHours, 7).Expect(kZeroHours, 6);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogging>([](TFEditLogging& f) {
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogging->Edit(1, 1));
    // There is no entry 99. The three methods report an unknown Ident by returning false, and no
    // dialog is scripted for it.
    EXPECT_FALSE(FEditLogging->Edit(99, 1));
    EXPECT_FALSE(FEditLogging->UpdateDateTime(99, QDate(2025, 2, 10), QTime(9, 0), 1));
    EXPECT_FALSE(FEditLogging->Delete(99));
}

}  // namespace
