// The client's logbooks and reports, as an owner of client data.
#include "hours/client_data.h"

#include "core/data/client_data_owners.h"

// Registers nine tables, from logboek to uwv_log_res, with the client data registry under the
// owner name "hours"; a new hours table with client data has to be added to this list.
void RegisterHoursClientData() {
    const QStringList tables{QStringLiteral("logboek"),      QStringLiteral("weeklogboek"),
                             QStringLiteral("lg_doel"),      QStringLiteral("job_rep_act"),
                             QStringLiteral("job_rep_doel"), QStringLiteral("job_log_doel"),
                             QStringLiteral("jobreport"),    QStringLiteral("uwv_log_act"),
                             QStringLiteral("uwv_log_res")};
    clientdata::RegisterTables(QStringLiteral("hours"), tables);
}
