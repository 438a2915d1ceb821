// TFrWMOLogging: the hours tab of the OZL and OMD dossiers.
#include "hours/fr_ozl_uren.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/navigation.h"
#include "core/data/rights.h"
#include "core/ui/sel_dates.h"
#include "core/data/user.h"
#include "documents/frame/select_email_to.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "documents/records/signature_rep.h"
#include "hours/care_hooks.h"
#include "hours/edit_log_omd.h"
#include "hours/edit_log_wmo.h"
#include "hours/log_records.h"
#include "hours/ozl_uren_budget.h"
#include "hours/ozl_uren_rep.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/arc_gauge.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/timeline.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Key column of the registrations, indications and documents alike. Every return to a row after a
// re-read locates on this name, so each query opened here has to deliver it.
const QString kFrOzlUrenIdent = QStringLiteral("Ident");
// A default QDate is invalid, and Today() then answers with the system date. Calling SetToday with
// an invalid date therefore undoes a fixed date.
QDate gToday;

// Makes the shared object at its first use and stores it in the global itself, which is why the
// pointer is taken by reference. Later calls get the same object, and nothing here deletes it.
template <class T>
T& Obj(T*& global) {
    if (!global) global = new T;
    return *global;
}

// The guard to use before reading a field: null, a closed query and an empty result all give
// false. Active is tested before IsEmpty so that a closed query is not asked for its rows.
bool Rows(const db::Query* q) { return q && q->Active() && !q->IsEmpty(); }

// Figure box for the totals and gauges. The background fill is switched on because a plain label
// does not paint its Window colour, and FrOzlUrenSetBackground works through exactly that colour.
QLabel* FrOzlUrenBox(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(64);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    return l;
}

QString FrOzlUrenDmy(const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); }

// Changes the Window role on a copy of the label's palette and puts the copy back, so the text
// colour and the other roles stay as they were.
void FrOzlUrenSetBackground(QLabel* l, int winColor) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, ui::WinColor(winColor));
    l->setPalette(p);
}

}  // namespace

void TFrWMOLogging::SetToday(const QDate& Today) { gToday = Today; }
QDate TFrWMOLogging::Today() { return gToday.isValid() ? gToday : QDate::currentDate(); }

