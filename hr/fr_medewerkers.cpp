// TFrMedewerkers: the employee list and the employee page.
#include "hr/fr_medewerkers.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "documents/bib_rechten.h"
#include "documents/export_email.h"
#include "documents/library/fr_bibliotheek.h"
#include "documents/mail/email.h"
#include "hr/fr_medw.h"
#include "hr/records/fr_medw_pg.h"
#include "hr/records/fr_medw_werkafs.h"
#include "hr/records/fr_medw_ziek.h"
#include "hr/medw_personalia.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// The key of the list: used to update, to locate a row after a reload and to read the current
// employee.
const QString kFrMedewerkersIdent = QStringLiteral("Ident");

QLabel* FrMedewerkersCaption(const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    return caption;
}

// Gives the field that type-ahead searches, which has to be the first thing the user sees sorted.
// Sorting by team leaves the switch and takes the team name at the end.
QString TypeAheadField(TFrMedewerkers::TSortType sort) {
    switch (sort) {
        case TFrMedewerkers::TSortType::Voornaam: return QStringLiteral("RoepNaam");
        case TFrMedewerkers::TSortType::Achternaam: return QStringLiteral("Naam");
        case TFrMedewerkers::TSortType::Team: break;
    }
    return QStringLiteral("tmNaam");
}

}  // namespace

// Builds the list for two kinds of user. With Hr it holds the full employee rows, archived ones
// included, plus login and sickness columns; without it a few columns of active employees. Without
// a region object the condition "and false" gives an empty list rather than the employees of every
// region.
QString TFrMedewerkers::ListSql(bool Hr, TSortType Sort) {
    // Without employee administration: the grid's four columns and the card, current rows only.
    const QString columns =
        Hr ? QStringLiteral("mw.*")
           : QStringLiteral("mw.Ident, mw.Naam, mw.Roepnaam, mw.NaamTV, mw.Team_Id, mw.Active, mw.TelWerk, mw.EMailWerk,"
                            " mw.awMaO, mw.awMaM, mw.awDiO, mw.awDiM, mw.awWoO, mw.awWoM, mw.awDoO, mw.awDoM, mw.awVrijO,"
                            " mw.awVrijM, mw.awOpm");
    // Sorting by first name uses the surname to order equal first names. Sorting by team starts
    // with the region, so teams of the same name in two regions stay apart.
    QString order;
    switch (Sort) {
        case TSortType::Voornaam: order = QStringLiteral(" order by mw.RoepNaam, mw.Naam"); break;
        case TSortType::Achternaam: order = QStringLiteral(" order by mw.Naam"); break;
        case TSortType::Team: order = QStringLiteral(" order by rg.Regio, tm.Naam, mw.Naam"); break;
    }
    // CONCAT_WS skips a null middle part but not an empty one: 'Anna', '' and 'Bos' give two
    // spaces, which Replace brings back to 'Anna Bos'. ZiektePercNu takes the contract with the
    // latest date up to today, the highest Ident if dates are equal, and 0 without a contract. The
    // left joins keep employees who have no role, function or group.
    return QStringLiteral("select ") + columns +
           QStringLiteral(", Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') longname, tm.Naam tmnaam,"
                          " tm.Ident tmident, gp.Groep Groep, rg.Regio Regio, rol.Naam RolNaam, func.IntFunctie Functienaam") +
           (Hr ? QStringLiteral(", if(coalesce(mw.Gebruiker, '')<>'', 'Ja', '--') strLogin,"
                                " coalesce((select c.ZiektePerc from medw_contract c where c.Medw_Id=mw.Ident and"
                                " c.Datum<=curdate() order by c.Datum desc, c.Ident desc limit 1), 0) ZiektePercNu")
               : QString()) +
           QStringLiteral(" from medewerkers mw"
                          " left join rol on (rol.Ident=mw.Rol_Id) left join enum_functies func on (mw.Functie=func.Ident)"
                          " left join groep gp on (gp.Ident=mw.Groep_Id) left join teams tm on (mw.Team_Id=tm.Ident)"
                          " left join regios rg on (rg.Ident=tm.Regio_Id) where mw.Deleted=0") +
           (Hr ? QString() : QStringLiteral(" and mw.Active<>0")) +
           (FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("tm.Regio_Id")) : QStringLiteral(" and false")) + order;
}

