// TFrIncident, TFMIC and TFMIM.
#include "notifications/fr_incident.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/ui/logged_handler.h"
#include "core/ui/select_medw.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "notifications/edit_incident.h"
#include "notifications/incident_dialogs.h"
#include "notifications/incident_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "reports/clients/rep_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

// Shows the incidents of a client or employee with their notes and documents, in a reusable frame
// and in two modeless windows that host it. Init fixes which incidents are listed and must run
// before Start, which loads them for one person. Selecting another incident reloads the notes and
// documents. The rights behind menus and commands come from the incident as stored at that moment,
// read through Current(), and not from the grid row. Changes are made by the editors, after which
// the lists are queried again. The windows build a new frame at each opening and free it when
// closed or hidden.
TFMIC* FMIC = nullptr;
TFMIM* FMIM = nullptr;

// The window is created at the first call and the same instance is returned after that. It has no
// parent widget, so no other window deletes it.
TFMIC& MIC() {
    if (!FMIC) FMIC = new TFMIC;
    return *FMIC;
}

TFMIM& MIM() {
    if (!FMIM) FMIM = new TFMIM;
    return *FMIM;
}

namespace {

// The documents of an incident: master type 22, source 9, detail 13, area 18, prefix "Alg".
constexpr int kFiMasterType = 22, kFiDocSource = 9, kFiDocDetail = 13, kFiDocArea = 18;
const QString kFiDocPrefix = QStringLiteral("Alg");

// Makes an SQL string literal by doubling each single quote, so a text such as 'foto's' within the
// code table does not end the literal early: foto's becomes 'foto''s'.
QString FiQuoted(QStringView text) {
    QString s = text.toString();
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// A CASE over a constant code table: the text (or code) of the column's value, the first entry
// for a value outside it.
QString FiCaseSql(const QString& column, EnumTable table, bool code) {
    // With the entries 0 "A" and 1 "B" and the column i.Soort this gives: case i.Soort when 0 then
    // 'A' when 1 then 'B' else 'A' end.
    QString sql = QStringLiteral("case ") + column;
    for (const TEnum& e : table)
        sql += QStringLiteral(" when %1 then %2").arg(e.Enum).arg(FiQuoted(code ? e.Code : e.Text));
    // The table must have at least one entry, because front() supplies the else branch. That
    // branch also catches a NULL column, which matches no "when".
    return sql + QStringLiteral(" else ") + FiQuoted(table.front().Text) + QStringLiteral(" end");
}

// Guards the field reads below: true only for a dataset that exists, is open and has a row to read
// from.
bool FiHasRows(const db::Dataset* q) { return q && q->Active() && !q->IsEmpty(); }

QAction* FiItem(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The subject column is titled by the kind of incident.
void FiAddIncidentColumns(ui::DBGrid* grid, const QString& subject) {
    // Clearing comes first because the constructor and Init both call this for the same grid;
    // without it the columns would appear twice.
    grid->ClearColumns();
    grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    grid->AddColumn(QStringLiteral("Tijd"), QStringLiteral("Tijd"), 50, {}, QStringLiteral("hh:mm"));
    grid->AddColumn(QStringLiteral("MeldingStr"), QStringLiteral("Melding"), 80);
    grid->AddColumn(QStringLiteral("SoortStr"), QStringLiteral("Soort"), 90);
    grid->AddColumn(QStringLiteral("ErnstStr"), QStringLiteral("Ernst"), 110);
    grid->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 110);
    // The query returns an empty text for DocStr, so this column shows no text; the cell style set
    // in the constructor colours it when the incident has documents.
    grid->AddColumn(QStringLiteral("DocStr"), QStringLiteral("Doc."), 40, Qt::AlignCenter);
    grid->AddColumn(QStringLiteral("Betrokkene"), subject, 160);
    grid->AddColumn(QStringLiteral("LongName"), QStringLiteral("Ingedient door"), 160);
}

// The custom context menu policy makes a right click emit customContextMenuRequested, to which the
// constructor ties the popup menu of each grid. The grid refers to the data source and does not
// own it.
ui::DBGrid* FiIncidentGrid(QWidget* parent, const char* name, db::DataSource* source) {
    auto* grid = new ui::DBGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetDataSource(source);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

}  // namespace

// Builds the widgets, menus and connections but reads no data. The queries get their connection in
// Init and their SQL in the Load methods, so the frame is empty until Start.
TFrIncident::TFrIncident(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrIncident"));
    QIncident = new db::Query(this);
    QIncident->SetUpdateTable(QStringLiteral("incident"));
    QNotes = new db::Query(this);
    QNotes->SetUpdateTable(QStringLiteral("incident_log"));
    QDocs = new db::Query(this);
    QDocs->SetUpdateTable(QStringLiteral("documenten"));
    // QMarks has no data source: it is a lookup list for the cell style, which may move its cursor
    // without any grid following.
    QMarks = new db::Query(this);
    DSIncident.SetDataSet(QIncident);
    DSNotes.SetDataSet(QNotes);
    DSDocs.SetDataSet(QDocs);

    PIncident = new QWidget(this);
    PIncident->setObjectName(QStringLiteral("PIncident"));
    LTitle = new QLabel(QStringLiteral(" Incidenten"), PIncident);
    LTitle->setObjectName(QStringLiteral("LTitle"));
    QFont f = LTitle->font();
    f.setBold(true);
    LTitle->setFont(f);
    BHelp = new QPushButton(PIncident);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [this] {
        // IncType is read at the click, so the page follows the kind set by Init even though the
        // button is connected earlier.
        if (FHelp)
            FHelp->ShowHelp(IncType == 0 ? QStringLiteral("Zelt:_Basis/Melding_Incident_Clienten")
                                         : QStringLiteral("Zelt:_HR/Melding_Incident_Medewerkers"));
    });

    FrSearch1 = new TFrSearch(PIncident);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    GIncident = FiIncidentGrid(PIncident, "GIncident", &DSIncident);
    FiAddIncidentColumns(GIncident, QStringLiteral("Cliënt"));
    FrSearch1->AttachGrid(GIncident);
    // The incident of this subject with documents: its "Doc." cell in the active-caption colour.
    GIncident->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        // QMarks holds only documents of BetrokkenId, so there is nothing to mark when the frame
        // runs without a subject (0) or before the marks are loaded.
        if (column != GIncident->ColumnOfField(QStringLiteral("DocStr")) || BetrokkenId == 0 || !FiHasRows(QMarks)) return;
        const QVariant id = GIncident->Value(row, QStringLiteral("Ident"));
        // The list can contain incidents of other people, for example with OtherMIM. Those rows
        // stay unmarked, since their documents are not what QMarks was loaded for.
        if (GIncident->Value(row, QStringLiteral("Client_Id")).toInt() != BetrokkenId) return;
        // A linear search from the first mark for each painted "Doc." cell. It stops at the first
        // hit, as one document is enough to colour the cell.
        for (QMarks->First(); !QMarks->Eof(); QMarks->Next())
            if (QMarks->FieldByName(QStringLiteral("MasterId")).AsInteger() == id.toInt()) {
                style.background = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
                return;
            }
    });

    PCPages = new ui::TabPager(PIncident);
    PCPages->setObjectName(QStringLiteral("PCPages"));
    TabAantekening = new QWidget(PCPages);
    TabAantekening->setObjectName(QStringLiteral("TabAantekening"));
    TabDocumenten = new QWidget(PCPages);
    TabDocumenten->setObjectName(QStringLiteral("TabDocumenten"));
    PCPages->AddPage(TabAantekening, QStringLiteral("Aantekening"));
    PCPages->AddPage(TabDocumenten, QStringLiteral("Documenten"));
    GNotes = FiIncidentGrid(TabAantekening, "GNotes", &DSNotes);
    GNotes->AddColumn(QStringLiteral("Log_Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GNotes->AddColumn(QStringLiteral("Log_Tijd"), QStringLiteral("Tijd"), 50, {}, QStringLiteral("hh:mm"));
    GNotes->AddColumn(QStringLiteral("LongName"), QStringLiteral("Incident manager / afhandelaar"), 200);
    (new QVBoxLayout(TabAantekening))->addWidget(GNotes);
    GDocs = FiIncidentGrid(TabDocumenten, "GDocs", &DSDocs);
    GDocs->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GDocs->AddColumn(QStringLiteral("LongName"), QStringLiteral("Toegevoegd door"), 150);
    GDocs->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 120);
    GDocs->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 200);
    (new QVBoxLayout(TabDocumenten))->addWidget(GDocs);

    PopupInc = new QMenu(this);
    PopupInc->setObjectName(QStringLiteral("PopupInc"));
    MIIncToevoegen = FiItem(PopupInc, "MIIncToevoegen", QStringLiteral("Incident toevoegen"));
    MIIncWijzigen = FiItem(PopupInc, "MIIncWijzigen", QStringLiteral("Incident wijzigen"));
    MIIncVerwijderen = FiItem(PopupInc, "MIIncVerwijderen", QStringLiteral("Incident verwijderen"));
    PopupInc->addSeparator();
    MIIncGereed = FiItem(PopupInc, "MIIncGereed", QStringLiteral("Incident gereed melden"));
    MISepOverzicht = PopupInc->addSeparator();
    MIIncOverzicht = FiItem(PopupInc, "MIIncOverzicht", QStringLiteral("Incident overzicht"));
    PopupNotes = new QMenu(this);
    PopupNotes->setObjectName(QStringLiteral("PopupNotes"));
    MIAantToevoegen = FiItem(PopupNotes, "MIAantToevoegen", QStringLiteral("Aantekening toevoegen"));
    MIAantWijzigen = FiItem(PopupNotes, "MIAantWijzigen", QStringLiteral("Aantekening wijzigen"));
    MIAantVerwijderen = FiItem(PopupNotes, "MIAantVerwijderen", QStringLiteral("Aantekening verwijderen"));
    PopupDocs = new QMenu(this);
    PopupDocs->setObjectName(QStringLiteral("PopupDocs"));
    MIDocToevoegen = FiItem(PopupDocs, "MIDocToevoegen", QStringLiteral("Document toevoegen"));
    MIDocWijzigen = FiItem(PopupDocs, "MIDocWijzigen", QStringLiteral("Document gegevens wijzigen"));
    MIDocVerwijderen = FiItem(PopupDocs, "MIDocVerwijderen", QStringLiteral("Document verwijderen"));
    PopupDocs->addSeparator();
    MIDocOpenen = FiItem(PopupDocs, "MIDocOpenen", QStringLiteral("Document openen / wijzigen"));
    PopupDocs->addSeparator();
    MIPrullenbak = FiItem(PopupDocs, "MIPrullenbak", QStringLiteral("Prullenbak"));

    // Wraps a parameterless command together with its name for the logged handler, so menu items
    // and double clicks run the commands in the same way.
    auto guarded = [this](const char* where, void (TFrIncident::*fn)()) { return coreui::LoggedHandler(this, "TFrIncident", where, fn); };
    connect(MIIncToevoegen, &QAction::triggered, this, guarded("IncToevoegen", &TFrIncident::IncToevoegen));
    connect(MIIncWijzigen, &QAction::triggered, this, guarded("IncWijzigen", &TFrIncident::IncWijzigen));
    connect(MIIncVerwijderen, &QAction::triggered, this, guarded("IncVerwijderen", &TFrIncident::IncVerwijderen));
    connect(MIIncGereed, &QAction::triggered, this, guarded("IncGereed", &TFrIncident::IncGereed));
    connect(MIIncOverzicht, &QAction::triggered, this, guarded("IncOverzicht", &TFrIncident::IncOverzicht));
    connect(MIAantToevoegen, &QAction::triggered, this, guarded("AantToevoegen", &TFrIncident::AantToevoegen));
    connect(MIAantWijzigen, &QAction::triggered, this, guarded("AantWijzigen", &TFrIncident::AantWijzigen));
    connect(MIAantVerwijderen, &QAction::triggered, this, guarded("AantVerwijderen", &TFrIncident::AantVerwijderen));
    connect(MIDocToevoegen, &QAction::triggered, this, guarded("DocToevoegen", &TFrIncident::DocToevoegen));
    connect(MIDocWijzigen, &QAction::triggered, this, guarded("DocWijzigen", &TFrIncident::DocWijzigen));
    connect(MIDocVerwijderen, &QAction::triggered, this, guarded("DocVerwijderen", &TFrIncident::DocVerwijderen));
    connect(MIDocOpenen, &QAction::triggered, this, guarded("DocOpenen", &TFrIncident::DocOpenen));
    connect(MIPrullenbak, &QAction::triggered, this, guarded("Prullenbak", &TFrIncident::Prullenbak));
    // The items are enabled just before a menu appears, because the rights depend on the selected
    // row and on what is stored at that moment.
    connect(PopupInc, &QMenu::aboutToShow, this, [this] { UpdateIncMenu(); });
    connect(PopupNotes, &QMenu::aboutToShow, this, [this] { UpdateNoteMenu(); });
    connect(PopupDocs, &QMenu::aboutToShow, this, [this] { UpdateDocMenu(); });
    connect(GIncident, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupInc->popup(GIncident->viewport()->mapToGlobal(at)); });
    connect(GNotes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupNotes->popup(GNotes->viewport()->mapToGlobal(at)); });
    connect(GDocs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupDocs->popup(GDocs->viewport()->mapToGlobal(at)); });
    // A double click does not pass through the menu, so a disabled "wijzigen" item does not stop
    // it. IncWijzigen therefore decides itself whether the editor opens read-only.
    connect(GIncident, &ui::DBGrid::rowDoubleClicked, this, guarded("IncWijzigen", &TFrIncident::IncWijzigen));
    connect(GNotes, &ui::DBGrid::rowDoubleClicked, this, guarded("AantWijzigen", &TFrIncident::AantWijzigen));
    connect(GDocs, &ui::DBGrid::rowDoubleClicked, this, [this, guarded] {
        // The menu need not have been opened before a double click, so DocWijzig and the items are
        // brought up to date first.
        UpdateDocMenu();
        guarded("DocOpenen", &TFrIncident::DocOpenen)();
    });
    // DropFiles takes the file list and so does not fit the parameterless handlers above. Its
    // exceptions are caught and logged here, since an exception must not leave a slot and travel
    // through Qt's event loop.
    connect(GDocs, &ui::DBGrid::filesDropped, this, [this](const QStringList& files) {
        try {
            DropFiles(files);
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFrIncident.DropFiles>: ") + QString::fromUtf8(e.what()));
        }
    });
    // The notes and documents follow the selected incident.
    connect(&DSIncident, &db::DataSource::rowChanged, this, [this](int) {
        // While a row is being inserted or edited the details are left alone; they are queried
        // again only when QIncident is merely browsing.
        if (QIncident->State() == db::DatasetState::Browse) {
            LoadNotes();
            LoadDocs();
        }
    });

    auto* split = new QSplitter(Qt::Horizontal, PIncident);
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(FrSearch1);
    lv->addWidget(GIncident, 1);
    split->addWidget(left);
    split->addWidget(PCPages);
    // When the window grows, the extra width is divided 3 to 2 between the incident list and the
    // tab pages.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(LTitle, 1);
    top->addWidget(BHelp);
    auto* pl = new QVBoxLayout(PIncident);
    pl->addLayout(top);
    pl->addWidget(split, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PIncident);
    resize(900, 480);
}

