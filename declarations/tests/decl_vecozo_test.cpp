// Declarations and VECOZO, against the VECOZO test peer, MariaDB and the document store on sshd:
// submitting declarations (ids and message stored first, refusals, unknown outcomes, a status
// that cannot be stored), fetching status messages and answers in their fixed order with what
// each does to the declaration and its log, what is confirmed when and what the summary says,
// message files written and read back, and the status set by hand.
#include "declarations/frame/decl_vecozo.h"
#include "declarations/tests/decl_fixture.h"

#include "core/data/settings.h"
#include "messaging/tests/vecozo_peer.h"
#include "messaging/vecozo_api.h"
#include "messaging/writer/wmo323.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using vecozotest::Peer;

// The key password InstallClient receives along with kCertName. SetUp writes the same certificate
// name to syspar.Vecozo_Cert and passes it to FVecozoAPI->Init, so the name has to be the same in
// those three places.
const QByteArray kPass = "Vz-geheim#1";
const QString kCertName = QStringLiteral("VZTEST00000001 - 01-01-2026");

// Declaration 7 (adults, Amsterdam "363", March 2025) with lines 31 (200.00) and 32 (150.00);
// declaration 8 (youth, Utrecht "0344", April 2025) with line 41; declaration 9 like 7 in May.
constexpr char kDeclVecozoTestDeclarations[] =
    "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period, Month, VanDatum, TotDatum, Status, Log) values "
    "(7, 3, 1, 2025, 3, 1, '2025-03-01', '2025-03-31 23:59:59.999', 0, 'oud\r'),"
    "(8, 4, 0, 2025, 4, 1, '2025-04-01', '2025-04-30 23:59:59.999', 0, ''),"
    "(9, 3, 1, 2025, 5, 1, '2025-05-01', '2025-05-31 23:59:59.999', 0, '');"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, BSN, AchterNaam, Voorletters, ToewijzingNummer, ProdCat, ProdCode, "
    "BeginDate, EndDate, Eenheid, TijdsEenheidCode, ProdAantal, Tarief, FactuurBedrag) values "
    "(31, 7, 1, '12345672', 'Muller', 'JP', '100', '02', '02A01', '2025-03-01', '2025-03-31', 1, '04', 4, 50, 200),"
    "(32, 7, 2, '123456782', 'Berg', 'AB', '200', '03', '03B02', '2025-03-01', '2025-03-31', 1, '04', 3, 50, 150),"
    "(41, 8, 2, '123456782', 'Berg', 'AB', '201', '45', '45A01', '2025-04-01', '2025-04-30', 1, '04', 2, 40, 80),"
    "(51, 9, 1, '12345672', 'Muller', 'JP', '100', '02', '02A01', '2025-05-01', '2025-05-31', 1, '04', 1, 50, 50);";

// Declaration 7 as submitted: its 323 identity "42_7" and trace id "trace-7".
constexpr char kSubmitted[] =
    "update wmo set Status = 1, BerichtId = '42_7', Conv_Id = 'trace-7', Traceer_Id = 'trace-7' where Ident = 7";

// A 325 answer as data. The defaults approve declaration 7 in full: the reference matches the
// BerichtId in kSubmitted, both lines carry 0200, and the awarded total equals 200.00 + 150.00. A
// test changes one or two fields to get another result, so a changed default shifts the meaning of
// every case built on it.
struct Antwoord {
    QString afzender = "0363";
    QString ontvanger = "98765432";
    QString code = "0200";
    QString declaratie = "42_7";
    qint64 toegekend = 35000;  // cents
    // Line reference and its code. A reference is the declaration's Ident and the wmoreg Ident
    // joined by an underscore, so "7_32" is the line of 150.00.
    QList<std::pair<QString, QString>> lines{{"7_31", "0200"}, {"7_32", "0200"}};
};

// A municipality's 325 answer to declaration 7, one client a line.
QString DeclVecozoTestText(const Antwoord& a) {
    QList<decltest::AnswerLine> lines;
    for (const auto& [ref, code] : a.lines) lines.append({"012345672", ref, code});
    // The claimed total stays at 35000 cents while the awarded one comes from the answer. An
    // awarded 20000 therefore reads as 150.00 less than was claimed, with or without a rejected
    // line to explain it.
    return decltest::Answer325(a.afzender, a.ontvanger, "2", a.code, a.declaratie, 35000, a.toegekend, lines, true);
}

// Two notices in one collection, so the log has to show both, in this order, each with its code,
// description and explanation.
const QString kNotices = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MeldingCollection><Melding><Code>AF001</Code><Omschrijving>Bericht "
    "afgekeurd</Omschrijving><Toelichting>Ongeldige gemeentecode</Toelichting></Melding><Melding><Code>AF002</Code>"
    "<Omschrijving>Dubbel</Omschrijving><Toelichting>Al ontvangen</Toelichting></Melding></MeldingCollection>");

// A date and time in the log's format.
const QString kStamp = QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d");

// Gives each test three fresh declarations, new settings, an installed client certificate and a
// connected FVecozoAPI. A test drives the engine, steers the peer through Peer::Config and Queue,
// and then compares three places: the wmo row and its log, what the peer received or confirmed,
// and the messages the user was shown. FSettings, FVecozoAPI and FWMODecl323 are globals shared
// with the code under test, so they are replaced or cleared around every test.
class DeclVecozoTest : public decltest::DeclDbTest {
protected:
    void SetUp() override {
        DeclDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the statements below would go on without what the base should have prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
        // The tests compare with these exact values. Messages received before Vecozo_Vanaf are let
        // go unread, Vecozo_Decl is the fetch time that a complete fetch moves on and a failed one
        // keeps, and SysLogLevel=1 goes with the tests that look for syslog rows.
        CustomerExec(QStringLiteral("delete from vecozo_verwerkt; delete from syslog; drop trigger if exists wmo_status_fails;"
                                    "update syspar set Vecozo_Cert='%1', Vecozo_Test=0, Vecozo_LogLevel=0, Vecozo_Rol=0, "
                                    "BdrNaam='Zorg BV', SysLogLevel=1, Vecozo_WMO=1, Vecozo_JW=1, Vecozo_Vanaf='2026-01-01', "
                                    "Vecozo_Decl='2026-11-01 08:00:00';")
                         .arg(kCertName) +
                     QString::fromLatin1(kDeclVecozoTestDeclarations));
        // Comes after the syspar update and before the API is made, so that everything below works
        // with the new values rather than those loaded earlier.
        ReloadSettings();
        ASSERT_TRUE(vecozotest::InstallClient(TFInstallSettings::FileName(), InstallPath("certificates/vecozo-ca.pem"),
                                              InstallPath("certificates/vecozo.pem"), kCertName, kPass));
        FVecozoAPI = new TFVecozoAPI;
        ASSERT_TRUE(FVecozoAPI->Init(kCertName));
        messages = std::make_unique<ui::ScriptedMessages>();
        // Yes is the standing answer to each question. For an answer that went wrong that means
        // "read it again later", so in most fetch tests such a message stays at VECOZO unless the
        // test scripts No.
        messages->AnswerAll(ui::mrYes);
    }
    // Drops the trigger first, because it lives in the customer database and would make a later
    // test's status updates fail. The global pointers are set to null after the delete, so the
    // next test neither uses nor deletes a freed object.
    void TearDown() override {
        CustomerExec("drop trigger if exists wmo_status_fails");
        delete FVecozoAPI;
        FVecozoAPI = nullptr;
        delete FWMODecl323;
        FWMODecl323 = nullptr;
        messages.reset();
        DeclDbTest::TearDown();
    }

