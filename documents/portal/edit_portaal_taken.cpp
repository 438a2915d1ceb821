// TFEditPortaalTaken: removing a task from one account or from all.
#include "documents/portal/edit_portaal_taken.h"

#include "core/data_module.h"
#include "core/mess.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/dataset.h"

TFEditPortaalTaken* FEditPortaalTaken = nullptr;

TFEditPortaalTaken::TFEditPortaalTaken(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPortaalTaken"));
}

bool TFEditPortaalTaken::DelRef(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const int item = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int account = Q.FieldByName(QStringLiteral("Account_Id")).AsInteger();
    return portaal::Run(QStringLiteral("TFEditPortaalTaken.DelRef"), [&] {
        portaal::DelItemRef(portaal::Taak, QStringLiteral("portaal_taken"), client, item, account);
    });
}

bool TFEditPortaalTaken::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QStringLiteral("Geselecteerde taak verwijderen uit ale accounts?"), 3, 1) != ui::mrYes) return false;
    return Remove(Q);
}

bool TFEditPortaalTaken::Remove(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const int item = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const bool done = portaal::Run(QStringLiteral("TFEditPortaalTaken.Delete"), [&] {
        portaal::DelItem(portaal::Taak, QStringLiteral("portaal_taken"), client, item);
    });
    TFData::ReFresh(Q);
    return done;
}
