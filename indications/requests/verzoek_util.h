// Shared steps of the request window and its tests: rows of verzoek and verzoektw, counts of a
// client's allocations, line references and the message writers of a submission.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <exception>

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace verzoek {

// Whether a date column holds a date (anything but 2000-01-01).
bool HasDate(const QDate& d);
// Throws when a step inside a transaction failed (the data module has logged it).
void Must(bool ok, const char* what);
void LogError(const char* where, const std::exception& e);

// A new verzoek row made today in status 0; its Ident, 0 when the insert failed.
int InsertRow(int ClientId, int Verzoek, int OpdrId, int Volwassen);
// A new line of request vzId with these column values; its Ident, 0 when the insert failed.
int InsertLine(int vzId, const QVariantMap& Values);
bool DeleteLine(int Ident);
// Inserts a copy of the dataset's current row into table (without its Ident), with Overrides
// replacing columns; the new Ident. Throws when the insert fails.
int CopyRow(const db::Dataset& Source, const QString& Table, const QVariantMap& Overrides);
// Current allocations (not deleted, ending today or later, OZL or OMD) of the client, of one
// commissioner unless OpdrId is -1, that meet Condition (a fixed SQL condition of the caller).
int CountAllocations(int ClientId, int OpdrId, const QString& Condition);
// The reference of a requested product: the next number of the message counter, "_" and the
// client; "" when the counter could not be drawn (logged).
QString NewReference(int ClientId);

// The 315 and 317 writers; the message reference, or "" when nothing was written.
QString WriteVOT(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile);
QString WriteVOW(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile);

}  // namespace verzoek
