// Tests of the satisfaction, turnover and planning reports on MariaDB (its session in
// ONLY_FULL_GROUP_BY): each over a small fixture of the cases that tell it, read back from the
// page model's text.
#include "reports/employees/kto_rep.h"
#include "reports/employees/planning_rep.h"
#include "reports/employees/traject_omzet_rep.h"

#include "core/data/obj_clients.h"
#include "core/data/rights.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/ui/modal_driver.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// The lines of a dump that hold a text, in order.
QStringList ServiceLines(const QString& dump, const QString& text) {
    QStringList out;
    for (const QString& l : dump.split('\n'))
        if (l.contains(text)) out << l;
    return out;
}

// Shared ground for the three reports: emptied tables, two regions, one team and two employees.
// Each test adds its own clients, trajectories and invoices with fixed numbers, which works
// because SetUp deletes the earlier rows first.
class ServiceReportsTest : public coretest::ReportDbTest {
protected:
    // The database requirement comes before StartReports, which runs its statements on it.
    // Employee 5 is the user and employee 11 the other first responsible, so a test can tell own
    // clients from those of a colleague. The company name set in syspar is printed on the page and
    // marks the end of the body in the satisfaction test.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Regions 1 and 2 are the user's. The user (Jan de Vries, 5) is in team 7 of region 1.
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from alg; delete from uwv; delete from uwvjob; delete from pgb;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from indhistory;"
            " delete from alg_soort; delete from alg_factplan; delete from ktores; delete from dossier_taken;"
            " delete from factuur; delete from factreg; delete from teams; delete from medewerkers;"
            " delete from regios; delete from groep_regios; delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3);"));
    }
    // Adds an active client with all four services switched on, so a test chooses the service
    // through the rows it inserts in alg, uwv, uwvjob or pgb. The first name is derived from the
    // number: client 1 named Aarts prints as "Aarts, R1".
    static void Client(int ident, const QString& name, int regio = 1) {
        // %1 stands twice in the text and the first arg fills both places. The name goes into the
        // statement as it is, so it may not hold a quote.
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = %3, Active = 1,"
                    " pAlg = 1, pUWV = 1, pUWVJob = 1, pPGB = 1")
                .arg(ident)
                .arg(name)
                .arg(regio));
    }
    // Each call generates the page model again from the same prepared form. Comparing two dumps
    // therefore shows whether totals and blanked values start afresh.
    static QString Dump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
};

// ---- client satisfaction -------------------------------------------------------------------------

