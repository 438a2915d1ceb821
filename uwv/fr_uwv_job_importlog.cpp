// TFUWVJob_Log: the jobcoach-portal import log.
#include "uwv/fr_uwv_job_importlog.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "hours/uwv_kind.h"
#include "uwv/uwv_traject_parts.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Shows the rows of uwvjob_importlog in a modal tool window whose grid and two text fields follow
// the current row through one data source, DSLog. Start opens the query, runs the dialog and posts
// an edit that is still open before it closes the query. A double-click on the report text opens
// the memo editor on that field, and the grid's menu deletes rows inside one transaction and then
// reads the log again. Both the first reading and the one after a delete go through OpenLog, which
// keeps their order the same.
TFUWVJob_Log* FUWVJob_Log = nullptr;

TFUWVJob_Log::TFUWVJob_Log(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FUWVJob_Log"));
    setWindowTitle(QStringLiteral("UWV jobportaal logging"));
    setWindowFlag(Qt::Tool, true);
    resize(760, 480);
    QLog = new db::Query(this);
    DSLog.SetDataSet(QLog);

    LogGrid = new ui::DBGrid(this);
    LogGrid->setObjectName(QStringLiteral("LogGrid"));
    LogGrid->SetDataSource(&DSLog);
    LogGrid->AddColumn(QStringLiteral("Date"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    LogGrid->AddColumn(QStringLiteral("Time"), QStringLiteral("Tijd"), 60, {}, QStringLiteral("hh:nn"));
    LogGrid->SetMultiSelect(true);
    LogGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LogGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    LogGrid->setMinimumWidth(170);

    ELogStr = new ui::DBEdit(this);
    ELogStr->setObjectName(QStringLiteral("ELogStr"));
    ELogStr->SetDataSource(&DSLog);
    ELogStr->SetDataField(QStringLiteral("LogStr"));
    // The description is locked while the memo below stays editable, so a correction made here
    // goes into LogMess.
    uwv::KeepReadOnly(ELogStr);
    MLogMess = new ui::DBMemo(this);
    MLogMess->setObjectName(QStringLiteral("MLogMess"));
    MLogMess->SetDataSource(&DSLog);
    MLogMess->SetDataField(QStringLiteral("LogMess"));
    MLogMess->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // A scroll area receives its mouse events on the viewport, so the filter has to sit there;
    // eventFilter compares against the same widget.
    MLogMess->viewport()->installEventFilter(this);

    BHelp = new QPushButton(QStringLiteral("Help informatie"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    SetCancelButton(BSluiten);
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_jobcoaching#Jobcoach_portaal"));
    });

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Omschrijving:"), this));
    right->addWidget(ELogStr);
    right->addWidget(new QLabel(QStringLiteral("Rapport:"), this));
    right->addWidget(MLogMess, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(LogGrid);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    RapportVerwijderen = PopupMenu->addAction(QStringLiteral("Rapport verwijderen"));
    RapportVerwijderen->setObjectName(QStringLiteral("RapportVerwijderen"));
    // For a scroll area Qt gives this position in viewport coordinates, hence the mapping through
    // viewport() and not through the grid itself.
    connect(LogGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(LogGrid->viewport()->mapToGlobal(pos)); });
    connect(RapportVerwijderen, &QAction::triggered, this,
            uwv::Guarded("TFUWVJob_Log.Delete", [this] { RapportVerwijderenClick(); }));
}

// DSLog is a member and goes before the child object QLog, so the two are parted first. The global
// pointer is cleared when it refers to this window, which leaves another instance's pointer alone.
TFUWVJob_Log::~TFUWVJob_Log() {
    DSLog.SetDataSet(nullptr);
    if (FUWVJob_Log == this) FUWVJob_Log = nullptr;
}

// ShowModal returns once the window is closed, and a correction still in edit is posted then. A
// refused post is logged and shown; the query closes and the result is true either way.
bool TFUWVJob_Log::Start() {
    OpenLog();
    ShowModal();
    try {
        if (QLog->Active() && QLog->InEditMode()) QLog->Post();
    } catch (const std::exception& e) {
        uwv::LogError("TFUWVJob_Log.Start", e);
        FMess->Message(editdlg::NotSavedText(e), 1);
    }
    QLog->Close();
    return true;
}

// Without FData the query stays unopened, which is why the other methods test Active() first.
void TFUWVJob_Log::OpenLog() {
    if (!FData) return;
    QLog->SetConnection(&FData->DBConnection);
    // Ident settles the order of runs with the same date and time: of Idents 11 and 12 logged
    // together, 12 comes first.
    FData->SetSQL(*QLog, QStringLiteral("select * from uwvjob_importlog order by `Date` desc, `Time` desc, Ident desc"));
}

void TFUWVJob_Log::RapportVerwijderenClick() {
    if (!QLog->Active() || QLog->IsEmpty()) return;
    if (!editdlg::AskDelete(QStringLiteral("Rapport verwijderen?"))) return;
    // An open edit is posted before the position and the selection are read, so the reload below
    // finds nothing pending.
    if (QLog->InEditMode()) QLog->Post();
    const int recNo = QLog->RecNo();
    QList<int> ids;
    const QVariantList selected = LogGrid->SelectedValues(QStringLiteral("Ident"));
    // Several selected rows are deleted together; with none or one selected the current record
    // counts instead. Selecting Idents 7, 8 and 9 gives three deletes.
    if (selected.size() > 1)
        for (const QVariant& v : selected) ids << v.toInt();
    else
        ids << QLog->FieldByName(QStringLiteral("Ident")).AsInteger();
    try {
        db::Transaction transaction(FData->DBConnection);
        for (int id : ids) {
            // A rise in FailCount counts as a failure even when WriteQuery returns true. The throw
            // skips Commit, so one failed row stops the whole batch.
            const int failsBefore = FData->FailCount();
            if (!FData->WriteQuery(QStringLiteral("delete from uwvjob_importlog where Ident = :I"), {{QStringLiteral("I"), id}}) ||
                FData->FailCount() != failsBefore)
                throw db::DbError(QStringLiteral("failed: import log row"));
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        uwv::LogError("TFUWVJob_Log.Delete", e);
        FMess->Message(editdlg::kNotDeleted, 1);
    }
    // Runs after success and failure alike, when the transaction object is already out of scope.
    FData->FlushDeferredLog();
    LogGrid->clearSelection();
    OpenLog();
    // The position is restored by record number, since the row's Ident may be gone: after deleting
    // record 4 of 10, the former record 5 becomes current.
    if (QLog->Active() && !QLog->IsEmpty()) QLog->SetRecNo(recNo);
}

// The editor is created on first use and kept in the global for later calls.
void TFUWVJob_Log::EditReport() {
    if (!QLog->Active() || QLog->IsEmpty()) return;
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    FEditMemo->EditDSField(&DSLog, QStringLiteral("LogMess"), QStringLiteral("Rapport"));
}

// Returning true consumes the double-click, so the memo does not also select a word; other events
// go on to the base class.
bool TFUWVJob_Log::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MLogMess->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded(QStringLiteral("EditReport"), [this] { EditReport(); });
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}
