// Tests of the job-coaching plan, reports, employer assignments and their prints on MariaDB.
#include "trajectories/jobcoaching/edit_job_traject.h"
#include "trajectories/jobcoaching/fr_job_opdracht.h"
#include "trajectories/jobcoaching/fr_job_plan.h"
#include "trajectories/jobcoaching/fr_job_rapport.h"
#include "trajectories/jobcoaching/job_coaching_rep.h"
#include "trajectories/jobcoaching/job_plan.h"

#include "core/tests/core_db_fixture.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/ui/fr_items.h"
#include "core/ui/sel_dates.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/report.h"
#include "core/ui/fr_edit_time.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_rich_text_edit.h"
#include "platform/ui/rtf.h"
#include "platform/ui/modal_driver.h"

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// The word "vet" is bold, so the tests can tell whether formatting is kept, shown and printed, and
// whether any markup leaks into the text.
const QByteArray kPlanReason = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Reden met {\\b vet}\\par}";

// The pages under test get their rows from outside, so the fixture holds the trajectory, job and
// report queries and plays the part of the window that owns them.
class JobPlanTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Standard goal 2 is chosen before goal 1, so a list in order of insertion differs from
        // one ordered by nr. The row with Source_Id 0 is a specific goal with its own text.
        CustomerExec(
            "delete from job; delete from indhistory; delete from clienten; delete from medewerkers;"
            " delete from opdrachtgevers; delete from werkgevers; delete from job_doel; delete from job_activiteit;"
            " delete from job_rep_doel; delete from job_rep_act; delete from jobreport; delete from opdrhistory;"
            " delete from syslog;"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Voornamen, BSN, Regio_Id, Active, pJob) values"
            " (501, 'Kees', 'Klant', 'Kees Jan', '123456782', 1, 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Active) values (11, 'Aalders', 'Anna', 1);"
            "insert into opdrachtgevers (Ident, Naam, Contact, Active) values (31, 'Gemeente Zwolle', 'Els', 1),"
            " (32, 'Gemeente Assen', 'Bas', 1);"
            "insert into werkgevers (Ident, Naam, ContactPers1, Active) values (61, 'Bakkerij Brood', 'Piet', 1),"
            " (62, 'Garage Snel', 'Ans', 1);"
            "insert into job_doel (Ident, Nr, Oms) values (1, '1', 'Solliciteren'), (2, '2', 'Cv maken'), (3, '3', 'Werkritme');"
            "insert into job_activiteit (Ident, Nr, Oms) values (1, '1', 'Gesprek'), (2, '2', 'Bezoek');"
            "insert into job_rep_doel (Client_Id, Source_Id, Report_Id, Item) values (501, 2, 0, ''), (501, 1, 0, ''),"
            " (501, 0, 0, 'Zelf reizen');"
            "insert into job_rep_act (Client_Id, Source_Id, Report_Id, Item) values (501, 2, 0, '');");
        // MariaDB reads a backslash in a string literal as an escape: the start of "\rtf1" would
        // turn into a carriage return. Each one is doubled, so the column receives the markup
        // unchanged.
        CustomerExec(QString("insert into job (Ident, Client_Id, Verantw1_Id, Aanleiding, OfferteBedrag, VoortgangOms) values"
                             " (80, 501, 11, '%1', 1250.50, 'Elke maand')")
                         .arg(QString::fromLatin1(kPlanReason).replace("\\", "\\\\")));
        // Two periods that join, 901 up to 29-03-2026 and 902 from 30-03-2026, with a different
        // commissioner, hours and rate. What differs between them belongs to the trajectory, the
        // rest to the client.
        CustomerExec(
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, BudgetUren, UurTarief, Ondersteuning,"
            " Bandbreedte) values (901, 501, 2, '2026-01-05', '2026-03-29', 31, 7.333333, 33.33, 'Job', '---'),"
            " (902, 501, 2, '2026-03-30', '2026-06-21', 32, 12, 64.25, 'Job', '---')");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 11;
        Rights({27});
        // Done after connecting, since the queries are members and exist before there is a
        // connection.
        for (db::Query* q : {&traject, &job, &rep}) q->SetConnection(&FData->DBConnection);
    }
    void TearDown() override {
        // The queries are closed and the two global dialogs deleted before the base class tears
        // down, so none of them outlives what it works on.
        for (db::Query* q : {&traject, &job, &rep}) q->Close();
        delete FSelectItem;
        FSelectItem = nullptr;
        delete FSelDate;
        FSelDate = nullptr;
        CoreDbTest::TearDown();
    }
    // Right 40 is in each set, so the union has a first select that names the column even when no
    // right is given.
    void Rights(std::initializer_list<int> rights) {
        QStringList parts{"select 40 as Rechten_Id"};
        for (int r : rights) parts << QString("select %1").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, parts.join(" union "));
    }
    // Loads the rows a page is started with. Calling it again rereads both, which a test needs
    // after it has changed the tables behind the page.
    void Open(int trajectId) {
        ASSERT_TRUE(FData->SetSQL(traject, "select * from indhistory where Ident = :I", {{"I", trajectId}}));
        ASSERT_TRUE(FData->SetSQL(job, "select * from job where Client_Id = 501"));
    }
    // A document has no model until it has been prepared; it then gives an empty string, so a
    // failed print shows up as missing text.
    QString Dump(const report::Document& d) const { return d.Model() ? d.Model()->TextDump() : QString(); }

    db::Query traject, job, rep;
};

