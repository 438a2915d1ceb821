// The client's incidents and portal digest marks, as an owner of client data.
#include "notifications/client_data.h"

#include "core/data/client_data_owners.h"
#include "notifications/edit_incident.h"

void RegisterNotificationsClientData() {
    clientdata::Register({
        QStringLiteral("notifications"),
        {QStringLiteral("incident"), QStringLiteral("incident_log"), QStringLiteral("inc_verdeling"),
         QStringLiteral("cp_digest")},
        {{QStringLiteral("incident"), QStringLiteral("Type<>0"),
          QStringLiteral("employee incidents carry the employee's number in Client_Id")}},
        [](ClientDelete& del) {
            if (!FEditIncident) FEditIncident = new TFEditIncident;
            // Inside the client delete's transaction: a failed statement stops it and rolls it back.
            FEditIncident->DelAllMIC(del.ClientId());
            del.Check();
            del.FromTables({QStringLiteral("cp_digest")});
        },
    });
}
