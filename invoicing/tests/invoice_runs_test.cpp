// Tests of the job-coaching and contract invoice runs on MariaDB: overlapping indications and
// two commissioners (each hour on one line, each invoice's commissioner that of its lines), the
// same period run twice, a failure in the middle of an invoice, two workstations running one
// period, the contract months and one-off amounts, day parts, the generated mark of the contract
// run, and the signing window's list.
#include "invoicing/con_gen_fact.h"
#include "invoicing/con_sign_fact.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/fact_credit.h"
#include "invoicing/job_gen_fact.h"

#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"
#include "core/ui/sel_dates.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

QString RunsYY() { return QString::number(QDate::currentDate().year()).right(2); }

const QDate kMaart(2025, 3, 1), kMaartEind(2025, 3, 31);

class InvoiceRunsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "drop trigger if exists run_refuses; delete from factuur; delete from factreg; delete from fact_log;"
            "delete from factnum_pool; delete from logboek; delete from indhistory; delete from job; delete from pgb;"
            "delete from clienten where Ident between 821 and 839;"
            "delete from opdrachtgevers where Ident in (811, 812); delete from werkgevers where Ident = 841;"
            "update syspar set SysLogLevel=1, FactJaar=2, FactSep='-', FactDigits=4, FactNum=6, `BTW%` = 21,"
            " FactVoet = 'Betaling binnen 30 dagen.', FactNumYear=" +
            QString::number(QDate::currentDate().year()) +
            ";"
            "insert ignore into medewerkers (Ident, Naam) values (801, 'Coach');"
            "insert into opdrachtgevers (Ident, Naam, Contact, Adres, PostCode, Woonplaats, DebNr, eMailFact, Active) values"
            " (811, 'Gemeente Aa', 'Team Werk', 'Markt 1', '9401 AA', 'Assen', 1020, 'factuur@aa.nl', 1),"
            " (812, 'UWV Bb', 'Afdeling Re-integratie', 'Laan 2', '8011 BB', 'Zwolle', 1030, 'fact@bb.nl', 1);"
            "insert into werkgevers (Ident, Naam, Adres, PostCode, Woonplaats) values"
            " (841, 'Bakkerij Bol', 'Kerkstraat 4', '9401 CC', 'Assen');"
            "insert into clienten (Ident, Roepnaam, AchterNaamTV, AchterNaam, BSN, Straatnaam, HuisNr, HuisNrToev, PostCode,"
            " Woonplaats, eMail, Regio_Id, pJob, pPGB) values"
            " (821, 'Jan', '', 'Jansen', '111222333', 'Dorpsstraat', '1', 'a', '9401 DD', 'Assen', 'jan@x.nl', 1, 1, 0),"
            " (822, 'Els', 'de', 'Vries', '222333444', 'Wijk', '7', '', '9402 EE', 'Assen', '', 2, 1, 0),"
            " (831, 'Piet', '', 'Bakker', '333444555', 'Brink', '3', '', '9403 FF', 'Assen', 'piet@x.nl', 1, 0, 1),"
            " (832, 'Roos', '', 'Cornelis', '444555666', 'Esch', '9', '', '9404 GG', 'Assen', '', 1, 0, 1);"
            "insert into job (Client_Id, Verantw1_Id, JCWerkg_Id) values (821, 801, 841), (822, 801, 0);"
            "insert into pgb (Client_Id) values (831), (832);"
            // Job coaching: 851 and 852 of one client overlap from 10 to 15 March, each of its own
            // commissioner.
            "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, BeginDate, EndDate, UurTarief) values"
            " (851, 821, 2, 811, '2025-01-01', '2025-03-15', 33.33),"
            " (852, 821, 2, 812, '2025-03-10', '2025-12-31', 50),"
            " (853, 822, 2, 811, '2025-03-01', '2025-03-31', 40);"
            "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Tijd, Uren, Gedeclareerd) values"
            " (861, 821, 2, 0, '2025-03-03', '09:00', 7.333333, 0),"  // 7:20 under 851 only
            " (862, 821, 2, 851, '2025-03-12', '09:00', 2, 0),"       // under both, linked to 851
            " (863, 821, 2, 0, '2025-03-13', '09:00', 1.5, 0),"       // under both: 852 began last
            " (864, 821, 2, 0, '2025-03-20', '09:00', 3, 0),"         // under 852 only
            " (865, 822, 2, 0, '2025-03-30', '09:00', 2.5, 0),"       // the last Sunday of March
            " (866, 822, 2, 0, '2025-04-02', '09:00', 1, 0),"         // after the period
            " (867, 821, 2, 0, '2025-03-31', '09:00', 1, 1);"         // invoiced already
            // Contract: a PGB client with hours under two indications of two commissioners (the
            // second per day part), an OA client under two commissioners, a monthly and a
            // one-off amount.
            "insert into indhistory (Ident, Client_Id, ZinPGB, ContractType, IndType, Eh, Opdr_Id, BeginDate, EndDate,"
            " UurTarief, Budget, DebNr, Zorg, BeschikkingsNr, KlantNrZK, KlantNrSVB) values"
            " (871, 831, 1, 0, 0, 1, 811, '2025-01-01', '2025-12-31', 50, 0, 5001, 'Begeleiding individueel', 'B-77',"
            " 'ZK1', 'SVB1'),"
            " (872, 831, 1, 0, 0, 2, 812, '2025-03-01', '2025-03-31', 50, 0, 5001, 'Dagbesteding', 'B-78', 'ZK1', 'SVB1'),"
            " (873, 832, 1, 1, 0, 1, 811, '2025-03-01', '2025-03-15', 40, 0, 1020, '', '', '', ''),"
            " (874, 832, 1, 1, 0, 1, 812, '2025-03-16', '2025-03-31', 45, 0, 1030, '', '', '', ''),"
            " (875, 831, 1, 0, 1, 1, 811, '2025-02-10', '2025-04-20', 0, 1250.50, 5001, 'Begeleiding', 'B-79', 'ZK1',"
            " 'SVB1'),"
            " (876, 832, 1, 1, 2, 1, 811, '2025-01-15', '2025-06-30', 0, 999.99, 1020, '', '', '', '');"
            "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Tijd, Uren, Gedeclareerd) values"
            " (881, 831, 1, 0, '2025-02-20', '09:30', 7.333333, 0),"
            " (882, 831, 1, 0, '2025-03-30', '10:00', 6, 0),"
            " (883, 832, 1, 0, '2025-03-10', '13:00', 2, 0),"
            " (884, 832, 1, 0, '2025-03-20', '13:15', 3, 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // The settings row read, so the system log is written.
        FSettings->FirstInit(Host());
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists run_refuses");
        for (QObject* o : std::initializer_list<QObject*>{FJobGenFact, FConGenFact, FConSignFact, FEditFactuur}) delete o;
        FJobGenFact = nullptr;
        FConGenFact = nullptr;
        FConSignFact = nullptr;
        FEditFactuur = nullptr;
        CoreDbTest::TearDown();
    }
    void Refuse(const QString& when, const QString& condition) const {
        CustomerExec("CREATE TRIGGER run_refuses " + when + " FOR EACH ROW BEGIN IF " + condition +
                     " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    }
    // Per invoice: commissioner, client, the registrations on its lines.
    static QString Invoices(int Product) {
        return CustomerValue(QString("select group_concat(x order by x separator ' / ') from (select concat_ws('|', f.Opdr_Id, "
                                     "f.Client_Id, (select group_concat(Log_Id order by Log_Id) from fact_log where "
                                     "Fact_Id = f.Ident)) x from factuur f where f.Product = %1) t")
                                 .arg(Product));
    }
    static QString Marked(int Product) {
        return CustomerValue(
            QString("select group_concat(Ident order by Ident) from logboek where Gedeclareerd = 1 and Product = %1").arg(Product));
    }
    static QString Lines(int FactId) {
        return CustomerValue(QString("select group_concat(concat_ws('|', VlgNr, Omschrijving, Aantal + 0e0, Prijs + 0e0) "
                                     "order by VlgNr separator ' / ') from factreg where Fact_Id = %1")
                                 .arg(FactId));
    }
    static int FactOf(int LogId) {
        return CustomerValue(QString("select Fact_Id from fact_log where Log_Id = %1").arg(LogId)).toInt();
    }
    std::unique_ptr<TFData> Station() {
        auto s = std::make_unique<TFData>(TFInstallSettings::Load());
        EXPECT_TRUE(s->DataConnect(Host()));
        return s;
    }
};

// One invoice per client and commissioner; an hour under two indications goes once, under the
// one it is linked to or else the one that began last; the commissioner run takes only its own.
TEST_F(InvoiceRunsTest, TheJobCoachingRunChargesEachHourOnceToTheCommissionerOfItsIndication) {
    struct Case {
        const char* what;
        TFJobGenFact::TRepType type;
        int id;
        QString invoices, marked;
    };
    const Case cases[] = {
        {"one client under two commissioners", TFJobGenFact::TRepType::Client, 821, "811|821|861,862 / 812|821|863,864",
         "861,862,863,864,867"},
        {"one commissioner", TFJobGenFact::TRepType::Opdr, 811, "811|821|861,862 / 811|822|865", "861,862,865,867"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log;"
                     "update logboek set Gedeclareerd = 0 where Ident <> 867");
        const InvoiceRunResult r = TFJobGenFact::Run(c.type, c.id, kMaart, kMaartEind);
        EXPECT_EQ(r.Failed, 0);
        EXPECT_EQ(Invoices(2), c.invoices);
        EXPECT_EQ(Marked(2), c.marked);
        EXPECT_EQ(Count("fact_log"), Count("factreg")) << "one line per registration";
        // Each invoice's indication is its commissioner's.
        EXPECT_EQ(Count("factuur f join indhistory i on i.Ident = f.Traject_Id", "i.Opdr_Id <> f.Opdr_Id"), 0);
        // The same period again finds nothing.
        const InvoiceRunResult again = TFJobGenFact::Run(c.type, c.id, kMaart, kMaartEind);
        EXPECT_EQ(again.Made + again.Failed, 0);
        EXPECT_EQ(Invoices(2), c.invoices);
    }

    // The invoice of Jan Jansen to Gemeente Aa as it is stored.
    const int f = FactOf(861);
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', FactNum, FactType, Product, Traject_Id, Regio_Id, `BTW%`+0e0, "
                                    "DateVan, DateTot, Omschrijving, Naam, Contact, Adres, Postcode, Woonplaats, MNote, "
                                    "Generated, ContactEmail) from factuur where Ident = %1")
                                .arg(f)),
              RunsYY() + "-0009/1020|0|2|851|1|21|2025-03-01|2025-03-31|Jobcoaching declaratie cliënt Jan Jansen|"
                         "Gemeente Aa|Team Werk|Markt 1|9401 AA|Assen|Betaling binnen 30 dagen.|0|");
    EXPECT_EQ(CustomerValue(QString("select MFact from factuur where Ident = %1").arg(f)),
              "Cliënt: Jan Jansen\rAdres: Dorpsstraat 1 a\rWoonplaats: 9401 DD   Assen\r\rVervaldatum: 30-04-2025\r"
              "BSN: 111222333\rPeriode: 01-03-2025 t/m 31-03-2025\r\rWerkgever: \t\tBakkerij Bol     Kerkstraat 4     "
              "9401 CC Assen");
    EXPECT_EQ(Lines(f), "1|Week: 10   Datum: 03-03-2025|7.3333|33.33 / 2|Week: 11   Datum: 12-03-2025|2|33.33");
}

