// TFrAllClients: the clients tab.
#include "clients/lists/fr_all_clients.h"

#include "clients/dossier/client_dossier.h"
#include "clients/dossier_parts/alerts.h"
#include "clients/dossier_parts/edit_pp.h"
#include "clients/dossier_parts/show_hist.h"
#include "clients/lists/client_list_sql.h"
#include "clients/record/edit_client.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/obj_clients.h"
#include "core/data/rights.h"
#include "core/ui/sel_dienst.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "documents/export_email.h"
#include "documents/mail/email.h"
#include "documents/portal/client_portaal.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid column, the row lookups and the restart of the search all use this one name, so it has
// to stay equal to the column name in the list query.
const QString kFrAllClientsClIdent = QStringLiteral("clIdent");

// The service columns of the grid, left to right, with their products.
struct ServiceColumn {
    // The column name in the query result and in the grid; ColumnProduct compares it with the
    // clicked column to find the product.
    const char* field;
    const char* title;
    int product;
};
// The array order is only the order on screen; the product numbers are not sequential, so a
// position here must never be used as a product. A click on "strAlg", the fifth entry, gives
// product 7.
const ServiceColumn kServiceColumns[] = {
    {"strOZL", "OZL", 0},   {"strOMD", "OMD", 6},       {"strCon", "Contract", 1},    {"strJob", "Job", 2},
    {"strAlg", "Traject", 7}, {"strUWV", "UWV", 3},     {"strUWVJob", "UWV Job", 5},  {"strPPT", "Project", 4},
};

// The history line of a removal from a service other than projects.
QString RemovedText(int product) {
    // Product 4 has no line here because RemoveProject writes its own, with the project name in
    // it. RemoveService calls this just for 0 to 3 and 5 to 7, which all have a text.
    switch (product) {
    case 0: return QStringLiteral("Cliënt is verwijderd uit de dienst 'OZL'.");
    case 1: return QStringLiteral("Cliënt is verwijderd uit de dienst 'Contract'.");
    case 2: return QStringLiteral("Cliënt is verwijderd uit de dienst 'Jobcoaching'.");
    case 3: return QStringLiteral("Cliënt is verwijderd uit de dienst 'UWV re-integratie'.");
    case 5: return QStringLiteral("Cliënt is verwijderd uit de dienst 'UWV jobcoaching'.");
    case 6: return QStringLiteral("Cliënt is verwijderd uit de dienst 'OMD'.");
    case 7: return QStringLiteral("Cliënt is verwijderd uit de dienst 'Algemeen traject'.");
    default: return {};
    }
}

// The codes are stored as item data in cbClientFilter and handed to the filter builder. Code 4 is
// special: ApplyFilters answers it by switching the list to archived clients, which needs another
// query and not just another filter.
QString KindText(int code) {
    switch (code) {
    case 0: return QStringLiteral("Primaire cliënten");
    case 1: return QStringLiteral("Secundaire cliënten");
    case 2: return QStringLiteral("Alle eigen cliënten");
    case 3: return QStringLiteral("Alle cliënten");
    case 4: return QStringLiteral("Cliënten archief");
    default: return {};
    }
}

QString KindCaption(int code) {
    switch (code) {
    case 0: return QStringLiteral(" Eigen cliënten gegevens");
    case 1: return QStringLiteral(" Niet 1ste verantwoordelijke cliënten gegevens");
    case 2: return QStringLiteral(" Alle eigen cliënten gegevens");
    case 3: return QStringLiteral(" Alle cliënten gegevens");
    case 4: return QStringLiteral(" Cliënten archief");
    default: return {};
    }
}

// A code without a case gives an empty item text, so a new phase code in Fases() needs a line here
// too.
QString FrAllClientsFaseText(int code) {
    switch (code) {
    case 7: return QStringLiteral("Actueel (intake + aanvraag + actief)");
    case 8: return QStringLiteral("Niet Actueel");
    case 6: return QStringLiteral("Alle fases");
    default: return {};
    }
}

// Without a user object every right is refused.
bool FrAllClientsRight(int recht) { return FUser && FUser->IsBevoegd(recht); }

QString FrAllClientsWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Both texts go in with a single arg call, so a percent sign with a digit inside one of them is
// not taken for a place marker.
void FrAllClientsLog(const QString& method, const QString& message) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrAllClients.%1>: %2").arg(method, message));
}

// Makes the shared window or helper on first use and stores it in the global through the
// reference, so later callers, here or elsewhere, get the same object. Nothing in this frame
// deletes it, and callbacks given to it must allow for the frame being gone.
template <class T>
T* FrAllClientsInstance(T*& global) {
    if (!global) global = new T;
    return global;
}

}  // namespace

