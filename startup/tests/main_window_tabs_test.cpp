// Tests of TFMain's working surface: which tabs, buttons and menu items a user's rights show, how
// the tab frames are made, started and stopped, the badges, the navigation with its region check,
// and the user menu's authenticator reset.
#include "startup/main_window.h"

#include "core/data/rights.h"
#include "core/data/session.h"
#include "startup/main_page.h"
#include "startup/prikbord.h"
#include "startup/prikbord_def.h"
#include "startup/rechten.h"
#include "startup/report_launcher_hooks.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "startup/splash.h"

#include "platform/sys/online.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"

#include "core/tests/core_db_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cctype>

namespace {

using ui::MessageKind;

// AddEmployee hashes the passwords with this salt. The login in ShowMain only succeeds while the
// program uses the same one.
const QString kMainWindowTabsTestSalt = QStringLiteral("test-salt-0123456789-0123456789-01234");
const QString kNoConnection = QStringLiteral("Er is geen verbinding met het internet.");
// The position is the value of MainTab: the tests pair kAllTabs[i] with MainTab(i). A new tab has
// to be put at its own place here, or every later name shifts to the wrong tab.
const QString kAllTabs[] = {"TabMain",        "TabUrenReg",    "TabClienten",      "TabDiensten",
                            "TabMeldingen",   "TabDossiertaken", "TabOpdrachtgevers", "TabWerkgevers",
                            "TabWMODecl",     "TabFacturering", "TabPersoonlijk",   "TabMedewerkers",
                            "TabKMS",         "TabMediatheek",  "TabFormulieren",   "TabAdministratie",
                            "TabContractbeheer"};

// What the frames and menu actions of a test did, in order.
QStringList journal;

// A frame that writes every call of its host into the journal.
class RecFrame : public ui::Frame {
public:
    // The object name is set as well, so that the navigation tests can tell from the frame they
    // are given which tab it belongs to.
    explicit RecFrame(const QString& name) : name_(name) { setObjectName(name); }
    // Written from the destructor, so the journal shows when a frame is really freed and not just
    // taken off its tab.
    ~RecFrame() override { journal << name_ + ".free"; }

protected:
    void OnInit() override { journal << name_ + ".init"; }
    void OnStart() override { journal << name_ + ".start"; }
    void OnStop() override { journal << name_ + ".stop"; }
    // Activation is written apart from start and stop. The journal thus shows which of the two
    // ways the main window used for a tab.
    void OnActivate(bool active) override { journal << name_ + (active ? ".on" : ".off"); }

private:
    QString name_;
};

// Works on its own copy, for comparisons in which the order does not matter.
QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

// The visible entries of a menu, with those of its visible submenus.
void CollectVisible(const QMenu* menu, QStringList& out) {
    // An invisible submenu is skipped with all that is in it, even where its own items are marked
    // visible. Separators are listed by name too, so the tests also check where dividing lines
    // appear.
    for (QAction* a : menu->actions()) {
        if (!a->isVisible()) continue;
        out << a->objectName();
        if (a->menu()) CollectVisible(a->menu(), out);
    }
}

// Runs the real main window against the scratch database. Rights and account flags are written
// first, then MakeMain creates the window, InstallRecorders optionally replaces its frames and
// actions, and ShowMain logs in and completes the start-up. What is set after that last step does
// not show by itself.
class MainTabsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The journal is shared by the whole file, and frames freed in the previous TearDown have
        // still written to it.
        journal.clear();
        // A whole program run earlier in this process leaves the code base's menu actions.
        mainwin::Reset();
        // The numbers follow a pattern: client 70, declaration 71 and project 72 lie in region 7,
        // which group 1 may see, while 90, 91 and 92 lie in region 9, which it may not. The
        // navigation tests build on this.
        CustomerExec(
            "delete from medewerkers; delete from sessies; delete from syspar; delete from rol_rechten;"
            "delete from teams; delete from groep_regios; delete from clienten;"
            "insert into syspar (Ident, BdrNaam, LogInTimeOut, OZLOndersteuning2) values (1, 'Zorg BV', 5, 0);"
            "insert into teams (Ident, Naam, Regio_Id) values (2, 'Zuid', 9);"
            // Access group 1 reaches region 7 only.
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 7);"
            "insert into clienten (Ident, AchterNaam, Regio_Id) values (70, 'In regio 7', 7), (90, 'In regio 9', 9);"
            "delete from wmo; delete from ppt;"
            "insert into wmo (Ident, Client_Id, Regio_Id) values (71, 70, 7), (91, 90, 9);"
            "insert into ppt (Ident, Regio_Id) values (72, 7), (92, 9);");
        // Everyone here writes, so the read-only notice stays out of the way.
        Grant({Recht::Schrijven});
        // Both are in access group 1. Employee 5 has no team; employee 6 is in team 2 of region 9,
        // which puts that employee out of the group's reach.
        AddEmployee(5, "Vries", "JanV", 1, 0);
        AddEmployee(6, "Zuid", "PietZ", 1, 2);
        FSessie = new TFSessie;
        FSplash = new TFSplash;
        // Fixes the outcome of the connection check, so that the tests do not depend on the
        // network of the machine.
        sys::SetOnlineOverride(true);
    }
    void TearDown() override {
        // An empty value takes the override away again.
        sys::SetOnlineOverride(std::nullopt);
        // The main window goes first, before the registered frames and actions are reset and
        // before the windows that its menu items open. It was made after them and may still refer
        // to them.
        delete FMain;
        FMain = nullptr;
        mainwin::Reset();
        delete FPrikbordDef;
        FPrikbordDef = nullptr;
        delete FRechten;
        FRechten = nullptr;
        delete FSplash;
        FSplash = nullptr;
        delete FSessie;
        FSessie = nullptr;
        // These flags are in the meta database, outside the tables that SetUp empties, so they
        // have to be put back by hand.
        SetAccountFlags(false, false);
        CoreDbTest::TearDown();
    }

    void AddEmployee(int id, const QString& naam, const QString& user, int groep, int team) {
        // Role 3 is the one Grant writes for. Each arg call fills the lowest numbers still open:
        // first %1, then %2 to %4 in one pass, then %5 and %6. The calls therefore have to stay in
        // this order.
        CustomerExec(QStringLiteral("insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Password, PWDate, "
                                    "Rol_Id, Groep_Id, Team_Id, Token2FA) values (%1, '%2', 'Jan', '%3', '%4', "
                                    "CURDATE() + INTERVAL 30 DAY, 3, %5, %6, 'GEHEIM2FA')")
                         .arg(id)
                         .arg(naam, user, TFData::SHA2_Encrypt(QStringLiteral("geheim5"), kMainWindowTabsTestSalt))
                         .arg(groep)
                         .arg(team));
    }

    void Grant(const QList<int>& rights) {
        // The ignore lets a test give a right that the role already has, as can happen when a test
        // grants every number from 1 up after SetUp has given the write right.
        for (int r : rights) CustomerExec(QStringLiteral("insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, %1)").arg(r));
    }

    static void SetAccountFlags(bool webApp, bool portal) {
        // Writes to the account row in the meta database. The tests call this before MakeMain, so
        // that the flags are in place when the program starts.
        coretest::Databases::Get().meta->Exec(
            QStringLiteral("update accounts set WebApp=%1, f_ClientPortaal=%2 where AccountRef='acme'")
                .arg(int(webApp))
                .arg(int(portal)));
    }

    // Frames that record for every tab, and recording actions for every menu item and the
    // overviews button, so the rights alone decide what shows.
    void InstallRecorders() {
        // Replaces the registered frame of every tab, which takes the real frames and their
        // queries out of the test.
        for (int i = 0; i < MainTabCount; ++i) {
            const QString name = kAllTabs[i];
            TabFrameKind kind;
            // The name is captured by value, because the frame is made during start-up, long after
            // this loop has ended.
            kind.create = [name](TFMain&) { return new RecFrame(name); };
            // Only the start page gets its own enter and leave, which start and stop it. The other
            // tabs fall back on activation, hence 'TabMain.stop' but 'TabClienten.off' in the
            // expected journals.
            if (MainTab(i) == MainTab::Main) {
                kind.enter = [](ui::Frame& f) { f.Start(); };
                kind.leave = [](ui::Frame& f) { f.Stop(); };
            }
            // Writes down each count, so that the tests see when the badge is brought up to date
            // as well as with which number.
            if (MainTab(i) == MainTab::Meldingen)
                kind.badge = [this](ui::Frame&) {
                    journal << "count notes";
                    return notes;
                };
            mainwin::TabFrame(MainTab(i)) = kind;
        }
        // The items have to exist before the loop walks the menus; one added later would have no
        // recorder.
        FMain->FillMenus();
        for (QMenu* menu : FMain->findChildren<QMenu*>()) {
            for (QAction* a : menu->actions()) {
                // A separator does nothing and a submenu only opens its items, so neither gets an
                // action.
                if (a->isSeparator() || a->menu()) continue;
                const QString name = a->objectName();
                mainwin::MenuAction(name) = {[name](TFMain&) { journal << name; }, {}};
            }
        }
        // This is a button with an action of its own and no menu, so the loop above does not reach
        // it.
        mainwin::MenuAction(QStringLiteral("BOverzichten")) = {[](TFMain&) { journal << "BOverzichten"; }, {}};
    }

    void MakeMain() {
        Start();
        // The account file has to be there before the window is made and started, as it names the
        // account to log in to.
        WriteAccountFile("acme");
        FMain = new TFMain(coretest::TestInstall());
    }

    // Runs the start-up chain with the login of JanV.
    void ShowMain(const QString& user = QStringLiteral("JanV")) {
        // The login window is modal and comes up inside show(), so its answers have to be ready
        // before that call.
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([&](TFUser& f) {
            ui::drive::Type(f.EUser, user);
            ui::drive::Type(f.EPW, "geheim5");
            ui::drive::Click(f.BOK);
        });
        FMain->show();
        // Ends only this helper when the start-up failed; the calling test goes on, already marked
        // as failed.
        ASSERT_TRUE(FMain->IsStarted());
    }

    // The order matters: the rights have to be stored before the login reads them, and the
    // recorders need the window but have to be in place before start-up makes the frames. Clearing
    // the journal last leaves each test with only what it causes itself.
    void StartWithRecorders(const QList<int>& rights) {
        Grant(rights);
        MakeMain();
        InstallRecorders();
        ShowMain();
        journal.clear();
    }

    // Gives the tabs in the order of the pager, so the tests also check that order.
    QStringList VisibleTabs() const {
        QStringList out;
        for (QWidget* page : FMain->PageControl1->VisiblePages()) out << page->objectName();
        return out;
    }

    QStringList VisibleButtons() const {
        QStringList out;
        // Tests isHidden and not isVisible, so a button counts by its own state, whatever the
        // state of the widgets around it. BOnderhoud is in the list to prove that it stays away.
        for (QToolButton* b : {FMain->BHelp, FMain->BInstelling, FMain->BManagement, FMain->BAlgFuncties, FMain->BUser,
                               FMain->BOverzichten, FMain->BOnderhoud})
            if (!b->isHidden()) out << b->objectName();
        return Sorted(out);
    }

    // Changes the page directly, without the mouse; a hidden tab cannot be reached this way
    // either.
    void SelectTab(MainTab tab) { FMain->PageControl1->SetCurrentPage(FMain->TabPage(tab)); }

    // A mouse click on a tab of the pager.
    void ClickTab(MainTab tab) {
        // Sends the press and the release straight to the tab bar. It is needed for a click on the
        // tab that is already active, where no change of page takes place and yet the frame has to
        // be reloaded.
        QTabBar* bar = FMain->PageControl1->tabBar();
        // The index comes from the page, since the place in the bar need not equal the MainTab
        // value.
        const QPoint at = bar->tabRect(FMain->PageControl1->IndexOf(FMain->TabPage(tab))).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QApplication::sendEvent(bar, &release);
    }

    // The number the notes recorder returns. It is read at the moment of counting, so a test can
    // change it between two counts.
    int notes = 0;
};