// Builds the datasets, panes and menus without touching the database; Init gives the queries their
// connection and Start fills them. The row handlers connected at the end do nothing while Started
// is false, so opening a query does not set off calculations on a half-loaded tab.
TFrWMOLogging::TFrWMOLogging(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrWMOLogging1"));
    QProd = new db::Query(this);
    QLog = new db::Query(this);
    QLog->setObjectName(QStringLiteral("QLog"));
    QLog2 = new db::Query(this);
    QInd = new db::Query(this);
    QInzet = new db::Query(this);
    QDoc = new db::Query(this);
    QDocAvail = new db::Query(this);
    QCount = new db::Query(this);
    // Weekly budget rows, held in memory because they are calculated and not read. Each figure is
    // present as a number and as text for the grid. FillBudgetTable appends its values by
    // position, so the order of these AddField calls and of its list must stay the same.
    TBudgetInzet = new db::MemTable(this);
    TBudgetInzet->AddField(QStringLiteral("Jaar"), db::FieldType::Integer);
    TBudgetInzet->AddField(QStringLiteral("Week"), db::FieldType::Integer);
    for (const char* f : {"Budget", "Inzet", "Delta", "DeltaPer"}) TBudgetInzet->AddField(QLatin1String(f), db::FieldType::Float);
    for (const char* f : {"BudgetStr", "InzetStr", "DeltaStr", "DeltaPerStr"})
        TBudgetInzet->AddField(QLatin1String(f), db::FieldType::String, 8);
    DSLog.SetDataSet(QLog);
    DSInd.SetDataSet(QInd);
    DSDoc.SetDataSet(QDoc);
    DSBudget.SetDataSet(TBudgetInzet);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    root->addWidget(PContent);
    auto* content = new QVBoxLayout(PContent);
    content->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Vertical, PContent);
    content->addWidget(Splitter);

    // The registrations and, beside them, the report text and documents.
    auto* top = new QSplitter(Qt::Horizontal, Splitter);
    auto* left = new QWidget(top);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(2, 2, 2, 2);
    auto* head = new QHBoxLayout;
    LCaption = new QLabel(QStringLiteral(" Urenregistratie"), left);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    QFont bold = LCaption->font();
    bold.setBold(true);
    LCaption->setFont(bold);
    head->addWidget(LCaption, 1);
    BSearch = new QToolButton(left);
    BSearch->setObjectName(QStringLiteral("BSearch"));
    BSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BSearch->setToolTip(QStringLiteral("Zoek in alle beschrijving velden"));
    head->addWidget(BSearch);
    BHelp = new QToolButton(left);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    head->addWidget(BHelp);
    ll->addLayout(head);
    FrSearch1 = new TFrSearch(left);
    ll->addWidget(FrSearch1);
    GridLog = new ui::DBGrid(left);
    GridLog->setObjectName(QStringLiteral("GridLog"));
    GridLog->SetDataSource(&DSLog);
    // The columns ending in Str are texts that the query in OpenLog makes under these names. A
    // renamed alias there has to be renamed here as well.
    GridLog->AddColumn(QStringLiteral("BelangrijkStr"), QStringLiteral("!"), 16);
    GridLog->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridLog->AddColumn(QStringLiteral("Onderwerp"), QStringLiteral("Onderwerp"), 180);
    GridLog->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Uren"), 50, Qt::AlignRight);
    GridLog->AddColumn(QStringLiteral("longname"), QStringLiteral("Begeleid door"), 140);
    GridLog->AddColumn(QStringLiteral("DocStr"), QStringLiteral("Doc."), 30);
    GridLog->AddColumn(QStringLiteral("IndIdStr"), QStringLiteral("Ind.nr."), 50);
    GridLog->AddColumn(QStringLiteral("DeclaredStr"), QStringLiteral("Gedecl."), 50, Qt::AlignRight);
    GridLog->AddColumn(QStringLiteral("DeclIdStr"), QStringLiteral("Decl.nr."), 50);
    GridLog->AddColumn(QStringLiteral("NoShowStr"), QStringLiteral("No Show"), 50);
    GridLog->setContextMenuPolicy(Qt::CustomContextMenu);
    // Styles a cell from the values of the row being painted, not from the current record, so the
    // cursor of QLog stays where it is. The rules are independent: a confidential and important
    // registration gets the text colour and, in the first column, the background too.
    GridLog->SetCellStyle([this](int row, int column, ui::CellStyle& s) {
        if (GridLog->Value(row, QStringLiteral("Vertrouwelijk")).toInt() == 1) s.foreground = ui::WinColor(5329407);
        if (column == 0 && GridLog->Value(row, QStringLiteral("Belangrijk")).toInt() == 1)
            s.background = ui::WinColor(1362923);
        // OpenLog selects DocStr as an empty text, so this background is the only sign that a
        // registration has documents. Lookup searches the document list by MasterId, and a null
        // answer means there is none. The list is already in memory, so painting costs no query
        // per row.
        if (GridLog->Column(column).fieldName == QStringLiteral("DocStr") && Rows(QDocAvail) &&
            !QDocAvail->Lookup(QStringLiteral("MasterId"), GridLog->Value(row, kFrOzlUrenIdent), kFrOzlUrenIdent).isNull())
            s.background = QApplication::palette().color(QPalette::Highlight);
    });
    ll->addWidget(GridLog, 1);
    PToDeclare = new QWidget(left);
    PToDeclare->setObjectName(QStringLiteral("PToDeclare"));
    auto* tl = new QHBoxLayout(PToDeclare);
    tl->setContentsMargins(0, 0, 0, 0);
    LToDeclare = new QLabel(QStringLiteral("uren nog te declareren vanaf "), PToDeclare);
    LToDeclare->setObjectName(QStringLiteral("LToDeclare"));
    EToDeclare = FrOzlUrenBox(PToDeclare, "EToDeclare");
    EToDeclare->setToolTip(QStringLiteral("Nog niet gedeclareerd vanaf de geselecteerde registratie"));
    tl->addWidget(LToDeclare);
    tl->addWidget(EToDeclare);
    tl->addStretch();
    ll->addWidget(PToDeclare);

    auto* right = new QWidget(top);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(2, 2, 2, 2);
    pcLog = new ui::TabPager(right);
    pcLog->setObjectName(QStringLiteral("pcLog"));
    TabRapportage = new QWidget(pcLog);
    TabRapportage->setObjectName(QStringLiteral("TabRapportage"));
    auto* rap = new QVBoxLayout(TabRapportage);
    MRapportage = new QPlainTextEdit(TabRapportage);
    MRapportage->setObjectName(QStringLiteral("MRapportage"));
    MRapportage->setReadOnly(true);
    // Mouse events of a text edit arrive at its viewport and not at the widget itself, so a filter
    // on MRapportage would miss the double click that eventFilter waits for.
    MRapportage->viewport()->installEventFilter(this);
    rap->addWidget(MRapportage);
    pcLog->AddPage(TabRapportage, QStringLiteral("Rapportage"),
                   QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    TabDocumenten = new QWidget(pcLog);
    TabDocumenten->setObjectName(QStringLiteral("TabDocumenten"));
    auto* dl = new QVBoxLayout(TabDocumenten);
    GridDoc = new ui::DBGrid(TabDocumenten);
    GridDoc->setObjectName(QStringLiteral("GridDoc"));
    GridDoc->SetDataSource(&DSDoc);
    GridDoc->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridDoc->AddColumn(QStringLiteral("LongName"), QStringLiteral("Toegevoegd door"), 120);
    GridDoc->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 100);
    GridDoc->AddColumn(QStringLiteral("StrSigned"), QStringLiteral("Ondertekend"), 60);
    GridDoc->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 200);
    GridDoc->setContextMenuPolicy(Qt::CustomContextMenu);
    GridDoc->SetFileDrop(true);
    dl->addWidget(GridDoc);
    pcLog->AddPage(TabDocumenten, QStringLiteral("Documenten"));
    rl->addWidget(pcLog);
    LVertrouwelijk = new QLabel(QStringLiteral("Deze informatie is vertrouwelijk."), right);
    LVertrouwelijk->setObjectName(QStringLiteral("LVertrouwelijk"));
    LVertrouwelijk->setAlignment(Qt::AlignCenter);
    // Takes the place of the report and documents when the user may not see them; CheckRegistratie
    // shows either this label or pcLog, not both.
    LVertrouwelijk->hide();
    rl->addWidget(LVertrouwelijk);
    top->addWidget(left);
    top->addWidget(right);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);

    // The budget use of the chosen indication.
    PBudget = new QWidget(Splitter);
    PBudget->setObjectName(QStringLiteral("PBudget"));
    auto* bl = new QVBoxLayout(PBudget);
    bl->setContentsMargins(2, 2, 2, 2);
    auto* bhead = new QHBoxLayout;
    auto* lbudget = new QLabel(QStringLiteral("Overzicht budget v.s. te declareren uren"), PBudget);
    lbudget->setFont(bold);
    bhead->addWidget(lbudget, 1);
    BSize = new QToolButton(PBudget);
    BSize->setObjectName(QStringLiteral("BSize"));
    BSize->setToolTip(QStringLiteral("Vergroten / verkleinen"));
    BSize->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    bhead->addWidget(BSize);
    bl->addLayout(bhead);
    auto* brow = new QHBoxLayout;
    GridInd = new ui::DBGrid(PBudget);
    GridInd->setObjectName(QStringLiteral("GridInd"));
    GridInd->SetDataSource(&DSInd);
    GridInd->AddColumn(kFrOzlUrenIdent, QStringLiteral("Ind.nr."), 50);
    GridInd->AddColumn(QStringLiteral("twStr"), QStringLiteral("Status"), 90);
    GridInd->AddColumn(QStringLiteral("ToewijzingNummer"), QStringLiteral("Toewijzing"), 90);
    GridInd->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 70, {}, QStringLiteral("dd-mm-yy"));
    GridInd->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 70, {}, QStringLiteral("dd-mm-yy"));
    GridInd->AddColumn(QStringLiteral("ProdCode"), QStringLiteral("Prod.code"), 60);
    GridInd->AddColumn(QStringLiteral("Ondersteuning"), QStringLiteral("Ondersteuning"), 160);
    // Beside the budget and the gauges, which keep their room: up to the begin date whole.
    GridInd->KeepColumnsInView(4);
    GridInd->setContextMenuPolicy(Qt::CustomContextMenu);
    // Status 0, 1 or 2 decides the colour on its own and returns before the dates are looked at.
    // For the other statuses the result of IsActual for begin and end date chooses between three
    // colours.
    GridInd->SetRowStyle([this](int row, ui::CellStyle& s) {
        const int status = GridInd->Value(row, QStringLiteral("twStatus")).toInt();
        if (status >= 0 && status <= 2) {
            s.foreground = ui::WinColor(ui::clGray);
            return;
        }
        switch (TFCvsComProc::IsActual(GridInd->Value(row, QStringLiteral("BeginDate")).toDate(),
                                       GridInd->Value(row, QStringLiteral("EndDate")).toDate())) {
            case 0: s.foreground = ui::WinColor(5329407); break;
            case 1: s.foreground = ui::WinColor(ui::clGreen); break;
            default: s.foreground = ui::WinColor(8803085); break;
        }
    });
    brow->addWidget(GridInd, 3);
    auto* bgrid = new QWidget(PBudget);
    auto* bgl = new QVBoxLayout(bgrid);
    bgl->setContentsMargins(0, 0, 0, 0);
    GridBudget = new ui::DBGrid(bgrid);
    GridBudget->setObjectName(QStringLiteral("GridBudget"));
    GridBudget->SetDataSource(&DSBudget);
    GridBudget->AddColumn(QStringLiteral("Jaar"), QStringLiteral("Jaar"), 40);
    GridBudget->AddColumn(QStringLiteral("Week"), QStringLiteral("Wk"), 28);
    GridBudget->AddColumn(QStringLiteral("BudgetStr"), QStringLiteral("Budget"), 50, Qt::AlignRight);
    GridBudget->AddColumn(QStringLiteral("InzetStr"), QStringLiteral("Te decl."), 50, Qt::AlignRight);
    GridBudget->AddColumn(QStringLiteral("DeltaStr"), QStringLiteral("Verschil"), 50, Qt::AlignRight);
    GridBudget->AddColumn(QStringLiteral("DeltaPerStr"), QStringLiteral("Periode"), 50, Qt::AlignRight);
    GridBudget->KeepColumnsInView(5);  // up to the difference; the period's figure may scroll
    GridBudget->SetRowStyle([this](int row, ui::CellStyle& s) {
        const int week = GridBudget->Value(row, QStringLiteral("Week")).toInt();
        // Bands of four weeks by week number, not by row: weeks 1 to 4 give 0, weeks 5 to 8 give
        // 1, and weeks 9 to 12 give 2, which has the first colour again. Weeks missing from the
        // table therefore do not shift the bands.
        s.background = ui::WinColor(((week - 1) / 4) % 2 == 0 ? 16242867 : 16576996);
        // Set after the band so that the current row's colour replaces it.
        if (row == TBudgetInzet->CurrentRow()) s.background = ui::WinColor(15573565);
    });
    bgl->addWidget(GridBudget, 1);
    auto* tot = new QHBoxLayout;
    tot->addWidget(new QLabel(QStringLiteral("Totaal:"), bgrid));
    ETotBudget = FrOzlUrenBox(bgrid, "ETotBudget");
    ETotInzet = FrOzlUrenBox(bgrid, "ETotInzet");
    ETotDelta = FrOzlUrenBox(bgrid, "ETotDelta");
    tot->addWidget(ETotBudget);
    tot->addWidget(ETotInzet);
    tot->addWidget(ETotDelta);
    bgl->addLayout(tot);
    brow->addWidget(bgrid, 2);

    PGauges = new QWidget(PBudget);
    PGauges->setObjectName(QStringLiteral("PGauges"));
    auto* gl = new QGridLayout(PGauges);
    gl->setContentsMargins(0, 0, 0, 0);
    LBundel = new QLabel(PGauges);
    LBundel->setObjectName(QStringLiteral("LBundel"));
    GaugeBundel = new ui::ArcGauge(PGauges);
    GaugeBundel->setObjectName(QStringLiteral("GaugeBundel"));
    GaugeBundel->SetRange(0, 100);
    GaugeBundel->SetSegments({{0, ui::WinColor(9941056)}, {80, ui::WinColor(33023)}});
    GaugeGem = new ui::ArcGauge(PGauges);
    GaugeGem->setObjectName(QStringLiteral("GaugeGem"));
    GaugeGem->SetRange(-50, 50);
    // The range is a deviation from the weekly budget in percent, with zero at the middle. The
    // outer segments share a colour, so the stretch from -20 to 0 stands out as the one between
    // far below the budget and above it.
    GaugeGem->SetSegments({{-50, ui::WinColor(5987327)}, {-20, ui::WinColor(9941056)}, {0, ui::WinColor(5987327)}});
    GaugeGem->SetCaption(QStringLiteral("Gemiddelde"));
    // Both needles stand at a percentage: of the bundle used, and of the weekly average over or under.
    GaugeBundel->SetPositionSuffix(QStringLiteral("%"));
    GaugeGem->SetPositionSuffix(QStringLiteral("%"));
    LEenheid = new QLabel(PGauges);
    LEenheid->setObjectName(QStringLiteral("LEenheid"));
    LEenheidWeek = new QLabel(PGauges);
    LEenheidWeek->setObjectName(QStringLiteral("LEenheidWeek"));
    EBudget = FrOzlUrenBox(PGauges, "EBudget");
    EInzet = FrOzlUrenBox(PGauges, "EInzet");
    EVerschil = FrOzlUrenBox(PGauges, "EVerschil");
    EGemBudget = FrOzlUrenBox(PGauges, "EGemBudget");
    EGemInzet = FrOzlUrenBox(PGauges, "EGemInzet");
    EGemVerschil = FrOzlUrenBox(PGauges, "EGemVerschil");
    gl->addWidget(LBundel, 0, 0, 1, 2);
    gl->addWidget(LEenheid, 0, 2);
    gl->addWidget(GaugeBundel, 1, 0, 3, 1);
    gl->addWidget(new QLabel(QStringLiteral("Budget:"), PGauges), 1, 1);
    gl->addWidget(EBudget, 1, 2);
    LInzet = new QLabel(QStringLiteral("Te decl.:"), PGauges);
    LInzet->setObjectName(QStringLiteral("LInzet"));
    gl->addWidget(LInzet, 2, 1);
    gl->addWidget(EInzet, 2, 2);
    gl->addWidget(new QLabel(QStringLiteral("Verschil:"), PGauges), 3, 1);
    gl->addWidget(EVerschil, 3, 2);
    gl->addWidget(LEenheidWeek, 0, 4);
    gl->addWidget(GaugeGem, 1, 3, 3, 1);
    gl->addWidget(EGemBudget, 1, 4);
    gl->addWidget(EGemInzet, 2, 4);
    gl->addWidget(EGemVerschil, 3, 4);
    brow->addWidget(PGauges, 3);
    bl->addLayout(brow, 1);

    PTimeLine = new QWidget(PBudget);
    PTimeLine->setObjectName(QStringLiteral("PTimeLine"));
    auto* tll = new QVBoxLayout(PTimeLine);
    tll->setContentsMargins(0, 0, 0, 0);
    LTimeLine = new QLabel(QStringLiteral("Traject / Tijdlijn"), PTimeLine);
    LTimeLine->setObjectName(QStringLiteral("LTimeLine"));
    LTimeLine->setFont(bold);
    tll->addWidget(LTimeLine);
    auto* tlrow = new QHBoxLayout;
    TimeLine = new ui::Timeline(PTimeLine);
    TimeLine->setObjectName(QStringLiteral("TimeLine"));
    TimeLine->SetShrinkable(true);  // the tab fits the program's default window
    tlrow->addWidget(TimeLine);
    auto* figs = new QVBoxLayout;
    LRegistraties = new QLabel(PTimeLine);
    LRegistraties->setObjectName(QStringLiteral("LRegistraties"));
    LUrenFig = new QLabel(PTimeLine);
    LUrenFig->setObjectName(QStringLiteral("LUrenFig"));
    LDagenFig = new QLabel(PTimeLine);
    LDagenFig->setObjectName(QStringLiteral("LDagenFig"));
    figs->addWidget(LRegistraties);
    figs->addWidget(LUrenFig);
    figs->addWidget(LDagenFig);
    tlrow->addLayout(figs);
    tll->addLayout(tlrow);
    bl->addWidget(PTimeLine);
    // Both panes already have the splitter as parent; adding them in this order fixes the
    // registrations at index 0 and the budget at index 1. The BSize handler reads and sets the
    // sizes by those indexes.
    Splitter->addWidget(top);
    Splitter->addWidget(PBudget);

    // Menus.
    PopupLog = new QMenu(this);
    PopupLog->setObjectName(QStringLiteral("PopupLog"));
    // Makes a menu item whose action runs inside Guard, with the given place name in the log line.
    // The connected lambda holds copies of where and run, since this helper is gone when the
    // constructor ends; where has to be a string literal because only its pointer is copied.
    auto item = [this](QMenu* m, const char* text, const char* name, const char* where, std::function<void()> run) {
        QAction* a = m->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, where, run] { Guard(where, run); });
        return a;
    };
    ActToevoegen = item(PopupLog, "Registratie toevoegen", "ActToevoegen", "Toevoegen", [this] { RegistratieToevoegen(); });
    ActWijzigen = item(PopupLog, "Registratie wijzigen", "ActWijzigen", "Wijzigen", [this] { RegistratieWijzigen(); });
    ActVerwijderen =
        item(PopupLog, "Registratie verwijderen", "ActVerwijderen", "Verwijderen", [this] { RegistratieVerwijderen(); });
    ActNavSep = PopupLog->addSeparator();
    ActNavigeer =
        item(PopupLog, "Navigeer naar declaratie", "ActNavigeer", "Navigeer", [this] { NavigeerNaarDeclaratie(); });
    ActBlokkeren = item(PopupLog, "Declaratie blokkeren", "ActBlokkeren", "Blokkeren", [this] { DeclaratieBlokkeren(); });
    PopupLog->addSeparator();
    ActOverzicht = item(PopupLog, "Urenregistratie overzicht", "ActOverzicht", "Overzicht", [this] { UrenOverzicht(true); });
    ActOverzichtZonder = item(PopupLog, "Urenregistratie overzicht (zonder tekst)", "ActOverzichtZonder", "Overzicht",
                              [this] { UrenOverzicht(false); });
    // The states depend on the current registration and on ReadOnly, both of which change between
    // two openings, so they are worked out each time the menu is about to appear.
    connect(PopupLog, &QMenu::aboutToShow, this, [this] { LogMenuShow(); });
    connect(GridLog, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupLog->popup(GridLog->viewport()->mapToGlobal(p)); });
    connect(GridLog, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Guard("Wijzigen", [this] { RegistratieWijzigen(); }); });

    PopupInd = new QMenu(this);
    PopupInd->setObjectName(QStringLiteral("PopupInd"));
    ActDeclOverzicht = item(PopupInd, "Declaratie overzicht", "ActDeclOverzicht", "DeclOverzicht", [this] {
        if (!Rows(QInd)) return;
        if (hourshooks::PrintDeclOverview) hourshooks::PrintDeclOverview(QInd->FieldByName(kFrOzlUrenIdent).AsInteger());
    });
    ActRegDeclOverzicht = item(PopupInd, "Registratie - Declaratie overzicht", "ActRegDeclOverzicht", "RegDeclOverzicht", [this] {
        if (!Rows(QInd)) return;
        if (hourshooks::PrintRegDeclOverview) hourshooks::PrintRegDeclOverview(*QInd);
    });
    // The combined overview is offered only for an indication whose unit, field Eh, counts as a
    // time unit. Without an indication the test stops at Rows and the item is disabled.
    connect(PopupInd, &QMenu::aboutToShow, this, [this] {
        ActRegDeclOverzicht->setEnabled(Rows(QInd) && TFObj_WMO::IsTijdInd(QInd->FieldByName(QStringLiteral("Eh")).AsInteger()));
    });
    // Init takes the custom policy away from users without the declarations right. The right is
    // asked again at the click, so the menu also stays closed when no user is known.
    connect(GridInd, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (GridInd->contextMenuPolicy() == Qt::CustomContextMenu && FUser && FUser->IsBevoegd(Recht::TabWMODeclaraties))
            PopupInd->popup(GridInd->viewport()->mapToGlobal(p));
    });
    connect(GridInd, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        Guard("ShowInd", [this] {
            if (Rows(QInd) && hourshooks::ShowIndication) hourshooks::ShowIndication(*QInd);
        });
    });

    PopupDoc = new QMenu(this);
    PopupDoc->setObjectName(QStringLiteral("PopupDoc"));
    ActDocToevoegen = item(PopupDoc, "Document toevoegen", "ActDocToevoegen", "DocToevoegen", [this] { DocToevoegen(); });
    ActDocGegevens = item(PopupDoc, "Document gegevens wijzigen", "ActDocGegevens", "DocGegevens", [this] { DocGegevens(); });
    ActDocVerwijderen = item(PopupDoc, "Document verwijderen", "ActDocVerwijderen", "DocVerwijderen", [this] { DocVerwijderen(); });
    ActDocOpenen = item(PopupDoc, "Document openen / wijzigen", "ActDocOpenen", "DocOpenen", [this] { DocOpenen(); });
    ActDocMailen = item(PopupDoc, "Document verzenden per eMail", "ActDocMailen", "DocMailen", [this] { DocMailen(); });
    PopupDoc->addSeparator();
    ActDocOndertekenen = item(PopupDoc, "Handtekening (digitaal)", "ActDocOndertekenen", "DocOndertekenen", [this] { DocOndertekenen(); });
    ActDocSignToWord = item(PopupDoc, "Handtekening toevoegen aan Word document", "ActDocSignToWord", "DocSignToWord",
                            [this] { DocSignToWord(); });
    ActDocSignPrint = item(PopupDoc, "Handtekening als bijlage printen", "ActDocSignPrint", "DocSignPrint", [this] { DocSignPrint(); });
    PopupDoc->addSeparator();
    ActDocPrullenbak = item(PopupDoc, "Prullenbak", "ActDocPrullenbak", "DocPrullenbak", [this] { DocPrullenbak(); });
    connect(PopupDoc, &QMenu::aboutToShow, this, [this] { DocMenuShow(); });
    connect(GridDoc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupDoc->popup(GridDoc->viewport()->mapToGlobal(p)); });
    connect(GridDoc, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Guard("DocOpenen", [this] { DocOpenen(); }); });
    connect(GridDoc, &ui::DBGrid::filesDropped, this,
            [this](const QStringList& files) { Guard("FilesDropped", [this, files] { FilesDropped(files); }); });

    connect(BSearch, &QToolButton::clicked, this, [this] {
        if (QLog->Active()) FrSearch1->Activate(QLog, QStringLiteral("Beschrijving"), QStringLiteral("Beschrijving"));
    });
    connect(BHelp, &QToolButton::clicked, this, [this] { if (FHelp) FHelp->ShowHelp(HelpPage); });
    // Switches the budget pane between a strip of 40 pixels and BudgetHeight, leaving the sum of
    // both panes unchanged. With 400 above and 260 below, a click asks for 620 and 40. In a window
    // lower than BudgetHeight the upper pane is asked to become 0, not negative.
    connect(BSize, &QToolButton::clicked, this, [this] {
        QList<int> sizes = Splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int want = PBudget->height() > 40 ? 40 : BudgetHeight;
        Splitter->setSizes({std::max(0, total - want), want});
    });

    // Moving to another registration changes the text, the rights and the documents. ReReadLog
    // switches Started off while it reopens the list and searches its row, so the rows passed on
    // the way do not each start these queries.
    connect(QLog, &db::Dataset::rowChanged, this, [this](int) {
        if (!Started) return;
        Guard("QLogChange", [this] {
            ShowLogText();
            CheckRegistratie();
        });
    });
    // The budget, totals and gauges belong to the selected indication, so choosing another one
    // recalculates them. The first calculation after opening a client is made by OpenClient
    // itself, while Started is still false.
    connect(QInd, &db::Dataset::rowChanged, this, [this](int) {
        if (Started) Guard("QIndChange", [this] { CalcBudgetInzet(); });
    });
}