    // Replaces the global settings object, since a changed syspar row does not reach one that is
    // already loaded. Closing QOpdr leaves no result set open from before the change. Call it
    // after each syspar update the engine has to notice.
    void ReloadSettings() {
        delete FSettings;
        FSettings = new TFSettings;
        FSettings->FirstInit(Host());
        if (FData->QOpdr) FData->QOpdr->Close();
    }
    // Returns the chosen columns joined by '|', by default status and alert, so "3|1" is a
    // rejected declaration with its alert on. The statuses are 0 Aangemaakt, 1 Ingediend, 2
    // Gereed, 3 Afgekeurd and 4 Fout. concat_ws leaves out a NULL together with its separator,
    // whereas an empty string keeps its place: "0||" means two empty ids. Wrap a column that may
    // be NULL in coalesce.
    static QString Decl(int id, const char* columns = "Status, Alert") {
        return CustomerValue(QString("select concat_ws('|', %1) from wmo where Ident = %2").arg(QLatin1String(columns)).arg(id));
    }
    static QString LogOf(int id) { return CustomerValue(QString("select Log from wmo where Ident = %1").arg(id)); }
    // Asks the peer anew on each call. The list grows with every submission until Peer::Reset
    // empties it, so a test that does not reset compares with an earlier size.
    static QJsonArray Submissions() { return Peer::State().object().value("submissions").toArray(); }
    // Trace ids in the order the peer lists them, repeats included. Comparing with a whole list
    // thus also shows that a message was not confirmed twice and that no other message was
    // confirmed.
    static QStringList Confirmed() {
        QStringList out;
        for (const QJsonValue& v : Peer::State().object().value("confirmed").toArray()) out << v.toString();
        return out;
    }
    // Trace ids still waiting at the peer, over all message families. A confirmed message is gone
    // from here, so together with Confirmed this tells whether a message stayed or was let go.
    static QStringList Listed() {
        QStringList out;
        const QJsonObject queue = Peer::State().object().value("queue").toObject();
        for (const QString& family : queue.keys())
            for (const QJsonValue& v : queue.value(family).toArray()) out << v.toObject().value("traceer_id").toString();
        return out;
    }
    // Queues one listed message at the peer.
    static void Queue(const QString& subtype, const QString& actie, const QString& trace, const QString& antw,
                      const QJsonObject& payload, const QString& ontvangen = "2026-12-01T10:00:00+01:00") {
        // The family follows from the subtype: "JW325" is queued under JW, anything else under
        // WMO. The conversation id is made from the trace id, so "t325" gives the "conv-t325" that
        // the log patterns expect. The parameter antw is the trace id of the submission being
        // answered, which is how a fetched message finds its declaration.
        Peer::Control("/queue", QJsonObject{{"berichttype", subtype.startsWith("JW") ? "JW" : "WMO"},
                                            {"messages", QJsonArray{QJsonObject{{"subtype", subtype},
                                                                                {"actie", actie},
                                                                                {"traceer_id", trace},
                                                                                {"conversatie_id", "conv-" + trace},
                                                                                {"als_antwoord_op", antw},
                                                                                {"ontvangen_op", ontvangen},
                                                                                {"payload", payload}}}}});
    }
    static QJsonObject Zip(const QString& text) { return {{"kind", "zip"}, {"text", text}}; }
    // Messages pile up until Clear, so clear them before the call whose warnings or errors are to
    // be compared as a whole list.
    QStringList Texts(ui::MessageKind kind) const {
        QStringList out;
        for (const ui::ShownMessage& m : messages->Shown())
            if (m.kind == kind) out << m.text;
        return out;
    }

    // One engine for the whole test. Samenvatting and LijstMislukt speak about the latest Ophalen
    // on this same object, so read them before fetching again.
    TFWMODeclVecozo engine;
    std::unique_ptr<ui::ScriptedMessages> messages;
};

// --- sending --------------------------------------------------------------------------------------

TEST_F(DeclVecozoTest, ASentDeclarationIsSubmittedWithItsIdsStatusLogAndMessageDocument) {
    // Verzend returns how many declarations were submitted. The pair covers both laws: Volwassen 1
    // goes out as WMO323 and Volwassen 0 as JW323.
    EXPECT_EQ(engine.Verzend({7, 8}), 2);
    const QJsonArray subs = Submissions();
    ASSERT_EQ(subs.size(), 2);
    const QJsonObject h = subs[0].toObject().value("headers").toObject();
    EXPECT_EQ(h.value("Berichttype").toString(), "WMO");
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO323");
    // The municipality is stored as "363" for this declaration; the header needs the four-digit
    // form. Declaration 8 has "0344" stored and keeps it as it is.
    EXPECT_EQ(h.value("GemeenteCode").toString(), "0363");
    EXPECT_EQ(h.value("AlsAntwoordOp").toString(), "");
    const QString trace = h.value("TraceerId").toString();
    // A first message opens its own conversation, so one new id serves as both conversation and
    // trace id.
    EXPECT_EQ(h.value("ConversatieId").toString(), trace);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f-]{36}$").match(trace).hasMatch()) << trace.toStdString();
    EXPECT_EQ(subs[1].toObject().value("headers").toObject().value("Berichtsubtype").toString(), "JW323");
    EXPECT_EQ(subs[1].toObject().value("headers").toObject().value("GemeenteCode").toString(), "0344");

    // The last column is a comparison and yields 1 when a real date was stored; the exact time of
    // sending is left open.
    EXPECT_EQ(Decl(7, "Status, Conv_Id, Traceer_Id, DeclDatum > '2001-01-01'"), "1|" + trace + "|" + trace + "|1");
    // The payload goes packed with a line end behind it.
    EXPECT_EQ(CustomerValue("select Payload from wmo where Ident = 7").trimmed(),
              subs[0].toObject().value("payload").toString().trimmed());
    // CR-only lines, newest entry first, the earlier log behind it.
    const QRegularExpression entry("^Datum: " + kStamp + "\rBericht Status: Ingediend\rConversatie id\\.: " + trace +
                                   "\rTraceer id\\.: " + trace + "\r\roud\r$");
    EXPECT_TRUE(entry.match(LogOf(7)).hasMatch()) << LogOf(7).toStdString();
    // Client_Id holds the declaration's Ident here, not a client's, with MasterType 4 beside it.
    EXPECT_EQ(Count("documenten", "Client_Id = 7 and MasterType = 4 and DocName like 'Declaratie(V)_7_%'"), 1);

    // Sent once: a second try is refused and submits nothing.
    messages->Clear();
    // The status is 1 by now, and that is what stops the second send. The count of submissions
    // below stays at 2.
    EXPECT_EQ(engine.Verzend({7}), 0);
    EXPECT_EQ(Texts(ui::MessageKind::Warning),
              QStringList{"Voor declaratie met ref.nr. 7 is al een bericht verzonden. Je kan niet nogmaals een bericht "
                          "verzenden!"});
    EXPECT_EQ(Submissions().size(), 2);

    // A file written afterwards keeps the identity and message the answers refer to.
    const QString identity = CustomerValue("select BerichtId from wmo where Ident = 7");
    QTemporaryDir folder;
    // BerichtBestand takes the folder with its closing slash. The row is submitted and its lines
    // are unchanged, so the file repeats the stored message instead of making a new one, which
    // would leave the pending answer without a match.
    EXPECT_FALSE(engine.BerichtBestand(7, folder.path() + "/").isEmpty());
    EXPECT_EQ(CustomerValue("select BerichtId from wmo where Ident = 7"), identity);
    EXPECT_EQ(CustomerValue("select Payload from wmo where Ident = 7").trimmed(),
              subs[0].toObject().value("payload").toString().trimmed());
}

