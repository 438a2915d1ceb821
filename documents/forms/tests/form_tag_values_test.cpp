// Tests of the marker values on MariaDB rows: the look-up per category and function, its edge
// cases on a real template, hostile Table and Field values, the formatting by type and the
// completion of the form context.
#include "documents/forms/form_tag_values.h"

#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/tests/core_db_fixture.h"
#include "documents/office/word_procs.h"
#include "indications/document_providers.h"
#include "platform/office/docx_document.h"
#include "platform/office/tests/docx_fixture.h"
#include "platform/office/tests/docx_reader.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks how a marker definition and a form context turn into text, a picture or no value, against
// customer tables that SetUp fills with fixed rows. Def and Ctx build the two inputs, and Value
// runs one look-up on a new TFFormTagValues and folds the outcome into a string, so that cases fit
// in tables. The fixture for Word adds a docx that is written, resolved, saved and read back.
// Client 9501 and its rows are deleted and inserted again for each test. SignNow and the
// registered text providers are static, so tests that change them put them back.
const QString kEmpty = TFFormTagValues::EmptyValue;

// Ident 1 and the name "t" are the same for each definition built here; the count of refusals in
// the log searches for marker "t", so that name has to stay in step with it.
TTagDef Def(int cat, int functie, int type, const QString& table, const QString& field, const QString& fmt = {}) {
    TTagDef t;
    t.Ident = 1;
    t.Tag = QStringLiteral("t");
    t.TagCat = cat;
    t.Functie = functie;
    t.TagType = type;
    t.Table = table;
    t.Field = field;
    t.FormatStr = fmt;
    return t;
}

// The meaning of the keys depends on the form type. SourceId is the client on the service forms,
// but an employee, commissioner or employer on forms 2, 3 and 4, and on invoice form 14 TrajectId
// carries the key of the invoice. Dossier and trajectory stay 0 where a case does not need them.
TTagInfo Ctx(int formType, int source, int product, int dossier = 0, int traject = 0) {
    TTagInfo t;
    t.FormType = formType;
    t.SourceId = source;
    t.Product = product;
    t.DossierId = dossier;
    t.TrajectId = traject;
    return t;
}

// A client 9501 with an OZL row, an employer and indications; employees, a commissioner, an
// invoice of 100.00 net at 21 % and a contract indication of a personal budget.
class FormTagValuesTest : public coretest::CoreDbTest {
protected:
    // The assertions around Start and Connect leave SetUp at once when one fails, before any SQL
    // runs.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // Rows go by key range before they are inserted, so rows left by an earlier run do not get
        // in the way. The values are picked to tell cases apart: Verantw1_Id and Verantw5_Id of
        // the OZL row differ, the invoice lines have a vlgNr that runs against their Ident, and
        // the two contract indications differ in ContractType and EndDate. The log is emptied too,
        // because tests count its rows.
        CustomerExec(
            "alter table factreg add column if not exists Bedrag decimal(12,4) not null default 0;"
            "delete from syslog; delete from formtags; delete from clienten where Ident between 9500 and 9599;"
            "delete from zin where Client_Id between 9500 and 9599; delete from omd where Client_Id between 9500 and 9599;"
            "delete from pgb where Client_Id between 9500 and 9599; delete from job where Client_Id between 9500 and 9599;"
            "delete from uwv where Client_Id between 9500 and 9599; delete from uwvjob where Client_Id between 9500 and 9599;"
            "delete from alg where Client_Id between 9500 and 9599;"
            "delete from traject_deeln where Client_Id between 9500 and 9599;"
            "delete from medewerkers where Ident between 9600 and 9699; delete from enum_functies where Ident = 9701;"
            "delete from werkgevers where Ident = 9801; delete from opdrachtgevers where Ident between 9900 and 9999;"
            "delete from indhistory where Client_Id between 9500 and 9599; delete from factuur where Ident = 9531;"
            "delete from factreg where Fact_Id = 9531; delete from wmo where Ident = 9561;"
            "update syspar set BdrNaam = 'Zorg en Welzijn BV', SysLogLevel = 1 where Ident = 1;"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Straatnaam, HuisNr, HuisNrToev, "
            "  ZinWerkg_Id, pZin, pOMD) values (9501, 'Jansen', 'van', 'Piet', 'Kerkstraat', '12', 'a', 9801, 1, 1),"
            "  (9502, 'Leeg', '', 'Geen', '', '', '', 0, 0, 0);"
            "insert into zin (Ident, Client_Id, Verantw1_Id, Verantw5_Id) values (9511, 9501, 9602, 9603);"
            "insert into omd (Ident, Client_Id, Verantw1_Id) values (9512, 9501, 9603);"
            "insert into pgb (Ident, Client_Id, Verantw1_Id) values (9513, 9501, 9602);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Functie) values (9601, 'Bakker', 'Anna', 9701),"
            "  (9602, 'de Vries', 'Bram', 0), (9603, 'Smit', 'Carla', 0);"
            "insert into enum_functies (Ident, Functie) values (9701, 'Begeleider');"
            "insert into werkgevers (Ident, Naam) values (9801, 'Bouw BV');"
            "insert into opdrachtgevers (Ident, Naam) values (9901, 'Gemeente Utrecht'), (9902, 'Zorgkantoor'),"
            "  (9903, 'Aannemer BV');"
            // the OZL indication ends before the OMD one, the contract indication is the latest of all
            "insert into indhistory (Ident, Client_Id, ZinPGB, EndDate, Opdr_Id, ContractType, Zorg) values"
            "  (9521, 9501, 0, '2025-06-30', 9901, 0, ''), (9522, 9501, 6, '2025-12-31', 9902, 0, ''),"
            "  (9523, 9501, 1, '2026-12-31', 9903, 0, 'Begeleiding'), (9524, 9501, 1, '2024-01-31', 9903, 1, '');"
            "insert into factuur (Ident, Opdr_Id, FactType, `BTW%`, Traject_Id) values (9531, 9901, 0, 21, 9561);"
            "insert into factreg (Ident, Fact_Id, Bedrag, vlgNr) values (9541, 9531, 60, 2), (9542, 9531, 40, 1);"
            "insert into wmo (Ident, Client_Id, Volwassen, VanDatum, TotDatum) values (9561, 9501, 0, '2026-01-01',"
            "  '2026-01-31')");
        // The current user is employee 9601, whose Functie 9701 leads to the job title in
        // enum_functies; the category 4 cases rest on this.
        FUser->UserData.Ident = 9601;
        FSettings->FirstInit(Host());
        FSettings->Init();
        // The WMO marker types, as the program registers them at start.
        RegisterIndicationDocumentProviders();
    }

    QString Value(const TTagInfo& ctx, const TTagDef& def, int* counted = nullptr) {
        TFFormTagValues v;
        v.TagInfo = ctx;
        const TTagValue r = v.TagValue(def);
        if (counted) *counted = v.NoTags;
        if (r.kind == TTagValue::Picture) return QStringLiteral("<picture>");
        return r.HasValue() ? r.text : QStringLiteral("<none>");
    }
};