// One page object is started for both trajectories in turn, so anything kept from the first would
// show up in the second.
TEST_F(JobPlanTest, TwoTrajectoriesShowTheSamePlanWithTheirOwnPeriodAndRate) {
    TFrJobCoachingPlan plan;
    plan.Init();
    for (const auto& [id, opdr] : {std::pair{901, 31}, std::pair{902, 32}}) {
        SCOPED_TRACE(id);
        Open(id);
        plan.Start(traject, job);
        EXPECT_EQ(plan.ClId, 501);
        // The stored order of choosing is 2 and then 1, so this text also proves the sorting. The
        // items are separated by an empty line.
        EXPECT_EQ(plan.MStdDoel->toPlainText(), "Solliciteren\n\nCv maken") << "standard goals by nr";
        EXPECT_EQ(plan.MStdAct->toPlainText(), "Bezoek");
        ASSERT_EQ(plan.QSpecDoel->RecordCount(), 1);
        EXPECT_EQ(plan.QSpecDoel->FieldByName("Item").AsString(), "Zelf reizen");
        EXPECT_EQ(plan.EAanleiding->toPlainText(), "Reden met vet") << "the RTF shown formatted, not as markup";
        // The page's data source must follow the new trajectory: commissioner 31 for 901 and 32
        // for 902.
        EXPECT_EQ(plan.DSTraject.DataSet()->FieldByName("Opdr_Id").AsInteger(), opdr);
        EXPECT_TRUE(plan.Stop());
    }
    // An unchanged reason is never rewritten: the other workstation's markup stays as it was.
    EXPECT_EQ(CustomerValue("select Aanleiding from job where Ident = 80"), QString::fromLatin1(kPlanReason));
}

// First a normal change of the reason, then a change to a row that has meanwhile disappeared.
TEST_F(JobPlanTest, ReasonAndQuotationWrittenAndRefusedSafely) {
    TFrJobCoachingPlan plan;
    plan.Init();
    Open(901);
    plan.Start(traject, job);
    // The accented letter has no plain ASCII form, so reading it back shows that the conversion to
    // RTF and back keeps it.
    plan.EAanleiding->setPlainText(QString::fromUtf8("Nieuwe reden voor de cliënt"));
    EXPECT_TRUE(plan.Stop());
    const QString stored = CustomerValue("select Aanleiding from job where Ident = 80");
    EXPECT_TRUE(stored.startsWith("{\\rtf1")) << "stored as RTF";
    EXPECT_EQ(ui::rtf::ToPlainText(stored), QString::fromUtf8("Nieuwe reden voor de cliënt"));

    // The job row gone (another workstation deleted the client's service): the user is told, nothing is lost silently.
    Open(901);
    plan.Start(traject, job);
    // Gives the page an unsaved change, so Stop has something to write to the row that is deleted
    // next.
    plan.EVoortgang->setText("Tweewekelijks");
    CustomerExec("delete from job where Ident = 80");
    // The number and wording of the notices are not checked here, so each is answered with 1 until
    // AnswerNone ends this.
    messages->AnswerAll(1);
    plan.Stop();
    // The failed update must not turn into an insert that brings the deleted row back.
    EXPECT_EQ(Count("job"), 0) << "no row made up";
    messages->AnswerNone();
}