TFrWMOLogging::~TFrWMOLogging() = default;

// Returning true keeps the double click from the text edit, which would otherwise select the word
// under the mouse. All other events go on to the base class.
bool TFrWMOLogging::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MRapportage->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guard("RapportageWijzigen", [this] { RapportageWijzigen(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Outer boundary for the actions started from the interface: an exception must not travel through
// Qt's event loop, so it ends here as a log line with the place name. The user sees no message, so
// an action that has something to tell must show it itself. Only exceptions derived from
// std::exception are caught.
void TFrWMOLogging::Guard(const char* Where, const std::function<void()>& Run) {
    try {
        Run();
    } catch (const std::exception& e) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<%1.%2>: %3").arg(LogName, QLatin1String(Where), QString::fromUtf8(e.what())));
    }
}

// Has to run once before Start, because the queries get their connection and Product, Source and
// Detail here. Item visibility follows the user's rights at this moment and is not worked out
// again at Start, so a change of rights shows only after another Init.
void TFrWMOLogging::Init(int Prod, int DocSource, int DocDetail) {
    Product = Prod;
    Source = DocSource;
    Detail = DocDetail;
    DBase = TFCvsComProc::ProdToDBase(Product);
    if (FData)
        for (db::Query* q : {QProd, QLog, QLog2, QInd, QInzet, QDoc, QDocAvail, QCount}) q->SetConnection(&FData->DBConnection);
    const bool r15 = FUser && FUser->IsBevoegd(Recht::JournaalWijzigen);
    const bool r22 = FUser && FUser->IsBevoegd(Recht::TabWMODeclaraties);
    PToDeclare->setVisible(r15);
    for (QAction* a : {ActNavSep, ActNavigeer, ActBlokkeren}) a->setVisible(r22);
    ActDeclOverzicht->setVisible(r22 && hourshooks::PrintDeclOverview);
    ActRegDeclOverzicht->setVisible(r22 && hourshooks::PrintRegDeclOverview);
    // Without this right neither item of the indication menu is visible, and no empty menu should
    // open.
    if (!r22) GridInd->setContextMenuPolicy(Qt::NoContextMenu);
    DefaultCat = FData ? FData->SetDocArea(0) : 0;
    // Height that BSize gives back after shrinking. The lower bound of 260 keeps the pane usable
    // when its size hint is smaller.
    BudgetHeight = std::max(PBudget->sizeHint().height(), 260);
    PContent->hide();
    // The overview first proposes the whole previous month. On 31-03-2025 addMonths gives
    // 28-02-2025, because Qt moves to the last valid day; the period then runs from 01-02-2025
    // 00:00 to 28-02-2025 23:59:59.
    const QDate first = Today().addMonths(-1);
    VanDate = QDateTime(QDate(first.year(), first.month(), 1), QTime(0, 0));
    TotDate = QDateTime(QDate(first.year(), first.month(), first.daysInMonth()), QTime(23, 59, 59));
    FrSearch1->AttachGrid(GridLog);
}

void TFrWMOLogging::SetGaugesVisible(bool visible) {
    PGauges->setVisible(visible);
    PTimeLine->setVisible(visible);
}

// Opens the tab for one client. Started stays off until everything is loaded, so CheckRegistratie
// is called directly for the first row. The content is shown only after success; when the client
// has no service record, the user gets a message and the row handlers remain off.
void TFrWMOLogging::Start(int Id) {
    Started = false;
    SetGaugesVisible(false);
    pcLog->SetCurrentPage(TabRapportage);
    if (OpenClient(Id)) {
        CheckRegistratie();
        Started = true;
        PContent->show();
    } else {
        FMess->Message(QStringLiteral("Dienst voor deze cliënt niet gevonden !"), 1);
    }
}

// Started goes off before the queries close, so that closing them starts no calculation, and the
// search lets go of the list before the list disappears. QCount is not in the row because
// RegistrationCount closes it after each use.
void TFrWMOLogging::Stop() {
    PContent->hide();
    Started = false;
    FrSearch1->Stop();
    for (db::Query* q : {QLog, QDoc, QInzet, QInd, QProd, QLog2, QDocAvail}) q->Close();
    TBudgetInzet->Close();
}

// Reads the registrations and documents again and returns to the same row. The budget is left as
// it was calculated; AfterChange is the variant that recalculates it.
void TFrWMOLogging::Refresh() {
    if (QLog->Active()) ReReadLog(LogId());
}

void TFrWMOLogging::GotoLogReg(int Id, int DeclId) {
    (void)Id;
    PContent->show();
    // Registrations without a declaration carry number 0, so 0 is not searched for and leaves the
    // current row alone.
    if (QLog->Active() && DeclId != 0) QLog->Locate(QStringLiteral("Decl_Id"), DeclId);
}

bool TFrWMOLogging::HasLog() const { return Rows(QLog); }
// Answers 0 when there is no current registration. Callers use that both as "nothing to return to"
// and as a master key under which RefreshDocs looks for documents.
int TFrWMOLogging::LogId() const { return HasLog() ? QLog->FieldByName(kFrOzlUrenIdent).AsInteger() : 0; }
// Unit code 2 means part days. The hours are stored and added up as hours either way; the display
// divides them by 4 for such an indication.
bool TFrWMOLogging::PartDays() const { return Rows(QInd) && QInd->FieldByName(QStringLiteral("Eh")).AsInteger() == 2; }

// Loads everything for one client, and the order matters: the registrations come first because
// documents and text follow the current row, and the indications come before the budget that is
// calculated from them. False means there is no database or no service record; ClientId has been
// set by then, but no list was opened.
bool TFrWMOLogging::OpenClient(int Id) {
    ClientId = Id;
    if (!FData) return false;
    if (!TFCvsComProc::SetClientToProdQ(*QProd, Product, ClientId) || QProd->IsEmpty()) return false;
    OpenLog(*QLog, ClientId, false);
    // Fetches the document keys of all the client's registrations in one go, so the cell painter
    // of GridLog can look them up in memory.
    FData->SetSQL(*QDocAvail,
                  QStringLiteral("select Ident, MasterId from documenten where Client_Id=:C and MasterType=:T and Deleted=0"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("T"), DocMasterType}});
    if (!FEnum) FEnum = new TFEnum;
    const QString list = FEnum->GetEltStr(Enum_twStatus);
    // MySQL's elt counts from 1 while twStatus starts at 0, hence the plus 1: status 0 takes the
    // first text of the list and status 2 the third. With an empty list elt would have no
    // arguments and the statement would fail, so the column becomes an empty text instead.
    FData->SetSQL(*QInd,
                  QStringLiteral("select i.*, %1 as twStr from indhistory i where i.Client_Id=:C and i.Deleted=0 and "
                                 "i.Budget=0 and i.ZinPGB=:P and i.twStatus<>8 order by i.EndDate desc")
                      .arg(list.isEmpty() ? QStringLiteral("''") : QStringLiteral("elt(i.twStatus + 1, %1)").arg(list)),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}});
    if (Rows(QInd)) TFObj_WMO::SetIndication(*QInd, Today());
    // Must come before CalcBudgetInzet, which does nothing while this pane is hidden. A client
    // without indications gets no budget pane.
    PBudget->setVisible(Rows(QInd));
    CalcBudgetInzet();
    RefreshDocs();
    ShowLogText();
    // Provisional value that looks only at the presence of a row; CheckRegistratie afterwards
    // replaces it by one that weighs the owner and the rights.
    ReadOnly = !HasLog();
    MRapportage->setEnabled(HasLog());
    return true;
}