// Builds the widgets, menus and signal connections only. The query gets its connection in OnInit
// and its statement in RefreshList, so nothing here may rely on data or on the global objects
// being present.
TFrAllClients::TFrAllClients(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrAllClients"));
    QClients = new db::Query(this);
    QClients->setObjectName(QStringLiteral("QClients"));
    DSClients.SetDataSet(QClients);

    // The two pages are the list and the dossier of one client. The current page is the only
    // record of which one is open; DossierShown reads it back.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabList = new QWidget(PageControl1);
    TabList->setObjectName(QStringLiteral("TabList"));
    TabDossier = new QWidget(PageControl1);
    TabDossier->setObjectName(QStringLiteral("TabDossier"));
    PageControl1->addWidget(TabList);
    PageControl1->addWidget(TabDossier);
    FrClientDossier1 = new TFrClientDossier(TabDossier);
    auto* dl = new QVBoxLayout(TabDossier);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(FrClientDossier1);

    LCaption = new QLabel(TabList);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    QFont bold = LCaption->font();
    bold.setBold(true);
    LCaption->setFont(bold);
    // The boxes stay empty here: OnInit fills kind, service and phase, and FillRegio refills the
    // regions at each activation.
    cbClientFilter = new QComboBox(TabList);
    cbClientFilter->setObjectName(QStringLiteral("cbClientFilter"));
    cbDienst = new QComboBox(TabList);
    cbDienst->setObjectName(QStringLiteral("cbDienst"));
    cbFase = new QComboBox(TabList);
    cbFase->setObjectName(QStringLiteral("cbFase"));
    cbRegio = new QComboBox(TabList);
    cbRegio->setObjectName(QStringLiteral("cbRegio"));
    LAantal = new QLabel(TabList);
    LAantal->setObjectName(QStringLiteral("LAantal"));
    BHelp = new QToolButton(TabList);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help"));
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Basis#Clienten"));
    });

    FrSearch1 = new TFrSearch(TabList);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    DBGrid1 = new ui::DBGrid(TabList);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSClients);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    FrSearch1->AttachGrid(DBGrid1);
    DBGrid1->AddColumn(QStringLiteral("AlertStr"), QStringLiteral(" "), 15, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("clName"), QStringLiteral("Naam"), 200);
    DBGrid1->AddColumn(QStringLiteral("GebDatum"), QStringLiteral("Geb. datum"), 80, {}, ui::ListDateFormat());
    DBGrid1->AddColumn(QStringLiteral("BSN"), QStringLiteral("BSN"), 80);
    DBGrid1->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"), 120);
    for (const ServiceColumn& c : kServiceColumns)
        DBGrid1->AddColumn(QLatin1String(c.field), QString::fromUtf8(c.title), 70, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("Kenmerk"), QStringLiteral("Filter-kenmerk1"), 100);
    DBGrid1->AddColumn(QStringLiteral("Kenmerk2"), QStringLiteral("Filter-kenmerk2"), 100);
    DBGrid1->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 100);
    DBGrid1->AddColumn(kFrAllClientsClIdent, QStringLiteral("Cliëntnr."), 60, Qt::AlignRight | Qt::AlignVCenter);
    // The colour follows the mark in the cell: "!" gives amber, "-" gives green, and anything
    // else, an empty cell included, gets the page colour so that the cell does not stand out.
    DBGrid1->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        const QString field = DBGrid1->Column(column).fieldName;
        if (field == QLatin1String("AlertStr")) {
            const QString mark = DBGrid1->Value(row, field).toString();
            // Windows colours 1362923 (amber) and 16576996 (the page colour).
            style.background = mark == QLatin1String("!")   ? QColor(235, 203, 20)
                               : mark == QLatin1String("-") ? QColor(0, 128, 0)
                                                            : QColor(228, 241, 252);
            style.foreground = Qt::white;
            style.bold = true;
        }
    });

    // The list menu and the archive menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Ties a menu item to a method without arguments. The handler catches standard exceptions and
    // logs them, because Qt does not support exceptions that leave a slot and pass through its
    // event loop.
    auto add = [this](QMenu* menu, const char* name, const QString& text, void (TFrAllClients::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                FrAllClientsLog(QStringLiteral("Menu"), FrAllClientsWhat(e));
            }
        });
        return a;
    };
    miAddClient = add(PopupMenu1, "miAddClient", QStringLiteral("Cliënt toevoegen"), &TFrAllClients::AddClient);
    miEditClient = add(PopupMenu1, "miEditClient", QStringLiteral("Cliëntgegevens wijzigen"), &TFrAllClients::EditClient);
    miMoveRegio = add(PopupMenu1, "miMoveRegio", QStringLiteral("Cliënt naar een andere regio overzetten"),
                      &TFrAllClients::MoveToRegio);
    miArchive = add(PopupMenu1, "miArchive", QStringLiteral("Cliënt naar het archief zetten"), &TFrAllClients::SetArchived);
    miDelete = add(PopupMenu1, "miDelete", QStringLiteral("Cliënt verwijderen uit orvat"), &TFrAllClients::DeleteClient);
    PopupMenu1->addSeparator();
    miAddDienst = add(PopupMenu1, "miAddDienst", QStringLiteral("Dienst toevoegen aan een cliënt"), &TFrAllClients::AddService);
    miDelDienst = add(PopupMenu1, "miDelDienst", QStringLiteral("Dienst verwijderen bij een cliënt"),
                      &TFrAllClients::RemoveService);
    PopupMenu1->addSeparator();
    miSort = PopupMenu1->addMenu(QStringLiteral("Sorteren/zoeken (achternaam)"));
    miSort->setObjectName(QStringLiteral("miSort"));
    auto* sortGroup = new QActionGroup(this);
    // The number is the SortType value, not the position: surname comes first in the menu but has
    // type 1. It is kept as the action's data, which SetSort uses to put the check mark.
    const std::pair<const char*, int> sorts[] = {{"Sorteer op achternaam", 1}, {"Sorteer op voornaam", 0},
                                                 {"Sorteer op filter-kenmerk", 2}, {"Sorteer op filter-kenmerk2", 3}};
    for (const auto& [text, type] : sorts) {
        QAction* a = miSort->addAction(QString::fromUtf8(text));
        a->setObjectName(QStringLiteral("miSort%1").arg(type));
        a->setCheckable(true);
        a->setData(type);
        sortGroup->addAction(a);
        const int t = type;
        connect(a, &QAction::triggered, this, [this, t] { SetSort(t); });
        SortItems << a;
    }
    // The first item is surname, type 1, which matches the SortType that OnInit sets. Changing the
    // order of the array means changing one of the two.
    SortItems.first()->setChecked(true);
    miHist = add(PopupMenu1, "miHist", QStringLiteral("Cliënt historie"), &TFrAllClients::ClientHistory);
    miWeekReg = add(PopupMenu1, "miWeekReg", QStringLiteral("Groepsactiviteiten-registratie  voor alle clienten"),
                    &TFrAllClients::WeekRegAll);
    miMail = add(PopupMenu1, "miMail", QStringLiteral("Zend eMail naar Cliënt(en)"), &TFrAllClients::MailClient);
    miExport = add(PopupMenu1, "miExport", QStringLiteral("Exporteer eMail adressen"), &TFrAllClients::ExportEmail);
    PopupMenu1->addSeparator();
    miRefresh = add(PopupMenu1, "miRefresh", QStringLiteral("Vernieuwen"), &TFrAllClients::RefreshList);
    // The delete item depends on the current client, so it is worked out each time the menu opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFrAllClients::ListMenuShow);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    miEditClient2 = add(PopupMenu2, "miEditClient2", QStringLiteral("Clientgegevens wijzigen"), &TFrAllClients::EditClient);
    miMoveRegio2 = add(PopupMenu2, "miMoveRegio2", QStringLiteral("Cliënt naar een andere regio overzetten"),
                       &TFrAllClients::MoveToRegio);
    miRestore = add(PopupMenu2, "miRestore", QStringLiteral("Client terugzetten vanuit het archief"), &TFrAllClients::Restore);
    miDelete2 = add(PopupMenu2, "miDelete2", QStringLiteral("Client verwijderen uit orvat"), &TFrAllClients::DeleteClient);
    miDelDienst2 = add(PopupMenu2, "miDelDienst2", QStringLiteral("Dienst verwijderen bij een cliënt"),
                       &TFrAllClients::RemoveService);
    PopupMenu2->addSeparator();
    // The same submenu object hangs in both menus, so its title and check mark are the same in the
    // normal list and in the archive.
    PopupMenu2->addMenu(miSort);
    miHist2 = add(PopupMenu2, "miHist2", QStringLiteral("Cliënt historie"), &TFrAllClients::ClientHistory);
    miMail2 = add(PopupMenu2, "miMail2", QStringLiteral("Zend eMail naar Cliënt(en)"), &TFrAllClients::MailClient);
    PopupMenu2->addSeparator();
    miRefresh2 = add(PopupMenu2, "miRefresh2", QStringLiteral("Vernieuwen"), &TFrAllClients::RefreshList);

    // The menu is chosen at the moment of the click, from Archive, so a mode change needs no
    // reconnecting. For a scroll area Qt gives the position in viewport coordinates, hence the
    // mapping through the viewport.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        (Archive ? PopupMenu2 : PopupMenu1)->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) CellClicked(index.row(), index.column());
    });
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] { RowDoubleClicked(); });
    // Typing in the grid searches the field that belongs to the sort key: with SortType 1 it looks
    // in AchterNaam. The array order must follow the key numbers, and the bound keeps the index
    // within its four entries.
    connect(DBGrid1, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        static const char* const fields[] = {"RoepNaam", "AchterNaam", "Kenmerk", "Kenmerk2"};
        if (FCvsComProc && QClients->Active())
            FCvsComProc->SearchOnChar(*QClients, QLatin1String(fields[qBound(0, SortType, 3)]), text);
    });
    // The activated signal comes from a choice by the user, not from setCurrentIndex. The Choose
    // methods and OnInit can therefore set these boxes without starting a filter run, and must
    // leave applying it to their caller.
    for (QComboBox* box : {cbClientFilter, cbDienst, cbFase})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] {
            try {
                ApplyFilters();
            } catch (const std::exception& e) {
                FrAllClientsLog(QStringLiteral("ApplyFilters"), FrAllClientsWhat(e));
            }
        });
    // The index is a position in the list that FObj_Regio filled, so it goes back to that object,
    // which turns it into a region id. RegioId is the region of the last load; choosing the same
    // one again does not query. While FillRegio rebuilds the box, filling_ blocks this handler.
    connect(cbRegio, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (!FObj_Regio || filling_) return;
        FObj_Regio->SetIndex(index);
        if (FObj_Regio->GetRegioId() != RegioId) RefreshList();
    });

    auto* filters = new QHBoxLayout;
    filters->addWidget(LCaption);
    filters->addStretch();
    filters->addWidget(cbRegio);
    filters->addWidget(cbClientFilter);
    filters->addWidget(cbDienst);
    filters->addWidget(cbFase);
    filters->addWidget(BHelp);
    auto* ll = new QVBoxLayout(TabList);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addLayout(filters);
    ll->addWidget(FrSearch1);
    ll->addWidget(DBGrid1, 1);
    ll->addWidget(LAantal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
}