// Space on a catalogue node toggles it, as the user does.
void JobPlanToggle(QTreeWidget* tree, int ident) {
    // Nodes that are not items, such as group headings, are passed over, and the search stops at
    // the first match. Toggling needs the tree to have the focus and the node to be current,
    // because the key goes to the current node.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TFrItems::IsItemNode(*it) && TFrItems::Tag(*it) == ident) {
            ui::drive::Focus(tree);
            tree->setCurrentItem(*it);
            ui::drive::Key(tree, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            return;
        }
    // Reported as a failure here, since otherwise a missing item would surface later as a wrong
    // count.
    ADD_FAILURE() << "no node " << ident;
}

// Goals 1 and 2 start out chosen; ticking 3 and unticking 1 should touch these two rows and no
// others.
TEST_F(JobPlanTest, TickingAddsExactlyOneRowAndUntickingRemovesIt) {
    TFrJobCoachingPlan plan;
    plan.Init();
    Open(901);
    plan.Start(traject, job);
    ui::ModalDriver driver;
    // Queued before SelectStandard, which runs the dialog modally and returns once BSelect has
    // been clicked.
    driver.ExpectForm<TFSelectItem>([](TFSelectItem& f) {
        JobPlanToggle(f.Items()->TreeView, 3);  // ticked
        JobPlanToggle(f.Items()->TreeView, 1);  // unticked
        ui::drive::Click(f.BSelect);
    });
    // False chooses the goals and their table job_rep_doel; the activities are not involved.
    plan.SelectStandard(false);
    EXPECT_EQ(Count("job_rep_doel", "Client_Id = 501 and Source_Id = 3 and Report_Id = 0"), 1);
    EXPECT_EQ(Count("job_rep_doel", "Client_Id = 501 and Source_Id = 1"), 0);
    EXPECT_EQ(Count("job_rep_doel", "Client_Id = 501 and Source_Id = 2"), 1);
    EXPECT_EQ(Count("job_rep_doel", "Client_Id = 501 and Source_Id = 0 and Item = 'Zelf reizen'"), 1) << "specific goals untouched";
    // The text is rebuilt after the dialog: goal 1 has gone and goal 3 comes after 2 by nr.
    EXPECT_EQ(plan.MStdDoel->toPlainText(), "Cv maken\n\nWerkritme");
    plan.Stop();
}

// The right covers the trajectory's own fields; the plan that belongs to the client stays editable
// without it.
TEST_F(JobPlanTest, Right27GatesTheTrajectoryDataOnly) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        Rights(right ? std::initializer_list<int>{27} : std::initializer_list<int>{});
        TFrJobCoachingPlan plan;
        plan.Init();
        Open(901);
        plan.Start(traject, job);
        EXPECT_EQ(plan.PTraject->isEnabled(), right);
        EXPECT_FALSE(plan.EAanleiding->isReadOnly());
        EXPECT_TRUE(plan.EVoortgang->isEnabled());
        EXPECT_TRUE(plan.BSelDoel->isEnabled());
        // Called directly, past the disabled panel, so the method itself has to respect the right:
        // commissioner 31 stays without it and becomes 0 with it.
        plan.ClearOpdr();
        plan.Stop();
        // The dataset belongs to the test, so a change that Stop leaves in edit mode is posted
        // here before the table is read.
        if (traject.InEditMode()) traject.Post();
        EXPECT_EQ(CustomerValue("select Opdr_Id from indhistory where Ident = 901").toInt(), right ? 0 : 31);
        // Puts the commissioner back, so the second pass starts from the same row as the first.
        CustomerExec("update indhistory set Opdr_Id = 31 where Ident = 901");
    }
}

