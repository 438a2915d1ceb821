// TFrWgPage and TFrOpdrPage: the employer and commissioner pages of the main window.
#include "trajectories/relations/relation_pages.h"

#include "trajectories/relations/fr_relaties.h"
#include "trajectories/relations/verkoop_traject.h"

#include "platform/ui/tab_pager.h"

#include <QVBoxLayout>

// Builds a page with two inner tabs and keeps activation on the frame of the selected one. A
// derived constructor creates its two frames inside the tabs and hands them to Place; OnInit then
// initialises them and hides the content until activation. From there the pager's leave and enter
// signals pass Activate to the frame that FrameOf finds, while the Starting flag mutes those
// signals whenever OnActivate switches tabs itself. The Goto methods go through Enter first and
// only then ask the frame to find a record.
TFrRelatiePage::TFrRelatiePage(QWidget* parent) : ui::Frame(parent) {
    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    PageControl1 = new ui::TabPager(PContent);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabLijst = new QWidget(PageControl1);
    TabLijst->setObjectName(QStringLiteral("TabLijst"));
    TabTrajecten = new QWidget(PageControl1);
    TabTrajecten->setObjectName(QStringLiteral("TabTrajecten"));
    for (QWidget* tab : {TabLijst, TabTrajecten}) {
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(2, 2, 2, 2);
    }
    auto* content = new QVBoxLayout(PContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(PageControl1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PContent);
    connect(PageControl1, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        // Starting is true while OnActivate picks the tab; reacting here as well would switch
        // frames a second time.
        if (Starting) return;
        if (ui::Frame* f = FrameOf(page)) f->Activate(false);
    });
    connect(PageControl1, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        if (Starting) return;
        if (ui::Frame* f = FrameOf(page)) f->Activate(true);
    });
}

// Called once from the derived constructor, after both frames exist. It relies on the layouts the
// base constructor gave both tabs.
void TFrRelatiePage::Place(ui::Frame* list, const QString& listTitle, ui::Frame* traject) {
    ListFrame = list;
    TrajectFrame = traject;
    TabLijst->layout()->addWidget(list);
    TabTrajecten->layout()->addWidget(traject);
    PageControl1->AddPage(TabLijst, listTitle);
    PageControl1->AddPage(TabTrajecten, QStringLiteral("Verkooptrajecten"));
}

// Gives null for a page that is neither tab, so callers test the result before using it.
ui::Frame* TFrRelatiePage::FrameOf(QWidget* page) const {
    if (page == TabLijst) return ListFrame;
    if (page == TabTrajecten) return TrajectFrame;
    return nullptr;
}

void TFrRelatiePage::OnInit() {
    InitFrames();
    PContent->hide();
    Starting = false;
}

void TFrRelatiePage::OnActivate(bool active) {
    if (active) {
        Starting = true;
        PContent->show();
        // Entering always shows the list first; the frame that was open before is closed.
        if (PageControl1->CurrentPage() != TabLijst) {
            // With Starting set, the pageLeft handler does nothing, so the trajectory frame has to
            // be closed by hand before the tab changes.
            if (TrajectFrame->Active()) TrajectFrame->Activate(false);
            PageControl1->SetCurrentPage(TabLijst);
        }
        ListFrame->Activate(true);
        Starting = false;
    } else {
        PContent->hide();
        // The selected tab is kept on leaving, which is why the next entry may find the
        // trajectories tab in front.
        if (ui::Frame* f = FrameOf(PageControl1->CurrentPage())) f->Activate(false);
    }
}

// Activation has to come first: it resets the selection to the list tab, so a tab chosen earlier
// would be lost.
void TFrRelatiePage::Enter(bool trajectories) {
    Activate(true);
    // Through the tab-change handling: the list frame closes, the trajectory frame opens.
    if (trajectories) PageControl1->SetCurrentPage(TabTrajecten);
}

// --- employers -----------------------------------------------------------------------------------

TFrWgPage::TFrWgPage(QWidget* parent) : TFrRelatiePage(parent) {
    setObjectName(QStringLiteral("TFrWgPage"));
    FrWerkgevers1 = new TFrWerkgevers(TabLijst);
    FrWerkgevers1->setObjectName(QStringLiteral("FrWerkgevers1"));
    FrWgTraject1 = new TFrWgTraject(TabTrajecten);
    FrWgTraject1->setObjectName(QStringLiteral("FrWgTraject1"));
    Place(FrWerkgevers1, QStringLiteral("Werkgevers"), FrWgTraject1);
}

void TFrWgPage::InitFrames() {
    FrWerkgevers1->Init();
    FrWgTraject1->Init();
}

void TFrWgPage::GotoWg(int WgId) {
    Enter(false);
    FrWerkgevers1->GotoWg(WgId);
}

// The trajectories tab is opened before the search, so the frame is active when it looks for the
// record.
void TFrWgPage::GotoWgTraject(int WgId, int TrajectId) {
    Enter(true);
    FrWgTraject1->GotoWgTraject(WgId, TrajectId);
}

// --- commissioners -------------------------------------------------------------------------------

TFrOpdrPage::TFrOpdrPage(QWidget* parent) : TFrRelatiePage(parent) {
    setObjectName(QStringLiteral("TFrOpdrPage"));
    FrOpdrachtgevers1 = new TFrOpdrachtgevers(TabLijst);
    FrOpdrachtgevers1->setObjectName(QStringLiteral("FrOpdrachtgevers1"));
    FrOpdrTraject1 = new TFrOpdrTraject(TabTrajecten);
    FrOpdrTraject1->setObjectName(QStringLiteral("FrOpdrTraject1"));
    Place(FrOpdrachtgevers1, QStringLiteral("Opdrachtgevers"), FrOpdrTraject1);
}

void TFrOpdrPage::InitFrames() {
    FrOpdrachtgevers1->Init(false);
    FrOpdrTraject1->Init();
}

void TFrOpdrPage::GotoOpdr(int OpdrId) {
    Enter(false);
    FrOpdrachtgevers1->GotoOpdr(OpdrId);
}

void TFrOpdrPage::GotoOpdrTraject(int OpdrId, int TrajectId) {
    Enter(true);
    FrOpdrTraject1->GotoOpdrTraject(OpdrId, TrajectId);
}
