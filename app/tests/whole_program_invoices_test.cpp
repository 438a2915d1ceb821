// The whole program, invoices by hand: a freed number is added in the settings dialog's pool
// ("Wijzigen opgeslagen factuurnr."); on the tab "Facturering" a new invoice for a commissioner
// gets that number, a line of 12,5 x 10,00, a partial and then the full payment, moves to the
// history, is booked back and deleted, its number going back to the pool.
#include "app/tests/whole_program_fixture.h"

#include "core/data/rights.h"
#include "invoicing/fr_facturen.h"
#include "invoicing/fr_facturering.h"
#include "invoicing/fact_num_pool.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/select_opdrachtgever.h"

#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// The last two digits of the year, so 2025 gives "25", as the invoice numbers begin with FactJaar
// set to 2.
QString InvoicesYY() { return QString::number(QDate::currentDate().year()).right(2); }

TFrFacturering* InvoicesPage() { return FMain ? FMain->findChild<TFrFacturering*>() : nullptr; }
TFrFacturen* InvoicesOpenList() { return InvoicesPage() ? InvoicesPage()->FrFacturen1 : nullptr; }
// The history is a second frame of the same class on the same page. The helpers below therefore
// serve both lists.
TFrFacturen* InvoicesHistoryList() { return InvoicesPage() ? InvoicesPage()->FrHFacturen1 : nullptr; }

// The list's menu (the history has its own) is opened and, once shown, its item clicked.
QMenu* InvoicesMenu(TFrFacturen* list) { return list->History ? list->PopupMenuHist : list->PopupMenu; }

// The list is passed as a function and called anew each time, since its frame does not exist yet
// when the steps are recorded. The item is a pointer to member for the same reason.
void InvoicesListItem(ProgramDriver& d, std::function<TFrFacturen*()> list, QAction* TFrFacturen::*item, const QString& what,
              ProgramDriver::Condition ready) {
    d.Step(what + ": the list is ready", std::move(ready), [list] { OpenGridMenu(list()->FactGrid, InvoicesMenu(list())); });
    d.Step(what + ": the menu shows", [list] { return InvoicesMenu(list())->isVisible(); }, [&d, list, item, what] {
        if (!ClickItem(InvoicesMenu(list()), list()->*item)) {
            d.Fail("\"" + what + "\" not offered");
            // A popup left open would catch the clicks meant for the next steps, so it is closed
            // when the item could not be clicked.
            InvoicesMenu(list())->hide();
        }
    });
}

QString InvoicesPaid() {
    // Adding 0e0 turns the decimal into a floating-point number, which MySQL writes without
    // trailing zeros: a payment of 100.00 reads as "100|0" while Betaald is 0. There is no where
    // clause, so the query relies on factuur holding one invoice.
    return coretest::CustomerValue("select concat_ws('|', BetBedrag + 0e0, Betaald) from factuur");
}

using WholeProgramInvoicesTest = WholeProgramTest;

