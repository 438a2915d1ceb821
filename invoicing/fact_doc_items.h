// The invoice lists' items for printing, mailing and exporting invoices, added to the list's
// menu in one block, and the price-list page of the invoicing tab.
#pragma once

class TFrFacturen;
class TFrFacturering;

void AddFactDocItems(TFrFacturen& Frame);
// The list's price-list line and the signing window's print, set once at start-up.
void RegisterFactDocHooks();
// The page "Prijslijst" of the invoicing tab with the editable price list.
void AddPrijslijstPage(TFrFacturering& Page);
