// TFVecozoAPI against the VECOZO test peer: envelopes, listing, downloads, confirmation,
// submission outcomes, the certificate check and status messages.
#include "messaging/vecozo_api.h"
#include "platform/xml/xml.h"

#include "core/tests/core_db_fixture.h"
#include "messaging/tests/vecozo_peer.h"
#include "messaging/vecozo_cert.h"
#include "messaging/vecozo_xml.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using coretest::CoreDbTest;
using testsupport::TestEnv;
using vecozotest::CertFormat;
using vecozotest::MakeCertificate;
using vecozotest::Peer;

// AddCert encrypts the certificate keys with this value and WriteVecozoIni writes it as the ini's
// Passphrase, so a changed value reaches both sides together. The log test searches the log rows
// and shown messages for the same constant.
const QByteArray kPass = "Vz-geheim#1";
// Stored as Vecozo_Cert by SetSettings and used as the subject of AddGoodCert. Only the first
// fourteen characters, "VZTEST00000001", take part in choosing a certificate; the date behind them
// may differ, as after a renewal.
const QString kCertName = QStringLiteral("VZTEST00000001 - 01-01-2026");

// ---- What goes over the wire, without a peer ----

TEST(VecozoEnvelope, SubmissionIsTheGoldenText) {
    // The three ids are given in upper case while the golden text has them in lower case, so this
    // also pins that the envelope lowers them. A peer echoing an id can then be compared without
    // regard to how the caller wrote it.
    TFVecozoAPI::Submission s;
    s.ConvId = QStringLiteral("AAAAAAAA-1111-2222-3333-BBBBBBBBBBBB");
    s.TraceerId = QStringLiteral("CCCCCCCC-1111-2222-3333-DDDDDDDDDDDD");
    s.AntwId = QStringLiteral("EEEEEEEE-1111-2222-3333-FFFFFFFFFFFF");
    s.GemCode = QStringLiteral("0363");
    s.BType = QStringLiteral("WMO");
    s.BSubType = QStringLiteral("WMO305");
    // Role 0 gives "Zorgverlener" in the golden text. The tests against the peer store role 1 and
    // find "Praktijk" in the header, so the two together cover both texts.
    s.Rol = TFVecozoAPI::VecozoRolText(0);
    s.AGBCode = QStringLiteral("12345678");
    // The payload is already base64 when it gets here and goes into the Data element unchanged;
    // packing is PackMessage's work and is tested apart.
    s.Data = "UEsDBA==";
    // Compared as a whole, so indentation, element order, namespace prefixes and the last newline
    // all count. The message version 3.2 and the action are not set in the Submission above: the
    // envelope supplies the version itself and derives the action from the subtype, WMO305 giving
    // StartOndersteuning.
    const QByteArray golden = R"(<?xml version="1.0" encoding="UTF-8"?>
<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope" xmlns:v2="http://schemas.vecozo.nl/berichtuitwisseling/v3" xmlns:v21="http://schemas.vecozo.nl/berichtuitwisseling/header/v3" xmlns:v22="http://schemas.vecozo.nl/berichtuitwisseling/types/v3" xmlns:v23="http://schemas.vecozo.nl/berichtuitwisseling/messages/v3">
  <soap:Header>
    <v2:VerwerkingscontextHeader>
      <v21:Aspect>
        <v22:Sleutel>Applicatie</v22:Sleutel>
        <v22:Waarde>orvat</v22:Waarde>
      </v21:Aspect>
      <v21:Aspect>
        <v22:Sleutel>ApplicatieVersie</v22:Sleutel>
        <v22:Waarde>1</v22:Waarde>
      </v21:Aspect>
      <v21:Aspect>
        <v22:Sleutel>ApplicatieSubversie</v22:Sleutel>
        <v22:Waarde>4</v22:Waarde>
      </v21:Aspect>
    </v2:VerwerkingscontextHeader>
    <v2:ConversatieHeader>
      <v21:ConversatieId>aaaaaaaa-1111-2222-3333-bbbbbbbbbbbb</v21:ConversatieId>
      <v21:TraceerId>cccccccc-1111-2222-3333-dddddddddddd</v21:TraceerId>
      <v21:AlsAntwoordOp>eeeeeeee-1111-2222-3333-ffffffffffff</v21:AlsAntwoordOp>
    </v2:ConversatieHeader>
    <v2:RouteringHeader>
      <v21:Afzender>
        <v22:Rol>Zorgverlener</v22:Rol>
        <v22:Code>12345678</v22:Code>
      </v21:Afzender>
      <v21:Geadresseerden>
        <v22:Relatie>
          <v22:Rol>Gemeente</v22:Rol>
          <v22:Code>0363</v22:Code>
        </v22:Relatie>
      </v21:Geadresseerden>
      <v21:Berichttype>WMO</v21:Berichttype>
      <v21:Berichtsubtype>WMO305</v21:Berichtsubtype>
      <v21:Berichtversie>3</v21:Berichtversie>
      <v21:Berichtsubversie>2</v21:Berichtsubversie>
      <v21:Actie>StartOndersteuning</v21:Actie>
    </v2:RouteringHeader>
  </soap:Header>
  <soap:Body>
    <v2:IndienenBericht>
      <v2:Request>
        <v23:Bericht xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="v23:DataBinary">
          <v23:Data>UEsDBA==</v23:Data>
        </v23:Bericht>
      </v2:Request>
    </v2:IndienenBericht>
  </soap:Body>
</soap:Envelope>
)";
    // Compared as std::string so that a mismatch is printed by the test framework as readable
    // text.
    EXPECT_EQ(TFVecozoAPI::SubmissionEnvelope(s).toStdString(), golden.toStdString());

    // Answering nothing: no AlsAntwoordOp at all; a subtype this system never submits: empty action.
    s.AntwId.clear();
    s.BSubType = QStringLiteral("WMO301");
    const QByteArray plain = TFVecozoAPI::SubmissionEnvelope(s);
    EXPECT_FALSE(plain.contains("AlsAntwoordOp"));
    // An unknown action keeps its element with empty content, unlike AlsAntwoordOp, which
    // disappears altogether when its id is empty.
    EXPECT_TRUE(plain.contains("<v21:Actie></v21:Actie>"));
    // Values are escaped, so a code cannot add elements.
    s.GemCode = QStringLiteral("03<x/>&");
    // The ampersand has to be escaped no later than the angle brackets. With "03<x/>&" the result
    // is "03&lt;x/&gt;&amp;"; escaping the ampersand last would turn the "&lt;" just written into
    // "&amp;lt;".
    EXPECT_TRUE(TFVecozoAPI::SubmissionEnvelope(s).contains("<v22:Code>03&lt;x/&gt;&amp;</v22:Code>"));
}

TEST(VecozoEnvelope, PullRequestsAreTheGoldenTexts) {
    // The opening and closing parts are shared by the list and the confirm request, so each golden
    // text below holds just its own body. The pull service has its own namespaces, at v2, where a
    // submission uses v3.
    const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8"?>
<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope" xmlns:pull="http://schemas.vecozo.nl/berichtuitwisseling/pull/v2" xmlns:msg="http://schemas.vecozo.nl/berichtuitwisseling/pull/messages/v2" xmlns:typ="http://schemas.vecozo.nl/berichtuitwisseling/pull/types/v2" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <soap:Body>
)";
    const QByteArray tail = R"(  </soap:Body>
