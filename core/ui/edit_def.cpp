// TFEditDef: edits a definition row (nr, Oms) of the caller's list, with a soft delete.
#include "core/ui/edit_def.h"

#include "core/ui/edit_common.h"

#include "platform/ui/db_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Edits, adds and removes rows of a definition list through two data-bound fields. The three
// insert methods differ only in what they fill in on the new row; each hands editdlg::InsertRow a
// callback to Edit, so new and existing rows go through the same dialog. Edit attaches DS to the
// caller's dataset for the length of the call. Changes that succeed end with a refresh of the
// list, and Edit then returns to the row by its key.
TFEditDef* FEditDef = nullptr;

namespace {
const QString kQuestion = QStringLiteral("Definitie verwijderen?");
}

TFEditDef::TFEditDef(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDef"));
    setWindowTitle(QStringLiteral("Definitie"));
    LBegin = new QLabel(QStringLiteral("Nummer:"), this);
    LBegin->setObjectName(QStringLiteral("LBegin"));
    EBegin = new ui::DBEdit(this);
    EBegin->setObjectName(QStringLiteral("EBegin"));
    EBegin->SetDataSource(&DS);
    EBegin->SetDataField(QStringLiteral("nr"));
    EBegin->SetUpperCase(true);
    EBegin->setMaximumWidth(60);
    LEnd = new QLabel(QStringLiteral("Definitie:"), this);
    LEnd->setObjectName(QStringLiteral("LEnd"));
    EEnd = new ui::DBEdit(this);
    EEnd->setObjectName(QStringLiteral("EEnd"));
    EEnd->SetDataSource(&DS);
    EEnd->SetDataField(QStringLiteral("Oms"));
    EEnd->setMinimumWidth(360);
    LBegin->setBuddy(EBegin);
    LEnd->setBuddy(EEnd);

    auto* grid = new QGridLayout;
    grid->addWidget(LBegin, 0, 0);
    grid->addWidget(EBegin, 0, 1, Qt::AlignLeft);
    grid->addWidget(LEnd, 1, 0);
    grid->addWidget(EEnd, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

bool TFEditDef::Insert(db::Dataset& Q) {
    // Cleared here as well as in Edit, so that no earlier acceptance lingers if Edit is not
    // reached.
    Accept = false;
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q); });
}

bool TFEditDef::InsertItem(db::Dataset& Q, const QVariant& MasterId, const QString& Field) {
    Accept = false;
    // The first callback links the new row to its owner before the second opens the dialog. With
    // MasterId 12 and Field "Groep_Id", for example, the new row gets 12 in Groep_Id.
    return editdlg::InsertRow(
        Q, [&](db::Dataset& q) { q.FieldByName(Field).SetValue(MasterId); }, [&] { return Edit(Q); });
}

bool TFEditDef::InsertTraject(db::Dataset& Q, const QVariant& Traject) {
    Accept = false;
    return editdlg::InsertRow(
        Q, [&](db::Dataset& q) { q.FieldByName(QStringLiteral("Traject")).SetValue(Traject); },
        [&] { return Edit(Q); });
}

bool TFEditDef::Edit(db::Dataset& Q) {
    setWindowTitle(QStringLiteral("Definitie"));
    Accept = false;
    if (Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (Accept) {
        // Refreshing posts the edit; the list is read again and the edited row found by its key.
        db::Field* ident = Q.FindField(QStringLiteral("Ident"));
        // Read before saving and refreshing, since a refresh may leave the cursor on another row.
        // FindField may find no Ident in a list; the id is then null and the Locate below is
        // skipped.
        const QVariant id = ident && !Q.IsEmpty() ? ident->Value() : QVariant();
        // A failed save returns before the refresh, so the list is not read again in that case.
        if (!editdlg::Save(Q)) return false;
        Q.Refresh();
        if (!id.isNull()) Q.Locate(QStringLiteral("Ident"), id);
    } else {
        Q.Cancel();
    }
    return Accept;
}

bool TFEditDef::Delete(db::Dataset& Q) {
    if (Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(kQuestion)) return false;
    // Unlike SetDelete, this takes the row itself away instead of marking it. Both refresh only
    // after success, so true means that the list has been read again.
    if (!editdlg::Remove(Q)) return false;
    Q.Refresh();
    return true;
}

bool TFEditDef::SetDelete(db::Dataset& Q) {
    if (Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(kQuestion)) return false;
    Q.Edit();
    Q.FieldByName(QStringLiteral("Deleted")).SetAsInteger(1);
    if (!editdlg::Save(Q)) return false;
    Q.Refresh();
    return true;
}
