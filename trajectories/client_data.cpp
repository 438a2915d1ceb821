// The client's commissioner history and activity log, as an owner of client data.
#include "trajectories/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterTrajectoriesClientData() {
    clientdata::Register({
        QStringLiteral("trajectories"),
        {QStringLiteral("opdrhistory"), QStringLiteral("actlog")},
        {},
        [](ClientDelete& del) {
            del.FromTables({QStringLiteral("opdrhistory")});
            // Log type 3 is the client's activity log.
            del.Write(QStringLiteral("Delete from actlog where LogType=3 and Source_Id=:Client_Id"));
        },
    });
}