TEST_F(FormTagValuesTest, LookUpPerCategoryAndFunction) {
    // Qt writes the month as MM, while the marker format of the case below writes it as mm; both
    // stand for the same date text.
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");
    // The same category can start from different keys. Category 8 reads the commissioner from
    // SourceId on form 3, from the indication in TrajectId on forms 6 and 8, and from the invoice
    // on form 14. Category 5 goes through the service row of the product: row 9511 of product 0
    // names employee 9602, row 9512 of product 6 names 9603. The declaration cases go from invoice
    // 9531 to wmo row 9561 and give nothing when the product is 2.
    struct Case {
        const char* what;
        TTagInfo ctx;
        TTagDef def;
        QString expected;
    } cases[] = {
        {"organisation: row 1", Ctx(6, 9501, 0), Def(0, 0, 1, "syspar", "BdrNaam"), "Zorg en Welzijn BV"},
        {"organisation logo", Ctx(6, 9501, 0), Def(0, 11, 8, "", ""), "<picture>"},
        {"client by SourceId, an expression", Ctx(6, 9501, 0), Def(1, 0, 1, "clienten", "concat(Roepnaam, ' ', AchterNaam)"),
         "Piet Jansen"},
        {"current user", Ctx(6, 9501, 0), Def(4, 0, 1, "medewerkers", "Naam"), "Bakker"},
        {"current user's job title", Ctx(6, 9501, 0), Def(4, 15, 1, "medewerkers", "Functie"), "Begeleider"},
        {"first responsible of the OZL row", Ctx(6, 9501, 0, 9511), Def(5, 0, 1, "medewerkers", "Naam"), "de Vries"},
        {"first responsible of the OMD row", Ctx(7, 9501, 6, 9512), Def(5, 0, 1, "medewerkers", "Naam"), "Smit"},
        {"case manager: the fifth responsible", Ctx(6, 9501, 0, 9511), Def(19, 0, 1, "medewerkers", "Naam"), "Smit"},
        {"employee form subject", Ctx(2, 9602, 99), Def(6, 0, 1, "medewerkers", "Roepnaam"), "Bram"},
        {"employer of an employer form", Ctx(4, 9801, 99), Def(7, 0, 1, "werkgevers", "Naam"), "Bouw BV"},
        {"the client's employer", Ctx(6, 9501, 0), Def(7, 0, 1, "werkgevers", "Naam"), "Bouw BV"},
        {"commissioner of a commissioner form", Ctx(3, 9902, 99), Def(8, 0, 1, "opdrachtgevers", "Naam"), "Zorgkantoor"},
        {"commissioner of the OZL indication", Ctx(6, 9501, 0, 9511, 9521), Def(8, 0, 1, "opdrachtgevers", "Naam"),
         "Gemeente Utrecht"},
        {"commissioner of a subcontract", Ctx(8, 9501, 1, 9513, 9524), Def(8, 0, 1, "opdrachtgevers", "Naam"),
         "Aannemer BV"},
        {"commissioner of an invoice", Ctx(14, 9501, 0, 0, 9531), Def(8, 0, 1, "opdrachtgevers", "Naam"),
         "Gemeente Utrecht"},
        {"invoice commissioner", Ctx(14, 9501, 0, 0, 9531), Def(3, 21, 1, "opdrachtgevers", "Naam"), "Gemeente Utrecht"},
        {"invoice markers only on invoice forms", Ctx(6, 9501, 0, 0, 9531), Def(3, 0, 1, "factuur", "Opdr_Id"), "<none>"},
        {"invoice net amount", Ctx(14, 9501, 0, 0, 9531), Def(3, 23, 3, "factreg", "sum(Bedrag)", "#,##0.00"), "100,00"},
        {"today", Ctx(6, 9501, 0), Def(9, 1, 4, "", "", "dd-mm-yyyy"), today},
        {"this year", Ctx(6, 9501, 0), Def(9, 4, 1, "", ""), QString::number(QDate::currentDate().year())},
        {"today's weekday", Ctx(6, 9501, 0), Def(9, 5, 1, "", ""),
         TFCvsComProc::GetDag(QDate::currentDate().dayOfWeek())},
        {"an unknown fixed value", Ctx(6, 9501, 0), Def(9, 7, 1, "", ""), "<none>"},
        {"OZL service row", Ctx(6, 9501, 0, 9511), Def(10, 0, 1, "zin", "Verantw5_Id"), "9603"},
        {"OZL indication", Ctx(6, 9501, 0, 9511, 9521), Def(10, 8, 4, "indhistory", "EndDate", "d mmmm yyyy"),
         "30 juni 2025"},
        {"contract service row", Ctx(8, 9501, 1, 9513), Def(12, 0, 1, "pgb", "Verantw1_Id"), "9602"},
        {"sub-markers have no look-up of their own", Ctx(6, 9501, 0, 9511), Def(2, 0, 1, "zin", "Ident"), "<none>"},
        {"invoice's declaration kind", Ctx(14, 9501, 0, 0, 9531), Def(18, 28, 1, "", ""), "WMO/JW declaratie"},
        {"invoice's declaration group", Ctx(14, 9501, 6, 0, 9531), Def(18, 29, 1, "", ""), "Jeugdhulp"},
        {"invoice's declaration start", Ctx(14, 9501, 0, 0, 9531), Def(18, 30, 5, "", "", "dd-mm-yyyy"), "01-01-2026"},
        {"invoice's trajectory of another product", Ctx(14, 9501, 2, 0, 9531), Def(18, 28, 1, "", ""), "<none>"},
    };
    // A failed row does not stop the loop, and its description in the message tells which one it
    // was.
    for (const Case& c : cases) EXPECT_EQ(Value(c.ctx, c.def), c.expected) << c.what;
}

