// The joins that the general client lists share: each client with its row of every service and
// its project participations, under the names the all-services client filter expects.
#pragma once

#include <QString>

namespace clientlists {

// " left join zin on zin.Client_Id=cl.Ident ... left join (...) p on p.Client_Id=cl.Ident": the
// seven service rows and the participations with their project's dates (one row per
// participation, so the client filter sees the responsibles of each).
QString ServiceJoins();
// " and cl.Ident in (select ...)": the active clients that take part in a service when
// inService, the region clause and the all-services client filter. The subquery keeps the outer
// query at one row per client.
QString VisibleClients(const QString& filterStr, bool inService);

}  // namespace clientlists
