// TFrDiensten: the services tab.
#include "clients/lists/fr_diensten.h"

#include "clients/lists/dienst_lijst.h"
#include "clients/lists/fr_dienst_clienten.h"

#include "platform/ui/tab_pager.h"

#include <QVBoxLayout>

namespace {

// Gives each service description its own tab page with a client list, and keeps only the shown
// page's list active while the tab is started. OnInit builds pages and lists; after that the
// pager's two signals deactivate the list being left and activate the one entered. switching_
// mutes those signals while OnInit and OnStart choose a page themselves, so OnStart activates the
// list once, by its own call.
const char* const kCaptions[] = {"WMO/JW-OZL", "WMO/JW-OMD", "Contract", "JOB coaching",
                                 "Algemeen traject", "UWV Re-integratie", "UWV Job coaching"};

}  // namespace

TFrDiensten::TFrDiensten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrDiensten"));
    PageControl = new ui::TabPager(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    connect(PageControl, &ui::TabPager::pageLeft, this, &TFrDiensten::PageLeft);
    connect(PageControl, &ui::TabPager::pageEntered, this, &TFrDiensten::PageEntered);
}

void TFrDiensten::OnInit() {
    switching_ = true;
    const QList<dienstlijst::TDienstLijst>& all = dienstlijst::All();
    for (int i = 0; i < all.size(); ++i) {
        auto* page = new QWidget(PageControl);
        page->setObjectName(QStringLiteral("Tab") + all[i].FrameName.mid(2));
        auto* list = new TFrDienstClienten(all[i], page);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(list);
        // The caption is taken by position: kCaptions needs an entry for each description in
        // All(), in the same order, or this reads past the array.
        PageControl->AddPage(page, QString::fromUtf8(kCaptions[i]));
        list->Init();
        Lists << list;
        if (StepProgress) StepProgress();
    }
    const QList<QWidget*> visible = PageControl->VisiblePages();
    FirstTab = visible.isEmpty() ? nullptr : visible.first();
    if (FirstTab) PageControl->SetCurrentPage(FirstTab);
    switching_ = false;
}

TFrDienstClienten* TFrDiensten::List(int Product) const {
    for (TFrDienstClienten* l : Lists)
        if (l->Dienst.Product == Product) return l;
    return nullptr;
}

TFrDienstClienten* TFrDiensten::CurrentList() const {
    QWidget* page = PageControl->CurrentPage();
    // A list is recognised by its parent, so it must stay a direct child of its page.
    for (TFrDienstClienten* l : Lists)
        if (l->parentWidget() == page) return l;
    return nullptr;
}

void TFrDiensten::OnStart() {
    // Entering the tab always shows the first page, whatever was left selected.
    switching_ = true;
    if (FirstTab) PageControl->SetCurrentPage(FirstTab);
    switching_ = false;
    // Called directly because the page signals are muted above, and the first page may already
    // have been the current one.
    if (TFrDienstClienten* l = CurrentList()) l->Activate(true);
}

void TFrDiensten::OnStop() {
    if (TFrDienstClienten* l = CurrentList()) l->Activate(false);
}

void TFrDiensten::PageLeft(QWidget* page) {
    if (switching_ || !Started()) return;
    for (TFrDienstClienten* l : Lists)
        if (l->parentWidget() == page) l->Activate(false);
}

void TFrDiensten::PageEntered(QWidget* page) {
    if (switching_ || !Started()) return;
    for (TFrDienstClienten* l : Lists)
        if (l->parentWidget() == page) l->Activate(true);
}

void TFrDiensten::NavToLog(int ClientId, int RegId, int Product) {
    // Starting comes first: OnStart selects the first page and would undo the choice below, and
    // before the start the page signals are ignored. Product 3, for instance, leads to List(6).
    if (!Started()) Start();
    TFrDienstClienten* target = List(Product != 0 ? 6 : 0);
    if (!target) return;
    if (CurrentList() != target) PageControl->SetCurrentPage(target->parentWidget());
    target->GotoLogReg(ClientId, RegId);
}
