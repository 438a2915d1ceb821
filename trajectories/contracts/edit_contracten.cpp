// TFEditContracten and TFEditWerkafspr: the two editors of contract management.
#include "trajectories/contracts/edit_contracten.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "core/ui/edit_common.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "trajectories/contracts/contract_rules.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFEditContracten* FEditContracten = nullptr;
TFEditWerkafspr* FEditWerkafspr = nullptr;

namespace {

db::Field& ContractF(db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)); }

// Makes one data-bound control. The name is the Qt object name, the field the column it shows; ds
// has no dataset yet when the constructors call this, because Edit attaches one for each session.
template <class Edit>
Edit* ContractControl(QWidget* parent, db::DataSource* ds, const char* name, const char* field) {
    auto* e = new Edit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(field));
    return e;
}

// The accepted edit stored and the list read again on the same row; otherwise undone.
bool ContractFinishEdit(db::Dataset& Q, bool accepted) {
    // The dialog may close with the dataset no longer in edit mode, so Cancel is called only when
    // there is something to undo.
    if (!accepted) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // When the save fails the list is not read again and the caller gets false.
    if (Q.InEditMode() && !editdlg::Save(Q)) return false;
    // Reading again matters even for a plain change: the server sorts the rows, and it computes
    // GereedStr in the agreements query.
    TFData::ReFresh(Q);
    return true;
}

}  // namespace

TFEditContracten::TFEditContracten(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditContracten"));
    setWindowTitle(QStringLiteral("Contracten"));
    EOpdrachtgever = ContractControl<ui::DBEdit>(this, &DS, "EOpdrachtgever", "Opdrachtgever");
    EContract = ContractControl<ui::DBEdit>(this, &DS, "EContract", "Contract");
    EStartdatum = ContractControl<ui::DBDateEdit>(this, &DS, "EStartdatum", "Startdatum");
    EEinddatum = ContractControl<ui::DBDateEdit>(this, &DS, "EEinddatum", "Einddatum");
    EOpdrachtgever->setMinimumWidth(320);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Contractant:"), this), 0, 0);
    grid->addWidget(EOpdrachtgever, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contract:"), this), 1, 0);
    grid->addWidget(EContract, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Startdatum:"), this), 2, 0);
    grid->addWidget(EStartdatum, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Einddatum:"), this), 3, 0);
    grid->addWidget(EEinddatum, 3, 1);
    auto* layout = new QVBoxLayout(this);
    // The window takes the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EOpdrachtgever);
    SetLastControl(EEinddatum);
}

// Resets Accept first, so that an early return does not leave the answer of an earlier session
// standing. InsertRow gets two callbacks: one fills the defaults of the new row, the other runs
// Edit on it, so adding and changing share the same dialog and the same ending.
bool TFEditContracten::Insert(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active()) return false;
    return editdlg::InsertRow(
        Q,
        [](db::Dataset& q) {
            // This is the workstation's date, while the lists compare with the server's curdate().
            // One value serves both fields, so a start on 15 January gives an end on 15 July.
            const QDate today = QDate::currentDate();
            ContractF(q, "Startdatum").SetAsDate(today);
            ContractF(q, "Einddatum").SetAsDate(contracts::NewEndDate(today));
        },
        [&] { return Edit(Q); });
}

// Opens the row for editing, blocks in the modal dialog and then stores or undoes according to
// Accept.
bool TFEditContracten::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // A local object, so the link between DS and Q lasts until the function returns, past the save
    // or cancel below.
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    return ContractFinishEdit(Q, Accept);
}

// Works on the current row without opening the editor form. The database work is in
// contracts::DeleteContract; this method adds the question, the progress window and the message on
// failure.
bool TFEditContracten::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(DeleteQuestion)) return false;
    const int id = ContractF(Q, "Ident").AsInteger();
    // Count is the number of documents, and Step follows once for each. Both callbacks do nothing
    // when there is no progress window.
    const bool done = contracts::DeleteContract(
        id, [](int count) { if (FProgress) FProgress->Start(count); },
        [] { if (FProgress) FProgress->Step(); });
    // Stopped before the result is looked at, so the progress window also ends when the deletion
    // was refused, and before the message appears.
    if (FProgress) FProgress->Stop();
    if (!done) {
        FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    TFData::ReFresh(Q);
    return true;
}

TFEditWerkafspr::TFEditWerkafspr(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditWerkafspr"));
    setWindowTitle(QStringLiteral("Werkafspraak"));
    EDatum = ContractControl<ui::DBDateEdit>(this, &DS, "EDatum", "Datum");
    EOmschrijving = ContractControl<ui::DBEdit>(this, &DS, "EOmschrijving", "Omschrijving");
    EOmschrijving->setMinimumWidth(320);
    cbGereed = new QCheckBox(QStringLiteral("Gereed: "), this);
    cbGereed->setObjectName(QStringLiteral("cbGereed"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Omschrijving:"), this), 0, 0);
    grid->addWidget(EOmschrijving, 0, 1);
    grid->addWidget(cbGereed, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), this), 2, 0);
    grid->addWidget(EDatum, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EOmschrijving);
    SetLastControl(EDatum);
}

// The caller passes the key of the contract, which is written into the new row as its link to that
// contract. Zero or less means there is no contract to attach to, and nothing is inserted.
bool TFEditWerkafspr::Insert(db::Dataset& Q, int ContractId) {
    Accept = false;
    if (!Q.Active() || ContractId <= 0) return false;
    return editdlg::InsertRow(
        Q,
        [ContractId](db::Dataset& q) {
            ContractF(q, "Contract_Id").SetAsInteger(ContractId);
            ContractF(q, "Datum").SetAsDate(QDate::currentDate());
            // A new agreement starts as open, which the list shows as '---'.
            ContractF(q, "Gereed").SetAsInteger(0);
        },
        [&] { return Edit(Q); });
}

bool TFEditWerkafspr::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    // The check box is not bound to DS like the other two controls, so its state is copied by
    // hand: from the field here, back into it after the dialog. Any value other than 0 shows as
    // checked.
    cbGereed->setChecked(ContractF(Q, "Gereed").AsInteger() != 0);
    Q.Edit();
    ShowModal();
    // Must come before ContractFinishEdit, which stores the row; set later, the flag would miss
    // that save. An accepted edit writes 1 or 0, whatever non-zero value was there before.
    if (Accept && Q.InEditMode()) ContractF(Q, "Gereed").SetAsInteger(cbGereed->isChecked() ? 1 : 0);
    return ContractFinishEdit(Q, Accept);
}
