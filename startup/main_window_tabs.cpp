// TFMain: the tabs, their frames and the navigation to clients, declarations and the rest.
#include "startup/main_window.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/toegang.h"
#include "core/data/user.h"
#include "clients/dossier/client_dossier.h"
#include "clients/lists/fr_all_clients.h"
#include "clients/lists/fr_diensten.h"
#include "declarations/frame/fr_wmo.h"
#include "documents/bib_rechten.h"
#include "documents/library/fr_bibliotheek.h"
#include "hours/fr_medw_uren.h"
#include "hr/employees/fr_persoonlijk.h"
#include "hr/fr_medewerkers.h"
#include "hr/leave/fr_int_werkzaamheden.h"
#include "hr/leave/fr_verlof_kaart.h"
#include "invoicing/fr_facturering.h"
#include "notifications/daily/fr_meldingen.h"
#include "reports/clients/list_items.h"
#include "startup/main_page.h"
#include "tasks/fr_taken.h"
#include "trajectories/contracts/fr_contracten.h"
#include "trajectories/projects/fr_projecten.h"
#include "trajectories/projects/registration.h"
#include "trajectories/relations/relation_pages.h"

#include "platform/ui/tab_pager.h"
#include "notifications/incident_registration.h"

#include <QThread>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// One tab: its name, the hint shown on mouse-over, and the right that shows it (0: always).
// A library tab is also shown by a section right in its library.
struct TabInfo {
    MainTab tab;
    // Becomes the object name of the tab's scroll area, and with "Host" appended that of the
    // widget inside it: "TabKMS" gives "TabKMS" and "TabKMSHost".
    const char* name;
    // UTF-8 text, since some hints hold accented letters. BuildTabs therefore reads it with
    // fromUtf8, while the plain ASCII name goes through fromLatin1.
    const char* hint;
    int right;
    // 0 marks an ordinary tab, whose visibility SetRights decides itself. Any other value leaves
    // the tab to SetLibraryTabs and is the number passed to the section right check.
    int library;
};

// In tab order.
const TabInfo kTabs[MainTabCount] = {
    {MainTab::Main, "TabMain", "Cliënten-dossiers", 0, 0},
    {MainTab::UrenReg, "TabUrenReg", "Urenregistratie agenda", 0, 0},
    {MainTab::Clienten, "TabClienten", "Clienten overzicht", 0, 0},
    {MainTab::Diensten, "TabDiensten", "Diensten overzicht / instellingen", 0, 0},
    {MainTab::Meldingen, "TabMeldingen", "Meldingen", Recht::TabMeldingen, 0},
    {MainTab::Dossiertaken, "TabDossiertaken", "Dossiertaken", 0, 0},
    {MainTab::Opdrachtgevers, "TabOpdrachtgevers", "Opdrachtgevers", Recht::TabOpdrachtgevers, 0},
    {MainTab::Werkgevers, "TabWerkgevers", "Werkgevers", Recht::TabWerkgevers, 0},
    {MainTab::WMODecl, "TabWMODecl", "WMO/JW declaraties", Recht::TabWMODeclaraties, 0},
    {MainTab::Facturering, "TabFacturering", "Facturering", Recht::TabFacturering, 0},
    {MainTab::Persoonlijk, "TabPersoonlijk", "Persoonlijke gegevens", Recht::TabPersoonlijk, 0},
    {MainTab::Medewerkers, "TabMedewerkers", "Medewerkers", 0, 0},
    {MainTab::KMS, "TabKMS", "Kwaliteit management systeem (KMS)", Recht::BibliotheekKMS, 4},
    {MainTab::Mediatheek, "TabMediatheek", "Mediatheek", Recht::BibliotheekMediatheek, 2},
    {MainTab::Formulieren, "TabFormulieren", "Formulieren", Recht::BibliotheekFormulieren, 3},
    {MainTab::Administratie, "TabAdministratie", "Administratie", Recht::BibliotheekAdministratie, 1},
    {MainTab::Contractbeheer, "TabContractbeheer", "Contractbeheer", Recht::TabContractbeheer, 0},
};

// The order in which the frames are made after the start page.
const MainTab kInitOrder[] = {
    MainTab::UrenReg,     MainTab::Diensten,     MainTab::Clienten,   MainTab::Meldingen,
    MainTab::Dossiertaken, MainTab::Opdrachtgevers, MainTab::Werkgevers, MainTab::WMODecl,
    MainTab::Persoonlijk, MainTab::Medewerkers,  MainTab::Facturering, MainTab::KMS,
    MainTab::Mediatheek,  MainTab::Formulieren,  MainTab::Administratie, MainTab::Contractbeheer,
};

