// TFMain: the title-bar buttons, their five popup menus and what each item opens, shown by the
// user's rights and the account's flags.
#include "startup/main_window.h"

#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/rights.h"
#include "core/data/session.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/bib_rechten.h"
#include "documents/portal/cp_account.h"
#include "hours/fr_medw_uren.h"
#include "indications/catalog/wmo_ob.h"
#include "indications/ondersteuning.h"
#include "messaging/vecozo_berichten.h"
#include "startup/definitions.h"
#include "startup/functies.h"
#include "startup/groep.h"
#include "startup/meldingen_instel.h"
#include "startup/portaal_instel.h"
#include "startup/prikbord_def.h"
#include "startup/onderhoud.h"
#include "startup/rechten.h"
#include "startup/regios.h"
#include "startup/service_settings.h"
#include "startup/signaal_instel.h"
#include "startup/version_info.h"
#include "tasks/act_dossiers.h"
#include "tasks/act_week_rooster.h"
#include "tasks/activities.h"
#include "tasks/taken_profiel.h"
#include "trajectories/relations/acties.h"
#include "trajectories/tarieven.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QToolButton>

namespace {

// The values index the array of menus in FillMenus, so both have to keep the same order: Algemeen
// is 3 and picks AlgemeenMenu there. A value added or moved on one side alone puts items in the
// wrong popup.
enum Menu { Help, User, Management, Algemeen, Setting };
enum class Kind { Item, Separator, Submenu };

// One entry of a popup menu. `allowed` is the right or flag that shows it (empty: everyone); an
// item shows only when it also has an action, a submenu only when one of its items shows.
struct MenuEntry {
    // Picks the popup for an entry without a parent; an entry with a parent goes into that
    // submenu, whatever stands here.
    Menu menu;
    Kind kind;
    // The name ties the parts together: it becomes the action's object name that MenuItem
    // searches, the key of the action registry, and the value other entries give as parent. It has
    // to be unique over the five menus, and a rename has to be carried through DefaultActions and
    // the names spelled out in SetMenuRights.
    const char* name;
    const char* caption;
    // Null places the entry directly in its menu. Otherwise the submenu's own entry has to stand
    // earlier in the table, because FillMenus looks the name up among the submenus made so far and
    // uses the result without a null test.
    const char* parent;  // the submenu the entry sits in
    // A function rather than a stored bool, since the table is built once while the user, the
    // settings and the account flags may change between two calls of SetMenuRights.
    std::function<bool()> allowed;
};

// Without a user every right counts as refused, so the entries that depend on a right stay hidden
// before a login.
bool MainWindowMenusRight(int right) { return FUser && FUser->IsBevoegd(right); }
bool Portal() { return FMetaData && FMetaData->ClientPortaal(); }

// Captures the number of the right and nothing of the user; FUser is read when the result is
// called. The table can therefore be built before anyone has logged in.
std::function<bool()> MainWindowMenusR(int right) {
    return [right] { return MainWindowMenusRight(right); };
}

// Separators whose visibility follows the items around them are set in SetMenuRights.
const std::vector<MenuEntry>& Entries() {
    // Built at the first call and shared by FillMenus and SetMenuRights. The order of the rows is
    // the order in the popups, and a separator divides the rows before it from those after it, so
    // moving a row can also ask for a change in the separator rules of SetMenuRights.
    static const std::vector<MenuEntry> entries{
        {Help, Kind::Item, "HelpMain1", "orvat help", nullptr, {}},
        {Help, Kind::Item, "HelpBegin1", "Beginnen met orvat", nullptr, {}},
        {Help, Kind::Separator, "SepHelp1", "", nullptr, {}},
        {Help, Kind::Item, "HelpBasis1", "zelt: Basis", nullptr, {}},
        {Help, Kind::Item, "HelpWMO1", "zelt: WMO", nullptr, {}},
        {Help, Kind::Item, "HelpZorgcontract1", "zelt: Zorgcontract", nullptr, {}},
        {Help, Kind::Item, "HelpJobcoaching1", "zelt: Jobcoaching", nullptr, {}},
        {Help, Kind::Item, "HelpUWVReint1", "zelt: UWV re-integratie", nullptr, {}},
        {Help, Kind::Item, "HelpUWVJobcoaching1", "zelt: UWV jobcoaching", nullptr, {}},
        {Help, Kind::Item, "HelpProjecten1", "zelt: Projecten", nullptr, {}},
        {Help, Kind::Item, "HelpKMS1", "zelt: KMS", nullptr, {}},
        {Help, Kind::Item, "HelpAdministratie1", "zelt: Administratie", nullptr, {}},
        {Help, Kind::Item, "HelpContractbeheer1", "zelt: Contractbeheer", nullptr, {}},
        {Help, Kind::Separator, "SepHelp2", "", nullptr, {}},
        {Help, Kind::Item, "Algemenefuncties1", "Algemene functies", nullptr, {}},
        {Help, Kind::Item, "WebSite1", "orvat Cliëntvolgsysteem website", nullptr, {}},
        {Help, Kind::Item, "Licentiesvanderden1", "Licenties van derden", nullptr, {}},

        {User, Kind::Item, "Urenregistratie1", "Urenregistratie agenda", nullptr, {}},
        {User, Kind::Item, "Persoonlijkeacties1", "Persoonlijke acties (Todo-lijst)", nullptr, {}},
        {User, Kind::Separator, "SepUser1", "", nullptr, {}},
        {User, Kind::Item, "Wachtwoordwijzigen2", "Wachtwoord wijzigen", nullptr, {}},
        {User, Kind::Item, "ResetQR1", "Reset authenticator account", nullptr,
         [] { return FMetaData && FMetaData->WebApp(); }},
        {User, Kind::Separator, "SepUser2", "", nullptr, {}},
        {User, Kind::Item, "StartExtraInstance1", "Start een extra orvat", nullptr, {}},

        {Management, Kind::Item, "Prikbordwijzigen1", "Prikbord wijzigen", nullptr, {}},
        {Management, Kind::Item, "Dashbord1", "Management dashbord", nullptr, {}},

        {Algemeen, Kind::Item, "WMOJWberichtenbeheren1", "WMO/JW berichten beheren", nullptr, MainWindowMenusR(Recht::WMOBerichten)},
        {Algemeen, Kind::Separator, "SepBerichten", "", nullptr, MainWindowMenusR(Recht::WMOBerichten)},
        {Algemeen, Kind::Item, "GrActiviteiten", "Groepsactiviteiten definieren", nullptr, {}},
        {Algemeen, Kind::Item, "GroepActDeelnemers", "Groepsactiviteit deelnemers", nullptr, {}},
        {Algemeen, Kind::Item, "Activiteitenweekroostergesorteerdopclint1",
         "Activiteiten weekrooster (gesorteerd op cliënt)", nullptr, {}},
        {Algemeen, Kind::Item, "Activiteitenweekroostergesorteerdopdienst1",
         "Activiteiten weekrooster (gesorteerd op dienst)", nullptr, {}},
        {Algemeen, Kind::Separator, "SepFuncties", "", nullptr, {}},
        {Algemeen, Kind::Item, "RegiosBeheren1", "Regio's beheren", nullptr, MainWindowMenusR(Recht::Organisatiebeheer)},
        {Algemeen, Kind::Item, "Teamsbeheren1", "Teams beheren", nullptr, MainWindowMenusR(Recht::Organisatiebeheer)},
        {Algemeen, Kind::Item, "Functiesbeheren1", "Functies beheren", nullptr, MainWindowMenusR(Recht::Organisatiebeheer)},
        {Algemeen, Kind::Item, "Clintportaalbeheren1", "Cliëntportaal beheren", nullptr,
         [] { return Portal() && MainWindowMenusRight(Recht::Organisatiebeheer); }},

        {Setting, Kind::Item, "Rechteninstellingen1", "Rechten/Rol instellingen", nullptr,
         MainWindowMenusR(Recht::Rechteninstellingen)},
        {Setting, Kind::Item, "Meldingeninstellingen1", "Meldingen/Rol instellingen", nullptr,
         MainWindowMenusR(Recht::Meldingeninstellingen)},
        {Setting, Kind::Item, "Regiotoegangsgroepenbeheren1", "Toegang tot regio's beheren", nullptr,
         MainWindowMenusR(Recht::Rechteninstellingen)},
        {Setting, Kind::Item, "Bibliotheekrechteninstellen1", "Bibliotheekrechten instellen", nullptr,
         MainWindowMenusR(Recht::Bibliotheekrechten)},
        {Setting, Kind::Item, "Clientportaalinstellingen1", "Cliëntportaal instellingen", nullptr,
         [] { return Portal() && MainWindowMenusRight(Recht::Programmainstellingen); }},
        {Setting, Kind::Separator, "SepRechten", "", nullptr, {}},
        {Setting, Kind::Item, "VoorgedefinierdeTaken1", "Profielen voor dossiertaken definiëren", nullptr,
         MainWindowMenusR(Recht::VoorgedefinieerdeTaken)},
        {Setting, Kind::Submenu, "Clintrelatiesbeheren1", "Cliëntrelaties types beheren", nullptr,
         MainWindowMenusR(Recht::Programmainstellingen)},
        {Setting, Kind::Item, "Persoonlijkerelatietypes1", "Persoonlijke relatie types", "Clintrelatiesbeheren1", {}},
        {Setting, Kind::Item, "Professionelerelatietypes1", "Professionele relatie types", "Clintrelatiesbeheren1",
         {}},
        {Setting, Kind::Submenu, "WMOJWinstellingen1", "WMO/JW instellingen", nullptr, MainWindowMenusR(Recht::WMOInstellingen)},
        {Setting, Kind::Item, "WMOTarievenWijzigen1", "WMO/JW ondersteuning en tarieven wijzigen", "WMOJWinstellingen1",
         {}},
        {Setting, Kind::Item, "SituatieSchetsbeheren1", "Situatieschets-thema's beheren", "WMOJWinstellingen1",
         [] { return FSettings && FSettings->OZLOndersteuning2(); }},
        {Setting, Kind::Item, "OBbeheren1", "Ondersteuningsbehoeften beheren", "WMOJWinstellingen1",
         [] { return FSettings && FSettings->OZLOndersteuning2(); }},
        {Setting, Kind::Item, "Contracttarievenwijzigen1", "Zorgcontract tarieven wijzigen", nullptr,
         MainWindowMenusR(Recht::WMOInstellingen)},
        {Setting, Kind::Item, "UWVJobtarievenwijzigen1", "UWVJob tarieven wijzigen", nullptr,
         MainWindowMenusR(Recht::WMOInstellingen)},
        {Setting, Kind::Separator, "SepTarieven", "", nullptr, {}},
        {Setting, Kind::Item, "Signaleringinstellingen1", "Signalering instellingen", nullptr,
         MainWindowMenusR(Recht::Signaleringinstellingen)},
        {Setting, Kind::Item, "Programmainstellingen1", "Programma instellingen", nullptr,
         MainWindowMenusR(Recht::Programmainstellingen)},
        // The settings that only the service dialogs hold (evaluation period, dossier checkers).
        {Setting, Kind::Submenu, "Dienstinstellingen1", "Dienst instellingen", nullptr,
         MainWindowMenusR(Recht::Programmainstellingen)},
        {Setting, Kind::Item, "WMOJWDienstinstellingen1", "WMO/JW instellingen", "Dienstinstellingen1", {}},
        {Setting, Kind::Item, "AlgTrajectinstellingen1", "Algemeen traject instellingen", "Dienstinstellingen1", {}},
        {Setting, Kind::Item, "UWVReintinstellingen1", "UWV re-integratie instellingen", "Dienstinstellingen1", {}},
        {Setting, Kind::Item, "UWVJobinstellingen1", "UWV jobcoaching instellingen", "Dienstinstellingen1", {}},
    };
    return entries;
}

bool HelpThere() { return FHelp != nullptr; }

// The page name is captured by value because the action stays in the registry long after this
// call. FHelp is tested twice: by HelpThere when the rights are set, and again at the click, when
// the help may be gone.
MenuItemAction HelpPage(const QString& page) {
    return {[page](TFMain&) {
                if (FHelp) FHelp->ShowHelp(page);
            },
            HelpThere};
}

// A window shown by its single instance's Start.
template <class Window>
MenuItemAction StartWindow(Window* const& window) {
    // The lambdas hold a reference to the pointer variable itself, not its value at this moment. A
    // window made after the registry was filled is therefore found, and one set back to null is
    // skipped. The argument has to be a variable that outlives the registry, such as the global
    // FRechten; a local pointer would leave the lambdas with a dangling reference.
    return {[&window](TFMain&) {
                if (window) window->Start();
            },
            [&window] { return window != nullptr; }};
}

// A service settings dialog, opened by its Edit.
template <class Window>
MenuItemAction EditWindow(Window* const& window) {
    // Works on the pointer variable as StartWindow does, with the same demand on its lifetime; the
    // difference is that the window is opened through Edit.
    return {[&window](TFMain&) {
                if (window) window->Edit();
            },
            [&window] { return window != nullptr; }};
}

// The items whose window exists in the code base, with what they open. A subsystem that lands a
// window adds its item here.
QHash<QString, MenuItemAction> DefaultActions() {
    // Each key has to equal a name in Entries, or a button's own key, to have any effect. The
    // reverse gap is allowed: Dashbord1 has a row in the table but no action here, so it stays
    // hidden until one is installed through MenuAction.
    return {
        {"HelpMain1", HelpPage("Hoofdpagina")},
        {"HelpBegin1", HelpPage("Beginnen_met_orvat")},
        {"HelpBasis1", HelpPage("Zelt:_Basis")},
        {"HelpWMO1", HelpPage("Zelt:_WMO_-_Jeugdzorg")},
        {"HelpZorgcontract1", HelpPage("Zelt:_Contracten_(PGB,_Onder_aanneming)")},
        {"HelpJobcoaching1", HelpPage("Zelt:_Jobcoaching")},
        {"HelpUWVReint1", HelpPage("Zelt:_UWV_re-integratie")},
        {"HelpUWVJobcoaching1", HelpPage("Zelt:_UWV_jobcoaching")},
        {"HelpProjecten1", HelpPage("Zelt:_Projecten")},
        {"HelpKMS1", HelpPage("Zelt:_KMS")},
        // The module pages share one pattern; the administration module gets its own page.
        {"HelpAdministratie1", HelpPage("Zelt:_Administratie")},
        {"HelpContractbeheer1", HelpPage("Zelt:_Contractbeheer")},
        {"Algemenefuncties1", HelpPage("Algemene_functies")},
        {"WebSite1", {[](TFMain&) {
                          if (FHelp) FHelp->ShowWebSite();
                      },
                      HelpThere}},
        {"Wachtwoordwijzigen2", {[](TFMain&) {
                                     if (FUser) FUser->SetNewPW();
                                 },
                                 {}}},
        {"ResetQR1", {[](TFMain& m) { m.ResetQR(); }, {}}},
        {"StartExtraInstance1", {[](TFMain&) {
                                     if (FSessie) FSessie->StartExtraInstance();
                                 },
                                 [] { return FSessie != nullptr; }}},
        {"Prikbordwijzigen1", {[](TFMain& m) {
                                   // Leaves before the start page is touched, so without the
                                   // window the running page is not restarted for nothing.
                                   if (!FPrikbordDef) return;
                                   FPrikbordDef->Edit();
                                   // The start page shows the announcements as they are now.
                                   if (ui::Frame* page = m.TabFrame(MainTab::Main); page && page->Started()) {
                                       // Stop and Start run only on a page that is already
                                       // started. A start page that is not active is left as it
                                       // is, rather than being started behind another tab.
                                       page->Stop();
                                       page->Start();
                                   }
                               },
                               [] { return FPrikbordDef != nullptr; }}},
        {"Licentiesvanderden1", {[](TFMain&) { TFLicenseInfo::Start(); }, {}}},
        {"Urenregistratie1", {[](TFMain& m) {
                                  // The navigation is set before Edit opens the window, so it is
                                  // in place by the time the user can use it. Without a user the
                                  // window is opened for Ident 0.
                                  TFMedwUrenReg::Navigation() = NavThrough(&m);
                                  MedwUrenReg().Edit(FUser ? FUser->Ident() : 0, false);
                              },
                              {}}},
        {"GrActiviteiten", {[](TFMain&) { Activiteiten().Edit(); }, {}}},
        {"VoorgedefinierdeTaken1", {[](TFMain&) { TakenProfiel().Start(); }, {}}},
        {"GroepActDeelnemers", {[](TFMain&) {
                                    // These callbacks are stored in static members and outlast
                                    // this click. They therefore go through FMain and test it when
                                    // called, instead of capturing the window passed in, and they
                                    // are assigned before Start so the window has them from its
                                    // first use.
                                    TFActDossiers::NavToDossier = [](int ClientId, int Product) {
                                        if (FMain) FMain->NavToDossier(ClientId, Product);
                                    };
                                    TFActDossiers::NavToProject = [](int ProjectId) {
                                        if (FMain) FMain->NavToProject(ProjectId);
                                    };
                                    ActDossiers().Start();
                                },
                                {}}},
        {"Activiteitenweekroostergesorteerdopclint1", {[](TFMain&) { TFActWeekRoosterRep().Print(false); }, {}}},
        {"Activiteitenweekroostergesorteerdopdienst1", {[](TFMain&) { TFActWeekRoosterRep().Print(true); }, {}}},
        {"Persoonlijkeacties1", {[](TFMain&) { StartPersonalActions(); }, {}}},
        {"Functiesbeheren1", StartWindow(FFuncties)},
        {"Teamsbeheren1", StartWindow(FTeams)},
        {"Bibliotheekrechteninstellen1", StartWindow(FBibInstel)},
        {"SituatieSchetsbeheren1", {[](TFMain&) {
                                        if (FDefinitions) FDefinitions->EditLeefgebieden();
                                    },
                                    [] { return FDefinitions != nullptr; }}},
        {"Persoonlijkerelatietypes1", {[](TFMain&) {
                                           if (FDefinitions) FDefinitions->EditPersRelTypes();
                                       },
                                       [] { return FDefinitions != nullptr; }}},
        {"Professionelerelatietypes1", {[](TFMain&) {
                                            if (FDefinitions) FDefinitions->EditProfRelTypes();
                                        },
                                        [] { return FDefinitions != nullptr; }}},
        {"Programmainstellingen1", {[](TFMain&) {
                                        if (FSettings) FSettings->Edit();
                                    },
                                    [] { return FSettings != nullptr; }}},
        {"Clintportaalbeheren1", {[](TFMain&) {
                                      if (FCPAccount) FCPAccount->Edit();
                                  },
                                  [] { return FCPAccount != nullptr; }}},
        {"Clientportaalinstellingen1", {[](TFMain&) {
                                            if (FPortaalInstel) FPortaalInstel->Edit();
                                        },
                                        [] { return FPortaalInstel != nullptr; }}},
        {"Rechteninstellingen1", StartWindow(FRechten)},
        {"Meldingeninstellingen1", StartWindow(FMeldingenInstel)},
        {"Regiotoegangsgroepenbeheren1", StartWindow(FGroep)},
        {"RegiosBeheren1", StartWindow(FRegios)},
        {"Signaleringinstellingen1", StartWindow(FSignaalInstel)},
        {"WMOJWDienstinstellingen1", EditWindow(FWMOSettings)},
        {"AlgTrajectinstellingen1", EditWindow(FAlgSettings)},
        {"UWVReintinstellingen1", EditWindow(FUWVSettings)},
        {"UWVJobinstellingen1", EditWindow(FUWVJobSettings)},
        {"WMOTarievenWijzigen1", EditWindow(FWMO_Product)},
        {"Contracttarievenwijzigen1", {[](TFMain&) {
                                           // Readiness asks for more than the window here:
                                           // TFTarieven::Editor needs its Insert callback as well,
                                           // otherwise the item is hidden. The tariff item below
                                           // follows the same rule and differs in the number
                                           // passed to Edit.
                                           if (FTarieven) FTarieven->Edit(1);
                                       },
                                       [] { return FTarieven != nullptr && bool(TFTarieven::Editor.Insert); }}},
        {"UWVJobtarievenwijzigen1", {[](TFMain&) {
                                         if (FTarieven) FTarieven->Edit(5);
                                     },
                                     [] { return FTarieven != nullptr && bool(TFTarieven::Editor.Insert); }}},
        {"OBbeheren1", EditWindow(FWMO_OB)},
        {"WMOJWberichtenbeheren1", StartWindow(FVecozoBerichten)},
    };
}

// The default member values are the reset state: a fresh object holds the code base's actions and
// no management preparation. ResetMenuActions relies on this, so a new field needs a default that
// is right after a reset too.
struct MenuRegistry {
    QHash<QString, MenuItemAction> actions = DefaultActions();
    std::function<void()> managementInit;
};

// Created at the first use instead of at program start, so it does not depend on the order in
// which global objects of other source files are initialised.
MenuRegistry& Menus() {
    static MenuRegistry r;
    return r;
}

const QString kResetQR = QStringLiteral(
    "Als je het authenticator-account reset wordt je bij de volgende keer dat je inlogd gevraagd om een nieuw "
    "account aan te maken in de Authenticator-App. Wilt je dit account resetten?");

// The item has something to open.
bool Available(const QString& item) {
    // Looking up an unknown name adds an empty entry, whose missing run makes the answer false.
    // The reference points into the hash, so a ready function must not add names to the registry:
    // an insertion can move the entries while it is still in use.
    const MenuItemAction& a = mainwin::MenuAction(item);
    return a.run && (!a.ready || a.ready());
}

// Separators do not count, so a menu with nothing but lines left is treated as empty. A visible
// submenu does count, which is why SetMenuRights has to settle the submenus before it asks this
// for the buttons.
bool HasVisibleItem(const QMenu* menu) {
    for (const QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible()) return true;
    return false;
}

}  // namespace

