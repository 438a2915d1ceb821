// Tests of the generation runs on MariaDB with a set today: the period checks, the amounts per
// unit, frequency and cap, the headers of a two-party youth-and-adult fixture, a second run, a
// failure inside a row, a second workstation holding the lock, and the credit declaration.
#include "declarations/frame/decl_ops.h"
#include "declarations/tests/decl_fixture.h"

#include "core/ui/notes.h"
#include "core/ui/sel_period.h"
#include "platform/db/connection.h"
#include "platform/db/link_state.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_driver.h"
#include "tests/support/test_env.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Client 1 an adult, client 2 a youth, both in region 1 with OZL and OMD; support product 10 for
// adults and 11 for youth, at 65.00 an hour from 2021.
constexpr char kSetUp[] =
    "delete from zin; delete from omd; delete from product_tarief; delete from notes; delete from syslog;"
    "update clienten set pZin=1, pOMD=1, Regio_Id=1;"
    "insert into zin (Client_Id) values (1), (2); insert into omd (Client_Id) values (1), (2);"
    "insert into ondersteuning (Ident, Beschrijving, Volwassen) values (10, 'Begeleiding', 1), (11, 'Jeugdhulp', 0);"
    "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) values "
    "(10, 9, '2021-01-01', 65, 1), (11, 9, '2021-01-01', 65, 1);";

class GenRunTest : public decltest::DeclDbTest {
protected:
    void SetUp() override {
        DeclDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec(kSetUp);
        messages->AnswerAll(ui::mrOk);
        TFWMO_GenDecl::SetToday(QDate(2025, 4, 2));
    }
    void TearDown() override {
        TFWMO_GenDecl::SetToday(QDate());
        delete FNotes;
        FNotes = nullptr;
        DeclDbTest::TearDown();
    }
    static TFWMO_GenDecl& Gen() { return *TFWMO_GenDecl::Instance(); }

    // An allocated indication of March to December 2025 (or the given dates).
    void Ind(int ident, int client, int opdr, int product, int o, int eh, int freq, double volume,
                    const QString& extra = {}, const QString& extraValues = {}, const QString& begin = "2025-03-01",
                    const QString& end = "2025-12-31") const {
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, Opdr_Id, ZinPGB, O_Ident, Eh, Frequentie, Volume, "
                             "BeginDate, EndDate, twStatus, ToewijzingNummer, ProdCode, Volwassen%1) values (%2, %3, %4, %5, "
                             "%6, %7, %8, %9, '%10', '%11', 3, 'TW%2', 'P1', %12%13)")
                         .arg(extra.isEmpty() ? QString() : ", " + extra)
                         .arg(ident).arg(client).arg(opdr).arg(product).arg(o).arg(eh).arg(freq).arg(volume)
                         .arg(begin, end)
                         .arg(o == 11 ? 0 : 1)
                         .arg(extraValues.isEmpty() ? QString() : ", " + extraValues));
    }
    void Hours(int client, int product, double hours, const QString& date = "2025-03-10") const {
        CustomerExec(QString("insert into weeklogboek (Client_Id, Product, Datum, DirecteUren) values (%1, %2, '%3', %4)")
                         .arg(client).arg(product).arg(date).arg(hours));
    }
    // The lines, in order: "Eenheid|ProdAantal|Tarief|FactuurBedrag", joined by ";".
    static QString Lines() {
        return CustomerValue("select group_concat(concat_ws('|', Eenheid, ProdAantal + 0e0, Tarief + 0e0, FactuurBedrag + 0e0) "
                             "order by Ident separator ';') from wmoreg");
    }
    static QString Headers() {
        return CustomerValue("select group_concat(concat_ws('|', Opdr_Id, Volwassen, Regio_Id, Year, Period, VanDatum, TotDatum, "
                             "(select count(*) from wmoreg r where r.WMO_Id = w.Ident)) order by Opdr_Id, Volwassen separator ';') "
                             "from wmo w");
    }
    static bool March() { return Gen().RunOpdr(1, 3, 2025, 3, 3); }
};

// The period dialog opens on the last complete month, also late in a month; a refused month
// keeps it open with its choices, and the mended month is the answer.
TEST_F(GenRunTest, ThePeriodDialogOpensOnTheLastCompleteMonthAndARefusalKeepsItOpen) {
    TFWMO_GenDecl::SetToday(QDate(2025, 1, 31));
    ui::ModalDriver driver;
    driver.Expect("FGenPeriod", [](ui::Form& form) {
        auto* month = form.findChild<TFrSelMonth*>("FrSelMonth1");
        ASSERT_TRUE(month);
        EXPECT_EQ(month->Month(), 12);
        EXPECT_EQ(month->Year(), 2024);
        auto* youth = form.findChild<QCheckBox*>("cbJeugd");
        ASSERT_TRUE(youth);
        youth->setChecked(false);
        // The current month is not over: refused, the dialog stays with what was chosen.
        month->SetPeriod2(1, 2025);
        ui::drive::Click(&form, "BOK");
        EXPECT_EQ(form.ModalResult(), ui::mrNone);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(youth->isChecked());
        month->SetPeriod2(11, 2024);
        ui::drive::Click(&form, "BOK");
    });
    messages->Expect("De einddatum van de te declareren periode mag niet in de toekomst liggen", ui::mrOk);
    int year = 0, from = 0, to = 0;
    EXPECT_TRUE(Gen().AskPeriod(year, from, to));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(QString("%1 %2-%3").arg(year).arg(from).arg(to), "2024 11-11");
    EXPECT_FALSE(Gen().Jeugd);
    Gen().Jeugd = true;
}

