// TFrAlgTrajecten: the list of a client's general trajectories.
#include "trajectories/general/fr_alg_trajecten.h"

#include "core/data/data_module.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/help.h"
#include "documents/library/form_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "trajectories/general/alg_rules.h"
#include "trajectories/general/fr_alg_traject.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The key column name shared by the grid column, the Locate after a reload and the reads from both
// queries, so OpenList's select has to keep returning t.Ident under exactly this name.
const QString kAlgTrajectenIdent = QStringLiteral("Ident");


}  // namespace

// Builds the two pages, the grid and the menu without touching the database: the queries get their
// connection in Init and their contents in Start and OpenList.
TFrAlgTrajecten::TFrAlgTrajecten(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrAlgTrajecten1"));
    QAlg = new db::Query(this);
    QTrajecten = new db::Query(this);
    DSTrajecten.SetDataSet(QTrajecten);

    pcTrajecten = new QStackedWidget(this);
    pcTrajecten->setObjectName(QStringLiteral("pcTrajecten"));
    TabTrajecten = new QWidget(pcTrajecten);
    TabTrajecten->setObjectName(QStringLiteral("PageTrajecten"));
    TabTraject = new QWidget(pcTrajecten);
    TabTraject->setObjectName(QStringLiteral("PageTraject"));
    pcTrajecten->addWidget(TabTrajecten);
    pcTrajecten->addWidget(TabTraject);

    TrajectGrid = new ui::DBGrid(TabTrajecten);
    TrajectGrid->setObjectName(QStringLiteral("TrajectGrid"));
    TrajectGrid->SetDataSource(&DSTrajecten);
    const QString date = QStringLiteral("dd-mm-yyyy");
    TrajectGrid->AddColumn(kAlgTrajectenIdent, QStringLiteral("Ref.nr."), 60, Qt::AlignRight | Qt::AlignVCenter);
    TrajectGrid->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 80, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 80, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("StatusStr"), QStringLiteral("Status"), 80);
    TrajectGrid->AddColumn(QStringLiteral("Opdrachtgever"), QStringLiteral("Opdrachtgever"), 160);
    TrajectGrid->AddColumn(QStringLiteral("Soort"), QStringLiteral("Soort traject"), 140);
    TrajectGrid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 240);
    const QColor sel = algtraject::kSelectedBackground;
    TrajectGrid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(%1, %2, %3); }")
                                   .arg(sel.red())
                                   .arg(sel.green())
                                   .arg(sel.blue()));
    // Colours each row by its period and status. Status has no grid column of its own, only its
    // text StatusStr has, so the select in OpenList must keep the raw t.Status for this lookup.
    TrajectGrid->SetRowStyle([this](int row, ui::CellStyle& style) {
        style.foreground = algtraject::RowColour(algtraject::RowKind(TrajectGrid->Value(row, QStringLiteral("BeginDate")).toDate(),
                                                                     TrajectGrid->Value(row, QStringLiteral("EndDate")).toDate(),
                                                                     TrajectGrid->Value(row, QStringLiteral("Status")).toInt()));
    });
    TrajectGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    BHelp = new QPushButton(QStringLiteral("Help informatie"), TabTrajecten);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    auto* tl = new QVBoxLayout(TabTrajecten);
    tl->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(BHelp);
    tl->addLayout(top);
    tl->addWidget(TrajectGrid);

    FrAlgTraject1 = new TFrAlgTraject(TabTraject);
    auto* pl = new QVBoxLayout(TabTraject);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(FrAlgTraject1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcTrajecten);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Makes a menu action whose handler may throw: the exception is logged under the action's name
    // here, because Qt does not support exceptions leaving a slot. The lambda keeps name as a bare
    // pointer, so pass a string literal.
    auto item = [this](const char* name, const QString& text, void (TFrAlgTrajecten::*slot)()) {
        QAction* a = PopupMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot, name] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                algtraject::LogError(name, e);
            }
        });
        return a;
    };
    TrajectToevoegen = item("TrajectToevoegen", QStringLiteral("Traject  toevoegen"), &TFrAlgTrajecten::TrajectToevoegenClick);
    TrajectWijzigen = item("TrajectWijzigen", QStringLiteral("Traject wijzigen"), &TFrAlgTrajecten::TrajectWijzigenClick);
    TrajectVerwijderen =
        item("TrajectVerwijderen", QStringLiteral("Traject verwijderen"), &TFrAlgTrajecten::TrajectVerwijderenClick);
    PopupMenu->addSeparator();
    FormulierInvullen =
        item("FormulierInvullen", QStringLiteral("Formulier invullen en opslaan"), &TFrAlgTrajecten::FormulierClick);
    // Kept as a member, unlike the separator above, so that Init can hide it together with the
    // invoice item.
    SepFact = PopupMenu->addSeparator();
    FacturenOverzicht = item("FacturenOverzicht", QStringLiteral("Facturen overzicht"), &TFrAlgTrajecten::FacturenClick);

    connect(TrajectGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(TrajectGrid->viewport()->mapToGlobal(pos)); });
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { MenuPopup(); });
    connect(TrajectGrid, &ui::DBGrid::rowDoubleClicked, this, [this] { TrajectWijzigenClick(); });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Algemeen_traject"));
    });
}

