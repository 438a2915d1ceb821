// Tests of the week-range hours report and the trajectory invoice overview on MariaDB (and the
// sshd for the filed PDF), through the report engine's text dump.
#include "hours/client_log_rep.h"
#include "hours/client_log_week_rep.h"
#include "indications/traject_fact_rep.h"

#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "documents/records/edit_doc.h"
#include "hours/log_records.h"
#include "hours/tests/log_editor_fixture.h"
#include "hours/tests/report_filing.h"
#include "indications/registration/tests/registration_fixture.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "reports/employees/medw_uren_week_reg_rep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Generates the pages anew on each call and gives their text, with the cells of a line joined by "
// | ". Call it only after Build has returned true.
QString Dump(report::Report& r) { return r.Generate()->TextDump(); }

// Builds on the rows of RegistrationTest, where client 1, printed as "Jansen, van, Jan", comes
// from. The tests add their own logbook rows or invoices and then read the printed text.
class HoursReportsTest : public regtest::RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the statements below would run without the set-up they need.
        if (IsSkipped() || HasFatalFailure()) return;
        // Empties the tables that the tests fill with fixed Idents. Client 1 gets an address,
        // since the heading of the hours report prints it, and project 40 is the one that the
        // project cases refer to.
        CustomerExec(
            "delete from logboek; delete from uwvtraject; delete from uwvjobtraject; delete from uwv_res;"
            " delete from uwv_resultaat; delete from uwv_log_res; delete from ppt; delete from algtraject;"
            " delete from factuur; delete from factreg; delete from documenten;"
            "update clienten set StraatNaam = 'Dorpsstraat', HuisNr = '4', HuisNrToev = 'a', Postcode = '3811 AB',"
            " Woonplaats = 'Amersfoort' where Ident = 1;"
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum) values (40, 'Tuinproject', '2024-01-01', '2024-12-31');");
    }
    void TearDown() override {
        // Released before the base class takes down what it set up.
        logtest::Drop(FObj_UWV);
        RegistrationTest::TearDown();
    }

public:
    static void Log(int id, int product, const char* datum, double uren, const char* onderwerp, const char* text,
                    int client = 1, int source = 0, int vertrouwelijk = 0) {
        // Jaar and Week are stored beside the date, so they are derived from it here and cannot
        // contradict it. The year is that of the week, which around New Year can differ from the
        // year of the day itself.
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(QDate::fromString(datum, Qt::ISODate));
        coretest::Databases::Get().customer->Exec(
            QString("insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Jaar, Week, Uren, Onderwerp,"
                    " Beschrijving, Vertrouwelijk) values (%1, %2, 7, %3, %4, '%5', %6, %7, %8, '%9', '%10', %11)")
                .arg(id).arg(client).arg(product).arg(source).arg(datum).arg(w.Jaar).arg(w.Week).arg(uren)
                .arg(onderwerp).arg(text).arg(vertrouwelijk));
    }
};

// --- the week-range hours report ---------------------------------------------------------------

TEST_F(HoursReportsTest, TheWeekRangeRunsFromMondayToTheMondayAfterTheLastWeek) {
    // Weeks are numbered as in ISO 8601, so week 1 of 2025 starts on 30-12-2024 and 2020 has a
    // week 53. The count includes both end weeks: from 09-12-2024 to 06-01-2025 is 28 days, four
    // weeks apart, which makes 5.
    struct Case {
        int vanWeek, vanYear, totWeek, totYear;
        QDate monday;
        int weeks;
    } cases[] = {
        {50, 2024, 2, 2025, QDate(2024, 12, 9), 5},
        {1, 2025, 1, 2025, QDate(2024, 12, 30), 1},
        {53, 2020, 1, 2021, QDate(2020, 12, 28), 2},
        {10, 2024, 14, 2024, QDate(2024, 3, 4), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monday.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TFClientLogWeekRep::MondayOf(c.vanWeek, c.vanYear), c.monday);
        EXPECT_EQ(TFClientLogWeekRep::Weeks(c.vanWeek, c.vanYear, c.totWeek, c.totYear), c.weeks);
    }
    // Sunday before and Monday after the range are left out.
    Log(1, 2, "2024-12-08", 9, "Ervoor", "x");
    // The first Monday and the last Sunday of the range. Five weeks from 09-12-2024 end on
    // 12-01-2025, so the entry on the 13th is the first one outside.
    Log(2, 2, "2024-12-09", 1, "Eerste", "a");
    Log(3, 2, "2025-01-12", 1, "Laatste", "b");
    Log(4, 2, "2025-01-13", 9, "Erna", "y");
    TFClientLogWeekRep rep;
    // The arguments are client, source, product, then week and year of the start and of the end.
    // Source is 0 because the entries belong to no trajectory or project.
    ASSERT_TRUE(rep.Build(1, 0, 2, 50, 2024, 2, 2025));
    const QString dump = Dump(rep.QuickRep());
    for (const char* s : {"Job-Urenregistratie", "van week 50-2024 t/m 2-2025 (5 weken)", "Eerste", "Laatste",
                          "Client: Jansen, van, Jan Dorpsstraat 4-a 3811 AB Amersfoort"})
        EXPECT_TRUE(dump.contains(s)) << s << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("Ervoor") || dump.contains("Erna")) << dump.toStdString();
}

