// TFDefinitions and TFAlgSoortDef: the short definition lists and the general trajectory types.
#include "startup/definitions.h"

#include "core/data/data_module.h"
#include "core/ui/edit_def.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TFDefinitions* FDefinitions = nullptr;
TFAlgSoortDef* FAlgSoortDef = nullptr;

const QString TFDefinitions::LeefgebiedenInfo = QStringLiteral(
    "Als er geen situatieschets-thema's zijn gedefinieerd dan zal het tabblad voor situatieschets in het "
    "cliëntdossier niet zichtbaar zijn.");

namespace {

TFEditDef* DefEditor(QWidget*) {
    // A single instance of the run: not owned by this window, so it never dangles.
    if (!FEditDef) FEditDef = new TFEditDef;
    return FEditDef;
}

QString DefinitionsWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The click handlers end here with what they catch, since an exception must not leave a Qt slot.
// The handler's name goes into the log line between angle brackets; without FData the error is
// dropped.
void DefinitionsLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + DefinitionsWhat(e));
}

// The grid's context menu at the clicked point.
void HookMenu(ui::DBGrid* grid, QMenu* menu) {
    // Qt sends customContextMenuRequested only under this policy. For a scrolling view the point
    // is relative to the viewport, so it is mapped through the viewport and not through the grid,
    // which would shift the menu by the height of the header.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

}  // namespace

// --- TFDefinitions -------------------------------------------------------------------------------

TFDefinitions::TFDefinitions(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFDefinitions"));
    setWindowTitle(QStringLiteral("Definities"));
    resize(520, 460);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    // The columns are fixed for every list shown here, so a query handed to Edit or Edit2 has to
    // deliver both nr and Oms.
    Grid->AddColumn(QStringLiteral("nr"), QStringLiteral("Nr"), 60, Qt::AlignRight | Qt::AlignVCenter);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 380);
    PopupMenu = new QMenu(this);
    ActInsert = PopupMenu->addAction(QStringLiteral("Definitie toevoegen"), this, &TFDefinitions::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Definitie wijzigen"), this, &TFDefinitions::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Definitie verwijderen"), this, &TFDefinitions::DeleteClick);
    HookMenu(Grid, PopupMenu);
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    BInfo = new QToolButton(this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setText(QStringLiteral("i"));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    connect(BInfo, &QToolButton::clicked, this, &TFDefinitions::InfoClick);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    // The cancel result undoes nothing: changes are made through the menu while the window is
    // open, and Edit2 does not look at the result.
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BInfo);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// Gives a field that InsertClick passes on for each new row. Call it before the list is opened,
// because Edit2 clears the pair when the window closes. An empty Field means that there is no such
// value.
void TFDefinitions::SetNewRowValue(const QString& Field, const QVariant& Value) {
    newField_ = Field;
    newValue_ = Value;
}

void TFDefinitions::Edit(db::Dataset& Q, const QString& Title, bool RealDel_) { Edit2(Q, Title, {}, RealDel_); }

// Binds the caller's dataset to the window for the length of one modal run. QDef, RealDel and Info
// are what the click handlers work from, so they are set before ShowModal.
void TFDefinitions::Edit2(db::Dataset& Q, const QString& Title, const QString& Info_, bool RealDel_) {
    QDef = &Q;
    RealDel = RealDel_;
    Info = Info_;
    setWindowTitle(Title);
    BInfo->setVisible(!Info.isEmpty());
    DS.SetDataSet(&Q);
    ShowModal();
    // The query belongs to the caller: only the grid lets go of it.
    DS.SetDataSet(nullptr);
    // With QDef null the handlers return at once. The new-row value goes too, or the Prof value of
    // one list would end up in the rows of the next.
    QDef = nullptr;
    newField_.clear();
    newValue_ = QVariant();
}

// Opens the list on the data module's shared query, which stays occupied until the window closes.
// Nothing else may run a statement on FData->Query in the meantime.
void TFDefinitions::Run(const QString& sql, const QString& title, const QString& info, bool realDel) {
    if (!FData) return;
    FData->SetSQL(*FData->Query, sql);  // false also for an empty list
    // Active, not the result of SetSQL, decides whether to go on: a list without rows still opens,
    // so that its first definition can be added, while a query that did not open shows no window.
    if (!FData->Query->Active()) return;
    Edit2(*FData->Query, title, info, realDel);
    FData->Query->Close();
}

