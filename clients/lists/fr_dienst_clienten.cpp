// TFrDienstClienten: the client list of one service.
#include "clients/lists/fr_dienst_clienten.h"

#include "clients/dossier/client_dossier.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier_parts/alerts.h"
#include "clients/dossier_parts/client_netwerk.h"
#include "clients/dossier_parts/dossier_card.h"
#include "clients/dossier_parts/edit_pp.h"
#include "clients/dossier_parts/show_hist.h"
#include "clients/lists/list_items.h"
#include "clients/lists/select_client.h"
#include "clients/record/edit_client.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/meta_data.h"
#include "core/data/obj_clients.h"
#include "core/data/rights.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/export_email.h"
#include "documents/mail/email.h"
#include "documents/portal/client_portaal.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Key field of the list query. Selecting, locating and refreshing a row all go through this one
// name, so the SQL that ListSql builds must return a column called clIdent.
const QString kClIdent = QStringLiteral("clIdent");

// Without a logged-on user each right counts as absent, so callers need no null test on FUser.
bool FrDienstClientenRight(int recht) { return FUser && FUser->IsBevoegd(recht); }

QString FrDienstClientenWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Used from the catch blocks. It tests FData itself, so an error that occurs before the data
// module exists is dropped instead of causing a second failure inside the handler.
void FrDienstClientenLog(const QString& method, const QString& message) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrDienstClienten.%1>: %2").arg(method, message));
}

// Takes the global pointer by reference, so the object created on first use is stored back and
// later calls get the same one. Dialogs that nobody opens are therefore not built, and T must have
// a default constructor.
template <class T>
T* Instance(T*& global) {
    if (!global) global = new T;
    return global;
}

// Captions for the codes that ClientCodes returns. The same codes go to GetClientFilter3, so a new
// code needs a text here as well as a meaning there; an unknown code gives an empty caption.
QString ClientText(int code) {
    switch (code) {
    case 0: return QStringLiteral("Primaire cliënten");
    case 1: return QStringLiteral("Secundaire cliënten");
    case 2: return QStringLiteral("Alle eigen cliënten");
    case 3: return QStringLiteral("Alle cliënten");
    default: return {};
    }
}

// Phase codes are not in display order: the order in the combo box comes from FaseCodes, and each
// item carries its code as data. Code 7 combines phases, 6 stands for all of them, and an unknown
// code gives an empty text.
QString FaseText(int code) {
    switch (code) {
    case 7: return QStringLiteral("Actueel (intake + aanvraag + actief)");
    case 8: return QStringLiteral("Niet Actueel");
    case 0: return QStringLiteral("Intake");
    case 1: return QStringLiteral("Aanvraag");
    case 3: return QStringLiteral("Actief");
    case 4: return QStringLiteral("Beëindigd");
    case 2: return QStringLiteral("Afgewezen");
    case 5: return QStringLiteral("Wachtlijst");
    case 6: return QStringLiteral("Alle fases");
    default: return {};
    }
}

// Sends the check to the data module's method for the product. A number without a case, such as 4,
// touches nothing and gives false.
bool CheckAdd(int product, int client) {
    switch (product) {
    case 0: return FData->OZLCheckAdd(client);
    case 1: return FData->ConCheckAdd(client);
    case 2: return FData->JobCheckAdd(client);
    case 3: return FData->UwvCheckAdd(client);
    case 5: return FData->UwvJobCheckAdd(client);
    case 6: return FData->OMDCheckAdd(client);
    case 7: return FData->AlgCheckAdd(client);
    default: return false;
    }
}

}  // namespace