// The query is a child object and is deleted later, by the QObject destructor. The data source
// lets go of it here, while both still exist.
TFrAllClients::~TFrAllClients() { DSClients.SetDataSet(nullptr); }

bool TFrAllClients::Allowed() const { return FrAllClientsRight(Recht::Clientlijsten); }

// Puts the frame in its starting state: connection, boxes, rights and sort key. No rows are
// loaded; the query stays closed and the pages hidden until OnActivate.
void TFrAllClients::OnInit() {
    if (FData) QClients->SetConnection(&FData->DBConnection);
    // The period is the whole previous month. On 31 March 2024 addMonths(-1) gives 29 February, so
    // VanDate becomes 1 February; a month further less one day makes TotDate 29 February.
    const QDate first = QDate::currentDate().addMonths(-1);
    VanDate = QDate(first.year(), first.month(), 1);
    TotDate = VanDate.addMonths(1).addDays(-1);
    // The order of this list is the order of the items in cbDienst, because ApplyFilters and
    // ChooseDienst translate between product and item by position. The value 100 stands for all
    // services; as the first entry it is the starting choice.
    Products = {100, 0, 6, 1, 2, 7, 3, 5, 4, 99};
    cbDienst->clear();
    for (int p : Products)
        cbDienst->addItem(p == 100 ? QStringLiteral("Alle Diensten") : TFCvsComProc::ProductToStr(p), p);
    cbDienst->setCurrentIndex(0);
    Archive = false;
    RegioId = -1;

    // The dossier frame keeps this callback to return to the list. The guarded pointer turns null
    // when this frame is destroyed, so a late call does nothing.
    QPointer<TFrAllClients> self(this);
    FrClientDossier1->Init([self] {
        if (self) self->ShowList();
    });
    PageControl1->setCurrentWidget(TabList);

    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    // Only a user who may see all clients gets "Alle cliënten" and the archive. The first code is
    // the starting choice: 3 for that user, 2 for others. ApplyFilters also falls back on it when
    // the box has no valid item.
    kinds_ = FObj_Clients->Is_AllClients() ? QList<int>{3, 2, 0, 1, 4} : QList<int>{2, 0, 1};
    cbClientFilter->clear();
    for (int k : kinds_) cbClientFilter->addItem(KindText(k), k);
    cbClientFilter->setCurrentIndex(0);
    cbFase->clear();
    for (int f : Fases()) cbFase->addItem(FrAllClientsFaseText(f), f);
    cbFase->setCurrentIndex(0);
    // The program block makes the regions; without them the list holds no client.
    if (FObj_Regio) FObj_Regio->Init();
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(QStringLiteral("Regio")), !FObj_Regio || !FObj_Regio->RegiosExists());

    const bool rights = Allowed();
    // These items follow the right once, at start. The methods behind most of them test Allowed()
    // again, and miDelete is set anew by ListMenuShow because it also depends on the client.
    for (QAction* a : {miAddClient, miDelete, miAddDienst, miDelDienst, miArchive, miMoveRegio, miDelete2, miDelDienst2,
                       miMoveRegio2})
        a->setEnabled(rights);
    SortType = 1;
    PageControl1->hide();
}