namespace mainwin {

// Gives a writable reference and creates the entry when the name is new; that is how an action is
// installed or replaced. A click picks up the change at once, but whether the item shows is
// decided again at the next SetMenuRights. Don't keep the reference across another look-up, which
// may insert and move the entries.
MenuItemAction& MenuAction(const QString& item) { return Menus().actions[item]; }
std::function<void()>& ManagementInit() { return Menus().managementInit; }

// Replaces the whole registry, so installed actions and the management preparation are both
// dropped. Menu items that already exist keep working, because their click looks the action up by
// name; their visibility stays as it was until the rights are applied again.
void ResetMenuActions() { Menus() = MenuRegistry(); }

}  // namespace mainwin

// Needs fpTopButtons with its horizontal layout, and BLogout already placed in it, since the new
// buttons are positioned relative to that one. The popups stay empty here; FillMenus adds their
// items later.
void TFMain::BuildMenus() {
    auto makeMenu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    HelpMenu = makeMenu("HelpMenu");
    UserMenu = makeMenu("UserMenu");
    ManagementMenu = makeMenu("ManagementMenu");
    AlgemeenMenu = makeMenu("AlgemeenMenu");
    SettingMenu = makeMenu("SettingMenu");
    connect(UserMenu, &QMenu::aboutToShow, this, &TFMain::UserMenuPopup);

    // Right to left after the logout button: help, settings, management, general, user,
    // overviews, maintenance.
    auto* row = static_cast<QHBoxLayout*>(fpTopButtons->layout());
    // Each button goes in at the current position of BLogout and so lands directly left of it,
    // pushing the earlier ones further left. The calls below therefore run from left to right:
    // BOnderhoud, made first, ends up leftmost, and BHelp, made last, stands next to BLogout.
    auto makeButton = [this, row](const char* name, const char* text, QMenu* menu) {
        auto* b = new QToolButton(fpTopButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(text));
        b->setAutoRaise(true);
        row->insertWidget(row->indexOf(BLogout), b);
        // A button made without a menu gets no click handler here; BOnderhoud and BOverzichten are
        // connected separately below.
        if (menu) connect(b, &QToolButton::clicked, this, [this, menu] { PopupMenu(menu); });
        return b;
    };
    BOnderhoud = makeButton("BOnderhoud", "Onderhoud", nullptr);
    BOverzichten = makeButton("BOverzichten", "Overzichten", nullptr);
    BUser = makeButton("BUser", "Gebruiker", UserMenu);
    BAlgFuncties = makeButton("BAlgFuncties", "Algemene functies", AlgemeenMenu);
    BManagement = makeButton("BManagement", "Management functies", ManagementMenu);
    BInstelling = makeButton("BInstelling", "Instellingen", SettingMenu);
    BHelp = makeButton("BHelp", "Help informatie", HelpMenu);
    // The maintenance panel; SetRights hides its button for every user.
    connect(BOnderhoud, &QToolButton::clicked, this, [this] {
        // Qt does not support exceptions that leave a slot, so the error is stopped here. It is
        // logged when the data module exists and shown to the user in either case.
        try {
            if (FOnderhoud) FOnderhoud->Start();
        } catch (const std::exception& ex) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFMain.BOnderhoudClick>: ") + QString::fromUtf8(ex.what()));
            FMess->Message(QString::fromUtf8(ex.what()), 1);
        }
    });
    connect(BOverzichten, &QToolButton::clicked, this, [this] {
        // The button has no row in the menu table; its own name serves as the key in the registry.
        // The function is copied before it runs, so an action that changes the registry cannot
        // destroy itself halfway.
        if (const auto action = mainwin::MenuAction(QStringLiteral("BOverzichten")).run) action(*this);
    });
}

