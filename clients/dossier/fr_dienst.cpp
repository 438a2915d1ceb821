// The service dossier frames of the OZL and OMD services.
#include "clients/dossier/fr_dienst.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Shows a client's dossier of one service as a pager of tabs filled by registered factories, or a
// single confidentiality page instead. Start chooses between the two after the access test and
// Stop leaves the dossier; in between, the pager's signals stop the frame of the tab that is left
// and start that of the tab entered. All this runs through TabStopPage and TabStartPage, which
// find the page's callbacks in frames_. The signal handlers do nothing while Started is false or
// switching_ is true. The subclasses choose the product, the extra tabs and the pages to fill.
QWidget* FrDienstPage(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

}  // namespace

TFrDienst::TFrDienst(int Product, const QString& LogName, QWidget* parent)
    : QWidget(parent), Product(Product), logName_(LogName) {
    QClient = new db::Query(this);
    PStack = new QStackedWidget(this);
    PStack->setObjectName(QStringLiteral("PStack"));
    pcDienst = new ui::TabPager(PStack);
    pcDienst->setObjectName(QStringLiteral("pcDienst"));
    pcDienst->setTabPosition(QTabWidget::West);
    pcDienst->setMovable(false);
    pcDienst->setIconSize(QSize(24, 24));
    // Without tracking, Qt sends mouse moves only while a button is held down, and the hints would
    // not follow the pointer.
    pcDienst->tabBar()->setMouseTracking(true);
    pcDienst->tabBar()->installEventFilter(this);
    TabVerantw = FrDienstPage(pcDienst, "TabVerantw");
    pcDienst->AddPage(TabVerantw, QString(), QStringLiteral("Verantwoordelijke"),
                      style()->standardIcon(QStyle::SP_DirHomeIcon));
    TabAanmelden = FrDienstPage(pcDienst, "TabAanmelden");
    pcDienst->AddPage(TabAanmelden, QString(), QStringLiteral("Aanmelding/Intake"),
                      style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    TabIndicatie = FrDienstPage(pcDienst, "TabIndicatie");
    pcDienst->AddPage(TabIndicatie, QString(), QStringLiteral("Trajecten"),
                      style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    TabUitzorg = FrDienstPage(pcDienst, "TabUitzorg");
    pcDienst->AddPage(TabUitzorg, QString(), QStringLiteral("Uitzorg"),
                      style()->standardIcon(QStyle::SP_DialogCloseButton));
    TabDocumenten = FrDienstPage(pcDienst, "TabDocumenten");
    pcDienst->AddPage(TabDocumenten, QString(), QStringLiteral("Documenten"),
                      style()->standardIcon(QStyle::SP_FileIcon));

    // The confidentiality page has no tab: only code selects it.
    TabVertrouwelijk = FrDienstPage(PStack, "TabVertrouwelijk");
    PVertrouwelijk = new QWidget(TabVertrouwelijk);
    PVertrouwelijk->setObjectName(QStringLiteral("PVertrouwelijk"));
    LVertrouwelijk = new QLabel(QStringLiteral("Deze informatie is vertrouwelijk."), PVertrouwelijk);
    LVertrouwelijk->setObjectName(QStringLiteral("LVertrouwelijk"));
    LVertrouwelijk->setWordWrap(true);
    LVertrouwelijk->setAlignment(Qt::AlignCenter);
    auto* pv = new QVBoxLayout(PVertrouwelijk);
    pv->addWidget(LVertrouwelijk);
    TabVertrouwelijk->layout()->addWidget(PVertrouwelijk);
    // The label lies over the panel, so both are watched and a click on either one is noticed.
    PVertrouwelijk->installEventFilter(this);
    LVertrouwelijk->installEventFilter(this);

    PStack->addWidget(pcDienst);
    PStack->addWidget(TabVertrouwelijk);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PStack);

    HintTimer = new QTimer(this);
    // Each move over the tab bar restarts this timer, so the hint goes 1.5 seconds after the last
    // move.
    HintTimer->setInterval(1500);
    HintTimer->setSingleShot(true);
    connect(HintTimer, &QTimer::timeout, this, [this] {
        HintTimer->stop();
        QToolTip::hideText();
        pcDienst->setToolTip(QString());
    });

    connect(pcDienst, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        if (!Started || switching_ || TabStopPage(page)) return;
        // The member refused (its change is not stored): the user stays where the change is.
        switching_ = true;
        pcDienst->SetCurrentPage(page);
        switching_ = false;
    });
    connect(pcDienst, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        // The page must still be the current one: after a refusal has put the old page back, the
        // page that was briefly entered must not start.
        if (Started && !switching_ && page == pcDienst->CurrentPage()) TabStartPage(page);
    });
    connect(pcDienst, &QTabWidget::tabBarClicked, this, [this](int index) {
        // Qt passes -1 for a click beside the tabs and reports the click before it switches, so
        // only a click on the tab that was already active matches.
        if (index >= 0 && index == pcDienst->currentIndex()) ReselectActiveTab();
    });
}