TEST_F(GenRunTest, ThePeriodChecks) {
    struct Case {
        int y1, m1, y2, m2;
        bool tm;
        QDate today;
        const char* error;
    } cases[] = {
        {2025, 3, 2025, 3, false, QDate(2025, 3, 31), "De einddatum van de te declareren periode mag niet in de toekomst liggen"},
        {2025, 3, 2025, 3, false, QDate(2025, 4, 1), ""},
        {2025, 1, 2025, 3, true, QDate(2025, 3, 31), "De einddatum van de te declareren periode mag niet in de toekomst liggen"},
        {2025, 1, 2025, 3, true, QDate(2025, 4, 1), ""},
        // Without "t/m maand" the second month does not count.
        {2025, 1, 2026, 3, false, QDate(2025, 4, 1), ""},
        {2020, 12, 2021, 1, true, QDate(2025, 4, 1), "Fout: De periode moet na 2020 zijn!"},
        {2020, 5, 2020, 5, false, QDate(2025, 4, 1), "Fout: De periode moet na 2020 zijn!"},
        {2021, 12, 2022, 1, true, QDate(2025, 4, 1), "Fout: De periode moet in 1 jaar vallen!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFWMO_GenDecl::CheckPeriod(c.y1, c.m1, c.y2, c.m2, c.tm, c.today), QString(c.error))
            << c.y1 << "-" << c.m1 << " " << c.y2 << "-" << c.m2 << " " << c.today.toString(Qt::ISODate).toStdString();
}

TEST_F(GenRunTest, TheLineAmountKeepsTheRateExactAndRoundsTiesToEven) {
    using db::Currency;
    struct Case {
        const char* tarief;
        int tarEh, lineEh;
        const char* aantal;
        const char* amount;
        const char* rate;
    } cases[] = {
        {"65", 1, 0, "630", "682.5", "1.08"},        // cut to 1.0833 a minute it would give 682.48
        {"62.37", 1, 0, "630", "654.88", "1.04"},    // 654.885: the tie goes to the even cent
        {"62.39", 1, 0, "630", "655.1", "1.04"},     // 655.095 goes up to the even cent
        {"100", 2, 2, "2", "200", "100"},
        {"10", 1, 3, "2", "160", "80"},              // per hour to per etmaal
        {"10", 1, 2, "3", "120", "40"},              // per hour to per dagdeel
        {"40", 2, 1, "1", "10", "10"},               // per dagdeel to per hour
        {"12.5", 82, 82, "3", "37.5", "12.5"},
        {"1000", 83, 83, "0.3", "300", "1000"},
        {"0.125", 83, 83, "1", "0.12", "0.12"},
        {"0.135", 83, 83, "1", "0.14", "0.14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tarief);
        EXPECT_EQ(TFWMO_GenDecl::LineAmount(Currency::FromString(QString(c.tarief)), c.tarEh, c.lineEh,
                                            Currency::FromString(QString(c.aantal)))
                      .ToString(),
                  QString(c.amount));
        EXPECT_EQ(TFWMO_GenDecl::LineRate(Currency::FromString(QString(c.tarief)), c.tarEh, c.lineEh).ToString(),
                  QString(c.rate));
    }
}

TEST_F(GenRunTest, AmountsPerUnitFrequencyAndCap) {
    struct Case {
        const char* what;
        int eh, freq;
        double volume;
        QString extra, extraValues;  // more indication columns
        double hours;                // registered in March
        const char* setup;           // more SQL
        const char* lines;
    } cases[] = {
        {"hours per week: in minutes", 1, 2, 10, {}, {}, 10.5, "", "0|630|1.08|682.5"},
        {"minutes per month over the limit", 0, 4, 600, {}, {}, 10.5, "", "0|600|1.08|650"},
        {"2.5 day parts give 2", 2, 2, 5, {}, {}, 10, "update product_tarief set Tarief=100, Eenheid=2", "2|2|100|200"},
        // Only whole units delivered are claimed: 14 hours are 3 day parts, not 4.
        {"3.5 day parts give 3", 2, 2, 5, {}, {}, 14, "update product_tarief set Tarief=100, Eenheid=2", "2|3|100|300"},
        {"etmaal from an hourly tariff", 3, 4, 10, {}, {}, 12, "update product_tarief set Tarief=10", "3|1|80|80"},
        {"hours per day: the days of the month as a fraction", 1, 1, 0.1, {}, {}, 10.5, "", "0|186|1.08|201.5"},
        {"a full bundle declares what is left", 1, 6, 0, "Aantal", "10", 10.5, "", "0|600|1.08|650"},
        {"declared from the indication's volume", 1, 4, 8, "Decl_Ind", "1", 0, "", "0|480|1.08|520"},
        {"a generic budget cuts the hours", 1, 2, 20, {}, {}, 10,
         "insert into indhistory (Ident, Client_Id, Budget, ToewijzingNummer) values (900, 1, 325, 'TW100')",
         "0|300|1.08|325"},
        // Money in cents and hours in whole minutes: 2,2 + 5,9 + 1,9 hours are exactly the budget of
        // 10 hours; a cent short of 3:20 pays for 3:19, never for more than the budget.
        {"exactly the budget", 1, 2, 20, {}, {}, 2.2,
         "insert into weeklogboek (Client_Id, Product, Datum, DirecteUren) values (1, 0, '2025-03-11', 5.9), "
         "(1, 0, '2025-03-31', 1.9);"
         "insert into indhistory (Ident, Client_Id, Budget, ToewijzingNummer) values (900, 1, 650, 'TW100')",
         "0|600|1.08|650"},
        {"a budget a cent short of 3:20", 1, 2, 20, {}, {}, 10.0 / 3,
         "insert into indhistory (Ident, Client_Id, Budget, ToewijzingNummer) values (900, 1, 216.66, 'TW100')",
         "0|199|1.08|215.58"},
        {"a budget at rate 0 cuts nothing", 1, 2, 20, {}, {}, 10,
         "update product_tarief set Tarief=0;"
         "insert into indhistory (Ident, Client_Id, Budget, ToewijzingNummer) values (900, 1, 100, 'TW100')",
         "0|600|0|0"},
        {"pieces per month", 82, 4, 3, {}, {}, 0, "update product_tarief set StuksBedrag=12.5", "82|3|12.5|37.5"},
        {"pieces per month, declaration day passed", 82, 4, 3, {}, {}, 0,
         "update product_tarief set StuksBedrag=12.5, MaandDeclDag=15; update indhistory set BeginDate='2025-03-16'", ""},
        {"pieces per month, declaration day reached", 82, 4, 3, {}, {}, 0,
         "update product_tarief set StuksBedrag=12.5, MaandDeclDag=15; update indhistory set BeginDate='2025-03-10'",
         "82|3|12.5|37.5"},
        {"pieces per week", 82, 2, 1, {}, {}, 0, "update product_tarief set StuksBedrag=10", "82|5|10|50"},
        {"euros per day", 83, 1, 2.5, {}, {}, 0, "", "83|31|2.5|77.5"},
        // The end date counts: 1 to 15 March is 15 days.
        {"euros per day, ending on the 15th", 83, 1, 2.5, {}, {}, 0, "update indhistory set EndDate='2025-03-15'",
         "83|15|2.5|37.5"},
        {"an hour a day, ending on the 15th", 1, 1, 1, {}, {}, 20, "update indhistory set EndDate='2025-03-15'",
         "0|900|1.08|975"},
        // March and April are 61 days, 61/30.4375 months: 30.4375 hours a month.
        {"the whole duration's volume over its months, ending on a month end", 1, 6, 61, "Decl_Ind, Aantal", "1, 61", 0,
         "update indhistory set EndDate='2025-04-30'", "0|1826|1.08|1978.17"},
        {"7:20 a week in minutes", 1, 2, 10, {}, {}, 22.0 / 3, "", "0|440|1.08|476.67"},
        {"whole duration 30/70 in one month", 83, 6, 1000, "StartDeclPerc, EindDeclPerc", "30, 70", 0,
         "update indhistory set EndDate='2025-03-31'", "83|0.3|1000|300;83|0.7|1000|700"},
        {"whole duration 30/50: the rest of the money", 83, 6, 1000, "StartDeclPerc, EindDeclPerc", "30, 50", 0,
         "update indhistory set EndDate='2025-03-31'", "83|0.3|1000|300;83|0.7|1000|700"},
        {"whole duration pieces 60/60: the rest of the share", 82, 6, 1, "StartDeclPerc, EindDeclPerc", "60, 60", 0,
         "update indhistory set EndDate='2025-03-31'; update product_tarief set StuksBedrag=10", "82|0.6|10|6;82|0.4|10|4"},
        {"whole duration, more than the whole declared: no negative last part", 83, 6, 1000, "EindDeclPerc", "50", 0,
         "update indhistory set EndDate='2025-03-31';"
         "insert into wmoreg (Ind_Id, FactuurBedrag, BeginDate) values (100, 1200, '2025-01-01')",
         "0|0|0|1200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory;"
                     "update product_tarief set Tarief=65, Eenheid=1, StuksBedrag=0, MaandDeclDag=0");
        Ind(100, 1, 3, 0, 10, c.eh, c.freq, c.volume, c.extra, c.extraValues);
        if (c.hours > 0) Hours(1, 0, c.hours);
        if (*c.setup) CustomerExec(c.setup);
        March();
        EXPECT_EQ(Lines(), QString(c.lines)) << messages->Texts().join(" / ").toStdString() << LogRows().join("\n").toStdString();
    }
}

TEST_F(GenRunTest, CapsLeaveTheirMarks) {
    // A full bundle: Vol set, its notice a remark, 10 of 10.5 hours marked and the rest split off.
    Ind(100, 1, 3, 0, 10, 1, 6, 0, "Aantal", "10");
    Hours(1, 0, 10.5);
    EXPECT_TRUE(March());
    EXPECT_TRUE(CustomerValue("select Opmerking from wmo").contains("Van de bundel van Toewijzing TW100 is 1 uren (00:30) "
                                                                    "niet gedeclareerd"))
        << CustomerValue("select Opmerking from wmo").toStdString();
    EXPECT_EQ(CustomerValue("select Vol from indhistory where Ident = 100"), "1");
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Gedeclareerd, Declared + 0e0, DirecteUren + 0e0) order by Ident) "
                            "from weeklogboek"),
              "1|10|10,0|0|0.5");

    // A limit writes its remark into the header and says so.
    CustomerExec("delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory; delete from notes");
    messages->Clear();
    Ind(100, 1, 3, 0, 10, 1, 4, 8);
    Hours(1, 0, 10.5);
    EXPECT_TRUE(March());
    EXPECT_TRUE(CustomerValue("select Opmerking from wmo").contains(
        "WMO/JW declaratie: Client Müller, Jan: Van de Toewijzing TW100 is 2,50 uren (02:30) niet gedeclareerd "
        "(over periode 01-03-2025 t/m 31-03-2025) omdat de limiet bereikt is voor deze periode."))
        << CustomerValue("select Opmerking from wmo").toStdString();
    EXPECT_TRUE(messages->Texts().contains("Er is een Opmerking gegenereerd bij deze declaratie (zie tabblad Opmerkingen)."));
}

