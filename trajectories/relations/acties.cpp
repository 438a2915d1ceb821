// TFActies and TFEditActies: the actions (acties) of one owner, with their due dates.
#include "trajectories/relations/acties.h"

#include "trajectories/relations/relations_common.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/edit_post.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_spin_box.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

// Keeps to-do actions per owner, where an owner is the pair Source_Id and ActieType in the acties
// table. Start stores the pair, opens the list query on it and shows the grid modally; the grid's
// menu and double click hand that same query to the edit dialog, which inserts, edits or deletes
// through it. The dialog's inputs follow the row through DS, except the Gereed check box, which is
// copied in and out by hand. Moving actions to another owner needs no window shown: one update
// rewrites the pair in the table.
TFActies* FActies = nullptr;
TFEditActies* FEditActies = nullptr;

using relations::Ensure;
using relations::F;

// --- TFEditActies --------------------------------------------------------------------------------

TFEditActies::TFEditActies(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditActies"));
    setWindowTitle(QStringLiteral("Wijzig actie"));
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(F("Datum"));
    EOmschrijving = new ui::DBEdit(this);
    EOmschrijving->setObjectName(QStringLiteral("EOmschrijving"));
    EOmschrijving->SetDataSource(&DS);
    EOmschrijving->SetDataField(F("Omschrijving"));
    EOmschrijving->setMinimumWidth(320);
    // A plain check box without a data source: Edit has to fill it from Gereed and CanAccept has
    // to write it back.
    CBGereed = new QCheckBox(this);
    CBGereed->setObjectName(QStringLiteral("CBGereed"));
    MBeschrijving = new ui::DBMemo(this);
    MBeschrijving->setObjectName(QStringLiteral("MBeschrijving"));
    MBeschrijving->SetDataSource(&DS);
    MBeschrijving->SetDataField(F("Beschrijving"));
    MBeschrijving->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // Mouse events of a scrolling text widget arrive at its viewport, so the filter is installed
    // there; on the memo itself it would not see the double click.
    MBeschrijving->viewport()->installEventFilter(this);
    EMeldDagen = new ui::DBSpinBox(this);
    EMeldDagen->setObjectName(QStringLiteral("EMeldDagen"));
    EMeldDagen->SetDataSource(&DS);
    EMeldDagen->SetDataField(F("MeldDagen"));
    EMeldDagen->setRange(0, 365);
    SetWantsReturn(MBeschrijving);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum gereed:"), EDatum);
    form->addRow(QStringLiteral("Omschrijving:"), EOmschrijving);
    form->addRow(QStringLiteral("Is gereed: "), CBGereed);
    form->addRow(QStringLiteral("Beschrijving:"), MBeschrijving);
    form->addRow(QStringLiteral("Aantal dagen voor de datum een melding geven:"), EMeldDagen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // A new action already has its date from Insert, so typing starts at the description; the date
    // is the top row of the form but the last control.
    SetFirstControl(EOmschrijving);
    SetLastControl(EDatum);
}

bool TFEditActies::eventFilter(QObject* watched, QEvent* event) {
    // Only an editable memo with a dataset behind it opens the editor. Returning true consumes the
    // double click, so the memo does not handle it as well.
    if (watched == MBeschrijving->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !MBeschrijving->isReadOnly() && DS.DataSet()) {
        Ensure(FEditMemo).EditDSField(&DS, F("Beschrijving"), QStringLiteral("Beschrijving"));
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

TFEditActies::~TFEditActies() {
    // The member DS is destroyed before the base class deletes the child widgets, so the link to
    // the caller's dataset is cut while both ends still exist.
    DS.SetDataSet(nullptr);
    if (FEditActies == this) FEditActies = nullptr;
}

// Hands InsertRow two callbacks: one fills the new row's owner, employee and date, the other runs
// Edit on it. The result is therefore that of the dialog.
bool TFEditActies::Insert(db::Dataset& Q, int SourceId, int ActieType) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(F("Datum")).SetAsDate(QDate::currentDate());
            // Without a logged-in user the employee is stored as 0; the left join in ListSql still
            // keeps such a row in the list.
            q.FieldByName(F("Medw_Id")).SetAsInteger(FUser ? FUser->Ident() : 0);
            q.FieldByName(F("Source_Id")).SetAsInteger(SourceId);
            q.FieldByName(F("ActieType")).SetAsInteger(ActieType);
        },
        [&] { return Edit(Q); });
}

