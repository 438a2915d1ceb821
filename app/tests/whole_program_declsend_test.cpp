// The whole program, declarations tab and VECOZO: an office employee sends a made declaration
// through the declarations menu to the VECOZO test peer, whose municipality answers it with a
// 325 awarding every line; "Declaratie berichten ophalen" fetches that answer, which marks the
// declaration answered and makes its invoice, and the program is stopped.
#include "app/tests/whole_program_fixture.h"

#include "declarations/frame/fr_wmo.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace wholeprogram;
using vecozotest::Peer;

// Gives null as long as the main window or its declarations frame does not exist, which the first
// step's condition relies on while the program starts.
TFrWMODeclaraties* Section() { return FMain ? FMain->findChild<TFrWMODeclaraties*>() : nullptr; }
TFrWMO* WholeProgramDeclsendTestCurrent() { return Section() ? Section()->FrCurrent : nullptr; }

class WholeProgramDeclSendTest : public WholeProgramFileServerTest {
protected:
    // Both the base SetUp and RequireVecozoPeer can end in a skip or failure without leaving this
    // function, so the state is tested after each of them.
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RequireVecozoPeer();
        if (IsSkipped() || HasFatalFailure()) return;
        // Status 0 is what the list shows as "Aangemaakt", the text the first step waits for. The
        // one line is 2 units at 60, so 120, and its dates span the same month as the declaration.
        // Other declarations are deleted first, which lets the test count on exactly one row.
        LoadMessagesFixture(
            QStringLiteral(
                "delete from wmo; delete from wmoreg; delete from factuur; delete from factreg; delete from documenten;"
                "insert into rechten (Ident, Oms) values (%1, 'Declaraties');"
                "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                "update syspar set Vecozo_WMO=1, Vecozo_JW=0, Vecozo_Vanaf='2026-01-01', MessId=70;"
                "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Month, VanDatum, TotDatum, Status) "
                "values (300, 7, 1, 1, 2025, 3, 1, '2025-03-01', '2025-03-31 23:59:59.999', 0);"
                "insert into wmoreg (Ident, WMO_Id, Client_Id, BSN, AchterNaam, Voorletters, ToewijzingNummer, ProdCat, "
                "ProdCode, BeginDate, EndDate, Eenheid, TijdsEenheidCode, ProdAantal, Tarief, FactuurBedrag) values "
                "(31, 300, 20, '123456782', 'Berg', 'A.', '4000901', '07', '07A02', '2025-03-01', '2025-03-31', 1, "
                "'04', 2, 60, 120)")
                .arg(Recht::TabWMODeclaraties));
        // The municipality answers the submitted declaration at once.
        Peer::Config(QJsonObject{{"answer", "325"}});
    }
};

// The script follows the declaration by its status text, from "Aangemaakt" through "Ingediend" to
// "Gereed", and each click waits for the text before it. The peer and the database are inspected
// only after the run has ended.
TEST_F(WholeProgramDeclSendTest, TheTabSendsADeclarationAndFetchesItsAnswer) {
    ProgramDriver d;
    FirstStart(d);
    OpenDeclarationsTab(d);
    d.Step("the made declaration is listed",
           [] {
               // The null and Active tests come first, so the record count and the field are read
               // only from a frame that exists and is active.
               return WholeProgramDeclsendTestCurrent() && WholeProgramDeclsendTestCurrent()->Active() && WholeProgramDeclsendTestCurrent()->QWMO->RecordCount() == 1 &&
                      WholeProgramDeclsendTestCurrent()->QWMO->FieldByName("StatusStr").AsString() == "Aangemaakt";
           },
           [] { OpenGridMenu(WholeProgramDeclsendTestCurrent()->GridWMO, WholeProgramDeclsendTestCurrent()->PopupWMO); });
    d.Step("the declarations menu shows", [] { return WholeProgramDeclsendTestCurrent()->PopupWMO->isVisible(); }, [&d] {
        if (!ClickItem(WholeProgramDeclsendTestCurrent()->PopupWMO, WholeProgramDeclsendTestCurrent()->ActVersturen)) d.Fail("\"Declaratie(s) versturen naar Vecozo\" not offered");
    });
    d.Step("the declaration is submitted",
           [] {
               // Sending is done when the frame is no longer busy. The dataset must also be active
               // before its status field is read, and the new text shows that the list has the
               // submitted state.
               return !WholeProgramDeclsendTestCurrent()->Busy() && WholeProgramDeclsendTestCurrent()->QWMO->Active() &&
                      WholeProgramDeclsendTestCurrent()->QWMO->FieldByName("StatusStr").AsString() == "Ingediend";
           },
           [&d] {
               // Checked before the click, so a hidden button is reported by its caption and not
               // as a later step that never comes.
               if (!WholeProgramDeclsendTestCurrent()->BFetch->isVisible()) d.Fail("\"Declaratie berichten ophalen\" is not shown");
               QTest::mouseClick(WholeProgramDeclsendTestCurrent()->BFetch, Qt::LeftButton);
           });
    // The script handles this message between the click on the fetch button and the wait for the
    // applied answer. The two spaces before "zijn" belong to the expected text.
    d.OnMessage("Alle (1) Vecozo berichten  zijn opgehaald.");
    d.Step("the answer is applied",
           [] {
               return !WholeProgramDeclsendTestCurrent()->Busy() && WholeProgramDeclsendTestCurrent()->QWMO->Active() &&
                      WholeProgramDeclsendTestCurrent()->QWMO->FieldByName("StatusStr").AsString() == "Gereed";
           },
           [&d] {
               // The prefix alone would also match a label without a time, so the bare prefix is
               // ruled out separately.
               if (!WholeProgramDeclsendTestCurrent()->LFetch->text().startsWith("Berichten opgehaald: ") ||
                   WholeProgramDeclsendTestCurrent()->LFetch->text() == "Berichten opgehaald: ")
                   d.Fail("the fetch label shows no time: " + WholeProgramDeclsendTestCurrent()->LFetch->text());
               ProgramDriver::Click(*FMain, "BStop");
           });
    RunScript(d);

    const QJsonObject state = Peer::State().object();
    const QJsonArray subs = state.value("submissions").toArray();
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(subs.size(), 1);
    const QJsonObject h = subs[0].toObject().value("headers").toObject();
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO323");
    EXPECT_EQ(h.value("GemeenteCode").toString(), "0106");
    // The trace id is taken from what the peer received and then looked up in the declaration's
    // row, which ties the submission to declaration 300.
    const QString trace = h.value("TraceerId").toString();
    // In SQL a null FactNum does not satisfy <> '', so the row counts only when an invoice number
    // was really filled in.
    EXPECT_EQ(Count("wmo", "Ident = 300 and Status = 2 and Alert = 0 and Traceer_Id = '" + trace + "' and FactNum <> ''"), 1);
    // The order in the pattern matters: the text of the answer must stand before the text of the
    // submission, so the later event comes first in the log.
    EXPECT_EQ(Count("wmo", "Ident = 300 and Log like '%Bericht Status: DeclarerenRetour%Bericht Status: Ingediend%'"), 1);
    // The one answer has been confirmed to the peer, and the next check finds its WMO queue empty.
    EXPECT_EQ(state.value("confirmed").toArray().size(), 1);
    EXPECT_TRUE(state.value("queue").toObject().value("WMO").toArray().isEmpty());
}

}  // namespace