// Rebuilds the region box from FObj_Regio and restores the index it returns. With a single region
// there is nothing to choose or to move to, so the box and both move items are hidden; from two
// regions on they appear.
void TFrAllClients::FillRegio() {
    if (!FObj_Regio) return;
    QStringList regios;
    // Must be set before the box is cleared and reset after the index is set, so that the rebuild
    // is not taken for a choice of region.
    filling_ = true;
    const int index = FObj_Regio->Fill(regios);
    cbRegio->clear();
    cbRegio->addItems(regios);
    cbRegio->setCurrentIndex(index);
    filling_ = false;
    const bool many = cbRegio->count() > 1;
    cbRegio->setVisible(many);
    miMoveRegio->setVisible(many);
    miMoveRegio2->setVisible(many);
}

// On showing the tab the list page comes up, and the rows are loaded only when the query is closed
// or the region was changed elsewhere since the last load. Otherwise the loaded rows and the
// selection remain. On leaving, an open dossier is told to stop.
void TFrAllClients::OnActivate(bool active) {
    try {
        if (active) {
            PageControl1->setCurrentWidget(TabList);
            FillRegio();
            // FillRegio comes first so that the box agrees with the region that is compared here.
            if (!QClients->Active() || (FObj_Regio && FObj_Regio->GetRegioId() != RegioId)) RefreshList();
            UpdateCount();
            PageControl1->show();
            DBGrid1->setFocus();
        } else {
            PageControl1->hide();
            if (DossierShown()) FrClientDossier1->Stop();
        }
    } catch (const std::exception& e) {
        FrAllClientsLog(QStringLiteral("Activate"), FrAllClientsWhat(e));
    }
}

// Builds the statement from the archive mode, the region and the sort key; kind, service and phase
// are left to the query's filter. In normal mode with region 3 the condition reads "where
// cl.Active=1 and cl.Regio_Id=3".
QString TFrAllClients::ListSql() const {
    QString where = QStringLiteral("where cl.Active=%1").arg(Archive ? 0 : 1);
    const int regio = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
    // No single region is chosen when the id is zero or lower; the region object then supplies the
    // condition. Without that object the condition is "false", so the list is empty rather than
    // open to every region.
    if (regio <= 0)
        where += QStringLiteral(" and ") + (FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("cl.Regio_Id")) : QStringLiteral("false"));
    else
        where += QStringLiteral(" and cl.Regio_Id=%1").arg(regio);
    QString order;
    if (SortType == 0) order = QStringLiteral("order by cl.RoepNaam, cl.AchterNaam");
    if (SortType == 1) order = QStringLiteral("order by ") + clientlist::SurnameOrderSql();
    return clientlist::AllServicesSql(where, order);
}

// Reloads the rows with the present mode, region, sort key and boxes, and returns to the client
// that was selected. Needed after every change in the database or in something ListSql uses; a
// change of filter alone can go through ApplyFilters.
void TFrAllClients::RefreshList() {
    if (!FData) return;
    // Has to be read before Close, because the selected client comes from the current row of the
    // open query.
    const int keep = SelectedClient();
    // Remembers the region of this load; OnActivate, NavToClient and the region box compare with
    // it to see whether the rows are outdated.
    RegioId = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
    FrSearch1->Stop();
    QClients->SetConnection(&FData->DBConnection);
    QClients->Close();
    // The old filter is dropped before the new statement is set, so it is not applied to the new
    // result.
    QClients->SetFiltered(false);
    QClients->SetFilter(QString());
    QClients->SetSQL(ListSql());
    // Sets the filter while the query is still closed, so it is in force when the rows arrive. It
    // also sets the count to 0 for the moment, and that stays on screen if Open fails.
    ApplyFilters();
    try {
        QClients->Open();
    } catch (const std::exception& e) {
        // The list stays empty; the data module's error hook has told the user.
        FrAllClientsLog(QStringLiteral("RefreshList"), FrAllClientsWhat(e));
        return;
    }
    UpdateCount();
    SelectClient(keep);
}

