// TFGroep, TFrGroep and TFEditGroep: the administration of the region access groups.
#include "startup/groep.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>

#include <stdexcept>

// Manages the region access groups: a window hosts a frame with two linked lists, groups and the
// regions of the current group, and an editor dialog changes one group at a time. The frame passes
// its group query to the editor, which puts the row in insert or edit state, copies the regions
// into a memory table for ticking, and on accept writes the differences. Group row and region rows
// are saved in one transaction; afterwards the lists are read again. The frame's queries are open
// only between activation and deactivation, and need their connection set by the frame's
// initialisation first.
TFGroep* FGroep = nullptr;
TFEditGroep* FEditGroep = nullptr;

namespace {

// The stored form of a tick in the Sel column. An unticked row holds an empty string, and the
// comparisons are exact, so the writing and reading code must share this constant.
const QString kJa = QStringLiteral("Ja");
// Also used to read the key of rows from groep_regios and regios, so all three tables rely on the
// same column name.
const QString kGroepIdent = QStringLiteral("Ident");

// Ident has no grid column but must stay in the select: it is the update key, the master value for
// the region list and the key used to find a group again.
const QString kGroepSql = QStringLiteral("Select Ident, Nr, Groep from groep order by Nr, Groep");
// The regions of the selected group (the parameter follows QGroep's Ident).
const QString kGroepRegiosSql = QStringLiteral(
    "Select gr.Ident, gr.Groep_Id, gr.Regio_Id, "
    "case when gr.Regio_Id = 0 then :Alle else r.Regio end as Regio "
    "from groep_regios gr left join regios r on r.Ident = gr.Regio_Id "
    "where gr.Groep_Id = :Groep_Id "
    "order by case when gr.Regio_Id = 0 then -1 else coalesce(r.Nr, 0) end, Regio");

// Logging only: the caller still has to tell the user and restore the dataset. Without FData the
// error is dropped silently.
void GroepLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// Turns a failed step into an exception, so that inside a transaction block the commit is skipped
// and the rest of the steps do not run.
void GroepMust(bool ok, const char* what) {
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

}  // namespace

// --- TFEditGroep ---------------------------------------------------------------------------------

TFEditGroep::TFEditGroep(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditGroep"));
    setWindowTitle(QStringLiteral("Regio toegangsgroep"));

    // Working copy of the regions while the dialog is open. Sel is the tick as the user sees it;
    // SelId is the Ident of the stored groep_regios row, or 0 when the group does not have the
    // region. Ticking never touches SelId, so comparing the two gives the changes to save.
    // Regio_Id 0 stands for all regions together.
    TRegios = new db::MemTable(this);
    TRegios->AddField(QStringLiteral("Regio_Id"), db::FieldType::Integer);
    TRegios->AddField(QStringLiteral("Sel"), db::FieldType::String, 2);
    TRegios->AddField(QStringLiteral("Regio"), db::FieldType::String, 50);
    TRegios->AddField(QStringLiteral("Nr"), db::FieldType::Integer);
    TRegios->AddField(QStringLiteral("SelId"), db::FieldType::Integer);
    TRegios->CreateDataSet();
    TRegios->SetIndexFieldNames(QStringLiteral("Nr"));
    DSRegios.SetDataSet(TRegios);

    LNr = new QLabel(QStringLiteral("Volgnr:"), this);
    ENr = new ui::DBEdit(this);
    ENr->setObjectName(QStringLiteral("ENr"));
    ENr->SetDataSource(&DS);
    ENr->SetDataField(QStringLiteral("Nr"));
    ENr->setMaximumWidth(60);
    LGroep = new QLabel(QStringLiteral("Regio toegangsgroep:"), this);
    EGroep = new ui::DBEdit(this);
    EGroep->setObjectName(QStringLiteral("EGroep"));
    EGroep->SetDataSource(&DS);
    EGroep->SetDataField(QStringLiteral("Groep"));
    EGroep->setMaxLength(50);
    EGroep->setMinimumWidth(300);
    LNr->setBuddy(ENr);
    LGroep->setBuddy(EGroep);

    LRegios = new QLabel(QStringLiteral("Toegang tot regio's: "), this);
    LNote = new QLabel(QStringLiteral("Selecteer minimaal 1 regio naast \"") + AlleRegios + QStringLiteral("\"."), this);
    LNote->setObjectName(QStringLiteral("LNote"));
    GridRegios = new ui::DBGrid(this);
    GridRegios->setObjectName(QStringLiteral("GridRegios"));
    GridRegios->SetDataSource(&DSRegios);
    GridRegios->AddColumn(QStringLiteral("Sel"), QStringLiteral("Selectie"), 60, Qt::AlignCenter);
    GridRegios->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 260);
    GridRegios->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridRegios->setToolTip(
        QStringLiteral("klik met de linker muistoets in de selectie kolom om rechten te (de)selecteren."));
    // Only a left click on a real row within the Sel column toggles. The column is looked up by
    // field name, so adding or moving grid columns does not break the test.
    connect(GridRegios, &ui::DBGrid::mouseDown, this,
            [this](const QPoint& pos, Qt::MouseButton button, Qt::KeyboardModifiers) {
                if (button != Qt::LeftButton) return;
                const int row = GridRegios->RowAt(pos);
                if (row >= 0 && GridRegios->columnAt(pos.x()) == GridRegios->ColumnOfField(QStringLiteral("Sel")))
                    ToggleSel(row);
            });