// Builds the widgets, the menus and the connections without reading data: the query gets its
// connection in OnInit and its rows in LoadList. Query and data source come first because both
// grids are tied to them while the pages are built.
TFrMedewerkers::TFrMedewerkers(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedewerkers1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedw"));
    // The select joins several tables, so the query is told which one its changes go to and by
    // which key.
    QMedw->SetUpdateTable(QStringLiteral("medewerkers"));
    QMedw->SetKeyFields(kFrMedewerkersIdent);
    DS.SetDataSet(QMedw);
    pcMedewerkers = new QStackedWidget(this);
    pcMedewerkers->setObjectName(QStringLiteral("pcMedewerkers"));

    TabMedewerkers = new QWidget(pcMedewerkers);
    // Not "TabMedewerkers": that is the main window's tab this frame stands in.
    TabMedewerkers->setObjectName(QStringLiteral("TabMedwLijst"));
    auto* list = new QVBoxLayout(TabMedewerkers);
    list->setContentsMargins(0, 0, 0, 0);
    PCAllMedw = new ui::TabPager(TabMedewerkers);
    PCAllMedw->setObjectName(QStringLiteral("PCAllMedw"));
    // Builds one list page and hands its parts back through the pointers, because the current list
    // and the archive need the same set. Both grids hang on the same data source, so they share
    // one query, one filter and one cursor. The handlers made here outlive this function and
    // therefore capture nothing but the frame itself.
    auto listPage = [&](const char* name, const QString& caption, QWidget** regioBar, QComboBox** regios, ui::DBGrid** grid,
                        TFrSearch** search) {
        auto* page = new QWidget(PCAllMedw);
        page->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(page);
        l->addWidget(FrMedewerkersCaption(caption, page));
        *regioBar = new QWidget(page);
        auto* bar = new QHBoxLayout(*regioBar);
        bar->setContentsMargins(0, 0, 0, 0);
        bar->addWidget(new QLabel(QStringLiteral("Regio:"), *regioBar));
        *regios = new QComboBox(*regioBar);
        // Filled after the page first shows: the box follows its entries, not its empty start.
        (*regios)->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        bar->addWidget(*regios);
        bar->addStretch();
        auto* help = new QPushButton(QStringLiteral("Help informatie"), page);
        help->setObjectName(QStringLiteral("BHelp") + QLatin1String(name));
        // The help object is looked up at the click, so the button does nothing as long as there
        // is none.
        connect(help, &QPushButton::clicked, this, [] {
            if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Medewerkers (HR)"));
        });
        auto* top = new QHBoxLayout;
        top->addWidget(*regioBar, 1);
        top->addWidget(help);
        l->addLayout(top);
        *search = new TFrSearch(page);
        (*search)->hide();
        l->addWidget(*search);
        *grid = new ui::DBGrid(page);
        (*grid)->SetDataSource(&DS);
        (*grid)->setSelectionBehavior(QAbstractItemView::SelectRows);
        (*grid)->setContextMenuPolicy(Qt::CustomContextMenu);
        l->addWidget(*grid, 1);
        connect(*grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { OpenMedw(); });
        (*search)->AttachGrid(*grid);
        // Typing finds the first employee from the typed text on, in the field of the order.
        connect(*grid, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
            // Keys can arrive while the list is closed. The field is chosen at each key press, so
            // the search follows a change of sort order at once.
            if (!QMedw->Active()) return;
            if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
            FCvsComProc->SearchOnChar(*QMedw, TypeAheadField(SortType), text);
        });
        // The activated signal comes from a choice by the user and not from code, so FillRegios
        // can refill the boxes without ending up in RegioChosen again.
        connect(*regios, &QComboBox::activated, this, [this](int index) { RegioChosen(index); });
        return page;
    };
    TabHuidige = listPage("TabHuidige", QStringLiteral(" Medewerkers"), &PRegio1, &cbRegios, &DBGrid1, &FrSearch1);
    TabArchief = listPage("TabArchief", QStringLiteral(" Medewerkers archief"), &PRegio2, &cbRegios2, &DBGrid2, &FrSearch2);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch2->setObjectName(QStringLiteral("FrSearch2"));
    cbRegios->setObjectName(QStringLiteral("cbRegios"));
    cbRegios2->setObjectName(QStringLiteral("cbRegios2"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    PCAllMedw->AddPage(TabHuidige, QStringLiteral("Medewerkers"));
    PCAllMedw->AddPage(TabArchief, QStringLiteral("Medewerkers archief"));
    list->addWidget(PCAllMedw);
    // Tab changes made while the frame is being set up are ignored; OnActivate calls LoadList,
    // which applies the right filter itself.
    connect(PCAllMedw, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        if (Started_) ShowArchive(page == TabArchief);
    });

    // All columns are created here and OnInit hides them by field name. The fields strLogin and
    // ZiektePercNu exist only in the HR select, so for other users these columns must stay hidden.
    DBGrid1->AddColumn(QStringLiteral("strLogin"), QStringLiteral("Login"), 45, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 110);
    DBGrid1->AddColumn(QStringLiteral("tmnaam"), QStringLiteral("Team"), 130);
    DBGrid1->AddColumn(QStringLiteral("longname"), QStringLiteral("Naam"), 180);
    DBGrid1->AddColumn(QStringLiteral("Functienaam"), QStringLiteral("Functie"), 150);
    DBGrid1->AddColumn(QStringLiteral("RolNaam"), QStringLiteral("Rolnaam"), 110);
    DBGrid1->AddColumn(QStringLiteral("Groep"), QStringLiteral("Regio-toegangsgroep"), 130);
    // The sickness percentage in force today, from the contract history.
    DBGrid1->AddColumn(QStringLiteral("ZiektePercNu"), QStringLiteral("Ziekte perc."), 70, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("StraatNaam"), QStringLiteral("Straatnaam"), 130);
    DBGrid1->AddColumn(QStringLiteral("HuisNr"), QStringLiteral("Nr"), 40);
    DBGrid1->AddColumn(QStringLiteral("HuisNrTV"), QStringLiteral("tv"), 30);
    DBGrid1->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"), 110);
    DBGrid1->AddColumn(QStringLiteral("PostCode"), QStringLiteral("Postcode"), 70);
    DBGrid1->AddColumn(QStringLiteral("TelWerk"), QStringLiteral("Telefoon"), 100);
    DBGrid1->AddColumn(QStringLiteral("GebDate"), QStringLiteral("Geb. Datum"), 80);
    DBGrid1->AddColumn(QStringLiteral("EMailWerk"), QStringLiteral("eMail"), 160);
    DBGrid1->AddColumn(QStringLiteral("Gebruiker"), QStringLiteral("Login naam"), 100);
    DBGrid1->AddColumn(kFrMedewerkersIdent, QStringLiteral("Medew.Nr."), 70);
    // The archive list is for HR users only, so its columns need no hiding. It has no login state,
    // role or sickness percentage.
    DBGrid2->AddColumn(QStringLiteral("tmnaam"), QStringLiteral("Team"), 130);
    DBGrid2->AddColumn(QStringLiteral("longname"), QStringLiteral("Naam"), 180);
    DBGrid2->AddColumn(QStringLiteral("StraatNaam"), QStringLiteral("Straatnaam"), 130);
    DBGrid2->AddColumn(QStringLiteral("HuisNr"), QStringLiteral("Nr"), 40);
    DBGrid2->AddColumn(QStringLiteral("HuisNrTV"), QStringLiteral("tv"), 30);
    DBGrid2->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"), 110);
    DBGrid2->AddColumn(QStringLiteral("PostCode"), QStringLiteral("Postcode"), 70);
    DBGrid2->AddColumn(QStringLiteral("TelWerk"), QStringLiteral("Telefoon"), 100);
    DBGrid2->AddColumn(QStringLiteral("GebDate"), QStringLiteral("Geb. Datum"), 80);
    DBGrid2->AddColumn(QStringLiteral("EMailWerk"), QStringLiteral("eMail"), 160);
    DBGrid2->AddColumn(QStringLiteral("Gebruiker"), QStringLiteral("Login naam"), 100);

    // --- menus ---
    MenuHR = new QMenu(this);
    MenuHR->setObjectName(QStringLiteral("MenuHR"));
    MIToevoegen = MenuHR->addAction(QStringLiteral("Medewerker toevoegen"), this, [this] { Toevoegen(); });
    MIToevoegen->setObjectName(QStringLiteral("MIToevoegen"));
    MIArchief = MenuHR->addAction(QStringLiteral("Medewerker naar archief zetten"), this, [this] { NaarArchief(); });
    MIArchief->setObjectName(QStringLiteral("MIArchief"));
    // The conditions are tested again at the click, since the state shown by the menu was set when
    // it opened.
    MIHistorie = MenuHR->addAction(QStringLiteral("Medewerker historie"), this, [this] {
        if (MedwHistorie && Hr() && CurrentId()) MedwHistorie(CurrentId());
    });
    MIHistorie->setObjectName(QStringLiteral("MIHistorie"));
    MenuHR->addSeparator();
    MIMIMStatHR = MenuHR->addAction(QStringLiteral("Medewerkers incidenten statistiek"), this, [this] {
        if (MIMStatistiek) MIMStatistiek(VanDate, TotDate);
    });
    MIMIMStatHR->setObjectName(QStringLiteral("MIMIMStatHR"));
    MenuHR->addSeparator();
    AddSortMenu(MenuHR, QStringLiteral("Sorteer op achteraam"));
    MenuHR->addSeparator();
    MIUrenReg = MenuHR->addAction(QStringLiteral("Medewerker urenregistratie"), this, [this] { ShowUrenReg(); });
    MIUrenReg->setObjectName(QStringLiteral("MIUrenReg"));
    // Makes an item that calls a hook with the current employee. It keeps a pointer to the hook
    // and not a copy, so a hook that is set after this frame was built still works. With an empty
    // hook or without a current row the click does nothing.
    auto hook = [this](const char* name, const QString& text, const std::function<void(int)>* fn) {
        QAction* a = MenuHR->addAction(text, this, [this, fn] {
            if (*fn && QMedw->Active() && !QMedw->IsEmpty()) (*fn)(CurrentId());
        });
        a->setObjectName(QLatin1String(name));
        return a;
    };
    MIVerlofBudget = hook("MIVerlofBudget", QStringLiteral("Medewerker verlofkaart budget"), &VerlofBudget);
    MIVerlofKaart = hook("MIVerlofKaart", QStringLiteral("Medewerker verlofkaart registraties"), &VerlofKaart);
    MIIntWerk = hook("MIIntWerk", QStringLiteral("Medewerker interne werkzaamheden"), &IntWerkBudget);
    MIIntWerkReg = hook("MIIntWerkReg", QStringLiteral("Medewerker interne werkzaamheden registraties"), &IntWerkKaart);
    // As hook, for windows that are not about one employee. These need no current row and so stay
    // usable with an empty list.
    auto catalogue = [this](const char* name, const QString& text, const std::function<void()>* fn) {
        QAction* a = MenuHR->addAction(text, this, [fn] {
            if (*fn) (*fn)();
        });
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // The separators that belong to optional items are kept in fields, so they can be hidden along
    // with those items.
    SepDecl = MenuHR->addSeparator();
    MIKMDecl = catalogue("MIKMDecl", QStringLiteral("KM-declaraties"), &KmDeclaraties);
    MIOnkostenDecl = catalogue("MIOnkostenDecl", QStringLiteral("Onkosten declaraties"), &OnkostenDeclaraties);
    SepCatalogi = MenuHR->addSeparator();
    MIDiplomas = catalogue("MIDiplomas", QStringLiteral("Diploma's/Certificaten beheren"), &DiplomasBeheren);
    MIRegistraties = catalogue("MIRegistraties", QStringLiteral("Medewerker registraties beheren"), &RegistratiesBeheren);
    MIExpertises = catalogue("MIExpertises", QStringLiteral("Medewerker expertises beheren"), &ExpertisesBeheren);
    MenuHR->addSeparator();
    MILogin = MenuHR->addAction(QStringLiteral("Login en activatie medewerker"), this, [this] { LoginEdit(); });
    MILogin->setObjectName(QStringLiteral("MILogin"));
    MILoginWeg = MenuHR->addAction(QStringLiteral("Verwijder login voor orvat"), this, [this] { LoginVerwijderen(); });
    MILoginWeg->setObjectName(QStringLiteral("MILoginWeg"));
    MenuHR->addSeparator();
    MIMail = MenuHR->addAction(QStringLiteral("Zend eMail naar medewerker"), this, [this] { MailMedw(); });
    MIMail->setObjectName(QStringLiteral("MIMail"));
    MIExport = MenuHR->addAction(QStringLiteral("Exporteer eMail adressen"), this, [this] { ExportEmail(); });
    MIExport->setObjectName(QStringLiteral("MIExport"));
    SepOverzichten = MenuHR->addSeparator();
    MIMedwOverzichten = hook("MIMedwOverzichten", QStringLiteral("Medewerkers overzichten"), &MedwOverzichten);
    MIHROverzichten = hook("MIHROverzichten", QStringLiteral("HR overzichten"), &HROverzichten);
    // The own reports are about the logged-in user, whatever row is current.
    auto eigen = [this](QMenu* menu, const char* name) {
        QAction* a = menu->addAction(QStringLiteral("Eigen medewerker overzichten"), this, [] {
            if (EigenOverzichten && FUser) EigenOverzichten(FUser->Ident());
        });
        a->setObjectName(QLatin1String(name));
        return a;
    };
    MIEigenOverzichten = eigen(MenuHR, "MIEigenOverzichten");

    // The shorter menu for users without the HR right. It offers the card, sorting and reports,
    // and nothing that changes an employee.
    MenuMw = new QMenu(this);
    MenuMw->setObjectName(QStringLiteral("MenuMw"));
    MIGegevens = MenuMw->addAction(QStringLiteral("Medewerker gegevens"), this, [this] {
        if (ShowCard && QMedw->Active() && !QMedw->IsEmpty()) ShowCard(*QMedw);
    });
    MIGegevens->setObjectName(QStringLiteral("MIGegevens"));
    AddSortMenu(MenuMw, QStringLiteral("Sorteer op achternaam"));
    MIMIMStat = MenuMw->addAction(QStringLiteral("Medewerkers incidenten statistiek"), this, [this] {
        if (MIMStatistiek) MIMStatistiek(VanDate, TotDate);
    });
    MIMIMStat->setObjectName(QStringLiteral("MIMIMStat"));
    MIExpFilter = MenuMw->addAction(QStringLiteral("Zoek medewerkers met expertiseprofiel"), this, [] {
        if (ZoekExpertiseProfiel) ZoekExpertiseProfiel();
    });
    MIExpFilter->setObjectName(QStringLiteral("MIExpFilter"));
    SepEigenMw = MenuMw->addSeparator();
    MIEigenMw = eigen(MenuMw, "MIEigenMw");

    // The menu of the archive: putting back and deleting are found here and not on the current
    // list, so an employee goes through the archive before being deleted.
    MenuArchief = new QMenu(this);
    MenuArchief->setObjectName(QStringLiteral("MenuArchief"));
    MITerug = MenuArchief->addAction(QStringLiteral("Medewerker terugzetten"), this, [this] { Terugzetten(); });
    MITerug->setObjectName(QStringLiteral("MITerug"));
    MIVerwijder = MenuArchief->addAction(QStringLiteral("Medewerker verwijderen"), this, [this] { Verwijderen(); });
    MIVerwijder->setObjectName(QStringLiteral("MIVerwijder"));
    AddSortMenu(MenuArchief, QStringLiteral("Sorteer op achternaam"));
    MIMailArchief = MenuArchief->addAction(QStringLiteral("Zend eMail naar medewerker"), this, [this] { MailMedw(); });
    MIMailArchief->setObjectName(QStringLiteral("MIMailArchief"));
    MIArchiefOverzicht = MenuArchief->addAction(QStringLiteral("Archief overzicht"), this, [] {
        if (ArchiefOverzicht) ArchiefOverzicht();
    });
    MIArchiefOverzicht->setObjectName(QStringLiteral("MIArchiefOverzicht"));

    // Sets up the menu just before it opens, because hooks, rights and the current row can differ
    // each time. Items without a hook are hidden; items that need a row are disabled when the list
    // is empty.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const bool rows = QMedw->Active() && !QMedw->IsEmpty();
        if (Hr()) {
            MIArchief->setEnabled(rows);
            MIHistorie->setVisible(bool(MedwHistorie));
            MIHistorie->setEnabled(rows);
            MIUrenReg->setVisible(bool(HoursCalendar));
            MIUrenReg->setEnabled(rows);
            const std::pair<QAction*, bool> hooked[] = {{MIVerlofBudget, bool(VerlofBudget)},
                                                        {MIVerlofKaart, bool(VerlofKaart)},
                                                        {MIIntWerk, bool(IntWerkBudget)},
                                                        {MIIntWerkReg, bool(IntWerkKaart)}};
            for (const auto& [item, set] : hooked) {
                item->setVisible(set);
                item->setEnabled(rows);
            }
            const std::pair<QAction*, bool> catalogues[] = {{MIDiplomas, bool(DiplomasBeheren)},
                                                             {MIRegistraties, bool(RegistratiesBeheren)},
                                                             {MIExpertises, bool(ExpertisesBeheren)}};
            // The separator shows if at least one of the three catalogues does, which avoids a
            // line with nothing behind it.
            bool anyCatalogue = false;
            for (const auto& [item, set] : catalogues) {
                item->setVisible(set);
                anyCatalogue = anyCatalogue || set;
            }
            SepCatalogi->setVisible(anyCatalogue);
            // Claims need three things: a hook that tells whether they are in use, the answer yes,
            // and the user's right. The tests run from left to right, so a missing hook or user
            // ends them without being called.
            const bool decl = InUseDecl && InUseDecl() && FUser && FUser->IsBevoegd(Recht::KostenKilometers);
            MIKMDecl->setVisible(decl && bool(KmDeclaraties));
            MIOnkostenDecl->setVisible(decl && bool(OnkostenDeclaraties));
            // This reads the state the two lines above have just set, so it has to come after
            // them.
            SepDecl->setVisible(MIKMDecl->isVisible() || MIOnkostenDecl->isVisible());
            MILogin->setVisible(bool(EditLogin));
            MILogin->setEnabled(rows);
            MIMail->setEnabled(rows);
            MIExport->setEnabled(rows);
            // There is a login to remove when strLogin says 'Ja'. The test on rows comes before
            // the field is read, which keeps an empty or closed list out of it; the field itself
            // exists in the HR select alone.
            MILoginWeg->setVisible(bool(BlockAccount) && rows &&
                                   QMedw->FieldByName(QStringLiteral("strLogin")).AsString() == QStringLiteral("Ja"));
            const bool eigen = bool(EigenOverzichten) && FUser && FUser->IsBevoegd(Recht::Medewerkerslijst48);
            MIMedwOverzichten->setVisible(bool(MedwOverzichten));
            MIMedwOverzichten->setEnabled(rows);
            MIHROverzichten->setVisible(bool(HROverzichten));
            MIHROverzichten->setEnabled(rows);
            MIMIMStatHR->setVisible(bool(MIMStatistiek));
            MIEigenOverzichten->setVisible(eigen);
            SepOverzichten->setVisible(MIMedwOverzichten->isVisible() || MIHROverzichten->isVisible() || eigen);
            // The position in the signal is relative to the grid's viewport, not to the grid with
            // its header, so the viewport does the conversion to the screen.
            MenuHR->popup(DBGrid1->viewport()->mapToGlobal(at));
        } else {
            MIGegevens->setVisible(bool(ShowCard));
            MIGegevens->setEnabled(rows);
            MIMIMStat->setVisible(bool(MIMStatistiek));
            MIExpFilter->setVisible(bool(ZoekExpertiseProfiel));
            const bool eigen = bool(EigenOverzichten) && FUser && FUser->IsBevoegd(Recht::Medewerkerslijst48);
            MIEigenMw->setVisible(eigen);
            SepEigenMw->setVisible(eigen);
            MenuMw->popup(DBGrid1->viewport()->mapToGlobal(at));
        }
    });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The archive tab is hidden for other users already; this keeps the menu away from them
        // whatever the tabs do.
        if (!Hr()) return;
        const bool rows = QMedw->Active() && !QMedw->IsEmpty();
        MITerug->setEnabled(rows);
        MIVerwijder->setEnabled(rows);
        MIMailArchief->setEnabled(rows);
        MIArchiefOverzicht->setVisible(bool(ArchiefOverzicht));
        MenuArchief->popup(DBGrid2->viewport()->mapToGlobal(at));
    });

    // --- the employee page ---
    TabMedw = new QWidget(pcMedewerkers);
    TabMedw->setObjectName(QStringLiteral("TabMedw"));
    auto* page = new QVBoxLayout(TabMedw);
    auto* header = new QHBoxLayout;
    BMedewerkers = new QPushButton(QStringLiteral("Medewerkers"), TabMedw);
    BMedewerkers->setObjectName(QStringLiteral("BMedewerkers"));
    BMedewerkers->setToolTip(QStringLiteral("Terug naar medewerkers"));
    header->addWidget(BMedewerkers);
    ENaam = new QLineEdit(TabMedw);
    ENaam->setObjectName(QStringLiteral("ENaam"));
    ENaam->setReadOnly(true);
    header->addWidget(ENaam, 1);
    page->addLayout(header);
    pcMedwTabs = new ui::TabPager(TabMedw);
    pcMedwTabs->setObjectName(QStringLiteral("pcMedw"));
    TabMedwGegevens = new QWidget(pcMedwTabs);
    TabMedwGegevens->setObjectName(QStringLiteral("TabMedwGegevens"));
    FrMedw1 = new TFrMedw(TabMedwGegevens);
    auto* tab = new QVBoxLayout(TabMedwGegevens);
    tab->setContentsMargins(0, 0, 0, 0);
    tab->addWidget(FrMedw1);
    pcMedwTabs->AddPage(TabMedwGegevens, QStringLiteral("Medewerker"));
    // A tab holding one frame, without margins.
    auto frameTab = [this](const char* name, QWidget* frame, const QString& caption) {
        auto* t = new QWidget(pcMedwTabs);
        t->setObjectName(QLatin1String(name));
        // The frame was made without a parent. Here it gets the tab as parent, which from then on
        // also destroys it.
        frame->setParent(t);
        auto* l = new QVBoxLayout(t);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(frame);
        pcMedwTabs->AddPage(t, caption);
        return t;
    };
    // Frames made without a parent, like this one, have to go through frameTab to get an owner.
    FrMedw_Ziek1 = new TFrMedw_Ziek;
    TabZiek = frameTab("TabZiek", FrMedw_Ziek1, QStringLiteral("Ziekmelding"));
    TabBib = new QWidget(pcMedwTabs);
    TabBib->setObjectName(QStringLiteral("TabBib"));
    FrBibliotheek1 = new TFrBibliotheek(TabBib);
    auto* bib = new QVBoxLayout(TabBib);
    bib->setContentsMargins(0, 0, 0, 0);
    bib->addWidget(FrBibliotheek1);
    pcMedwTabs->AddPage(TabBib, QStringLiteral("Documenten"));
    FrMedw_PG1 = new TFrMedw_PG;
    TabOverleg = frameTab("TabOverleg", FrMedw_PG1, QStringLiteral("Overleg"));
    FrMedw_WerkAfs1 = new TFrMedw_Werkafs;
    TabWerkAfs = frameTab("TabWerkAfs", FrMedw_WerkAfs1, QStringLiteral("Werkafspraken"));
    page->addWidget(pcMedwTabs, 1);
    connect(BMedewerkers, &QPushButton::clicked, this, [this] { BackToList(); });
    // Leaving a tab stops its frame, but only while the employee page is in use. Code that moves
    // to another tab on its own account turns Started_ off first and stops or starts the frames
    // itself.
    connect(pcMedwTabs, &ui::TabPager::pageLeft, this, [this](QWidget* p) {
        if (Started_ && pcMedewerkers->currentWidget() == TabMedw) StopTab(p);
    });
    // The counterpart for entering a tab, with the same two conditions. Without them a frame would
    // load during the building of the page or behind the list.
    connect(pcMedwTabs, &ui::TabPager::pageEntered, this, [this](QWidget* p) {
        if (Started_ && pcMedewerkers->currentWidget() == TabMedw) StartTab(p);
    });

    // The list goes in first and so is the page a new stack shows.
    pcMedewerkers->addWidget(TabMedewerkers);
    pcMedewerkers->addWidget(TabMedw);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcMedewerkers);
}

