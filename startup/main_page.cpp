// TFrMainPage: the start tab: client cards, bulletin board and the dossier page behind them.
#include "startup/main_page.h"

#include "clients/lists/fr_clienten.h"
#include "core/data/data_module.h"
#include "startup/prikbord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves both as the minimum height of a panel and as the limit at or below which a panel counts
// as collapsed, so the two must stay equal.
constexpr int kCollapsed = 50;
// The handle's height is taken off the page height to get the room the two panels share.
constexpr int kSplitter = 10;
constexpr int kBoardDesignHeight = 300;

// A panel with its caption strip and "Vergroten / verkleinen" button over the content.
QWidget* Panel(QWidget* parent, const char* name, const QString& caption, QToolButton** button, QWidget* content) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setMinimumHeight(kCollapsed);
    auto* title = new QLabel(caption, panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    *button = new QToolButton(panel);
    (*button)->setToolTip(QStringLiteral("Vergroten / verkleinen"));
    (*button)->setArrowType(Qt::UpArrow);
    (*button)->setAutoRaise(true);
    auto* strip = new QHBoxLayout;
    strip->addWidget(title);
    strip->addStretch();
    strip->addWidget(*button);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(strip);
    // The content frame is made without a parent; from here on the panel owns it and deletes it.
    content->setParent(panel);
    layout->addWidget(content, 1);
    return panel;
}

}  // namespace

