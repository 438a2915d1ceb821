// TFrPPT: the project list frame.
#include "trajectories/projects/fr_ppt.h"

#include "clients/dossier/edit_proj_verantw.h"
#include "clients/dossier_parts/alerts.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/ui/notes.h"
#include "core/ui/sel_dates.h"
#include "hours/fr_logboek.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "tasks/taken_def.h"
#include "trajectories/projects/edit_ppt.h"
#include "trajectories/projects/ppt_rules.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A default QDate is invalid, so Today() follows the system clock until SetToday() stores a valid
// date. The value is shared by every frame in the process, not held per instance.
QDate pptToday_;

const QString kPptIdent = QStringLiteral("Ident");
const QString kPptDate = QStringLiteral("dd-mm-yyyy");

// Takes the three channels apart by hand, because handing the number straight to QColor would swap
// red and blue. For example 0x00FF8000 gives red 0x00, green 0x80 (128) and blue 0xFF (255).
QColor PptColour(unsigned bgr) {
    // Stored as the forms store colours: blue in the high byte, red in the low one.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The error is dropped silently while FData is null, so logging can never fail on a missing data
// module.
void PptLog(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrPPT.") + QLatin1String(where) + QStringLiteral(">: ") + QString::fromUtf8(e.what()));
}

// Creates the shared notes object on first use and runs Init once, right after creation. An FNotes
// that already exists is used as it stands, without another Init.
TFNotes& PptNotes() {
    if (!FNotes) {
        FNotes = new TFNotes;
        FNotes->Init();
    }
    return *FNotes;
}

}  // namespace

QDate TFrPPT::Today() { return pptToday_.isValid() ? pptToday_ : QDate::currentDate(); }
void TFrPPT::SetToday(const QDate& date) { pptToday_ = date; }

