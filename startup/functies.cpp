// TFFuncties, TFrFuncties, TFEditFunctie and TFTeams: the job functions and the teams window.
#include "startup/functies.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "hr/fr_teams.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/file_dialog.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Lets the user maintain the job functions in enum_functies, each with an optional profile
// document, and hosts the teams frame in a similar window. A host window's Start creates its frame
// once, activates it, blocks in ShowModal and deactivates it afterwards. The functions frame owns
// the list query and passes it to one shared edit dialog, which edits the query's current row
// directly. Profile documents live in two places, a stored file and a documenten row that Doc_Id
// points to, so replacing one has to keep both in step. On deactivation the frame also refreshes
// the shared function list in FData that other forms choose from.
TFFuncties* FFuncties = nullptr;
TFEditFunctie* FEditFunctie = nullptr;
TFTeams* FTeams = nullptr;

namespace {

const QString kHelpTopic = QStringLiteral("Zelt:_Basis#Algemene_functies");

// Profiel is worked out by the query and is not a column of enum_functies: Doc_Id 0 shows "Nee",
// Doc_Id 57 shows "Ja". A changed Doc_Id therefore shows in the grid only after the query is read
// again.
const QString kFunctiesListSql = QStringLiteral(
    "Select f.*, case when f.Doc_Id = 0 then 'Nee' else 'Ja' end as Profiel from enum_functies f order by f.Nr");

// Logs and returns, so a caller that catches an exception carries on with its own clean-up.
// Without FData the error is dropped silently.
void FunctiesLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// The "Help" and "Sluiten" row of the two host windows.
QHBoxLayout* HostButtons(ui::Form* form, QPushButton** help, QPushButton** close) {
    *help = new QPushButton(QStringLiteral("Help"), form);
    (*help)->setObjectName(QStringLiteral("BHelp"));
    (*help)->setToolTip(QStringLiteral("Help informatie"));
    QObject::connect(*help, &QPushButton::clicked, form, [] {
        if (FHelp) FHelp->ShowHelp(kHelpTopic);
    });
    *close = new QPushButton(QStringLiteral("Sluiten"), form);
    (*close)->setObjectName(QStringLiteral("BSluiten"));
    // Setting a modal result ends the ShowModal in Start, which then deactivates the frame. Hiding
    // the window by another route would have to lead back there too.
    QObject::connect(*close, &QPushButton::clicked, form, [form] { form->SetModalResult(ui::mrCancel); });
    // Created without a parent; the caller's addLayout takes ownership.
    auto* row = new QHBoxLayout;
    row->addWidget(*help);
    row->addStretch();
    row->addWidget(*close);
    return row;
}

}  // namespace

// --- TFEditFunctie -------------------------------------------------------------------------------

TFEditFunctie::TFEditFunctie(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditFunctie"));
    setWindowTitle(QStringLiteral("Functie"));
    // Binds each edit to DS by field name. DS has no dataset yet at this point; Edit attaches one
    // for each run of the dialog.
    auto edit = [this](const char* name, const char* field) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    ENr = edit("ENr", "Nr");
    ENr->setMaximumWidth(80);
    EFunctie = edit("EFunctie", "Functie");
    EFunctie->setMinimumWidth(300);
    EIntFunctie = edit("EIntFunctie", "IntFunctie");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Volgnr.:"), ENr);
    form->addRow(QStringLiteral("Externe functienaam:"), EFunctie);
    form->addRow(QStringLiteral("Interne functienaam:"), EIntFunctie);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    // Enter in the external name accepts; elsewhere it moves on.
    SetLastControl(EFunctie);
}

// The new row goes through the same Edit as an existing one, called back from InsertRow, so the
// name check and the way of posting are the same for both.
bool TFEditFunctie::Insert(db::Dataset& Q) {
    Accept = false;
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q); });
}

// Runs the dialog on Q's current row and returns whether it was accepted. Returns false without
// showing anything when Q is closed or empty. Exceptions are not caught here; the frame's click
// handlers log them.
bool TFEditFunctie::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // A local object, so that it lasts through ShowModal and the post or cancel below.
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (Accept) {
        // CanAccept has normally posted the row already. The edit-mode test avoids a second post
        // and still stores a row that was left in edit mode.
        if (Q.InEditMode()) Q.Post();
    } else if (Q.InEditMode()) {
        Q.Cancel();
    }
    return Accept;
}

