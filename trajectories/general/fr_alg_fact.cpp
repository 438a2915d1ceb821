// TFrAlgFact: the invoicing page of a general trajectory.
#include "trajectories/general/fr_alg_fact.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/ui/notes.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/taken_def.h"
#include "trajectories/general/alg_rules.h"
#include "trajectories/general/edit_alg_fact.h"
#include "trajectories/general/edit_int.h"
#include "trajectories/general/fr_alg_trajecten.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shows the amount, invoice plan and related tasks of one trajectory and turns plan items into
// invoices. Start loads the trajectory and leaves its row in edit state; Stop stores it and closes
// the queries. In between, the menu actions take the amount from the page, let the plan editor
// change the rows and reread them with OpenPlan. Generating first stores the page, then builds
// lines from open hours or the item's amount, and finally writes the invoice number on the item.
// Other workstations may work on the same plan, so those writes check the number again in the
// database.
const QString kFactIdent = QStringLiteral("Ident");
const QString kFactNum = QStringLiteral("FactNum");


QString FactDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// The amount column is titled after the invoice type; the grid's titles are set with its columns.
void FactColumns(ui::DBGrid& grid, bool hourly) {
    grid.ClearColumns();
    grid.AddColumn(QStringLiteral("FactDatum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    grid.AddColumn(QStringLiteral("VanDate"), QStringLiteral("Vanaf"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    grid.AddColumn(QStringLiteral("TotDate"), QStringLiteral("Tot en met"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    grid.AddColumn(QStringLiteral("Bedrag"), hourly ? QStringLiteral("Uurtarief") : QStringLiteral("Bedrag"), 90,
                   Qt::AlignRight, QStringLiteral("#,##0.00"));
    grid.AddColumn(kFactNum, QStringLiteral("Factuurnummer"), 120);
}

// The notes object is shared through a global; it is made and initialised here only when that has
// not happened yet.
TFNotes& FactNotes() {
    if (!FNotes) {
        FNotes = new TFNotes;
        FNotes->Init();
    }
    return *FNotes;
}

TFCvsComProc& FactComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

}  // namespace