// Takes the boxes over into the filter fields and applies them. Entering or leaving the archive
// changes the SQL, so then the mode is set first and RefreshList is called, which comes back here.
// Example: code 4 with Archive false sets Archive to true and reloads; in the second call both
// tests fail and the filter is set, so the recursion ends after one round.
void TFrAllClients::ApplyFilters() {
    Client_Filter = cbClientFilter->currentData().isValid() ? cbClientFilter->currentData().toInt() : kinds_.value(0, 2);
    if (Client_Filter == 4 && !Archive) {
        SetArchiveMode(true);
        RefreshList();
        return;
    }
    if (Client_Filter != 4 && Archive) {
        SetArchiveMode(false);
        RefreshList();
        return;
    }
    // An index outside the list, such as -1 for an empty box, falls back to 100, all services.
    Dienst_Filter = Products.value(cbDienst->currentIndex(), 100);
    Fase_Filter = cbFase->currentData().isValid() ? cbFase->currentData().toInt() : 7;
    SetListFilter(Client_Filter, Dienst_Filter, Fase_Filter);
    FrSearch1->SaveFilter();
}

// Narrows the rows through the query's filter text, which FObj_Clients makes from the three codes;
// the SQL stays as it is. The filter is switched off while its text changes and goes on again only
// for a non-empty text, since empty means no restriction.
void TFrAllClients::SetListFilter(int ClientFilter, int DienstFilter, int FaseFilter) {
    LCaption->setText(KindCaption(ClientFilter));
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    const QString filter = FObj_Clients->GetClientFilter1(ClientFilter, DienstFilter, FaseFilter);
    QClients->SetFiltered(false);
    QClients->SetFilter(filter);
    QClients->SetFiltered(!filter.isEmpty());
    UpdateCount();
}

void TFrAllClients::SetArchiveMode(bool on) { Archive = on; }

void TFrAllClients::UpdateCount() {
    LAantal->setText(QStringLiteral("Aantal Clienten: %1").arg(QClients->Active() ? QClients->RecordCount() : 0));
}

int TFrAllClients::Count() const { return QClients->Active() ? QClients->RecordCount() : 0; }

// Gives 0 when the query is closed or empty. The menu actions treat an id of 0 or less as no
// client and stop.
int TFrAllClients::SelectedClient() const {
    if (!QClients->Active() || QClients->IsEmpty()) return 0;
    return QClients->FieldByName(kFrAllClientsClIdent).AsInteger();
}

// An id of 0, which RefreshList passes when nothing was selected, leaves the current row alone.
void TFrAllClients::SelectClient(int ClientId) {
    if (ClientId > 0 && QClients->Active()) QClients->Locate(kFrAllClientsClIdent, ClientId);
}

// Changes only the box; the caller applies the filter. A code the user does not have, such as 4
// without access to all clients, is not found and leaves the choice as it was.
void TFrAllClients::ChooseKind(int code) {
    const int i = cbClientFilter->findData(code);
    if (i >= 0) cbClientFilter->setCurrentIndex(i);
}

// Finds the item by position in Products: product 7 is at index 5, so the sixth item is chosen.
void TFrAllClients::ChooseDienst(int product) {
    const int i = int(Products.indexOf(product));
    if (i >= 0) cbDienst->setCurrentIndex(i);
}

void TFrAllClients::ChooseFase(int code) {
    const int i = cbFase->findData(code);
    if (i >= 0) cbFase->setCurrentIndex(i);
}

bool TFrAllClients::DossierShown() const { return PageControl1->currentWidget() == TabDossier; }

// Returns false when the dossier refuses to stop; the dossier then stays in front, and the caller
// should not move on. With the list already showing there is nothing to stop and the answer is
// true.
bool TFrAllClients::StopDossier() {
    if (!DossierShown()) return true;
    if (!FrClientDossier1->Stop()) return false;
    ShowList();
    return true;
}

void TFrAllClients::ShowList() {
    PageControl1->setCurrentWidget(TabList);
    DBGrid1->setFocus();
}

// The page changes only after the dossier frame has accepted the client, so a refusal leaves the
// list in view. RowDoubleClicked passes -1 as product because no service was pointed at.
bool TFrAllClients::OpenDossier(int ClientId, int Product) {
    if (ClientId <= 0) return false;
    if (!FrClientDossier1->NavToClientDossier(ClientId, Product)) return false;
    PageControl1->setCurrentWidget(TabDossier);
    return true;
}

int TFrAllClients::ColumnProduct(int column) const {
    const QString field = DBGrid1->Column(column).fieldName;
    for (const ServiceColumn& c : kServiceColumns)
        if (field == QLatin1String(c.field)) return c.product;
    // The "no service" answer is -1, because 0 is a real product (OZL); callers must test for
    // below zero.
    return -1;
}