// --- visibility per right --------------------------------------------------------------------

const QStringList kAlwaysTabs{"TabMain", "TabUrenReg", "TabClienten", "TabDiensten", "TabDossiertaken", "TabMedewerkers"};
// Holds the group entry as well as the items in it, as CollectVisible reports both. The order is
// free, since both sides are sorted before comparing.
const QStringList kAlwaysGeneral{"GrActiviteiten", "GroepActDeelnemers", "Activiteitenweekroostergesorteerdopclint1",
                                 "Activiteitenweekroostergesorteerdopdienst1"};
// BOverzichten belongs here only because InstallRecorders gives it an action; without one the
// button stays hidden, as a later test shows.
const QStringList kAlwaysButtons{"BAlgFuncties", "BHelp", "BOverzichten", "BUser"};

// One set of rights and switches with all that has to show for it. The lists hold only what comes
// on top of the always-shown items, so an entry that appears without being listed fails just as a
// missing one does.
struct RightsCase {
    const char* name;
    QList<int> rights;
    // The client portal flag of the account, stored in the meta database.
    bool portal;
    // The support switch in the customer's own settings row.
    bool ozlSupport;
    QList<int> librarySections;  // libraries in which the user has a section right
    // May be in any order, as the test puts the names in the order of kAllTabs before comparing.
    QStringList extraTabs;       // beyond the always-shown tabs
    QStringList general;         // visible entries of the general menu beyond the always-shown ones
    // Separators count as entries and show which groups are present. SepTarieven is absent with
    // the WMO settings alone and appears once the signalling settings follow them. SepRechten
    // likewise appears when the portal settings come before the program settings.
    QStringList settings;        // visible entries of the settings menu
    QStringList extraButtons;
};

