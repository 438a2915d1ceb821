// The whole program, with the link to VECOZO failing at the worst moments: a fetched rejection
// the database refuses to store stays at VECOZO and the next fetch completes it, once; a message
// whose submission has an unknown outcome is sent again under the same ids, never as a copy.
#include "app/tests/whole_program_fixture.h"

#include "platform/ui/tab_pager.h"

#include <QJsonArray>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;
using vecozotest::Peer;

// Plays the real message window against a peer that a test can configure, then compares the
// customer database with what that peer recorded. A test first queues its steps on the
// ProgramDriver; they act on a frame pointer that stays null until the OnWindow step fills it.
// Checks inside the steps look at the state between two attempts, while the EXPECT lines after
// RunScript look at the end state.
class WholeProgramVecozoOnceTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        // A skip or fatal failure only leaves the function it occurs in, so each set-up stage has
        // to be checked here before the next one.
        if (IsSkipped() || HasFatalFailure()) return;
        RequireVecozoPeer();
        if (IsSkipped() || HasFatalFailure()) return;
        LoadMessagesFixture("update syspar set Vecozo_WMO=1, Vecozo_JW=0, Vecozo_Vanaf='2026-01-01'");
    }
    void TearDown() override {
        // The first test drops this constraint halfway through its script. If it stops earlier,
        // the constraint would go on refusing Status 3, so it is dropped here too; "if exists"
        // covers the test that never adds it.
        coretest::Databases::Get().customer->Exec(
            "alter table vecozo_out drop constraint if exists weiger_afgekeurd");
        WholeProgramTest::TearDown();
    }
    // Clicks "Vecozo berichten ophalen" once the window is idle.
    static void Fetch(ProgramDriver& d, TFrVecozoBerichten*& frame, const QString& what) {
        // The frame comes in by reference because it is still null when the step is queued. The
        // lambda reads the caller's variable later, so that variable must outlive the script.
        d.Step(what, [&] { return frame && !frame->Busy(); }, [&] {
            if (!ProgramDriver::Click(*frame, "BOntvangen")) d.Fail("\"Vecozo berichten ophalen\" not offered");
        });
    }
    static void Send(ProgramDriver& d, TFrVecozoBerichten*& frame, const QString& what) {
        d.Step(what, [&] { return frame && !frame->Busy(); }, [&] { OpenGridMenu(frame->OutGrid, frame->PopupOut); });
        // A separate step, because the item can only be clicked once the popup is visible.
        d.Step("the outbox menu shows", [&] { return frame->PopupOut->isVisible(); }, [&] {
            if (!ClickItem(frame->PopupOut, frame->BerichtenversturennaarVecozo1))
                d.Fail("\"Bericht(en) versturen naar Vecozo\" not offered");
        });
    }
};

TEST_F(WholeProgramVecozoOnceTest, ARejectionThatCannotBeStoredStaysAtVecozoAndIsProcessedOnce) {
    // The row starts as submitted (Status 1), so it satisfies the constraint added after it. Only
    // the change to Status 3, which storing the rejection needs, is refused.
    coretest::Databases::Get().customer->Exec(
        "insert into vecozo_out (Aangemaakt, Datum, PayLoad, BerichtType, Naam, Opdr_Id, Status, Conv_Id,"
        " Traceer_Id, Log, RetourBericht) values (now(), now(), '<b/>', 'WMO305', 'Start Berg', 7, 1, 'conv-305',"
        " 'trace-305', '', '');"
        "alter table vecozo_out add constraint weiger_afgekeurd check (Status <> 3)");
    const QJsonObject status = RejectionOf("trace-305");
    // The rejection is queued once and never again, so the second fetch can only find it if the
    // first left it there.
    Peer::Control("/queue", QJsonObject{{"berichttype", "WMO"}, {"messages", QJsonArray{status}}});

    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    OpenMessageWindow(d);
    d.OnWindow("TFVecozoBerichten", [&](QWidget&) { frame = FVecozoBerichten->Frame(); });
    Fetch(d, frame, "the first fetch");
    d.OnMessage("kon niet worden opgeslagen in orvat. Het bericht blijft bij Vecozo staan");
    d.OnMessage("Er zijn 0 Vecozo-berichten opgehaald. 1 bericht(en) konden niet worden opgeslagen");
    d.Step("the first fetch is over", [&] { return !frame->Busy(); }, [&] {
        // Status 1 together with an empty Log shows that no half of the rejection was written.
        if (Count("vecozo_out", "Traceer_Id = 'trace-305' and Status = 1 and Log = ''") != 1)
            d.Fail("the outbox row changed though nothing was stored");
        // A confirmation now would tell VECOZO that the rejection arrived while the database holds
        // nothing of it.
        if (!Peer::State().object().value("confirmed").toArray().isEmpty()) d.Fail("confirmed though not stored");
        coretest::Databases::Get().customer->Exec("alter table vecozo_out drop constraint weiger_afgekeurd");
    });
    Fetch(d, frame, "the second fetch");
    d.OnMessage("Alle (1) Vecozo-berichten zijn opgehaald.");
    d.Step("the second fetch is over", [&] { return !frame->Busy(); },
           [&] { ProgramDriver::Click(*FVecozoBerichten, "BOK"); });
    StopWhenTheMessageWindowIsClosed(d);

    RunScript(d);
    // The confirmed id is the rejection's own, trace-afk, not the trace-305 of the message it
    // rejects.
    EXPECT_EQ(Peer::State().object().value("confirmed").toArray(), QJsonArray({"trace-afk"}));
    EXPECT_EQ(Count("vecozo_out", "Traceer_Id = 'trace-305' and Status = 3 and Log like '%   - Code: AF1%'"), 1);
    // The previous pattern would also accept a log holding the code twice; this one rules that
    // out.
    EXPECT_EQ(Count("vecozo_out", "Traceer_Id = 'trace-305' and Log like '%AF1%AF1%'"), 0);
}

