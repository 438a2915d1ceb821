// Tests of the UWV re-integration workflow on MariaDB, driven offscreen: the status a left page
// derives, the end-report deadline, the decision and end-date rules, Werkbehoud's result, the
// hours relinked by the decision period, the dossier tasks recomputed only for changed dates, a
// follow-up trajectory, and the five invoices made and removed with the trajectory in one
// transaction (refused writes, a lost link and a second workstation included).
#include "uwv/fr_uwv_workflow.h"
#include "uwv/fr_uwv_traject.h"
#include "hours/uwv_kind.h"

#include "clients/dossier_parts/edit_datum.h"
#include "clients/dossier_parts/edit_afwijzing.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/notes.h"
#include "core/procs/obj_traject.h"
#include "core/data/settings.h"
#include "core/ui/edit_common.h"
#include "core/tests/core_db_fixture.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/currency.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tasks/taken_def.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;
using Inv = TFrUWVWorkFlow::Invoice;

constexpr int kUwvWorkflowTestClient = 1;
// Several SQL texts and expectations below write this number out as 50 (the Source_Id of the
// hours, the Traject_Id of the task, the "Ident <> 50" lookup), so changing it here alone breaks
// those tests.
constexpr int kUwvWorkflowTestTraject = 50;

// The form of a date both in an SQL literal and in the text that Row() reads back, so one helper
// serves the setup and the comparison.
QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }
// For cases whose outcome depends on where a period lies relative to today: -1 is yesterday, 30 is
// thirty days ahead. Fixed dates would change the expected status as time passes.
QDate UwvWorkflowTestToday(int days = 0) { return QDate::currentDate().addDays(days); }

// Shared setup for the page tests. A test writes its trajectory with Traject(), puts the query on
// that row and starts the page with Open(), works the widgets, ends with Leave() and checks the
// stored result with Row(). Expected messages and dialogs are queued before the click that raises
// them, because a modal dialog blocks that click until it is answered.
class UwvWorkflowTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure inside a helper returns only from that helper. The wrapper makes SetUp
        // stop as well, so the seed is not run without a server or a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        // The tables are emptied first so that the fixed ids can be inserted and the counts start
        // at zero. FactNum 6 makes the next invoice number 7. Commissioner 3 is active and has
        // contact person 7, commissioner 4 is inactive and serves the refusal test. The NoteCat
        // values 19, 20, 21, 23 and 68 are the categories that the expected notes start with.
        CustomerExec(
            "delete from uwvtraject; delete from uwv; delete from logboek; delete from dossier_taken; delete from clienten;"
            " delete from opdrachtgevers; delete from opdr_cp; delete from factuur; delete from factreg; delete from"
            " factnum_pool; delete from notes; delete from meldingen; delete from rol_meldingen; delete from medewerkers;"
            " delete from groep_regios; delete from syslog;"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Voorletters, Roepnaam, Regio_Id, Active, pUWV) values"
            " (1, 'Jansen', 'de', 'P.', 'Piet', 1, 1, 1);"
            "insert into uwv (Ident, Client_Id) values (31, 1);"
            "insert into opdrachtgevers (Ident, Naam, Contact, eMail, Adres, PostCode, Woonplaats, DebNr, Active) values"
            " (3, 'UWV Utrecht', 'Balie', 'balie@uwv.example', 'Postbus 1', '3500 AA', 'Utrecht', 1020, 1),"
            " (4, 'UWV Oud', '', '', '', '', '', 1030, 0);"
            "insert into opdr_cp (Ident, Opdr_Id, Naam, eMail, Deleted) values (7, 3, 'Karin', 'karin@uwv.example', 0);"
            "update syspar set UWVOpdr_Id = 3, `BTW%` = 21, FactVoet = 'Betaling binnen 30 dagen', FactJaar = 2,"
            " FactSep = '-', FactDigits = 4, FactNum = 6, FactNumYear = year(curdate());"
            // One employee who receives every invoice notification of the client's region.
            "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Team_Id, Active) values"
            " (10, 'Fin', 'fin', 1, 1, 0, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
            " (119, 19, 1, 3, 1, 'Start', 0), (120, 20, 1, 3, 2, 'Eind', 0), (121, 21, 1, 3, 3, 'Bonus', 0),"
            " (123, 23, 1, 3, 4, 'Bijstelling', 0), (168, 68, 1, 3, 5, 'Vervolg', 0);"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 119, 0), (1, 120, 0), (1, 121, 0),"
            " (1, 123, 0), (1, 168, 0);");
        // Comes after the seed, which has just changed syspar. The test without a commissioner
        // repeats this pair of steps for the same reason: change the row first, then initialise
        // the settings.
        FSettings->Init();
        q = std::make_unique<db::Query>(&FData->DBConnection);
        wf = std::make_unique<TFrUWVWorkFlow>();
        // The two callbacks stand in for the host of the page. The first records each offered
        // document as its category and title, the second counts the follow-up requests and then
        // runs onFollowUp if a test has set it.
        wf->Init([this](int cat, const QString& title) { docs << QString("%1 %2").arg(cat).arg(title); },
                 [this] { ++followUps; if (onFollowUp) onFollowUp(); });
    }
    void TearDown() override {
        // Released by hand because the members are destroyed only after TearDown has returned, so
        // after the base class has cleaned up. The page goes before the query it was started on.
        wf.reset();
        q.reset();
        // Forms created during a test live in these global pointers. Each is deleted and set to
        // null, so the next test does not find a form, or a dangling pointer, from this one.
        // Deleting a null pointer does nothing, so unused forms need no check. The cast
        // reinterprets the pointer variable itself, so a type added to this list must have its
        // QObject part at the start of the object.
        for (QObject** p : {reinterpret_cast<QObject**>(&FTakenDef), reinterpret_cast<QObject**>(&FNotes),
                            reinterpret_cast<QObject**>(&FObj_UWV), reinterpret_cast<QObject**>(&FEditFactuur),
                            reinterpret_cast<QObject**>(&FEditDatum), reinterpret_cast<QObject**>(&FEditLongText),
                            reinterpret_cast<QObject**>(&FEditAfwijzing), reinterpret_cast<QObject**>(&FEditHist)}) {
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }
    // A trajectory of the client with these columns ("Col = value, ...").
    void Traject(const QString& set, int id = kUwvWorkflowTestTraject, int kind = 0) {
        // The row is inserted with its kind first and then updated with the given columns, so a
        // "Traject = ..." in the text overrules the kind argument. An empty text would leave "set
        // where", which is not valid SQL, so the kind is written a second time instead. The column
        // text is filled in last, so a percent sign inside it is not taken for a placeholder.
        CustomerExec(QString("insert into uwvtraject (Ident, Client_Id, Traject, CP_Id) values (%1, 1, %2, 7);"
                             "update uwvtraject set %3 where Ident = %1")
                         .arg(id)
                         .arg(kind)
                         .arg(set.isEmpty() ? QString("Traject = %1").arg(kind) : set));
    }
    // Opens the client's trajectories and starts the workflow on one of them.
    void Open(int id = kUwvWorkflowTestTraject) {
        // All trajectories of the client are selected, not just the wanted one, so that a
        // follow-up row added during a test can be reached with Refresh and Locate on the same
        // query.
        FData->SetSQL(*q, QString("select * from uwvtraject where Client_Id = %1 order by Ident").arg(kUwvWorkflowTestClient));
        ASSERT_TRUE(q->Locate("Ident", id));
        wf->Start(nullptr, q.get());
        ASSERT_EQ(wf->Ident, id);
    }
    // Plays the user leaving the page. The derived status, the relinked hours, the recomputed
    // tasks and the edits still pending are expected in the database after this call.
    void Leave() { wf->Stop(nullptr, q.get(), true); }
    static QString Row(const QString& cols, int id = kUwvWorkflowTestTraject) {
        // Reads the stored row instead of the page or its query. concat_ws leaves out a NULL
        // together with its separator, so an expected "0|" also proves that the second column is
        // an empty text: with NULL the result would be "0".
        return CustomerValue(QString("select concat_ws('|', %1) from uwvtraject where Ident = %2").arg(cols).arg(id));
    }
    // One line per note in order of Ident, for example "19:Facturering: ...". Tests with several
    // notes rely on that order when they look only at the end of the text.
    static QString Notes() { return CustomerValue("select group_concat(Cat, ':', Beschrijving order by Ident separator '\\n') from notes"); }
    // Clicks the button instead of setting it, because some tests press the choice that is already
    // selected. A checked radio button still reports a click then, but no change of state. A
    // missing or disabled button fails the test here.
    void Click(UwvChoice* group, int id) {
        QRadioButton* b = group->Button(id);
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
    }

    // Declared before the page, so that it is also destroyed after it when TearDown did not get to
    // release them.
    std::unique_ptr<db::Query> q;
    std::unique_ptr<TFrUWVWorkFlow> wf;
    QStringList docs;
    int followUps = 0;
    // Lets a test act as the host at the moment a follow-up is requested, while the page is still
    // handling the click.
    std::function<void()> onFollowUp;
};