// The data sources are members and are destroyed before the queries and grids, which are child
// objects deleted by the base class destructor. They are detached here, while both sides still
// exist.
TFrIncident::~TFrIncident() {
    DSIncident.SetDataSet(nullptr);
    DSNotes.SetDataSet(nullptr);
    DSDocs.SetDataSet(nullptr);
}

// Must precede Start, because these flags choose the filter in LoadIncidents and the rights of the
// commands. The panel stays hidden until Start has loaded the data.
void TFrIncident::Init(int incType, bool allInc, bool otherMIM, bool micManAfh) {
    IncType = incType;
    AllInc = allInc;
    OtherMIM = otherMIM;
    MICManAfh = micManAfh;
    if (FData)
        for (db::Query* q : {QIncident, QNotes, QDocs, QMarks}) q->SetConnection(&FData->DBConnection);
    FiAddIncidentColumns(GIncident, IncType == 1 ? QStringLiteral("Medewerker") : QStringLiteral("Cliënt"));
    // The printed overview exists for client incidents only. Its separator is hidden with it, so
    // the menu does not end in a loose line.
    MISepOverzicht->setVisible(IncType == 0);
    MIIncOverzicht->setVisible(IncType == 0);
    GDocs->SetFileDrop(true);
    PIncident->hide();
}

