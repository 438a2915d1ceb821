// TFEditPortaalTaken: a client's portal task: editing, creating, removing.
#include "documents/portal/edit_portaal_taken.h"

#include "core/data/data_module.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"

#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFEditPortaalTaken* FEditPortaalTaken = nullptr;

TFEditPortaalTaken::TFEditPortaalTaken(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPortaalTaken"));
    setWindowTitle(QStringLiteral("Wijzig taak"));
    resize(560, 300);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    EOms = new ui::DBEdit(this);
    EOms->setObjectName(QStringLiteral("EOms"));
    EOms->SetDataSource(&DS);
    EOms->SetDataField(QStringLiteral("Oms"));
    MBeschrijving = new ui::DBMemo(this);
    MBeschrijving->setObjectName(QStringLiteral("MBeschrijving"));
    MBeschrijving->SetDataSource(&DS);
    MBeschrijving->SetDataField(QStringLiteral("Beschrijving"));
    MBeschrijving->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    MBeschrijving->viewport()->installEventFilter(this);
    new ui::SpellHighlighter(MBeschrijving->document());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum"), EDatum);
    form->addRow(QStringLiteral("Omschrijving:"), EOms);
    form->addRow(new QLabel(QStringLiteral("Notitie:\n(niet zichtbaar in het portaal)"), this), MBeschrijving);

    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EOms);
    SetLastControl(EDatum);
}

bool TFEditPortaalTaken::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MBeschrijving->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !MBeschrijving->isReadOnly()) {
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(&DS, QStringLiteral("Beschrijving"), QStringLiteral("Notitie"));
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

bool TFEditPortaalTaken::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    DS.SetDataSet(&Q);
    try {
        Q.Edit();
        ShowModal();
        if (Accept) {
            if (Q.InEditMode()) Q.Post();
            TFData::ReFresh(Q);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditPortaalTaken.Edit>: ") + QString::fromUtf8(e.what()));
        if (Q.InEditMode()) Q.Cancel();
        Accept = false;
    }
    DS.SetDataSet(nullptr);
    return Accept;
}

bool TFEditPortaalTaken::Insert(db::Dataset& Q, int ClientId, int AccountId) {
    if (ClientId <= 0 || AccountId <= 0) return false;
    const int item = portaal::InsertShared(
        QStringLiteral("TFEditPortaalTaken.Insert"), portaal::Taak,
        QStringLiteral("Insert into portaal_taken (Client_Id, Datum) values (:C, :D)"),
        {{QStringLiteral("C"), ClientId}, {QStringLiteral("D"), QDate::currentDate()}}, ClientId, AccountId);
    if (item <= 0) return false;
    TFData::ReFresh(Q);
    if (!Q.Locate(QStringLiteral("Ident"), item)) return false;
    if (Edit(Q)) return true;
    if (Q.Locate(QStringLiteral("Ident"), item)) Remove(Q);
    return false;
}

bool TFEditPortaalTaken::DeleteRef(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QStringLiteral("Geselecteerde taak verwijderen uit dit account?"), 3, 1) != ui::mrYes)
        return false;
    const bool done = DelRef(Q);
    TFData::ReFresh(Q);
    return done;
}

bool TFEditPortaalTaken::DelRef(db::Dataset& Q) {
    return portaal::DelRowRef(QStringLiteral("TFEditPortaalTaken.DelRef"), Q, portaal::Taak, QStringLiteral("portaal_taken"));
}

bool TFEditPortaalTaken::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QStringLiteral("Geselecteerde taak verwijderen uit ale accounts?"), 3, 1) != ui::mrYes) return false;
    return Remove(Q);
}

bool TFEditPortaalTaken::Remove(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const bool done =
        portaal::DelRowItem(QStringLiteral("TFEditPortaalTaken.Delete"), Q, portaal::Taak, QStringLiteral("portaal_taken"));
    TFData::ReFresh(Q);
    return done;
}