</soap:Envelope>
)";
    // An empty subtype and zero versions leave their elements out, so the search path asks for the
    // whole message type. An empty element here would be a different request from no element.
    const QByteArray list = head + R"(    <pull:OphalenLijstBerichten>
      <pull:Request>
        <msg:Zoekpad xsi:type="typ:ZoekpadOpBerichttype">
          <typ:Berichttype>JW</typ:Berichttype>
        </msg:Zoekpad>
      </pull:Request>
    </pull:OphalenLijstBerichten>
)" + tail;
    EXPECT_EQ(TFVecozoAPI::ListEnvelope("JW", {}, 0, 0).toStdString(), list.toStdString());
    // With all four values given, the optional elements must follow the type in this order:
    // subtype, version, subversion. The check covers the line breaks and indentation between them
    // as well.
    const QByteArray full = TFVecozoAPI::ListEnvelope("WMO", "WMO301", 3, 2);
    EXPECT_TRUE(full.contains("<typ:Berichttype>WMO</typ:Berichttype>\n          <typ:Berichtsubtype>WMO301</typ:Berichtsubtype>\n"
                              "          <typ:Berichtversie>3</typ:Berichtversie>\n"
                              "          <typ:Berichtsubversie>2</typ:Berichtsubversie>\n"));
    const QByteArray confirm = head + R"(    <pull:BevestigOntvangstBericht>
      <pull:Request>
        <msg:TraceerId>0a1b2c3d-0000-4000-8000-abcdefabcdef</msg:TraceerId>
      </pull:Request>
    </pull:BevestigOntvangstBericht>
)" + tail;
    // The id goes in with upper-case letters and is expected in lower case, the same rule as for
    // the ids of a submission.
    EXPECT_EQ(TFVecozoAPI::ConfirmEnvelope("0A1B2C3D-0000-4000-8000-ABCDEFABCDEF").toStdString(), confirm.toStdString());
}

TEST(VecozoEnvelope, ActionPerSubtype) {
    // The action depends on the whole subtype, not just its number: 305 is StartOndersteuning for
    // WMO but StartJeugdhulp for JW. A subtype outside the table, such as WMO301, gives an empty
    // text instead of an error, and the lookup is case-sensitive, so "wmo305" gives nothing
    // either.
    const QList<QPair<QString, QString>> table{
        {"WMO302", "ToewijzenRetour"},  {"JW302", "ToewijzenRetour"},   {"WMO305", "StartOndersteuning"},
        {"JW305", "StartJeugdhulp"},    {"WMO307", "StopOndersteuning"}, {"JW307", "StopJeugdhulp"},
        {"WMO315", "VerzoekToewijzing"}, {"JW317", "VerzoekWijziging"},  {"WMO320", "AntwoordRetour"},
        {"JW323", "Declareren"},        {"WMO301", ""},                  {"wmo305", ""}};
    for (const auto& [sub, action] : table) EXPECT_EQ(TFVecozoAPI::ActieOf(sub), action) << sub.toStdString();
}

TEST(VecozoPayload, PackedInMemoryAsUtf8AndUnpackedToTheSameBytes) {
    // The two accented letters take two bytes each in UTF-8, so a packing step that went through
    // another character set would show up in the byte comparison below.
    const QString mess = QStringLiteral("<?xml version=\"1.0\"?><Bericht>Eën café</Bericht>");
    const QByteArray packed = TFVecozoAPI::PackMessage(mess);
    // The base64 text must be one unbroken line, because it is placed as it is between the Data
    // tags of the envelope.
    EXPECT_FALSE(packed.contains('\n'));
    // UnpackPayload expects the raw ZIP bytes, so the base64 layer is taken off first. Packing
    // ends the text with "\r\n", which is why the unpacked bytes are the message plus those two;
    // the submission test sees the same ending at the peer.
    EXPECT_EQ(TFVecozoAPI::UnpackPayload(QByteArray::fromBase64(packed)), mess.toUtf8() + "\r\n");
    // Bytes that are no ZIP archive give an exception, not an empty result, so a caller can tell a
    // damaged payload from an empty message.
    EXPECT_THROW(TFVecozoAPI::UnpackPayload("geen zip"), std::runtime_error);
}

