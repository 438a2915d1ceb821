// The whole program, invoice documents: on the tab "Facturering" the open invoice is printed,
// mailed with its PDF from the compose window (the mail reaches the test server), the open
// invoices are listed in the overview, and the price list shows on its page.
#include "app/tests/whole_program_fixture.h"

#include "core/data/rights.h"
#include "invoicing/fact_prijslijst.h"
#include "invoicing/fr_facturen.h"
#include "invoicing/fr_facturering.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/mail_compose.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Null until the main window has the invoicing page. The list below builds on this, so both can be
// asked in a condition at any moment.
TFrFacturering* InvoiceDocsPage() { return FMain ? FMain->findChild<TFrFacturering*>() : nullptr; }
TFrFacturen* InvoiceDocsList() { return InvoiceDocsPage() ? InvoiceDocsPage()->FrFacturen1 : nullptr; }

// Opens the invoice list's menu and clicks one item, in two steps because the menu must be visible
// before an item can be clicked. The pointer item is kept until the script plays, long after this
// call returned, so callers must pass a string literal.
void InvoiceDocsItem(ProgramDriver& d, const char* item, const QString& what) {
    d.Step(what + ": the list is ready",
           [] {
               // Asking for no modal window makes each menu wait until the dialogs of the item
               // before it are closed. The one record is the seeded invoice 980.
               return !QApplication::activeModalWidget() && InvoiceDocsList() && InvoiceDocsList()->isVisible() &&
                      InvoiceDocsList()->QFact->Active() && InvoiceDocsList()->QFact->RecordCount() == 1;
           },
           [] { OpenGridMenu(InvoiceDocsList()->FactGrid, InvoiceDocsList()->PopupMenu); });
    d.Step(what + ": the menu shows", [] { return InvoiceDocsList()->PopupMenu->isVisible(); }, [&d, item, what] {
        auto* action = InvoiceDocsList()->findChild<QAction*>(QLatin1String(item));
        if (!action || !ClickItem(InvoiceDocsList()->PopupMenu, action)) {
            d.Fail("\"" + what + "\" not offered");
            // An open popup keeps hold of the mouse and keyboard, so it is closed when its item
            // could not be clicked.
            InvoiceDocsList()->PopupMenu->hide();
        }
    });
}

