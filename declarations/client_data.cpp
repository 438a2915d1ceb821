// Declaration lines, kept with the bookkeeping when a client is deleted.
#include "declarations/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterDeclarationsClientData() {
    clientdata::Register({QStringLiteral("declarations"),
                          {},
                          {{QStringLiteral("wmoreg"), {}, QStringLiteral("declaration lines belong to the bookkeeping")}},
                          {}});
}