// Fills a query with the client's registrations for this product, newest first. The short form for
// declarations has only the hours and the rules for counting them; the full form feeds the grid
// and the memo. Both sort on date and then key, and CalcToDeclare relies on that equal order to
// stop at the right row.
bool TFrWMOLogging::OpenLog(db::Query& Query, int Id, bool ForDeclaration) {
    // Parameters of the full form. Without a known user Me is 0 and R13 is 0, so confidential
    // texts are withheld unless the registration has employee 0. The short form has no such
    // markers and therefore passes its own smaller list.
    const db::Params p{{QStringLiteral("C"), Id},
                       {QStringLiteral("P"), Product},
                       {QStringLiteral("Me"), FUser ? FUser->Ident() : 0},
                       {QStringLiteral("R13"), FUser && FUser->IsBevoegd(Recht::Journaal13) ? 1 : 0}};
    if (ForDeclaration)
        return FData->SetSQL(
            Query,
            QStringLiteral("select w.Ident, w.ReisUren, w.DirecteUren, w.IndirecteUren, w.Gedeclareerd, "
                           "coalesce(o.ReistijdDeclareren, 0) as ReistijdDeclareren, "
                           "coalesce(o.IndirecteTijdDecl, 0) as IndirecteTijdDecl, coalesce(i.Opdr_Id, 0) as OpdrId "
                           "from weeklogboek w left join indhistory i on i.Ident=w.Ind_Id and i.Deleted=0 "
                           "left join ondersteuning o on o.Ident=i.O_Ident "
                           "where w.Product=:P and w.Client_Id=:C order by w.Datum desc, w.Ident desc"),
            {{QStringLiteral("C"), Id}, {QStringLiteral("P"), Product}});
    // Another employee's confidential text never reaches the list without right 13, so neither the
    // memo nor the search bar can show it.
    const QString h = QStringLiteral("(w.ReisUren + w.DirecteUren + w.IndirecteUren)");
    // DeclaredStr shows xxx for state 2, the blocked one, before it looks at a declaration number;
    // otherwise it shows the declared hours, or nothing without a number. The six markers are
    // replaced in a single arg call, so a percent sign inside an inserted time expression is not
    // mistaken for a marker.
    const QString sql =
        QStringLiteral(
            "select w.Ident, w.Client_Id, w.Medw_Id, w.Product, w.Ind_Id, w.Datum, w.Tijd, w.Jaar, w.Week, w.ReisUren, "
            "w.DirecteUren, w.IndirecteUren, w.NoShowAct, w.Onderwerp, "
            "if(w.Vertrouwelijk=1 and w.Medw_Id<>:Me and :R13=0, '', w.Beschrijving) as Beschrijving, "
            "w.Vertrouwelijk, w.Belangrijk, w.Gedeclareerd, w.Decl_Id, w.Declared, w.ToDeclare, "
            "'' as BelangrijkStr, '' as DocStr, %1 as Uren, if(w.NoShowAct=1, 'Ja', '') as NoShowStr, "
            "%2 as UrenStr, %3 as ReisUrenStr, %4 as DirecteUrenStr, %5 as InDirecteUrenStr, "
            "if(w.Gedeclareerd=2, 'xxx', if(w.Decl_Id<>0, %6, '')) as DeclaredStr, "
            "if(w.Ind_Id<>0, cast(w.Ind_Id as char), '') as IndIdStr, "
            "if(w.Decl_Id<>0, cast(w.Decl_Id as char), '') as DeclIdStr, "
            "mw.naam, mw.Ident as mwIdent, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') as longname, "
            "coalesce(i.Opdr_Id, 0) as OpdrId "
            "from weeklogboek w left join indhistory i on i.Ident=w.Ind_Id and i.Deleted=0 "
            "left join opdrachtgevers op on op.Ident=i.Opdr_Id "
            "left join medewerkers mw on mw.Ident=w.Medw_Id "
            "where w.Product=:P and w.Client_Id=:C order by w.Datum desc, w.Ident desc")
            .arg(h, TFCvsComProc::DBHrsToTime(h), TFCvsComProc::DBHrsToTime(QStringLiteral("w.ReisUren")),
                 TFCvsComProc::DBHrsToTime(QStringLiteral("w.DirecteUren")),
                 TFCvsComProc::DBHrsToTime(QStringLiteral("w.IndirecteUren")),
                 TFCvsComProc::DBHrsToTime(QStringLiteral("w.Declared")));
    return FData->SetSQL(Query, sql, p);
}