// GoogleTest finds this function by the type of its argument and then prints the name of the case
// in its messages instead of the raw bytes of the struct.
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class RightsVisibilityTest : public MainTabsTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(RightsVisibilityTest, TabsButtonsAndMenusFollowTheRights) {
    const RightsCase& c = GetParam();
    // Flags, settings row and rights are all written before MakeMain, so that one start-up takes
    // them into account together.
    SetAccountFlags(false, c.portal);
    CustomerExec(QStringLiteral("update syspar set OZLOndersteuning2=%1").arg(int(c.ozlSupport)));
    Grant(c.rights);
    MakeMain();
    InstallRecorders();
    const QList<int> sections = c.librarySections;
    // Replaces the library check, so that no section rights are needed in the database. It has to
    // be set before ShowMain, which decides on the tabs.
    mainwin::LibrarySectionRight() = [sections](int library) { return sections.contains(library); };
    ShowMain();

    QStringList tabs;
    // Builds the expected list by walking all tabs in order, which makes the comparison below
    // check the order too.
    for (const QString& t : kAllTabs)
        if ((kAlwaysTabs + c.extraTabs).contains(t)) tabs << t;
    EXPECT_EQ(VisibleTabs(), tabs);

    QStringList general, settings;
    CollectVisible(FMain->AlgemeenMenu, general);
    CollectVisible(FMain->SettingMenu, settings);
    EXPECT_EQ(Sorted(general), Sorted(kAlwaysGeneral + c.general));
    EXPECT_EQ(Sorted(settings), Sorted(c.settings));
    EXPECT_EQ(VisibleButtons(), Sorted(kAlwaysButtons + c.extraButtons));

    // Frames exist for the tabs shown and for no other.
    for (int i = 0; i < MainTabCount; ++i)
        EXPECT_EQ(FMain->TabFrame(MainTab(i)) != nullptr, tabs.contains(kAllTabs[i])) << kAllTabs[i].toStdString();
}

