// The declaration overviews on MariaDB, read through the report engine's text dump, on one small
// fixture: processed and unprocessed headers, credit and rejected lines, adults and youth, two
// regions of which the user sees one, every unit, a range across the turn of the year, and
// registrations open, partly declared, fully declared and blocked.
#include "declarations/reports/wmo_decl_list_reps.h"
#include "declarations/reports/wmo_jaar_reps.h"
#include "declarations/reports/wmo_layout.h"
#include "declarations/reports/wmo_omzet_rep.h"
#include "declarations/reports/wmo_prodcode_reps.h"
#include "declarations/reports/decl_rep_common.h"

#include "core/procs/com_proc.h"
#include "core/data/enum.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "messaging/obj_wmo.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The tests run one report class after another on the rows that SetUp writes, and check the text
// each gives rather than its layout. A test calls Build with a period, Dump generates the document
// as text, and ExpectLines looks for expected and unwanted pieces of it. Where the way to the user
// matters, the test calls a Print method instead, with a ModalDriver and scripted messages
// standing in for the user. The expected amounts are worked out by hand from SetUp's rows, so a
// changed row there shifts the figures of several tests. Tests that need other rows change the
// tables first and rely on the next SetUp to refill them.
template <class T>
void Free(T*& p) {
    // Deleting null does nothing, so TearDown can pass globals that a test never made. The pointer
    // is taken by reference because the global itself has to become null: otherwise the next test
    // would find the address of a freed object.
    delete p;
    p = nullptr;
}

