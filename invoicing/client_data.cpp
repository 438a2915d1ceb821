// Invoices, kept with the bookkeeping when a client is deleted.
#include "invoicing/client_data.h"

#include "core/data/client_data_owners.h"

void RegisterInvoicingClientData() {
    clientdata::Register({QStringLiteral("invoicing"),
                          {},
                          {{QStringLiteral("factuur"), {}, QStringLiteral("invoices belong to the bookkeeping")}},
                          {}});
}