TEST_F(WholeProgramVecozoOnceTest, ASubmissionWithAnUnknownOutcomeIsSentAgainUnderTheSameIds) {
    const QString payload = QStringLiteral(
        "<wmo305:Bericht xmlns:wmo305=\"http://www.istandaarden.nl/iwmo/3_2/wmo305/schema\"><wmo305:Header/>"
        "</wmo305:Bericht>");
    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    d.Do("a writer queues a start message", [&] {
        if (!TFVecozoBerichten::SetBericht(payload, "WMO305", QStringLiteral("Start ondersteuning Visser"), 0, 0, 7))
            d.Fail("the message was not queued");
        // VECOZO takes the message but answers with an error.
        Peer::Config({{"submit", "http500"}});
    });
    OpenMessageWindow(d);
    d.OnWindow("TFVecozoBerichten", [&](QWidget&) { frame = FVecozoBerichten->Frame(); });
    Send(d, frame, "the first send");
    // The expected text stops before the reference number, which differs per run.
    d.OnMessage("Het is nog niet bekend of Vecozo het bericht met ref.nr.: ");
    d.Step("the first send is over", [&] { return !frame->Busy(); }, [&] {
        // Status 0 with a filled Conv_Id means not yet submitted but ids already stored, which is
        // what lets the retry reuse them.
        if (Count("vecozo_out", "Status = 0 and Conv_Id <> ''") != 1) d.Fail("the ids of the first send are not kept");
        Peer::Config({{"submit", "same"}});
    });
    Send(d, frame, "the retry");
    d.Step("the message shows as submitted",
           [&] {
               // Active is tested before the rows are counted, and a count of 1 also shows that
               // the retry added no second row.
               return !frame->Busy() && frame->QOut->Active() && frame->QOut->RecordCount() == 1 &&
                      frame->OutGrid->CellText(0, frame->OutGrid->ColumnOfField("StatusStr")) == "Ingediend";
           },
           [&] { ProgramDriver::Click(*FVecozoBerichten, "BOK"); });
    StopWhenTheMessageWindowIsClosed(d);

    RunScript(d);
    const QJsonArray subs = Peer::State().object().value("submissions").toArray();
    // The peer records the first send although it answers with an error, so two are expected. With
    // an empty list the loop below would check nothing.
    ASSERT_EQ(subs.size(), 2);
    const QString conv = coretest::CustomerValue("select Conv_Id from vecozo_out");
    for (const QJsonValue& s : subs) {
        const QJsonObject h = s.toObject().value("headers").toObject();
        EXPECT_EQ(h.value("ConversatieId").toString(), conv);
        EXPECT_EQ(h.value("TraceerId").toString(), conv);
    }
    EXPECT_EQ(Count("vecozo_out", "Status = 1 and Traceer_Id = Conv_Id"), 1);
}

}  // namespace