// Besides the rows it gives the tests a logged-in user with a limited view of the regions, and two
// helpers that turn a report into text and search it.
class DeclOverviewTest : public coretest::CoreDbTest {
protected:
    // The order matters: the base comes first, then the check that the database is there, then the
    // rows, and the application objects that read them last.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from indhistory; delete from clienten; delete from ondersteuning; delete from weeklogboek;"
            " delete from medewerkers; delete from wmo; delete from wmoreg; delete from groep_regios;"
            " delete from regios; delete from opdrachtgevers; delete from product_tarief;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (4, 1);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (7, 'Gemeente Assen', 1), (8, 'Gemeente Emmen', 1);"
            "insert into clienten (Ident, Roepnaam, AchterNaam, AchterNaamTV, Woonplaats, GebDatum, Regio_Id, Active, pZin, pOMD)"
            " values (1, 'Jan', 'Jansen', '', 'Assen', '1980-05-01', 1, 1, 1, 0),"
            " (2, 'Piet', 'Boer', 'de', 'Emmen', '2015-02-01', 1, 1, 0, 1),"
            " (3, 'Klaas', 'Zuidema', '', 'Zwolle', '1970-01-01', 2, 1, 1, 0);"
            "insert into medewerkers (Ident, Roepnaam, Naam, Gebruiker, Active) values (10, 'Els', 'Vries', 'els', 1);"
            // Travel is declared under product 5, indirect time is not; product 6 declares neither.
            "insert into ondersteuning (Ident, Product, Beschrijving, ReisTijdDeclareren, IndirecteTijdDecl) values"
            " (5, 0, 'Begeleiding', 1, 0), (6, 6, 'Dagbesteding', 0, 0);"
            "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) values"
            " (5, 9, '2025-01-01', 60, 1), (6, 9, '2025-01-01', 1, 0);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, O_Ident, ProdCode, Eh, Frequentie, Volume, BudgetUren,"
            " BeginDate, EndDate, twStatus, Volwassen) values"
            " (200, 1, 0, 7, 5, '07A01', 1, 2, 2.5, 2.5, '2026-01-01', '2026-12-31', 4, 1),"
            " (201, 2, 6, 8, 6, '45A12', 0, 2, 90, 0.25, '2026-03-01', '2026-06-30', 4, 0),"
            " (202, 3, 0, 7, 5, '07A01', 1, 2, 3, 3, '2026-01-01', '2026-12-31', 4, 1),"
            // starts in the middle of March and ends on its last day
            " (203, 1, 0, 8, 5, '07A02', 1, 2, 1.75, 1.75, '2026-03-16', '2026-03-31', 4, 1);"
            "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Month, Status, DeclDatum) values"
            " (100, 7, 1, 1, 2025, 10, 1, 2, '2025-11-05'), (101, 7, 1, 1, 2026, 3, 1, 2, '2026-04-03'),"
            " (102, 8, 1, 0, 2026, 1, 1, 2, '2026-02-04'), (103, 7, 1, 1, 2026, 2, 1, 1, '2026-03-04'),"
            " (104, 7, 2, 1, 2026, 1, 1, 2, '2026-02-04');"
            "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, ToewijzingNummer, Ind_Id, ProdCode,"
            " Eenheid, ProdAantal, FactuurBedrag, Crediet, Error, BeginDate, EndDate) values"
            " (1000, 100, 1, 'Jansen', 'J.', 'T-1', 200, '07A01', 1, 10, 600, 0, 0, '2025-10-01', '2025-10-31'),"
            " (1010, 100, 1, 'Jansen', 'J.', 'T-1', 200, '07A01', 1, 1, 60, 0, 0, '2025-12-31', '2025-12-31'),"
            " (1001, 101, 1, 'Jansen', 'J.', 'T-1', 200, '07A01', 1, 4, 240, 1, 0, '2026-03-01', '2026-03-31'),"
            " (1002, 101, 1, 'Jansen', 'J.', 'T-1', 200, '07A01', 1, 2, -120, 2, 0, '2026-03-01', '2026-03-31'),"
            " (1003, 101, 1, 'Jansen', 'J.', 'T-1', 200, '07A01', 1, 5, 300, 0, 1, '2026-03-01', '2026-03-31'),"
            " (1009, 101, 1, 'Jansen', 'J.', 'T-2', 200, '08P02', 82, 2, 30, 0, 0, '2026-03-15', '2026-03-15'),"
            " (1004, 101, 1, 'Jansen', 'J.', 'T-3', 200, '08P01', 83, 50, 50, 0, 0, '2026-03-31', '2026-03-31'),"
            " (1005, 102, 2, 'Boer', 'P.', 'T-8', 201, '45A12', 0, 90, 90, 0, 0, '2026-01-05', '2026-01-31'),"
            " (1006, 102, 2, 'Boer', 'P.', 'T-9', 201, '45A13', 3, 1, 200, 0, 0, '2026-01-10', '2026-01-10'),"
            " (1007, 103, 1, 'Jansen', 'J.', 'T-1', 200, '07A01', 1, 1, 60, 0, 0, '2026-02-01', '2026-02-28'),"
            " (1008, 104, 3, 'Zuidema', 'K.', 'T-5', 202, '07A01', 1, 1, 60, 0, 0, '2026-01-01', '2026-01-31');"
            "insert into weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Week, DirecteUren, IndirecteUren,"
            " ReisUren, Gedeclareerd, ToDeclare, Declared) values"
            " (1, 1, 10, 0, 200, '2026-03-02', 10, 2, 1, 0.5, 0, 0, 0),"
            // declared for fewer hours than registered, declared in full, blocked
            " (2, 1, 10, 0, 200, '2026-03-09', 11, 3, 0, 0, 1, 3, 2),"
            " (3, 1, 10, 0, 200, '2026-03-10', 11, 1, 0, 0, 1, 1, 1),"
            " (4, 1, 10, 0, 200, '2026-03-11', 11, 0.5, 0, 0, 2, 0, 0),"
            // on the last day of an indication
            " (6, 1, 10, 0, 203, '2026-03-31', 14, 1, 0, 0, 0, 0, 0),"
            // a youth client without an indication, and under an indication
            " (5, 2, 10, 6, 0, '2026-03-03', 10, 1.5, 0, 0, 0, 0, 0),"
            " (7, 2, 10, 6, 201, '2026-03-20', 12, 2, 0, 0, 1, 2, 2),"
            " (8, 2, 10, 6, 201, '2026-03-21', 12, 0, 0, 1, 0, 0, 0),"
            // another region
            " (9, 3, 10, 0, 202, '2026-03-05', 10, 4, 0, 0, 0, 0, 0);");
        // A fatal assertion inside a helper leaves only that helper. The wrapper makes SetUp stop
        // as well, instead of going on to use settings and a user that were not set up.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // Group 4 is the one that groep_regios links to region 1 alone. This is what keeps Zuidema
        // and declaration 104 out of the region-bound reports.
        FUser->UserData.GroepId = 4;
        FCvsComProc = new TFCvsComProc;
    }
    // Three of these globals are not made by SetUp but may exist after a test that used the
    // chooser, the regions or the declaration look-ups. They go before the base fixture is torn
    // down, and a fresh chooser in the next test starts from its defaults again.
    void TearDown() override {
        Free(FWMOLayout);
        Free(FObj_Regio);
        Free(FObj_WMO);
        Free(FCvsComProc);
        CoreDbTest::TearDown();
    }
    // Plain substring search, so the order of the pieces is not checked and an unwanted "300,00"
    // would also be found inside "1.300,00". A piece that starts with a line break demands that
    // the row begins there, which is how a suppressed repeated name is tested. The checks do not
    // stop at the first miss, and each failure prints the whole dump.
    static void ExpectLines(const QString& dump, const QStringList& present, const QStringList& absent = {}) {
        for (const QString& s : present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    }
    static QString Dump(report::Document& d) { return d.Generate()->TextDump(); }
};

// October gives 600 + 60 = 660,00 for code 07A01, and March gives 240 - 120 = 120,00, so the
// prognosis is 780 / 6 = 130,00 a period and 1.560,00 a year. The yearly amount comes from the
// unrounded figure: 50 / 6 prints as 8,33, yet its year is 100,00 and not 12 x 8,33 = 99,96.
TEST_F(DeclOverviewTest, TurnoverOverAYearBoundaryAndItsPrognosis) {
    TFWMOOmzetRep rep;
    // The first argument chooses youth, the second calendar months instead of four-week periods;
    // then come the first period with its year, the last period with its year, and the same range
    // as dates.
    ASSERT_TRUE(rep.Build(false, true, 10, 2025, 3, 2026, {2025, 10, 1}, {2026, 3, 31}));
    const QString dump = Dump(rep.Composite());
    ExpectLines(dump,
                {"Omzet volwassenen: maand 10-2025 t/m 3-2026 (01-10-2025 t/m 31-03-2026)", "Maand 10-2025",
                 // two lines of one period, commissioner and code are summed
                 "Gemeente Assen | 07A01 | 660,00", "Omzet Gemeente Assen: | 660,00", "Omzet Maand 10-2025: | 660,00",
                 // a credit line reduces its code; the name shows on the period's first line only
                 "Maand 3-2026", "Gemeente Assen | 07A01 | 120,00", "\n08P01 | 50,00", "\n08P02 | 30,00",
                 "Omzet Gemeente Assen: | 200,00", "Totale omzet: | 860,00",
                 // October to March are six periods over two years
                 "Prognose volwassenen", "Prognose gebasseerd op de omzet van: maand 10-2025 t/m 3-2026",
                 "Gemeente Assen | 07A01 | 130,00 | 1.560,00", "\n08P01 | 8,33 | 100,00", "\n08P02 | 5,00 | 60,00",
                 "Prognose Gemeente Assen: | 143,33 | 1.720,00", "Totale prognose: | 143,33 | 1.720,00"},
                // rejected line, unprocessed header, other region, youth
                {"300,00", "Maand 2-2026", "Maand 1-2026", "Emmen"});
    // Counted from the first to the last period that has turnover, so the four months without any
    // between October and March weigh in the average.
    EXPECT_EQ(rep.Periodes, 6);
    EXPECT_EQ(rep.JaarPer, 12);
}