    auto* grid = new QGridLayout;
    grid->addWidget(LNr, 0, 0);
    grid->addWidget(ENr, 0, 1, Qt::AlignLeft);
    grid->addWidget(LGroep, 1, 0);
    grid->addWidget(EGroep, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(LRegios);
    layout->addWidget(LNote);
    layout->addWidget(GridRegios, 1);
    // ButtonRow fills BOK and BNOK through the pointers passed to it, so it has to run before the
    // accept and cancel buttons are set.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    resize(420, 460);
}

bool TFEditGroep::Insert(db::Dataset& Q) {
    // The same editor object serves many calls, and Run decides by Accept what to do after the
    // dialog closes; a value left from an earlier call must not count.
    Accept = false;
    if (!FData || !Q.Active()) return false;
    Q.CheckBrowseMode();
    // The new row is written by the save, with its regions, so a cancelled or failed new group
    // never leaves a row behind.
    Q.Append();
    return Run(Q, 0);
}

// Needs FData, which the callers check. Throws when either query fails, possibly leaving TRegios
// partly filled, so the caller has to empty it.
void TFEditGroep::BuildRegios(int GroepId) {
    TRegios->EmptyDataSet();
    db::Query q(&FData->DBConnection);
    // The group's rows by region; a region listed twice counts once.
    QMap<int, int> selIds;
    // SetSQL does not report a failure apart from an empty result, so the failure counter is
    // compared before and after. A group without regions is valid and must not be taken for an
    // error.
    int failures = FData->FailCount();
    if (GroepId > 0) {
        FData->SetSQL(q, QStringLiteral("Select Ident, Regio_Id from groep_regios where Groep_Id = :G order by Ident"),
                      {{QStringLiteral("G"), GroepId}});
        GroepMust(FData->FailCount() == failures, "regions of the group");
        for (q.First(); !q.Eof(); q.Next()) {
            const int regio = q.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
            // The order by Ident makes the lowest key win: with rows 7 and 9 both for region 3,
            // SelId becomes 7. Removal deletes by group and region, so the duplicate row goes as
            // well.
            if (!selIds.contains(regio)) selIds.insert(regio, q.FieldByName(kGroepIdent).AsInteger());
        }
        q.Close();
    }
    failures = FData->FailCount();
    FData->SetSQL(q, QStringLiteral("Select Ident, Nr, Regio from regios order by Nr, Ident"));
    GroepMust(FData->FailCount() == failures, "regions");
    // Region 3 with stored row 7 becomes a "Ja" row with SelId 7; a region absent from the map
    // gets an empty Sel and SelId 0.
    auto add = [&](int regio, int nr, const QString& name) {
        const int selId = selIds.value(regio, 0);
        TRegios->AppendRecord({regio, selId > 0 ? kJa : QString(), name, nr, selId});
    };
    // The table is indexed on Nr, so -1 places this entry before regions numbered 0 or higher.
    add(0, -1, AlleRegios);
    for (q.First(); !q.Eof(); q.Next())
        add(q.FieldByName(kGroepIdent).AsInteger(), q.FieldByName(QStringLiteral("Nr")).AsInteger(),
            q.FieldByName(QStringLiteral("Regio")).AsString());
    q.Close();
    TRegios->First();
}

void TFEditGroep::ToggleSel(int row) {
    if (row < 0 || row >= TRegios->RecordCount()) return;
    // Grid rows count from 0 and record numbers from 1, so row 0 is record 1.
    TRegios->SetRecNo(row + 1);
    db::Field& sel = TRegios->FieldByName(QStringLiteral("Sel"));
    const bool ticked = sel.AsString() == kJa;
    TRegios->Edit();
    sel.SetAsString(ticked ? QString() : kJa);
    TRegios->Post();
}

bool TFEditGroep::Edit(db::Dataset& Q) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    const int id = Q.FieldByName(kGroepIdent).AsInteger();
    // Opens the row for editing before the dialog shows, so typed values land in Q's buffer. They
    // reach the database when Save posts.
    Q.Edit();
    return Run(Q, id);
}