TEST_F(GenRunTest, TwoPartiesYouthAndAdultsGiveTheirHeadersOnce) {
    // Client 1: adult OZL at party 3 and adult OMD at party 4; client 2: youth OZL at party 3.
    Ind(100, 1, 3, 0, 10, 1, 2, 10);
    Ind(101, 1, 4, 6, 10, 1, 2, 10);
    Ind(102, 2, 3, 0, 11, 1, 2, 10);
    Hours(1, 0, 2);
    Hours(1, 6, 3);
    Hours(2, 0, 4);
    EXPECT_FALSE(Gen().RunAll(1, 2025, 3, 3));
    EXPECT_EQ(Headers(), "3|0|1|2025|3|2025-03-01 00:00:00.000|2025-03-31 23:59:59.999|1;"
                         "3|1|1|2025|3|2025-03-01 00:00:00.000|2025-03-31 23:59:59.999|1;"
                         "4|1|1|2025|3|2025-03-01 00:00:00.000|2025-03-31 23:59:59.999|1");
    EXPECT_EQ(Lines(), "0|240|1.08|260;0|120|1.08|130;0|180|1.08|195");
    EXPECT_EQ(CustomerValue("select concat_ws('|', BSN, AchterNaam, Voorletters, ToewijzingNummer, TijdsEenheidCode, Error) "
                            "from wmoreg where Client_Id = 1 and Ind_Id = 100"),
              "12345672|Müller|J. P.|TW100|01|0");
    EXPECT_EQ(Count("weeklogboek", "Gedeclareerd = 1 and Decl_Id <> 0"), 3);

    // A second run finds nothing open and adds nothing.
    messages->Clear();
    EXPECT_FALSE(Gen().RunAll(1, 2025, 3, 3));
    EXPECT_EQ(Count("wmo"), 3);
    EXPECT_EQ(Count("wmoreg"), 3);
    EXPECT_EQ(messages->Texts(), QStringList{"Geen geldige declaraties gevonden."});
}

TEST_F(GenRunTest, AClientListContinuesAPartyThatComesBack) {
    // Client 2 turns adult in March at party 3 and also has youth care at party 4, so the list
    // runs party 3 (client 2), party 4 (client 2), party 3 (client 1).
    Ind(100, 1, 3, 0, 10, 1, 2, 10);
    Ind(101, 2, 3, 0, 10, 1, 2, 10);
    Ind(102, 2, 3, 0, 11, 1, 2, 10);
    Ind(103, 2, 4, 6, 11, 1, 2, 10);
    Hours(1, 0, 2);
    Hours(2, 0, 3);
    Hours(2, 6, 1);
    Gen().Jeugd = false;
    Gen().RunClients(1, {2, 1}, 2025, 3, 3);
    Gen().Jeugd = true;
    EXPECT_EQ(Count("wmo"), 1);
    EXPECT_EQ(Count("wmoreg"), 2);
    EXPECT_EQ(Count("wmoreg", "WMO_Id not in (select Ident from wmo)"), 0);
}

TEST_F(GenRunTest, AClientAddedToAHeaderAndRejectedLinesMadeAgain) {
    Ind(100, 1, 3, 0, 10, 1, 2, 10);
    Ind(101, 2, 3, 0, 10, 1, 2, 10);  // an adult product for client 2 as well
    Hours(1, 0, 2);
    Hours(2, 0, 3);
    EXPECT_FALSE(Gen().RunClients(1, {1}, 2025, 3, 3));
    const int wmo = CustomerValue("select Ident from wmo").toInt();

    // "Cliënt declaratie toevoegen": client 2 joins the chosen header.
    EXPECT_FALSE(Gen().RunRegel(wmo, 2));
    EXPECT_EQ(Count("wmo"), 1);
    EXPECT_EQ(Count("wmoreg", QString("WMO_Id = %1").arg(wmo)), 2);

    // Client 2's line is rejected and its hours handed back; the new line goes to a new header.
    const int rejected = CustomerValue("select Ident from wmoreg where Client_Id = 2").toInt();
    CustomerExec(QString("update wmoreg set Error = 1 where Ident = %1").arg(rejected));
    Gen().ResetDeclared(rejected);
    EXPECT_FALSE(Gen().RunAfkeur(wmo));
    EXPECT_EQ(Count("wmo"), 2);
    EXPECT_EQ(Count("wmoreg", QString("Client_Id = 2 and Error = 0 and WMO_Id <> %1").arg(wmo)), 1);
    EXPECT_EQ(Count("wmoreg", "Client_Id = 1"), 1);
}

TEST_F(GenRunTest, AFailureInsideARowLeavesNothingOfIt) {
    Ind(100, 1, 3, 0, 10, 1, 6, 0, "Aantal", "1");  // a full bundle: sets Vol and splits
    Ind(101, 2, 3, 0, 10, 1, 2, 10);               // an adult product for client 2 as well
    Hours(1, 0, 2);
    Hours(2, 0, 3);
    const auto client1 = [] {
        return CustomerValue("select group_concat(concat_ws('|', Ident, Ind_Id, Gedeclareerd, Decl_Id, DirecteUren + 0e0) "
                             "order by Ident) from weeklogboek where Client_Id = 1");
    };
    const QString before = client1();
    const auto failOn = [](int n) {
        auto calls = std::make_shared<int>(0);
        Gen().AfterLineHook = [calls, n](int) {
            if (++*calls == n) throw std::runtime_error("verbinding verbroken");
        };
    };
    // Berg comes before Müller: Berg's row is kept, Müller's rolls back whole, and the run stops.
    failOn(2);
    EXPECT_FALSE(March());
    Gen().AfterLineHook = nullptr;
    EXPECT_EQ(Count("wmo"), 1);
    EXPECT_EQ(Count("wmoreg"), 1);
    EXPECT_EQ(Count("wmoreg", "Client_Id = 2"), 1);
    EXPECT_EQ(client1(), before);
    EXPECT_EQ(CustomerValue("select Vol from indhistory where Ident = 100"), "0");
    EXPECT_TRUE(LogRows().join("\n").contains("1|<TFWMO_GenDecl.GenereerOpdr>: verbinding verbroken"))
        << LogRows().join("\n").toStdString();
    ASSERT_FALSE(messages->Texts().isEmpty());
    EXPECT_TRUE(messages->Texts().last().startsWith("Het genereren van de declaratie is afgebroken: verbinding verbroken"));

    // In a client list the next client goes on, and the header of the failed row is forgotten.
    CustomerExec("delete from wmoreg; delete from wmo; update weeklogboek set Ind_Id=0, Gedeclareerd=0, Decl_Id=0, "
                 "Declared=0, ToDeclare=0");
    failOn(1);
    Gen().RunClients(1, {1, 2}, 2025, 3, 3);
    Gen().AfterLineHook = nullptr;
    EXPECT_EQ(Count("wmo"), 1);
    EXPECT_EQ(Count("wmoreg", "Client_Id = 2"), 1);
    EXPECT_EQ(Count("wmoreg", "WMO_Id not in (select Ident from wmo)"), 0);
    EXPECT_EQ(client1(), before);
    EXPECT_TRUE(LogRows().join("\n").contains("1|<TFWMO_GenDecl.GenerateOpdr>: verbinding verbroken"));
}