// BetrokkenId is set first because both load methods filter on it. A value of 0 is used when the
// list is not tied to one person.
void TFrIncident::Start(int betrokkenId) {
    BetrokkenId = betrokkenId;
    PCPages->setCurrentWidget(TabAantekening);
    LoadIncidents();
    LoadMarks();
    PIncident->show();
}

void TFrIncident::Stop() {
    PIncident->hide();
    // The search works on the incident grid, so it is stopped before the dataset behind that grid
    // is closed.
    FrSearch1->Stop();
    QIncident->Close();
    QNotes->Close();
    QDocs->Close();
}

// For use inside a window that has its own title and help button, which makes those of the frame
// redundant.
void TFrIncident::CleanPanel() {
    LTitle->setText(QString());
    LTitle->hide();
    PIncident->layout()->setContentsMargins(0, 10, 0, 0);
    BHelp->hide();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE4, 0xF1, 0xFC));
    setPalette(p);
    // A child widget does not paint its own background by default; without this the palette colour
    // set above would not show.
    setAutoFillBackground(true);
}

// 0 means that nobody is logged in. The rights checks reject 0 explicitly, because "no manager" is
// also stored as 0.
int TFrIncident::User() const { return FUser ? FUser->Ident() : 0; }

// Queries the list for the current mode and reloads the details. With a LocateId above 0 the
// cursor returns to that incident; otherwise it stays where the new result puts it.
void TFrIncident::LoadIncidents(int LocateId) {
    if (!FData) return;
    const QString kind = FiCaseSql(QStringLiteral("i.Soort"), LstMIMSoort, false);
    // Deleted incidents are only flagged in the table, so every mode filters them out here. The
    // branches below append further conditions to this text.
    QString where = QStringLiteral(" where i.Type=:T and i.Deleted=0");
    db::Params params{{QStringLiteral("T"), IncType}};
    if (IncType == 0) {
        if (!AllInc) {
            where += QStringLiteral(" and i.Client_Id=:B");
            params.append({QStringLiteral("B"), BetrokkenId});
        }
        // The teams row is that of the reporter, not of the client: the user sees incidents
        // reported by members of a team for which he or she is manager or handler.
        if (MICManAfh) {
            where += QStringLiteral(" and (t.MICManager=:U or t.MICAfhandelaar=:U)");
            params.append({QStringLiteral("U"), User()});
        }
    } else if (AllInc) {
        // Every employee incident, for the MIM manager only.
        if (User() == 0 || User() != incident::MimManager()) where += QStringLiteral(" and false");
    } else if (OtherMIM) {
        where += QStringLiteral(" and (i.Client_Id=:U or i.Medw_Id=:U or exists (select 1 from inc_verdeling v where "
                                "v.Inc_Id=i.Ident and v.Medw_Id=:U))");
        params.append({QStringLiteral("U"), User()});
    } else {
        where += QStringLiteral(" and i.Client_Id=:B");
        params.append({QStringLiteral("B"), BetrokkenId});
    }
    // The subject is looked up in clienten for type 0 and in medewerkers for type 1; the join
    // conditions on i.Type keep an equal number in the other table from matching. The joins are
    // left joins, so an incident stays listed when its reporter, team or subject is not found. The
    // six texts are filled in by one arg call, so a percent sign inside one of them is not taken
    // for a placeholder.
    const QString sql =
        QStringLiteral("select i.*, %1 as LongName, if(i.Gereed=0, 'Nee', concat('Ja (', date_format(i.GereedDate, "
                       "'%d-%m-%Y'), ')')) as GereedStr, %2 as MeldingStr, %3 as SoortStr, %4 as ErnstStr, "
                       "'' as DocStr, if(i.Type=1, %5, %6) as Betrokkene, coalesce(t.MICManager, 0) as MICManager, "
                       "coalesce(t.MICAfhandelaar, 0) as MICAfhandelaar from incident i "
                       "left join medewerkers m on m.Ident=i.Medw_Id "
                       "left join teams t on t.Ident=m.Team_Id and i.Type=0 "
                       "left join clienten cl on cl.Ident=i.Client_Id and i.Type=0 "
                       "left join medewerkers s on s.Ident=i.Client_Id and i.Type=1")
            .arg(incident::MedwNameSql(QStringLiteral("m.")), FiCaseSql(QStringLiteral("i.Melding"), LstIncidentType, false),
                 kind, FiCaseSql(QStringLiteral("i.Ernst"), LstMICSoort, false), incident::MedwNameSql(QStringLiteral("s.")),
                 repform::ClientNameSql()) +
        where + QStringLiteral(" order by i.Datum desc, i.Tijd desc, i.Ident desc");
    FData->SetSQL(*QIncident, sql, params);
    if (LocateId > 0) QIncident->Locate(QStringLiteral("Ident"), LocateId);
    // Called directly and not left to the row signal, so that the notes and documents are also
    // renewed when the list has become empty.
    LoadNotes();
    LoadDocs();
}