// A click on an alert mark opens the alerts of that client, also in the archive. A click on a
// filled service cell opens the dossier at that service, but not in the archive; empty cells and
// other columns do nothing.
void TFrAllClients::CellClicked(int row, int column) {
    if (row < 0 || column < 0 || column >= DBGrid1->ColumnCount()) return;
    const QString field = DBGrid1->Column(column).fieldName;
    // The id is taken from the clicked row itself, so it does not depend on which row the query
    // has as current.
    const int client = DBGrid1->Value(row, kFrAllClientsClIdent).toInt();
    if (field == QLatin1String("AlertStr")) {
        if (DBGrid1->Value(row, field).toString().isEmpty()) return;
        const QString name = DBGrid1->Value(row, QStringLiteral("clName")).toString();
        // The alerts window is shared and can outlive this frame, so its callback checks that the
        // frame still exists. The client is selected by id afterwards because the selection may
        // have moved while the window was open.
        QPointer<TFrAllClients> self(this);
        FrAllClientsInstance(FAlerts)->ShowAlerts(100, client, QStringLiteral("Signaleringen Client: ") + name, [self, client] {
            if (!self) return;
            self->RefreshList();
            self->SelectClient(client);
        });
        return;
    }
    const int product = ColumnProduct(column);
    if (Archive || product < 0) return;
    if (DBGrid1->Value(row, field).toString().isEmpty()) return;
    OpenDossier(client, product);
}

void TFrAllClients::RowDoubleClicked() {
    if (Archive) return;
    OpenDossier(SelectedClient(), -1);
}

// Shows the list with the given client selected, after setting the boxes as wide as the user may
// see, so that an earlier service or phase choice does not hide the client.
void TFrAllClients::NavToClient(int ClientId) {
    if (!Active()) Activate(true);
    // A dossier tab whose change was refused keeps the user there.
    if (DossierShown() && !FrClientDossier1->Stop()) return;
    PageControl1->setCurrentWidget(TabList);
    if (Archive) {
        Archive = false;
        // The loaded rows are archived clients. Closing the query makes the test for an inactive
        // query further on reload the normal list.
        QClients->Close();
    }
    // The boxes must be set before the reload, because RefreshList goes through ApplyFilters,
    // which reads them.
    ChooseKind(FObj_Clients && FObj_Clients->Is_AllClients() ? 3 : 2);
    ChooseDienst(100);
    ChooseFase(6);
    Client_Filter = cbClientFilter->currentData().toInt();
    Dienst_Filter = 100;
    Fase_Filter = 6;
    if (!QClients->Active() || (FObj_Regio && FObj_Regio->GetRegioId() != RegioId)) RefreshList();
    // When no reload was needed nothing has applied the new codes yet, so the filter is set here
    // in any case. The client is looked up only after that, among the rows the wide filter lets
    // through.
    SetListFilter(Client_Filter, Dienst_Filter, Fase_Filter);
    FrSearch1->SaveFilter();
    SelectClient(ClientId);
    PageControl1->show();
}

// The pages are hidden during the change and shown again whether or not the dossier opened; if it
// was refused, the page that was current comes back.
void TFrAllClients::NavToDossier(int ClientId, int Product) {
    if (!Active()) Activate(true);
    PageControl1->hide();
    OpenDossier(ClientId, Product);
    PageControl1->show();
}

// Keeps the key, the check marks and the submenu title together and reloads, since the order is
// part of the SQL. setChecked does not emit triggered, so marking the items does not call this
// again.
void TFrAllClients::SetSort(int sortType) {
    static const char* const captions[] = {"Sorteren/zoeken (voornaam)", "Sorteren/zoeken (achternaam)",
                                           "Sorteren/zoeken (filter-kenmerk)", "Sorteren/zoeken (filter-kenmerk2)"};
    SortType = qBound(0, sortType, 3);
    for (QAction* a : SortItems) a->setChecked(a->data().toInt() == SortType);
    miSort->setTitle(QString::fromUtf8(captions[SortType]));
    RefreshList();
}

void TFrAllClients::ListMenuShow() {
    // Only a client that has left every service may be deleted.
    bool noService = QClients->Active() && !QClients->IsEmpty();
    if (noService)
        for (const char* f : {"pZin", "pOMD", "pPGB", "pJob", "pAlg", "pUWV", "pUWVJob", "pPPT"})
            if (QClients->FieldByName(QLatin1String(f)).AsInteger() != 0) noService = false;
    miDelete->setEnabled(noService && Allowed());
}

// The category is the product number for leaving a service and 99 for a move to the archive.
void TFrAllClients::Hist(int ClientId, const QString& text, int cat) {
    FrAllClientsInstance(FEditHist)->InsertItem(ClientId, HisClient, QDateTime::currentDateTime(), text, cat, QString());
}

// --- the menu actions -----------------------------------------------------------------------------

void TFrAllClients::AddClient() {
    if (!Allowed()) return;
    // The search stops before the dialogs open and is restarted at the end, also when the user
    // cancels.
    FrSearch1->Stop();
    int product = 99, project = 0;
    if (FrAllClientsInstance(FSelDienst)->Select(product, project, 0, QString())) {
        const int id = FrAllClientsInstance(FEditClient)->Insert(product, project);
        if (id > 0) {
            RefreshList();
            // A new client in another service than the chosen one would be filtered out, so the
            // service box goes back to all services and the filter is applied again before the
            // client is selected.
            ChooseDienst(100);
            ApplyFilters();
            SelectClient(id);
        }
    }
    FrSearch1->ReStart(kFrAllClientsClIdent);
}

void TFrAllClients::EditClient() {
    const int id = SelectedClient();
    if (id <= 0) return;
    if (FrAllClientsInstance(FEditClient)->Edit(id)) {
        RefreshList();
        SelectClient(id);
    }
}

