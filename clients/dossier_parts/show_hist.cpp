// TFShowHist: the history lines of one client or one employee, newest first.
#include "clients/dossier_parts/show_hist.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

// Shows the history of one client or employee in a modal window, with the remark of the current
// line next to the grid. ClientHist and MedwHist both go through Open, which loads the table that
// belongs to HistType. The current row is kept in edit mode so that its remark can be typed at
// once. The menu actions therefore begin with PostPending, which saves what was typed, and end
// with AnnotationMode, which opens the current row for editing again. A new action that moves or
// reloads QHist needs the same frame.
TFShowHist* FShowHist = nullptr;

namespace {

TFEditHist* EditHist() {
    // The dialog is made on first use and kept in the global, so later calls share the same
    // instance.
    if (!FEditHist) FEditHist = new TFEditHist;
    return FEditHist;
}

void ShowHistLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

}  // namespace

TFShowHist::TFShowHist(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFShowHist"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    ResizeWithinScreen(1126, 490);
    SetEnterNavigation(false);
    SetEnterAccepts(false);
    QHist = new db::Query(this);
    QHist->setObjectName(QStringLiteral("QHist"));
    QHist->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QHist);

    FrSearch1 = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 0, {}, QStringLiteral("dd-MM-yyyy"));
    Grid->AddColumn(QStringLiteral("longName"), QStringLiteral("Aangemaakt door"), 175);
    Grid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Gebeurtenis"), 600);
    FrSearch1->AttachGrid(Grid);

    LOpmerking = new QLabel(QStringLiteral("Bijzonderheden:"), this);
    MOpmerking = new ui::DBMemo(this);
    MOpmerking->setObjectName(QStringLiteral("MOpmerking"));
    MOpmerking->SetDataSource(&DS);
    MOpmerking->SetDataField(QStringLiteral("Opmerking"));
    MOpmerking->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // Mouse events of a scrolling widget arrive at its viewport, so the filter has to sit there
    // for eventFilter to see the double click.
    MOpmerking->viewport()->installEventFilter(this);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    ActInsert = PopupMenu->addAction(QStringLiteral("Gebeurtenis toevoegen"), this, &TFShowHist::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Gebeurtenis wijzigen"), this, &TFShowHist::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Gebeurtenis verwijderen"), this, &TFShowHist::DeleteClick);
    PopupMenu->addSeparator();
    ActRefresh = PopupMenu->addAction(QStringLiteral("Vernieuwen"), this, &TFShowHist::RefreshClick);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });
    // Leaving a row writes its remark; the next row is put into edit mode for its own remark.
    // After the move, not on the row signals: a post also signals, and editing then would hold
    // the old row's buffer while the cursor moves on.
    QHist->AfterScroll = [this](db::Dataset&) {
        // The visibility test leaves rows alone while Open loads them before the window shows;
        // AnnotationMode opens the first one there. The edit mode test avoids a second Edit on a
        // row that is already open.
        if (isVisible() && QHist->Active() && !QHist->IsEmpty() && !QHist->InEditMode()) QHist->Edit();
    };

    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, [this] {
        if (FHelp)
            FHelp->ShowHelp(HistType == HisClient ? QStringLiteral("Algemene_functies/Cliënthistorie")
                                                  : QStringLiteral("Algemene_functies/Medewerker_historie"));
    });
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    connect(BClose, &QPushButton::clicked, this, &TFShowHist::CloseClick);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(LOpmerking);
    sideLayout->addWidget(MOpmerking, 1);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FrSearch1);
    leftLayout->addWidget(Grid, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
}

QString TFShowHist::LongNameSql() {
    // Empty parts still get their separator from concat_ws: Roepnaam A, no NaamTV and Naam B gives
    // two spaces between A and B, which replace brings back to one. Trim removes what is left at
    // the ends. Medw_Id 0 shows as orvat, and an id without a row in medewerkers gives an empty
    // name.
    return QStringLiteral("case when h.Medw_Id = 0 then 'orvat' else trim(replace(concat_ws(' ', "
                          "coalesce(m.Roepnaam, ''), coalesce(m.NaamTV, ''), coalesce(m.Naam, '')), '  ', ' ')) "
                          "end");
}

void TFShowHist::ClientHist(int ClientId) {
    const QString name = FCvsComProc ? FCvsComProc->GetClientName(ClientId) : QString();
    Open(ClientId, HisClient, QStringLiteral("Client-historie: ") + name);
}

void TFShowHist::MedwHist(int MedwId) {
    const QString name = FCvsComProc ? FCvsComProc->GetMedwName(MedwId) : QString();
    Open(MedwId, HisMedw, QStringLiteral("Medewerker-historie: ") + name);
}

void TFShowHist::Open(int ident, THistType type, const QString& caption) {
    Ident = ident;
    HistType = type;
    setWindowTitle(caption);
    // The connection and the visibility of the delete action are set at the first opening only.
    // DeleteClick tests the admin right again at each call, so it does not depend on this moment.
    if (first_) {
        first_ = false;
        if (FData) QHist->SetConnection(&FData->DBConnection);
        ActDelete->setVisible(FUser && FUser->IsAdmin());
    }
    // QHist can still hold the rows of the previous person when the window was left without
    // CloseClick. A pending remark must be saved before Load changes the update table and the
    // rows.
    PostPending();
    FrSearch1->Stop();
    QHist->Close();
    Load();
    AnnotationMode();
    ShowModal();
}