// Another workstation's run holds the claim (on a cluster from another node): nothing is made and
// the user is told; a claim that ran out on the server's clock (a workstation stopped mid-run)
// keeps nobody out; a run gives its claim back at the end.
TEST_F(GenRunTest, ASecondWorkstationWaitsForTheClaim) {
    Ind(100, 1, 3, 0, 10, 1, 2, 10);
    Hours(1, 0, 2);
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    const auto claim = [&](const QString& until) {
        // As another workstation's run claims it: one statement with its conditions.
        return other
            ->Execute("update werkclaim set Houder = 'andere werkplek', Tot = " + until +
                      " where Naam = 'declaratie' and (Houder = '' or Tot is null or Tot < now())")
            .affectedRows;
    };
    struct GiveBack {
        db::Connection& c;
        ~GiveBack() {
            c.Execute("update werkclaim set Houder = '', Tot = null where Naam = 'declaratie'");
            // Read back on this workstation's node, so that the next test's run sees it given back.
            FData->DBConnection.Execute("select Houder from werkclaim");
        }
    } giveBack{*other};
    ASSERT_EQ(claim("now() + interval 10 minute"), 1);

    EXPECT_FALSE(March());
    EXPECT_EQ(messages->Texts(), QStringList{TFWMO_GenDecl::LockedText()});
    EXPECT_EQ(Count("wmo"), 0);
    EXPECT_EQ(Gen().RunCrediet(1, 1), 0);
    EXPECT_EQ(Count("wmoreg"), 0);
    EXPECT_EQ(Count("weeklogboek", "Gedeclareerd <> 0"), 0);

    // The other workstation stopped mid-run: its claim ran out a second ago.
    other->Execute("update werkclaim set Tot = now() - interval 1 second where Naam = 'declaratie'");
    // On a cluster a read on this workstation's node waits until the node has applied that.
    const auto held = [] {
        return FData->DBConnection.Execute("select concat(Houder, '|', ifnull(Tot, '-')) from werkclaim where Naam = 'declaratie'")
            .rows.value(0).value(0).toString();
    };
    EXPECT_TRUE(held().startsWith("andere werkplek|"));
    messages->Clear();
    March();
    EXPECT_EQ(Count("wmoreg"), 1);
    // The run gave the claim back: the other workstation gets it now.
    EXPECT_EQ(held(), "|-");
    // An UPDATE on a cluster node does not wait for what another node committed; a read does.
    other->Execute("select Houder from werkclaim");
    EXPECT_EQ(claim("now() + interval 10 minute"), 1);
}

TEST_F(GenRunTest, ACreditNegatesTheLineAndFreesItsHours) {
    Ind(100, 1, 3, 0, 10, 1, 2, 10);
    Hours(1, 0, 10.5);
    March();
    const int wmo = CustomerValue("select Ident from wmo").toInt();
    const int line = CustomerValue("select Ident from wmoreg").toInt();
    messages->Clear();
    const int credit = Gen().RunCrediet(wmo, line);
    ASSERT_NE(credit, 0);
    EXPECT_EQ(messages->Texts(), QStringList{QString("Creditdeclaratie %1 is aangemaakt voor €-682,50.").arg(credit)});
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Crediet, ProdAantal + 0e0, Tarief + 0e0, FactuurBedrag + 0e0, "
                                    "RefNrCredit, ErrorMsg) from wmoreg where WMO_Id = %1").arg(credit)),
              QString("2|630|-1.08|-682.5|%1_%2|Credietdeclaratie van declaratie %1/%2.").arg(wmo).arg(line));
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Crediet, ErrorMsg) from wmoreg where Ident = %1").arg(line)),
              QString("1|Credietdeclaratie %1 aangemaakt.").arg(credit));
    EXPECT_EQ(Count("weeklogboek", "Gedeclareerd <> 0 or Decl_Id <> 0"), 0);

    // Neither the credited line nor the credit line can be credited.
    const int creditLine = CustomerValue(QString("select Ident from wmoreg where WMO_Id = %1").arg(credit)).toInt();
    for (int id : {line, creditLine}) {
        messages->Clear();
        EXPECT_EQ(Gen().RunCrediet(wmo, id), 0);
        EXPECT_EQ(messages->Texts().size(), 1);
    }
    EXPECT_EQ(Count("wmo"), 2);
    EXPECT_EQ(Count("wmoreg"), 2);

    // The freed hours are declared again by the next run.
    messages->Clear();
    March();
    EXPECT_EQ(Count("wmoreg", "Crediet = 0"), 1);
}

// What a line marks is what it claims: whole day parts (the rest of the hours open for the next
// month), nothing for a line with an error, each tariff period at its own tariff, and using
// exactly the allowance is no cut.
TEST_F(GenRunTest, TheMarkedHoursAreTheClaimedHours) {
    const auto marks = [] {
        return CustomerValue("select concat(coalesce(sum(if(Gedeclareerd = 1, Declared, 0)), 0) + 0e0, '/', "
                             "coalesce(sum(if(Gedeclareerd = 0, DirecteUren, 0)), 0) + 0e0) from weeklogboek");
    };
    // 10 hours are 2.5 day parts: 2 declared, their 8 hours marked, 2 hours stay open.
    CustomerExec("update product_tarief set Tarief=100, Eenheid=2");
    Ind(100, 1, 3, 0, 10, 2, 2, 5);
    Hours(1, 0, 10);
    March();
    EXPECT_EQ(Lines(), "2|2|100|200");
    EXPECT_EQ(marks(), "8/2");

    // A line with an error holds no hours: after the BSN is filled in, all 630 minutes are declared.
    CustomerExec("delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory;"
                 "update product_tarief set Tarief=65, Eenheid=1; update clienten set BSN='' where Ident=1");
    Ind(100, 1, 3, 0, 10, 1, 2, 10);
    Hours(1, 0, 10.5);
    March();
    EXPECT_EQ(CustomerValue("select concat_ws('|', Error, ErrorMsg) from wmoreg"), "1|Client Müller: BSN is niet ingevuld.");
    EXPECT_EQ(marks(), "0/10.5");
    CustomerExec("update clienten set BSN='12345672' where Ident=1");
    EXPECT_FALSE(Gen().RunAfkeur(CustomerValue("select Ident from wmo").toInt()));
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Error, ProdAantal + 0e0, FactuurBedrag + 0e0) order by Ident) "
                            "from wmoreg where Error = 0"),
              "0|630|682.5");
    EXPECT_EQ(marks(), "10.5/0");

    // 65.00 until the 19th and 75.00 from the 20th, 5 hours on each side: a line per period.
    CustomerExec("delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory;"
                 "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) values "
                 "(10, 9, '2025-03-20', 75, 1)");
    Ind(100, 1, 3, 0, 10, 1, 2, 10);
    Hours(1, 0, 5, "2025-03-19");
    Hours(1, 0, 5, "2025-03-20");
    March();
    EXPECT_EQ(Lines(), "0|300|1.08|325;0|300|1.25|375");
    EXPECT_EQ(CustomerValue("select sum(FactuurBedrag) + 0e0 from wmoreg"), "700");
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', date(BeginDate), date(EndDate)) order by Ident) from wmoreg"),
              "2025-03-01|2025-03-19,2025-03-20|2025-03-31");
    EXPECT_EQ(marks(), "10/0");
    EXPECT_EQ(Count("weeklogboek w", "Decl_Id <> (select r.Ident from wmoreg r where w.Datum between date(r.BeginDate) and "
                                     "date(r.EndDate))"),
              0);
    // Declared from the volume, an hour a day: 19 days at 65.00 and 12 at 75.00.
    CustomerExec("delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory;");
    Ind(100, 1, 3, 0, 10, 1, 1, 1, "Decl_Ind", "1");
    March();
    EXPECT_EQ(Lines(), "0|1140|1.08|1235;0|720|1.25|900");

    // Exactly the daily allowance for the whole month (31 hours at an hour a day): no remark, no cut.
    CustomerExec("delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory; "
                 "delete from product_tarief where StartDatum='2025-03-20'");
    messages->Clear();
    Ind(100, 1, 3, 0, 10, 1, 1, 1);
    Hours(1, 0, 10.2, "2025-03-03");
    Hours(1, 0, 10.7, "2025-03-17");
    Hours(1, 0, 10.1, "2025-03-30");
    EXPECT_FALSE(March());
    EXPECT_EQ(Lines(), "0|1860|1.08|2015");
    EXPECT_EQ(CustomerValue("select coalesce(Opmerking, '') from wmo"), "");
    EXPECT_FALSE(messages->Texts().contains("Er is een Opmerking gegenereerd bij deze declaratie (zie tabblad Opmerkingen)."));

    // What was declared adds up in whole minutes: 2,2 (as minutes) + 5,9 + 1,9 hours are exactly
    // the 10 hours of a one-week indication, no limit reached.
    CustomerExec("delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory;"
                 "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period) values (50, 3, 1, 2025, 2);"
                 "insert into wmoreg (WMO_Id, Ind_Id, Eenheid, ProdAantal, FactuurBedrag, Error) values "
                 "(50, 100, 0, 132, 143, 0), (50, 100, 1, 5.9, 383.5, 0)");
    Ind(100, 1, 3, 0, 10, 1, 2, 10, {}, {}, "2025-03-03", "2025-03-09");
    Hours(1, 0, 1.9, "2025-03-05");
    EXPECT_FALSE(March());
    EXPECT_EQ(CustomerValue("select concat_ws('|', ProdAantal + 0e0, FactuurBedrag + 0e0) from wmoreg where WMO_Id <> 50"),
              "114|123.5");
    EXPECT_EQ(CustomerValue("select coalesce(Opmerking, '') from wmo where Ident <> 50"), "");
}

