// TFRegios and TFEditRegios: the maintenance of the organisation's regions, and the region access
// checks the main window asks before it navigates to a target.
#include "startup/regios.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/toegang.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

// Lists the regions in a modal window and edits them one at a time in a second dialog, both on the
// same dataset: the window hands its query to the editor, whose fields are bound to it, so an edit
// lands on the list's current row. The query is open only while Start runs. A deletion looks for
// referring rows twice, once before the question and once inside the transaction that deletes. The
// access checks are passed straight on to the free functions of the same names.
TFRegios* FRegios = nullptr;
TFEditRegios* FEditRegios = nullptr;

namespace {

// Ident settles the order of regions that share a Nr, so the rows do not swap places when the list
// is read again.
const QString kRegiosListSql = QStringLiteral("Select Ident, Nr, Regio from regios order by Nr, Ident");

// Writes nothing while the data module does not exist, so it can be called from any handler.
void RegiosLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

}  // namespace

// --- TFEditRegios --------------------------------------------------------------------------------

const QStringList& TFEditRegios::ReferringTables() {
    // Built once, on the first call. The names are joined into the look-up's SQL as they stand, so
    // an entry has to be a plain table name, and that table needs a Regio_Id column.
    static const QStringList tables{QStringLiteral("clienten"), QStringLiteral("teams"),
                                    QStringLiteral("groep_regios"), QStringLiteral("factuur"),
                                    QStringLiteral("wmo"), QStringLiteral("ppt")};
    return tables;
}

TFEditRegios::TFEditRegios(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditRegios"));
    setWindowTitle(QStringLiteral("Regio"));
    LNr = new QLabel(QStringLiteral("Volgnr.:"), this);
    ENr = new ui::DBEdit(this);
    ENr->setObjectName(QStringLiteral("ENr"));
    ENr->SetDataSource(&DS);
    ENr->SetDataField(QStringLiteral("Nr"));
    ENr->setMaximumWidth(60);
    LRegio = new QLabel(QStringLiteral("Regio naam"), this);
    ERegio = new ui::DBEdit(this);
    ERegio->setObjectName(QStringLiteral("ERegio"));
    ERegio->SetDataSource(&DS);
    ERegio->SetDataField(QStringLiteral("Regio"));
    ERegio->setMaxLength(50);
    ERegio->setMinimumWidth(300);
    LNr->setBuddy(ENr);
    LRegio->setBuddy(ERegio);

    auto* grid = new QGridLayout;
    grid->addWidget(LNr, 0, 0);
    grid->addWidget(ENr, 0, 1, Qt::AlignLeft);
    grid->addWidget(LRegio, 1, 0);
    grid->addWidget(ERegio, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    SetLastControl(ERegio);
}

// A new row goes through the same dialog as an existing one: InsertRow gets Edit as its callback
// and learns from its result whether the row was accepted.
bool TFEditRegios::Insert(db::Dataset& Q) {
    Accept = false;
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q); });
}

// The dialog object is reused between calls, so Accept is cleared first; its value after ShowModal
// is the answer that EditRow receives.
bool TFEditRegios::Edit(db::Dataset& Q) {
    Accept = false;
    return editdlg::EditRow(DS, Q, [this] {
        ShowModal();
        return Accept;
    });
}

// A name of blanks only counts as empty, as the test trims it. Without a bound dataset there is
// nothing to check or store, and the window may close.
bool TFEditRegios::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (q && q->FieldByName(QStringLiteral("Regio")).AsString().trimmed().isEmpty()) {
        FMess->Message(NameRequired, 0);
        ERegio->setFocus();
        return false;
    }
    // Stored here, so a refusal keeps the window open with what was typed.
    return !q || editdlg::PostKeepingInput(*q);
}

// Returns true only after a commit. A region in use, a "no" to the question and a failed look-up
// or deletion all give false, so the caller cannot tell them apart from the result.
bool TFEditRegios::Delete(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    // Kept by value, because the same region has to be found again after the question.
    const int id = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    // The question comes first, so no transaction waits on the user; the look-up then runs
    // again under the transaction, where it counts.
    auto inUse = [&](bool lock) {
        db::Query q(&FData->DBConnection);
        for (const QString& table : ReferringTables()) {
            // SetSQL's false by itself would read as "no referring row". The failure counter tells
            // the two cases apart: 3 before and 4 after means the statement failed, 3 and 3 means
            // the table really has no such row.
            const int failures = FData->FailCount();
            // For region 7 the first statement is "Select 1 from clienten where Regio_Id = :R
            // limit 1" with R bound to 7; one row is enough to refuse. With lock set, MySQL keeps
            // the shared lock on what was read until the transaction ends.
            const bool found = FData->SetSQL(q,
                                             QStringLiteral("Select 1 from ") + table +
                                                 QStringLiteral(" where Regio_Id = :R limit 1") +
                                                 (lock ? QStringLiteral(" lock in share mode") : QString()),
                                             {{QStringLiteral("R"), id}});
            // A look-up that failed cannot vouch for the region being free.
            if (FData->FailCount() != failures) throw db::DbError(QStringLiteral("region look-up in ") + table);
            // The first hit decides; the tables after it are not queried.
            if (found) return true;
        }
        return false;
    };
    // This pass spares the user a question whose answer could not be carried out. It has its own
    // try block because nothing has been changed yet, so the list needs no refresh on failure.
    try {
        if (inUse(false)) {
            FMess->Message(InUseText, 1);
            return false;
        }
    } catch (const std::exception& e) {
        RegiosLogError("TFEditRegios.Delete", e);
        FMess->Message(DeleteFailed, 1);
        return false;
    }
    if (!editdlg::AskDelete(DeleteQuestion)) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // Catches what happened while the question stood open, for example a client who was given
        // this region in the meantime.
        if (inUse(true)) {
            transaction.Rollback();
            FMess->Message(InUseText, 1);
            return false;
        }
        // Puts the cursor back on the region that was asked about. If it is no longer in the list,
        // the exception leads to the failure message instead of deleting whichever row happens to
        // be current.
        if (!Q.Locate(QStringLiteral("Ident"), id)) throw db::DbError(QStringLiteral("the region left the list"));
        Q.Delete();
        transaction.Commit();
    } catch (const std::exception& e) {
        RegiosLogError("TFEditRegios.Delete", e);
        // The row may already be gone from the dataset when the commit fails, so the list is read
        // again to show what the table still holds.
        TFData::ReFresh(Q);
        FMess->Message(DeleteFailed, 1);
        return false;
    }
    TFData::ReFresh(Q);
    return true;
}