// Each case switches on as little as possible, so a failure points at one rule. Sections in
// libraries 4 and 1, for example, have to bring up TabAdministratie and TabKMS although no library
// right is given. A right and a section are thus two separate ways to the same tab.
INSTANTIATE_TEST_SUITE_P(
    Rights, RightsVisibilityTest,
    ::testing::Values(
        // Without rights: only the always-shown tabs, no management and no settings button.
        RightsCase{"none", {}, false, false, {}, {}, {}, {}, {}},
        RightsCase{"tabs",
                   {Recht::Management, Recht::TabMeldingen, Recht::TabOpdrachtgevers, Recht::TabWerkgevers,
                    Recht::TabFacturering, Recht::TabPersoonlijk, Recht::TabWMODeclaraties, Recht::TabContractbeheer,
                    Recht::BibliotheekKMS, Recht::BibliotheekMediatheek, Recht::BibliotheekFormulieren,
                    Recht::BibliotheekAdministratie},
                   false,
                   false,
                   {},
                   {"TabMeldingen", "TabOpdrachtgevers", "TabWerkgevers", "TabWMODecl", "TabFacturering",
                    "TabPersoonlijk", "TabKMS", "TabMediatheek", "TabFormulieren", "TabAdministratie",
                    "TabContractbeheer"},
                   {},
                   {},
                   {"BManagement"}},
        RightsCase{"library sections without library rights", {}, false, false, {4, 1}, {"TabKMS", "TabAdministratie"}, {}, {}, {}},
        RightsCase{"organisation",
                   {Recht::Organisatiebeheer},
                   false,
                   false,
                   {},
                   {},
                   {"SepFuncties", "RegiosBeheren1", "Teamsbeheren1", "Functiesbeheren1"},
                   {},
                   {}},
        RightsCase{"organisation with the portal",
                   {Recht::Organisatiebeheer},
                   true,
                   false,
                   {},
                   {},
                   {"SepFuncties", "RegiosBeheren1", "Teamsbeheren1", "Functiesbeheren1", "Clintportaalbeheren1"},
                   {},
                   {}},
        // The portal settings keep the general menu's separator, now its last entry.
        RightsCase{"portal settings without organisation",
                   {Recht::Programmainstellingen},
                   true,
                   false,
                   {},
                   {},
                   {"SepFuncties"},
                   {"Clientportaalinstellingen1", "SepRechten", "Clintrelatiesbeheren1", "Persoonlijkerelatietypes1",
                    "Professionelerelatietypes1", "Programmainstellingen1", "Dienstinstellingen1",
                    "WMOJWDienstinstellingen1", "AlgTrajectinstellingen1", "UWVReintinstellingen1",
                    "UWVJobinstellingen1"},
                   {"BInstelling"}},
        RightsCase{"program settings without the portal",
                   {Recht::Programmainstellingen},
                   false,
                   false,
                   {},
                   {},
                   {},
                   {"Clintrelatiesbeheren1", "Persoonlijkerelatietypes1", "Professionelerelatietypes1",
                    "Programmainstellingen1", "Dienstinstellingen1", "WMOJWDienstinstellingen1",
                    "AlgTrajectinstellingen1", "UWVReintinstellingen1", "UWVJobinstellingen1"},
                   {"BInstelling"}},
        RightsCase{"WMO settings",
                   {Recht::WMOInstellingen},
                   false,
                   false,
                   {},
                   {},
                   {},
                   {"WMOJWinstellingen1", "WMOTarievenWijzigen1", "Contracttarievenwijzigen1", "UWVJobtarievenwijzigen1"},
                   {"BInstelling"}},
        RightsCase{"WMO settings with OZL support and signalling",
                   {Recht::WMOInstellingen, Recht::Signaleringinstellingen},
                   false,
                   true,
                   {},
                   {},
                   {},
                   {"WMOJWinstellingen1", "WMOTarievenWijzigen1", "SituatieSchetsbeheren1", "OBbeheren1",
                    "Contracttarievenwijzigen1", "UWVJobtarievenwijzigen1", "SepTarieven", "Signaleringinstellingen1"},
                   {"BInstelling"}},
        RightsCase{"rights, notification, library and task settings",
                   {Recht::Rechteninstellingen, Recht::Meldingeninstellingen, Recht::Bibliotheekrechten,
                    Recht::VoorgedefinieerdeTaken, Recht::Signaleringinstellingen},
                   false,
                   false,
                   {},
                   {},
                   {},
                   {"Rechteninstellingen1", "Meldingeninstellingen1", "Regiotoegangsgroepenbeheren1",
                    "Bibliotheekrechteninstellen1", "SepRechten", "VoorgedefinierdeTaken1", "SepTarieven",
                    "Signaleringinstellingen1"},
                   {"BInstelling"}},
        RightsCase{"message management", {Recht::WMOBerichten}, false, false, {}, {}, {"WMOJWberichtenbeheren1", "SepBerichten"}, {}, {}}),
    [](const ::testing::TestParamInfo<RightsCase>& info) {
        std::string n;
        // GoogleTest takes only letters, digits and underscores in a test name, so 'WMO settings'
        // becomes 'WMO_settings'. Names that differ only in other characters would collide. The
        // cast is needed because isalnum is undefined for negative values.
        for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST_F(MainTabsTest, OnlyWhatExistsInTheCodeBaseIsShown) {
    // Every right, yet the windows and frames that have not landed stay out of sight.
    QList<int> all;
    for (int r = 1; r <= 72; ++r) all << r;
    Grant(all);
    SetAccountFlags(true, true);
    CustomerExec("update syspar set OZLOndersteuning2=1");
    // No recorders this time: the frames and actions that the program itself registers decide what
    // shows.
    MakeMain();
    ShowMain();

    // The hours calendar, notes, task, relation, declarations, invoicing, personal section, employee, library
    // and contract frames are in the code base.
    EXPECT_EQ(VisibleTabs(), (QStringList{"TabMain", "TabUrenReg", "TabClienten", "TabDiensten", "TabMeldingen",
                                          "TabDossiertaken",
                                          "TabOpdrachtgevers", "TabWerkgevers", "TabWMODecl", "TabFacturering", "TabPersoonlijk",
                                          "TabMedewerkers",
                                          "TabKMS", "TabMediatheek", "TabFormulieren", "TabAdministratie",
                                          "TabContractbeheer"}));
    // Windows whose single instance is not made here are left out as well.
    for (const char* hidden : {"Rechteninstellingen1", "RegiosBeheren1", "Functiesbeheren1",
                               "Dashbord1"})
        EXPECT_FALSE(FMain->MenuItem(hidden)->isVisible()) << hidden;
    // The personal hours window is made on first use.
    EXPECT_TRUE(FMain->MenuItem("Urenregistratie1")->isVisible());
    // The personal actions window is made on first use.
    EXPECT_TRUE(FMain->MenuItem("Persoonlijkeacties1")->isVisible());
    EXPECT_TRUE(FMain->MenuItem("Wachtwoordwijzigen2")->isVisible());
    EXPECT_TRUE(FMain->MenuItem("StartExtraInstance1")->isVisible());
    EXPECT_FALSE(FMain->MenuItem("WMOJWinstellingen1")->isVisible());  // a submenu with nothing in it
    // Menus without an item that shows have no button; the maintenance panel is never reachable.
    QStringList buttons = VisibleButtons();
    // The settings row exists here, so its dialog (and with it the settings button) is reachable.
    EXPECT_TRUE(FMain->MenuItem("Programmainstellingen1")->isVisible());
    EXPECT_TRUE(buttons.contains("BInstelling"));
    // The group activities' windows are made on first use, so the general menu offers them.
    EXPECT_TRUE(buttons.contains("BAlgFuncties"));
    for (const QString& item : kAlwaysGeneral) EXPECT_TRUE(FMain->MenuItem(item)->isVisible()) << item.toStdString();
    // The right is there, but neither item of this menu can show: the bulletin board window was
    // not made in this test and Dashbord1 is checked as hidden above. A button over an empty menu
    // has to stay away.
    EXPECT_FALSE(buttons.contains("BManagement"));
    // No report is registered in this test, so there is nothing for the button to open.
    EXPECT_FALSE(buttons.contains("BOverzichten"));
    EXPECT_FALSE(buttons.contains("BOnderhoud"));
    EXPECT_TRUE(buttons.contains("BUser"));
}

TEST_F(MainTabsTest, TheBulletinBoardItemOpensItsWindowAndTheStartPageShowsTheChange) {
    // The SetUp of this fixture leaves the board's table alone, so rows of another test could
    // still be in it.
    CustomerExec("delete from prikbord");
    Grant({Recht::Management});
    // Made before the main window starts, because the menu item shows only when its window exists.
    FPrikbordDef = new TFPrikbordDef;
    MakeMain();
    ShowMain();
    // The real start page is wanted here, which is why the recorders are not installed. The cast
    // gives null for another kind of frame, and the assertion then stops the test before it is
    // used.
    auto* page = qobject_cast<TFrMainPage*>(FMain->TabFrame(MainTab::Main));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Prikbord()->IsEmpty());
    EXPECT_FALSE(FMain->BManagement->isHidden());
    EXPECT_FALSE(FMain->MenuItem("Dashbord1")->isVisible());

    bool opened = false;
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFPrikbordDef>([&](TFPrikbordDef& f) {
            opened = true;
            // Writes the row while the window is open, as if the user had just added it. It runs
            // from today, so the board has to show it at once.
            CustomerExec(
                "insert into prikbord (Datum, EindDatum, Onderwerp, Tekst, Medw_Id) "
                "values (CURDATE(), CURDATE() + INTERVAL 3 DAY, 'Nieuw', 'Tekst', 5)");
            ui::drive::Click(f.BSluiten);
        });
        // Returns only when the modal window has closed. The page has to be started again as part
        // of this, since the test does not change tabs or call Start itself.
        FMain->MenuItem("Prikbordwijzigen1")->trigger();
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(page->Started());
    EXPECT_FALSE(page->Prikbord()->IsEmpty());
}

TEST_F(MainTabsTest, TheRightsItemOpensTheRightsWindowOnceItIsMade) {
    Grant({Recht::Rechteninstellingen});
    // This one instance makes the difference: with every right but without the window, the same
    // item stays hidden in the test above.
    FRechten = new TFRechten;
    MakeMain();
    ShowMain();
    ASSERT_TRUE(FMain->MenuItem("Rechteninstellingen1")->isVisible());
    EXPECT_FALSE(FMain->BInstelling->isHidden());
    bool opened = false;
    ui::ModalDriver driver;
    driver.ExpectForm<TFRechten>([&](TFRechten& f) {
        opened = true;
        ui::drive::Click(f.BClose);
    });
    // The window has to come up inside this call, so the driver is given its answer beforehand.
    FMain->MenuItem("Rechteninstellingen1")->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(MainTabsTest, AMenuItemRunsItsActionAndAButtonPopsItsMenu) {
    StartWithRecorders({Recht::Rechteninstellingen});
    FMain->MenuItem("Rechteninstellingen1")->trigger();
    EXPECT_EQ(journal, QStringList{"Rechteninstellingen1"});
    // The menu has to pop up without waiting for a choice; if click() blocked until the menu
    // closed, the test would hang here.
    FMain->BInstelling->click();
    EXPECT_TRUE(FMain->SettingMenu->isVisible());
    FMain->SettingMenu->hide();
    // This button runs its action directly, so its name is added to the journal behind that of the
    // menu item.
    FMain->BOverzichten->click();
    EXPECT_EQ(journal, (QStringList{"Rechteninstellingen1", "BOverzichten"}));
}

// The program block's wiring of "Overzichten": the button shows once a report registered a node,
// and opens the launcher beside the main window, which stays usable.
TEST_F(MainTabsTest, OverzichtenShowsWithARegisteredReportAndOpensTheLauncher) {
    // The nodes are kept for the whole process, so those of earlier tests have to go before the
    // button can be expected to be hidden.
    launcher::ClearNodes();
    ConnectReportLauncher();
    MakeMain();
    ShowMain();
    EXPECT_TRUE(FMain->BOverzichten->isHidden());

    launcher::Node node;
    node.Group = 0;
    node.Tag = 0;
    int runs = 0;
    // Refers to a local variable, so the node may not outlive this test; ClearNodes at the end
    // takes care of that.
    node.Run = [&runs](TFOverzichten&) { ++runs; };
    launcher::RegisterNode(node);
    // Connecting is repeated because there was no node the first time. SetRights then works out
    // anew which buttons show; registering a node does not change the window by itself.
    ConnectReportLauncher();
    FMain->SetRights();
    ASSERT_FALSE(FMain->BOverzichten->isHidden());
    FMain->BOverzichten->click();
    // An ASSERT, since the next lines use the pointer.
    ASSERT_NE(FOverzichten, nullptr);
    EXPECT_TRUE(FOverzichten->isVisible());
    EXPECT_FALSE(FOverzichten->isModal());
    EXPECT_TRUE(FMain->isEnabled());
    ASSERT_EQ(FOverzichten->AdvTreeView1->topLevelItemCount(), 1);
    // The care groups' indication status filter is the indication list's, first entry chosen.
    ASSERT_EQ(FOverzichten->cbFilter->count(), 12);
    EXPECT_EQ(FOverzichten->cbFilter->currentText(), "Lopende indicaties");
    EXPECT_EQ(FOverzichten->cbFilter->itemText(11), "Loopt af in deze periode");
    // The top level is the group; its first child is the report that was registered with tag 0.
    QTreeWidgetItem* caseload = FOverzichten->AdvTreeView1->topLevelItem(0)->child(0);
    // The signal is sent by hand in place of a mouse click. It makes this report the chosen one,
    // without which BPrint would not know what to run.
    emit FOverzichten->AdvTreeView1->itemClicked(caseload, 0);
    FOverzichten->BPrint->click();
    EXPECT_EQ(runs, 1);
    FOverzichten->BNOK->click();
    EXPECT_FALSE(FOverzichten->isVisible());
    // Opened again: the same window with the same choice.
    FMain->BOverzichten->click();
    EXPECT_TRUE(FOverzichten->isVisible());
    // The choice made before closing is still there, so the window was only hidden and not made
    // anew.
    EXPECT_EQ(FOverzichten->Child, 0);
    delete FOverzichten;
    launcher::ClearNodes();
}

// --- frames: creation, start and stop ---------------------------------------------------------

TEST_F(MainTabsTest, FramesAreMadeForShownTabsInOrderAndFreedAtLogout) {
    Grant({Recht::TabMeldingen, Recht::TabFacturering});
    MakeMain();
    InstallRecorders();
    // Set before the login, because the badge is counted during start-up.
    notes = 3;
    ShowMain();
    // The start page first, then the tabs shown, in their order; the notes badge counted at once;
    // the start page started at the end of start-up.
    EXPECT_EQ(journal, (QStringList{"TabMain.init", "TabUrenReg.init", "TabDiensten.init", "TabClienten.init",
                                    "TabMeldingen.init", "count notes", "TabDossiertaken.init", "TabMedewerkers.init",
                                    "TabFacturering.init", "TabMain.start"}));
    EXPECT_EQ(FMain->PageControl1->Badge(FMain->TabPage(MainTab::Meldingen)), 3);
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Main);
    // A hidden tab has no frame and cannot be selected.
    EXPECT_EQ(FMain->TabFrame(MainTab::Werkgevers), nullptr);
    // Selecting a page that is hidden has to leave the current tab as it was.
    SelectTab(MainTab::Werkgevers);
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Main);

    SelectTab(MainTab::Facturering);
    journal.clear();
    FMain->close();
    // Logout leaves the active tab first and frees every frame.
    ASSERT_FALSE(journal.isEmpty());
    EXPECT_EQ(journal.first(), "TabFacturering.off");
    // Eight frames: the six tabs that always show and the two given by rights.
    EXPECT_EQ(journal.filter(".free").count(), 8);
    // One '.off' and eight '.free' are all there may be. Logging out thus neither recounts the
    // notes nor deactivates frames that were not on screen.
    EXPECT_EQ(journal.count(), 1 + 8);
    for (int i = 0; i < MainTabCount; ++i) EXPECT_EQ(FMain->TabFrame(MainTab(i)), nullptr);
}