// Shared by Insert and Edit, which hand over Q already in insert or edit state. Each way out
// without a save cancels that state, so no half-typed row stays in the list. The result is true
// only after an accepted save.
bool TFEditGroep::Run(db::Dataset& Q, int GroepId) {
    groepId_ = GroepId;
    try {
        BuildRegios(groepId_);
    } catch (const std::exception& e) {
        // Without the group's present regions the ticks would be guesses: no editing.
        GroepLogError("TFEditGroep.Edit", e);
        TRegios->EmptyDataSet();
        if (Q.InEditMode()) Q.Cancel();
        FMess->Message(SaveFailed, 1);
        return false;
    }
    {
        // Save finds its dataset through DS, so DS must be linked to Q before the dialog opens and
        // stay linked while it is shown.
        editdlg::Attach attach(DS, Q);
        ShowModal();
        if (Accept) {
            // Saved by the accept button; the list is read again and the group found by its key.
            TFData::ReFresh(Q);
            Q.Locate(kGroepIdent, groepId_);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    }
    TRegios->EmptyDataSet();
    return Accept;
}

// Works in three steps: check that a real region is ticked, derive the changes and ask about
// removals, then save. All questions come before Save, so no transaction is open while the user
// thinks.
bool TFEditGroep::CanAccept() {
    TRegios->CheckBrowseMode();
    const int fRegio = TRegios->FieldIndex(QStringLiteral("Regio_Id"));
    const int fSel = TRegios->FieldIndex(QStringLiteral("Sel"));
    const int fSelId = TRegios->FieldIndex(QStringLiteral("SelId"));
    const int rows = TRegios->VisibleRowCount();
    bool anyRegion = false;
    // Requires Regio_Id above 0, so a tick on the entry for all regions alone is not enough.
    for (int i = 0; i < rows; ++i)
        if (TRegios->CellValue(i, fSel).toString() == kJa && TRegios->CellValue(i, fRegio).toInt() > 0) anyRegion = true;
    if (!anyRegion) {
        FMess->Message(NoRegion, 0);
        return false;
    }
    // Holds only the differences. Region 3 unticked with SelId 7 becomes a removal, region 5
    // ticked with SelId 0 an addition; a ticked row with a SelId or an unticked one without gives
    // nothing. Ticking and unticking again therefore writes nothing.
    QVector<Change> changes;
    for (int i = 0; i < rows; ++i) {
        const int regio = TRegios->CellValue(i, fRegio).toInt();
        const bool ticked = TRegios->CellValue(i, fSel).toString() == kJa;
        const int selId = TRegios->CellValue(i, fSelId).toInt();
        if (!ticked && selId > 0) {
            // The entry for all regions together carries no responsibilities: no question.
            if (regio == 0 || FMess->Message(RemoveQuestion, 3, 1) == 6) changes.append({regio, false});
        } else if (ticked && selId == 0) {
            changes.append({regio, true});
        }
    }
    return Save(changes);
}

// Returns true only after the commit. On failure TRegios keeps its ticks and SelIds, which still
// match the rolled-back database, so a second accept derives the same differences.
bool TFEditGroep::Save(const QVector<Change>& changes) {
    db::Dataset* Q = DS.DataSet();
    if (!FData || !Q) return false;
    // The typed values and the insert state are taken before Post: Post ends the insert state, and
    // the refresh after a failure discards what was typed.
    const QVariant nr = Q->FieldByName(QStringLiteral("Nr")).Value();
    const QVariant groep = Q->FieldByName(QStringLiteral("Groep")).Value();
    const bool inserting = Q->State() == db::DatasetState::Insert;
    bool posted = false;
    try {
        // Declared inside the try block, so the transaction has ended, uncommitted, before the
        // catch block runs. The refresh there therefore reads the old data.
        db::Transaction transaction(FData->DBConnection);
        if (Q->InEditMode()) {
            Q->Post();
            posted = true;
        }
        // A new group has its key only after Post, and the region rows need it. Run also uses this
        // value to find the new group in the list.
        if (inserting) groepId_ = Q->FieldByName(kGroepIdent).AsInteger();
        // Stops before region rows could be written under group 0.
        GroepMust(groepId_ > 0, "the group's key");
        for (const Change& c : changes) {
            const db::Params p{{QStringLiteral("G"), groepId_}, {QStringLiteral("R"), c.regioId}};
            if (c.add) {
                GroepMust(FData->WriteQuery(QStringLiteral("insert into groep_regios (Groep_Id, Regio_Id) values (:G, :R)"), p),
                     "region added");
                continue;
            }
            // The repair reads the group's row for the region, so it runs before the row goes.
            if (c.regioId > 0) GroepMust(FObj_Regio && FObj_Regio->DelRegioFromGroep(groepId_, c.regioId), "repair");
            GroepMust(FData->WriteQuery(QStringLiteral("delete from groep_regios where Groep_Id = :G and Regio_Id = :R"), p),
                 "region taken out");
        }
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        GroepLogError("TFEditGroep.Save", e);
        // When Post itself threw, posted is still false and nothing is rebuilt here.
        if (posted) {
            // The list holds the posted values, the store the old ones: read it again and put
            // the typed values back into the edit, so the user can try again or cancel.
            try {
                Q->Refresh();
                bool restored = true;
                if (inserting) {
                    // The key from the rolled-back insert no longer exists. Appending again
                    // restores the insert state, so the next accept is treated as a new group and
                    // reads a fresh key.
                    groepId_ = 0;
                    Q->Append();
                } else if (Q->Locate(kGroepIdent, groepId_)) {
                    Q->Edit();
                } else {
                    restored = false;
                }
                if (restored) {
                    Q->FieldByName(QStringLiteral("Nr")).SetValue(nr);
                    Q->FieldByName(QStringLiteral("Groep")).SetValue(groep);
                }
            } catch (const std::exception& again) {
                // A failure while restoring is only logged; the user still gets the message below
                // that the save failed.
                GroepLogError("TFEditGroep.Save", again);
            }
        }
        FMess->Message(SaveFailed, 1);
        return false;
    }
}

// Works without showing the form. The use check runs twice: first to refuse before asking, then
// again inside the transaction. True means the deletion was committed.
bool TFEditGroep::Delete(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    const int id = Q.FieldByName(kGroepIdent).AsInteger();
    const QString name = Q.FieldByName(QStringLiteral("Groep")).AsString();
    // Returns whether an employee has the group, and throws when the query fails, so a failed
    // check cannot pass for "not in use". With lock set, the read takes a shared lock held until
    // the transaction ends, which is why only the second check asks for it.
    auto inUse = [&](bool lock) {
        db::Query q(&FData->DBConnection);
        const int failures = FData->FailCount();
        const bool found = FData->SetSQL(q,
                                         QStringLiteral("Select 1 from medewerkers where Groep_Id = :G limit 1") +
                                             (lock ? QStringLiteral(" lock in share mode") : QString()),
                                         {{QStringLiteral("G"), id}});
        GroepMust(FData->FailCount() == failures, "employees of the group");
        return found;
    };
    try {
        if (inUse(false)) {
            FMess->Message(InUseText, 1);
            return false;
        }
    } catch (const std::exception& e) {
        GroepLogError("TFEditGroep.Delete", e);
        FMess->Message(DeleteFailed, 1);
        return false;
    }
    // Asked before the transaction starts, so no locks are held while the question is open.
    if (!editdlg::AskDelete(DeleteQuestion(name))) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // Checked again under the transaction: an employee may have joined while the question was open.
        if (inUse(true)) {
            // Rolled back explicitly before the message, so the transaction does not stay open
            // until the user closes it.
            transaction.Rollback();
            FMess->Message(InUseText, 1);
            return false;
        }
        // The region rows refer to the group, so they go before the group row itself.
        GroepMust(FData->WriteQuery(QStringLiteral("delete from groep_regios where Groep_Id = :G"),
                               {{QStringLiteral("G"), id}}),
             "regions of the group");
        // Delete removes the current row, so the list is first placed on the group that was
        // checked.
        GroepMust(Q.Locate(kGroepIdent, id), "the group in the list");
        Q.Delete();
        transaction.Commit();
    } catch (const std::exception& e) {
        GroepLogError("TFEditGroep.Delete", e);
        // The row may already have left the list although the rollback kept it in the database;
        // reading again brings the two back in line.
        TFData::ReFresh(Q);
        FMess->Message(DeleteFailed, 1);
        return false;
    }
    TFData::ReFresh(Q);
    return true;
}