// QTrajecten is a child object, which the base class deletes only after the member DSTrajecten is
// gone. Detaching here lets go of the query while both still exist.
TFrAlgTrajecten::~TFrAlgTrajecten() { DSTrajecten.SetDataSet(nullptr); }

// Run once before the first Start. The visibility of the invoice item is settled here and not
// looked at again, so InvoiceOverview must be set beforehand. The embedded trajectory page gets
// BackToList as its way back, and the whole stack stays hidden until a client is started.
void TFrAlgTrajecten::Init() {
    if (FData)
        for (db::Query* q : {QAlg, QTrajecten}) q->SetConnection(&FData->DBConnection);
    FrAlgTraject1->init([this] { BackToList(); }, true);
    const bool r12 = FUser && FUser->IsBevoegd(Recht::Logboek) && InvoiceOverview;
    SepFact->setVisible(r12);
    FacturenOverzicht->setVisible(r12);
    pcTrajecten->setCurrentWidget(TabTrajecten);
    pcTrajecten->hide();
}

// Enters the page for one client, on the list even if a trajectory was open before. The service
// row is fetched before OpenList runs, since OpenList takes the client number from it.
void TFrAlgTrajecten::Start(int Id) {
    ClientId = Id;
    pcTrajecten->setCurrentWidget(TabTrajecten);
    // Read only: the trajectory page writes the service status into the row meanwhile, which a
    // held edit would post back over.
    if (FData) TFCvsComProc::SetClientToProdQ(*QAlg, algtraject::kProduct, ClientId);
    OpenList();
    pcTrajecten->show();
}

// Asks the trajectory page for permission only while it is in front. A refusal returns before
// anything is hidden or closed, so the user stays where he was with the data intact. On success
// the list is put in front again, so a next Stop does not ask the trajectory page a second time.
bool TFrAlgTrajecten::Stop() {
    if (pcTrajecten->currentWidget() == TabTraject && !FrAlgTraject1->Stop()) return false;
    pcTrajecten->hide();
    pcTrajecten->setCurrentWidget(TabTrajecten);
    QTrajecten->Close();
    QAlg->Close();
    return true;
}

// Reloads the list and puts the cursor on LocateId; with 0 the cursor stays where opening the
// query leaves it.
void TFrAlgTrajecten::OpenList(int LocateId) {
    if (!FData) return;
    // The client of the service row, or the one asked for while the client has no service row.
    const int client = db::HasRows(QAlg) ? QAlg->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    // Left joins keep a trajectory in the list when its type or commissioner has no row, for
    // instance with Opdr_Id 0. Equal begin dates are ordered by Ident, so of two trajectories
    // begun on the same day number 12 stands above number 9.
    FData->SetSQL(*QTrajecten,
                  QStringLiteral("select t.Ident, t.Client_Id, t.BeginDate, t.EndDate, t.Status, "
                                 "%1 StatusStr, o.Naam Opdrachtgever, s.Oms Soort, t.Omschrijving from algtraject t "
                                 "left join alg_soort s on s.Ident = t.Soort_Id left join opdrachtgevers o on o.Ident = "
                                 "t.Opdr_Id where t.Client_Id = :C order by t.BeginDate desc, t.Ident desc")
                      .arg(algtraject::StatusTextSql(QStringLiteral("t.Status"))),
                  {{QStringLiteral("C"), client}});
    // Opens the query only when SetSQL has left it closed.
    if (!QTrajecten->Active()) QTrajecten->Open();
    if (LocateId && QTrajecten->Active()) QTrajecten->Locate(kAlgTrajectenIdent, LocateId);
}