TEST_F(MainTabsTest, ChangingTabsStopsTheOldFrameBeforeTheNewOneStarts) {
    StartWithRecorders({Recht::TabMeldingen});
    SelectTab(MainTab::Clienten);
    // The old frame has to be finished before the new one begins, so that the two are not active
    // at the same time.
    EXPECT_EQ(journal, (QStringList{"TabMain.stop", "TabClienten.on"}));

    journal.clear();
    ClickTab(MainTab::Clienten);  // the active tab: reloaded
    // Reloading is done by leaving the tab and entering it again, so it takes the same path as a
    // change of tab.
    EXPECT_EQ(journal, (QStringList{"TabClienten.off", "TabClienten.on"}));

    journal.clear();
    ClickTab(MainTab::Diensten);
    EXPECT_EQ(journal, (QStringList{"TabClienten.off", "TabDiensten.on"}));
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Diensten);
}

TEST_F(MainTabsTest, TheNotesBadgeIsRecountedWhenItsTabIsLeftAndOnCallback) {
    StartWithRecorders({Recht::TabMeldingen});
    QWidget* page = FMain->TabPage(MainTab::Meldingen);
    // Counted at start-up, when notes was still 0.
    EXPECT_EQ(FMain->PageControl1->Badge(page), 0);
    SelectTab(MainTab::Meldingen);
    // The number changes while the notes tab is open, as when a user deals with some of them.
    notes = 2;
    SelectTab(MainTab::Main);
    // The count comes after the notes frame has been left, so it includes what that frame did on
    // leaving, and before the start page begins.
    EXPECT_EQ(journal, (QStringList{"TabMain.stop", "TabMeldingen.on", "TabMeldingen.off", "count notes",
                                    "TabMain.start"}));
    EXPECT_EQ(FMain->PageControl1->Badge(page), 2);
    // The frame's callback; a count of 0 takes the badge away.
    notes = 0;
    FMain->UpdateNotesBadge();
    EXPECT_EQ(FMain->PageControl1->Badge(page), 0);
}