void TFrDienst::Init(StoppedProc Stopped, FunctiesProc SetFuncties) {
    stopped_ = std::move(Stopped);
    setFuncties_ = std::move(SetFuncties);
    if (FData) QClient->SetConnection(&FData->DBConnection);
    // The callbacks are stored first, so the host hears of the disabled state at once.
    EnableTabs(false);
    Started = false;
    PStack->hide();
}

void TFrDienst::EnableTabs(bool enabled) {
    for (int i = 0; i < pcDienst->count(); ++i) pcDienst->setTabEnabled(i, enabled);
    if (setFuncties_) setFuncties_(enabled);
}

QWidget* TFrDienst::ActivePage() const {
    return PStack->currentWidget() == TabVertrouwelijk ? TabVertrouwelijk : pcDienst->CurrentPage();
}

bool TFrDienst::Start(int Id, const db::Query* Client, const db::Query* Service) {
    // A second Start (without Stop) leaves the running sub-frame first, so it never starts twice.
    // That stop may have written the service row since the caller read it: it is read again.
    if (Started) {
        // When the tab refuses, the running dossier stays as it is with its earlier ClientId, and
        // the new Id is not taken.
        if (!TabStop()) return true;
        Service = nullptr;
    }
    // CreateSubFrames may hide or add tabs and so change the current one; with Started false the
    // signal handlers ignore that.
    Started = false;
    ClientId = Id;
    // FrVerantw1 is the mark that the sub-frames exist. The factory of the responsibles page must
    // set it, or the next Start would make all frames again.
    if (!FrVerantw1) {
        CreateSubFrames();
        ++creations_;
    }
    bool access = false;
    // The caller's row is used only when it is open, not empty and of this very client; otherwise
    // QClient reads it. Only the pointer is kept, so the caller's query must stay open on this row
    // until Stop.
    client_ = Client && Client->Active() && !Client->IsEmpty() &&
                      Client->FieldByName(QStringLiteral("Ident")).AsInteger() == ClientId
                  ? Client
                  : nullptr;
    // Init leaves the connection unset when FData did not exist at that time, so it is set here
    // before the read.
    if (!client_ && FData && QClient->Connection() != &FData->DBConnection) QClient->SetConnection(&FData->DBConnection);
    // Without FData the client counts as not found too, and access stays false.
    if (!FData || (!client_ && (!FData->GetRecord(*QClient, QStringLiteral("clienten"), ClientId, QStringLiteral("Ident")) ||
                                QClient->IsEmpty()))) {
        LVertrouwelijk->setText(QStringLiteral("Cliënt gegevens niet gevonden."));
    } else {
        QString verantw;
        access = TFCvsComProc::isVerantw(Product, ClientId, FUser ? FUser->Ident() : 0, verantw);
        if (!access)
            LVertrouwelijk->setText(QStringLiteral("Deze informatie is vertrouwelijk. De 1st verantwoordelijke is ") +
                                    (verantw.isEmpty() ? QStringLiteral("Onbekend") : verantw) + QLatin1Char('.'));
    }
    // Enabling and selecting tabs can raise page signals; the first tab is started once, by the
    // TabStart below.
    switching_ = true;
    EnableTabs(access);
    if (access) {
        PStack->setCurrentWidget(pcDienst);
        pcDienst->SetCurrentPage(StartPage());
    } else {
        PStack->setCurrentWidget(TabVertrouwelijk);
    }
    switching_ = false;
    {
        // Only this first tab start may take the caller's service row, also when it throws.
        struct Drop {
            // A reference to the member pointer, so that the destructor clears service_ itself and
            // not a copy. ServiceRow() would otherwise go on pointing to a query that the caller
            // may have destroyed.
            const db::Query*& row;
            ~Drop() { row = nullptr; }
        } drop{service_};
        service_ = Service;
        // Without access the active page is the confidentiality page, for which this does nothing.
        TabStart();
    }
    // Only a client the user may see becomes one of the start page's cards.
    if (access && FUser) FUser->SetLastClient(ClientId, Product);
    PStack->show();
    // Set without access as well: starting and stopping then meet the confidentiality page, which
    // has no frame and never refuses.
    Started = true;
    return access;
}