// Follows one report from adding through switching its type to deleting, with a cancelled date and
// a refused deletion in between.
TEST_F(JobPlanTest, ReportsAreAddedAsProgressReportsSwitchedAndDeleted) {
    TFrJobRapport page;
    page.Init();
    Open(901);
    page.Start(job);
    EXPECT_FALSE(page.PReport->isVisibleTo(&page)) << "no report: only the list and the type";
    EXPECT_EQ(Count("jobreport"), 0) << "opening writes nothing";

    ui::ModalDriver driver;
    // The date confirmed in this dialog becomes the RapportDate of the new report.
    driver.ExpectForm<TFSelDate>([](TFSelDate& f) {
        f.EBegin->setDate(QDate(2026, 3, 29));
        ui::drive::Click(f.BOK);
    });
    page.AddReport();
    ASSERT_EQ(Count("jobreport", "Client_Id = 501 and RapportDate = '2026-03-29' and TypeReport = 0"), 1);
    EXPECT_TRUE(page.rbVoortgang->isChecked());
    EXPECT_EQ(page.LAanleiding->text(), TFrJobRapport::ProgressReason);

    // A click and not setChecked, so the page handles it as the user's choice. It stores type 1
    // and changes the captions to those of an end report.
    page.rbEind->click();
    EXPECT_EQ(CustomerValue("select TypeReport from jobreport").toInt(), 1) << "stored at once";
    EXPECT_EQ(page.LAanleiding->text(), TFrJobRapport::EndReason);
    EXPECT_EQ(page.LVoortgang->text(), TFrJobRapport::EndNext);

    // A cancelled date adds nothing.
    driver.ExpectForm<TFSelDate>([](TFSelDate& f) { ui::drive::Click(f.BNOK); });
    page.AddReport();
    EXPECT_EQ(Count("jobreport"), 1);

    // The question quotes the report's date as dd-MM-yyyy; answer 7 keeps the report and answer 6
    // removes it.
    messages->Expect(QStringLiteral("Rapport van \"29-03-2026\" verwijderen?"), 7);
    page.DeleteReport();
    EXPECT_EQ(Count("jobreport"), 1) << "\"Nee\" keeps it";
    messages->Expect(QStringLiteral("Rapport van \"29-03-2026\" verwijderen?"), 6);
    page.DeleteReport();
    EXPECT_EQ(Count("jobreport"), 0);
    // With the last report gone the page is back in the state it opened in.
    EXPECT_FALSE(page.PReport->isVisibleTo(&page));
    EXPECT_TRUE(page.Stop());
}

// The page remembers in Opdr1Ident that slot 1 was copied during this visit, and the test follows
// that guard through being set, lifted and reset.
TEST_F(JobPlanTest, AssignmentsCopiedOnceWithTheirGuard) {
    // The hours are no exact decimal, so the check on the history row allows a difference below
    // 0.0001.
    CustomerExec("update job set JCWerkg_Id = 61, JCStartDatum = '2026-03-01', JCEindDatum = '2026-03-31', JCUren = 7.333333"
                 " where Ident = 80");
    TFrJobOpdracht page;
    page.Init();
    page.Start(501);
    messages->Expect(QStringLiteral("Kopieer opdracht 1 naar historie?"), 6);
    EXPECT_TRUE(page.CopyToHistory(1));
    EXPECT_EQ(Count("opdrhistory", "Client_Id = 501 and Werkg_Id = 61 and StartDate = '2026-03-01' and EndDate = '2026-03-31'"
                                   " and abs(Uren - 7.333333) < 0.0001"),
              1);
    // An emptied slot has 0 for the employer and the hours, and 01-01-2000 for both dates.
    EXPECT_EQ(CustomerValue("select concat(JCWerkg_Id, ' ', JCUren, ' ', JCStartDatum, ' ', JCEindDatum) from job where Ident = 80"),
              "0 0 2000-01-01 2000-01-01");
    EXPECT_EQ(page.QOpdrHist->RecordCount(), 1);

    // A new employer in the same visit: the second copy is refused.
    page.QJob->FieldByName("JCWerkg_Id").SetAsInteger(62);
    messages->Expect(QStringLiteral("Opdracht is al gekopieerd naar historie."), 1);
    EXPECT_FALSE(page.CopyToHistory(1));
    EXPECT_EQ(Count("opdrhistory"), 1);
    // Deleting the copied row lifts the guard.
    messages->Expect(QStringLiteral("Opdracht historie verwijderen?"), 6);
    page.DeleteHistory();
    // Deleting the history row that came from this slot sets the remembered key back to 0, so the
    // next copy asks its question again.
    EXPECT_EQ(page.Opdr1Ident, 0);
    messages->Expect(QStringLiteral("Kopieer opdracht 1 naar historie?"), 6);
    EXPECT_TRUE(page.CopyToHistory(1));
    EXPECT_EQ(Count("opdrhistory", "Werkg_Id = 62"), 1);

    // No employer: refused.
    messages->Expect(QStringLiteral("Geen werkgever geselecteerd."), 1);
    // Slot 2 was never filled. The notice comes instead of the question, as no question is
    // expected here.
    EXPECT_FALSE(page.CopyToHistory(2));
    EXPECT_EQ(messages->Pending(), 0);
    // Hours typed reach the row when the page is left.
    page.Slots[1].EUren->SetTime(4.5);
    EXPECT_TRUE(page.Stop());
    EXPECT_EQ(CustomerValue("select JCUren2 from job where Ident = 80").toDouble(), 4.5);
    // Re-entering the page resets the guard.
    page.Start(501);
    // The key is kept for one visit: copying in the visit before does not block the slot after a
    // new Start.
    EXPECT_EQ(page.Opdr1Ident, 0);
    page.Stop();
}

