// Tests of the contract, job-coaching and general-trajectory overviews on MariaDB (its session
// in ONLY_FULL_GROUP_BY): the indication list in its variants, the hours not yet invoiced, the
// invoice planning, the work in progress and the trajectories per commissioner, read back from
// the page model's text; and the three choosers offscreen.
#include "reports/clients/alg_reps.h"
#include "reports/clients/con_job_ind_rep.h"
#include "reports/clients/con_job_layout.h"

#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "core/ui/sel_dates.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The lines of a dump from the column captions to the page footer, blank ones left out.
QStringList ServiceLayoutLines(const QString& dump, const QString& captions) {
    // The dump is read line by line with one flag. "Zorggroep Drenthe" is the company name that
    // SetUp writes to syspar, so changing it there without changing it here would let footer lines
    // into the result.
    const QStringList all = dump.split('\n');
    QStringList out;
    bool in = false;
    for (const QString& l : all) {
        // The order of these three tests matters. The footer switches collecting off before the
        // append, and the caption switches it on after the append, so neither line lands in the
        // result. On a further page the next caption line starts collecting again.
        if (l.startsWith("Zorggroep Drenthe")) in = false;
        if (in && !l.trimmed().isEmpty()) out << l.trimmed();
        if (l.startsWith(captions)) in = true;
    }
    return out;
}

// Shared ground for the tests: SetUp empties the tables and lays down regions, one team, two
// employees and two commissioners, after which a test adds its own clients and service rows.
// Employee 5 prints as "Jan de Vries" and 11 as "Piet Bakker", the names the expected lines rely
// on.
class ServiceLayoutsTest : public coretest::ReportDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // StartReports receives the whole seed as one SQL text, deletes first, so the fixed Idents
        // below cannot collide with rows left by an earlier test. The macro leaves SetUp when a
        // fatal failure occurs inside the call.
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from pgb; delete from job; delete from alg; delete from indhistory;"
            " delete from algtraject; delete from alg_soort; delete from alg_factplan; delete from factuur; delete from factreg;"
            " delete from logboek; delete from product_tarief; delete from opdrachtgevers; delete from opdr_cp;"
            " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from rol_rechten;"
            " delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3);"
            "insert into opdrachtgevers (Ident, Naam, DebNr) values (1, 'Gemeente Assen', 101), (2, 'Gemeente Emmen', 102);"));
    }
    // A client of the contract, job-coaching and general-trajectory services, first responsible 5.
    static void Client(int ident, const QString& name, const QString& town = "Assen", int herindicatie = 0) {
        // One call gives the client a row in all three service tables, so the same client can turn
        // up in contract, job-coaching and trajectory reports. The %1 placeholder is filled
        // throughout, also in the first name: Client(1, "Aarts") is printed as "Aarts, R1". A
        // herindicatie of 1 is stored with the contract service alone.
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = 1, Active = 1,"
                    " Woonplaats = '%3', pPGB = 1, pJob = 1, pAlg = 1;"
                    "insert into pgb (Client_Id, Status, Verantw1_Id, Herindicatie) values (%1, 3, 5, %4);"
                    "insert into job (Client_Id, Status, Verantw1_Id) values (%1, 4, 5);"
                    "insert into alg (Client_Id, Status, Verantw1_Id) values (%1, 3, 5)")
                .arg(ident)
                .arg(name, town)
                .arg(herindicatie));
    }
    // Generate runs anew at every call, so two dumps of one form are two full passes over its
    // data. The first test uses this to check that totals are reset.
    static QString Dump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
};

// This is the first of two caption rows. Collecting starts right after it, which is why the
// expected lists open with the second row, "Begindatum | Einddatum | ...".
const QString kIndCaptions = "Nr. | Client | Woonplaats | Traject | 1st verantw.";

// ---- the indication list --------------------------------------------------------------------------