// Reopens the list and puts the cursor back on LocateId; 0 leaves it where the opening put it. The
// search is stopped first and restarted on the new rows. Since the row handler is silent
// meanwhile, text and documents are refreshed explicitly at the end.
void TFrWMOLogging::ReReadLog(int LocateId) {
    FrSearch1->Stop();
    const bool was = Started;
    Started = false;
    OpenLog(*QLog, ClientId, false);
    if (LocateId) QLog->Locate(kFrOzlUrenIdent, LocateId);
    // The new or removed documents have to show in the Doc. column as well, so the key list is
    // read again together with the registrations.
    FData->SetSQL(*QDocAvail,
                  QStringLiteral("select Ident, MasterId from documenten where Client_Id=:C and MasterType=:T and Deleted=0"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("T"), DocMasterType}});
    // Puts back the earlier value instead of true, because RegistratieToevoegen calls this with
    // Started off and wants it to stay off until it is ready.
    Started = was;
    FrSearch1->ReStart(kFrOzlUrenIdent);
    ShowLogText();
    RefreshDocs();
}

// Everything that a stored change can touch: the list, the budget and the rights on the current
// row. CheckRegistratie comes last, because the simple ReadOnly set just before it ignores who
// owns the registration.
void TFrWMOLogging::AfterChange(int LocateId) {
    ReReadLog(LocateId);
    CalcBudgetInzet();
    ReadOnly = !HasLog();
    MRapportage->setEnabled(HasLog());
    if (Started) CheckRegistratie();
}

void TFrWMOLogging::ShowLogText() {
    MRapportage->setPlainText(HasLog() ? QLog->FieldByName(QStringLiteral("Beschrijving")).AsString() : QString());
}

// Reads the documents of the current registration within this tab's Source and Detail. The query
// also returns deleted ones and the filter hides them, so the same dataset can be handed to the
// recycle bin in DocPrullenbak. Without a registration MasterId is 0.
void TFrWMOLogging::RefreshDocs() {
    if (!FData) return;
    QDoc->SetFilter(QStringLiteral("Deleted=0"));
    QDoc->SetFiltered(true);
    FData->SetSQL(*QDoc,
                  QStringLiteral(
                      "Select doc.*, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') LongName, "
                      "en.Cat DocCat, if(doc.Signed=1, 'Ja', '') StrSigned from documenten doc "
                      "left join medewerkers mw on (mw.Ident=doc.Medw_Id) left join enum_doccat en on (en.Ident=doc.Cat) "
                      "where doc.Client_Id=:C and doc.MasterType=:T and doc.MasterId=:M and doc.Source=:S and "
                      "doc.Detail=:D order by doc.Datum desc, doc.Ident desc"),
                  {{QStringLiteral("C"), ClientId},
                   {QStringLiteral("T"), DocMasterType},
                   {QStringLiteral("M"), LogId()},
                   {QStringLiteral("S"), Source},
                   {QStringLiteral("D"), Detail}});
    pcLog->SetBadge(TabDocumenten, QDoc->Active() ? QDoc->RecordCount() : 0);
}

// Decides separately who may see and who may change the current registration. A colleague's
// confidential one is visible only with right 13, while changing needs ownership, JournaalWijzigen
// or right 14. Someone can thus have the right to change a registration whose text stays hidden,
// which is why RapportageWijzigen asks about the text again.
void TFrWMOLogging::CheckRegistratie() {
    const bool row = HasLog();
    const int medw = row ? QLog->FieldByName(QStringLiteral("Medw_Id")).AsInteger() : 0;
    const bool own = row && FUser && medw == FUser->Ident();
    const bool confidential = row && QLog->FieldByName(QStringLiteral("Vertrouwelijk")).AsInteger() == 1;
    const bool maySee = !confidential || own || (FUser && FUser->IsBevoegd(Recht::Journaal13));
    pcLog->setVisible(maySee);
    LVertrouwelijk->setVisible(!maySee);
    ReadOnly = !row || !(own || (FUser && (FUser->IsBevoegd(Recht::JournaalWijzigen) || FUser->IsBevoegd(Recht::Journaal14))));
    MRapportage->setToolTip(ReadOnly ? QStringLiteral("Wijzigingen zijn niet toegestaan.")
                                     : QStringLiteral("Dubbelklikken voor wijzigen."));
    // The box with the outstanding hours is visible only with this right, so the extra query is
    // spared for other users.
    if (FUser && FUser->IsBevoegd(Recht::JournaalWijzigen)) CalcToDeclare();
    RefreshDocs();
}