// A line refused in the middle of an invoice undoes that invoice only: no row, no line, no
// marked hour; the other invoice is made and the user is told both counts.
TEST_F(InvoiceRunsTest, AFailureInTheMiddleOfAnInvoiceLeavesNothingOfItAndIsTold) {
    Refuse("BEFORE INSERT ON fact_log", "NEW.Log_Id = 862");
    const InvoiceRunResult r = TFJobGenFact::Run(TFJobGenFact::TRepType::Opdr, 811, kMaart, kMaartEind);
    EXPECT_EQ(r.Made, 1);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(Invoices(2), "811|822|865");
    EXPECT_EQ(Count("factreg"), 1);
    EXPECT_EQ(Marked(2), "865,867");
    EXPECT_TRUE(Logged("1|<TFJobGenFact.DeclareJob>: "));

    // Through the dialog: the failure is told with the counts, never as a success.
    CustomerExec("delete from factuur; delete from factreg; delete from fact_log; update logboek set Gedeclareerd = 0 "
                 "where Ident <> 867");
    InvoiceRunResult told = r;
    told.FirstError = "De uren konden niet aan de factuur gekoppeld worden.";
    messages->Expect(ui::MessageKind::Error, invoicerun::FailedText(told), ui::mrOk);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFJobGenFact>([](TFJobGenFact& d) {
            EXPECT_EQ(d.windowTitle(), "Genereer Job declaratie: Gemeente Aa");
            d.FrSelDates1->SetDate(kMaart, kMaartEind);
            drive::Click(d.BOK);
        });
        FJobGenFact = new TFJobGenFact;
        FJobGenFact->Declareer(811, "Gemeente Aa");
    }
    CustomerExec("drop trigger run_refuses");
    // Run again, the rest is invoiced and the run succeeds; cancelled, nothing is written.
    messages->Expect(ui::MessageKind::Information, invoicerun::kSucceeded, ui::mrOk);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFJobGenFact>([](TFJobGenFact& d) {
            EXPECT_EQ(d.FrSelDates1->GetBeginDate(), kMaart) << "the period last chosen";
            drive::Click(d.BOK);
        });
        FJobGenFact->Declareer(811, "Gemeente Aa");
    }
    EXPECT_EQ(Invoices(2), "811|821|861,862 / 811|822|865");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFJobGenFact>([](TFJobGenFact& d) { drive::Click(d.BNOK); });
        CustomerExec("update logboek set Gedeclareerd = 0 where Ident = 863");
        FJobGenFact->DeclareerClient(821, "Jan Jansen");
    }
    EXPECT_EQ(Count("factuur"), 2);
    EXPECT_EQ(messages->Pending(), 0);
}