// Builds widgets, menus and signal connections but runs no query: the queries get their connection
// in Init() and their SQL in the Load methods. The order matters, since the menu lambdas and
// signal handlers use the grids, queries and search bars made above them.
TFrPPT::TFrPPT(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrPPT1"));
    QProjects = new db::Query(this);
    QDeeln = new db::Query(this);
    DSProjects.SetDataSet(QProjects);
    DSDeeln.SetDataSet(QDeeln);

    PRegio = new QWidget(this);
    PRegio->setObjectName(QStringLiteral("PRegio"));
    cbRegios = new QComboBox(PRegio);
    cbRegios->setObjectName(QStringLiteral("cbRegios"));
    auto* rl = new QHBoxLayout(PRegio);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Regio:"), PRegio));
    rl->addWidget(cbRegios);
    BHelp = new QPushButton(QStringLiteral("Help informatie"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    auto* top = new QHBoxLayout;
    top->addWidget(PRegio);
    top->addStretch();
    top->addWidget(BHelp);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSProjects);
    DBGrid1->AddColumn(QStringLiteral("AlertStr"), QString(), 16, Qt::AlignCenter);
    DBGrid1->AddColumn(kPptIdent, QStringLiteral("Ref.nr."), 50, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("strPPT"), QStringLiteral("Status"), 60);
    DBGrid1->AddColumn(QStringLiteral("BeginDatum"), QStringLiteral("Begin"), 75, {}, kPptDate);
    DBGrid1->AddColumn(QStringLiteral("EindDatum"), QStringLiteral("Eind"), 75, {}, kPptDate);
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    DBGrid1->AddColumn(QStringLiteral("OpdrNaam"), QStringLiteral("Opdrachtgever"), 160);
    DBGrid1->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 90);
    // The alert text is read by grid row and not from the current record, because painting covers
    // rows other than the selected one. Columns after the first keep their normal style.
    DBGrid1->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (column != 0) return;
        style.background = PptColour(ppt::AlertColour(DBGrid1->Value(row, QStringLiteral("AlertStr")).toString()));
    });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    ProjSearch = new TFrSearch(this);
    ProjSearch->setObjectName(QStringLiteral("ProjSearch"));
    ProjSearch->hide();
    ProjSearch->AttachGrid(DBGrid1);

    pcProject = new QTabWidget(this);
    pcProject->setObjectName(QStringLiteral("pcProject"));
    auto* deeln = new QWidget(pcProject);
    deeln->setObjectName(QStringLiteral("TabDeelnemers"));
    LPanel = new QLabel(QStringLiteral(" Project-deelnemers"), deeln);
    DBGrid2 = new ui::DBGrid(deeln);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(&DSDeeln);
    DBGrid2->AddColumn(QStringLiteral("Actief"), QStringLiteral("Actief"), 70);
    DBGrid2->AddColumn(QStringLiteral("clName"), QStringLiteral("Naam"), 180);
    DBGrid2->AddColumn(QStringLiteral("GebDatum"), QStringLiteral("Geb. datum"), 75, {}, kPptDate);
    DBGrid2->AddColumn(QStringLiteral("BSN"), QStringLiteral("BSN"), 80);
    DBGrid2->AddColumn(QStringLiteral("LongName"), QStringLiteral("1st Verantwoordelijke"), 140);
    DBGrid2->AddColumn(QStringLiteral("LongName2"), QStringLiteral("2de Verantwoordelijke"), 140);
    DBGrid2->AddColumn(QStringLiteral("Kenmerk"), QStringLiteral("Filter-kenmerk"), 90);
    DBGrid2->AddColumn(QStringLiteral("Kenmerk2"), QStringLiteral("Filter-kenmerk"), 90);
    DBGrid2->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 90);
    DBGrid2->AddColumn(kPptIdent, QStringLiteral("Clientnr."), 60, Qt::AlignRight);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    DeelnSearch = new TFrSearch(deeln);
    DeelnSearch->setObjectName(QStringLiteral("DeelnSearch"));
    DeelnSearch->hide();
    DeelnSearch->AttachGrid(DBGrid2);
    LCount = new QLabel(deeln);
    LCount->setObjectName(QStringLiteral("LCount"));
    auto* dl = new QVBoxLayout(deeln);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(LPanel);
    dl->addWidget(DeelnSearch);
    dl->addWidget(DBGrid2, 1);
    dl->addWidget(LCount);
    pcProject->addTab(deeln, QStringLiteral("Deelnemers"));

    auto* projects = new QVBoxLayout;
    projects->setContentsMargins(0, 0, 0, 0);
    projects->addWidget(ProjSearch);
    projects->addWidget(DBGrid1, 1);
    auto* body = new QHBoxLayout;
    // The stretch factors share the width 3 to 2, so of 1000 pixels about 600 go to the projects
    // and 400 to the participants, as far as minimum sizes allow.
    body->addLayout(projects, 3);
    body->addWidget(pcProject, 2);
    // Two pages without a tab strip: the projects and the participant.
    PPages = new QStackedWidget(this);
    PPages->setObjectName(QStringLiteral("PPages"));
    TabProject = new QWidget(PPages);
    TabProject->setObjectName(QStringLiteral("TabProject"));
    auto* pl = new QVBoxLayout(TabProject);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addLayout(top);
    pl->addLayout(body, 1);
    PPages->addWidget(TabProject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PPages);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Builds a menu action whose handler catches std::exception and logs it under the action's
    // name, so that a failing command does not throw through Qt's event loop. The lambda keeps the
    // bare name pointer until the action is triggered, so callers must pass a string literal or
    // another string that lives as long as the menu.
    auto item = [this](QMenu* menu, const char* name, const QString& text, void (TFrPPT::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot, name] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                PptLog(name, e);
            }
        });
        return a;
    };
    Toevoegen1 = item(PopupMenu1, "Toevoegen1", QStringLiteral("Project toevoegen"), &TFrPPT::Toevoegen1Click);
    Wijzigen1 = item(PopupMenu1, "Wijzigen1", QStringLiteral("Project wijzigen"), &TFrPPT::Wijzigen1Click);
    Verwijderen1 = item(PopupMenu1, "Verwijderen1", QStringLiteral("Project verwijderen"), &TFrPPT::Verwijderen1Click);
    ProjectToRegio1 = item(PopupMenu1, "ProjectToRegio1", QStringLiteral("Project naar andere regio overzetten"),
                           &TFrPPT::ProjectToRegio1Click);
    PopupMenu1->addSeparator();
    Projectverantwoordelijke1 = item(PopupMenu1, "Projectverantwoordelijke1", QStringLiteral("Project verantwoordelijke"),
                                     &TFrPPT::Projectverantwoordelijke1Click);
    Projecttaken1 = item(PopupMenu1, "Projecttaken1", QStringLiteral("Project taken"), &TFrPPT::Projecttaken1Click);
    Logboek1 = item(PopupMenu1, "Logboek1", QStringLiteral("Project urenregistratie"), &TFrPPT::Logboek1Click);
    Acties1 = item(PopupMenu1, "Acties1", QStringLiteral("Project acties"), &TFrPPT::Acties1Click);
    PopupMenu1->addSeparator();
    // The two invoice actions are connected by hand because item() accepts only methods without
    // arguments, while GenerateInvoice needs to be told whether to bill in detail.
    Projectfactuurgenereren1 = PopupMenu1->addAction(QStringLiteral("Project factuur genereren (samengevat)"));
    Projectfactuurgenereren1->setObjectName(QStringLiteral("Projectfactuurgenereren1"));
    connect(Projectfactuurgenereren1, &QAction::triggered, this, [this] { GenerateInvoice(false); });
    Projectfactuurgenererengedetaillerd1 = PopupMenu1->addAction(QStringLiteral("Project factuur genereren (gedetaillerd)"));
    Projectfactuurgenererengedetaillerd1->setObjectName(QStringLiteral("Projectfactuurgenererengedetaillerd1"));
    connect(Projectfactuurgenererengedetaillerd1, &QAction::triggered, this, [this] { GenerateInvoice(true); });
    Facturenoverzicht1 = item(PopupMenu1, "Facturenoverzicht1", QStringLiteral("Facturen overzicht"),
                              &TFrPPT::Facturenoverzicht1Click);
    PopupMenu1->addSeparator();
    Vernieuwen2 = item(PopupMenu1, "Vernieuwen2", QStringLiteral("Vernieuwen"), &TFrPPT::Vernieuwen2Click);
    // Enabling is worked out each time the menu opens, so it follows reloads and deletions without
    // further bookkeeping. Adding and refreshing are left out of the list on purpose of use: both
    // make sense when there is no project row.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const bool row = QProjects->Active() && !QProjects->IsEmpty();
        for (QAction* a : {Wijzigen1, Verwijderen1, ProjectToRegio1, Projectverantwoordelijke1, Projecttaken1, Logboek1,
                           Acties1, Projectfactuurgenereren1, Projectfactuurgenererengedetaillerd1, Facturenoverzicht1})
            a->setEnabled(row);
    });
    // The position arrives in viewport coordinates, so it has to be mapped through the viewport;
    // mapping through the grid itself would shift the menu by the header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The title stays empty here because SetSortType() writes it, first from Init().
    MSorteren = PopupMenu2->addMenu(QString());
    MSorteren->setObjectName(QStringLiteral("Sorteren"));
    // The number n becomes SortType and also indexes the captions in SetSortType() and the field
    // names used for type-ahead, so all of these must keep the same order. The order of the rows
    // comes from the SQL statement, which is why a choice reloads the participants.
    auto sort = [this](const char* name, const QString& text, int n) {
        QAction* a = MSorteren->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, n] {
            SetSortType(n);
            LoadParticipants();
        });
        return a;
    };
    SortVNaam1 = sort("SortVNaam1", QStringLiteral("Sorteer op voornaam"), 0);
    SortANaam1 = sort("SortANaam1", QStringLiteral("Sorteer op achternaam"), 1);
    SortKenmerk = sort("SortKenmerk", QStringLiteral("Sorteer op filter-kenmerk"), 2);
    SortKenmerk2 = sort("SortKenmerk2", QStringLiteral("Sorteer op filter-kenmerk2"), 3);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(DBGrid2->viewport()->mapToGlobal(pos)); });

    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] { Wijzigen1Click(); });
    // Acts on a left press in the first column alone, the one with the alert mark. A press below
    // the last row gives no valid row and is ignored.
    connect(DBGrid1, &ui::DBGrid::mouseDown, this, [this](const QPoint& p, Qt::MouseButton b, Qt::KeyboardModifiers) {
        if (b != Qt::LeftButton || DBGrid1->columnAt(p.x()) != 0) return;
        const int row = DBGrid1->RowAt(p);
        if (row >= 0) AlertClick(row);
    });
    // Both a move to another row and a reset of the list lead to ProjectChanged(), so the
    // participant filter keeps pace with the current project.
    connect(&DSProjects, &db::DataSource::rowChanged, this, [this] { ProjectChanged(); });
    connect(&DSProjects, &db::DataSource::layoutReset, this, [this] { ProjectChanged(); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // refilling the box in Activate() does not start a load through this path.
    connect(cbRegios, &QComboBox::activated, this, [this](int i) { cbRegiosCloseUp(i); });
    // Typing in the participant grid finds the first participant from the typed text on, in the
    // field of the current order.
    connect(DBGrid2, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        // Indexed by SortType: 0 searches RoepNaam, 1 AchterNaam, 2 Kenmerk and 3 Kenmerk2. The
        // qBound below keeps an odd value inside the array, so 7 would search Kenmerk2.
        static const char* const fields[] = {"RoepNaam", "AchterNaam", "Kenmerk", "Kenmerk2"};
        if (!QDeeln->Active()) return;
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        FCvsComProc->SearchOnChar(*QDeeln, QLatin1String(fields[qBound(0, SortType, 3)]), text);
    });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Projecten"));
    });
    // Comes last, when the queries, grids, pages and both popup menus exist for the participant
    // parts to build on.
    BuildDeelnParts();
}

