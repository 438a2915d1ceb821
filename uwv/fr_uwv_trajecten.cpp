// TFrUWVTrajecten: the list of a client's UWV re-integration trajectories.
#include "uwv/fr_uwv_trajecten.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_post.h"
#include "core/ui/help.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "uwv/uwv_traject_parts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "uwv/fr_uwv_traject.h"
#include "uwv/uwv_report_gen.h"
#include "hours/uwv_kind.h"
#include "indications/tab/ind_common.h"
#include "indications/traject_fact_rep.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>

namespace {

// Lists a client's trajectories in a grid and opens one at a time on a hosted page behind it.
// Start loads the service row QUWV, and OpenList then reads QTrajecten for the client named there;
// menu, form, reports and page work on the current row of QTrajecten. Adding a trajectory or
// coming back from the page re-reads the list and locates the Ident again. Stop and BackToList
// first ask the hosted page to stop, and a refusal leaves everything as it is. Init gives the
// queries their connection and must precede Start.
const QString kFrUwvTrajectenIdent = QStringLiteral("Ident");

}  // namespace

TFrUWVTrajecten::TFrUWVTrajecten(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrUWVTrajecten1"));
    QUWV = new db::Query(this);
    QTrajecten = new db::Query(this);
    DSTrajecten.SetDataSet(QTrajecten);

    uwv::MakeTrajectListPages(*this, this, &DSTrajecten);
    const QString date = QStringLiteral("dd-mm-yyyy");
    TrajectGrid->AddColumn(kFrUwvTrajectenIdent, QStringLiteral("Ref.nr."), 60);
    TrajectGrid->AddColumn(QStringLiteral("IntakeDate"), QStringLiteral("Trajectstart"), 80, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("BeschikkingStart"), QStringLiteral("Beschikkingstart"), 90, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("BeschikkingEind"), QStringLiteral("Beschikkingeind"), 90, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("strTraject"), QStringLiteral("Traject"), 100);
    TrajectGrid->AddColumn(QStringLiteral("strStatus"), QStringLiteral("Status"), 80);
    TrajectGrid->AddColumn(QStringLiteral("WerkplanDate"), QStringLiteral("Werkplan"), 80, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("OpdrachtDate"), QStringLiteral("Opdracht"), 80, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("Uren"), QStringLiteral("Uren"), 50, Qt::AlignRight | Qt::AlignVCenter);
    TrajectGrid->AddColumn(QStringLiteral("Indicatietijd"), QStringLiteral("Looptijd"), 60, Qt::AlignRight | Qt::AlignVCenter);
    TrajectGrid->AddColumn(QStringLiteral("OrderNr"), QStringLiteral("Ordernr."), 90);
    TrajectGrid->AddColumn(QStringLiteral("UWVProdCode"), QStringLiteral("Productcode"), 70);
    TrajectGrid->SetRowStyle([this](int row, ui::CellStyle& style) {
        style.foreground = RowColour(TrajectGrid->Value(row, QStringLiteral("BeschikkingStart")).toDate(),
                                     TrajectGrid->Value(row, QStringLiteral("BeschikkingEind")).toDate());
    });
    FrUWVTraject1 = new TFrUWVTraject(TabTraject);
    uwv::HostTrajectPage(TabTraject, FrUWVTraject1);

    // The numbers are the kind values stored in the Traject column, and the menu order differs
    // from the numeric order. The picked number reaches Insert unchanged: "Naar werk" passes 0 and
    // "Werkbehoud" passes 6.
    uwv::MakeTrajectListMenu(
        *this, this, QStringLiteral("Traject  toevoegen"),
        {{"Werkfit maken", 1},
         {"Naar werk", 0},
         {"Werkbehoud", 6},
         {"Participatie interventie", 2},
         {"Bevorderen maatschappelijke deelname", 3},
         {"Praktijkassessment", 4},
         {"Begeleiding bij scholing", 5}},
        "TFrUWVTrajecten.Add", [this](int kind) { AddTraject(kind); },
        [this](QMenu* m) {
            // PlanGenereren and EindGenereren get their value inside this callback, so the menu
            // has to be built before the connect calls below use them.
            PlanGenereren = m->addAction(QStringLiteral("Re-integratieplan genereren"));
            PlanGenereren->setObjectName(QStringLiteral("PlanGenereren"));
            EindGenereren = m->addAction(QStringLiteral("Eindraport genereren"));
            EindGenereren->setObjectName(QStringLiteral("EindGenereren"));
        });

    using uwv::Guarded;
    // The enabled state is worked out each time the menu opens, because it depends on the row
    // selected at that moment.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { MenuPopup(); });
    connect(TrajectGrid, &ui::DBGrid::rowDoubleClicked, this, Guarded("TFrUWVTrajecten.Open", [this] { OpenTraject(); }));
    connect(TrajectWijzigen, &QAction::triggered, this, Guarded("TFrUWVTrajecten.Open", [this] { OpenTraject(); }));
    connect(TrajectVerwijderen, &QAction::triggered, this, Guarded("TFrUWVTrajecten.Delete", [this] { DeleteTraject(); }));
    connect(FormulierInvullen, &QAction::triggered, this, Guarded("TFrUWVTrajecten.Form", [this] { FormClick(); }));
    connect(PlanGenereren, &QAction::triggered, this, Guarded("TFrUWVTrajecten.Plan", [this] { GenerateClick(true); }));
    connect(EindGenereren, &QAction::triggered, this, Guarded("TFrUWVTrajecten.Eind", [this] { GenerateClick(false); }));
    connect(FacturenOverzicht, &QAction::triggered, this, Guarded("TFrUWVTrajecten.Fact", [this] {
                if (!db::HasRows(QTrajecten)) return;
                TFTrajectFactRep rep;
                rep.Print(3, QTrajecten->FieldByName(kFrUwvTrajectenIdent).AsInteger());
            }));
    connect(HelpInformatie, &QAction::triggered, this, [this] { BHelpClick(); });
}