const QString kNoConnection = QStringLiteral("Er is geen verbinding met het internet.");
// The region refusals are handed to RegionAllowed by the NavTo methods, which show them and then
// stay on the current tab.
const QString kNoClientRegion = QStringLiteral("U heeft geen toegang tot de regio van deze cliënt.");
const QString kNoEmployeeRegion = QStringLiteral("U heeft geen toegang tot de regio van deze medewerker.");
const QString kNoWMORegion = QStringLiteral("U heeft geen toegang tot de regio van deze declaratie.");
const QString kNoProjectRegion = QStringLiteral("U heeft geen toegang tot de regio van dit project.");

// Right 0 passes even when no user is logged in; any other right is refused as long as FUser is
// null.
bool Allowed(int right) { return right == 0 || (FUser && FUser->IsBevoegd(right)); }

// A data module that does not exist counts as unreachable, so callers need no null check of their
// own.
bool DbReachable() { return FData && FData->IsConnected(); }

QString MainWindowTabsWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A navigation target's frame operation bound to its arguments; empty when the target has none.
template <class Target, class... Args>
std::function<void(ui::Frame&)> Op(const Target& go, Args... args) {
    // An empty target must give an empty function here. Wrapped in a lambda it would look set to
    // GoToTab, which would then call the empty target instead of falling back to EnterPage.
    if (!go) return {};
    // Target and arguments are captured by value, so the operation stays usable when the registry
    // entry is replaced or the caller's variables are gone.
    return [go, args...](ui::Frame& f) { go(f, args...); };
}

// A library tab: the library frame of that library for the organisation's documents.
TabFrameKind LibraryTab(int bibId) {
    // The enter and leave functions cast the frame to TFrBibliotheek without a check, so they
    // belong with this create function. Whoever replaces create in the registry by one that makes
    // another type has to replace these two as well.
    return {[bibId](TFMain&) -> ui::Frame* {
                auto* frame = new TFrBibliotheek;
                frame->Init(bibId, 4, 0, false, 1);
                return frame;
            },
            [](ui::Frame& f) { static_cast<TFrBibliotheek&>(f).Start(0, QString()); },
            [](ui::Frame& f) { static_cast<TFrBibliotheek&>(f).Stop(); }, {}};
}