TFrAlgFact::TFrAlgFact(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrAlgFact1"));
    // The queries are children of the page and are deleted with it, while the data sources are
    // plain members that only point to them.
    QTraject = new db::Query(this);
    QFactPlan = new db::Query(this);
    QTaken = new db::Query(this);
    DSTraject.SetDataSet(QTraject);
    DSFactPlan.SetDataSet(QFactPlan);
    DSTaken.SetDataSet(QTaken);

    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    PFacturering = new QGroupBox(QStringLiteral("Facturering"), PContent);
    PFacturering->setObjectName(QStringLiteral("PFacturering"));
    RGFacturatie = new QGroupBox(QStringLiteral("Facturatie"), PFacturering);
    RGFacturatie->setObjectName(QStringLiteral("RGFacturatie"));
    RTraject = new QRadioButton(QStringLiteral("Traject basis"), RGFacturatie);
    RTraject->setObjectName(QStringLiteral("RTraject"));
    RUurtarief = new QRadioButton(QStringLiteral("Uurtarief basis"), RGFacturatie);
    RUurtarief->setObjectName(QStringLiteral("RUurtarief"));
    auto* rl = new QHBoxLayout(RGFacturatie);
    rl->addWidget(new QLabel(QStringLiteral("Factuur type:"), RGFacturatie));
    rl->addWidget(RTraject);
    rl->addWidget(RUurtarief);
    rl->addStretch();
    // The ids match what FType returns and SaveTraject stores as TrajectType: 0 for a trajectory
    // total, 1 for an hourly rate.
    auto* typeGroup = new QButtonGroup(this);
    typeGroup->addButton(RTraject, 0);
    typeGroup->addButton(RUurtarief, 1);

    GBedrag = new QGroupBox(QStringLiteral("Traject"), PFacturering);
    GBedrag->setObjectName(QStringLiteral("GBedrag"));
    LTarief = new QLabel(QStringLiteral("Traject bedrag (excl. BTW):"), GBedrag);
    LTarief->setObjectName(QStringLiteral("LTarief"));
    ETarief = new ui::DBEdit(GBedrag);
    ETarief->setObjectName(QStringLiteral("ETarief"));
    ETarief->SetDataSource(&DSTraject);
    ETarief->SetDataField(QStringLiteral("Tarief"));
    ETarief->setAlignment(Qt::AlignRight);
    ETarief->setMaximumWidth(140);
    auto* bl = new QHBoxLayout(GBedrag);
    bl->addWidget(LTarief);
    bl->addWidget(ETarief);
    bl->addStretch();

    FactGrid = new ui::DBGrid(PFacturering);
    FactGrid->setObjectName(QStringLiteral("FactGrid"));
    FactGrid->SetDataSource(&DSFactPlan);
    FactColumns(*FactGrid, false);
    FactGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* fl = new QVBoxLayout(PFacturering);
    fl->addWidget(RGFacturatie);
    fl->addWidget(GBedrag);
    fl->addWidget(FactGrid, 1);

    PPlanning = new QGroupBox(QStringLiteral("Planning"), PContent);
    PPlanning->setObjectName(QStringLiteral("PPlanning"));
    TakenGrid = new ui::DBGrid(PPlanning);
    TakenGrid->setObjectName(QStringLiteral("TakenGrid"));
    TakenGrid->SetDataSource(&DSTaken);
    TakenGrid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    TakenGrid->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 60, Qt::AlignCenter);
    // Shift+Ctrl on release extends the selection to a range (the grid's own rule).
    TakenGrid->SetMultiSelect(true);
    TakenGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* pl = new QVBoxLayout(PPlanning);
    pl->addWidget(TakenGrid);

    auto* content = new QHBoxLayout(PContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(PFacturering, 3);
    content->addWidget(PPlanning, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PContent);

    // Each menu action runs through this wrapper, because an exception may not escape from a slot
    // into Qt's event loop. It is logged and the page stays usable; the slot's remaining steps,
    // such as a reread, are skipped.
    auto guarded = [this](QMenu* menu, const char* name, const QString& text, void (TFrAlgFact::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                algtraject::LogError("TFrAlgFact.Menu", e);
            }
        });
        return a;
    };
    FactMenu = new QMenu(this);
    FactMenu->setObjectName(QStringLiteral("FactMenu"));
    FactToevoegen = guarded(FactMenu, "FactToevoegen", QStringLiteral("Factuur toevoegen"), &TFrAlgFact::FactToevoegenClick);
    FactToevoegenTaken = guarded(FactMenu, "FactToevoegenTaken", QStringLiteral("Factuur toevoegen voor elke taak"),
                                 &TFrAlgFact::FactToevoegenTakenClick);
    FactFreq = guarded(FactMenu, "FactFreq", QStringLiteral("Facturen (frequentie) toevoegen"), &TFrAlgFact::FactFreqClick);
    FactWijzigen = guarded(FactMenu, "FactWijzigen", QStringLiteral("Factuur wijzigen"), &TFrAlgFact::FactWijzigenClick);
    FactVerwijderen =
        guarded(FactMenu, "FactVerwijderen", QStringLiteral("Factuur verwijderen"), &TFrAlgFact::FactVerwijderenClick);
    FactAllesVerwijderen = guarded(FactMenu, "FactAllesVerwijderen", QStringLiteral("Alle geplande facturen verwijderen"),
                                   &TFrAlgFact::FactAllesVerwijderenClick);
    FactMenu->addSeparator();
    FactGenereren = guarded(FactMenu, "FactGenereren", QStringLiteral("Factuur genereren"), &TFrAlgFact::FactGenererenClick);
    FactOverzicht = guarded(FactMenu, "FactOverzicht", QStringLiteral("Factuur overzicht"), &TFrAlgFact::FactOverzichtClick);

    TakenMenu = new QMenu(this);
    TakenMenu->setObjectName(QStringLiteral("TakenMenu"));
    TaakAfhandelen = guarded(TakenMenu, "TaakAfhandelen", QStringLiteral("Dossiertaak afhandelen"),
                             &TFrAlgFact::TaakAfhandelenClick);
    TakenBeheren = guarded(TakenMenu, "TakenBeheren", QStringLiteral("Dossiertaken beheren"), &TFrAlgFact::TakenBeherenClick);
    TakenMenu->addSeparator();
    FactGeselecteerd = guarded(TakenMenu, "FactGeselecteerd", QStringLiteral("Factuur toevoegen voor geselecteerde taken"),
                               &TFrAlgFact::FactGeselecteerdClick);

    connect(FactGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { FactMenu->popup(FactGrid->viewport()->mapToGlobal(pos)); });
    // Goes through the menu action and not straight to the method, so a double click gets the same
    // exception guard.
    connect(FactGrid, &ui::DBGrid::rowDoubleClicked, this, [this] { FactWijzigen->trigger(); });
    connect(TakenGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { TakenMenu->popup(TakenGrid->viewport()->mapToGlobal(pos)); });
    // Runs before the menu appears, so its items are enabled according to the tasks as they are at
    // that moment.
    connect(TakenMenu, &QMenu::aboutToShow, this, [this] { TakenMenuPopup(); });
    // One connection is enough: the two buttons exclude each other, so choosing either one toggles
    // this one.
    connect(RTraject, &QRadioButton::toggled, this, [this] { TypeChanged(); });
    PContent->hide();
}

