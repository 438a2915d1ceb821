// TFActiviteiten and TFEditActiviteit: the catalogue of group activities.
#include "tasks/activities.h"

#include "tasks/act_common.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

// Keeps the catalogue of group activities in two windows that share one dataset: the list window
// owns the query, and the editor works on that query's current row. TFActiviteiten::Edit loads the
// list, runs the window modally and closes the query afterwards, so the click handlers do nothing
// unless the query is active. The handlers log an exception and then refresh or cancel the query,
// while the editor's methods make the changes through the editdlg helpers. Deleting only marks a
// row, and the list's SQL leaves marked rows out.
TFActiviteiten* FActiviteiten = nullptr;
TFEditActiviteit* FEditActiviteit = nullptr;

namespace {

// Deleted is selected although the condition fixes it at 0, because TFEditActiviteit::Delete
// writes that field through this query. Ident has to be there as the key for updates, and it also
// gives equal names a fixed order.
const QString kListSql = QStringLiteral("Select Ident, Oms, MaxAantal, Product, Deleted from activiteiten "
                                        "where Deleted = 0 order by Oms, Ident");

void ActivitiesLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

}  // namespace

TFActiviteiten& Activiteiten() {
    if (!FActiviteiten) FActiviteiten = new TFActiviteiten;
    return *FActiviteiten;
}

// --- TFEditActiviteit ----------------------------------------------------------------------------

TFEditActiviteit::TFEditActiviteit(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditActiviteit"));
    setWindowTitle(QStringLiteral("Activiteit"));
    auto* LOms = new QLabel(QStringLiteral("Activiteit:"), this);
    EOms = new ui::DBEdit(this);
    EOms->setObjectName(QStringLiteral("EOms"));
    EOms->SetDataSource(&DS);
    EOms->SetDataField(QStringLiteral("Oms"));
    EOms->setMaxLength(50);
    EOms->setMinimumWidth(300);
    auto* LMax = new QLabel(QStringLiteral("Aantal plaatsen:"), this);
    EMaxAantal = new ui::DBEdit(this);
    EMaxAantal->setObjectName(QStringLiteral("EMaxAantal"));
    EMaxAantal->SetDataSource(&DS);
    EMaxAantal->SetDataField(QStringLiteral("MaxAantal"));
    EMaxAantal->setMaximumWidth(60);
    LOms->setBuddy(EOms);
    LMax->setBuddy(EMaxAantal);
    auto* grid = new QGridLayout;
    grid->addWidget(LOms, 0, 0);
    grid->addWidget(EOms, 0, 1);
    grid->addWidget(LMax, 1, 0);
    grid->addWidget(EMaxAantal, 1, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EOms);
    SetLastControl(EMaxAantal);
}

// The new row is handed to Edit as the callback, so adding and changing share one dialog and one
// Accept result.
bool TFEditActiviteit::Insert(db::Dataset& Q) {
    Accept = false;
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q); });
}

// The callback returns Accept as the modal dialog left it. It is cleared first because the same
// editor object is used again, and an earlier OK must not count for this row.
bool TFEditActiviteit::Edit(db::Dataset& Q) {
    Accept = false;
    return editdlg::EditRow(DS, Q, [this] {
        EOms->setFocus();
        ShowModal();
        return Accept;
    });
}

bool TFEditActiviteit::CanAccept() {
    db::Dataset* q = DS.DataSet();
    // Stored here, so a refusal keeps the window open with what was typed.
    return !q || editdlg::PostKeepingInput(*q);
}

// Returns false when there is no row, the user declines or the save fails. A pending edit is
// settled before the question, and the refresh follows the save because the marked row no longer
// meets the list's condition Deleted = 0.
bool TFEditActiviteit::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    if (!editdlg::AskDelete(DeleteQuestion)) return false;
    Q.Edit();
    Q.FieldByName(QStringLiteral("Deleted")).SetAsInteger(1);
    if (!editdlg::Save(Q)) return false;
    TFData::ReFresh(Q);
    return true;
}

// --- TFActiviteiten ------------------------------------------------------------------------------