// --- TFrGroep ------------------------------------------------------------------------------------

TFrGroep::TFrGroep(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrGroep"));
    QGroep = new db::Query(this);
    // The group row is posted and deleted through this query, which needs the table and key for
    // that. QRegios has neither, because the editor writes region rows with its own statements.
    QGroep->SetUpdateTable(QStringLiteral("groep"));
    QGroep->SetKeyFields(kGroepIdent);
    QRegios = new db::Query(this);
    QRegios->SetMasterSource(QGroep, kGroepIdent, QStringLiteral("Groep_Id"));
    DSGroep.SetDataSet(QGroep);
    DSRegios.SetDataSet(QRegios);

    FrSearch1 = new TFrSearch(this);
    GridGroep = new ui::DBGrid(this);
    GridGroep->setObjectName(QStringLiteral("GridGroep"));
    GridGroep->SetDataSource(&DSGroep);
    GridGroep->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr"), 50, Qt::AlignCenter);
    GridGroep->AddColumn(QStringLiteral("Groep"), QStringLiteral("Regio-toegangsgroep"), 260);
    GridGroep->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridGroep->setContextMenuPolicy(Qt::CustomContextMenu);
    FrSearch1->AttachGrid(GridGroep);
    GridRegios = new ui::DBGrid(this);
    GridRegios->setObjectName(QStringLiteral("GridRegios"));
    GridRegios->SetDataSource(&DSRegios);
    GridRegios->AddColumn(QStringLiteral("Regio"), QStringLiteral("Toegang tot regio"), 260);
    GridRegios->setSelectionBehavior(QAbstractItemView::SelectRows);

    PopupMenu = new QMenu(this);
    ActInsert = PopupMenu->addAction(QStringLiteral("Regio toegangsgroep toevoegen"), this, &TFrGroep::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Regio toegangsgroep wijzigen"), this, &TFrGroep::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Regio toegangsgroep verwijderen"), this, &TFrGroep::DeleteClick);
    SepOverzicht = PopupMenu->addSeparator();
    ActOverzicht =
        PopupMenu->addAction(QStringLiteral("Organisatie en toegang overzicht"), this, &TFrGroep::OverzichtClick);
    // Visibility is set again at each popup, because OnOverzicht may be assigned after the frame
    // was activated.
    connect(GridGroep, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ActOverzicht->setVisible(bool(OnOverzicht));
        SepOverzicht->setVisible(bool(OnOverzicht));
        PopupMenu->popup(GridGroep->viewport()->mapToGlobal(pos));
    });
    connect(GridGroep, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });
    connect(GridRegios, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    auto* grids = new QHBoxLayout;
    grids->addWidget(GridGroep, 3);
    grids->addWidget(GridRegios, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch1);
    layout->addLayout(grids, 1);
}

