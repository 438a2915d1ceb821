// The client's plans, goals and appointments, as an owner of client data.
#include "support_plans/client_data.h"

#include "core/data/client_data_owners.h"

// Hands nine table names to the client data registry in a single call, all under the owner name
// support_plans; a table missing from this list is not registered by this subsystem.
void RegisterSupportPlansClientData() {
    const QStringList tables{QStringLiteral("afspraken"),  QStringLiteral("persoonlijkplan"),
                             QStringLiteral("persoonlijkplan_ob"), QStringLiteral("omd_pp"),
                             QStringLiteral("lg_afs"),     QStringLiteral("lg_item"),
                             QStringLiteral("wmo_pp_ob"),  QStringLiteral("hoofddoelen"),
                             QStringLiteral("doel")};
    clientdata::RegisterTables(QStringLiteral("support_plans"), tables);
}