TEST_F(DeclVecozoTest, AMultiSendStopsAtTheFirstFailureAndAnUnknownOutcomeIsRetriedUnderTheSameIds) {
    // Refused: the first declaration keeps status 0 without ids, the others are not tried.
    Peer::Config(QJsonObject{{"submit", "fault"}});
    // Three were asked for and one submission reached the peer: the failure of 7 ends the run
    // before 8 and 9.
    EXPECT_EQ(engine.Verzend({7, 8, 9}), 0);
    EXPECT_EQ(Submissions().size(), 1);
    // The ids were stored before the call and are taken back after a certain refusal. Were they
    // left in place, the next send would treat the row as a message that may have arrived.
    EXPECT_EQ(Decl(7, "Status, Conv_Id, Traceer_Id"), "0||");
    EXPECT_EQ(Decl(8, "Status, Conv_Id"), "0|");
    const QStringList warnings = Texts(ui::MessageKind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Er is een fout opgetreden bij het verzenden van bericht 7 naar Vecozo. Het bericht "
                                       "is niet verzonden! Probeer het later nog een keer.\rOorzaak: "))
        << warnings[0].toStdString();

    // A reply with another conversation id: not known whether it arrived; the ids stay.
    Peer::Reset();
    // The peer accepts the message but answers with a conversation id that is not the one sent,
    // which leaves the outcome unknown rather than refused.
    Peer::Config(QJsonObject{{"submit", "other"}});
    messages->Clear();
    EXPECT_EQ(engine.Verzend({7, 8}), 0);
    // Taken after the first attempt has stored its document, so the retry below has to leave the
    // count as it is.
    const int docs = Count("documenten");
    ASSERT_EQ(Submissions().size(), 1);
    const QJsonObject first = Submissions()[0].toObject();
    const QString trace = first.value("headers").toObject().value("TraceerId").toString();
    // Status 0 with a trace id is the mark of an unknown outcome. Declaration 8 has neither status
    // nor id, because the run stopped at 7.
    EXPECT_EQ(Decl(7, "Status, Traceer_Id"), "0|" + trace);
    EXPECT_EQ(Decl(8, "Status, Traceer_Id"), "0|");
    ASSERT_EQ(Texts(ui::MessageKind::Warning).size(), 1);
    EXPECT_TRUE(Texts(ui::MessageKind::Warning)[0].startsWith("Het is nog niet bekend of Vecozo declaratie 7 heeft ontvangen"));

    // The retry sends the same message under the same ids; no second message document.
    Peer::Config(QJsonObject{{"submit", "same"}});
    EXPECT_EQ(engine.Verzend({7}), 1);
    ASSERT_EQ(Submissions().size(), 2);
    const QJsonObject again = Submissions()[1].toObject();
    EXPECT_EQ(again.value("headers").toObject().value("TraceerId").toString(), trace);
    // The payload has to be equal as well as the ids. If the first message did arrive, a different
    // text under the same trace id would be a second declaration in disguise.
    EXPECT_EQ(again.value("payload").toString(), first.value("payload").toString());
    EXPECT_EQ(Count("documenten"), docs);
    EXPECT_EQ(Decl(7, "Status, Traceer_Id"), "1|" + trace);
}

// Only an unknown outcome of unchanged lines sends the stored message again: a certain refusal,
// or lines changed since, make a new message under new ids, by VECOZO and by file alike.
TEST_F(DeclVecozoTest, ARefusedOrChangedDeclarationGoesAsANewMessageUnderNewIds) {
    // One way a first submission can end, followed by a second send. Of the four combinations,
    // just the unknown outcome with unchanged lines expects the same ids again.
    struct Case {
        const char* name;
        std::function<void()> refuse;  // after the first submission
        bool change;                   // the lines corrected after it
        bool newIds;
    };
    const Case cases[] = {
        {"refused by the municipality's status message, corrected, set back by hand", [] {}, true, true},
        {"refused by the municipality's status message, set back by hand", [] {}, false, true},
        {"unknown outcome, then the lines corrected", [&] { Peer::Config(QJsonObject{{"submit", "other"}}); }, true, true},
        {"unknown outcome, the lines as they were", [&] { Peer::Config(QJsonObject{{"submit", "other"}}); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from documenten; update wmo set Status = 0, Conv_Id = '', Traceer_Id = '', Payload = '', "
                     "BerichtId = '' where Ident = 7; update wmoreg set ProdAantal = 4, FactuurBedrag = 200 where Ident = 31");
        Peer::Reset();
        // Has to come before Verzend, as it sets how the peer answers the submission below. The
        // two empty functions leave the peer accepting it, which is how those cases reach status
        // 1.
        c.refuse();
        messages->Clear();
        engine.Verzend({7});
        ASSERT_EQ(Submissions().size(), 1);
        const QJsonObject first = Submissions()[0].toObject();
        const QString trace = first.value("headers").toObject().value("TraceerId").toString();
        const QString identity = CustomerValue("select BerichtId from wmo where Ident = 7");
        // True just for the accepted submissions. An unknown outcome left the status at 0, so
        // those cases skip the refusal and go straight to the second send.
        if (Decl(7) == "1|0") {
            // The status message's refusal, as the fetch stores it.
            CustomerExec("update wmo set Status = 3 where Ident = 7");
            // The user's step after a refusal. It takes the row from 3 back to 0, so that Verzend
            // will take the declaration again.
            ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7}, 0));
        }
        // 5 x 50 = 250.00, so both the quantity and the amount differ from what the stored message
        // says.
        if (c.change) CustomerExec("update wmoreg set ProdAantal = 5, FactuurBedrag = 250 where Ident = 31");
        Peer::Config(QJsonObject{{"submit", "same"}});
        EXPECT_EQ(engine.Verzend({7}), 1);
        ASSERT_EQ(Submissions().size(), 2);
        const QJsonObject again = Submissions()[1].toObject();
        const QString trace2 = again.value("headers").toObject().value("TraceerId").toString();
        // Compares "is different" with the expectation, so one line covers both directions: new
        // ids where they are needed, the same ids where they must be kept.
        EXPECT_EQ(trace2 != trace, c.newIds);
        EXPECT_EQ(CustomerValue("select BerichtId from wmo where Ident = 7") != identity, c.newIds);
        EXPECT_EQ(again.value("payload").toString() != first.value("payload").toString(), c.newIds);
        EXPECT_EQ(Decl(7, "Status, Traceer_Id"), "1|" + trace2);
        EXPECT_EQ(again.value("payload").toString().contains("<iwmo:Bedrag>25000</iwmo:Bedrag>"), c.change);
    }

    // A refused declaration written as a file instead: the file's identity is the one its answer
    // finds, and a later VECOZO submission is a new one.
    CustomerExec("update wmo set Status = 3 where Ident = 7");
    QTemporaryDir folder;
    // From here on questions get Ok instead of the Yes given in SetUp.
    messages->AnswerAll(ui::mrOk);
    const QString file = engine.BerichtBestand(7, folder.path() + "/");
    ASSERT_FALSE(file.isEmpty());
    const QString identity = CustomerValue("select BerichtId from wmo where Ident = 7");
    EXPECT_TRUE(testsupport::ReadAll(file).contains("<iwmo:Identificatie>" + identity.toUtf8() + "</iwmo:Identificatie>"));
    // A file is not a VECOZO submission, so the ids of the refused one are emptied. Left behind,
    // they would tie the row to a message that no longer matches its stored identity.
    EXPECT_EQ(Decl(7, "Conv_Id, Traceer_Id"), "|");
}