void TFrGroep::OnInit() {
    if (FData) {
        QGroep->SetConnection(&FData->DBConnection);
        QRegios->SetConnection(&FData->DBConnection);
    }
}

void TFrGroep::OnActivate(bool active) {
    if (!FData) return;
    if (active) {
        // Without a user the frame counts as read-only. The enabled state of these actions is also
        // the permission test in the click methods, so a double click on a grid cannot get past
        // it.
        const bool canWrite = FUser && !FUser->IsReadOnly();
        ActInsert->setEnabled(canWrite);
        ActEdit->setEnabled(canWrite);
        ActDelete->setEnabled(canWrite);
        ActOverzicht->setVisible(bool(OnOverzicht));
        SepOverzicht->setVisible(bool(OnOverzicht));
        // Groups open first because the region query takes its Groep_Id from the current group;
        // only Alle is passed here. Closing runs in the opposite order.
        FData->SetSQL(*QGroep, kGroepSql);
        FData->SetSQL(*QRegios, kGroepRegiosSql, {{QStringLiteral("Alle"), TFEditGroep::AlleRegios}});
    } else {
        // A pending edit that cannot be completed is logged and cancelled, so the search and both
        // queries are still closed.
        try {
            if (QGroep->Active()) QGroep->CheckBrowseMode();
        } catch (const std::exception& e) {
            GroepLogError("TFrGroep.Activate", e);
            QGroep->Cancel();
        }
        FrSearch1->Stop();
        QRegios->Close();
        QGroep->Close();
    }
}