// The service categories: the service row, its trajectory, evaluations, plans and profiles. Columns
// of tables whose own subsystem has not added them yet are added here.
TEST_F(FormTagValuesTest, LookUpOfTheServiceCategories) {
    // SetUp does not clear the trajectory, project, contact, evaluation and plan tables, so their
    // rows are removed here by key or client first. Of the three evaluations one is deleted and
    // one belongs to product 6, which leaves 9582 as the single right answer for OZL.
    CustomerExec(
        "alter table eval add column if not exists Deleted tinyint not null default 0;"
        "alter table persoonlijkplan add column if not exists NoDiagnose tinyint not null default 0;"
        "alter table omd_pp add column if not exists NoDiagnose tinyint not null default 0;"
        "delete from job where Ident = 9514; delete from uwv where Ident = 9515; delete from uwvjob where Ident = 9516;"
        "delete from alg where Ident = 9517; delete from traject_deeln where Ident = 9518;"
        "delete from uwvtraject where Ident = 9551; delete from uwvjobtraject where Ident = 9552;"
        "delete from algtraject where Ident = 9553; delete from ppt where Ident = 9554; delete from profiel where Ident = 9555;"
        "delete from opdr_cp where Ident = 9951; delete from alg_soort where Ident = 9571;"
        "delete from eval where Client_Id = 9501; delete from persoonlijkplan where Client_Id = 9501;"
        "delete from omd_pp where Client_Id = 9501;"
        "insert into job (Ident, Client_Id, Verantw1_Id) values (9514, 9501, 9602);"
        "insert into uwv (Ident, Client_Id, Verantw1_Id) values (9515, 9501, 9603);"
        "insert into uwvjob (Ident, Client_Id, Verantw1_Id) values (9516, 9501, 9601);"
        "insert into alg (Ident, Client_Id, Verantw1_Id) values (9517, 9501, 9602);"
        "insert into traject_deeln (Ident, Client_Id, Traject_Id, Verantw1_Id) values (9518, 9501, 9554, 9603);"
        "insert into ppt (Ident, Naam, EindDatum) values (9554, 'Werkproject', '2026-06-30');"
        "insert into profiel (Ident, Project_Id, Client_Id) values (9555, 9554, 9501);"
        "insert into opdr_cp (Ident, Opdr_Id, Naam) values (9951, 9901, 'Mevrouw Klaassen');"
        "insert into uwvtraject (Ident, Client_Id, CP_Id, Traject) values (9551, 9501, 9951, 2);"
        "insert into uwvjobtraject (Ident, Client_Id, Traject) values (9552, 9501, 1);"
        "insert into alg_soort (Ident, Nr, Oms) values (9571, 1, 'Dagbesteding');"
        "insert into algtraject (Ident, Client_Id, Omschrijving, Soort_Id, CP_Id) values "
        "  (9553, 9501, 'Werkfit', 9571, 9951);"
        "insert into eval (Ident, Client_Id, Product, Datum, Deleted) values (9581, 9501, 0, '2026-01-10', 1),"
        "  (9582, 9501, 0, '2026-02-10', 0), (9583, 9501, 6, '2026-03-10', 0);"
        "insert into persoonlijkplan (Ident, Client_Id, Product, NoDiagnose) values (9584, 9501, 0, 1), (9585, 9501, 1, 0);"
        "insert into omd_pp (Ident, Client_Id, NoDiagnose) values (9586, 9501, 0)");
    // The plan cases show a step between look-up and formatting. Contract plan 9585 stores
    // NoDiagnose 0, for which type 20 has a text of its own, yet the expected result is "---", the
    // text of -1: the look-up passes on -1 for a contract plan without the mark. OMD reads omd_pp
    // where the other two read persoonlijkplan. The contact person is reached through CP_Id of the
    // trajectory, and the project profile needs both a project and a client, so source 0 gives no
    // value.
    struct Case {
        const char* what;
        TTagInfo ctx;
        TTagDef def;
        QString expected;
    } cases[] = {
        {"OZL evaluation that is not deleted", Ctx(6, 9501, 0, 9511), Def(10, 16, 1, "eval", "Ident"), "9582"},
        {"OMD evaluation", Ctx(7, 9501, 6, 9512), Def(11, 16, 1, "eval", "Ident"), "9583"},
        {"OZL plan with its diagnosis note", Ctx(6, 9501, 0, 9511), Def(10, 17, 20, "persoonlijkplan", "NoDiagnose"),
         "Geen diagnose bekend, psychodiagnostisch onderzoek volgt."},
        {"contract plan without the mark: -1", Ctx(8, 9501, 1, 9513), Def(12, 17, 20, "persoonlijkplan", "NoDiagnose"),
         "---"},
        {"contract plan by key", Ctx(8, 9501, 1, 9513), Def(12, 17, 1, "persoonlijkplan", "Ident"), "9585"},
        {"OMD plan from omd_pp", Ctx(7, 9501, 6, 9512), Def(11, 17, 1, "omd_pp", "Ident"), "9586"},
        {"job-coaching service row", Ctx(9, 9501, 2, 9514), Def(13, 0, 1, "job", "Verantw1_Id"), "9602"},
        {"UWV service row", Ctx(10, 9501, 3, 9515), Def(14, 0, 1, "uwv", "Verantw1_Id"), "9603"},
        {"UWV trajectory kind", Ctx(10, 9501, 3, 9515, 9551), Def(14, 8, 6, "uwvtraject", "Traject"),
         TFObj_UWV::TrajectToStr2(2)},
        {"UWV contact person", Ctx(10, 9501, 3, 9515, 9551), Def(14, 18, 1, "opdr_cp", "Naam"), "Mevrouw Klaassen"},
        {"UWV job-coaching trajectory", Ctx(11, 9501, 5, 9516, 9552), Def(15, 8, 7, "uwvjobtraject", "Traject"),
         TFObj_UWVJob::JobTrajectToStr(1)},
        {"responsible of a UWV job-coaching row", Ctx(11, 9501, 5, 9516), Def(5, 0, 1, "medewerkers", "Naam"), "Bakker"},
        {"project participation", Ctx(12, 9501, 4, 9518, 9554), Def(16, 0, 1, "traject_deeln", "Traject_Id"), "9554"},
        {"project", Ctx(12, 9501, 4, 9518, 9554), Def(16, 8, 1, "ppt", "Naam"), "Werkproject"},
        {"project profile", Ctx(12, 9501, 4, 9518, 9554), Def(16, 12, 1, "profiel", "Ident"), "9555"},
        {"project without a client", Ctx(12, 0, 4, 0, 9554), Def(16, 12, 1, "profiel", "Ident"), "<none>"},
        {"responsible of a project without participation", Ctx(12, 0, 4, 0, 9554), Def(5, 0, 1, "medewerkers", "Naam"),
         "<none>"},
        {"general trajectory", Ctx(13, 9501, 7, 9517, 9553), Def(17, 8, 1, "algtraject", "Omschrijving"), "Werkfit"},
        {"general trajectory kind", Ctx(13, 9501, 7, 9517, 9553), Def(17, 19, 1, "alg_soort", "Oms"), "Dagbesteding"},
        {"general trajectory contact", Ctx(13, 9501, 7, 9517, 9553), Def(17, 18, 1, "opdr_cp", "Naam"),
         "Mevrouw Klaassen"},
        {"general trajectory row", Ctx(13, 9501, 7, 9517), Def(17, 0, 1, "alg", "Verantw1_Id"), "9602"},
    };
    // Each row pairs a service key with the product whose table holds it; changing one without the
    // other would look for the key in another table.
    for (const Case& c : cases) EXPECT_EQ(Value(c.ctx, c.def), c.expected) << c.what;
}