// This table is read without a deleted filter, so realDel is true and DeleteClick takes the
// editor's Delete. The lists that filter on deleted = 0 pass false and go through SetDelete.
void TFDefinitions::EditJobDoelen() {
    Run(QStringLiteral("Select * from job_doel order by nr"), QStringLiteral("Standaard jobcoaching doelen"), {}, true);
}

void TFDefinitions::EditJobActiviteiten() {
    Run(QStringLiteral("Select * from job_activiteit order by nr"),
        QStringLiteral("Standaard jobcoaching activiteiten"), {}, true);
}

void TFDefinitions::EditLeefgebieden() {
    Run(QStringLiteral("Select * from leefgebieden where deleted = 0 order by Nr"),
        QStringLiteral("WMO/JW situatieschets-thema's beheren"), LeefgebiedenInfo, false);
}

void TFDefinitions::EditPersRelTypes() {
    Run(QStringLiteral("Select * from client_rel_type where deleted = 0 and Prof = 0 order by Nr"),
        QStringLiteral("Persoonlijke cliëntrelatie types"), {}, false);
}

// Personal and professional types share one table and differ only in Prof. The value is set before
// Run so that new rows carry Prof = 1; a row with Prof 0 would be read by EditPersRelTypes and not
// by this list.
void TFDefinitions::EditProfRelTypes() {
    SetNewRowValue(QStringLiteral("Prof"), 1);
    Run(QStringLiteral("Select * from client_rel_type where deleted = 0 and Prof <> 0 order by Nr"),
        QStringLiteral("Professionele cliëntrelatie types"), {}, false);
}

void TFDefinitions::InsertClick() {
    if (!QDef || !QDef->Active()) return;
    try {
        // For the professional relation types newField_ is Prof and newValue_ is 1, so InsertItem
        // is used; lists without a preset field use the plain Insert.
        if (newField_.isEmpty())
            DefEditor(this)->Insert(*QDef);
        else
            DefEditor(this)->InsertItem(*QDef, newValue_, newField_);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFDefinitions.InsertClick", e);
    }
}

void TFDefinitions::EditClick() {
    if (!QDef || !QDef->Active()) return;
    try {
        DefEditor(this)->Edit(*QDef);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFDefinitions.EditClick", e);
    }
}

void TFDefinitions::DeleteClick() {
    if (!QDef || !QDef->Active()) return;
    try {
        // RealDel comes from the list's opener and has to fit its table: SetDelete suits the
        // tables whose query filters on the deleted column.
        if (RealDel)
            DefEditor(this)->Delete(*QDef);
        else
            DefEditor(this)->SetDelete(*QDef);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFDefinitions.DeleteClick", e);
    }
}

void TFDefinitions::InfoClick() {
    if (!Info.isEmpty() && FMess) FMess->Message(Info, 2);
}

// --- TFAlgSoortDef -------------------------------------------------------------------------------

