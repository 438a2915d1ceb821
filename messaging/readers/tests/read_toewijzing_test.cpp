// Tests of the allocation reader (301) with the indication rules and the retour writers, on
// MariaDB with documents on the loopback sshd: which products are recorded, what a refused
// message leaves (nothing), the client found, added or registered, the answered request, the
// local file names, and the 302/320 against golden files.
#include "messaging/readers/read_toewijzing.h"

#include "clients/dossier_parts/edit_eval.h"
#include "clients/dossier_parts/edit_pp.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "indications/allocations/insert_toewijzing.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/readers/tests/reader_fixture.h"
#include "messaging/writer/retour_302_320.h"
#include "messaging/writer/tests/writer_fixture.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Rules that depend on the current day are tested with dates counted from it, so that they hold
// whenever the tests run.
QDate Today() { return QDate::currentDate(); }
// The form in which MariaDB takes and returns a DATE, usable both in SQL text and in comparisons
// with selected values.
QString Iso(const QDate& d) { return d.toString("yyyy-MM-dd"); }

// Returns the raw bytes because the golden files are compared as bytes; callers that need text
// decode it as UTF-8.
QByteArray ReadToewijzingTestData(const QString& name) {
    return testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/messaging/readers/tests/data/" + name);
}

// The fixture message with its second product (4000901, 07A02) only, the values replaced.
QString OneProduct(const QMap<QString, QString>& replace = {}) {
    // The fixture must hold at least two ToegewezenProduct elements. Cutting from the start of the
    // first to the start of the second removes exactly one product with the white space after it,
    // and the header and client are kept.
    QString x = QString::fromUtf8(ReadToewijzingTestData("wmo301_twee_producten.xml"));
    const int from = x.indexOf("<wmo301:ToegewezenProduct>");
    const int to = x.indexOf("<wmo301:ToegewezenProduct>", from + 1);
    x.remove(from, to - from);
    // Done after the cut, so values of the removed product can't be hit. Keys are literal text and
    // one that does not occur is passed over silently, which makes them depend on the layout of
    // the fixture.
    for (auto it = replace.begin(); it != replace.end(); ++it) x.replace(it.key(), it.value());
    return x;
}

// Prepares products, a municipality and a service for which the fixture message can be recorded,
// and answers yes to every question. Check dialogs are separate: a test has to queue them on a
// ModalDriver.
class ReadToewijzingTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        // Returning from the base SetUp does not end this one, so a skipped or failed start is
        // caught before the first statement.
        if (IsSkipped() || HasFatalFailure()) return;
        // The tables are emptied first so that the shared rows that follow are the only ones, and
        // the fixed numbers in the tests, such as product 21 and client organisation 3, can be
        // relied on.
        CustomerExec(QString::fromUtf8("delete from ondersteuning; delete from product_tarief; delete from verzoek;"
                                       " delete from verzoektw; delete from zin; delete from omd; delete from notes;"
                                       " delete from eval; delete from regios; delete from groep_regios;") +
                     readertest::kAllocatable);
        messages = std::make_unique<ui::ScriptedMessages>();
        // Yes to everything means the 302 is made as well, so a recorded message normally leaves
        // two documents: itself and its retour.
        messages->AnswerAll(ui::mrYes);
    }
    void TearDown() override {
        // The scripted messages go first, and the shared reader is freed so that its state does
        // not reach the next test.
        messages.reset();
        readertest::FreeAllocationReader();
        WriterDbTest::TearDown();
    }

    // Reads Xml as a message from the message service; every check dialog accepted.
    int ReadAccepted(const QString& Xml, int dialogs, QString* retour = nullptr, int* verzoek = nullptr) {
        ui::ModalDriver driver;
        // One expectation for each product that gets as far as the check; products with an unknown
        // code don't count.
        for (int i = 0; i < dialogs; ++i)
            driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) { drive::Click(f.BOK); });
        QString r;
        int client = 0, vz = 0;
        const int result = Reader().ReadBericht(Xml, r, client, vz);
        // A dialog that was expected but did not come is still pending here and fails the test.
        EXPECT_EQ(driver.Pending(), 0);
        // The results are copied out only where the caller passed a pointer, so most tests can
        // leave them out.
        if (retour) *retour = r;
        if (verzoek) *verzoek = vz;
        return result;
    }
    static TFWMOBericht_ReadToewijzing& Reader() { return *TFWMOBericht_ReadToewijzing::Instance(); }
    // Counts errors alone, so questions and information messages don't disturb the number a test
    // expects.
    int Errors() const {
        int n = 0;
        for (const ui::ShownMessage& m : messages->Shown())
            if (m.kind == ui::MessageKind::Error) ++n;
        return n;
    }
    // The default condition picks the allocation number of the product that OneProduct keeps. Both
    // arguments go into the SQL as they are, so pass literals only.
    static QString Row(const char* column, const char* where = "ToewijzingNummer = '4000901'") {
        return CustomerValue(QString("select %1 from indhistory where %2").arg(QLatin1String(column), QLatin1String(where)));
    }

    // Exists only after a complete SetUp, and collects the texts of a test until Clear.
    std::unique_ptr<ui::ScriptedMessages> messages;
};