TEST_F(FormTagValuesTest, CommissionerOfAPersonalBudgetIsTheClient) {
    // Contract type 0: the client's own row gives name and address; another Field its column.
    const TTagInfo ctx = Ctx(8, 9501, 1, 9513, 9523);
    // Indication 9523 names commissioner 9903, but its ContractType 0 sends the look-up to the
    // client's row. Indication 9524 with ContractType 1, in the first table of cases, does give
    // the commissioner. The parts of the name are surname, prefix and first name, joined by
    // commas.
    EXPECT_EQ(Value(ctx, Def(8, 0, 1, "opdrachtgevers", "Naam")), "Jansen,van,Piet");
    // The field names for name and address are matched without regard to case, and CONTACT gives
    // the same text as Naam.
    EXPECT_EQ(Value(ctx, Def(8, 0, 1, "opdrachtgevers", "CONTACT")), "Jansen,van,Piet");
    EXPECT_EQ(Value(ctx, Def(8, 0, 1, "opdrachtgevers", "adres")), "Kerkstraat 12 a");
    // A field other than name, contact or address is read as a column of clienten, though the
    // definition names opdrachtgevers.
    EXPECT_EQ(Value(ctx, Def(8, 0, 1, "opdrachtgevers", "Roepnaam")), "Piet");
    // Without a prefix the name has no empty part.
    CustomerExec("update clienten set AchterNaamTV = '', HuisNrToev = '' where Ident = 9501");
    // An empty prefix takes its comma with it, so there is no "Jansen,,Piet"; in the same way the
    // address does not end in a space when the house number has no suffix.
    EXPECT_EQ(Value(ctx, Def(8, 0, 1, "opdrachtgevers", "naam")), "Jansen,Piet");
    EXPECT_EQ(Value(ctx, Def(8, 0, 1, "opdrachtgevers", "adres")), "Kerkstraat 12");
}

TEST_F(FormTagValuesTest, InvoiceVatAndTotal) {
    const TTagInfo ctx = Ctx(14, 9501, 0, 0, 9531);
    EXPECT_EQ(Value(ctx, Def(3, 24, 3, "factreg", "sum(Bedrag)", "#,##0.00")), "21,00");
    EXPECT_EQ(Value(ctx, Def(3, 22, 3, "factreg", "sum(Bedrag)", "#,##0.00")), "121,00");
    EXPECT_EQ(Value(ctx, Def(3, 22, 3, "factreg", "sum(Bedrag)", "0")), "121");
    // A VAT amount is rounded once to cents, ties away from zero as on the invoice: 0.125 at 100 % is 0.13.
    CustomerExec("update factreg set Bedrag = 0.0625 where Fact_Id = 9531; update factuur set `BTW%` = 100 "
                 "where Ident = 9531");
    // The two lines of 0.0625 add up to 0.125, a value that binary floating point holds exactly,
    // so this is a true tie. Rounding half to even would give 0,12, and so would rounding each
    // line to 0.06 before adding.
    EXPECT_EQ(Value(ctx, Def(3, 24, 3, "factreg", "sum(Bedrag)", "0.00")), "0,13");
}