// Builds the widgets, menu and signal connections from the service description D, without opening
// the query. What depends on rights, regions or the database connection waits for OnInit, and the
// rows are loaded in OnActivate. Dienst must be set first, because names, hints, columns and menu
// texts are read from it throughout.
TFrDienstClienten::TFrDienstClienten(const dienstlijst::TDienstLijst& D, QWidget* parent) : ui::Frame(parent), Dienst(D) {
    setObjectName(Dienst.FrameName);
    QClients = new db::Query(this);
    QClients->setObjectName(QStringLiteral("QClients"));
    DSClients.SetDataSet(QClients);

    PBG = new QWidget(this);
    PBG->setObjectName(QStringLiteral("PBG"));
    auto tool = [](QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap pic) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(parent->style()->standardIcon(pic));
        return b;
    };

    // The top bar of the dossier page.
    PTop = new QWidget(PBG);
    PTop->setObjectName(QStringLiteral("PTop"));
    BTerug = tool(PTop, "BTerug", Dienst.BackHint, QStyle::SP_ArrowBack);
    LDienst = new QLabel(PTop);
    LDienst->setObjectName(QStringLiteral("LDienst"));
    QFont bold = LDienst->font();
    bold.setBold(true);
    LDienst->setFont(bold);
    fpClient = new QWidget(PTop);
    fpClient->setObjectName(QStringLiteral("fpClient"));
    LClient = new QLabel(fpClient);
    LClient->setObjectName(QStringLiteral("LClient"));
    LClient->setFont(bold);
    BClient = tool(fpClient, "BClient", QStringLiteral("Cliëntgegevens"), QStyle::SP_FileDialogDetailedView);
    BSocials = tool(fpClient, "BSocials", QStringLiteral("Cliënt sociale omgeving"), QStyle::SP_DirHomeIcon);
    BPortaal = tool(fpClient, "BPortaal", QStringLiteral("Cliëntportaal"), QStyle::SP_DirClosedIcon);
    BClientHist = tool(fpClient, "BClientHist", QStringLiteral("Cliënt-historie"), QStyle::SP_FileDialogContentsView);
    auto* cl = new QHBoxLayout(fpClient);
    cl->setContentsMargins(0, 0, 0, 0);
    // The list names its element type because the label and the buttons have different pointer
    // types, from which no common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{LClient, BClient, BSocials, BPortaal, BClientHist}) cl->addWidget(w);
    fpVerantw = new QWidget(PTop);
    fpVerantw->setObjectName(QStringLiteral("fpVerantw"));
    LVerantw = new QLabel(fpVerantw);
    LVerantw->setObjectName(QStringLiteral("LVerantw"));
    LVerantw->setToolTip(QStringLiteral("1st Verantwoordelijke"));
    auto* vl = new QHBoxLayout(fpVerantw);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->addWidget(LVerantw);
    // The functions part: the dossier overview, tasks and group planning; group registration comes
    // with its subsystem.
    fpFuncties = new QWidget(PTop);
    fpFuncties->setObjectName(QStringLiteral("fpFuncties"));
    BDossierOverzicht = tool(fpFuncties, "BDossierOverzicht", QStringLiteral("Dossier overzicht"), QStyle::SP_FileIcon);
    BDossiertaken = tool(fpFuncties, "BDossiertaken", QStringLiteral("Dossiertaken"), QStyle::SP_FileDialogListView);
    BGrActiviteit = tool(fpFuncties, "BGrActiviteit", QStringLiteral("Groepsactiviteiten planning"),
                         QStyle::SP_FileDialogContentsView);
    auto* fl = new QHBoxLayout(fpFuncties);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(BDossierOverzicht);
    fl->addWidget(BDossiertaken);
    fl->addWidget(BGrActiviteit);
    auto* tl = new QHBoxLayout(PTop);
    tl->setContentsMargins(2, 2, 2, 2);
    tl->addWidget(BTerug);
    tl->addWidget(LDienst);
    tl->addWidget(fpClient);
    tl->addWidget(fpVerantw);
    tl->addWidget(fpFuncties);
    tl->addStretch();
    // The bar belongs to the dossier page only. ShowTop shows it, and BackToList and OnActivate
    // hide it again.
    PTop->hide();

    // The pages: the list and the dossier.
    pcMain = new QStackedWidget(PBG);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    TabClients = new QWidget(pcMain);
    TabClients->setObjectName(QStringLiteral("TabClients"));
    TabDienst = new QWidget(pcMain);
    TabDienst->setObjectName(QStringLiteral("TabDienst"));
    pcMain->addWidget(TabClients);
    pcMain->addWidget(TabDienst);
    auto* dl = new QVBoxLayout(TabDienst);
    dl->setContentsMargins(0, 0, 0, 0);

    Panel = new QLabel(TabClients);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFont(bold);
    FrSearch1 = new TFrSearch(TabClients);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    cbClients = new QComboBox(TabClients);
    cbClients->setObjectName(QStringLiteral("cbClients"));
    cbClients->setMaxVisibleItems(15);
    cbPhases = new QComboBox(TabClients);
    cbPhases->setObjectName(QStringLiteral("cbPhases"));
    cbPhases->setMaxVisibleItems(15);
    pRegios = new QWidget(TabClients);
    pRegios->setObjectName(QStringLiteral("pRegios"));
    cbRegios = new QComboBox(pRegios);
    cbRegios->setObjectName(QStringLiteral("cbRegios"));
    auto* rl = new QHBoxLayout(pRegios);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Regio:"), pRegios));
    rl->addWidget(cbRegios);
    BHelp = new QToolButton(TabClients);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));

    DBGrid1 = new ui::DBGrid(TabClients);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSClients);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    FrSearch1->AttachGrid(DBGrid1);
    using dienstlijst::Extra;
    // The product number decides which service columns get room. The columns themselves are added
    // for each product, so code that looks them up by field name finds them even at width 0; only
    // the TrajectOms, Ordernrs and strConType columns depend on ExtraColumn.
    const int p = Dienst.Product;
    DBGrid1->AddColumn(QStringLiteral("AlertStr"), QString(), 15, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("clName"), QStringLiteral("Naam"), 180);
    DBGrid1->AddColumn(QStringLiteral("GebDatum"), QStringLiteral("Geb. datum"), 70, {}, ui::ListDateFormat());
    DBGrid1->AddColumn(QStringLiteral("BSN"), QStringLiteral("BSN"), 75);
    DBGrid1->AddColumn(QStringLiteral("OpdrNaam"), QStringLiteral("Opdrachtgever"), 150);
    if (Dienst.ExtraColumn == Extra::TrajectOms) DBGrid1->AddColumn(QStringLiteral("TrajectOms"), QStringLiteral("Soort traject"), 200);
    if (Dienst.ExtraColumn == Extra::Ordernrs) DBGrid1->AddColumn(QStringLiteral("Ordernrs"), QStringLiteral("Ordernummer"), 200);
    // Products 3 and 5 get a wider UWV column and also a visible UWV Job column: for p = 5 both
    // are 70, while for p = 1 they are 60 and 0.
    const int uwvWidth = (p == 3 || p == 5) ? 70 : 60;
    DBGrid1->AddColumn(QStringLiteral("strOZL"), QStringLiteral("OZL"), 60);
    DBGrid1->AddColumn(QStringLiteral("strOMD"), QStringLiteral("OMD"), 60);
    if (Dienst.ExtraColumn == Extra::ConType) DBGrid1->AddColumn(QStringLiteral("strConType"), QStringLiteral("Contract"), 50);
    DBGrid1->AddColumn(QStringLiteral("strCon"), p == 1 ? QStringLiteral("Contr. Status") : QStringLiteral("Contract"), p == 1 ? 75 : 60);
    // Job and Traject take each other's place: product 7 gives widths 0 and 60, the other products
    // 60 and 0.
    DBGrid1->AddColumn(QStringLiteral("strJob"), QStringLiteral("Job"), p == 7 ? 0 : 60);
    DBGrid1->AddColumn(QStringLiteral("strAlg"), QStringLiteral("Traject"), p == 7 ? 60 : 0);
    DBGrid1->AddColumn(QStringLiteral("strUWV"), QStringLiteral("UWV"), uwvWidth);
    DBGrid1->AddColumn(QStringLiteral("strUWVJob"), QStringLiteral("UWV Job"), (p == 3 || p == 5) ? 70 : 0);
    DBGrid1->AddColumn(QStringLiteral("strPPT"), QStringLiteral("Project"), 60);
    DBGrid1->AddColumn(QStringLiteral("LongName"), QStringLiteral("1st Verantwoordelijke"), 150);
    DBGrid1->AddColumn(QStringLiteral("LongName2"), QStringLiteral("2de Verantwoordelijke"), 150);
    DBGrid1->AddColumn(QStringLiteral("Kenmerk"), QStringLiteral("Filter-kenmerk1"), 100);
    DBGrid1->AddColumn(QStringLiteral("Kenmerk2"), QStringLiteral("Filter-kenmerk2"), 100);
    DBGrid1->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 150);
    DBGrid1->AddColumn(kClIdent, p == 1 ? QStringLiteral("ClientNr.") : QStringLiteral("Clientnr."), 0,
                       Qt::AlignRight | Qt::AlignVCenter);
    // Colours the alert cell only; other columns return early and keep their normal style. "!"
    // gives yellow, "-" green, and any other value, including an empty one, the pale blue.
    DBGrid1->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (DBGrid1->Column(column).fieldName != QLatin1String("AlertStr")) return;
        const QString mark = DBGrid1->Value(row, QStringLiteral("AlertStr")).toString();
        style.background = mark == QLatin1String("!")   ? QColor(235, 203, 20)
                           : mark == QLatin1String("-") ? QColor(0, 128, 0)
                                                        : QColor(228, 240, 252);
        style.foreground = Qt::white;
        style.bold = true;
    });
    LStatus = new QLabel(TabClients);
    LStatus->setObjectName(QStringLiteral("LStatus"));

    // The menu.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto add = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
        return AddMenuItem(menu, name, text, std::move(run));
    };
    // Lets other parts of the program add their own items at this point in the menu. Items are
    // appended at the moment of the call, so the place of each registered() call among the add()
    // calls fixes where they appear. An item set must be registered before this frame is
    // constructed to be included.
    auto registered = [this](ListMenuPlace place) {
        ForEachListMenuItems(place, [this](const ListMenuItems& items) {
            if (items.Build) items.Build(*this);
        });
    };
    ClientToevoegen = add(PopupMenu, "ClientToevoegen", QStringLiteral("Cliënt toevoegen"), [this] { AddClient(); });
    BestaandeClientToevoegen = add(PopupMenu, "BestaandeClientToevoegen",
                                   QStringLiteral("Bestaande Cliënt toevoegen aan ") + Dienst.Name,
                                   [this] { AddExistingClient(); });
    Clientgegevenswijzigen1 = add(PopupMenu, "Clientgegevenswijzigen1", Dienst.EditCaption, [this] { EditClient(); });
    ClientToRegio1 = add(PopupMenu, "ClientToRegio1", QStringLiteral("Cliënt naar een andere regio overzetten"),
                         [this] { MoveToRegio(); });
    registered(ListMenuPlace::Client);
    Verwijderen1 = add(PopupMenu, "Verwijderen1", QStringLiteral("Cliënt verwijderen van ") + Dienst.Name,
                       [this] { RemoveClient(); });
    PopupMenu->addSeparator();
    Sorteren1 = PopupMenu->addMenu(QStringLiteral("Sorteren/zoeken (achternaam)"));
    Sorteren1->setObjectName(QStringLiteral("Sorteren1"));
    auto* sortGroup = new QActionGroup(this);
    const bool alg = p == 7;
    const std::pair<const char*, int> sorts[] = {
        {"Sorteer op achternaam", Achternaam}, {"Sorteer op voornaam", Voornaam},
        {alg ? "Filter-kenmerk" : "Sorteer op filter-kenmerk", Kenmerk},
        {alg ? "Filter-kenmerk2" : "Sorteer op filter-kenmerk2", Kenmerk2}};
    // Indexed by sort type, not by position in sorts[]. The menu shows surname first, yet each
    // action still gets the name that belongs to its own type value.
    const char* const sortNames[] = {"SortVNaam1", "SortANaam1", "SortKenmerk", "SortKenmerk2"};
    for (const auto& [text, type] : sorts) {
        QAction* a = Sorteren1->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(sortNames[type]));
        a->setCheckable(true);
        a->setData(type);
        sortGroup->addAction(a);
        // A structured binding cannot be captured by a lambda in C++17, so the value is copied
        // into a plain variable first.
        const int t = type;
        connect(a, &QAction::triggered, this, [this, t] { SetSort(t); });
        SortItems << a;
    }
    PopupMenu->addSeparator();
    Clientdossier1 = add(PopupMenu, "Clientdossier1", QStringLiteral("Dossier-overzicht"), [this] { DossierOverzicht(); });
    Clinthistorie1 = add(PopupMenu, "Clinthistorie1", QStringLiteral("Client-historie"), [this] { ClientHistory(); });
    registered(ListMenuPlace::Hours);
    registered(ListMenuPlace::Service);
    PopupMenu->addSeparator();
    VerzendeMail1 = add(PopupMenu, "VerzendeMail1", QStringLiteral("Zend eMail naar Cliënt"), [this] { MailClient(); });
    ExporteereMailadressen1 = add(PopupMenu, "ExporteereMailadressen1", QStringLiteral("Exporteer eMail adressen"),
                                  [this] { ExportEmail(); });
    PopupMenu->addSeparator();
    Vernieuwen1 = add(PopupMenu, "Vernieuwen1", QStringLiteral("Vernieuwen"), [this] { BuildList(); });

    // Signals.
    auto guarded = [](const char* what, std::function<void()> run) {
        // Wraps a handler so that a std::exception ends in the system log: Qt does not support
        // exceptions that leave a slot. The lambda keeps only the pointer in what, so callers must
        // pass a string literal or other text that lives as long as the connection.
        return [what, run = std::move(run)] {
            try {
                run();
            } catch (const std::exception& e) {
                FrDienstClientenLog(QLatin1String(what), FrDienstClientenWhat(e));
            }
        };
    };
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position in this signal is relative to the viewport, not to the grid,
    // so it is mapped from there. Otherwise the menu would open shifted by the height of the
    // header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pt) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(pt)); });
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) CellClicked(index.row(), index.column());
    });
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, guarded("OpenDossier", [this] { OpenDossier(); }));
    // Typing in the grid searches the field the list is sorted on, so the search follows the
    // visible order: SortType 1 looks in AchterNaam, 2 in Kenmerk. The order of fields[] must stay
    // equal to that of the sort types.
    connect(DBGrid1, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        static const char* const fields[] = {"RoepNaam", "AchterNaam", "Kenmerk", "Kenmerk2"};
        if (FCvsComProc && QClients->Active())
            FCvsComProc->SearchOnChar(*QClients, QLatin1String(fields[qBound(0, SortType, 3)]), text);
    });
    // The activated signal comes only from a choice by the user. Setting an index in code, as
    // ChooseFase and ChooseClientFilter do, does not filter anything until ApplyFilters or
    // BuildList is called.
    for (QComboBox* box : {cbClients, cbPhases})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, guarded("ApplyFilters", [this] { ApplyFilters(); }));
    // The choice goes into the shared FObj_Regio first; the list is rebuilt only when the
    // resulting region differs from the one it was built for. Choosing the same region again costs
    // no query.
    connect(cbRegios, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (!FObj_Regio || filling_) return;
        FObj_Regio->SetIndex(index);
        if (FObj_Regio->GetRegioId() != RegioId) BuildList();
    });
    connect(BHelp, &QToolButton::clicked, this, [this] {
        if (FHelp) FHelp->ShowHelp(Dienst.Help);
    });
    connect(BTerug, &QToolButton::clicked, this, guarded("BTerug", [this] { BackToList(); }));
    // The buttons in the top bar act on the current row of QClients, not on an id kept by the
    // dossier page. While a dossier is open the query must therefore stay on that client.
    connect(BClient, &QToolButton::clicked, this, guarded("BClient", [this] {
                if (const int id = SelectedClient()) Instance(FEditClient)->Edit(id);
            }));
    connect(BSocials, &QToolButton::clicked, this, guarded("BSocials", [this] {
                if (const int id = SelectedClient()) Instance(FClientNetwerk)->ShowNetwerk(id, Dienst.Product);
            }));
    // The portal state may have changed in the dialog, so the row is refreshed and the icon
    // determined again afterwards.
    connect(BPortaal, &QToolButton::clicked, this, guarded("BPortaal", [this] {
                const int id = SelectedClient();
                if (!id) return;
                Instance(FClientPortaal)->Start(id, Dienst.Product);
                RefreshKeep();
                SetPortalPicture();
            }));
    connect(BClientHist, &QToolButton::clicked, this, guarded("BClientHist", [this] { ClientHistory(); }));
    connect(BDossierOverzicht, &QToolButton::clicked, this, guarded("BDossierOverzicht", [this] { DossierOverzicht(); }));
    // OpenTasks is a hook that may be unset; the button then does nothing. The group planning
    // button below works the same way.
    connect(BDossiertaken, &QToolButton::clicked, this, guarded("BDossiertaken", [this] {
                if (const int id = SelectedClient(); id && OpenTasks) OpenTasks(id, Dienst.Product);
            }));
    connect(BGrActiviteit, &QToolButton::clicked, this, guarded("BGrActiviteit", [this] {
                const int id = SelectedClient();
                if (id && TFrClientDossier::GroupPlanning) TFrClientDossier::GroupPlanning(id, Dienst.Product, 0);
            }));

    auto* filters = new QHBoxLayout;
    filters->addWidget(Panel);
    filters->addStretch();
    filters->addWidget(new QLabel(QStringLiteral("Client filter:"), TabClients));
    filters->addWidget(cbClients);
    filters->addWidget(new QLabel(QStringLiteral("Fase filter:"), TabClients));
    filters->addWidget(cbPhases);
    filters->addWidget(pRegios);
    filters->addWidget(BHelp);
    auto* ll = new QVBoxLayout(TabClients);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addLayout(filters);
    ll->addWidget(FrSearch1);
    // The stretch factor gives spare height to the grid; the filter bar, the search bar and the
    // count keep their natural height.
    ll->addWidget(DBGrid1, 1);
    ll->addWidget(LStatus);
    auto* bl = new QVBoxLayout(PBG);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(PTop);
    bl->addWidget(pcMain, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PBG);
}

