// Pick lists of employees, teams and roles that return employee keys.
#include "core/ui/select_medw.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/procs/select_regio.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Shows modal pick lists and turns the user's choice into integer keys. A public call such as
// Select sets the list's options and enters PickOne or PickRows, which call the subclass's
// OpenList, run the form and read the key from the query before a guard closes it. Team and role
// picks can go one step further: SelectMedws feeds the picked keys to AppendEmployees, which looks
// up the employees through the data module's own query. One form object serves many picks, so
// leftover state such as Accept and Mode is set again at the start of a call.
TFSelectMedw* FSelectMedw = nullptr;
TFSelectTeam* FSelectTeam = nullptr;
TFSelectRol* FSelectRol = nullptr;

namespace {

// Closes the picker's query when the call ends, however it ends.
struct CloseOnExit {
    // Borrowed: the form owns the query and outlives this guard, which lives on the stack of one
    // pick.
    db::Query* q;
    ~CloseOnExit() {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program; it may also run while another exception is already on its way.
        try {
            q->Close();
        } catch (...) {
            // closing a query that failed to open has nothing left to report
        }
    }
};

// Switches the grid to multi-select for one call and back, clearing the marks.
struct MultiSelectScope {
    ui::DBGrid* grid;
    explicit MultiSelectScope(ui::DBGrid* g) : grid(g) { grid->SetMultiSelect(true); }
    ~MultiSelectScope() {
        // The marks go while the grid is still in multi-select mode, so the next pick starts
        // without rows left over from this one.
        grid->clearSelection();
        grid->SetMultiSelect(false);
    }
};

}  // namespace

// ---- TFSelectBase ----

TFSelectBase::TFSelectBase(const QString& name, const QString& caption, QWidget* parent) : ui::Form(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    resize(640, 480);
    Q = new db::Query(this);
    Q->setObjectName(QStringLiteral("Q"));
    DS.SetDataSet(Q);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Mouse events of a scrolling view arrive at its viewport, not at the view itself, so the
    // filter has to sit there.
    DBGrid1->viewport()->installEventFilter(this);
    SetWantsReturn(DBGrid1);
    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->AttachGrid(DBGrid1);

    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    SetFirstControl(DBGrid1);

    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] {
        // The double click counts as "Selecteer" during a modal pick only, because PickOne and
        // PickRows are what read the outcome.
        if (IsShowingModal()) AcceptClicked();
    });
}

// The member DS is destroyed before the base class deletes its child objects, the query among
// them, so the link between the two is cut first.
TFSelectBase::~TFSelectBase() { DS.SetDataSet(nullptr); }

// The result is glued straight behind a where condition, so it has to bring its own leading "and",
// as the fallback does.
QString TFSelectBase::RegioFilter(const QString& Field) {
    if (!FObj_Regio) return QStringLiteral(" and false");
    FObj_Regio->Init();  // builds the regions on first use only
    return FObj_Regio->RegioFilter(Field);
}

int TFSelectBase::PickOne() {
    Accept = false;
    // Declared before OpenList, so the query is closed on every return and also when opening or
    // showing throws. The key returned below is read before the guard runs.
    CloseOnExit closer{Q};
    OpenList();
    ShowModal();
    // OpenList's result is not looked at; a list that failed to open is not active and ends here
    // as 0, the same answer as a cancel.
    if (!Accept || !Q->Active() || Q->IsEmpty()) return 0;
    return Q->FieldByName(QStringLiteral("Ident")).AsInteger();
}

QList<int> TFSelectBase::PickRows(bool* accepted) {
    Accept = false;
    *accepted = false;
    CloseOnExit closer{Q};
    // Guards are undone in reverse order: the grid leaves multi-select first, then the query
    // closes.
    MultiSelectScope multi(DBGrid1);
    OpenList();
    ShowModal();
    QList<int> keys;
    if (!Accept || !Q->Active() || Q->IsEmpty()) return keys;
    *accepted = true;
    const QVariantList marked = DBGrid1->SelectedValues(QStringLiteral("Ident"));
    // Marks on rows with keys 4, 7 and 9 give those three keys. With one mark or none the row
    // under the cursor is taken, so a plain click or cursor move works as in a single pick.
    if (marked.size() > 1) {
        for (const QVariant& v : marked) keys << v.toInt();
    } else {
        keys << Q->FieldByName(QStringLiteral("Ident")).AsInteger();
    }
    return keys;
}

