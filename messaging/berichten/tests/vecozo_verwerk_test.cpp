// Fetching and processing received messages against the VECOZO test peer, MariaDB and the
// document store on sshd: the dispatch, what is confirmed when, the outbox and inbox rows, the
// allocations and requests moved, reading allocations in with their 302, the answers with their
// 320, and the maintenance command that feeds saved messages through the same processing.
#include "messaging/berichten/fr_vecozo_berichten.h"
#include "messaging/readers/read_antw.h"
#include "messaging/readers/read_toewijzing.h"
#include "messaging/vecozo_api.h"
#include "messaging/vecozo_berichten.h"

#include "clients/dossier_parts/edit_eval.h"
#include "clients/dossier_parts/edit_pp.h"
#include "core/ui/notes.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "indications/allocations/insert_toewijzing.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/berichten/edit_bericht.h"
#include "messaging/readers/tests/reader_fixture.h"
#include "messaging/tests/vecozo_peer.h"
#include "messaging/writer/tests/writer_fixture.h"
#include "platform/ui/tab_pager.h"
#include "startup/onderhoud.h"

#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using testsupport::TestEnv;
using vecozotest::Peer;
namespace drive = ui::drive;

// The client certificate's password, name and provider code must agree across the set-up:
// InstallClient stores the first two for the connection, and syspar gets the same certificate name
// together with kAgb.
const QByteArray kPass = "Vz-geheim#1";
const QString kCertName = QStringLiteral("VZTEST00000001 - 01-01-2026");
// Matches the Ontvanger in the allocation and answer fixtures, so messages count as addressed to
// this provider. The tests for another provider replace this number with 11112222 in the message
// and leave syspar alone.
const QString kAgb = QStringLiteral("98765432");

// Reads a saved message from the readers' own test data, so a change to one of those files also
// changes the expectations here, such as the name "Toewijzing Berg, A" or the number 4000901.
QString Data(const QString& name) {
    return QString::fromUtf8(
        testsupport::ReadAll(TestEnv::Get().SourceDir() + "/messaging/readers/tests/data/" + name));
}

// The allocation fixture with its known product only (4000901, 07A02) for client 2.
QString Allocation(const QMap<QString, QString>& replace = {}) {
    QString x = Data("wmo301_twee_producten.xml");
    // Cuts from the first product's opening tag up to the second one's, which leaves the second
    // product as the only one. The fixture must hold at least two products for this; the search
    // from + 1 keeps the second indexOf from finding the first tag again.
    const int from = x.indexOf("<wmo301:ToegewezenProduct>");
    const int to = x.indexOf("<wmo301:ToegewezenProduct>", from + 1);
    x.remove(from, to - from);
    // The replacements run after the cut, in key order, and each one changes every occurrence of
    // its key. A key therefore carries enough of the surrounding tag, such as
    // "<wmo301:Ontvanger>98765432<", to hit one place only.
    for (auto it = replace.begin(); it != replace.end(); ++it) x.replace(it.key(), it.value());
    return x;
}

// A retour with just an identity and at most one code. With an empty code the whole RetourCodes
// element is left out rather than written empty, which is how the case "46_602" tests a retour
// that names no code.
QString Retour(const QString& identificatie, const QString& code) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Bericht><Header><BerichtIdentificatie><Identificatie>" +
           identificatie + "</Identificatie></BerichtIdentificatie>" +
           (code.isEmpty() ? QString() : "<RetourCodes><RetourCode>" + code + "</RetourCode></RetourCodes>") +
           "</Header></Bericht>";
}

// A status message with one notice. Its three texts come back as separate log lines in the
// rejection tests, and RetourBericht is compared with this string literally, so a change here must
// be followed there.
const QString kStatus = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MeldingCollection><Melding><Code>AF001</Code><Omschrijving>Bericht "
    "afgekeurd</Omschrijving><Toelichting>Ongeldige gemeentecode</Toelichting></Melding></MeldingCollection>");

// Writes a local time with its explicit UTC offset, for example 2026-12-01T10:00:00+01:00 in a
// zone one hour ahead. Without the offset the text would not say which moment is meant, and the
// start date test compares moments one second apart.
QString Iso(const QDateTime& d) { return d.toOffsetFromUtc(d.offsetFromUtc()).toString(Qt::ISODate); }

// The common ground of the tests: each puts messages at the peer with Queue and usually outbox
// rows with AddOut, opens the window, fetches, and then checks two sides. The database side is
// read with Out, In and Count, the peer's side with Confirmed, StillListed and Submissions.
// Messages shown to the user are caught by the scripted messages and read with Errors and Infos.
class VecozoVerwerkTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        // Returning from the base SetUp does not end this one, so a skip or fatal failure there
        // has to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
        // The trigger goes first, because one left by an aborted test would refuse the writes that
        // follow. Vecozo_Vanaf lies before the default time of receipt, 1 December 2026, so
        // messages are processed unless a test moves it. Vecozo_Bericht is the earlier fetch time
        // that the label shows as "01-12-2026 08:30:05" as long as no fetch has completed.
        CustomerExec(
            QStringLiteral(
                "drop trigger if exists allocation_fails; delete from vecozo_in; delete from vecozo_verwerkt; delete from vecozo_antwoord; delete from verzoek; delete from verzoektw; delete from syslog;"
                "delete from ondersteuning; delete from product_tarief; delete from zin; delete from omd;"
                "delete from notes; delete from eval; delete from regios; delete from groep_regios;") +
            QString::fromUtf8(readertest::kAllocatable) +
            QStringLiteral(
                "update syspar set Vecozo_Cert='%1', Vecozo_Test=0, Vecozo_LogLevel=0, Vecozo_Rol=0, "
                "AGBCode='%2', BdrNaam='Zorg BV', Vecozo_WMO=1, Vecozo_JW=1, Vecozo_Vanaf='2026-01-01', "
                "Vecozo_Bericht='2026-12-01 08:30:05'")
                .arg(kCertName, kAgb));
        // The settings object is rebuilt after syspar is written. A test that changes the link's
        // dates or families later repeats these three lines before its next fetch, since the
        // object made here dates from before that change.
        delete FSettings;
        FSettings = new TFSettings;
        FSettings->FirstInit(Host());
        // Closes a query that may still be open from an earlier test, so that its next use starts
        // from the rows just written.
        if (FData->QOpdr) FData->QOpdr->Close();

        // Uses the same name as Vecozo_Cert in syspar above. The assertion is fatal, so if the
        // certificates can't be installed the test body is not run, while TearDown still is.
        ASSERT_TRUE(vecozotest::InstallClient(TFInstallSettings::FileName(), InstallPath("certificates/vecozo-ca.pem"),
                                              InstallPath("certificates/vecozo.pem"), kCertName, kPass));
        // Answers questions with yes, so no dialog waits for a user, and keeps what was shown. A
        // test that wants another answer calls AnswerAll again, as the one with the refused
        // document does.
        messages = std::make_unique<ui::ScriptedMessages>();
        messages->AnswerAll(ui::mrYes);
    }
    // Deleting a null pointer does nothing, so this also serves tests that never opened a window.
    // The globals are set back to null because the next test, and the loop over the answers, take
    // a null pointer to mean that nothing is open yet.
    void TearDown() override {
        delete FVecozoBerichten;
        FVecozoBerichten = nullptr;
        delete FEditBericht;
        FEditBericht = nullptr;
        delete FVecozoAPI;
        FVecozoAPI = nullptr;
        delete FOnderhoud;
        FOnderhoud = nullptr;
        delete FWMOBericht_ReadAntw;
        FWMOBericht_ReadAntw = nullptr;
        readertest::FreeAllocationReader();
        // Released after the windows, so that a message shown while they are destroyed would still
        // be caught.
        messages.reset();
        // The trigger sits in the database and would outlive the test if an assertion ended it
        // early, so it is dropped here as well as in SetUp.
        CustomerExec("drop trigger if exists allocation_fails");
        WriterDbTest::TearDown();
    }

    // Makes the API object before the window and starts the window before handing out its frame.
    // Call it at most once in a test: a second call would overwrite both globals and lose the
    // first objects. The reference stays good until TearDown deletes the window.
    TFrVecozoBerichten& Open() {
        FVecozoAPI = new TFVecozoAPI;
        FVecozoBerichten = new TFVecozoBerichten;
        FVecozoBerichten->Start();
        return *FVecozoBerichten->Frame();
    }

    // Describes one message as the peer will list it. The defaults make a WMO message from sender
    // 0363 received on 1 December 2026 at 10:00, which is why the expected logs and errors show
    // "01-12-2026 10:00:00". The setters return the object itself so that calls can be chained.
    struct Listed {
        QString family = "WMO";
        QString subtype;
        QString actie;
        QString payload;  // what the download serves
        QString antw;     // AlsAntwoordOp
        QString trace;    // "" for a new one
        QString ontvangen = Iso(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
        QString code = "0363";
        QString conv;
        bool fails = false;  // the download answers 404
        Listed& Family(const QString& v) {
            family = v;
            return *this;
        }
        Listed& Subtype(const QString& v) {
            subtype = v;
            return *this;
        }
        Listed& Actie(const QString& v) {
            actie = v;
            return *this;
        }
        Listed& Payload(const QString& v) {
            payload = v;
            return *this;
        }
        Listed& Antw(const QString& v) {
            antw = v;
            return *this;
        }
        Listed& Trace(const QString& v) {
            trace = v;
            return *this;
        }
        Listed& Ontvangen(const QString& v) {
            ontvangen = v;
            return *this;
        }
        Listed& Code(const QString& v) {
            code = v;
            return *this;
        }
        Listed& Conv(const QString& v) {
            conv = v;
            return *this;
        }
        Listed& Fails() {
            fails = true;
            return *this;
        }
    };
    // The chain works on a temporary, which lives until the end of the full expression; that is
    // long enough for Queue, which takes it by const reference and keeps nothing of it.
    static Listed Msg() { return {}; }
    // Queues one message at the peer; its download address.
    static QString Queue(const Listed& m) {
        QJsonObject msg{{"subtype", m.subtype},
                        {"actie", m.actie},
                        {"ontvangen_op", m.ontvangen},
                        {"afzender_code", m.code},
                        {"als_antwoord_op", m.antw}};
        // An empty trace or conversation id is left out of the request altogether, so that the
        // peer is not given an empty one. The id of the message answered, in contrast, is passed
        // on even when empty, since tests rely on a message that names none.
        if (!m.trace.isEmpty()) msg.insert("traceer_id", m.trace);
        if (!m.conv.isEmpty()) msg.insert("conversatie_id", m.conv);
        // A failing message is listed like any other; only its download answers 404. The address
        // returned by Queue can be given another payload later through "/payload", which is how a
        // download that failed is made to succeed.
        msg.insert("payload",
                   m.fails ? QJsonObject{{"kind", "404"}} : QJsonObject{{"kind", "zip"}, {"text", m.payload}});
        // One message goes in per call, so the first address in the reply belongs to it.
        const QJsonDocument r =
            Peer::Control("/queue", QJsonObject{{"berichttype", m.family}, {"messages", QJsonArray{msg}}});
        return r.object().value("urls").toArray().at(0).toString();
    }
    // An outbox row submitted with this trace id.
    int AddOut(const QString& type, int status, const QString& trace, int indId = 0, int client = 0) {
        // The log starts as "oud" with a carriage return. New entries are expected above the old
        // text, so a log that ends in "oud" shows the earlier text was kept, and a log equal to it
        // shows nothing was written. The conversation id is derived from the trace id: trace "s-1"
        // gives "conv-s-1".
        CustomerExec(QStringLiteral("insert into vecozo_out (Aangemaakt, Datum, PayLoad, BerichtType, Naam, Client_Id, "
                                    "Ind_Id, Opdr_Id, Status, Conv_Id, Traceer_Id, Log, RetourBericht) values (now(), "
                                    "now(), '<b/>', '%1', 'Bericht', %2, %3, 3, %4, 'conv-%5', '%5', 'oud\r', '')")
                         .arg(type)
                         .arg(client)
                         .arg(indId)
                         .arg(status)
                         .arg(trace));
        // The highest Ident is the row just added, because nothing else writes to the outbox
        // between the two statements.
        return CustomerValue("select max(Ident) from vecozo_out").toInt();
    }
    // The column is placed in the query as text and the value comes back as text, so dates appear
    // in the form "2026-12-01T10:00:00.000" and numbers need toInt.
    static QString Out(int ident, const QString& column) {
        return CustomerValue(QStringLiteral("select %1 from vecozo_out where Ident = %2").arg(column).arg(ident));
    }
    // Finds the inbox row by trace id. It expects one row per trace id, a rule the tests about
    // repeated deliveries check with a count of 1.
    static QString In(const QString& trace, const QString& column) {
        return CustomerValue(QStringLiteral("select %1 from vecozo_in where Traceer_Id = '%2'").arg(column, trace));
    }
    // Lists the confirmations in the order the peer took them, repeats included: a message
    // confirmed on two deliveries appears twice. Tests that don't care about the order sort the
    // list first.
    static QStringList Confirmed() {
        QStringList out;
        for (const QJsonValue& v : Peer::State().object().value("confirmed").toArray()) out << v.toString();
        return out;
    }
    // Collects the trace ids over the families' queues and sorts them, so that the order of
    // families and messages plays no part in a comparison. A list to compare with must be sorted
    // too.
    static QStringList StillListed() {
        QStringList out;
        const QJsonObject queue = Peer::State().object().value("queue").toObject();
        for (const QString& family : queue.keys())
            for (const QJsonValue& v : queue.value(family).toArray())
                out << v.toObject().value("traceer_id").toString();
        out.sort();
        return out;
    }
    // Holds every submission the peer recorded, including those it was told to answer with a fault
    // or HTTP 500. A failed attempt therefore counts, and the tests on sending again see two
    // entries for one answer.
    static QJsonArray Submissions() { return Peer::State().object().value("submissions").toArray(); }
    // Gives the error texts in the order shown since the messages were last cleared. Tests with
    // several steps clear them in between, otherwise an earlier error would still be in the list.
    QStringList Errors() const {
        QStringList out;
        for (const ui::ShownMessage& m : messages->Shown())
            if (m.kind == ui::MessageKind::Error) out << m.text;
        return out;
    }
    QStringList Infos() const {
        QStringList out;
        for (const ui::ShownMessage& m : messages->Shown())
            if (m.kind == ui::MessageKind::Information) out << m.text;
        return out;
    }
    // The fetch with the indication editor accepted for each allocation read in meanwhile.
    bool Fetch(TFrVecozoBerichten& f) { return f.BOntvangenClick(); }
    // Reads the inbox row of trace in, the indication editor accepted dialogs times.
    bool ReadIn(TFrVecozoBerichten& f, const QString& trace, int dialogs) {
        // InlezenToewijzing takes no argument and works on the row the inbox query stands on. The
        // list is therefore refreshed first, to include rows just fetched, and then moved to the
        // wanted trace id.
        f.RefreshIn();
        EXPECT_TRUE(f.QIn->Locate("Traceer_Id", trace));
        ui::ModalDriver driver;
        // Each expected editor is accepted once through its OK button. The check on Pending fails
        // when fewer editors opened than expected, so a count of 1 proves that the editor did come
        // up.
        for (int i = 0; i < dialogs; ++i) driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& e) { drive::Click(e.BOK); });
        const bool ok = f.InlezenToewijzing();
        EXPECT_EQ(driver.Pending(), 0);
        return ok;
    }

    // Exists from the end of SetUp until TearDown. It is still empty when SetUp stopped early,
    // which reset() allows.
    std::unique_ptr<ui::ScriptedMessages> messages;
};