// The encoding is taken from the XML declaration, with UTF-8 when there is none. An accepted
// ISO-8859-1 text has its declaration rewritten to UTF-8: the decoded text is turned into UTF-8
// bytes afterwards, and a parser believing the old declaration would then read "Ë" as two
// characters.
TEST(VecozoPayload, DecodedAsItsDeclarationSays) {
    const struct {
        const char* what;
        // In the rows below the literal is split after "\xCB" because a hex escape takes in all
        // hex digits that follow: "\xCBdam" would swallow the "d" and the "a" of "dam" as well.
        QByteArray bytes;
        QString text;  // "" when refused
    } cases[] = {
        {"no declaration", "<Bericht>Ëdam</Bericht>", QStringLiteral("<Bericht>Ëdam</Bericht>")},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><Bericht>Ëdam</Bericht>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Bericht>Ëdam</Bericht>")},
        {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><Bericht>\xCB" "dam</Bericht>",
         QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><Bericht>Ëdam</Bericht>")},
        {"Latin-1 bytes under no declaration", "<Bericht>\xCB" "dam</Bericht>", QString()},
        {"an unknown character set", "<?xml version=\"1.0\" encoding=\"x-onbekend\"?><Bericht/>", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        const QString text = TFVecozoAPI::DecodeXmlText(c.bytes, &why);
        EXPECT_EQ(text, c.text);
        // Exactly one of the two is filled: a decoded text comes with no reason, and a refused one
        // leaves the text empty and says why.
        EXPECT_EQ(why.isEmpty(), !c.text.isEmpty()) << why.toStdString();
        // What is stored reads back as the same text.
        if (!text.isEmpty()) {
            // Parsing the re-encoded text shows that declaration and bytes agree again. For the
            // ISO-8859-1 row this would fail if the declaration had been left as it was.
            EXPECT_EQ(xml::Document::Parse(text.toUtf8()).Root().Text(), QStringLiteral("Ëdam"));
        }
    }
}

TEST(VecozoStatus, DecodeStatusBericht) {
    // Decoding works on the text alone, so this test runs without the database fixture, settings
    // or peer.
    TFVecozoAPI api;
    QList<TStatusBericht> list;
    EXPECT_TRUE(api.DecodeStatusBericht(list, QStringLiteral(
        "<MeldingCollection><Melding><Code>AF001</Code><Omschrijving>Afgekeurd</Omschrijving>"
        "<Toelichting>Gemeente Ëdam</Toelichting></Melding><Melding><Code>AF002</Code></Melding></MeldingCollection>")));
    // Stops the test before the list is indexed; an EXPECT would go on and read past the end of a
    // shorter list.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Code, "AF001");
    EXPECT_EQ(list[0].Toelichting, QStringLiteral("Gemeente Ëdam"));
    EXPECT_EQ(list[1].Code, "AF002");
    // Child elements that are absent from a Melding read as empty fields; the entry itself is
    // still appended as long as it stands in the collection.
    EXPECT_TRUE(list[1].Omschrijving.isEmpty());
    EXPECT_TRUE(list[1].Toelichting.isEmpty());

    // Appended, never cleared; nothing appended for another root, an empty collection or no text.
    for (const QString& text : {QStringLiteral("<Bericht><Melding><Code>1</Code></Melding></Bericht>"),
                                QStringLiteral("<MeldingCollection/>"), QString()}) {
        // A false result means that nothing was appended. MunicipalityAnswersASubmission relies on
        // this when it offers ordinary messages to the same decoder.
        EXPECT_FALSE(api.DecodeStatusBericht(list, text)) << text.toStdString();
        EXPECT_EQ(list.size(), 2);
    }
    // Malformed XML and a document type (entity expansion) reach the caller as an error.
    EXPECT_THROW(api.DecodeStatusBericht(list, QStringLiteral("<MeldingCollection><Melding>")), vecozo::XmlError);
    // Entity b would expand to three times "aaaa", twelve characters. The document type is refused
    // before any such expansion can reach the Code field.
    EXPECT_THROW(api.DecodeStatusBericht(list, QStringLiteral(
        "<!DOCTYPE m [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><MeldingCollection><Melding><Code>&b;</Code>"
        "</Melding></MeldingCollection>")), vecozo::XmlError);
    // The texts that ended in an exception added nothing, although both had already opened a
    // Melding element: the two entries from the start are still all there is.
    EXPECT_EQ(list.size(), 2);
}

TEST(VecozoCertificates, ChoiceByTheFirstFourteenCharactersValidAndNewestFirst) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Builds a certificate record by hand, with its validity in days from one shared moment. The
    // choice works on these values alone, so no files are needed, and using the same "now"
    // throughout keeps the border between valid and expired fixed during the test.
    auto cert = [&](const char* file, const char* name, int from, int until) {
        vecozo::Certificate c;
        c.file = file;
        c.name = name;
        c.notBefore = now.addDays(from);
        c.expiry = now.addDays(until);
        return c;
    };
    // For "VZTEST00000001" the expired oud.pem and the not yet valid later.pem drop out, and so
    // does ander.pem for its other number, although both of the latter run longest. That leaves
    // nu.pem, ending in 60 days, and nieuw.pem, ending in 400, and the newer one is taken.
    const QList<vecozo::Certificate> certs{
        cert("oud.pem", "VZTEST00000001 - 01-01-2024", -700, -5),     // expired
        cert("nu.pem", "VZTEST00000001 - 01-01-2025", -300, 60),      // valid
        cert("nieuw.pem", "VZTEST00000001 - 01-01-2026", -10, 400),   // valid, newest
        cert("later.pem", "VZTEST00000001 - 01-01-2027", 5, 800),     // not yet valid
        cert("ander.pem", "VZTEST00000002 - 01-01-2026", -10, 900),   // other number
    };
    struct Case {
        QString name;
        QString file;  // "" for none
    };
    // "VZTEST00000002" is exactly fourteen characters long, so a name without anything behind the
    // number is enough. "VZTEST00000003" differs in just the fourteenth character and finds
    // nothing. An empty name must find nothing either, instead of matching every certificate.
    const QList<Case> cases{
        {kCertName, "nieuw.pem"},
        {QStringLiteral("VZTEST00000001 - anders"), "nieuw.pem"},  // differs after the 14th
        {QStringLiteral("VZTEST00000002"), "ander.pem"},
        {QStringLiteral("VZTEST00000003 - 01-01-2026"), ""},       // differs within the 14
        {QString(), ""},
    };
    for (const Case& c : cases) {
        const auto chosen = vecozo::ChooseCertificate(certs, c.name, now);
        // No choice is an empty optional; it is turned into an empty file name here so that both
        // results can stand in one table column.
        EXPECT_EQ(chosen ? chosen->file : QString(), c.file) << c.name.toStdString();
    }
    // Only expired ones: the newest of them, so the check can say it expired.
    const auto expired = vecozo::ChooseCertificate({certs[0], cert("ouder.pem", "VZTEST00000001 x", -900, -300)},
                                                   kCertName, now);
    // Both candidates share the fourteen characters and are past their date: oud.pem ended 5 days
    // ago, ouder.pem 300 days ago, so oud.pem is returned. An expired certificate is a fallback,
    // used when no valid one matches.
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->file, "oud.pem");
}

// ---- Against the peer ----

class VecozoApiTest : public CoreDbTest {
public:
    // The database fixture comes first because the settings are read from it. The peer is a
    // service that keeps running between tests, so it is reset here; otherwise queued messages and
    // modes of an earlier test would be counted in this one.
    void SetUp() override {
        CoreDbTest::SetUp();
        if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
        Start();
        Connect();
        FSettings->FirstInit(Host());  // the system log writes rows from here on
        SetSettings(0, 0);
        WriteVecozoIni(QStringLiteral("%1:%2").arg(Peer::Host()).arg(Peer::Port()));
        Peer::Reset();
        api = std::make_unique<TFVecozoAPI>();
    }
    // The api object is released before the base class takes down the database and settings it was
    // working with.
    void TearDown() override {
        api.reset();
        CoreDbTest::TearDown();
    }

    // Changes the customer's row and then replaces the settings object, because an existing one
    // would go on with the values it has read. Role 1 and the AGB code set here are what the
    // submission test finds back in the sender header. The old object is freed, so a pointer to it
    // must not be kept across this call.
    void SetSettings(int test, int logLevel) {
        CustomerExec(QStringLiteral("update syspar set Vecozo_Cert='%1', Vecozo_Test=%2, Vecozo_LogLevel=%3, "
                                    "Vecozo_Rol=1, AGBCode='87654321'")
                         .arg(kCertName)
                         .arg(test)
                         .arg(logLevel));
        delete FSettings;
        FSettings = new TFSettings;
        FSettings->FirstInit(Host());
    }

    // The [Vecozo] section of orvat.ini: the peer's host name resolved to loopback, its CA.
    void WriteVecozoIni(const QString& hostPort, int timeout = 3) {
        const QString ca = InstallPath("certificates/vecozo-ca.pem");
        // QFile::copy does not overwrite an existing file, so without the removal a second call in
        // the same installation folder would fail the assertion below.
        QFile::remove(ca);
        // A failing ASSERT leaves just this function: the calling test goes on, but is reported as
        // failed.
        ASSERT_TRUE(QFile::copy(TestEnv::Get().Value("ORVAT_VECOZO_CA"), ca));
        QFile ini(TFInstallSettings::FileName());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        // Everything from [Vecozo] to the end of the file is cut off before the section is written
        // again, so repeated calls replace it instead of stacking sections. This requires that
        // [Vecozo] is the last section; one placed behind it would be lost.
        const int at = text.indexOf(QStringLiteral("[Vecozo]"));
        if (at >= 0) text.truncate(at);
        // Host takes the argument as given, so an empty one yields "Host=" and stands for no
        // configured service, while Resolve keeps the peer's own name and port. The timeout of 3
        // seconds lies below the delays of 5 and 6 seconds that the slow cases ask of the peer.
        text += QStringLiteral("[Vecozo]\nHost=%1\nPassphrase=%2\nCaFile=certificates/vecozo-ca.pem\n"
                               "Resolve=%3:%4:127.0.0.1\nConnectTimeout=3\nTimeout=%5\n")
                    .arg(hostPort, QString::fromUtf8(kPass), Peer::Host())
                    .arg(Peer::Port())
                    .arg(timeout);
        // Opened again with Truncate because the new text may be shorter than the old. The file is
        // flushed and closed when "ini" goes out of scope, so the section is on disk by the time
        // the caller continues.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
    }

