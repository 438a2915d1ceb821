// The client's UWV trajectories, results and assessments, as an owner of client data.
#include "uwv/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterUwvClientData() {
    const QStringList tables{QStringLiteral("uwvtraject"), QStringLiteral("uwvjobtraject"), QStringLiteral("uwv_res"),
                             QStringLiteral("uwv_act"), QStringLiteral("uwvjob_beoordeling")};
    clientdata::RegisterTables(QStringLiteral("uwv"), tables);
}
