// The indication or trajectory a new journal row counts for.
#include "hours/log_source.h"

#include "core/data/data_module.h"
#include "core/procs/obj_traject.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"

namespace logsource {

// Picks the lookup that belongs to the product, lets it fill the query for this client and date,
// and returns the key from its Ident field. The lookup objects are shared globals, made on first
// use.
int SourceAt(int Product, int ClientId, const QDate& Datum) {
    if (!FData || !Datum.isValid()) return 0;
    db::Query q(&FData->DBConnection);
    bool found = false;
    switch (Product) {
    case 0:
    case 1:
    case 6:
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        found = FObj_WMO->GetIndicatie(q, ClientId, Product, Datum);
        break;
    case 7:
        if (!FObj_Alg) FObj_Alg = new TFObj_Alg;
        found = FObj_Alg->GetAlgTraject(q, ClientId, Datum);
        break;
    case 3:
        if (!FObj_UWV) FObj_UWV = new TFObj_UWV;
        found = FObj_UWV->GetUWVTraject(q, ClientId, Datum);
        break;
    case 5:
        if (!FObj_UWVJob) FObj_UWVJob = new TFObj_UWVJob;
        found = FObj_UWVJob->GetUWVJobTraject(q, ClientId, Datum);
        break;
    default: return 0;
    }
    // A lookup that failed and one that found nothing both give 0, so callers cannot tell them
    // apart and store 0 as the link.
    if (!found || !q.Active() || q.IsEmpty()) return 0;
    return q.FieldByName(QStringLiteral("Ident")).AsInteger();
}

}  // namespace logsource