    // "from" and "until" are days from today, negative for the past. "otherCa" switches the
    // signing certificate and its key together, as a signature needs the matching pair; the result
    // is a certificate that is in order in itself but signed by a CA the service does not accept.
    void AddCert(const QString& file, const QString& cn, int from, int until, CertFormat format = CertFormat::EncryptedPem,
                 bool otherCa = false) {
        const TestEnv& env = TestEnv::Get();
        MakeCertificate(InstallPath("certificates/" + file), cn, from, until, format, kPass,
                        env.Value(otherCa ? "ORVAT_VECOZO_OTHER_CA" : "ORVAT_VECOZO_CA"),
                        env.Value(otherCa ? "ORVAT_VECOZO_OTHER_CA_KEY" : "ORVAT_VECOZO_CA_KEY"));
    }
    // With 700 days left this certificate stays clear of the expiry notice, which the certificate
    // check shows at 10 days, so tests using it can demand that no message appears at all.
    void AddGoodCert() { AddCert("vecozo.pem", kCertName, -30, 700); }
    QString CertPath(const QString& file) const { return InstallPath("certificates/" + file); }

    // Queues messages at the peer; returns their payload addresses.
    QStringList Queue(const QString& type, const QJsonArray& messages) {
        // The addresses come back in the order in which the peer lists them. DownloadCases depends
        // on this, pairing the address at index n with the n-th queued payload.
        const QJsonDocument d = Peer::Control("/queue", QJsonObject{{"berichttype", type}, {"messages", messages}});
        QStringList urls;
        for (const QJsonValue& v : d.object().value("urls").toArray()) urls << v.toString();
        return urls;
    }
    // A payload the peer packs into a ZIP itself. Other values of "kind", such as "notzip" or
    // "slow", make it misbehave in a set way.
    static QJsonObject Zip(const QString& text) { return {{"kind", "zip"}, {"text", text}}; }

    // This and Requests ask the peer anew on each call, so a result kept in a variable does not
    // grow with what is sent later.
    QJsonArray Submissions() { return Peer::State().object().value("submissions").toArray(); }
    QJsonArray Requests() { return Peer::State().object().value("requests").toArray(); }

    // Only messages of the kind Error are returned. A warning or notice would slip past this list,
    // so tests that expect silence look at messages->Shown() instead.
    QStringList ErrorsShown() const {
        QStringList out;
        for (const auto& m : messages->Shown())
            if (m.kind == ui::MessageKind::Error) out << m.text;
        return out;
    }
    // Uses the form that shows its failures to the user and returns just success or not. The
    // tracing id is fixed, and the answers of the peer refer back to it:
    // MunicipalityAnswersASubmission finds it as AntwId.
    bool Submit(const QString& conv, const QString& antw = {},
                const QString& mess = QStringLiteral("<Bericht><Header/>Eën</Bericht>"),
                const QString& sub = QStringLiteral("WMO305")) {
        return api->Indienenbericht(conv, QStringLiteral("11111111-2222-3333-4444-555555555555"), antw, mess,
                                    QStringLiteral("0363"), QStringLiteral("WMO"), sub);
    }

    // Made anew for each test, because the certificate check and the choice between the production
    // and acceptance paths are done once per object and then stay.
    std::unique_ptr<TFVecozoAPI> api;
};

TEST_F(VecozoApiTest, ListingKeepsOrderAppendsAndTakesTheSenderCodeOfMunicipalitiesOnly) {
    AddGoodCert();
    messages->AnswerAll(1);
    // The second message comes from a sender with another role than a municipality, so its code
    // 9999 must not end up in the municipality field. The ids are queued in upper case and
    // expected in lower case.
    Queue("WMO", {QJsonObject{{"subtype", "WMO301"}, {"actie", "Toewijzen"}, {"afzender_code", "0363"},
                              {"conversatie_id", "AAAA0000-0000-4000-8000-000000000001"},
                              {"traceer_id", "BBBB0000-0000-4000-8000-000000000001"},
                              {"ontvangen_op", "2026-12-01T10:15:30+01:00"}, {"payload", Zip("<a/>")}},
                  QJsonObject{{"subtype", "WMO306"}, {"afzender_rol", "Zorgverzekeraar"}, {"afzender_code", "9999"},
                              {"als_antwoord_op", "CCCC0000-0000-4000-8000-000000000001"}, {"payload", Zip("<b/>")}},
                  QJsonObject{{"subtype", "WMO319"}, {"afzender_code", "0599"}, {"payload", Zip("<c/>")}}});
    // The list starts with one entry of its own to show that fetching appends: one entry plus
    // three messages makes four, with the first untouched.
    QList<TBericht> list{TBericht{}};
    list[0].BerichtType = "vooraf";
    ASSERT_TRUE(api->LijstOphalen(list, "WMO"));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].BerichtType, "vooraf");
    EXPECT_EQ(list[1].BerichtType, "WMO301");
    EXPECT_EQ(list[2].BerichtType, "WMO306");
    EXPECT_EQ(list[3].BerichtType, "WMO319");
    EXPECT_EQ(list[1].Code, "0363");
    EXPECT_EQ(list[2].Code, "");  // not a municipality
    EXPECT_EQ(list[3].Code, "0599");
    EXPECT_EQ(list[1].Actie, "Toewijzen");
    EXPECT_EQ(list[1].ConvId, "aaaa0000-0000-4000-8000-000000000001");
    EXPECT_EQ(list[1].TraceerId, "bbbb0000-0000-4000-8000-000000000001");
    EXPECT_EQ(list[1].AntwId, "");
    EXPECT_EQ(list[2].AntwId, "cccc0000-0000-4000-8000-000000000001");
    // The peer gives a time with its offset, +01:00, and the list holds it in local time.
    // Converting the expected value in the same way makes the check hold in any time zone.
    EXPECT_EQ(list[1].Datum, QDateTime::fromString("2026-12-01T10:15:30+01:00", Qt::ISODate).toLocalTime());
    EXPECT_TRUE(list[1].URL.startsWith(QStringLiteral("https://%1:%2/download/").arg(Peer::Host()).arg(Peer::Port())));

    // A type without waiting messages: success and the list unchanged.
    ASSERT_TRUE(api->LijstOphalen(list, "JW"));
    EXPECT_EQ(list.size(), 4);
    EXPECT_TRUE(messages->Shown().isEmpty());

    // The peer saw the right action on the production pull path.
    const QJsonArray req = Requests();
    // One request for WMO and one for JW. The certificate check that precedes the first call
    // leaves no request at the peer, so the listing is at index 0.
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].toObject().value("path").toString(), "/berichtenservice/pull/v2/soap12");
    EXPECT_EQ(req[0].toObject().value("action").toString(),
              "http://schemas.vecozo.nl/berichtuitwisseling/pull/v2/OphalenLijstBerichten");
    EXPECT_FALSE(req[0].toObject().contains("fault"));
}