// Both halves ask for periods 1 to 3 but find turnover in one period only. The heading keeps the
// range asked for, while the prognosis divides by the single period found.
TEST_F(DeclOverviewTest, YouthTurnoverAndFourWeekPeriods) {
    TFWMOOmzetRep youth;
    // January holds 90 + 200 = 290,00 for the youth declaration, and nothing follows it, so the
    // year is 12 x 290 = 3.480,00.
    ASSERT_TRUE(youth.Build(true, true, 1, 2026, 3, 2026, {2026, 1, 1}, {2026, 3, 31}));
    ExpectLines(Dump(youth.Composite()),
                {"Omzet jeugd: maand 1-2026", "Gemeente Emmen | 45A12 | 90,00", "\n45A13 | 200,00", "Prognose jeugd",
                 "Gemeente Emmen | 45A12 | 90,00 | 1.080,00", "Totale prognose: | 290,00 | 3.480,00"},
                {"Assen"});
    EXPECT_EQ(youth.Periodes, 1);
    // Four-week periods: the middle year's 52 weeks give 13 periods a year.
    CustomerExec("update wmo set Month = 0");
    // By now the headers count as four-week declarations. Of the adult ones only number 101 is
    // both processed and in the user's region, so period 3 is first and last at once: 120,00 x 13
    // = 1.560,00.
    TFWMOOmzetRep per;
    ASSERT_TRUE(per.Build(false, false, 1, 2026, 3, 2026, {2026, 1, 1}, {2026, 3, 29}));
    ExpectLines(Dump(per.Composite()), {"Omzet volwassenen: periode 1-2026", "Periode 3-2026",
                                        "Prognose gebasseerd op de omzet van: periode 3-2026 t/m 3-2026",
                                        "Gemeente Assen | 07A01 | 120,00 | 1.560,00"});
    EXPECT_EQ(per.JaarPer, 13);
}

// April to June 2026 has no declarations. The message must be scripted before the print runs;
// afterwards nothing pending shows that it was told, and no form shown means that no preview
// opened.
TEST_F(DeclOverviewTest, NoTurnoverIsToldAndShowsNothing) {
    ui::ModalDriver driver;
    messages->Expect(TFWMOOmzetRep::NothingFound(), 1);
    TFWMOOmzetRep().PrintJeugd(0, 4, 2026, 6, 2026, {2026, 4, 1}, {2026, 6, 30});
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 0);
}

TEST_F(DeclOverviewTest, ProductCodesPerMonthAndCumulative) {
    // Both end dates belong to the range and the months they fall in are counted whole, so a range
    // inside one month gives 1 and not 0.
    EXPECT_EQ(TFWMOProdcodeOmzetRep::Months({2026, 1, 1}, {2026, 3, 31}), 3);
    EXPECT_EQ(TFWMOProdcodeOmzetRep::Months({2026, 2, 1}, {2026, 2, 28}), 1);
    // Minutes are divided by 60 (90 gives 1,5), hours stay as they are, and units 2, 3 and 4 count
    // for 4, 8 and 40 hours. Units 82 and 83 are pieces and euros, which have no duration and must
    // give 0 whatever their quantity.
    struct Unit {
        int eh;
        double aantal, hours;
    } units[] = {{0, 90, 1.5}, {1, 2, 2}, {2, 1, 4}, {3, 1, 8}, {4, 1, 40}, {82, 5, 0}, {83, 50, 0}};
    for (const Unit& u : units) EXPECT_DOUBLE_EQ(TFWMOProdcodeOmzetRep::LineHours(u.eh, u.aantal), u.hours) << u.eh;

    // With true as last argument the composite gets a report per month. An hourly price is amount
    // divided by hours: January has 1,5 + 8 = 9,5 hours for 290,00, so 30,53. In March the pieces
    // and euros raise the average of the total line, 200,00 over 2 hours being 100,00, though the
    // hours themselves cost 60,00.
    TFWMOProdcodeOmzetRep months;
    months.Build({2026, 1, 1}, {2026, 3, 31}, true);
    auto model = months.Composite().Generate();
    // Fatal on purpose: the list below has three places and is indexed by the part number of each
    // page.
    ASSERT_EQ(months.Composite().Count(), 3);
    QStringList parts(3);
    // The pages of the composite form one sequence, and a part may take more than one page.
    // Gathering them by part lets the checks tell a row of January from the same code in March.
    for (int p = 0; p < model->PageCount(); ++p) parts[model->pages[static_cast<size_t>(p)].part] += model->PageLines(p).join('\n');
    // January: minutes and a whole day (8 hours); the line of 31 December stays out.
    ExpectLines(parts[0], {"van  01-01-2026 t/m 31-01-2026", "45A12 | 1,50 | 60,00 | 90,00 | 31,0 %",
                           "45A13 | 8,00 | 25,00 | 200,00 | 69,0 %", "Totaal: | 9,50 | 30,53 | 290,00"},
                {"07A01"});
    // February: the header's status does not matter here.
    ExpectLines(parts[1], {"van  01-02-2026 t/m 28-02-2026", "07A01 | 1,00 | 60,00 | 60,00 | 100,0 %"});
    // March: the credit takes its hours off, the rejected line is left out, pieces and euros add
    // no hours but print their amount, a line of the last day counts.
    ExpectLines(parts[2], {"van  01-03-2026 t/m 31-03-2026", "07A01 | 2,00 | 60,00 | 120,00 | 60,0 %",
                           "08P01 | 0,00 | 0,00 | 50,00 | 25,0 %", "08P02 | 0,00 | 0,00 | 30,00 | 15,0 %",
                           "Totaal: | 2,00 | 100,00 | 200,00"});

    // One report over the whole range: code 07A01 has 1 hour in February and 2 in March for 60 +
    // 120 = 180,00. The total is 9,5 + 1 + 2 = 12,5 hours and 290 + 60 + 200 = 550,00, which makes
    // 44,00 an hour.
    TFWMOProdcodeOmzetRep all;
    all.Build({2026, 1, 1}, {2026, 3, 31}, false);
    const QString dump = Dump(all.Composite());
    EXPECT_EQ(all.Composite().Count(), 1);
    ExpectLines(dump, {"07A01 | 3,00 | 60,00 | 180,00", "Totaal: | 12,50 | 44,00 | 550,00"}, {"Zuid"});
}

