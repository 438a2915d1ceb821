// Small shared steps of the indications page and its dialogs.
#pragma once

#include <QDateTime>
#include <QString>

namespace indtab {

// The short service name of the request texts: "OZL", "OMD", "Contract", "Job", else empty.
QString ZpStr(int ZP);
// Today at midnight, the date the notifications and history lines carry.
QDateTime Today();
// A notification of the service's note group, type 0 (made on first use outside the program).
void Melding(int Product, int Cat, int ClientId, int Source, const QDateTime& Datum, const QString& Text);
// A client history line dated today.
void Hist(int ClientId, const QString& Oms, int Cat, const QString& Opmerking);

}  // namespace indtab
