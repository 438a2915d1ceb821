// The whole program, an e-invoice: on the tab "Facturering" the open invoice is saved with
// "Factuur opslaan in UBL formaat"; without its order number no file is made and the user is told
// what is missing; with it the file is written and the user is told where it is.
#include "app/tests/whole_program_fixture.h"

#include "core/data/rights.h"
#include "invoicing/fr_facturen.h"
#include "invoicing/fr_facturering.h"
#include "invoicing/ubl_fact.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// The invoice list inside the invoicing tab, or null as long as the main window or that tab's
// frame does not exist.
TFrFacturen* UblOpenList() {
    auto* page = FMain ? FMain->findChild<TFrFacturering*>() : nullptr;
    return page ? page->FrFacturen1 : nullptr;
}

using WholeProgramUblTest = WholeProgramTest;

TEST_F(WholeProgramUblTest, AnOpenInvoiceIsSavedAsUbl) {
    // The order number is the one thing left out, so the refusal below can name just that. Both %1
    // places receive the same right number; the percent sign in the column name BTW% has no digit
    // after it, so arg() leaves it alone.
    coretest::Databases::Get().customer->Exec(
        QStringLiteral("delete from factuur; delete from factreg; delete from fact_log;"
                       "delete from opdrachtgevers;"
                       "insert into opdrachtgevers (Ident, Naam, Adres, PostCode, Woonplaats, Active, OIN, VAT) values"
                       " (904, 'Gemeente Zwolle', 'Grote Kerkplein 15', '8011 PK', 'Zwolle', 1, '00000001001234567000', 'NL001122334B01');"
                       "insert into factuur (Ident, Regio_Id, FactNum, FactDate, Opdr_Id, Naam, Adres, Postcode, Woonplaats, `BTW%`, Betaald)"
                       " values (970, 1, '25-0970', '2025-03-31', 904, 'Gemeente Zwolle', 'Grote Kerkplein 15', '8011 PK', 'Zwolle', 21, 0);"
                       "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (970, 1, 7.3333, 33.33, 'Begeleiding');"
                       "update syspar set KvKNummer = '12345678', VAT = 'NL123456789B01', BdrAdres = 'Kerkstraat 5',"
                       " BdrPlaats = 'Utrecht', BdrPc = '3511 AB', BdrBankRek = 'NL91ABNA0417164300';"
                       "insert ignore into rechten (Ident, Oms) values (%1, 'Facturering');"
                       "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);")
            .arg(Recht::TabFacturering));
    // The directory and the file in it are removed when this object goes out of scope, after the
    // checks at the end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Without extension: the program has to add .xml itself, and the checks look for path +
    // ".xml".
    const QString path = dir.filePath("Factuur 25-0970");
    const auto saved = TFUBLFact::Instance()->SaveDialog;
    // Stands in for the file dialog. The path is handed out just for the expected proposal; with
    // another proposed name the file would not turn up where the test looks for it.
    TFUBLFact::Instance()->SaveDialog = [path](const QString& proposed) {
        return proposed == "Factuur 25-0970.xml" ? path : QString();
    };
    ProgramDriver d;
    FirstStart(d);
    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); },
           [&d] { ClickMainTab(d, "TabFacturering", "the invoicing tab"); });
    // The tests run from left to right, so the query is not touched before the list exists.
    d.Step("the list is ready",
           [] { return UblOpenList() && UblOpenList()->isVisible() && UblOpenList()->QFact->Active() && UblOpenList()->QFact->RecordCount() == 1; },
           [] { OpenGridMenu(UblOpenList()->FactGrid, UblOpenList()->PopupMenu); });
    d.Step("the menu shows", [] { return UblOpenList()->PopupMenu->isVisible(); }, [&d] {
        // If the item is missing the menu is hidden again, because an open popup would hold up the
        // rest of the script.
        if (!ClickItem(UblOpenList()->PopupMenu, UblOpenList()->FactUBL1)) {
            d.Fail("\"Factuur opslaan in UBL formaat\" not offered");
            UblOpenList()->PopupMenu->hide();
        }
    });
    d.OnMessage("De UBL-factuur is niet aangemaakt, want de volgende factuurgegevens zijn niet ingevuld: Ordernummer.");
    // The order number goes straight into the database, behind the back of the open list. The
    // second attempt can succeed only if the program picks up the new value from there.
    d.Step("told, nothing written", [] { return !QApplication::activeModalWidget(); }, [path] {
        if (QFile::exists(path + ".xml")) ADD_FAILURE() << "a file without order number";
        coretest::Databases::Get().customer->Exec(QStringLiteral("update factuur set OrderNr = 'PO-970' where Ident = 970"));
        OpenGridMenu(UblOpenList()->FactGrid, UblOpenList()->PopupMenu);
    });
    d.Step("the menu shows again", [] { return UblOpenList()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(UblOpenList()->PopupMenu, UblOpenList()->FactUBL1)) {
            d.Fail("\"Factuur opslaan in UBL formaat\" not offered");
            UblOpenList()->PopupMenu->hide();
        }
    });
    // The text stops before the path, which differs on each run with the temporary directory.
    d.OnMessage("Het volgende bestand is aangemaakt en opgeslagen: ");
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);

    QFile file(path + ".xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<cbc:ID>25-0970</cbc:ID>"));
    // 7:20 at 33,33 priced by the minutes, the quantity written as it is stored.
    EXPECT_TRUE(xml.contains("<cbc:PayableAmount currencyID=\"EUR\">295.75</cbc:PayableAmount>"));
    // The amount above follows from 440 minutes at 33,33 an hour: 244,42, plus 21% VAT of 51,33,
    // makes 295,75. The quantity keeps its four decimals and is not rounded to match.
    EXPECT_TRUE(xml.contains("<cbc:InvoicedQuantity unitCode=\"ZZ\">7.3333</cbc:InvoicedQuantity>"));
    EXPECT_TRUE(xml.contains("<cbc:ID>PO-970</cbc:ID>"));
    // The buyer's OIN as stored with client 904, leading zeros included.
    EXPECT_TRUE(xml.contains("<cbc:EndpointID schemeID=\"0190\">00000001001234567000</cbc:EndpointID>"));
    // Puts the earlier dialog hook back, as the instance is shared with other tests in this
    // process.
    TFUBLFact::Instance()->SaveDialog = saved;
}

}  // namespace
