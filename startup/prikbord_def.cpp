// TFPrikbordDef and TFEditPrikbord: the maintenance of the bulletin-board announcements.
#include "startup/prikbord_def.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

// Maintains the announcements with a modal list window and a modal editor for one row.
// TFPrikbordDef::Edit checks the user's right, opens the list query and closes it again after the
// window; the click handlers pass that same query to the editor, so both work on one current row.
// The editor binds its fields through its own DS, attached when Edit runs, and stores the row in
// CanAccept while the dialog is still open. Database errors outside CanAccept travel up to the
// click handlers, which hand them to Refused.
TFPrikbordDef* FPrikbordDef = nullptr;
TFEditPrikbord* FEditPrikbord = nullptr;

namespace {

// Every announcement with whether it is current today and the creator's name (first name,
// name prefix and last name, single blanks).
const QString kPrikbordDefListSql = QStringLiteral(
    "Select p.Ident, p.Datum, p.EindDatum, p.Onderwerp, p.Tekst, p.Medw_Id, "
    "case when p.Datum <= CURDATE() and p.EindDatum >= CURDATE() then 'Ja' else '' end as strStatus, "
    "trim(replace(concat_ws(' ', coalesce(m.Roepnaam, ''), coalesce(m.NaamTV, ''), coalesce(m.Naam, '')), "
    "'  ', ' ')) as longname "
    "from prikbord p left join medewerkers m on m.Ident = p.Medw_Id order by p.Datum desc, p.Ident desc");

const QString kPrikbordDefHelpPage = QStringLiteral("Zelt:_Basis/Management_menu#Prikbord_wijzigen");

}  // namespace

// --- TFEditPrikbord ------------------------------------------------------------------------------

TFEditPrikbord::TFEditPrikbord(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPrikbord"));
    setWindowTitle(QStringLiteral("Prikbordmededeling"));
    EOnderwerp = new ui::DBEdit(this);
    EOnderwerp->setObjectName(QStringLiteral("EOnderwerp"));
    // DS has no dataset yet; the fields come to life when Edit attaches one.
    EOnderwerp->SetDataSource(&DS);
    EOnderwerp->SetDataField(QStringLiteral("Onderwerp"));
    EOnderwerp->setMinimumWidth(360);
    ETekst = new ui::DBMemo(this);
    ETekst->setObjectName(QStringLiteral("ETekst"));
    ETekst->SetDataSource(&DS);
    ETekst->SetDataField(QStringLiteral("Tekst"));
    ETekst->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // Double-clicks in the text arrive at the viewport, not at the memo itself.
    ETekst->viewport()->installEventFilter(this);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    EEindDatum = new ui::DBDateEdit(this);
    EEindDatum->setObjectName(QStringLiteral("EEindDatum"));
    EEindDatum->SetDataSource(&DS);
    EEindDatum->SetDataField(QStringLiteral("EindDatum"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Onderwerp:"), EOnderwerp);
    form->addRow(QStringLiteral("Melding:"), ETekst);
    form->addRow(QStringLiteral("Begindatum:"), EDatum);
    form->addRow(QStringLiteral("Einddatum:"), EEindDatum);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Fills BOK and BNOK, so it must come before they are set as accept and cancel buttons.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EOnderwerp);
    // Enter on the last date moves on to "Accepteren"; only Enter on that button accepts.
    SetEnterAccepts(false);
}

bool TFEditPrikbord::Insert(db::Dataset& Q) {
    Accept = false;
    // The row has to exist before Edit can work on it, so it starts with the defaults below and
    // the same dialog then serves new and existing rows.
    return editdlg::InsertRow(
        Q,
        [](db::Dataset& q) {
            // Without a user the creator is 0; the list's left join still shows such a row.
            q.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(FUser ? FUser->Ident() : 0);
            q.FieldByName(QStringLiteral("Datum")).SetValue(QDate::currentDate());
            // Both dates start as today, so an announcement accepted unchanged is meant for one
            // day.
            q.FieldByName(QStringLiteral("EindDatum")).SetValue(QDate::currentDate());
        },
        [&] { return Edit(Q); });
}

// Returns whether the dialog was accepted; a closed or empty dataset gives false without showing
// it. A failing post or refresh after the dialog is thrown to the caller.
bool TFEditPrikbord::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    // A named local, so it lives until Edit returns and covers the whole dialog as well as the
    // post or cancel after it.
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (Accept) {
        // CanAccept has normally posted already; this stores a row that is still in edit mode.
        if (Q.InEditMode()) Q.Post();
        // The status and creator name are computed by the list's select and not stored, so they
        // can only follow a changed row when it is read again.
        TFData::ReFresh(Q);
    } else if (Q.InEditMode()) {
        Q.Cancel();
    }
    return Accept;
}

