// The invoice plans of a client's general trajectories, as an owner of client data.
#include "trajectories/general/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterGeneralTrajectoriesClientData() {
    clientdata::Register({
        QStringLiteral("general trajectories"),
        {},
        {},
        [](ClientDelete& del) {
            // Found through the trajectories, so this runs while they are still there; the invoices
            // made from the plan are the bookkeeping's and stay.
            del.Write(QStringLiteral("Delete p from alg_factplan p join algtraject t on t.Ident = p.Traject_Id "
                                     "where t.Client_Id = :Client_Id"));
        },
    });
}
