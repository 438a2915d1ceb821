// The print, mail and export items of the invoice lists.
#include "invoicing/fact_doc_items.h"

#include "invoicing/con_sign_fact.h"
#include "invoicing/edit_fact_reg.h"
#include "invoicing/fact_email.h"
#include "invoicing/fact_layout.h"
#include "invoicing/fact_prijslijst.h"
#include "invoicing/fact_rep.h"
#include "invoicing/fr_facturen.h"
#include "invoicing/fr_facturering.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include <functional>

namespace {

// Fills the invoice list's two popup menus and the price-list page, and connects them to the
// print, mail and export windows. Items are made once per list frame, while what they show is
// decided each time a menu opens, from the frame's History flag and whether its query has a row.
// Actions work on the row current in QFact at the moment of the click, and those that may book
// invoices reload the list afterwards. Windows are created on first use and kept in their globals,
// whereas a report object lives for one print.
QAction* FactDocItem(TFrFacturen& fr, const char* caption, const char* name, std::function<void()> run) {
    QAction* a = fr.PopupMenu->addAction(QString::fromUtf8(caption), &fr, std::move(run));
    a->setObjectName(QLatin1String(name));
    return a;
}

// Active is tested first, so a closed query counts as having no row.
bool FactDocHasRow(TFrFacturen& fr) { return fr.QFact->Active() && !fr.QFact->IsEmpty(); }

}  // namespace

// A hook that is already set is kept, so calling this again for each list frame changes nothing.
void RegisterFactDocHooks() {
    // The list's own line item takes its line from the price list.
    if (!TFrFacturen::SelectPrijsLijst)
        TFrFacturen::SelectPrijsLijst = [](QString& oms, int& vlgNr, db::Currency& prijs) {
            if (!FSelectPrijsLijst) FSelectPrijsLijst = new TFSelectPrijsLijst;
            return FSelectPrijsLijst->Select(oms, vlgNr, prijs);
        };
    if (!TFConSignFact::PrintFact)
        TFConSignFact::PrintFact = [](db::Dataset& head, db::Dataset& lines) {
            TFFactRep rep;
            rep.Print(head, lines);
        };
}