// Refuses an external name that is empty or only blanks: "   " trims to nothing, gives the message
// and puts the focus back on the field. Only Functie is checked here; the number and internal name
// may stay empty as far as this method goes. Without a dataset there is nothing to store and the
// dialog may close.
bool TFEditFunctie::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (q && q->FieldByName(QStringLiteral("Functie")).AsString().trimmed().isEmpty()) {
        FMess->Message(NameRequired, 0);
        EFunctie->setFocus();
        return false;
    }
    // Stored here, so a refusal keeps the window open with what was typed.
    return !q || editdlg::PostKeepingInput(*q);
}

// Asks and deletes the current row, without looking whether employees still have the function.
// TFrFuncties::DeleteClick makes that check first, so a new caller must do the same.
bool TFEditFunctie::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Functie verwijderen?"))) return false;
    Q.Delete();
    return true;
}

// --- TFrFuncties ---------------------------------------------------------------------------------

TFrFuncties::TFrFuncties(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrFuncties"));
    QFuncties = new db::Query(this);
    QFuncties->setObjectName(QStringLiteral("QFuncties"));
    // The select adds the calculated Profiel column, so the query is told which table its edits go
    // to and that Ident identifies the row.
    QFuncties->SetUpdateTable(QStringLiteral("enum_functies"));
    QFuncties->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QFuncties);

    FrSearch1 = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("nr"), QString(), 40, Qt::AlignRight | Qt::AlignVCenter);
    Grid->AddColumn(QStringLiteral("IntFunctie"), QStringLiteral("Interne functienaam"), 220);
    Grid->AddColumn(QStringLiteral("Functie"), QStringLiteral("Externe functienaam"), 220);
    Grid->AddColumn(QStringLiteral("Profiel"), QStringLiteral("Functieprofiel"), 90, Qt::AlignCenter);
    FrSearch1->AttachGrid(Grid);

    PopupMenu = new QMenu(this);
    ActInsert = PopupMenu->addAction(QStringLiteral("Functie toevoegen"), this, &TFrFuncties::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Functie gegevens wijzigen"), this, &TFrFuncties::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Functie verwijderen"), this, [this] { DeleteClick(); });
    PopupMenu->addSeparator();
    ActProfielAdd = PopupMenu->addAction(QStringLiteral("Functieprofiel toevoegen"), this, [this] { ProfielAddClick(); });
    ActProfielOpen =
        PopupMenu->addAction(QStringLiteral("Functieprofiel openen / wijzigen"), this, &TFrFuncties::ProfielOpenClick);
    // The menu is adapted each time it opens, because the current row may have changed since the
    // last time.
    connect(PopupMenu, &QMenu::aboutToShow, this, &TFrFuncties::UpdateMenu);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the grid, Qt reports the position in viewport coordinates. Mapping
    // from the grid itself would shift the menu by the height of the header.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    // Held in a replaceable function, so the file choice can be supplied without a dialog.
    // ProfielAddClick treats an unset function or an empty result as cancelled.
    ChooseFile = [this] { return ui::GetOpenFileName(this, QStringLiteral("Functieprofiel")); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch1);
    layout->addWidget(Grid, 1);
}

// One dialog serves every functions frame. It is created at first use without a parent, so it does
// not disappear with the frame that happened to create it.
TFEditFunctie* TFrFuncties::Editor() {
    if (!FEditFunctie) FEditFunctie = new TFEditFunctie;
    return FEditFunctie;
}

// Gives the query its connection, which it needs before OnActivate loads the list; Start therefore
// calls Init before the first Activate.
void TFrFuncties::OnInit() {
    if (FData) QFuncties->SetConnection(&FData->DBConnection);
}

// Activation loads the list afresh. Deactivation stops the search before closing the query that
// the searched grid shows. Without FData neither happens.
void TFrFuncties::OnActivate(bool active) {
    if (!FData) return;
    if (active) {
        FData->SetSQL(*QFuncties, kFunctiesListSql);
        return;
    }
    FrSearch1->Stop();
    QFuncties->Close();
    // Employee forms choose from the shared list: open it when closed, and let it see the changes.
    TFData::ReFresh(*FData->QEnum_Functies);
}

// Only the open item depends on a profile being present. The add item stays visible, since
// ProfielAddClick also replaces an existing profile.
void TFrFuncties::UpdateMenu() {
    const bool hasProfile = QFuncties->Active() && !QFuncties->IsEmpty() &&
                            QFuncties->FieldByName(QStringLiteral("Doc_Id")).AsInteger() > 0;
    ActProfielOpen->setVisible(hasProfile);
}

