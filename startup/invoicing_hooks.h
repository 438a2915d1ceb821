// The invoicing subsystem's hooks: the commissioner picker of a new invoice by hand and the
// settings dialog's editor of the freed invoice numbers.
#pragma once

void ConnectInvoicingHooks();