// DSTrajecten is a member and dies before QTrajecten, a child object that the QWidget destructor
// deletes. Detaching here breaks the link while both still exist.
TFrUWVTrajecten::~TFrUWVTrajecten() { DSTrajecten.SetDataSet(nullptr); }

QColor TFrUWVTrajecten::RowColour(const QDate& Begin, const QDate& End) { return indtab::PeriodColour(Begin, End); }

void TFrUWVTrajecten::Init() {
    if (FData)
        for (db::Query* q : {QUWV, QTrajecten}) q->SetConnection(&FData->DBConnection);
    pcTrajecten->setCurrentWidget(TabTrajecten);
    // Without the right, the separator is hidden together with the action, so no loose line stays
    // behind in the menu.
    const bool r29 = FUser && FUser->IsBevoegd(Recht::UWVTrajecten);
    SepFact->setVisible(r29);
    FacturenOverzicht->setVisible(r29);
    // The page gets BackToList as its way out, so its return button runs the same stop and reload
    // as the list expects.
    FrUWVTraject1->Init([this] { BackToList(); }, true);
    hide();
}

void TFrUWVTrajecten::Start(int Id) {
    // Set before OpenList, which falls back on this value when the client has no service row.
    ClientId = Id;
    pcTrajecten->setCurrentWidget(TabTrajecten);
    if (FData) TFCvsComProc::SetClientToProdQ(*QUWV, TFrUWVTraject::Product, ClientId);
    OpenList();
    show();
}

// Saves from the inside out: first the hosted page, then the service row, and the queries are
// closed last. The widget is hidden up front and shown again on a refusal, so the user sees the
// input that was not saved.
bool TFrUWVTrajecten::Stop() {
    hide();
    if (pcTrajecten->currentWidget() == TabTraject && !FrUWVTraject1->Stop()) {
        show();
        return false;
    }
    pcTrajecten->setCurrentWidget(TabTrajecten);
    // By now the page has stopped and the list is in front, so a refused service row leaves the
    // user on the list.
    if (QUWV->Active() && !editdlg::PostKeepingInput(*QUWV)) {
        show();
        return false;
    }
    QTrajecten->Close();
    QUWV->Close();
    return true;
}