// The data sources are members and die before QObject deletes the queries, which are children of
// this frame. Detaching them here ends the link while both sides still exist.
TFrPPT::~TFrPPT() {
    DSDeeln.SetDataSet(nullptr);
    DSProjects.SetDataSet(nullptr);
}

// Prepares the frame without loading rows or showing it; the first Activate(true) does that. Call
// it before Activate(), since the queries receive their database connection here.
void TFrPPT::Init(bool AArchief, bool AClientInfo, ProjectFunctiesProc ASetProjectFuncties) {
    Archief = AArchief;
    ClientInfo = AClientInfo;
    SetProjectFuncties = std::move(ASetProjectFuncties);
    const QDate today = Today();
    // The invoice period starts as the whole previous calendar month. With today at 15 March 2024,
    // VanDate becomes 1 February and TotDate is 1 March minus a day, so 29 February. In January
    // the step back lands in December of the year before.
    VanDate = QDate(today.year(), today.month(), 1).addMonths(-1);
    TotDate = VanDate.addMonths(1).addDays(-1);
    if (FData)
        for (db::Query* q : {QProjects, QDeeln}) q->SetConnection(&FData->DBConnection);
    const bool regios = FObj_Regio && FObj_Regio->RegiosExists();
    // Without regions the region column would carry no information, so it is hidden in both grids.
    if (!regios) {
        DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(QStringLiteral("Regio")), true);
        DBGrid2->setColumnHidden(DBGrid2->ColumnOfField(QStringLiteral("Regio")), true);
    }
    // The two callbacks are tested at this moment only, so the program must set InvoiceOverview
    // and ProjectActions before calling Init(); one set later leaves its menu item hidden.
    Facturenoverzicht1->setVisible(static_cast<bool>(InvoiceOverview));
    Acties1->setVisible(static_cast<bool>(ProjectActions));
    // Sets the order and the menu title without running a query, so it can be done before the
    // lists are opened.
    SetSortType(1);
    InitDeelnParts();
    Started = false;
    hide();
}