void TFMain::FillMenus() {
    // MenuItem, SetMenuRights and PopupMenu all call this without asking first, so later calls
    // have to return at once. The flag is set before the filling starts, so a look-up during it
    // could not add the items a second time.
    if (menusFilled_) return;
    menusFilled_ = true;
    QMenu* menus[] = {HelpMenu, UserMenu, ManagementMenu, AlgemeenMenu, SettingMenu};

    QHash<QString, QMenu*> submenus;
    for (const MenuEntry& e : Entries()) {
        // Example: Persoonlijkerelatietypes1 names Clintrelatiesbeheren1 as parent, whose row
        // comes just before it, so it lands in that submenu. Rechteninstellingen1 has no parent
        // and goes straight into SettingMenu.
        QMenu* into = e.parent ? submenus.value(QString::fromLatin1(e.parent)) : menus[e.menu];
        QAction* a = nullptr;
        switch (e.kind) {
            case Kind::Separator:
                a = into->addSeparator();
                break;
            case Kind::Submenu: {
                QMenu* sub = into->addMenu(QString::fromUtf8(e.caption));
                submenus.insert(QString::fromLatin1(e.name), sub);
                // The submenu is represented in its parent by this action. It gets the entry's
                // name like any item, so hiding it hides the whole submenu, and SetMenuRights gets
                // back to the items through its menu().
                a = sub->menuAction();
                break;
            }
            case Kind::Item: {
                a = into->addAction(QString::fromUtf8(e.caption));
                const QString name = QString::fromLatin1(e.name);
                connect(a, &QAction::triggered, this, [this, name] {
                    // Read at the click, so an action installed later is the one that runs.
                    const auto action = mainwin::MenuAction(name).run;
                    // Reached when the action was taken out of the registry after the item was
                    // shown; the click then does nothing.
                    if (!action) return;
                    // One handler serves every item, so the log line carries the item's name to
                    // tell them apart, for example <TFMain.GrActiviteiten>: followed by the error
                    // text.
                    try {
                        action(*this);
                    } catch (const std::exception& ex) {
                        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.") + name + QStringLiteral(">: ") +
                                                        QString::fromUtf8(ex.what()));
                        FMess->Message(QString::fromUtf8(ex.what()), 1);
                    }
                });
                break;
            }
        }
        // Done for separators and submenus as well as items, because SetMenuRights finds all three
        // kinds through MenuItem.
        a->setObjectName(QString::fromLatin1(e.name));
    }
}

