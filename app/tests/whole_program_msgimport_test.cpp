// The whole program: a retour message file picked in the message window's "Handmatige acties"
// ("Berichtbestand(en) inlezen") is filed under its client and listed in the client's dossier;
// "XML-bestand vertonen" there shows the same file as XML.
#include "app/tests/whole_program_fixture.h"

#include "documents/frame/fr_documenten.h"
#include "messaging/readers/xml_view.h"

#include <QAction>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Takes one message file through two menus of the message window: the inbox menu stores it, the
// outbox menu shows it. The fixture sets up client 601, an outgoing request with identity 41_601
// and a file carrying that same identity. The test picks this file twice, then opens the dossier
// and expects one document there. After the script the documenten row is counted and the stored
// file is compared with the picked one. The lookup here gives null until the dossier and its OZL
// part exist, so a step can poll it.
TFrDocumenten* Documents() {
    return Dossier() && Dossier()->FrOZL1 ? Dossier()->FrOZL1->FrDocumenten1 : nullptr;
}

// The name the document gets when it is stored, which differs from the name of the picked file; it
// ends in the message identity 41_601. Both the confirmation and the document list must show it.
const QString kLocalName = QStringLiteral("Retour_VOT bericht_41_601.xml");

// Rests on the file server fixture because the test reads the stored copy back from there.
class WholeProgramMsgImportTest : public WholeProgramFileServerTest {
protected:
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // documenten, vecozo_out and vecozo_in start empty, so the single document found later can
        // come from nothing but this import. One arg() call fills both places marked %1, which
        // keeps the right and its link to role 3 on the same number.
        coretest::Databases::Get().customer->Exec(
            QStringLiteral(
                "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
                "delete from documenten; delete from vecozo_out; delete from vecozo_in;"
                "insert into rechten (Ident, Oms) values (%1, 'WMO berichten');"
                "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                "update syspar set AGBCode='98765432';"
                "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
                "insert into zin (Client_Id, Verantw1_Id) values (601, 5);"
                "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());"
                // The request as this system sent it, under the identity it was written with.
                "insert into vecozo_out (BerichtType, BerichtId, Client_Id, Log, RetourBericht) values"
                " ('WMO315', '41_601', 601, '', '');")
                .arg(Recht::WMOBerichten));
        // Without a usable temporary directory the file below could not be written.
        ASSERT_TRUE(picked_.isValid());
        // The retour on the provider's own request 41 for client 601, as the municipality sends it.
        QString xml = QString::fromUtf8(
            testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/messaging/readers/tests/data/wmo316.xml"));
        // The brackets make the replacement hit a whole element value, so an identity such as
        // 41_20 would be left alone. The new value equals the BerichtId of the vecozo_out row
        // above.
        xml.replace(">41_2<", ">41_601<");
        file_ = picked_.filePath("retour VOT.xml");
        testsupport::WriteFile(file_, xml.toUtf8());
    }

    // Removed together with the fixture, so the picked file is still there for the comparison at
    // the end of the test.
    QTemporaryDir picked_;
    QString file_;
};