TEST_F(ReadToewijzingTest, AnUnknownProductCodeIsSkippedAndTheOtherRecordedFiledAndAnswered) {
    QString retour;
    // Two products but one dialog, and the result is still 0: a single unknown product code does
    // not fail the message as long as another product is recorded.
    EXPECT_EQ(ReadAccepted(QString::fromUtf8(ReadToewijzingTestData("wmo301_twee_producten.xml")), 1, &retour), 0);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(messages->Texts().contains("De productcode 99Z99 komt niet voor in orvat."));
    EXPECT_EQ(Count("indhistory", "Client_Id = 2 and Deleted = 0"), 1);
    EXPECT_EQ(Row("O_Ident").toInt(), 21);
    EXPECT_EQ(Row("Opdr_Id").toInt(), 3);  // "0363" found as the stored "363"
    // The message's codes are translated: unit "04" is stored as 1, frequency "2" as 2.
    EXPECT_EQ(Row("Eh").toInt(), 1);
    EXPECT_EQ(Row("Frequentie").toInt(), 2);
    EXPECT_EQ(Row("twStatus").toInt(), 3);
    EXPECT_EQ(Row("twToegewezen"), "2025-03-01");
    EXPECT_TRUE(Row("twJournaal").contains("Commentaar: Twee keer per week"));
    // The message and its 302 are documents of the client; no local copy stays.
    EXPECT_EQ(Count("documenten", "Client_Id = 2"), 2);
    // Both files exist only as documents on the server; the working copies are removed after
    // filing.
    EXPECT_TRUE(SessionFiles().isEmpty()) << SessionFiles().join(",").toStdString();
    // The part after the underscore is the client's number. This is the value the import of a
    // later retour works with.
    EXPECT_TRUE(retour.contains("<wmo302:IdentificatieRetour>42_2</wmo302:IdentificatieRetour>")) << retour.toStdString();
    EXPECT_EQ(Count("clienthistory", "Client_Id = 2 and Omschrijving = 'Retourbericht(302) van toewijziging 4000901 is "
                                     "aangemaakt.'"),
              1);
}

