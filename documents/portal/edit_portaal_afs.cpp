// TFEditPortaalAfs: a client's portal appointment: editing, creating, removing.
#include "documents/portal/edit_portaal_afs.h"

#include "core/data/data_module.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TFEditPortaalAfs* FEditPortaalAfs = nullptr;

TFEditPortaalAfs::TFEditPortaalAfs(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPortaalAfs"));
    setWindowTitle(QStringLiteral("Wijzig afspraak"));
    resize(560, 340);
    EVan = new QDateTimeEdit(this);
    EVan->setObjectName(QStringLiteral("EVan"));
    EVan->setDisplayFormat(QStringLiteral("dd-MM-yyyy HH:mm"));
    EVan->setCalendarPopup(true);
    ETot = new QTimeEdit(this);
    ETot->setObjectName(QStringLiteral("ETot"));
    ETot->setDisplayFormat(QStringLiteral("HH:mm"));
    EOms = new ui::DBEdit(this);
    EOms->setObjectName(QStringLiteral("EOms"));
    EOms->SetDataSource(&DS);
    EOms->SetDataField(QStringLiteral("Oms"));
    ELocatie = new ui::DBEdit(this);
    ELocatie->setObjectName(QStringLiteral("ELocatie"));
    ELocatie->SetDataSource(&DS);
    ELocatie->SetDataField(QStringLiteral("Locatie"));
    MBeschrijving = new ui::DBMemo(this);
    MBeschrijving->setObjectName(QStringLiteral("MBeschrijving"));
    MBeschrijving->SetDataSource(&DS);
    MBeschrijving->SetDataField(QStringLiteral("Beschrijving"));
    MBeschrijving->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    MBeschrijving->viewport()->installEventFilter(this);
    new ui::SpellHighlighter(MBeschrijving->document());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Van:"), EVan);
    form->addRow(QStringLiteral("Tot:"), ETot);
    form->addRow(QStringLiteral("Omschrijving:"), EOms);
    form->addRow(QStringLiteral("Locatie:"), ELocatie);
    auto* opm = new QLabel(QStringLiteral("Opmerking:\n(niet zichtbaar in het portaal)"), this);
    form->addRow(opm, MBeschrijving);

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
    SetLastControl(EVan);
}

bool TFEditPortaalAfs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MBeschrijving->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !MBeschrijving->isReadOnly()) {
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(&DS, QStringLiteral("Beschrijving"), QStringLiteral("Opmerking"));
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

bool TFEditPortaalAfs::CanAccept() {
    if (ETot->time() >= EVan->time()) return true;
    if (FMess) FMess->Message(kEndBeforeStart, 0);
    ETot->setFocus();
    return false;
}

bool TFEditPortaalAfs::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    DS.SetDataSet(&Q);
    try {
        Q.Edit();
        const QDateTime van = Q.FieldByName(QStringLiteral("VanDate")).AsDateTime();
        const QDateTime tot = Q.FieldByName(QStringLiteral("TotDate")).AsDateTime();
        EVan->setDateTime(van.isValid() ? van : QDateTime::currentDateTime());
        ETot->setTime(tot.isValid() ? tot.time() : EVan->time());
        ShowModal();
        if (Accept) {
            // Only the time of the end is edited: its day is always the day of the start.
            const QDateTime start = EVan->dateTime();
            Q.FieldByName(QStringLiteral("VanDate")).SetValue(start);
            Q.FieldByName(QStringLiteral("TotDate")).SetValue(QDateTime(start.date(), ETot->time()));
            if (Q.InEditMode()) Q.Post();
            TFData::ReFresh(Q);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditPortaalAfs.Edit>: ") + QString::fromUtf8(e.what()));
        if (Q.InEditMode()) Q.Cancel();
        Accept = false;
    }
    DS.SetDataSet(nullptr);
    return Accept;
}

bool TFEditPortaalAfs::Insert(db::Dataset& Q, int ClientId, int AccountId) {
    if (ClientId <= 0 || AccountId <= 0) return false;
    const QDateTime now = QDateTime::currentDateTime();
    const int item = portaal::InsertShared(
        QStringLiteral("TFEditPortaalAfs.Insert"), portaal::Afspraak,
        QStringLiteral("Insert into portaal_afs (Client_Id, VanDate, TotDate) values (:C, :Van, :Tot)"),
        {{QStringLiteral("C"), ClientId}, {QStringLiteral("Van"), now}, {QStringLiteral("Tot"), now}}, ClientId,
        AccountId);
    if (item <= 0) return false;
    TFData::ReFresh(Q);
    if (!Q.Locate(QStringLiteral("Ident"), item)) return false;
    if (Edit(Q)) return true;
    if (Q.Locate(QStringLiteral("Ident"), item)) Remove(Q);
    return false;
}

bool TFEditPortaalAfs::DeleteRef(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QStringLiteral("Geselecteerde afspraak verwijderen uit dit account?"), 3, 1) != ui::mrYes)
        return false;
    const bool done = DelRef(Q);
    TFData::ReFresh(Q);
    return done;
}

bool TFEditPortaalAfs::DelRef(db::Dataset& Q) {
    return portaal::DelRowRef(QStringLiteral("TFEditPortaalAfs.DelRef"), Q, portaal::Afspraak, QStringLiteral("portaal_afs"));
}

bool TFEditPortaalAfs::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QStringLiteral("Geselecteerde afspraak verwijderen uit alle accounts?"), 3, 1) != ui::mrYes) return false;
    return Remove(Q);
}

bool TFEditPortaalAfs::Remove(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const bool done =
        portaal::DelRowItem(QStringLiteral("TFEditPortaalAfs.Delete"), Q, portaal::Afspraak, QStringLiteral("portaal_afs"));
    TFData::ReFresh(Q);
    return done;
}