// Cuts the link while both ends still exist. After this body the members are destroyed, and only
// then does the QObject base delete its children, the query among them.
TFrDienstClienten::~TFrDienstClienten() { DSClients.SetDataSet(nullptr); }

// Creates a menu action whose handler logs a std::exception under the method name "Menu", so
// commands such as AddClient or MoveToRegio need no try block of their own. The object name gives
// code a fixed handle that does not depend on the caption.
QAction* TFrDienstClienten::AddMenuItem(QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [run = std::move(run)] {
        try {
            run();
        } catch (const std::exception& e) {
            FrDienstClientenLog(QStringLiteral("Menu"), FrDienstClientenWhat(e));
        }
    });
    return a;
}

bool TFrDienstClienten::HasRight(int recht) { return FrDienstClientenRight(recht); }

// Codes for the client filter, in the order of the combo box. A user with the all-clients or the
// region right for this product gets 3, 2, 0, 1 and so starts on all clients; others get 2, 0, 1
// and start on their own. ApplyFilters and ChooseClientFilter turn a combo index into a code and
// back through this list, so the box must be filled from it in the same order.
QList<int> TFrDienstClienten::ClientCodes() const {
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    const bool wide = FrDienstClientenRight(TFObj_Clients::AllRight(Dienst.Product)) || FrDienstClientenRight(TFObj_Clients::RegioRight(Dienst.Product));
    return wide ? QList<int>{3, 2, 0, 1} : QList<int>{2, 0, 1};
}