TEST_F(ServiceReportsTest, SatisfactionGroupsByResultNumbersWithinItAndShowsCommentsOnlyWhenAsked) {
    SetRights({54});  // all clients of the general trajectories
    Client(1, "Aarts");
    Client(2, "Bos");
    Client(3, "Claes");
    Client(4, "Oud", 2);
    // Claes has employee 11 as first responsible and the others have employee 5; the last part of
    // the test depends on that. Of the ten measurements seven are to be printed. The one with KTO
    // 0 and those of 28 February and 1 April fall out, while 1 and 31 March, the ends of the
    // period, count.
    CustomerExec("insert into alg (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5), (3, 3, 11), (4, 3, 5);"
                 "insert into ktores (Ident, Nr, Oms) values (1, 1, 'Tevreden'), (2, 2, 'Ontevreden'), (3, 3, '');"
                 // Two measurements of Aarts under one result, one without a result, one of a removed
                 // result (its order is empty too: it comes first, under "---"), one of a result
                 // without text, one not recorded and two just outside.
                 "insert into algtraject (Client_Id, KTO, KTODatum, KTORes_Id, KTOOms) values"
                 " (1, 1, '2026-03-01', 1, 'Goed geholpen'), (1, 1, '2026-03-31', 1, ''), (2, 1, '2026-03-29', 1, 'Prima'),"
                 " (3, 1, '2026-03-15', 0, 'Geen keuze'), (2, 1, '2026-03-15', 9, 'Weg'), (3, 1, '2026-03-16', 3, 'Leeg'),"
                 " (3, 0, '2026-03-16', 2, 'Niet gemeten'), (1, 1, '2026-02-28', 2, 'Te vroeg'), (1, 1, '2026-04-01', 2, 'Te laat'),"
                 " (4, 1, '2026-03-10', 2, 'Elders')");
    // The switch for the comments and the body lines expected with it, in printing order.
    struct Case {
        bool toelichting;
        QStringList lines;
    };
    // Numbering restarts in each result group. Result 0 and the removed result 9 both print as
    // "---" but remain two groups, so Claes and Bos each get number 1. Under Tevreden the order is
    // by name and then date: Aarts on 1 and 31 March, then Bos on the 29th. With comments on, an
    // empty comment still gives its "Toelichting:" line.
    const Case cases[] = {
        {false,
         {"1 | Claes, R3 | 15-03-2026", "---", "1 | Bos, R2 | 15-03-2026", "Tevreden", "1 | Aarts, R1 | 01-03-2026", "2 | Aarts, R1 | 31-03-2026",
          "3 | Bos, R2 | 29-03-2026", "Ontevreden", "1 | Oud, R4 | 10-03-2026", "---", "1 | Claes, R3 | 16-03-2026"}},
        {true,
         {"1 | Claes, R3 | 15-03-2026", "Toelichting:  | Geen keuze", "---", "1 | Bos, R2 | 15-03-2026", "Toelichting:  | Weg",
          "Tevreden", "1 | Aarts, R1 | 01-03-2026",
          "Toelichting:  | Goed geholpen", "2 | Aarts, R1 | 31-03-2026", "Toelichting:", "3 | Bos, R2 | 29-03-2026",
          "Toelichting:  | Prima", "Ontevreden", "1 | Oud, R4 | 10-03-2026", "Toelichting:  | Elders", "---",
          "1 | Claes, R3 | 16-03-2026", "Toelichting:  | Leeg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toelichting);
        TFKTORep rep;
        // The first argument chooses the clients: 3 gives all clients, 0 those for whom the user
        // is first responsible. The second is the service: 7 for the general trajectories, 3 and 5
        // for the two UWV services tested below.
        ASSERT_EQ(rep.Prepare(3, 7, c.toelichting, QDate(2026, 3, 1), QDate(2026, 3, 31)), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        QStringList body = dump.split('\n');
        // The body starts on the line after the column headings. When the headings are missing,
        // indexOf gives -1 and from becomes 0, which the next assertion catches before the whole
        // dump is taken for the body.
        const int from = int(body.indexOf("Nr. | Cliënt | Datum")) + 1;
        ASSERT_GT(from, 0) << dump.toStdString();
        QStringList lines;
        // Stops at the first line that begins with the company name, so page texts below the body
        // are not compared.
        for (int i = from; i < body.size() && !body[i].startsWith("Zorggroep Drenthe"); ++i)
            if (!body[i].trimmed().isEmpty()) lines << body[i].trimmed();
        EXPECT_EQ(lines, c.lines) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Alg. traject-Klanttevredenheid (alle clienten)")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Periode: | van 01-03-2026 t/m 31-03-2026")) << dump.toStdString();
    }
    // The same period for the user's own clients. Claes belongs to employee 11 and disappears;
    // Aarts keeps the two measurements within March.
    TFKTORep own;
    own.Prepare(0, 7, false, QDate(2026, 3, 1), QDate(2026, 3, 31));
    const QString dump = Dump(own);
    EXPECT_FALSE(dump.contains("Claes")) << "a client of another first responsible";
    EXPECT_EQ(ServiceLines(dump, "Aarts").size(), 2);
}

TEST_F(ServiceReportsTest, SatisfactionOfTheUwvServicesAndNoneForAnotherService) {
    Client(1, "Aarts");
    // One client with a measurement in each UWV service, on 25 and on 26 October. The different
    // days show which table a report has read: product 3 must print the 25th and product 5 the
    // 26th.
    CustomerExec("insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into uwvjob (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into ktores (Ident, Nr, Oms) values (1, 1, 'Tevreden');"
                 "insert into uwvtraject (Client_Id, KTO, KTODatum, KTORes_Id) values (1, 1, '2026-10-25', 1);"
                 "insert into uwvjobtraject (Client_Id, KTO, KTODatum, KTORes_Id) values (1, 1, '2026-10-26', 1)");
    struct Case {
        int product;
        const char* title;
        const char* line;
    };
    for (const Case& c : {Case{3, "UWV re-int-Klanttevredenheid (primaire clienten)", "1 | Aarts, R1 | 25-10-2026"},
                          Case{5, "UWV job-Klanttevredenheid (primaire clienten)", "1 | Aarts, R1 | 26-10-2026"}}) {
        TFKTORep rep;
        ASSERT_EQ(rep.Prepare(0, c.product, false, QDate(2026, 10, 1), QDate(2026, 10, 31)), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_TRUE(dump.contains(c.title)) << dump.toStdString();
        EXPECT_EQ(ServiceLines(dump, "Aarts"), QStringList{c.line}) << dump.toStdString();
    }
    // No form is expected on this driver; the count at the end of the test confirms that neither
    // of the two Print calls below opened a preview.
    ui::ModalDriver driver;  // no preview
    TFKTORep other;
    // Product 1 has no satisfaction report. Print ends without a preview and without counting as
    // failed, and no message has been announced for it.
    other.Print(3, 1, false, QDate(2026, 10, 1), QDate(2026, 10, 31));
    EXPECT_FALSE(other.Shown());
    EXPECT_FALSE(other.Failed());
    // No measurement in the period: no preview, and the user is told so.
    messages->Expect(ui::MessageKind::Information, TFKTORep::NoRows(), ui::mrOk);
    TFKTORep none;
    // The only measurement for product 3 lies in October, so November is empty. Failed stays
    // false: an empty period differs from a refused query, which the last test of this file
    // covers.
    none.Print(3, 3, false, QDate(2026, 11, 1), QDate(2026, 11, 30));
    EXPECT_FALSE(none.Shown());
    EXPECT_FALSE(none.Failed());
    EXPECT_EQ(driver.Shown(), 0);
}

// ---- trajectory turnover -------------------------------------------------------------------------

TEST_F(ServiceReportsTest, TurnoverSubtotalsPerKindCountsAnInvoiceOnceAndAnInvoiceWithoutLinesAsNothing) {
    Client(1, "Aarts");
    Client(2, "Bos");
    // Trajectories 10 (Aarts) and 11 (Bos) are Coaching, 12 (Bos) is Training. A-1 is planned for
    // both clients and must be printed once, under Aarts. The invoices carry region 2 while the
    // clients live in region 1, so the two Regio_Id columns hold different values.
    CustomerExec("insert into alg (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5);"
                 "insert into alg_soort (Ident, Oms) values (1, 'Coaching'), (2, 'Training');"
                 "insert into algtraject (Ident, Client_Id, Soort_Id) values (10, 1, 1), (11, 2, 1), (12, 2, 2);"
                 // A-1 is planned twice on one trajectory and once on another; A-3 has no lines; A-4
                 // lies outside the period.
                 "insert into alg_factplan (Traject_Id, FactNum) values (10, 'A-1'), (10, 'A-1'), (11, 'A-1'), (11, 'A-2'), (12, 'A-3'),"
                 " (12, 'A-4');"
                 "insert into factuur (Ident, FactNum, FactDate, Product, Regio_Id) values (1, 'A-1', '2026-03-01', 7, 2),"
                 " (2, 'A-2', '2026-03-31', 7, 2), (3, 'A-3', '2026-03-29', 7, 2), (4, 'A-4', '2026-04-01', 7, 2);"
                 // 7:20 at 33,33 is 244,42, priced by its minutes; 2 at 12,505 is 2 x 12,50 (halves to even); 1 at 100.
                 "insert into factreg (Fact_Id, Aantal, Prijs) values (1, 7.333333, 33.33), (2, 2, 12.505), (2, 1, 100),"
                 " (4, 1, 50)");
    // The all-clients kind without the right to see all: a condition on the client's region next
    // to the invoice's own Regio_Id.
    SetRights({Recht::Clientlijsten, 68});
    TFTrajectOmzetRep rep;
    ASSERT_EQ(rep.Prepare(3, 7, QDate(2026, 3, 1), QDate(2026, 3, 31)), repform::TFRepForm::Outcome::Show);
    // Confirms that a filter was really applied. With Regio_Id in both the client and the invoice
    // table, a condition without its table name would be ambiguous and MariaDB would refuse the
    // statement, so the outcome Show above also tells that the filter is well formed.
    EXPECT_FALSE(rep.FilterStr.isEmpty());
    const QString dump = Dump(rep);
    // Keeps the group headings, the totals and the invoice lines; page texts and column headings
    // are left out of the comparison.
    QStringList body;
    for (const QString& l : dump.split('\n'))
        if (l.startsWith("Traject:") || l.startsWith("Totaal") || l.contains(" | A-")) body << l;
    // Coaching is 244,42 + (2 x 12,50 + 100,00) = 369,42. A-3 has no lines and still gets its line
    // with 0,00, so Training is 0,00 and the grand total stays 369,42. A-4 of 1 April is absent.
    EXPECT_EQ(body, (QStringList{"Traject: Coaching", "Aarts, R1 | 01-03-2026 | A-1 | --- | 244,42",
                                 "Bos, R2 | 31-03-2026 | A-2 | --- | 125,00", "Totaal Coaching: | 369,42", "Traject: Training",
                                 "Bos, R2 | 29-03-2026 | A-3 | --- | 0,00", "Totaal Training: | 0,00", "Totaal: | 369,42"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("Traject omzet (alle clienten)")) << dump.toStdString();
    // This report prints two spaces after "van", the satisfaction report one.
    EXPECT_TRUE(dump.contains("Periode: | van  01-03-2026 t/m 31-03-2026")) << dump.toStdString();
    // A second generation (print or export from the preview) starts its totals afresh.
    EXPECT_EQ(Dump(rep), dump);
}

TEST_F(ServiceReportsTest, TurnoverOfContractsAndUwvServicesNamesKindAndInvoiceType) {
    Client(1, "Aarts");
    // Invoice C-1 finds its contract through Traject_Id 20. The UWV invoices have Traject_Id 0 and
    // are found by their number in one of the invoice columns of the trajectory. U-9 stands in no
    // such column and must not appear, and J-1 has no invoice row, so nothing is printed for it.
    CustomerExec("insert into pgb (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into uwvjob (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, ContractType) values (20, 1, 1, 1);"
                 // U-2 stands as start and as end invoice: the last matching column names it.
                 "insert into uwvtraject (Client_Id, Traject, StartFactNr, EindFactNr, BijstelFactNr) values"
                 " (1, 6, 'U-1', 'U-2', ''), (1, 0, 'U-2', '', '');"
                 "insert into uwvjobtraject (Client_Id, Traject, Factuur1Nr, Factuur3Nr) values (1, 1, 'J-1', 'J-3');"
                 "insert into factuur (Ident, FactNum, FactDate, Product, Traject_Id) values (1, 'C-1', '2026-10-25', 1, 20),"
                 " (2, 'U-1', '2026-10-25', 3, 0), (3, 'U-2', '2026-10-26', 3, 0), (4, 'J-3', '2026-10-25', 5, 0),"
                 " (5, 'U-9', '2026-10-25', 3, 0);"
                 "insert into factreg (Fact_Id, Aantal, Prijs) values (1, 1, 10), (2, 1, 20), (3, 1, 30), (4, 1, 40), (5, 1, 50)");
    struct Case {
        int product;
        QStringList lines;
    };
    // The heading comes from the kind of contract or trajectory, the fourth column from the place
    // where the invoice number was found. U-2 is the start invoice of one trajectory and the end
    // invoice of the other; it is printed once, as Eindfactuur under Werkbehoud. A contract
    // invoice has no type and shows "---".
    const Case cases[] = {
        {1, {"Traject: Onderaanneming", "Aarts, R1 | 25-10-2026 | C-1 | --- | 10,00"}},
        {3, {"Traject: Werkbehoud", "Aarts, R1 | 25-10-2026 | U-1 | Startfactuur | 20,00",
             "Aarts, R1 | 26-10-2026 | U-2 | Eindfactuur | 30,00"}},
        {5, {"Traject: Contract", "Aarts, R1 | 25-10-2026 | J-3 | Strippenkaartfactuur | 40,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        TFTrajectOmzetRep rep;
        ASSERT_EQ(rep.Prepare(0, c.product, QDate(2026, 10, 1), QDate(2026, 10, 31)), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        QStringList body;
        for (const QString& l : dump.split('\n'))
            if (l.startsWith("Traject:") || l.startsWith("Aarts")) body << l;
        EXPECT_EQ(body, c.lines) << dump.toStdString();
    }
    // One region selected: only its clients, though the user may see both.
    const auto& regios = FObj_Regio->Regios();
    // SetIndex takes a position in the list, not a region number, so the position of region 2 is
    // looked up first. This part comes after the cases above because the selection would keep
    // Aarts out of them as well.
    for (int i = 0; i < regios.size(); ++i)
        if (regios[i].Regio_Id == 2) FObj_Regio->SetIndex(i);
    // Without this check a selection that did not take effect would be noticed only later, as an
    // unexpected preview.
    ASSERT_EQ(FObj_Regio->GetRegioId(), 2);
    // Aarts lives in region 1: nothing to show, and the user is told so.
    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, TFTrajectOmzetRep::NoRows(), ui::mrOk);
    TFTrajectOmzetRep south;
    // PrintUWV takes no service number. Aarts does have UWV invoices in October, so it is the
    // selected region that leaves the report empty.
    south.PrintUWV(0, QDate(2026, 10, 1), QDate(2026, 10, 31));
    EXPECT_FALSE(south.Shown());
    EXPECT_FALSE(south.Failed());
    EXPECT_EQ(driver.Shown(), 0);
}

// ---- planning ------------------------------------------------------------------------------------

TEST_F(ServiceReportsTest, PlanningListsEachTaskOfThePeriodOnceAndLeavesRepeatedValuesBlank) {
    SetRights({54});  // all clients of the general trajectories
    Client(1, "Aarts");
    Client(2, "Bos");
    // Of the nine tasks five lines remain. The second evaluation of 29 March merges with its
    // equal, and 1 April, the inactive task and the task of product 3 fall out. Bos has employee
    // 11 as first responsible, so his line shows another name than that of Aarts.
    CustomerExec("insert into alg (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 11);"
                 "insert into alg_soort (Ident, Oms) values (1, 'Coaching');"
                 "insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate) values"
                 " (10, 1, 1, '2026-01-01', '2026-12-31'), (11, 2, 1, '2026-02-01', '2026-06-30');"
                 // Plans on the first and the last day; two equal evaluations (one line) and a done
                 // one; one task just outside, one inactive, one of another service.
                 "insert into dossier_taken (Client_Id, Product, Traject_Id, Cat, Datum, Gereed, Active) values"
                 " (1, 7, 10, 1, '2026-03-01', 1, 1), (1, 7, 10, 1, '2026-03-31', 0, 1), (1, 7, 10, 2, '2026-03-29', 0, 1),"
                 " (1, 7, 10, 2, '2026-03-29', 0, 1), (1, 7, 10, 2, '2026-03-02', 1, 1), (1, 7, 10, 1, '2026-04-01', 0, 1),"
                 " (1, 7, 10, 1, '2026-03-10', 0, 0),"
                 " (1, 3, 10, 2, '2026-03-10', 0, 1), (2, 7, 11, 2, '2026-03-15', 1, 1)");
    TFPlanningRep rep;
    ASSERT_EQ(rep.Prepare(3, 7, QDate(2026, 3, 1), QDate(2026, 3, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    QStringList body;
    // A detail line ends in the task's date and Ja or Nee. Searching for that pair also finds the
    // lines whose first columns are blank.
    for (const QString& l : dump.split('\n'))
        if (l.contains("-2026 | Ja") || l.contains("-2026 | Nee")) body << l;
    // Within a client the task kinds follow each other, Evaluatie before Trajectplan, and open
    // tasks come before done ones: 29 March with Nee stands above 2 March with Ja. A line that
    // repeats the values above it keeps just its date and state. When the kind of task changes,
    // the trajectory and its dates are printed again, but not the client and the responsible
    // employee.
    EXPECT_EQ(body, (QStringList{"Aarts, R1 | Jan de Vries | Coaching | Evaluatie | 01-01-2026 | 31-12-2026 | 29-03-2026 | Nee",
                                 "02-03-2026 | Ja",
                                 "Coaching | Trajectplan | 01-01-2026 | 31-12-2026 | 31-03-2026 | Nee",
                                 "01-03-2026 | Ja",
                                 "Bos, R2 | Piet Bakker | Coaching | Evaluatie | 01-02-2026 | 30-06-2026 | 15-03-2026 | Ja"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("Planning overzicht (alle clienten)")) << dump.toStdString();
    // The form's title has the service in front, while the heading checked above names the choice
    // of clients.
    EXPECT_EQ(rep.QuickRep1().Title(), "Alg. traject-Planning overzicht");
    EXPECT_EQ(Dump(rep), dump) << "the blanks start afresh at every generation";
}

TEST_F(ServiceReportsTest, PlanningOfUwvTrajectoriesOnlyWithADecisionAndItsProgressReports) {
    Client(1, "Aarts");
    // Trajectories 30 and 32 have a decision, 31 has none. Of the five tasks three lines are
    // expected: the task of category 1 on trajectory 30 and the one on trajectory 31 drop out. The
    // start and end dates printed are those of the decision.
    CustomerExec("insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind) values"
                 " (30, 1, 6, 1, '2026-01-05', '2026-07-05'), (31, 1, 0, 0, '2026-01-05', '2026-07-05'),"
                 " (32, 1, 0, 1, '2026-07-06', '2027-01-05');"
                 // The second decided trajectory has two equal progress reports: each its own line.
                 "insert into dossier_taken (Client_Id, Product, Traject_Id, Cat, Datum, Gereed, Active) values"
                 " (1, 3, 30, 2, '2026-10-25', 0, 1), (1, 3, 30, 1, '2026-10-25', 0, 1), (1, 3, 31, 2, '2026-10-25', 0, 1),"
                 " (1, 3, 32, 2, '2026-10-25', 0, 1), (1, 3, 32, 2, '2026-10-25', 0, 1)");
    TFPlanningRep rep;
    // From and to are the same day, and the tasks of that day are still found: both ends of the
    // period count.
    ASSERT_EQ(rep.Prepare(0, 3, QDate(2026, 10, 25), QDate(2026, 10, 25)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    // The last line belongs to the second of the two equal reports on trajectory 32. It keeps its
    // own line, unlike the equal evaluations of a general trajectory, but its repeated columns are
    // blank.
    EXPECT_EQ(ServiceLines(dump, "| Nee"),
              (QStringList{"Aarts, R1 | Jan de Vries | Werkbehoud | Voortgang | 05-01-2026 | 05-07-2026 | 25-10-2026 | Nee",
                           "Naar Werk | Voortgang | 06-07-2026 | 05-01-2027 | 25-10-2026 | Nee", "25-10-2026 | Nee"}))
        << dump.toStdString();
    EXPECT_EQ(rep.QuickRep1().Title(), "UWV re-int-Planning overzicht");
    ui::ModalDriver driver;
    TFPlanningRep other;
    // Product 1 has no planning report: nothing is shown, and that does not count as a failure.
    other.Print(3, 1, QDate(2026, 10, 1), QDate(2026, 10, 31));
    EXPECT_FALSE(other.Shown());
    EXPECT_FALSE(other.Failed());
}

TEST_F(ServiceReportsTest, ARefusedQueryIsLoggedAndToldAndShowsNoReport) {
    // Each report with a table its statement reads taken away: logged with the form at level 1,
    // told, and no preview.
    struct Case {
        // The table taken away for the case.
        const char* table;
        // The name under which the failure must appear in the log.
        const char* where;
        // The form is made inside the function, so its whole life falls in the time the table is
        // away.
        std::function<bool()> run;  // true when nothing showed and the form failed
    };
    // Both halves are needed: a report without rows does not show either, but it has not failed.
    const auto ran = [](repform::TFRepForm& rep) { return !rep.Shown() && rep.Failed(); };
    const Case cases[] = {
        {"factreg", "TFTrajectOmzetRep.Print",
         [&] {
             TFTrajectOmzetRep rep;
             // Started through PrintAlg, yet the log is expected to name TFTrajectOmzetRep.Print.
             // No clients are inserted in this test; the missing table alone makes MariaDB refuse
             // the statement.
             rep.PrintAlg(3, QDate(2026, 1, 1), QDate(2026, 12, 31));
             return ran(rep);
         }},
        {"dossier_taken", "TFPlanningRep.Print",
         [&] {
             TFPlanningRep rep;
             rep.Print(3, 3, QDate(2026, 1, 1), QDate(2026, 12, 31));
             return ran(rep);
         }},
        {"ktores", "TFKTORep.Print",
         [&] {
             TFKTORep rep;
             rep.Print(3, 5, true, QDate(2026, 1, 1), QDate(2026, 12, 31));
             return ran(rep);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Empties the log, so that a line found afterwards belongs to this case and not to the one
        // before.
        CustomerExec("delete from syslog");
        CustomerExec(QString("rename table %1 to %1_weg_test").arg(c.table));
        // The expected message has to be announced before the report runs, because the report
        // gives it during the call.
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        ui::ModalDriver driver;
        const bool failed = c.run();
        // The table is put back straight after the run and before the checks, so that the next
        // case and later tests find it under its own name. Renaming keeps its definition, which
        // dropping it would lose.
        CustomerExec(QString("rename table %1_weg_test to %1").arg(c.table));
        EXPECT_TRUE(failed);
        EXPECT_EQ(driver.Shown(), 0);
        // Nothing pending means that the announced error message was really given.
        EXPECT_EQ(messages->Pending(), 0);
        // The leading 1 is the level and the text between the angle brackets the form with its
        // method, for example "1|<TFPlanningRep.Print>: ". On failure the whole log is printed.
        EXPECT_TRUE(Logged(QString("1|<%1>: ").arg(c.where))) << LogRows().join('\n').toStdString();
    }
}

}  // namespace
