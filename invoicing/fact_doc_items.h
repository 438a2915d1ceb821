// The invoice lists' items for printing, mailing and exporting invoices, added to the list's
// menu in one block.
#pragma once

class TFrFacturen;

void AddFactDocItems(TFrFacturen& Frame);
