// The whole program: a message queued in the outbox is sent to VECOZO from the message window
// that "WMO/JW berichten beheren" opens, and shows as submitted.
#include "app/tests/whole_program_fixture.h"

#include "core/rights.h"
#include "messaging/berichten/fr_vecozo_berichten.h"
#include "messaging/tests/vecozo_peer.h"
#include "messaging/vecozo_berichten.h"
#include "platform/ui/db_grid.h"

#include <QJsonArray>
#include <QMenu>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;
using vecozotest::Peer;

const QByteArray kPass = "Vz-geheim#1";
const QString kCertName = QStringLiteral("VZTEST00000001 - 01-01-2026");

class WholeProgramMessagesTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!Peer::Up()) {
            if (testsupport::InCi()) FAIL() << "VECOZO test peer not reachable";
            GTEST_SKIP() << "VECOZO test peer not running (scripts/test-services start)";
        }
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("delete from vecozo_out; delete from vecozo_in; delete from opdrachtgevers;"
                           "insert into rechten (Ident, Oms) values (%1, 'WMO berichten');"
                           "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                           "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
                           "update syspar set Vecozo_Cert='%2', Vecozo_Test=0, Vecozo_Rol=0, AGBCode='12345678'")
                .arg(Recht::WMOBerichten)
                .arg(kCertName));
        // The installation's VECOZO section and its system certificate.
        const testsupport::TestEnv& env = testsupport::TestEnv::Get();
        QFile::copy(env.Value("ORVAT_VECOZO_CA"), install->File("certificates/vecozo-ca.pem"));
        vecozotest::MakeCertificate(install->File("certificates/vecozo.pem"), kCertName, -30, 700,
                                    vecozotest::CertFormat::EncryptedPem, kPass, env.Value("ORVAT_VECOZO_CA"),
                                    env.Value("ORVAT_VECOZO_CA_KEY"));
        QFile ini(install->File("orvat.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("[Vecozo]\nHost=%1:%2\nPassphrase=%3\nCaFile=certificates/vecozo-ca.pem\n"
                                 "Resolve=%1:%2:127.0.0.1\nConnectTimeout=3\nTimeout=5\n")
                      .arg(Peer::Host())
                      .arg(Peer::Port())
                      .arg(QString::fromUtf8(kPass))
                      .toUtf8());
        Peer::Reset();
    }
};

void OpenGridMenu(ui::DBGrid* grid, QMenu* menu) {
    const QPoint at = grid->viewport()->rect().center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
    if (!menu->isVisible()) emit grid->customContextMenuRequested(at);
}

bool ClickItem(QMenu* menu, QAction* action) {
    if (!menu->isVisible() || !action->isVisible() || !action->isEnabled()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

TEST_F(WholeProgramMessagesTest, AQueuedMessageIsSentFromTheMessageWindow) {
    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    d.Do("a writer queues a start message", [&] {
        if (!TFVecozoBerichten::SetBericht(QStringLiteral("<Bericht>Start Eën</Bericht>"), "WMO305",
                                           QStringLiteral("Start ondersteuning Visser"), 0, 0, 7))
            d.Fail("the message was not queued");
    });
    d.Do("open the message window from the general menu", [&] {
        ProgramDriver::ClickMenu(FMain->BAlgFuncties, FMain->AlgemeenMenu, "WMOJWberichtenbeheren1");
    });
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
               return !frame->Busy() && frame->QOut->Active() && frame->QOut->RecordCount() == 1 &&
                      frame->OutGrid->CellText(0, frame->OutGrid->ColumnOfField("StatusStr")) == "Ingediend";
           },
           [&] {
               if (frame->PageControl->Badge(frame->TSVerzenden) != 0) d.Fail("the outbox badge did not go");
               ProgramDriver::Click(*FVecozoBerichten, "BOK");
           });
    d.Step("back in the main window", [] { return !FVecozoBerichten->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });

    d.Start();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(d.Finished());
    EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    const QJsonArray subs = Peer::State().object().value("submissions").toArray();
    ASSERT_EQ(subs.size(), 1);
    const QJsonObject h = subs[0].toObject().value("headers").toObject();
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO305");
    EXPECT_EQ(h.value("GemeenteCode").toString(), "0106");
    EXPECT_EQ(subs[0].toObject().value("payload").toString(), QStringLiteral("<Bericht>Start Eën</Bericht>\r\n"));
    EXPECT_EQ(Count("vecozo_out", "Status=1 and Conv_Id<>'' and Traceer_Id=Conv_Id and Conv_Id='" +
                                      h.value("ConversatieId").toString() + "'"),
              1);
}

}  // namespace