// The frames of the code base, one entry per tab that has one.
TabFrameKind DefaultTabFrame(MainTab tab) {
    // The slots of the returned kind are, in order: create, enter, leave, badge, mayLeave. An
    // empty enter or leave makes EnterPage and LeavePage call Activate(true) or Activate(false),
    // an empty badge means no counter, and an empty mayLeave lets the user go without asking.
    switch (tab) {
        case MainTab::KMS: return LibraryTab(4);
        case MainTab::Mediatheek: return LibraryTab(2);
        case MainTab::Formulieren: return LibraryTab(3);
        case MainTab::Administratie: return LibraryTab(1);
        case MainTab::Main:
            return {[](TFMain&) -> ui::Frame* {
                        auto* page = new TFrMainPage;
                        // The page is made before the dossier because the dossier's Init needs the
                        // page's return callback. The page in turn gets the dossier with two
                        // functions, one to open a client and one to stop it, both holding the
                        // dossier by plain pointer.
                        auto* dossier = new TFrClientDossier;
                        dossier->Init(page->ReturnCallback());
                        page->SetDossierFrame(
                            dossier, [dossier](int id) { return dossier->NavToClient(id); },
                            [dossier] { return dossier->Stop(); });
                        return page;
                    }, [](ui::Frame& f) { f.Start(); },
                    [](ui::Frame& f) { f.Stop(); }, {},
                    [](ui::Frame& f) {
                        // StopDossier decides whether the user may go: false keeps the start page
                        // in front. A frame of another type has no dossier to ask about and does
                        // not block.
                        auto* page = qobject_cast<TFrMainPage*>(&f);
                        return !page || page->StopDossier();
                    }};
        case MainTab::Clienten:
            return {[](TFMain&) -> ui::Frame* {
                        auto* list = new TFrAllClients;
                        // Both sets of items are added before the frame is handed over, so they
                        // are in place when InitTabFrames calls Init.
                        AddClientOverviewItems(*list);
                        AddClientIncidentItems(*list);
                        return list;
                    }, {}, {}, {}, [](ui::Frame& f) {
                        auto* list = qobject_cast<TFrAllClients*>(&f);
                        return !list || list->StopDossier();
                    }};
        case MainTab::Dossiertaken:
            return {[](TFMain& m) -> ui::Frame* {
                        auto* frame = new TFrTaken;
                        TFMain* main = &m;
                        // The task list reaches the rest of the window through these three
                        // functions: one recounts the tab's badge, the other two go through the
                        // NavTo methods and so through their region check and the leave check of
                        // the current tab.
                        frame->Init([main] { main->UpdateTasksBadge(); },
                                    [main](int ClientId, int Product) { main->NavToDossier(ClientId, Product); },
                                    [main](int ProjectId) { main->NavToProject(ProjectId); });
                        return frame;
                    },
                    {}, {}, [](ui::Frame& f) { return static_cast<TFrTaken&>(f).TodoTaken(FUser ? FUser->Ident() : 0); }, {}};
        case MainTab::Meldingen:
            return {[](TFMain& m) -> ui::Frame* {
                        auto* frame = new TFrMeldingen;
                        TFMain* main = &m;
                        // The frame calls the first function to have its own badge recounted,
                        // which ends in NewNotes for the logged-in user, or for id 0 when there is
                        // none.
                        frame->Init([main] { main->UpdateNotesBadge(); },
                                    [main](int ClientId) { main->NavToClient(ClientId); });
                        return frame;
                    },
                    {}, {}, [](ui::Frame& f) { return static_cast<TFrMeldingen&>(f).NewNotes(FUser ? FUser->Ident() : 0); },
                    {}};
        case MainTab::UrenReg:
            // The logged-in employee's hours calendar, not read-only.
            return {[](TFMain& m) -> ui::Frame* {
                        auto* frame = new TFrMedwUrenReg;
                        frame->Nav = NavThrough(&m);
                        return frame;
                    },
                    [](ui::Frame& f) { static_cast<TFrMedwUrenReg&>(f).Start(FUser ? FUser->Ident() : 0, false); },
                    [](ui::Frame& f) { static_cast<TFrMedwUrenReg&>(f).Stop(); }, {}, {}};
        case MainTab::Diensten:
            return {[](TFMain&) -> ui::Frame* {
                        auto* tab = new TFrDiensten;
                        // The projects section lives on a page inside this tab. The
                        // DienstenProject target looks it up with ProjectsPageOf and does nothing
                        // when it is absent.
                        AddProjectsPage(*tab);
                        return tab;
                    },
                    [](ui::Frame& f) { f.Start(); },
                    [](ui::Frame& f) { f.Stop(); }, {}};
        case MainTab::Medewerkers:
            return {[](TFMain& m) -> ui::Frame* {
                        // Another employee's hours calendar opens read-only from the list.
                        TFrMedewerkers::HoursCalendar = [window = QPointer<TFMain>(&m)](int MwId) {
                            // Navigation is bound again at each opening. With the window gone this
                            // step is skipped and the calendar still opens.
                            if (window) TFMedwUrenReg::Navigation() = NavThrough(window.data());
                            MedwUrenReg().Edit(MwId, true);
                        };
                        auto* list = new TFrMedewerkers;
                        AddIncidentItems(*list);
                        return list;
                    },
                    {}, {}, {}, {}};
        case MainTab::Persoonlijk:
            // The logged-in employee's own record, leave, sickness, meetings and agreements.
            return {[](TFMain&) -> ui::Frame* { return new TFrPersoonlijk; }, {}, {}, {}, {}};
        case MainTab::WMODecl:
            return {[](TFMain& main) -> ui::Frame* {
                        auto* section = new TFrWMODeclaraties;
                        // The section keeps this callback, so it holds the window weakly: once the
                        // window is destroyed the pointer is null and a jump to the log does
                        // nothing.
                        QPointer<TFMain> window(&main);
                        section->SetNavToLog([window](int ClientId, int RegId, int Product) {
                            if (window) window->NavToLog(ClientId, RegId, Product);
                        });
                        return section;
                    },
                    {}, {}, {}, {}};
        case MainTab::Werkgevers:
            return {[](TFMain&) -> ui::Frame* { return new TFrWgPage; }, {}, {}, {}, {}};
        case MainTab::Opdrachtgevers:
            return {[](TFMain&) -> ui::Frame* { return new TFrOpdrPage; }, {}, {}, {}, {}};
        case MainTab::Contractbeheer:
            return {[](TFMain&) -> ui::Frame* { return new TFrContractBeheer; }, {}, {}, {}, {}};
        case MainTab::Facturering:
            return {[](TFMain&) -> ui::Frame* { return new TFrFacturering; }, {}, {}, {}, {}};
        // A tab added to MainTab without a case here gets an empty kind. Its create is then empty,
        // so SetRights keeps the tab hidden whatever the user's rights are.
        default:
            return {};
    }
}