// Decides whether the dialog may close as accepted. With no dataset or no pending edit there is
// nothing to store, so it agrees.
bool TFEditPrikbord::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (!q || !q->InEditMode()) return true;
    // Stored here, so a refusal keeps the dialog open with what was typed.
    try {
        q->Post();
        return true;
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFEditPrikbord.Accept>: ") + QString::fromUtf8(e.what()));
        FMess->Message(SaveFailed, 1);
        return false;
    }
}

// False when there is no row or the question is declined; a delete the database refuses is thrown
// to the caller.
bool TFEditPrikbord::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Prikbordmelding verwijderen?"))) return false;
    Q.Delete();
    return true;
}

void TFEditPrikbord::EditTekstLarge() {
    db::Dataset* q = DS.DataSet();
    if (!q || !q->InEditMode() || !FEditMemo) return;
    // What was typed must be in the field before it is read, or the large editor would open with
    // the older text.
    ETekst->CommitEdit();
    QString text = q->FieldByName(QStringLiteral("Tekst")).AsString();
    // The field is written only when the large editor was accepted; otherwise the row keeps the
    // text committed above.
    if (FEditMemo->EditField(text, QStringLiteral("Melding"))) q->FieldByName(QStringLiteral("Tekst")).SetAsString(text);
}

bool TFEditPrikbord::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ETekst->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        EditTekstLarge();
        // The double-click is used up here, so the memo does not also select a word.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// --- TFPrikbordDef -------------------------------------------------------------------------------

TFPrikbordDef::TFPrikbordDef(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFPrikbordDef"));
    setWindowTitle(QStringLiteral("Prikbord mededelingen"));
    resize(1000, 520);
    QPrikbord = new db::Query(this);
    // The list joins two tables, so the query is told which one to write to and which key finds
    // the row.
    QPrikbord->SetUpdateTable(QStringLiteral("prikbord"));
    QPrikbord->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QPrikbord);

    FrSearch1 = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("StrStatus"), QStringLiteral("Actief"),
                    50, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Begindatum"),
                    90, {}, QStringLiteral("dd-mm-yyyy"));
    Grid->AddColumn(QStringLiteral("EindDatum"), QStringLiteral("Einddatum"),
                    90, {}, QStringLiteral("dd-mm-yyyy"));
    Grid->AddColumn(QStringLiteral("Onderwerp"), QStringLiteral("Onderwerp"),
                    250);
    // A creator with no name prefix gives two blanks in a row, which the select turns into one. An
    // announcement whose employee is not found stays in the list with an empty name.
    Grid->AddColumn(QStringLiteral("LongName"), QStringLiteral("Aangemaakt door"),
                    160);
    Grid->FitColumns();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    FrSearch1->AttachGrid(Grid);

    MTekst = new ui::DBMemo(this);
    MTekst->setObjectName(QStringLiteral("MTekst"));
    MTekst->SetDataSource(&DS);
    MTekst->SetDataField(QStringLiteral("Tekst"));
    // The text of the current row is for reading only; changes go through the editor dialog.
    MTekst->setReadOnly(true);
    MTekst->setMaximumWidth(300);

    PopupMenu = new QMenu(this);
    ActInsert = PopupMenu->addAction(QStringLiteral("Melding toevoegen"), this, &TFPrikbordDef::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Melding wijzigen"), this, &TFPrikbordDef::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Melding verwijderen"), this, &TFPrikbordDef::DeleteClick);
    // The grid reports the position in viewport coordinates, so it is mapped from the viewport;
    // mapping from the grid would shift the menu by the header.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    // The row number is dropped because EditClick works on the query's current row.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BHelp, &QPushButton::clicked, this, &TFPrikbordDef::HelpClick);
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });

    auto* body = new QHBoxLayout;
    body->addWidget(Grid, 1);
    body->addWidget(MTekst);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// Prefers the shared editor. While that does not exist, one of its own is made once and kept; the