TEST_F(HoursReportsTest, AWeekPrintsOneBlockWithItsHoursAndDescriptions) {
    Log(11, 5, "2024-12-09", 1.5, "Start", "Kennismaking");
    // The trailing arguments are client 1, source 0 and Vertrouwelijk 1: the only confidential
    // entry here.
    Log(12, 5, "2024-12-10", 2, "Midden", "Geheim verslag", 1, 0, 1);
    Log(13, 5, "2024-12-12", 0.5, "Slot", "Afronding");
    Log(14, 5, "2024-12-16", 1, "Volgende", "Week twee");
    Log(15, 2, "2024-12-11", 3, "Andere dienst", "niet hier");
    TFClientLogWeekRep rep;
    ASSERT_TRUE(rep.Build(1, 0, 5, 50, 2024, 51, 2024));
    const QString dump = Dump(rep.QuickRep());
    const QStringList lines = dump.split('\n');
    // The date and subject of the week's last registration, its hours summed.
    EXPECT_TRUE(dump.contains("12-12-2024")) << dump.toStdString();
    // 1.5 + 2 + 0.5 for the three entries of week 50. The confidential one counts in full; only
    // its description is held back.
    EXPECT_TRUE(dump.contains("4,00")) << dump.toStdString();
    // The date and subjects of the earlier entries of the week must not appear, although their
    // descriptions do.
    EXPECT_FALSE(dump.contains("09-12-2024") || dump.contains("Start") || dump.contains("Midden")) << dump.toStdString();
    // The confidential description is replaced by a fixed line, so a reader can still see that an
    // entry exists. Week 51 gets a block of its own.
    for (const char* s : {"- Kennismaking", "- --- Deze informatie is vertrouwelijk ---", "- Afronding", "Volgende", "- Week twee"})
        EXPECT_TRUE(dump.contains(s)) << s << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("Geheim verslag") || dump.contains("niet hier")) << dump.toStdString();
    // Within a block the descriptions follow the dates of the entries.
    EXPECT_LT(dump.indexOf("- Kennismaking"), dump.indexOf("- Afronding"));
    EXPECT_FALSE(dump.contains("Totaal aantal uren inzet")) << "only the UWV report has a total";
    EXPECT_TRUE(dump.contains("UWVJob-Urenregistratie"));
}