// The frame operations the navigation ends in; a subsystem whose frame lands sets its field here.
NavTargets DefaultNavTargets() {
    // The targets cast the frame with a check, because the registry lets another frame type be put
    // on a tab. On a mismatch the tab has already been selected by GoToTab, but the jump inside it
    // is left out.
    NavTargets nav;
    nav.ClientenClient = [](ui::Frame& f, int ClientId) {
        if (auto* list = qobject_cast<TFrAllClients*>(&f)) list->NavToClient(ClientId);
    };
    nav.ClientenDossier = [](ui::Frame& f, int ClientId, int Product) {
        if (auto* list = qobject_cast<TFrAllClients*>(&f)) list->NavToDossier(ClientId, Product);
    };
    nav.GoToDecl = [](ui::Frame& f, int WMOId, int RegId, bool Hist) {
        if (auto* section = qobject_cast<TFrWMODeclaraties*>(&f)) section->GoToDecl(WMOId, RegId, Hist);
    };
    nav.GotoWg = [](ui::Frame& f, int WgId) {
        if (auto* page = qobject_cast<TFrWgPage*>(&f)) page->GotoWg(WgId);
    };
    nav.GotoWgTraject = [](ui::Frame& f, int WgId, int TrajectId) {
        if (auto* page = qobject_cast<TFrWgPage*>(&f)) page->GotoWgTraject(WgId, TrajectId);
    };
    nav.GotoOpdr = [](ui::Frame& f, int OpdrId) {
        if (auto* page = qobject_cast<TFrOpdrPage*>(&f)) page->GotoOpdr(OpdrId);
    };
    nav.GotoOpdrTraject = [](ui::Frame& f, int OpdrId, int TrajectId) {
        if (auto* page = qobject_cast<TFrOpdrPage*>(&f)) page->GotoOpdrTraject(OpdrId, TrajectId);
    };
    nav.DienstenLog = [](ui::Frame& f, int ClientId, int RegId, int Product) {
        if (auto* tab = qobject_cast<TFrDiensten*>(&f)) tab->NavToLog(ClientId, RegId, Product);
    };
    nav.DienstenProject = [](ui::Frame& f, int ProjectId) {
        auto* tab = qobject_cast<TFrDiensten*>(&f);
        TFrProjecten* section = tab ? ProjectsPageOf(*tab) : nullptr;
        if (!section) return;
        // GoToTab runs this operation instead of EnterPage, so the tab may not have been started
        // yet. It is started first, then its page is brought to the front, then the project is
        // looked up on it.
        if (!tab->Started()) tab->Start();
        // The section is a child of the page that holds it, and the page control selects by page,
        // hence the parent widget.
        tab->PageControl->SetCurrentPage(section->parentWidget());
        section->GotoProject(ProjectId);
    };
    // The logged-in employee's leave card and internal work are on the personal tab.
    nav.GotoVerlof = [](ui::Frame& f, int MedwId, int CatId) {
        if (auto* section = qobject_cast<TFrPersoonlijk*>(&f)) section->GotoVerlof(MedwId, CatId);
    };
    nav.GotoIntWerk = [](ui::Frame& f, int MedwId, int CatId) {
        if (auto* section = qobject_cast<TFrPersoonlijk*>(&f)) section->GotoIntWerk(MedwId, CatId);
    };
    // Another employee's leave card and internal work open in their viewer windows.
    nav.ViewVerlofkaart = [](int MedwId, int CatId) { ViewVerlofkaart().GoToVerlof(MedwId, CatId); };
    nav.ViewIntWerk = [](int MedwId, int CatId) { ViewIntWerk().GoToIntWerk(MedwId, CatId); };
    return nav;
}

// A section level of the user in the library shows its tab without the library right.
std::function<bool(int)> DefaultLibrarySectionRight() {
    // The level is reduced to yes or no: any level other than zero shows the tab. Without a
    // logged-in user the answer is no and DocRecht is not asked.
    return [](int library) { return FUser && TFEditBibRecht::DocRecht(library, FUser->Ident()); };
}

// The replaceable settings behind the tabs: the frame functions per tab, the navigation targets
// and the library section check. A new Registry starts with the defaults for all three.
struct Registry {
    std::array<TabFrameKind, MainTabCount> tabs;
    NavTargets nav = DefaultNavTargets();
    std::function<bool(int)> librarySection = DefaultLibrarySectionRight();
    Registry() {
        // The loop index is cast to MainTab and also used as array index, so the enum values must
        // run from 0 to MainTabCount - 1 without gaps.
        for (int i = 0; i < MainTabCount; ++i) tabs[i] = DefaultTabFrame(MainTab(i));
    }
};

// Built at the first call, not at program start, and kept at the same address afterwards.
// References handed out by TabFrame, Nav and LibrarySectionRight therefore stay valid.
Registry& TheRegistry() {
    static Registry r;
    return r;
}

}  // namespace