// The year totals leave out header 103, which is not processed: Jansen comes to 240 - 120 + 30 +
// 50 = 200,00, without the 60,00 of February.
TEST_F(DeclOverviewTest, YearReportsPerClientAndPerCommissioner) {
    TFWMOClientJaarRep byName;
    ASSERT_TRUE(byName.Build(2026, true));
    ExpectLines(Dump(byName.QuickRep()),
                {"Jaaroverzicht per cliënt: 2026", "Client: Jan, Jansen", "3 | T-1 | Gemeente Assen | 07A01",
                 "T-2 | 08P02 | 2 | 15,00 | stuks(o) | 30,00", "T-3 | 08P01 | 50 | 1,00 | euros | 50,00",
                 "Totaal omzet van Jan, Jansen: | 200,00", "Client: Piet, de, Boer", "1 | T-8 | Gemeente Emmen | 45A12 | 90 | 1,00 | minuten",
                 "Totaal omzet van Piet, de, Boer: | 290,00", "Totale omzet: | 490,00"},
                {"Zuidema", "300,00"});
    // With false the clients are shown by number, and no name may appear anywhere in the text.
    TFWMOClientJaarRep byNumber;
    ASSERT_TRUE(byNumber.Build(2026, false));
    ExpectLines(Dump(byNumber.QuickRep()), {"Clientnr.: 1", "Totaal omzet van Clientnr. 2: | 290,00"}, {"Jansen"});

    // The last three columns of a total are adults, youth and both together. The 07A01 row of
    // 240,00 is the credited line by itself; the -120,00 of its credit line is why the subtotal is
    // 200,00 and not 320,00.
    TFWMOJaarRep opdr;
    ASSERT_TRUE(opdr.Build(2026));
    ExpectLines(Dump(opdr.QuickRep()),
                {"Jaaroverzicht per opdrachtgever: 2026", "Gemeente Assen", "07A01 | 4,00 | 60,00 | uren | 240,00 | 240,00",
                 "08P01 | 50,00 | 1,00 | euros | 50,00 | 50,00", "Totaal omzet Gemeente Assen: | 200,00 | 0,00 | 200,00",
                 "45A13 | 1,00 | 200,00 | etmaal | 200,00 | 200,00", "Totaal omzet Gemeente Emmen: | 0,00 | 290,00 | 290,00",
                 "Totale omzet: | 200,00 | 290,00 | 490,00"});
    // No declaration falls in 2024, and Build reports that by returning false.
    EXPECT_FALSE(TFWMOJaarRep().Build(2024));
}

TEST_F(DeclOverviewTest, PerDeclarationOverARangeOfMonths) {
    TFWMOPerDeclRep rep;
    ASSERT_TRUE(rep.Build(1, 2026, 3, 2026));
    ExpectLines(Dump(rep.QuickRep()),
                {"Declaratie overzicht van maand: 1 - 2026 t/m 3 - 2026",
                 // the adult column stays empty on a youth declaration
                 "2026/1 | 102 | Gemeente Emmen | J | 290,00 | 290,00", "Totale periode omzet: | 0,00 | 290,00 | 290,00",
                 "2026/3 | 101 | Gemeente Assen | V | 200,00 | 200,00", "Totale omzet: | 200,00 | 290,00 | 490,00"},
                {"| 103 |", "| 104 |", "2025/10"});
}

