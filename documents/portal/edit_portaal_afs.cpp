// TFEditPortaalAfs: a client's portal appointment: editing, creating, removing.
#include "documents/portal/edit_portaal_afs.h"

#include "core/data/mess.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QTimeEdit>

// Lets the user create and change one appointment, on top of the dialog and removal steps
// inherited from TFEditPortaalItem. The description, location and memo are bound to the row
// through DS, while the start and end controls are not, so Load fills them and Store writes them
// back. Insert first puts the appointment and its share in the database and then hands its number
// to EditNew, so the row already exists while the dialog is open.
TFEditPortaalAfs* FEditPortaalAfs = nullptr;

// The braced list fills Kind by position, so its order must follow that struct. NewMemo has to run
// before the form rows are added, because MBeschrijving is null until then.
TFEditPortaalAfs::TFEditPortaalAfs(QWidget* parent)
    : TFEditPortaalItem({"TFEditPortaalAfs", portaal::Afspraak, "portaal_afs", "Geselecteerde afspraak verwijderen uit dit account?",
                         "Geselecteerde afspraak verwijderen uit alle accounts?", "Opmerking"},
                        parent) {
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
    NewMemo();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Van:"), EVan);
    form->addRow(QStringLiteral("Tot:"), ETot);
    form->addRow(QStringLiteral("Omschrijving:"), EOms);
    form->addRow(QStringLiteral("Locatie:"), ELocatie);
    auto* opm = new QLabel(QStringLiteral("Opmerking:\n(niet zichtbaar in het portaal)"), this);
    form->addRow(opm, MBeschrijving);

    LayOut(form);
    SetFirstControl(EOms);
    SetLastControl(EVan);
}

bool TFEditPortaalAfs::CanAccept() {
    // Comparing times alone is enough because Store puts the end on the day of the start. With a
    // start of 14:30, an end of 14:30 is accepted and 14:15 is refused.
    if (ETot->time() >= EVan->time()) return true;
    if (FMess) FMess->Message(kEndBeforeStart, 0);
    ETot->setFocus();
    return false;
}

void TFEditPortaalAfs::Load(db::Dataset& Q) {
    const QDateTime van = Q.FieldByName(QStringLiteral("VanDate")).AsDateTime();
    const QDateTime tot = Q.FieldByName(QStringLiteral("TotDate")).AsDateTime();
    // An empty start falls back to the current moment. The start must be set before the end, since
    // an empty end copies the time just placed in EVan.
    EVan->setDateTime(van.isValid() ? van : QDateTime::currentDateTime());
    ETot->setTime(tot.isValid() ? tot.time() : EVan->time());
}

void TFEditPortaalAfs::Store(db::Dataset& Q) {
    // Only the time of the end is edited: its day is always the day of the start.
    const QDateTime start = EVan->dateTime();
    Q.FieldByName(QStringLiteral("VanDate")).SetValue(start);
    Q.FieldByName(QStringLiteral("TotDate")).SetValue(QDateTime(start.date(), ETot->time()));
}

bool TFEditPortaalAfs::Insert(db::Dataset& Q, int ClientId, int AccountId) {
    if (ClientId <= 0 || AccountId <= 0) return false;
    // Read once for both values, so a new appointment starts and ends at the same moment and
    // already satisfies CanAccept.
    const QDateTime now = QDateTime::currentDateTime();
    return EditNew(Q, portaal::InsertShared(
                          QStringLiteral("TFEditPortaalAfs.Insert"), portaal::Afspraak,
                          QStringLiteral("Insert into portaal_afs (Client_Id, VanDate, TotDate) values (:C, :Van, :Tot)"),
                          {{QStringLiteral("C"), ClientId}, {QStringLiteral("Van"), now}, {QStringLiteral("Tot"), now}},
                          ClientId, AccountId));
}