// One invoice goes through its whole life. Each stage is awaited in the database or on the lists
// before the next menu opens, as every action works on the state the one before it left.
TEST_F(WholeProgramInvoicesTest, AnInvoiceByHandIsNumberedFromThePoolFilledPaidBookedBackAndDeleted) {
    // The counter stands at 40, far from the pooled number 2, so an invoice numbered from the
    // counter could not pass for one numbered from the pool. The %1 is the current year and %2 the
    // right to the invoicing tab.
    coretest::Databases::Get().customer->Exec(
        QStringLiteral("delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool;"
                       "delete from opdrachtgevers;"
                       "insert into opdrachtgevers (Ident, Naam, Contact, Adres, PostCode, Woonplaats, Active) values"
                       " (904, 'Gemeente Zwolle', 'Team Jeugd', 'Grote Kerkplein 15', '8011 PK', 'Zwolle', 1);"
                       "update syspar set FactJaar = 2, FactSep = '-', FactDigits = 4, FactNum = 40, `BTW%` = 21,"
                       " FactNumYear = %1;"
                       // The invoicing tab is shown by its right.
                       "insert ignore into rechten (Ident, Oms) values (%2, 'Facturering');"
                       "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, %2);")
            .arg(QDate::currentDate().year())
            .arg(Recht::TabFacturering));
    // Written the way the settings above prescribe: two digits of the year, a dash and four
    // digits, such as 25-0002.
    const QString pooled = InvoicesYY() + "-0002";
    ProgramDriver d;
    FirstStart(d);

    d.Do("open the program settings", [] {
        ProgramDriver::ClickMenu(FMain->BInstelling, FMain->SettingMenu, "Programmainstellingen1");
    });
    d.OnWindow("TFSettings", [&d](QWidget& w) {
        auto* pager = w.findChild<QTabWidget*>("PageControl1");
        QWidget* page = w.findChild<QWidget*>("TSFacturen");
        // The index is -1 if the pager or the page is missing, and also if the page is not in that
        // pager. One test below covers the three cases.
        const int tab = pager && page ? pager->indexOf(page) : -1;
        if (tab < 0) {
            d.Fail("the settings have no invoices page");
            // Without this return the tab bar of a missing pager would be used.
            return;
        }
        // The tab itself is clicked, as a user would do it, so the page is shown before its button
        // is used.
        QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(tab).center());
        if (!ProgramDriver::Click(w, "BFactNumPool")) d.Fail("\"Wijzigen opgeslagen factuurnr.\" is not offered");
    });
    // The pool window is handled twice: here it is still empty and its menu is opened, and further
    // on it is checked again after the number was typed.
    d.OnWindow("FFactNumPool", [&d](QWidget&) {
        if (FFactNumPool->QFactNum->RecordCount() != 0) d.Fail("the pool is not empty");
        OpenGridMenu(FFactNumPool->Grid, FFactNumPool->PopupMenu);
    });
    d.Step("the pool menu shows", [] { return FFactNumPool->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(FFactNumPool->PopupMenu, FFactNumPool->MAdd)) d.Fail("\"Factuurnr. toevoegen\" not offered");
    });
    d.OnWindow("TFEditText", [pooled](QWidget& w) {
        ProgramDriver::Type(w, "EText", pooled);
        ProgramDriver::Click(w, "BOK");
    });
    // The text dialog has closed and the pool window is on top again. The count reads the table,
    // so the number must already be saved and not merely shown in the grid.
    d.OnWindow("FFactNumPool", [&d](QWidget& w) {
        if (Count("factnum_pool") != 1) d.Fail("the number is not pooled");
        ProgramDriver::Click(w, "BClose");
    });
    // The settings are left without saving. The pooled number stays, because it was written from
    // the pool's own window.
    d.OnWindow("TFSettings", [](QWidget& w) { ProgramDriver::Click(w, "BNOK"); });

    // A new invoice by hand on the open invoices.
    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); },
           [&d] { ClickMainTab(d, "TabFacturering", "the invoicing tab"); });
    InvoicesListItem(d, InvoicesOpenList, &TFrFacturen::FactToevoegen1, "Factuur toevoegen",
             [] { return InvoicesOpenList() && InvoicesOpenList()->isVisible() && InvoicesOpenList()->QFact->Active(); });
    // With all regions shown, the region is asked first.
    d.Step("a region or the commissioner is asked",
           [] {
               // Either window may come first, so the step accepts both and leaves the choice to
               // its action.
               QWidget* top = ProgramDriver::TopWindow();
               return top && (top->objectName() == "TFSelectRegio" || top->objectName() == "FSelectOpdrachtgever");
           },
           [] {
               QWidget* top = ProgramDriver::TopWindow();
               // Only the region window is answered here. If the commissioner window is already on
               // top nothing is clicked, and the handler below takes it.
               if (top->objectName() == "TFSelectRegio") ProgramDriver::Click(*top, "BOK");
           });
    d.OnWindow("FSelectOpdrachtgever", [&d](QWidget& w) {
        // Locate makes commissioner 904 the current record, which is the one BOK takes.
        if (!FSelectOpdrachtgever->QOpdr->Locate("Ident", 904)) d.Fail("the commissioner is not listed");
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("FEditFactuur", [&d, pooled](QWidget& w) {
        // The number is already given in the editor, before the invoice is saved. It must be the
        // pooled one and not the next of the counter.
        if (w.findChild<QLabel*>("LFactNum")->text() != pooled) d.Fail("the new invoice does not get the pooled number");
        ProgramDriver::Type(w, "EOmschrijving", "Training weerbaarheid");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the new invoice is listed",
           [] { return !QApplication::activeModalWidget() && InvoicesOpenList()->QFact->RecordCount() == 1; },
           [&d, pooled] {
               // The labels above the lines follow the current invoice, so they show that the new
               // one was made current. The line added next belongs to that invoice.
               if (InvoicesOpenList()->LFactNum->text() != pooled || InvoicesOpenList()->LNaam->text() != "Gemeente Zwolle")
                   d.Fail("the head shows another invoice");
               OpenGridMenu(InvoicesOpenList()->RegGrid, InvoicesOpenList()->PopupMenuReg);
           });
    d.Step("the line menu shows", [] { return InvoicesOpenList()->PopupMenuReg->isVisible(); }, [&d] {
        if (!ClickItem(InvoicesOpenList()->PopupMenuReg, InvoicesOpenList()->RegToevoegen1)) d.Fail("\"Factuurregel toevoegen\" not offered");
    });
    d.OnWindow("FEditFactReg", [](QWidget& w) {
        ProgramDriver::Type(w, "EVlgNr", "1");
        w.findChild<QPlainTextEdit*>("MOms")->setPlainText("Bijeenkomsten");
        // The amount is typed with a decimal point, while the totals on the frame are shown with a
        // comma.
        ProgramDriver::Type(w, "EAantal", "12.5");
        ProgramDriver::Type(w, "EPrijs", "10");
        ProgramDriver::Click(w, "BOK");
    });

    // 12,5 x 10,00 = 125,00, VAT 26,25: 151,25; 100,00 paid first, then the rest.
    InvoicesListItem(d, InvoicesOpenList, &TFrFacturen::FactAfboeken1, "Factuur afboeken", [&d] {
        // The line dialog's loop may still run for a moment after the dialog closed: the frame
        // shows the new amounts once its add has returned.
        if (QApplication::activeModalWidget() || InvoicesOpenList()->QReg->RecordCount() != 1 ||
            InvoicesOpenList()->LBedragIncl->text() == "0,00")
            return false;
        if (InvoicesOpenList()->LBedragIncl->text() != "151,25") d.Fail("the amount with VAT is " + InvoicesOpenList()->LBedragIncl->text());
        // True is returned even after a wrong amount: Fail has reported it, and waiting would not
        // change it.
        return true;
    });
    // 100 of the 151,25 is paid, which leaves the invoice open. The question that follows must
    // therefore speak of a partial payment.
    d.OnWindow("FFactAfboeken", [](QWidget& w) {
        ProgramDriver::Type(w, "EBetaald", "100");
        ProgramDriver::Type(w, "ETegenRek", "NL91ABNA0417164300");
        ProgramDriver::Click(w, "BOK");
    });
    d.OnMessage("Hiermee is de factuur GEDEELTELIJK voldaan.", "BYes");
    // Waiting for "100|0" in the database makes sure the first payment is stored before the second
    // is entered.
    InvoicesListItem(d, InvoicesOpenList, &TFrFacturen::FactAfboeken1, "Factuur afboeken (rest)",
             [] { return !QApplication::activeModalWidget() && InvoicesPaid() == "100|0"; });
    // 151,25 less the 100,00 already paid leaves 51,25. No amount is typed this time: the dialog
    // proposes the rest, and confirming it settles the invoice.
    d.OnWindow("FFactAfboeken", [&d](QWidget& w) {
        if (w.findChild<QLabel*>("LNogBetalen")->text() != "51,25") d.Fail("the rest to pay is not 51,25");
        ProgramDriver::Click(w, "BOK");
    });
    d.OnMessage("Hiermee is de factuur VOLLEDIG voldaan !", "BYes");

    // Paid in full it belongs to the history; booked back, it is open again.
    d.Step("the paid invoice leaves the open list",
           [] { return !QApplication::activeModalWidget() && InvoicesPaid() == "151.25|1" && InvoicesOpenList()->QFact->IsEmpty(); },
           [] {
               // The history is opened through its tab, whose place is asked from the pager, so
               // the order of the tabs doesn't matter.
               ui::TabPager* pager = InvoicesPage()->PageControl1;
               QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {},
                                 pager->tabBar()->tabRect(pager->IndexOf(InvoicesPage()->TabHistorie)).center());
           });
    // The history list has the same class but its own menu, which InvoicesMenu picks by the
    // frame's History.
    InvoicesListItem(d, InvoicesHistoryList, &TFrFacturen::FactTerugboeken1, "Factuur terugboeken",
             [] { return InvoicesHistoryList()->isVisible() && InvoicesHistoryList()->QFact->Active() && InvoicesHistoryList()->QFact->RecordCount() == 1; });
    // Only the end of the question is given, from the closing quote on, so the text inside the
    // quotes need not be known here.
    d.OnMessage("\" terugboeken?", "BYes");
    // Booking back clears Betaald but keeps the 151.25 in BetBedrag. That is why the invoice is
    // open again and yet still counts as one that was paid.
    d.Step("the invoice is open again",
           [] { return !QApplication::activeModalWidget() && InvoicesPaid() == "151.25|0" && InvoicesHistoryList()->QFact->IsEmpty(); },
           [] {
               ui::TabPager* pager = InvoicesPage()->PageControl1;
               QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {},
                                 pager->tabBar()->tabRect(pager->IndexOf(InvoicesPage()->TabFacturen)).center());
           });
    // The open list must be visible again and hold the invoice, since the item works on the list
    // that is shown.
    InvoicesListItem(d, InvoicesOpenList, &TFrFacturen::FactVerwijderen1, "Factuur verwijderen",
             [] { return InvoicesOpenList()->isVisible() && InvoicesOpenList()->QFact->RecordCount() == 1; });
    // It was paid: asked first, and its number does not go back into the pool.
    d.OnMessage("Gebruikelijk is een creditfactuur te maken", "BYes");
    // The second question comes only after the first was answered with yes, so the two answers
    // have to stand in this order.
    d.OnMessage("definitief verwijderen", "BYes");
    // The row itself must be gone from the table; an invoice merely hidden from the lists would
    // not do.
    d.Step("the invoice is deleted",
           [] { return !QApplication::activeModalWidget() && Count("factuur") == 0; }, [] {});
    StopWhenTheDialogsAreClosed(d);

    RunScript(d);
    // The line "Bijeenkomsten" has to go with its invoice, so that no line is left without a head.
    EXPECT_EQ(Count("factreg"), 0);
    EXPECT_EQ(Count("factnum_pool"), 0) << "a number that was paid is not issued again";
}

}  // namespace
