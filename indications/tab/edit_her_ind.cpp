// TFEditHerInd: requests or withdraws a re-indication on a client's service row.
#include "indications/tab/edit_her_ind.h"

#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "indications/tab/ind_common.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Runs a modal dialog on the caller's service row to request or withdraw a re-indication. Edit
// attaches the row to DS, so the bound fields change it directly, while the check box is loaded
// and stored by hand. After acceptance Store compares the box with the row's Herindicatie to
// decide whether history and a notification are due, and Edit posts the result. Store reads ZP,
// zpStr, clName and EndDate as Edit set them, so a separate call needs them filled first.
TFEditHerInd* FEditHerInd = nullptr;

TFEditHerInd::TFEditHerInd(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditHerInd"));
    setWindowTitle(QStringLiteral("Herindicatie aanvraag"));
    cbHerindicatie = new QCheckBox(QStringLiteral("Herindicatie aangevraagd:"), this);
    cbHerindicatie->setObjectName(QStringLiteral("cbHerindicatie"));
    cbHerindicatie->setLayoutDirection(Qt::RightToLeft);
    EDateAanvraag = new ui::DBDateEdit(this);
    EDateAanvraag->setObjectName(QStringLiteral("EDateAanvraag"));
    EDateAanvraag->SetDataSource(&DS);
    EDateAanvraag->SetDataField(QStringLiteral("DateAanvraag"));
    EDateGesprek = new ui::DBDateEdit(this);
    EDateGesprek->setObjectName(QStringLiteral("EDateGesprek"));
    EDateGesprek->SetDataSource(&DS);
    EDateGesprek->SetDataField(QStringLiteral("DateHerIndGesprek"));
    EConsulent = new ui::DBEdit(this);
    EConsulent->setObjectName(QStringLiteral("EConsulent"));
    EConsulent->SetDataSource(&DS);
    EConsulent->SetDataField(QStringLiteral("HerIndConsulent"));
    MOnderbouwing = new ui::DBMemo(this);
    MOnderbouwing->setObjectName(QStringLiteral("MOnderbouwing"));
    MOnderbouwing->SetDataSource(&DS);
    MOnderbouwing->SetDataField(QStringLiteral("HerIndToezegging"));
    MOnderbouwing->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // Mouse events of a scrolling text field arrive at its viewport, so a filter on the memo
    // itself would miss the double-click.
    MOnderbouwing->viewport()->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(cbHerindicatie, 0, 0);
    grid->addWidget(EDateAanvraag, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum herindicatiegesprek:"), this), 1, 0);
    grid->addWidget(EDateGesprek, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Aanvraag is aangenomen door:"), this), 2, 0);
    grid->addWidget(EConsulent, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Onderbouwing:"), this), 3, 0, 1, 2);
    grid->addWidget(MOnderbouwing, 4, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(cbHerindicatie);
    resize(460, 360);
}

// DS is a member and is destroyed before the base class deletes the bound child controls.
// Detaching first lets go of the dataset while both still exist.
TFEditHerInd::~TFEditHerInd() { DS.SetDataSet(nullptr); }

// An unticked box asks for confirmation, because accepting it withdraws a request that the row may
// hold. Only the answer 6 goes on.
bool TFEditHerInd::CanAccept() {
    if (cbHerindicatie->isChecked()) return true;
    return FMess->Message(QStringLiteral("Herindicatie aangevraagd is niet geselecteerd. Wil je toch doorgaan?"), 0, 1) == 6;
}

bool TFEditHerInd::eventFilter(QObject* watched, QEvent* event) {
    // Without a dataset no row is bound and there is nothing to edit, so the event takes its
    // normal course.
    if (watched == MOnderbouwing->viewport() && event->type() == QEvent::MouseButtonDblClick && DS.DataSet()) {
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(&DS, QStringLiteral("HerIndToezegging"), QStringLiteral("Onderbouwing"));
        // The row may have left edit mode in the text editor; the other bound fields and the later
        // store need it back.
        if (!DS.DataSet()->InEditMode()) DS.DataSet()->Edit();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

bool TFEditHerInd::Edit(db::Dataset& Q, const QDate& EndDate_, int ZP_, const QString& clName_) {
    // The form is reused, so an earlier acceptance must not linger when the call returns early on
    // a closed or empty dataset.
    Accept = false;
    EndDate = EndDate_;
    ZP = ZP_;
    clName = clName_;
    zpStr = indtab::ZpStr(ZP);
    if (!Q.Active() || Q.IsEmpty()) return false;
    {
        editdlg::Attach attach(DS, Q);
        // Posting the caller's pending changes first gives the dialog an edit of its own, so the
        // Cancel below undoes only what was done in the dialog.
        if (Q.InEditMode()) Q.Post();
        Q.Edit();
        // The box is not bound to the field, so ticking it leaves Herindicatie unchanged. Store
        // depends on that to tell a new request from a standing one.
        cbHerindicatie->setChecked(Q.FieldByName(QStringLiteral("Herindicatie")).AsInteger() == 1);
        ShowModal();
        if (Accept) {
            Store(Q, cbHerindicatie->isChecked());
            if (Q.InEditMode()) Q.Post();
        } else {
            Q.Cancel();
        }
    }
    // Post and Cancel both end the edit mode that the caller expects to find again. It is restored
    // only after the inner block has ended the attachment.
    Q.Edit();
    return Accept;
}

// Does nothing itself when the box is off and Herindicatie is not 1; changes made in the bound
// fields are still posted by Edit.
void TFEditHerInd::Store(db::Dataset& Q, bool Requested) {
    if (!Q.InEditMode()) Q.Edit();
    const int clientId = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    db::Field& herInd = Q.FieldByName(QStringLiteral("Herindicatie"));
    if (Requested) {
        // Only the change to 1 is reported. Accepting again with the box still ticked writes no
        // second history line or notification.
        if (herInd.AsInteger() != 1) {
            const QDate gesprek = Q.FieldByName(QStringLiteral("DateHerIndGesprek")).AsDate();
            const QString remark =
                gesprek.isValid() && gesprek != db::NoDate()
                    ? QStringLiteral("Herindicatiegesprek: Het herindicatiegesprek is gepland voor ") +
                          gesprek.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('.')
                    : QStringLiteral("Herindicatiegesprek: Herindicatiegesprek is nog niet gepland.");
            indtab::Hist(clientId, zpStr + QStringLiteral(" herindicatie aangevraagd."), ZP, remark);
            QDate aanvraag = Q.FieldByName(QStringLiteral("DateAanvraag")).AsDate();
            // An invalid date is replaced by the program's empty date, so the notification gets a
            // defined moment at midnight.
            if (!aanvraag.isValid()) aanvraag = db::NoDate();
            indtab::Melding(ZP, ZP == 0 ? 29 : 34, clientId, Q.FieldByName(QStringLiteral("Ident")).AsInteger(),
                            QDateTime(aanvraag, QTime(0, 0)),
                            QStringLiteral("Herindicatie: ") + zpStr + QStringLiteral(" herindicatie voor client ") +
                                clName + QStringLiteral(" aangevraagd."));
        }
        herInd.SetAsInteger(1);
        // Stands outside the test above, so it also applies to a request that was already there.
        // An end date of today counts as reached, and so does an invalid one, which QDate orders
        // before each valid date.
        if (QDate::currentDate() >= EndDate) Q.FieldByName(QStringLiteral("Status")).SetAsInteger(1);
    } else if (herInd.AsInteger() == 1) {
        // The history line has to come before the clearing below, as it keeps the reasoning from
        // HerIndToezegging that is then wiped from the row.
        indtab::Hist(clientId, zpStr + QStringLiteral(" herindicatie uitgezet."), ZP,
                     Q.FieldByName(QStringLiteral("HerIndToezegging")).AsString());
        Q.FieldByName(QStringLiteral("HerIndToezegging")).SetAsString(QString());
        Q.FieldByName(QStringLiteral("HerIndConsulent")).SetAsString(QString());
        // DateHerInd is cleared as well, although this dialog has no field for it.
        for (const char* f : {"DateAanvraag", "DateHerInd", "DateHerIndGesprek"})
            Q.FieldByName(QLatin1String(f)).SetAsDate(db::NoDate());
        herInd.SetAsInteger(0);
        Q.FieldByName(QStringLiteral("Status")).SetAsInteger(3);
    }
}