TEST_F(FormTagValuesTest, HostileTableAndFieldAreRefusedCountedAndLogged) {
    const TTagInfo ctx = Ctx(6, 9501, 0);
    // The rows cover extra statements and clauses, nested selects, three comment styles, functions
    // and server variables, an unknown column, another table's column, a bind parameter, an empty
    // field, bad table names and columns that hold secrets. In each of them either the table or
    // the field alone must be enough for the refusal.
    struct Case {
        const char* table;
        const char* field;
    } hostile[] = {
        {"clienten", "Roepnaam from clienten; drop table formtags; select 1"},
        {"clienten", "(select Password from medewerkers limit 1)"},
        {"clienten", "Roepnaam -- where Ident = 1"},
        {"clienten", "Roepnaam # comment"},
        {"clienten", "Roepnaam /* c */"},
        {"clienten", "sleep(5)"},
        {"clienten", "Roepnaam union select Password from medewerkers"},
        {"clienten", "concat(Roepnaam, (select Gebruiker from medewerkers limit 1))"},
        {"clienten", "GeenKolom"},
        {"clienten", "@@version"},
        {"clienten", "'a\\' or 1=1 or '"},
        {"clienten", "Roepnaam, :Id"},
        {"clienten", "medewerkers.Naam"},
        {"clienten", ""},
        {"clienten where 1=1 or Ident", "Roepnaam"},
        {"`clienten`", "Roepnaam"},
        {"bestaatniet", "Naam"},
        {"information_schema.tables", "table_name"},
        {"medewerkers", "Password"},
        {"medewerkers", "concat(Naam, ' ', Token2FA)"},
        {"syspar", "EMailPW"},
    };
    // A new object per row keeps a refusal from influencing the next one.
    for (const Case& c : hostile) {
        TFFormTagValues v;
        v.TagInfo = ctx;
        EXPECT_FALSE(v.TagValue(Def(1, 0, 1, c.table, c.field)).HasValue()) << c.table << " / " << c.field;
    }
    // The refusals are logged, the tables are whole.
    int refused = 0;
    // The count has to match exactly: a refusal that is not logged, or is logged twice, fails the
    // test. It relies on SetUp, which empties syslog and sets the log level.
    for (const QString& row : LogRows())
        if (row.contains("<TFFormGen.GetTagValue>: marker \"t\" not filled in")) ++refused;
    EXPECT_EQ(refused, int(std::size(hostile)));
    // The first row of the list carries a drop of formtags, so the employee row and that table
    // must still be there after all the look-ups.
    EXPECT_EQ(coretest::Count("medewerkers", "Ident = 9601"), 1);
    EXPECT_EQ(coretest::CustomerValue("select count(*) from information_schema.tables where table_schema = database() "
                                      "and table_name = 'formtags'"),
              "1");

    // Expressions over the table's own columns still work, with a qualified column and quoting.
    EXPECT_EQ(Value(ctx, Def(1, 0, 1, "clienten", "upper(clienten.`Roepnaam`)")), "PIET");
    EXPECT_EQ(Value(ctx, Def(1, 0, 1, "clienten", "if(HuisNr = '12', 'ja', 'nee')")), "ja");
    // A doubled quote inside a literal stays part of the text, whereas the backslash before a
    // quote in the list above leads to a refusal.
    EXPECT_EQ(Value(ctx, Def(1, 0, 1, "clienten", "concat_ws(' ', Straatnaam, HuisNr, 'it''s')")), "Kerkstraat 12 it's");
    // The table name is matched without regard to case.
    EXPECT_EQ(Value(ctx, Def(1, 0, 1, "CLIENTEN", "Roepnaam")), "Piet");
}