TEST_F(HoursReportsTest, TheUwvReportListsEachResultOnceAndTheWeeksOwnTrajectory) {
    // The results have Idents in the opposite order to their Nr (70 is number 2, 71 is number 1),
    // so sorting by the wrong column would show. Row 82 has Source_Id 0 and brings its own text in
    // Item: a free result. uwv_log_res ties result 80 to all three entries, two of them in the
    // same week.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject) values (60, 1, 1), (61, 1, 0);"
                 "insert into uwv_resultaat (Ident, Traject, Nr, Oms) values (70, 1, 2, 'Sollicitatietraining'),"
                 " (71, 1, 1, 'Werkervaring');"
                 "insert into uwv_res (Ident, Client_Id, Traject_Id, Source_Id, Item) values (80, 1, 60, 70, ''),"
                 " (81, 1, 60, 71, ''), (82, 1, 60, 0, 'Eigen doel');"
                 "insert into uwv_log_res (Log_Id, Res_Id, Client_Id) values (21, 80, 1), (22, 80, 1), (22, 81, 1), (22, 82, 1),"
                 " (23, 80, 1);");
    Log(21, 3, "2024-12-09", 1, "Intake", "", 1, 60);
    Log(22, 3, "2024-12-11", 2, "Training", "", 1, 60);
    // The next week belongs to another trajectory.
    Log(23, 3, "2024-12-16", 0.5, "Overdracht", "", 1, 61);
    TFClientLogWeekRep rep;
    ASSERT_TRUE(rep.Build(1, 0, 3, 50, 2024, 51, 2024));
    const QString dump = Dump(rep.QuickRep());
    // Entries 21 and 22 share week 50 and print the result once together; entry 23 prints it again
    // in week 51. Without the grouping it would be there three times.
    EXPECT_EQ(dump.count("- Sollicitatietraining"), 2) << "once per week\n" << dump.toStdString();
    // The subject is that of the last entry in week 50. Trajectory 60 has Traject 1 and prints as
    // "Werkfit.", 61 has 0 and prints as "Naar werk."; the total is 1 + 2 + 0.5 = 3,50.
    for (const char* s : {"Onderwerp / Hoofdactiviteiten", "Onderwerp: Training", "Traject: Werkfit.", "Traject: Naar werk.",
                          "Totaal aantal uren inzet:", "3,50"})
        EXPECT_TRUE(dump.contains(s)) << s << "\n" << dump.toStdString();
    // Results by number, free results last.
    const int werk = dump.indexOf("- Werkervaring"), soll = dump.indexOf("- Sollicitatietraining"), eigen = dump.indexOf("- Eigen doel");
    // indexOf gives -1 for a missing text. Testing werk for that is enough, because the two
    // comparisons after it then force the others to be present as well.
    EXPECT_TRUE(werk >= 0 && werk < soll && soll < eigen) << dump.toStdString();
    EXPECT_LT(dump.indexOf("Traject: Werkfit."), dump.indexOf("Traject: Naar werk."));
}