// Checks the preview's text and closes it. In the texts a " | " stands between the cells of a row,
// as in the dump they are searched in.
void InvoiceDocsPreview(ProgramDriver& d, const QStringList& texts) {
    d.OnWindow("FPreview", [&d, texts](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        // A window of another class gives an empty dump, so every expected text is reported as
        // lacking instead of a null pointer being read.
        const QString dump = preview ? preview->Model().TextDump() : QString();
        for (const QString& s : texts)
            if (!dump.contains(s)) d.Fail(QString("the preview lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
}

using WholeProgramInvoiceDocsTest = WholeProgramTest;

// The menu items run one after another on the same invoice. Each InvoiceDocsItem is followed by
// the windows it opens, in the order in which they appear.
TEST_F(WholeProgramInvoiceDocsTest, AnOpenInvoiceIsPrintedMailedAndListed) {
    // The token makes the address this run's own. The same string is seeded as eMailFact, compared
    // in the compose window and looked for on the mail server.
    const QString to = "facturen." + Token() + "@zwolle.test";
    // One line of 7.3333 x 33.33 gives 244,42, and with 21% VAT 51,33 the total is 295,75. The %1
    // is the right to the invoicing tab and %2 the mail address; "insert ignore" passes over a
    // right that is already there.
    coretest::Databases::Get().customer->Exec(
        QStringLiteral("delete from factuur; delete from factreg; delete from fact_log; delete from opdrachtgevers;"
                       "delete from factprijslijst;"
                       "insert into opdrachtgevers (Ident, Naam, Adres, PostCode, Woonplaats, Active, eMailFact, DebNr) values"
                       " (904, 'Gemeente Zwolle', 'Grote Kerkplein 15', '8011 PK', 'Zwolle', 1, '%2', 4904);"
                       "insert into factuur (Ident, Regio_Id, FactNum, FactDate, Opdr_Id, Naam, Adres, Postcode, Woonplaats, `BTW%`,"
                       " Betaald, Product, Omschrijving) values (980, 1, '25-0980', '2025-03-31', 904, 'Gemeente Zwolle',"
                       " 'Grote Kerkplein 15', '8011 PK', 'Zwolle', 21, 0, 99, 'Begeleiding maart');"
                       "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (980, 1, 7.3333, 33.33, 'Begeleiding');"
                       "insert into factprijslijst (VlgNr, Omschrijving, ArtNr, Prijs) values (7, 'Intakegesprek', 'INT-01', 95);"
                       "insert ignore into rechten (Ident, Oms) values (%1, 'Facturering');"
                       "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);")
            .arg(Recht::TabFacturering)
            .arg(to));
    ProgramDriver d;
    FirstStart(d);
    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); },
           [&d] { ClickMainTab(d, "TabFacturering", "the invoicing tab"); });

    InvoiceDocsItem(d, "FactPrinten1", "Factuur printen");
    // The customer number 4904 comes from the commissioner's DebNr, and 295,75 is the seeded line
    // with its VAT.
    InvoiceDocsPreview(d, {"F A C T U U R", "Factuurnummer: | 25-0980", "Klantnummer: | 4904", "Totaal | € | 295,75"});

    InvoiceDocsItem(d, "FactEmail1", "Factuur versturen per email");
    // The PDF box is ticked explicitly, as the compose window is expected to carry exactly one
    // attachment.
    d.OnWindow("FFactEmail", [](QWidget& w) {
        w.findChild<QCheckBox*>("CBFactPDF")->setChecked(true);
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("FMailCompose", [&d, to](QWidget& w) {
        const ui::ComposedMail m = dynamic_cast<ui::MailComposeWindow&>(w).Mail();
        if (m.To != to) d.Fail("the mail is addressed to " + m.To);
        // Only the end of the path is compared, since the folder in front of it can differ. The
        // name joins the invoice number, the commissioner and the date, 2025-03-31 written as
        // 31-03-2025.
        if (m.Attachments.size() != 1 || !m.Attachments.value(0).endsWith("Factuur_25-0980_Gemeente Zwolle_31-03-2025.pdf"))
            d.Fail("the mail carries " + m.Attachments.join(", "));
        ProgramDriver::Click(w, "BSend");
    });
    // The empty action makes this a pure wait: the overview is not started before the server has
    // the mail.
    d.Step("the mail arrived", [to] { return MailArrived(to); }, [] {});

    InvoiceDocsItem(d, "Facturenoverzicht1", "Facturenoverzicht");
    d.OnWindow("FFactLayout", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    // The overview must give the invoice the same 295,75 as its print did.
    InvoiceDocsPreview(d, {"Openstaande facturenlijst", "25-0980 | Gemeente Zwolle | Zwolle | 31-03-2025 | 295,75 | 0,00"});

    // The page is changed only after the preview has closed, as a modal window would still block
    // the main window.
    d.Step("back on the list", [] { return !QApplication::activeModalWidget(); }, [] {
        InvoiceDocsPage()->PageControl1->SetCurrentPage(InvoiceDocsPage()->findChild<QWidget*>("TabPrijslijst"));
    });
    // The single record is the seeded "Intakegesprek"; the table was emptied before it.
    d.Step("the price list shows", [] {
        auto* list = InvoiceDocsPage()->findChild<TFrFactPrijsLijst*>("FrFactPrijsLijst1");
        return list && list->isVisible() && list->QPrijslijst->Active() && list->QPrijslijst->RecordCount() == 1;
    }, [] {});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
