// The client row, its services, network, alerts and evaluations, as an owner of client data.
#include "clients/client_data.h"

#include "core/data/client_data_owners.h"
#include "clients/dossier_parts/edit_eval.h"

// Registers the client tables with the shared client-data registry, together with the callback
// that removes one client's rows from them. The callback handles the evaluations first, then the
// client row, the service and history rows, the alerts and the social network. A table added to
// the list also needs a delete in the callback, since the list itself removes nothing here.
void RegisterClientsClientData() {
    clientdata::Register({
        QStringLiteral("clients"),
        {QStringLiteral("clienten"), QStringLiteral("eval"), QStringLiteral("profiel"), QStringLiteral("zin"),
         QStringLiteral("omd"), QStringLiteral("pgb"), QStringLiteral("job"), QStringLiteral("uwv"),
         QStringLiteral("uwvjob"), QStringLiteral("alg"), QStringLiteral("algtraject"), QStringLiteral("alg_act"),
         QStringLiteral("alg_res"), QStringLiteral("traject_deeln"), QStringLiteral("clienthistory"),
         QStringLiteral("alerts"), QStringLiteral("lastclient"), QStringLiteral("client_pers_rel"),
         QStringLiteral("client_prof_rel")},
        {},
        [](ClientDelete& del) {
            if (!FEditEval) FEditEval = new TFEditEval;
            // The evaluations go through their own editor object; eval is the one listed table
            // that no statement below names.
            FEditEval->DelAll(del.ClientId());
            del.Check();
            // The client's own row is keyed by ident, so it needs its own statement, with the same
            // Client_Id parameter.
            del.Write(QStringLiteral("Delete from clienten where ident=:Client_Id"));
            // The service rows, the history and the general-trajectory items.
            del.FromTables({QStringLiteral("profiel"), QStringLiteral("zin"), QStringLiteral("omd"), QStringLiteral("pgb"),
                            QStringLiteral("job"), QStringLiteral("uwv"), QStringLiteral("uwvjob"),
                            QStringLiteral("traject_deeln"), QStringLiteral("clienthistory"), QStringLiteral("alg"),
                            QStringLiteral("algtraject"), QStringLiteral("alg_act"), QStringLiteral("alg_res")});
            // Alerts of product 4 do not name a client.
            del.Write(QStringLiteral("Delete from alerts where Source_Id=:Client_Id and Product<>4"));
            // The social network.
            del.FromTables({QStringLiteral("lastclient"), QStringLiteral("client_pers_rel"),
                            QStringLiteral("client_prof_rel")});
        },
    });
}