TEST_F(ServiceLayoutsTest, TheIndicationListOnAReferenceDateGroupsByCommissionerWithItsOwnWeekTotal) {
    // Aarts ends up under both commissioners and Bos under one. Together with the rows of another
    // service, a deleted row and a row that ended too early, this covers the selection and the
    // grouping in one list.
    Client(1, "Aarts");
    Client(2, "Bos", "Emmen");
    // Aarts has an indication of each commissioner; Bos one ended the day before; 7:20 hours
    // at 33,33 is 244,42 a week (the product rounded to the cent).
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, ProdCode, ToewijzingNummer, Ondersteuning,"
                 " BudgetUren, UurTarief) values"
                 " (1, 1, '2026-01-01', '2026-12-31', 1, 'C01', 'T1', 'Begeleiding', 7.333333, 33.33),"
                 " (1, 1, '2026-03-29', '2026-03-29', 2, 'C02', 'T2', 'Dagbesteding', 2, 50),"
                 " (2, 1, '2026-01-01', '2026-03-28', 1, 'C01', 'T3', 'Begeleiding', 4, 40),"
                 " (2, 1, '2026-03-01', '2026-06-30', 1, 'C03', 'T4', 'Ambulant', 3, 40),"
                 " (2, 2, '2026-01-01', '2026-12-31', 1, 'J01', 'T5', 'Jobcoaching', 9, 10),"
                 " (2, 1, '2026-01-01', '2026-12-31', 1, 'C09', 'T6', 'Weg', 9, 10)");
    // T6 matches the reference date and the contract service, so the Deleted flag is the one thing
    // that keeps it out. If it were counted, Gemeente Assen would gain 9 x 10 = 90,00.
    CustomerExec("update indhistory set Deleted = 1 where ToewijzingNummer = 'T6'");
    // The arguments used here are client filter 3 (all clients), service 1 (contract, matched with
    // ZinPGB) and list type 0 (on a reference date). Both dates carry the same day for this type.
    TFConJobIndRep rep;
    // The last Sunday of March.
    ASSERT_EQ(rep.Prepare(3, 1, 0, QDate(2026, 3, 29), QDate(2026, 3, 29)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    // Assen adds 244,42 and 3 x 40 = 120,00 to 364,42; with the 100,00 of Emmen the week comes to
    // 464,42, and four weeks to 1.857,68. The running number counts on across commissioners, so
    // Aarts is 1 in the first group and 3 in the second. T2 begins and ends on the reference date
    // and is included, so both bounds count.
    EXPECT_EQ(ServiceLayoutLines(dump, kIndCaptions),
              (QStringList{"Begindatum | Einddatum | Productcode | Toewijzing | Indicatie | Uren | Weektarief", "Gemeente Assen",
                           "1 | Aarts, R1 | Assen | Contract Actief | Jan de Vries",
                           "01-01-2026 | 31-12-2026 | C01 | T1 | Begeleiding | 7,33 | 244,42",
                           "2 | Bos, R2 | Emmen | Contract Actief | Jan de Vries", "01-03-2026 | 30-06-2026 | C03 | T4 | Ambulant | 3,00 | 120,00",
                           "Totale week omzet Gemeente Assen | €  364,42", "Gemeente Emmen",
                           "3 | Aarts, R1 | Assen | Contract Actief | Jan de Vries",
                           "29-03-2026 | 29-03-2026 | C02 | T2 | Dagbesteding | 2,00 | 100,00", "Totale week omzet Gemeente Emmen | €  100,00",
                           "Totale week omzet: | €  464,42", "Totale periode omzet (4 weken): | €  1.857,68"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("Contract Indicatielijst (Peildatum: 29-03-2026) (alle clienten)")) << dump.toStdString();
    // A total carried over from the first pass would print 928,84 instead of 464,42 here.
    EXPECT_EQ(Dump(rep), dump) << "the totals start afresh at every generation";

    // The same data with service 2 must give the ZinPGB 2 row, T5, at 9 x 10 = 90,00, and the
    // heading takes the client's job status, "JOB Actief", instead of the contract one.
    TFConJobIndRep job;
    job.Prepare(3, 2, 0, QDate(2026, 3, 29), QDate(2026, 3, 29));
    const QStringList jobLines = ServiceLayoutLines(Dump(job), kIndCaptions);
    EXPECT_TRUE(jobLines.contains("1 | Bos, R2 | Emmen | JOB Actief | Jan de Vries")) << jobLines.join('\n').toStdString();
    EXPECT_TRUE(jobLines.contains("01-01-2026 | 31-12-2026 | J01 | T5 | Jobcoaching | 9,00 | 90,00"));
}

TEST_F(ServiceLayoutsTest, TheReindicationListShowsAFutureIndicationInItalicsWithoutAmount) {
    // The 1 sets Herindicatie on the contract service, which is what brings Aarts into list type
    // 2. Bos has a current indication as well but keeps the default 0 and must stay out.
    Client(1, "Aarts", "Assen", 1);
    Client(2, "Bos");  // no re-indication
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, ProdCode, Ondersteuning, BudgetUren, UurTarief)"
                 " values (1, 1, '2026-01-01', '2026-10-25', 1, 'C01', 'Begeleiding', 2, 40),"
                 " (1, 1, '2026-10-26', '2027-10-25', 1, 'C01', 'Begeleiding', 3, 40), (1, 1, '2025-01-01', '2025-12-31', 1, 'C00', 'Oud', 1, 40),"
                 " (2, 1, '2026-01-01', '2026-12-31', 1, 'C01', 'Begeleiding', 2, 40)");
    TFConJobIndRep rep;
    // The report's own today is fixed on the last day of the first indication. That one still
    // counts as current on its end date, and the one starting a day later counts as future.
    rep.Vandaag = QDate(2026, 10, 25);
    ASSERT_EQ(rep.Prepare(3, 1, 2, rep.Vandaag, rep.Vandaag), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    // The three indications come newest first, each in a different state. The future one prints
    // its hours but no amount, the current one 2 x 40 = 80,00, and the one that ended in 2025
    // neither hours nor amount. The week total is therefore 80,00 and the four weeks 320,00. No
    // ToewijzingNummer was stored, so that cell is missing from the lines.
    EXPECT_EQ(ServiceLayoutLines(dump, kIndCaptions),
              (QStringList{"Begindatum | Einddatum | Productcode | Toewijzing | Indicatie | Uren | Weektarief",
                           "1 | Aarts, R1 | Assen | Contract Actief | Jan de Vries", "26-10-2026 | 25-10-2027 | C01 | Begeleiding | 3,00",
                           "01-01-2026 | 25-10-2026 | C01 | Begeleiding | 2,00 | 80,00", "01-01-2025 | 31-12-2025 | C00 | Oud",
                           "Totale week omzet: | €  80,00", "Totale periode omzet (4 weken): | €  320,00"}))
        << dump.toStdString();
    // Italics are not visible in a text dump, so the font is read from the layout itself: LBeginF
    // is the label in italics and LBegin the upright one.
    EXPECT_TRUE(rep.QuickRep1().ItemAs<report::Label>("LBeginF").FontSpec()->italic);
    EXPECT_FALSE(rep.QuickRep1().ItemAs<report::Label>("LBegin").FontSpec()->italic);
}

TEST_F(ServiceLayoutsTest, TheRunningOutListTakesEachClientsNewestIndicationAndTheYearOverviewHasNoSummary) {
    // Counted from 29 March 2026, 84 days run to 21 June. The end dates 31 May (63 days) and 30
    // April (32 days) fall inside, while Bos's newest indication ends in December 2027.
    Client(1, "Aarts", "Assen", 1);  // newest ends within 84 days, with re-indication requested
    Client(2, "Bos");                // newest runs on: left out, also its older one that runs out
    Client(3, "Claes");              // ends within 84 days, a follow-up planned
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, ProdCode, Ondersteuning, BudgetUren, UurTarief)"
                 " values (1, 1, '2026-01-01', '2026-05-31', 1, 'C01', 'Begeleiding', 2, 40),"
                 " (2, 1, '2026-03-01', '2027-12-31', 1, 'C02', 'Lang', 2, 40), (2, 1, '2026-01-01', '2026-04-30', 1, 'C03', 'Kort', 2, 40),"
                 " (3, 1, '2026-02-01', '2026-04-30', 1, 'C04', 'Ambulant', 1, 40), (3, 1, '2026-04-30', '2026-12-31', 1, 'C05', 'Vervolg', 1, 40)");
    // A case is one call of Prepare: type is the list type, van and tot are its dates, and lines
    // is the complete expected body, so an extra or missing line fails too.
    struct Case {
        int type;
        QDate van, tot;
        QStringList lines;
    };
    const QString head = "Begindatum | Einddatum | Productcode | Toewijzing | Indicatie | Uren | Weektarief";
    // In the running-out case Claes's follow-up C05 has not begun on 29 March, so C04 is still the
    // one listed, with the planned follow-up as a remark. The totals are 80 + 40 = 120 a week and
    // 480 for four weeks. In the 2027 case C02 alone reaches into the year, and the list ends
    // without total lines.
    const Case cases[] = {
        {1, QDate(2026, 3, 29), QDate(2026, 3, 29),
         {head, "1 | Aarts, R1 | Assen | Contract Actief | Jan de Vries",
          "01-01-2026 | 31-05-2026 | C01 | Begeleiding (Herindicatie aangevraagd) | 2,00 | 80,00",
          "2 | Claes, R3 | Assen | Contract Actief | Jan de Vries",
          "01-02-2026 | 30-04-2026 | C04 | Ambulant (Vervolg indicatie gepland) | 1,00 | 40,00", "Totale week omzet: | €  120,00",
          "Totale periode omzet (4 weken): | €  480,00"}},
        {4, QDate(2027, 1, 1), QDate(2027, 12, 31),
         {head, "1 | Bos, R2 | Assen | Contract Actief | Jan de Vries", "01-03-2026 | 31-12-2027 | C02 | Lang | 2,00 | 80,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TFConJobIndRep rep;
        // Today is set to the start date of the case, so the lists are judged from that day and
        // not from the day the test runs.
        rep.Vandaag = c.van;
        ASSERT_EQ(rep.Prepare(3, 1, c.type, c.van, c.tot), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_EQ(ServiceLayoutLines(dump, kIndCaptions), c.lines) << dump.toStdString();
    }
    // The year list has to name its whole period in the title, where the type 0 list names a
    // single reference date. This is checked on a separate form because the forms in the loop are
    // gone by now.
    TFConJobIndRep year;
    year.Prepare(3, 1, 4, QDate(2027, 1, 1), QDate(2027, 12, 31));
    EXPECT_TRUE(Dump(year).contains("Contract Indicatielijst (Periode van 01-01-2027 t/m 31-12-2027) (alle clienten)"));
}

// ---- the hours not yet invoiced -------------------------------------------------------------------

TEST_F(ServiceLayoutsTest, UnbilledHoursAtTheIndicationsRateOrTheProductTariffOfTheirDate) {
    // Aarts covers a rate taken from the indication and one taken from the tariff table; Bos
    // covers hours older than the first tariff and a client whose first row has nothing to print.
    Client(1, "Aarts");
    Client(2, "Bos");
    // Source_Id 40 in the log rows points to this indication, whose rate of 33,33 then goes before
    // the tariff of 60. Rows with Source_Id 0 fall back on product_tarief, taking the row in force
    // on their own date: 31 March still gets 60 and not the 70 from 1 April.
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, UurTarief) values (40, 1, 1, '2026-01-01', '2026-12-31', 33.33);"
                 // The tariff from 1 March; the later row of the same day holds.
                 "insert into product_tarief (Product, StartDatum, Tarief) values (1, '2026-03-01', 50), (1, '2026-03-01', 60),"
                 " (1, '2026-04-01', 70), (5, '2026-01-01', 99);"
                 "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Week, Uren, Gedeclareerd) values"
                 " (1, 5, 1, 40, '2026-03-29', 13, 7.333333, 0),"  // 7:20 at 33,33
                 " (1, 11, 1, 0, '2026-03-31', 14, 1.5, 0),"       // at 60 on 31 March
                 " (1, 5, 1, 0, '2026-03-30', 14, 0, 0),"          // no hours: not printed
                 " (1, 5, 1, 40, '2026-03-20', 12, 2, 1),"         // invoiced
                 " (2, 5, 1, 0, '2026-02-26', 9, 0, 0),"           // no hours on the client's first day
                 " (2, 5, 1, 0, '2026-02-27', 9, 2, 0),"           // before any tariff: 0
                 " (2, 5, 2, 0, '2026-03-02', 10, 3, 0)");         // job coaching
    TFConTegoedRep rep;
    // The end date is part of the period: the row of 31 March must be listed.
    ASSERT_EQ(rep.Prepare(3, 1, QDate(2026, 2, 1), QDate(2026, 3, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    // Aarts gets 244,42 + 1,5 x 60 = 334,42. The client name is printed on the first line of the
    // group alone. For Bos the row of 26 February has no hours and is skipped, so the name must
    // move on to the line of the 27th instead of vanishing with it.
    EXPECT_EQ(ServiceLayoutLines(dump, "Cliënt | Medewerker"),
              (QStringList{"Aarts, R1 | Jan de Vries | 29-03-2026 | 13 | 7,33 | 244,42", "Piet Bakker | 31-03-2026 | 14 | 1,50 | 90,00",
                           "Totaal Aarts, R1: | 8,83 | 334,42", "Bos, R2 | Jan de Vries | 27-02-2026 | 9 | 2,00 | 0,00",
                           "Totaal Bos, R2: | 2,00 | 0,00", "Totaal: | 10,83 | 334,42"}))
        << dump.toStdString();
    // The total is kept in whole minutes: 440 + 90 + 120 = 650, which prints as 10,83 hours. The
    // skipped, invoiced and job-coaching rows must not be in it.
    EXPECT_EQ(rep.TotMinuten, 650);
    EXPECT_TRUE(dump.contains("Contract: uren tegoedlijst (alle clienten)"));
    EXPECT_TRUE(dump.contains("van  01-02-2026 t/m 31-03-2026")) << dump.toStdString();
}

// ---- the general-trajectory reports -------------------------------------------------------------

TEST_F(ServiceLayoutsTest, WorkInProgressValuesHourlyAndFixedPriceTrajectoriesAtThePeriodEnd) {
    // The four clients separate the cases of the calculation: an hourly trajectory partly
    // invoiced, an hourly one not invoiced, and two equal fixed-price ones of which one has an
    // invoice. Aarts also has a trajectory of zero days, which must not upset the elapsed share.
    Client(1, "Aarts");
    Client(2, "Bos");
    Client(3, "Claes");
    Client(4, "Dijk");
    // Dijk gets another first responsible than the other three, so the filter on the user's own
    // clients at the end of the test has someone to leave out.
    CustomerExec("update alg set Verantw1_Id = 11 where Client_Id = 4");
    SetRights({54});  // all clients of the general trajectories
    CustomerExec("insert into alg_soort (Ident, Oms) values (1, 'Coaching');"
                 "insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate, TrajectType, Tarief) values"
                 " (10, 1, 1, '2026-01-01', '2026-12-31', 1, 80),"   // hourly, 300 invoiced
                 " (11, 2, 1, '2026-01-01', '2026-12-31', 1, 61.37),"  // hourly, nothing invoiced
                 " (12, 3, 1, '2026-01-20', '2026-04-30', 0, 0),"    // 100 days, 50 elapsed on 11 March
                 " (13, 4, 1, '2026-01-20', '2026-04-30', 0, 0),"    // the same, nothing invoiced yet
                 " (14, 1, 1, '2026-03-01', '2026-03-01', 0, 0);"    // begin is end
                 "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values (1, 7, 10, '2026-03-01', 7.333333),"
                 " (1, 7, 10, '2026-03-10', 2.666667), (1, 7, 10, '2026-03-12', 5),"
                 // 2:13 at 61,37: 136,04 as the invoice will price it, not 2,22 x 61,37
                 " (2, 7, 11, '2026-02-01', 2.216667);"
                 "insert into alg_factplan (Traject_Id, FactDatum, FactNum, Bedrag) values (10, '2026-02-01', 'A-1', 300),"
                 " (12, '2026-02-01', 'A-2', 1000), (12, '2026-05-01', '', 1000), (13, '2026-05-01', '', 1000), (14, '2026-03-01', '', 50);"
                 "insert into factuur (Ident, FactNum, FactDate, Product, Regio_Id) values (1, 'A-1', '2026-02-01', 7, 2), (2, 'A-2', '2026-02-01', 7, 2);"
                 "insert into factreg (Fact_Id, Aantal, Prijs) values (1, 3, 100), (2, 1, 1000)");
    TFAlgOHWRep rep;
    // The second date is the day of valuation. Hours logged on 12 March stay out, and the elapsed
    // share of a fixed price is measured up to 11 March.
    ASSERT_EQ(rep.Prepare(3, QDate(2026, 3, 1), QDate(2026, 3, 11)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    // Aarts has 7:20 + 2:40 = 10 hours at 80, so 800 less 300 invoiced leaves 500. Dijk has half
    // of a planned 1.000. Claes comes to zero and gets no line, nor does trajectory 14. The total
    // is 500 + 136,04 + 500 = 1.136,04.
    EXPECT_EQ(ServiceLayoutLines(dump, "einde periode"),
              (QStringList{"Aarts, R1 | Coaching | 01-01-2026 | 31-12-2026 | 10,00 | 300,00 | 500,00",
                           "Bos, R2 | Coaching | 01-01-2026 | 31-12-2026 | 2,22 | --- | 136,04",
                           "Dijk, R4 | Coaching | 20-01-2026 | 30-04-2026 | 0,00 | --- | 500,00", "Totaal: | 1.136,04"}))
        << dump.toStdString();
    // Claes has no line in the dump, so the computed value is looked up under trajectory 12. This
    // proves that it was worked out to zero and not simply skipped.
    EXPECT_TRUE(rep.Values.value(12).ohw.IsZero()) << "half of 2.000 less the 1.000 invoiced";
    EXPECT_TRUE(dump.contains("Algemeen traject OHW overzicht (alle clienten)"));
    // The primary clients of the user: not Dijk.
    TFAlgOHWRep own;
    // Filter 0 replaces filter 3 with the same dates, so Dijk's absence comes from the filter and
    // not from the period.
    own.Prepare(0, QDate(2026, 3, 1), QDate(2026, 3, 11));
    EXPECT_FALSE(Dump(own).contains("Dijk")) << "the work in progress follows its client filter";
}

TEST_F(ServiceLayoutsTest, TheInvoicePlanningAndTheTrajectoriesPerCommissioner) {
    Client(1, "Aarts");
    Client(2, "Bos");
    // Bos is moved to the other employee, which makes the two filters of the invoice planning
    // below give different lines.
    CustomerExec("update alg set Verantw1_Id = 11 where Client_Id = 2");
    SetRights({54});
    CustomerExec("insert into opdr_cp (Ident, Opdr_Id, Naam, eMail) values (3, 1, 'Els', 'els@assen.nl');"
                 "insert into algtraject (Ident, Client_Id, Omschrijving, BeginDate, EndDate, OrderNr, Opdr_Id, CP_Id) values"
                 " (10, 1, 'Werk', '2026-01-01', '2026-10-25', 'O-1', 1, 3), (11, 2, 'Zorg', '2026-02-01', '2026-10-31', 'O-2', 1, 0),"
                 " (12, 1, 'Los', '2026-03-01', '2026-10-01', '', 0, 0), (13, 2, 'Vrij', '2026-04-01', '2026-10-02', '', 0, 0),"
                 " (14, 1, 'Later', '2026-04-01', '2026-11-01', '', 1, 0);"
                 "insert into alg_factplan (Traject_Id, FactDatum, FactNum, VanDate, TotDate, Bedrag) values"
                 " (10, '2026-10-01', 'A-7', '2026-09-01', '2026-09-30', 333.33), (11, '2026-10-31', '', '2026-10-01', '2026-10-31', 100),"
                 " (10, '2026-11-01', '', '2026-10-01', '2026-10-31', 5)");
    TFTrajectOpdrRep opdr;
    // Trajectories are picked by their end date, both bounds included: the ones ending on 1 and 31
    // October are listed. Trajectory 14 runs through the whole of October but ends on 1 November
    // and is left out.
    ASSERT_EQ(opdr.Prepare(QDate(2026, 10, 1), QDate(2026, 10, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(opdr);
    // Trajectories with Opdr_Id 0 come first under "Geen opdrachtgever", a text repeated on each
    // of their lines. A real commissioner is named once, so the O-2 line starts at its order
    // number. It also has no contact, since its CP_Id is 0.
    EXPECT_EQ(ServiceLayoutLines(dump, "Opdrachtgever | Deb.nr."),
              (QStringList{"Geen opdrachtgever | Los | 01-03-2026 | 01-10-2026", "Geen opdrachtgever | Vrij | 01-04-2026 | 02-10-2026",
                           "Gemeente Assen | 101 | O-1 | Werk | 01-01-2026 | 25-10-2026 | Els | els@assen.nl",
                           "O-2 | Zorg | 01-02-2026 | 31-10-2026"}))
        << dump.toStdString();

    struct Case {
        int filter;
        QStringList lines;
    };
    // Planning rows are chosen by FactDatum, so the row of 1 November is missing from both cases
    // although its trajectory qualifies. A row without an invoice number shows "---". Filter 3
    // lists both clients, and filter 0 drops Bos.
    const Case cases[] = {
        {3, {"01-10-2026 | A-7 | Aarts, R1 | 01-09-2026 - 30-09-2026 | 333,33", "31-10-2026 | --- | Bos, R2 | 01-10-2026 - 31-10-2026 | 100,00"}},
        {0, {"01-10-2026 | A-7 | Aarts, R1 | 01-09-2026 - 30-09-2026 | 333,33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        TFAlgFactuurRep rep;
        ASSERT_EQ(rep.Prepare(c.filter, QDate(2026, 10, 1), QDate(2026, 10, 31)), repform::TFRepForm::Outcome::Show);
        const QString d = Dump(rep);
        EXPECT_EQ(ServiceLayoutLines(d, "Factuurdatum |"), c.lines) << d.toStdString();
        EXPECT_TRUE(d.contains("Periode: 01-10-2026 t/m 31-10-2026")) << d.toStdString();
    }
}

// ---- the choosers ---------------------------------------------------------------------------------

TEST_F(ServiceLayoutsTest, TheChoosersShowThePickersOfEachItemSetTheirDefaultsOnceAndCancelRunsNothing) {
    // The choosers work with the real date, so both indications run from 2020 to 2100 to be
    // current whenever the test runs. Their descriptions differ, which shows later that each
    // chooser printed its own service.
    Client(1, "Aarts");
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, Ondersteuning, BudgetUren, UurTarief) values"
                 " (1, 1, '2020-01-01', '2100-01-01', 1, 'Begeleiding', 2, 40), (1, 2, '2020-01-01', '2100-01-01', 1, 'Coaching', 2, 40)");
    // Overzichten opens its form modally and does not return until that is closed. What the driver
    // must do with a form is therefore registered before the call.
    ui::ModalDriver driver;
    const QDate today = QDate::currentDate();
    // Only the year and month of this date are used below. That matters at the end of a month,
    // where addMonths cuts the day back: 31 March becomes 28 or 29 February.
    const QDate prev = today.addMonths(-1);
    // The three flags tell which picker belongs to an item: the reference date, the period or the
    // year. An item with none set must hide all three.
    struct PickerCase {
        int item;
        bool datum, periode, jaar;
    };
    {
        TFConLayout con;
        driver.ExpectForm<TFConLayout>([&](TFConLayout& l) {
            EXPECT_EQ(l.windowTitle(), "Zorgcontract overzichten");
            EXPECT_EQ(l.ItemIndex(), TFConLayout::IndActueel);
            EXPECT_EQ(l.EDatum->date(), today);
            // The default period is the whole previous month, from its first to its last day.
            EXPECT_EQ(l.FrSelDates1->GetBeginDate(), QDate(prev.year(), prev.month(), 1));
            EXPECT_EQ(l.FrSelDates1->GetEndDate(), QDate(prev.year(), prev.month(), prev.daysInMonth()));
            ASSERT_EQ(l.cbYears->count(), 12);
            EXPECT_EQ(l.cbYears->itemText(0), QString::number(today.year() + 1));
            EXPECT_EQ(l.cbYears->currentText(), QString::number(today.year()));
            EXPECT_EQ(l.ItemIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
            for (const PickerCase& c : {PickerCase{0, true, false, false}, PickerCase{1, false, false, false},
                                        PickerCase{3, false, true, false}, PickerCase{5, false, true, false},
                                        PickerCase{6, false, true, false}, PickerCase{8, false, false, false},
                                        PickerCase{4, false, false, true}, PickerCase{9, false, true, false},
                                        PickerCase{10, false, true, false}, PickerCase{11, false, false, false},
                                        PickerCase{13, false, true, false}}) {
                SCOPED_TRACE(c.item);
                // The buttons are clicked in sequence on one open form, so each step also checks
                // that the picker of the previous item disappears again.
                l.Items->button(c.item)->click();
                // Visibility is asked relative to the form, so the answer depends on what the
                // chooser hid or showed and not on a window being on screen.
                EXPECT_EQ(l.GbDatum->isVisibleTo(&l), c.datum);
                EXPECT_EQ(l.GbPeriode->isVisibleTo(&l), c.periode);
                EXPECT_EQ(l.GBYear->isVisibleTo(&l), c.jaar);
            }
            // This date differs from the default and is left behind on cancelling. The second
            // opening uses it to tell kept values from defaults set again.
            l.EDatum->setDate(QDate(2026, 3, 29));
            ui::drive::Click(l.BNOK);
        });
        con.Overzichten(3, 1);
        // Nothing pending proves that the handler ran, since its checks would otherwise be passed
        // over in silence. The count of one form shown proves that no preview followed.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(driver.Shown(), 1) << "\"Annuleren\" runs no report";
        QString dump;
        driver.ExpectForm<TFConLayout>([&](TFConLayout& l) {
            // Item 13 was the last one clicked in the loop. It is still selected although that
            // round ended with "Annuleren", because the same chooser object is opened again.
            EXPECT_EQ(l.ItemIndex(), 13) << "the last choice stays";
            EXPECT_EQ(l.EDatum->date(), QDate(2026, 3, 29));
            l.Items->button(TFConLayout::IndActueel)->click();
            ui::drive::Click(l.BOK);
        });
        // The preview is the second form to appear, after the chooser closes with BOK. Its text
        // must be copied inside the handler, while the form is open; closing it then lets
        // Overzichten return.
        driver.Expect("FPreview", [&](ui::Form& form) {
            dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
            form.SetModalResult(ui::mrCancel);
        });
        con.Overzichten(3, 1);
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(dump.contains("Contract Indicatielijst (Peildatum: 29-03-2026) (alle clienten)")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Begeleiding")) << dump.toStdString();
    }
    {
        TFJobLayout job;
        QString dump;
        driver.ExpectForm<TFJobLayout>([&](TFJobLayout& l) {
            EXPECT_EQ(l.windowTitle(), "Cliënten overzichten");
            EXPECT_EQ(l.ItemIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
            // Going from a period item to a year item must swap the two pickers, not add one to
            // the other.
            l.Items->button(TFJobLayout::IndTijdBudget)->click();
            EXPECT_TRUE(l.GbPeriode->isVisibleTo(&l));
            l.Items->button(TFJobLayout::IndJaar)->click();
            EXPECT_TRUE(l.GBYear->isVisibleTo(&l));
            EXPECT_FALSE(l.GbPeriode->isVisibleTo(&l));
            ui::drive::Click(l.BOK);
        });
        driver.Expect("FPreview", [&](ui::Form& form) {
            dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
            form.SetModalResult(ui::mrCancel);
        });
        // The third argument is a client number, kept in ClientId. Service 2 selects the ZinPGB 2
        // indication, so "Coaching" is printed here. The year picker is left untouched, so the
        // title starts at 1 January of the current year.
        job.Overzichten(3, 2, 1);
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(job.ClientId, 1);
        EXPECT_TRUE(dump.contains("JOB Indicatielijst (Periode van 01-01-" + QString::number(today.year()))) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Coaching")) << dump.toStdString();
    }
    {
        TFAlgLayout alg;
        driver.ExpectForm<TFAlgLayout>([&](TFAlgLayout& l) {
            EXPECT_EQ(l.windowTitle(), "Traject overzichten");
            EXPECT_EQ(l.ItemIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
            EXPECT_EQ(l.ItemIndex(), TFAlgLayout::TijdBudget) << "the time budget is the first choice";
            EXPECT_EQ(l.BNOK->text(), "Annuleren");
            EXPECT_EQ(l.FrSelDates1->GetBeginDate(), QDate(prev.year(), prev.month(), 1));
            EXPECT_TRUE(l.gbDates->isVisibleTo(&l));
            EXPECT_TRUE(l.rbNee->isChecked());
            // This loop and the next divide the eleven items between them: eight show the dates
            // and three hide them. The choice about remarks belongs to KTO alone, so it is checked
            // at every item of this loop.
            for (int item : {0, 2, 3, 4, 5, 7, 9, 10}) {
                l.Items->button(item)->click();
                EXPECT_TRUE(l.gbDates->isVisibleTo(&l)) << item;
                EXPECT_EQ(l.rgToelichting->isVisibleTo(&l), item == TFAlgLayout::KTO) << item;
            }
            for (int item : {1, 6, 8}) {
                l.Items->button(item)->click();
                EXPECT_FALSE(l.gbDates->isVisibleTo(&l)) << item;
            }
            ui::drive::Click(l.BNOK);
        });
        alg.Overzichten(3, 7);
        // The chooser is left through "Annuleren". No preview was registered, and the empty queue
        // shows that the checks above were really carried out.
        EXPECT_EQ(driver.Pending(), 0);
    }
}

}  // namespace