// Members are destroyed before the child objects, so the data sources would go while the queries
// still exist. Unlinking them here happens while both sides are alive.
TFrAlgFact::~TFrAlgFact() {
    for (db::DataSource* s : {&DSTraject, &DSFactPlan, &DSTaken}) s->SetDataSet(nullptr);
}

// The constructor leaves the queries without a connection; they get the shared one here, so this
// comes before Start.
void TFrAlgFact::Init() {
    if (FData)
        for (db::Query* q : {QTraject, QFactPlan, QTaken}) q->SetConnection(&FData->DBConnection);
    // Without the overview's owner registered the item would do nothing; the invoices of a
    // trajectory need right 12, as on the trajectory list.
    FactOverzicht->setVisible(static_cast<bool>(TFrAlgTrajecten::InvoiceOverview) && MayOverzicht());
}


// --- opening and closing ---------------------------------------------------------------------------

void TFrAlgFact::Start(int Id) {
    // Ids are cleared and the content hidden before anything is read, so a failed load leaves an
    // empty page and not the previous trajectory under a new call.
    TrajectId = 0;
    ClientId = 0;
    PContent->hide();
    if (!FData) return;
    if (!FData->SetSQL(*QTraject,
                       QStringLiteral("select t.*, s.Oms Soort from algtraject t left join alg_soort s on s.Ident = t.Soort_Id "
                                      "where t.Ident = :I"),
                       {{QStringLiteral("I"), Id}})) {
        QTraject->Close();
        return;
    }
    QTraject->FieldByName(QStringLiteral("Tarief")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    TrajectId = Id;
    ClientId = QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    // The row stays in edit state while the page is open, so that the amount can be typed at once;
    // SaveTraject returns to this state after each post.
    QTraject->Edit();
    OpenPlan();
    OpenTaken();
    (QTraject->FieldByName(QStringLiteral("TrajectType")).AsInteger() != 0 ? RUurtarief : RTraject)->setChecked(true);
    // Called explicitly as well, because toggled is not sent when the right button was checked
    // already, for instance after another trajectory of the same type.
    TypeChanged();
    PContent->show();
}

// False means the trajectory could not be stored; everything then stays open with the input in
// place, and the caller should not leave the page. Without a loaded trajectory there is nothing to
// store and the answer is true.
bool TFrAlgFact::Stop() {
    if (!Loaded()) return true;
    if (!SaveTraject()) return false;
    // SaveTraject has just put the row back into edit state. What it had to store is posted, so
    // the cancel loses no input.
    if (QTraject->InEditMode()) QTraject->Cancel();
    QTraject->Close();
    QFactPlan->Close();
    QTaken->Close();
    TrajectId = 0;
    PContent->hide();
    return true;
}

int TFrAlgFact::FType() const { return RUurtarief->isChecked() ? 1 : 0; }

// Labels follow the chosen type at once, but the type itself is stored only by SaveTraject. The
// grid columns are rebuilt only when the amount column is missing or has the other title.
void TFrAlgFact::TypeChanged() {
    const bool hourly = FType() != 0;
    GBedrag->setTitle(hourly ? QStringLiteral("Uurtarief") : QStringLiteral("Traject"));
    LTarief->setText(hourly ? QStringLiteral("Uurtarief (excl. BTW):") : QStringLiteral("Traject bedrag (excl. BTW):"));
    const int col = FactGrid->ColumnOfField(QStringLiteral("Bedrag"));
    const QString title = hourly ? QStringLiteral("Uurtarief") : QStringLiteral("Bedrag");
    if (col < 0 || FactGrid->Column(col).title != title) FactColumns(*FactGrid, hourly);
}

// Commits the text box to the field first, so a plan is calculated with the amount on the screen
// even if it was just typed. Nothing is written to the database here. False means no trajectory or
// an amount the box refuses, and the caller stops.
bool TFrAlgFact::TakeTarief(db::Currency& Tarief) {
    if (!db::HasRows(QTraject) || !ETarief->CommitEdit()) return false;
    Tarief = algfact::Money(QTraject->FieldByName(QStringLiteral("Tarief")));
    return true;
}

// The radio buttons are not bound to a field, so their choice is copied into TrajectType here.
// After a successful post the row goes back into edit state for further typing; after a refused
// one the method returns false with the input kept. No loaded row counts as success.
bool TFrAlgFact::SaveTraject() {
    if (!db::HasRows(QTraject)) return true;
    if (!ETarief->CommitEdit()) return false;
    if (!QTraject->InEditMode()) QTraject->Edit();
    QTraject->FieldByName(QStringLiteral("TrajectType")).SetAsInteger(FType());
    if (!editdlg::PostKeepingInput(*QTraject)) return false;
    QTraject->Edit();
    return true;
}

// Rereads the plan with the newest invoice date first and, for a LocateId other than 0, returns to
// that item. The caller must take the id before calling, since the reread replaces the rows.
void TFrAlgFact::OpenPlan(int LocateId) {
    if (!FData) return;
    FData->SetSQL(*QFactPlan,
                  QStringLiteral("select * from alg_factplan where Traject_Id = :T order by FactDatum desc, Ident desc"),
                  {{QStringLiteral("T"), TrajectId}});
    // An empty plan must be open too: the editor's Insert and InsItems refuse an inactive dataset,
    // and the first item could then not be added.
    if (!QFactPlan->Active()) QFactPlan->Open();
    if (QFactPlan->Active()) {
        QFactPlan->FieldByName(QStringLiteral("Bedrag")).SetDisplayFormat(QStringLiteral("#,##0.00"));
        if (LocateId) QFactPlan->Locate(kFactIdent, LocateId);
    }
}

// Reads the active tasks of category 3 for this client, product and trajectory, finished ones
// included. The current task's Ident is saved before the query is replaced, and the cursor goes
// back to it if it is still listed.
void TFrAlgFact::OpenTaken() {
    if (!FData) return;
    const int keep = db::HasRows(QTaken) ? QTaken->FieldByName(kFactIdent).AsInteger() : 0;
    FData->SetSQL(*QTaken,
                  QStringLiteral("select dt.*, if(dt.Gereed = 0, 'Nee', 'Ja') GereedStr from dossier_taken dt "
                                 "where dt.Active <> 0 and dt.Client_Id = :C and dt.Product = :P and dt.Traject_Id = :T "
                                 "and dt.Cat = 3 order by dt.Datum desc, dt.Ident desc"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), algtraject::kProduct}, {QStringLiteral("T"), TrajectId}});
    if (!QTaken->Active()) QTaken->Open();
    if (keep && QTaken->Active()) QTaken->Locate(kFactIdent, keep);
}