TFAlgSoortDef::TFAlgSoortDef(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFAlgSoortDef"));
    setWindowTitle(QStringLiteral("Traject-definities"));
    resize(900, 480);
    QSoort = new db::Query(this);
    QSoort->setObjectName(QStringLiteral("QSoort"));
    QResult = new db::Query(this);
    QResult->setObjectName(QStringLiteral("QResult"));
    QAct = new db::Query(this);
    QAct->setObjectName(QStringLiteral("QAct"));
    // Ties both detail lists to the current type: its Ident feeds the parameter Traject. The name
    // must stay equal to the :Traject in the two statements of Define.
    QResult->SetMasterSource(QSoort, QStringLiteral("Ident"), QStringLiteral("Traject"));
    QAct->SetMasterSource(QSoort, QStringLiteral("Ident"), QStringLiteral("Traject"));
    DSSoort.SetDataSet(QSoort);
    DSResult.SetDataSet(QResult);
    DSAct.SetDataSet(QAct);

    // The three grids differ only in name, source and heading, so alg_soort, alg_resultaat and
    // alg_activiteit must each deliver Nr and Oms.
    auto grid = [this](const QString& name, db::DataSource* ds, const QString& title) {
        auto* g = new ui::DBGrid(this);
        g->setObjectName(name);
        g->SetDataSource(ds);
        g->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr."), 50, Qt::AlignRight | Qt::AlignVCenter);
        g->AddColumn(QStringLiteral("Oms"), title, 300);
        return g;
    };
    GridSoort = grid(QStringLiteral("GridSoort"), &DSSoort, QStringLiteral("Traject soort"));
    GridResult = grid(QStringLiteral("GridResult"), &DSResult, QStringLiteral("Omschrijving"));
    GridAct = grid(QStringLiteral("GridAct"), &DSAct, QStringLiteral("Omschrijving"));

    PopupSoort = new QMenu(this);
    PopupSoort->addAction(QStringLiteral("Traject soort toevoegen"), this, &TFAlgSoortDef::SoortInsertClick);
    PopupSoort->addAction(QStringLiteral("Traject soort wijzigen"), this, &TFAlgSoortDef::SoortEditClick);
    PopupSoort->addAction(QStringLiteral("Traject soort verwijderen"), this, [this] { SoortDeleteClick(); });
    PopupSoort->addSeparator();
    PopupSoort->addAction(QStringLiteral("Traject soort kopiëren"), this, [this] { SoortCopyClick(); });
    PopupResult = new QMenu(this);
    PopupResult->addAction(QStringLiteral("Resultaat toevoegen"), this, &TFAlgSoortDef::ResultInsertClick);
    PopupResult->addAction(QStringLiteral("Resultaat wijzigen"), this, &TFAlgSoortDef::ResultEditClick);
    PopupResult->addAction(QStringLiteral("Resultaat verwijderen"), this, &TFAlgSoortDef::ResultDeleteClick);
    PopupAct = new QMenu(this);
    PopupAct->addAction(QStringLiteral("Activiteit toevoegen"), this, &TFAlgSoortDef::ActInsertClick);
    PopupAct->addAction(QStringLiteral("Activiteit wijzigen"), this, &TFAlgSoortDef::ActEditClick);
    PopupAct->addAction(QStringLiteral("Activiteit verwijderen"), this, &TFAlgSoortDef::ActDeleteClick);
    HookMenu(GridSoort, PopupSoort);
    HookMenu(GridResult, PopupResult);
    HookMenu(GridAct, PopupAct);
    connect(GridSoort, &ui::DBGrid::rowDoubleClicked, this, [this](int) { SoortEditClick(); });
    connect(GridResult, &ui::DBGrid::rowDoubleClicked, this, [this](int) { ResultEditClick(); });
    connect(GridAct, &ui::DBGrid::rowDoubleClicked, this, [this](int) { ActEditClick(); });

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(GridResult, QStringLiteral("Standaard resultaten"));
    Pages->addTab(GridAct, QStringLiteral("Standaard activiteiten"));

    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });

    auto* body = new QHBoxLayout;
    body->addWidget(GridSoort, 2);
    body->addWidget(Pages, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

void TFAlgSoortDef::Define() {
    if (!FData) return;
    // The connection and menu style wait for the first opening, because the constructor does not
    // need FData to exist. Later openings keep both and only read the lists again.
    if (!bound_) {
        for (db::Query* q : {QSoort, QResult, QAct}) q->SetConnection(&FData->DBConnection);
        // The shared menu style of the data module.
        for (QMenu* m : {PopupSoort, PopupResult, PopupAct}) FData->MenuStylerBlue->Apply(m);
        bound_ = true;
    }
    Pages->setCurrentIndex(0);
    // The master is opened before its details, since their Traject value is taken from its current
    // row.
    FData->SetSQL(*QSoort, QStringLiteral("Select * from alg_soort order by nr"));
    // Detail lists: the master's current Ident goes into :Traject whenever the type moves.
    FData->SetSQL(*QResult, QStringLiteral("Select * from alg_resultaat where Traject = :Traject order by nr"),
                  {{QStringLiteral("Traject"), 0}});
    FData->SetSQL(*QAct, QStringLiteral("Select * from alg_activiteit where Traject = :Traject order by nr"),
                  {{QStringLiteral("Traject"), 0}});
    ShowModal();
    // Details first, then the master, so QSoort is still open while the lists that depend on it
    // are settled.
    for (db::Query* q : {QAct, QResult, QSoort}) {
        try {
            q->CheckBrowseMode();
        } catch (const std::exception& e) {
            DefinitionsLogError("TFAlgSoortDef.Define", e);
            // An edit that cannot be settled is given up after logging, so that this query and the
            // ones after it are still closed.
            q->Cancel();
        }
        q->Close();
    }
}

void TFAlgSoortDef::SoortInsertClick() {
    if (!QSoort->Active()) return;
    try {
        // The list is refreshed only when the editor reports a change; the same holds for the
        // other insert and edit handlers of this window.
        if (DefEditor(this)->Insert(*QSoort)) TFData::ReFresh(*QSoort);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.SoortInsertClick", e);
    }
}

void TFAlgSoortDef::SoortEditClick() {
    if (!QSoort->Active()) return;
    try {
        if (DefEditor(this)->Edit(*QSoort)) TFData::ReFresh(*QSoort);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.SoortEditClick", e);
    }
}

// Deletes the current type with its standard results and activities. It looks for use, asks the
// user, looks again under lock and then removes the rows in one transaction. The return value lets
// a caller learn the outcome, which the menu ignores.
bool TFAlgSoortDef::SoortDeleteClick() {
    if (!FData || !QSoort->Active() || QSoort->IsEmpty()) return false;
    // The key is read once, before the question, so the look-ups and all three deletes concern the
    // same type even if the current row changes.
    const int id = QSoort->FieldByName(QStringLiteral("Ident")).AsInteger();
    const db::Params p{{QStringLiteral("Id"), id}};
    // A type that general trajectories still name stays. The look-up runs before the question
    // and again, locking, inside the deletion.
    auto inUse = [&](bool lock) {
        db::Query q(&FData->DBConnection);
        // SetSQL returns false both for no row and for a failed read, so the failure count tells
        // them apart. If it goes from 3 to 4 the look-up throws, and the type is not taken for
        // unused.
        const int failures = FData->FailCount();
        // The locking form reads the latest committed rows instead of the transaction's snapshot,
        // and keeps the rows it finds locked until the transaction ends.
        const bool found = FData->SetSQL(q,
                                         QStringLiteral("Select 1 from algtraject where Soort_Id = :Id and Deleted = 0 "
                                                        "limit 1") +
                                             (lock ? QStringLiteral(" lock in share mode") : QString()),
                                         p);
        // A look-up that failed cannot vouch for the type being free.
        if (FData->FailCount() != failures) throw db::DbError(QStringLiteral("trajectory type look-up"));
        return found;
    };
    try {
        // This first look-up spares the user a question about a type that cannot go. It holds no
        // lock, so it does not replace the second one.
        if (inUse(false)) {
            FMess->Message(InUseText, 1);
            return false;
        }
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.SoortDeleteClick", e);
        FMess->Message(DeleteFailed, 1);
        return false;
    }
    // Any answer other than 6 leaves the type and its rows untouched.
    if (FMess->Message(QStringLiteral("Traject soort verwijderen ?"), 3, 1) != 6) return false;
    // Counted from here, after the look-up and the question, so failures from earlier in the
    // session do not block the commit.
    const int fails = FData->FailCount();
    try {
        // All three or none: a type must not lose its rows while it stays, nor leave them behind.
        db::Transaction t(FData->DBConnection);
        // Another workstation may have given a trajectory this type while the question was open.
        // The rollback comes before the message, so no lock is held while the user reads it.
        if (inUse(true)) {
            t.Rollback();
            FMess->Message(InUseText, 1);
            return false;
        }
        // The rows that refer to the type go before the type itself. The chain stops at the first
        // statement that returns false; Commit is then not reached, and the transaction rolls back
        // when it goes out of scope.
        if (FData->WriteQuery(QStringLiteral("Delete from alg_resultaat where Traject = :Id"), p) &&
            FData->WriteQuery(QStringLiteral("Delete from alg_activiteit where Traject = :Id"), p) &&
            FData->WriteQuery(QStringLiteral("Delete from alg_soort where Ident = :Id"), p) &&
            FData->FailCount() == fails)
            t.Commit();
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.SoortDeleteClick", e);
    }
    const bool deleted = FData->FailCount() == fails;
    // Refreshed after a failed attempt as well, so the grids show what the database holds and not
    // what was tried.
    for (db::Query* q : {QResult, QAct, QSoort}) TFData::ReFresh(*q);
    if (!deleted) FMess->Message(DeleteFailed, 1);
    return deleted;
}

// Copies the current type with its standard results and activities in one transaction and returns
// the new type's Ident, or 0 when there is no current type to copy.
int TFAlgSoortDef::SoortCopyClick() {
    if (!FData || !QSoort->Active() || QSoort->IsEmpty()) return 0;
    const int source = QSoort->FieldByName(QStringLiteral("Ident")).AsInteger();
    const QString nr = QSoort->FieldByName(QStringLiteral("Nr")).AsString();
    const QString oms = QSoort->FieldByName(QStringLiteral("Oms")).AsString();
    int newId = 0;
    // The detail grids are held still during the writes. Exceptions are caught below, so a failed
    // copy still reaches the matching EnableControls calls.
    QResult->DisableControls();
    QAct->DisableControls();
    const int fails = FData->FailCount();
    try {
        db::Transaction t(FData->DBConnection);
        // The copy keeps the source's Nr, so it sorts next to it, and only the name differs:
        // "Training" becomes "Training kopie".
        if (FData->WriteQuery(QStringLiteral("Insert into alg_soort (Nr, Oms) values (:Nr, :Oms)"),
                              {{QStringLiteral("Nr"), nr}, {QStringLiteral("Oms"), oms + QStringLiteral(" kopie")}})) {
            // Must follow the insert of the type directly, because the inserts below produce keys
            // of their own.
            newId = FData->GetLastIdent();
            // Both copy statements share these values. With source 4 and new key 9, each row with
            // Traject 4 is inserted again with Traject 9, and the source's rows stay as they are.
            const db::Params p{{QStringLiteral("New"), newId}, {QStringLiteral("Src"), source}};
            // In list order, so the copies get their keys in the order of the source's rows.
            if (newId > 0 &&
                FData->WriteQuery(QStringLiteral("Insert into alg_resultaat (Traject, Nr, Oms) select :New, Nr, Oms "
                                                 "from alg_resultaat where Traject = :Src order by nr, Ident"),
                                  p) &&
                FData->WriteQuery(QStringLiteral("Insert into alg_activiteit (Traject, Nr, Oms) select :New, Nr, Oms "
                                                 "from alg_activiteit where Traject = :Src order by nr, Ident"),
                                  p) &&
                FData->FailCount() == fails)
                t.Commit();
        }
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.SoortCopyClick", e);
    }
    // newId is already set when a later insert fails, but the type it names has then been rolled
    // back, so the caller gets 0.
    if (FData->FailCount() != fails) newId = 0;
    QResult->EnableControls();
    QAct->EnableControls();
    for (db::Query* q : {QResult, QAct, QSoort}) TFData::ReFresh(*q);
    return newId;
}

void TFAlgSoortDef::ResultInsertClick() {
    // A result belongs to a type, so at least one type has to exist: its Ident is handed to the
    // editor as the Traject of the new row. An empty result list is no obstacle.
    if (!QSoort->Active() || QSoort->IsEmpty() || !QResult->Active()) return;
    try {
        if (DefEditor(this)->InsertTraject(*QResult, QSoort->FieldByName(QStringLiteral("Ident")).Value()))
            TFData::ReFresh(*QResult);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.ResultInsertClick", e);
    }
}

void TFAlgSoortDef::ResultEditClick() {
    if (!QResult->Active()) return;
    try {
        if (DefEditor(this)->Edit(*QResult)) TFData::ReFresh(*QResult);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.ResultEditClick", e);
    }
}

void TFAlgSoortDef::ResultDeleteClick() {
    if (!QResult->Active()) return;
    try {
        // Works on the current row of QResult, which the master link limits to the selected type,
        // so results of other types are out of reach.
        DefEditor(this)->Delete(*QResult);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.ResultDeleteClick", e);
    }
}

void TFAlgSoortDef::ActInsertClick() {
    if (!QSoort->Active() || QSoort->IsEmpty() || !QAct->Active()) return;
    try {
        // Same path as for a result, but on QAct: the new activity gets the Ident of the type
        // selected at this moment, and the results list needs no refresh.
        if (DefEditor(this)->InsertTraject(*QAct, QSoort->FieldByName(QStringLiteral("Ident")).Value()))
            TFData::ReFresh(*QAct);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.ActInsertClick", e);
    }
}

void TFAlgSoortDef::ActEditClick() {
    if (!QAct->Active()) return;
    try {
        if (DefEditor(this)->Edit(*QAct)) TFData::ReFresh(*QAct);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.ActEditClick", e);
    }
}

void TFAlgSoortDef::ActDeleteClick() {
    if (!QAct->Active()) return;
    try {
        // Removes one standard activity of the selected type; the type and its results stay.
        // SoortDeleteClick is the place where all of them go together.
        DefEditor(this)->Delete(*QAct);
    } catch (const std::exception& e) {
        DefinitionsLogError("TFAlgSoortDef.ActDeleteClick", e);
    }
}