// Adds up the undeclared hours from the newest registration down to the current one. With 2 hours
// open, 1.5 hours declared and the current row with 1 hour open, the result is 3 hours.
void TFrWMOLogging::CalcToDeclare() {
    ToDeclare = 0;
    if (!HasLog()) {
        LToDeclare->setText(QStringLiteral("uren nog te declareren vanaf "));
        EToDeclare->setText(TFCvsComProc::HrsToStr(0));
        return;
    }
    const int id = LogId();
    LToDeclare->setText(QStringLiteral("uren nog te declareren vanaf ") +
                        FrOzlUrenDmy(QLog->FieldByName(QStringLiteral("Datum")).AsDate()));
    // A second query walks the rows, so the cursor and any search filter of the visible list are
    // not disturbed.
    OpenLog(*QLog2, ClientId, true);
    // The current registration and every newer one, in list order.
    for (QLog2->First(); !QLog2->Eof(); QLog2->Next()) {
        // Only state 0 counts, so both declared (1) and blocked (2) registrations are left out.
        // The row is added before the test on its key, which makes the current registration part
        // of the sum.
        if (QLog2->FieldByName(QStringLiteral("Gedeclareerd")).AsInteger() == 0) ToDeclare += DeclHours(*QLog2);
        if (QLog2->FieldByName(kFrOzlUrenIdent).AsInteger() == id) break;
    }
    QLog2->Close();
    EToDeclare->setText(TFCvsComProc::HrsToStr(ToDeclare));
}

// Hands the three kinds of hours to Counted with a flag for travel and one for indirect time.
// Without a client on the indication both flags are true; with one they follow the settings of the
// support product. For example, OpdrId 7 with ReistijdDeclareren 1 and IndirecteTijdDecl 0 passes
// true for travel and false for indirect.
double TFrWMOLogging::DeclHours(db::Query& Q) {
    const bool opdr = Q.FieldByName(QStringLiteral("OpdrId")).AsInteger() > 0;
    return ozluren::Counted(Q.FieldByName(QStringLiteral("ReisUren")).AsFloat(), Q.FieldByName(QStringLiteral("DirecteUren")).AsFloat(),
                            Q.FieldByName(QStringLiteral("IndirecteUren")).AsFloat(),
                            !opdr || Q.FieldByName(QStringLiteral("ReistijdDeclareren")).AsInteger() != 0,
                            !opdr || Q.FieldByName(QStringLiteral("IndirecteTijdDecl")).AsInteger() != 0);
}

// Calculates the budget against the registered hours for the selected indication: it determines
// the period end, reads the hours within it, spreads them over weeks, and then fills table, totals
// and gauges in that order. Without an indication only the totals are set to zero.
void TFrWMOLogging::CalcBudgetInzet() {
    // isHidden looks at this pane's own flag. During Start the surrounding PContent is still
    // hidden, so a test on isVisible would skip the first calculation.
    if (PBudget->isHidden() || !Rows(QInd)) {
        TotBudget = TotInzet = 0;
        return;
    }
    const int keep = LogId();
    QLog->DisableControls();
    TotBudget = TotInzet = 0;
    const int ind = QInd->FieldByName(kFrOzlUrenIdent).AsInteger();
    const int oIdent = QInd->FieldByName(QStringLiteral("O_Ident")).AsInteger();
    const QDate B = QInd->FieldByName(QStringLiteral("BeginDate")).AsDate();
    const QDate E = QInd->FieldByName(QStringLiteral("EndDate")).AsDate();
    auto& wmo = Obj(FObj_WMO);
    // Whether travel and indirect time count is a property of the support product, so it is asked
    // once here and applies to all the rows of this indication.
    const bool travel = wmo.ReisTijdInDecl(oIdent);
    const bool indirect = wmo.IndTijdInDecl(oIdent);
    // The period end comes from the stored rows in the list's order: a search filter on the list
    // must not shorten the budget.
    QList<ozluren::TListRow> list;
    {
        db::Query all(&FData->DBConnection);
        if (FData->SetSQL(all,
                          QStringLiteral("select Ind_Id, Datum, ReisUren + DirecteUren + IndirecteUren as Uren from weeklogboek "
                                         "where Product=:P and Client_Id=:C order by Datum desc, Ident desc"),
                          {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}}))
            for (all.First(); !all.Eof(); all.Next())
                list << ozluren::TListRow{all.FieldByName(QStringLiteral("Ind_Id")).AsInteger(),
                                          all.FieldByName(QStringLiteral("Datum")).AsDate(),
                                          all.FieldByName(QStringLiteral("Uren")).AsFloat()};
    }
    // The list holds the registrations of all the client's indications, newest first. The outcome
    // may differ from the end date E; it limits the query below, while BudgetWeeks receives both
    // dates.
    const QDate P = ozluren::PeriodEnd(list, ind, E);
    FData->SetSQL(*QInzet,
                  QStringLiteral("select Datum, Jaar, Week, Ind_Id, Client_Id, Product, ReisUren, DirecteUren, IndirecteUren "
                                 "from weeklogboek where Client_Id=:C and Product=:P and Datum>=:B and Datum<=:E and "
                                 "Ind_Id=:I order by Jaar, Week"),
                  {{QStringLiteral("C"), ClientId},
                   {QStringLiteral("P"), Product},
                   {QStringLiteral("B"), B},
                   {QStringLiteral("E"), P},
                   {QStringLiteral("I"), ind}});
    // Copies the rows into plain values so that BudgetWeeks can calculate without a database. They
    // arrive ordered by year and week, which keeps the registrations of one week together.
    QList<ozluren::TInzet> rows;
    if (QInzet->Active())
        for (QInzet->First(); !QInzet->Eof(); QInzet->Next())
            rows << ozluren::TInzet{QInzet->FieldByName(QStringLiteral("Jaar")).AsInteger(),
                                    QInzet->FieldByName(QStringLiteral("Week")).AsInteger(),
                                    QInzet->FieldByName(QStringLiteral("ReisUren")).AsFloat(),
                                    QInzet->FieldByName(QStringLiteral("DirecteUren")).AsFloat(),
                                    QInzet->FieldByName(QStringLiteral("IndirecteUren")).AsFloat()};
    const double W = QInd->FieldByName(QStringLiteral("BudgetUren")).AsFloat();
    // Has to precede ShowTotals and ShowBundel: it sets TotBudget and TotInzet, which those two
    // show.
    FillBudgetTable(ozluren::BudgetWeeks(B, E, P, W, rows, travel, indirect));
    TBudgetInzet->First();
    ShowTotals(PartDays());
    if (keep) QLog->Locate(kFrOzlUrenIdent, keep);
    QLog->EnableControls();
    ShowBundel(TotInzet);
}

// Replaces the contents of the weekly table and adds up the totals on the way. The table is
// created at first use or after Stop closed it, and it is emptied before each filling. The grid is
// held still meanwhile, so it does not follow each appended row.
void TFrWMOLogging::FillBudgetTable(const QList<ozluren::TWeek>& Weeks) {
    TotBudget = TotInzet = 0;
    // Adding minutes as whole numbers keeps fractions of hours from piling up: three weeks of 20
    // minutes make 60 and so exactly 1 hour, where three rounded thirds might not.
    qint64 inzet = 0;  // whole minutes
    if (!TBudgetInzet->Active()) TBudgetInzet->CreateDataSet();
    TBudgetInzet->DisableControls();
    TBudgetInzet->EmptyDataSet();
    for (const ozluren::TWeek& w : Weeks) {
        // Values in the order in which the constructor added the fields. A week without a period
        // figure gets a null and an empty text, so its cell stays blank instead of showing zero.
        TBudgetInzet->AppendRecord({w.Jaar, w.Week, w.Budget, w.Inzet, w.Delta, w.HasPer ? QVariant(w.DeltaPer) : QVariant(),
                                    TFCvsComProc::HrsToStr(w.Budget), TFCvsComProc::HrsToStr(w.Inzet),
                                    TFCvsComProc::HrsToStr(w.Delta),
                                    w.HasPer ? TFCvsComProc::HrsToStr(w.DeltaPer) : QString()});
        TotBudget += w.Budget;
        inzet += TFLogRecords::Minutes(w.Inzet);
    }
    TotInzet = double(inzet) / 60;
    TBudgetInzet->EnableControls();
}

// Shows the totals in the unit of the indication. They are kept in hours, and a part day is 4
// hours, so 12 hours appear as 3 part days. The difference is use minus budget and is negative
// while budget remains.
void TFrWMOLogging::ShowTotals(bool pd) {
    const double div = pd ? 4 : 1;
    ETotBudget->setText(ozluren::UnitText(TotBudget / div, pd));
    ETotInzet->setText(ozluren::UnitText(TotInzet / div, pd));
    ETotDelta->setText(ozluren::UnitText((TotInzet - TotBudget) / div, pd));
    QPalette pal = ETotDelta->palette();
    // Compared in whole minutes, so a tiny rounding difference does not change the colour; an
    // exactly used budget counts as within it. The other branch takes the tab's own text colour,
    // because the label would otherwise keep the colour of the previous indication.
    pal.setColor(QPalette::WindowText, TFLogRecords::Minutes(TotBudget) >= TFLogRecords::Minutes(TotInzet)
                                           ? ui::WinColor(5329407)
                                           : palette().color(QPalette::WindowText));
    ETotDelta->setPalette(pal);
}