void TFrUWVTrajecten::OpenList(int LocateId) {
    if (!FData) return;
    // The client of the service row, or the one asked for while the client has no service row.
    const int client = db::HasRows(QUWV) ? QUWV->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    // MySQL's elt counts from 1, hence Status + 1: status 0 gives 'In aanvraag' and status 4 gives
    // 'Inactief'. Rows with the same decision start are ordered by Ident, the highest first.
    FData->SetSQL(*QTrajecten,
                  QStringLiteral("select t.*, t.BegeleidingsUren Uren, %1 strTraject, "
                                 "elt(t.Status + 1, 'In aanvraag', 'Opdracht', 'Afgewezen', 'Beschikking', 'Inactief') strStatus "
                                 "from uwvtraject t where t.Client_Id = :C order by t.BeschikkingStart desc, t.Ident desc")
                      .arg(uwv::KindCase(QStringLiteral("t.Traject"))),
                  {{QStringLiteral("C"), client}});
    if (LocateId && QTrajecten->Active()) QTrajecten->Locate(kFrUwvTrajectenIdent, LocateId);
}

void TFrUWVTrajecten::OpenTraject() {
    if (!db::HasRows(QTrajecten)) return;
    // The client comes from the trajectory row itself and not from ClientId, so page and row
    // agree.
    FrUWVTraject1->Start(QTrajecten->FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                         QTrajecten->FieldByName(kFrUwvTrajectenIdent).AsInteger());
    pcTrajecten->setCurrentWidget(TabTraject);
}

void TFrUWVTrajecten::BackToList() {
    // Read before Stop, so the list can return to this trajectory whatever Stop does to the page's
    // fields.
    const int id = FrUWVTraject1->TrajectId;
    if (pcTrajecten->currentWidget() == TabTraject && !FrUWVTraject1->Stop()) return;
    OpenList(id);
    pcTrajecten->setCurrentWidget(TabTrajecten);
}

// Insert works on the open list query, so a closed list makes this a no-op. A result of 0 means
// nothing was made and the list stays untouched. Otherwise the list is re-read onto the new row
// first, because OpenTraject opens whatever row is current.
void TFrUWVTrajecten::AddTraject(int Kind) {
    if (!QTrajecten->Active()) return;
    const int client = db::HasRows(QUWV) ? QUWV->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    const int id = TFrUWVTraject::Insert(*QTrajecten, client, Kind);
    if (!id) return;
    OpenList(id);
    OpenTraject();
}

void TFrUWVTrajecten::DeleteTraject() {
    if (!db::HasRows(QTrajecten)) return;
    TFrUWVTraject::Delete(*QTrajecten);
    // Runs whether the deletion went through, was refused or was declined, and without an Ident to
    // locate.
    OpenList();
}

void TFrUWVTrajecten::FormClick() {
    // The form is filled from both the service row and the trajectory row, so both must exist.
    if (!db::HasRows(QUWV) || !db::HasRows(QTrajecten)) return;
    uwv::FillInTrajectForm(*QUWV, *QTrajecten, TFrUWVTraject::Product,
                           {TFrUWVTraject::kMasterType, TFrUWVTraject::kDocArea, TFrUWVTraject::kDocSource, TFrUWVTraject::kDocDetail});
}

void TFrUWVTrajecten::GenerateClick(bool Plan) {
    if (!db::HasRows(QTrajecten)) return;
    const int id = QTrajecten->FieldByName(kFrUwvTrajectenIdent).AsInteger();
    const int kind = QTrajecten->FieldByName(QStringLiteral("Traject")).AsInteger();
    if (Plan)
        UWVReportGen()->GenReintPlan(id, kind);
    else
        UWVReportGen()->GenEindRapport(id, kind);
}

void TFrUWVTrajecten::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_re-integratie#UWV_reintegratie"));
}

void TFrUWVTrajecten::MenuPopup() {
    const bool rows = db::HasRows(QTrajecten);
    for (QAction* a : {TrajectWijzigen, TrajectVerwijderen, FormulierInvullen, EindGenereren, FacturenOverzicht})
        a->setEnabled(rows);
    // The kind is read after the test on rows; with an empty list the && stops before the field is
    // touched.
    PlanGenereren->setEnabled(rows && TFrUWVTraject::HasPlanTab(QTrajecten->FieldByName(QStringLiteral("Traject")).AsInteger()));
    // Needs an open list but no rows, so that a client's first trajectory can be added.
    AddMenu->setEnabled(QTrajecten->Active());
}
