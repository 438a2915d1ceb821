// What a journal row of a service counts for on a date: the indication of OZL, OMD and contract
// clients, the trajectory of general, UWV and UWV job-coaching clients. Shared by the writers
// that make journal rows without an editor (several clients at once, the activity week grid).
#pragma once

#include <QDate>

namespace logsource {

// The key for Ind_Id (products 0 and 6) or Source_Id (1, 3, 5, 7) of a row of ClientId at Datum;
// 0 when nothing holds the date or the product has no such link.
int SourceAt(int Product, int ClientId, const QDate& Datum);

// The journal of a product: "weeklogboek" for 0 and 6, else "logboek".
inline bool IsWeekLog(int Product) { return Product == 0 || Product == 6; }

}  // namespace logsource