// The return value tells two kinds of failure apart, and neither may leave a row, a document, a
// history line or a file behind.
TEST_F(ReadToewijzingTest, WhatIsNotRecordedOrRefusedLeavesNothing) {
    struct Case {
        const char* what;
        QString xml;
        // 1 when the message is valid but nothing in it can be recorded, as with an unknown
        // municipality or only unknown products; 2 when the message itself is refused for its
        // version, type, dates, numbers or codes.
        int result;
        QString message;  // a text that is shown
    };
    // The long text for the end date reaches as far as the Commentaar element, so that only
    // product 4000901 gets 30 February and not the other product too. The last case puts the
    // allocation number in an entity; a message with a document type is refused as a whole, so the
    // entity never becomes a value.
    const Case cases[] = {
        {"every product fails", OneProduct({{"07A02", "88X88"}}), 1, "De productcode 88X88 komt niet voor in orvat."},
        {"unknown municipality", OneProduct({{"<wmo301:Afzender>0363", "<wmo301:Afzender>0999"}}), 1,
         "Een opdrachtgever met gemeente-code \"0999\" komt niet voor in orvat."},
        {"an invalid end date", QString::fromUtf8(ReadToewijzingTestData("wmo301_twee_producten.xml")).replace("2025-12-31</wmo301:Einddatum>\n        <wmo301:Omvang>\n          <iwmo:Volume>4</iwmo:Volume>\n          <iwmo:Eenheid>04</iwmo:Eenheid>\n          <iwmo:Frequentie>2</iwmo:Frequentie>\n        </wmo301:Omvang>\n        <wmo301:Commentaar>", "2025-02-30</wmo301:Einddatum>\n        <wmo301:Omvang>\n          <iwmo:Volume>4</iwmo:Volume>\n          <iwmo:Eenheid>04</iwmo:Eenheid>\n          <iwmo:Frequentie>2</iwmo:Frequentie>\n        </wmo301:Omvang>\n        <wmo301:Commentaar>"),
         2, "Het bericht bevat bij Einddatum (toewijzing 4000901) de ongeldige waarde \"2025-02-30\". Het bericht is niet ingelezen."},
        {"a volume that is no number", OneProduct({{"<iwmo:Volume>4<", "<iwmo:Volume>4,5<"}}), 2,
         "Het bericht bevat bij Volume (toewijzing 4000901) de ongeldige waarde \"4,5\". Het bericht is niet ingelezen."},
        {"another version", OneProduct({{"<wmo301:BerichtSubversie>2", "<wmo301:BerichtSubversie>1"}}), 2,
         "Het geselecteerde bestand is niet correct of is niet van de goede versie."},
        {"not a 301", OneProduct({{"<wmo301:BerichtCode>414", "<wmo301:BerichtCode>418"}}), 2,
         "Het bericht in geen geldig WMO301 of JW301 toewijzingbericht."},
        // Codes the standard does not know are never stored as the first code of the list.
        {"an unknown unit", OneProduct({{"<iwmo:Eenheid>04<", "<iwmo:Eenheid>99<"}}), 2,
         "Het bericht bevat bij Eenheid (toewijzing 4000901) de onbekende code \"99\". Het bericht is niet ingelezen."},
        {"an unknown frequency", OneProduct({{"<iwmo:Frequentie>2<", "<iwmo:Frequentie>3<"}}), 2,
         "Het bericht bevat bij Frequentie (toewijzing 4000901) de onbekende code \"3\". Het bericht is niet "
         "ingelezen."},
        {"a document type", OneProduct({{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE wmo301:Bericht "
                                         "[<!ENTITY g \"T-999\">]>"},
                                        {"<wmo301:ToewijzingNummer>4000901<", "<wmo301:ToewijzingNummer>&g;<"}}),
         2, "Het geselecteerde bestand is niet correct of is niet van de goede versie."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->Clear();
        // A marker that shows whether the reader wrote to its output: on failure the retour text
        // must be left as the caller had it.
        QString retour = "unchanged";
        // No dialog is queued, because each of these cases must fail before the user is asked to
        // check anything.
        ui::ModalDriver driver;
        int client = -1, vz = -1;
        EXPECT_EQ(Reader().ReadBericht(c.xml, retour, client, vz), c.result);
        // Looks for the text among all that was shown, as other messages may come with it.
        EXPECT_TRUE(messages->Texts().contains(c.message)) << messages->Texts().join("\n").toStdString();
        EXPECT_EQ(retour, "unchanged");
        EXPECT_EQ(Count("indhistory"), 0);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_EQ(Count("clienthistory"), 0);
        EXPECT_TRUE(SessionFiles().isEmpty());
    }
}

// The program stores 8-digit BSNs; a municipality sends 9. Only a BSN that passes the eleven
// test may become a new client.
TEST_F(ReadToewijzingTest, AClientIsFoundByItsBsnInEitherFormAndOnlyARealBsnIsRegistered) {
    // A precondition: the client must be stored with 8 digits, or the message's 012345672 would
    // match without the leading zero being handled.
    ASSERT_EQ(CustomerValue("select BSN from clienten where Ident = 1"), "12345672");
    EXPECT_EQ(ReadAccepted(OneProduct({{"123456782", "012345672"}}), 1), 0);
    EXPECT_EQ(Count("indhistory", "Client_Id = 1 and ToewijzingNummer = '4000901'"), 1);
    EXPECT_EQ(Count("clienten", "1"), CustomerValue("select count(*) from clienten").toInt());
    // The question would have been answered with yes, so its absence is what shows that the
    // existing client was found.
    for (const auto& m : messages->Shown()) EXPECT_FALSE(m.text.contains("Client toevoegen?")) << m.text.toStdString();

    CustomerExec("delete from indhistory");
    // Taken before the refused message, so that a client added by it would show as a difference.
    const int clients = Count("clienten", "1");
    messages->Clear();
    int client = 0, vz = 0;
    QString retour;
    // The weights 9 down to 2, and -1 for the last digit, give 9+16+21+24+25+24+21+16-9 = 147 for
    // 123456789, which is not a multiple of 11. The fixture's own 123456782 gives 154, or 14 times
    // 11, and passes.
    EXPECT_NE(Reader().ReadBericht(OneProduct({{"123456782", "123456789"}}), retour, client, vz), 0);
    EXPECT_TRUE(messages->Texts().contains("Het BSN \"123456789\" in het bericht is geen geldig burgerservicenummer "
                                           "(elfproef). Er is geen client toegevoegd en het bericht is niet "
                                           "ingelezen."))
        << messages->Texts().join("\n").toStdString();
    // Not even asked: the eleven test comes before the question, so a yes can't bring an invalid
    // BSN into the records.
    for (const auto& m : messages->Shown()) EXPECT_FALSE(m.text.contains("Client toevoegen?"));
    EXPECT_EQ(Count("clienten", "1"), clients);
    EXPECT_EQ(Count("indhistory", "1"), 0);
}

TEST_F(ReadToewijzingTest, AnIdentityWithPathPartsStaysInTheDocumentFolder) {
    messages->AnswerAll(ui::mrNo);  // no 302 file
    const QString file = PickedPath("bericht.xml");
    // The message's identity is replaced by one with folder parts, because the local file is named
    // after it.
    testsupport::WriteFile(file, OneProduct({{"GEM-301-0001", "../../x/y"}}).toUtf8());
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) { drive::Click(f.BOK); });
    // Goes through Read with a file, unlike most tests here, which hand the text to ReadBericht.
    EXPECT_EQ(Reader().Read(file), 0);
    // Both sides are made absolute in the same way, so only a real difference in folder counts.
    EXPECT_EQ(QFileInfo(Reader().LocalFile).absolutePath(), QFileInfo(TFCvsComProc::DocWorkFolder() + "/x").absolutePath());
    EXPECT_EQ(QFileInfo(Reader().LocalFile).fileName(), "Toewijzingsbericht_.._.._x_y.xml");
    EXPECT_EQ(TFWMORetourBericht::FileName302("../a"), "Retourbericht_toewijzing_.._a.xml");
    // A name of nothing but dots has no slash to replace, yet it would mean a folder. Here the
    // dots themselves become underscores, so ".." gives "__", while in "../a" above the dots stay.
    EXPECT_EQ(TFWMORetourBericht::FileName320(".."), "Retourbericht_Antwoord___.xml");
}

