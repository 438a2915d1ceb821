// The whole program: in the message window opened from the menu, "Vecozo berichten ophalen"
// fetches an allocation (301) and a status message from VECOZO; the status message rejects a
// submitted start message, the allocation lands in the inbox, is read in and its 302 goes to
// VECOZO at once.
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
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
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

class WholeProgramFetchTest : public WholeProgramTest {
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

        QString payload = QString::fromUtf8(testsupport::ReadAll(
            testsupport::TestEnv::Get().SourceDir() + "/messaging/readers/tests/data/wmo301_twee_producten.xml"));
        payload.replace("<wmo301:Afzender>0363", "<wmo301:Afzender>0106");
        payload.replace("<wmo301:Ontvanger>98765432", "<wmo301:Ontvanger>12345678");
        coretest::Databases::Get().customer->Exec(
            QStringLiteral(
                "delete from vecozo_out; delete from vecozo_in; delete from opdrachtgevers; delete from indhistory;"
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
                "update syspar set Vecozo_Cert='%2', Vecozo_Test=0, Vecozo_Rol=0, AGBCode='12345678', MessId=70, "
                "Vecozo_WMO=1, Vecozo_JW=0, "
                "Vecozo_Vanaf='2026-01-01'")
                .arg(Recht::WMOBerichten)
                .arg(kCertName));
        payload_ = payload;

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
    QString payload_;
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

TEST_F(WholeProgramFetchTest, FetchedMessagesUpdateTheOutboxAndAnAllocationIsReadInAndAnswered) {
    coretest::Databases::Get().customer->Exec(
        "insert into vecozo_out (Aangemaakt, Datum, PayLoad, BerichtType, Naam, Client_Id, Opdr_Id, Status, Conv_Id,"
        " Traceer_Id, Log, RetourBericht) values (now(), now(), '<b/>', 'WMO305', 'Start Berg', 20, 7, 1, 'conv-305',"
        " 'trace-305', '', '')");
    const QJsonObject allocation{
        {"subtype", "WMO301"},       {"actie", "Toewijzen"},
        {"afzender_code", "0106"},   {"conversatie_id", "conv-301"},
        {"traceer_id", "trace-301"}, {"payload", QJsonObject{{"kind", "zip"}, {"text", payload_}}}};
    const QJsonObject status{{"subtype", "WMO305"},
                             {"actie", "Afkeuren"},
                             {"afzender_code", "0106"},
                             {"traceer_id", "trace-afk"},
                             {"als_antwoord_op", "trace-305"},
                             {"payload", QJsonObject{{"kind", "zip"},
                                                     {"text",
                                                      "<MeldingCollection><Melding><Code>AF1</Code>"
                                                      "<Omschrijving>Afgekeurd</Omschrijving><Toelichting/>"
                                                      "</Melding></MeldingCollection>"}}}};
    Peer::Control("/queue", QJsonObject{{"berichttype", "WMO"}, {"messages", QJsonArray{allocation, status}}});

    ProgramDriver d;
    FirstStart(d);
    TFrVecozoBerichten* frame = nullptr;
    d.Do("open the message window from the general menu",
         [&] { ProgramDriver::ClickMenu(FMain->BAlgFuncties, FMain->AlgemeenMenu, "WMOJWberichtenbeheren1"); });
    d.OnWindow("TFVecozoBerichten", [&](QWidget&) {
        frame = FVecozoBerichten->Frame();
        if (frame->BOntvangen->text() != "Vecozo berichten ophalen") d.Fail("the fetch button has another caption");
        if (!ProgramDriver::Click(*frame, "BOntvangen")) d.Fail("\"Vecozo berichten ophalen\" not offered");
    });
    d.OnMessage("Alle (2) Vecozo-berichten zijn opgehaald.");
    d.Step(
        "the allocation is in the inbox", [&] { return frame && !frame->Busy() && frame->QIn->RecordCount() == 1; },
        [&] {
            frame->PageControl->SetCurrentPage(frame->TSOntvangen);
            OpenGridMenu(frame->InGrid, frame->PopupIn);
        });
    d.Step(
        "the inbox menu shows", [&] { return frame->PopupIn->isVisible(); },
        [&] {
            if (!ClickItem(frame->PopupIn, frame->BerichtInlezen2)) d.Fail("\"Bericht inlezen in orvat\" not offered");
        });
    d.OnMessage("De productcode 99Z99 komt niet voor in orvat.");
    d.OnWindow("TFEditWMOInd", [&](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    d.Step(
        "the inbox row is read in and answered",
        [&] { return !frame->Busy() && Count("vecozo_in", "Status = 2 and RetourBericht <> ''") == 1; },
        [&] { ProgramDriver::Click(*FVecozoBerichten, "BOK"); });
    d.Step(
        "back in the main window", [] { return !FVecozoBerichten->isVisible(); },
        [] { ProgramDriver::Click(*FMain, "BStop"); });

    d.Start();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(d.Finished());
    EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    const QJsonObject state = Peer::State().object();
    EXPECT_EQ(state.value("confirmed").toArray(), QJsonArray({"trace-301", "trace-afk"}));
    EXPECT_TRUE(state.value("queue").toObject().value("WMO").toArray().isEmpty());
    EXPECT_EQ(Count("vecozo_out", "Traceer_Id = 'trace-305' and Status = 3 and Log like '%   - Code: AF1%'"), 1);
    EXPECT_EQ(Count("vecozo_in", "Traceer_Id = 'trace-301' and Client_Id = 20 and Opdr_Id = 7"), 1);
    EXPECT_EQ(Count("indhistory", "Client_Id = 20 and ToewijzingNummer = 'T-901' and Opdr_Id = 7 and twStatus = 3"), 1);
    const QJsonArray subs = state.value("submissions").toArray();
    ASSERT_EQ(subs.size(), 1);
    const QJsonObject h = subs[0].toObject().value("headers").toObject();
    EXPECT_EQ(h.value("Berichtsubtype").toString(), "WMO302");
    EXPECT_EQ(h.value("ConversatieId").toString(), "conv-301");
    EXPECT_EQ(h.value("AlsAntwoordOp").toString(), "trace-301");
    EXPECT_EQ(h.value("GemeenteCode").toString(), "0106");
    EXPECT_TRUE(subs[0].toObject().value("payload").toString().contains(
        "<iwmo:Identificatie>GEM-301-0001</iwmo:Identificatie>"));
}

}  // namespace