// A column name cannot be a bound parameter, so Field goes into the text and only Id is bound.
// This runs on the data module's shared Query and replaces what it held.
void TFSelectBase::AppendEmployees(const QString& Field, int Id, QList<int>& List) {
    if (!FData) return;
    // Field is one of the two column names of the callers, never outside input.
    const QString sql = QStringLiteral("select Ident from medewerkers where Active <> 0 and Deleted = 0 and ") + Field +
                        QStringLiteral(" = :Id order by Ident");
    if (!FData->SetSQL(*FData->Query, sql, {{QStringLiteral("Id"), Id}})) return;
    for (FData->Query->First(); !FData->Query->Eof(); FData->Query->Next())
        List << FData->Query->FieldByName(QStringLiteral("Ident")).AsInteger();
    FData->Query->Close();
}

bool TFSelectBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Ctrl+Shift with the mouse marks the range from the first marked row to this one.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The comparison is exact: a third modifier such as Alt does not mark a range. The event
        // is passed on afterwards in either case.
        if (mouse->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && DBGrid1->MultiSelect())
            TFCvsComProc::SelectGridRange(*DBGrid1);
    }
    return ui::Form::eventFilter(watched, event);
}

// ---- TFSelectMedw ----

TFSelectMedw::TFSelectMedw(QWidget* parent)
    : TFSelectBase(QStringLiteral("TFSelectMedw"), QStringLiteral("Selecteer medewerker"), parent) {
    DBGrid1->AddColumn(QStringLiteral("Team"), QStringLiteral("Team"), 140);
    DBGrid1->AddColumn(QStringLiteral("LongName"), QStringLiteral("Naam"), 200);
    DBGrid1->AddColumn(QStringLiteral("Functienaam"), QStringLiteral("Functie"), 140);
    DBGrid1->AddColumn(QStringLiteral("RolNaam"), QStringLiteral("Rolnaam"), 120);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto* group = new QActionGroup(PopupMenu);
    group->setExclusive(true);
    miSortTeam = PopupMenu->addAction(QStringLiteral("Sorteer op team"));
    miSortTeam->setObjectName(QStringLiteral("miSortTeam"));
    miSortNaam = PopupMenu->addAction(QStringLiteral("Sorteer op achternaam"));
    miSortNaam->setObjectName(QStringLiteral("miSortNaam"));
    for (QAction* a : {miSortTeam, miSortNaam}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    miSortTeam->setChecked(true);
    // The signal triggered comes from the user's click and not from setChecked, so SetSortNaam can
    // set the check mark without being called again.
    connect(miSortTeam, &QAction::triggered, this, [this] { SetSortNaam(false); });
    connect(miSortNaam, &QAction::triggered, this, [this] { SetSortNaam(true); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    connect(DBGrid1, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && Q->Active()) FCvsComProc->SearchOnChar(*Q, QStringLiteral("Naam"), text);
    });
}

void TFSelectMedw::SetSortNaam(bool byName) {
    SortNaam = byName;
    (byName ? miSortNaam : miSortTeam)->setChecked(true);
    // An open list is reloaded in the new order at once; otherwise the flag waits for the next
    // OpenList.
    if (Q->Active()) OpenList();
}

bool TFSelectMedw::OpenList() {
    if (!FData) return false;
    Q->SetConnection(&FData->DBConnection);
    // LongName joins first name, prefix and surname. Without a prefix 'Jan', '' and 'Bos' give
    // 'Jan  Bos', and replace makes the double blank single; without a first name as well, trim
    // removes the blank left in front. The coalesce calls are needed because concat with a null
    // yields null.
    QString sql = QStringLiteral(
        "select mw.*, "
        "trim(replace(concat(coalesce(mw.Roepnaam, ''), ' ', coalesce(mw.NaamTV, ''), ' ', mw.Naam), '  ', ' ')) "
        "as LongName, mw.Naam as AchterNaam, tm.Naam as Team, tm.Ident as TeamIdent, rol.Naam as RolNaam, "
        "func.IntFunctie as Functienaam "
        "from medewerkers mw "
        "left join teams tm on tm.Ident = mw.Team_Id "
        "left join rol on rol.Ident = mw.Rol_Id "
        "left join enum_functies func on func.Ident = mw.Functie "
        "where mw.Deleted = 0 and mw.Active <> 0");
    sql += RegioFilter(QStringLiteral("tm.Regio_Id"));
    db::Params params;
    if (Mode == 1) {
        sql += QStringLiteral(" and mw.Team_Id = :TeamId");
        params.append({QStringLiteral("TeamId"), TeamId});
    }
    sql += SortNaam ? QStringLiteral(" order by mw.Naam, mw.Ident") : QStringLiteral(" order by tm.Naam, mw.Naam, mw.Ident");
    // The list also counts as opened when SetSQL returns false but the query is active.
    return FData->SetSQL(*Q, sql, params) || Q->Active();
}

int TFSelectMedw::Select() {
    Mode = 0;
    return PickOne();
}

int TFSelectMedw::SelectMedwTeam(int teamId) {
    // Both values are set before PickOne because OpenList reads them, again when the user changes
    // the sort order during the pick.
    Mode = 1;
    TeamId = teamId;
    return PickOne();
}

bool TFSelectMedw::SelectMedws(QList<int>& List) {
    Mode = 0;
    bool accepted = false;
    const QList<int> keys = PickRows(&accepted);
    List << keys;
    return accepted && !keys.isEmpty();
}

// ---- TFSelectTeam ----

TFSelectTeam::TFSelectTeam(QWidget* parent)
    : TFSelectBase(QStringLiteral("TFSelectTeam"), QStringLiteral("Selecteer team"), parent) {
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Beschrijving"), 300);
}

bool TFSelectTeam::OpenList() {
    if (!FData) return false;
    Q->SetConnection(&FData->DBConnection);
    const QString sql = QStringLiteral("select tm.* from teams tm where tm.Active <> 0") +
                        RegioFilter(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by tm.Naam, tm.Ident");
    return FData->SetSQL(*Q, sql) || Q->Active();
}

int TFSelectTeam::Select() { return PickOne(); }

bool TFSelectTeam::SelectMedws(QList<int>& List) {
    bool accepted = false;
    const QList<int> teams = PickRows(&accepted);
    // PickRows has closed the list by now. A team without active employees adds nothing, and the
    // result is still true because it reports the acceptance, not the number of keys.
    for (int team : teams) AppendEmployees(QStringLiteral("Team_Id"), team, List);
    return accepted;
}

// ---- TFSelectRol ----

TFSelectRol::TFSelectRol(QWidget* parent)
    : TFSelectBase(QStringLiteral("TFSelectRol"), QStringLiteral("Selecteer rol"), parent) {
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Beschrijving"), 300);
}

bool TFSelectRol::OpenList() {
    if (!FData) return false;
    Q->SetConnection(&FData->DBConnection);
    // No region filter here: roles are listed for every user alike.
    return FData->SetSQL(*Q, QStringLiteral("select * from rol order by Nr, Ident")) || Q->Active();
}

int TFSelectRol::Select() { return PickOne(); }

bool TFSelectRol::SelectMedws(QList<int>& List) {
    bool accepted = false;
    const QList<int> roles = PickRows(&accepted);
    // Same path as for teams, with the role column; keys ascend within one role, and the roles
    // follow each other in the order they were returned.
    for (int role : roles) AppendEmployees(QStringLiteral("Rol_Id"), role, List);
    return accepted;
}
