// TFEditHist: writes history lines of clients and employees, and edits a line of a history list.
#include "core/ui/edit_hist.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/notes.h"
#include "core/data/user.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

// Keeps history lines in two ways: InsertItem writes a line straight through the data module's
// update query without a dialog, while Insert and Edit work on a dataset the caller has open.
// Insert fills in the subject, date and category and then runs Edit, which attaches DS, shows the
// dialog and saves or cancels. While the dialog is open, a double click in the remark field leads
// through eventFilter to the large text editor, which shares the same DS and row.
TFEditHist* FEditHist = nullptr;

TFEditHist::TFEditHist(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditHist"));
    setWindowTitle(QStringLiteral("Gebeurtenis"));

    LDatum = new QLabel(QStringLiteral("Datum:"), this);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    EDatum->setMaximumWidth(130);
    LDatum->setBuddy(EDatum);

    LOms = new QLabel(QStringLiteral("Gebeurtenis:"), this);
    EOms = new ui::DBEdit(this);
    EOms->setObjectName(QStringLiteral("EOms"));
    EOms->SetDataSource(&DS);
    EOms->SetDataField(QStringLiteral("Omschrijving"));
    LOms->setBuddy(EOms);

    LOpmerking = new QLabel(QStringLiteral("Opmerking:"), this);
    MOpmerking = new ui::DBMemo(this);
    MOpmerking->setObjectName(QStringLiteral("MOpmerking"));
    MOpmerking->SetDataSource(&DS);
    MOpmerking->SetDataField(QStringLiteral("Opmerking"));
    MOpmerking->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    MOpmerking->setTabChangesFocus(true);
    // The filter sits on the viewport because in a scrolling text widget the mouse events arrive
    // there and not at the widget itself.
    MOpmerking->viewport()->installEventFilter(this);
    LOpmerking->setBuddy(MOpmerking);

    auto* grid = new QGridLayout;
    grid->addWidget(LDatum, 0, 0);
    grid->addWidget(EDatum, 0, 1, Qt::AlignLeft);
    grid->addWidget(LOms, 1, 0);
    grid->addWidget(EOms, 1, 1);
    grid->addWidget(LOpmerking, 2, 0, Qt::AlignTop);
    grid->addWidget(MOpmerking, 2, 1);
    grid->setRowStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // Typing starts at the description: a row from Insert already has today's date.
    SetFirstControl(EOms);
    resize(520, 300);
}

bool TFEditHist::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MOpmerking->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !MOpmerking->isReadOnly()) {
        OpenLargeEditor();
        // Returning true consumes the double click, so the memo does not also select the word
        // under the mouse.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void TFEditHist::OpenLargeEditor() {
    if (!FEditMemo || !DS.DataSet()) return;
    // Text typed in the memo must be in the field before the large editor opens on that field,
    // otherwise it would start from the older text.
    MOpmerking->CommitEdit();
    FEditMemo->EditDSField(&DS, QStringLiteral("Opmerking"), QStringLiteral("Opmerking"));
    // The large editor posts the row; this dialog keeps editing it.
    if (!DS.DataSet()->InEditMode()) DS.DataSet()->Edit();
}

bool TFEditHist::InsertItem(int Ident, THistType HistType, const QDateTime& Datum, const QString& Oms, int Cat,
                            const QString& Opmerking) {
    if (!FData) return false;
    // Hist_InsItem leaves the outcome to the data module's log: compare its failure count.
    const int failsBefore = FData->FailCount();
    // Without a logged-in user the line is recorded under user 0.
    const bool ok = TFBGProcs::Hist_InsItem(*FData->UpdQuery, Ident, FUser ? FUser->Ident() : 0, HistType, Datum,
                                            notetext::FitText(Oms, notetext::kTextBytes, notetext::kTextBytes), Cat,
                                            notetext::FitText(Opmerking, notetext::kTextBytes, notetext::kTextBytes));
    // Both tests are needed, because a logged failure need not show in ok. With a count of 4
    // before and 5 after, the result is false even when ok is true.
    return ok && FData->FailCount() == failsBefore;
}

bool TFEditHist::Insert(db::Dataset& Q, int Ident, THistType HistType) {
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& d) {
            // Only HisMedw selects the employee column; any other type puts Ident in Client_Id.
            d.FieldByName(HistType == HisMedw ? QStringLiteral("Mw_Id") : QStringLiteral("Client_Id"))
                .SetAsInteger(Ident);
            d.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate());
            d.FieldByName(QStringLiteral("Cat")).SetAsInteger(CatHandmatig);
        },
        [&] { return Edit(Q); });
}

bool TFEditHist::Edit(db::Dataset& Q) {
    Accept = false;
    if (Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (!Accept) {
        // The row may have left edit mode while the dialog was open, so this is checked before
        // cancelling.
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    return editdlg::Save(Q);
}

bool TFEditHist::Delete(db::Dataset& Q) {
    if (Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Gebeurtenis verwijderen?"))) return false;
    return editdlg::Remove(Q);
}