QAction* TFMain::MenuItem(const QString& name) const {
    // The look-up is const to its callers but may have to make the items first, so it can be used
    // before any menu was opened.
    const_cast<TFMain*>(this)->FillMenus();
    // findChild searches the children of children too, so an item inside a submenu is found
    // through the popup that holds it. The first match wins, hence the need for unique names.
    for (QMenu* menu : {HelpMenu, UserMenu, ManagementMenu, AlgemeenMenu, SettingMenu}) {
        if (auto* a = menu->findChild<QAction*>(name)) return a;
    }
    // SetMenuRights uses the result without a test, so every name it spells out has to exist in
    // the table.
    return nullptr;
}

// Works out the visibility of every entry afresh, without relying on what an earlier call left
// behind, so it can be run again for another user or after actions were installed.
void TFMain::SetMenuRights() {
    FillMenus();
    // Items first, submenus after their items, then the separators and buttons that follow them.
    for (const MenuEntry& e : Entries()) {
        if (e.kind != Kind::Item) continue;
        // The right and the action are separate conditions. For WMOJWberichtenbeheren1 the user
        // needs Recht::WMOBerichten and FVecozoBerichten has to exist; with one of the two missing
        // the item is hidden.
        const bool allowed = !e.allowed || e.allowed();
        MenuItem(QString::fromLatin1(e.name))->setVisible(allowed && Available(QString::fromLatin1(e.name)));
    }
    for (const MenuEntry& e : Entries()) {
        QAction* a = MenuItem(QString::fromLatin1(e.name));
        const bool allowed = !e.allowed || e.allowed();
        // The submenu's right also guards the items in it that have no condition of their own,
        // such as those of Dienstinstellingen1. With the right but no visible item the submenu
        // goes as well, so it cannot open empty.
        if (e.kind == Kind::Submenu) a->setVisible(allowed && HasVisibleItem(a->menu()));
        // A first setting from the entry's own condition; SepFuncties, SepTarieven and SepRechten
        // may be overruled below, so those steps have to come after this loop.
        if (e.kind == Kind::Separator) a->setVisible(allowed);
    }
    // True as soon as one of the named entries is visible. It reads what the two loops above have
    // set, submenus included, and would give the previous state if it were called before them.
    auto shown = [this](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (MenuItem(QString::fromLatin1(n))->isVisible()) return true;
        return false;
    };
    // Without the management right the general menu's last group goes; its separator stays
    // while the portal settings show.
    if (!MainWindowMenusRight(Recht::Organisatiebeheer))
        MenuItem(QStringLiteral("SepFuncties"))->setVisible(shown({"Clientportaalinstellingen1"}));
    // The line needs a visible entry from the list above it and one from the list below it. If
    // only Programmainstellingen1 shows, the first test is false and the line is hidden, so the
    // menu does not begin with a separator.
    MenuItem(QStringLiteral("SepTarieven"))
        ->setVisible(shown({"VoorgedefinierdeTaken1", "WMOJWinstellingen1", "Contracttarievenwijzigen1",
                            "UWVJobtarievenwijzigen1"}) &&
                     shown({"Programmainstellingen1", "Signaleringinstellingen1"}));
    // The same two-sided rule for the line under the rights items: with Rechteninstellingen1
    // visible but nothing from the second list, the line would have no listed entry to divide off
    // and is hidden.
    MenuItem(QStringLiteral("SepRechten"))
        ->setVisible(shown({"Rechteninstellingen1", "Meldingeninstellingen1", "Bibliotheekrechteninstellen1",
                            "Clientportaalinstellingen1"}) &&
                     shown({"WMOJWinstellingen1", "Contracttarievenwijzigen1", "UWVJobtarievenwijzigen1",
                            "Programmainstellingen1", "Signaleringinstellingen1"}));

    // A button shows only with something in its menu.
    BManagement->setVisible(MainWindowMenusRight(Recht::Management) && HasVisibleItem(ManagementMenu));
    // Depends on the right alone, not on whether the button shows, and runs at each pass. The
    // management items have had their visibility set by now, so an action installed by the
    // preparation would show at the next pass.
    if (MainWindowMenusRight(Recht::Management))
        if (const auto& init = mainwin::ManagementInit()) init();
    // The buttons come last because each one looks at the final visibility of the items in its
    // menu.
    BInstelling->setVisible(HasVisibleItem(SettingMenu));
    BHelp->setVisible(HasVisibleItem(HelpMenu));
    BUser->setVisible(HasVisibleItem(UserMenu));
    BAlgFuncties->setVisible(HasVisibleItem(AlgemeenMenu));
    // This button opens no popup, so its own action decides whether it shows. With none installed
    // under its name it is hidden.
    BOverzichten->setVisible(Available(QStringLiteral("BOverzichten")));
}