// --- the steps ----------------------------------------------------------------------------------

// Leaving the page derives the status from the stored steps; "Gereed" and "Afgewezen" win.
TEST_F(UwvWorkflowTest, LeavingThePageDerivesTheStatus) {
    struct Case {
        const char* what;
        QString set;
        bool gereed, afgewezen;
        int want;
    };
    // Three periods around today: ended yesterday, running from 30 days ago to 30 days ahead, and
    // starting in 10 days.
    const QString past = QString("BeschikkingStart = '%1', BeschikkingEind = '%2'").arg(Iso(UwvWorkflowTestToday(-200)), Iso(UwvWorkflowTestToday(-1)));
    const QString current = QString("BeschikkingStart = '%1', BeschikkingEind = '%2'").arg(Iso(UwvWorkflowTestToday(-30)), Iso(UwvWorkflowTestToday(30)));
    const QString future = QString("BeschikkingStart = '%1', BeschikkingEind = '%2'").arg(Iso(UwvWorkflowTestToday(10)), Iso(UwvWorkflowTestToday(100)));
    // A stored status of 3 with no step done goes back to 0, so the old value is not kept. A
    // running decision gives 3 although the assignment alone would give 1. With a future decision
    // the earlier steps count: an intake still to come with an empty assignment date gives 1, a
    // past intake with an assignment in 5 days gives 0. The last row has the columns for 3 and yet
    // ends as 2.
    const Case cases[] = {
        {"nothing yet", "Status = 3", false, false, 0},
        {"assignment", "Status = 0, Opdracht = 1", false, false, 1},
        {"decision past, end report not sent", "Beschikking = 1, " + past, false, false, 3},
        {"decision past, end report sent", "Beschikking = 1, EindRapportGereed = 1, " + past, false, false, 4},
        {"decision current", "Beschikking = 1, Opdracht = 1, " + current, false, false, 3},
        {"decision future, assignment date empty", "Beschikking = 1, IntakeDate = '" + Iso(UwvWorkflowTestToday(5)) + "', " + future, false,
         false, 1},
        {"decision future, intake past, assignment later",
         "Beschikking = 1, Status = 3, IntakeDate = '" + Iso(UwvWorkflowTestToday(-5)) + "', OpdrachtDate = '" + Iso(UwvWorkflowTestToday(5)) + "', " + future,
         false, false, 0},
        {"Gereed", "Beschikking = 1, " + current, true, false, 4},
        {"Afgewezen", "Beschikking = 1, Opdracht = 1, " + current, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from uwvtraject");
        Traject(c.set);
        Open();
        // Set without a click, because a click opens the dialog that asks for the text. Both boxes
        // are set in each case, so a tick that the page took from the stored status does not
        // decide the result.
        wf->cbGereed->setChecked(c.gereed);
        wf->cbAfgewezen->setChecked(c.afgewezen);
        Leave();
        EXPECT_EQ(Row("Status").toInt(), c.want);
        // Leaving has to finish the edit, either posted or cancelled. An open edit would carry
        // over into the next use of the query.
        EXPECT_FALSE(q->InEditMode());
    }
}

// Leaving "Indicatie doorlooptijd" computes the latest end-report date from the work plan date.
TEST_F(UwvWorkflowTest, TheEndReportDeadlineFollowsTheWorkPlanAndTheMonths) {
    struct Case {
        int kind;
        QDate want;
    };
    // Six months after 31-08-2025 is 28-02-2026, since February has no 31st. Kind 1 then gets 14
    // days more, which gives 14-03-2026, and kinds 0 and 6 get 28 days more, which gives
    // 28-03-2026.
    for (const Case& c : {Case{1, QDate(2026, 3, 14)}, Case{0, QDate(2026, 3, 28)}, Case{6, QDate(2026, 3, 28)}}) {
        SCOPED_TRACE(c.kind);
        CustomerExec("delete from uwvtraject");
        Traject("Werkplan = 1", kUwvWorkflowTestTraject, c.kind);
        Open();
        // The page has to be on screen before a field in it can take the keyboard focus, so tests
        // that type into a field show it first.
        wf->show();
        wf->deWerkPlan->setDate(QDate(2025, 8, 31));
        wf->eIndicatieTijd->clear();
        drive::Type(wf->eIndicatieTijd, "6");
        // A line edit reports the end of editing on Enter or on losing the focus. The typed text
        // does neither, so the signal is given by hand.
        emit wf->eIndicatieTijd->editingFinished();
        // The deadline has to be on the page at once. The check after Leave() then proves that it
        // was stored with the two values it came from.
        EXPECT_EQ(wf->deEindrapportMax->date(), c.want);
        Leave();
        EXPECT_EQ(Row("WerkPlanDate, IndicatieTijd, EindrapportDateMax"), "2025-08-31|6|" + Iso(c.want));
    }
}

// Unticking a stored decision empties its four dates; the initial end date resets the definitive one.
TEST_F(UwvWorkflowTest, TheDecisionDatesFollowTheTickAndTheInitialEnd) {
    Traject("Beschikking = 1, BeschikkingDate = '2025-02-20', BeschikkingStart = '2025-03-01', OrgBeschEind = '2025-08-31',"
            " BeschikkingEind = '2025-10-31'");
    Open();
    // Counted from 31-10-2025: 30 days to the end of November, 61 to the end of December and 84 on
    // 23 January. From the initial end of 31-08 it would have been 23-11-2025, so the label shows
    // which of the two dates is used.
    EXPECT_EQ(wf->LVerlopen->text(), "23-01-2026");  // the definitive end + 84 days
    wf->cbBeschikking->click();
    Leave();
    // An emptied date is stored as 2000-01-01, not as NULL. Opening the row again has to read that
    // value as no date, which is why the label is then expected to be empty.
    EXPECT_EQ(Row("Beschikking, BeschikkingDate, BeschikkingStart, OrgBeschEind, BeschikkingEind"),
              "0|2000-01-01|2000-01-01|2000-01-01|2000-01-01");
    Open();
    EXPECT_EQ(wf->LVerlopen->text(), "");
    Leave();

    struct Case {
        const char* what;
        QDate org, definitive;
        const char* want;  // OrgBeschEind|BeschikkingEind
    };
    // In the first case the definitive date is set to the value it already had and the new initial
    // end pulls it to 30-09. In the second the initial end gets its stored value again, which is
    // no change for the picker, so the definitive end of 31-12 stays.
    const Case cases[] = {
        {"a new initial end moves the definitive end", QDate(2025, 9, 30), QDate(2025, 10, 31), "2025-09-30|2025-09-30"},
        {"a new definitive end keeps the initial end", QDate(2025, 8, 31), QDate(2025, 12, 31), "2025-08-31|2025-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("update uwvtraject set Beschikking = 1, OrgBeschEind = '2025-08-31', BeschikkingEind = '2025-10-31'");
        Open();
        // The definitive end is set before the initial one on purpose. The other way round, the
        // first case would end with 31-10 as its definitive date and would not show that the
        // initial end resets it.
        wf->deEindBijstel->setDate(c.definitive);
        EXPECT_EQ(wf->deEindEind->date(), c.definitive);  // the two pickers show one date
        wf->deOrgBeschEind->setDate(c.org);
        Leave();
        EXPECT_EQ(Row("OrgBeschEind, BeschikkingEind"), c.want);
    }
}

// Werkbehoud has no concept plan, assignment or plan step and never keeps "Geen succes".
TEST_F(UwvWorkflowTest, WerkbehoudShowsItsOwnStepsAndNeverKeepsGeenSucces) {
    Traject("Succes = 1, EindRapportGereed = 1", kUwvWorkflowTestTraject, 6);
    Open();
    // isVisibleTo asks whether the widget would be seen if the page were shown. The page is not
    // shown in this test, so isVisible would be false for each widget and prove nothing.
    for (QWidget* w : {wf->BConceptPlan, wf->BOpdracht, wf->BReintegratie, wf->BGeplaatst})
        EXPECT_FALSE(w->isVisibleTo(wf.get())) << w->objectName().toStdString();
    EXPECT_TRUE(wf->rgTrajectKeer->isVisibleTo(wf.get()));
    // The row holds 1, but the page shows 0 as soon as it opens, and leaving writes that 0 back
    // without any choice by the user.
    EXPECT_EQ(wf->rgSucces->Value(), 0);
    EXPECT_FALSE(wf->rgSucces->Button(1)->isVisibleTo(wf.get()));
    EXPECT_EQ(wf->LSuccesBedrag->text(), "Eindbedrag:");
    Leave();
    EXPECT_EQ(Row("Succes"), "0");

    // Another kind shows them, and the placement step for kind 0 only.
    CustomerExec("update uwvtraject set Traject = 1, Succes = 1");
    Open();
    // The contrast with the kind above: for kind 1 the stored 1 is shown and survives leaving.
    EXPECT_EQ(wf->rgSucces->Value(), 1);
    EXPECT_TRUE(wf->BConceptPlan->isVisibleTo(wf.get()));
    EXPECT_FALSE(wf->BGeplaatst->isVisibleTo(wf.get()));
    // Changes the kind on the open page, so the placement step has to appear without a new Start.
    // The result stays 1 through this change.
    wf->SetTraject(0);
    EXPECT_TRUE(wf->BGeplaatst->isVisibleTo(wf.get()));
    Leave();
    EXPECT_EQ(Row("Succes"), "1");
}

// A ticked step offers its document of the kind; a kind without a title gets no offer.
TEST_F(UwvWorkflowTest, TickedStepsOfferTheirDocuments) {
    Traject("", kUwvWorkflowTestTraject, 1);
    Open();
    // Real clicks, since the offer belongs to the user ticking a step. The list below has to hold
    // the offers in click order, with nothing for the step without a title and only one for the
    // decision that was ticked and unticked.
    wf->cbWerkplan->click();
    wf->cbReintegratie->click();  // kind 1 has no plan document
    wf->cbPlanVoorblad->click();
    wf->cbBeschikking->click();
    wf->cbBeschikking->click();  // unticked: no offer
    EXPECT_EQ(docs, (QStringList{"90 Werkplan WerkFit", "92 WerkFit Reintegratievoorblad", "93 Beschikking WerkFit"}));
    Leave();
    // A missing document offer does not hold back the step itself: the plan step is stored as 1
    // although nothing was offered for it.
    EXPECT_EQ(Row("Werkplan, Reintegratie, PlanVoorblad, Beschikking"), "1|1|1|0");
}

// The hours of product 3 follow the decision period, or the registration without one.
TEST_F(UwvWorkflowTest, LeavingRelinksTheHoursToTheTrajectoryWindow) {
    struct Case {
        const char* what;
        QString set;
        const char* want;  // Source_Id of the lines of 15-01, 15-02, 15-11 and 15-12-2025
    };
    // With the decision, the window opens at the intake of 01-02 and not at the decision start of
    // 01-03, so 15-02 is linked. It closes 3 months after 31-08, at the end of November, so 15-11
    // is in and 15-12 is out. Without a decision, 6 months from 01-02 end at the start of August
    // and only 15-02 remains.
    const Case cases[] = {
        {"with a decision: from the intake to 3 months after the end",
         "Beschikking = 1, IntakeDate = '2025-02-01', BeschikkingStart = '2025-03-01', BeschikkingEind = '2025-08-31'",
         "0,50,50,0"},
        {"without a decision: 6 months from the intake", "IntakeDate = '2025-02-01'", "0,50,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from uwvtraject; delete from logboek;"
                     "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Uren) values"
                     " (1, 1, 3, 0, '2025-01-15', 1), (2, 1, 3, 0, '2025-02-15', 1), (3, 1, 3, 0, '2025-11-15', 1),"
                     " (4, 1, 3, 0, '2025-12-15', 1), (5, 1, 2, 0, '2025-02-15', 1)");
        Traject(c.set);
        Open();
        Leave();
        EXPECT_EQ(CustomerValue("select group_concat(Source_Id order by Ident) from logboek where Product = 3"), c.want);
        EXPECT_EQ(Count("logboek", "Product = 2 and Source_Id = 0"), 1);
    }
}

// The dossier tasks are recomputed only when the intake, decision start or decision end changed.
TEST_F(UwvWorkflowTest, TheTasksAreRecomputedOnlyForChangedDates) {
    Traject("IntakeDate = '2025-02-01', Beschikking = 1, BeschikkingStart = '2025-03-01', BeschikkingEind = '2025-08-31'");
    // A task due on the decision start: a recomputation gives it that date.
    CustomerExec("insert into dossier_taken (Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Eenheid, Datum, Active)"
                 " values (1, 3, 50, 1, 0, 0, 0, '2000-01-01', 1)");
    struct Case {
        const char* what;
        std::function<void(TFrUWVWorkFlow&)> change;
        bool recomputed;
    };
    // Each changed value differs from the stored one, as setting the same date would be no change.
    // The changes stay in the row from case to case: the last case starts with an intake of 02-02
    // and a decision start of 02-03.
    const Case cases[] = {
        {"nothing changed", [](TFrUWVWorkFlow&) {}, false},
        {"another date changed", [](TFrUWVWorkFlow& w) { w.deKennisMaking->setDate(QDate(2025, 2, 3)); }, false},
        {"intake", [](TFrUWVWorkFlow& w) { w.deIntake->setDate(QDate(2025, 2, 2)); }, true},
        {"decision start", [](TFrUWVWorkFlow& w) { w.deBeschikkingStart->setDate(QDate(2025, 3, 2)); }, true},
        {"decision end", [](TFrUWVWorkFlow& w) { w.deEindEind->setDate(QDate(2025, 9, 30)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 2000-01-01 serves as a mark: if it is still there after leaving, the task was not
        // touched.
        CustomerExec("update dossier_taken set Datum = '2000-01-01'");
        Open();
        c.change(*wf);
        Leave();
        // The expected date is read from the row because the decision start moves from 01-03 to
        // 02-03 halfway through the cases.
        EXPECT_EQ(CustomerValue("select Datum from dossier_taken"), c.recomputed ? Row("BeschikkingStart") : "2000-01-01");
    }
}

// A follow-up made while the ended trajectory is shown leaves that trajectory's steps in its row.
TEST_F(UwvWorkflowTest, AFollowUpLeavesTheEndedTrajectorysStepsInItsRow) {
    Traject("Beschikking = 1, BeschikkingStart = '2025-03-01', BeschikkingEind = '2025-08-31', OrgBeschEind = '2025-08-31'");
    Open();
    // The host inserts the follow-up into its query, which moves to it.
    onFollowUp = [this] {
        // Only the fields needed for a new row are given, so any step found in row 60 afterwards
        // must have come from the page.
        CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject) values (60, 1, 0)");
        q->Refresh();
        // From here the query stands on row 60 while the page still shows trajectory 50. This is
        // the situation in which a write through the query would land in the wrong row.
        ASSERT_TRUE(q->Locate("Ident", 60));
    };
    // Made before the follow-up, so this edit is still pending when the query moves away. It has
    // to be stored in row 50 and must not travel along to row 60.
    wf->cbBonus->click();
    ui::ModalDriver dialogs;
    // Ticking the end report first asks for a date and then whether a follow-up is wanted. The
    // date entered here becomes the definitive end of the shown trajectory.
    dialogs.ExpectForm<TFEditDatum>([](TFEditDatum& d) {
        d.EDatum->setDate(QDate(2025, 9, 15));
        drive::Click(d.BOK);
    });
    messages->Expect("Wil je een vervolgtraject aanmaken ?", ui::mrYes);
    wf->cbEindRapport->click();
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(wf->deEindEind->date(), QDate(2025, 9, 15));
    // Made after the query has moved, so it covers the other half: later edits also belong to the
    // ended trajectory, whose status becomes 4.
    wf->cbGereed->setChecked(true);
    Leave();
    EXPECT_EQ(Row("EindRapportGereed, Bonus, BeschikkingEind, Status"), "1|1|2025-09-15|4");
    // The new row keeps its initial zeros for the same steps, including the status.
    EXPECT_EQ(Row("EindRapportGereed, Bonus, Beschikking, Status", 60), "0|0|0|0");
}

// "Gereed" asks the end result, "Afgewezen" the refusal; ticking one unticks the other.
TEST_F(UwvWorkflowTest, GereedAndAfgewezenAskTheirTextsAndExcludeEachOther) {
    Traject("Beschikking = 1, EindRapportGereed = 1, BeschikkingStart = '2025-03-01', BeschikkingEind = '2025-08-31'");
    Open();
    {
        ui::ModalDriver dialogs;
        // The form is announced before the click, which does not return until the dialog is
        // closed.
        dialogs.ExpectForm<TFEditLongText>([](TFEditLongText& d) {
            EXPECT_EQ(d.windowTitle(), "Eindresultaat Naar werk");
            d.EText->setPlainText("Werk gevonden");
            drive::Click(d.BOK);
        });
        wf->cbGereed->click();
        // The refusal dialog is cancelled here, yet "Afgewezen" stays ticked: the status below is
        // 2. Cancelling gives up the text, not the choice.
        dialogs.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& d) { drive::Click(d.BNOK); });
        wf->cbAfgewezen->click();
    }
    EXPECT_FALSE(wf->cbGereed->isChecked());
    Leave();
    // The end result entered with "Gereed" is kept after that box is unticked again.
    EXPECT_EQ(Row("Status, EindResultaat"), "2|Werk gevonden");
}

// The coaching hours and order numbers are saved when their field is left; a refused save is
// told and kept for the page's own save.
TEST_F(UwvWorkflowTest, TheOrderNumberIsSavedWhenItsFieldIsLeft) {
    Traject("Opdracht = 1");
    Open();
    wf->show();
    drive::Type(wf->eOrderNr, "ORD-2");
    emit wf->eOrderNr->editingFinished();
    // Stored before the page is left, so the field saves by itself.
    EXPECT_EQ(Row("OrderNr"), "ORD-2");
    // The query has to be in edit mode after this save, so that further changes on the page can
    // still be taken up.
    EXPECT_TRUE(q->InEditMode());

    // Makes the server refuse each update of the table, which stands for any failing save.
    CustomerExec("CREATE TRIGGER wf_fail BEFORE UPDATE ON uwvtraject FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    messages->Expect("De wijzigingen zijn niet opgeslagen.", ui::mrOk);
    wf->eOrderNr->clear();
    drive::Type(wf->eOrderNr, "ORD-3");
    emit wf->eOrderNr->editingFinished();
    // Removed before leaving, otherwise the page's own save would be refused too and the kept
    // value could not be shown to arrive.
    CustomerExec("DROP TRIGGER wf_fail");
    // The refused value is not in the database, but it has not been dropped either: Leave() below
    // stores it without any new typing.
    EXPECT_EQ(Row("OrderNr"), "ORD-2");
    Leave();
    EXPECT_EQ(Row("OrderNr"), "ORD-3");
}

// In a number field both "1.234,5", with a point for thousands and a comma for decimals, and
// "1234.5" have to mean 1234.5. Reading the point of the second as a thousands mark would give
// 12345.
TEST_F(UwvWorkflowTest, NumbersTypedTheDutchWayReadAsMeantInTheNumberFields) {
    Traject("Werkplan = 1, Opdracht = 1, Beschikking = 1");
    Open();
    wf->show();
    for (ui::DBEdit* e : {wf->eBegeleidingsUren, wf->eStartBedrag, wf->eSuccesBedrag}) {
        SCOPED_TRACE(e->objectName().toStdString());
        for (const char* typed : {"1.234,5", "1234.5"}) {
            drive::Type(e, typed);
            // Moving the focus away makes the field take over the typed text. Until then the
            // linked database field need not hold it.
            drive::Focus(wf->eOrderNr);
            ASSERT_NE(e->Link().GetField(), nullptr);
            // Compared as amounts, so the notation in which the field keeps its text does not
            // matter.
            EXPECT_EQ(db::Currency::TryFromString(e->Link().GetField()->AsString()), db::Currency::FromString(u"1234.5"));
        }
    }
    // The order number is free text, so its point has to stay where it was typed.
    drive::Type(wf->eOrderNr, "A.1");
    EXPECT_EQ(wf->eOrderNr->text(), "A.1");  // not a number field
}

// A refused amount keeps the focus: what the user types next mends the amount and never
// replaces the product code in the field after it.
TEST_F(UwvWorkflowTest, ARefusedAmountKeepsTheFocusAndTheNextTypingMendsIt) {
    Traject("Werkplan = 1, Opdracht = 1, Beschikking = 1, StartFactBedrag = 33.33, UWVProdCode = '700'");
    Open();
    wf->show();
    ASSERT_TRUE(wf->eStartBedrag->isVisible());
    // Queued before the Tab key, since leaving the field is what raises the error.
    messages->Expect(ui::MessageKind::Error, "\"abc\" is geen geldig getal.", ui::mrOk);
    drive::Type(wf->eStartBedrag, "abc");
    drive::Key(wf->eStartBedrag, Qt::Key_Tab);
    // Lets waiting events run first, so the check sees where the focus finally settles and not a
    // passing state.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages->Pending(), 0);
    ASSERT_EQ(QApplication::focusWidget(), wf->eStartBedrag);
    // The refused text is selected, so the next key replaces it as a whole. Without the selection,
    // "1210" would be added to "abc".
    EXPECT_EQ(wf->eStartBedrag->selectedText(), "abc");
    // The keys go to whichever widget has the focus, as with a real keyboard. If the focus had
    // moved on, the digits would end up in the product code and the check for "700" would fail.
    for (QChar c : QString("1210")) drive::Key(QApplication::focusWidget(), c.unicode(), Qt::NoModifier, QString(c));
    drive::Key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(wf->eStartCode->text(), "700");
    Leave();
    EXPECT_EQ(Row("StartFactBedrag, UWVProdCode"), "1210.00|700");
}

// On the trajectory page: the follow-up is made with the ended trajectory's commissioner and a
// notification, and the steps of the shown trajectory stay in its own row.
TEST_F(UwvWorkflowTest, ThePageMakesTheFollowUpAndKeepsTheStepsInTheEndedTrajectory) {
    // Commissioner 5 differs from the 3 in the settings, so the 5 in the follow-up proves that it
    // was taken from the ended trajectory.
    CustomerExec("insert into opdrachtgevers (Ident, Naam, Active) values (5, 'UWV Zwolle', 1)");
    Traject("Opdr_Id = 5, Beschikking = 1, BeschikkingStart = '2025-03-01', BeschikkingEind = '2025-08-31'");
    TFrUWVTraject page;
    page.Init([] {}, true);
    page.Start(kUwvWorkflowTestClient, kUwvWorkflowTestTraject);
    TFrUWVWorkFlow* w = page.FrUWVWorkFlow1;
    ASSERT_EQ(w->Ident, kUwvWorkflowTestTraject);
    {
        ui::ModalDriver dialogs;
        // Cancelling the date does not stop the rest: the end report stays ticked and the
        // follow-up question still comes.
        dialogs.ExpectForm<TFEditDatum>([](TFEditDatum& d) { drive::Click(d.BNOK); });
        messages->Expect("Wil je een vervolgtraject aanmaken ?", ui::mrYes);
        w->cbEindRapport->click();
    }
    // The database hands out the new Ident, so the follow-up is found as the row that is not 50.
    const QString followUp = CustomerValue("select Ident from uwvtraject where Ident <> 50");
    ASSERT_FALSE(followUp.isEmpty());
    EXPECT_EQ(Row("Client_Id, Traject, Opdr_Id, CP_Id", followUp.toInt()), "1|0|5|7");
    EXPECT_EQ(Notes(), "68:Nieuw vervolgtraject: Er is een nieuw UWV-vervolgtraject aangemaakt voor client " +
                           FCvsComProc->GetClientName(kUwvWorkflowTestClient) +
                           " controleer de caseload.");
    // Ticked after the page has made the follow-up, so it would show up in the new row if the page
    // had started to write there.
    w->cbBonus->click();
    page.Stop();
    EXPECT_EQ(Row("EindRapportGereed, Bonus"), "1|1");
    EXPECT_EQ(Row("EindRapportGereed, Bonus, Beschikking", followUp.toInt()), "0|0|0");
}

// A follow-up whose notification the server refuses is not made: no row, no history line, the
// user told; the page stays on the ended trajectory and stores its steps when left.
TEST_F(UwvWorkflowTest, AFollowUpWhoseNotificationIsRefusedIsNotMade) {
    // The history is emptied here because the shared seed does not do it, and the count below has
    // to be about this follow-up alone.
    CustomerExec("insert into opdrachtgevers (Ident, Naam, Active) values (5, 'UWV Zwolle', 1); delete from clienthistory");
    Traject("Opdr_Id = 5, Beschikking = 1, BeschikkingStart = '2025-03-01', BeschikkingEind = '2025-08-31'");
    TFrUWVTraject page;
    page.Init([] {}, true);
    page.Start(kUwvWorkflowTestClient, kUwvWorkflowTestTraject);
    TFrUWVWorkFlow* w = page.FrUWVWorkFlow1;
    ASSERT_EQ(w->Ident, kUwvWorkflowTestTraject);
    // Only the insert of the notification fails. The new trajectory and its history line would be
    // accepted on their own, so their absence shows that they stand or fall with the notification.
    CustomerExec("create trigger fu_fail before insert on notes for each row signal sqlstate '45000' set message_text = 'geweigerd'");
    {
        ui::ModalDriver dialogs;
        dialogs.ExpectForm<TFEditDatum>([](TFEditDatum& d) { drive::Click(d.BNOK); });
        messages->Expect("Wil je een vervolgtraject aanmaken ?", ui::mrYes);
        messages->Expect("Het traject is niet aangemaakt.", ui::mrOk);
        w->cbEindRapport->click();
    }
    // Dropped before the page is left, so that the closing save runs without the forced failure.
    CustomerExec("drop trigger fu_fail");
    EXPECT_EQ(Count("uwvtraject"), 1) << "no follow-up";
    EXPECT_EQ(Notes(), "");
    EXPECT_EQ(CustomerValue("select count(*) from clienthistory"), "0");
    EXPECT_EQ(w->Ident, kUwvWorkflowTestTraject);
    page.Stop();
    // The failed follow-up does not take the tick that led to it along: the end report is stored
    // when the page is left.
    EXPECT_EQ(Row("EindRapportGereed"), "1");
}

// --- the invoices -------------------------------------------------------------------------------

class UwvInvoiceTest : public UwvWorkflowTest {
protected:
    void SetUp() override {
        UwvWorkflowTest::SetUp();
        // A failure or a skip in the base SetUp ends only that function. Without this check the
        // update below would run with no connection.
        if (HasFailure() || IsSkipped()) return;
        // Each amount includes 21% VAT and gives a round and different price without it: 1210
        // becomes 1000, 2420 becomes 2000, 605 becomes 500, 121 becomes 100, 363 becomes 300 and
        // 242 becomes 200. The product codes differ as well, so an invoice line shows which
        // columns it was made from.
        Traject("Beschikking = 1, BeschikkingStart = '2025-03-01', BeschikkingEind = '2025-08-31', IndicatieTijd = 6,"
                " OrderNr = 'ORD-9', OrderNrBonus = 'BON-1', StartFactBedrag = 1210, SuccesFactBedrag = 2420,"
                " GeenSuccesFactBedrag = 605, BijstelFactBedrag = 121, TochSuccesBedrag = 363, BonusFactBedrag = 242,"
                " UWVProdCode = '601', EindProdCode = '602', GeenSProdCode = '603', BijstelProdCode = '660',"
                " TochSuccesProdCode = '489', BonusProdCode = '999', EindRapportGereed = 1");
        year = QDate::currentDate().toString("yy");
    }
    // The number as the seeded settings build it: two digits of the year, the separator, four
    // digits and then the debtor number of commissioner 3. In 2025, Nr(7) is "25-0007/1020".
    QString Nr(int n) const { return QString("%1-%2/1020").arg(year).arg(n, 4, 10, QChar('0')); }
    QString year;
};

// The start invoice: one invoice with one line priced without VAT, the trajectory's flag and
// number, a notification; removed again with and without the invoice list.
TEST_F(UwvInvoiceTest, TheStartInvoiceIsMadeAndRemovedWithTheTrajectory) {
    Open();
    // The question shows the amount with VAT, while the invoice line further on has to carry 1000.
    messages->Expect("De UWV re-integratie startfactuur genereren (Bedrag = € 1.210,00) ?", ui::mrYes);
    Click(wf->rgStartFact, 0);  // "Nee" while none exists asks to make one
    EXPECT_EQ(Row("StartFact, StartFactNr"), "1|" + Nr(7));
    EXPECT_EQ(wf->rgStartFact->Value(), 1);
    // The contact is Karin, the person linked to the trajectory by CP_Id 7, and not the general
    // "Balie" of the commissioner. The server compares FactDate with its own date, so no date text
    // has to be matched here.
    EXPECT_EQ(CustomerValue("select concat_ws('|', FactType, Regio_Id, Opdr_Id, Client_Id, Product, Traject_Id, OrderNr,"
                            " round(`BTW%`), Omschrijving, Naam, Contact, ContactEmail, Adres, Postcode, Woonplaats, MNote,"
                            " FactDate = curdate()) from factuur"),
              "0|1|3|1|3|50|ORD-9|21|Re-integratiedienstverlening|UWV Utrecht|Karin|karin@uwv.example|Postbus 1|3500 AA|"
              "Utrecht|Betaling binnen 30 dagen|1");
    EXPECT_EQ(CustomerValue("select MFact from factuur"),
              "Vervaldatum: " + UwvWorkflowTestToday(30).toString("dd-MM-yyyy") +
                  "\rKlant: Jansen, de, P.\r\rInkoopordernummer: ORD-9\rProductcode UWV: 601\rProductomschrijving: Start, opstellen plan");
    // Adding 0e0 turns the decimals into floating point, which drops trailing zeros: 1000.00 reads
    // as 1000.
    EXPECT_EQ(CustomerValue("select concat_ws('|', VlgNr, Aantal + 0e0, Prijs + 0e0, Omschrijving) from factreg"),
              "1|1|1000|Start traject: Naar werk\rStartdatum: 01-03-2025\rAantal maanden: 6");
    EXPECT_EQ(Notes(), "19:Facturering: De startfactuur is aangemaakt voor UWV re-integratie van Client: Jansen, de, P.");

    // Yes, then No: off the trajectory, still in the invoice list.
    messages->Expect("Wil je de gegenereerde factuur uit dit traject verwijderen ?", ui::mrYes);
    messages->Expect("De UWV re-integratie startfactuur ook verwijderen uit het facturen overzicht (Factuurnr = " + Nr(7) + ") ?",
                     ui::mrNo);
    // Clicking "Ja" while an invoice exists asks to remove it, just as "Nee" asks to make one when
    // there is none. The click acts on the stored state, and the group then shows the new one.
    Click(wf->rgStartFact, 1);
    EXPECT_EQ(Row("StartFact, StartFactNr"), "0|");
    EXPECT_EQ(wf->rgStartFact->Value(), 0);
    EXPECT_EQ(Count("factuur"), 1);

    // Another start invoice while that one is in the list: warned first; "Nee" makes nothing.
    messages->Expect(ui::MessageKind::Warning, uwv::KeptInvoiceText(Nr(7)), ui::mrNo);
    Click(wf->rgStartFact, 1);
    EXPECT_EQ(Row("StartFact, StartFactNr"), "0|");
    EXPECT_EQ(Count("factuur"), 1);

    // Made again (a new number) and removed from both: its number goes back to the pool.
    messages->Expect(ui::MessageKind::Warning, uwv::KeptInvoiceText(Nr(7)), ui::mrYes);
    messages->Expect("De UWV re-integratie startfactuur genereren (Bedrag = € 1.210,00) ?", ui::mrYes);
    Click(wf->rgStartFact, 1);
    // Number 7 is still used by the invoice left in the list, so the next one is 8.
    EXPECT_EQ(Row("StartFactNr"), Nr(8));
    messages->Expect("Wil je de gegenereerde factuur uit dit traject verwijderen ?", ui::mrYes);
    messages->Expect("De UWV re-integratie startfactuur ook verwijderen uit het facturen overzicht (Factuurnr = " + Nr(8) + ") ?",
                     ui::mrYes);
    Click(wf->rgStartFact, 0);
    EXPECT_EQ(Row("StartFact, StartFactNr"), "0|");
    EXPECT_EQ(Count("factuur", "FactNum = '" + Nr(8) + "'"), 0);
    EXPECT_EQ(Count("factreg"), 1);
    // The pool gets the base number without the debtor part: "25-0008", not "25-0008/1020".
    EXPECT_EQ(CustomerValue("select group_concat(FactNum) from factnum_pool"), QString("%1-0008").arg(year));
    EXPECT_TRUE(Notes().endsWith("19:Facturering: De UWV re-integratie startfactuur is verwijderen van Client: Jansen, de, P."));

    // A question answered No changes nothing.
    messages->Expect(ui::MessageKind::Warning, uwv::KeptInvoiceText(Nr(7)), ui::mrYes);
    messages->Expect("De UWV re-integratie startfactuur genereren (Bedrag = € 1.210,00) ?", ui::mrNo);
    // The invoice is declined at the last question, after the warning was accepted. The group has
    // to fall back to "Nee", and leaving the page must not store the "Ja" that was clicked.
    Click(wf->rgStartFact, 1);
    EXPECT_EQ(wf->rgStartFact->Value(), 0);
    EXPECT_EQ(Row("StartFact"), "0");
    Leave();
    EXPECT_EQ(Row("StartFact, StartFactNr"), "0|");

    // The invoice kept in the list still names the trajectory: it is not deleted.
    db::Query list(&FData->DBConnection);
    // The trajectory's own number is empty by now, yet the refusal names number 7. The check
    // therefore goes by the Traject_Id in the invoice and not by StartFactNr.
    FData->SetSQL(list, "select * from uwvtraject where Ident = 50");
    messages->Expect(ui::MessageKind::Error, TFrUWVTraject::InvoicedText(Nr(7)), ui::mrOk);
    EXPECT_FALSE(TFrUWVTraject::Delete(list));
    EXPECT_EQ(Count("uwvtraject", "Ident = 50"), 1);
}

// The end invoice by its state, the result and the kind.
TEST_F(UwvInvoiceTest, TheEndInvoiceFollowsItsStateTheResultAndTheKind) {
    struct Case {
        const char* what;
        int kind;
        int eindFact;
        bool gereed;
        int succes;  // the chosen result
        int button;
        std::vector<std::pair<QString, int>> questions;  // asked in order, with the answer
        const char* wantRow;                              // EindFact|EindFactNr (number as "N")
        const char* wantLine;                             // the invoice line made, "" none
    };
    const QString notReady = "De UWV re-integratie eindfactuur kan niet gegenereerd worden omdat dit traject nog niet gereed gemeld is.";
    // A success is priced from 2420 and becomes 2000, the other results from 605 and become 500.
    // Kind 6 is priced as a success although result 2 is chosen. Removing through "Ja" ends at 2
    // and through "Nee" at 0, so the clicked button decides what remains. Without an invoice
    // number the second question, about the invoice list, is not asked.
    const Case cases[] = {
        {"success", 0, 0, true, 0, 1, {{"De UWV re-integratie eindfactuur (succes) genereren (Bedrag = € 2.420,00) ?", ui::mrYes}},
         "1|N", "2000|Traject: Naar werk, Uitstroom met succes\rAantal maanden: 6"},
        {"no success", 1, 0, true, 1, 1,
         {{"De UWV re-integratie eindfactuur (zonder succes) genereren (Bedrag = € 605,00) ?", ui::mrYes}}, "1|N",
         "500|Traject: Werkfit maken, Uitstroom zonder succes\rAantal maanden: 6"},
        {"Netraal makes the no-success invoice", 0, 0, true, 2, 1,
         {{"De UWV re-integratie eindfactuur (zonder succes) genereren (Bedrag = € 605,00) ?", ui::mrYes}}, "1|N",
         "500|Traject: Naar werk, Uitstroom zonder succes\rAantal maanden: 6"},
        {"Werkbehoud always succeeds", 6, 0, true, 2, 1,
         {{"De UWV re-integratie eindfactuur (succes) genereren (Bedrag = € 2.420,00) ?", ui::mrYes}}, "1|N",
         "2000|Traject: Werkbehoud, Uitstroom met succes\rAantal maanden: 6"},
        {"not reported ready", 0, 0, false, 0, 1, {{notReady, ui::mrOk}}, "0|", ""},
        {"n.v.t. without an invoice", 0, 0, true, 0, 2,
         {{"Wil je de gegenereerde factuur uit dit traject verwijderen?", ui::mrYes}}, "2|", ""},
        {"n.v.t. declined", 0, 0, true, 0, 2, {{"Wil je de gegenereerde factuur uit dit traject verwijderen?", ui::mrNo}}, "0|",
         ""},
        {"Ja while invoiced removes it: n.v.t.", 0, 1, true, 0, 1,
         {{"Wil je de gegenereerde factuur uit dit traject verwijderen?", ui::mrYes},
          {"De UWV re-integratie eindfactuur ook verwijderen uit het facturen overzicht (Factuurnr = N) ?", ui::mrYes}},
         "2|", ""},
        {"Nee while invoiced removes it: Nee", 0, 1, true, 0, 0,
         {{"Wil je de gegenereerde factuur uit dit traject verwijderen?", ui::mrYes},
          {"De UWV re-integratie eindfactuur ook verwijderen uit het facturen overzicht (Factuurnr = N) ?", ui::mrYes}},
         "0|", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counter and pool are both reset, so a new invoice gets number 7 in each case. A number
        // returned by an earlier removal would otherwise be waiting in the pool and could be
        // handed out first.
        CustomerExec("delete from factuur; delete from factreg; delete from notes; delete from factnum_pool;"
                     "update syspar set FactNum = 6");
        CustomerExec(QString("update uwvtraject set Traject = %1, EindFact = %2, EindFactNr = '', Status = %3, Succes = %4")
                         .arg(c.kind)
                         .arg(c.eindFact)
                         .arg(c.gereed ? 4 : 3)
                         .arg(c.succes));
        // The existing invoice is written straight into the tables with number 5. It cannot be
        // confused with number 7, which only an invoice made by the page can have.
        if (c.eindFact == 1) {
            CustomerExec(QString("insert into factuur (Ident, FactNum, Traject_Id, Product) values (900, '%1', 50, 3);"
                                 "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs) values (900, 1, 1, 2000);"
                                 "update uwvtraject set EindFactNr = '%1'")
                             .arg(Nr(5)));
        }
        Open();
        wf->rgSucces->SetValue(c.succes);
        const QString n = c.eindFact == 1 ? Nr(5) : Nr(7);
        // Only "= N)" is replaced, so a capital N elsewhere in a question is left alone. The order
        // of the expectations is the order in which the page has to ask.
        for (const auto& [text, answer] : c.questions) messages->Expect(QString(text).replace("= N)", "= " + n + ")"), answer);
        Click(wf->rgEindFact, c.button);
        // Proves that the page asked everything listed. A question left over would mean that it
        // stopped early.
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Row("EindFact, EindFactNr"), QString(c.wantRow).replace("N", n));
        EXPECT_EQ(wf->rgEindFact->Value(), Row("EindFact").toInt());
        // When no invoice with number 7 exists the join finds nothing and the value is empty,
        // which is what the cases without a line expect.
        EXPECT_EQ(CustomerValue("select concat_ws('|', Prijs + 0e0, fr.Omschrijving) from factreg fr join factuur f on"
                                " f.Ident = fr.Fact_Id where f.FactNum = '" + Nr(7) + "'"),
                  c.wantLine);
        if (c.eindFact == 1) { EXPECT_EQ(Count("factuur", "Ident = 900"), 0); }
        if (QString(c.wantLine).isEmpty() && c.eindFact == 0) { EXPECT_EQ(Count("factuur"), 0); }
        Leave();
    }
    // Made and removed: the notifications of category 20.
    EXPECT_EQ(Notes(), "20:Facturering: De UWV re-integratie eindfactuur is verwijderd van Client:Jansen, de, P.");
}

// The adjustment, late-success and bonus invoices: their texts, codes and notification categories.
TEST_F(UwvInvoiceTest, TheOtherInvoicesCarryTheirTextsAndNotify) {
    struct Case {
        const char* what;
        int kind;
        Inv inv;
        // A pointer to a member, so that one loop can work the radio group belonging to each kind
        // of invoice on the page of that moment.
        UwvChoice* TFrUWVWorkFlow::*group;
        const char* question;
        // Passed to Row() as it stands, so it has to be a list of column names.
        const char* flagNr;  // columns
        const char* wantInvoice;  // OrderNr|Prijs|line
        const char* productOms;
        const char* note;
        const char* removeQuestion;
        const char* removedNote;
    };
    // The texts are compared letter by letter, including spaces, line ends and the quotes. The
    // bonus uses its own order number BON-1, the others the general ORD-9. For kind 6 the bonus
    // has no title, so its line starts directly with the line end and its product description is
    // empty.
    const Case cases[] = {
        {"adjustment", 0, Inv::Bijstel, &TFrUWVWorkFlow::rgBijstelFact,
         "De UWV re-integratie bijstellingfactuur genereren (Bedrag = € 121,00) ?", "BijstelFact, BijstelFactNr",
         "ORD-9|100|Bijstelling traject: Naar werk\rStartdatum: 01-03-2025\rAantal maanden: 6", "Bijstelling traject",
         "23:Facturering: De bijstelfactuur is aangemaakt voor UWV re-integratie van Client: Jansen, de, P.",
         "De UWV re-integratie bijstellingfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
         "23:Facturering: De UWV re-integratie bijstellingfactuur is verwijderd van Client: Jansen, de, P."},
        {"late success", 0, Inv::TochSucces, &TFrUWVWorkFlow::rgTochSuccesFact,
         "De \"Uitstroom alsnog met succes\" factuur genereren (Bedrag = € 363,00) ?", "TochSuccesFact, TochSuccesFactNr",
         "ORD-9|300|Traject: Naar werk, Uitstroom als nog met succes\rAantal maanden: 6", "Uitstroom alsnog met succes ",
         "20:Facturering: De \"Alsnog succesvol\" factuur is aangemaakt voor UWV re-integratie van Client: Jansen, de, P.",
         "De UWV re-integratie factuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
         "20:Facturering: UWV re-integratie factuur is verwijderd van Client:Jansen, de, P."},
        {"bonus", 3, Inv::Bonus, &TFrUWVWorkFlow::rgBonusFact,
         "De UWV re-integratie bonusfactuur genereren (Bedrag = € 242,00)?", "BonusFact, BonusFactNr",
         "BON-1|200|Traject Deelname, Bonus\rAantal maanden: 6", "Bonus, Deelname",
         "21:Facturering: Er is een factuur aangemaakt voor UWV re-integratie van Client: Jansen, de, P.",
         "De UWV re-integratie bonusfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
         "21:Facturering: De UWV re-integratie bonusfactuur is verwijderen van Client: Jansen, de, P."},
        {"bonus of Werkbehoud", 6, Inv::Bonus, &TFrUWVWorkFlow::rgBonusFact,
         "De UWV re-integratie bonusfactuur genereren (Bedrag = € 242,00)?", "BonusFact, BonusFactNr",
         "BON-1|200|\rAantal maanden: 6", "",
         "21:Facturering: Er is een factuur aangemaakt voor UWV re-integratie van Client: Jansen, de, P.",
         "De UWV re-integratie bonusfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
         "21:Facturering: De UWV re-integratie bonusfactuur is verwijderen van Client: Jansen, de, P."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Status 4 and RapAlsNogSuc are set for all cases. The end of this test shows that the
        // late success is refused while the status is 3.
        CustomerExec("delete from factuur; delete from factreg; delete from notes; delete from factnum_pool;"
                     "update syspar set FactNum = 6;"
                     "update uwvtraject set Status = 4, RapAlsNogSuc = 1, Traject = " + QString::number(c.kind));
        Open();
        UwvChoice* group = (*wf).*(c.group);
        messages->Expect(c.question, ui::mrYes);
        Click(group, 1);
        EXPECT_EQ(Row(c.flagNr), "1|" + Nr(7));
        EXPECT_EQ(CustomerValue("select concat_ws('|', f.OrderNr, Prijs + 0e0, fr.Omschrijving) from factuur f join"
                                " factreg fr on fr.Fact_Id = f.Ident"),
                  c.wantInvoice);
        // The product description is the last part of the text, so looking at the end also proves
        // that nothing follows it.
        EXPECT_TRUE(CustomerValue("select MFact from factuur").endsWith(QString("Productomschrijving: ") + c.productOms));
        EXPECT_EQ(Notes(), c.note);
        // Leaves only the note of the removal for the comparison further on.
        CustomerExec("delete from notes");
        messages->Expect(c.inv == Inv::Bijstel ? "Wil je de gegenereerde factuur uit dit traject verwijderen ?"
                                               : "Wil je de gegenereerde factuur uit dit traject verwijderen?",
                         ui::mrYes);
        messages->Expect(c.removeQuestion + Nr(7) + ") ?", ui::mrYes);
        Click(group, 0);
        EXPECT_EQ(Row(c.flagNr), "0|");
        EXPECT_EQ(Count("factuur"), 0);
        EXPECT_EQ(Notes(), c.removedNote);
        Leave();
    }
    // The late success needs the trajectory reported ready.
    CustomerExec("update uwvtraject set Status = 3, Traject = 0");
    // Only the refusal is expected: the page checks the status before it asks about the amount.
    Open();
    messages->Expect("De UWV re-integratie \"alsnog succesvol\" factuur kan niet gegenereerd worden omdat dit traject nog niet"
                     " gereed gemeld is.",
                     ui::mrOk);
    Click(wf->rgTochSuccesFact, 1);
    EXPECT_EQ(wf->rgTochSuccesFact->Value(), 0);
    Leave();
}

// No (active) UWV commissioner in the settings: the message, no invoice, the choice on "Nee".
TEST_F(UwvInvoiceTest, WithoutTheUwvCommissionerNoInvoiceIsMade) {
    // Three ways to have no usable commissioner: none set, one that exists but is inactive, and an
    // id without a row.
    for (const char* opdr : {"null", "4", "0"}) {
        SCOPED_TRACE(opdr);
        CustomerExec(QString("update syspar set UWVOpdr_Id = %1").arg(opdr));
        FSettings->Init();
        Open();
        // The amount is confirmed first and the missing commissioner is reported after that, so
        // the refusal comes while the invoice is being made.
        messages->Expect("De UWV re-integratie startfactuur genereren (Bedrag = € 1.210,00) ?", ui::mrYes);
        messages->Expect("De UWV-opdrachtgever (waar de factuur naar toe moet gaan) is niet ingesteld bij: Programme instellingen",
                         ui::mrOk);
        Click(wf->rgStartFact, 1);
        EXPECT_EQ(wf->rgStartFact->Value(), 0);
        Leave();
        EXPECT_EQ(Row("StartFact, StartFactNr"), "0|");
        EXPECT_EQ(Count("factuur"), 0);
        EXPECT_EQ(Count("notes"), 0);
        // The counter still stands at 6, so the refused attempt did not use up a number.
        EXPECT_EQ(CustomerValue("select FactNum from syspar"), "6");
    }
}

// A refused write, a lost link and a second workstation leave no invoice and no used number.
TEST_F(UwvInvoiceTest, AFailedInvoiceLeavesNothingBehind) {
    const QString ask = "De UWV re-integratie startfactuur genereren (Bedrag = € 1.210,00) ?";
    struct Case {
        const char* what;
        const char* trigger;  // SQL making the failure; "" none
        bool killLink;
        QString message;
    };
    // Each case breaks the work at a different point, by refusing one of its writes or by cutting
    // the connection during one. The sleep of 5 seconds in the last trigger holds the insert open
    // long enough to be found and killed.
    const Case cases[] = {
        {"the trajectory write refused",
         "CREATE TRIGGER wf_fail BEFORE UPDATE ON uwvtraject FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'",
         false, "De factuur is niet aangemaakt."},
        {"the invoice line refused",
         "CREATE TRIGGER wf_fail BEFORE INSERT ON factreg FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'",
         false, "De factuur is niet aangemaakt."},
        {"the link lost while the line is written",
         "CREATE TRIGGER wf_fail BEFORE INSERT ON factreg FOR EACH ROW SET NEW.Omschrijving = concat(NEW.Omschrijving, sleep(5))",
         true, "De factuur is niet aangemaakt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(c.trigger);
        Open();
        std::thread killer;
        std::atomic<bool> stop{false};
        if (c.killLink) {
            // Reads the id of the application's own connection, the one to be dropped. It has to
            // be known before the click, because that connection is busy afterwards.
            ASSERT_TRUE(FData->SetSQL(*FData->Query, "select connection_id() c"));
            const QString link = FData->Query->FieldByName("c").AsString();
            // A separate thread is needed because the click below blocks the main one. The id is
            // copied into the thread. The stop flag is shared by reference, so the thread has to
            // be joined before the flag goes out of scope.
            killer = std::thread([link, &stop] {
                // Once the statement sleeps inside the trigger, the server drops the link.
                for (int i = 0; i < 100 && !stop; ++i) {
                    // Waits until the server reports the connection as sleeping inside the
                    // trigger. Killing it earlier would break the link before the invoice line is
                    // being written and test something else.
                    if (CustomerValue("select count(*) from information_schema.processlist where Id = " + link +
                                      " and State = 'User sleep'") == "1") {
                        testsupport::RootExec("KILL " + link);
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
        }
        messages->Expect(ask, ui::mrYes);
        messages->Expect(c.message, ui::mrOk);
        Click(wf->rgStartFact, 1);
        // Lets the thread end if it did not catch the sleeping statement. The join is required in
        // any case: destroying a thread that is still joinable ends the whole program.
        stop = true;
        if (killer.joinable()) killer.join();
        CustomerExec("DROP TRIGGER wf_fail");
        EXPECT_EQ(wf->rgStartFact->Value(), 0);
        EXPECT_EQ(Row("StartFact, StartFactNr"), "0|");
        EXPECT_EQ(Count("factuur"), 0);
        EXPECT_EQ(Count("factreg"), 0);
        EXPECT_EQ(Count("notes"), 0);
        // The number taken for the failed invoice is given back with the rest, which is why the
        // next try gets number 7 again and leaves no gap.
        EXPECT_EQ(CustomerValue("select FactNum from syspar"), "6");
        // The next try makes exactly one invoice, with the number not used before.
        messages->Expect(ask, ui::mrYes);
        Click(wf->rgStartFact, 1);
        EXPECT_EQ(Row("StartFact, StartFactNr"), "1|" + Nr(7));
        EXPECT_EQ(Count("factuur"), 1);
        Leave();
        // Puts the row and the counter back, so the next case also starts without an invoice and
        // at number 6.
        CustomerExec("delete from factuur; delete from factreg; delete from notes;"
                     "update uwvtraject set StartFact = 0, StartFactNr = ''; update syspar set FactNum = 6");
    }

    // A second workstation invoiced the trajectory after this page read it: no second invoice.
    Open();
    // The page has read StartFact as 0 and still offers to make an invoice. The difference may
    // only come out when it tries to write.
    CustomerExec("update uwvtraject set StartFact = 1, StartFactNr = 'ELDERS'");
    messages->Expect(ask, ui::mrYes);
    messages->Expect("De factuur van dit traject is intussen op een andere werkplek gewijzigd. Het traject is opnieuw ingelezen.",
                     ui::mrOk);
    Click(wf->rgStartFact, 1);
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Row("StartFact, StartFactNr"), "1|ELDERS");
    // The page takes over the row it has read again: the group shows "Ja" for the invoice of the
    // other workstation.
    EXPECT_EQ(wf->rgStartFact->Value(), 1);
    // ... and removed it again: the removal here finds another number and changes nothing.
    CustomerExec("update uwvtraject set StartFactNr = 'ANDERS'");
    messages->Expect("Wil je de gegenereerde factuur uit dit traject verwijderen ?", ui::mrYes);
    messages->Expect("De factuur van dit traject is intussen op een andere werkplek gewijzigd. Het traject is opnieuw ingelezen.",
                     ui::mrOk);
    // The page knows number ELDERS and the row now holds ANDERS. The conflict ends the removal
    // after the first question, and the question about the invoice list does not come.
    Click(wf->rgStartFact, 0);
    EXPECT_EQ(Row("StartFact, StartFactNr"), "1|ANDERS");
    Leave();
    EXPECT_EQ(Row("StartFact, StartFactNr"), "1|ANDERS");
}

// Another page posting the same row meanwhile keeps its answers: only changed columns are
// written. Another workstation's invoice and date meanwhile make leaving a conflict that is told
// and writes nothing; the page shows the row read again with the click, and leaving again
// stores it beside the other's change.
TEST_F(UwvInvoiceTest, LeavingWritesOnlyTheChangedColumns) {
    Open();
    CustomerExec("update uwvtraject set R_Toelichting = 'antwoord' where Ident = 50");
    // A change made elsewhere in this column does not count as a conflict. Without it, the answer
    // written just above would stand in the way of storing the intake tick.
    q->SetUnguardedFields("R_Toelichting");  // an answer page's column, as the host names them
    wf->cbInTake->click();
    Leave();
    EXPECT_EQ(Row("InTake, R_Toelichting"), "1|antwoord");

    // Back to 0, so that the click further on ticks the box again and gives the page something to
    // store.
    CustomerExec("update uwvtraject set InTake = 0 where Ident = 50");
    Open();
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    // Sent over a second connection after the page has read its row, in columns that are not
    // exempt from the conflict check.
    other->Execute("update uwvtraject set KennisMaking = '2025-02-02', BonusFact = 1, BonusFactNr = 'B-1' where Ident = 50");
    wf->cbInTake->click();
    messages->Expect(editdlg::kNotSaved + u' ' + db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), ui::mrOk);
    Leave();
    // The tick is missing and all values of the other workstation are intact, so the refused save
    // wrote nothing at all.
    EXPECT_EQ(Row("InTake, KennisMaking, BonusFact, BonusFactNr"), "0|2025-02-02|1|B-1");
}

// The average hourly rate over the invoiced amounts and the logged hours.
TEST_F(UwvInvoiceTest, TheAverageRateCountsTheInvoicedAmounts) {
    struct Case {
        const char* what;
        int kind;
        QString set;
        double hours;
        const char* want;
    };
    // The rates are worked out with VAT included. Success: 1210 + 2420 + 242 = 3872 over 10 hours
    // is 387,20. No success for kind 0: 605 + 363 + 121 = 1089 over 10 is 108,90. For kind 1 the
    // 363 is left out, so 605 over 10 is 60,50. Kind 6 takes 2420 although the result is 2, and
    // over 20 hours that is 121,00.
    const Case cases[] = {
        {"no end invoice", 0, "EindFact = 0, StartFact = 1", 10, "Geen eindfactuur"},
        {"no hours", 0, "EindFact = 1", 0, "Geen uren"},
        {"success", 0, "EindFact = 1, Succes = 0, StartFact = 1, BonusFact = 1", 10, "387,20"},
        {"no success with the late success, kind 0", 0, "EindFact = 1, Succes = 1, TochSuccesFact = 1, BijstelFact = 1", 10,
         "108,90"},
        {"no success, the late success not counted for kind 1", 1, "EindFact = 1, Succes = 1, TochSuccesFact = 1", 10, "60,50"},
        {"Werkbehoud counts the success amount", 6, "EindFact = 1, Succes = 2", 20, "121,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are first set to 0 and then overruled by the text of the case, which has to
        // come last because the later assignment of a column wins.
        CustomerExec("delete from logboek; update uwvtraject set Traject = " + QString::number(c.kind) +
                     ", StartFact = 0, BonusFact = 0, BijstelFact = 0, TochSuccesFact = 0, " + c.set);
        // The two lines of 99 hours belong to trajectory 51 and to product 2. Counting either of
        // them would lower the rate far below the expected value. With zero hours nothing is
        // inserted at all.
        if (c.hours > 0)
            CustomerExec(QString("insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values"
                                 " (1, 3, 50, '2025-04-01', %1), (1, 3, 51, '2025-04-01', 99), (1, 2, 50, '2025-04-01', 99)")
                             .arg(c.hours));
        Open();
        EXPECT_EQ(wf->LAverage->text(), c.want);
        Leave();
    }
}

// The invoice service: deleting an invoice returns its base number to the pool; the amount
// without VAT rounds each price to the cent.
TEST_F(UwvInvoiceTest, TheInvoiceServiceDeletesAndTotals) {
    CustomerExec("insert into factuur (Ident, FactNum) values (801, '25-0007/D1020'), (802, 'C25-0009'), (803, '');"
                 "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs) values (801, 1, 2, 10.125), (801, 2, 1, 0.375),"
                 " (803, 1, 1, 1);"
                 "insert into logboek (Ident, Client_Id, Product, Gedeclareerd, NotDeclared, Datum) values"
                 " (11, 1, 2, 1, 0.5, '2025-01-01'), (12, 1, 3, 1, 0, '2025-01-01');"
                 "insert into fact_log (Fact_Id, Log_Id) values (801, 11), (802, 12)");
    db::Query lines(&FData->DBConnection);
    FData->SetSQL(lines, "select * from factreg where Fact_Id = 801 order by VlgNr");
    lines.Last();
    // The price 10.125 is rounded to 10.12 and 0.375 to 0.38, halves going to the even cent. Then
    // 2 x 10.12 + 0.38 = 20.62, where rounding halves up would give 20.64.
    EXPECT_EQ(TFEditFactuur::BedragEx(lines), db::Currency::FromString(u"20.62"));
    // The total reads all the lines, yet the query has to be back on the line where it stood, here
    // the second.
    EXPECT_EQ(lines.RecNo(), 2);
    db::Query closed;
    // A query that was not opened counts as an invoice without lines and gives zero.
    EXPECT_EQ(TFEditFactuur::BedragEx(closed), db::Currency());

    TFEditFactuur& f = *TFEditFactuur::Instance();
    f.UnmarkLog(801, 2, "25-0007/D1020");
    f.UnmarkLog(802, 3, "C25-0009");
    EXPECT_EQ(CustomerValue("select group_concat(concat(Gedeclareerd, '/', NotDeclared = 0) order by Ident) from logboek"),
              "0/1,1/1");
    // Invoice 803 has an empty number, so it is deleted without adding anything to the pool.
    for (int id : {801, 802, 803}) f.DelFact(id);
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Count("factreg"), 0);
    EXPECT_EQ(Count("fact_log"), 2);  // the links stay
    // Both the part after the slash and the letter in front are removed: "25-0007/D1020" returns
    // as "25-0007" and "C25-0009" as "25-0009".
    EXPECT_EQ(CustomerValue("select group_concat(FactNum order by FactNum) from factnum_pool"), "25-0007,25-0009");
    // A number waiting in the pool is handed out again, here the lower of the two.
    EXPECT_EQ(TFSettings::TakeFactNum(*FData), "25-0007");
}

}  // namespace