// Adds a submenu with the three orders to a menu. The actions of all menus end up in one list,
// three per menu and in the order first name, surname, team. SetSortType counts on that layout, so
// a fourth order or another sequence must be changed in both places.
QMenu* TFrMedewerkers::AddSortMenu(QMenu* menu, const QString& achternaam) {
    QMenu* sort = menu->addMenu(QStringLiteral("Sorteren/zoeken (team)"));
    sort->setObjectName(menu->objectName() + QStringLiteral("Sort"));
    SortMenus << sort;
    const QList<QPair<QString, TSortType>> items{{QStringLiteral("Sorteer op voornaam"), TSortType::Voornaam},
                                                 {achternaam, TSortType::Achternaam},
                                                 {QStringLiteral("Sorteer op team"), TSortType::Team}};
    for (const auto& [text, type] : items) {
        // The type is copied into a variable of its own, because the loop variable comes from a
        // structured binding, which cannot be captured by name in every C++ standard.
        QAction* a = sort->addAction(text, this, [this, t = type] { SetSortType(t); });
        a->setCheckable(true);
        a->setChecked(type == SortType);
        SortActions << a;
    }
    return sort;
}

namespace {
// The list is made at the first call, so another source file can register a page during start-up
// without depending on the order in which globals are created.
std::vector<TFrMedewerkers::MedwPage>& FrMedewerkersPages() {
    static std::vector<TFrMedewerkers::MedwPage> pages;
    return pages;
}
}  // namespace