void TFrIncident::LoadNotes() {
    if (!FData) return;
    // Without a selected incident 0 is bound, so the notes of the previously selected incident do
    // not stay on screen.
    FData->SetSQL(*QNotes,
                  QStringLiteral("select l.*, %1 as LongName from incident_log l left join medewerkers m on "
                                 "m.Ident=l.Manager_Id where l.Inc_Id=:I order by l.Log_Datum desc, l.Log_Tijd desc, "
                                 "l.Ident desc")
                      .arg(incident::MedwNameSql(QStringLiteral("m."))),
                  {{QStringLiteral("I"), CurrentIncident()}});
}

void TFrIncident::LoadDocs() {
    if (!FData) return;
    // A dropped file gets no category: it is listed all the same, with an empty subject.
    FData->SetSQL(*QDocs,
                  QStringLiteral("select d.*, %1 as LongName, c.Cat as DocCat from documenten d join medewerkers m on "
                                 "m.Ident=d.Medw_Id left join enum_doccat c on c.Ident=d.Cat where d.MasterType=%2 and "
                                 "d.Source=%3 and d.Detail=%4 and d.MasterId=:I and d.Deleted=0 order by d.Datum desc, "
                                 "d.Ident desc")
                      .arg(incident::MedwNameSql(QStringLiteral("m.")))
                      .arg(kFiMasterType)
                      .arg(kFiDocSource)
                      .arg(kFiDocDetail),
                  {{QStringLiteral("I"), CurrentIncident()}});
    // The badge on the tab counts the result just loaded, so it must follow the query.
    PCPages->SetBadge(TabDocumenten, DocCount());
}