// Three ways to a client in one test: one known but not in the service, one already in it, and one
// unknown who is registered after a question. The allocations are deleted in between, since the
// same number is used each time.
TEST_F(ReadToewijzingTest, TheClientIsFoundAddedToTheServiceOrRegistered) {
    // Client 1 takes part in no WMO service and has no birth date; the message's is taken.
    CustomerExec("update clienten set GebDatum = '2000-01-01' where Ident = 1");
    EXPECT_EQ(ReadAccepted(OneProduct({{"123456782", "12345672"}}), 1), 0);
    // 2000-01-01 stands for "no birth date", so the message's 1970-04-12 replaces it. The real
    // date of client 2 further down is kept, although the message gives another.
    EXPECT_EQ(CustomerValue("select concat(pZin, '|', GebDatum) from clienten where Ident = 1"), "1|1970-04-12");
    // Joining the service also creates the client's row in zin, starting at status 0.
    EXPECT_EQ(CustomerValue("select Status from zin where Client_Id = 1"), "0");
    // Client 2's birth date stays.
    CustomerExec("delete from indhistory");
    EXPECT_EQ(ReadAccepted(OneProduct(), 1), 0);
    EXPECT_EQ(CustomerValue("select GebDatum from clienten where Ident = 2"), "2012-11-02");

    // An unknown citizen: registered after the question, in the region picked.
    CustomerExec("delete from indhistory;"
                 "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
                 "insert into groep_regios (Groep_Id, Regio_Id) values (0, 1), (0, 2);");
    messages->Clear();
    // A scripted answer for this exact question, so its wording, with the name and the BSN, is
    // tested along with the yes.
    messages->Expect("Een client Anna van den Berg met BSN \"999999990\" komt niet voor in orvat. Client toevoegen?", ui::mrYes);
    ui::ModalDriver driver;
    // The dialogs are queued in the order they appear: first the region, then the check of the
    // allocation. With two regions linked to the group the user has to choose.
    driver.Expect([](ui::Form& f) {
        auto* combo = f.findChild<QComboBox*>();
        // Inside the lambda this only leaves the lambda; the rest of the test goes on.
        ASSERT_NE(combo, nullptr);
        drive::Choose(combo, "Zuid");
        drive::Click(&f, "BOK");
    });
    driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) { drive::Click(f.BOK); });
    QString retour;
    int client = 0, vz = 0;
    EXPECT_EQ(Reader().ReadBericht(OneProduct({{"123456782", "999999990"}}), retour, client, vz), 0);
    // Region 2 is Zuid, the one chosen rather than the first in the list. The prefix "van den" is
    // stored apart from the surname.
    EXPECT_EQ(CustomerValue("select concat(Regio_Id, '|', AchterNaam, '|', AchterNaamTV, '|', Roepnaam, '|', Geslacht, '|', "
                            "GebDatum, '|', pZin) from clienten where BSN = '999999990'"),
              "2|Berg|van den|Anna|V|1970-04-12|1");
    // The caller receives the number of the client just created, not only that of one that was
    // already there.
    EXPECT_EQ(client, CustomerValue("select Ident from clienten where BSN = '999999990'").toInt());
}

// A new client gets what the municipality sent and the record has a place for: initials, the
// partner's name and the order of naming, house letter and addition, from the BRP address
// (Soort 01) whatever its place; a new allocation has no reason of change.
TEST_F(ReadToewijzingTest, ANewClientTakesTheNamePartsAndTheBrpAddress) {
    // With a single region linked to the group there is nothing to choose, so only the check
    // dialog is queued below.
    CustomerExec("delete from indhistory; insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
                 "insert into groep_regios (Groep_Id, Regio_Id) values (0, 1);");
    // The postal address with Soort 02 is placed first on purpose: a reader that simply took the
    // first address would store Postbus 100.
    const QString x = OneProduct(
        {{"123456782", "999999990"},
         {"<iwmo:Voornamen>Anna</iwmo:Voornamen>\n      <iwmo:Voorletters>A</iwmo:Voorletters>\n"
          "      <iwmo:NaamGebruik>1</iwmo:NaamGebruik>",
          "<iwmo:Partnernaam><iwmo:Achternaam>Dijk</iwmo:Achternaam><iwmo:Voorvoegsel>van</iwmo:Voorvoegsel>"
          "</iwmo:Partnernaam><iwmo:Voornamen>Anna Maria</iwmo:Voornamen><iwmo:Voorletters>AM</iwmo:Voorletters>"
          "<iwmo:NaamGebruik>4</iwmo:NaamGebruik>"},
         {"<wmo301:Contact>\n        <wmo301:Soort>01</wmo301:Soort>\n      </wmo301:Contact>",
          "<wmo301:Contact><wmo301:Soort>02</wmo301:Soort><wmo301:Adres><iwmo:Straatnaam>Postbus</iwmo:Straatnaam>"
          "<iwmo:Huis><iwmo:Huisnummer>100</iwmo:Huisnummer></iwmo:Huis><iwmo:Postcode>9999ZZ</iwmo:Postcode>"
          "<iwmo:Plaatsnaam>Elders</iwmo:Plaatsnaam></wmo301:Adres></wmo301:Contact>"
          "<wmo301:Contact><wmo301:Soort>01</wmo301:Soort><wmo301:Adres><iwmo:Straatnaam>Dorpsstraat</iwmo:Straatnaam>"
          "<iwmo:Huis><iwmo:Huisnummer>7</iwmo:Huisnummer><iwmo:Huisletter>a</iwmo:Huisletter>"
          "<iwmo:HuisnummerToevoeging>bis</iwmo:HuisnummerToevoeging></iwmo:Huis><iwmo:Postcode>1234AB</iwmo:Postcode>"
          "<iwmo:Plaatsnaam>Amsterdam</iwmo:Plaatsnaam></wmo301:Adres></wmo301:Contact>"}});
    // Both large replacements depend on the exact line breaks of the fixture and would silently do
    // nothing if those changed. One value from each is checked, so that the test stops here
    // instead of failing further on with a confusing difference.
    ASSERT_TRUE(x.contains("<iwmo:HuisnummerToevoeging>bis") && x.contains("<iwmo:NaamGebruik>4"));
    ui::ModalDriver driver;  // one region: none to pick
    driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) { drive::Click(f.BOK); });
    QString retour;
    int client = 0, vz = 0;
    ASSERT_EQ(Reader().ReadBericht(x, retour, client, vz), 0);
    // House letter and addition share one column, joined by a space: "a" and "bis" become "a bis".
    // concat_ws leaves out NULL columns, so a field that was not filled shortens the text and
    // fails the comparison.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Voorletters, VoorNamen, NaamPartner, VoorvoegselPartner, NaamCode2, "
                            "Straatnaam, HuisNr, HuisNrToev, Postcode, Woonplaats) from clienten where BSN = '999999990'"),
              "AM|Anna Maria|Dijk|van|4|Dorpsstraat|7|a bis|1234AB|Amsterdam");
    EXPECT_EQ(Row("WijzigReden"), "0");
}