// Fills the filters, applies rights and region settings to menu and columns, and creates the
// dossier member. It does not load clients: the panel stays hidden until OnActivate has built the
// list.
void TFrDienstClienten::OnInit() {
    pcMain->setCurrentWidget(TabClients);
    if (FData) QClients->SetConnection(&FData->DBConnection);
    CheckDate = db::NoDate();
    cbClients->clear();
    for (int c : ClientCodes()) cbClients->addItem(ClientText(c), c);
    cbClients->setCurrentIndex(0);
    cbPhases->clear();
    for (int f : FaseCodes()) cbPhases->addItem(FaseText(f), f);
    cbPhases->setCurrentIndex(0);
    if (FObj_Regio) FObj_Regio->Init();
    const bool regios = FObj_Regio && FObj_Regio->RegiosExists();
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(QStringLiteral("Regio")), !regios);
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(kClIdent), Dienst.HideClIdent);

    // Adding an existing client names the user first responsible, which opens the client's
    // dossier to the user: it needs the same right as adding a new one.
    const bool r11 = FrDienstClientenRight(Recht::Clientlijsten);
    for (QAction* a : {ClientToevoegen, BestaandeClientToevoegen, Verwijderen1}) a->setEnabled(r11);
    // Registered items set their own enabled state here, through the optional Gate, once the
    // user's rights can be tested.
    for (ListMenuPlace place : {ListMenuPlace::Client, ListMenuPlace::Hours, ListMenuPlace::Service})
        ForEachListMenuItems(place, [this](const ListMenuItems& items) {
            if (items.Gate) items.Gate(*this);
        });
    // Comes after the gates, so that no gate can enable the item again for product 7 when there
    // are no regions.
    if (Dienst.Product == 7 && !regios) ClientToRegio1->setEnabled(false);

    // The service description supplies a factory for the dossier page. Without one Member stays
    // null, and each use of it in this class has to allow for that.
    if (Dienst.Member) Member = Dienst.Member(TabDienst);
    if (Member) {
        TabDienst->layout()->addWidget(Member);
        // The member keeps these callbacks, so they hold a QPointer: a call that arrives after
        // this frame is gone then does nothing.
        QPointer<TFrDienstClienten> self(this);
        Member->Init([self] {
            if (self) self->BackToList();
        }, [self](bool access) {
            if (self) self->OnMember(access);
        });
    }
    SortType = Achternaam;
    for (QAction* a : SortItems) a->setChecked(a->data().toInt() == SortType);
    Panel->setText(Dienst.Caption);
    LDienst->setText(Dienst.Label);
    PBG->hide();
    BPortaal->setVisible(FMetaData && FMetaData->ClientPortaal());
}