// This report is handed two open queries instead of a period, so the test has to supply the extra
// columns it prints: Naam and Total with the header, ErrorStr and clName with the lines.
TEST_F(DeclOverviewTest, TheSelectedDeclarationWithItsLines) {
    db::Query qwmo(&FData->DBConnection), qreg(&FData->DBConnection);
    // Multiplying by 1 - Error makes a rejected line count as 0, and coalesce turns the sum over
    // no lines at all from null into 0.
    ASSERT_TRUE(FData->SetSQL(qwmo, "select w.*, o.Naam, (select coalesce(sum(r.FactuurBedrag * (1 - r.Error)), 0) from wmoreg r "
                                    "where r.WMO_Id = w.Ident) as Total from wmo w left join opdrachtgevers o on o.Ident = w.Opdr_Id "
                                    "where w.Ident = 101"));
    ASSERT_TRUE(FData->SetSQL(qreg, "select r.*, if(r.Error = 0, ' ', 'X') as ErrorStr, concat(r.AchterNaam, ', ', r.Voorletters) "
                                    "as clName from wmoreg r where r.WMO_Id = 101 order by r.Ident"));
    TFWMODeclaratieRep rep;
    ASSERT_TRUE(rep.Build(qwmo, qreg));
    ExpectLines(Dump(rep.QuickRep()),
                {"Overzicht declaratie: 101", "Status | Retour", "Refnr. | 101", "Factuurnr. | ---", "Maand | 3",
                 "Volw/Jeugd | Volwassen", "Opdrachtgever | Gemeente Assen", "Totaal | 200,00",
                 "| 1001 | Jansen, J. | 01-03-2026 | 31-03-2026 | 07A01 | T-1 | 4,00 | uren | 240,00",
                 "X | 1003 | Jansen, J. | 01-03-2026 | 31-03-2026 | 07A01 | T-1 | 5,00 | uren | ---", "Totaal bedrag: | 200,00"});
    // Printed from the frame's list, the list is back on its line.
    ui::ModalDriver driver;
    // Scripted before Print is called, because the preview is modal and would otherwise wait for a
    // user. Cancel closes it.
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
    ASSERT_TRUE(qreg.Locate("Ident", 1004));
    TFWMODeclaratieRep().Print(qwmo, qreg);
    EXPECT_EQ(qreg.FieldByName("Ident").AsInteger(), 1004);
    db::Query empty(&FData->DBConnection);
    FData->SetSQL(empty, "select * from wmo where Ident = 0");
    // The lines query still has rows here: an empty header query alone is enough to make Build
    // return false.
    EXPECT_FALSE(TFWMODeclaratieRep().Build(empty, qreg));
}

TEST_F(DeclOverviewTest, BudgetOfTheMonthAgainstTheRegisteredHours) {
    // The weekly hours are spread over seven days: 1,75 a week is 0,25 a day, and the 16 days from
    // 16 to 31 March give 4 hours. The period ends on the last millisecond of its last day, which
    // has to count as a full day.
    EXPECT_NEAR(TFWMODeclBudgetRep::Budget(QDate(2026, 3, 1).startOfDay(), QDate(2026, 3, 1).startOfDay().addDays(31).addMSecs(-1),
                                           {2026, 3, 16}, {2026, 12, 31}, 1.75),
                4, 1e-6);
    // Calendar days, both ends included, in the months with a summer-time change too (7 hours a
    // week is an hour a day).
    struct Case {
        // First and last day of the period, then begin and end of the indication. Only their
        // overlap counts, and when there is none the budget is 0, never negative.
        QDate van, tot, begin, end;
        double days;
    } cases[] = {
        {{2026, 3, 1}, {2026, 3, 31}, {2026, 1, 1}, {2026, 12, 31}, 31},
        {{2026, 10, 1}, {2026, 10, 31}, {2026, 1, 1}, {2026, 12, 31}, 31},
        {{2026, 3, 1}, {2026, 3, 31}, {2026, 1, 1}, {2026, 3, 15}, 15},
        {{2026, 3, 1}, {2026, 3, 31}, {2026, 3, 29}, {2026, 3, 29}, 1},
        {{2026, 3, 1}, {2026, 3, 31}, {2026, 4, 1}, {2026, 12, 31}, 0},
    };
    // Adding a day and taking off a millisecond follows the calendar, so the end is right where
    // the clock changes too. Dividing elapsed hours by 24 would not give whole days in a month
    // that is an hour shorter or longer.
    for (const Case& c : cases)
        EXPECT_EQ(TFWMODeclBudgetRep::Budget(c.van.startOfDay(), c.tot.startOfDay().addDays(1).addMSecs(-1), c.begin, c.end, 7),
                  c.days)
            << c.van.toString(Qt::ISODate).toStdString() << " " << c.end.toString(Qt::ISODate).toStdString();
    // For Jansen 2,5 x 31 / 7 = 11,07 hours, shown as 11:04. Used are 2 + 0,5 travel + 3 + 1 + 0,5
    // = 7 hours; the hour of indirect time is not declared under product 5 and stays out. Boer has
    // 0,25 x 31 / 7, shown as 01:06, against 2 hours used. His row without an indication has no
    // budget to count against.
    TFWMODeclBudgetRep rep;
    const QDate march(2026, 3, 1);
    ASSERT_TRUE(rep.Build(march.startOfDay(), QDate(2026, 3, 31).startOfDay().addDays(1).addMSecs(-1)));
    const QString dump = Dump(rep.QuickRep());
    ExpectLines(dump,
                {"WMO/JW declaratie Budget", "Periode van 01-03-2026 t/m 31-03-2026",
                 // whole month of 2.5 hours a week; the blocked and declared hours are used hours too
                 "Jansen, Jan | Gemeente Assen | 07A01 | 11:04 | 07:00 | 04:04",
                 // from its start on the 16th to its end, both days included (16 days); the hour on
                 // its last day counts
                 "Jansen, Jan | Gemeente Emmen | 07A02 | 04:00 | 01:00 | 03:00",
                 // travel is not declared under this product: over budget
                 "Boer, de, Piet | Gemeente Emmen | 45A12 | 01:06 | 02:00 | -00:54"},
                {"Zuidema"});
    // More than a minute over budget is red.
    auto model = rep.QuickRep().Generate();
    // The text dump carries no colours, so the generated pages are searched. Items other than text
    // runs are skipped, and the flag stays false when the amount is not found at all.
    bool red = false;
    for (const auto& page : model->pages)
        for (const auto& item : page.items)
            if (const auto* run = std::get_if<report::TextRun>(&item))
                if (run->text == "-00:54") red = run->color == QColor(Qt::red);
    EXPECT_TRUE(red);
}