void TFrIncident::LoadMarks() {
    if (!FData) return;
    // Collects the documents of all incidents of the subject at once, so the grid needs no query
    // per row. Only the master type is tested here, not the source and detail as in LoadDocs.
    FData->SetSQL(*QMarks,
                  QStringLiteral("select Ident, MasterId from documenten where MasterType=%1 and Client_Id=:B and Deleted=0")
                      .arg(kFiMasterType),
                  {{QStringLiteral("B"), BetrokkenId}});
    // The incident rows themselves have not changed, so the grid must be told to evaluate the cell
    // style again.
    GIncident->Model()->Restyle();
}

int TFrIncident::CurrentIncident() const {
    return FiHasRows(QIncident) ? QIncident->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
}

int TFrIncident::DocCount() const { return QDocs->Active() ? QDocs->RecordCount() : 0; }

// Takes only the number from the grid and reads the rest from the database, since another
// workstation may have completed or deleted the incident meanwhile. With nothing selected or an
// incident that is gone, an untouched Row is returned; callers test ident before using the rest.
// Each call queries again, so keep the result where it is needed more than once.
TFrIncident::Row TFrIncident::Current() const {
    Row r;
    const int id = CurrentIncident();
    if (id <= 0) return r;
    const incident::Stored s = incident::Read(id);
    if (!s.found) return r;
    r.ident = id;
    r.type = s.type;
    r.reporter = s.reporter;
    r.subject = s.subject;
    r.open = !s.gereed;
    // Only client incidents have a manager and handler by team; for an employee incident IsManager
    // asks for the MIM manager of the settings.
    if (s.type == 0) {
        const incident::MicResponsible m = incident::MicOf(s.reporter);
        r.micManager = m.manager;
        r.micHandler = m.handler;
    }
    return r;
}

