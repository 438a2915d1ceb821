// TFEditFactReg: one invoice line by hand.
#include "invoicing/edit_fact_reg.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Lets the user add, change or delete one invoice line in the dataset the caller passes in. Insert
// and InsertItem prefill a new row and go through Edit, which runs the dialog and stores the line;
// Delete asks and skips the dialog. Edit and Delete both end in StoreWith, which joins the line
// change with the caller's extra write in one transaction. Accept tells Edit whether the dialog
// was confirmed, so it is cleared before the dialog is shown.
TFEditFactReg* FEditFactReg = nullptr;

namespace {

// The line's post (or deletion) after the write that goes with it, in one transaction.
bool StoreWith(db::Dataset& Q, const TFEditFactReg::WithLine& With, bool remove) {
    // Without an extra write there is nothing to keep together, so the ordinary store or deletion
    // does.
    if (!With.Write || !FData) return remove ? editdlg::Remove(Q) : editdlg::Save(Q);
    bool withRefused = false;
    try {
        db::Transaction transaction(FData->DBConnection);
        const int fails = FData->FailCount();
        // A statement can be refused without Write giving false, so the failure count is checked
        // too. The throw leaves the transaction uncommitted, which undoes what Write did store.
        withRefused = !With.Write() || FData->FailCount() != fails;
        if (withRefused) throw FactuurError("refused with the line");
        if (remove) Q.Delete();
        else if (Q.InEditMode()) Q.Post();
        transaction.Commit();
        FData->FlushDeferredLog();
        return true;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditFactReg.Store>: ") + QString::fromUtf8(e.what()));
        FData->FlushDeferredLog();
        // A line still in edit has not been stored and only drops its changes. After a refused
        // Write no post or deletion was tried, so no refresh is needed.
        if (Q.InEditMode()) Q.Cancel();
        // A post or deletion the rollback undid shows what is stored again.
        else if (!withRefused) Q.Refresh();
        const QString why = withRefused && With.Why ? With.Why() : QString();
        if (FMess)
            FMess->Message(withRefused ? (why.isEmpty() ? With.Refused : why) : remove ? editdlg::kNotDeleted : editdlg::kNotSaved,
                           1);
        return false;
    }
}

}  // namespace

TFEditFactReg::TFEditFactReg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditFactReg"));
    setWindowTitle(QStringLiteral("Factuurregel"));
    EVlgNr = editdlg::BoundEdit(this, &DS, "EVlgNr", QStringLiteral("VlgNr"));
    EVlgNr->setMaximumWidth(80);
    MOms = editdlg::BoundMemo(this, &DS, "MOms", QStringLiteral("Omschrijving"));
    MOms->setMinimumSize(360, 80);
    OpenTextEditorOnDoubleClick(MOms, QStringLiteral("Omschrijving"));
    EAantal = editdlg::BoundEdit(this, &DS, "EAantal", QStringLiteral("Aantal"));
    EPrijs = editdlg::BoundEdit(this, &DS, "EPrijs", QStringLiteral("Prijs"));
    for (QWidget* w : {static_cast<QWidget*>(EAantal), static_cast<QWidget*>(EPrijs)}) w->setMaximumWidth(120);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(editdlg::FieldGrid(this, {{"Volgnr.:", EVlgNr}, {"Omschrijving:", MOms},
                                                 {"Aantal:", EAantal}, {"Prijs:", EPrijs}}));
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EVlgNr);
    // Enter on the price accepts, as on the accept button.
    SetLastControl(EPrijs);
}


void TFEditFactReg::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    EVlgNr->setFocus();
}

// Goes through the whole set, as the order of the lines is not relied on: 1, 5, 3 gives 6. The
// bookmark puts the caller's current line back.
int TFEditFactReg::NextVlgNr(db::Dataset& Q) {
    int highest = 0;
    if (!Q.Active() || Q.IsEmpty()) return 1;
    const db::Bookmark at = Q.GetBookmark();
    for (Q.First(); !Q.Eof(); Q.Next()) highest = std::max(highest, Q.FieldByName(QStringLiteral("VlgNr")).AsInteger());
    Q.GotoBookmark(at);
    return highest + 1;
}

bool TFEditFactReg::Insert(db::Dataset& Q, const WithLine& With) {
    Accept = false;
    // Taken before InsertRow adds the new row, which has no number yet.
    const int next = NextVlgNr(Q);
    return editdlg::InsertRow(
        Q, [next](db::Dataset& q) { q.FieldByName(QStringLiteral("VlgNr")).SetAsInteger(next); },
        [&] { return Edit(Q, With); });
}

// Requires a number, and at least one of text, quantity or price. Only a text is enough, and so is
// only a price; a blank text with quantity 0 and price 0.00 is refused.
bool TFEditFactReg::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (!q) return true;
    if (q->FieldByName(QStringLiteral("VlgNr")).IsNull()) {
        FMess->Message(kNoNumber, 1);
        EVlgNr->setFocus();
        return false;
    }
    // Empty, unreadable and zero count alike.
    auto zero = [q](const char* name) {
        const db::Field& f = q->FieldByName(QLatin1String(name));
        return f.IsNull() || db::Currency::TryFromString(f.AsString()).value_or(db::Currency()).IsZero();
    };
    if (q->FieldByName(QStringLiteral("Omschrijving")).AsString().trimmed().isEmpty() && zero("Aantal") && zero("Prijs")) {
        FMess->Message(kEmptyLine, 1);
        MOms->setFocus();
        return false;
    }
    return true;
}

// The number is the caller's, not NextVlgNr's, and the price is set as decimal text.
bool TFEditFactReg::InsertItem(db::Dataset& Q, const QString& Omschrijving, int VlgNr, db::Currency Prijs,
                               const WithLine& With) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(QStringLiteral("Omschrijving")).SetAsString(Omschrijving);
            q.FieldByName(QStringLiteral("VlgNr")).SetAsInteger(VlgNr);
            q.FieldByName(QStringLiteral("Prijs")).SetValue(Prijs.ToString(db::Currency::Decimals));
        },
        [&] { return Edit(Q, With); });
}

bool TFEditFactReg::Edit(db::Dataset& Q, const WithLine& With) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    editdlg::Attach attach(DS, Q);
    // Noted before the edit, because the refresh after storing can leave Q on another line.
    const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
    Q.Edit();
    ShowModal();
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // A refused line is told and undone; a new one is then removed again by Insert.
    if (!StoreWith(Q, With, false)) return false;
    Q.Refresh();
    if (!id.isNull()) Q.Locate(QStringLiteral("Ident"), id);
    return true;
}

// No dialog is shown beyond the question; a refusal by the extra write leaves the line in place.
bool TFEditFactReg::Delete(db::Dataset& Q, const WithLine& With) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(kDeleteQuestion)) return false;
    return StoreWith(Q, With, true);
}

// Bedrag ends up as the line's price per unit, not as its total.
void TFEditFactReg::MakeFactReg(int VlgNr, int FactId, const QString& Oms, db::Currency Aantal, db::Currency Bedrag) {
    TFEditFactuur::Instance()->FillFactReg(VlgNr, FactId, Oms, Aantal, Bedrag);
}