TEST_F(ReadToewijzingTest, TheAnsweredRequestIsHonouredAndItsRowFilled) {
    // The request and the allocation row that waits for its answer share the reference REF-1. The
    // row has no allocation number yet.
    CustomerExec("insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'REF-1', 2);"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus) values"
                 " (300, 2, 0, 3, 'REF-1', 1);");
    // The provider's reference is put just before the product element, the place where the message
    // returns it.
    const QString xml = OneProduct({{"<wmo301:Product>", "<wmo301:ReferentieAanbieder>REF-1</wmo301:ReferentieAanbieder>\n"
                                                         "        <wmo301:Product>"}});
    int verzoek = 0;
    EXPECT_EQ(ReadAccepted(xml, 1, nullptr, &verzoek), 0);
    // The number of the request is passed back to the caller, found by the reference in the
    // message.
    EXPECT_EQ(verzoek, 50);
    EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 50"), "6");
    // The waiting row is filled in rather than a second one added. Row finds it by the allocation
    // number, which it did not have before, and its Ident is still 300.
    EXPECT_EQ(Count("indhistory"), 1);
    EXPECT_EQ(Row("Ident").toInt(), 300);
    EXPECT_EQ(Row("twStatus").toInt(), 3);
}

// The record's values as the message gives them (no database needed).
TEST(ParseToewijzingTest, TheRecordTakesVolumesBudgetsCommentsAndDatesAsTheMessageGivesThem) {
    // Only the prefixes change here; the message code and the values particular to youth care
    // follow in the list.
    QString jw = OneProduct().replace("wmo301", "jw301").replace("iwmo", "ijw");
    // The pairs are applied in this order to literal text that includes the line breaks. Two of
    // them remove an element, to show what the record holds when the message leaves out a comment
    // or a date.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"<jw301:BerichtCode>414", "<jw301:BerichtCode>436"},
             {"<ijw:Volume>4</ijw:Volume>\n          <ijw:Eenheid>04", "<ijw:Volume>250</ijw:Volume>\n          <ijw:Eenheid>83"},
             {"        <jw301:Commentaar>Twee keer per week</jw301:Commentaar>\n", ""},
             {"<ijw:Dagtekening>2025-03-01</ijw:Dagtekening>", ""},
             {"</jw301:Einddatum>", "</jw301:Einddatum>\n        <jw301:Budget>150000</jw301:Budget>"}})
        jw.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    const xml::Document doc = xml::Document::Parse(jw.toUtf8());
    const auto p = TFWMOBericht_ReadToewijzing::Parse(doc.Root());
    EXPECT_TRUE(p.Error.isEmpty()) << p.Error.toStdString();
    EXPECT_EQ(p.Code, 436);
    // Follows from the kind of message: 0 for the JW message here, 1 for the WMO message at the
    // end.
    EXPECT_EQ(p.Header.Volwassen, 0);
    // The header has no Dagtekening any more, so the date is the fixed 2000-01-01 and not an
    // invalid one.
    EXPECT_EQ(p.Header.BerichtDatum, QDate(2000, 1, 1));
    EXPECT_EQ(p.Header.BasisschemaXsdVersie, "1.2.0");
    ASSERT_EQ(p.Products.size(), 1);
    const TWMOMess& m = p.Products[0].Mess;
    EXPECT_EQ(m.Volume, 2.5);  // cents of the euro unit
    // Like the volume, the budget is sent in cents: 150000 becomes 1500 euro.
    EXPECT_EQ(m.Budget, db::Currency::FromString(u"1500"));
    EXPECT_TRUE(p.Products[0].HasBudget);
    // A missing comment is recorded as three dashes, so the field is never left blank.
    EXPECT_EQ(m.Commentaar, "---");
    EXPECT_EQ(m.BeginDate, QDate(2025, 3, 3));

    // The unchanged message as a contrast: with unit 04 the volume stays 4 and is not divided by
    // 100, and without a Budget element the flag is false.
    const auto hours = TFWMOBericht_ReadToewijzing::Parse(xml::Document::Parse(OneProduct().toUtf8()).Root());
    EXPECT_EQ(hours.Header.Volwassen, 1);
    EXPECT_EQ(hours.Products[0].Mess.Volume, 4);
    EXPECT_FALSE(hours.Products[0].HasBudget);
}

