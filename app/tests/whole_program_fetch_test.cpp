// The whole program: in the message window opened from the menu, "Vecozo berichten ophalen"
// fetches an allocation (301) and a status message from VECOZO; the status message rejects a
// submitted start message, the allocation lands in the inbox, is read in and its 302 goes to
// VECOZO at once.
#include "app/tests/whole_program_fixture.h"

#include "indications/edit_wmo_ind.h"
#include "platform/ui/tab_pager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;
using vecozotest::Peer;

// Puts an allocation and a rejection in the test peer's queue, has the program fetch both through
// the message window, and reads the allocation in from the inbox. SetUp prepares the database, the
// certificate and an empty peer; the test body then fills the queue and scripts the clicks. While
// the program runs, the steps watch the window's busy state and the inbox table. What reached the
// peer and the database is compared after RunScript, when the program has ended.
class WholeProgramFetchTest : public WholeProgramFileServerTest {
protected:
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be tested here before going on. The same holds after the peer check below.
        if (IsSkipped() || HasFatalFailure()) return;
        RequireVecozoPeer();
        if (IsSkipped() || HasFatalFailure()) return;

        // This loads the client, the municipality and the product but, unlike LoadMessagesFixture,
        // does not install the VECOZO section, hence the separate InstallVecozo call at the end.
        payload_ = LoadAllocationFixture();
        // A message another test processed stays in vecozo_verwerkt and would be skipped here as
        // done already: the message tables start empty.
        coretest::Databases::Get().customer->Exec(
            "delete from vecozo_out; delete from vecozo_in; delete from vecozo_verwerkt;"
            "update syspar set Vecozo_WMO=1, Vecozo_JW=0, Vecozo_Vanaf='2026-01-01'");
        // This also resets the peer, so messages can be queued only after SetUp, as the test body
        // does.
        InstallVecozo();
    }

    // The allocation's XML with sender 0106 and receiver 12345678, matching the seeded
    // municipality and provider code.
    QString payload_;
};

TEST_F(WholeProgramFetchTest, FetchedMessagesUpdateTheOutboxAndAnAllocationIsReadInAndAnswered) {
    // The submitted start message that the rejection answers: trace-305 links the two. It begins
    // with Status 1 and an empty Log, so the later Status 3 and the AF1 line in the log must come
    // from the fetch.
    coretest::Databases::Get().customer->Exec(
        "insert into vecozo_out (Aangemaakt, Datum, PayLoad, BerichtType, Naam, Client_Id, Opdr_Id, Status, Conv_Id,"
        " Traceer_Id, Log, RetourBericht) values (now(), now(), '<b/>', 'WMO305', 'Start Berg', 20, 7, 1, 'conv-305',"
        " 'trace-305', '', '')");
    const QJsonObject allocation{
        {"subtype", "WMO301"},       {"actie", "Toewijzen"},
        {"afzender_code", "0106"},   {"conversatie_id", "conv-301"},
        {"traceer_id", "trace-301"}, {"payload", QJsonObject{{"kind", "zip"}, {"text", payload_}}}};
    const QJsonObject status = RejectionOf("trace-305");
    // The order matters: the peer's confirmed list is later compared as trace-301 first, then
    // trace-afk.
    Peer::Control("/queue", QJsonObject{{"berichttype", "WMO"}, {"messages", QJsonArray{allocation, status}}});

    ProgramDriver d;
    FirstStart(d);
    // Filled when the message window opens and captured by reference, so the later steps see the
    // value set then. The inbox condition still tests it for null.
    TFrVecozoBerichten* frame = nullptr;
    OpenMessageWindow(d);
    d.OnWindow("TFVecozoBerichten", [&](QWidget&) {
        frame = FVecozoBerichten->Frame();
        if (frame->BOntvangen->text() != "Vecozo berichten ophalen") d.Fail("the fetch button has another caption");
        if (!ProgramDriver::Click(*frame, "BOntvangen")) d.Fail("\"Vecozo berichten ophalen\" not offered");
    });
    d.OnMessage("Alle (2) Vecozo-berichten zijn opgehaald.");
    // Two messages are fetched but one inbox row is expected, because the rejection is processed
    // against the outbox.
    d.Step(
        "the allocation is in the inbox", [&] { return frame && !frame->Busy() && frame->QIn->RecordCount() == 1; },
        [&] {
            // The inbox page must be in front before its grid can be right-clicked.
            frame->PageControl->SetCurrentPage(frame->TSOntvangen);
            OpenGridMenu(frame->InGrid, frame->PopupIn);
        });
    // Waiting for the menu is a step of its own because ClickItem refuses a menu that is not yet
    // visible.
    d.Step(
        "the inbox menu shows", [&] { return frame->PopupIn->isVisible(); },
        [&] {
            if (!ClickItem(frame->PopupIn, frame->BerichtInlezen2)) d.Fail("\"Bericht inlezen in orvat\" not offered");
        });
    // 07A02 is the only product code seeded, so 99Z99 from the allocation is reported as unknown
    // and the reading in continues after the message.
    d.OnMessage("De productcode 99Z99 komt niet voor in orvat.");
    d.OnWindow("TFEditWMOInd", [&](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    // The window is closed only when the row has Status 2 and holds a return message, so the
    // program is not stopped halfway through the answer.
    d.Step(
        "the inbox row is read in and answered",
        [&] { return !frame->Busy() && Count("vecozo_in", "Status = 2 and RetourBericht <> ''") == 1; },
        [&] { ProgramDriver::Click(*FVecozoBerichten, "BOK"); });
    StopWhenTheMessageWindowIsClosed(d);

    RunScript(d);
    const QJsonObject state = Peer::State().object();
    EXPECT_EQ(state.value("confirmed").toArray(), QJsonArray({"trace-301", "trace-afk"}));
    EXPECT_TRUE(state.value("queue").toObject().value("WMO").toArray().isEmpty());
    EXPECT_EQ(Count("vecozo_out", "Traceer_Id = 'trace-305' and Status = 3 and Log like '%   - Code: AF1%'"), 1);
    // The queued message names the municipality only by its code 0106; Opdr_Id 7 shows that it was
    // matched to the seeded row with that code.
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 'trace-301' and Client_Id = 20 and Opdr_Id = 7"), 1);
    EXPECT_EQ(Count("indhistory", "Client_Id = 20 and ToewijzingNummer = '4000901' and Opdr_Id = 7 and twStatus = 3"), 1);
    const QJsonArray subs = state.value("submissions").toArray();
    // Exactly one submission: the 302 goes out and the rejected start message is not sent again.
    // The assert stops here because the checks below read the first element.
    ASSERT_EQ(subs.size(), 1);
    const QJsonObject h = subs[0].toObject().value("headers").toObject();
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO302");
    // The answer stays in the allocation's conversation and refers to its trace id, not to that of
    // the rejection fetched with it.
    EXPECT_EQ(h.value("ConversatieId").toString(), "conv-301");
    EXPECT_EQ(h.value("AlsAntwoordOp").toString(), "trace-301");
    EXPECT_EQ(h.value("GemeenteCode").toString(), "0106");
    EXPECT_TRUE(subs[0].toObject().value("payload").toString().contains(
        "<iwmo:Identificatie>GEM-301-0001</iwmo:Identificatie>"));
}

}  // namespace