// Adds a trajectory under the main commissioner of the service row, or 0 without such a row, and
// opens it at once. Insert returns 0 when nothing was made. The reload has to come first and
// locate the new id, because TrajectWijzigenClick opens whatever row the cursor is on.
void TFrAlgTrajecten::TrajectToevoegenClick() {
    const int client = db::HasRows(QAlg) ? QAlg->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    const int opdr = db::HasRows(QAlg) ? QAlg->FieldByName(QStringLiteral("Main_Opdr_Id")).AsInteger() : 0;
    const int id = TFrAlgTraject::Insert(client, opdr);
    if (!id) return;
    OpenList(id);
    TrajectWijzigenClick();
}

void TFrAlgTrajecten::TrajectWijzigenClick() {
    if (!db::HasRows(QTrajecten)) return;
    FrAlgTraject1->Start(QTrajecten->FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                         QTrajecten->FieldByName(kAlgTrajectenIdent).AsInteger());
    // Started tells whether the page really took the trajectory; if not, the list stays in front.
    if (FrAlgTraject1->Started) pcTrajecten->setCurrentWidget(TabTraject);
}

void TFrAlgTrajecten::TrajectVerwijderenClick() {
    if (!db::HasRows(QTrajecten)) return;
    // The reload names no row to locate, as the current one has just been deleted. When Delete
    // returns false the list and its cursor are left alone.
    if (TFrAlgTraject::Delete(*QTrajecten)) OpenList();
}

void TFrAlgTrajecten::FormulierClick() {
    if (!db::HasRows(QTrajecten) || !FData) return;
    TTagInfo info;
    // Cleared first, because only some of the fields are filled below.
    TFFormGen::ClearTagInfo(info);
    info.FormType = TFCvsComProc::ProdToFormType(algtraject::kProduct);
    info.SourceId = QTrajecten->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    info.Product = algtraject::kProduct;
    // The Ident of the service row, 0 without one. The next line reads the same column name from
    // the list and gets the trajectory's number, so the two queries must not be swapped.
    info.DossierId = db::HasRows(QAlg) ? QAlg->FieldByName(kAlgTrajectenIdent).AsInteger() : 0;
    info.TrajectId = QTrajecten->FieldByName(kAlgTrajectenIdent).AsInteger();
    FormGen().FillinSaveForm(info, 0, 0, FData->SetDocArea(algtraject::kDocArea), algtraject::kDocArea,
                             algtraject::kDocSource, algtraject::kDocDetail, QStringLiteral("Cl"), false);
}

void TFrAlgTrajecten::FacturenClick() {
    // The hook is tested here as well as in Init, since calling an empty std::function throws.
    if (!db::HasRows(QTrajecten) || !InvoiceOverview) return;
    InvoiceOverview(algtraject::kProduct, QTrajecten->FieldByName(kAlgTrajectenIdent).AsInteger());
}

// Handed to the trajectory page in Init. The list is read again before it is shown, so changed
// dates, status and colours appear, with the cursor on the trajectory just left.
void TFrAlgTrajecten::BackToList() {
    const int id = FrAlgTraject1->TrajectId;
    OpenList(id);
    pcTrajecten->setCurrentWidget(TabTrajecten);
}

// Runs each time the menu is about to open. For a client without trajectories the query is open
// with no rows: adding is then possible, while the four items that work on the current row are
// grey.
void TFrAlgTrajecten::MenuPopup() {
    const bool rows = db::HasRows(QTrajecten);
    for (QAction* a : {TrajectWijzigen, TrajectVerwijderen, FormulierInvullen, FacturenOverzicht}) a->setEnabled(rows);
    TrajectToevoegen->setEnabled(QTrajecten->Active());
}