// Narrows what ShowTop has set: the functions part shows only if the service has one and the
// member reports access.
void TFrDienstClienten::OnMember(bool access) { fpFuncties->setVisible(access && Dienst.Functies); }

// Reloads the region box from the shared region object, which also supplies the index to select.
// With one region or none there is nothing to choose, so both the box and the menu command for
// moving a client disappear.
void TFrDienstClienten::FillRegios() {
    if (!FObj_Regio) return;
    QStringList regios;
    // While this is set, the handler of cbRegios ignores changes, so refilling the box cannot
    // write an index back to FObj_Regio or start a rebuild.
    filling_ = true;
    const int index = FObj_Regio->Fill(regios);
    cbRegios->clear();
    cbRegios->addItems(regios);
    cbRegios->setCurrentIndex(index);
    filling_ = false;
    const bool many = cbRegios->count() > 1;
    pRegios->setVisible(many);
    ClientToRegio1->setVisible(many);
}

// Runs when the frame is shown or left. Leaving stops an open dossier and returns to the list
// page, so the frame comes back on its list; showing rebuilds the list only when needed and
// otherwise just filters the rows already loaded.
void TFrDienstClienten::OnActivate(bool active) {
    try {
        if (!active) {
            // Must come before the switch to TabClients below, because DossierShown looks at the
            // current page.
            if (DossierShown() && Member) Member->Stop();
            PBG->hide();
            PTop->hide();
            pcMain->setCurrentWidget(TabClients);
            return;
        }
        FillRegios();
        const int regio = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
        const QDate today = QDate::currentDate();
        QDate daily = CheckDate;
        if (FSettings) daily = FSettings->NotesCheckDate();
        // Three reasons to query again: the list was never opened, the shared region has changed
        // since the last build, or a newer notes check date exists. With CheckDate on the 10th,
        // and both today and the settings on the 11th, the list is rebuilt and CheckDate becomes
        // the 11th; the next activation that day only filters. Without FSettings, daily equals
        // CheckDate and the date gives no reason.
        const bool rebuild = !QClients->Active() || regio != RegioId || (today > CheckDate && daily > CheckDate);
        if (rebuild) {
            if (daily > CheckDate) CheckDate = daily;
            BuildList();
        } else {
            ApplyFilters();
        }
        PTop->hide();
        SetPortalPicture();
        PBG->show();
        pcMain->setCurrentWidget(TabClients);
        DBGrid1->setFocus();
    } catch (const std::exception& e) {
        FrDienstClientenLog(QStringLiteral("Activate"), FrDienstClientenWhat(e));
    }
}

