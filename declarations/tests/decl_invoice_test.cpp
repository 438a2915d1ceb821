// Tests of what has been declared (the look-ups the generator and the hours screens ask) and of
// the invoice of a declaration, on MariaDB: its lines, its number, asking before replacing, and
// replacing as one whole that a failure leaves as it was.
#include "declarations/tests/decl_fixture.h"

#include "platform/ui/scripted_messages.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Declaration 123 (commissioner 3, March) and 124 (commissioner 4, April, in history).
// Indication 100: 10 hours declared, 2 credited, 5 rejected, 7 under the other commissioner.
// Indication 101: 90 minutes.
constexpr char kLookups[] =
    "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period, VanDatum, TotDatum, Historie) values "
    "(123, 3, 1, 2025, 3, '2025-03-01', '2025-03-31 23:59:59.999', 0),"
    "(124, 4, 1, 2025, 4, '2025-04-01', '2025-04-30 23:59:59.999', 1);"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, Ind_Id, Eenheid, ProdAantal, FactuurBedrag, Crediet, Error, BeginDate) values "
    "(1, 123, 1, 100, 1, 10, 500, 1, 0, '2025-03-01'),"
    "(2, 123, 1, 100, 1, 2, -100, 2, 0, '2025-03-01'),"
    "(3, 123, 1, 100, 1, 5, 250, 0, 1, '2025-03-01'),"
    "(4, 124, 1, 100, 1, 7, 350, 0, 0, '2025-04-01'),"
    "(5, 123, 2, 101, 0, 90, 60, 0, 0, '2025-03-05');";

class DeclInvoiceTest : public decltest::DeclDbTest {};

TEST_F(DeclInvoiceTest, TheLookUpsAnswerWhatWasDeclared) {
    CustomerExec(kLookups);
    struct Declared {
        int ind, opdr, eh;
        double expected;
    } declared[] = {
        {100, 3, 1, 8},    // a credit line counts negative, a rejected line not at all
        {100, 3, 0, 480},  // in minutes
        {100, 4, 1, 7},    // only the commissioner's own declarations
        {101, 3, 1, 1.5},  // converted from minutes
        {999, 3, 1, 0},
    };
    for (const Declared& c : declared)
        EXPECT_DOUBLE_EQ(Wmo().Declared(c.ind, c.opdr, c.eh), c.expected) << c.ind << "/" << c.opdr << "/" << c.eh;

    struct Exist {
        int ind, month, year;
        bool expected;
    } exist[] = {
        {100, 3, 2025, false},  // only a credited line, a credit line and a rejected line
        {100, 4, 2025, true},
        {101, 3, 2025, true},
        {101, 2, 2025, false},
        {101, 3, 2024, false},
    };
    for (const Exist& c : exist)
        EXPECT_EQ(Wmo().DeclExist(c.ind, c.month, c.year), c.expected) << c.ind << " " << c.month << "-" << c.year;

    struct Period {
        QDate datum;
        int client;
        bool expected;
    } periods[] = {
        {QDate(2025, 3, 1), 2, true},   // first day
        {QDate(2025, 3, 31), 2, true},  // last day, up to its last moment
        {QDate(2025, 4, 1), 2, false},  // the day after
        {QDate(2025, 2, 28), 2, false},
        {QDate(2025, 4, 15), 1, true},
        {QDate(2025, 3, 15), 5, false},
    };
    for (const Period& c : periods)
        EXPECT_EQ(Wmo().PeriodIsDeclared(c.datum, c.client), c.expected) << c.datum.toString().toStdString() << " " << c.client;

    CustomerExec("update wmoreg set Error = 1 where Ident = 5");
    EXPECT_FALSE(Wmo().PeriodIsDeclared(QDate(2025, 3, 10), 2));  // a rejected line declares nothing

    struct History {
        int reg, wmo;
        bool expected;
    } history[] = {{4, 124, true}, {1, 123, false}, {999, 0, false}};
    for (const History& c : history) {
        int wmo = -1;
        EXPECT_EQ(Wmo().DeclIsHistory(wmo, c.reg), c.expected) << c.reg;
        EXPECT_EQ(wmo, c.wmo) << c.reg;
    }

    db::Query qwmo, qreg;
    ASSERT_NO_FATAL_FAILURE(OpenDecl(qwmo, qreg, 123));
    Wmo().SetWMOHistorie(qwmo, true);
    EXPECT_EQ(CustomerValue("select Historie from wmo where Ident = 123"), "1");
}

// Declaration 123 of commissioner 3 ("Amsterdam") with an invoice made before (900), a line
// to invoice, a rejected line, a line of amount 0 and a line of a client named to fail.
constexpr char kInvoice[] =
    "update opdrachtgevers set Contact = 'J. de Wit', eMail = 'fact@amsterdam.test', Adres = 'Amstel 1', "
    "PostCode = '1011 PN', Woonplaats = 'Amsterdam' where Ident = 3;"
    "update syspar set FactVoet = 'Betaling binnen 30 dagen';"
    "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, VanDatum, TotDatum, Status, FactNum, Fact_Id) values "
    "(123, 3, 2, 1, 2025, 3, '2025-03-01', '2025-03-31 23:59:59.999', 1, '25-0001/123', 900);"
    "insert into factuur (Ident, FactNum, Traject_Id) values (900, '25-0001/123', 123);"
    "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (900, 1, 1, 77, 'oud');"
    "insert into factnum_pool (FactNum) values ('25-0007');"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, FactuurBedrag, Error) values "
    "(1, 123, 1, 'Muller', 'JP', 100.456, 0),"
    "(2, 123, 2, 'Berg', 'AB', 50, 1),"
    "(3, 123, 2, 'Berg', 'AB', 0, 0);";

