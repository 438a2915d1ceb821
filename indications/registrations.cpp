// The indications' hooks in the message readers.
#include "indications/registrations.h"

#include "indications/allocations/insert_toewijzing.h"
#include "indications/start_stop_zorg.h"
#include "messaging/readers/allocation_hooks.h"

void RegisterIndicationHooks() {
    allochooks::InsertToewijzing = [](db::Query& Q, const TWMOMess& M, int Product, bool* Unchanged) {
        return TFToewijzingen::InsertToewijzing(Q, M, Product, Unchanged);
    };
    allochooks::InsertGenToewijzing = [](db::Query& Q, const TWMOMess& M, int Product, bool* Unchanged) {
        return TFToewijzingen::InsertGenToewijzing(Q, M, Product, Unchanged);
    };
    allochooks::CopyToAllocation = [](const db::Dataset& Q, const QStringList& Columns) {
        return startstop::CopyToAllocation(Q, Columns);
    };
}