// Entering refills the region box and loads only when needed; leaving hides the frame but keeps
// the queries open, so coming back to the same region costs no new query.
void TFrPPT::Activate(bool Flag) {
    if (!Flag) {
        // Leaving from the participant page first goes back to the projects, so the next entry
        // starts on the list.
        if (ParticipantPageShown()) BackToProjects();
        Started = false;
        hide();
        return;
    }
    QStringList regios;
    int index = FObj_Regio ? FObj_Regio->Fill(regios) : -1;
    {
        // Clearing and refilling passes through several temporary selections; blocking the signals
        // keeps listeners from reacting to them.
        const QSignalBlocker b(cbRegios);
        cbRegios->clear();
        cbRegios->addItems(regios);
        if (index >= 0 && index < cbRegios->count()) cbRegios->setCurrentIndex(index);
    }
    // With one region or none there is nothing to choose and nowhere to move a project to, so both
    // the selector and the move command disappear.
    PRegio->setVisible(regios.size() > 1);
    ProjectToRegio1->setVisible(regios.size() > 1);
    const int selected = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
    // Loads when either query is closed, as on first entry or after RefreshDB(), or when another
    // region was selected since the last load.
    if (!QProjects->Active() || !QDeeln->Active() || selected != RegioId) LoadProjects();
    // Must be set before the call below, because ProjectChanged() informs the host only while
    // Started is true.
    Started = true;
    ProjectChanged();
    show();
}