TEST_F(VecozoApiTest, ListingFailuresAreShownAndLoggedAndKeepTheList) {
    AddGoodCert();
    messages->AnswerAll(1);
    // The two ways a call can fail on the server side: a SOAP fault, of which the fault text is
    // passed on, and a bare HTTP error, of which the status is all there is to report.
    const QList<QPair<QString, QString>> modes{{"fault", "SOAP-fout: Lijst tijdelijk niet beschikbaar"},
                                               {"http500", "HTTP-status 500"}};
    for (const auto& [mode, why] : modes) {
        Peer::Config({{"list", mode}});
        messages->Clear();
        // Emptied for each mode so that the log row found below belongs to this failure and not to
        // the previous one.
        CustomerExec("delete from syslog");
        QList<TBericht> list{TBericht{}};
        EXPECT_FALSE(api->LijstOphalen(list, "WMO"));
        // The entry that was there before the call is still the only one; a failed fetch neither
        // clears the list nor adds half a result.
        EXPECT_EQ(list.size(), 1);
        ASSERT_EQ(ErrorsShown().size(), 1) << mode.toStdString();
        EXPECT_EQ(ErrorsShown()[0], "Er is een fout opgetreden bij het ophalen van de berichtenlijst: " + why +
                                        "\rControleer of het systeemcertificaat goed is geinstalleerd en de juiste IP "
                                        "adressen doorgegeven zijn op de website van Vecozo.");
        // The log row holds the bare cause, while the message shown adds an introduction and the
        // advice about certificate and IP addresses.
        EXPECT_TRUE(LogRows().contains("1|<TFVecozoAPI.LijstOphalen>: " + why)) << LogRows().join("\n").toStdString();
    }
}

TEST_F(VecozoApiTest, DownloadCases) {
    AddGoodCert();
    messages->AnswerAll(1);
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Bericht>Eën café Ëdam</Bericht>");
    // The order matters: the table below refers to these payloads by index. Payload 5 waits 6
    // seconds, longer than the 3-second timeout in the ini, so it ends as a timeout.
    const QStringList urls = Queue("WMO", {QJsonObject{{"payload", Zip(text)}},
                                           QJsonObject{{"payload", QJsonObject{{"kind", "notzip"}}}},
                                           QJsonObject{{"payload", QJsonObject{{"kind", "404"}}}},
                                           QJsonObject{{"payload", QJsonObject{{"kind", "http500"}}}},
                                           QJsonObject{{"payload", QJsonObject{{"kind", "empty"}}}},
                                           QJsonObject{{"payload", QJsonObject{{"kind", "slow"}, {"seconds", 6}}}}});
    ASSERT_EQ(urls.size(), 6);
    EXPECT_EQ(api->DownloadBericht(urls[0]), text);
    EXPECT_TRUE(messages->Shown().isEmpty());

    const QString head = QStringLiteral("Er is een fout opgetreden bij het downloaden van een bericht: ");
    struct Case {
        int index;
        QString shownContains;
    };
    // Index 0 is the good payload checked above, so the failures start at 1. A response without
    // any bytes counts as a failure too, because an empty result could not be told from an empty
    // message.
    const QList<Case> cases{{1, "ZIP"}, {2, "HTTP-status 404"}, {3, "HTTP-status 500"}, {4, "geen gegevens"},
                            {5, "Geen tijdig antwoord"}};
    for (const Case& c : cases) {
        messages->Clear();
        // A failed download returns an empty text and shows one message, so a caller has to treat
        // empty as "not fetched".
        EXPECT_EQ(api->DownloadBericht(urls[c.index]), QString()) << c.index;
        ASSERT_EQ(ErrorsShown().size(), 1) << c.index;
        EXPECT_TRUE(ErrorsShown()[0].startsWith(head)) << ErrorsShown()[0].toStdString();
        EXPECT_TRUE(ErrorsShown()[0].contains(c.shownContains, Qt::CaseInsensitive)) << ErrorsShown()[0].toStdString();
    }
    // Only https addresses are fetched.
    messages->Clear();
    // Same host and port as the valid addresses, only the scheme differs.
    EXPECT_EQ(api->DownloadBericht(QStringLiteral("http://%1:%2/download/x").arg(Peer::Host()).arg(Peer::Port())), QString());
    EXPECT_EQ(ErrorsShown().size(), 1);
}

TEST_F(VecozoApiTest, ConfirmationTakesTheMessageOffTheList) {
    AddGoodCert();
    messages->AnswerAll(1);
    Queue("JW", {QJsonObject{{"subtype", "JW301"}, {"traceer_id", "DDDD0000-0000-4000-8000-000000000009"}}});
    // Passed in upper case and recorded by the peer in lower case, so an id keeps working
    // whichever way it was written down.
    EXPECT_TRUE(api->BevestigOntvangst("DDDD0000-0000-4000-8000-000000000009"));
    const QJsonArray confirmed = Peer::State().object().value("confirmed").toArray();
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0].toString(), "dddd0000-0000-4000-8000-000000000009");
    QList<TBericht> list;
    // Fetching succeeds with an empty list: the confirmed message is no longer offered. A message
    // that is not confirmed would stay on the list and be fetched again.
    ASSERT_TRUE(api->LijstOphalen(list, "JW"));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(messages->Shown().isEmpty());

    // An id the peer does not have waiting is answered with a SOAP fault, which becomes a false
    // result and one message.
    EXPECT_FALSE(api->BevestigOntvangst("eeee0000-0000-4000-8000-000000000000"));
    ASSERT_EQ(ErrorsShown().size(), 1);
    EXPECT_TRUE(ErrorsShown()[0].startsWith("Er is een fout opgetreden bij de ontvangstbevestiging van een bericht: SOAP-fout: "));
}