namespace mainwin {

// Returns the entry itself, so it can be changed in place. A new create function counts for frames
// still to be made; enter, leave, badge and mayLeave are read at each use and also count for a
// frame that already exists.
TabFrameKind& TabFrame(MainTab tab) { return TheRegistry().tabs[int(tab)]; }
NavTargets& Nav() { return TheRegistry().nav; }
std::function<bool(int library)>& LibrarySectionRight() { return TheRegistry().librarySection; }

void ResetMenuActions();  // main_window_menus.cpp

void Reset() {
    // Assigns over the existing object, so references taken earlier remain valid but now show the
    // defaults. Frames already made are not touched.
    TheRegistry() = Registry();
    ResetMenuActions();
}

}  // namespace mainwin

void TFMain::BuildTabs() {
    // Made at the first need (the login's success, or a caller asking for a page): inserting the
    // pages lays out and shapes every tab text, work the login dialog does not need.
    if (tabsBuilt_) return;
    // Set before the loop, so a call that comes back here while the pages are being added returns
    // at once and does not add them twice.
    tabsBuilt_ = true;
    for (const TabInfo& t : kTabs) {
        // The tab's page is a scroll area around the frame's host: a dossier that needs more room
        // than the window scrolls below the tab row instead of pushing tabs out of view.
        auto* page = new QScrollArea(PageControl1);
        page->setObjectName(QString::fromLatin1(t.name));
        page->setFrameShape(QFrame::NoFrame);
        // Lets the host grow with the window. Without it the scroll area would keep the host at
        // its own size and the frame would not fill the tab.
        page->setWidgetResizable(true);
        auto* host = new QWidget(page);
        host->setObjectName(QString::fromLatin1(t.name) + QStringLiteral("Host"));
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        page->setWidget(host);
        // Stored by enum value, not by position in kTabs. The table's order can thus change the
        // order on screen without disturbing the lookups; the frame is put into this host later by
        // InitTabFrames.
        hosts_[int(t.tab)] = host;
        // The start page gets one extra widget between host and frame; InitTabFrames passes
        // PMainPage as its host instead of the entry in hosts_.
        if (t.tab == MainTab::Main) {
            PMainPage = new QWidget(host);
            PMainPage->setObjectName(QStringLiteral("PMainPage"));
            auto* inner = new QVBoxLayout(PMainPage);
            inner->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(PMainPage);
        }
        // Without tab pictures the hint doubles as the caption.
        PageControl1->AddPage(page, QString::fromUtf8(t.hint), QString::fromUtf8(t.hint));
        tabs_[int(t.tab)] = page;
    }
}

void TFMain::ConnectTabs() {
    PageControl1->SetBadgeStyle(ui::TabPager::BadgeStyle::Painted);
    // Translates the page into its tab and asks MayLeave. A page that is not in tabs_ has no frame
    // to ask and may be left.
    PageControl1->SetLeaveGuard([this](QWidget* page) {
        for (int i = 0; i < MainTabCount; ++i)
            if (tabs_[i] == page) return MayLeave(MainTab(i));
        return true;
    });
    connect(PageControl1, &ui::TabPager::pageLeft, this, &TFMain::TabLeft);
    connect(PageControl1, &ui::TabPager::pageEntered, this, &TFMain::TabEntered);
    // Needed besides the two page signals, because a click on the tab already in front changes no
    // page and would otherwise go unnoticed.
    connect(PageControl1->tabBar(), &QTabBar::tabBarClicked, this, &TFMain::TabClicked);
}

// Makes the pages when needed, so callers get a real page even before the login has built them.
QWidget* TFMain::TabPage(MainTab tab) {
    BuildTabs();
    return tabs_[int(tab)];
}

MainTab TFMain::CurrentTab() const {
    // Without pages (before the login) the start tab.
    for (int i = 0; i < MainTabCount; ++i)
        if (tabs_[i] == PageControl1->CurrentPage()) return MainTab(i);
    return MainTab::Main;
}

// The order matters: visibility of the ordinary tabs, then of the library tabs, then the frames,
// since InitTabFrames goes by what is visible. A second call adds frames for tabs that have become
// visible and keeps the existing ones, including those of tabs now hidden.
void TFMain::SetRights() {
    BuildTabs();
    SetMenuRights();
    // A tab shows when the user's rights allow it and its frame exists in the code base.
    for (const TabInfo& t : kTabs) {
        if (t.library) continue;
        PageControl1->SetPageVisible(tabs_[int(t.tab)],
                                     Allowed(t.right) && bool(mainwin::TabFrame(t.tab).create));
    }
    SetLibraryTabs();
    InitTabFrames();
}