void TFShowHist::Load() {
    if (!FData) return;
    const bool client = HistType == HisClient;
    // The select joins medewerkers, so the table that changes are written to is named separately.
    // It is set on each load because the same window serves both kinds of history.
    QHist->SetUpdateTable(client ? QStringLiteral("clienthistory") : QStringLiteral("medwhistory"));
    // The second sort on Ident puts the line added last on top when several have the same date.
    // Only fixed table and column names are filled into the text; the person's id is bound.
    FData->SetSQL(*QHist,
                  QStringLiteral("Select h.*, %1 as longName from %2 h left join medewerkers m on m.Ident = h.Medw_Id "
                                 "where h.%3 = :Ident order by h.Datum desc, h.Ident desc")
                      .arg(LongNameSql(), client ? QStringLiteral("clienthistory") : QStringLiteral("medwhistory"),
                           client ? QStringLiteral("Client_Id") : QStringLiteral("Mw_Id")),
                  {{QStringLiteral("Ident"), Ident}});
}

void TFShowHist::AnnotationMode() {
    // Without rows the memo is read-only with a pale blue background, as there is no record to
    // hold a remark. With rows it turns white and the current record goes into edit mode.
    const bool rows = QHist->Active() && !QHist->IsEmpty();
    MOpmerking->setReadOnly(!rows);
    QPalette p = MOpmerking->palette();
    p.setColor(QPalette::Base, rows ? QColor(Qt::white) : QColor(228, 241, 252));
    MOpmerking->setPalette(p);
    if (rows && !QHist->InEditMode()) QHist->Edit();
}

void TFShowHist::PostPending() {
    if (!QHist->Active()) return;
    // Has to come before the test and the save, so that text still in the memo reaches the record
    // that is posted.
    MOpmerking->CommitEdit();
    if (QHist->InEditMode()) editdlg::Save(*QHist);
}

void TFShowHist::InsertClick() {
    if (!QHist->Active()) return;
    PostPending();
    FrSearch1->Stop();
    try {
        // A line entered by hand is the user's, not the system's: without its author it would
        // show as made by "orvat".
        if (EditHist()->Insert(*QHist, Ident, HistType) && FUser && FUser->Ident() > 0 && !QHist->IsEmpty() &&
            QHist->FieldByName(QStringLiteral("Medw_Id")).AsInteger() == 0) {
            QHist->Edit();
            QHist->FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(FUser->Ident());
            editdlg::Save(*QHist);
        }
    } catch (const std::exception& e) {
        ShowHistLogError("TFShowHist.InsertClick", e);
    }
    FrSearch1->ReStart(QStringLiteral("Ident"));
    // Load reopens the query and loses the place in it, so the id is taken first and used to find
    // the line again. After a cancelled insert this leads back to the line that is current at that
    // point.
    const QVariant id = QHist->IsEmpty() ? QVariant() : QHist->FieldByName(QStringLiteral("Ident")).Value();
    Load();
    if (id.isValid()) QHist->Locate(QStringLiteral("Ident"), id);
    AnnotationMode();
}

void TFShowHist::EditClick() {
    // Double-clicking a grid row also ends up here, so an empty or closed list has to be ruled
    // out.
    if (!QHist->Active() || QHist->IsEmpty()) return;
    PostPending();
    try {
        EditHist()->Edit(*QHist);
    } catch (const std::exception& e) {
        // The failure is logged and goes no further, so AnnotationMode still runs and the window
        // stays usable.
        ShowHistLogError("TFShowHist.EditClick", e);
    }
    AnnotationMode();
}

void TFShowHist::DeleteClick() {
    if (!QHist->Active() || QHist->IsEmpty() || !(FUser && FUser->IsAdmin())) return;
    PostPending();
    try {
        EditHist()->Delete(*QHist);
    } catch (const std::exception& e) {
        ShowHistLogError("TFShowHist.DeleteClick", e);
    }
    AnnotationMode();
}

void TFShowHist::RefreshClick() {
    PostPending();
    FrSearch1->Stop();
    // Unlike InsertClick, this does not look up the earlier line, so the selection is not restored
    // after the reload.
    Load();
    AnnotationMode();
}

void TFShowHist::CloseClick() {
    // The remark is saved while QHist is still open; after Close, PostPending would return without
    // doing anything.
    PostPending();
    FrSearch1->Stop();
    QHist->Close();
    close();
}

bool TFShowHist::eventFilter(QObject* watched, QEvent* event) {
    // A read-only memo means there is no row to edit, so the double click then keeps its normal
    // effect. Otherwise the larger editor works on the same Opmerking field through DS,
    // AnnotationMode puts the row back in edit mode, and returning true keeps the memo from
    // handling the click as well.
    if (watched == MOpmerking->viewport() && event->type() == QEvent::MouseButtonDblClick && !MOpmerking->isReadOnly()) {
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(&DS, QStringLiteral("Opmerking"), QString());
        AnnotationMode();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}