TFActiviteiten::TFActiviteiten(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFActiviteiten"));
    setWindowTitle(QStringLiteral("Activiteiten"));
    resize(460, 440);
    QAct = new db::Query(this);
    QAct->SetUpdateTable(QStringLiteral("activiteiten"));
    QAct->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QAct);

    FrSearch = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Activiteit"), 300);
    Grid->AddColumn(QStringLiteral("MaxAantal"), QStringLiteral("Plaatsen"), 70, Qt::AlignRight);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without this policy the grid does not emit customContextMenuRequested, and the popup menu
    // connected below would not appear.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    FrSearch->AttachGrid(Grid);

    PopupMenu = new QMenu(this);
    ActInsert = PopupMenu->addAction(QStringLiteral("Activiteit toevoegen"), this, &TFActiviteiten::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Activiteit wijzigen"), this, &TFActiviteiten::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Activiteit verwijderen"), this, &TFActiviteiten::DeleteClick);
    // For a scroll area Qt gives this position relative to the viewport, so the viewport does the
    // mapping; mapping from the grid itself would shift the menu by its header and frame.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    // Goes through EditClick rather than straight to the editor, so a double click obeys the same
    // read-only check as the menu.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    QHBoxLayout* buttons = actwin::HelpRow(this, HelpPage, &BHelp, &BSluiten);
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// The range test comes before the lookup, so 0 or 6 gives an empty string instead of reading
// outside the table. Day 3 reads names[2], "Woensdag".
QString TFActiviteiten::GetDag(int DagNr) {
    static const char* const names[] = {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag"};
    return DagNr >= 1 && DagNr <= 5 ? QString::fromLatin1(names[DagNr - 1]) : QString();
}

QString TFActiviteiten::GetDagPreFix(int DagNr) {
    static const char* const names[] = {"Ma", "Di", "Wo", "Do", "Vrij"};
    return DagNr >= 1 && DagNr <= 5 ? QString::fromLatin1(names[DagNr - 1]) : QString();
}

// An editor already set in FEditActiviteit takes precedence. Otherwise one is made on first need
// as a child of this window, which deletes it, and it is kept for later calls.
TFEditActiviteit* TFActiviteiten::Editor() {
    if (FEditActiviteit) return FEditActiviteit;
    if (!ownEditor_) ownEditor_ = new TFEditActiviteit(this);
    return ownEditor_;
}

// Returns true once the window has been shown, whether or not anything was changed; false means
// there was no data module. The rights are applied on each call, because the window is kept
// between openings.
bool TFActiviteiten::Edit() {
    if (!FData) return false;
    const bool canWrite = !FUser || !FUser->IsReadOnly();
    for (QAction* a : {ActInsert, ActEdit, ActDelete}) a->setEnabled(canWrite);
    if (QAct->Connection() != &FData->DBConnection) QAct->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QAct, kListSql);
    ShowModal();
    try {
        // An edit may still be pending when the window closes. If settling it fails, the error is
        // logged and the edit is cancelled, so that the query can be closed below.
        if (QAct->Active()) QAct->CheckBrowseMode();
    } catch (const std::exception& e) {
        ActivitiesLogError("TFActiviteiten.Edit", e);
        QAct->Cancel();
    }
    FrSearch->Stop();
    QAct->Close();
    return true;
}

void TFActiviteiten::InsertClick() {
    // The action's state is tested here as well, since this public method can be called without
    // the menu.
    if (!ActInsert->isEnabled() || !QAct->Active()) return;
    FrSearch->Stop();
    try {
        Editor()->Insert(*QAct);
    } catch (const std::exception& e) {
        ActivitiesLogError("TFActiviteiten.InsertClick", e);
        TFData::ReFresh(*QAct);
    }
    // Runs after a caught failure too, so the search stopped above is started again.
    FrSearch->ReStart(QStringLiteral("Ident"));
}

void TFActiviteiten::EditClick() {
    if (!ActEdit->isEnabled() || !QAct->Active()) return;
    try {
        Editor()->Edit(*QAct);
    } catch (const std::exception& e) {
        ActivitiesLogError("TFActiviteiten.EditClick", e);
        // The exception may come before or after the row left edit mode, so Cancel is called only
        // when an edit is still open.
        if (QAct->InEditMode()) QAct->Cancel();
    }
}

void TFActiviteiten::DeleteClick() {
    if (!ActDelete->isEnabled() || !QAct->Active()) return;
    try {
        Editor()->Delete(*QAct);
    } catch (const std::exception& e) {
        ActivitiesLogError("TFActiviteiten.DeleteClick", e);
        TFData::ReFresh(*QAct);
    }
}
