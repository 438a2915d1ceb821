// The client's indications, their history and the requests about them, as an owner of client data.
#include "indications/client_data.h"

#include "core/data/client_data_owners.h"
#include "core/data/data_module.h"

void RegisterIndicationsClientData() {
    clientdata::Register({
        QStringLiteral("indications"),
        {QStringLiteral("wmo"), QStringLiteral("indhistory"), QStringLiteral("verzoek"), QStringLiteral("verzoektw")},
        {},
        [](ClientDelete& del) {
            del.FromTables({QStringLiteral("indhistory")});
            // A request with its lines.
            FData->DeleteDetails(QStringLiteral("verzoek"), QStringLiteral("verzoektw"), QStringLiteral("Ident"),
                                 QStringLiteral("vz_Id"), del.ClientId());
            del.Check();
            del.FromTables({QStringLiteral("wmo")});
        },
    });
}