TEST_F(VecozoVerwerkTest, EachSubtypeGoesToItsProcessingAndOthersStayListed) {
    struct Case {
        QString subtype;
        QString actie;
        QString outType;  // the outbox row answered; "" for none
        QString payload;
        // 3 for a rejected message, 2 for a start or stop that was accepted. An accepted request
        // stays at 1, since the retour only says it arrived; a later allocation or answer decides
        // it.
        int outStatus;  // what the processing made of it
    };
    const QString accepted = Retour("42_1", "0200");
    QList<Case> cases;
    for (const QString fam : {"WMO", "JW"}) {
        // A rejection has the subtype of the message it rejects, so the outbox row gets the same
        // type as the message queued.
        for (const char* n : {"302", "305", "307", "315", "317", "320"})
            cases.append({fam + n, "Afkeuren", fam + n, kStatus, 3});
        // A retour has a subtype of its own, one higher than the message it answers: 306 belongs
        // to a 305 in the outbox, 318 to a 317.
        cases.append({fam + "306", "StartOndersteuningRetour", fam + "305", accepted, 2});
        cases.append({fam + "308", "StopOndersteuningRetour", fam + "307", accepted, 2});
        cases.append({fam + "316", "VerzoekToewijzingRetour", fam + "315", accepted, 1});
        cases.append({fam + "318", "VerzoekWijzigingRetour", fam + "317", accepted, 1});
    }
    QList<int> rows;
    QStringList traces;
    int n = 0;
    for (const Case& c : cases) {
        // Sent ids and message ids share one running number, so row i, trace i and case i belong
        // together in the checks below.
        const QString sent = QStringLiteral("sent-%1").arg(++n);
        rows << AddOut(c.outType, 1, sent);
        traces << QStringLiteral("msg-%1").arg(n);
        Queue(Msg()
                  .Family(c.subtype.startsWith("JW") ? "JW" : "WMO")
                  .Subtype(c.subtype)
                  .Actie(c.actie)
                  .Payload(c.payload)
                  .Antw(sent)
                  .Trace(traces.last()));
    }
    // The same allocation text goes in under both families, each with its own trace id, and is
    // expected to give two inbox rows.
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace("alloc-1"));
    Queue(Msg().Family("JW").Subtype("JW301").Actie("Toewijzen").Payload(Allocation()).Trace("alloc-2"));
    // Answers the reader refuses are dealt with all the same.
    Queue(Msg().Subtype("WMO319").Actie("Antwoord").Payload("<x/>").Trace("antw-1"));
    // The last two of the messages queued here, the 325 and the subtype in lower case, are the
    // ones expected to stay listed at the end.
    Queue(Msg().Family("JW").Subtype("JW319").Actie("Antwoord").Payload("<x/>").Trace("antw-2"));
    Queue(Msg().Subtype("WMO325").Actie("Declaratie").Payload("<x/>").Trace("decl-1"));
    Queue(Msg().Family("JW").Subtype("wmo301").Actie("Toewijzen").Payload("<x/>").Trace("lower-1"));

    TFrVecozoBerichten& f = Open();
    // Asks isHidden rather than isVisible: a button in a window that was never shown is not
    // visible, even when nothing has hidden it.
    ASSERT_FALSE(f.BOntvangen->isHidden());
    EXPECT_EQ(f.BOntvangen->text(), "Vecozo berichten ophalen");
    EXPECT_TRUE(f.BOntvangenClick());

    // Checks the row's new status together with its confirmation, so that a message processed but
    // left at the peer fails here too.
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].subtype.toStdString());
        EXPECT_EQ(Out(rows[i], "Status").toInt(), cases[i].outStatus);
        EXPECT_TRUE(Confirmed().contains(traces[i]));
    }
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id in ('alloc-1', 'alloc-2') and Status = 0"), 2);
    EXPECT_EQ(In("alloc-2", "BerichtType"), "JW301");
    // Neither downloaded nor confirmed: the declarations fetch their answers themselves.
    EXPECT_TRUE(Confirmed().contains("antw-1"));
    EXPECT_TRUE(Confirmed().contains("antw-2"));
    // The two messages without processing are left at the peer. They also don't count in the
    // summary below: 2 families with 10 cases each make 20, plus two allocations and two answers
    // is 24.
    EXPECT_EQ(StillListed(), QStringList({"decl-1", "lower-1"}));
    EXPECT_EQ(Infos(),
              QStringList({QStringLiteral("Alle (%1) Vecozo-berichten zijn opgehaald.").arg(cases.size() + 4)}));
    // The fixed text is 21 characters long including the final space; the time after it depends on
    // the run. The next check only asks that it is no longer the time from the set-up.
    EXPECT_EQ(f.LOntvangen->text().left(21), "Berichten opgehaald: ");
    EXPECT_NE(f.LOntvangen->text(), "Berichten opgehaald: 01-12-2026 08:30:05");
    // The badge counts the two unread allocations. The status messages, retours and answers
    // changed outbox rows and add nothing to it.
    EXPECT_EQ(f.PageControl->Badge(f.TSOntvangen), 2);
}