void TFrAllClients::MoveToRegio() {
    if (!Allowed()) return;
    const int id = SelectedClient();
    if (id <= 0 || !FObj_Regio) return;
    // The region and its name come from the current row and are read before the dialog. The dialog
    // gets "to" by reference, starting at the old region, and the move needs both values.
    const int from = QClients->FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    int to = from;
    const QString title = QStringLiteral("Wijzig cliënt-regio van ") +
                          QClients->FieldByName(QStringLiteral("Regio")).AsString() + QStringLiteral(" naar ...");
    if (!FrAllClientsInstance(FSelectRegio)->SelectExcept(to, title)) return;
    if (FObj_Regio->SetClientToRegio(id, from, to)) RefreshList();
}

void TFrAllClients::SetArchived() {
    if (!Allowed()) return;
    const int id = SelectedClient();
    if (id <= 0 || !FData) return;
    TFClientPortaal* portaal = FrAllClientsInstance(FClientPortaal);
    if (portaal->PortaalActive(id)) {
        // Only answer 6, yes, goes on; any other answer leaves both the portal and the client
        // unchanged.
        if (FMess->Message(kPortalQuestion, 3, 1) != 6) return;
        // A portal that stays open keeps the client out of the archive.
        if (!portaal->StopPortaal(id)) return;
    }
    // Archiving is just this flag; the client's data stays, and ListSql selects on it. The history
    // line follows only when the update succeeded.
    if (!FData->WriteQuery(QStringLiteral("update clienten set Active=0 where Ident=:Id"), {{QStringLiteral("Id"), id}}))
        return;
    Hist(id, QStringLiteral("Cliënt is naar het archief gezet."), 99);
    RefreshList();
}

void TFrAllClients::Restore() {
    const int id = SelectedClient();
    if (id <= 0 || !FData) return;
    // The reload still asks for Active=0, so the restored client drops out of the archive list.
    if (FData->WriteQuery(QStringLiteral("update clienten set Active=1 where Ident=:Id"), {{QStringLiteral("Id"), id}}))
        RefreshList();
}

void TFrAllClients::DeleteClient() {
    if (!Allowed()) return;
    const int id = SelectedClient();
    if (id <= 0) return;
    if (FrAllClientsInstance(FEditClient)->Delete(id)) RefreshList();
}

void TFrAllClients::AddService() {
    if (!Allowed() || !FData) return;
    const int id = SelectedClient();
    if (id <= 0) return;
    // The dialog fills both values by reference. A product that is neither 0 to 7 falls through
    // both branches below, and then only the list is reloaded.
    int product = 99, project = 0;
    if (!FrAllClientsInstance(FSelDienst)->Select(product, project, id, QString())) return;
    db::Query Q(&FData->DBConnection);
    if (product >= 0 && product <= 7 && product != 4) {
        const QString flag = TFEditClient::ProductFlag(product);
        // The flag is tested on a freshly read record, not on the list row, because the rows may
        // be older than a change made elsewhere.
        if (!FData->GetRecord(Q, QStringLiteral("clienten"), id, QStringLiteral("Ident"))) return;
        if (Q.FieldByName(flag).AsInteger() != 0) {
            FMess->Message(kHasService, 1);
        } else if (FrAllClientsInstance(FEditClient)->SetProduct(id, 1, flag)) {
            // The client flag is set first, then the service's own row is made. Only when that
            // call reports true does the row get Status 0 and, for products 0, 1 and 6, a plan
            // row.
            bool made = false;
            switch (product) {
            case 0: made = FData->OZLCheckAdd(id); break;
            case 1: made = FData->ConCheckAdd(id); break;
            case 2: made = FData->JobCheckAdd(id); break;
            case 3: made = FData->UwvCheckAdd(id); break;
            case 5: made = FData->UwvJobCheckAdd(id); break;
            case 6: made = FData->OMDCheckAdd(id); break;
            case 7: made = FData->AlgCheckAdd(id); break;
            default: break;
            }
            if (made) {
                // The table name cannot be a bound parameter, so it is put into the text; it comes
                // from the product number, not from input. The client id is bound.
                FData->WriteQuery(QStringLiteral("update %1 set Status=0 where Client_Id=:Id")
                                      .arg(TFCvsComProc::ProdToDBase(product)),
                                  {{QStringLiteral("Id"), id}});
                if (product == 0 || product == 1 || product == 6) FrAllClientsInstance(FEditPP)->Insert(id, product);
            }
        }
    } else if (product == 4) {
        if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
        // A client can be in several projects, so the test is on this project and not on the pPPT
        // flag. Setting the flag to 1 again for a second project changes nothing.
        if (FObj_Clients->ClientInProject(project, id)) {
            FMess->Message(kInProject, 1);
        } else if (FData->WriteQuery(QStringLiteral("update clienten set pPPT=1 where Ident=:Id"),
                                     {{QStringLiteral("Id"), id}})) {
            FData->PPTCheckAdd(id, project);
        }
    }
    RefreshList();
    SelectClient(id);
}