// Prefers the shared FEditGroep. Otherwise it makes one editor on first use and keeps it, with the
// frame as Qt parent and so as owner.
TFEditGroep* TFrGroep::Editor() {
    if (FEditGroep) return FEditGroep;
    if (!ownEditor_) ownEditor_ = new TFEditGroep(this);
    return ownEditor_;
}

// The editor writes groep_regios outside this query, and the current group can stay the same, so
// the master link alone would not show the new regions.
void TFrGroep::ReloadRegios() { TFData::ReFresh(*QRegios); }

void TFrGroep::InsertClick() {
    if (!ActInsert->isEnabled() || !QGroep->Active()) return;
    // The search is stopped while the list is in insert state and restarted on the key afterwards,
    // also when the insert was cancelled or failed.
    FrSearch1->Stop();
    try {
        Editor()->Insert(*QGroep);
    } catch (const std::exception& e) {
        GroepLogError("TFrGroep.InsertClick", e);
        TFData::ReFresh(*QGroep);
    }
    FrSearch1->ReStart(kGroepIdent);
    ReloadRegios();
}

void TFrGroep::EditClick() {
    if (!ActEdit->isEnabled() || !QGroep->Active()) return;
    try {
        Editor()->Edit(*QGroep);
    } catch (const std::exception& e) {
        GroepLogError("TFrGroep.EditClick", e);
        // An exception can leave the row in edit state; cancelling frees the list for the next
        // action.
        if (QGroep->InEditMode()) QGroep->Cancel();
    }
    ReloadRegios();
}

void TFrGroep::DeleteClick() {
    if (!ActDelete->isEnabled() || !QGroep->Active()) return;
    Editor()->Delete(*QGroep);
    ReloadRegios();
}

void TFrGroep::OverzichtClick() {
    if (OnOverzicht) OnOverzicht();
}

// --- TFGroep -------------------------------------------------------------------------------------

TFGroep::TFGroep(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFGroep"));
    setWindowTitle(QStringLiteral("Regio-toegangsgroepen"));
    resize(640, 460);
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BHelp, &QPushButton::clicked, this, &TFGroep::HelpClick);
    // Closing needs no accept result, since each group is saved in its own dialog.
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// Can be called repeatedly; the frame is made once. It goes in at position 0 with stretch 1, above
// the buttons, and its Init sets the query connections that activation needs.
void TFGroep::Init() {
    if (FrGroep) return;
    FrGroep = new TFrGroep(this);
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(0, FrGroep, 1);
    FrGroep->Init();
}

// The rights check comes before the frame is created. Activate brackets the modal call, so the
// queries are open only while the window shows and each start reads the lists afresh.
bool TFGroep::Start() {
    if (!FData || !FUser || !FUser->IsBevoegd(Recht::Rechteninstellingen)) return false;
    Init();
    FrGroep->Activate(true);
    ShowModal();
    FrGroep->Activate(false);
    return true;
}

void TFGroep::HelpClick() {
    if (FHelp) FHelp->ShowHelp(HelpPage);
}