bool TFrIncident::IsManager(const Row& r) const {
    const int u = User();
    // Without this test a user of 0 would equal a micManager of 0, which means that the team has
    // none, and would count as manager.
    if (u == 0) return false;
    if (r.type == 0) return u == r.micManager || u == r.micHandler;
    return u == incident::MimManager();
}

// The reporter may change or delete an incident as long as it is not completed. In the list of all
// incidents nobody may, the reporter included.
bool TFrIncident::MayChange() const {
    if (AllInc) return false;
    const Row r = Current();
    return r.ident > 0 && r.open && User() != 0 && r.reporter == User();
}

// Stricter than IsManager for a client incident: the manager qualifies but the handler does not.
// Whether the incident is still open is not tested, so the command also stays available after
// completion.
bool TFrIncident::MayComplete() const {
    const Row r = Current();
    if (r.ident <= 0 || User() == 0) return false;
    return r.type == 0 ? User() == r.micManager : User() == incident::MimManager();
}

// Notes belong to the handling of the incident, so the reporter does not qualify as such, and
// completion closes them.
bool TFrIncident::MayNote() const {
    const Row r = Current();
    return r.ident > 0 && r.open && IsManager(r);
}

// Wider than MayNote: the reporter may add documents too, while the incident is open.
bool TFrIncident::MayAddDocument() const {
    const Row r = Current();
    return r.ident > 0 && r.open && User() != 0 && (r.reporter == User() || IsManager(r));
}

// Depends on the selected document, not on the role: only the employee who added it may change it,
// and only while the incident is open. A manager has no right to a document of someone else.
bool TFrIncident::MayChangeDocument() const {
    if (!FiHasRows(QDocs)) return false;
    const Row r = Current();
    return r.ident > 0 && r.open && User() != 0 && QDocs->FieldByName(QStringLiteral("Medw_Id")).AsInteger() == User();
}

void TFrIncident::UpdateIncMenu() {
    // Kept in a variable because each MayChange call reads the incident from the database again.
    const bool change = MayChange();
    MIIncToevoegen->setEnabled(!AllInc);
    MIIncWijzigen->setEnabled(change);
    MIIncVerwijderen->setEnabled(change);
    MIIncGereed->setEnabled(MayComplete());
    MIIncOverzicht->setEnabled(CurrentIncident() > 0);
}

void TFrIncident::UpdateNoteMenu() {
    // The menu follows MayNote, while a double click on a note reaches AantWijzigen without it and
    // can open the note read-only.
    const bool note = MayNote();
    MIAantToevoegen->setEnabled(note);
    MIAantWijzigen->setEnabled(note && FiHasRows(QNotes));
    MIAantVerwijderen->setEnabled(note && FiHasRows(QNotes));
}

void TFrIncident::UpdateDocMenu() {
    DocWijzig = MayChangeDocument();
    MIDocToevoegen->setEnabled(MayAddDocument());
    MIDocWijzigen->setEnabled(DocWijzig);
    MIDocVerwijderen->setEnabled(DocWijzig);
    MIPrullenbak->setEnabled(DocWijzig);
    MIDocOpenen->setText(DocWijzig ? QStringLiteral("Document openen / wijzigen") : QStringLiteral("Document openen"));
    // Opening needs no right beyond seeing the list; the text above tells whether the document can
    // be changed or only viewed.
    MIDocOpenen->setEnabled(FiHasRows(QDocs));
}

// --- incident commands ---------------------------------------------------------------------------