TEST_F(VecozoVerwerkTest, ARejectionUndoesWhatTheRejectedMessageStarted) {
    // Allocation 501 has a start on its way and 502 a stop, each tied to its outbox row through
    // Ind_Id. For the 315 the same column holds the request's Ident, 503. The date 2000-01-01
    // stands for no date in these columns.
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, twStatus, twGestart,"
        " twTijdGestopt, twGestopt) values (501, 1, 0, 3, 'T-1', 4, '2026-11-01', '2000-01-01', '2000-01-01'),"
        " (502, 1, 0, 3, 'T-2', 7, '2026-10-01', '2026-11-10', '2026-11-15');"
        "insert into verzoek (Ident, Client_Id, Referentie, Status) values (503, 1, 'VZ-1', 1);");
    const int start = AddOut("WMO305", 1, "s-305", 501);
    const int stop = AddOut("WMO307", 1, "s-307", 502);
    const int vot = AddOut("WMO315", 1, "s-315", 503);
    // The messages name "S-305" where the outbox holds "s-305", so finding the row must not depend
    // on upper or lower case.
    for (const QString t : {"305", "307", "315"})
        Queue(Msg().Subtype("WMO" + t).Actie("Afkeuren").Payload(kStatus).Antw("S-" + t).Trace("a-" + t));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();

    // A rejected start returns the allocation to "Toegewezen" without a start date.
    EXPECT_EQ(Ind(501, "twStatus").toInt(), 3);
    EXPECT_EQ(Ind(501, "twGestart"), "2000-01-01");
    // Undoing the stop brings 502 from 7 back to 4 and empties both stop dates. The start date of
    // 1 October has to survive, because only the stop was rejected.
    EXPECT_EQ(Ind(502, "twStatus").toInt(), 4);
    EXPECT_EQ(Ind(502, "twGestart"), "2026-10-01");
    EXPECT_EQ(Ind(502, "twTijdGestopt"), "2000-01-01");
    EXPECT_EQ(Ind(502, "twGestopt"), "2000-01-01");
    EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 503").toInt(), 5);
    for (int row : {start, stop, vot}) {
        EXPECT_EQ(Out(row, "Status").toInt(), 3);
        EXPECT_EQ(Out(row, "RetourBericht"), kStatus);
        // The return date is the time VECOZO received the message, 10:00 on 1 December, and not
        // the time of the fetch.
        EXPECT_EQ(Out(row, "RetourDatum"), "2026-12-01T10:00:00.000");
    }
    // The log is checked in pieces because the fetch time and the conversation id differ from run
    // to run. The fixed parts are the head, the status line, the notices and the old text, which
    // must come last.
    const QString log = Out(start, "Log");
    EXPECT_TRUE(log.startsWith("Datum: 01-12-2026 10:00:00 / Opgehaald: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("\rBericht Status: Afkeuren\rConversatie id.: ")) << log.toStdString();
    EXPECT_TRUE(
        log.endsWith("\rTraceer id.: a-305\r   - Code: AF001\r   - Omschrijving: Bericht afgekeurd\r"
                     "   - Toelichting: Ongeldige gemeentecode\r\roud\r"))
        << log.toStdString();
    EXPECT_EQ(Confirmed(), QStringList({"a-305", "a-307", "a-315"}));
}

TEST_F(VecozoVerwerkTest, StatusMessagesThatFindNothingOrHoldNoNoticesAreStillConfirmed) {
    const int row = AddOut("WMO305", 1, "s-1");
    // Three ways to change less than a normal rejection: n-1 names a message the outbox doesn't
    // have, n-2 finds its row but carries another action, and n-3 finds its row but has no notices
    // in it.
    Queue(Msg().Subtype("WMO305").Actie("Afkeuren").Payload(kStatus).Antw("onbekend").Trace("n-1"));
    Queue(Msg().Subtype("WMO305").Actie("Goedkeuren").Payload(kStatus).Antw("s-1").Trace("n-2"));
    Queue(Msg().Subtype("WMO305").Actie("Afkeuren").Payload("<Iets/>").Antw("s-1").Trace("n-3"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    EXPECT_EQ(Confirmed(), QStringList({"n-1", "n-2", "n-3"}));
    const QStringList errors = Errors();
    // n-3 gives no error: a rejection without readable notices is still a rejection.
    ASSERT_EQ(errors.size(), 2) << errors.join("\n").toStdString();
    EXPECT_EQ(errors[0],
              "Er is geen bericht gevonden in orvat passend bij het WMO305-afkeurbericht (n-1) van "
              "01-12-2026 10:00:00.\rHet bericht is niet ingelezen in orvat. Dit afgekeurde bericht kun je op "
              "de Vecozo-website bekijken.");
    EXPECT_EQ(errors[1],
              "Het WMO305-bericht (n-2) van 01-12-2026 10:00:00 bevat een onverwachte actie: Goedkeuren!\r"
              "Het bericht is niet ingelezen in orvat. Dit bericht kun je op de Vecozo-website bekijken.");
    // Status 3 comes from n-3 alone, since n-2 was refused for its action. The log says no valid
    // code was found where the code would have been.
    EXPECT_EQ(Out(row, "Status").toInt(), 3);
    EXPECT_TRUE(Out(row, "Log").contains("Traceer id.: n-3\r   - Code: Geen geldige code gevonden!\r"));
    // The status message counts even where it changed nothing.
    EXPECT_EQ(Infos(), QStringList({"Alle (3) Vecozo-berichten zijn opgehaald."}));
}

TEST_F(VecozoVerwerkTest, RetourCodesSetTheOutboxStatusAndTheRetourIsFiled) {
    // Code 8123 gets a description and 8999 is made sure to have none, so both forms of the log
    // line are covered: "(8123) Zorgperiode ongeldig" and the bare "8999". Both allocations exist
    // so that the retours can be filed under a client and an allocation number.
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, twStatus) values"
        " (601, 1, 0, 3, 'T-61', 7), (602, 2, 6, 3, 'T-62', 4);"
        "insert into wmo_code (RetourCode, Oms) values ('8123', 'Zorgperiode ongeldig')"
        " on duplicate key update Oms = 'Zorgperiode ongeldig'; delete from wmo_code where RetourCode = '8999';");
    struct Case {
        QString subtype, actie, outType, ident, code;
        // The status of the outbox row before the retour and the one expected after it. The rows
        // don't all start at 1: one begins at 6 and one at 0, and both are still moved by their
        // retour.
        int before, status;
        QString line;  // the retour-code line, "" for none
        int indId, client;  // what the outbox row was about
    };
    // The identities hold no usable key: the writer may have dropped the suffix, and a suffix
    // may name something else ("45_1" is about client 1's request, "47_9" about allocation 601).
    const QList<Case> cases{
        {"WMO308", "StopOndersteuningRetour", "WMO307", "42_601", "8001", 1, 2, "", 601, 1},
        {"WMO316", "VerzoekToewijzingRetour", "WMO315", "43_2", "0200", 1, 1, "", 0, 2},
        {"WMO306", "StartOndersteuningRetour", "WMO305", "1234567", "8123", 1, 4,
         "Retourcode: (8123) Zorgperiode ongeldig\r", 602, 2},
        {"WMO318", "VerzoekWijzigingRetour", "WMO317", "45_1", "8999", 6, 4, "Retourcode: 8999\r", 0, 1},
        {"WMO306", "StartOndersteuningRetour", "WMO305", "46_602", "", 0, 2, "", 602, 2},
    };
    QList<int> rows;
    for (int i = 0; i < cases.size(); ++i) {
        // Trace id, allocation and client of the row come from the case, and the retour refers to
        // that trace id. What the retour is about is thus known from the row, whatever its
        // identity looks like.
        rows << AddOut(cases[i].outType, cases[i].before, QStringLiteral("r-%1").arg(i), cases[i].indId,
                       cases[i].client);
        Queue(Msg()
                  .Subtype(cases[i].subtype)
                  .Actie(cases[i].actie)
                  .Payload(Retour(cases[i].ident, cases[i].code))
                  .Antw(QStringLiteral("r-%1").arg(i))
                  .Trace(QStringLiteral("m-%1").arg(i)));
    }
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].ident.toStdString());
        EXPECT_EQ(Out(rows[i], "Status").toInt(), cases[i].status);
        EXPECT_EQ(Out(rows[i], "RetourDatum"), "2026-12-01T10:00:00.000");
        // The whole log is compared here. For the case with 8123 that is the received line, the
        // retour-code line, an empty line and then "oud"; without a code line the empty line
        // follows at once.
        EXPECT_EQ(Out(rows[i], "Log"),
                  "Datum: 01-12-2026 10:00:00 Retourbericht ontvangen.\r" + cases[i].line + "\roud\r");
    }
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    // A start or stop retour under the allocation's client, a request retour under the client
    // its identity names (client 2 here, never the owner of allocation 2).
    EXPECT_EQ(Count("documenten",
                    "Client_Id = 1 and Detail = 0 and DocName like '%Retour_stopbericht_42_601_Toewijzing_T-61%'"),
              1);
    // The identity "43_2" belongs to a request, and the document lands under client 2 of the
    // outbox row. The start retour below carries no suffix at all, yet its name holds T-62, which
    // can only come from the allocation in its row.
    EXPECT_EQ(Count("documenten", "Client_Id = 2 and Detail = 4 and DocName like '%Retour_VOT_bericht_43_2%'"), 1);
    EXPECT_EQ(Count("documenten",
                    "Client_Id = 2 and Detail = 7 and DocName like '%Retour_startbericht_1234567_Toewijzing_T-62%'"),
              1);
    EXPECT_EQ(Count("documenten", "Client_Id = 1 and Detail = 4"), 1);  // 45_1
    // The retours must leave no files behind in the session once they are filed.
    EXPECT_TRUE(SessionFiles().isEmpty()) << SessionFiles().join(",").toStdString();
    EXPECT_EQ(Confirmed().size(), cases.size());
}