// Brackets mark time that the product does not declare. The last two columns are those hours and
// their share: Jansen has 0,5 + 6,5 + 1 = 8 hours of which 1 is not declared, so 12,5 percent. The
// grand total is 2 of 12 hours, 16,7 percent; the 1,5 hours without an indication are not among
// them.
TEST_F(DeclOverviewTest, TimeThatIsNotDeclared) {
    TFWMONotDeclReisTijdRep rep;
    ASSERT_TRUE(rep.Build({2026, 3, 1}, {2026, 3, 31}));
    ExpectLines(Dump(rep.QuickRep()),
                {"WMO-overzicht van niet te declareren Indirecte/reistijd", "Periode: van  01-03-2026 t/m 31-03-2026",
                 // neither travel nor indirect time declared
                 "Boer, de, Piet | Emmen | Els Vries | Gemeente Emmen | (1,00) | 2,00 | - | 3,00 | 1,0 | 33,3",
                 "Totaal indicatie (Ind.nr.: 201): | 1,00 | 2,00 | - | 3,00 | 1,0 | 33,3",
                 // travel declared, indirect time not
                 "Jansen, Jan | Assen | Els Vries | Gemeente Assen | 0,50 | 6,50 | (1,00) | 8,00 | 1,0 | 12,5",
                 // only declarable hours: no percentage; the client shows once
                 "\nEls Vries | Gemeente Emmen | - | 1,00 | - | 1,00 | 0,0 | -",
                 "Totaal: | 1,50 | 9,50 | 1,00 | 12,00 | 2,0 | 16,7"},
                {"Zuidema"});
}

// The list holds what can still be claimed. The first hour row gives 2 + 0,5 = 2,5 hours at 60 =
// 150,00; the second was declared for 2 of its 3 hours, so 1 hour and 60,00 are left. The rows of
// 10 and 11 March are missing because one is fully declared and the other blocked.
TEST_F(DeclOverviewTest, HoursNotYetDeclaredForAdultsAndYouth) {
    TFWMOTegoedRep adults;
    // The first argument is a client number, with 0 for everybody, and the last one chooses youth.
    ASSERT_TRUE(adults.Build(0, {2026, 3, 1}, {2026, 3, 31}, false));
    ExpectLines(Dump(adults.QuickRep()),
                {"WMO-Volwassenen tegoedlijst", "Assen",
                 // travel counts under this product, indirect time does not
                 "Jansen, Jan | Els Vries | 02-03-2026 | 10 | 00:30 | 02:00 | 01:00 | 02:30 | Nog decl. | 150,00",
                 // declared for fewer hours: the hour left at its tariff
                 "Els Vries | 09-03-2026 | 11 | 00:00 | 03:00 | 00:00 | 01:00 | 02:00 | 60,00",
                 "Els Vries | 31-03-2026 | 14 | 00:00 | 01:00 | 00:00 | 01:00 | Nog decl. | 60,00",
                 "Totaal Jansen, Jan: | 04:30 | (4,50) | 270,00", "Totaal: | 04:30 | (4,50) | 270,00", TFWMOTegoedRep::Note()},
                {"10-03-2026", "11-03-2026", "Boer", "Zuidema"});
    // The row of 3 March has no indication to tell youth from adult, but its client was born in
    // 2015. It is valued at 1,5 x 60 = 90,00.
    TFWMOTegoedRep youth;
    ASSERT_TRUE(youth.Build(0, {2026, 3, 1}, {2026, 3, 31}, true));
    // Without an indication the age decides and the service's average tariff applies; travel only,
    // under a product that does not declare it, prints no line.
    EXPECT_DOUBLE_EQ(youth.GemTariefOMD.ToDouble(), 60);
    // The row of 20 March is absent for another reason than that of the 21st: its 2 hours have
    // been declared in full.
    ExpectLines(Dump(youth.QuickRep()),
                {"WMO-Jeugd tegoedlijst", "Emmen", "Boer, de, Piet | Els Vries | 03-03-2026 | 10 | 00:00 | 01:30 | 00:00 | 01:30 | Geen ind. | 90,00 | *",
                 "Totaal: | 01:30 | (1,50) | 90,00"},
                {"Jansen", "21-03-2026", "20-03-2026"});
    // One client: no region and no age condition.
    TFWMOTegoedRep one;
    // Client 3 lives in the region this user does not see, yet asking for him by number gives his
    // 4 hours at 60 = 240,00.
    ASSERT_TRUE(one.Build(3, {2026, 3, 1}, {2026, 3, 31}, false));
    ExpectLines(Dump(one.QuickRep()), {"Zuidema, Klaas", "Totaal: | 04:00 | (4,00) | 240,00"});
}