// Repeats the condition of the ResetQR1 row together with the availability test of SetMenuRights.
// A change to that row's condition has to be made here too, or opening the menu undoes it.
void TFMain::UserMenuPopup() {
    // The account flag is read each time, so a change in the registry shows without a restart.
    MenuItem(QStringLiteral("ResetQR1"))
        ->setVisible(FMetaData && FMetaData->WebApp() && Available(QStringLiteral("ResetQR1")));
}

// The items may not exist yet when a button is clicked, so they are made first. popup returns at
// once, without waiting for a choice; the chosen item runs later through its own triggered
// connection.
void TFMain::PopupMenu(QMenu* menu) {
    FillMenus();
    menu->popup(QCursor::pos());
}

void TFMain::ResetQR() {
    // Ident 0 stands for no logged-in user here, so the question is not even asked when there is
    // no account to reset.
    if (!FUser || !FData || FUser->Ident() == 0) return;
    // Only the answer 6 goes on to the write; with any other result the stored token stays as it
    // is.
    if (FMess->Message(kResetQR, 3, 1) != 6) return;
    // The where clause limits the change to the row of the logged-in user, and both values are
    // passed as parameters instead of being put into the SQL text. The running session is not
    // ended here; the change matters at the next login.
    FData->WriteQuery(QStringLiteral("Update medewerkers set Token2FA=:Token where Ident=:Ident"),
                      {{"Token", QString()}, {"Ident", FUser->Ident()}});
}