// A page with a name that is already known replaces the earlier one in its place, so registering
// twice gives no double tab. Frames that have added their hosted pages do not notice later
// changes.
void TFrMedewerkers::RegisterPage(MedwPage page) {
    auto& pages = FrMedewerkersPages();
    for (MedwPage& p : pages)
        if (p.name == page.name) {
            p = std::move(page);
            return;
        }
    pages.push_back(std::move(page));
}

const std::vector<TFrMedewerkers::MedwPage>& TFrMedewerkers::Pages() { return FrMedewerkersPages(); }

// Puts the registered pages among the fixed tabs, once per frame: a second call finds Hosted
// filled and returns. Without registrations the tabs stay as the constructor made them.
void TFrMedewerkers::AddHostedPages() {
    if (!Hosted.empty() || Pages().empty()) return;
    // "Medewerker" stands at 0 and "Documenten" at 30: the registered pages go around them, so
    // "Documenten" is taken out and put back at its place.
    std::vector<const MedwPage*> order;
    // Pages without a factory are left out. The pointers refer to the shared list, so a factory
    // must not register pages while the loop below runs.
    for (const MedwPage& p : Pages())
        if (p.make) order.push_back(&p);
    // The stable sort keeps pages with the same position in the order of registration.
    std::stable_sort(order.begin(), order.end(), [](const MedwPage* a, const MedwPage* b) { return a->position < b->position; });
    pcMedwTabs->removeTab(pcMedwTabs->IndexOf(TabBib));
    bool bib = false;
    for (const MedwPage* p : order) {
        // "Documenten" goes in before the first page at 30 or higher. With positions 10, 20 and 40
        // the result is 10, 20, "Documenten", 40; a page at exactly 30 comes after it.
        if (!bib && p->position >= 30) {
            pcMedwTabs->AddPage(TabBib, QStringLiteral("Documenten"));
            bib = true;
        }
        auto* tab = new QWidget(pcMedwTabs);
        tab->setObjectName(p->name);
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        // The factory gets the tab as parent and returns the widget with its start and stop
        // functions. The widget may be missing, in which case the tab stays empty.
        MedwPart part = p->make(tab);
        if (part.widget) l->addWidget(part.widget);
        pcMedwTabs->AddPage(tab, p->caption);
        // A right of 0 means that no right is needed, and a page without inUse counts as in use.
        // This is decided once, at this moment; a later change of rights does not alter the tabs.
        pcMedwTabs->SetPageVisible(tab, (!p->right || (FUser && FUser->IsBevoegd(p->right))) && (!p->inUse || p->inUse()));
        // The part is moved into Hosted last, since its widget was still needed above.
        Hosted.push_back({tab, std::move(part)});
    }
    // If all positions are below 30 the loop never put the tab back, so it goes at the end here.
    if (!bib) pcMedwTabs->AddPage(TabBib, QStringLiteral("Documenten"));
    // Taking out and adding tabs can move the current one, so the first tab is chosen again.
    pcMedwTabs->SetCurrentPage(TabMedwGegevens);
}

