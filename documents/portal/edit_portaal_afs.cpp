// TFEditPortaalAfs: removing a appointment from one account or from all.
#include "documents/portal/edit_portaal_afs.h"

#include "core/data_module.h"
#include "core/mess.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/dataset.h"

TFEditPortaalAfs* FEditPortaalAfs = nullptr;

TFEditPortaalAfs::TFEditPortaalAfs(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPortaalAfs"));
}

bool TFEditPortaalAfs::DelRef(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const int item = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int account = Q.FieldByName(QStringLiteral("Account_Id")).AsInteger();
    return portaal::Run(QStringLiteral("TFEditPortaalAfs.DelRef"), [&] {
        portaal::DelItemRef(portaal::Afspraak, QStringLiteral("portaal_afs"), client, item, account);
    });
}

bool TFEditPortaalAfs::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QStringLiteral("Geselecteerde afspraak verwijderen uit alle accounts?"), 3, 1) != ui::mrYes) return false;
    return Remove(Q);
}

bool TFEditPortaalAfs::Remove(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const int item = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const bool done = portaal::Run(QStringLiteral("TFEditPortaalAfs.Delete"), [&] {
        portaal::DelItem(portaal::Afspraak, QStringLiteral("portaal_afs"), client, item);
    });
    TFData::ReFresh(Q);
    return done;
}