TEST_F(FormTagValuesTest, SafeExpressionCheck) {
    // The names are in lower case while the cases write Naam and Datum, so the check has to
    // compare without regard to case. The column "btw%" is there for the backquoted form, which a
    // plain identifier could not express.
    const QStringList cols = {"ident", "naam", "btw%", "datum"};
    // Two arguments set the limits: the table "t", which allows t.Naam and refuses x.Naam, and the
    // column list. Keywords such as case, when and cast pass, but select and from do not, and
    // brackets must balance in both directions. Signs inside a quoted literal are left alone, as
    // the percent signs and dashes of date_format show.
    struct Case {
        const char* field;
        bool ok;
    } cases[] = {
        {"Naam", true},
        {"`BTW%` * 2", true},
        {"date_format(Datum, '%d-%m-%Y')", true},
        {"case when Naam is null then '-' else Naam end", true},
        {"cast(Ident as char)", true},
        {"t.Naam", true},
        {"x.Naam", false},
        {"Naam;", false},
        {"Naam)", false},
        {"(Naam", false},
        {"select Naam", false},
        {"Naam from t", false},
        {"benchmark(1000000, md5(1))", false},
        {"load_file('/etc/passwd')", false},
        {"0x414243", false},
        {"Naam\"", false},
        {"{fn now()}", false},
        {"Naam ? 1", false},
        // "--" starts a comment that would hide the rest of the statement; a spaced minus is fine.
        {"Ident --1", false},
        {"Naam -- Naam", false},
        {"Ident - -1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFFormTagValues::SafeFieldExpr(c.field, "t", cols), c.ok) << c.field;
}

TEST_F(FormTagValuesTest, FormattingByType) {
    // The number patterns use a comma for thousands and a point for decimals, but the output is
    // Dutch: 1234.5 becomes "1.234,50". The text "12.25" is read as a number with a point and its
    // tie rounds up to "12,3". In dates mm is the month, as in "dd-mm-yyyy", but directly after
    // hours it is minutes: "hh:mm" gives "09:07". Types that are not known, and values that do not
    // fit their type, give kEmpty.
    struct Case {
        int type;
        const char* fmt;
        QVariant value;
        QString expected;
    } cases[] = {
        {1, "", QVariant("tekst"), "tekst"},
        {2, "", QVariant(qint64(42)), "42"},
        {1, "", QVariant(QDate(2026, 3, 5)), "05-03-2026"},
        {3, "#,##0.00", QVariant(1234.5), "1.234,50"},
        {3, "0.0", QVariant("12.25"), "12,3"},
        {3, "#,##0.00", QVariant("geen getal"), kEmpty},
        {4, "dd-mm-yyyy", QVariant(QDate(2026, 3, 5)), "05-03-2026"},
        {4, "d mmmm yyyy", QVariant(QDate(2026, 3, 5)), "5 maart 2026"},
        {5, "dd-mm-yyyy hh:nn", QVariant(QDateTime(QDate(2026, 3, 5), QTime(9, 7))), "05-03-2026 09:07"},
        {5, "hh:mm", QVariant(QDateTime(QDate(2026, 3, 5), QTime(9, 7))), "09:07"},
        {4, "dddd", QVariant(QDate(2026, 3, 5)), "donderdag"},
        {4, "dd-mm-yyyy", QVariant(), kEmpty},
        {6, "", QVariant(qint64(1)), TFObj_UWV::TrajectToStr2(1)},
        {6, "", QVariant(qint64(9)), kEmpty},
        {7, "", QVariant(qint64(0)), TFObj_UWVJob::JobTrajectToStr(0)},
        {7, "", QVariant(qint64(5)), ""},
        {9, "", QVariant(qint64(1)), "uren"},
        {9, "", QVariant(qint64(82)), "stuks(o)"},
        {9, "", QVariant(qint64(83)), "euros"},
        {9, "", QVariant(qint64(55)), "minuten"},
        {10, "", QVariant(qint64(2)), "per week"},
        {10, "", QVariant(qint64(6)), "per looptijd"},
        {10, "", QVariant(qint64(3)), "per dag"},
        {20, "", QVariant(qint64(0)), "Ondersteuningsbehoefte aan de orde zonder vastgestelde diagnose."},
        {20, "", QVariant(qint64(1)), "Geen diagnose bekend, psychodiagnostisch onderzoek volgt."},
        {20, "", QVariant(qint64(-1)), "---"},
        {11, "", QVariant("x"), kEmpty},
        {99, "", QVariant("x"), kEmpty},
    };
    for (const Case& c : cases) {
        // NoTags adds up over the life of the object, so each case takes a new one to be able to
        // expect exactly 0 or 1.
        TFFormTagValues v;
        TTagDef def = Def(1, 0, c.type, "", "", c.fmt);
        EXPECT_EQ(v.FormatValue(def, c.value), c.expected) << c.type << " " << c.fmt;
        // The counter must go up exactly where the expected text is kEmpty. Any change that makes
        // a type return that text without counting it, or count a normal text, fails here.
        EXPECT_EQ(v.NoTags, c.expected == kEmpty ? 1 : 0) << c.type << " " << c.fmt;
    }
    // Goal status texts come from the WMO rules (a goal that is not there gives no text).
    TFFormTagValues v;
    // A valid key without a goal behind it gives an empty text, while "geen" for type 28 is no
    // whole number and gives the empty value instead.
    EXPECT_EQ(v.FormatValue(Def(1, 0, 21, "", ""), QVariant(qint64(987654))), "");
    EXPECT_EQ(v.FormatValue(Def(1, 0, 28, "", ""), QVariant("geen")), kEmpty);
}

TEST_F(FormTagValuesTest, ContextCompletion) {
    // Client 9501 has both the OZL and the OMD flag, and the first one wins, which gives product
    // 0, row 9511 and indication 9521. For the contract form indications 9523 and 9524 both
    // qualify, and the EndDate of 2026-12-31 beats 2024-01-31. Trajectory 77 is none of the
    // inserted indications and still stays, because a key that is given is not replaced. Client
    // 9502 has no flags and keeps product 99.
    struct Case {
        const char* what;
        TTagInfo in;
        TTagInfo out;
    } cases[] = {
        // The first service flag decides; the OZL indication, not the later OMD or contract one.
        {"client form without product", Ctx(5, 9501, 99), Ctx(5, 9501, 0, 9511, 9521)},
        {"an OMD form takes the OMD indication", Ctx(7, 9501, 6), Ctx(7, 9501, 6, 9512, 9522)},
        {"a contract form takes the latest contract indication", Ctx(8, 9501, 1), Ctx(8, 9501, 1, 9513, 9523)},
        {"given values stay", Ctx(7, 9501, 6, 9512, 77), Ctx(7, 9501, 6, 9512, 77)},
        {"no service flag: nothing found", Ctx(5, 9502, 99), Ctx(5, 9502, 99, 0, 0)},
        {"a service without a row", Ctx(9, 9501, 2), Ctx(9, 9501, 2, 0, 0)},
        {"not a client form", Ctx(14, 9501, 99), Ctx(14, 9501, 99)},
        {"no subject", Ctx(6, 0, 99), Ctx(6, 0, 99)},
    };
    for (const Case& c : cases) {
        // CompleteTagInfo changes its argument, so it works on a copy and the input of the case
        // stays as it is.
        TTagInfo t = c.in;
        TFFormTagValues::CompleteTagInfo(t);
        EXPECT_EQ(t.Product, c.out.Product) << c.what;
        EXPECT_EQ(t.DossierId, c.out.DossierId) << c.what;
        EXPECT_EQ(t.TrajectId, c.out.TrajectId) << c.what;
    }
    // The OMD form's commissioner is the OMD indication's.
    TTagInfo omd = Ctx(7, 9501, 6);
    // Completion finds indication 9522, whose Opdr_Id 9902 is the expected commissioner; the
    // marker look-up itself is given no key by hand.
    TFFormTagValues::CompleteTagInfo(omd);
    EXPECT_EQ(Value(omd, Def(8, 0, 1, "opdrachtgevers", "Naam")), "Zorgkantoor");
    // With no service the service markers are empty.
    TTagInfo none = Ctx(5, 9502, 99);
    // The product stays 99 and the keys 0, so neither the responsible employee nor the OZL row has
    // anything to start from.
    TFFormTagValues::CompleteTagInfo(none);
    EXPECT_EQ(Value(none, Def(5, 0, 1, "medewerkers", "Naam")), "<none>");
    EXPECT_EQ(Value(none, Def(10, 0, 1, "zin", "Ident")), "<none>");
}

TEST_F(FormTagValuesTest, MarkerListOfAFormType) {
    // SetUp has emptied formtags, so these five rows are the whole list. Sort runs against the
    // order of the categories on purpose of the check: Naam has 2, Bedrijf has 1.
    CustomerExec("insert into formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field, Sort) values "
                 "(1, 'Naam', 1, 0, 1, 'clienten', 'Roepnaam', 2), (2, 'Bedrijf', 0, 0, 1, 'syspar', 'BdrNaam', 1),"
                 "(3, 'Factuur', 3, 0, 1, 'factuur', 'Ident', 1), (4, 'regel', 2, 0, 1, 'factreg', 'Bedrag', 1),"
                 "(5, 'Medewerker', 6, 0, 1, 'medewerkers', 'Naam', 1)");
    TFFormTagValues v;
    ASSERT_TRUE(v.OpenTags(6));
    QStringList seen;
    for (const TTagDef& t : v.Tags()) seen << t.CatStr + ":" + t.Marker;
    // Categories 0, 1, 2 of an OZL form, ordered by the category's text.
    EXPECT_EQ(seen, QStringList({":{regel}", "Algemeen:{Bedrijf}", "Clienten:{Naam}"}));
    // FindTag takes the bare name, without the braces that Marker has.
    EXPECT_NE(v.FindTag("Naam"), nullptr);
    EXPECT_EQ(v.FindTag("naam"), nullptr);  // exact, case and all
    // The same object is opened again for invoice form 14: the category 3 marker is now there, the
    // employee marker of category 6 still is not.
    ASSERT_TRUE(v.OpenTags(14));
    EXPECT_NE(v.FindTag("Factuur"), nullptr);
    EXPECT_EQ(v.FindTag("Medewerker"), nullptr);
}

// A template run through the Word service: the counting and replacing of plain markers.
class FormTagWordTest : public FormTagValuesTest {
protected:
    void SetUp() override {
        FormTagValuesTest::SetUp();
        // A skip or a fatal failure in the inherited SetUp only ends that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        // The keys stop at 15; tests that need more markers go on from 16. Two logo markers differ
        // only in FormatStr, which gives the width, and Kwaad has a field that the look-up
        // refuses.
        CustomerExec("insert into formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field, FormatStr) values "
                     "(11, 'Roepnaam', 1, 0, 1, 'clienten', 'Roepnaam', ''),"
                     "(12, 'logo', 0, 11, 8, '', '', ''),"
                     "(13, 'smal', 0, 11, 8, '', '', '50'),"
                     "(14, 'Leeg', 1, 0, 1, 'clienten', 'Roepnaam', ''),"
                     "(15, 'Kwaad', 1, 0, 1, 'clienten', 'Roepnaam; delete from clienten', '')");
    }
    // Resolves every marker of the body as the fill-in does and gives the body text.
    QString Run(const QByteArray& paragraphs, const TTagInfo& ctx, int* noTags) {
        // Each run writes the same file name, so the document on disk is the one of the last run;
        // the image test reads it again after Run returns.
        const QString file = dir_.filePath("form.docx");
        EXPECT_TRUE(docxtest::WriteBody(file, paragraphs));
        TFWordProcs word;
        word.OpenDocRW(file, false);
        TFFormTagValues v;
        // OpenTags is given only the form type, so the keys for the look-ups have to be set here
        // separately.
        v.TagInfo = ctx;
        EXPECT_TRUE(v.OpenTags(ctx.FormType));
        QStringList body, header, footer;
        // The braces are passed as delimiters. Only the names found in the body are resolved;
        // header and footer are collected but the template has no need of them.
        word.FindTags('{', '}', body, header, footer);
        for (const QString& m : body) v.ResolveTag(m, DocSection, word);
        // Saving has to come before the check, because the text is read back from disk by a
        // separate document object.
        word.SaveDoc();
        *noTags = v.NoTags;
        office::Document doc;
        doc.Open(file);
        return doc.Text(office::Story::Body);
    }
    QTemporaryDir dir_;
};

TEST_F(FormTagWordTest, MarkerTwiceUndefinedThriceAndRefusedField) {
    // Starting at -1 makes sure that a count that is never written cannot pass for a real one.
    int noTags = -1;
    const QString text = Run(docxtest::P("{Roepnaam} en {Roepnaam}") + docxtest::P("{Onbekend} {Onbekend}") +
                                 docxtest::P("{Onbekend} {Kwaad}"),
                             Ctx(6, 9501, 0), &noTags);
    // Paragraphs are separated by a carriage return. The undefined marker and the one with the
    // refused field both leave kEmpty in their place, and the count of 4 shows that each
    // occurrence is counted, not each name.
    EXPECT_EQ(text, "Piet en Piet\r" + kEmpty + " " + kEmpty + "\r" + kEmpty + " " + kEmpty);
    EXPECT_EQ(noTags, 4);  // three undefined, one refused
}

// A marker of a type a subsystem owns is filled by the provider registered for that type, with
// the looked-up key and the fill-in's context; without one it is an unknown type.
TEST_F(FormTagWordTest, AMarkerTypeIsFilledByTheProviderRegisteredForIt) {
    // Both markers have type 28. Reden looks up Ident and gets the whole number 9501, RedenTekst
    // looks up Roepnaam and gets "Piet", which cannot be a key.
    CustomerExec("insert into formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field, FormatStr) values "
                 "(16, 'Reden', 1, 0, 28, 'clienten', 'Ident', ''),"
                 "(17, 'RedenTekst', 1, 0, 28, 'clienten', 'Roepnaam', '')");
    // The provider in place is kept so that it can be put back at the end.
    const TFFormTagValues::TagTextProvider wmo = TFFormTagValues::TagText(28);
    ASSERT_TRUE(wmo) << "the indications register the end-of-care reason";
    QStringList calls;
    // The probe writes down key, source and product of each call. It holds calls by reference, so
    // it may not stay registered after this test.
    const TFFormTagValues::TagTextProvider probe = [&calls](int Key, const TTagInfo& Info) {
        calls << QString("%1/%2/%3").arg(Key).arg(Info.SourceId).arg(Info.Product);
        return QStringLiteral("Verhuisd");
    };
    // A null provider stands for an empty registration. With the probe only RedenTekst is counted,
    // without it both markers are, and the single call "9501/9501/1" has the client's Ident as
    // key, the same client as source and product 1 from the context.
    const struct {
        const char* what;
        const TFFormTagValues::TagTextProvider* provider;
        QString text;
        int noTags;
        QStringList calls;
    } cases[] = {
        {"registered", &probe, "Reden: Verhuisd, " + kEmpty, 1, {"9501/9501/1"}},
        {"none registered", nullptr, "Reden: " + kEmpty + ", " + kEmpty, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // Registering an empty function takes the provider away again, which the next line
        // confirms.
        TFFormTagValues::RegisterTagText(28, c.provider ? *c.provider : TFFormTagValues::TagTextProvider{});
        EXPECT_EQ(static_cast<bool>(TFFormTagValues::TagText(28)), c.provider != nullptr);
        int noTags = -1;
        // A key that is no whole number never reaches the provider.
        const QString text = Run(docxtest::P("Reden: {Reden}, {RedenTekst}"), Ctx(6, 9501, 1), &noTags);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(noTags, c.noTags);
        EXPECT_EQ(calls, c.calls);
    }
    // The registry is static and the last case leaves type 28 empty, so the kept provider goes
    // back in.
    TFFormTagValues::RegisterTagText(28, wmo);
}

TEST_F(FormTagWordTest, ClientWithoutServiceLeavesServiceMarkersEmpty) {
    CustomerExec("insert into formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field) values "
                 "(16, 'Verantw', 5, 0, 1, 'medewerkers', 'Naam')");
    TTagInfo ctx = Ctx(5, 9502, 99);
    // Client 9502 has no service flags, so completion finds no service row and category 5 has no
    // employee to read.
    TFFormTagValues::CompleteTagInfo(ctx);
    int noTags = -1;
    // "Geen" is the first name stored for this client, not a placeholder; only the second marker
    // is empty, hence the count of 1.
    EXPECT_EQ(Run(docxtest::P("{Roepnaam}: {Verantw}"), ctx, &noTags), "Geen: " + kEmpty);
    EXPECT_EQ(noTags, 1);
}

TEST_F(FormTagWordTest, ImageMarkersTakeTheirWidth) {
    ORVAT_REQUIRE_DOCX_READER();
    int noTags = -1;
    const QString text = Run(docxtest::P("Logo: {logo} en {smal}"), Ctx(6, 9501, 0), &noTags);
    EXPECT_EQ(noTags, 0);
    EXPECT_FALSE(text.contains('{'));
    // Reads the saved file with another library, so the sizes are checked as stored and not as the
    // writing side reports them.
    const QJsonArray inline_ = docxtest::ReadWithPythonDocx(dir_.filePath("form.docx"))["inline"].toArray();
    // This must be an assertion that stops the test, since the next lines index both pictures.
    ASSERT_EQ(inline_.size(), 2);
    // An empty FormatStr gives the default width of 200 points; "50" gives 50 points (EMU).
    EXPECT_EQ(inline_[0].toArray()[0].toInteger(), 200 * 12700);
    EXPECT_EQ(inline_[1].toArray()[0].toInteger(), 50 * 12700);
}

TEST_F(FormTagValuesTest, ClientSignsNow) {
    const TTagDef def = Def(1, 10, 8, "", "");
    QImage drawn(40, 20, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    // The hook stands in for the signature pad: it fills the image and returns true when signed.
    // It holds drawn by reference, so it has to be gone before the test ends.
    TFFormTagValues::SignNow = [&](QImage& sign) {
        sign = drawn;
        return true;
    };
    TFFormTagValues v;
    v.TagInfo = Ctx(6, 9501, 0);
    TTagValue r = v.TagValue(def);
    EXPECT_EQ(r.kind, TTagValue::Picture);
    EXPECT_EQ(r.picture.size(), drawn.size());
    // Refused on the pad: no value.
    TFFormTagValues::SignNow = [](QImage&) { return false; };
    r = v.TagValue(def);
    EXPECT_FALSE(r.HasValue());
    // SignNow is static and would otherwise stay set for later tests.
    TFFormTagValues::SignNow = nullptr;
}

TEST_F(FormTagValuesTest, ListSourcesAndSubMarkers) {
    const TTagInfo ctx = Ctx(14, 9501, 0, 0, 9531);
    TFFormTagValues v;
    v.TagInfo = ctx;
    TTagList rows;
    // The list takes its invoice from TrajectId of the context and gives one entry per line, here
    // 9541 and 9542.
    ASSERT_TRUE(v.OpenList(Def(3, 25, 26, "", ""), 0, rows));
    ASSERT_EQ(rows.size(), 2);
    // In line order: vlgNr 1 first.
    EXPECT_EQ(rows[0].value("factreg").toInt(), 9542);
    // A sub-marker is looked up in its own table with the key that the list row holds for that
    // table, so the first row gives 40 and the second 60.
    TTagDef sub = Def(2, 0, 3, "factreg", "Bedrag", "0.00");
    EXPECT_EQ(v.SubTagValue(sub, rows[0]).text, "40,00");
    EXPECT_EQ(v.SubTagValue(sub, rows[1]).text, "60,00");
    EXPECT_EQ(v.NoTags, 0);
    // A row without the key column: the empty value, counted.
    EXPECT_EQ(v.SubTagValue(Def(2, 0, 1, "afspraken", "Oms"), rows[0]).text, kEmpty);
    EXPECT_EQ(v.NoTags, 1);
    // An unknown list type and an invoice without lines have no rows.
    EXPECT_FALSE(v.OpenList(Def(3, 25, 30, "", ""), 0, rows));
    // TagInfo is read at each call, so changing the key is enough and the object need not be made
    // again.
    v.TagInfo.TrajectId = 1;
    EXPECT_FALSE(v.OpenList(Def(3, 25, 26, "", ""), 0, rows));
}

// Every marker of the demo data is an acceptable expression over its table.
TEST_F(FormTagValuesTest, DemoMarkersPassTheChecks) {
    // The path is built from ORVAT_SOURCE_DIR; without that variable the file is not found and the
    // assertion below ends the test.
    QFile f(QString::fromLocal8Bit(qgetenv("ORVAT_SOURCE_DIR")) + "/documents/forms/demo_data.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    CustomerExec(QString::fromUtf8(f.readAll()));
    TFFormTagValues v;
    // All keys are filled in, so that service and indication markers have a row to read and an
    // empty result points to the marker's own table or field.
    v.TagInfo = Ctx(6, 9501, 0, 9511, 9521);
    ASSERT_TRUE(v.OpenTags(6));
    int checked = 0;
    for (const TTagDef& t : v.Tags()) {
        // Left out are markers without a table or field, such as fixed values, and sub-markers,
        // which have a value only within a list row.
        if (t.Table.isEmpty() || t.Field.isEmpty() || t.TagCat == 2) continue;
        EXPECT_TRUE(v.TagValue(t).HasValue()) << t.Tag.toStdString();
        ++checked;
    }
    // Without this a list that is empty, or skipped as a whole, would pass unnoticed.
    EXPECT_GT(checked, 10);
    // Looks at the log as well, so that a refusal shows up with its own message text.
    for (const QString& row : LogRows()) EXPECT_FALSE(row.contains("not filled in")) << row.toStdString();
}

}  // namespace
