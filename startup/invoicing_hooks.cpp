// The invoicing subsystem joined to the commissioners of the trajectories and to the settings.
#include "startup/invoicing_hooks.h"

#include "core/ui/settings_dialog.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/fact_num_pool.h"
#include "trajectories/select_opdrachtgever.h"

void ConnectInvoicingHooks() {
    TFEditFactuur::Instance()->SelectOpdrachtgever = [](int& OpdrId) {
        if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
        OpdrId = FSelectOpdrachtgever->Select();
        return OpdrId > 0;
    };
    TSettingsServices::EditFactNumPool = [] {
        if (!FFactNumPool) FFactNumPool = new TFFactNumPool;
        FFactNumPool->Edit();
    };
}
