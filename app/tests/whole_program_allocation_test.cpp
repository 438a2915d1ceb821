// The whole program: an allocation (301) in the inbox of the message window is read in with
// "Bericht inlezen in orvat"; the user checks it in the indication editor, the allocation is
// recorded for the known client and its 302 waits in the outbox.
#include "app/tests/whole_program_fixture.h"

#include "indications/edit_wmo_ind.h"
#include "platform/ui/tab_pager.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

class WholeProgramAllocationTest : public WholeProgramFileServerTest {
protected:
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RequireVecozoPeer();
        if (IsSkipped() || HasFatalFailure()) return;

        const QString payload = LoadAllocationFixture();
        ASSERT_FALSE(payload.contains(u'\'')) << "the payload goes into the statement between quotes";
        coretest::Databases::Get().customer->Exec(
            "insert into vecozo_in (Datum, BerichtType, Naam, Opdr_Id, PayLoad, Status) values "
            "(now(), 'WMO301', 'Toewijzing Berg', 7, '" + payload + "', 0)");
        InstallVecozo();
    }
};

TEST_F(WholeProgramAllocationTest, AnAllocationInTheInboxIsReadInCheckedAndAnswered) {
    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    OpenMessageWindow(d);
    d.OnWindow("TFVecozoBerichten", [&](QWidget&) {
        frame = FVecozoBerichten->Frame();
        frame->PageControl->SetCurrentPage(frame->TSOntvangen);
        if (frame->QIn->RecordCount() != 1) d.Fail("the received allocation is not listed");
    });
    d.Step("the inbox shows", [&] { return frame && frame->InGrid->isVisible(); },
           [&] { OpenGridMenu(frame->InGrid, frame->PopupIn); });
    d.Step("the inbox menu shows", [&] { return frame->PopupIn->isVisible(); }, [&] {
        if (!ClickItem(frame->PopupIn, frame->BerichtInlezen2)) d.Fail("\"Bericht inlezen in orvat\" not offered");
    });
    // The unknown product code of the first allocated product is reported, the second is shown.
    d.OnMessage("De productcode 99Z99 komt niet voor in orvat.");
    d.OnWindow("TFEditWMOInd", [&](QWidget& w) {
        auto& editor = static_cast<TFEditWMOInd&>(w);
        if (editor.eToewijzing->text() != "4000901") d.Fail("the editor does not show allocation 4000901");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the inbox row is done and its 302 waits in the outbox",
           [&] {
               return !frame->Busy() && frame->QOut->Active() && frame->QOut->RecordCount() == 1 &&
                      Count("vecozo_in", "Status = 2 and Client_Id = 20") == 1;
           },
           [&] { ProgramDriver::Click(*FVecozoBerichten, "BOK"); });
    StopWhenTheMessageWindowIsClosed(d);

    RunScript(d);
    EXPECT_EQ(Count("indhistory", "Client_Id = 20 and ToewijzingNummer = '4000901' and Opdr_Id = 7 and twStatus = 3"), 1);
    EXPECT_EQ(Count("vecozo_out", "BerichtType = 'WMO302' and Client_Id = 20 and Opdr_Id = 7 and "
                                  "PayLoad like '%<iwmo:Identificatie>GEM-301-0001</iwmo:Identificatie>%' and "
                                  "PayLoad like '%<wmo302:IdentificatieRetour>71_20<%'"),
              1);
    // The allocation and its retour are documents of the client on the file server.
    EXPECT_EQ(Count("documenten", "Client_Id = 20"), 2);
    EXPECT_EQ(Count("vecozo_in", "RetourBericht like '%wmo302:Bericht%'"), 1);
}

}  // namespace