TFrMainPage::TFrMainPage(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMainPage1"));
    pages_ = new QStackedWidget(this);
    tabStart_ = new QWidget(pages_);
    tabStart_->setObjectName(QStringLiteral("TabStart"));
    tabDossiers_ = new QWidget(pages_);
    tabDossiers_->setObjectName(QStringLiteral("TabDossiers"));
    // The layout starts empty; SetDossierFrame puts the dossier in it later.
    new QVBoxLayout(tabDossiers_);
    tabDossiers_->layout()->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(tabStart_);
    pages_->addWidget(tabDossiers_);

    frClienten_ = new TFrClienten;
    frPrikbord_ = new TFrPrikbord;
    splitter_ = new QSplitter(Qt::Vertical, tabStart_);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->setHandleWidth(kSplitter);
    splitter_->setChildrenCollapsible(false);
    pTop_ = Panel(splitter_, "PTop", QStringLiteral(" Cliënten"), &bClientResize_, frClienten_);
    bClientResize_->setObjectName(QStringLiteral("BClientResize"));
    pBottom_ = Panel(splitter_, "PBottom", QStringLiteral(" Prikbord"), &bBoardResize_, frPrikbord_);
    bBoardResize_->setObjectName(QStringLiteral("BPrikbordResize"));
    // The order counts: index 0 is the client panel and index 1 the board wherever the splitter's
    // sizes are read or set.
    splitter_->addWidget(pTop_);
    splitter_->addWidget(pBottom_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    auto* startLayout = new QVBoxLayout(tabStart_);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(splitter_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    connect(bClientResize_, &QToolButton::clicked, this, &TFrMainPage::ClientResizeClick);
    connect(bBoardResize_, &QToolButton::clicked, this, &TFrMainPage::BoardResizeClick);
    connect(splitter_, &QSplitter::splitterMoved, this, &TFrMainPage::SplitterMoved);
}

TFrMainPage::~TFrMainPage() = default;

void TFrMainPage::SetDossierFrame(QWidget* dossier, std::function<bool(int)> navToClient, std::function<bool()> stop) {
    // A replaced dossier is detached, not deleted, so it is no longer destroyed with this page.
    if (dossier_ && dossier_ != dossier) dossier_->setParent(nullptr);
    dossier_ = dossier;
    dossierNav_ = std::move(navToClient);
    dossierStop_ = std::move(stop);
    if (dossier) {
        dossier->setParent(tabDossiers_);
        tabDossiers_->layout()->addWidget(dossier);
    }
}

std::function<void()> TFrMainPage::ReturnCallback() {
    // The callback may outlive the page; the guarded pointer then makes it do nothing.
    QPointer<TFrMainPage> self(this);
    return [self] {
        if (self) self->Start();
    };
}

void TFrMainPage::OnInit() {
    QPointer<TFrMainPage> self(this);
    frClienten_->Init([self](int clientId) {
        if (self) self->OpenClientDossier(clientId);
    });
    frPrikbord_->Init();
    pages_->setCurrentWidget(tabStart_);
    // The board opens at its design height once the page has its size; the split is not known
    // before that.
    bottomHeight_ = kBoardDesignHeight;
    // Zero marks that no split is remembered; OpenBoardHeight then falls back on the design
    // height.
    topHeight_ = 0;
    boardCollapsed_ = false;
    clientCollapsed_ = false;
    pageStarted_ = false;
}

void TFrMainPage::OnStart() {
    try {
        pages_->setCurrentWidget(tabStart_);
        frClienten_->Start();
        frPrikbord_->Start();
        // The split the page had; before the first one is made there is nothing to remember.
        if (topHeight_ > 0) RememberSizes();
        // Must be set before Resize below, which returns at once on a page that has not started.
        pageStarted_ = true;
        const bool empty = frPrikbord_->IsEmpty();
        // An empty board is hidden altogether and the clients get the whole page. Their resize
        // button goes too, since there is no second panel to trade height with.
        pBottom_->setVisible(!empty);
        bClientResize_->setVisible(!empty);
        Resize();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<FrMainPage.Update>: ") + QString::fromUtf8(e.what()));
    }
}

bool TFrMainPage::StopDossier() {
    // Having nothing to close counts as success, so the caller may leave the page.
    if (pages_->currentWidget() != tabDossiers_ || !dossierStop_) return true;
    if (!dossierStop_()) return false;
    pages_->setCurrentWidget(tabStart_);
    return true;
}

void TFrMainPage::OnStop() {
    // Normally the dossier was closed by StopDossier when the page was left; this is the last chance.
    StopDossier();
    frPrikbord_->Stop();
    frClienten_->Stop();
    pageStarted_ = false;
}

void TFrMainPage::OpenClientDossier(int clientId) {
    // The page turns only after the dossier has accepted the client; on a refusal the start page
    // stays in view.
    if (dossierNav_ && dossierNav_(clientId)) pages_->setCurrentWidget(tabDossiers_);
}

bool TFrMainPage::DossierPageShown() const { return pages_->currentWidget() == tabDossiers_; }

int TFrMainPage::PageHeight() const { return splitter_->height(); }

bool TFrMainPage::LaidOut() const {
    // The page must hold two collapsed panels and the handle: 2 * 50 + 10 = 110 pixels. The board
    // also counts as not visible while the start page itself is hidden.
    return pBottom_->isVisible() && PageHeight() - kSplitter >= 2 * kCollapsed;
}

void TFrMainPage::RememberSizes() {
    // Only a split that both panels show is one to come back to: not a collapsed panel, nor the
    // sizes of a page that is hidden or not laid out yet.
    if (!LaidOut()) return;
    const QList<int> sizes = splitter_->sizes();
    if (sizes.value(0) <= kCollapsed || sizes.value(1) <= kCollapsed) return;
    bottomHeight_ = sizes.value(1);
    topHeight_ = sizes.value(0);
    bottomWidth_ = pBottom_->width();
}

int TFrMainPage::OpenBoardHeight() const {
    const int total = PageHeight() - kSplitter;
    // Before the first split the board gets its design height, but leaves the clients their
    // minimum: on a page of 350 the room is 340 and the board gets min(300, 290) = 290.
    if (topHeight_ <= 0) return std::min(bottomHeight_, total - kCollapsed);
    // The remembered split is scaled to the present room. With 300 for the board and 500 for the
    // clients, a room of 1000 gives 300 * 1000 / 800 = 375. The 64-bit product cannot overflow,
    // and the divisor is above zero because topHeight_ is.
    return int(qint64(bottomHeight_) * total / (bottomHeight_ + topHeight_));
}

void TFrMainPage::SetBoardHeight(int height) {
    const int total = PageHeight() - kSplitter;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: a room of 80 would otherwise give an upper bound of 30 against a lower one of 50.
    const int board = std::clamp(height, kCollapsed, std::max(total - kCollapsed, kCollapsed));
    // While this is set, Resize and SplitterMoved return at once, so a split made by the code is
    // not taken for a drag by the user.
    inResize_ = true;
    splitter_->setSizes({std::max(total - board, kCollapsed), board});
    inResize_ = false;
}

void TFrMainPage::Resize() {
    if (!pageStarted_ || inResize_ || !LaidOut()) return;
    // The two collapsed flags are never both set: each button clears the other's flag before
    // setting its own, and SplitterMoved tests the board only when the clients are not collapsed.
    if (boardCollapsed_) {
        SetBoardHeight(kCollapsed);
    } else if (clientCollapsed_) {
        SetBoardHeight(PageHeight() - kSplitter - kCollapsed);
    } else {
        SetBoardHeight(OpenBoardHeight());
        // Stores the heights the splitter really gave. After the first opening this turns the
        // design height into a ratio that later window sizes follow.
        RememberSizes();
    }
    bottomWidth_ = pBottom_->width();
}

void TFrMainPage::resizeEvent(QResizeEvent* event) {
    ui::Frame::resizeEvent(event);
    Resize();
}

void TFrMainPage::showEvent(QShowEvent* event) {
    ui::Frame::showEvent(event);
    // The first showing gives the page its size: open the board now.
    Resize();
}

void TFrMainPage::BoardResizeClick() {
    if (boardCollapsed_) {
        boardCollapsed_ = false;
        // Collapsing did not touch the remembered heights, as RememberSizes skips a collapsed
        // panel, so the board returns to its former share of the page.
        SetBoardHeight(OpenBoardHeight());
    } else {
        clientCollapsed_ = false;
        boardCollapsed_ = true;
        SetBoardHeight(kCollapsed);
    }
}

void TFrMainPage::ClientResizeClick() {
    if (clientCollapsed_) {
        clientCollapsed_ = false;
        SetBoardHeight(OpenBoardHeight());
    } else {
        boardCollapsed_ = false;
        clientCollapsed_ = true;
        // The board takes all but the handle and the clients' minimum: 610 - 10 - 50 = 550 on a
        // page of 610.
        SetBoardHeight(PageHeight() - kSplitter - kCollapsed);
    }
}

void TFrMainPage::SplitterMoved() {
    if (inResize_) return;
    const QList<int> sizes = splitter_->sizes();
    // A panel dragged down to its minimum counts as collapsed; otherwise the split is remembered.
    clientCollapsed_ = sizes.value(0) <= kCollapsed;
    // A drag that leaves 50 for the board and 400 for the clients sets this flag, and
    // RememberSizes then keeps the earlier split for the button to restore.
    boardCollapsed_ = !clientCollapsed_ && sizes.value(1) <= kCollapsed;
    RememberSizes();
}
