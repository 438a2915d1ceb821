// TFrFacturering: the invoicing tab with its open and paid invoice lists.
#include "invoicing/fr_facturering.h"

#include "invoicing/fact_doc_items.h"
#include "invoicing/fr_facturen.h"

#include "platform/ui/tab_pager.h"

#include <QVBoxLayout>

namespace {

// The frame comes in without a parent; adding it to the page's layout makes the page its Qt
// parent, so it is destroyed with the page.
QWidget* FacturingPage(QWidget* parent, const char* name, TFrFacturen* frame) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    return page;
}

}  // namespace

TFrFacturering::TFrFacturering(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrFacturering"));
    PageControl1 = new ui::TabPager(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    FrFacturen1 = new TFrFacturen;
    FrFacturen1->setObjectName(QStringLiteral("FrFacturen1"));
    // One handler, bound to this page, for both lists: it shows the other list on the invoice.
    auto gotoFact = [this](int Ident, bool Paid) { GotoFact(Ident, Paid); };
    FrFacturen1->Setup(false, gotoFact);
    FrHFacturen1 = new TFrFacturen;
    FrHFacturen1->setObjectName(QStringLiteral("FrHFacturen1"));
    FrHFacturen1->Setup(true, gotoFact);
    TabFacturen = FacturingPage(PageControl1, "TabFacturen", FrFacturen1);
    TabHistorie = FacturingPage(PageControl1, "TabHistorie", FrHFacturen1);
    PageControl1->AddPage(TabFacturen, QStringLiteral("Facturen"));
    PageControl1->AddPage(TabHistorie, QStringLiteral("Factuur historie"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    // Runs for page switches made by the code too, as it does not look at navigating_: the list on
    // the page being left is stopped either way.
    connect(PageControl1, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        if (page == TabFacturen) FrFacturen1->Activate(false);
        if (page == TabHistorie) FrHFacturen1->Activate(false);
    });
    // Starts a list only while the tab itself is active. During a switch from OnActivate or
    // GotoFact navigating_ is set, because those start the list themselves and it would otherwise
    // be started twice.
    connect(PageControl1, &ui::TabPager::pageEntered, this, [this](QWidget*) {
        if (Active() && !navigating_) Current()->Activate(true);
    });
    // The price list.
    AddPrijslijstPage(*this);
}

TFrFacturen* TFrFacturering::Current() const {
    return PageControl1->currentWidget() == TabHistorie ? FrHFacturen1 : FrFacturen1;
}

void TFrFacturering::OnInit() {
    FrFacturen1->Init();
    FrHFacturen1->Init();
}

void TFrFacturering::OnActivate(bool active) {
    if (active) {
        // The tab always opens on the open invoices.
        if (PageControl1->currentWidget() != TabFacturen) {
            navigating_ = true;
            PageControl1->SetCurrentPage(TabFacturen);
            navigating_ = false;
        }
        FrFacturen1->Activate(true);
        return;
    }
    Current()->Activate(false);
}

// The target list is started and searched before its page is shown, and the page is switched only
// on a hit. For a paid invoice asked for from the open list, the history starts, makes the invoice
// current and then comes to the front; the pageLeft handler stops the open list.
void TFrFacturering::GotoFact(int Ident, bool Paid) {
    TFrFacturen* target = Paid ? FrHFacturen1 : FrFacturen1;
    QWidget* page = Paid ? TabHistorie : TabFacturen;
    if (!target->Active()) target->Activate(true);
    if (!target->NavToFact(Ident)) {
        // Not found: the page stays where it was and the list that was opened for it stops.
        if (PageControl1->currentWidget() != page) target->Activate(false);
        return;
    }
    // The invoice lay in the list already shown: NavToFact made it current, so no page change is
    // needed.
    if (PageControl1->currentWidget() == page) return;
    navigating_ = true;
    PageControl1->SetCurrentPage(page);
    navigating_ = false;
}