bool TFrDienst::Stop() {
    // The tab is asked first, so that a refusal leaves everything as it was: page visible, rows
    // open, Started still true.
    if (Started && !TabStop()) return false;
    PStack->hide();
    // Left already: the commissioner was written then.
    if (Started) WriteMainOpdr();
    QClient->Close();
    // The row belongs to the caller, who may close it from now on; ClientRow() falls back to
    // QClient.
    client_ = nullptr;
    Started = false;
    return true;
}

int TFrDienst::LastOpdr() {
    const DossierLastOpdr& last = DossierLastOpdrLookUp();
    // No lookup registered gives 0, which WriteMainOpdr takes as nothing to write.
    return last ? last(ClientId, Product) : 0;
}

void TFrDienst::WriteMainOpdr() {
    // An empty table name marks a service without a main commissioner, such as the contract
    // member.
    if (!FData || ClientId <= 0 || ServiceTable().isEmpty()) return;
    int opdr = 0;
    try {
        opdr = LastOpdr();
    } catch (const std::exception&) {
        // A failed lookup counts as no commissioner, so it does not stop the user from leaving the
        // dossier.
        opdr = 0;
    }
    // The row keeps the commissioner it has when no later one is found; 0 is never written over
    // it.
    if (opdr <= 0) return;
    // A table name cannot be a bound parameter, so it is put into the text, while both values are
    // bound. For the OMD member the text begins with "update omd set".
    FData->WriteQuery(QStringLiteral("update %1 set Main_Opdr_Id = :Opdr where Client_Id = :Client").arg(ServiceTable()),
                      {{"Opdr", opdr}, {"Client", ClientId}});
}

// Ignores a page that is not in the pager and a tab that is disabled. Selecting another tab works
// through the pager's signals, which stop the old frame and start the new one; selecting the
// current tab changes no page, so it is reloaded explicitly.
void TFrDienst::SelectTab(QWidget* page) {
    if (!page || page == TabVertrouwelijk) return;
    const int index = pcDienst->IndexOf(page);
    if (index < 0 || !pcDienst->isTabEnabled(index)) return;
    if (index == pcDienst->currentIndex())
        ReselectActiveTab();
    else
        pcDienst->SetCurrentPage(page);
}

void TFrDienst::ReselectActiveTab() {
    if (!Started || ActivePage() == TabVertrouwelijk) return;
    // A refusing frame is not started again, since a reload would replace the change it could not
    // store.
    if (TabStop()) TabStart();
}

void TFrDienst::TabStart() { TabStartPage(ActivePage()); }
bool TFrDienst::TabStop() { return TabStopPage(ActivePage()); }

// Runs the page's Start callback. A page without a registered frame has no entry in frames_ and is
// passed over. An exception is logged with the member's name and the tab's index and goes no
// further, so the dossier stays usable with that tab open.
void TFrDienst::TabStartPage(QWidget* page) {
    if (!page || page == TabVertrouwelijk) return;
    try {
        const auto it = frames_.find(page);
        if (it != frames_.end() && it->second.Start) it->second.Start();
    } catch (const std::exception& e) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<%1.TabStart> (%2): %3")
                                 .arg(logName_)
                                 .arg(pcDienst->IndexOf(page))
                                 .arg(QString::fromUtf8(e.what())));
    }
}