void TFrIncident::IncToevoegen() {
    if (AllInc || !QIncident->Active()) return;
    // The insert and the reload below change the dataset under the grid, so the search is halted
    // first and restarted at the end.
    FrSearch1->Stop();
    int subject = BetrokkenId;
    // In this view the list is not about one subject, so the employee concerned is asked for.
    // PickSubject, when set, replaces the dialog.
    if (OtherMIM) {
        if (PickSubject) {
            subject = PickSubject();
        } else {
            TFSelectMedw picker(this);
            subject = picker.Select();
        }
        // No employee chosen: nothing is written.
        if (subject <= 0) return;
    }
    if (EditIncident().Insert(*QIncident, User(), subject, IncType)) {
        // After an accepted insert QIncident stands on the new row. Its number is kept because the
        // reload replaces the rows and loses the position.
        const int id = CurrentIncident();
        LoadIncidents(id);
        // MeldIncident announces the current row. The check ensures that it is the new incident;
        // if the filter leaves that one out, the cursor is on another, which must not be
        // announced.
        if (CurrentIncident() == id) EditIncident().MeldIncident(*QIncident);
    }
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFrIncident::IncWijzigen() {
    const int id = CurrentIncident();
    if (id <= 0) return;
    // Without the right to change it the incident can still be viewed. The list is reloaded
    // whatever the outcome, so changes from other workstations appear as well.
    EditIncident().Edit(*QIncident, MayChange());
    LoadIncidents(id);
}

void TFrIncident::IncVerwijderen() {
    if (!MayChange()) return;
    EditIncident().Delete(*QIncident);
    // No number is passed, since a deleted incident is no longer in the list.
    LoadIncidents();
}

void TFrIncident::IncGereed() {
    // Taken before the dialog, because the reload needs it to return to the same incident.
    const int id = CurrentIncident();
    if (!MayComplete()) return;
    EditIncGereed().Edit(*QIncident);
    LoadIncidents(id);
}

void TFrIncident::IncOverzicht() {
    const int id = CurrentIncident();
    if (id <= 0 || IncType != 0) return;
    // PrintIncident, when set, takes the place of the report and receives only the number.
    if (PrintIncident) {
        PrintIncident(id);
        return;
    }
    TFIncidentRep rep;
    rep.Print(id);
}

// --- note commands -------------------------------------------------------------------------------

void TFrIncident::AantToevoegen() {
    const int id = CurrentIncident();
    // The right is checked again at the command itself, as the incident may have been completed
    // since the menu opened.
    if (id > 0 && MayNote()) EditIncAant().Insert(*QNotes, id);
    LoadNotes();
}

void TFrIncident::AantWijzigen() {
    if (!FiHasRows(QNotes)) return;
    // Remembered because LoadNotes runs the query again, after which the cursor is put back on
    // this note.
    const int note = QNotes->FieldByName(QStringLiteral("Ident")).AsInteger();
    const Row r = Current();
    // Only the writer of the note can edit it, while the incident is open. The handler thus sees a
    // note of the manager read-only, and the other way round.
    const bool editable = r.ident > 0 && r.open && User() != 0 &&
                          QNotes->FieldByName(QStringLiteral("Manager_Id")).AsInteger() == User();
    EditIncAant().Edit(*QNotes, editable);
    LoadNotes();
    QNotes->Locate(QStringLiteral("Ident"), note);
}

void TFrIncident::AantVerwijderen() {
    if (!FiHasRows(QNotes) || !MayNote()) return;
    EditIncAant().Delete(*QNotes);
    LoadNotes();
}

// --- document commands ---------------------------------------------------------------------------

void TFrIncident::DocToevoegen() {
    // The document is filed under the subject and the number of the incident as stored now, not
    // under values from the grid row.
    const Row r = Current();
    if (r.ident <= 0 || !MayAddDocument() || !QDocs->Active()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->Insert(*QDocs, r.subject, r.ident, kFiMasterType, 0, kFiDocArea, kFiDocSource, kFiDocDetail, kFiDocPrefix, false,
                     false);
    LoadDocs();
    // A first document changes the colour of the "Doc." cell, so the marks are reloaded along with
    // the list.
    LoadMarks();
}

void TFrIncident::DropFiles(const QStringList& files) {
    const Row r = Current();
    // A drop reaches this without the menu, so all conditions are tested here: files present, an
    // incident selected, the right to add and an open document list.
    if (files.isEmpty() || r.ident <= 0 || !MayAddDocument() || !QDocs->Active()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->InsertDocs(*QDocs, r.subject, r.ident, kFiMasterType, 0, kFiDocArea, kFiDocSource, kFiDocDetail, kFiDocPrefix,
                         files, false, false);
    LoadDocs();
    LoadMarks();
}

void TFrIncident::DocWijzigen() {
    if (!MayChangeDocument()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->Edit(*QDocs, kFiDocArea, false, false);
    // The marks depend only on which incidents have documents, not on the details edited here, so
    // they are not reloaded.
    LoadDocs();
}

void TFrIncident::DocVerwijderen() {
    if (!MayChangeDocument()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->Delete(*QDocs);
    LoadDocs();
    // Removing the last document of an incident must also clear the colour of its "Doc." cell.
    LoadMarks();
}

void TFrIncident::DocOpenen() {
    if (!FiHasRows(QDocs)) return;
    const QString bestand = QDocs->FieldByName(QStringLiteral("Bestand")).AsString();
    const QString name = QDocs->FieldByName(QStringLiteral("DocName")).AsString();
    // Without the right to change it, a read-only copy.
    LastOpened = MayChangeDocument() ? TFCvsComProc::OpenFtpDocRW(bestand, name) : TFCvsComProc::OpenFtpDocRO(bestand, name);
}

void TFrIncident::Prullenbak() {
    if (!QDocs->Active() || !MayChangeDocument()) return;
    if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
    FPrullenbak->Edit(*QDocs);
    // The recycle bin works on QDocs, so both the list and the marks are read again afterwards.
    LoadDocs();
    LoadMarks();
}

// --- windows -------------------------------------------------------------------------------------

namespace {

// Creates both buttons and hands them back through the pointers; connecting them is left to the
// caller. The returned row has no parent yet, so the caller must add it to a layout, which then
// owns it.
QHBoxLayout* FiWindowButtons(QWidget* parent, QPushButton** help, QPushButton** close) {
    *help = new QPushButton(parent);
    (*help)->setObjectName(QStringLiteral("BHelp"));
    (*help)->setIcon(parent->style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    (*help)->setToolTip(QStringLiteral("Help informatie"));
    *close = new QPushButton(QStringLiteral("Sluiten"), parent);
    (*close)->setObjectName(QStringLiteral("BSluiten"));
    auto* row = new QHBoxLayout;
    row->addWidget(*help);
    row->addStretch();
    row->addWidget(*close);
    return row;
}

QWidget* FiFrameHolder(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("PFrame"));
    // FiNewFrame adds the frame through holder->layout(), so the holder needs this layout before
    // the first frame is made.
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    return holder;
}

// Can be called repeatedly: closing a visible window brings both a close and a hide event, and the
// second call finds a null pointer and returns.
void FiFreeFrame(TFrIncident*& frame) {
    if (!frame) return;
    frame->Stop();
    // Deletion waits for the event loop, because a handler of the frame may still be running.
    // Until then setParent(nullptr) takes the frame out of the holder at once, so a new frame can
    // take its place.
    frame->deleteLater();
    frame->setParent(nullptr);
    frame = nullptr;
}

// The frame is configured but still empty and hidden; the caller must call Start to load and show
// it.
TFrIncident* FiNewFrame(QWidget* holder, int type, bool all, bool other, bool micManAfh) {
    auto* frame = new TFrIncident(holder);
    holder->layout()->addWidget(frame);
    frame->Init(type, all, other, micManAfh);
    frame->CleanPanel();
    return frame;
}

}  // namespace

TFMIC::TFMIC(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFMIC"));
    setWindowTitle(QStringLiteral("Melding incident cliënt"));
    setWindowFlag(Qt::Tool);
    // Modeless, so the rest of the program stays usable while the window is open.
    setModal(false);
    PFrame = FiFrameHolder(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PFrame, 1);
    layout->addLayout(FiWindowButtons(this, &BHelp, &BSluiten));
    connect(BSluiten, &QPushButton::clicked, this, &QWidget::close);
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Basis/Melding_Incident_Clienten"));
    });
}

// A ClientId of 0 lists all clients. The last argument limits the list to teams of which the user
// is MIC manager or handler, in both cases. ShowMIC(42), for example, gives the incidents of
// client 42 reported by those teams.
void TFMIC::ShowMIC(int ClientId) {
    FiFreeFrame(FrIncident);
    FrIncident = FiNewFrame(PFrame, 0, ClientId == 0, false, true);
    FrIncident->Start(ClientId);
    // The frame starts at 900 by 480, which makes the window 1000 by 580 as long as no layout has
    // resized the frame.
    resize(FrIncident->width() + 100, FrIncident->height() + 100);
    show();
    raise();
}

void TFMIC::closeEvent(QCloseEvent* event) {
    FiFreeFrame(FrIncident);
    ui::Form::closeEvent(event);
}

// A window can also be hidden without being closed; the frame and its open queries are then
// released in the same way.
void TFMIC::hideEvent(QHideEvent* event) {
    FiFreeFrame(FrIncident);
    ui::Form::hideEvent(event);
}

TFMIM::TFMIM(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFMIM"));
    setWindowTitle(QStringLiteral("Melding incident medewerker"));
    setWindowFlag(Qt::Tool);
    setModal(false);
    PFrame = FiFrameHolder(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PFrame, 1);
    layout->addLayout(FiWindowButtons(this, &BHelp, &BSluiten));
    connect(BSluiten, &QPushButton::clicked, this, &QWidget::close);
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Melding_Incident_Medewerkers"));
    });
}

// A MedwId of 0 asks for all employee incidents, which LoadIncidents fills for the MIM manager
// only, whatever the value of other. The previous frame goes first, so a window that is already
// open switches to the new person.
void TFMIM::Open(int MedwId, bool other) {
    FiFreeFrame(FrIncident);
    FrIncident = FiNewFrame(PFrame, 1, MedwId == 0, other, false);
    FrIncident->Start(MedwId);
    resize(FrIncident->width() + 100, FrIncident->height() + 100);
    show();
    raise();
}

void TFMIM::ShowMIM(int MedwId) { Open(MedwId, false); }

// The list then follows the logged-in user, while MedwId only determines which rows can get a
// document mark.
void TFMIM::ShowOtherMIM(int MedwId) { Open(MedwId, true); }

void TFMIM::closeEvent(QCloseEvent* event) {
    FiFreeFrame(FrIncident);
    ui::Form::closeEvent(event);
}

void TFMIM::hideEvent(QHideEvent* event) {
    FiFreeFrame(FrIncident);
    ui::Form::hideEvent(event);
}