// Only the contract run marks its rows as generated, hours and fixed amounts alike, in the
// invoice's own transaction: with that mark refused the job-coaching run still invoices
// everything and the contract run leaves nothing, not a row, a number or a marked hour.
TEST_F(InvoiceRunsTest, OnlyTheContractRunMarksItsInvoicesGenerated) {
    Refuse("BEFORE UPDATE ON factuur", "NEW.Generated <> OLD.Generated");
    const QString counter = CustomerValue("select FactNum from syspar");
    const InvoiceRunResult refused = TFConGenFact::Run(831, QDate(2025, 1, 1), QDate(2025, 5, 31));
    EXPECT_EQ(refused.Made, 0);
    EXPECT_EQ(refused.Failed, 4) << "the hours and three months";
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Marked(1), "");
    EXPECT_EQ(CustomerValue("select FactNum from syspar"), counter);
    struct Case {
        const char* what;
        std::function<InvoiceRunResult()> run;
        int made;
        int generated;
    };
    const Case cases[] = {
        {"job coaching", [] { return TFJobGenFact::Run(TFJobGenFact::TRepType::Opdr, 811, kMaart, kMaartEind); }, 2, 0},
        {"contract", [] { return TFConGenFact::Run(831, QDate(2025, 1, 1), QDate(2025, 5, 31)); }, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log;"
                     "update logboek set Gedeclareerd = 0 where Ident <> 867");
        if (c.generated > 0) CustomerExec("drop trigger if exists run_refuses");
        const InvoiceRunResult r = c.run();
        EXPECT_EQ(r.Failed, 0);
        EXPECT_EQ(r.Made, c.made);
        EXPECT_EQ(Count("factuur", "Generated = 1"), c.generated);
        EXPECT_EQ(Count("factuur", "Generated = 0"), c.made - c.generated);
    }
}