TEST_F(MainTabsTest, WithoutTheDatabaseATabIsNotEnteredAndOnlyTheStartPageStops) {
    StartWithRecorders({});
    FMain->ConnectTimer->stop();  // the connection watch is not under test here
    SelectTab(MainTab::Clienten);
    journal.clear();
    sys::SetOnlineOverride(false);
    // The message is modal, so its answer has to be set before the tab is changed.
    messages->Expect(MessageKind::Error, kNoConnection, ui::mrOk);
    SelectTab(MainTab::Diensten);
    // The clients frame is left as it is; the user is back on the start tab, which is not started.
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
    // The refused change does not end on the old tab or the new one but on the start tab.
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Main);
    EXPECT_EQ(messages->Pending(), 0);

    // Leaving the start tab stops it even so.
    messages->Expect(MessageKind::Error, kNoConnection, ui::mrOk);
    // From the start tab the refusal leads back to the same tab, yet its frame is stopped on the
    // way and not started again.
    SelectTab(MainTab::Medewerkers);
    EXPECT_EQ(journal, QStringList{"TabMain.stop"});
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Main);
}

// --- navigation -------------------------------------------------------------------------------

struct NavCase {
    // Used in the name of the test, so it has to be different for each case.
    const char* name;
    // Calls one navigation function of the main window; the extra arguments are fixed in each
    // case, as only the target matters to the region check.
    std::function<void(TFMain&, int target)> nav;
    int refusedTarget;  // an id in a region the user's group does not reach
    // Has to match the message letter for letter.
    QString refusal;
};