TEST_F(VecozoVerwerkTest, ARetourIsMatchedByTheStoredIdentityAndWithoutItsMessageOnlyReported) {
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, twStatus) values"
        " (601, 1, 0, 3, 'T-61', 7)");
    // Without a trace id the stored identity finds the stop message it answers.
    const int stop = AddOut("WMO307", 1, "s-1", 601, 1);
    CustomerExec(QStringLiteral("update vecozo_out set BerichtId = '1234567' where Ident = %1").arg(stop));
    Queue(Msg().Subtype("WMO308").Actie("StopOndersteuningRetour").Payload(Retour("1234567", "0200")).Antw("")
              .Trace("m-1"));
    // Its suffix names allocation 601, but no message of this system has that identity.
    Queue(Msg().Subtype("WMO308").Actie("StopOndersteuningRetour").Payload(Retour("42_601", "0200")).Antw("")
              .Trace("m-2"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    // The row was found by its identity and gets the normal result of an accepted stop, including
    // the document under its allocation.
    EXPECT_EQ(Out(stop, "Status").toInt(), 2);
    EXPECT_EQ(Count("documenten", "Client_Id = 1 and DocName like '%Retour_stopbericht_1234567_Toewijzing_T-61%'"), 1);
    EXPECT_EQ(Errors(),
              QStringList({QStringLiteral("Er is geen bericht gevonden in orvat passend bij het WMO308-retourbericht "
                                          "(m-2) van 01-12-2026 10:00:00.\r") +
                           "Het bericht is niet ingelezen in orvat. Dit bericht kun je op de Vecozo-website bekijken."}));
    EXPECT_EQ(
        Count("syslog", "Mess like '%Declaratie bericht niet gevonden in orvat met TraceerId: *** Niet gevonden ***%'"),
        1);
    // Still a single document for client 1: the second retour, whose suffix would have pointed to
    // the same allocation, was not filed. It is confirmed all the same, because fetching it again
    // would not find a message either.
    EXPECT_EQ(Count("documenten", "Client_Id = 1"), 1);
    EXPECT_EQ(Confirmed(), QStringList({"m-1", "m-2"}));
}

TEST_F(VecozoVerwerkTest, AFailedDownloadIsNotConfirmedAndTheNextFetchCompletesTheRow) {
    const int stop = AddOut("WMO307", 1, "s-1");
    // The addresses are kept so that the same two messages can be given a working payload further
    // down; queueing new ones would not show that the existing rows are completed.
    const QString allocUrl = Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Trace("t-1").Code("363").Fails());
    const QString statusUrl = Queue(Msg().Subtype("WMO307").Actie("Afkeuren").Antw("s-1").Trace("t-2").Fails());
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    EXPECT_TRUE(Confirmed().isEmpty());
    // An allocation that can't be downloaded still gets an inbox row, with status 4 and a log that
    // says why. What the listing tells, such as the sender, is already filled in.
    EXPECT_EQ(In("t-1", "Status").toInt(), 4);
    EXPECT_EQ(In("t-1", "Opdr_Id").toInt(), 3);  // "363" is the commissioner stored as "363" and "0363"
    EXPECT_TRUE(In("t-1", "Log")
                    .contains("   - Het downloaden van het bericht is mislukt! Het toewijzingsbericht is niet goed "
                              "ontvangen door orvat.\r"));
    EXPECT_TRUE(Out(stop, "Log").contains("   - Het downloaden van het bericht is mislukt!\r"));
    // The brackets hold "Toewijzing" with nothing after it, because the client's name is in the
    // payload that never came.
    EXPECT_TRUE(
        Errors().contains("Er is een fout opgetreden bij het downloaden van het WMO301-toewijzingsbericht "
                          "(Toewijzing ) van 01-12-2026 10:00:00.\rProbeer dit bericht later nogmaals op te "
                          "halen."))
        << Errors().join("\n").toStdString();

    // Both messages were left unconfirmed and are therefore still listed. With a good payload
    // behind the same addresses, the next fetch can finish them.
    Peer::Control("/payload",
                  QJsonObject{{"url", allocUrl}, {"payload", QJsonObject{{"kind", "zip"}, {"text", Allocation()}}}});
    Peer::Control("/payload",
                  QJsonObject{{"url", statusUrl}, {"payload", QJsonObject{{"kind", "zip"}, {"text", kStatus}}}});
    f.BOntvangenClick();
    EXPECT_EQ(Confirmed(), QStringList({"t-1", "t-2"}));
    // The row with status 4 is completed rather than joined by a second one: its status goes to 0
    // and it now has the name and payload.
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 't-1'"), 1);
    EXPECT_EQ(In("t-1", "Status").toInt(), 0);
    EXPECT_EQ(In("t-1", "Naam"), "Toewijzing Berg, A");
    EXPECT_TRUE(In("t-1", "PayLoad").contains("<iwmo:Identificatie>GEM-301-0001</iwmo:Identificatie>"));
    EXPECT_EQ(Out(stop, "RetourBericht"), kStatus);
    // The same allocation fetched again (its confirmation lost) keeps its one row.
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace("T-1"));
    f.BOntvangenClick();
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 't-1'"), 1);
    EXPECT_EQ(Confirmed(), QStringList({"t-1", "t-2", "t-1"}));
}

// One message of each kind: a rejection, a retour, an allocation and an answer. A store the
// database refuses leaves every one at VECOZO with nothing of it written; a lost confirmation
// brings each back once more, and that second delivery changes nothing and sends nothing.
TEST_F(VecozoVerwerkTest, EachKindIsStoredWholeBeforeItIsConfirmedAndProcessedOnce) {
    // Each message gets its own data: 502 is the stop that is rejected, 601 the stop that is
    // accepted. Row 90 is the allocation the answer reaches through reference VZ-77, which
    // verzoektw 70 links to request 50.
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, twStatus, twGestart,"
        " twTijdGestopt, twGestopt, twVerzoekRef, twJournaal) values"
        " (502, 1, 0, 3, 'T-2', 7, '2026-10-01', '2026-11-10', '2026-11-15', '', ''),"
        " (601, 1, 0, 3, 'T-61', 7, '2026-10-01', '2000-01-01', '2000-01-01', '', ''),"
        " (90, 2, 0, 3, '', 1, '2000-01-01', '2000-01-01', '2000-01-01', 'VZ-77', '');"
        "insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
        "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');");
    const int rejected = AddOut("WMO307", 1, "s-307", 502, 1);
    const int stopped = AddOut("WMO307", 1, "s-stop", 601, 1);
    const int request = AddOut("WMO315", 1, "s-vot", 50, 2);
    const QList<int> rows{rejected, stopped, request};
    const QStringList traces{"m-afkeur", "m-retour", "m-301", "m-319"};
    auto queueAll = [&] {
        Queue(Msg().Subtype("WMO307").Actie("Afkeuren").Payload(kStatus).Antw("s-307").Trace(traces[0]));
        Queue(Msg().Subtype("WMO308").Actie("StopOndersteuningRetour").Payload(Retour("42_601", "8001"))
                  .Antw("s-stop").Trace(traces[1]));
        Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace(traces[2]));
        Queue(Msg().Subtype("WMO319").Actie("Antwoord").Payload(Data("wmo319.xml")).Antw("s-vot").Trace(traces[3])
                  .Code("0363").Conv("c-319"));
    };
    // The constraints can be added while the rows exist because those have status 1. From then on
    // the new statuses 2, 3 and 5 are refused in the outbox, as is an inbox row whose name begins
    // with "Toewijzing", so each of the four messages fails at a write of its own.
    queueAll();
    // Refused by the database: the outbox statuses these messages set, and the new inbox row.
    CustomerExec(
        "alter table vecozo_out add constraint weiger_status check (Status not in (2, 3, 5));"
        "alter table vecozo_in add constraint weiger_naam check (Naam not like 'Toewijzing%')");
    // Files and documents are compared with what was there before the fetch, so the test does not
    // depend on starting from none.
    const QStringList files = ServerFiles();
    const int docs = Count("documenten", "1");
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    EXPECT_TRUE(Confirmed().isEmpty());
    // The documents filed (the retour, the answer) were uploaded before the store failed: their
    // files go with their rows.
    EXPECT_EQ(ServerFiles(), files);
    // Sorted because StillListed sorts; traces itself keeps the order in which the messages were
    // queued.
    QStringList expected = traces;
    expected.sort();
    EXPECT_EQ(StillListed(), expected);
    // The unchanged log matters as much as the status: a log entry written outside the undone
    // store would still show here.
    for (int row : rows) {
        EXPECT_EQ(Out(row, "Status").toInt(), 1);
        EXPECT_EQ(Out(row, "Log"), "oud\r");
    }
    EXPECT_EQ(Ind(502, "twStatus").toInt(), 7);  // the undone stop is put back with its row
    EXPECT_EQ(Ind(90, "twStatus").toInt(), 1);   // the answer's change to the allocation too
    EXPECT_EQ(Count("documenten", "DocName like '%Retour_stopbericht_42_601%'"), 0);
    EXPECT_EQ(Count("vecozo_in", "1"), 0);
    // A message noted as processed although its store failed would be passed over at the next
    // fetch and lost, so that note has to be undone with the rest.
    EXPECT_EQ(Count("vecozo_verwerkt", "1"), 0);
    // The answer's 320 may not have gone out: it can't be called back once the store it reports on
    // is undone.
    EXPECT_TRUE(Submissions().isEmpty());
    const QStringList errors = Errors();
    // Each message is reported by its own trace id exactly once, and the summary that follows
    // counts the four that stay behind.
    for (const QString& t : traces)
        EXPECT_TRUE(errors.filter("-bericht (" + t + ") van 01-12-2026 10:00:00 kon niet worden opgeslagen in orvat. "
                                  "Het bericht blijft bij Vecozo staan")
                        .size() == 1)
            << t.toStdString() << "\n" << errors.join("\n").toStdString();
    EXPECT_TRUE(errors.contains("Er zijn 0 Vecozo-berichten opgehaald. 4 bericht(en) konden niet worden opgeslagen "
                                "en blijven bij Vecozo staan; haal de berichten later nogmaals op."))
        << errors.join("\n").toStdString();
    // The fetch time stays at the one from the set-up, as the messages are not in yet.
    EXPECT_EQ(f.LOntvangen->text(), "Berichten opgehaald: 01-12-2026 08:30:05");

    // Stored now, but every confirmation lost: all stays listed.
    CustomerExec(
        "alter table vecozo_out drop constraint weiger_status;"
        "alter table vecozo_in drop constraint weiger_naam");
    // Storing now works while confirming fails, the other half of the split. The messages stay
    // listed and come a second time with their work already done.
    Peer::Config({{"confirm", "fault"}});
    messages->Clear();
    f.BOntvangenClick();
    EXPECT_TRUE(Confirmed().isEmpty());
    EXPECT_EQ(Out(rejected, "Status").toInt(), 3);
    EXPECT_EQ(Ind(502, "twStatus").toInt(), 4);
    EXPECT_EQ(Out(stopped, "Status").toInt(), 2);
    EXPECT_EQ(Out(request, "Status").toInt(), 5);
    EXPECT_EQ(Count("documenten", "Client_Id = 1 and DocName like '%Retour_stopbericht_42_601%'"), 1);
    // One file for each document row, no more.
    EXPECT_EQ(ServerFiles().size() - files.size(), Count("documenten", "1") - docs);
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 'm-301' and Status = 0"), 1);
    // The 320 is sent although the confirmation failed, so it depends on the store and not on the
    // peer having taken the confirmation.
    ASSERT_EQ(Submissions().size(), 1);  // the 320
    QStringList logs;
    for (int row : rows) logs << Out(row, "Log");
    const QString inLog = In("m-301", "Log");
    // The logs, the inbox log and the journal are kept now, to show after the second delivery that
    // not a single entry was added.
    const int journal = Count("indhistory", "Ident = 90 and twJournaal <> ''");

    // The second delivery of each: confirmed, and nothing else.
    Peer::Config({{"confirm", "ok"}});
    messages->Clear();
    f.BOntvangenClick();
    QStringList confirmed = Confirmed();
    confirmed.sort();
    // The messages are now taken from the list, although nothing is processed: a message already
    // dealt with must still be confirmed, or it would come back at each fetch.
    EXPECT_EQ(confirmed, expected);
    EXPECT_TRUE(StillListed().isEmpty());
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(Out(rows[i], "Log"), logs[i]);
    EXPECT_EQ(In("m-301", "Log"), inLog);
    EXPECT_EQ(Count("vecozo_in", "1"), 1);
    EXPECT_EQ(Count("documenten", "DocName like '%Retour_stopbericht_42_601%'"), 1);
    EXPECT_EQ(Count("indhistory", "Ident = 90 and twJournaal <> ''"), journal);
    // Still the one submission from before, so the second delivery sent no second 320.
    EXPECT_EQ(Submissions().size(), 1);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