// Binds the dialog to the current row of Q and blocks in ShowModal. Accept is cleared first
// because the window object is reused, and an earlier OK would otherwise count for this row too.
bool TFEditActies::Edit(db::Dataset& Q) {
    Accept = false;
    return editdlg::EditRow(DS, Q, [&] {
        CBGereed->setChecked(Q.FieldByName(F("Gereed")).AsInteger() != 0);
        EOmschrijving->setFocus();
        ShowModal();
        return Accept;
    });
}

bool TFEditActies::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (!q) return true;
    // Ticking the check box alone does not touch the dataset, so the row may still be in browse
    // mode here; it must be in edit mode before Gereed is assigned.
    if (!q->InEditMode()) q->Edit();
    q->FieldByName(F("Gereed")).SetAsInteger(CBGereed->isChecked() ? 1 : 0);
    // Stored here, so a refusal keeps the window open with what was typed.
    return editdlg::PostKeepingInput(*q);
}

bool TFEditActies::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Settles a pending edit before the question, so the delete starts from a row that is not half
    // changed.
    Q.CheckBrowseMode();
    if (!editdlg::AskDelete(QStringLiteral("Geselecteerde actie verwijderen ?"))) return false;
    if (!editdlg::Remove(Q)) return false;
    // Reads the list again only after a successful removal; a "Nee" or a failed delete leaves it
    // as it was.
    TFData::ReFresh(Q);
    return true;
}

// --- TFActies ------------------------------------------------------------------------------------

QString TFActies::ListSql() {
    // Gereed sorts first, so open actions (0) come before finished ones (1), then by date, with
    // Ident fixing the order of equal dates. The left join keeps actions whose employee row is
    // gone; they show no name. GereedStr and longname exist only in this result, not in acties.
    return QStringLiteral(
               "select a.*, if(a.Gereed<>0, 'Ja', '---') GereedStr, %1 longname from acties a "
               "left join medewerkers m on m.Ident=a.Medw_Id "
               "where a.Source_Id=:Source and a.ActieType=:Type order by a.Gereed, a.Datum, a.Ident")
        .arg(relations::LongNameSql(QStringLiteral("m")));
}

TFActies::TFActies(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFActies"));
    setWindowTitle(QStringLiteral("Acties"));
    resize(640, 420);
    QActies = new db::Query(this);
    QActies->setObjectName(QStringLiteral("QActies"));
    // The list joins two tables, so the table to write to and its key must be named for inserts,
    // edits and deletes to reach acties.
    QActies->SetUpdateTable(QStringLiteral("acties"));
    QActies->SetKeyFields(F("Ident"));
    DS.SetDataSet(QActies);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->AddColumn(F("GereedStr"), QStringLiteral("Gereed"), 60, Qt::AlignCenter);
    DBGrid1->AddColumn(F("Datum"), F("Datum"), 90, {}, QStringLiteral("dd-MM-yyyy"));
    DBGrid1->AddColumn(F("longname"), QStringLiteral("Ingevuld door"), 150);
    DBGrid1->AddColumn(F("Omschrijving"), F("Omschrijving"), 300);
    SetWantsReturn(DBGrid1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // A new action takes the owner that Start stored in SourceId and ActieType, so it lands in the
    // list now on screen. With the list closed the item does nothing.
    ActAdd = PopupMenu1->addAction(QStringLiteral("Actie toevoegen"), this, [this] {
        if (QActies->Active()) Ensure(FEditActies).Insert(*QActies, SourceId, ActieType);
    });
    ActEdit = PopupMenu1->addAction(QStringLiteral("Actie wijzigen"), this,
                                    [this] { Ensure(FEditActies).Edit(*QActies); });
    ActDelete = PopupMenu1->addAction(QStringLiteral("Actie verwijderen"), this,
                                      [this] { Ensure(FEditActies).Delete(*QActies); });
    // Adding stays possible on an empty list; changing and deleting need a current row, so both
    // are switched each time the menu opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const bool row = QActies->Active() && !QActies->IsEmpty();
        ActEdit->setEnabled(row);
        ActDelete->setEnabled(row);
    });
    relations::PopupOn(DBGrid1, PopupMenu1);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Ensure(FEditActies).Edit(*QActies); });

    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    connect(BHelp, &QPushButton::clicked, this, [] { relations::ShowHelp(QStringLiteral("Algemene_functies/Acties")); });
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    SetCancelButton(BSluiten);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
}