// Two workstations that read the same period both find the hours; the one that commits first
// invoices them, the other makes nothing at all (no number used, no hour on two lines).
TEST_F(InvoiceRunsTest, TwoWorkstationsRunningOnePeriodNeverPutAnHourOnTwoInvoices) {
    TFEditFactuur::Instance();
    std::unique_ptr<TFData> a = Station(), b = Station();
    const std::vector<PlannedInvoice> planA = TFJobGenFact::Plan(TFJobGenFact::TRepType::Opdr, 811, kMaart, kMaartEind, a.get());
    const std::vector<PlannedInvoice> planB = TFJobGenFact::Plan(TFJobGenFact::TRepType::Client, 821, kMaart, kMaartEind, b.get());
    ASSERT_EQ(planA.size(), 2u);
    ASSERT_EQ(planB.size(), 2u);
    const InvoiceRunResult rb = invoicerun::Execute(planB, "<test>: ", b.get());
    EXPECT_EQ(rb.Made, 2);
    const QString counter = CustomerValue("select FactNum from syspar");
    const InvoiceRunResult ra = invoicerun::Execute(planA, "<test>: ", a.get());
    EXPECT_EQ(ra.Made, 1) << "only the other client's invoice";
    EXPECT_EQ(ra.Failed, 1);
    EXPECT_EQ(ra.FirstError, TFEditFactuur::kAlreadyInvoiced);
    EXPECT_EQ(CustomerValue("select FactNum from syspar").toInt(), counter.toInt() + 1);
    EXPECT_EQ(Invoices(2), "811|821|861,862 / 811|822|865 / 812|821|863,864");
    EXPECT_EQ(CustomerValue("select count(*) - count(distinct Log_Id) from fact_log"), "0");

    // The contract amounts: both read the months, the second charges none of them again.
    const std::vector<PlannedInvoice> fixedA = TFConGenFact::PlanFixed(0, QDate(2025, 1, 1), QDate(2025, 5, 31), a.get());
    const std::vector<PlannedInvoice> fixedB = TFConGenFact::PlanFixed(0, QDate(2025, 1, 1), QDate(2025, 5, 31), b.get());
    EXPECT_EQ(invoicerun::Execute(fixedB, "<test>: ", b.get()).Made, 4);
    const InvoiceRunResult again = invoicerun::Execute(fixedA, "<test>: ", a.get());
    EXPECT_EQ(again.Made + again.Failed, 0);
    EXPECT_EQ(Count("factuur", "Product = 1"), 4);
}