// --- TFRegios ------------------------------------------------------------------------------------

TFRegios::TFRegios(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFRegios"));
    setWindowTitle(QStringLiteral("Regio's"));
    resize(420, 420);
    QRegios = new db::Query(this);
    // The update table and key tell the query where an edited row of the list's select is written
    // back: to regios, by Ident.
    QRegios->SetUpdateTable(QStringLiteral("regios"));
    QRegios->SetKeyFields(QStringLiteral("Ident"));
    // The window can be created before the data module; Start then sets the connection.
    if (FData) QRegios->SetConnection(&FData->DBConnection);
    DS.SetDataSet(QRegios);

    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr"), 50, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 300);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu = new QMenu(this);
    ActInsert = PopupMenu->addAction(QStringLiteral("Regio toevoegen"), this, &TFRegios::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Regio wijzigen"), this, &TFRegios::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Regio verwijderen"), this, &TFRegios::DeleteClick);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    // A double click takes the same path as the menu item, including its check on ActEdit, so it
    // does nothing for a read-only user.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BHelp, &QPushButton::clicked, this, &TFRegios::HelpClick);
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// The shared editor is preferred. Without one the window makes its own on first use and keeps it
// for later calls; as a child widget it is destroyed along with the window.
TFEditRegios* TFRegios::Editor() {
    if (FEditRegios) return FEditRegios;
    if (!ownEditor_) ownEditor_ = new TFEditRegios(this);
    return ownEditor_;
}

bool TFRegios::Start() {
    if (!FData || !FUser || !FUser->IsBevoegd(Recht::Organisatiebeheer)) return false;
    // The click handlers test these enabled flags themselves, so they stop a call that does not
    // come from the menu as well.
    const bool canWrite = !FUser->IsReadOnly();
    ActInsert->setEnabled(canWrite);
    ActEdit->setEnabled(canWrite);
    ActDelete->setEnabled(canWrite);
    if (QRegios->Connection() != &FData->DBConnection) QRegios->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QRegios, kRegiosListSql);
    ShowModal();
    // A row may still be in edit mode when the window closes. It is settled before the query
    // closes; if that fails, the error is logged and the edit is dropped, and Start still returns
    // true because the window was shown.
    try {
        if (QRegios->Active()) QRegios->CheckBrowseMode();
    } catch (const std::exception& e) {
        RegiosLogError("TFRegios.Start", e);
        QRegios->Cancel();
    }
    QRegios->Close();
    return true;
}

// The leading :: is needed in these six methods: without it the name would find the member itself,
// which would call itself without end.
bool TFRegios::ToegangTot(int RegioId) const { return ::ToegangTot(RegioId); }
bool TFRegios::ToegangTotClient(int ClientId) const { return ::ToegangTotClient(ClientId); }
bool TFRegios::ToegangTotMedewerker(int MedwId) const { return ::ToegangTotMedewerker(MedwId); }
bool TFRegios::ToegangTotProject(int ProjectId) const { return ::ToegangTotProject(ProjectId); }
bool TFRegios::ToegangTotWMO(int WMOId) const { return ::ToegangTotWMO(WMOId); }
bool TFRegios::ToegangTotFact(int FactId) const { return ::ToegangTotFact(FactId); }

// After an exception the list is read again, since the failed insertion may have left a row in the
// dataset that the table does not have.
void TFRegios::InsertClick() {
    if (!ActInsert->isEnabled() || !QRegios->Active()) return;
    try {
        Editor()->Insert(*QRegios);
    } catch (const std::exception& e) {
        RegiosLogError("TFRegios.InsertClick", e);
        TFData::ReFresh(*QRegios);
    }
}

// A failed edit needs no new read of the list; cancelling puts the row's old values back.
void TFRegios::EditClick() {
    if (!ActEdit->isEnabled() || !QRegios->Active()) return;
    try {
        Editor()->Edit(*QRegios);
    } catch (const std::exception& e) {
        RegiosLogError("TFRegios.EditClick", e);
        if (QRegios->InEditMode()) QRegios->Cancel();
    }
}

void TFRegios::DeleteClick() {
    if (!ActDelete->isEnabled() || !QRegios->Active()) return;
    Editor()->Delete(*QRegios);
}

void TFRegios::HelpClick() {
    if (FHelp) FHelp->ShowHelp(HelpPage);
}