// The search is stopped while the row is inserted and restarted on Ident afterwards. Restart and
// refresh stand after the catch, so they also run when the insert fails.
void TFrFuncties::InsertClick() {
    if (!QFuncties->Active()) return;
    FrSearch1->Stop();
    try {
        Editor()->Insert(*QFuncties);
    } catch (const std::exception& e) {
        FunctiesLogError("TFrFuncties.InsertClick", e);
    }
    FrSearch1->ReStart(QStringLiteral("Ident"));
    TFData::ReFresh(*QFuncties);
}

void TFrFuncties::EditClick() {
    if (!QFuncties->Active()) return;
    try {
        Editor()->Edit(*QFuncties);
    } catch (const std::exception& e) {
        FunctiesLogError("TFrFuncties.EditClick", e);
    }
    TFData::ReFresh(*QFuncties);
}

// Deletes the current function only after a successful count shows that no employee has it. One
// employee is enough to refuse, and a failed count also returns false, so a database error never
// leads to a delete.
bool TFrFuncties::DeleteClick() {
    if (!FData || !QFuncties->Active() || QFuncties->IsEmpty()) return false;
    const int id = QFuncties->FieldByName(QStringLiteral("Ident")).AsInteger();
    // This query object is shared through FData and used by other methods here as well. The count
    // is copied out and the query closed before anything else runs.
    db::Query& q = *FData->Query;
    // Archived employees count too: their records still name the function.
    if (!FData->SetSQL(q, QStringLiteral("Select count(*) n from medewerkers where Functie = :Id"),
                       {{QStringLiteral("Id"), id}}))
        return false;
    const int users = q.FieldByName(QStringLiteral("n")).AsInteger();
    q.Close();
    if (users > 0) {
        FMess->Message(InUseText, 3);
        return false;
    }
    try {
        return Editor()->Delete(*QFuncties);
    } catch (const std::exception& e) {
        FunctiesLogError("TFrFuncties.DeleteClick", e);
        return false;
    }
}

// Adds or replaces the profile in a fixed order: copy the new file, write the rows in one
// transaction, then delete the file that is no longer needed. That is the old file after a commit
// and the new one after a failure, so Doc_Id is not left pointing at a row whose file this method
// removed.
bool TFrFuncties::ProfielAddClick() {
    if (!FData || !QFuncties->Active() || QFuncties->IsEmpty()) return false;
    const int funcId = QFuncties->FieldByName(QStringLiteral("Ident")).AsInteger();
    const int oldDoc = QFuncties->FieldByName(QStringLiteral("Doc_Id")).AsInteger();
    const QString local = ChooseFile ? ChooseFile() : QString();
    if (local.isEmpty() || !QFileInfo(local).isFile()) return false;

    const QFileInfo info(local);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // For function 7 and "plan.v2.docx" this gives "Alg_7_", seventeen digits of date and time to
    // the millisecond, and ".docx"; only the last suffix is kept. The time part gives a
    // replacement a different name from the old file, which has to survive until the commit.
    const QString bestand = QStringLiteral("Alg_%1_%2%3")
                                .arg(funcId)
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")), suffix);
    if (!TFCvsComProc::CopyFtpDoc(local, bestand)) return false;

    // The old profile's file, to delete once the new row is committed.
    QString oldBestand;
    // The old file name must be read now, because the transaction below deletes the row that holds
    // it. If nothing is found, oldBestand stays empty and no old file is deleted later.
    if (oldDoc > 0 && FData->SetSQL(*FData->Query, QStringLiteral("Select Bestand from documenten where Ident = :Id "
                                                                  "and MasterType = 6"),
                                    {{QStringLiteral("Id"), oldDoc}})) {
        if (!FData->Query->IsEmpty()) oldBestand = FData->Query->FieldByName(QStringLiteral("Bestand")).AsString();
        FData->Query->Close();
    }

    // Remembered so that a failure counted anywhere during the transaction blocks the commit, even
    // if the individual calls report success.
    const int fails = FData->FailCount();
    bool stored = false;
    try {
        db::Transaction t(FData->DBConnection);
        const qint64 key = TFSettings::TakeDocKey(*FData);
        // For these documents Client_Id holds the function's Ident. MasterType 6 must match the
        // filter used to look up and delete the old profile. Medw_Id becomes 0 when no user is
        // logged in.
        if (FData->WriteQuery(
                QStringLiteral("Insert into documenten (Ident, Client_Id, Datum, Medw_Id, MasterType, MasterId, Cat, "
                               "Source, Detail, DocName, Bestand) values (:Ident, :Func, :Datum, :Medw, 6, 0, 0, 0, 0, "
                               ":DocName, :Bestand)"),
                {{QStringLiteral("Ident"), key},
                 {QStringLiteral("Func"), funcId},
                 {QStringLiteral("Datum"), QDate::currentDate()},
                 {QStringLiteral("Medw"), FUser ? FUser->Ident() : 0},
                 {QStringLiteral("DocName"), info.fileName()},
                 {QStringLiteral("Bestand"), bestand}})) {
            const int newDoc = FData->GetLastIdent();
            // The steps run left to right and stop at the first failure. With old document 12 and
            // new document 40, the function is first pointed at 40 and then row 12 is deleted;
            // with no old document the delete is skipped.
            if (newDoc > 0 &&
                FData->WriteQuery(QStringLiteral("Update enum_functies set Doc_Id = :Doc where Ident = :Id"),
                                  {{QStringLiteral("Doc"), newDoc}, {QStringLiteral("Id"), funcId}}) &&
                (oldDoc <= 0 || FData->WriteQuery(QStringLiteral("Delete from documenten where Ident = :Id and "
                                                                 "MasterType = 6"),
                                                  {{QStringLiteral("Id"), oldDoc}})) &&
                FData->FailCount() == fails) {
                t.Commit();
                // Set after Commit, so a commit that throws leaves it false and the new file is
                // removed below.
                stored = true;
            }
        }
    } catch (const std::exception& e) {
        FunctiesLogError("TFrFuncties.ProfielAddClick", e);
        stored = false;
    }
    if (stored) {
        if (!oldBestand.isEmpty()) TFCvsComProc::DeleteFtpDoc(oldBestand);
    } else {
        // The row never came: the uploaded file would be an orphan.
        TFCvsComProc::DeleteFtpDoc(bestand);
    }
    TFData::ReFresh(*QFuncties);
    // The refresh may move the current row, so the function is looked up again by its Ident, on
    // failure as well as success.
    QFuncties->Locate(QStringLiteral("Ident"), funcId);
    return stored;
}