// Draws the gauges for the whole volume of the indication, unless UrenBB is 1 or there is no
// indication; then they are hidden. Used is a copy, so converting it leaves TotInzet in hours.
void TFrWMOLogging::ShowBundel(double Used) {
    if (!Rows(QInd) || QInd->FieldByName(QStringLiteral("UrenBB")).AsInteger() == 1) {
        SetGaugesVisible(false);
        return;
    }
    const QDate B = QInd->FieldByName(QStringLiteral("BeginDate")).AsDate();
    const QDate E = QInd->FieldByName(QStringLiteral("EndDate")).AsDate();
    LBundel->setText(QStringLiteral("tot ") + FrOzlUrenDmy(E));
    double T = Obj(FObj_WMO).UrenVolume(QInd->FieldByName(kFrOzlUrenIdent).AsInteger());
    const bool pd = PartDays();
    // Volume and use are converted together. Dividing only one would leave the unit texts
    // plausible but the percentages four times too high or too low.
    if (pd) {
        T /= 4;
        Used /= 4;
    }
    ShowGauges(T, Used, B, E, pd, true);
}

// Expects T and Used already in the unit to be shown, part days or hours; pd only selects the
// wording and the format. The position and averages come from Bundel, which also gets today's
// date.
void TFrWMOLogging::ShowGauges(double T, double Used, const QDate& B, const QDate& E, bool pd, bool VerschilColour) {
    LEenheid->setText(pd ? QStringLiteral("Dagdelen") : QStringLiteral("Uren"));
    LEenheidWeek->setText(pd ? QStringLiteral("dagdelen/week") : QStringLiteral("uren/week"));
    const ozluren::TBundel b = ozluren::Bundel(T, Used, B, E, Today());
    GaugeBundel->SetEndText(ozluren::UnitText(T, pd));
    GaugeBundel->SetPosition(b.BundelPos);
    GaugeGem->SetPosition(b.GemPos);
    EBudget->setText(ozluren::UnitText(TFCvsComProc::RoundEuro(T), pd));
    EInzet->setText(ozluren::UnitText(TFCvsComProc::RoundEuro(Used), pd));
    // The sign differs between the two differences: this one is what remains, the weekly one below
    // is use minus budget. With 40 available and 30 used this shows 10, while averages of 2
    // budgeted and 1.5 used show -0.5.
    EVerschil->setText(ozluren::UnitText(TFCvsComProc::RoundEuro(T - Used), pd));
    // When VerschilColour is false the box keeps the background it had; it is not reset.
    if (VerschilColour) FrOzlUrenSetBackground(EVerschil, b.Over ? 5592575 : 16576996);
    EGemBudget->setText(ozluren::UnitText(b.Bw, pd));
    EGemInzet->setText(ozluren::UnitText(b.Uw, pd));
    EGemVerschil->setText(ozluren::UnitText(TFCvsComProc::RoundEuro(b.Uw - b.Bw), pd));
    SetGaugesVisible(true);
    ShowTimeLine(B, E, T, Used);
}

// Draws two bars, one for the use of the total and one for the elapsed days of the period, and
// repeats their figures as text beneath. Remaining values are plain subtractions: 365 days with
// 100 elapsed leave 265.
void TFrWMOLogging::ShowTimeLine(const QDate& BeginDate, const QDate& EndDate, double Total, double Used) {
    const ozluren::TDays d = ozluren::TimelineDays(BeginDate, EndDate, Today());
    bool over = false;
    ui::TimelineBar hours;
    // The flag over is shared by both bars, so the fill of the hours bar must be chosen before the
    // next BarPosition call writes it again.
    hours.Position = ui::Timeline::BarPosition(Used, Total, &over);
    hours.Fill = ui::WinColor(over ? 5592575 : 9941056);
    hours.Left = QStringLiteral("Verbruikte uren: ") + TFCvsComProc::HrsToStr(Used);
    hours.Right = TFCvsComProc::HrsToStr(Total);
    TimeLine->SetHoursBar(hours);
    ui::TimelineBar days;
    days.Position = ui::Timeline::BarPosition(double(d.Ed), double(d.D), &over);
    days.Fill = ui::WinColor(over ? 5592575 : 15573565);
    days.Left = FrOzlUrenDmy(BeginDate);
    days.Centre = QStringLiteral("Verstreken dagen: ") + ui::FormatFloat(QStringLiteral("#,##0"), double(d.Ed));
    days.Right = FrOzlUrenDmy(EndDate);
    TimeLine->SetDaysBar(days);
    LRegistraties->setText(QStringLiteral("Registraties: ") + QString::number(RegistrationCount()));
    LUrenFig->setText(QStringLiteral("Uren: Totaal aantal %1, Verbruikt %2, Resterend %3")
                          .arg(TFCvsComProc::HrsToStr(Total), TFCvsComProc::HrsToStr(Used),
                               TFCvsComProc::HrsToStr(Total - Used)));
    LDagenFig->setText(QStringLiteral("Dagen: Totaal aantal %1, Verstreken %2, Resterend %3")
                           .arg(ui::FormatFloat(QStringLiteral("#,##0"), double(d.D)),
                                ui::FormatFloat(QStringLiteral("#,##0"), double(d.Ed)),
                                ui::FormatFloat(QStringLiteral("#,##0"), double(d.D - d.Ed))));
}

// Counts all the registrations on the indication, without the date limits that CalcBudgetInzet
// applies, so the number can be higher than the rows behind the budget table. A failed query or no
// indication gives 0.
int TFrWMOLogging::RegistrationCount() {
    int count = 0;
    if (Rows(QInd) && FData &&
        FData->SetSQL(*QCount, QStringLiteral("select count(*) as N from weeklogboek where Ind_Id=:I"),
                      {{QStringLiteral("I"), QInd->FieldByName(kFrOzlUrenIdent).AsInteger()}}))
        count = QCount->FieldByName(QStringLiteral("N")).AsInteger();
    QCount->Close();
    return count;
}

void TFrWMOLogging::LogMenuShow() {
    const bool row = HasLog();
    // The states of Gedeclareerd as used here: 0 is open, 1 is declared and 2 is blocked for
    // declaration.
    const int ged = row ? QLog->FieldByName(QStringLiteral("Gedeclareerd")).AsInteger() : 0;
    ActNavigeer->setEnabled(row && QLog->FieldByName(QStringLiteral("Decl_Id")).AsInteger() != 0);
    // A declared registration can no longer be blocked. For a blocked one the same item lifts the
    // block, and its caption changes accordingly.
    ActBlokkeren->setEnabled(row && ged != 1);
    ActBlokkeren->setText(ged == 2 ? QStringLiteral("Declaratie toestaan") : QStringLiteral("Declaratie blokkeren"));
    ActWijzigen->setEnabled(row && !ReadOnly);
    ActVerwijderen->setEnabled(row && !ReadOnly);
}

// Adds a registration through the editor of the product, OMD for product 6 and WMO for the others.
// The row handler and the search are off while the editor is open, and every way out has to switch
// both on again.
void TFrWMOLogging::RegistratieToevoegen() {
    Started = false;
    FrSearch1->Stop();
    int id = 0;
    try {
        id = Product == 6 ? Obj(FEditLogOMD).Insert(ClientId, 6) : Obj(FEditLogWMO).Insert(ClientId, 0);
    } catch (...) {
        // Restores the tab before passing the exception on to Guard, which logs it. Without this
        // the list would no longer react to another row after one failed insert.
        Started = true;
        FrSearch1->ReStart(kFrOzlUrenIdent);
        throw;
    }
    // Zero means that nothing was stored, and the list is then not read again. Otherwise the new
    // registration becomes the current row before Started goes on, so its budget and rights are
    // worked out once, explicitly.
    if (id) {
        ReReadLog(id);
        Started = true;
        CalcBudgetInzet();
        ReadOnly = !HasLog();
        CheckRegistratie();
    } else {
        Started = true;
    }
    FrSearch1->ReStart(kFrOzlUrenIdent);
    MRapportage->setEnabled(HasLog());
}

void TFrWMOLogging::RegistratieWijzigen() {
    // The menu item is disabled in these cases, but a double click on the grid gets here without
    // the menu, so the test is repeated.
    if (!HasLog() || ReadOnly) return;
    QLog->CheckBrowseMode();
    const int id = LogId();
    const bool saved = Product == 6 ? Obj(FEditLogOMD).Edit(id, ClientId) : Obj(FEditLogWMO).Edit(id, ClientId);
    if (saved) AfterChange(id);
}

void TFrWMOLogging::RegistratieVerwijderen() {
    if (!HasLog()) return;
    const int id = LogId();
    const bool deleted = Product == 6 ? Obj(FEditLogOMD).Delete(id) : Obj(FEditLogWMO).Delete(id);
    // Not deleted: perhaps declared or deleted on another workstation meanwhile; shown as it is now.
    AfterChange(deleted ? 0 : id);
}

// Jumps to the declaration that holds this registration. DeclIsHistory fills wmo by reference and
// tells whether it is a historical one; when wmo stays 0, or the host has set no navigation,
// nothing happens.
void TFrWMOLogging::NavigeerNaarDeclaratie() {
    if (!HasLog()) return;
    const int reg = QLog->FieldByName(QStringLiteral("Decl_Id")).AsInteger();
    if (reg == 0) return;
    int wmo = 0;
    const bool hist = Obj(FObj_WMO).DeclIsHistory(wmo, reg);
    if (wmo > 0 && nav::ToDeclaration) nav::ToDeclaration(wmo, reg, hist);
}