void AddFactDocItems(TFrFacturen& fr) {
    QAction* sep1 = fr.PopupMenu->addSeparator();
    QAction* mail = FactDocItem(fr, "Factuur versturen per email", "FactEmail1", [&fr] {
        // Tested again on the click itself: the enabled state was set when the menu opened and
        // can't be relied on by other ways of triggering the action.
        if (!FactDocHasRow(fr)) return;
        if (!FFactEmail) FFactEmail = new TFFactEmail;
        // Remembered before the mail window runs, because Send can book the invoice paid; the
        // reload is then given the same Ident.
        const int id = fr.QFact->FieldByName(QStringLiteral("Ident")).AsInteger();
        FFactEmail->Send(*fr.QFact, *fr.QReg);
        fr.Reload(id);
    });
    QAction* print = FactDocItem(fr, "Factuur printen", "FactPrinten1", [&fr] {
        if (!FactDocHasRow(fr)) return;
        TFFactRep rep;
        rep.Print(*fr.QFact, *fr.QReg);
    });
    QAction* spec = FactDocItem(fr, "Factuur specificatie printen", "FactSpecPrinten1", [&fr] {
        if (!FactDocHasRow(fr)) return;
        TFFactRep rep;
        rep.PrintSpec(*fr.QFact, *fr.QReg);
    });
    QAction* sep2 = fr.PopupMenu->addSeparator();
    // Takes the export as a member pointer so that the three items share one route. The list is
    // reloaded whatever the export returns, since invoices may have been booked. The items capture
    // this lambda by value, as it is a local that is gone when they run.
    auto boekh = [&fr](bool (TFFactToBoekh::*run)()) {
        if (!FFactToBoekh) FFactToBoekh = new TFFactToBoekh;
        (FFactToBoekh->*run)();
        fr.Reload();
    };
    QAction* toMail = FactDocItem(fr, "Facturen als e-mail versturen naar de boekhoudprogramma", "FactBoekhEmail1",
                                  [boekh] { boekh(&TFFactToBoekh::SentToBoekh); });
    QAction* toPdf = FactDocItem(fr, "Facturen als PDF opslaan in een boekhouddirectory", "FactBoekhPDF1",
                                 [boekh] { boekh(&TFFactToBoekh::MovePDF); });
    QAction* toUbl = FactDocItem(fr, "Facturen als UBL opslaan in een boekhouddirectory", "FactBoekhUBL1",
                                 [boekh] { boekh(&TFFactToBoekh::MoveUBL); });
    QAction* sep3 = fr.PopupMenu->addSeparator();
    FactDocItem(fr, "Facturenoverzicht", "Facturenoverzicht1", [] {
        if (!FFactLayout) FFactLayout = new TFFactLayout;
        FFactLayout->Overzichten();
    });
    (void)sep3;
    // The history has its own menu: printing and the overviews stand there too.
    fr.PopupMenuHist->addSeparator();
    // The history menu gets an action of its own with an H name, so the two print items can be
    // told apart by object name.
    QAction* histPrint = fr.PopupMenuHist->addAction(QStringLiteral("Factuur printen"), &fr, [&fr] {
        if (!FactDocHasRow(fr)) return;
        TFFactRep rep;
        rep.Print(*fr.QFact, *fr.QReg);
    });
    histPrint->setObjectName(QStringLiteral("HFactPrinten1"));
    fr.PopupMenuHist->addAction(QStringLiteral("Facturenoverzicht"), &fr, [] {
        if (!FFactLayout) FFactLayout = new TFFactLayout;
        FFactLayout->Overzichten();
    })->setObjectName(QStringLiteral("HFacturenoverzicht1"));
    // Enabled state is set on opening because the rows change between two openings.
    QObject::connect(fr.PopupMenuHist, &QMenu::aboutToShow, &fr, [&fr, histPrint] { histPrint->setEnabled(FactDocHasRow(fr)); });
    RegisterFactDocHooks();
    // With History set and a row present, mail, specification and exports are hidden while print
    // stays visible and enabled. The export items are not tied to a current row: their window
    // selects from its own list.
    QObject::connect(fr.PopupMenu, &QMenu::aboutToShow, &fr, [&fr, sep1, mail, print, spec, sep2, toMail, toPdf, toUbl] {
        const bool open = !fr.History;
        const bool rows = FactDocHasRow(fr);
        for (QAction* a : {sep1, mail, spec, sep2, toMail, toPdf, toUbl}) a->setVisible(open);
        for (QAction* a : {mail, print, spec}) a->setEnabled(rows);
    });
}

void AddPrijslijstPage(TFrFacturering& page) {
    // The tab is only a container; the price-list frame inside it is its child and goes with it.
    auto* tab = new QWidget(page.PageControl1);
    tab->setObjectName(QStringLiteral("TabPrijslijst"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new TFrFactPrijsLijst(tab);
    list->setObjectName(QStringLiteral("FrFactPrijsLijst1"));
    list->Setup(false, {});
    layout->addWidget(list);
    page.PageControl1->AddPage(tab, QStringLiteral("Prijslijst"));
    // The pager signals for whichever page is entered, so the page is compared with this tab.
    // Using list as the context ends the connection when the list is destroyed.
    QObject::connect(page.PageControl1, &ui::TabPager::pageEntered, list, [list, tab](QWidget* p) {
        if (p == tab) list->Activate(true);
    });
    // The counterpart of the handler above: the list is deactivated once its own page is left.
    QObject::connect(page.PageControl1, &ui::TabPager::pageLeft, list, [list, tab](QWidget* p) {
        if (p == tab) list->Activate(false);
    });
}