// Opens the profile of the current function. Doc_Id 0, a missing documenten row and an empty file
// name all leave bestand empty and end in the same message.
void TFrFuncties::ProfielOpenClick() {
    if (!FData || !QFuncties->Active() || QFuncties->IsEmpty()) return;
    const int docId = QFuncties->FieldByName(QStringLiteral("Doc_Id")).AsInteger();
    QString bestand, docName;
    if (docId > 0 && FData->SetSQL(*FData->Query, QStringLiteral("Select Bestand, DocName from documenten where "
                                                                 "Ident = :Id"),
                                   {{QStringLiteral("Id"), docId}})) {
        if (!FData->Query->IsEmpty()) {
            bestand = FData->Query->FieldByName(QStringLiteral("Bestand")).AsString();
            docName = FData->Query->FieldByName(QStringLiteral("DocName")).AsString();
        }
        FData->Query->Close();
    }
    if (bestand.isEmpty()) {
        FMess->Message(NoProfileText, 3);
        return;
    }
    TFCvsComProc::OpenFtpDocRW(bestand, docName);
}

// --- TFFuncties and TFTeams ----------------------------------------------------------------------

TFFuncties::TFFuncties(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFFuncties"));
    setWindowTitle(QStringLiteral("Functies"));
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(HostButtons(this, &BHelp, &BSluiten));
    SetEnterNavigation(false);
}

// The frame is built at the first Start and kept for later ones, so Init runs once while the list
// is reloaded at each opening. Every Activate(true) needs its Activate(false) after the modal
// loop, or the query stays open and the shared list is not refreshed.
void TFFuncties::Start() {
    if (!FrFuncties) {
        FrFuncties = new TFrFuncties(this);
        // The cast relies on the constructor having installed a QVBoxLayout. Index 0 puts the
        // frame above the button row that is already there, and stretch 1 gives it the spare
        // height.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, FrFuncties, 1);
        FrFuncties->Init();
    }
    FrFuncties->Activate(true);
    ShowModal();
    FrFuncties->Activate(false);
}

TFTeams::TFTeams(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFTeams"));
    setWindowTitle(QStringLiteral("Teams"));
    resize(860, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(HostButtons(this, &BHelp, &BSluiten));
    SetEnterNavigation(false);
}

// Follows the same order as TFFuncties::Start: create and Init once, then activate, show and
// deactivate at each opening.
void TFTeams::Start() {
    if (!FrTeams) {
        FrTeams = new TFrTeams(this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, FrTeams, 1);
        FrTeams->Init();
    }
    FrTeams->Activate(true);
    ShowModal();
    FrTeams->Activate(false);
}