// A printed total is the sum of the printed rows: the prognosis of 20,00 and three of 33,33 a
// period totals 119,99, and three rows of 20 minutes at 65,00 an hour (21,67 each) total 65,01.
TEST_F(DeclOverviewTest, TotalsAreTheSumsOfThePrintedRows) {
    // The two headers stand in the first and last month of the range, which makes the divisor 3
    // although February is empty. 60 / 3 is exact but 100 / 3 is not, so a total taken from
    // unrounded amounts would print 120,00 instead of 119,99.
    CustomerExec("delete from wmoreg; delete from wmo;"
                 "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Month, Status) values"
                 " (110, 7, 1, 1, 2026, 1, 1, 2), (111, 7, 1, 1, 2026, 3, 1, 2);"
                 "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, ProdCode, Eenheid, ProdAantal, FactuurBedrag, Error)"
                 " values (1100, 110, 1, 'Jansen', 'A1', 1, 1, 60, 0), (1101, 111, 1, 'Jansen', 'B1', 1, 1, 100, 0),"
                 " (1102, 111, 1, 'Jansen', 'C1', 1, 1, 100, 0), (1103, 111, 1, 'Jansen', 'D1', 1, 1, 100, 0);");
    TFWMOOmzetRep rep;
    ASSERT_TRUE(rep.Build(false, true, 1, 2026, 3, 2026, {2026, 1, 1}, {2026, 3, 31}));
    ExpectLines(Dump(rep.Composite()),
                {"Gemeente Assen | A1 | 20,00 | 240,00", "\nB1 | 33,33 | 400,00", "\nD1 | 33,33 | 400,00",
                 "Prognose Gemeente Assen: | 119,99 | 1.440,00", "Totale prognose: | 119,99 | 1.440,00"});

    // 0,333333 hour at 65 is 21,67 after rounding. Three such rows add up to 65,01, where one hour
    // at 65 would give 65,00.
    CustomerExec("update product_tarief set Tarief = 65 where Source_Id = 5; delete from weeklogboek;"
                 "insert into weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Week, DirecteUren) values"
                 " (21, 1, 10, 0, 200, '2026-03-02', 10, 0.333333), (22, 1, 10, 0, 200, '2026-03-03', 10, 0.333333),"
                 " (23, 1, 10, 0, 200, '2026-03-04', 10, 0.333333);");
    TFWMOTegoedRep tegoed;
    ASSERT_TRUE(tegoed.Build(0, {2026, 3, 1}, {2026, 3, 31}, false));
    ExpectLines(Dump(tegoed.QuickRep()),
                {"Jansen, Jan | Els Vries | 02-03-2026 | 10 | 00:00 | 00:20 | 00:00 | 00:20 | Nog decl. | 21,67",
                 "Totaal Jansen, Jan: | 01:00 | (1,00) | 65,01", "Totaal: | 01:00 | (1,00) | 65,01"});
}

// A statement the server refuses is logged and told for every report; no preview follows.
TEST_F(DeclOverviewTest, ARefusedStatementIsLoggedAndTold) {
    // The destructor puts the tables back on whatever path the test ends. Without that the next
    // SetUp would fail on its first statement that empties them.
    struct Restore {
        ~Restore() {
            coretest::Databases::Get().customer->Exec("rename table wmoreg_weg to wmoreg; rename table weeklogboek_weg to weeklogboek");
        }
    };
    // Both are renamed because some reports read the declaration lines and others the registered
    // hours.
    CustomerExec("rename table wmoreg to wmoreg_weg; rename table weeklogboek to weeklogboek_weg");
    // Made after the rename, so that the way back is taken only once the tables have moved.
    Restore restore;
    const QDate van(2026, 3, 1), tot(2026, 3, 31);
    // Each entry makes a report of its own, so no state of a failed print reaches the next. The
    // report of a selected declaration is not in the list, as it prints from queries its caller
    // has already opened.
    const std::function<void()> prints[] = {
        [&] { TFWMOOmzetRep().PrintVolwassen(0, 3, 2026, 3, 2026, van, tot); },
        [&] { TFWMOProdcodeOmzetRep().PrintMaand(van, tot); },
        [&] { TFWMOJaarRep().Print(2026); },
        [&] { TFWMOClientJaarRep().PrintNaam(2026); },
        [&] { TFWMOPerDeclRep().Print(3, 2026, 3, 2026, van, tot); },
        [&] { TFWMOTegoedRep().Print(0, van, tot); },
        [&] { TFWMONotDeclReisTijdRep().Print(van, tot); },
        [&] { TFWMODeclBudgetRep().Print(van.startOfDay(), tot.endOfDay()); },
    };
    int i = 0;
    for (const auto& print : prints) {
        // The trace puts the entry's position in a failure message; the assertions in the loop are
        // the same for each report.
        SCOPED_TRACE(i++);
        ui::ModalDriver driver;
        // The log is not emptied in this test, so the count before the print is the measure. More
        // than one new line is accepted.
        const int logged = coretest::Count("syslog");
        messages->Expect(declrep::NotPrinted(), 1);
        print();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_GT(coretest::Count("syslog"), logged);
    }
}