// Only a Stop callback that returns false holds the user on the page. A missing callback or an
// exception, which is logged, ends in true, so a failing frame cannot lock the user in.
bool TFrDienst::TabStopPage(QWidget* page) {
    if (!page || page == TabVertrouwelijk) return true;
    try {
        const auto it = frames_.find(page);
        if (it != frames_.end() && it->second.Stop) return it->second.Stop();
    } catch (const std::exception& e) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<%1.TabStop> (%2): %3")
                                 .arg(logName_)
                                 .arg(pcDienst->IndexOf(page))
                                 .arg(QString::fromUtf8(e.what())));
    }
    return true;
}

// Gives nullptr for a tab the member did not make, such as the employer page in the OMD dossier;
// CreatePages then skips that kind.
QWidget* TFrDienst::PageOf(DossierTab tab) const {
    switch (tab) {
    case DossierTab::Verantw: return TabVerantw;
    case DossierTab::Werkgever: return TabWerkgever;
    case DossierTab::Aanmelden: return TabAanmelden;
    case DossierTab::Uitzorg: return TabUitzorg;
    case DossierTab::Indicatie: return TabIndicatie;
    case DossierTab::Documenten: return TabDocumenten;
    case DossierTab::Ondersteuning: return TabOndersteuning;
    case DossierTab::Logging: return TabLogging;
    }
    return nullptr;
}

void TFrDienst::CreatePages(std::initializer_list<DossierTab> tabs) {
    for (DossierTab tab : tabs) {
        QWidget* page = PageOf(tab);
        const DossierPage* reg = page ? FindDossierPage(Product, tab) : nullptr;
        // Without a usable registration the tab stays visible but empty.
        if (!reg || !reg->Create) continue;
        // Without a logged-in user a page that needs a right is hidden too. It gets no entry in
        // frames_, so nothing is started or stopped for it.
        if (reg->Right != 0 && !(FUser && FUser->IsBevoegd(reg->Right))) {
            pcDienst->SetPageVisible(page, false);
            continue;
        }
        frames_[page] = reg->Create(*this, page);
    }
    // The pages other subsystems add to every dossier, once.
    if (property("extraTabs").toBool()) return;
    // Set before the factories run, so the extra tabs are not added a second time even when one of
    // them throws. A property never set reads as false.
    setProperty("extraTabs", true);
    for (const DossierExtraTab& extra : DossierExtraTabs()) {
        // An extra tab without its right is not made at all, whereas the dossier's own pages
        // already exist and are hidden.
        if (!extra.Create || (extra.Right != 0 && !(FUser && FUser->IsBevoegd(extra.Right)))) continue;
        QWidget* page = FrDienstPage(pcDienst, "");
        page->setObjectName(extra.Name);
        // Start calls EnableTabs after the pages are made, so a new tab is enabled or disabled
        // along with the others.
        pcDienst->AddPage(page, QString(), extra.Hint,
                          extra.Icon >= 0 ? style()->standardIcon(QStyle::StandardPixmap(extra.Icon)) : QIcon());
        frames_[page] = extra.Create(*this, page);
    }
}