// A refused declaration, corrected and written as a file, its status set to "Ingediend" by hand
// before the file or after it: the file's identity is the stored one either way. A submission
// still waiting for its answer, unchanged, is written as that message under its own identity.
TEST_F(DeclVecozoTest, TheFileAndTheRowCarryOneIdentityWhateverTheOrder) {
    // Cuts the text of the first Identificatie element out of the file. The positions are byte
    // offsets in the raw UTF-8 text, so the conversion to QString comes last.
    const auto fileIdentity = [](const QString& file) {
        const QByteArray text = testsupport::ReadAll(file);
        const int from = text.indexOf("<iwmo:Identificatie>") + int(strlen("<iwmo:Identificatie>"));
        return QString::fromUtf8(text.mid(from, text.indexOf("</iwmo:Identificatie>") - from));
    };
    // Both orders are tried because they reach BerichtBestand with a different status, 1 or 3,
    // while the row still holds the refused message. The outcome has to be the same.
    for (const bool byHandFirst : {true, false}) {
        SCOPED_TRACE(byHandFirst ? "set to Ingediend before the file" : "set to Ingediend after the file");
        CustomerExec("delete from documenten; update wmo set Status = 0, Conv_Id = '', Traceer_Id = '', Payload = '', "
                     "BerichtId = '' where Ident = 7; update wmoreg set ProdAantal = 4, FactuurBedrag = 200 where Ident = 31");
        Peer::Reset();
        messages->Clear();
        ASSERT_EQ(engine.Verzend({7}), 1);
        const QString submitted = CustomerValue("select BerichtId from wmo where Ident = 7");
        // The municipality refuses it; the lines are corrected.
        CustomerExec("update wmo set Status = 3 where Ident = 7;"
                     "update wmoreg set ProdAantal = 5, FactuurBedrag = 250 where Ident = 31");
        // With status 1 and the old BerichtId the row looks like a submission waiting for its
        // answer. The corrected lines are what tells BerichtBestand that the stored message no
        // longer fits.
        if (byHandFirst) ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7}, 1));
        QTemporaryDir folder;
        messages->AnswerAll(ui::mrOk);
        const QString file = engine.BerichtBestand(7, folder.path() + "/");
        ASSERT_FALSE(file.isEmpty());
        if (!byHandFirst) ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7}, 1));
        const QString stored = CustomerValue("select BerichtId from wmo where Ident = 7");
        // An answer to the file is looked up by this identity. It has to equal the stored one and
        // differ from the refused message's, or the answer would miss the declaration or be taken
        // for one to the old message.
        EXPECT_EQ(fileIdentity(file), stored);
        EXPECT_NE(stored, submitted);
        EXPECT_TRUE(testsupport::ReadAll(file).contains("<iwmo:Bedrag>25000</iwmo:Bedrag>"));
        // Status 1 without VECOZO ids: submitted outside the link.
        EXPECT_EQ(Decl(7, "Status, Conv_Id, Traceer_Id"), "1||");
    }

    // Submitted, the answer not in yet, nothing changed: the file is that message.
    CustomerExec("delete from documenten; update wmo set Status = 0, Conv_Id = '', Traceer_Id = '', Payload = '', "
                 "BerichtId = '' where Ident = 7");
    Peer::Reset();
    ASSERT_EQ(engine.Verzend({7}), 1);
    // Identity and trace id in one string, so the comparison at the end shows that writing the
    // file changed neither. An answer can then still find the declaration by either one.
    const QString waiting = CustomerValue("select concat_ws('|', BerichtId, Traceer_Id) from wmo where Ident = 7");
    QTemporaryDir folder;
    messages->AnswerAll(ui::mrOk);
    const QString file = engine.BerichtBestand(7, folder.path() + "/");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(fileIdentity(file), waiting.section('|', 0, 0));
    EXPECT_EQ(CustomerValue("select concat_ws('|', BerichtId, Traceer_Id) from wmo where Ident = 7"), waiting);
}

// Another workstation claimed the declaration and has not stored its message yet: this one
// tells so and sends nothing; a claim left behind is given up by setting the status by hand.
TEST_F(DeclVecozoTest, ADeclarationClaimedElsewhereIsToldAndNotSent) {
    // A claim is a row with ids but no stored message yet. Status 0 alone would not set it apart
    // from a declaration free to be sent.
    CustomerExec("update wmo set Conv_Id = 'elders', Traceer_Id = 'elders' where Ident = 7");
    EXPECT_EQ(engine.Verzend({7}), 0);
    EXPECT_EQ(Submissions().size(), 0);
    EXPECT_EQ(Texts(ui::MessageKind::Warning),
              QStringList{"Declaratie 7 wordt op een andere werkplek naar Vecozo verzonden. Er is geen bericht verzonden. "
                          "Is dat niet zo, zet de status dan handmatig op \"Aangemaakt\" en verzend de declaratie opnieuw."});
    // The refused attempt leaves the other's claim as it was. Payload and BerichtId are wrapped in
    // coalesce because a NULL would drop out of the joined text.
    EXPECT_EQ(Decl(7, "Status, Traceer_Id, coalesce(Payload, ''), coalesce(BerichtId, '')"), "0|elders||");
    EXPECT_EQ(Count("documenten"), 0);

    // Setting status 0 gives up a claim that has no message behind it. Nothing was stored under
    // "elders", so the next send makes new ids.
    ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7}, 0));
    EXPECT_EQ(engine.Verzend({7}), 1);
    ASSERT_EQ(Submissions().size(), 1);
    EXPECT_NE(Submissions()[0].toObject().value("headers").toObject().value("TraceerId").toString(), "elders");
}

