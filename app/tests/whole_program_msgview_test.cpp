// The whole program, reading a stored message: the start page's client dossier opens its
// indications page, whose document list holds a received allocation message stored on the file
// server; "Document als WMO/JW-bericht lezen" (offered for XML documents only) shows it in
// readable form in the print preview.
#include "app/tests/whole_program_fixture.h"

#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QFile>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Opens the document menu on two documents in turn, a PDF and a stored message, and reads the text
// of the preview that the message leads to. The menu item is looked up by name at each use and is
// null while the page does not exist. For the PDF it must exist but be hidden; for the message it
// is clicked. The preview's lines are copied while its window is open and compared after the
// script has run.
QAction* ReadItem() {
    return IndicationsPage() ? IndicationsPage()->PopupMenuDoc->findChild<QAction*>("DocAlsBericht1") : nullptr;
}

// The values that come back in the preview are sender 0106, receiver 12345678, date 2025-09-01,
// number TW611 and budget 12345.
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

using WholeProgramMsgViewTest = WholeProgramFileServerTest;

TEST_F(WholeProgramMsgViewTest, AStoredMessageDocumentIsShownInReadableForm) {
    // Document 71 is the message and 72 the PDF, both of client 601. The opdrachtgevers row with
    // GemCode 0106 supplies the name that the preview puts before the sender's code.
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
    // Just document 71 gets a file on disk; 72 is there for its menu and is not opened.
    testsupport::WriteFile(ScratchDocument("Cl_601_Doc_71.xml"),
                           QByteArray(kMessage));

    // Declared before the driver, so it outlives the step that writes to it by reference.
    QStringList previewLines;
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabIndicatie);
    // The PDF first: the item is not offered for it.
    d.Step("the indications page lists both documents",
           [] {
               TFrWMOIndicatie* page = IndicationsPage();
               return page && page->Started() && page->QDoc->Active() && page->QDoc->RecordCount() == 2;
           },
           [] {
               IndicationsPage()->PcIndicatie1->SetCurrentPage(IndicationsPage()->TSDocumenten);
               // Locate makes the document the current record. The menu is then requested by
               // emitting the grid's signal, without a mouse click that could move to another row.
               IndicationsPage()->QDoc->Locate("Ident", 72);
               ui::DBGrid* grid = IndicationsPage()->DocGrid;
               emit grid->customContextMenuRequested(grid->viewport()->rect().center());
           });
    d.Step("the document menu shows without the item", [] { return IndicationsPage()->PopupMenuDoc->isVisible(); }, [&d] {
        // A missing item fails as well: it has to be in the menu, but hidden.
        if (!ReadItem() || ReadItem()->isVisible()) d.Fail("\"Document als WMO/JW-bericht lezen\" offered for a PDF");
        IndicationsPage()->PopupMenuDoc->close();
    });
    // Waits for the first menu to disappear, since the same menu object is used again; while still
    // open it would satisfy the next step too early.
    d.Step("the message document is chosen", [] { return !IndicationsPage()->PopupMenuDoc->isVisible(); }, [] {
        IndicationsPage()->QDoc->Locate("Ident", 71);
        ui::DBGrid* grid = IndicationsPage()->DocGrid;
        emit grid->customContextMenuRequested(grid->viewport()->rect().center());
    });
    d.Step("the document menu shows with the item", [] { return IndicationsPage()->PopupMenuDoc->isVisible(); }, [&d] {
        if (!ClickItem(IndicationsPage()->PopupMenuDoc, ReadItem()))
            d.Fail("\"Document als WMO/JW-bericht lezen\" not offered");
    });
    d.OnWindow("FPreview", [&previewLines](QWidget& w) {
        // The cast to a reference throws when the window is not a PreviewForm, so a wrong window
        // cannot pass unnoticed.
        auto& preview = dynamic_cast<report::PreviewForm&>(w);
        for (int p = 0; p < preview.PageCount(); ++p) previewLines << preview.Model().PageLines(p);
        ProgramDriver::Click(w, "BClose");
    });
    LeaveTheDossierAndStop(d, "the preview is closed", [] { return !QApplication::activeModalWidget(); });
    RunScript(d);
    // Has to be fatal, because the next line reads element 0.
    ASSERT_FALSE(previewLines.isEmpty());
    // Compares just the start of the line; the date that follows is left open.
    EXPECT_TRUE(previewLines[0].startsWith("Retourbericht WMO301 | Datum: ")) << previewLines[0].toStdString();
    // Code 0106 has become a name with the code behind it, and 2025-09-01 is written as
    // 01-09-2025.
    EXPECT_TRUE(previewLines.contains("Afzender: Gemeente Assen(0106)\t\tWMO aanbieder: 12345678\t\tVerzenddatum: 01-09-2025"))
        << previewLines.join("\n").toStdString();
    EXPECT_TRUE(previewLines.contains("Toewijzingnummer: \tTW611"));
    // The message gives the budget in cents: 12345 becomes 123,45 euro.
    EXPECT_TRUE(previewLines.contains("Budget: \t\t\u20AC 123,45"));
}

}  // namespace