// The one test for employee administration, used by the select, the tabs, the menus and the
// actions. Without a logged-in user it is false.
bool TFrMedewerkers::Hr() const { return FUser && FUser->IsBevoegd(Recht::Organisatiebeheer); }

// Gives 0 for a closed or empty list. The callers take 0 as no employee, so an Ident of 0 could
// not be opened.
int TFrMedewerkers::CurrentId() const {
    return QMedw->Active() && !QMedw->IsEmpty() ? QMedw->FieldByName(kFrMedewerkersIdent).AsInteger() : 0;
}

// Gives the query its connection, sets up the frames of the employee page and fits tabs and
// columns to the rights of the user. No list is loaded yet; OnActivate does that.
void TFrMedewerkers::OnInit() {
    if (FData) QMedw->SetConnection(&FData->DBConnection);
    // The statistics cover the previous month by default. On 31 March addMonths gives the last day
    // of February; taking day 1 of that month and then a month further less one day gives 1 to 28
    // February, or 29 in a leap year.
    const QDate first = QDate::currentDate().addMonths(-1);
    VanDate = QDate(first.year(), first.month(), 1);
    TotDate = VanDate.addMonths(1).addDays(-1);
    // The frame gets a function to reload the list, so changes on the employee page show up there
    // with the cursor on the given employee.
    FrMedw1->Init(false, [this](int Id) { LoadList(Id); });
    FrBibliotheek1->Init(5, 1, 17, false, 2);
    AddHostedPages();
    FrMedw_Ziek1->Init(false);
    FrMedw_PG1->Init(false);
    FrMedw_WerkAfs1->Init(false);
    const bool hr = Hr();
    // The meetings need two rights, the one for HR and the one for employees.
    pcMedwTabs->SetPageVisible(TabOverleg, hr && FUser && FUser->IsBevoegd(Recht::Medewerkers));
    PCAllMedw->SetPageVisible(TabArchief, hr);
    // Without the archive one tab is left, so the tab bar itself goes too.
    PCAllMedw->tabBar()->setVisible(hr);
    for (int c = 0; c < DBGrid1->ColumnCount(); ++c) {
        const QString f = DBGrid1->Column(c).fieldName;
        // The four fields named here are the ones the narrow select of ListSql supplies for the
        // grid. A column added for all users has to be added in both places.
        bool visible = hr || f == QStringLiteral("tmnaam") || f == QStringLiteral("longname") ||
                       f == QStringLiteral("EMailWerk") || f == QStringLiteral("TelWerk");
        // When no regions are in use, region and access group are hidden for HR users as well.
        if ((f == QStringLiteral("Regio") || f == QStringLiteral("Groep")) && FObj_Regio && !FObj_Regio->RegiosExists())
            visible = false;
        DBGrid1->setColumnHidden(c, !visible);
    }
    // This sets the check marks and titles. On a first call the query is still closed, so it does
    // not load the list.
    SetSortType(TSortType::Team);
    pcMedewerkers->setCurrentWidget(TabMedewerkers);
    PCAllMedw->SetCurrentPage(TabHuidige);
}