// Stores the choice in the shared region object and reloads only if the region really differs, so
// picking the same entry again runs no query.
void TFrPPT::cbRegiosCloseUp(int index) {
    if (!FObj_Regio) return;
    FObj_Regio->SetIndex(index);
    if (FObj_Regio->GetRegioId() != RegioId) LoadProjects();
}

// Reloads both lists as a pair: the participant statement uses the same region and archive
// setting, so loading the projects alone would leave participants of the old selection. The cursor
// is not restored here; use RelocateProject() for that.
void TFrPPT::LoadProjects() {
    if (!FData) return;
    // A reload brings new rows: the bars close and leave the lists whole.
    ProjSearch->Stop();
    DeelnSearch->Stop();
    RegioId = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
    // RegioId starts at -1, meaning nothing has been loaded yet, and is never left negative after
    // a load.
    if (RegioId < 0) RegioId = 0;
    // A user holding the region right gets 3, others get 2. The value 2 makes the test below true,
    // which asks ProjectListSql for the restricted list.
    Project_Filter = FUser && FUser->IsBevoegd(ppt::kRegioRight) ? 3 : 2;
    FData->SetSQL(*QProjects, ppt::ProjectListSql(Archief, RegioId, Project_Filter == 2),
                  {{QStringLiteral("D"), Today()}});
    LoadParticipants();
}

// Recomputes the setting and the count but does not query. A changed right reaches the rows at the
// next LoadProjects(), which works out the same value again.
void TFrPPT::ApplyProjectFilter() {
    // The own-projects rule is part of the list statement (ProjectListSql), so rows the user may
    // not see never reach the workstation.
    Project_Filter = FUser && FUser->IsBevoegd(ppt::kRegioRight) ? 3 : 2;
    ShowParticipantCount();
}

// Fetches the participations for the whole list and then narrows them to the current project by
// key. It runs after a project load and after a change of sort order, so it closes its own search
// bar first. Without a current project the key is 0.
void TFrPPT::LoadParticipants() {
    if (!FData) return;
    DeelnSearch->Stop();
    FData->SetSQL(*QDeeln, ppt::ParticipantListSql(Archief, RegioId < 0 ? 0 : RegioId, SortType),
                  {{QStringLiteral("D"), Today()}});
    QDeeln->SetFilterKey(QStringLiteral("trIdent"), GetProjectId());
    QDeeln->SetFiltered(true);
    ShowParticipantCount();
}

// Shows 0 while the participant query is closed. Code that changes the participant filter calls
// this afterwards, or the label would keep the count of the previous project.
void TFrPPT::ShowParticipantCount() {
    LCount->setText(QStringLiteral("Aantal Deelnemers: ") + QString::number(QDeeln->Active() ? QDeeln->RecordCount() : 0));
}

// Updates the stored order and the menu but leaves the rows alone; the caller must run
// LoadParticipants() to see the new order. All four check marks are rewritten, so clicking the
// order already in use leaves it checked. A number outside 0 to 3 checks none of them and shows
// the "achternaam" caption.
void TFrPPT::SetSortType(int n) {
    SortType = n;
    const QAction* items[] = {SortVNaam1, SortANaam1, SortKenmerk, SortKenmerk2};
    const char* captions[] = {"voornaam", "achternaam", "filter-kenmerk", "filter-kenmerk2"};
    for (int i = 0; i < 4; ++i) const_cast<QAction*>(items[i])->setChecked(i == n);
    MSorteren->setTitle(QStringLiteral("Sorteren/zoeken (") + QLatin1String(captions[n < 0 || n > 3 ? 1 : n]) + u')');
}

