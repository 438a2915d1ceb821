// The credit invoice of an invoice: a new invoice that points to the credited one, with one line
// of minus its amount excl. VAT, while what the credited invoice marked is released.
#pragma once

#include <QString>

// Makes the credit invoice of FactId in one transaction: its number ("C" and a new number), its
// row copied from the credited one, the release of the credited invoice's hours or declarations
// and its line. An invoice that has a credit invoice already (also one another workstation just
// made) gets none. Returns the credit invoice's Ident. Throws FactuurError; nothing changed then.
int MakeCreditFactuur(int FactId);

inline const QString kCreditExistsText = QStringLiteral("Van deze factuur bestaat al een creditfactuur.");