// Hours changed or deleted on another workstation after the run read them: that invoice is not
// made (nothing of it stored, the hours open for the next run) and the user is told; the other
// invoice is. Hours written again as they were are no change.
TEST_F(InvoiceRunsTest, HoursChangedMeanwhileElsewhereAreNotInvoicedAsTheyWere) {
    TFEditFactuur::Instance();
    struct Case {
        const char* what;
        const char* meanwhile;
        int made;
        const char* invoices;
    } cases[] = {
        {"7:20 made 7:40", "update logboek set Uren = 7.666667 where Ident = 861", 1, "811|822|865"},
        {"deleted", "delete from logboek where Ident = 862", 1, "811|822|865"},
        {"7:20 written again", "update logboek set Uren = 7.333333 where Ident = 861", 2, "811|821|861,862 / 811|822|865"},
    };
    std::unique_ptr<TFData> a = Station(), b = Station();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log;"
                     "update logboek set Gedeclareerd = 0, Uren = 7.333333 where Ident = 861;"
                     "update logboek set Gedeclareerd = 0 where Ident <> 867;"
                     "insert ignore into logboek (Ident, Client_Id, Product, Source_Id, Datum, Tijd, Uren, Gedeclareerd) "
                     "values (862, 821, 2, 851, '2025-03-12', '09:00', 2, 0)");
        const std::vector<PlannedInvoice> plan = TFJobGenFact::Plan(TFJobGenFact::TRepType::Opdr, 811, kMaart, kMaartEind, a.get());
        ASSERT_EQ(plan.size(), 2u);
        ASSERT_TRUE(b->WriteQuery(c.meanwhile));
        const InvoiceRunResult r = invoicerun::Execute(plan, "<test>: ", a.get());
        EXPECT_EQ(r.Made, c.made);
        EXPECT_EQ(r.Failed, 2 - c.made);
        EXPECT_EQ(r.FirstError, c.made == 2 ? QString() : invoicerun::kHoursChanged);
        EXPECT_EQ(Invoices(2), c.invoices);
        EXPECT_EQ(Count("logboek", "Ident in (861, 862) and Gedeclareerd = 1"), c.made == 2 ? 2 : 0);
    }
}