TEST_F(VecozoVerwerkTest, TheLinksStartDateDecidesWhatIsProcessed) {
    CustomerExec("update syspar set Vecozo_Vanaf = '2026-11-15'");
    // Must come before the fetch, for the settings made in SetUp still hold the start date of 1
    // January.
    delete FSettings;
    FSettings = new TFSettings;
    FSettings->FirstInit(Host());
    const QDateTime start(QDate(2026, 11, 15), QTime(0, 0));
    // The boundary itself counts: a message received on 15 November at 00:00:00 is processed and
    // one of 14 November at 23:59:59 is not.
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace("on").Ontvangen(Iso(start)));
    Queue(Msg()
              .Subtype("WMO301")
              .Actie("Toewijzen")
              .Payload(Allocation())
              .Trace("before")
              .Ontvangen(Iso(start.addSecs(-1))));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 'on'"), 1);
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 'before'"), 0);
    // The older message is confirmed without being stored, so it does not stay listed. The summary
    // counts only the message that was processed.
    EXPECT_EQ(Confirmed(), QStringList({"on", "before"}));
    EXPECT_EQ(Infos(), QStringList({"Alle (1) Vecozo-berichten zijn opgehaald."}));
}

TEST_F(VecozoVerwerkTest, TheFamiliesListedAndWhenTheFetchTimeIsKept) {
    // The families asked for, in order, taken from the requests the peer recorded; other
    // operations are left out.
    auto listings = [] {
        QStringList out;
        for (const QJsonValue& v : Peer::State().object().value("requests").toArray())
            if (v.toObject().value("operation").toString() == "OphalenLijstBerichten")
                out << v.toObject().value("berichttype").toString();
        return out;
    };
    TFrVecozoBerichten& f = Open();
    // A failed WMO listing: JW is not asked, the last fetch time stays, no summary.
    Peer::Config(QJsonObject{{"list", "fault"}});
    f.BOntvangenClick();
    EXPECT_EQ(listings().size(), 1);
    EXPECT_EQ(f.LOntvangen->text(), "Berichten opgehaald: 01-12-2026 08:30:05");
    EXPECT_TRUE(Infos().isEmpty());
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("Er is een fout opgetreden bij het ophalen van de berichtenlijst: "));
    // The button is switched off during a fetch and has to come back after a failed one too, or
    // the user could not try again.
    EXPECT_TRUE(f.BOntvangen->isEnabled());

    // Nothing waiting: both families asked, the time stored.
    Peer::Reset();
    messages->Clear();
    f.BOntvangenClick();
    EXPECT_EQ(listings(), QStringList({"WMO", "JW"}));
    EXPECT_EQ(Infos(), QStringList({"Er zijn geen nieuwe Vecozo-berichten aanwezig."}));
    EXPECT_GT(CustomerValue("select Vecozo_Bericht from syspar"), "2026-12-01 08:30:05");

    // Only JW exchanged.
    CustomerExec("update syspar set Vecozo_WMO = 0");
    delete FSettings;
    FSettings = new TFSettings;
    FSettings->FirstInit(Host());
    Peer::Reset();
    f.BOntvangenClick();
    EXPECT_EQ(listings(), QStringList({"JW"}));

    // Neither, or no link yet: nothing is asked.
    for (const char* set : {"Vecozo_JW = 0", "Vecozo_WMO = 1, Vecozo_JW = 1, Vecozo_Vanaf = '2000-01-01'"}) {
        CustomerExec(QStringLiteral("update syspar set %1").arg(QLatin1String(set)));
        delete FSettings;
        FSettings = new TFSettings;
        FSettings->FirstInit(Host());
        Peer::Reset();
        messages->Clear();
        f.BOntvangenClick();
        EXPECT_TRUE(listings().isEmpty());
    }
    // The messages are cleared in each pass, so this is what the last one showed: a link without a
    // start date is reported once.
    EXPECT_EQ(Errors(), QStringList({"De Vecozo-koppeling om berichten te ontvangen is nog niet actief."}));
}

TEST_F(VecozoVerwerkTest, ASecondFetchDuringOneIsRefused) {
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace("t-1"));
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace("t-2"));
    TFrVecozoBerichten& f = Open();
    // Starts at -1 so that the test fails if the timer never fires during the fetch; only a
    // refused call sets it to 0.
    int nested = -1;
    bool off = false;
    // Fires once the event loop gets a turn, which has to happen inside the fetch below. The
    // methods are called directly, so the refusal must come from the methods themselves and not
    // just from the switched-off buttons. A value of 2 would mean that sending was allowed to
    // start.
    QTimer::singleShot(0, &f, [&] {
        off = !f.BOntvangen->isEnabled() && !f.BerichtenversturennaarVecozo1->isEnabled();
        nested = f.BOntvangenClick() ? 1 : 0;
        if (f.BerichtenversturennaarVecozo1Click()) nested = 2;
    });
    EXPECT_TRUE(f.BOntvangenClick());
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(off);
    // Both messages arrive, so the refused second fetch did not disturb the first.
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id in ('t-1', 't-2')"), 2);
    EXPECT_TRUE(f.BOntvangen->isEnabled());
}

TEST_F(VecozoVerwerkTest, AnAllocationIsReadInAndItsRetourSubmittedAtOnce) {
    // The request and its reference: the allocation below names VZ-81, verzoektw 81 links that to
    // request 80, and request 80 is what the outbox row is about.
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Referentie, Status) values (80, 2, 'VZ-80', 1);"
        "insert into verzoektw (Ident, vz_Id, Referentie) values (81, 80, 'VZ-81');");
    const int vot = AddOut("WMO315", 1, "s-vot", 80, 2);
    // Keeps the allocation number and adds the provider's reference right behind it, which is what
    // connects the allocation to the request.
    const QString x = Allocation({{"<wmo301:ToewijzingNummer>4000901</wmo301:ToewijzingNummer>",
                                   "<wmo301:ToewijzingNummer>4000901</wmo301:ToewijzingNummer>"
                                   "<wmo301:ReferentieAanbieder>VZ-81</wmo301:ReferentieAanbieder>"}});
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(x).Antw("").Trace("t-1").Code("0363").Conv("c-301"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    ASSERT_EQ(In("t-1", "Status").toInt(), 0);

    // A submission that fails: read in, the retour not sent, the row may be read in for it again.
    Peer::Config(QJsonObject{{"submit", "fault"}});
    messages->Clear();
    // The read-in succeeds even though the 302 does not get out: the allocation is stored, and the
    // row shows the gap by its empty RetourBericht and the return date 2000-01-01.
    EXPECT_TRUE(ReadIn(f, "t-1", 1));
    EXPECT_EQ(In("t-1", "Status").toInt(), 2);
    EXPECT_EQ(In("t-1", "Client_Id").toInt(), 2);
    EXPECT_EQ(In("t-1", "RetourBericht"), "");
    EXPECT_EQ(In("t-1", "RetourDatum"), "2000-01-01T00:00:00.000");
    EXPECT_TRUE(
        Errors().contains("Er is een fout opgetreden bij het verzenden van het retourbericht WMO302.\rHet "
                          "bericht is niet verzonden."))
        << Errors().join("\n").toStdString();
    EXPECT_TRUE(In("t-1", "Log")
                    .contains("   - Er is een fout opgetreden bij het verzenden van het retourbericht. Het "
                              "RetourBericht is niet verzonden\r"));
    EXPECT_EQ(Count("indhistory", "ToewijzingNummer = '4000901'"), 1);
    // The request is answered by the allocation.
    EXPECT_EQ(Out(vot, "Status").toInt(), 2);
    EXPECT_TRUE(Out(vot, "Log").startsWith("Datum: 01-12-2026 10:00:00 Toewijzing ontvangen.\r\r"));
    EXPECT_EQ(Out(vot, "RetourBericht"), In("t-1", "PayLoad"));

    Peer::Config(QJsonObject{{"submit", "same"}});
    messages->Clear();
    // No editor is expected now. The allocation is already in, so reading the row again only sends
    // the 302, and the count of one allocation below confirms that.
    EXPECT_TRUE(ReadIn(f, "t-1", 0));
    EXPECT_EQ(Count("indhistory", "ToewijzingNummer = '4000901'"), 1);
    const QJsonArray subs = Submissions();
    // Two, because the peer also recorded the attempt it answered with a fault; the last one is
    // the attempt that succeeded.
    ASSERT_EQ(subs.size(), 2);
    const QJsonObject h = subs.last().toObject().value("headers").toObject();
    EXPECT_EQ(h.value("ConversatieId").toString(), "c-301");
    EXPECT_EQ(h.value("AlsAntwoordOp").toString(), "t-1");
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO302");
    // The 302 is expected with 363 although the message came from 0363. The test of the answers
    // expects 0363 in its 320.
    EXPECT_EQ(h.value("GemeenteCode").toString(), "363");
    EXPECT_TRUE(subs.last().toObject().value("payload").toString().contains("wmo302:Bericht"));
    EXPECT_EQ(In("t-1", "RetourBericht").isEmpty(), false);
    // The id is logged in lower case, whatever case the header used.
    EXPECT_TRUE(In("t-1", "Log").startsWith("RetourBericht id.: " + h.value("TraceerId").toString().toLower() + "\r"))
        << In("t-1", "Log").toStdString();

    // Once answered, it is read in.
    messages->Clear();
    // With its RetourBericht filled the row is finished, and a third attempt is refused before any
    // editor opens or anything is sent.
    EXPECT_FALSE(ReadIn(f, "t-1", 0));
    EXPECT_EQ(Errors(), QStringList({"Het bericht met ref. nr. " + In("t-1", "Ident") + " is al ingelezen."}));
    EXPECT_EQ(Submissions().size(), 2);
}

