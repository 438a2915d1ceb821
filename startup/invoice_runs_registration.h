// The invoice runs in the service lists: the job-coaching list invoices its clients' hours, the
// contract list its clients' hours and budgets and lets a client sign his contract invoices.
#pragma once

void RegisterInvoiceRunListItems();