void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

class NavRefusalTest : public MainTabsTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(NavRefusalTest, ARefusedRegionShowsTheErrorAndChangesNothing) {
    const NavCase& c = GetParam();
    // The personal tab is given, so the leave and internal work cases cannot stop merely because
    // their tab is hidden. The declaration tab is not given and its case still expects the region
    // error, so the region is checked before the tab.
    StartWithRecorders({Recht::TabPersoonlijk});
    bool reached = false;
    NavTargets& nav = mainwin::Nav();
    // Every operation the cases could end in sets the same flag, so one that runs in spite of the
    // refusal is noticed, even when it is the wrong one.
    nav.ClientenClient = [&](ui::Frame&, int) { reached = true; };
    nav.ClientenDossier = [&](ui::Frame&, int, int) { reached = true; };
    nav.DienstenLog = [&](ui::Frame&, int, int, int) { reached = true; };
    nav.DienstenProject = [&](ui::Frame&, int) { reached = true; };
    nav.GoToDecl = [&](ui::Frame&, int, int, bool) { reached = true; };
    // One function serves both operations, as they take the same arguments; the next line does the
    // same for the two separate windows.
    nav.GotoVerlof = nav.GotoIntWerk = [&](ui::Frame&, int, int) { reached = true; };
    nav.ViewVerlofkaart = nav.ViewIntWerk = [&](int, int) { reached = true; };

    messages->Expect(MessageKind::Error, c.refusal, ui::mrOk);
    c.nav(*FMain, c.refusedTarget);
    // Nothing pending means that the refusal was really shown. The checks that follow prove that
    // it came before anything was left, stopped or opened.
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(reached);
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Main);
}

const QString kNoClient = QStringLiteral("U heeft geen toegang tot de regio van deze cliënt.");
const QString kNoEmployee = QStringLiteral("U heeft geen toegang tot de regio van deze medewerker.");

