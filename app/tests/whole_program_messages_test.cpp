// The whole program: a message queued in the outbox is sent to VECOZO from the message window
// that "WMO/JW berichten beheren" opens, and shows as submitted.
#include "app/tests/whole_program_fixture.h"

#include <QJsonArray>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;
using vecozotest::Peer;

// Queues one message in code, has the outbox send it through its context menu, and checks
// afterwards what the peer received and what vecozo_out holds. The fixture builds on the base
// program, then the peer, then the message data, and stops at the first part that skipped or
// failed. Inside the test the frame pointer is filled by the window step and read by the steps
// after it, so these must keep their order.
class WholeProgramMessagesTest : public WholeProgramTest {
protected:
    void SetUp() override {
        // A skip or fatal failure in GTest returns just from the function it occurs in, so the
        // state is asked again after each part; otherwise the next one would run on a
        // half-prepared fixture.
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RequireVecozoPeer();
        if (IsSkipped() || HasFatalFailure()) return;
        LoadMessagesFixture();
    }
};

TEST_F(WholeProgramMessagesTest, AQueuedMessageIsSentFromTheMessageWindow) {
    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    d.Do("a writer queues a start message", [&] {
        if (!TFVecozoBerichten::SetBericht(QStringLiteral("<Bericht>Start Eën</Bericht>"), "WMO305",
                                           QStringLiteral("Start ondersteuning Visser"), 0, 0, 7))
            d.Fail("the message was not queued");
    });
    OpenMessageWindow(d);
    d.OnWindow("TFVecozoBerichten", [&](QWidget&) {
        frame = FVecozoBerichten->Frame();
        if (frame->QOut->RecordCount() != 1) d.Fail("the queued message is not listed");
        if (frame->PageControl->Badge(frame->TSVerzenden) != 1) d.Fail("the outbox badge is not 1");
        OpenGridMenu(frame->OutGrid, frame->PopupOut);
    });
    d.Step("the outbox menu shows", [&] { return frame && frame->PopupOut->isVisible(); }, [&] {
        if (!ClickItem(frame->PopupOut, frame->BerichtenversturennaarVecozo1))
            d.Fail("\"Bericht(en) versturen naar Vecozo\" not offered");
    });
    d.Step("the message shows as submitted",
           [&] {
               // The row stays listed after sending, so the wait is for its status text; the badge
               // is what drops from 1 to 0.
               return !frame->Busy() && frame->QOut->Active() && frame->QOut->RecordCount() == 1 &&
                      frame->OutGrid->CellText(0, frame->OutGrid->ColumnOfField("StatusStr")) == "Ingediend";
           },
           [&] {
               if (frame->PageControl->Badge(frame->TSVerzenden) != 0) d.Fail("the outbox badge did not go");
               ProgramDriver::Click(*FVecozoBerichten, "BOK");
           });
    StopWhenTheMessageWindowIsClosed(d);

    RunScript(d);
    const QJsonArray subs = Peer::State().object().value("submissions").toArray();
    ASSERT_EQ(subs.size(), 1);
    const QJsonObject h = subs[0].toObject().value("headers").toObject();
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO305");
    EXPECT_EQ(h.value("GemeenteCode").toString(), "0106");
    EXPECT_EQ(subs[0].toObject().value("payload").toString(), QStringLiteral("<Bericht>Start Eën</Bericht>\r\n"));
    // Conv_Id<>'' matters because a missing ConversatieId header reads as an empty string, which
    // would otherwise match a row without a conversation.
    EXPECT_EQ(Count("vecozo_out", "Status=1 and Conv_Id<>'' and Traceer_Id=Conv_Id and Conv_Id='" +
                                      h.value("ConversatieId").toString() + "'"),
              1);
}

}  // namespace