// Undoing a credit, by deleting or rejecting the credit line, makes the credited line an ordinary
// line again: its month is not declared a second time and it can be credited again.
TEST_F(GenRunTest, UndoingACreditRestoresTheCreditedLine) {
    Ind(100, 1, 3, 0, 10, 82, 4, 3);
    CustomerExec("update product_tarief set StuksBedrag=12.5");
    March();
    const int wmo = CustomerValue("select Ident from wmo").toInt();
    const int line = CustomerValue("select Ident from wmoreg").toInt();
    const auto month = [] { return CustomerValue("select sum(FactuurBedrag) + 0e0 from wmoreg where Error = 0"); };
    const auto credited = [line] {
        return CustomerValue(QString("select concat_ws('|', Crediet, ErrorMsg) from wmoreg where Ident = %1").arg(line));
    };
    for (const bool reject : {false, true}) {
        SCOPED_TRACE(reject ? "credit line rejected" : "credit line deleted");
        messages->Clear();
        const int credit = Gen().RunCrediet(wmo, line);
        ASSERT_NE(credit, 0) << messages->Texts().join(" / ").toStdString();
        const int creditLine = CustomerValue(QString("select Ident from wmoreg where WMO_Id = %1").arg(credit)).toInt();
        EXPECT_EQ(month(), "0");
        if (reject) {
            EXPECT_TRUE(TFWMODeclOps::SetLineError(creditLine, 1));
        } else {
            EXPECT_TRUE(TFWMODeclOps::DeleteLine(creditLine));
        }
        EXPECT_EQ(credited(), "0|");
        // The next run finds the month declared: 37.50, not 75.00.
        March();
        EXPECT_EQ(month(), "37.5");
        EXPECT_EQ(Count("wmoreg", "Crediet = 0 and Error = 0"), 1);
    }
    // Approving the rejected credit line again credits the line again.
    const int rejected = CustomerValue("select Ident from wmoreg where Crediet = 2 and Error = 1").toInt();
    EXPECT_TRUE(TFWMODeclOps::SetLineError(rejected, 0));
    EXPECT_EQ(CustomerValue(QString("select Crediet from wmoreg where Ident = %1").arg(line)), "1");
}

// Ten clients over two parties, adults and a youth, two months: time products the batch declares
// (per week, per day, in minutes, OMD, a line with an error, two indications sharing untied
// hours) between rows it leaves to the statement-by-statement path (day parts that split an
// hour, a limit with its remark, pieces, a whole-duration bundle), a tariff change on the 20th,
// travel hours that count, hours on the last Sunday of March and on month ends, 7:20 hours, a
// blocked and a foreign-tied registration, a contract's hours. The batch writes what row by row
// writes.
class GenBatchTest : public GenRunTest {
protected:
    void Seed() const {
        CustomerExec("drop trigger if exists weeklogboek_fails;"
                     "delete from wmoreg; delete from wmo; delete from weeklogboek; delete from indhistory; delete from notes;"
                     "delete from zin where Client_Id > 2; delete from omd where Client_Id > 2; delete from clienten where Ident > 2;"
                     "delete from product_tarief where StartDatum = '2025-03-20';"
                     "update ondersteuning set ReisTijdDeclareren = 1 where Ident = 10;"
                     "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag) values "
                     "(10, 9, '2025-03-20', 75, 1, 12.5);"
                     "insert into clienten (Ident, AchterNaam, Voorletters, BSN, GebDatum, Active, pZin, pOMD, Regio_Id) values "
                     "(5, 'Aalders', 'A.', '100000005', '1970-01-31', 1, 1, 1, 1), (6, 'Bos', 'B.', '100000006', '1971-02-28', 1, 1, 1, 1),"
                     "(7, 'Claes', 'C.', '100000007', '1972-03-31', 1, 1, 1, 1), (8, 'Dekker', 'D.', '100000008', '2010-04-30', 1, 1, 1, 1),"
                     "(9, 'Eris', 'E.', '', '1974-05-31', 1, 1, 1, 1), (10, 'Faber', 'F.', '100000010', '1975-06-30', 1, 1, 1, 1),"
                     "(11, 'Gerrits', 'G.', '100000011', '1976-07-31', 1, 1, 1, 1), (12, 'Haan', 'H.', '100000012', '1977-08-31', 1, 1, 1, 1);"
                     "insert into zin (Client_Id) values (5), (6), (7), (8), (9), (10), (11), (12);"
                     "insert into omd (Client_Id) values (10);");
        Ind(100, 1, 3, 0, 10, 1, 2, 10);                       // per week
        Ind(101, 1, 3, 0, 10, 1, 1, 1);                        // per day, the same hours as 100
        Ind(102, 5, 3, 0, 10, 2, 2, 5);                        // day parts: splits
        Ind(103, 6, 3, 0, 10, 1, 4, 3);                        // 3 hours a month: a limit
        Ind(104, 7, 4, 0, 10, 0, 2, 600);                      // minutes
        Ind(105, 8, 3, 0, 11, 1, 2, 10);                       // a youth
        Ind(106, 9, 3, 0, 10, 1, 2, 10);                       // no BSN: a line with an error
        Ind(107, 10, 4, 6, 10, 1, 2, 10, {}, {}, "2025-03-01", "2025-03-31");  // OMD up to a month end
        Ind(108, 11, 3, 0, 10, 82, 4, 3);                      // pieces
        Ind(109, 12, 3, 0, 10, 1, 6, 0, "Aantal", "4");        // a bundle of 4 hours
        Ind(110, 2, 3, 0, 10, 1, 2, 1, {}, {}, "2025-03-01", "2025-04-30");  // an hour a week, two months
        QStringList rows;
        const auto reg = [&](int client, int product, const char* date, const char* direct, const char* reis = "0",
                             int ged = 0, int ind = 0) {
            rows << QString("(%1, %2, '%3', %4, 0.25, %5, %6, %7)").arg(client).arg(product).arg(date, direct, reis).arg(ged).arg(ind);
        };
        for (int client : {1, 5, 6, 7, 8, 9, 11, 12}) {
            reg(client, 0, "2025-03-03", "2.5", "0.5");
            reg(client, 0, "2025-03-19", "7.333333");
            reg(client, 0, "2025-03-30", "1.25", "0.25");
            reg(client, 0, "2025-03-31", "0.75");
            reg(client, 0, "2025-04-30", "3");
        }
        reg(10, 6, "2025-03-10", "4");
        reg(10, 6, "2025-03-31", "1.5", "1");
        reg(1, 0, "2025-03-12", "5", "0", 2);      // blocked
        reg(1, 0, "2025-03-13", "6", "0", 0, 999);  // tied to another indication
        reg(1, 1, "2025-03-18", "2");               // a contract's hours: not this run's
        reg(2, 0, "2025-03-27", "4");
        reg(2, 0, "2025-04-03", "6");
        CustomerExec("insert into weeklogboek (Client_Id, Product, Datum, DirecteUren, IndirecteUren, ReisUren, Gedeclareerd, "
                     "Ind_Id) values " + rows.join(','));
    }
    // Every open registration tied to its client's first indication of its product, as the hours
    // editor saves them: the batch then sends the marks it can leave to the server as kinds.
    void Tie() const {
        CustomerExec("update weeklogboek w join (select Client_Id, ZinPGB, min(Ident) as Ident from indhistory group by "
                     "Client_Id, ZinPGB) i on i.Client_Id = w.Client_Id and i.ZinPGB = w.Product set w.Ind_Id = i.Ident "
                     "where w.Ind_Id = 0 and w.Gedeclareerd = 0");
    }
    // After a run stopped at a client's party: the adults' parties before it kept (their clients
    // in adultsLeft), the youth and OMD parties after it not made, nothing of that client written
    // and no line or mark left without the other.
    static void ExpectStoppedAtTheParty(int client, const QString& adultsLeft, int earlierLine = -1) {
        EXPECT_EQ(CustomerValue("select coalesce(group_concat(distinct r.Client_Id order by r.Client_Id), '') from wmoreg r "
                                "join wmo w on w.Ident = r.WMO_Id where w.Volwassen = 1"),
                  adultsLeft)
            << CustomerValue("select group_concat(Mess separator ' / ') from syslog").toStdString();
        EXPECT_EQ(Count("wmoreg", "Client_Id in (7, 10)"), 0);
        EXPECT_EQ(Count("weeklogboek", QString("Client_Id = %1 and (Gedeclareerd = 1 or Decl_Id <> 0) and Decl_Id <> %2")
                                           .arg(client)
                                           .arg(earlierLine)),
                  0);
        EXPECT_EQ(Count("weeklogboek", "Decl_Id <> 0 and Decl_Id not in (select Ident from wmoreg)"), 0);
        EXPECT_EQ(Count("wmoreg r", "not exists (select 1 from weeklogboek g where g.Decl_Id = r.Ident) and r.Error = 0 "
                                    "and r.Client_Id in (1, 2, 5, 6, 12)"),
                  0);
    }
    // Started again: the party is declared as its registrations are now.
    void ExpectARunAgainDeclaresTheParty(int client) {
        messages->Clear();
        Gen().RunAll(1, 2025, 3, 4);
        EXPECT_GT(Count("weeklogboek", QString("Client_Id = %1 and Gedeclareerd = 1").arg(client)), 0);
        EXPECT_GT(Count("wmoreg", "Client_Id in (7, 10)"), 0);
    }
    // Everything the run writes, with keys as positions so that two runs compare.
    static QString Written() {
        const auto pos = [](const QString& col) {
            return QString("if(%1 = 0, 0, (select count(*) from wmoreg p where p.Ident <= %1))").arg(col);
        };
        return CustomerValue("select group_concat(concat_ws('|', Opdr_Id, Volwassen, Year, Period, coalesce(length(Opmerking), 0), "
                             "(select count(*) from wmoreg r where r.WMO_Id = w.Ident)) order by Ident separator ';') from wmo w") +
               "\n" +
               CustomerValue("select group_concat(concat_ws('|', (select concat(Opdr_Id, '/', Period, '/', Volwassen) from wmo w "
                             "where w.Ident = r.WMO_Id), Client_Id, Ind_Id, BSN, AchterNaam, BeginDate, EndDate, Eenheid, "
                             "TijdsEenheidCode, ProdAantal + 0e0, Tarief + 0e0, FactuurBedrag + 0e0, Error, ErrorMsg, Frequentie, "
                             "ToewijzingNummer) order by Ident separator ';') from wmoreg r") +
               "\n" +
               CustomerValue("select group_concat(concat_ws('|', Client_Id, Product, Datum, Ind_Id, Gedeclareerd, Declared + 0e0, "
                             "ToDeclare + 0e0, DirecteUren + 0e0, IndirecteUren + 0e0, ReisUren + 0e0, coalesce(Beschrijving, ''), " +
                             pos("Decl_Id") + ") order by Ident separator ';') from weeklogboek") +
               "\n" +
               CustomerValue("select group_concat(concat_ws('|', Ident, Vol, " + pos("StartDecl_Id") + ", " + pos("EindDecl_Id") +
                             ") order by Ident separator ';') from indhistory") +
               "\n" +
               CustomerValue("select group_concat(concat_ws('|', ClientId, Beschrijving) order by Ident separator ';') from notes");
    }
};