// Switches a registration between open (0) and blocked (2). The state is taken from the list,
// which may be older than the database, so the update below checks it again.
void TFrWMOLogging::DeclaratieBlokkeren() {
    if (!HasLog()) return;
    const int ged = QLog->FieldByName(QStringLiteral("Gedeclareerd")).AsInteger();
    if (ged == 1) {
        FMess->Message(QStringLiteral("Deze registratie is al gedeclareerd. Declareren kan niet meer geblokkeerd worden."), 1);
        return;
    }
    const int id = LogId();
    // Only the state this list showed is changed: a declaration run that took the row meanwhile wins.
    db::Query q(&FData->DBConnection);
    // The old state is part of the condition. If the list showed 0 but the row has become 1
    // meanwhile, no row matches and the declared state survives.
    const bool written = FData->ExecSQL(q, QStringLiteral("update weeklogboek set Gedeclareerd=:N where Ident=:I and Gedeclareerd=:O"),
                                        {{QStringLiteral("N"), ged == 2 ? 0 : 2}, {QStringLiteral("I"), id}, {QStringLiteral("O"), ged}});
    // Failure is tested first, because the number of affected rows has a meaning only after a
    // statement that ran.
    if (!written)
        FMess->Message(QStringLiteral("De declaratiestatus van deze registratie kon niet worden opgeslagen."), 1);
    else if (q.RowsAffected() == 0)
        FMess->Message(QStringLiteral("Deze registratie is intussen gewijzigd. De lijst wordt opnieuw gelezen."), 1);
    // Also runs after a failure or a missed update, so that the list ends up showing the stored
    // state.
    AfterChange(id);
}

// Asks for a period and prints the overview with or without the report texts. The dialog works on
// local copies, so cancelling leaves the remembered period alone; an accepted period is proposed
// again the next time. The end time 23:59:59 takes in the whole last day.
void TFrWMOLogging::UrenOverzicht(bool LogText) {
    QDate van = VanDate.date(), tot = TotDate.date();
    if (!Obj(FSelDates).GetDate(van, tot)) return;
    VanDate = QDateTime(van, QTime(0, 0));
    TotDate = QDateTime(tot, QTime(23, 59, 59));
    TFWMOLogRep rep;
    rep.Print(ClientId, Product, VanDate, TotDate, LogText);
}

// Edits only the report text. The list is read again first, so that the editor starts from the
// stored text and not from one that a colleague has replaced since.
void TFrWMOLogging::RapportageWijzigen() {
    if (!HasLog() || ReadOnly) return;
    const int id = LogId();
    ReReadLog(id);
    // If the registration was deleted meanwhile, the cursor is on another row or on none. Stopping
    // here prevents that row's text from being saved under the old key.
    if (LogId() != id) return;
    const bool confidential = QLog->FieldByName(QStringLiteral("Vertrouwelijk")).AsInteger() == 1;
    // OpenLog returns an empty text for a confidential report that the user may not see. Editing
    // that would store the empty text over the real one.
    if (!TFLogRecords::MaySeeReport(confidential, QLog->FieldByName(QStringLiteral("Medw_Id")).AsInteger())) return;
    QString text = QLog->FieldByName(QStringLiteral("Beschrijving")).AsString();
    if (TFLogRecords::WriteReport(LogTable, id, text)) ReReadLog(id);
}

// Opening and mailing need only a document, while whatever alters one also needs the right to
// change the registration. The Word item appears only for a signed Word document; the other
// signature item appears for each signed document.
void TFrWMOLogging::DocMenuShow() {
    const bool row = Rows(QDoc);
    const bool log = HasLog();
    ActDocToevoegen->setEnabled(log && !ReadOnly);
    ActDocGegevens->setEnabled(row && !ReadOnly);
    ActDocVerwijderen->setEnabled(row && !ReadOnly);
    ActDocOpenen->setEnabled(row);
    ActDocOpenen->setText(ReadOnly ? QStringLiteral("Document openen") : QStringLiteral("Document openen / wijzigen"));
    ActDocMailen->setEnabled(row);
    ActDocOndertekenen->setEnabled(row && !ReadOnly);
    const bool isSigned = row && QDoc->FieldByName(QStringLiteral("Signed")).AsInteger() == 1;
    ActDocSignToWord->setVisible(isSigned && TFCvsComProc::IsWordDoc(QDoc->FieldByName(QStringLiteral("DocName")).AsString()));
    ActDocSignToWord->setEnabled(!ReadOnly);
    ActDocSignPrint->setVisible(isSigned);
    ActDocPrullenbak->setEnabled(QDoc->Active() && !ReadOnly);
}

void TFrWMOLogging::DocToevoegen() {
    if (!HasLog() || ReadOnly) return;
    Obj(FEditDoc).Insert(*QDoc, ClientId, LogId(), DocMasterType, DefaultCat, Area, Source, Detail, QStringLiteral("Cl"),
                         false, false);
    // Reading only the documents again would not be enough: the Doc. column of the registrations
    // depends on QDocAvail, which ReReadLog refreshes too.
    ReReadLog(LogId());
}

void TFrWMOLogging::FilesDropped(const QStringList& Files) {
    // A drop reaches this method without passing the menu, so the rights and the presence of a
    // registration have to be tested here.
    if (!HasLog() || ReadOnly || Files.isEmpty()) return;
    Obj(FEditDoc).InsertDocs(*QDoc, ClientId, LogId(), 1, DefaultCat, 0, Source, Detail, QStringLiteral("Cl"), Files,
                             false, false);
    ReReadLog(LogId());
}

void TFrWMOLogging::DocGegevens() {
    if (!Rows(QDoc) || ReadOnly) return;
    Obj(FEditDoc).Edit(*QDoc, Area, false, false);
    ReReadLog(LogId());
}

void TFrWMOLogging::DocVerwijderen() {
    if (!Rows(QDoc) || ReadOnly) return;
    // When Delete reports false the lists are left as they are, which also keeps the selected
    // document.
    if (Obj(FEditDoc).Delete(*QDoc)) ReReadLog(LogId());
}

// Whoever may not change the registration can still open its documents, but by the read-only
// route. A double click in the grid follows the same choice.
void TFrWMOLogging::DocOpenen() {
    if (!Rows(QDoc)) return;
    const QString bestand = QDoc->FieldByName(QStringLiteral("Bestand")).AsString();
    const QString naam = QDoc->FieldByName(QStringLiteral("DocName")).AsString();
    if (ReadOnly)
        TFCvsComProc::OpenFtpDocRO(bestand, naam);
    else
        TFCvsComProc::OpenFtpDocRW(bestand, naam);
}

// Fetches the document before asking for an address, so a missing file is reported before the user
// has chosen anything. No mail is opened when the selection is cancelled or yields an empty
// address.
void TFrWMOLogging::DocMailen() {
    if (!Rows(QDoc)) return;
    const QString local = TFCvsComProc::DownloadDocRO(QDoc->FieldByName(QStringLiteral("Bestand")).AsString(),
                                                      QDoc->FieldByName(QStringLiteral("DocName")).AsString());
    if (local.isEmpty()) {
        FMess->Message(QStringLiteral("Geen document gevonden."), 1);
        return;
    }
    QString to;
    if (Obj(FSelectEmailTo).Select(Product, ClientId, SourceId, to) && !to.isEmpty())
        Obj(FEmail).OpenMailAttachment(QString(), QString(), to, QString(), {local});
}

void TFrWMOLogging::DocOndertekenen() {
    if (!Rows(QDoc) || ReadOnly) return;
    Obj(FEditDoc).DigitalSign(*QDoc);
    ReReadLog(LogId());
}

void TFrWMOLogging::DocSignToWord() {
    if (!Rows(QDoc) || ReadOnly) return;
    Obj(FEditDoc).AddSignToWord(*QDoc);
}

void TFrWMOLogging::DocSignPrint() {
    if (!Rows(QDoc)) return;
    // Serves only as a holder for the signature image and is never shown. It lives until the end
    // of this method, so Print must be done with the pointer when it returns.
    QLabel picture;
    TFCvsComProc::SetQToImage(*QDoc, QStringLiteral("Sign"), &picture);
    Obj(FSignatureRep).Print(QDoc->FieldByName(QStringLiteral("SignedBy")).AsString(),
                             QDoc->FieldByName(QStringLiteral("DocName")).AsString(),
                             QDoc->FieldByName(QStringLiteral("Datum")).AsDate(),
                             QDoc->FieldByName(QStringLiteral("SignDate")).AsDate(), &picture);
}

void TFrWMOLogging::DocPrullenbak() {
    // An open query is enough here, a visible row is not needed: when all the documents of a
    // registration are deleted the filtered list is empty, and that is when the recycle bin is
    // wanted.
    if (!QDoc->Active() || ReadOnly) return;
    Obj(FPrullenbak).Edit(*QDoc);
    ReReadLog(LogId());
}
