// The 315 and 317 messages against golden files, their failures, their filing and the outbox row.
#include "indications/requests/tests/requests_fixture.h"

#include "messaging/writer/tests/wmo_structure.h"
#include "messaging/writer/wmo315_317.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

using namespace reqtest;
using coretest::Count;

// Runs the two message generators directly on rows of verzoek and verzoektw, without a window. A
// test inserts a request with its lines, loads both through Open, announces the message box it
// expects and then calls GenereerVOT or GenereerVOW. The announcement has to come before the call,
// since the box appears during it. On success the tests look at the returned identity, the queued
// XML and the outbox row. On refusal the identity is empty, the outbox stays empty and MessId
// keeps its value, so no message number is lost.
class VerzoekBerichtTest : public RequestsTest {
protected:
    // The generators get the lines in this order: unchanged (0), changed (1), new (2), and within
    // a status the latest end date first. For request 10 that puts the budget ending 2031-12-31
    // before the euros ending 2031-07-31 and the hours ending 2031-05-31, although the euros were
    // inserted first. The golden files depend on this order.
    void Open(int vzId) {
        q.SetConnection(&FData->DBConnection);
        lines.SetConnection(&FData->DBConnection);
        FData->SetSQL(q, QString("select * from verzoek where Ident = %1").arg(vzId));
        FData->SetSQL(lines, QString("select * from verzoektw where vz_Id = %1 order by Status, EndDate desc").arg(vzId));
    }
    db::Query q, lines;
};

TEST_F(VerzoekBerichtTest, AllocationRequestMatchesItsGoldenFile) {
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen) values (10, 1, 3, 0, 1);"
        // euros: 2.5 is 250 cents; an unknown referrer kind is "01"; the name loses its diacritics.
        "insert into verzoektw (vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat, ProdCode,"
        " OnlyBudget, Referentie, Verwijzer, VerwijzerType) values"
        " (10, 2, '2031-02-01', '2031-07-31', 2.5, 83, 4, '07', '07A02', 0, '7_1', 'Dr. Müller', 7),"
        // a budget only, up to its end date (which a budget needs), from a named general practitioner
        " (10, 2, '2031-01-01', '2031-12-31', 1500.759, 83, 6, '07', '', 1, '8_1', 'Huisarts De Vries', 2),"
        // hours: 3.9 is cut to 3
        " (10, 2, '2031-03-01', '2031-05-31', 3.9, 1, 2, '02', '02A01', 0, '9_1', 'Huisarts Ösel', 2);");
    Open(10);
    messages->Expect(ui::MessageKind::Information, "Het VOT-bericht is klaargezet voor verzending.", ui::mrOk);
    const QString id = TFWMOVerzoekBericht::GenereerVOT(q, lines, 0, false);
    // The fixture leaves MessId at 40, so the first message drawn is number 41.
    EXPECT_EQ(id, "41_1");
    EXPECT_EQ(LastPayLoad(id), Golden("wmo315.xml"));
    // Ind_Id holds the Ident of the request here, not that of an allocation, and the name of the
    // row is built from the client's name and the message identity.
    EXPECT_EQ(Value("select concat(BerichtType, '|', Naam, '|', Client_Id, '|', Ind_Id, '|', Opdr_Id) from vecozo_out"),
              "WMO315|VOT_Jansen, van, Jan_Bericht_41_1|1|10|3");
    EXPECT_EQ(Value("select concat(Client_Id, '|', Detail) from documenten"), "1|4");
    // Filing leaves two traces that belong together: the row in documenten and one file on the
    // server.
    EXPECT_EQ(ServerFiles().size(), 1);
    // Comparing the whole list also catches a second, unexpected message box.
    EXPECT_EQ(messages->Texts(), QStringList{"Het VOT-bericht is klaargezet voor verzending."});
}