// Does nothing while the participant query is closed, since there is no list to restrict yet.
void TFrPPT::ProjectChanged() {
    if (!QDeeln->Active()) return;
    const int key = GetProjectId();
    // Only the client-side restriction changes: no query on a project change.
    QDeeln->SetFilterKey(QStringLiteral("trIdent"), key);
    QDeeln->SetFiltered(true);
    ShowParticipantCount();
    // The host hears of a project with client 0, meaning that no participant is chosen. It is not
    // called during loads before activation, nor when the list is empty.
    if (Started && key > 0 && SetProjectFuncties) SetProjectFuncties(0, key);
}

// Returns 0 when the query is closed or empty; the menu handlers rely on that value to recognise
// that there is no project.
int TFrPPT::GetProjectId() const {
    if (!QProjects->Active() || QProjects->IsEmpty()) return 0;
    return QProjects->FieldByName(kPptIdent).AsInteger();
}

// Activates first, because searching needs loaded lists. The participant filter must be on the
// found project before the client is looked up, or the search would run over another project's
// participants. A project that is not in the loaded region and period is not found, and the client
// search is then skipped.
void TFrPPT::GotoClient(int ProjectId, int ClientId) {
    if (!Started) Activate(true);
    if (QProjects->Active() && QProjects->Locate(kPptIdent, ProjectId)) {
        ProjectChanged();
        QDeeln->Locate(QStringLiteral("clIdent"), ClientId);
    }
}

void TFrPPT::GoToProject(int ProjectId) {
    if (!Started) Activate(true);
    if (QProjects->Active() && QProjects->Locate(kPptIdent, ProjectId)) ProjectChanged();
}

// Closing is enough to force fresh data: Activate(true) sees the closed queries and loads them
// again. Nothing is reloaded at this point.
void TFrPPT::RefreshDB() {
    QProjects->Close();
    QDeeln->Close();
}

// Reloads and returns to the given project, whose number the caller must read before the reload
// replaces the rows. If the project has left the list, ProjectChanged() follows whichever row is
// current instead.
void TFrPPT::RelocateProject(int ident) {
    LoadProjects();
    if (ident > 0) QProjects->Locate(kPptIdent, ident);
    ProjectChanged();
}

void TFrPPT::Toevoegen1Click() {
    // The current project's Opdr_Id is passed to the new project's editor; an empty or closed list
    // gives 0.
    const int opdr = QProjects->Active() && !QProjects->IsEmpty() ? QProjects->FieldByName(QStringLiteral("Opdr_Id")).AsInteger() : 0;
    ProjSearch->Stop();
    if (EditPPT().Insert(*QProjects, 0, opdr)) RelocateProject(GetProjectId());
    // Runs after a cancelled insert as well, because the search bar was stopped before the editor
    // opened.
    ProjSearch->ReStart(kPptIdent);
    ShowParticipantCount();
}

void TFrPPT::Wijzigen1Click() {
    if (EditPPT().Edit(*QProjects)) RelocateProject(GetProjectId());
}

void TFrPPT::Verwijderen1Click() {
    // Queries the participants again for the project on which QProjects stands after the deletion.
    if (EditPPT().Delete(*QProjects)) LoadParticipants();
    ShowParticipantCount();
}

void TFrPPT::ProjectToRegio1Click() {
    if (!FData || !QProjects->Active() || QProjects->IsEmpty()) return;
    const int ident = GetProjectId();
    int regio = QProjects->FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    if (!FSelectRegio) FSelectRegio = new TFSelectRegio;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The variable regio goes in as the region to leave out and comes back as the chosen one. The
    // title is composed before the call, so it still names the old region.
    if (!FSelectRegio->SelectExcept(regio, QStringLiteral("Wijzig project-regio van ") + FCvsComProc->GetRegioName(regio) +
                                               QStringLiteral(" naar ...")))
        return;
    if (!ppt::MoveToRegio(*FData, ident, regio)) {
        FMess->Message(QStringLiteral("Het project is niet naar de andere regio overgezet."), 1);
        return;
    }
    // The project may no longer belong to the selected region, in which case the reloaded list
    // does not contain it.
    RelocateProject(ident);
}

void TFrPPT::Projectverantwoordelijke1Click() {
    const int ident = GetProjectId();
    if (ident == 0) return;
    if (!FEditProjVerantw) FEditProjVerantw = new TFEditProjVerantw;
    FEditProjVerantw->Edit(ident);
    // The list is reloaded after the dialog whether or not anything was changed, since the result
    // of Edit() is not looked at.
    RelocateProject(ident);
}