// A refused write anywhere in reading in an allocation (its document, the answered request, the
// inbox row) leaves nothing of it and sends no 302; the user is told, and once the fault is gone
// it reads in whole, once.
TEST_F(VecozoVerwerkTest, AnAllocationWhoseWriteIsRefusedLeavesNothingAndSendsNoRetour) {
    // Each fault is a trigger that raises an error at one write. The two on status 2 let other
    // updates through and hit just the moment the row would be marked as read in or answered; the
    // one on documenten refuses every insert.
    const char* const faults[][2] = {
        {"the inbox row", "before update on vecozo_in for each row begin if new.Status = 2 then "
                          "signal sqlstate '45000' set message_text = 'geweigerd'; end if; end"},
        {"the answered request", "before update on vecozo_out for each row begin if new.Status = 2 then "
                                 "signal sqlstate '45000' set message_text = 'geweigerd'; end if; end"},
        {"the message's document", "before insert on documenten for each row "
                                   "signal sqlstate '45000' set message_text = 'geweigerd'"},
    };
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Referentie, Status) values (80, 2, 'VZ-80', 1);"
        "insert into verzoektw (Ident, vz_Id, Referentie) values (81, 80, 'VZ-81');");
    const int vot = AddOut("WMO315", 1, "s-vot", 80, 2);
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen")
              .Payload(Allocation({{"<wmo301:ToewijzingNummer>4000901</wmo301:ToewijzingNummer>",
                                    "<wmo301:ToewijzingNummer>4000901</wmo301:ToewijzingNummer>"
                                    "<wmo301:ReferentieAanbieder>VZ-81</wmo301:ReferentieAanbieder>"}}))
              .Antw("").Trace("t-1").Code("0363").Conv("c-301"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    const QString ident = In("t-1", "Ident");
    // Kept to show after each refused attempt that the log got no entry.
    const QString log = In("t-1", "Log");
    // The checks on documents and server files below count from zero, so there must be none after
    // the fetch.
    ASSERT_EQ(Count("documenten"), 0);
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault[0]);
        // The triggers share one name, so each pass replaces the fault before it. The same inbox
        // row is used throughout, which works only because each failed attempt leaves it unread.
        CustomerExec(QString("drop trigger if exists allocation_fails; create trigger allocation_fails ") + fault[1]);
        messages->Clear();
        // One editor is expected each time: the write is refused after the user has accepted the
        // allocation, so there is real work to undo.
        EXPECT_FALSE(ReadIn(f, "t-1", 1));
        // Other errors may be shown as well, so only the ones with this text are compared. Joining
        // them also proves that it was told exactly once.
        EXPECT_EQ(Errors().filter("kon niet ingelezen worden").join("\n").toStdString(),
                  ("Het bericht met ref. nr. " + ident + " kon niet ingelezen worden. Er is niets gewijzigd; lees het "
                                                         "bericht later opnieuw in.").toStdString());
        EXPECT_EQ(In("t-1", "Status").toInt(), 0);
        EXPECT_EQ(In("t-1", "Log"), log);
        EXPECT_EQ(Count("indhistory", "ToewijzingNummer = '4000901'"), 0);
        EXPECT_EQ(Count("documenten"), 0);
        // The document's file must be gone too, not just its row, in the passes where it had
        // already been written.
        EXPECT_EQ(ServerFiles(), QStringList{});
        EXPECT_EQ(Out(vot, "Status").toInt(), 1);
        EXPECT_TRUE(Submissions().isEmpty());
        // A transaction left open would swallow the writes of the next pass and of later tests.
        EXPECT_FALSE(FData->DBConnection.InTransaction());
    }
    // Without the fault the same row reads in normally, which shows that the failed attempts left
    // nothing that stands in the way.
    CustomerExec("drop trigger allocation_fails");
    messages->Clear();
    EXPECT_TRUE(ReadIn(f, "t-1", 1));
    EXPECT_EQ(In("t-1", "Status").toInt(), 2);
    EXPECT_EQ(Count("indhistory", "ToewijzingNummer = '4000901'"), 1);
    // The message, and the 302 filed as it went out.
    EXPECT_EQ(CustomerValue("select group_concat(DocName order by Ident) from documenten"),
              "Toewijzingsbericht_GEM-301-0001.xml,Retourbericht_toewijzing_GEM-301-0001.xml");
    EXPECT_EQ(Out(vot, "Status").toInt(), 2);
    EXPECT_EQ(Submissions().size(), 1);
    EXPECT_FALSE(In("t-1", "RetourBericht").isEmpty());
}

// The same allocation delivered again: told once that it is present already, and nothing is
// filed, changed or answered a second time.
TEST_F(VecozoVerwerkTest, AnAllocationReadInAgainIsToldOnceAndChangesNothing) {
    // One text under two trace ids: the fetch sees two different messages and stores both, so it
    // is the read-in that has to notice the repeat.
    const QString x = Allocation();
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(x).Antw("").Trace("t-1").Code("0363").Conv("c-1"));
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(x).Antw("").Trace("t-2").Code("0363").Conv("c-2"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    EXPECT_TRUE(ReadIn(f, "t-1", 1));
    // What the first read-in left behind is the measure; the second may add no document and no
    // journal entry.
    const int docs = Count("documenten");
    const QString journal = CustomerValue("select group_concat(twJournaal) from indhistory");
    ASSERT_EQ(Submissions().size(), 1);
    messages->Clear();
    EXPECT_FALSE(ReadIn(f, "t-2", 0));
    // Takes the messages of each kind, not only errors, since the point is that the user sees
    // exactly one.
    QStringList shown;
    for (const ui::ShownMessage& m : messages->Shown()) shown << m.text;
    EXPECT_EQ(shown, QStringList{"Dit bericht is al aanwezig in orvat en bevat geen wijziging."});
    EXPECT_EQ(Count("documenten"), docs);
    EXPECT_EQ(CustomerValue("select group_concat(twJournaal) from indhistory"), journal);
    EXPECT_EQ(Submissions().size(), 1);
    // The repeat is not marked as read in, because nothing was read from it.
    EXPECT_EQ(In("t-2", "Status").toInt(), 0);
}

// A 302 and a 320 whose submission has an unknown outcome (HTTP 500 after the payload was
// taken) go again with the same ids and payload: the 302 when the row is read in again for it,
// both at the next fetch; once taken, never again.
TEST_F(VecozoVerwerkTest, AnAnswerWithAnUnknownOutcomeIsSentAgainUnderTheSameIds) {
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, twStatus, twGestart,"
        " twTijdGestopt, twGestopt, twVerzoekRef, twJournaal) values"
        " (90, 2, 0, 3, '', 1, '2000-01-01', '2000-01-01', '2000-01-01', 'VZ-77', '');"
        "insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
        "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');");
    AddOut("WMO315", 1, "s-vot", 50, 2);
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace("t-1").Code("0363").Conv("c-301"));
    Queue(Msg().Subtype("WMO319").Actie("Antwoord").Payload(Data("wmo319.xml")).Antw("s-vot").Trace("m-319")
              .Code("0363").Conv("c-319"));
    // Set before the window opens, so that the 320 sent during the first fetch already meets it.
    // It stays in force for the 302 as well.
    Peer::Config({{"submit", "http500"}});
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    ASSERT_EQ(Submissions().size(), 1);  // the 320
    // The wording differs from that of a plain failure: the peer may have taken the message, so
    // the user is told that the outcome is unknown.
    EXPECT_EQ(Errors().filter("Het is nog niet bekend of Vecozo het retourbericht WMO320").size(), 1)
        << Errors().join("\n").toStdString();
    messages->Clear();
    // The allocation is in, but RetourBericht stays empty as long as it isn't certain that the 302
    // arrived. That empty column is what allows the row to be read in again.
    EXPECT_TRUE(ReadIn(f, "t-1", 1));
    ASSERT_EQ(Submissions().size(), 2);  // the 302
    EXPECT_EQ(In("t-1", "RetourBericht"), "");
    EXPECT_EQ(Errors().filter("Het is nog niet bekend of Vecozo het retourbericht WMO302").size(), 1)
        << Errors().join("\n").toStdString();

    Peer::Config({{"submit", "same"}});
    messages->Clear();
    // Sends just the waiting 302, without an editor, and fills RetourBericht now that the peer has
    // accepted it.
    EXPECT_TRUE(ReadIn(f, "t-1", 0));
    ASSERT_EQ(Submissions().size(), 3);
    EXPECT_FALSE(In("t-1", "RetourBericht").isEmpty());
    // The 320 has no inbox row to read in again, so the fetch takes it up. The 302 has been
    // accepted by now and does not go along, and the fetch after this one sends nothing.
    f.BOntvangenClick();
    ASSERT_EQ(Submissions().size(), 4);  // the 320 only
    f.BOntvangenClick();
    EXPECT_EQ(Submissions().size(), 4);
    EXPECT_TRUE(Errors().filter("retourbericht").isEmpty()) << Errors().join("\n").toStdString();

    const QJsonArray subs = Submissions();
    // The peer recorded 320, 302, 302, 320 in this order. The pairs are therefore 0 with 3 for the
    // answer and 1 with 2 for the allocation.
    for (const auto& [first, again, antw, subtype] :
         {std::tuple{0, 3, "m-319", "WMO320"}, std::tuple{1, 2, "t-1", "WMO302"}}) {
        SCOPED_TRACE(subtype);
        const QJsonObject a = subs[first].toObject(), b = subs[again].toObject();
        const QJsonObject ha = a.value("headers").toObject(), hb = b.value("headers").toObject();
        EXPECT_EQ(ha.value("Berichtsubtype").toString(), subtype);
        EXPECT_EQ(ha.value("AlsAntwoordOp").toString(), antw);
        // The same ids and the same payload on both attempts let the receiver see that it is one
        // message, should the first have arrived after all.
        for (const char* h : {"TraceerId", "ConversatieId", "AlsAntwoordOp", "Berichtsubtype"})
            EXPECT_EQ(hb.value(h).toString(), ha.value(h).toString()) << h;
        EXPECT_EQ(b.value("payload").toString(), a.value("payload").toString());
    }
    // The log names the id of the first attempt, which is also the id of the second.
    EXPECT_TRUE(In("t-1", "Log").startsWith(
        "RetourBericht id.: " + subs[1].toObject().value("headers").toObject().value("TraceerId").toString().toLower()))
        << In("t-1", "Log").toStdString();
}