// Covers the three groups of a change request in one message. After sorting, the lines are 100 and
// 102 (unchanged), 103 and 101 (changed) and last the new one without an allocation number. Two of
// them are budgets without a product code, so both ways of asking occur among unchanged and
// changed lines.
TEST_F(VerzoekBerichtTest, ChangeRequestMatchesItsGoldenFile) {
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen, Reden) values (11, 1, 4, 1, 0, 0);"
        "insert into verzoektw (vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat, ProdCode,"
        " OnlyBudget, ToewijzingNummer) values"
        " (11, 2, '2031-04-01', '2031-09-30', 6, 2, 2, '45', '45A53', 0, ''),"
        " (11, 0, '2030-01-01', '2031-12-31', 4, 1, 2, '45', '45A53', 0, '100'),"
        " (11, 1, '2031-02-01', '2031-06-30', 300.5, 83, 6, '45', '45A53', 0, '101'),"
        " (11, 0, '2030-01-01', '2031-10-31', 1000, 83, 6, '45', '', 1, '102'),"
        " (11, 1, '2031-02-01', '2031-12-31', 800, 83, 6, '45', '', 1, '103');");
    Open(11);
    messages->Expect(ui::MessageKind::Information, "Het VOW-bericht is klaargezet voor verzending.", ui::mrOk);
    // This request differs from the WMO ones in two ways: its Volwassen is 0 and the third
    // argument is 6. The outcome is a JW317 message instead of a WMO317 one.
    const QString id = TFWMOVerzoekBericht::GenereerVOW(q, lines, 6, false);
    EXPECT_EQ(id, "41_1");
    EXPECT_EQ(LastPayLoad(id), Golden("jw317.xml"));
    EXPECT_EQ(Value("select concat(BerichtType, '|', Ind_Id, '|', Opdr_Id) from vecozo_out"), "JW317|11|4");
    EXPECT_EQ(messages->Texts(), QStringList{"Het VOW-bericht is klaargezet voor verzending."});
}

// The request has one unchanged and one new line but none of status 1. The element for changed
// products must then be left out altogether, not written empty, while the other two groups remain.
TEST_F(VerzoekBerichtTest, AChangeRequestWithoutChangedLinesHasNoGroupForThem) {
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen, Reden) values (12, 1, 3, 1, 1, 1);"
        "insert into verzoektw (vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat, ProdCode,"
        " ToewijzingNummer) values (12, 0, '2030-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', '1'),"
        " (12, 2, '2032-01-01', '2032-06-30', 4, 1, 2, '07', '07A02', '');");
    Open(12);
    messages->Expect(ui::MessageKind::Information, "Het VOW-bericht is klaargezet voor verzending.", ui::mrOk);
    ASSERT_FALSE(TFWMOVerzoekBericht::GenereerVOW(q, lines, 0, false).isEmpty());
    // No identity is needed here. The "x" merely replaces that letter in the text, and none of the
    // fragments looked for below contains it.
    const QString xml = LastPayLoad("x");
    EXPECT_FALSE(xml.contains("TeWijzigenProducten"));
    EXPECT_TRUE(xml.contains("<wmo317:OngewijzigdeProducten>"));
    EXPECT_TRUE(xml.contains("<wmo317:NieuweProducten>"));
    // The stored reason counts from 0 and the message from 1: Reden 1 goes out as 2.
    EXPECT_TRUE(xml.contains("<wmo317:RedenVerzoek>2</wmo317:RedenVerzoek>"));
    // The municipality code is padded to four digits, so '307' of commissioner 3 becomes 0307.
    EXPECT_TRUE(xml.contains("<wmo317:Ontvanger>0307</wmo317:Ontvanger>"));
}