// window is its parent and deletes it.
TFEditPrikbord* TFPrikbordDef::Editor() {
    if (FEditPrikbord) return FEditPrikbord;
    if (!ownEditor_) ownEditor_ = new TFEditPrikbord(this);
    return ownEditor_;
}

// True means the window was shown, whatever was changed in it; the result of ShowModal is not
// used.
bool TFPrikbordDef::Edit() {
    if (!FData || !FUser || !FUser->IsBevoegd(ManagementRight)) return false;
    const bool canWrite = !FUser->IsReadOnly();
    // The click handlers test these enabled states too, since a double-click on the grid does not
    // pass through the menu.
    ActInsert->setEnabled(canWrite);
    ActEdit->setEnabled(canWrite);
    ActDelete->setEnabled(canWrite);
    FData->MenuStylerBlue->Apply(PopupMenu);
    if (QPrikbord->Connection() != &FData->DBConnection) QPrikbord->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QPrikbord, kPrikbordDefListSql);
    ShowModal();
    try {
        // An edit still pending when the window closes is settled before the query is; if that
        // fails, it is logged and the change dropped.
        if (QPrikbord->Active()) QPrikbord->CheckBrowseMode();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFPrikbordDef.Edit>: ") + QString::fromUtf8(e.what()));
        QPrikbord->Cancel();
    }
    FrSearch1->Stop();
    QPrikbord->Close();
    return true;
}

namespace {

// A change the server refused: logged, shown in Dutch, and the list back in browse mode.
void Refused(db::Query& q, const char* where, const std::exception& e, const QString& message) {
    // The error text is appended after arg, so percent signs in it are not taken for placeholders.
    if (FData) FData->SysLog(1, QStringLiteral("<TFPrikbordDef.%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
    try {
        // Cancelling can fail as well, for instance on a lost connection, and must not keep the
        // message below from being shown.
        if (q.Active() && q.InEditMode()) q.Cancel();
    } catch (const std::exception&) {
        // The list is re-read by the next action.
    }
    if (FMess) FMess->Message(message, 1);
}

}  // namespace

void TFPrikbordDef::InsertClick() {
    if (!ActInsert->isEnabled() || !QPrikbord->Active()) return;
    // The search stays off while the row is added and restarts below, also after a refused insert,
    // because the exception ends in the catch.
    FrSearch1->Stop();
    try {
        Editor()->Insert(*QPrikbord);
    } catch (const std::exception& e) {
        Refused(*QPrikbord, "InsertClick", e, TFEditPrikbord::SaveFailed);
    }
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFPrikbordDef::EditClick() {
    if (!ActEdit->isEnabled() || !QPrikbord->Active()) return;
    // The editor itself reports a refusal met on accepting; what arrives here comes from before or
    // after the dialog.
    try {
        Editor()->Edit(*QPrikbord);
    } catch (const std::exception& e) {
        Refused(*QPrikbord, "EditClick", e, TFEditPrikbord::SaveFailed);
    }
}

void TFPrikbordDef::DeleteClick() {
    if (!ActDelete->isEnabled() || !QPrikbord->Active()) return;
    try {
        Editor()->Delete(*QPrikbord);
    } catch (const std::exception& e) {
        // The row is still there, so the message speaks of deleting instead of saving.
        Refused(*QPrikbord, "DeleteClick", e, TFEditPrikbord::DeleteFailed);
    }
}

void TFPrikbordDef::HelpClick() {
    if (FHelp) FHelp->ShowHelp(kPrikbordDefHelpPage);
}
