// The code lists of release 3.2 that the coded elements of our outgoing messages draw from: one
// table for iWMO (adults) and one for iJW (youth care). A value outside its standard's list is
// refused before a message is queued. Stateless.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace codelijst {

// "iWMO" for adults (Volwassen), "iJW" for youth care, as the refusals name the standard.
QString Standaard(bool Volwassen);

// The codes the element may carry in the standard; null when the element has no list here.
// Element is the element's local name ("RedenBeeindiging", "ProductCategorie") or, where the
// name alone says too little, parent and name ("Product/Categorie", "Verwijzer/Type").
const QStringList* Codes(bool Volwassen, QStringView Element);

// Whether Code is in the element's list; an element without a list has no codes to refuse.
bool InLijst(bool Volwassen, QStringView Element, const QString& Code);

// The refusal of one value: Veld "Code"Toevoeging komt niet voor in de codelijst van iJW!
// Toevoeging (" van client X", " van het vorige stopbericht") follows the quoted code.
QString Fout(bool Volwassen, const QString& Veld, const QString& Code, const QString& Toevoeging = {});
// The same without the closing "!", for a text that goes on.
QString FoutZin(bool Volwassen, const QString& Veld, const QString& Code, const QString& Toevoeging = {});

}  // namespace codelijst