// Each case lacks something the message header needs. Two missing values are reported in two
// separate boxes, in a fixed order, before the generator gives up.
TEST_F(VerzoekBerichtTest, MissingPartsWriteNothingAndDrawNoNumber) {
    struct Case {
        const char* what;
        int client, opdr;
        QStringList texts;
    };
    // The case without AGB code has to stay last: it empties the setting and nothing restores it
    // within the loop, so a case after it would meet the same error.
    const Case cases[] = {
        {"unknown commissioner", 1, 99, {"Cliënt of opdrachtgever niet gevonden, kan file niet genereren."}},
        {"unknown client", 9, 3, {"Cliënt of opdrachtgever niet gevonden, kan file niet genereren."}},
        {"no municipality code and no BSN", 2, 5,
         {"De gemeentecode van de opdrachtgever is niet ingevuld!", "Het BSN nummer van de client is niet ingevuld!"}},
        {"no AGB code of the provider", 1, 3,
         {"De AGB-code in de instellingen is niet gevuld! Het bericht wordt niet gegenereerd."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share request number 13, so the previous request and its lines are removed
        // first.
        CustomerExec(QString("delete from verzoek; delete from verzoektw;"
                             "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen) values (13, %1, %2, 0, 1);"
                             "insert into verzoektw (vz_Id, Status, BeginDate, ProdCat, ProdCode, Referentie) values"
                             " (13, 2, '2031-01-01', '07', '07A02', '1_1');")
                         .arg(c.client)
                         .arg(c.opdr));
        if (c.texts.first().startsWith("De AGB-code")) {
            CustomerExec("update syspar set AGBCode = ''");
            // The settings are loaded again, because changing the row in syspar alone does not
            // reach what FSettings has already read.
            FSettings->FirstInit(Host());
        }
        // Clearing first makes the comparison of Texts below cover this case alone.
        messages->Clear();
        for (const QString& t : c.texts) messages->Expect(ui::MessageKind::Error, t, ui::mrOk);
        Open(13);
        EXPECT_EQ(TFWMOVerzoekBericht::GenereerVOT(q, lines, 0, false), "");
        EXPECT_EQ(messages->Texts(), c.texts);
        EXPECT_EQ(Count("vecozo_out"), 0);
        EXPECT_EQ(Count("documenten"), 0);
        // An unchanged counter shows that the checks ran before a number was drawn. Otherwise each
        // refusal would leave a gap in the numbering.
        EXPECT_EQ(Value("select MessId from syspar"), "40");
    }
}

// Each case has one fault in an otherwise acceptable line, so the expected text can come from one
// check only. The limits are passed by the smallest step where length counts: a reference of 37
// characters against 36, an allocation number of ten digits against nine, a product code of six
// characters against five. An end date of 2000-01-01 counts as not filled, which is why two cases
// use it to stand for a missing end date.
TEST_F(VerzoekBerichtTest, LinesTheStandardRefusesStopTheRequestBeforeANumberIsDrawn) {
    const QString tail = "\nHet bericht wordt niet gegenereerd.";
    struct Case {
        const char* what;
        int verzoek;  // 0 allocation request, 1 change request
        const char* line;  // Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCode, OnlyBudget,
                           // Referentie, Verwijzer, VerwijzerType, ToewijzingNummer; "" for none
        const char* error;
    } cases[] = {
        {"an allocation request without lines", 0, "", "Het verzoek heeft geen aangevraagde producten."},
        {"a budget without end date", 0, "2, '2031-01-01', '2000-01-01', 1500, 83, 6, '', 1, '1_1', '', 1, ''",
         "Regel 1: bij een budget is een einddatum verplicht."},
        {"a product code with a budget", 0, "2, '2031-01-01', '2031-12-31', 1500, 83, 6, '07A02', 1, '1_1', '', 1, ''",
         "Regel 1: een product met productcode vraagt een omvang, geen budget."},
        {"a weekly volume without end date", 0, "2, '2031-01-01', '2000-01-01', 4, 1, 2, '07A02', 0, '1_1', '', 1, ''",
         "Regel 1: bij de frequentie per week is een einddatum verplicht."},
        {"a youth doctor without name", 0, "2, '2031-01-01', '2031-12-31', 4, 1, 2, '07A02', 0, '1_1', '', 3, ''",
         "Regel 1: de naam van de verwijzer is verplicht bij dit type verwijzer."},
        {"a line without reference", 0, "2, '2031-01-01', '2031-12-31', 4, 1, 2, '07A02', 0, '', '', 1, ''",
         "Regel 1: de referentie is niet gevuld."},
        {"an unchanged line without allocation number", 1, "0, '2030-01-01', '2031-12-31', 4, 1, 2, '07A02', 0, '', '', 1, ''",
         "Regel 1: het toewijzingnummer is niet gevuld."},
        {"a changed line whose allocation number is not a number", 1,
         "1, '2031-01-01', '2031-12-31', 4, 1, 2, '07A02', 0, '', '', 1, 'T-5'",
         "Regel 1: het toewijzingnummer \"T-5\" van client Jansen, van, Jan is geen nummer van 1 tot 9 cijfers."},
        {"an unchanged line with an allocation number of ten digits", 1,
         "0, '2030-01-01', '2031-12-31', 4, 1, 2, '07A02', 0, '', '', 1, '1234567890'",
         "Regel 1: het toewijzingnummer \"1234567890\" van client Jansen, van, Jan is geen nummer van 1 tot 9 cijfers."},
        {"a reference over 36 characters", 0,
         "2, '2031-01-01', '2031-12-31', 4, 1, 2, '07A02', 0, '1234567890123456789012345678901234567', '', 1, ''",
         "Regel 1: de referentie \"1234567890123456789012345678901234567\" is langer dan 36 tekens."},
        {"a product code over five characters", 0, "2, '2031-01-01', '2031-12-31', 4, 1, 2, '07A021', 0, '1_1', '', 1, ''",
         "Regel 1: de productcode \"07A021\" is langer dan 5 tekens."},
        {"an end date before the begin date", 0, "2, '2031-03-01', '2031-02-28', 4, 1, 2, '07A02', 0, '1_1', '', 1, ''",
         "Regel 1: de einddatum ligt voor de ingangsdatum."},
        {"parts of a day asked per day", 0, "2, '2031-01-01', '2031-12-31', 4, 2, 1, '07A02', 0, '1_1', '', 1, ''",
         "Regel 1: bij deze eenheid is de frequentie per dag niet toegestaan."},
        {"a volume over eight digits", 0, "2, '2031-01-01', '2031-12-31', 123456789, 1, 2, '07A02', 0, '1_1', '', 1, ''",
         "Regel 1: de omvang of het budget is groter dan 99999999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(QString("delete from verzoek; delete from verzoektw;"
                             "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen) values (14, 1, 3, %1, 1);")
                         .arg(c.verzoek));
        // The case without lines has an empty text and inserts nothing, so the request exists but
        // its line query returns no rows.
        if (*c.line)
            CustomerExec(QString("insert into verzoektw (vz_Id, ProdCat, Status, BeginDate, EndDate, Volume, Eenheid, "
                                 "Frequentie, ProdCode, OnlyBudget, Referentie, Verwijzer, VerwijzerType, "
                                 "ToewijzingNummer) values (14, '07', %1)")
                             .arg(QLatin1String(c.line)));
        messages->Clear();
        // The closing sentence is the same for all refusals and is added here, so the table holds
        // only the part that differs.
        messages->Expect(ui::MessageKind::Error, QString::fromUtf8(c.error) + tail, ui::mrOk);
        Open(14);
        // The same column of the case that was stored in Verzoek picks the generator, so the row
        // and the call cannot disagree.
        const QString id = c.verzoek == 0 ? TFWMOVerzoekBericht::GenereerVOT(q, lines, 0, false)
                                          : TFWMOVerzoekBericht::GenereerVOW(q, lines, 0, false);
        EXPECT_EQ(id, "");
        // Nothing pending means that the announced error was really shown. The empty identity
        // alone would not prove which check refused the line.
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("vecozo_out"), 0);
        EXPECT_EQ(Value("select MessId from syspar"), "40");
    }
}