void TFrPPT::Projecttaken1Click() {
    const int ident = GetProjectId();
    if (ident != 0) TakenDef().Start(false, 0, ppt::kProduct, ident);
}

void TFrPPT::Logboek1Click() {
    const int ident = GetProjectId();
    if (ident == 0) return;
    if (!FLogboek) FLogboek = new TFLogboek;
    FLogboek->Start(5, 5, 1, 0, ppt::kProduct, ident);
}

void TFrPPT::Acties1Click() {
    const int ident = GetProjectId();
    if (ident == 0) return;
    // Tested here too, although the menu item is hidden when unset: the method is public, and
    // calling an empty std::function throws.
    if (ProjectActions) ProjectActions(ident);
}

void TFrPPT::Vernieuwen2Click() { RelocateProject(GetProjectId()); }

void TFrPPT::Facturenoverzicht1Click() {
    const int ident = GetProjectId();
    if (ident != 0 && InvoiceOverview) InvoiceOverview(ppt::kProduct, ident);
}

// Takes number and name from the clicked grid row, so the row need not be the current project. A
// project without a mark opens nothing.
void TFrPPT::AlertClick(int row) {
    const QString mark = DBGrid1->Value(row, QStringLiteral("AlertStr")).toString();
    if (mark.isEmpty()) return;
    const int ident = DBGrid1->Value(row, kPptIdent).toInt();
    const QString naam = DBGrid1->Value(row, QStringLiteral("Naam")).toString();
    if (!FAlerts) FAlerts = new TFAlerts;
    // The callback holds its own copy of ident but a plain pointer to this frame, so the frame
    // must still exist when it is called. It reloads the list to bring the alert marks up to date.
    FAlerts->ShowAlerts(ppt::kProduct, ident, QStringLiteral("Signaleringen Project: ") + naam,
                        [this, ident] { RelocateProject(ident); });
}

// Works in stages: ask for a period if needed, plan, confirm with the planned amount, create, then
// add a note and reload. A cancelled dialog or a FactuurError ends it at that stage, so the note
// is written only for an invoice that was made.
void TFrPPT::GenerateInvoice(bool Detailed) {
    if (!FData || !QProjects->Active() || QProjects->IsEmpty()) return;
    const int ident = GetProjectId();
    // Only ProjectType 1 asks for a period, which is kept in VanDate and TotDate and offered again
    // next time. Other types skip the dialog and take the period from the plan.
    const bool hourly = QProjects->FieldByName(QStringLiteral("ProjectType")).AsInteger() == 1;
    if (hourly) {
        if (!FSelDates) FSelDates = new TFSelDates;
        if (!FSelDates->GetDate(VanDate, TotDate, QStringLiteral("Facturatie-periode"))) return;
    }
    ppt::Invoice plan;
    try {
        plan = ppt::PlanInvoice(*FData, ident, Detailed, VanDate, TotDate);
    } catch (const FactuurError& e) {
        FMess->Message(e.Message(), 1);
        return;
    }
    // A fixed amount's period becomes the frame's.
    VanDate = plan.Van;
    TotDate = plan.Tot;
    // Any answer other than 6 stops here with no invoice made; the period taken over from the plan
    // stays in the frame.
    if (FMess->Message(QStringLiteral("Project factuur genereren voor project ") + plan.Naam + QStringLiteral(" (Bedrag = € ") +
                           plan.Total().FormatDutch(2) + QStringLiteral(") ?"),
                       3, 1) != 6)
        return;
    MadeFactuur made;
    try {
        made = ppt::MakeInvoice(*FData, plan);
    } catch (const FactuurError& e) {
        // An unknown party is reported in its own words, while other errors are preceded by the
        // text that the invoice was not saved.
        FMess->Message(e.Message() == ppt::kUnknownParty ? e.Message() : TFEditFactuur::kNotSaved + u' ' + e.Message(), 1);
        return;
    }
    // Told once the invoice is committed.
    PptNotes().InsertMelding(4, 0, 55, 0, ident, QDateTime(QDate::currentDate(), QTime(0, 0)),
                             QStringLiteral("Facturering: Factuur (") + made.FactNum +
                                 QStringLiteral(") is aangemaakt voor project: ") + plan.Naam);
    RelocateProject(ident);
}