// Hours and day parts are priced by their whole minutes, once per line: the quantity billed is
// the one stored and shown (four decimals), never hours rounded to cents first. The demo's
// November run is the day-part case: 15:50 at 12,50 an hour in day parts of 50,00.
TEST_F(InvoiceRunsTest, ContractLinesArePricedOnceByTheirMinutes) {
    CustomerExec(
        "insert into clienten (Ident, Roepnaam, AchterNaamTV, AchterNaam, BSN, Straatnaam, HuisNr, HuisNrToev, PostCode,"
        " Woonplaats, eMail, Regio_Id, pJob, pPGB) values"
        " (833, 'Ans', '', 'Uur', '555666777', 'Brink', '5', '', '9403 FF', 'Assen', '', 1, 0, 1),"
        " (834, 'Lotte', '', 'Dagdeel', '666777888', 'Vismarkt', '21', '', '9712 CB', 'Groningen', '', 1, 0, 1),"
        " (835, 'Kees', '', 'Zestig', '777888999', 'Esch', '2', '', '9404 GG', 'Assen', '', 1, 0, 1);"
        "insert into pgb (Client_Id) values (833), (834), (835);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, ContractType, IndType, Eh, Opdr_Id, BeginDate, EndDate,"
        " UurTarief, Budget, DebNr) values"
        " (877, 833, 1, 0, 0, 1, 811, '2025-01-01', '2025-12-31', 61.37, 0, 5003),"
        " (878, 834, 1, 1, 0, 2, 811, '2025-01-01', '2025-12-31', 12.50, 0, 5004),"
        " (879, 835, 1, 0, 0, 1, 811, '2025-01-01', '2025-12-31', 60, 0, 5005);"
        "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Tijd, Uren, Gedeclareerd) values"
        " (891, 833, 1, 0, '2025-11-03', '09:00', 0.783333, 0),"   // 0:47
        " (892, 833, 1, 0, '2025-11-30', '09:00', 2.216667, 0),"   // 2:13 on the month's last day
        " (893, 834, 1, 0, '2025-11-10', '10:00', 7.333333, 0),"   // 7:20
        " (894, 834, 1, 0, '2025-11-17', '09:00', 3, 0),"
        " (895, 834, 1, 0, '2025-11-24', '10:00', 3, 0),"
        " (896, 834, 1, 0, '2025-11-26', '09:00', 2.5, 0),"        // 2:30, 0,625 day part
        " (897, 835, 1, 0, '2025-11-05', '09:00', 7.333333, 0);");  // 7:20
    const InvoiceRunResult r = TFConGenFact::Run(0, QDate(2025, 11, 1), QDate(2025, 11, 30));
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(r.Made, 3);
    struct Case {
        const char* what;
        int logId;
        const char* quantities;
        const char* prices;
        const char* bedragEx;
    };
    const Case cases[] = {
        {"0:47 and 2:13 at 61,37 (48,07 and 136,04)", 891, "0.7833,2.2167", "61.37,61.37", "184.11"},
        {"15:50 in day parts of 50,00", 893, "1.8333,0.75,0.75,0.625", "50,50,50,50", "197.92"},
        {"7:20 at 60,00", 897, "7.3333", "60", "440"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fact = FactOf(c.logId);
        ASSERT_GT(fact, 0);
        EXPECT_EQ(CustomerValue(QString("select group_concat(Aantal + 0e0 order by VlgNr) from factreg where Fact_Id = %1").arg(fact)),
                  c.quantities);
        EXPECT_EQ(CustomerValue(QString("select group_concat(Prijs + 0e0 order by VlgNr) from factreg where Fact_Id = %1").arg(fact)),
                  c.prices);
        db::Query lines(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(lines, "select * from factreg where Fact_Id = :I order by VlgNr", {{"I", fact}}));
        EXPECT_EQ(TFEditFactuur::BedragEx(lines), db::Currency::FromString(QString::fromLatin1(c.bedragEx)));
    }
}

// Pass 1: a PGB client is invoiced himself for all his hours, an OA client's hours go to each
// commissioner; day parts are four hours. Pass 2: a monthly amount for each month the
// indication covers, a one-off amount once. Run again: nothing; a deleted month comes back,
// and so does a credited one.
TEST_F(InvoiceRunsTest, TheContractRunMakesHoursMonthsAndOneOffAmountsOnce) {
    const QDate van(2025, 1, 1), tot(2025, 5, 31);
    const InvoiceRunResult r = TFConGenFact::Run(0, van, tot);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(r.Made, 7);
    EXPECT_EQ(Invoices(1), "811|832 / 811|832|883 / 812|832|884 / 831|831 / 831|831 / 831|831 / 831|831|881,882");

    const int pgb = FactOf(881);
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', FactNum, FactType, `BTW%`+0e0, Omschrijving, Naam, ContactEmail, "
                                    "Adres, Traject_Id, Generated) from factuur where Ident = %1")
                                .arg(pgb)),
              RunsYY() + "-0007/5001|1|0|PGB declaratie|Piet Bakker|piet@x.nl|Brink 3|871|1");
    EXPECT_EQ(CustomerValue(QString("select MFact from factuur where Ident = %1").arg(pgb)),
              "Vervaldatum: 30-06-2025\rBSN: 333444555\rPeriode: 01-01-2025 t/m 31-05-2025\r\rBegeleiding individueel\r"
              "WLZ-PGB beschikking nummer: B-77\rKlantnummer zorgkantoor : ZK1\rKlantnummer SVB: SVB1");
    // 7:20 at 50,00 an hour; 6 hours as 1,5 day parts at 200,00.
    EXPECT_EQ(Lines(pgb), "1|Week: 8   Datum: 20-02-2025   Tijd: 09:30    Begeleiding (Uren)|7.3333|50 / "
                          "2|Week: 13   Datum: 30-03-2025   Tijd: 10:00    Begeleiding (Dagdelen)|1.5|200");
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', FactType, Naam, ContactEmail, Omschrijving) from factuur where "
                                    "Ident = %1")
                                .arg(FactOf(884))),
              "0|UWV Bb|fact@bb.nl|Onderaanneming declaratie t.b.v. client Roos Cornelis");
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', DateVan, DateTot, (select concat_ws('|', Aantal+0e0, "
                            "Prijs+0e0, Omschrijving) from factreg where Fact_Id = f.Ident)) order by DateVan separator ' / ') "
                            "from factuur f where Traject_Id in (875, 876)"),
              "2025-01-15|2025-06-30|1|999.99|Van 15-01-2025 tot en met 30-06-2025  Begeleiding / "
              "2025-02-10|2025-02-28|1|1250.5|Van 10-02-2025 tot en met 28-02-2025  Begeleiding / "
              "2025-03-01|2025-03-31|1|1250.5|Van 01-03-2025 tot en met 31-03-2025  Begeleiding / "
              "2025-04-01|2025-04-20|1|1250.5|Van 01-04-2025 tot en met 20-04-2025  Begeleiding");

    struct Case {
        const char* what;
        std::function<void()> before;
        QDate van, tot;
        int made;
    };
    const Case cases[] = {
        {"the same period again", {}, van, tot, 0},
        {"a later period: the one-off amount stays once", {}, QDate(2025, 6, 1), QDate(2025, 6, 30), 0},
        // A period ending before its start's day number still takes its last month.
        {"March deleted", [] { TFEditFactuur::Instance()->RemoveFactuur(
                                   CustomerValue("select Ident from factuur where Traject_Id = 875 and DateVan = '2025-03-01'").toInt()); },
         QDate(2025, 2, 15), QDate(2025, 3, 10), 1},
        {"April credited", [] { MakeCreditFactuur(
                                    CustomerValue("select Ident from factuur where Traject_Id = 875 and DateVan = '2025-04-01'").toInt()); },
         QDate(2025, 4, 5), QDate(2025, 4, 6), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before();
        const InvoiceRunResult again = TFConGenFact::Run(0, c.van, c.tot);
        EXPECT_EQ(again.Failed, 0);
        EXPECT_EQ(again.Made, c.made);
    }
    EXPECT_EQ(Count("factuur", "Traject_Id = 875 and DateVan = '2025-03-01'"), 1);
    EXPECT_EQ(Count("factuur", "Traject_Id = 876"), 1);
}

