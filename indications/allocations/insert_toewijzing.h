// TFToewijzingen: recording a received allocated product on the client's indications, with the
// user's check in the indication editor.
//
// A cancelled check removes a new row and puts a changed one back as it was.
#pragma once

#include "messaging/readers/wmo_mess.h"

namespace db {
class Query;
}

class TFToewijzingen {
public:
    // Q is open on the client's indhistory rows (Deleted 0; Budget 0 for InsertToewijzing, not
    // 0 for InsertGenToewijzing). True when the allocation was recorded and accepted in the
    // editor, or was already present unchanged; false when the user refused or cancelled (a
    // new row is removed again, a changed row gets its earlier values back). *Unchanged tells
    // the allocation was already present unchanged.
    static bool InsertToewijzing(db::Query& Q, const TWMOMess& WMOMess, int Product, bool* Unchanged = nullptr);
    static bool InsertGenToewijzing(db::Query& Q, const TWMOMess& WMOMess, int Product, bool* Unchanged = nullptr);

private:
    static bool Apply(db::Query& Q, const TWMOMess& M, int Product, bool Gen, bool* Unchanged);
};