bool TFrDienst::eventFilter(QObject* watched, QEvent* event) {
    // The filter already runs while the constructor is at work; until HintTimer exists the tab
    // bar's moves are left alone.
    if (HintTimer && watched == pcDienst->tabBar() && event->type() == QEvent::MouseMove) {
        HintTimer->stop();
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        TFCvsComProc::SetTabHint(pcDienst, p.x(), p.y());
        HintTimer->start();
    } else if ((watched == PVertrouwelijk || watched == LVertrouwelijk) &&
               event->type() == QEvent::MouseButtonRelease) {
        if (stopped_) stopped_();
        // Ends the event here. A release on the label would otherwise pass on to the panel, which
        // is watched too, and stopped_ would run twice.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrDienst::AddWerkgeverTab() {
    TabWerkgever = new QWidget(pcDienst);
    TabWerkgever->setObjectName(QStringLiteral("TabWerkgever"));
    new QVBoxLayout(TabWerkgever);
    TabWerkgever->layout()->setContentsMargins(0, 0, 0, 0);
    pcDienst->AddPage(TabWerkgever, QString(), QStringLiteral("Werkgever"),
                      style()->standardIcon(QStyle::SP_ComputerIcon));
}

void TFrDienst::RefreshLog() {
    // A dossier without an hours tab looks up nullptr, which is never a key in frames_, so nothing
    // happens.
    const auto it = frames_.find(TabLogging);
    // The frame is told of the change even when another tab is open; the flag says whether the
    // user is looking at it.
    if (it != frames_.end() && it->second.Refresh) it->second.Refresh(Started && ActivePage() == TabLogging);
}

// This is the responsibles page: the constructor adds it first, and the tab moves of the members
// put nothing before it.
QWidget* TFrDienst::StartPage() const { return pcDienst->widget(0); }

void TFrDienst::AddLogboekTab() {
    AddLoggingTab();
    // The hours tab takes the index of the documents tab, which moves up one. In the contract
    // dossier documents stands at 5, so hours becomes 5 and documents 6.
    pcDienst->tabBar()->moveTab(pcDienst->IndexOf(TabLogging), pcDienst->IndexOf(TabDocumenten));
}

void TFrDienst::AddLoggingTab() {
    TabLogging = FrDienstPage(pcDienst, "TabLogging");
    pcDienst->AddPage(TabLogging, QString(), QStringLiteral("Urenregistratie"),
                      style()->standardIcon(QStyle::SP_FileDialogListView));
}

void TFrDienst::AddOndersteuningTab() {
    TabOndersteuning = new QWidget(pcDienst);
    TabOndersteuning->setObjectName(QStringLiteral("TabOndersteuning"));
    new QVBoxLayout(TabOndersteuning);
    TabOndersteuning->layout()->setContentsMargins(0, 0, 0, 0);
    const int index = pcDienst->AddPage(TabOndersteuning, QString(), QStringLiteral("Ondersteuning"),
                                        style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Trajectories stands at 2 after the constructor, so this tab goes to 3 and end of care moves
    // from 3 to 4.
    pcDienst->tabBar()->moveTab(index, pcDienst->IndexOf(TabIndicatie) + 1);
}

TFrOZLDienst::TFrOZLDienst(QWidget* parent) : TFrDienst(0, QStringLiteral("TFrOZLDienst"), parent) {
    setObjectName(QStringLiteral("FrOZL1"));
    // The order of these calls sets the order of the tabs: responsibles, registration,
    // trajectories, support, end of care, documents, employer, hours.
    AddWerkgeverTab();
    AddOndersteuningTab();
    AddLoggingTab();
}

void TFrOZLDienst::CreateSubFrames() {
    // This is the order in which the factories run; the tabs keep the order given by the
    // constructor.
    CreatePages({DossierTab::Verantw, DossierTab::Werkgever, DossierTab::Aanmelden, DossierTab::Uitzorg,
                 DossierTab::Indicatie, DossierTab::Documenten, DossierTab::Ondersteuning, DossierTab::Logging});
}

TFrOMDDienst::TFrOMDDienst(QWidget* parent) : TFrDienst(6, QStringLiteral("TFrOMDDienst"), parent) {
    setObjectName(QStringLiteral("FrOMD1"));
    // AddWerkgeverTab is not called here, so TabWerkgever stays null and the list in
    // CreateSubFrames leaves that page out.
    AddOndersteuningTab();
    AddLoggingTab();
}

void TFrOMDDienst::CreateSubFrames() {
    CreatePages({DossierTab::Verantw, DossierTab::Aanmelden, DossierTab::Uitzorg, DossierTab::Indicatie,
                 DossierTab::Documenten, DossierTab::Logging, DossierTab::Ondersteuning});
}