// Reasons 0 and 1 are accepted in the other change requests; 2 is the first value beyond them. The
// line itself is complete, so the refusal comes from the reason alone.
TEST_F(VerzoekBerichtTest, AChangeRequestWithAReasonOutsideTheStandardIsRefused) {
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen, Reden) values (16, 1, 3, 1, 1, 2);"
        "insert into verzoektw (vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat, ProdCode,"
        " ToewijzingNummer) values (16, 0, '2030-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', '1');");
    Open(16);
    messages->Expect(ui::MessageKind::Error,
                     "De reden van het verzoek om wijziging is onbekend! Het bericht wordt niet gegenereerd.", ui::mrOk);
    EXPECT_EQ(TFWMOVerzoekBericht::GenereerVOW(q, lines, 0, false), "");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("vecozo_out"), 0);
    EXPECT_EQ(Value("select MessId from syspar"), "40");
}

// A budget line stores an empty ProdCode. The message must drop the code element in that case,
// because an empty element would not fit the structure that is checked at the end.
TEST_F(VerzoekBerichtTest, ANewBudgetLineOfAChangeRequestHasNoEmptyProductCode) {
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen, Reden) values (15, 1, 3, 1, 1, 0);"
        "insert into verzoektw (vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat, ProdCode,"
        " OnlyBudget, ToewijzingNummer) values (15, 2, '2031-01-01', '2031-12-31', 900, 83, 6, '07', '', 1, '');");
    Open(15);
    messages->Expect(ui::MessageKind::Information, "Het VOW-bericht is klaargezet voor verzending.", ui::mrOk);
    const QString id = TFWMOVerzoekBericht::GenereerVOW(q, lines, 0, false);
    ASSERT_FALSE(id.isEmpty());
    const QString xml = LastPayLoad(id);
    // The colon before the name makes the search match the element under any namespace prefix, and
    // keeps it from matching longer names that merely end in Code.
    EXPECT_FALSE(xml.contains(":Code>")) << xml.toStdString();
    // Amounts go out in cents: 900 euros becomes 90000.
    EXPECT_TRUE(xml.contains("<wmo317:Budget>90000</wmo317:Budget>"));
    // Check returns a list of findings. Joined to one text and compared with an empty one, a
    // failure prints the findings themselves.
    EXPECT_EQ(wmostructure::Check(xml.toUtf8(), 317).join("\n").toStdString(), "");
}

}  // namespace