// --- Applying one allocation -------------------------------------------------------------------

class InsertToewijzingTest : public ReadToewijzingTest {
protected:
    // A record as the reader passes it on, with client, municipality and product already looked
    // up. Apart from the dates it agrees with the row that Existing makes, so a test changes only
    // the values it is about.
    TWMOMess Mess(const QDate& begin, const QDate& end) {
        TWMOMess m;
        m.BerichtId = "B-1";
        m.ToeWijzingsNr = "4000901";
        m.ToewijzingsDate = QDate(2025, 3, 1);
        m.BeginDate = begin;
        m.EindDate = end;
        m.ProdCat = "02";
        m.ProdCode = "07A02";
        m.Volume = 4;
        m.Eenheid = "04";
        m.Frequentie = "2";
        m.Commentaar = "---";
        m.ClientId = 2;
        m.OpdrId = 3;
        m.O_Ident = 21;
        m.Volwassen = 1;
        return m;
    }
    // dialog: whether the check dialog shows (not for an allocation already present).
    bool Apply(const TWMOMess& m, bool accept = true, bool gen = false, bool dialog = true) {
        // The insert functions work on an open query over the client's allocations, both to find
        // an existing one and to write. The update table must therefore be named before the rows
        // are selected.
        db::Query q(&FData->DBConnection);
        q.SetUpdateTable("indhistory");
        // Allocations with a budget and those without are kept apart: the general kind sees only
        // rows with a budget other than 0, the other kind only rows with 0. A row of the wrong
        // kind would not be found and would count as new.
        FData->SetSQL(q, QString("select * from indhistory where Client_Id = 2 and Deleted = 0 and Budget %1 0")
                             .arg(gen ? "<>" : "="));
        ui::ModalDriver driver;
        // accept decides between the form's confirm and cancel buttons.
        if (dialog) driver.ExpectForm<TFEditWMOInd>([accept](TFEditWMOInd& f) { drive::Click(accept ? f.BOK : f.BNOK); });
        return gen ? TFToewijzingen::InsertGenToewijzing(q, m, 0) : TFToewijzingen::InsertToewijzing(q, m, 0);
    }
    void Existing(const QDate& begin, const QDate& end, const char* budget = "0") {
        // Unit 1 and frequency 2 are the stored forms of the codes "04" and "2" in Mess. The
        // journal text "oud" is a marker: a test can tell by it whether the row was written to.
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, BeginDate, EndDate,"
                             " ProdCode, O_Ident, Volume, Eh, Frequentie, Budget, twStatus, twJournaal, Volwassen) values"
                             " (200, 2, 0, 3, '4000901', '%1', '%2', '07A02', 21, 4, 1, 2, %3, 3, 'oud', 1)")
                         .arg(Iso(begin), Iso(end), QLatin1String(budget)));
    }
};

TEST_F(InsertToewijzingTest, TheSameAllocationTwiceOnlyInforms) {
    Existing(QDate(2025, 3, 3), QDate(2025, 12, 31));
    ui::ModalDriver driver;  // no dialog
    // No update table is set, since an identical allocation must not lead to any write.
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from indhistory where Client_Id = 2 and Deleted = 0 and Budget = 0");
    // True although nothing is stored: an allocation that is already present counts as handled,
    // not as a failure.
    EXPECT_TRUE(TFToewijzingen::InsertToewijzing(q, Mess(QDate(2025, 3, 3), QDate(2025, 12, 31)), 0));
    EXPECT_EQ(messages->Texts(), QStringList{"Dit bericht is al aanwezig in orvat en bevat geen wijziging."});
    EXPECT_EQ(Row("twJournaal", "Ident = 200"), "oud");
    EXPECT_EQ(Count("clienthistory"), 0);
}