TEST_F(GenBatchTest, TheBatchWritesWhatRowByRowWrites) {
    for (const bool tied : {false, true}) {
        SCOPED_TRACE(tied ? "registrations tied" : "registrations untied");
        // Each way: a run, and a second run over what the first left open.
        QString written[2][2];
        QStringList said[2][2];
        qint64 statements[2] = {0, 0};
        for (const bool batched : {false, true}) {
            SCOPED_TRACE(batched ? "batched" : "row by row");
            Seed();
            if (tied) Tie();
            Gen().Batched = batched;
            for (int run = 0; run < 2; ++run) {
                messages->Clear();
                const qint64 before = db::Sent().statements;
                Gen().RunAll(1, 2025, 3, 4);
                if (run == 0) statements[batched] = db::Sent().statements - before;
                written[batched][run] = Written();
                said[batched][run] = messages->Texts();
            }
            Gen().Batched = true;
        }
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(written[1][run], written[0][run]) << "run " << run;
            EXPECT_EQ(said[1][run], said[0][run]) << "run " << run;
        }
        // Something was declared, and the batch took fewer statements for it.
        EXPECT_GT(Count("wmoreg"), 10);
        EXPECT_GT(Count("weeklogboek", "Gedeclareerd = 1"), 10);
        EXPECT_LT(statements[1], statements[0]);
    }
}

