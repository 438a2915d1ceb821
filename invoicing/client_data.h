// Invoices, kept with the bookkeeping when a client is deleted.
#pragma once

// Registers this subsystem as an owner of client data (see core/data/client_data_owners.h).
void RegisterInvoicingClientData();
