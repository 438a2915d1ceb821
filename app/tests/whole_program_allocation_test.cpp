// The whole program: an allocation (301) in the inbox of the message window is read in with
// "Bericht inlezen in orvat"; the user checks it in the indication editor, the allocation is
// recorded for the known client and its 302 waits in the outbox.
#include "app/tests/whole_program_fixture.h"

#include "core/rights.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/berichten/fr_vecozo_berichten.h"
#include "messaging/tests/vecozo_peer.h"
#include "messaging/vecozo_berichten.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>

#include <pwd.h>
#include <unistd.h>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;
using testsupport::Env;
using vecozotest::Peer;

const QByteArray kPass = "Vz-geheim#1";
const QString kCertName = QStringLiteral("VZTEST00000001 - 01-01-2026");

class WholeProgramAllocationTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("sftp");
        if (!Peer::Up()) {
            if (testsupport::InCi()) FAIL() << "VECOZO test peer not reachable";
            GTEST_SKIP() << "VECOZO test peer not running (scripts/test-services start)";
        }
        // The account's document folder on the file server.
        UseScratchFileServer("wpa", scratch_);
        if (HasFatalFailure()) return;

        QString payload = QString::fromUtf8(testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() +
                                                                 "/messaging/readers/tests/data/wmo301_twee_producten.xml"));
        payload.replace("<wmo301:Afzender>0363", "<wmo301:Afzender>0106");
        payload.replace("<wmo301:Ontvanger>98765432", "<wmo301:Ontvanger>12345678");
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("delete from vecozo_out; delete from vecozo_in; delete from opdrachtgevers; delete from indhistory;"
                           "delete from documenten; delete from clienten; delete from zin; delete from ondersteuning;"
                           "delete from product_tarief; delete from clienthistory;"
                           "insert into rechten (Ident, Oms) values (%1, 'WMO berichten');"
                           "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                           "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
                           "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, BSN, GebDatum, Regio_Id, pZin,"
                           " Active) values (20, 'Berg', 'van den', 'Anna', '123456782', '1970-04-12', 1, 1, 1);"
                           "insert into zin (Client_Id, Status) values (20, 1);"
                           "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, Product, Active, Volwassen) values"
                           " (21, 'Begeleiding individueel', '07A02', 0, 1, 1);"
                           "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag) values"
                           " (21, 9, '2020-01-01', 60, 1, 0);"
                           "update syspar set Vecozo_Cert='%2', Vecozo_Test=0, Vecozo_Rol=0, AGBCode='12345678', MessId=70")
                .arg(Recht::WMOBerichten)
                .arg(kCertName));
        ASSERT_FALSE(payload.contains(u'\'')) << "the payload goes into the statement between quotes";
        coretest::Databases::Get().customer->Exec(
            "insert into vecozo_in (Datum, BerichtType, Naam, Opdr_Id, PayLoad, Status) values "
            "(now(), 'WMO301', 'Toewijzing Berg', 7, '" + payload + "', 0)");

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
    void TearDown() override {
        coretest::Databases::Get().meta->Exec("delete from syspar");
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        WholeProgramTest::TearDown();
    }

    QString scratch_;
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

TEST_F(WholeProgramAllocationTest, AnAllocationInTheInboxIsReadInCheckedAndAnswered) {
    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    d.Do("open the message window from the general menu", [&] {
        ProgramDriver::ClickMenu(FMain->BAlgFuncties, FMain->AlgemeenMenu, "WMOJWberichtenbeheren1");
    });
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
        if (editor.eToewijzing->text() != "T-901") d.Fail("the editor does not show allocation T-901");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the inbox row is done and its 302 waits in the outbox",
           [&] {
               return !frame->Busy() && frame->QOut->Active() && frame->QOut->RecordCount() == 1 &&
                      Count("vecozo_in", "Status = 2 and Client_Id = 20") == 1;
           },
           [&] { ProgramDriver::Click(*FVecozoBerichten, "BOK"); });
    d.Step("back in the main window", [] { return !FVecozoBerichten->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });

    d.Start();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(d.Finished());
    EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    EXPECT_EQ(Count("indhistory", "Client_Id = 20 and ToewijzingNummer = 'T-901' and Opdr_Id = 7 and twStatus = 3"), 1);
    EXPECT_EQ(Count("vecozo_out", "BerichtType = 'WMO302' and Client_Id = 20 and Opdr_Id = 7 and "
                                  "PayLoad like '%<iwmo:Identificatie>GEM-301-0001</iwmo:Identificatie>%' and "
                                  "PayLoad like '%<wmo302:IdentificatieRetour>71_20<%'"),
              1);
    // The allocation and its retour are documents of the client on the file server.
    EXPECT_EQ(Count("documenten", "Client_Id = 20"), 2);
    EXPECT_EQ(Count("vecozo_in", "RetourBericht like '%wmo302:Bericht%'"), 1);
}

}  // namespace