// Changes visibility and makes no frames. After a call on its own, a library tab shown for the
// first time stays empty until InitTabFrames runs, as EnterPage does nothing without a frame.
void TFMain::SetLibraryTabs() {
    BuildTabs();
    const auto& section = mainwin::LibrarySectionRight();
    for (const TabInfo& t : kTabs) {
        if (!t.library) continue;
        // The section check is asked when the library right itself is missing. For Mediatheek that
        // means: with BibliotheekMediatheek the tab shows at once, without it section(2) decides.
        const bool allowed = Allowed(t.right) || (section && section(t.library));
        PageControl1->SetPageVisible(tabs_[int(t.tab)], allowed && bool(mainwin::TabFrame(t.tab).create));
    }
    // The maintenance panel is never reached from the main window.
    BOnderhoud->setVisible(false);
}

void TFMain::InitTabFrames() {
    BuildTabs();
    auto make = [this](MainTab tab, QWidget* host) {
        const TabFrameKind& kind = mainwin::TabFrame(tab);
        // A tab that already has its frame is skipped, so repeated calls fill in what is missing
        // and do not replace a frame in use.
        if (!kind.create || frames_[int(tab)]) return;
        ui::Frame* frame = kind.create(*this);
        if (!frame) return;
        // The host becomes the owner, so the frame is destroyed along with the window unless
        // FreeTabFrames takes it out earlier.
        frame->setParent(host);
        host->layout()->addWidget(frame);
        // Recorded before Init, because a frame that reports back during Init, for instance to
        // have its badge recounted, must be found in frames_; UpdateBadge returns without doing
        // anything otherwise.
        frames_[int(tab)] = frame;
        frame->Init();
        // Shows the count right after the login, before the user has opened the tab.
        if (kind.badge) UpdateBadge(tab);
    };
    // The start page always; then every tab shown now. A hidden tab never gets a frame.
    make(MainTab::Main, PMainPage);
    for (MainTab tab : kInitOrder)
        if (PageControl1->PageVisible(tabs_[int(tab)])) make(tab, hosts_[int(tab)]);
}

void TFMain::FreeTabFrames() {
    // A logout from inside a nested loop (the idle lock refused over a preview, say) may have a
    // frame's own handler on the call stack: that frame leaves the window at once and is deleted
    // when the main loop runs again (a deferred delete would run in the first loop below the
    // lock's, the preview's, still inside that handler).
    const bool nested = QThread::currentThread()->loopLevel() > 1;
    for (QPointer<ui::Frame>& frame : frames_) {
        if (ui::Frame* f = frame.data()) {
            if (nested) {
                f->hide();
                // Taken out of the window, the frame no longer has a parent to destroy it. From
                // here on retired_ keeps track of it and ReapFrames must delete it.
                f->setParent(nullptr);
                retired_ << f;
            } else {
                delete f;
            }
        }
        // Emptied in both cases: InitTabFrames makes a frame only where this pointer is null, so
        // the next login gets new frames.
        frame = nullptr;
    }
    if (nested) QTimer::singleShot(0, this, [this] { ReapFrames(false); });
}

// Deletes the frames set aside by FreeTabFrames. With all set it does so at any loop level;
// otherwise it waits until no nested loop is running.
void TFMain::ReapFrames(bool all) {
    if (retired_.isEmpty()) return;
    if (!all && QThread::currentThread()->loopLevel() > 1) {
        // Still inside a nested loop, so it tries again after 20 ms and repeats that until the
        // loop has ended. If several timers are pending, the first to get through takes the list
        // and the others find it empty.
        QTimer::singleShot(20, this, [this] { ReapFrames(false); });
        return;
    }
    // The list is emptied before the first delete, so a destructor that leads back here does not
    // meet the same frames again. The entries are QPointers: a frame destroyed in the meantime is
    // null, and deleting null does nothing.
    const QList<QPointer<ui::Frame>> frames = std::exchange(retired_, {});
    for (const QPointer<ui::Frame>& f : frames) delete f.data();
}

void TFMain::ActivatePage() { EnterPage(CurrentTab()); }

void TFMain::DeactivatePage() { LeavePage(CurrentTab()); }

// Brings the tab's frame up with its own enter function or else with Activate(true). With checked
// set, a missing database connection sends the user to the start tab with a message. Errors end
// here, because this runs from Qt slots and an exception must not travel through the event loop.
void TFMain::EnterPage(MainTab tab, bool checked) {
    try {
        if (checked && !DbReachable()) {
            // Selected quietly, so this change of page does not itself lead to another LeavePage
            // or EnterPage.
            SelectQuietly(MainTab::Main);
            FMess->Message(kNoConnection, 1);
            return;
        }
        ui::Frame* frame = frames_[int(tab)];
        if (!frame) return;
        const TabFrameKind& kind = mainwin::TabFrame(tab);
        if (kind.enter)
            kind.enter(*frame);
        else
            frame->Activate(true);
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.ActivatePage>: ") + MainWindowTabsWhat(e));
        FMess->Message(MainWindowTabsWhat(e), 1);
    }
}