TFActies::~TFActies() {
    DS.SetDataSet(nullptr);
    // The pointer is cleared only if it refers to this object, so destroying a second instance
    // does not drop the one in use.
    if (FActies == this) FActies = nullptr;
}

void TFActies::Start(int Source, int Type) {
    // Stored before the query opens, since both the query parameters and later inserts read these
    // members. Without a data module the window is not shown, though the owner has been replaced.
    SourceId = Source;
    ActieType = Type;
    if (!FData) return;
    QActies->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QActies, ListSql(), {{F("Source"), SourceId}, {F("Type"), ActieType}});
    ShowModal();
    // ShowModal returns only when the window is closed, so the rows are released here and the next
    // Start reads them afresh.
    QActies->Close();
}

// Re-owns all actions of one trajectory with a single update. For TrId 12, TrType 1, NewType 1 and
// NewSource 40, the rows with type 5 and source 12 become type 1 and source 40; with TrType 0 the
// rows of type 2 would be taken. The name in where serves only the error log.
bool TFActies::Move(int TrId, int TrType, int NewType, int NewSource, const char* where) {
    if (!FData) return false;
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        // WriteQuery reports failure by its result; the throw turns that into the same path as a
        // database exception, past Commit, so the transaction ends uncommitted.
        if (!FData->WriteQuery(QStringLiteral("update acties set ActieType=:NewType, Source_Id=:NewSource "
                                              "where ActieType=:Type and Source_Id=:Tr"),
                               {{F("NewType"), NewType},
                                {F("NewSource"), NewSource},
                                {F("Type"), TrType != 0 ? 5 : 2},
                                {F("Tr"), TrId}}))
            throw std::runtime_error("actions not moved");
        transaction.Commit();
    } catch (const std::exception& e) {
        relations::LogError(where, e);
        ok = false;
    }
    // Runs after the transaction's scope has ended, on success and on failure alike.
    FData->FlushDeferredLog();
    return ok;
}

bool TFActies::TrajectToProject(int TrId, int ProjectId, int TrType) {
    return Move(TrId, TrType, 1, ProjectId, "TFActies.TrajectToProject");
}

bool TFActies::TrajectToWgOpdr(int TrId, int WgId, int TrType) {
    // The target type follows the kind of trajectory: TrType 0 gives type 0 and WgId is an
    // employer, any other value gives type 4 and WgId is a commissioner.
    return Move(TrId, TrType, TrType != 0 ? 4 : 0, WgId, "TFActies.TrajectToWgOpdr");
}

void StartPersonalActions() {
    if (!FData || !FData->IsConnected() || !FUser) return;
    // Personal actions are type 3 with the employee's own Ident as source, so user 7 sees the rows
    // with source 7 and type 3, including those another employee entered.
    Ensure(FActies).Start(FUser->Ident(), 3);
}