// Makes the order current in every sort menu and reloads an open list, because the order is part
// of the select. LoadList puts the cursor back on the same employee.
void TFrMedewerkers::SetSortType(TSortType Sort) {
    SortType = Sort;
    const int index = Sort == TSortType::Voornaam ? 0 : (Sort == TSortType::Achternaam ? 1 : 2);
    // The actions lie in groups of three, so the remainder gives the order within a menu: action 4
    // is the surname item of the second menu, as 4 % 3 is 1.
    for (int i = 0; i < SortActions.size(); ++i) SortActions.at(i)->setChecked(i % 3 == index);
    const QString caption = Sort == TSortType::Voornaam     ? QStringLiteral("Sorteren/zoeken (voornaam)")
                            : Sort == TSortType::Achternaam ? QStringLiteral("Sorteren/zoeken (achternaam)")
                                                            : QStringLiteral("Sorteren/zoeken (team)");
    for (QMenu* m : SortMenus) m->setTitle(caption);
    if (QMedw->Active()) LoadList();
}

// Fills both region boxes from the region object, which also tells which entry is current, so the
// two lists show the same region. With one entry or none there is nothing to choose and the bars
// are hidden.
void TFrMedewerkers::FillRegios() {
    if (!FObj_Regio) return;
    QStringList regios;
    const int index = FObj_Regio->Fill(regios);
    for (QComboBox* c : {cbRegios, cbRegios2}) {
        c->clear();
        c->addItems(regios);
        c->setCurrentIndex(index);
    }
    PRegio1->setVisible(regios.size() > 1);
    PRegio2->setVisible(regios.size() > 1);
}