const QString kReplace =
    "Er is al een factuur gegenereerd voor declaratie 123. Deze factuur verwijderen en een nieuwe aanmaken ?";

TEST_F(DeclInvoiceTest, AnInvoiceIsMadeOfTheErrorFreeLinesWithAnAmount) {
    CustomerExec(kInvoice);
    db::Query qwmo, qreg;
    ASSERT_NO_FATAL_FAILURE(OpenDecl(qwmo, qreg, 123));

    // Answered "No": the old invoice stays and nothing is invoiced.
    messages->Expect(ui::MessageKind::Confirmation, kReplace, ui::mrNo);
    EXPECT_EQ(Wmo().MakeFactuur(qwmo, qreg), db::Currency());
    EXPECT_EQ(CustomerValue("select group_concat(Ident) from factuur"), "900");
    EXPECT_EQ(Count("factreg", "Fact_Id = 900"), 1);
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo"), "25-0001/123|900");

    messages->Expect(ui::MessageKind::Confirmation, kReplace, ui::mrYes);
    EXPECT_EQ(Wmo().MakeFactuur(qwmo, qreg), db::Currency::FromString(u"100.46"));
    EXPECT_EQ(Count("factuur", "Ident = 900"), 0);
    EXPECT_EQ(Count("factreg", "Fact_Id = 900"), 0);
    ASSERT_EQ(Count("factuur"), 1);
    const QString factId = CustomerValue("select Ident from factuur");
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo"), "25-0007/123|" + factId);
    EXPECT_EQ(CustomerValue("select concat_ws('|', FactNum, FactType, Regio_Id, Opdr_Id, Client_Id, Product, Traject_Id, "
                            "Verstuurd, Omschrijving, MNote, Naam, Contact, ContactEmail, Adres, Postcode, Woonplaats, "
                            "`BTW%` = 0, FactDate = curdate(), DateVan = curdate(), DateTot = curdate()) from factuur"),
              "25-0007/123|0|2|3|0|0|123|1|Volwassenen declaratie over periode 3-2025 voor Amsterdam|Betaling binnen 30 dagen|"
              "Amsterdam|J. de Wit|fact@amsterdam.test|Amstel 1|1011 PN|Amsterdam|1|1|1|1");
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', VlgNr, Aantal + 0e0, Prijs + 0e0, Omschrijving)) from factreg"),
              QString::fromUtf8("1|1|100.46|Declaratie Cliënt: Muller, JP"));
    EXPECT_EQ(Count("factnum_pool"), 0);
}

TEST_F(DeclInvoiceTest, AFailureHalfwayLeavesTheOldInvoiceAndGivesZero) {
    CustomerExec(kInvoice);
    CustomerExec("insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, FactuurBedrag, Error) values "
                 "(4, 123, 6, 'Faal', 'X', 20, 0); delete from syslog;"
                 // The database refuses the second invoice line.
                 "create trigger factreg_fails before insert on factreg for each row set new.Aantal = "
                 "if(new.Omschrijving like '%Faal%', (select 1 union select 2), new.Aantal);");
    db::Query qwmo, qreg;
    ASSERT_NO_FATAL_FAILURE(OpenDecl(qwmo, qreg, 123));
    EXPECT_EQ(Wmo().MakeNewFact(qwmo, qreg), db::Currency());
    EXPECT_EQ(CustomerValue("select group_concat(Ident) from factuur"), "900");
    EXPECT_EQ(CustomerValue("select group_concat(Omschrijving) from factreg"), "oud");
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo"), "25-0001/123|900");
    EXPECT_EQ(CustomerValue("select FactNum from factnum_pool"), "25-0007");  // the number was not spent
    EXPECT_EQ(Count("syslog", "Mess like '<TFObj_WMO.GenereerFact>: %'"), 1);
}

TEST_F(DeclInvoiceTest, NothingLeftToInvoiceClearsTheInvoiceOfTheDeclaration) {
    CustomerExec(kInvoice);
    CustomerExec("update wmoreg set Error = 1 where Ident = 1");
    db::Query qwmo, qreg;
    ASSERT_NO_FATAL_FAILURE(OpenDecl(qwmo, qreg, 123));
    EXPECT_EQ(Wmo().MakeNewFact(qwmo, qreg), db::Currency());
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo"), "|0");

    // Without an invoice number DelFactuur changes nothing.
    CustomerExec("insert into factuur (Ident, FactNum) values (901, '')");
    Wmo().DelFactuur(qwmo);
    EXPECT_EQ(Count("factuur"), 1);
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo"), "|0");
}

TEST_F(DeclInvoiceTest, DelFactuurRemovesTheInvoiceAndItsNumber) {
    CustomerExec(kInvoice);
    db::Query qwmo, qreg;
    ASSERT_NO_FATAL_FAILURE(OpenDecl(qwmo, qreg, 123));
    Wmo().DelFactuur(qwmo);
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Count("factreg"), 0);
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo"), "|0");
}

}  // namespace