// Between the stored message and the status "Ingediend" the message is on its way: a second
// workstation that sends the declaration then, first or again after an unknown outcome, is told
// so and submits nothing; the first one's submission ends as ever.
TEST_F(DeclVecozoTest, ADeclarationBeingSubmittedElsewhereIsNotSubmittedASecondTime) {
    const QStringList elsewhere{"Declaratie 7 wordt op een andere werkplek naar Vecozo verzonden. Er is geen bericht "
                                "verzonden. Is dat niet zo, zet de status dan handmatig op \"Aangemaakt\" en verzend de "
                                "declaratie opnieuw."};
    // Sending for the first time and sending again after an unknown outcome both pass the moment
    // when the message is stored but not yet submitted, so both must mark it.
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "sent again after an unknown outcome" : "sent first");
        CustomerExec("delete from documenten; update wmo set Status = 0, Conv_Id = '', Traceer_Id = '', Payload = '', "
                     "BerichtId = '', Verzenden = NULL where Ident = 7");
        Peer::Reset();
        // Leaves a stored message with an unknown outcome behind, then lets the peer answer
        // normally, so the send below is a repeat under the same ids.
        if (retry) {
            Peer::Config(QJsonObject{{"submit", "other"}});
            EXPECT_EQ(engine.Verzend({7}), 0);
            Peer::Config(QJsonObject{{"submit", "same"}});
        }
        // 0 in the first pass and 1 in the retry pass, where the unknown submission already
        // counts.
        const int before = Submissions().size();
        // A second engine in the same process plays the other workstation. It shares just the
        // database row with the first, so whatever stops it must be stored there.
        TFWMODeclVecozo second;
        // Optional, so that a Submitting hook that is not called fails the comparison with false
        // below instead of looking like a refused send.
        std::optional<bool> secondSent;
        QStringList told;
        // Runs inside the first engine's Verzend, while its message is on the way. The warnings
        // are copied here because the outer call goes on afterwards and the check should see those
        // of the second engine alone.
        engine.Submitting = [&](int id) {
            messages->Clear();
            secondSent = second.VerzendDecl(id);
            told = Texts(ui::MessageKind::Warning);
        };
        messages->Clear();
        EXPECT_EQ(engine.Verzend({7}), 1);
        // The hook refers to variables of this loop pass. It has to be cleared before they go out
        // of scope, or the next Verzend would call into dead objects.
        engine.Submitting = nullptr;
        EXPECT_EQ(secondSent, false);
        EXPECT_EQ(told, elsewhere);
        ASSERT_EQ(Submissions().size(), before + 1);
        // The Verzenden mark is lifted once the submission has ended. If it stayed, the row would
        // keep looking as if it were being sent.
        EXPECT_EQ(Decl(7, "Status, Traceer_Id, Verzenden is null"),
                  "1|" + Submissions().last().toObject().value("headers").toObject().value("TraceerId").toString() + "|1");
    }

    // Another workstation's connection left the stored message marked as being sent.
    CustomerExec("update wmo set Status = 0, Conv_Id = 'elders', Traceer_Id = 'elders', Verzenden = now() where Ident = 7");
    // The row still holds the payload and identity from the last loop pass. That makes this a
    // stored message marked as being sent, unlike the bare claim without a message in the test
    // above.
    const int before = Submissions().size();
    messages->Clear();
    EXPECT_EQ(engine.Verzend({7}), 0);
    EXPECT_EQ(Texts(ui::MessageKind::Warning), elsewhere);
    EXPECT_EQ(Submissions().size(), before);
    // The refused attempt leaves the mark in place; the last 0 says Verzenden is not NULL.
    // Clearing it here would let a simple second try submit the message twice.
    EXPECT_EQ(Decl(7, "Status, Traceer_Id, Verzenden is null"), "0|elders|0");
    // Given up by hand: the stored message goes again under its own ids.
    ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7}, 0));
    // Setting the status by hand clears the mark but keeps the ids, because a message is stored
    // under them and may have arrived.
    EXPECT_EQ(Decl(7, "Traceer_Id, Verzenden is null"), "elders|1");
    EXPECT_EQ(engine.Verzend({7}), 1);
    ASSERT_EQ(Submissions().size(), before + 1);
    EXPECT_EQ(Submissions().last().toObject().value("headers").toObject().value("TraceerId").toString(), "elders");
}

// The submission succeeds and the update to status 1 fails after it. The declaration then counts
// as sent, the user is told to set the status by hand, and the ids stored beforehand turn a later
// send into a repeat of the same message.
TEST_F(DeclVecozoTest, ASubmissionWhoseStatusCannotBeStoredIsToldAsSentAndNeverBecomesASecondMessage) {
    // The trigger refuses just the updates that set status 1. Ids and message are stored at status
    // 0 before the call, so those updates pass and the fault strikes after the submission.
    CustomerExec("create trigger wmo_status_fails before update on wmo for each row begin "
                 "if new.Status = 1 then signal sqlstate '45000' set message_text = 'status geweigerd'; end if; end");
    EXPECT_EQ(engine.Verzend({7}), 1);
    ASSERT_EQ(Submissions().size(), 1);
    const QString trace = Submissions()[0].toObject().value("headers").toObject().value("TraceerId").toString();
    EXPECT_TRUE(Texts(ui::MessageKind::Error)
                    .contains("Declaratie 7 is verzonden naar Vecozo, maar de status kon niet worden opgeslagen. Zet de "
                              "status handmatig op \"Ingediend\"; verstuur de declaratie niet opnieuw."));
    // The log row holds the conversation id, so the submission can be traced even though the
    // declaration's own status does not show it.
    EXPECT_EQ(Count("syslog", "Mess like '<TFrWMO.VerzendDecl>: declaratie 7 ingediend met conversatie id " + trace + "%'"), 1);
    // The ids and message were stored before the call: answers find it, a retry repeats it.
    EXPECT_EQ(Decl(7, "Status, Traceer_Id"), "0|" + trace);
    const int docs = Count("documenten");
    CustomerExec("drop trigger wmo_status_fails");
    // The status is still 0, so Verzend takes it again; the stored ids and unchanged lines make it
    // a repeat rather than a new message.
    EXPECT_EQ(engine.Verzend({7}), 1);
    ASSERT_EQ(Submissions().size(), 2);
    EXPECT_EQ(Submissions()[1].toObject().value("headers").toObject().value("TraceerId").toString(), trace);
    EXPECT_EQ(Count("documenten"), docs);
    EXPECT_EQ(Decl(7, "Status"), "1");
}

// --- fetching answers ---------------------------------------------------------------------------------