TEST_F(InsertToewijzingTest, ABudgetAllocationComparesDatesAndTheExactBudgetOnly) {
    // The budget puts this row in the selection of the general kind; the product and volume are
    // those of the default row.
    Existing(QDate(2025, 3, 3), QDate(2025, 12, 31), "1234.56");
    TWMOMess m = Mess(QDate(2025, 3, 3), QDate(2025, 12, 31));
    m.ProdCode = "OTHER";  // not compared for a budget
    // The raw value counts ten-thousandths: 123456 * 100 = 12345600, which is 1234.56, exactly the
    // stored budget. Working with whole numbers avoids a false difference from rounding.
    m.Budget = db::Currency::FromRaw(123456 * 100);
    // The last argument is false because no dialog may come: the other product code is not seen as
    // a change.
    EXPECT_TRUE(Apply(m, true, true, false));
    EXPECT_EQ(messages->Texts(), QStringList{"Dit bericht is al aanwezig in orvat en bevat geen wijziging."});

    messages->Clear();
    m.Budget = db::Currency::FromRaw(150000 * 100);
    EXPECT_TRUE(Apply(m, true, true));
    ASSERT_FALSE(messages->Texts().isEmpty());
    // First a question that lists the differences, answered with yes, and only then the check
    // dialog. Amounts are shown in the Dutch form, with a dot for thousands and a comma for cents.
    // Without a reason of change the text shows the three dashes.
    EXPECT_EQ(messages->Texts().first(), "Er zijn wijziging van een bestaande toewijzing met nummer 4000901\rReden van wijziging: "
                                         "---\rBudget is gewijzigd van '1.234,56' naar '1.500,00'\rWil je de wijzigen doorvoeren?");
    EXPECT_EQ(Row("Budget", "Ident = 200").toDouble(), 1500);
}

TEST_F(InsertToewijzingTest, ARemovedAllocationIsRejectedOnlyWithReason13) {
    // Both messages begin and end on the same day and differ only in the reason, so it is the
    // reason that decides: 13 gives status 8, while 14 is stored with the ordinary status 3.
    for (const auto& [reason, status] : {std::pair{"13", 8}, std::pair{"14", 3}}) {
        SCOPED_TRACE(reason);
        // Each round has to start without the allocation; otherwise the second would be compared
        // with the row of the first.
        CustomerExec("delete from indhistory");
        TWMOMess m = Mess(QDate(2025, 5, 1), QDate(2025, 5, 1));
        m.WijzigReden = reason;
        EXPECT_TRUE(Apply(m));
        EXPECT_EQ(Row("twStatus").toInt(), status);
    }
}

TEST_F(InsertToewijzingTest, AnEarlierEndDateNotifiesTheStopWithinTwoWeeks) {
    struct Case {
        // Days from today to the new end date; negative when the end has already passed.
        int days;
        bool notified;
    };
    // Category 2 (stop of OZL care) goes to employee 10, who sees the client's region.
    CustomerExec("delete from meldingen; delete from rol_meldingen; delete from medewerkers where Ident = 10;"
                 "update clienten set Regio_Id = 1 where Ident = 2;"
                 "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
                 "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Active) values (10, 'A', 'a', 1, 1, 1);"
                 "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms) values (102, 2, 1, 0, 1, 'Stop OZL');"
                 "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 102, 0);");
    // The notes are set up only after the kinds of notification, the role and the employee are
    // stored, so that anything read at this point includes them.
    FNotesGen = new TFNotesGen;
    FNotes = new TFNotes;
    FNotes->Init();
    // The limit itself lies outside: an end in 10 days is notified, one in exactly 14 days is not.
    // An end 3 days ago still is, as the stop has to be sent all the same.
    for (const Case& c : {Case{10, true}, Case{14, false}, Case{-3, true}}) {
        SCOPED_TRACE(c.days);
        CustomerExec("delete from indhistory; delete from notes;");
        // The existing end is 200 days ahead, so each new end date is earlier, which is what makes
        // it a stop. The begin date is the same in both and gives no difference of its own.
        Existing(Today().addDays(-100), Today().addDays(200));
        EXPECT_TRUE(Apply(Mess(Today().addDays(-100), Today().addDays(c.days))));
        // The text is compared as a whole. For the last case it reads "over -3 dag(en)", with the
        // sign.
        const QString text = "Stopbericht: De WMO/JW-OZL-toewijzing 4000901 van client " + FCvsComProc->GetClientName(2) +
                             " loopt " + Today().addDays(c.days).toString("dd-MM-yyyy") + " af (over " +
                             QString::number(c.days) + " dag(en)). Stop-zorg-bericht genereren en opsturen.";
        EXPECT_EQ(Count("notes", "Beschrijving = '" + text + "'") > 0, c.notified);
        // The end date is changed in all three cases; the period only decides about the
        // notification.
        EXPECT_EQ(Row("EndDate", "Ident = 200"), Iso(Today().addDays(c.days)));
    }
}