// Loads the list again for the current region and sort order and returns to the client that was
// selected. Region and order are part of the SQL, so a change in either needs this method; the
// client and phase filters work on the loaded rows and need only ApplyFilters.
void TFrDienstClienten::BuildList() {
    if (!FData) return;
    // Read before the query is closed, since SelectedClient gives 0 on a closed query.
    const int keep = SelectedClient();
    RegioId = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
    QString region;
    // With no single region chosen, the region object supplies the condition for the regions
    // concerned. If that object is missing the condition is "false", so the list is empty rather
    // than unrestricted.
    if (RegioId <= 0)
        region = FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("cl.Regio_Id")) : QStringLiteral("false");
    else
        region = QStringLiteral("cl.Regio_Id=%1").arg(RegioId);
    QClients->SetConnection(&FData->DBConnection);
    QClients->Close();
    QClients->SetFiltered(false);
    QClients->SetFilter(QString());
    QClients->SetSQL(dienstlijst::ListSql(Dienst, region, dienstlijst::OrderSql(SortType)));
    // Sets the filter while the query is still closed, so it is already in place when the rows
    // arrive. It also sets the count to 0, which is what stays on screen if opening fails.
    ApplyFilters();
    // Counts attempts: a build whose Open fails is included.
    ++Builds;
    try {
        QClients->Open();
    } catch (const std::exception& e) {
        // The list stays empty; the data module's error hook has told the user.
        FrDienstClientenLog(QStringLiteral("BuildList"), FrDienstClientenWhat(e));
        return;
    }
    SelectClient(keep);
    UpdateCount();
}

// Reads both combo boxes, remembers their codes and filters the loaded rows. A client index
// outside the list falls back to the first code the user may choose, a phase box without data to
// code 7.
void TFrDienstClienten::ApplyFilters() {
    const QList<int> codes = ClientCodes();
    Client_Filter = codes.value(cbClients->currentIndex(), codes.value(0));
    Fase_Filter = cbPhases->currentData().isValid() ? cbPhases->currentData().toInt() : 7;
    SetFilter(Client_Filter, Fase_Filter);
    // Comes after SetFilter, so that the search bar works from the new filter and not from the
    // previous one.
    FrSearch1->SaveFilter();
    if (pcMain->currentWidget() == TabClients && isVisible()) {
        PBG->show();
        DBGrid1->setFocus();
    }
}

// Filters without touching Client_Filter and Fase_Filter, which lets GotoLogReg widen the list for
// a moment and then restore it. Filtering is switched off while the text changes and stays off for
// an empty filter.
void TFrDienstClienten::SetFilter(int clientFilter, int faseFilter) {
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    const QString filter = FObj_Clients->GetClientFilter3(Dienst.Product, clientFilter, faseFilter);
    QClients->SetFiltered(false);
    QClients->SetFilter(filter);
    QClients->SetFiltered(!filter.isEmpty());
    UpdateCount();
}

void TFrDienstClienten::UpdateCount() {
    LStatus->setText(QStringLiteral("Aantal Clienten: %1").arg(Count()));
}

int TFrDienstClienten::Count() const { return QClients->Active() ? QClients->RecordCount() : 0; }

// Gives 0 when the query is closed or shows no rows, and callers treat 0 as "no client". This is
// the current row of the dataset, which the grid follows.
int TFrDienstClienten::SelectedClient() const {
    if (!QClients->Active() || QClients->IsEmpty()) return 0;
    return QClients->FieldByName(kClIdent).AsInteger();
}

