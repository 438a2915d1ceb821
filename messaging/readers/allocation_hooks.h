// What the message readers hand to the indications: hooks that indications/ fills at start
// (indications/registrations.h). Messaging never includes indications/; an empty hook records
// nothing, and the reader counts that as not recorded.
#pragma once

#include "messaging/readers/wmo_mess.h"

#include <QStringList>

#include <functional>

namespace db {
class Dataset;
class Query;
}

namespace allochooks {

// Records a received allocated product on the client's indications, with the user's check in
// the indication editor; InsertGenToewijzing for a budget allocation. Q is open on the client's
// indhistory rows. True when recorded and accepted, or already present (*Unchanged then true).
using Insert = std::function<bool(db::Query& Q, const TWMOMess& M, int Product, bool* Unchanged)>;
inline Insert InsertToewijzing;
inline Insert InsertGenToewijzing;

// Writes Columns of Q's current row into every other row of the same allocation, as start and
// stop of care do. False when the statement failed.
inline std::function<bool(const db::Dataset& Q, const QStringList& Columns)> CopyToAllocation;

}  // namespace allochooks