// Returns 0 for an empty plan, which OpenPlan takes as "locate nothing".
int TFrAlgFact::CurrentPlanId() const { return db::HasRows(QFactPlan) ? QFactPlan->FieldByName(kFactIdent).AsInteger() : 0; }

// --- the plan --------------------------------------------------------------------------------------

void TFrAlgFact::FactToevoegenClick() {
    db::Currency tarief;
    if (!Loaded() || !TakeTarief(tarief)) return;
    if (!QFactPlan->Active()) OpenPlan();
    EditAlgFact().Insert(*QFactPlan, TrajectId, FType(), tarief);
    // The argument is evaluated before OpenPlan replaces the rows, so the cursor returns to the
    // item just added.
    OpenPlan(CurrentPlanId());
}

// Rows are row numbers in the task grid, so the tasks may not be reread between collecting them
// and this call. Their order matters: the last one becomes the item that takes the rounding
// difference.
void TFrAlgFact::AddForTasks(const QList<int>& Rows) {
    db::Currency tarief;
    if (!TakeTarief(tarief)) return;
    std::vector<algfact::PlanItem> items;
    for (int row : Rows) {
        const QDate d = TakenGrid->Value(row, QStringLiteral("Datum")).toDate();
        // A task of 15 March gives an item invoiced on 15 March for the period 15 February to 15
        // March.
        items.push_back({d, d.addMonths(-1), d});
    }
    EditAlgFact().InsItems(*QFactPlan, TrajectId, FType(), tarief, items);
    OpenPlan();
    // A new series has no single item to return to, so the cursor goes to the top, the item with
    // the latest invoice date.
    if (db::HasRows(QFactPlan)) QFactPlan->First();
}