// Calls the rule without a page, so no remembered key helps. What stops the second copy is the
// slot that the first one emptied in the database.
TEST_F(JobPlanTest, ASecondWorkstationCannotCopyTheSameAssignmentAgain) {
    CustomerExec("update job set JCWerkg_Id = 61, JCUren = 2 where Ident = 80");
    EXPECT_GT(jobplan::CopyAssignment(80, 1), 0);
    EXPECT_EQ(jobplan::CopyAssignment(80, 1), 0) << "the slot is empty now";
    EXPECT_EQ(Count("opdrhistory"), 1);
    EXPECT_EQ(jobplan::CopyAssignment(999, 1), 0) << "no such row";
    EXPECT_EQ(Count("opdrhistory"), 1);
}

// Prepares the parts and then the whole print, and reads the result as text and as a page model.
TEST_F(JobPlanTest, PlanPrintCountsTheCoverPageAndPrintsTheTextFormatted) {
    QStringList values;
    // Seventy extra goals push the plan onto a second page. The number is padded to two digits,
    // "00" to "69", so sorting by text equals sorting by number.
    for (int i = 0; i < 70; ++i) values << QString("(501, 0, 0, 'Specifiek doel %1')").arg(i, 2, 10, QChar('0'));
    CustomerExec("insert into job_rep_doel (Client_Id, Source_Id, Report_Id, Item) values " + values.join(", "));
    Open(901);
    TFJobCoachingplanRep rep;
    // The date lies within trajectory 901, from 05-01 to 29-03-2026, so commissioner 31 is the one
    // expected in print.
    ASSERT_TRUE(rep.Prepare(job, QDate(2026, 2, 1)));
    const int personal = rep.Personal().Prepare();
    const int plan = rep.Plan().Prepare();
    ASSERT_EQ(personal, 1);
    ASSERT_EQ(plan, 2);
    // One cover page, one personal page and two plan pages make 4, the total that each "van 4"
    // refers to.
    EXPECT_EQ(rep.TotalPages, 4);
    rep.Composite().Prepare();
    const QString dump = Dump(rep.Composite());
    EXPECT_TRUE(dump.contains("van 4")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Jobcoachingsplan Kees Klant"));
    EXPECT_TRUE(dump.contains("Datum opgesteld: 01-02-2026"));
    EXPECT_TRUE(dump.contains("Gemeente Zwolle, Els")) << "the commissioner valid on the date";
    EXPECT_TRUE(dump.contains(QString::fromUtf8("€ 1250.50")));
    // Runs of their own font: the dump reads them as parts of one line.
    EXPECT_TRUE(dump.contains(QRegularExpression("Reden met\\s*\\|\\s*vet"))) << dump.toStdString();
    EXPECT_FALSE(dump.contains("rtf1")) << "never the markup";
    const qsizetype std1 = dump.indexOf("-  Solliciteren"), std2 = dump.indexOf("-  Cv maken"), spec = dump.indexOf("-  Zelf reizen");
    // indexOf gives -1 for a missing text. Requiring the first to be at least 0 and the positions
    // to rise therefore also proves that all three are there.
    EXPECT_TRUE(std1 >= 0 && std1 < std2 && std2 < spec) << "standard goals first";
    // "vet" prints bold.
    const auto model = rep.Composite().Model();
    // The text dump carries no font, so the bold is looked up in the model: a text run refers to
    // its font by index in the model's list.
    bool boldVet = false;
    for (const auto& page : model->pages)
        for (const auto& p : page.items)
            if (const auto* t = std::get_if<report::TextRun>(&p); t && t->text.trimmed() == "vet") boldVet = model->fonts[t->font].bold;
    EXPECT_TRUE(boldVet);
    // No employer: "---".
    EXPECT_TRUE(dump.contains("Werkgever: | ---")) << dump.toStdString();
}

// Prints one end report twice, unsigned and signed, for a client whose commissioner and job coach
// are both missing.
TEST_F(JobPlanTest, ReportPrintHasNoCoverAndBothSignatureSides) {
    // The four backslashes in this source become two in the statement and one in the column.
    // Clearing Opdr_Id and the employees makes the print fall back to "---" for both names.
    CustomerExec("update indhistory set Opdr_Id = 0; delete from medewerkers;"
                 "insert into jobreport (Client_Id, RapportDate, TypeReport, Aanleiding, Voortgang) values"
                 " (501, '2026-03-29', 1, '{\\\\rtf1 Doelen {\\\\i behaald}\\\\par}', 'Doorgaan')");
    Open(901);
    // Uses the same statement as the report list, so the print gets the fields it finds in the
    // program.
    ASSERT_TRUE(FData->SetSQL(rep, jobplan::ReportListSql(), {{"C", 501}}));
    struct Case {
        const char* name;
        bool mwSigned;
        bool Signed;
        QStringList present;
    } cases[] = {
        {"nobody signs", false, false, {"Naam:", "Kees Klant", "Datum:"}},
        {"both sign", true, true, {"Naam jobcoach", "Jobcoach", "Getekend Door", "Datum: " + QDate::currentDate().toString("dd-MM-yyyy")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new print for each case, so the signatures of one do not carry over to the next.
        TFJobVoortgangsRep print;
        ASSERT_TRUE(print.Prepare(job, rep));
        // Set after Prepare and before FillSignatures, which turns these fields into the printed
        // text; the layout comes after that.
        print.mwSigned = c.mwSigned;
        print.Signed = c.Signed;
        print.SignedBy = "Getekend Door";
        print.FillSignatures();
        const int pages = print.QuickRep().Prepare();
        const QString dump = Dump(print.QuickRep());
        // Without a cover the total is the report's own page count, whereas the plan print adds
        // its cover to the total.
        EXPECT_EQ(print.TotalPages, pages);
        EXPECT_TRUE(dump.contains("van " + QString::number(pages)));
        EXPECT_FALSE(dump.contains("Jobcoachingsplan")) << "no cover page";
        // The title and both captions below are those of type 1; the stored TypeReport selects
        // them.
        EXPECT_TRUE(dump.contains("Jobcoaching eindrapportage Kees Klant"));
        EXPECT_TRUE(dump.contains("Zijn de doelen behaald?"));
        EXPECT_TRUE(dump.contains("Vervolgadvies:"));
        EXPECT_TRUE(dump.contains(QRegularExpression("Doelen\\s*\\|\\s*behaald")));
        EXPECT_TRUE(dump.contains("Opdrachtgever: | ---")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Contactpersoon: | ---")) << "no job coach";
        // The texts per case tell the two signature forms apart; the signed one must carry the
        // name in SignedBy and today's date.
        for (const QString& text : c.present) EXPECT_TRUE(dump.contains(text)) << text.toStdString() << "\n" << dump.toStdString();
    }
}

}  // namespace