// The counterpart of EnterPage: the tab's own leave function, or else Activate(false). It does not
// ask whether leaving is allowed; that is done beforehand through MayLeave.
void TFMain::LeavePage(MainTab tab) {
    try {
        ui::Frame* frame = frames_[int(tab)];
        if (!frame) return;
        // Without the database only the start page is stopped; the other frames stay as they are.
        if (tab != MainTab::Main && !DbReachable()) return;
        const TabFrameKind& kind = mainwin::TabFrame(tab);
        if (kind.leave)
            kind.leave(*frame);
        else
            frame->Activate(false);
        // Recounted after the frame has stopped, since the number can have changed while the user
        // worked in it, as with tasks done or notes read.
        if (kind.badge) UpdateBadge(tab);
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.DeactivatePage>: ") + MainWindowTabsWhat(e));
        FMess->Message(MainWindowTabsWhat(e), 1);
    }
}

void TFMain::TabLeft(QWidget* page) {
    // Nothing is done before the window has started, nor during SelectQuietly, whose callers see
    // to leaving and entering themselves.
    if (!Started || quiet_) return;
    for (int i = 0; i < MainTabCount; ++i)
        if (tabs_[i] == page) LeavePage(MainTab(i));
}

void TFMain::TabEntered(QWidget* page) {
    if (!Started || quiet_) return;
    for (int i = 0; i < MainTabCount; ++i)
        if (tabs_[i] == page) EnterPage(MainTab(i));
}

void TFMain::TabClicked(int index) {
    // A click on the tab that is already active reloads it; another tab changes through
    // pageLeft and pageEntered.
    if (!Started || index < 0 || index != PageControl1->currentIndex()) return;
    DeactivatePage();
    ActivatePage();
}

void TFMain::SelectQuietly(MainTab tab) {
    // Before the pages are made there is nothing to select (a logout before any login).
    if (!tabsBuilt_) return;
    // The flag silences TabLeft and TabEntered for the duration of the change. MayLeave does not
    // look at it, so it is no way round the leave check.
    quiet_ = true;
    PageControl1->SetCurrentPage(tabs_[int(tab)]);
    quiet_ = false;
}

// Sets the counter from the tab's badge function; tabs without a frame or such a function are
// passed over. An error is logged without a message, and the badge then keeps its previous number.
void TFMain::UpdateBadge(MainTab tab) {
    ui::Frame* frame = frames_[int(tab)];
    const TabFrameKind& kind = mainwin::TabFrame(tab);
    if (!frame || !kind.badge) return;
    try {
        PageControl1->SetBadge(tabs_[int(tab)], kind.badge(*frame));
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.UpdateBadge>: ") + MainWindowTabsWhat(e));
    }
}

void TFMain::ResizeMainPage() {
    // The cast gives null when there is no start page, before the login or after FreeTabFrames,
    // and the resize is then skipped.
    if (auto* page = qobject_cast<TFrMainPage*>(frames_[int(MainTab::Main)].data())) page->Resize();
}

void TFMain::UpdateNotesBadge() { UpdateBadge(MainTab::Meldingen); }

void TFMain::UpdateTasksBadge() { UpdateBadge(MainTab::Dossiertaken); }

// Shows the refusal when needed and returns the outcome unchanged, so the NavTo methods can check,
// report and return on a single line.
bool TFMain::RegionAllowed(bool allowed, const QString& refusal) {
    if (!allowed) FMess->Message(refusal, 1);
    return allowed;
}

// Both conditions are needed: a tab hidden by a later change of rights still has its frame, and a
// visible tab may not have one yet.
bool TFMain::TabShown(MainTab tab) const {
    return frames_[int(tab)] && PageControl1->PageVisible(tabs_[int(tab)]);
}

bool TFMain::MayLeave(MainTab tab) {
    ui::Frame* frame = frames_[int(tab)];
    const TabFrameKind& kind = mainwin::TabFrame(tab);
    // Among the default frames just the start page and the client overview set mayLeave, as these
    // two can have a dossier open. The other tabs can be left at once.
    if (!Started || !frame || !kind.mayLeave) return true;
    try {
        return kind.mayLeave(*frame);
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.MayLeave>: ") + MainWindowTabsWhat(e));
        // An error counts as a refusal: it is then unknown whether the dossier was stopped, so the
        // user stays on the tab.
        return false;
    }
}