// The log line names the form and the print it ran, and the user is told in Dutch.
TEST_F(DeclOverviewTest, AFailureIsLoggedUnderItsFormAndPrint) {
    struct Restore {
        ~Restore() {
            coretest::Databases::Get().customer->Exec("rename table wmoreg_weg to wmoreg; rename table weeklogboek_weg to weeklogboek");
        }
    };
    // The log is emptied first, because the check below counts exact matches in the whole table.
    CustomerExec("delete from syslog; rename table wmoreg to wmoreg_weg; rename table weeklogboek to weeklogboek_weg");
    Restore restore;
    const QDate van(2026, 3, 31), tot(2026, 10, 25);
    struct Case {
        const char* where;
        std::function<void()> print;
    };
    const Case cases[] = {
        {"TFWMOJaarRep.Print", [] { TFWMOJaarRep().Print(2026); }},
        {"TFWMOProdcodeOmzetRep.PrintMaand", [&] { TFWMOProdcodeOmzetRep().PrintMaand(van, tot); }},
        {"TFWMOTegoedRep.Printj", [&] { TFWMOTegoedRep().Printj(0, van, tot); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ui::ModalDriver driver;
        // Written out here instead of taken from NotPrinted(), so that a change of the text itself
        // is noticed.
        messages->Expect("Het overzicht kon niet gemaakt worden.", 1);
        c.print();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(driver.Shown(), 0);
        // QString fills in only the numbered mark, so the last percent sign reaches the database
        // as a wildcard for the error text. Exactly one line must match: a failure logged twice
        // under this name would fail here.
        EXPECT_EQ(coretest::Count("syslog", QString("Cat = 1 and Mess like '<%1>: %'").arg(c.where)), 1);
    }
}

// The chooser: its defaults on the first opening, the pickers of the chosen report, the report
// started on "Weergeven", and the choices kept for the next opening.
TEST_F(DeclOverviewTest, TheChooserStartsTheReportAndKeepsItsChoices) {
    // The queries stay closed. The two choices made below do not print the selected declaration,
    // so nothing reads from them.
    db::Query qwmo(&FData->DBConnection), qreg(&FData->DBConnection);
    const QDate today = QDate::currentDate();
    // The chooser's last month and begin date start from the previous month. In January that is
    // December of the year before, which is why the year is taken from this date too.
    const QDate previous = today.addMonths(-1);
    ui::ModalDriver driver;
    // The forms are answered in the order in which they are scripted: chooser, preview, chooser.
    // Visibility is asked relative to the form, so the answer depends on the chosen report and not
    // on whether the window is on screen.
    driver.ExpectForm<TFWMOLayout>([&](TFWMOLayout& f) {
        EXPECT_EQ(f.windowTitle(), "WMO/JW declaratie  overzichten");
        EXPECT_EQ(f.LBOverzichten->count(), 13);
        EXPECT_EQ(f.Item(), 0);
        EXPECT_TRUE(f.GBMaanden->isVisibleTo(&f));
        EXPECT_FALSE(f.GBJaar->isVisibleTo(&f));
        EXPECT_EQ(f.FrVanMaand->Month(), 1);
        EXPECT_EQ(f.FrTotMaand->Month(), previous.month());
        EXPECT_EQ(f.FrSelDates1->GetBeginDate(), QDate(previous.year(), previous.month(), 1));
        EXPECT_EQ(f.cbJaar->currentText().toInt(), today.year());
        EXPECT_EQ(f.cbJaar->count(), 12);
        // Row 3 is the year report per commissioner, which needs a year and no months, so the
        // pickers change places.
        f.LBOverzichten->setCurrentRow(3);
        EXPECT_TRUE(f.GBJaar->isVisibleTo(&f));
        EXPECT_FALSE(f.GBMaanden->isVisibleTo(&f));
        // Chosen outright because the fixture's declarations lie in 2026, whatever year the test
        // runs in.
        f.cbJaar->setCurrentText("2026");
        f.BWeergeven->click();
    });
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) {
        EXPECT_TRUE(f.Model().TextDump().contains("Jaaroverzicht per opdrachtgever: 2026"));
        f.SetModalResult(ui::mrCancel);
    });
    // Second opening: the report and the year are still those of the first. Row 2, the product
    // codes, has a picker of its own for per month or cumulative, which was not touched before and
    // therefore shows its default.
    driver.ExpectForm<TFWMOLayout>([](TFWMOLayout& f) {
        EXPECT_EQ(f.Item(), 3);
        EXPECT_EQ(f.cbJaar->currentText(), "2026");
        EXPECT_TRUE(f.GBJaar->isVisibleTo(&f));
        f.LBOverzichten->setCurrentRow(2);
        EXPECT_TRUE(f.GBSoort->isVisibleTo(&f));
        EXPECT_TRUE(f.RBCumulatief->isChecked());
        // Cancelled, so no further form is scripted after this one.
        f.BAnnuleren->click();
    });
    WMOLayout().Overzichten(qwmo, qreg);
    WMOLayout().Overzichten(qwmo, qreg);
    // Zero means that the three scripted forms were really shown; without this check a form that
    // never opened would leave its assertions unrun and the test green.
    EXPECT_EQ(driver.Pending(), 0);
}

}  // namespace