TEST_F(DeclVecozoTest, EachAnswerResultGivesItsStatusAlertLogAndConfirmation) {
    // One answer to declaration 7 and what must come of it. The row starts with its alert on, so
    // "2|0" shows that approval switches the alert off, and "1|1" that nothing was touched.
    struct Case {
        const char* name;
        QString actie = "DeclarerenRetour";
        std::function<void(Antwoord&)> answer;
        int before = 1;        // the declaration's status before
        QString after;         // "Status|Alert"
        QString logLine;       // a line the entry holds ("" none beyond the common lines)
        bool confirmed = true;
        bool applied = true;   // RetourBericht stored
    };
    const Case cases[] = {
        {"1 all awarded", "DeclarerenRetour", [](Antwoord&) {}, 1, "2|0",
         "----------\rVan declaratie 7 zijn alle declaratieregels goed gekeurd en er is een factuur gemaakt.\r----------\r"},
        {"2 a line rejected", "DeclarerenRetour",
         [](Antwoord& a) {
             a.lines[1].second = "0233";
             a.toegekend = 20000;
         },
         1, "2|1", "zijn de volgende declaratieregels afgekeurd 7/32."},
        {"3 the awarded total differs", "DeclarerenRetour", [](Antwoord& a) { a.toegekend = 20000; }, 1, "2|1",
         "Er is een verschil tussen het declaratiebedrag"},
        {"4 the whole message rejected", "DeclarerenRetour", [](Antwoord& a) { a.code = "8888"; }, 1, "3|0",
         "Het declaratie-retour bericht bevat de volgende foutcode: "},
        {"5 another receiver", "DeclarerenRetour", [](Antwoord& a) { a.ontvanger = "11111111"; }, 1, "4|0",
         "Er is een fout opgetreden bij het inlezen van het declaratie retourbericht.\r"},
        {"0 not submitted", "DeclarerenRetour", [](Antwoord&) {}, 2, "2|1", "", false},
        {"content error", "InhoudelijkeFout", [](Antwoord&) {}, 1, "3|0", "goed gekeurd"},
        {"another municipality", "DeclarerenRetour", [](Antwoord& a) { a.afzender = "0344"; }, 1, "1|1", "", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case queues trace id "t325", so the record in vecozo_verwerkt must go first;
        // otherwise the later cases would count as already handled. The second update comes after
        // kSubmitted on purpose, because it replaces its status 1 by the case's own starting
        // status.
        CustomerExec(QString("delete from vecozo_verwerkt; delete from factreg; delete from factuur; delete from documenten;"
                             "update wmoreg set Error = 0, ErrorMsg = null; %1; update wmo set Status = %2, Alert = 1, "
                             "Log = 'oud\r', RetourBericht = null, FactNum = '', Fact_Id = 0 where Ident = 7")
                         .arg(kSubmitted)
                         .arg(c.before));
        Peer::Reset();
        Antwoord a;
        c.answer(a);
        // The reference is in capitals while the row holds 'trace-7', so every case also shows
        // that the lookup ignores case.
        Queue("WMO325", c.actie, "t325", "TRACE-7", Zip(DeclVecozoTestText(a)));
        messages->Clear();
        // True means the fetch was carried out, not that each message was processed; it also holds
        // for the cases that leave theirs at VECOZO.
        ASSERT_TRUE(engine.Ophalen());
        EXPECT_EQ(Decl(7), c.after);
        EXPECT_EQ(Confirmed(), c.confirmed ? QStringList{"t325"} : QStringList{});
        const QString log = LogOf(7);
        // The question has to be asked exactly where the message stays unconfirmed. A message kept
        // without asking, or asked about and then confirmed, fails here.
        const QStringList asked = Texts(ui::MessageKind::Error).filter("Wil je dit bericht later nogmaals opnieuw inlezen?");
        EXPECT_EQ(asked.isEmpty(), c.confirmed);
        if (!c.applied) {
            EXPECT_EQ(log, "oud\r") << "nothing is applied";
            EXPECT_EQ(Decl(7, "coalesce(RetourBericht, ''), FactNum"), "|");
            continue;
        }
        // A fetched message has two times in its first line, the message's own and the moment of
        // fetching, and it shows its own ids, not those of the submission.
        const QRegularExpression head("^Datum: " + kStamp + " / Opgehaald: " + kStamp + "\rBericht Status: " + c.actie +
                                      "\rConversatie id\\.: conv-t325\rTraceer id\\.: t325\r");
        EXPECT_TRUE(head.match(log).hasMatch()) << log.toStdString();
        // The new entry goes in front and ends with an empty line; the earlier log stays behind it
        // unchanged.
        EXPECT_TRUE(log.endsWith("\r\roud\r")) << log.toStdString();
        EXPECT_TRUE(c.logLine.isEmpty() || log.contains(c.logLine)) << log.toStdString();
        EXPECT_FALSE(log.contains('\n'));
        // Stored re-indented.
        EXPECT_TRUE(CustomerValue("select RetourBericht from wmo where Ident = 7").contains("\n  <wmo325:Header>"));
    }
}

// The database refuses the answer's invoice line: nothing of the answer is stored, it stays at
// VECOZO, and the fetch after the fault applies it once, whole.
TEST_F(DeclVecozoTest, AnAnswerWhoseInvoiceIsRefusedStaysAtVecozoAndAppliesWholeOnTheNextFetch) {
    // The trigger strikes at the insert into factreg, when other parts of the answer may already
    // be written. It works only if status, log, line errors, invoice and document share one
    // transaction with it.
    CustomerExec(QString(kSubmitted) + "; drop trigger if exists factreg_fails;"
                 "create trigger factreg_fails before insert on factreg for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    Antwoord a;
    a.lines[1].second = "0233";
    a.toegekend = 20000;
    Queue("WMO325", "DeclarerenRetour", "t325", "TRACE-7", Zip(DeclVecozoTestText(a)));
    messages->Clear();
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_EQ(Decl(7), "1|0");
    EXPECT_EQ(LogOf(7), "oud\r");
    EXPECT_EQ(CustomerValue("select concat_ws('|', Error, coalesce(ErrorMsg, '')) from wmoreg where Ident = 32"), "0|");
    // Counts cannot be negative, so a sum of 0 means all four tables are empty. An entry left in
    // vecozo_verwerkt would be the worst of them: the next fetch would just confirm the answer
    // without applying it.
    EXPECT_EQ(Count("factuur") + Count("factreg") + Count("documenten") + Count("vecozo_verwerkt"), 0);
    EXPECT_EQ(Confirmed(), QStringList{});
    EXPECT_EQ(Listed(), QStringList{"t325"});
    EXPECT_EQ(Texts(ui::MessageKind::Error).filter("kon niet worden opgeslagen in orvat. Het bericht blijft bij Vecozo").size(), 1);
    // A transaction left open would take in the statements that follow, and the next fetch could
    // not commit or undo its own work separately.
    EXPECT_FALSE(FData->DBConnection.InTransaction());

    CustomerExec("drop trigger factreg_fails");
    messages->Clear();
    // The message was not confirmed, so it is listed again and now applied from the start.
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_EQ(Decl(7), "2|1");
    EXPECT_EQ(Confirmed(), QStringList{"t325"});
    EXPECT_EQ(CustomerValue("select Error from wmoreg where Ident = 32"), "1");
    EXPECT_EQ(Count("factuur"), 1);
    EXPECT_EQ(CustomerValue("select sum(Prijs) + 0e0 from factreg"), "200");
    EXPECT_EQ(LogOf(7).count("Traceer id.: t325"), 1);
    EXPECT_TRUE(Texts(ui::MessageKind::Error).filter("nogmaals opnieuw inlezen").isEmpty());
}

// A whole-message rejection (9333) of a declaration already approved: nothing applied, the
// refusal told, and the fetch does not call every message fetched.
TEST_F(DeclVecozoTest, AWholeRejectionAfterApprovalIsRefusedAndTheFetchSaysSo) {
    // Status 2 is what makes the difference here: in the table above a whole rejection of a
    // declaration with status 1 moves it to 3.
    CustomerExec(QString(kSubmitted) + "; update wmo set Status = 2, Alert = 0 where Ident = 7");
    Antwoord a;
    a.code = "9333";
    Queue("WMO325", "DeclarerenRetour", "t9333", "trace-7", Zip(DeclVecozoTestText(a)));
    messages->Clear();
    messages->AnswerAll(ui::mrYes);
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_EQ(Decl(7), "2|0");
    // Both lines in one value, in order of Ident. "0|,0|" means neither has an error flag or text.
    EXPECT_EQ(CustomerValue("select group_concat(concat(Error, '|', coalesce(ErrorMsg, '')) order by Ident) from wmoreg where WMO_Id = 7"),
              "0|,0|");
    const QString code = "9333; " + CustomerValue("select Oms from wmo_code where RetourCode = '9333'");
    // The arguments are the message's trace id, the declaration, the code with its description
    // from wmo_code, and the name of the status it keeps.
    EXPECT_TRUE(Texts(ui::MessageKind::Error)
                    .contains(TFWMOBericht_ReadDeclRetour::kWholeRefused.arg("t9333", "7", code, "Gereed")));
    EXPECT_EQ(engine.Samenvatting(), "Er zijn 0 Vecozo berichten opgehaald en verwerkt. 1 bericht(en) zijn niet verwerkt.");
    EXPECT_EQ(Confirmed(), QStringList{});
}

// The same answer is fetched twice. Status 2 means it was not expected any more, so the user is
// asked each time: Yes leaves it unconfirmed and it comes back with the next fetch, No confirms it
// and it is gone.
TEST_F(DeclVecozoTest, AnAnswerToReadAgainStaysAtVecozoUnlessTheUserLetsItGo) {
    CustomerExec(QString(kSubmitted) + "; update wmo set Status = 2 where Ident = 7");
    Queue("WMO325", "DeclarerenRetour", "t1", "trace-7", Zip(DeclVecozoTestText({})));
    messages->AnswerAll(ui::mrYes);
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_EQ(Listed(), QStringList{"t1"});
    EXPECT_EQ(engine.Samenvatting(), "Er zijn 0 Vecozo berichten opgehaald en verwerkt. 1 bericht(en) zijn niet verwerkt.");
    EXPECT_TRUE(Texts(ui::MessageKind::Error)
                    .contains("Er is iets misgegaan bij het inlezen van dit retourbericht van declaratie: 7. Wil je dit "
                              "bericht later nogmaals opnieuw inlezen?"));
    messages->AnswerAll(ui::mrNo);
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_EQ(Listed(), QStringList{});
    EXPECT_EQ(Confirmed(), QStringList{"t1"});
}

// A status message is tied to its submission by the trace id it answers. A match with action
// Afkeuren rejects the declaration, even if its content cannot be read. Without a match, or with
// another action, the declaration stays as it was and the message is still confirmed, with an
// error that sends the user to the website.
TEST_F(DeclVecozoTest, StatusMessagesRejectTheSubmissionWithTheirNoticesOrAreStillConfirmed) {
    struct Case {
        const char* name;
        QString actie = "Afkeuren";
        QString antw = "TRACE-7";
        QJsonObject payload;
        QString after;      // "Status|Alert"
        QString lines;      // after the common lines
        bool confirmed = true;
        QString error;      // the message the user gets, "" none
    };
    // The failed download is the one case left unconfirmed: the declaration is rejected, since the
    // listing already says so, but the notices were not received. In the last two cases "1|1" is
    // the starting state.
    const Case cases[] = {
        {"notices", "Afkeuren", "TRACE-7", Zip(kNotices), "3|1",
         "   - Code: AF001\r   - Omschrijving: Bericht afgekeurd\r   - Toelichting: Ongeldige gemeentecode\r"
         "   - Code: AF002\r   - Omschrijving: Dubbel\r   - Toelichting: Al ontvangen\r", true, ""},
        {"undecodable", "Afkeuren", "TRACE-7", Zip("dit is geen statusbericht"), "3|1",
         "   - Code: Geen geldige code gevonden!\r", true, ""},
        {"failed download", "Afkeuren", "TRACE-7", QJsonObject{{"kind", "404"}}, "3|1",
         "   - Het downloaden van het bericht is mislukt!\r", false,
         "Er is een fout opgetreden bij het downloaden van het WMO323-bericht (t323) van 01-12-2026 10:00:00.\rDit "
         "bericht kun je op de Vecozo-website bekijken."},
        {"no match", "Afkeuren", "onbekend", Zip(kNotices), "1|1", "", true,
         "Het WMO323-bericht (t323) van 01-12-2026 10:00:00 is niet gevonden in orvat.\rDit bericht is afgekeurd en kun "
         "je op de Vecozo-website bekijken."},
        {"unexpected action", "Goedkeuren", "TRACE-7", Zip(kNotices), "1|1", "", true,
         "Het WMO323-bericht (t323) van 01-12-2026 10:00:00 bevat een onverwachte actie: Goedkeuren!\rDit bericht kun "
         "je op de Vecozo-website bekijken."},
    };
    // The listed time in the machine's zone, as the messages show it.
    const QString shown = QDateTime::fromString("2026-12-01T10:00:00+01:00", Qt::ISODate).toLocalTime().toString("dd-MM-yyyy hh:mm:ss");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace id "t323" returns in every case, so its record in vecozo_verwerkt is removed
        // first. The alert starts on, which lets "1|1" stand for an untouched row.
        CustomerExec(QString("delete from vecozo_verwerkt; delete from syslog; %1; update wmo set Alert = 1, Log = 'oud\r' "
                             "where Ident = 7").arg(kSubmitted));
        Peer::Reset();
        Queue("WMO323", c.actie, "t323", c.antw, c.payload);
        messages->Clear();
        ASSERT_TRUE(engine.Ophalen());
        EXPECT_EQ(Decl(7), c.after);
        EXPECT_EQ(Confirmed(), c.confirmed ? QStringList{"t323"} : QStringList{});
        QString error = c.error;
        // The table is written with the clock time of +01:00. In another zone the user sees
        // another time, so the expected text is adjusted before it is compared.
        error.replace("01-12-2026 10:00:00", shown);
        if (!error.isEmpty()) {
            EXPECT_TRUE(Texts(ui::MessageKind::Error).contains(error)) << Texts(ui::MessageKind::Error).join("\n").toStdString();
        }
        if (c.lines.isEmpty()) {
            EXPECT_EQ(LogOf(7), "oud\r");
            continue;
        }
        if (c.antw == "onbekend") {
            EXPECT_EQ(Count("syslog", "Mess = '<TFrWMO.VerwerkBericht323>: Declaratie bericht niet gevonden in orvat met "
                                      "TraceerId: onbekend'"),
                      1);
        }
        // The expected lines are escaped because they hold dots and other characters with a
        // meaning in a pattern. They end with their own line end, so the one added behind them
        // gives the empty line between the entries.
        const QRegularExpression entry("^Datum: " + kStamp + " / Opgehaald: " + kStamp +
                                       "\rBericht Status: Afkeuren\rConversatie id\\.: conv-t323\rTraceer id\\.: t323\r" +
                                       QRegularExpression::escape(c.lines) + "\roud\r$");
        EXPECT_TRUE(entry.match(LogOf(7)).hasMatch()) << LogOf(7).toStdString();
    }
}

// One family is switched off and an old message is queued for the other. That shows which lists
// are requested, that status messages come before answers, and that a message from before the
// link's start is confirmed without being applied.
TEST_F(DeclVecozoTest, TheListsComeInTheirOrderOnlyForTheEnabledFamiliesAndFromTheLinksStart) {
    CustomerExec(QString(kSubmitted) + "; update syspar set Vecozo_WMO = 0, Vecozo_JW = 1");
    ReloadSettings();
    // Before the link's start: let go unread, not counted.
    Queue("JW325", "DeclarerenRetour", "oud", "trace-7", Zip(DeclVecozoTestText({})), "2025-12-31T10:00:00+01:00");
    ASSERT_TRUE(engine.Ophalen());
    QStringList lists;
    // The peer records every request, confirmations included, so the list requests are picked out
    // by their operation.
    for (const QJsonValue& r : Peer::State().object().value("requests").toArray())
        if (r.toObject().value("operation").toString() == "OphalenLijstBerichten")
            lists << r.toObject().value("berichttype").toString() + "/" + r.toObject().value("berichtsubtype").toString();
    EXPECT_EQ(lists, (QStringList{"JW/JW323", "JW/JW325"}));
    EXPECT_EQ(Confirmed(), QStringList{"oud"});
    // The old message answers 'trace-7' and would have approved the declaration, yet it stays
    // submitted: the date is judged before the content.
    EXPECT_EQ(Decl(7), "1|0");
    EXPECT_EQ(engine.Samenvatting(), TFWMODeclVecozo::kGeenNieuwe);
    EXPECT_EQ(CustomerValue("select Vecozo_Decl > '2026-11-02' from syspar"), "1");

    CustomerExec("update syspar set Vecozo_JW = 0");
    ReloadSettings();
    messages->Clear();
    // With both families off there is nothing to ask for. Ophalen returns false here, unlike a
    // fetch that ran and met failures, and the user is told why.
    EXPECT_FALSE(engine.Ophalen());
    EXPECT_EQ(Texts(ui::MessageKind::Error), QStringList{TFWMODeclVecozo::kNietGeactiveerd});
}

// The answer is applied and then its confirmation fails. The summary calls it not processed, the
// fetch time stays, and the next fetch has to recognise the message as applied and just confirm
// it.
TEST_F(DeclVecozoTest, TheSummaryCountsOnlyWhatWasAppliedAndConfirmedAndALostConfirmationAppliesNothingTwice) {
    CustomerExec(kSubmitted);
    Queue("WMO325", "DeclarerenRetour", "t1", "trace-7", Zip(DeclVecozoTestText({})));
    Peer::Config(QJsonObject{{"confirm", "fault"}});
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_EQ(engine.Samenvatting(),
              "Er zijn 0 Vecozo berichten opgehaald en verwerkt. 1 bericht(en) konden niet worden verwerkt en blijven bij "
              "Vecozo staan; haal de berichten later nogmaals op.");
    EXPECT_EQ(CustomerValue("select Vecozo_Decl = '2026-11-01 08:00:00' from syspar"), "1");
    EXPECT_EQ(Decl(7), "2|0");
    // Kept to compare in full after the second fetch; a repeated application would put another
    // entry in front.
    const QString log = LogOf(7);

    // The next fetch only confirms it: no second log entry, invoice or document.
    const int docs = Count("documenten");
    Peer::Config(QJsonObject{{"confirm", "ok"}});
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_EQ(engine.Samenvatting(), "Alle (1) Vecozo berichten  zijn opgehaald.");
    EXPECT_EQ(LogOf(7), log);
    EXPECT_EQ(Count("documenten"), docs);
    EXPECT_EQ(Count("factuur"), 1);
    EXPECT_EQ(CustomerValue("select Vecozo_Decl > '2026-11-02' from syspar"), "1");

    // A failed list request stops the fetch: no summary, the fetch time kept.
    CustomerExec("update syspar set Vecozo_Decl = '2026-11-01 08:00:00'");
    // The fault is now in asking for the list, before any message is seen. Ophalen still returns
    // true, so LijstMislukt is what tells the caller that the result is incomplete.
    Peer::Config(QJsonObject{{"list", "fault"}});
    ASSERT_TRUE(engine.Ophalen());
    EXPECT_TRUE(engine.LijstMislukt);
    EXPECT_EQ(engine.Samenvatting(), "");
    EXPECT_EQ(CustomerValue("select Vecozo_Decl = '2026-11-01 08:00:00' from syspar"), "1");
    int lists = 0;
    for (const QJsonValue& r : Peer::State().object().value("requests").toArray())
        if (r.toObject().value("operation").toString() == "OphalenLijstBerichten" && r.toObject().contains("fault")) ++lists;
    EXPECT_EQ(lists, 1) << "the other lists are not asked for";
}

// --- message files and the status by hand ----------------------------------------------------------

TEST_F(DeclVecozoTest, AMessageFileIsWrittenInTheChosenFolderAndItsAnswerFileIsReadBack) {
    // The commissioner's name holds path separators and a step upwards. Used unchanged in a file
    // name it would lead out of the chosen folder.
    CustomerExec("update opdrachtgevers set Naam = '../Gemeente/Amsterdam' where Ident = 3");
    QTemporaryDir root;
    // The chosen folder lies one level below the root, so a file that climbs out by "../" ends up
    // where the check on the root's files sees it.
    ASSERT_TRUE(QDir(root.path()).mkdir("keuze"));
    const QString folder = root.path() + "/keuze/";
    const QString file = engine.BerichtBestand(7, folder);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).absolutePath(), root.path() + "/keuze");
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(Decl(7, "Status"), "0") << "writing a file sends nothing";

    // The commissioner submitted it by hand; its answer, read from a file, finds it by the
    // identity the file carries.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QRegularExpressionMatch id = QRegularExpression("<iwmo:Identificatie>([^<]+)</iwmo:Identificatie>").match(text);
    ASSERT_TRUE(id.hasMatch());
    // The answer is meant for a submitted declaration. Left at status 0, the row would not be in
    // the state in which an approval is processed normally.
    ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7}, 1));
    Antwoord a;
    // The default reference "42_7" belongs to kSubmitted, which this test does not use; the file
    // carries its own identity.
    a.declaratie = id.captured(1);
    const QString answer = root.path() + "/antwoord.xml";
    testsupport::WriteFile(answer, DeclVecozoTestText(a).toUtf8());
    // Stands in for the file dialog. The path is captured by value because the function stays
    // behind in the shared instance after this test's variables are gone.
    TFWMOBericht_ReadDeclRetour::Instance()->ChooseFiles = [answer] { return QStringList{answer}; };
    EXPECT_EQ(TFWMOBericht_ReadDeclRetour::Instance()->ReadIn(), 1);
    EXPECT_EQ(Decl(7), "2|0");
}