// The common end of the tab jumps: check, leave, select, bring up. For NavToClient(57) from the
// task tab, the tasks frame is left, Clienten is selected quietly and ClientenClient opens client
// 57.
void TFMain::GoToTab(MainTab tab, const std::function<void(ui::Frame&)>& op) {
    ui::Frame* frame = frames_[int(tab)];
    if (!TabShown(tab)) return;
    // Asked before anything changes, so a refusal leaves the current page running as it was. A
    // jump within the same tab does not ask.
    if (tab != CurrentTab() && !MayLeave(CurrentTab())) return;
    // Also done when the target is already in front: its frame is stopped and then brought up
    // again by the operation. It has to come before the selection, because LeavePage goes by the
    // current tab.
    DeactivatePage();
    SelectQuietly(tab);
    // The frame operation brings the target up; without one the tab is simply entered.
    if (op)
        op(*frame);
    else
        EnterPage(tab);
}

void TFMain::NavToWMO(int WMOId, int RegId, bool Hist) {
    // The region is checked first, so a refused declaration leaves the current tab as it is.
    if (!RegionAllowed(ToegangTotWMO(WMOId), kNoWMORegion)) return;
    GoToTab(MainTab::WMODecl, Op(mainwin::Nav().GoToDecl, WMOId, RegId, Hist));
}

// The region check comes first, also for the user's own card. After that the user's own id leads
// to the personal tab, and any other id to the viewer window, provided the Medewerkers tab is
// shown.
void TFMain::NavToVerlof(int MedwId, int CatId) {
    if (!RegionAllowed(ToegangTotMedewerker(MedwId), kNoEmployeeRegion)) return;
    const NavTargets& nav = mainwin::Nav();
    if (FUser && MedwId == FUser->Ident())
        GoToTab(MainTab::Persoonlijk, Op(nav.GotoVerlof, MedwId, CatId));
    else if (TabShown(MainTab::Medewerkers) && nav.ViewVerlofkaart)
        nav.ViewVerlofkaart(MedwId, CatId);  // its own window; the tab stays
}

// Follows the same split as NavToVerlof: own work inside the personal tab, another employee's in a
// separate window that leaves the current tab running.
void TFMain::NavToIntWerk(int MedwId, int CatId) {
    if (!RegionAllowed(ToegangTotMedewerker(MedwId), kNoEmployeeRegion)) return;
    const NavTargets& nav = mainwin::Nav();
    if (FUser && MedwId == FUser->Ident())
        GoToTab(MainTab::Persoonlijk, Op(nav.GotoIntWerk, MedwId, CatId));
    else if (TabShown(MainTab::Medewerkers) && nav.ViewIntWerk)
        nav.ViewIntWerk(MedwId, CatId);
}

void TFMain::NavToLog(int ClientId, int RegId, int Product) {
    if (!RegionAllowed(ToegangTotClient(ClientId), kNoClientRegion)) return;
    // RegId and Product travel along to the Diensten frame; the region check looks at the client
    // alone.
    GoToTab(MainTab::Diensten, Op(mainwin::Nav().DienstenLog, ClientId, RegId, Product));
}

void TFMain::NavToClient(int ClientId) {
    if (!RegionAllowed(ToegangTotClient(ClientId), kNoClientRegion)) return;
    GoToTab(MainTab::Clienten, Op(mainwin::Nav().ClientenClient, ClientId));
}

void TFMain::NavToDossier(int ClientId, int Product) {
    if (!RegionAllowed(ToegangTotClient(ClientId), kNoClientRegion)) return;
    // Uses the same tab as NavToClient, but the ClientenDossier target also passes the product.
    GoToTab(MainTab::Clienten, Op(mainwin::Nav().ClientenDossier, ClientId, Product));
}

void TFMain::NavToProject(int ProjectId) {
    if (!RegionAllowed(ToegangTotProject(ProjectId), kNoProjectRegion)) return;
    // Projects are a page inside the Diensten tab, so a project jump needs that tab to be shown
    // and ends in the DienstenProject target.
    GoToTab(MainTab::Diensten, Op(mainwin::Nav().DienstenProject, ProjectId));
}

// Depends on the Werkgevers tab: when it is hidden for this user, GoToTab returns without a
// message and the current tab stays.
void TFMain::NavToWG(int WgId) { GoToTab(MainTab::Werkgevers, Op(mainwin::Nav().GotoWg, WgId)); }

void TFMain::NavToOpdr(int OpdrId) { GoToTab(MainTab::Opdrachtgevers, Op(mainwin::Nav().GotoOpdr, OpdrId)); }

void TFMain::NavToWGTraject(int WgId, int TrajectId) {
    // The trajectory is passed together with its employer, so the page gets both ids in one call.
    GoToTab(MainTab::Werkgevers, Op(mainwin::Nav().GotoWgTraject, WgId, TrajectId));
}

void TFMain::NavToOpdrTraject(int OpdrId, int TrajectId) {
    GoToTab(MainTab::Opdrachtgevers, Op(mainwin::Nav().GotoOpdrTraject, OpdrId, TrajectId));
}