TEST_F(VecozoVerwerkTest, AnAllocationForAnotherProviderIsNotRead) {
    Queue(Msg()
              .Subtype("WMO301")
              .Actie("Toewijzen")
              .Payload(Allocation({{"<wmo301:Ontvanger>98765432<", "<wmo301:Ontvanger>11112222<"}}))
              .Trace("t-1"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    messages->Clear();
    EXPECT_FALSE(ReadIn(f, "t-1", 0));
    // The name and code come from syspar as SetUp wrote them, and the part in brackets is the name
    // of the inbox row.
    EXPECT_EQ(Errors(),
              QStringList({"Zorg BV (98765432) is niet de juiste ontvanger voor dit bericht (Toewijzing Berg, A)."}));
    EXPECT_EQ(In("t-1", "Status").toInt(), 0);
    EXPECT_EQ(Count("indhistory", "ToewijzingNummer = '4000901'"), 0);
    EXPECT_TRUE(Submissions().isEmpty());
}

TEST_F(VecozoVerwerkTest, AnswersRecordedOnTheRequestWithTheirRetour) {
    struct Case {
        QString answer;
        int status;
        QString text;
    };
    // Answer 1 rejects the request and gives 5, answer 2 asks for time to examine it and gives 6.
    // Answer 3 has no text of its own: it is logged as "---" and leaves the request at 1.
    const QList<Case> cases{{"1", 5, "Afgewezen"}, {"2", 6, "Onderzoek"}, {"3", 1, "---"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // The rows have fixed Idents, so those of the previous case must go before they can be
        // added again. The outbox is emptied as well, so that "s-vot" points to one row.
        CustomerExec(
            "delete from verzoek; delete from verzoektw; delete from indhistory; delete from vecozo_out;"
            "insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
            "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');"
            "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus, twJournaal)"
            " values (90, 2, 0, 3, 'VZ-77', 1, '')");
        const int vot = AddOut("WMO315", 1, "s-vot", 50, 2);
        Peer::Reset();
        messages->Clear();
        QString x = Data("wmo319.xml");
        // The fixture holds answer 1, so the first case replaces it with itself.
        x.replace("<wmo319:VerzoekAntwoord>1</wmo319:VerzoekAntwoord>",
                  "<wmo319:VerzoekAntwoord>" + c.answer + "</wmo319:VerzoekAntwoord>");
        // Each case has a trace id of its own, "a-1" to "a-3". With the same id the second case
        // would be taken for a message already processed.
        Queue(Msg()
                  .Subtype("WMO319")
                  .Actie("Antwoord")
                  .Payload(x)
                  .Antw("s-vot")
                  .Trace("a-" + c.answer)
                  .Code("0363")
                  .Conv("c-319"));
        // The window is opened in the first pass and used again after that, because Open may run
        // only once in a test.
        if (!FVecozoBerichten) Open();
        FVecozoBerichten->Frame()->BOntvangenClick();

        EXPECT_EQ(Out(vot, "Status").toInt(), c.status);
        EXPECT_EQ(Out(vot, "RetourBericht"), x);
        const QString log = Out(vot, "Log");
        // The id of the 320 is part of the same log entry, so the line is written with the retour
        // already made.
        EXPECT_TRUE(log.contains("\rBericht Status: Antwoord = " + c.text +
                                 "\rConversatie id.: c-319\rTraceer id.: a-" + c.answer + "\rRetourBericht id.: "))
            << log.toStdString();
        const QJsonArray subs = Submissions();
        ASSERT_EQ(subs.size(), 1);
        const QJsonObject h = subs[0].toObject().value("headers").toObject();
        EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO320");
        EXPECT_EQ(h.value("ConversatieId").toString(), "c-319");
        EXPECT_EQ(h.value("AlsAntwoordOp").toString(), "a-" + c.answer);
        EXPECT_EQ(h.value("GemeenteCode").toString(), "0363");
        EXPECT_EQ(Confirmed(), QStringList({"a-" + c.answer}));
    }
}

// The file server refuses the answer's document (its folder read-only): nothing of the answer
// stays, it is not confirmed and stays at VECOZO; the next fetch applies it once and sends its 320
// once.
TEST_F(VecozoVerwerkTest, AnAnswerWhoseDocumentIsRefusedStaysAtVecozoAndIsAppliedOnceLater) {
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
        "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');"
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus, twJournaal)"
        " values (90, 2, 0, 3, 'VZ-77', 1, '')");
    const int vot = AddOut("WMO315", 1, "s-vot", 50, 2);
    Queue(Msg().Subtype("WMO319").Actie("Antwoord").Payload(Data("wmo319.xml")).Antw("s-vot").Trace("a-1")
              .Code("0363").Conv("c-319"));
    // The folder in which the server keeps the documents, reached directly on disk. Without write
    // permission the server can still list it but not add a file, so the upload itself fails while
    // the database works normally.
    const QString folder = testsupport::Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents";
    const QFileDevice::Permissions was = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    // The upload asks whether to try again. Answering yes, as SetUp arranged, would repeat it
    // against a folder that stays read-only.
    messages->AnswerAll(ui::mrNo);  // no retry of the upload
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    // Put back before the first check, because the second fetch needs to write here and the
    // clean-up must be able to remove the files.
    QFile::setPermissions(folder, was);
    EXPECT_TRUE(Confirmed().isEmpty());
    EXPECT_EQ(StillListed(), QStringList({"a-1"}));
    // Neither the allocation nor the outbox row has moved, although the database refused nothing:
    // a failed file has to undo the rows written with it.
    EXPECT_EQ(Ind(90, "twStatus").toInt(), 1);
    EXPECT_EQ(Out(vot, "Status").toInt(), 1);
    EXPECT_EQ(Out(vot, "Log"), "oud\r");
    EXPECT_EQ(Count("documenten", "1"), 0);
    EXPECT_TRUE(ServerFiles().isEmpty()) << ServerFiles().join(", ").toStdString();
    EXPECT_EQ(Count("vecozo_verwerkt", "1"), 0);
    // No waiting 320 may be left either, or the next fetch would send it for an answer that was
    // never recorded.
    EXPECT_EQ(Count("vecozo_antwoord", "1"), 0);
    EXPECT_TRUE(Submissions().isEmpty());
    EXPECT_EQ(Errors().filter("WMO319-bericht (a-1)").filter("kon niet worden opgeslagen in orvat").size(), 1)
        << Errors().join("\n").toStdString();

    messages->Clear();
    // The message was never confirmed, so the peer lists it again. This time it runs to the end:
    // the allocation goes to 8, the request to 5.
    f.BOntvangenClick();
    EXPECT_EQ(Confirmed(), QStringList({"a-1"}));
    EXPECT_TRUE(StillListed().isEmpty());
    EXPECT_EQ(Ind(90, "twStatus").toInt(), 8);
    EXPECT_EQ(Out(vot, "Status").toInt(), 5);
    // The answer filed once (and its 320), a file for each row.
    EXPECT_EQ(Count("documenten", "DocName = 'Toewijzingsbericht_Antwoord_VZ-77.xml'"), 1);
    // Equal numbers show that no file of the first attempt was left and that each row has its
    // file.
    EXPECT_EQ(ServerFiles().size(), Count("documenten", "1"));
    EXPECT_EQ(Submissions().size(), 1);
}

TEST_F(VecozoVerwerkTest, AnAnswerForAnotherProviderOrWithoutItsRequestChangesNothing) {
    CustomerExec(
        "insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
        "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');"
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus, twJournaal)"
        " values (90, 2, 0, 3, 'VZ-77', 1, '')");
    QString other = Data("wmo319.xml");
    // Unlike an allocation, an answer is applied during the fetch itself, so the check on the
    // receiver has to happen there; the error names the message by its subtype and trace id.
    other.replace("<wmo319:Ontvanger>98765432<", "<wmo319:Ontvanger>11112222<");
    Queue(Msg().Subtype("WMO319").Actie("Antwoord").Payload(other).Trace("a-1"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    EXPECT_EQ(Ind(90, "twStatus").toInt(), 1);
    EXPECT_TRUE(Errors().value(0).startsWith(
        "Zorg BV (98765432) is niet de juiste ontvanger voor dit bericht (WMO319-bericht a-1)."))
        << Errors().join("\n").toStdString();
    EXPECT_TRUE(Submissions().isEmpty());

    // Applied, but no request message in the outbox: logged, nothing sent.
    Peer::Reset();
    Queue(Msg().Subtype("WMO319").Actie("Antwoord").Payload(Data("wmo319.xml")).Trace("a-2"));
    f.BOntvangenClick();
    // The answer names VZ-77, which verzoektw 70 links to request 50. The request is therefore
    // known, and only its outbox row is missing.
    EXPECT_EQ(Count("syslog",
                    "Mess = '<TFrVecozoBerichten.VerwerkAntwoord>: Geen bericht gevonden passend bij dit "
                    "antwoordbericht. VerzoekId: 50'"),
              1);
    EXPECT_TRUE(Submissions().isEmpty());
    // Confirmed without a 320: the answer was applied, and another delivery would not bring the
    // missing row back.
    EXPECT_EQ(Confirmed(), QStringList({"a-2"}));
}

TEST_F(VecozoVerwerkTest, TheMaintenanceCommandFeedsASavedMessageThroughTheProcessing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A failed assertion in here ends only the lambda, not the test; it is still recorded as a
    // failure.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A saved message is a pair of files: the envelope with subtype, action and ids, and the
    // message itself under the same name with "_WMOJW" added. Only the envelope is chosen; the
    // other file is found next to it.
    write(
        "toewijzing.xml",
        "<?xml version=\"1.0\"?><Envelope><Header><RouteringHeader><Berichtsubtype>WMO301</Berichtsubtype>"
        "<Actie>Toewijzen</Actie><Afzender><Code>0363</Code></Afzender></RouteringHeader><ConversatieHeader>"
        "<ConversatieId>CONV-1</ConversatieId><TraceerId>TRACE-1</TraceerId></ConversatieHeader></Header></Envelope>");
    write("toewijzing_WMOJW.xml", Allocation().toUtf8());
    // An envelope without a subtype, placed between two good files to show that one broken file
    // doesn't stop those after it.
    write("kapot.xml", "<Envelope><Header><RouteringHeader/></Header></Envelope>");
    write("status.xml",
          "<Envelope><Header><RouteringHeader><Berichtsubtype>WMO305</Berichtsubtype><Actie>Afkeuren</Actie>"
          "</RouteringHeader><ConversatieHeader><TraceerId>trace-2</TraceerId><AlsAntwoordOp>S-1</AlsAntwoordOp>"
          "</ConversatieHeader></Header></Envelope>");
    write("status_WMOJW.xml", kStatus.toUtf8());
    // The saved envelope refers to "S-1" and the outbox holds "s-1", again differing in case.
    const int row = AddOut("WMO305", 1, "s-1");
    // The messages as VECOZO lists them, so that their confirmation can be seen.
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload("").Trace("trace-1"));
    Queue(Msg().Subtype("WMO305").Actie("Afkeuren").Payload("").Trace("trace-2"));

    FOnderhoud = new TFOnderhoud;
    // Takes the place of the file dialog. It refers to dir, which therefore has to exist for as
    // long as the button can be clicked.
    FOnderhoud->ChooseFiles = [&] {
        return QStringList{dir.filePath("toewijzing.xml"), dir.filePath("kapot.xml"), dir.filePath("status.xml")};
    };
    FOnderhoud->BUitFile->click();

    // The ids in the file are in capitals, while the row is found and stored with lower-case ones.
    // The sender 0363 leads to commissioner 3, just as with a fetched message.
    EXPECT_EQ(In("trace-1", "Status").toInt(), 0);
    EXPECT_EQ(In("trace-1", "Conv_Id"), "conv-1");
    EXPECT_EQ(In("trace-1", "Opdr_Id").toInt(), 3);
    EXPECT_EQ(In("trace-1", "Naam"), "Toewijzing Berg, A");
    EXPECT_EQ(Out(row, "Status").toInt(), 3);
    EXPECT_TRUE(Out(row, "Log").contains("   - Code: AF001\r"));
    EXPECT_TRUE(FOnderhoud->Lines.contains("*** Fout: Bericht uit file \"" + dir.filePath("kapot.xml") +
                                           "\" niet ingelezen, BerichtSubtype error"))
        << FOnderhoud->Lines.join("\n").toStdString();
    EXPECT_EQ(Confirmed(), QStringList({"trace-1", "trace-2"}));
    // The window was never shown; its inbox badge counts the new row.
    ASSERT_NE(FVecozoBerichten, nullptr);
    // The test never calls Open, so the command has made the window itself. It must stay out of
    // sight, and the frame must still be usable.
    EXPECT_FALSE(FVecozoBerichten->isVisible());
    EXPECT_EQ(FVecozoBerichten->Frame()->PageControl->Badge(FVecozoBerichten->Frame()->TSOntvangen), 1);

    // Read again: each is told as read before; nothing is stored or confirmed a second time.
    const QString log = Out(row, "Log");
    messages->Clear();
    // The broken file is left out this time, so no error is expected. What remains is one notice
    // for each message, as against a fetch, which confirms a repeat without a word.
    FOnderhoud->ChooseFiles = [&] { return QStringList{dir.filePath("toewijzing.xml"), dir.filePath("status.xml")}; };
    FOnderhoud->BUitFile->click();
    EXPECT_EQ(Infos(), QStringList({"Het WMO301-bericht (trace-1) is al eerder ingelezen in orvat. Er is niets opnieuw verwerkt.",
                                    "Het WMO305-bericht (trace-2) is al eerder ingelezen in orvat. Er is niets opnieuw verwerkt."}));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    EXPECT_EQ(Out(row, "Log"), log);
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 'trace-1'"), 1);
    // The same two confirmations as before: reading the files again did not add any.
    EXPECT_EQ(Confirmed(), QStringList({"trace-1", "trace-2"}));
}

}  // namespace