TEST_F(DeclVecozoTest, AStatusSetByHandIsLoggedAndClearsTheAlertOnlyForCreatedSubmittedOrRejected) {
    // Declaration 8 gets a NULL log on purpose: in SQL, joining text to NULL gives NULL, which
    // would lose the new entry without an error.
    CustomerExec("update wmo set Status = 2, Alert = 1 where Ident in (7, 8); update wmo set Log = null where Ident = 8");
    ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7, 8}, 4));
    // Fout leaves the alert on, unlike the change to Afgekeurd further down, which turns it off.
    EXPECT_EQ(Decl(7), "4|1");
    EXPECT_EQ(Decl(8), "4|1");
    const QRegularExpression entry("^Datum: " + kStamp + "\rBerichtstatus handmatig aangepast van: Gereed naar Fout\r\r");
    EXPECT_TRUE(entry.match(LogOf(7)).hasMatch()) << LogOf(7).toStdString();
    EXPECT_TRUE(LogOf(7).endsWith("\r\roud\r"));
    EXPECT_TRUE(entry.match(LogOf(8)).hasMatch());
    ASSERT_TRUE(TFWMODeclVecozo::SetStatus({7}, 3));
    EXPECT_EQ(Decl(7), "3|0");
    // The second change stands in front of the first, and the old status it names is the one set
    // by hand just before.
    EXPECT_TRUE(LogOf(7).contains("van: Fout naar Afgekeurd\r\rDatum: "));
}

}  // namespace