TEST_F(WholeProgramMsgImportTest, ARetourFileReadInFromTheMessageWindowIsADocumentOfItsClientAndShownAsXml) {
    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    OpenMessageWindow(d);
    d.OnWindow("TFVecozoBerichten", [&](QWidget&) {
        frame = FVecozoBerichten->Frame();
        OpenGridMenu(frame->InGrid, frame->PopupIn);
    });
    d.Step("the inbox menu shows", [&] { return frame && frame->PopupIn->isVisible(); }, [&] {
        // A submenu is reached through its own action in the parent menu, hence menuAction().
        if (!ClickItem(frame->PopupIn, frame->HandmatigeActies2->menuAction()))
            d.Fail("\"Handmatige acties\" not offered");
    });
    d.Step("its manual actions show", [&] { return frame->HandmatigeActies2->isVisible(); }, [&] {
        QAction* item = frame->HandmatigeActies2->findChild<QAction*>("Berichtbestandeninlezen2");
        // Both menus are checked here, before the outbox one is used: the later step passes on
        // what findChild returns without testing it for null.
        if (!item || item->text() != "Berichtbestand(en) inlezen" ||
            !frame->HandmatigeActies1->findChild<QAction*>("Berichtbestandeninlezen1") ||
            !frame->HandmatigeActies1->findChild<QAction*>("XMLbestandvertonen1"))
            d.Fail("the file items are not in both manual-action menus");
        if (!ClickItem(frame->HandmatigeActies2, item)) d.Fail("\"Berichtbestand(en) inlezen\" not offered");
    });
    d.OnWindow("OpenDialog1", [&](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        if (!dialog || dialog->fileMode() != QFileDialog::ExistingFiles) {
            d.Fail("no open dialog for several files");
            // Closes the dialog so that it does not stay open as a modal window after the failure.
            if (dialog) dialog->reject();
            return;
        }
        ProgramDriver::ChooseFile(w, file_);
    });
    d.OnMessage("Het bestand " + kLocalName + " is opgeslagen in orvat.");
    // The confirmation has to be gone before the outbox menu can be opened from the window.
    d.Step("back in the message window",
           [] { return FVecozoBerichten->isVisible() && !QApplication::activeModalWidget(); },
           [&] { OpenGridMenu(frame->OutGrid, frame->PopupOut); });
    // The same file shown as the XML it holds, from the outbox's manual actions.
    d.Step("the outbox menu shows", [&] { return frame->PopupOut->isVisible(); }, [&] {
        if (!ClickItem(frame->PopupOut, frame->HandmatigeActies1->menuAction()))
            d.Fail("\"Handmatige acties\" not offered in the outbox menu");
    });
    d.Step("its manual actions show", [&] { return frame->HandmatigeActies1->isVisible(); }, [&] {
        if (!ClickItem(frame->HandmatigeActies1, frame->HandmatigeActies1->findChild<QAction*>("XMLbestandvertonen1")))
            d.Fail("\"XML-bestand vertonen\" not offered");
    });
    d.OnWindow("OpenDialog1", [&](QWidget& w) {
        ProgramDriver::ChooseFile(w, file_);
    });
    d.OnWindow("TFInfo", [&](QWidget& w) {
        // The viewer names the file as it was picked, not as it was stored.
        if (w.windowTitle() != "Bestand: retour VOT.xml") d.Fail("viewer caption: " + w.windowTitle());
        auto* memo = w.findChild<QPlainTextEdit*>("Memo1");
        if (!memo || !memo->toPlainText().contains("<iwmo:Identificatie>41_601</iwmo:Identificatie>"))
            d.Fail("the viewer does not show the file's XML");
        ProgramDriver::Click(w, "BOK");
    });
    // The viewer object is expected to exist still, but hidden; a null FInfo would mean that it
    // was never made.
    d.Step("the viewer is closed", [] { return FInfo && !FInfo->isVisible() && !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FVecozoBerichten, "BOK"); });
    // The dossier is opened once the message window has closed.
    OpenOzlDossier(d, &TFrDienst::TabDocumenten, [] { return !FVecozoBerichten->isVisible(); });
    d.Step("the documents tab lists the retour message",
           [] { return Documents() && Documents()->QDocs->Active() && Documents()->QDocs->RecordCount() == 1; },
           [&] {
               if (Documents()->DBGrid1->Value(0, "DocName").toString() != kLocalName)
                   d.Fail("listed: " + Documents()->DBGrid1->Value(0, "DocName").toString());
               ProgramDriver::Click(*FMain, "BStop");
           });
    RunScript(d);
    EXPECT_EQ(Count("documenten", "Client_Id=601 and Detail=4 and Cat=3 and MasterType=5 and Deleted=0"), 1);
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where Client_Id=601");
    // Storing may change the name but not the content: both files must be equal byte for byte.
    EXPECT_EQ(testsupport::ReadAll(ScratchDocument(bestand)),
              testsupport::ReadAll(file_));
}

}  // namespace