namespace {

// The CRC-32 that ZIP uses, worked out bit by bit from the low end. It starts with all bits set
// and inverts the result, so empty data gives 0. A table would be faster, but the messages here
// are small.
quint32 Crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        // The cast matters for bytes above 127: a signed char would be widened with ones and
        // change the upper 24 bits as well.
        crc ^= static_cast<quint8>(c);
        // 0 minus the low bit is either zero or all ones, so the polynomial is mixed in exactly
        // when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A ZIP archive of one stored entry, made without libzip (the process runs without it).
QByteArray StoredZip(const QByteArray& name, const QByteArray& data) {
    QByteArray out;
    // ZIP numbers are stored with the low byte first: 0x04034b50 becomes the bytes 50 4b 03 04.
    // The 32-bit form writes its low half first for the same reason.
    const auto u16 = [&out](quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto u32 = [&u16](quint32 v) { u16(v & 0xFFFF), u16(v >> 16); };
    const quint32 crc = Crc32(data);
    // The local header and the directory entry share most fields in the same order. The directory
    // entry has one version field more at the front, and the comment, disk, attribute and offset
    // fields before the name. The flag decides whether these are written.
    const auto header = [&](bool central) {
        u32(central ? 0x02014b50u : 0x04034b50u);
        if (central) u16(20);
        // Method 0 means stored, so both sizes below are the same. The date 0x21 is day 1 plus
        // month 1 times 32, with year 0 for 1980: the earliest valid date, since a zero day or
        // month is not one.
        u16(20), u16(0), u16(0), u16(0), u16(0x21);  // version, flags, stored, time, date
        u32(crc), u32(static_cast<quint32>(data.size())), u32(static_cast<quint32>(data.size()));
        u16(static_cast<quint32>(name.size())), u16(0);
        if (central) u16(0), u16(0), u16(0), u32(0), u32(0);  // comment, disk, attributes, offset 0
        out.append(name);
    };
    header(false);
    out.append(data);
    // The directory starts after the local header, name and data. For "bericht.xml" that is 30 +
    // 11 bytes plus the data, so it must be measured before the directory is appended.
    const quint32 directory = static_cast<quint32>(out.size());
    header(true);
    const quint32 directorySize = static_cast<quint32>(out.size()) - directory;
    // The end record: one entry on one disk, then the size of the directory and where it starts.
    // The size was measured before this record was added, so it is not counted in.
    u32(0x06054b50u), u16(0), u16(0), u16(1), u16(1), u32(directorySize), u32(directory), u16(0);
    return out;
}

// Without libzip (ctest's messaging_without_zip_tests points its loader at a file that does not
// exist): a fetch is told why its downloads fail and confirms nothing; an inbox row still holding
// its payload as it came (base64 of the ZIP) is told the same and stays unread, and both go
// through once the library is there.
class VecozoWithoutZipTest : public VecozoVerwerkTest {
protected:
    void SetUp() override {
        // The skip returns before the base SetUp runs, so in an ordinary run neither the database
        // nor the peer is touched.
        if (qEnvironmentVariableIsEmpty("ORVAT_LIBRARY_LIBZIP")) GTEST_SKIP() << "runs as messaging_without_zip_tests";
        // Set before the base SetUp, so that a set-up that fails halfway is still cleaned up.
        set_ = true;
        VecozoVerwerkTest::SetUp();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp. The flag then keeps the base clean-up away
        // from a database that was never prepared.
        if (set_) VecozoVerwerkTest::TearDown();
    }
    bool set_ = false;
};

TEST_F(VecozoWithoutZipTest, AReceivedMessageWaitsForTheLibraryAndSaysWhy) {
    const QString missing = QStringLiteral("kan niet worden gebruikt: de bibliotheek libzip-missing.so.4 ontbreekt");
    Queue(Msg().Subtype("WMO301").Actie("Toewijzen").Payload(Allocation()).Trace("t-1").Code("0363").Conv("c-1"));
    TFrVecozoBerichten& f = Open();
    f.BOntvangenClick();
    EXPECT_TRUE(Confirmed().isEmpty());
    // The reason has to name the library that is missing; other errors may be shown beside it.
    EXPECT_FALSE(Errors().filter(missing).isEmpty()) << Errors().join("\n").toStdString();
    ASSERT_EQ(In("t-1", "Status").toInt(), 4);

    // The row as an earlier version kept it: the payload as it came, not yet read in.
    const QByteArray packed = StoredZip("bericht.xml", Allocation().toUtf8()).toBase64();
    // Turns the row of the failed download into an unread one that still holds the packed text.
    // The log gets a fixed value, so that any entry written by a failed attempt would be noticed.
    CustomerExec(QStringLiteral("update vecozo_in set Status = 0, PayLoad = '%1', Log = 'ontvangen\r' "
                                "where Traceer_Id = 't-1'")
                     .arg(QString::fromLatin1(packed)));
    const QString ident = In("t-1", "Ident");
    // Tried twice, because the first attempt must leave the row as it was; the second then has to
    // give the same single message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages->Clear();
        EXPECT_FALSE(ReadIn(f, "t-1", 0));
        ASSERT_EQ(Errors().size(), 1) << Errors().join("\n").toStdString();
        EXPECT_TRUE(Errors()[0].startsWith("Het bericht met ref. nr. " + ident + " kan nu niet ingelezen worden. "))
            << Errors()[0].toStdString();
        EXPECT_TRUE(Errors()[0].contains(missing)) << Errors()[0].toStdString();
        EXPECT_TRUE(Errors()[0].endsWith("Het bericht blijft ongelezen staan en kan ingelezen worden zodra de "
                                         "bibliotheek is geïnstalleerd."))
            << Errors()[0].toStdString();
        EXPECT_EQ(In("t-1", "Status").toInt(), 0);
        EXPECT_EQ(In("t-1", "Log"), "ontvangen\r");
        // The packed text must stay exactly as it is: it is the only copy in the inbox, and the
        // read-in further down starts from it.
        EXPECT_EQ(QString::fromLatin1(packed), In("t-1", "PayLoad"));
        EXPECT_EQ(Count("indhistory", "ToewijzingNummer = '4000901'"), 0);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_TRUE(Submissions().isEmpty());
    }

    // The library installed: the row reads in, and the fetch confirms the message.
    qunsetenv("ORVAT_LIBRARY_LIBZIP");
    messages->Clear();
    EXPECT_TRUE(ReadIn(f, "t-1", 1)) << Errors().join("\n").toStdString();
    EXPECT_EQ(In("t-1", "Status").toInt(), 2);
    EXPECT_EQ(Count("indhistory", "ToewijzingNummer = '4000901'"), 1);
    EXPECT_EQ(Submissions().size(), 1);
    // The message was never confirmed and is still listed. The fetch now downloads and confirms
    // it, and the row already read in stays the only one.
    f.BOntvangenClick();
    EXPECT_EQ(Confirmed(), QStringList{"t-1"});
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 't-1'"), 1);
}

}  // namespace