void TFrMedewerkers::RegioChosen(int Index) {
    if (!FObj_Regio) return;
    // The region is set first: FillRegios reads the index back for both boxes and the select takes
    // its region filter from the same object.
    FObj_Regio->SetIndex(Index);
    FillRegios();
    LoadList();
}

// Switches between current and archived employees with a filter on the query that is already open,
// without a new select. That is why the HR select does not leave out inactive rows. A failure is
// logged and the rest still runs, so the search bars and regions are brought up to date
// regardless.
void TFrMedewerkers::ShowArchive(bool Archive) {
    // The bars close first, so that the new list's filter becomes their base.
    FrSearch1->Stop();
    FrSearch2->Stop();
    try {
        QMedw->SetFilter(Archive ? QStringLiteral("Active=0") : QStringLiteral("Active<>0"));
        QMedw->SetFiltered(true);
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFrMedewerkers.ShowArchive>: ") + QString::fromUtf8(e.what()));
    }
    // Both bars take the new filter as their base, so clearing a search later returns to this list
    // and not to all employees.
    FrSearch1->SaveFilter();
    FrSearch2->SaveFilter();
    FillRegios();
    (Archive ? DBGrid2 : DBGrid1)->setFocus();
}

// Runs the select again and puts the cursor on LocateId or, with 0, on the employee that was
// current. An error ends up in the log, not with the caller, so a caller that needs the row has to
// check CurrentId afterwards.
void TFrMedewerkers::LoadList(int LocateId) {
    if (!FData) return;
    // The current Ident has to be read before the new select replaces the rows.
    const int keep = LocateId ? LocateId : CurrentId();
    try {
        FData->SetSQL(*QMedw, ListSql(Hr(), SortType));
        // A new select brings in active and archived rows together, so the filter is set again.
        // Users without the HR right get the current list whatever tab is chosen.
        ShowArchive(PCAllMedw->CurrentPage() == TabArchief && Hr());
        if (keep) QMedw->Locate(kFrMedewerkersIdent, keep);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFrMedewerkers.LoadList>: ") + QString::fromUtf8(e.what()));
    }
}

// On entry the frame returns to the current list and the first tab and loads the rows. On leaving
// it stops what is running and closes the query.
void TFrMedewerkers::OnActivate(bool active) {
    if (active) {
        FillRegios();
        pcMedewerkers->setCurrentWidget(TabMedewerkers);
        PCAllMedw->SetCurrentPage(TabHuidige);
        pcMedwTabs->SetCurrentPage(TabMedwGegevens);
        LoadList();
        DBGrid1->setFocus();
        // Started_ goes on last, so the tab changes above do not set off handlers on a list that
        // is not loaded yet.
        Started_ = true;
        return;
    }
    // The open frame is stopped while the stack still shows the employee page and the query is
    // still open; both are given up after it.
    if (Started_ && pcMedewerkers->currentWidget() == TabMedw) StopTab(pcMedwTabs->CurrentPage());
    pcMedewerkers->setCurrentWidget(TabMedewerkers);
    Started_ = false;
    QMedw->Close();
}

// Loads the frame of one tab for the current employee, and nothing without one. The fixed tabs and
// the hosted pages are different widgets, so one call starts one frame at the most.
void TFrMedewerkers::StartTab(QWidget* page) {
    const int id = CurrentId();
    if (!id) return;
    if (page == TabMedwGegevens) FrMedw1->Start(id);
    if (page == TabBib) FrBibliotheek1->Start(id, QMedw->FieldByName(QStringLiteral("longname")).AsString());
    for (const HostedPage& h : Hosted)
        if (page == h.tab && h.part.start) h.part.start(id);
    if (page == TabZiek) FrMedw_Ziek1->Start(id);
    if (page == TabOverleg) FrMedw_PG1->Start(id);
    if (page == TabWerkAfs) FrMedw_WerkAfs1->Start(id);
}