TEST_F(VecozoApiTest, SubmissionIsUnpackedAtThePeerWithItsHeaders) {
    AddGoodCert();
    messages->AnswerAll(1);
    ASSERT_TRUE(Submit("ABCDEF00-0000-4000-8000-000000000001", "0F0F0000-0000-4000-8000-000000000002"));
    EXPECT_TRUE(messages->Shown().isEmpty());
    const QJsonArray subs = Submissions();
    ASSERT_EQ(subs.size(), 1);
    const QJsonObject s = subs[0].toObject();
    const QJsonObject h = s.value("headers").toObject();
    EXPECT_EQ(s.value("path").toString(), "/berichtenservice/ontvangst/v3/soap12");
    EXPECT_EQ(h.value("ConversatieId").toString(), "abcdef00-0000-4000-8000-000000000001");
    EXPECT_EQ(h.value("TraceerId").toString(), "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(h.value("AlsAntwoordOp").toString(), "0f0f0000-0000-4000-8000-000000000002");
    // Role and sender code do not come from the call: they are the Vecozo_Rol and AGBCode that
    // SetSettings stored.
    EXPECT_EQ(h.value("AfzenderRol").toString(), "Praktijk");
    EXPECT_EQ(h.value("AfzenderCode").toString(), "87654321");
    EXPECT_EQ(h.value("GemeenteRol").toString(), "Gemeente");
    EXPECT_EQ(h.value("GemeenteCode").toString(), "0363");
    EXPECT_EQ(h.value("Berichttype").toString(), "WMO");
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO305");
    EXPECT_EQ(h.value("Actie").toString(), "StartOndersteuning");
    EXPECT_EQ(h.value("Berichtversie").toString(), "3");
    EXPECT_EQ(h.value("Berichtsubversie").toString(), "2");
    EXPECT_FALSE(h.value("Referentie").toBool());
    EXPECT_EQ(s.value("aspects").toObject().value("Applicatie").toString(), "orvat");
    // The text arrives as UTF-8, "ë" intact, in one deflated ".txt" entry.
    EXPECT_EQ(s.value("payload").toString(), QStringLiteral("<Bericht><Header/>Eën</Bericht>\r\n"));
    EXPECT_TRUE(s.value("deflate").toBool());
    const QJsonArray entries = s.value("entries").toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].toString().endsWith(".txt"));
    EXPECT_EQ(Requests()[0].toObject().value("action").toString(),
              "http://schemas.vecozo.nl/berichtuitwisseling/v3/IndienenBericht");

    // Answering nothing: the peer sees no AlsAntwoordOp.
    ASSERT_TRUE(Submit("abcdef00-0000-4000-8000-000000000003"));
    // The second submission stands at index 1, since the peer was not reset in between. isNull is
    // true for an explicit JSON null but not for an absent key, so the peer must report the header
    // as null here.
    EXPECT_TRUE(Submissions()[1].toObject().value("headers").toObject().value("AlsAntwoordOp").isNull());
}

// Without libcurl (ctest's messaging_without_curl_tests points the loader at a file that does not
// exist): no HTTPS client can be made, so nothing went out: the submission is certainly not sent,
// and the reason names the missing library.
// The peer is not asked (its control channel is libcurl too): nothing can reach it anyway.
class VecozoWithoutCurlTest : public VecozoApiTest {
public:
    // Repeats the steps of VecozoApiTest::SetUp without the calls that contact the peer, and
    // therefore calls the database fixture directly. Peer::Host and Peer::Port merely fill in the
    // ini.
    void SetUp() override {
        CoreDbTest::SetUp();
        // The skip comes after the base SetUp because TearDown still runs for a skipped test and
        // needs its counterpart. The api pointer is then still empty, which its reset there
        // allows.
        if (qEnvironmentVariableIsEmpty("ORVAT_LIBRARY_LIBCURL")) GTEST_SKIP() << "runs as messaging_without_curl_tests";
        Start();
        Connect();
        FSettings->FirstInit(Host());
        SetSettings(0, 0);
        WriteVecozoIni(QStringLiteral("%1:%2").arg(Peer::Host()).arg(Peer::Port()));
        api = std::make_unique<TFVecozoAPI>();
    }
};

TEST_F(VecozoWithoutCurlTest, ASubmissionIsCertainlyNotSentAndSaysWhy) {
    AddGoodCert();
    const QString conv = QStringLiteral("abcdef00-0000-4000-8000-00000000000b");
    // Tried twice because a library that fails to load must give the same outcome and the same
    // reason the second time, not just when loading is first attempted.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        QString why;
        // Indienen returns one of three outcomes and hands the cause back through "why";
        // Indienenbericht reduces this to a bool and a message. "NietVerzonden" is a promise that
        // the message cannot have arrived, so it may be offered again.
        EXPECT_EQ(api->Indienen(conv, conv, {}, QStringLiteral("<Bericht><Header/>Eën</Bericht>"), "0363", "WMO", "WMO305",
                                &why),
                  TFVecozoAPI::TIndienUitkomst::NietVerzonden);
        EXPECT_TRUE(why.contains("Verzenden via internet (e-mail en HTTPS) kan niet worden gebruikt: de bibliotheek "
                                 "libcurl-missing.so.4 ontbreekt"))
            << why.toStdString();
    }
}

