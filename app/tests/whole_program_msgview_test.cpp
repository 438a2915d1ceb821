// The whole program, reading a stored message: the start page's client dossier opens its
// indications page, whose document list holds a received allocation message stored on the file
// server; "Document als WMO/JW-bericht lezen" (offered for XML documents only) shows it in
// readable form in the print preview.
#include "app/tests/whole_program_fixture.h"
#include "tests/support/test_files.h"

#include "clients/dossier/client_dossier.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/lists/fr_clienten.h"
#include "indications/tab/fr_wmo_indicatie.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "startup/main_page.h"

#include <QAction>
#include <QFile>
#include <QMenu>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;
using testsupport::Env;

TFrMainPage* MainPage() { return FMain ? FMain->findChild<TFrMainPage*>() : nullptr; }
TFrClientDossier* Dossier() { return MainPage() ? MainPage()->findChild<TFrClientDossier*>() : nullptr; }
TFrWMOIndicatie* Page() { return Dossier() ? Dossier()->FrOZL1->FrWMOIndicatie1 : nullptr; }
QAction* ReadItem() { return Page() ? Page()->PopupMenuDoc->findChild<QAction*>("DocAlsBericht1") : nullptr; }

bool ClickItem(QMenu* menu, QAction* action) {
    if (!menu->isVisible() || !action->isVisible() || !action->isEnabled()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

const char kMessage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<wmo301:Bericht xmlns:iwmo=\"http://www.istandaarden.nl/iwmo/3_2/basisschema/schema\" "
    "xmlns:wmo301=\"http://www.istandaarden.nl/iwmo/3_2/wmo301/schema\">\n"
    "<wmo301:Header><wmo301:BerichtCode>414</wmo301:BerichtCode><wmo301:BerichtVersie>3</wmo301:BerichtVersie>"
    "<wmo301:BerichtSubversie>2</wmo301:BerichtSubversie><wmo301:Afzender>0106</wmo301:Afzender>"
    "<wmo301:Ontvanger>12345678</wmo301:Ontvanger><wmo301:BerichtIdentificatie><iwmo:Identificatie>ASN-301-9"
    "</iwmo:Identificatie><iwmo:Dagtekening>2025-09-01</iwmo:Dagtekening></wmo301:BerichtIdentificatie></wmo301:Header>\n"
    "<wmo301:Client><wmo301:Bsn>123456782</wmo301:Bsn><wmo301:ToegewezenProducten><wmo301:ToegewezenProduct>"
    "<wmo301:ToewijzingNummer>TW611</wmo301:ToewijzingNummer><wmo301:Product><iwmo:Categorie>02</iwmo:Categorie>"
    "<iwmo:Code>02A01</iwmo:Code></wmo301:Product><wmo301:Budget>12345</wmo301:Budget>"
    "</wmo301:ToegewezenProduct></wmo301:ToegewezenProducten></wmo301:Client>\n</wmo301:Bericht>\n";

class WholeProgramMsgViewTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("sftp");
        UseScratchFileServer("wpm", scratch_);
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        coretest::Databases::Get().meta->Exec("delete from syspar");
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        WholeProgramTest::TearDown();
    }
    QString scratch_;
};

TEST_F(WholeProgramMsgViewTest, AStoredMessageDocumentIsShownInReadableForm) {
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
        "delete from opdrachtgevers; delete from documenten;"
        "insert into rechten (Ident, Oms) values (17, 'Aanmelden'), (18, 'WMO indicatie');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 17), (3, 18);"
        "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, BSN, GebDatum) "
        "values (601, 'Lotte', 'Smit', 1, 1, '123456782', '1980-05-01');"
        "insert into zin (Client_Id, Verantw1_Id, Status) values (601, 5, 3);"
        "insert into documenten (Ident, Client_Id, Datum, Medw_Id, MasterType, MasterId, Source, Detail, Cat, DocName, "
        "Bestand, Deleted) values (71, 601, '2025-09-02', 5, 5, 0, 0, 4, 3, 'Toewijzing ASN-301-9.XML', "
        "'Cl_601_Doc_71.xml', 0), (72, 601, '2025-09-01', 5, 5, 0, 0, 0, 3, 'Verslag.pdf', 'Cl_601_Doc_72.pdf', 0);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());"));
    testsupport::WriteFile(Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/Cl_601_Doc_71.xml",
                           QByteArray(kMessage));

    QStringList previewLines;
    ProgramDriver d;
    FirstStart(d);
    d.Step("the client's card is shown", [] { return MainPage() && MainPage()->Clienten()->Cards().size() == 1; },
           [] { MainPage()->Clienten()->ChooseCard(0); });
    d.Step("the OZL dossier is shown", [] { return MainPage()->DossierPageShown() && Dossier() && Dossier()->FrOZL1->Started; },
           [] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->TabIndicatie); });
    // The PDF first: the item is not offered for it.
    d.Step("the indications page lists both documents",
           [] { return Page() && Page()->Started() && Page()->QDoc->Active() && Page()->QDoc->RecordCount() == 2; },
           [] {
               Page()->PcIndicatie1->SetCurrentPage(Page()->TSDocumenten);
               Page()->QDoc->Locate("Ident", 72);
               emit Page()->DocGrid->customContextMenuRequested(Page()->DocGrid->viewport()->rect().center());
           });
    d.Step("the document menu shows without the item", [] { return Page()->PopupMenuDoc->isVisible(); }, [&d] {
        if (!ReadItem() || ReadItem()->isVisible()) d.Fail("\"Document als WMO/JW-bericht lezen\" offered for a PDF");
        Page()->PopupMenuDoc->close();
    });
    d.Step("the message document is chosen", [] { return !Page()->PopupMenuDoc->isVisible(); }, [] {
        Page()->QDoc->Locate("Ident", 71);
        emit Page()->DocGrid->customContextMenuRequested(Page()->DocGrid->viewport()->rect().center());
    });
    d.Step("the document menu shows with the item", [] { return Page()->PopupMenuDoc->isVisible(); }, [&d] {
        if (!ClickItem(Page()->PopupMenuDoc, ReadItem())) d.Fail("\"Document als WMO/JW-bericht lezen\" not offered");
    });
    d.OnWindow("FPreview", [&previewLines](QWidget& w) {
        auto& preview = dynamic_cast<report::PreviewForm&>(w);
        for (int p = 0; p < preview.PageCount(); ++p) previewLines << preview.Model().PageLines(p);
        ProgramDriver::Click(w, "BClose");
    });
    d.Step("the preview is closed", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    d.Step("back on the start page", [] { return !MainPage()->DossierPageShown(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    d.Start();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(d.Finished());
    EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    ASSERT_FALSE(previewLines.isEmpty());
    EXPECT_TRUE(previewLines[0].startsWith("Retourbericht WMO301 | Datum: ")) << previewLines[0].toStdString();
    EXPECT_TRUE(previewLines.contains("Afzender: Gemeente Assen(0106)\t\tWMO aanbieder: 12345678\t\tVerzenddatum: 01-09-2025"))
        << previewLines.join("\n").toStdString();
    EXPECT_TRUE(previewLines.contains("Toewijzingnummer: \tTW611"));
    EXPECT_TRUE(previewLines.contains("Budget: \t\t\u20AC 123,45"));
}

}  // namespace