// A refused statement: logged under the form and its print, told in Dutch, no preview, no filing
// question.
TEST_F(HoursReportsTest, ARefusedStatementIsLoggedUnderItsFormAndTold) {
    Log(51, 7, "2024-12-10", 2, "Gesprek", "Verslag");
    CustomerExec("delete from syslog");
    // Puts the table back when the test ends, also when it ends early, because the tests after
    // this one need logboek.
    struct Restore {
        ~Restore() { coretest::Databases::Get().customer->Exec("rename table logboek_weg to logboek"); }
    };
    CustomerExec("rename table logboek to logboek_weg");
    // Created after the rename, so it has something to undo, and destroyed at the end of the test,
    // after the last report has tried to print.
    Restore restore;
    struct Case {
        const char* where;
        std::function<void()> print;
    };
    const Case cases[] = {
        {"TFClientLogRep.Print", [] { TFClientLogRep().Print(1, 0, 7, QDate(2024, 12, 1), QDate(2024, 12, 31), true); }},
        {"TFClientLogWeekRep.Print", [] { TFClientLogWeekRep().Print(1, 0, 7, 50, 2024, 2, 2025); }},
        {"TFMedwUrenWeekRegRep.Print", [] { TFMedwUrenWeekRegRep().Print(7, QDate(2024, 12, 9), QDate(2024, 12, 15)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ui::ModalDriver none;  // any form shown fails
        messages->Expect("Het overzicht kon niet gemaakt worden.", 1);
        c.print();
        EXPECT_EQ(messages->Pending(), 0);
        // arg() fills in %1, and the last % is left for SQL as its wildcard, so any error text
        // after the form's name matches. Exactly one row per report: syslog was emptied above and
        // each name matches only its own line.
        EXPECT_EQ(Count("syslog", QString("Cat = 1 and Mess like '<%1>: %'").arg(c.where)), 1);
    }
}

TEST_F(HoursReportsTest, WeeklyLogbookProductsShowNothingAndAProjectWithoutClientIsNotFiled) {
    // Both products keep their hours in weeklogboek, while this report prints from logboek.
    for (int product : {0, 6}) {
        SCOPED_TRACE(product);
        TFClientLogWeekRep rep;
        EXPECT_FALSE(rep.Build(1, 0, product, 50, 2024, 2, 2025));
        ui::ModalDriver none;  // any form shown fails
        rep.Print(1, 0, product, 50, 2024, 2, 2025);  // no preview, no question
        EXPECT_EQ(messages->Shown().size(), 0);
    }
    // The last two arguments are client 0 and source 40: hours for the project as a whole. The
    // next row has the same project but also a client, and must stay out of the project's report.
    Log(31, 4, "2024-12-10", 2, "Groepsdag", "Samen gewerkt", 0, 40);
    Log(32, 4, "2024-12-10", 5, "Van een deelnemer", "niet hier", 1, 40);
    ui::ModalDriver driver;
    QString dump;
    // Takes the text while the modal preview is open and then closes it, after which Print carries
    // on to the point where a filing question could follow.
    driver.ExpectForm<report::PreviewForm>([&dump](report::PreviewForm& f) {
        dump = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    TFClientLogWeekRep rep;
    // Client 0 with project 40. A document is filed under a client, so without one the report ends
    // at the preview.
    rep.Print(0, 40, 4, 50, 2024, 2, 2025);
    EXPECT_TRUE(dump.contains("Project: Tuinproject (Algemeen)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("- Samen gewerkt") && !dump.contains("niet hier")) << dump.toStdString();
    EXPECT_EQ(messages->Shown().size(), 0) << "no filing question";
    EXPECT_EQ(Count("documenten"), 0);
}

TEST_F(HoursReportsTest, TheWeekReportIsFiledAsAPdfOrTheFailureIsTold) {
    Log(41, 7, "2024-12-10", 2, "Gesprek", "Verslag");
    // Accepts either outcome, the PDF filed or the failure told, depending on whether the server
    // can be reached. The files and log rows are handed over as functions so that the helper can
    // read them at the moment it needs them; values taken here would date from before the print.
    ASSERT_NO_FATAL_FAILURE(logtest::ExpectFiledOrTold<TFClientLogWeekRep>(
        *messages, WorkFolder(), [this] { return ServerFiles(); }, [this] { return LogRows(); },
        "Jansen, van, Jan urenregistratie-rapportage (50-2024 tm 2-2025).pdf", TFCvsComProc::ProdToDetailDoc(7), "TFClientLogWeekRep",
        [](TFClientLogWeekRep& rep) { rep.Print(1, 0, 7, 50, 2024, 2, 2025); }));
    // A name that tries to leave the working folder stays one name inside it.
    CustomerExec("update clienten set AchterNaam = '../../x/..' where Ident = 1");
    TFClientLogWeekRep rep;
    ASSERT_TRUE(rep.Build(1, 0, 7, 50, 2024, 2, 2025));
    // absolutePath() is the folder part of the name. A slash or ".." left over from the client's
    // name would make it differ from the working folder.
    EXPECT_EQ(QFileInfo(rep.PdfName()).absolutePath(), QDir(TFCvsComProc::DocWorkFolder()).absolutePath());
}

// --- the trajectory invoice overview -----------------------------------------------------------

TEST_F(HoursReportsTest, TheInvoiceOverviewListsTheTrajectorysInvoicesWithTheirTotal) {
    // Invoice 2 is dated before invoice 1, so the order by date differs from the order by Ident.
    // Invoice 4 differs only in trajectory and 5 only in product; both must stay out, since a
    // trajectory number means something only together with its product.
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, Ondersteuning, BeginDate, EndDate) values"
                 " (100, 1, 1, 'Begeleiding', '2024-01-01', '2024-12-31');"
                 "insert into factuur (Ident, Product, Traject_Id, FactDate, FactNum, DateVan, DateTot, Naam) values"
                 " (1, 1, 100, '2024-03-01', 'F-2', '2024-02-01', '2024-02-29', 'Gemeente Amersfoort'),"
                 " (2, 1, 100, '2024-02-01', 'F-1', '2024-01-01', '2024-01-31', 'Gemeente Amersfoort'),"
                 " (3, 1, 100, '2024-04-01', 'F-3', '2024-03-01', '2024-03-31', 'Zorgkantoor'),"
                 " (4, 1, 101, '2024-04-01', 'F-9', '2024-03-01', '2024-03-31', 'Ander traject'),"
                 " (5, 2, 100, '2024-04-01', 'F-8', '2024-03-01', '2024-03-31', 'Andere dienst');"
                 "insert into factreg (Fact_Id, vlgNr, Aantal, Prijs) values (2, 1, 2, 50), (1, 1, 1, 200.5), (1, 2, 1, 50),"
                 " (4, 1, 1, 999);");
    TFTrajectFactRep rep;
    ASSERT_TRUE(rep.Build(1, 100));
    const QString dump = Dump(rep.QuickRep());
    // Amounts are Aantal times Prijs summed per invoice: F-1 is 2 x 50 = 100, F-2 is 200.5 + 50 =
    // 250.5. F-3 has no lines and is still listed, with 0,00. The total is 350,50, without the 999
    // of the other trajectory.
    for (const char* s : {"Contract declaratie-facturen overzicht", "Cliënt: | Jansen, van, Jan",
                          "Ref.nr.: 100; Begeleiding: van 01-01-2024 t/m 31-12-2024", "Datum | Factuurnr. | Periode",
                          "01-02-2024 | F-1 | van 01-01-2024 t/m 31-01-2024 | 100,00 | Gemeente Amersfoort",
                          "01-03-2024 | F-2 | van 01-02-2024 t/m 29-02-2024 | 250,50 | Gemeente Amersfoort",
                          "01-04-2024 | F-3 | van 01-03-2024 t/m 31-03-2024 | 0,00 | Zorgkantoor", "Totaal bedrag: | 350,50",
                          "Blz.: 1"})
        EXPECT_TRUE(dump.contains(s)) << s << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("F-9") || dump.contains("F-8")) << dump.toStdString();
    EXPECT_LT(dump.indexOf("F-1"), dump.indexOf("F-2"));
}

TEST_F(HoursReportsTest, AnInvoiceOverviewThatCannotBeReadIsLoggedAndToldAndShowsNothing) {
    CustomerExec("insert into factuur (Product, Traject_Id, FactDate, FactNum) values (1, 100, '2024-02-01', 'F-1');"
                 "rename table factuur to factuur_weg");
    messages->Expect("Het overzicht kon niet worden gemaakt.", 1);
    ui::ModalDriver driver;  // no preview is expected
    TFTrajectFactRep rep;
    rep.Print(1, 100);
    // Renamed back straight after the print, so that the tests that follow find factuur again.
    CustomerExec("rename table factuur_weg to factuur");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(Logged("1|<TFTrajectFactRep.Print>: ")) << LogRows().join('\n').toStdString();
}

TEST_F(HoursReportsTest, TheInvoiceOverviewHeaderFollowsTheProduct) {
    // Each product takes its heading from a table of its own: 3 from uwvtraject, 5 from
    // uwvjobtraject, 7 from algtraject and 4 from ppt, filled in SetUp. The job trajectory has
    // Beschikking 0, which gives a text in place of a period.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind) values"
                 " (60, 1, 1, 1, '2024-02-01', '2024-07-31');"
                 "insert into uwvjobtraject (Ident, Client_Id, Traject, Beschikking) values (61, 1, 0, 0);"
                 "insert into algtraject (Ident, Client_Id, Omschrijving, BeginDate, EndDate) values"
                 " (62, 1, 'Dagbesteding', '2024-01-15', '2024-06-30');");
    struct Case {
        int product, traject;
        const char* label;
        const char* line;  // "" when nothing is shown
    } cases[] = {
        {3, 60, "Cliënt: | Jansen, van, Jan", "Ref.nr.: 60; WerkFit maken: beschikking van 01-02-2024 t/m 31-07-2024"},
        {5, 61, "Cliënt: | Jansen, van, Jan", "Ref.nr.: 61; Plaatsing: nog geen beschikking"},
        {4, 40, "Project: | Tuinproject", "Ref.nr.: 40; : van 01-01-2024 t/m 31-12-2024"},
        {7, 62, "Cliënt: | Jansen, van, Jan", "Ref.nr.: 62; Dagbesteding: van 15-01-2024 t/m 30-06-2024"},
        {2, 60, "", ""},
        {6, 60, "", ""},
        {3, 999, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("product %1, trajectory %2").arg(c.product).arg(c.traject).toStdString());
        // Every case gets one invoice of its own in place of the last one. When nothing is shown,
        // that is therefore due to the product or the unknown trajectory 999 and not to a lack of
        // invoices.
        CustomerExec(QString("delete from factuur; insert into factuur (Product, Traject_Id, FactDate, FactNum) values"
                             " (%1, %2, '2024-03-01', 'F-1')").arg(c.product).arg(c.traject));
        TFTrajectFactRep rep;
        // Looks at the first character: an empty line in the table marks a case without a report.
        const bool shown = *c.line != 0;
        ASSERT_EQ(rep.Build(c.product, c.traject), shown);
        if (shown) {
            const QString dump = Dump(rep.QuickRep());
            EXPECT_TRUE(dump.contains(c.label)) << dump.toStdString();
            EXPECT_TRUE(dump.contains(QString("Traject: | ") + c.line)) << dump.toStdString();
        } else {
            ui::ModalDriver none;  // any form shown fails
            // Print has to stop quietly where Build gives false, without an empty preview.
            rep.Print(c.product, c.traject);
        }
    }
}

}  // namespace