void TFrDienstClienten::SelectClient(int ClientId) {
    if (ClientId > 0 && QClients->Active()) QClients->Locate(kClIdent, ClientId);
}

// Reads the rows again after a change to a client and uses clIdent to return to the same one.
// Callers that need a particular client call SelectClient afterwards, because this row may no
// longer be the one they worked on.
void TFrDienstClienten::RefreshKeep() {
    if (QClients->Active() && FData) FData->RefreshLocate(*QClients, kClIdent);
    UpdateCount();
}

// Moves only the combo box, and leaves it alone when the user does not have this code; for
// instance 3 without the wider rights. The caller has to apply the filter.
void TFrDienstClienten::ChooseClientFilter(int code) {
    const int i = int(ClientCodes().indexOf(code));
    if (i >= 0) cbClients->setCurrentIndex(i);
}

void TFrDienstClienten::ChooseFase(int code) {
    const int i = cbPhases->findData(code);
    if (i >= 0) cbPhases->setCurrentIndex(i);
}

bool TFrDienstClienten::DossierShown() const { return pcMain->currentWidget() == TabDienst; }

void TFrDienstClienten::SetPortalPicture() {
    const int id = SelectedClient();
    // The id is tested first, so without a selected client the portal object is neither created
    // nor asked. The result is also kept as a property, so the state can be read without comparing
    // icons.
    const bool active = id != 0 && Instance(FClientPortaal)->PortaalActive(id);
    BPortaal->setProperty("PortaalActive", active);
    BPortaal->setIcon(style()->standardIcon(active ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

// Fills the bar from the current row, so the query must already stand on the client whose dossier
// is opened.
void TFrDienstClienten::ShowTop() {
    LClient->setText(QClients->FieldByName(QStringLiteral("clName")).AsString());
    LVerantw->setText(QClients->FieldByName(QStringLiteral("LongName")).AsString());
    PTop->show();
    fpClient->show();
    fpVerantw->show();
    fpFuncties->setVisible(Dienst.Functies);
    SetPortalPicture();
}

// Opens the dossier of the selected client and gives false when there is no client or no member. A
// dossier that is still open is stopped before the next one starts.
bool TFrDienstClienten::OpenDossier() {
    const int id = SelectedClient();
    // A service without its dossier member yet shows only its list.
    if (!id || !Member) return false;
    // Goes before Member->Start, because ShowTop shows the functions part for the service in
    // general. An access result reported by the member during Start would otherwise be
    // overwritten.
    ShowTop();
    if (DossierShown()) Member->Stop();
    pcMain->setCurrentWidget(TabDienst);
    Member->Start(id);
    return true;
}

void TFrDienstClienten::BackToList() {
    PTop->hide();
    // Stops the member while its page is still the current one; after the switch below,
    // DossierShown would be false and the dossier would keep running.
    if (DossierShown() && Member) Member->Stop();
    pcMain->setCurrentWidget(TabClients);
    DBGrid1->setFocus();
}

// Opens the dossier of a given client from elsewhere in the program, even when the filters chosen
// by the user would hide that client. The result tells whether it opened.
bool TFrDienstClienten::GotoLogReg(int ClientId, int RegId) {
    (void)RegId;  // the member has no hours tab yet: its dossier opens on its first tab
    Activate(true);
    bool opened = false;
    // Codes 3 and 6 are all clients and all phases, so Locate can also find a client who is, for
    // example, "Beëindigd". When the dossier opens this wide filter stays on, which keeps the row
    // current for the top bar.
    SetFilter(3, 6);
    if (ClientId > 0 && Member && QClients->Active() && QClients->Locate(kClIdent, ClientId)) {
        ShowTop();
        pcMain->setCurrentWidget(TabDienst);
        Member->Start(ClientId);
        opened = true;
    } else {
        // Not opened: the codes last chosen by the user are still in these two fields and put the
        // list back as it was.
        SetFilter(Client_Filter, Fase_Filter);
    }
    PBG->show();
    return opened;
}

// Opens the alerts when the alert cell of a row is clicked and holds a mark. The column is
// recognised by its field name, and client and name come from the clicked row itself.
void TFrDienstClienten::CellClicked(int row, int column) {
    if (row < 0 || column < 0 || column >= DBGrid1->ColumnCount()) return;
    if (DBGrid1->Column(column).fieldName != QLatin1String("AlertStr")) return;
    if (DBGrid1->Value(row, QStringLiteral("AlertStr")).toString().isEmpty()) return;
    const int client = DBGrid1->Value(row, kClIdent).toInt();
    const QString name = DBGrid1->Value(row, QStringLiteral("clName")).toString();
    QPointer<TFrDienstClienten> self(this);
    // The callback may come after this frame is gone, hence the guarded pointer. It selects the
    // client again by id, because the user may have moved to another row in the meantime.
    Instance(FAlerts)->ShowAlerts(Dienst.Product, client, Dienst.AlertTitle + name, [self, client] {
        if (!self) return;
        self->RefreshKeep();
        self->SelectClient(client);
    });
}

// Sorting is done by the query, so a change means a full rebuild, which keeps the selected client.
// The type is limited to 0..3, the range of captions[] here and of fields[] in the type-ahead
// handler; a value of 9 becomes 3.
void TFrDienstClienten::SetSort(int sortType) {
    static const char* const captions[] = {"Sorteren/zoeken (voornaam)", "Sorteren/zoeken (achternaam)",
                                           "Sorteren/zoeken (filter-kenmerk)", "Sorteren/zoeken (filter-kenmerk2)"};
    SortType = qBound(0, sortType, 3);
    for (QAction* a : SortItems) a->setChecked(a->data().toInt() == SortType);
    Sorteren1->setTitle(QString::fromUtf8(captions[SortType]));
    BuildList();
}

// --- the commands ---------------------------------------------------------------------------------

void TFrDienstClienten::AddClient() {
    // Tested again although the menu item is disabled without this right: the item's state is set
    // once in OnInit and does not stop a direct call.
    if (!FrDienstClientenRight(Recht::Clientlijsten)) return;
    FrSearch1->Stop();
    const int id = Instance(FEditClient)->Insert(Dienst.Product, 0);
    if (id > 0) {
        // Switches to the widest client filter this user has, so that the new client is not hidden
        // by a narrower one such as "Secundaire cliënten".
        ChooseClientFilter(ClientCodes().contains(3) ? 3 : 2);
        if (FData && QClients->Active()) FData->RefreshLocate(*QClients, kClIdent);
        else BuildList();
        ApplyFilters();
        SelectClient(id);
        UpdateCount();
    }
    // Also runs when the dialog was cancelled, so that each Stop above is followed by a restart of
    // the search.
    FrSearch1->ReStart(kClIdent);
}

// Links a client who is already registered to this service: it sets the service flag on the
// client, runs the product's check, resets the status in the service table and, for services with
// a plan row, opens the dialog for it.
void TFrDienstClienten::AddExistingClient() {
    if (!FrDienstClientenRight(Recht::Clientlijsten) || !FData) return;
    FrSearch1->Stop();
    const int id = Instance(FSelectClient)->Select(Dienst.Product);
    if (id > 0) {
        const db::Params p{{QStringLiteral("Id"), id}};
        // Column and table names cannot be bound as parameters, so they are put into the text from
        // the service description; the client id is bound.
        FData->WriteQuery(QStringLiteral("update clienten set %1=1 where Ident=:Id").arg(Dienst.Flag), p);
        CheckAdd(Dienst.Product, id);
        FData->WriteQuery(QStringLiteral("update %1 set Status=0 where Client_Id=:Id").arg(Dienst.Table), p);
        if (Dienst.PlanRow) Instance(FEditPP)->Insert(id, Dienst.Product);
        // Chosen before BuildList, which reads the box through ApplyFilters. In this order the
        // list opens on the phase set for newly added clients, and SelectClient can find the row.
        ChooseFase(Dienst.FaseAfterAdd);
        BuildList();
        SelectClient(id);
    }
    FrSearch1->ReStart(kClIdent);
}

void TFrDienstClienten::EditClient() {
    const int id = SelectedClient();
    if (id > 0 && Instance(FEditClient)->Edit(id)) {
        RefreshKeep();
        SelectClient(id);
    }
}

// SelectExcept receives the present region in to and changes it to the chosen one, so from keeps
// the old value for the update. The list is refreshed only when the move succeeded.
void TFrDienstClienten::MoveToRegio() {
    const int id = SelectedClient();
    if (id <= 0 || !FObj_Regio) return;
    const int from = QClients->FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    int to = from;
    const QString title = QStringLiteral("Wijzig cliënt-regio van ") + (FCvsComProc ? FCvsComProc->GetRegioName(from) : QString()) +
                          QStringLiteral(" naar ...");
    if (!Instance(FSelectRegio)->SelectExcept(to, title)) return;
    if (FObj_Regio->SetClientToRegio(id, from, to)) RefreshKeep();
}

// Takes the client off this service by clearing its flag; the client record itself is not deleted
// here. If SetProduct gives false, nothing is written to the history and the list stays as it is.
void TFrDienstClienten::RemoveClient() {
    if (!FrDienstClientenRight(Recht::Clientlijsten)) return;
    const int id = SelectedClient();
    if (id <= 0) return;
    if (!Instance(FEditClient)->SetProduct(id, 0, Dienst.Flag)) return;
    Instance(FEditHist)->InsertItem(id, HisClient, QDateTime::currentDateTime(), Dienst.HistText, Dienst.Product, QString());
    RefreshKeep();
}

void TFrDienstClienten::DossierOverzicht() {
    if (const int id = SelectedClient()) Instance(FDossierCard)->ShowDossier(id, Dienst.Product);
}

void TFrDienstClienten::ClientHistory() {
    if (const int id = SelectedClient()) Instance(FShowHist)->ClientHist(id);
}

void TFrDienstClienten::MailClient() {
    // The test makes sure there is a current row before the address is read from it.
    if (SelectedClient()) Instance(FEmail)->OpenMail(QClients->FieldByName(QStringLiteral("eMail")).AsString());
}

// Works on the whole list query, not on the selected client. The strings after the title are names
// of fields in that query, so renaming one in the list SQL means changing it here too.
void TFrDienstClienten::ExportEmail() {
    if (!QClients->Active()) return;
    Instance(FExportEmail)->ExportClientEmail(*QClients, QStringLiteral("eMailadressen clienten"), QStringLiteral("RoepNaam"),
                                              QStringLiteral("AchterNaamTV"), QStringLiteral("AchterNaam"),
                                              QStringLiteral("eMail"), QStringLiteral("EMailContactPers"),
                                              QStringLiteral("Ouder1EMail"), QStringLiteral("Ouder2EMail"));
}