// A run over all parties commits each party's batch while it plans the next. When a party's marks
// are refused, the batch that held them keeps nothing and the run stops there: what that party
// committed before it (the rows before a row that goes statement by statement) and the parties
// before it stay, no party after it is written, the user is told, and the next run declares the
// refused client.
TEST_F(GenBatchTest, ARefusedPartyInARunOverAllPartiesKeepsNothingAndStopsTheRun) {
    struct Case {
        const char* name;
        int client;              // whose marks are refused
        const char* adultsLeft;  // the adults' clients with lines after the refused run
        bool tied = false;       // the registrations tied as the hours editor saves them
    };
    // Party 3 comes first (Müller's batch comes last of its adults, after Aalders, Berg, Bos,
    // Eris and Haan), party 4 after it (Claes' minutes and Faber's OMD).
    const Case cases[] = {{"the first party refused", 1, "2,5,6,9,12"},
                          {"the last party refused", 7, "1,2,5,6,9,12"},
                          {"the first party refused, its marks left to the server", 1, "2,5,6,9,12", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        if (c.tied) Tie();
        messages->Clear();
        CustomerExec(QString("create trigger weeklogboek_fails before update on weeklogboek for each row "
                             "begin if new.Client_Id = %1 and new.Gedeclareerd = 1 then "
                             "signal sqlstate '45000' set message_text = 'geweigerd'; end if; end")
                         .arg(c.client));
        Gen().RunAll(1, 2025, 3, 4);
        CustomerExec("drop trigger weeklogboek_fails");
        ASSERT_FALSE(messages->Texts().isEmpty());
        EXPECT_TRUE(messages->Texts().last().startsWith("Het genereren van de declaratie is afgebroken"))
            << messages->Texts().last().toStdString();
        EXPECT_EQ(CustomerValue("select coalesce(group_concat(distinct r.Client_Id order by r.Client_Id), '') from wmoreg r "
                                "join wmo w on w.Ident = r.WMO_Id where w.Volwassen = 1"),
                  c.adultsLeft);
        EXPECT_EQ(Count("wmoreg", "Client_Id in (7, 10)"), 0);  // party 4 is never written
        EXPECT_EQ(Count("weeklogboek", QString("Client_Id = %1 and (Gedeclareerd = 1 or Decl_Id <> 0)").arg(c.client)), 0);
        EXPECT_EQ(Count("wmoreg", "WMO_Id not in (select Ident from wmo)"), 0);
        EXPECT_EQ(Count("weeklogboek", "Decl_Id <> 0 and Decl_Id not in (select Ident from wmoreg)"), 0);
        messages->Clear();
        Gen().RunAll(1, 2025, 3, 4);
        EXPECT_GT(Count("weeklogboek", QString("Client_Id = %1 and Gedeclareerd = 1").arg(c.client)), 0);
        EXPECT_GT(Count("wmoreg", "Client_Id in (7, 10)"), 0);
        EXPECT_EQ(Count("weeklogboek", "Decl_Id <> 0 and Decl_Id not in (select Ident from wmoreg)"), 0);
    }
}

// Another workstation holds a registration (its hours being saved) while the run writes its
// marks: the run gives up waiting for it, keeps the parties before the held client's batch and
// nothing of that batch or after it, tells the user, and the next run declares them once the
// other workstation is done. Müller's marks wait with the other parties' marks until the run's
// end; Claes' are written at once.
TEST_F(GenBatchTest, ARegistrationHeldOnAnotherWorkstationStopsTheRunAtItsBatch) {
    struct Case {
        const char* name;
        int client;
        const char* adultsLeft;
    };
    const Case cases[] = {{"the marks written at the end", 1, "2,5,6,9,12"}, {"the marks written at once", 7, "1,2,5,6,9,12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        messages->Clear();
        // On the same server: a row lock is the server's own, and on a cluster each node's (a
        // workstation on another node is refused at its commit instead).
        auto other = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
        other->StartTransaction();
        // By its key, as the hours editor saves a registration.
        const QString held = CustomerValue(
            QString("select Ident from weeklogboek where Client_Id = %1 and Datum = '2025-03-03'").arg(c.client));
        other->Execute("update weeklogboek set Onderwerp = 'elders' where Ident = " + held);
        FData->DBConnection.Execute("set session innodb_lock_wait_timeout = 1");
        EXPECT_FALSE(Gen().RunAll(1, 2025, 3, 4));
        other->Rollback();
        FData->DBConnection.Execute("set session innodb_lock_wait_timeout = default");
        ASSERT_FALSE(messages->Texts().isEmpty());
        EXPECT_TRUE(messages->Texts().last().startsWith("Het genereren van de declaratie is afgebroken"));
        EXPECT_TRUE(messages->Texts().last().contains("blijft bewaard")) << messages->Texts().join("\n").toStdString();
        ExpectStoppedAtTheParty(c.client, c.adultsLeft);
        ExpectARunAgainDeclaresTheParty(c.client);
    }
}

// Another workstation changes a registration after the run read the month and before the run
// writes its marks: its hours (7:20 instead of 2:30), a block, its tie to another indication, or
// the registration deleted, committed at once. No mark may write over it: the run stops at that
// party, keeps the parties before it, writes nothing of the party's batch (or row), keeps the
// other workstation's change and says whose registration it was; the next run declares the party
// from the registrations as they are now. Müller's marks wait for the pass's one update (as
// values, or left to the server as kinds when tied); Claes' are written at once; row by row each
// row writes its own.
TEST_F(GenBatchTest, ARegistrationChangedOnAnotherWorkstationAfterTheReadStopsTheRunAtItsParty) {
    struct Case {
        const char* name;
        const char* set;  // the other workstation's change, and what stays of it; none: deleted
        int client;
        const char* adultsLeft;  // the adults' clients with lines after the stopped run
        bool tied = false;
        bool batched = true;
        bool partly = false;  // the registration an hour declared on an earlier line, two to go
    };
    const Case cases[] = {
        {"hours, waiting marks as values", "DirecteUren = 7.333333", 1, "2,5,6,9,12"},
        {"tie, waiting marks as values", "Ind_Id = 999", 1, "2,5,6,9,12"},
        {"hours, waiting marks as kinds", "DirecteUren = 7.333333", 1, "2,5,6,9,12", true},
        {"blocked, waiting marks as kinds", "Gedeclareerd = 2", 1, "2,5,6,9,12", true},
        {"tie, waiting marks as kinds", "Ind_Id = 999", 1, "2,5,6,9,12", true},
        {"blocked, marks written at once", "Gedeclareerd = 2", 7, "1,2,5,6,9,12"},
        {"tie, marks written at once", "Ind_Id = 999", 7, "1,2,5,6,9,12"},
        {"hours, row by row", "DirecteUren = 7.333333", 1, "2,5,6,9,12", true, false},
        {"hours, row by row, as the run ties them", "DirecteUren = 7.333333", 1, "2,5,6,9,12", false, false},
        {"blocked, row by row", "Gedeclareerd = 2", 7, "1,2,5,6,9,12", true, false},
        {"deleted, waiting marks as kinds", nullptr, 1, "2,5,6,9,12", true},
        // Counted into the line and left unmarked: the rest written off on the other workstation.
        {"partly declared, waiting marks as values", "ToDeclare = 1", 1, "1,2,5,6,9,12", false, true, true},
        {"partly declared, waiting marks as kinds", "ToDeclare = 1", 1, "1,2,5,6,9,12", true, true, true},
        {"partly declared, hours, waiting marks as kinds", "DirecteUren = 7.333333", 1, "1,2,5,6,9,12", true, true, true},
        {"partly declared, row by row", "ToDeclare = 1", 1, "1,2,5,6,9,12", true, false, true},
    };
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    other->Execute("set session innodb_lock_wait_timeout = 5");
    // On a cluster the other node's commit reaches the run's node a moment later, and the run's
    // reads inside its transaction do not wait for it: a read there outside any transaction
    // does, so the change stands on the run's node before the run goes on, as on one server.
    // (One that arrives after the run locked the row aborts the run's whole transaction.)
    auto runsNode = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        if (c.tied) Tie();
        messages->Clear();
        const QString target =
            CustomerValue(QString("select Ident from weeklogboek where Client_Id = %1 and Datum = '2025-03-03'").arg(c.client));
        if (c.partly)
            CustomerExec(QString("insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period) values (9000, 3, 1, 1, "
                                 "2025, 2); insert into wmoreg (Ident, WMO_Id, Client_Id, Ind_Id, Eenheid, ProdAantal, "
                                 "FactuurBedrag, Error) values (9001, 9000, %1, 100, 1, 1, 75, 0); update weeklogboek set "
                                 "Gedeclareerd = 1, Ind_Id = 100, Decl_Id = 9001, Declared = 1, ToDeclare = 3 where Ident = %2")
                             .arg(c.client)
                             .arg(target));
        const QString declIdBefore = CustomerValue("select Decl_Id from weeklogboek where Ident = " + target);
        const QString kept = c.set ? QString("Ident = %1 and %2").arg(target, c.set) : "Ident = " + target;
        auto changed = std::make_shared<bool>(false);
        Gen().BeforeMarksHook = [&, changed](const QList<int>& keys) {
            if (*changed || !keys.contains(target.toInt())) return;
            other->Execute(c.set ? QString("update weeklogboek set %1 where Ident = %2").arg(c.set, target)
                                 : "delete from weeklogboek where Ident = " + target);
            runsNode->Execute("select count(*) from weeklogboek where Ident = " + target);
            *changed = true;
        };
        Gen().Batched = c.batched;
        EXPECT_FALSE(Gen().RunAll(1, 2025, 3, 4));
        Gen().Batched = true;
        Gen().BeforeMarksHook = nullptr;
        ASSERT_TRUE(*changed);
        ASSERT_FALSE(messages->Texts().isEmpty());
        EXPECT_EQ(messages->Texts().last().section('\r', 0, 0),
                  "Het genereren van de declaratie is afgebroken: De registratie van cliënt " +
                      CustomerValue(QString("select AchterNaam from clienten where Ident = %1").arg(c.client)) +
                      " van 03-03-2025 is intussen op een andere werkplek " + (c.set ? "gewijzigd" : "verwijderd") +
                      "; de declaratie is gestopt, start opnieuw.");
        EXPECT_TRUE(messages->Texts().last().contains("blijft bewaard"));
        ExpectStoppedAtTheParty(c.client, c.adultsLeft, c.partly ? 9001 : -1);
        EXPECT_EQ(Count("weeklogboek", kept), c.set ? 1 : 0);
        ExpectARunAgainDeclaresTheParty(c.client);
        if (c.set) {
            const bool declaredAgain = QString(c.set).startsWith("Directe") && !c.partly;
            EXPECT_EQ(Count("weeklogboek", kept + (declaredAgain ? QString() : " and Decl_Id = " + declIdBefore)), 1);
        }
    }
}

// A run over all parties holds its parties in one transaction, committed at its end, or between
// parties once it has been open a while. A link lost in the middle (as a killed program) leaves
// each party whole or nothing of it, never lines without their marks or marks without their
// lines; the user is told what was not kept, and the next run declares what was lost.
TEST_F(GenBatchTest, ALinkLostInARunOverAllPartiesLeavesEachPartyWholeOrNothingOfIt) {
    // Per header: its party and kind, its lines and how many registrations each marks.
    const auto parties = [] {
        const QString all = CustomerValue(
            "select coalesce(group_concat(p order by p separator ';'), '') from (select concat_ws('|', w.Opdr_Id, "
            "w.Volwassen, group_concat(concat_ws('/', r.Client_Id, r.Ind_Id, r.ProdAantal + 0e0, (select count(*) from "
            "weeklogboek g where g.Decl_Id = r.Ident)) order by r.Ident)) as p from wmo w join wmoreg r on r.WMO_Id = "
            "w.Ident group by w.Ident) t");
        return all.isEmpty() ? QStringList() : all.split(';');
    };
    Seed();
    Gen().RunAll(1, 2025, 3, 4);
    const QStringList clean = parties();
    const QString cleanWritten = Written();
    const int lines = Count("wmoreg");
    ASSERT_GT(clean.size(), 2);
    const qint64 commitMs = Gen().RunCommitMs;
    struct Case {
        const char* name;
        qint64 commitMs;
        qsizetype kept;  // headers kept when the link goes at the last line
    };
    const Case cases[] = {{"committed at the end", 60 * 1000, 0}, {"committed after each party", 0, clean.size() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        messages->Clear();
        const QString id = FData->DBConnection.Execute("select connection_id()").rows.value(0).value(0).toString();
        auto killer = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
        auto calls = std::make_shared<int>(0);
        Gen().RunCommitMs = c.commitMs;
        Gen().AfterLineHook = [&, calls](int) {
            if (++*calls == lines) killer->Execute("kill " + id);
        };
        EXPECT_FALSE(Gen().RunAll(1, 2025, 3, 4));
        Gen().AfterLineHook = nullptr;
        Gen().RunCommitMs = commitMs;
        ASSERT_FALSE(messages->Texts().isEmpty());
        EXPECT_TRUE(messages->Texts().last().startsWith("Het genereren van de declaratie is afgebroken"));
        EXPECT_TRUE(messages->Texts().last().contains("niet bewaard")) << messages->Texts().last().toStdString();
        const QStringList kept = parties();
        EXPECT_EQ(kept.size(), c.kept);
        for (const QString& party : kept) EXPECT_TRUE(clean.contains(party)) << party.toStdString();
        EXPECT_EQ(Count("wmo"), c.kept);
        EXPECT_EQ(Count("weeklogboek", "Decl_Id <> 0 and Decl_Id not in (select Ident from wmoreg)"), 0);
        EXPECT_EQ(Count("weeklogboek", "Gedeclareerd = 1 and Decl_Id = 0"), 0);
        // The next run declares what was lost as a first run would.
        messages->Clear();
        Gen().RunAll(1, 2025, 3, 4);
        const QStringList after = parties();
        for (const QString& party : clean) EXPECT_TRUE(after.contains(party)) << party.toStdString();
        if (c.kept == 0) EXPECT_EQ(Written(), cleanWritten);
    }
}

// Another workstation draws keys of the same tables while the run holds its transaction (a
// credit, a header made by hand): the run's lines, the keys its registrations name and the other
// workstation's rows stay apart.
TEST_F(GenBatchTest, KeysDrawnOnAnotherWorkstationDuringARunStayApart) {
    Seed();
    Gen().RunAll(1, 2025, 3, 4);
    const QString clean = Written();
    Seed();
    messages->Clear();
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    other->Execute("set session innodb_lock_wait_timeout = 5");
    auto drawn = std::make_shared<int>(0);
    Gen().AfterLineHook = [&, drawn](int) {
        other->Execute("insert into wmo (Opdr_Id, Regio_Id, Year, Period, Month, FactNum) values (99, 1, 2025, 3, 1, '')");
        other->Execute("insert into wmoreg (WMO_Id, Client_Id, ErrorMsg) values (last_insert_id(), 2, 'elders')");
        ++*drawn;
    };
    Gen().RunAll(1, 2025, 3, 4);
    Gen().AfterLineHook = nullptr;
    ASSERT_GT(*drawn, 10);
    EXPECT_EQ(Count("wmoreg", "ErrorMsg = 'elders'"), *drawn);
    EXPECT_EQ(Count("wmoreg r join wmo w on w.Ident = r.WMO_Id", "(w.Opdr_Id = 99) <> (r.ErrorMsg = 'elders')"), 0);
    EXPECT_EQ(Count("weeklogboek g join wmoreg r on r.Ident = g.Decl_Id", "r.Client_Id <> g.Client_Id or r.ErrorMsg = 'elders'"), 0);
    EXPECT_EQ(Count("indhistory i join wmoreg r on r.Ident in (i.StartDecl_Id, i.EindDecl_Id)", "r.Client_Id <> i.Client_Id"), 0);
    // Without the other workstation's rows the run wrote what it writes alone.
    CustomerExec("delete from wmoreg where ErrorMsg = 'elders'; delete from wmo where Opdr_Id = 99");
    EXPECT_EQ(Written(), clean);
}

TEST_F(GenBatchTest, AFailureInTheBatchLeavesTheRowsBeforeItOrNothing) {
    const auto seed = [this] {
        Seed();
        // Only rows the batch declares: per week at party 3.
        CustomerExec("delete from indhistory; delete from notes");
        Ind(100, 1, 3, 0, 10, 1, 2, 10);
        Ind(105, 8, 3, 0, 11, 1, 2, 10);
        Ind(111, 5, 3, 0, 10, 1, 2, 10);
        Ind(112, 6, 3, 0, 10, 1, 2, 10);
        Ind(113, 7, 3, 0, 10, 1, 2, 10);
        messages->Clear();
    };
    const auto marks = [](const char* clients) {
        return CustomerValue(QString("select group_concat(concat_ws('|', Ident, Ind_Id, Gedeclareerd, Decl_Id, ToDeclare + 0e0) "
                                     "order by Ident) from weeklogboek where Client_Id in (%1)").arg(clients));
    };
    // The third line of the adults fails (Aalders, Bos, Claes, Müller): Aalders and Bos stay,
    // Claes rolls back whole, and the run stops there.
    seed();
    const QString untouched = marks("7, 1");
    auto calls = std::make_shared<int>(0);
    Gen().AfterLineHook = [calls](int) {
        if (++*calls == 5) throw std::runtime_error("verbinding verbroken");  // lines 1 and 2 are Aalders' tariff periods
    };
    Gen().Jeugd = false;
    EXPECT_FALSE(Gen().RunOpdr(1, 3, 2025, 3, 3));
    Gen().Jeugd = true;
    Gen().AfterLineHook = nullptr;
    EXPECT_EQ(CustomerValue("select group_concat(distinct Client_Id order by Client_Id) from wmoreg"), "5,6");
    EXPECT_EQ(Count("wmo"), 1);
    EXPECT_EQ(Count("wmoreg", "WMO_Id not in (select Ident from wmo)"), 0);
    EXPECT_EQ(Count("weeklogboek", "Client_Id in (5, 6) and Gedeclareerd = 1 and Decl_Id in (select Ident from wmoreg)"), 8);
    EXPECT_EQ(marks("7, 1"), untouched);
    ASSERT_FALSE(messages->Texts().isEmpty());
    EXPECT_TRUE(messages->Texts().last().startsWith("Het genereren van de declaratie is afgebroken: verbinding verbroken"));

    // A statement of the batch refused: nothing of it is written, no header left behind, and the
    // next run declares it all.
    seed();
    const QString all = marks("1, 5, 6, 7");
    Gen().Jeugd = false;
    CustomerExec("create trigger weeklogboek_fails before update on weeklogboek for each row "
                 "begin if new.Client_Id = 6 and new.Gedeclareerd = 1 then "
                 "signal sqlstate '45000' set message_text = 'geweigerd'; end if; end");
    EXPECT_FALSE(Gen().RunOpdr(1, 3, 2025, 3, 3));
    CustomerExec("drop trigger weeklogboek_fails");
    EXPECT_EQ(Count("wmoreg"), 0);
    EXPECT_EQ(Count("wmo"), 0);
    EXPECT_EQ(marks("1, 5, 6, 7"), all);
    ASSERT_FALSE(messages->Texts().isEmpty());
    EXPECT_TRUE(messages->Texts().last().startsWith("Het genereren van de declaratie is afgebroken"));
    messages->Clear();
    EXPECT_FALSE(Gen().RunOpdr(1, 3, 2025, 3, 3));
    Gen().Jeugd = true;
    EXPECT_EQ(CustomerValue("select group_concat(distinct Client_Id order by Client_Id) from wmoreg"), "1,5,6,7");
    EXPECT_EQ(Count("wmoreg", "WMO_Id not in (select Ident from wmo)"), 0);
}

}  // namespace