// The targets are the region 9 rows of SetUp: client 90, declaration 91, project 92, and employee
// 6 by way of team 2. The client that does not exist gets the same text as a forbidden one, so the
// message does not tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Navigation, NavRefusalTest,
    ::testing::Values(
        NavCase{"client", [](TFMain& m, int id) { m.NavToClient(id); }, 90, kNoClient},
        NavCase{"dossier", [](TFMain& m, int id) { m.NavToDossier(id, 1); }, 90, kNoClient},
        NavCase{"log", [](TFMain& m, int id) { m.NavToLog(id, 4, 1); }, 90, kNoClient},
        // A client that does not exist has no region the user may see.
        NavCase{"missing client", [](TFMain& m, int id) { m.NavToClient(id); }, 12345, kNoClient},
        NavCase{"leave", [](TFMain& m, int id) { m.NavToVerlof(id, 1); }, 6, kNoEmployee},
        NavCase{"internal work", [](TFMain& m, int id) { m.NavToIntWerk(id, 1); }, 6, kNoEmployee},
        NavCase{"project", [](TFMain& m, int id) { m.NavToProject(id); }, 92,
                QStringLiteral("U heeft geen toegang tot de regio van dit project.")},
        NavCase{"declaration", [](TFMain& m, int id) { m.NavToWMO(id, 2, true); }, 91,
                QStringLiteral("U heeft geen toegang tot de regio van deze declaratie.")}),
    [](const ::testing::TestParamInfo<NavCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST_F(MainTabsTest, AnAllowedNavigationLeavesTheTabAndRunsTheFrameOperation) {
    // The three rights bring up the tabs of the personal, employer and declaration steps; the
    // client and service tabs always show.
    StartWithRecorders({Recht::TabPersoonlijk, Recht::TabWerkgevers, Recht::TabWMODeclaraties});
    QStringList calls;
    NavTargets& nav = mainwin::Nav();
    // Each recorder also writes the name of the frame it receives, which proves that the operation
    // runs on the frame of the right tab.
    nav.GoToDecl = [&](ui::Frame& f, int wmo, int reg, bool hist) {
        calls << QStringLiteral("%1 decl %2/%3/%4").arg(f.objectName()).arg(wmo).arg(reg).arg(hist);
    };
    nav.DienstenProject = [&](ui::Frame& f, int project) {
        calls << QStringLiteral("%1 project %2").arg(f.objectName()).arg(project);
    };
    nav.ClientenDossier = [&](ui::Frame& f, int client, int product) {
        calls << QStringLiteral("%1 dossier %2/%3").arg(f.objectName()).arg(client).arg(product);
    };
    nav.GotoWgTraject = [&](ui::Frame& f, int wg, int traject) {
        calls << QStringLiteral("%1 traject %2/%3").arg(f.objectName()).arg(wg).arg(traject);
    };
    nav.GotoVerlof = [&](ui::Frame& f, int medw, int cat) {
        calls << QStringLiteral("%1 verlof %2/%3").arg(f.objectName()).arg(medw).arg(cat);
    };
    // Has no frame argument, because this card opens in a window of its own.
    nav.ViewVerlofkaart = [&](int medw, int cat) { calls << QStringLiteral("kaart %1/%2").arg(medw).arg(cat); };
    // Access group 1 also reaches the region of employee 6.
    CustomerExec("insert into groep_regios (Groep_Id, Regio_Id) values (1, 9), (1, 0)");

    // The regions were added after the login, so the check has to look them up at the moment of
    // navigating and not keep a list from the start.
    FMain->NavToDossier(70, 3);
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Clienten);
    // There is no 'TabClienten.on': navigation leaves the old tab but does not activate the new
    // frame in the usual way. The operation itself decides what that frame loads.
    EXPECT_EQ(journal, QStringList{"TabMain.stop"});
    FMain->NavToWGTraject(11, 12);  // no region test
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Werkgevers);
    // The own leave card opens on the personal tab; another employee's in its own window, the
    // tab staying as it is.
    FMain->NavToVerlof(5, 2);
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Persoonlijk);
    // Employee 6 is not the logged-in user 5, so the call goes to the separate window and nothing
    // is added to the journal.
    FMain->NavToVerlof(6, 4);
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Persoonlijk);
    FMain->NavToWMO(71, 5, true);
    EXPECT_EQ(FMain->CurrentTab(), MainTab::WMODecl);
    FMain->NavToProject(72);
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Diensten);
    EXPECT_EQ(calls, (QStringList{"TabClienten dossier 70/3", "TabWerkgevers traject 11/12", "TabPersoonlijk verlof 5/2",
                                  "kaart 6/4", "TabWMODecl decl 71/5/1", "TabDiensten project 72"}));
    // Six navigations but five tabs left: the card of employee 6 leaves none. TabDiensten is
    // missing because it is still the active tab.
    EXPECT_EQ(journal, (QStringList{"TabMain.stop", "TabClienten.off", "TabWerkgevers.off", "TabPersoonlijk.off",
                                    "TabWMODecl.off"}));
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(MainTabsTest, NavigationToAHiddenTabDoesNothing) {
    StartWithRecorders({});  // no employers tab
    bool reached = false;
    mainwin::Nav().GotoWg = [&](ui::Frame&, int) { reached = true; };
    // No message is expected either: the call has to end quietly, with the start page left
    // running.
    FMain->NavToWG(3);
    EXPECT_FALSE(reached);
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Main);
}

// --- the authenticator reset ------------------------------------------------------------------

const QString kResetQuestion = QStringLiteral(
    "Als je het authenticator-account reset wordt je bij de volgende keer dat je inlogd gevraagd om een nieuw "
    "account aan te maken in de Authenticator-App. Wilt je dit account resetten?");

// One course of the reset: whether the item is offered, what the user answers and what is stored
// afterwards.
struct ResetCase {
    const char* name;
    bool webApp;     // the account's web-application flag
    int answer;      // to the confirmation; -1: no confirmation may come
    QString token5;  // the secret of the user afterwards
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetQRTest : public MainTabsTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetQRTest, TheResetFollowsTheFlagAndClearsOnlyTheUsersSecretAfterYes) {
    const ResetCase& c = GetParam();
    // Written before the start, so that the program finds the flag as the case wants it.
    SetAccountFlags(c.webApp, false);
    MakeMain();
    ShowMain();
    // The flag is tested as the menu opens.
    FMain->UserMenu->popup(QPoint(10, 10));
    QAction* reset = FMain->MenuItem("ResetQR1");
    // Without the flag the item has to be out of sight; that case then skips the trigger below.
    EXPECT_EQ(reset->isVisible(), c.webApp);
    FMain->UserMenu->hide();
    // With -1 the item is not triggered at all, and only the visibility and the unchanged secrets
    // are checked.
    if (c.answer >= 0) {
        messages->Expect(MessageKind::Confirmation, kResetQuestion, c.answer);
        reset->trigger();
    }
    EXPECT_EQ(messages->Pending(), 0);
    // Counts the row instead of reading it: exactly one employee 5 with the expected secret has to
    // exist, so a removed row fails as well.
    EXPECT_EQ(coretest::Count("medewerkers", QStringLiteral("Ident=5 and Token2FA='%1'").arg(c.token5)), 1);
    // The other employee shares role, group and password, and would show an update that is not
    // limited to the logged-in user.
    EXPECT_EQ(coretest::Count("medewerkers", "Ident=6 and Token2FA='GEHEIM2FA'"), 1);
}

// Answering No has to leave the secret just as it does when the item is not offered; only Yes may
// change it.
INSTANTIATE_TEST_SUITE_P(Answers, ResetQRTest,
                         ::testing::Values(ResetCase{"Yes", true, ui::mrYes, ""},
                                           ResetCase{"No", true, ui::mrNo, "GEHEIM2FA"},
                                           ResetCase{"WithoutTheFlag", false, -1, "GEHEIM2FA"}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

}  // namespace