TEST_F(VecozoApiTest, SubmissionOutcomes) {
    AddGoodCert();
    messages->AnswerAll(1);
    const QString conv = QStringLiteral("abcdef00-0000-4000-8000-00000000000a");
    const QString advice = QStringLiteral("\rControleer of het systeemcertificaat goed is geinstalleerd en de juiste IP "
                                          "adressen doorgegeven zijn op de website van Vecozo.");
    using Outcome = TFVecozoAPI::TIndienUitkomst;
    // The dividing line is what the answer proves. A SOAP fault proves refusal, so the outcome is
    // NietVerzonden. An HTTP 500, an answer with another conversation id or a timeout leaves open
    // whether the message was taken, so it is Onbekend, and sending it again could deliver it
    // twice.
    const struct {
        const char* mode;
        QString payload;
        Outcome outcome;
        QString why;  // the start of the cause given
    } cases[] = {
        {"same", "<Bericht><Header/>Eën</Bericht>", Outcome::Verzonden, ""},
        // Refused by VECOZO: certainly not taken.
        {"fault", "<Bericht><Header/>Eën</Bericht>", Outcome::NietVerzonden, "SOAP-fout: Bericht kan niet worden verwerkt"},
        {"same",
         "<wmo305:Bericht xmlns:wmo305=\"http://www.istandaarden.nl/iwmo/3_2/wmo305/schema\"><wmo305:Client/>"
         "</wmo305:Bericht>",
         Outcome::NietVerzonden, "SOAP-fout: bericht heeft geen Header"},
        {"same", "<Bericht><Header/>", Outcome::NietVerzonden, "SOAP-fout: bericht is geen geldige XML"},
        // Taken, but the answer says nothing certain: the message may be there.
        {"http500", "<Bericht><Header/>Eën</Bericht>", Outcome::Onbekend, "HTTP-status 500"},
        {"other", "<Bericht><Header/>Eën</Bericht>", Outcome::Onbekend, "beantwoord met een ander conversatie-ID"},
        {"slow", "<Bericht><Header/>Eën</Bericht>", Outcome::Onbekend, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.payload.toStdString());
        // Empties the peer's list of submissions, so that the count of one at the end of the loop
        // belongs to this row alone.
        Peer::Reset();
        // The delay of 5 seconds exceeds the client's timeout of 3, which turns the "slow" row
        // into a call without an answer.
        Peer::Config({{"submit", c.mode}, {"seconds", 5}});
        messages->Clear();
        QString why;
        EXPECT_EQ(api->Indienen(conv, conv, {}, c.payload, "0363", "WMO", "WMO305", &why), c.outcome);
        // Rows with an empty cause leave the reason unchecked, as for the timeout.
        if (!c.why.isEmpty()) { EXPECT_TRUE(why.startsWith(c.why)) << why.toStdString(); }
        EXPECT_TRUE(messages->Shown().isEmpty());
        // One submission for each row, the refused and the unanswered ones included: the peer
        // records what arrived, and the client must not repeat a call by itself. A silent retry
        // after a timeout would make this two.
        EXPECT_EQ(Peer::State().object().value("submissions").toArray().size(), 1);
    }

    // The showing form: one message each, the unknown outcome with the conversation id.
    Peer::Config({{"submit", "other"}});
    messages->Clear();
    EXPECT_FALSE(Submit(conv));
    ASSERT_EQ(ErrorsShown().size(), 1);
    EXPECT_TRUE(ErrorsShown()[0].startsWith("Het is niet bekend of Vecozo het bericht WMO305 (conversatie-ID " + conv +
                                            ") heeft ontvangen"))
        << ErrorsShown()[0].toStdString();
    // The log must hold both the cause and the conversation id, since the id is what links an
    // unknown outcome to the message at Vecozo.
    bool logged = false;
    for (const QString& row : LogRows())
        if (row.startsWith("1|<TFVecozoAPI.Indienenbericht>: beantwoord met een ander conversatie-ID") &&
            row.contains(conv))
            logged = true;
    EXPECT_TRUE(logged) << LogRows().join("\n").toStdString();
    Peer::Config({{"submit", "fault"}});
    messages->Clear();
    EXPECT_FALSE(Submit(conv));
    // The whole list is compared, so this also demands that a certain refusal shows exactly one
    // error. It carries the advice about certificate and IP addresses.
    EXPECT_EQ(ErrorsShown(), QStringList({"Er is een fout opgetreden bij het indienen van het bericht: SOAP-fout: "
                                          "Bericht kan niet worden verwerkt" + advice}));
    // An id passed in upper case is sent in lower case and its echo counts as the same.
    Peer::Config({{"submit", "same"}});
    messages->Clear();
    // The peer returns the id in lower case. Comparing it with the upper-case original letter for
    // letter would wrongly give the unknown outcome of the "other" mode.
    EXPECT_TRUE(Submit(conv.toUpper()));
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(VecozoApiTest, MunicipalityAnswersASubmission) {
    AddGoodCert();
    messages->AnswerAll(1);
    struct Case {
        QString answer, subtype, action;
    };
    // A status message carries the subtype of the submission it rejects, WMO305, and is told apart
    // by its action, Afkeuren, and its content. The other answers have a subtype of their own.
    const QList<Case> cases{{"status", "WMO305", "Afkeuren"},
                            {"retour", "WMO306", "Retour"},
                            {"319", "WMO319", "AntwoordVerzoek"},
                            {"301", "WMO301", "Toewijzen"}};
    for (const Case& c : cases) {
        Peer::Reset();
        Peer::Config({{"answer", c.answer}});
        ASSERT_TRUE(Submit("abcdef00-0000-4000-8000-0000000000bb"));
        QList<TBericht> list;
        ASSERT_TRUE(api->LijstOphalen(list, "WMO"));
        ASSERT_EQ(list.size(), 1) << c.answer.toStdString();
        EXPECT_EQ(list[0].BerichtType, c.subtype);
        EXPECT_EQ(list[0].Actie, c.action);
        EXPECT_EQ(list[0].Code, "0363");
        EXPECT_EQ(list[0].ConvId, "abcdef00-0000-4000-8000-0000000000bb");
        // The answer refers to the tracing id of the submission, not to its conversation id; the
        // latter comes back unchanged in ConvId.
        EXPECT_EQ(list[0].AntwId, "11111111-2222-3333-4444-555555555555");
        const QString payload = api->DownloadBericht(list[0].URL);
        QList<TStatusBericht> notices;
        if (c.answer == "status") {
            ASSERT_TRUE(api->DecodeStatusBericht(notices, payload));
            ASSERT_EQ(notices.size(), 1);
            EXPECT_EQ(notices[0].Code, "AF001");
            EXPECT_EQ(notices[0].Toelichting, "Ongeldige gemeentecode");
        } else {
            // An ordinary message has another root element, for which the decoder returns false
            // without an exception, so it can be tried on a payload of unknown kind.
            EXPECT_FALSE(api->DecodeStatusBericht(notices, payload));
            EXPECT_TRUE(payload.contains(QStringLiteral("Gemeente Ëdam"))) << payload.toStdString();
        }
        // Messages are not cleared between the rows, so the check after the loop covers the
        // submission, listing, download and confirmation of all four.
        EXPECT_TRUE(api->BevestigOntvangst(list[0].TraceerId));
    }
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(VecozoApiTest, AcceptanceSettingUsesTheAccPathsFromInitOn) {
    AddGoodCert();
    messages->AnswerAll(1);
    // The first argument switches to the acceptance service. The api object already exists, but it
    // has not been bound yet: that happens in Init, just below.
    SetSettings(1, 0);
    EXPECT_TRUE(api->Init(kCertName));
    EXPECT_EQ(api->PullUrl(), QStringLiteral("https://%1:%2/acc/berichtenservice/pull/v2/soap12").arg(Peer::Host()).arg(Peer::Port()));
    // The binding stays for the run, whatever the setting says later.
    SetSettings(0, 0);
    // By now the setting points at production again. Both the pull and the submission path must
    // still begin with /acc, so one run cannot fetch from one service and submit to the other.
    QList<TBericht> list;
    ASSERT_TRUE(api->LijstOphalen(list, "WMO"));
    ASSERT_TRUE(Submit("abcdef00-0000-4000-8000-0000000000cc"));
    QStringList paths;
    for (const QJsonValue& r : Requests()) paths << r.toObject().value("path").toString();
    // (The certificate check of Init sends nothing.)
    EXPECT_EQ(paths, QStringList({"/acc/berichtenservice/pull/v2/soap12", "/acc/berichtenservice/ontvangst/v3/soap12"}));
}

TEST_F(VecozoApiTest, LogLevelOneLogsTheExchangeAndNeverThePassphrase) {
    AddGoodCert();
    messages->AnswerAll(1);
    // Level 1 logs the exchange itself; the other tests run at level 0.
    SetSettings(0, 1);
    CustomerExec("delete from syslog");
    QList<TBericht> list;
    ASSERT_TRUE(api->LijstOphalen(list, "WMO"));
    const QStringList rows = LogRows();
    // One call gives two rows, the request before it and the response after it. The log is emptied
    // after the settings are replaced, so rows written while doing that are not counted.
    ASSERT_EQ(rows.size(), 2) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows[0].startsWith("4|<TFVecozoAPI.HTTPRIO_PullBeforeExecute>\rRequest: \r<?xml"));
    // The logged envelope keeps its own line breaks and indentation, so it can be read back as it
    // was sent.
    EXPECT_TRUE(rows[0].contains("\n  <soap:Body>\n")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("4|<TFVecozoAPI.HTTPRIO_PullAfterExecute>\rResponse: \r"));

    // A failing certificate and a failing call: the passphrase is in no log row.
    QFile::remove(InstallPath("certificates/vecozo.pem"));
    AddCert("vecozo.pem", kCertName, -30, 700, CertFormat::EncryptedPem, true);
    // A new object is needed, because the certificate is checked once per object and "api" has
    // already worked with the good one.
    TFVecozoAPI other;
    EXPECT_FALSE(other.Init(kCertName));
    EXPECT_FALSE(other.LijstOphalen(list, "WMO"));
    // Goes over all rows, those of the successful exchange included, and the next line over all
    // messages shown.
    for (const QString& row : LogRows()) EXPECT_FALSE(row.contains(QString::fromUtf8(kPass))) << row.toStdString();
    for (const auto& m : messages->Shown()) EXPECT_FALSE(m.text.contains(QString::fromUtf8(kPass)));
}

TEST_F(VecozoApiTest, WithoutAServiceHostNothingIsSent) {
    AddGoodCert();
    messages->AnswerAll(1);
    // Leaves "Host=" empty with the rest of the section filled in. The api object was made
    // earlier, so this also shows that the host is read when it is first needed and not at
    // construction.
    WriteVecozoIni(QString());
    QList<TBericht> list;
    EXPECT_FALSE(api->LijstOphalen(list, "WMO"));
    ASSERT_EQ(ErrorsShown().size(), 1);
    EXPECT_TRUE(ErrorsShown()[0].contains("Er is geen Vecozo-server ingesteld")) << ErrorsShown()[0].toStdString();
    EXPECT_TRUE(Requests().isEmpty());
}

// ---- The certificate check ----

TEST_F(VecozoApiTest, CertificateCheckCases) {
    messages->AnswerAll(1);
    struct Case {
        QString label;
        // The files are made by a function that gets the fixture, not while the table is built:
        // all rows share one folder, and certificates of a later row would otherwise be there
        // during an earlier one.
        std::function<void(VecozoApiTest&)> install;  // the certificate files
        // Expected both as the result of Init and from CertAvailable afterwards.
        bool available;
        QString shown;  // "" for no message
    };
    // The notice gives the expiry as a local date, so the moment ten days ahead in UTC is
    // converted before it is formatted.
    const QString soon = QDateTime::currentDateTimeUtc().addDays(10).toLocalTime().toString("dd-MM-yyyy");
    const QList<Case> cases{
        {"valid PEM, encrypted key", [](VecozoApiTest& t) { t.AddGoodCert(); }, true, ""},
        {"renewed: differs after the 14th character, PKCS#12",
         [](VecozoApiTest& t) { t.AddCert("nieuw.p12", "VZTEST00000001 - 15-12-2026", -1, 700, CertFormat::Pkcs12); },
         true, ""},
        {"differs within the first 14 characters",
         [](VecozoApiTest& t) { t.AddCert("ander.pem", "VZTEST00000002 - 01-01-2026", -1, 700); }, false, ""},
        {"none at all", [](VecozoApiTest&) {}, false, ""},
        {"expired and renewed: the valid one is taken",
         [](VecozoApiTest& t) {
             // The expired certificate ended 3 days ago and the new one started 2 days ago, under
             // the same fourteen characters. The expired one must not cause a message while a
             // valid one is present.
             t.AddCert("oud.pem", "VZTEST00000001 - 01-01-2024", -800, -3);
             t.AddCert("nieuw.pem", "VZTEST00000001 - 01-01-2026", -2, 700, CertFormat::Pem);
         },
         true, ""},
        {"10 days left", [](VecozoApiTest& t) { t.AddCert("vecozo.pem", kCertName, -300, 10); }, true,
         "Het Vecozo systeemcertificaat verloopt op " + soon + ". Vraag vroegtijdig een nieuw systeemcertificaat aan."},
        // The service refuses an expired certificate in the handshake: the error, and no link.
        {"expired", [](VecozoApiTest& t) { t.AddCert("vecozo.pem", kCertName, -400, -2); }, false,
         "Het Vecozo systeemcertificaat is verlopen. De koppeling met Vecozo werkt niet meer! Je moet eerst een nieuw "
         "systeem certificaat aanvragen en installeren."},
        {"signed by another CA",
         [](VecozoApiTest& t) { t.AddCert("vecozo.pem", kCertName, -1, 700, CertFormat::EncryptedPem, true); }, false, ""},
        {"a key the installation's passphrase does not open",
         [](VecozoApiTest& t) {
             // Calls MakeCertificate directly because AddCert always encrypts with the passphrase
             // that the ini contains, and here the two have to differ.
             const TestEnv& env = TestEnv::Get();
             MakeCertificate(t.CertPath("vecozo.pem"), kCertName, -1, 700, CertFormat::EncryptedPem,
                             "ander-wachtwoord", env.Value("ORVAT_VECOZO_CA"), env.Value("ORVAT_VECOZO_CA_KEY"));
         },
         false, ""},
        {"a subject the service refuses",
         [](VecozoApiTest& t) { t.AddCert("vecozo.pem", "VZGEWEIGERD001 - 01-01-2026", -1, 700); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // Removes what earlier rows installed, since a valid certificate left behind would be
        // chosen in the next row. The patterns do not match vecozo-ca.pem, which must stay: it is
        // the CA file named in the ini. A row that uses a new file name needs a pattern here.
        for (const QString& f : QDir(InstallPath("certificates")).entryList({"vz*", "vecozo.pem", "*.p12", "nieuw*", "oud*", "ander*"}))
            QFile::remove(InstallPath("certificates/" + f));
        c.install(*this);
        messages->Clear();
        TFVecozoAPI fresh;
        // The row with the refused subject is recognised by the start of its label, so rewording
        // that label would make it look for kCertName instead.
        const QString name = c.label.startsWith("a subject") ? QStringLiteral("VZGEWEIGERD001 - 01-01-2026") : kCertName;
        EXPECT_EQ(fresh.Init(name), c.available);
        EXPECT_EQ(fresh.CertAvailable(), c.available);
        QStringList shown;
        for (const auto& m : messages->Shown()) shown << m.text;
        // Messages of all kinds are compared in full, so a row with an empty text demands complete
        // silence, even where the certificate turns out unavailable.
        EXPECT_EQ(shown, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
        // Once per run: a second Init neither checks nor shows again.
        messages->Clear();
        // The other name would find no certificate. Getting the first result again shows that the
        // second call returns what was settled earlier, without a new search.
        EXPECT_EQ(fresh.Init(QStringLiteral("iets anders")), c.available);
        EXPECT_TRUE(messages->Shown().isEmpty());
    }
}

TEST_F(VecozoApiTest, CertificateCheckWithThePeerDown) {
    AddCert("vecozo.pem", kCertName, -300, 10);  // would warn if the service were reached
    // A loopback port nobody listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which lets the system pick a free one at bind. getsockname then tells
    // which it was, and because the socket never listens and is closed afterwards, a connection to
    // it is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Has to hold the size of the buffer before the call: getsockname reads it as the limit and
    // writes the real length back.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int closed = ntohs(addr.sin_port);
    ::close(fd);
    WriteVecozoIni(QStringLiteral("%1:%2").arg(Peer::Host()).arg(closed));
    // The resolve entry names the peer's port: resolve this one too.
    QFile ini(TFInstallSettings::FileName());
    // Appending puts the line inside [Vecozo] because that is the last section of the file.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("Resolve=%1:%2:127.0.0.1\n").arg(Peer::Host()).arg(closed).toUtf8());
    // Closed explicitly so that the added line is on disk before Init reads the settings.
    ini.close();
    EXPECT_FALSE(api->Init(kCertName));
    EXPECT_FALSE(api->CertAvailable());
    // An unreachable service makes the link unavailable without any message, and the notice about
    // 10 days left, which the same certificate gives when the peer answers, stays away too.
    EXPECT_TRUE(messages->Shown().isEmpty());
}

}  // namespace