TEST_F(InsertToewijzingTest, AnAllocationThatHasStartedActivatesTheServiceRow) {
    // All four fields start at a value other than the one expected, so each of them must really be
    // written.
    CustomerExec("update zin set Status = 1, HerIndicatie = 1, Uitzorg = 1, UitzorgGereed = 1 where Client_Id = 2");
    // The allocation began 20 days ago and is still running.
    EXPECT_TRUE(Apply(Mess(Today().addDays(-20), Today().addDays(100))));
    // The digits are the four columns side by side: status 3, and the three fields about renewal
    // and ending care back to 0.
    EXPECT_EQ(CustomerValue("select concat(Status, HerIndicatie, Uitzorg, UitzorgGereed) from zin where Client_Id = 2"), "3000");
    // The doubled quotes are one quote each in SQL; the percent sign leaves the end of the line
    // open.
    EXPECT_EQ(Count("clienthistory", "Client_Id = 2 and Omschrijving like 'Start indicatie: De WMO/JW-OZL status is op "
                                     "''Actief'' gezet%'"),
              1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 2 and Omschrijving = 'Toewijzing 4000901 ingelezen'"), 1);

    // One that starts later leaves the status as it is.
    CustomerExec("delete from indhistory; update zin set Status = 1, Uitzorg = 1 where Client_Id = 2");
    // Begins only in 20 days, so the status and the flag for ending care must both keep their 1.
    EXPECT_TRUE(Apply(Mess(Today().addDays(20), Today().addDays(100))));
    EXPECT_EQ(CustomerValue("select concat(Status, Uitzorg) from zin where Client_Id = 2"), "11");
}

// The row is written before the dialog is shown, so a cancel has to undo it: an existing row gets
// its old values back, a new one is deleted.
TEST_F(InsertToewijzingTest, ACancelledCheckPutsAChangedRowBackAndRemovesANewOne) {
    Existing(QDate(2025, 3, 3), QDate(2025, 12, 31));
    // The question about the changes is answered with yes, so it is the dialog that is cancelled.
    // False tells the caller that nothing was recorded.
    EXPECT_FALSE(Apply(Mess(QDate(2025, 3, 3), QDate(2025, 9, 30)), false));
    EXPECT_EQ(Row("EndDate", "Ident = 200"), "2025-12-31");
    // The journal must be restored too, not just the date, or it would mention a change that never
    // took place.
    EXPECT_EQ(Row("twJournaal", "Ident = 200"), "oud");
    CustomerExec("delete from indhistory");
    EXPECT_FALSE(Apply(Mess(QDate(2025, 3, 3), QDate(2025, 9, 30)), false));
    EXPECT_EQ(Count("indhistory"), 0);
    // Covers both attempts: neither the changed nor the new allocation may leave a line in the
    // client's history.
    EXPECT_EQ(Count("clienthistory"), 0);
}

// --- Retour messages ---------------------------------------------------------------------------

TEST_F(ReadToewijzingTest, RetourMessagesMatchTheGoldenFilesAndNoteTheirHistory) {
    // The last number used, so that the next message is 42. Without a fixed number the identities
    // would not match the golden files.
    CustomerExec("update syspar set MessId = 41");
    TWMOMess m;
    m.BerichtId = "GEM-301-0001";
    m.BerichtDatum = QDate(2025, 3, 1);
    // Without the leading zero, in the form the program stores it; the history line below shows it
    // the same way.
    m.GemCode = "363";
    m.ToeWijzingsNr = "4000901";
    m.ClientId = 2;
    m.Volwassen = 1;
    m.BasisschemaXsdVersie = "1.2.0";
    m.BerichtXsdVersie = "1.1.0";
    // The record is filled by hand, so this tests the writer alone, without the reader before it.
    const QString w302 = TFWMORetourBericht::Gen302Bericht(m, 0);
    const QString j320 = TFWMORetourBericht::Gen320Bericht("GEM-319-7", "0344", QDate(2025, 4, 2), 2, true);
    for (const auto& [text, golden] : {std::pair{w302, "wmo302.xml"}, std::pair{j320, "jw320.xml"}}) {
        SCOPED_TRACE(golden);
        // Only the produced text is normalised. The golden file is compared as it is, so it must
        // itself be stored in the normalised form.
        const QByteArray actual = writertest::Normalised(text.toUtf8());
        const QByteArray expected = ReadToewijzingTestData(golden);
        if (actual != expected) {
            // The produced text is kept so that it can be laid beside the golden file. The failure
            // is not fatal, so the other message is still compared.
            testsupport::WriteFile(QDir::tempPath() + "/retour-golden/" + golden, actual);
            ADD_FAILURE() << "differs; actual in " << (QDir::tempPath() + "/retour-golden/" + golden).toStdString();
        }
    }
    EXPECT_TRUE(SessionFiles().isEmpty());
    // Each retour message is filed with the client as a document, and no working copy is left in
    // the session folder.
    EXPECT_EQ(Count("documenten", "Client_Id = 2"), 2);
    const QString today = Today().toString("dd-MM-yyyy");
    // The remark is compared in full, with carriage returns between the lines. Only the last date
    // depends on the day of the run; 42_2 is the number after 41 followed by the client.
    EXPECT_EQ(CustomerValue("select concat(Cat, '|', Opmerking) from clienthistory where Omschrijving like 'Retourbericht(302)%'"),
              "0|WMO Retourbericht 302 (wmo302)\rBerichtindentificatie toewijzing: GEM-301-0001\rGemeente: Amsterdam(363)\r"
              "Dagtekening Toewijzing: 01-03-2025\rRetour Berichtindentificatie: 42_2\rRetour Dagtekening: " +
                  today + "\r");
    EXPECT_EQ(CustomerValue("select concat(Cat, '|', Omschrijving) from clienthistory where Omschrijving like "
                            "'Retourbericht(320)%'"),
              "9|Retourbericht(320) van antwoord GEM-319-7 is aangemaakt.");

    // A required header value missing stops the message: nothing is filed.
    m.GemCode.clear();
    // An empty text is the sign that no message was made. The count stays at the two documents
    // filed before, so the check comes before anything is stored.
    EXPECT_EQ(TFWMORetourBericht::Gen302Bericht(m, 0), "");
    EXPECT_EQ(Count("documenten", "Client_Id = 2"), 2);
}

}  // namespace