// Takes the client out of one project and, if it was the last, out of the project service. Returns
// true only after the commit; a refusal, a "Nee" or a failed write returns false with the data
// unchanged.
bool TFrAllClients::RemoveProject(int ClientId, int Project) {
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    if (!FObj_Clients->ClientInProject(Project, ClientId)) {
        FMess->Message(kNotInProject, 1);
        return false;
    }
    db::Query Q(&FData->DBConnection);
    if (!FData->GetRecord(Q, QStringLiteral("clienten"), ClientId, QStringLiteral("Ident"))) return false;
    // Counts the client's other projects. In projects 5 and 9, removing 5 gives n=1 and the
    // service flag stays; removing 9 afterwards gives n=0, so that is the last one and the flag is
    // cleared.
    if (!FData->SetSQL(*FData->Query,
                       QStringLiteral("select count(*) as n from traject_deeln where Client_Id=:C and Traject_Id<>:P"),
                       {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Project}}))
        return false;
    // Read out at once, because the next statement reuses the same shared query. Q is a separate
    // query and keeps the client record for the name in the questions.
    const bool last = FData->Query->FieldByName(QStringLiteral("n")).AsInteger() == 0;
    // The participation and its hours go only after the user agreed to leaving the service; on
    // "Nee" nothing changes.
    QString projectName;
    if (FData->SetSQL(*FData->Query, QStringLiteral("select Naam from ppt where Ident=:P"), {{QStringLiteral("P"), Project}}) &&
        !FData->Query->IsEmpty())
        projectName = FData->Query->FieldByName(QStringLiteral("Naam")).AsString().remove(QLatin1Char(';'));
    // Kept for the history line, which names the project only if its record was found. The shared
    // query may hold something else by then.
    const bool hadProject = FData->Query->Active() && !FData->Query->IsEmpty();
    if (last) {
        const QString question = QStringLiteral("Client \"") + TFCvsComProc::MakeClientName(Q) +
                                 QStringLiteral("\" verwijderen van deze dienst ?");
        if (FMess->Message(question, 3, 1) != 6) return false;
    } else {
        // The project's hours go with the participation, so this asks as well.
        if (FMess->Message(kRemoveFromProject.arg(TFCvsComProc::MakeClientName(Q), projectName), 3, 1) != 6)
            return false;
    }
    // The results of the separate writes are not tested; the failure counter is compared instead.
    // If it was 4 and one delete fails, it no longer equals 4 and the block is left without a
    // commit, which undoes the other writes too.
    const int failsBefore = FData->FailCount();
    try {
        db::Transaction transaction(FData->DBConnection);
        const db::Params p{{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Project}};
        FData->WriteQuery(QStringLiteral("delete from traject_deeln where Client_Id=:C and Traject_Id=:P"), p);
        FData->WriteQuery(QStringLiteral("delete from logboek where Client_Id=:C and Product=4 and Source_Id=:P"), p);
        if (last) FData->WriteQuery(QStringLiteral("update clienten set pPPT=0 where Ident=:C"), {{QStringLiteral("C"), ClientId}});
        if (FData->FailCount() != failsBefore) {
            FData->FlushDeferredLog();
            FMess->Message(QStringLiteral("De cliënt is niet uit het project verwijderd; er is niets gewijzigd."), 1);
            return false;  // rolled back on leaving the scope
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        FrAllClientsLog(QStringLiteral("RemoveService"), FrAllClientsWhat(e));
        FMess->Message(QStringLiteral("De cliënt is niet uit het project verwijderd; er is niets gewijzigd."), 1);
        return false;
    }
    FData->FlushDeferredLog();
    // Written after the commit, so there is no history of a removal that was rolled back. Leaving
    // one of several projects writes no line, since the client keeps the service.
    if (last) {
        QString text = QStringLiteral("Cliënt is verwijderd uit de dienst 'Project'");
        if (hadProject) text += QStringLiteral(" (Project: ") + projectName + QLatin1Char(')');
        Hist(ClientId, text + QLatin1Char('.'), 4);
    }
    return true;
}

void TFrAllClients::RemoveService() {
    if (!Allowed() || !FData) return;
    const int id = SelectedClient();
    if (id <= 0) return;
    int product = 99, project = 0;
    if (!FrAllClientsInstance(FSelDienst)->SelectAll(product, project, id, QString())) return;
    if (product >= 0 && product <= 7 && product != 4) {
        const QString flag = TFEditClient::ProductFlag(product);
        db::Query Q(&FData->DBConnection);
        // As when adding, the flag is read fresh; the history line follows only when SetProduct
        // reports that the flag was cleared.
        if (!FData->GetRecord(Q, QStringLiteral("clienten"), id, QStringLiteral("Ident"))) return;
        if (Q.FieldByName(flag).AsInteger() == 0) {
            FMess->Message(kNoService, 1);
        } else if (FrAllClientsInstance(FEditClient)->SetProduct(id, 0, flag)) {
            Hist(id, RemovedText(product), product);
        }
    } else if (product == 4) {
        RemoveProject(id, project);
    }
    // Runs after every choice made in the dialog, also when the removal was refused, so the list
    // shows what is in the database now.
    RefreshList();
    SelectClient(id);
}

void TFrAllClients::ClientHistory() {
    const int id = SelectedClient();
    if (id > 0) FrAllClientsInstance(FShowHist)->ClientHist(id);
}

void TFrAllClients::WeekRegAll() {
    // WeekGrid is a hook set from outside; while it is empty the menu item does nothing. It
    // receives the kind that was last applied.
    if (WeekGrid) WeekGrid(Client_Filter);
}

void TFrAllClients::MailClient() {
    if (!QClients->Active() || QClients->IsEmpty()) return;
    FrAllClientsInstance(FEmail)->OpenMail(QClients->FieldByName(QStringLiteral("email")).AsString());
}

void TFrAllClients::ExportEmail() {
    if (!QClients->Active()) return;
    // The list's own query is handed over together with the names of its columns, so renaming a
    // column in the list statement means changing it here as well.
    FrAllClientsInstance(FExportEmail)->ExportClientEmail(*QClients, QStringLiteral("eMailadressen clienten"), QStringLiteral("RoepNaam"),
                                              QStringLiteral("AchterNaamTV"), QStringLiteral("AchterNaam"),
                                              QStringLiteral("eMail"), QStringLiteral("EMailContactPers"),
                                              QStringLiteral("Ouder1EMail"), QStringLiteral("Ouder2EMail"));
}