void TFrAlgFact::FactToevoegenTakenClick() {
    if (!Loaded()) return;
    // Reread first, so that tasks added or removed since the page was opened are counted
    // correctly. The row numbers are taken only after this.
    OpenTaken();
    if (!db::HasRows(QTaken)) return;
    // From the oldest task (the last row) to the newest.
    QList<int> rows;
    for (int r = QTaken->RecordCount() - 1; r >= 0; --r) rows << r;
    AddForTasks(rows);
}

// Works on the selection as it stands and does not reread the tasks, because the selection
// consists of row numbers that a reread could shift.
void TFrAlgFact::FactGeselecteerdClick() {
    if (!Loaded() || !db::HasRows(QTaken)) return;
    QItemSelectionModel* sel = TakenGrid->selectionModel();
    // The grid's current row is preferred, with the dataset's as fallback. It is added to the
    // selection, so the task under the cursor takes part even when it was not marked.
    const int current = TakenGrid->Row() >= 0 ? TakenGrid->Row() : QTaken->CurrentRow();
    if (current >= 0 && sel)
        sel->select(TakenGrid->Model()->index(current, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QList<int> selected = TakenGrid->SelectedRows();
    if (selected.isEmpty() && current >= 0) selected << current;
    // From the last selected in list order to the first.
    QList<int> rows;
    // The list is newest first, so going backwards gives the oldest task first and the newest one
    // the remainder.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) rows << *it;
    AddForTasks(rows);
    // Only a selection of several tasks is cleared; a single marked row stays marked.
    if (sel && selected.size() > 1) sel->clearSelection();
}

// For 1 January to 30 June 2024, a period of 2 months and 1000 with nothing planned yet, this adds
// three items of 333.33, 333.33 and 333.34. The dialog enforces the minimum of 1 with its own
// message, because InsFreq refuses a lower number without telling the user.
void TFrAlgFact::FactFreqClick() {
    db::Currency tarief;
    if (!Loaded() || !TakeTarief(tarief)) return;
    int months = 1;
    if (!EditInt().Edit(QStringLiteral("Periode in maanden"), months, 1, kPeriodTooShort)) return;
    EditAlgFact().InsFreq(*QFactPlan, TrajectId, FType(), tarief, QTraject->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                          QTraject->FieldByName(QStringLiteral("EndDate")).AsDate(), months);
    OpenPlan();
}

void TFrAlgFact::FactWijzigenClick() {
    if (!Loaded() || !db::HasRows(QFactPlan)) return;
    // Taken before the editor runs, since saving there refreshes the dataset. The plan is reread
    // after a cancel as well.
    const int id = CurrentPlanId();
    EditAlgFact().Edit(*QFactPlan, FType());
    OpenPlan(id);
}

void TFrAlgFact::FactVerwijderenClick() {
    if (!Loaded() || !db::HasRows(QFactPlan)) return;
    // An item with an invoice number belongs to an existing invoice, so it is refused before the
    // delete question is asked.
    if (!QFactPlan->FieldByName(kFactNum).AsString().isEmpty()) {
        FMess->Message(kNotDeletable, 1);
        return;
    }
    if (EditAlgFact().Delete(*QFactPlan)) OpenPlan();
}

void TFrAlgFact::FactAllesVerwijderenClick() {
    if (!Loaded() || !FData) return;
    if (FMess->Message(kDeleteAll, 1, 1) != 6) return;
    // One statement: the invoiced items (also one invoiced meanwhile elsewhere) stay.
    const int failsBefore = FData->FailCount();
    // The write counts as failed when WriteQuery returns false or when the failure counter has
    // moved. The plan is reread in both cases, so the grid shows what the database really holds.
    if (!FData->WriteQuery(QStringLiteral("delete from alg_factplan where Traject_Id = :T and FactNum = ''"),
                           {{QStringLiteral("T"), TrajectId}}) ||
        FData->FailCount() != failsBefore)
        FMess->Message(editdlg::kNotDeleted, 1);
    OpenPlan();
}

// Without a logged-in user the answer is no.
bool TFrAlgFact::MayOverzicht() { return FUser && FUser->IsBevoegd(Recht::Logboek); }

// Init hides the menu item under the same conditions; they are tested again because the overview
// function may be unset and must not be called then.
void TFrAlgFact::FactOverzichtClick() {
    if (Loaded() && MayOverzicht() && TFrAlgTrajecten::InvoiceOverview)
        TFrAlgTrajecten::InvoiceOverview(algtraject::kProduct, TrajectId);
}

// --- generating ------------------------------------------------------------------------------------

bool TFrAlgFact::RemoveEarlier(int PlanId, const QString& FactNum) {
    // Frees a plan item for a new invoice by deleting the ones filed under its old number. The
    // search is limited to this product and trajectory. True means that the removal succeeded and
    // the plan has been reread; on false the user has been told why and generating must stop.
    db::Query q(&FData->DBConnection);
    const int failsBefore = FData->FailCount();
    FData->SetSQL(q,
                  QStringLiteral("select Ident from factuur where FactNum = :N and Product = :P and Traject_Id = :T "
                                 "order by Ident"),
                  {{QStringLiteral("N"), FactNum}, {QStringLiteral("P"), algtraject::kProduct}, {QStringLiteral("T"), TrajectId}});
    // A failed read has to be told apart from an empty result: no ids means "invoice already gone"
    // below, and the number would be cleared while the invoice still exists.
    if (FData->FailCount() != failsBefore || !q.Active()) {
        FMess->Message(TFEditFactuur::kNotDeleted, 1);
        return false;
    }
    // The ids are collected first, so no invoice is deleted while the query is still being stepped
    // through.
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(kFactIdent).AsInteger();
    try {
        // As the invoice list deletes: lines, hours released, links, number back to the pool, and
        // the number cleared on the plan item.
        for (int id : ids) TFEditFactuur::Instance()->RemoveFactuur(id);
    } catch (const FactuurError& e) {
        FMess->Message(TFEditFactuur::kNotDeleted + u' ' + e.Message(), 1);
        // The reread shows the numbers as they are now stored.
        OpenPlan(PlanId);
        return false;
    }
    if (ids.isEmpty()) {
        // The invoice is gone already; only the item still names it, unless another workstation
        // gave the item a new number meanwhile: that one stays.
        const int before = FData->FailCount();
        if (!FData->WriteQuery(QStringLiteral("update alg_factplan set FactNum = '' where Ident = :I and FactNum = :N"),
                               {{QStringLiteral("I"), PlanId}, {QStringLiteral("N"), FactNum}}) ||
            FData->FailCount() != before) {
            FMess->Message(editdlg::kNotSaved, 1);
            return false;
        }
        // The update matches on both Ident and old number. Any count other than 1 means that the
        // item was deleted or carries another number by now, so the user is told and sees the
        // fresh plan.
        if (FData->UpdQuery->RowsAffected() != 1) {
            FMess->Message(kPlanChanged, 1);
            OpenPlan(PlanId);
            return false;
        }
    }
    OpenPlan(PlanId);
    return true;
}

void TFrAlgFact::FactGenererenClick() {
    if (!Loaded() || !FData || !db::HasRows(QFactPlan)) return;
    // The id is kept because the plan is reread several times below and the cursor has to return
    // to this item. The order is fixed: remove an earlier invoice, store the page, build the
    // lines, ask, look up the commissioner, create. Up to the creation a stop leaves no new
    // invoice, but an earlier one that was removed stays removed.
    const int planId = CurrentPlanId();
    const QString earlier = QFactPlan->FieldByName(kFactNum).AsString();
    if (!earlier.isEmpty()) {
        if (FMess->Message(kRegenerate, 3, 1) != 6) return;
        if (!RemoveEarlier(planId, earlier)) return;
        // RemoveEarlier has reread the plan; if the item is no longer in it there is nothing to
        // invoice.
        if (!QFactPlan->Locate(kFactIdent, planId)) return;
    }
    // The invoice follows what the page shows: its type and amount are stored first.
    if (!SaveTraject()) return;
    const QDate van = QFactPlan->FieldByName(QStringLiteral("VanDate")).AsDate();
    const QDate tot = QFactPlan->FieldByName(QStringLiteral("TotDate")).AsDate();
    // For an hourly trajectory this is the rate per hour, otherwise the amount of the whole item.
    // TrajectType read below is the value SaveTraject has just stored, so it agrees with the
    // buttons on the page.
    const db::Currency prijs = algfact::Money(QFactPlan->FieldByName(QStringLiteral("Bedrag")));
    const bool hourly = QTraject->FieldByName(QStringLiteral("TrajectType")).AsInteger() != 0;
    const QString soort = QTraject->FieldByName(QStringLiteral("Soort")).AsString();

    std::vector<FactuurLine> lines;
    db::Currency total;
    // Only an hourly trajectory looks for open hours; each one found within the item's period
    // becomes a line at the item's rate.
    try {
        if (hourly)
            for (const OpenHours& h : TFEditFactuur::FindOpenHours(algtraject::kProduct, TrajectId, van, tot))
                lines.push_back(TFEditFactuur::HoursLine(h, prijs));
    } catch (const FactuurError& e) {
        FMess->Message(e.Message(), 1);
        return;
    }
    // A trajectory total gets one line with quantity 1, so 500 gives 500. An hourly trajectory
    // without open hours gets the same text with quantity 0, so a rate of 75 gives a total of 0,
    // which the question below shows before anything is made.
    if (lines.empty())
        lines.push_back({soort + QStringLiteral(": Periode van ") + FactDmy(van) + QStringLiteral(" tot en met ") + FactDmy(tot),
                         hourly ? db::Currency() : db::Currency::FromInt(1), prijs, 0});
    // Added up with the invoice editor's own line calculation and not with a separate formula
    // here.
    for (const FactuurLine& l : lines) total += TFEditFactuur::LineAmount(l.Aantal, l.Prijs);
    if (FMess->Message(QStringLiteral("Een factuur genereren voor traject ") + soort + QStringLiteral(" (Bedrag = € ") +
                           total.FormatDutch(2) + QStringLiteral(") ?"),
                       3, 1) != 6)
        return;

    const int opdrId = QTraject->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
    db::Query opdr(&FData->DBConnection);
    // The invoice needs an active commissioner for its address. An Opdr_Id of 0 is refused without
    // a query, an inactive or deleted one by the query.
    if (opdrId == 0 ||
        !FData->SetSQL(opdr, QStringLiteral("select * from opdrachtgevers where Ident = :O and Active <> 0"),
                       {{QStringLiteral("O"), opdrId}})) {
        FMess->Message(kUnknownOpdr, 1);
        return;
    }
    FactuurHead head;
    head.Contact = opdr.FieldByName(QStringLiteral("Contact")).AsString();
    head.ContactEmail = opdr.FieldByName(QStringLiteral("eMail")).AsString();
    db::Query cp(&FData->DBConnection);
    // The trajectory's contact person replaces the commissioner's own contact and mail address. If
    // none is set or the row is not found, the values filled in above remain.
    const int cpId = QTraject->FieldByName(QStringLiteral("CP_Id")).AsInteger();
    if (cpId != 0 && FData->SetSQL(cp, QStringLiteral("select Naam, eMail from opdr_cp where Ident = :C"),
                                   {{QStringLiteral("C"), cpId}})) {
        head.Contact = cp.FieldByName(QStringLiteral("Naam")).AsString();
        head.ContactEmail = cp.FieldByName(QStringLiteral("eMail")).AsString();
    }
    const QString orderNr = QTraject->FieldByName(QStringLiteral("OrderNr")).AsString();
    const int regio = FactComProc().GetClientRegio(ClientId);
    head.FactType = 0;
    // A negative region from the lookup is stored as 0.
    head.RegioId = regio < 0 ? 0 : regio;
    head.OpdrId = opdrId;
    head.ClientId = ClientId;
    head.Product = algtraject::kProduct;
    head.TrajectId = TrajectId;
    const db::Field& debNr = opdr.FieldByName(QStringLiteral("DebNr"));
    head.Suffix = debNr.IsNull() ? QString() : debNr.AsString();
    head.OrderNr = orderNr;
    head.Oms = QStringLiteral("Cliënt: ") + FactComProc().GetClientNameVl(ClientId) + QStringLiteral(" (Traject: ") + soort +
               u')';
    // Two lines separated by a carriage return, with tabs between label and value. The due date is
    // 30 days from today and does not depend on the item's invoice date: made on 1 March, it reads
    // 31-03.
    head.MFact = QStringLiteral("Vervaldatum: \t\t") + FactDmy(QDate::currentDate().addDays(30)) +
                 QStringLiteral("\rOrdernr.: \t\t") + orderNr;
    // Without settings the footer text stays empty, and the BTW below becomes 0.
    head.MNote = FSettings ? FSettings->FactVoet() : QString();
    head.Naam = opdr.FieldByName(QStringLiteral("Naam")).AsString();
    head.Adres = opdr.FieldByName(QStringLiteral("Adres")).AsString();
    head.Postcode = opdr.FieldByName(QStringLiteral("PostCode")).AsString();
    head.Woonplaats = opdr.FieldByName(QStringLiteral("Woonplaats")).AsString();
    head.BTW = FSettings ? FSettings->BTW() : db::Currency();
    head.VanDate = van;
    head.TotDate = tot;

    MadeFactuur made;
    try {
        // Create calls this step with the number it has given out, so that invoice and plan item
        // are tied together. The id is captured by value, because the plan dataset may move in the
        // meantime.
        made = TFEditFactuur::Instance()->Create(head, lines, [planId](TFData& data, const MadeFactuur& m) {
            // Only an item still planned takes the number: another workstation may have been first.
            const int failsBefore = data.FailCount();
            if (!data.WriteQuery(QStringLiteral("update alg_factplan set FactNum = :N where Ident = :I and FactNum = ''"),
                                 {{QStringLiteral("N"), m.FactNum}, {QStringLiteral("I"), planId}}) ||
                data.FailCount() != failsBefore)
                throw FactuurError("De factuurplanning kon niet bijgewerkt worden.");
            // No row changed means that the item got a number elsewhere or was deleted. Throwing
            // keeps Create from finishing an invoice that the plan does not name.
            if (data.UpdQuery->RowsAffected() != 1) throw FactuurError(kPlanTaken.toStdString());
        });
    } catch (const FactuurError& e) {
        FMess->Message(TFEditFactuur::kNotSaved + u' ' + e.Message(), 1);
        // Another workstation may have numbered the item, so the plan is reread to show that
        // number.
        OpenPlan(planId);
        return;
    }
    // Told once the invoice is committed.
    FactNotes().InsertMelding(11, 0, 86, 0, TrajectId, QDateTime(QDate::currentDate(), QTime(0, 0)),
                              QStringLiteral("Facturering: Factuur (") + made.FactNum +
                                  QStringLiteral(") is aangemaakt voor traject: ") + soort);
    // Shows the new number in the grid with the cursor still on the invoiced item.
    OpenPlan(planId);
}

// --- the tasks -------------------------------------------------------------------------------------

void TFrAlgFact::TakenMenuPopup() {
    // The tasks are reread first, so the items follow the current list. Managing tasks needs only
    // a loaded trajectory and stays available when there are none; the other two actions need at
    // least one task.
    if (Loaded()) OpenTaken();
    const bool rows = db::HasRows(QTaken);
    TaakAfhandelen->setEnabled(Loaded() && rows);
    TakenBeheren->setEnabled(Loaded());
    FactGeselecteerd->setEnabled(Loaded() && rows);
}

void TFrAlgFact::TaakAfhandelenClick() {
    if (!Loaded() || !db::HasRows(QTaken)) return;
    // Works on the current row of QTaken. The reread afterwards shows its new state and returns to
    // the same task if it is still active.
    EditDossierTaakAfh().AfHandelen(*QTaken);
    OpenTaken();
}

void TFrAlgFact::TakenBeherenClick() {
    if (!Loaded()) return;
    // Opened for this client, product and trajectory. Tasks may be added, changed or removed
    // there, hence the reread.
    TakenDef().Start(false, ClientId, algtraject::kProduct, TrajectId);
    OpenTaken();
}