// The mirror of StartTab, to be kept equal to it: a tab added to one belongs in the other. It does
// not look at the current employee, so a frame can also be stopped when the list has become empty.
void TFrMedewerkers::StopTab(QWidget* page) {
    if (page == TabMedwGegevens) FrMedw1->Stop();
    if (page == TabBib) FrBibliotheek1->Stop();
    for (const HostedPage& h : Hosted)
        if (page == h.tab && h.part.stop) h.part.stop();
    if (page == TabZiek) FrMedw_Ziek1->Stop();
    if (page == TabOverleg) FrMedw_PG1->Stop();
    if (page == TabWerkAfs) FrMedw_WerkAfs1->Stop();
}

// The conditions of the menu are repeated here, so a call from elsewhere without a row, hook or
// right does nothing.
void TFrMedewerkers::ShowUrenReg() {
    if (!CurrentId() || !HoursCalendar || !Hr()) return;
    HoursCalendar(CurrentId());
}

// Opens the employee page for HR users; others get the card, if there is one, and stay in the
// list.
void TFrMedewerkers::OpenMedw() {
    if (!CurrentId()) return;
    if (!Hr()) {
        if (ShowCard) ShowCard(*QMedw);
        return;
    }
    // With Started_ off the tab change gives no start of its own, and the explicit StartTab does
    // it once. Relying on the signal would not do: if "Medewerker" is already the current tab,
    // nothing changes and nothing would start.
    Started_ = false;
    ENaam->setText(QMedw->FieldByName(QStringLiteral("longname")).AsString());
    pcMedewerkers->setCurrentWidget(TabMedw);
    pcMedwTabs->SetCurrentPage(TabMedwGegevens);
    StartTab(TabMedwGegevens);
    Started_ = true;
}

// Stops the current tab and then goes back to the first one with Started_ off, so that no frame
// starts behind the list. The next employee therefore opens on "Medewerker".
void TFrMedewerkers::BackToList() {
    if (pcMedewerkers->currentWidget() != TabMedw) return;
    StopTab(pcMedwTabs->CurrentPage());
    Started_ = false;
    pcMedwTabs->SetCurrentPage(TabMedwGegevens);
    pcMedewerkers->setCurrentWidget(TabMedewerkers);
    Started_ = true;
}

void TFrMedewerkers::Toevoegen() {
    if (!Hr()) return;
    // A search that is still on could hide the new employee, so it stops before the insert and is
    // started again on the key after the reload.
    FrSearch1->Stop();
    const int id = FrMedw1->Insert();
    if (!id) return;
    LoadList(id);
    FrSearch1->ReStart(kFrMedewerkersIdent);
    // The new employee may fall outside the list, for instance through the region filter, or the
    // reload may have failed. The cursor is then on someone else, who must not be opened in place
    // of the new one.
    if (CurrentId() != id) return;
    OpenMedw();
    // The page's own tab change stops "Gegevens" and starts "Personalia".
    FrMedw1->SetPersonalia();
}

void TFrMedewerkers::NaarArchief() {
    if (!Hr() || !CurrentId()) return;
    // The Ident is taken beforehand, since it is still needed after Archief has worked on the row.
    // The document rights go only when the employee really was archived; a refusal leaves rights
    // and list as they are.
    const int id = CurrentId();
    if (FrMedw1->Archief(*QMedw)) {
        TFEditBibRecht::DelMedw(id);
        LoadList();
    }
}

void TFrMedewerkers::Terugzetten() {
    if (!Hr() || !CurrentId()) return;
    // The list is reloaded after a successful return. The employee then falls outside the archive
    // filter. The document rights that archiving took away are not given back here.
    if (FrMedw1->Terug(*QMedw)) LoadList();
}

// The list is reloaded whether or not the employee was deleted, so it shows what the table holds
// in both cases.
void TFrMedewerkers::Verwijderen() {
    if (!Hr() || !CurrentId()) return;
    FrMedw1->Delete(*QMedw);
    LoadList();
}

// The login window works on the list's own query, positioned on the employee. The reload
// afterwards refreshes the login columns and keeps the cursor on the same row.
void TFrMedewerkers::LoginEdit() {
    if (!Hr() || !CurrentId() || !EditLogin) return;
    EditLogin(*QMedw);
    LoadList();
}

void TFrMedewerkers::LoginVerwijderen() {
    if (!Hr() || !CurrentId() || !BlockAccount) return;
    // Any answer other than 6 leaves the login and the document rights untouched.
    if (FMess->Message(QStringLiteral("Login-gegevens van de medewerker verwijderen?"), 3, 1) != 6) return;
    // The Ident is kept for the reload, so the cursor returns to this employee even if
    // BlockAccount moves the query.
    const int id = CurrentId();
    TFEditBibRecht::DelMedw(id);
    BlockAccount(*QMedw);
    LoadList(id);
}

// Serves the current list and the archive. The narrow select has no field EMail, so the test on Hr
// also keeps this from reading a field that is not there.
void TFrMedewerkers::MailMedw() {
    if (!Hr() || !CurrentId()) return;
    if (!FEmail) FEmail = new TFEmail;
    FEmail->OpenMail(QMedw->FieldByName(QStringLiteral("EMail")).AsString());
}

// Hands the open list to the export with the names of the fields for first name, middle part,
// surname and address. The window is made at first use and kept for later exports.
void TFrMedewerkers::ExportEmail() {
    if (!Hr() || !QMedw->Active()) return;
    if (!FExportEmail) FExportEmail = new TFExportEmail;
    // The export can fail in the middle. The cause goes to the log and the user gets a short
    // message, so the failure does not pass unnoticed.
    try {
        FExportEmail->ExportEmail(*QMedw, QStringLiteral("eMailadressen medewerkers"), QStringLiteral("RoepNaam"),
                                  QStringLiteral("NaamTV"), QStringLiteral("Naam"), QStringLiteral("eMail"), false);
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFrMedewerkers.ExportEmail>: ") + QString::fromUtf8(e.what()));
        FMess->Message(QStringLiteral("De eMail adressen zijn niet geëxporteerd."), 1);
    }
}