// A refused line of the PGB invoice undoes only that invoice; the signing window lists the
// client's invoices of hours only, and a client without any is told.
TEST_F(InvoiceRunsTest, AContractInvoiceThatFailsLeavesNothingAndSigningListsOnlyHours) {
    Refuse("BEFORE INSERT ON factreg", "NEW.Omschrijving like '%(Dagdelen)'");
    const InvoiceRunResult r = TFConGenFact::Run(831, QDate(2025, 1, 1), QDate(2025, 5, 31));
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(r.Made, 3) << "the three months";
    EXPECT_EQ(Marked(1), "");
    EXPECT_EQ(Count("factuur", "Traject_Id in (871, 872)"), 0);
    EXPECT_TRUE(Logged("1|<TFConGenFact.Declareren>: "));
    CustomerExec("drop trigger run_refuses");
    EXPECT_EQ(TFConGenFact::Run(831, QDate(2025, 1, 1), QDate(2025, 5, 31)).Made, 1);

    FConSignFact = new TFConSignFact;
    struct Case {
        int client;
        int rows;
    };
    for (const Case& c : {Case{831, 1}, Case{832, 0}}) {
        SCOPED_TRACE(c.client);
        if (c.rows == 0) {
            messages->Expect(TFConSignFact::kNone, ui::mrOk);
            FConSignFact->Sign(c.client);
            continue;
        }
        ui::ModalDriver driver;
        driver.ExpectForm<TFConSignFact>([&c](TFConSignFact& w) {
            EXPECT_EQ(w.QFact->RecordCount(), c.rows);
            EXPECT_EQ(w.QFact->FieldByName("Ident").AsInteger(), FactOf(881));
            EXPECT_EQ(w.QFact->FieldByName("StrSigned").AsString(), "");
            drive::Click(w.BClose);
        });
        FConSignFact->Sign(c.client);
    }
    EXPECT_EQ(messages->Pending(), 0);
}

