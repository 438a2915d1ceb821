// The client's tasks and planned series, as an owner of client data.
#include "tasks/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterTasksClientData() {
    const QStringList tables{QStringLiteral("dossier_taken"), QStringLiteral("actafw"), QStringLiteral("planserie")};
    clientdata::RegisterTables(QStringLiteral("tasks"), tables);
}