// April 2025 of the monthly 1.250,50 credited and billed again by the next run: deleting the
// credit would charge April twice and is refused, naming the new invoice. With that one
// credited the credit may go; a run on another workstation meanwhile waits for the deletion
// and then finds April charged.
TEST_F(InvoiceRunsTest, TheCreditOfAMonthBilledAgainIsNotDeleted) {
    const QDate van(2025, 4, 1), tot(2025, 4, 30);
    ASSERT_EQ(TFConGenFact::Run(0, van, tot).Failed, 0);
    const QString april = "Traject_Id = 875 and DateVan = '2025-04-01'";
    const int x = CustomerValue("select Ident from factuur where " + april).toInt();
    ASSERT_GT(x, 0);
    const int credit = MakeCreditFactuur(x);
    const InvoiceRunResult again = TFConGenFact::Run(0, van, tot);
    EXPECT_EQ(again.Failed, 0);
    EXPECT_EQ(again.Made, 1);
    const int y = CustomerValue("select max(Ident) from factuur where Debit_Id = 0 and " + april).toInt();
    ASSERT_NE(y, x);
    EXPECT_EQ(Lines(y), "1|Van 01-04-2025 tot en met 20-04-2025  Begeleiding|1|1250.5");
    const auto num = [](int id) { return CustomerValue(QString("select FactNum from factuur where Ident = %1").arg(id)); };
    try {
        TFEditFactuur::Instance()->RemoveFactuur(credit);
        ADD_FAILURE() << "the credit was deleted";
    } catch (const FactuurError& e) {
        EXPECT_EQ(e.Message(), "Creditfactuur " + num(credit) +
                                   " kan niet verwijderd worden: de periode 01-04-2025 t/m 20-04-2025 en het bedrag die factuur " +
                                   num(x) + " dan weer zou factureren, staan intussen op factuur " + num(y) +
                                   ". Crediteer of verwijder eerst factuur " + num(y) + ".");
    }
    EXPECT_EQ(Count("factuur", april), 3);

    MakeCreditFactuur(y);
    auto deleting = Station();
    auto running = Station();
    db::Transaction t(deleting->DBConnection);
    TFEditFactuur::Instance()->RemoveFactuur(credit, deleting.get());
    std::atomic<bool> done{false};
    InvoiceRunResult meanwhile;
    std::thread run([&] {
        meanwhile = TFConGenFact::Run(0, van, tot, running.get());
        done = true;
    });
    // The run's look at the indication, which waits for the deletion's lock.
    coretest::AwaitStatement("select Ident from indhistory where Ident = ? for update", done);
    t.Commit();
    run.join();
    EXPECT_EQ(meanwhile.Failed, 0);
    EXPECT_EQ(meanwhile.Made, 0);
    EXPECT_EQ(Count("factuur", april + " and Debit_Id = 0 and not exists (select 1 from factuur c where c.Debit_Id = factuur.Ident)"),
              1);
    EXPECT_EQ(Count("factuur", QString("Ident = %1").arg(credit)), 0);
}

}  // namespace
