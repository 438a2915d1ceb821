// Changes of the client-portal tables that must happen whole, and the removals every portal list
// shares.
//
// Ending a portal or an account is one transaction, files after the commit; passwords are hashed
// locally as the server's sha2() would.
#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace db {
class Dataset;
}

namespace portaal {

// Kinds of item in cp_rechten.
enum Item { Document = 0, Afspraak = 1, Taak = 2, Upload = 3 };

// Thrown inside Run when a statement failed (the data module has logged it).
struct Failed {};

// Runs Steps as one change: one transaction on the data module's connection, joined by a Run
// inside it. Server files handed to DeleteFileLater are deleted only after the outermost commit
// (inside a transaction the caller opened, they go to TFData::DeleteServerFiles); a file that
// cannot be deleted is logged under Where. A failed statement rolls back everything and gives
// false, with "<Where>: ... er is niets gewijzigd." in the log.
bool Run(const QString& Where, const std::function<void()>& Steps);

// Statements inside Run: a failure throws Failed.
void Exec(const QString& Sql, const db::Params& Params = {});
// The rows of a select, each the values of its columns in order.
QVector<QVector<QVariant>> Select(const QString& Sql, const db::Params& Params = {});
QVector<int> SelectInts(const QString& Sql, const db::Params& Params = {});

// A server file of the account's documents folder to delete once the change is committed.
void DeleteFileLater(const QString& Bestand);

// Deletes a document for good inside Run: its portal shares and its row now, its file after the
// commit.
void DelDocFinal(int DocId);

// Removes the share of one appointment or task (Kind Afspraak or Taak, its table) with one
// account in one client's portal, and the item itself when that was its last share there.
void DelItemRef(int Kind, const QString& Table, int ClientId, int ItemId, int AccountId);
// Removes one appointment or task with all its shares.
void DelItem(int Kind, const QString& Table, int ClientId, int ItemId);
// DelItemRef for every appointment or task the account shares in the client's portal, as one
// change logged under Where; false, with nothing changed, when a statement failed.
bool DelAccountRefs(const QString& Where, int Kind, const QString& Table, int ClientId, int AccountId);

// Adds one appointment or task with InsertSql (a row of its own table for the client) and shares
// it with AccountId, as one change logged under Where; the new item's Ident, or 0 when it failed.
int InsertShared(const QString& Where, int Kind, const QString& InsertSql, const db::Params& Params, int ClientId,
                 int AccountId);
// DelItemRef and DelItem for the current row of a portal list (Ident, Client_Id, Account_Id), as
// one change logged under Where; false when the list has no row or the change failed.
bool DelRowRef(const QString& Where, const db::Dataset& Q, int Kind, const QString& Table);
bool DelRowItem(const QString& Where, const db::Dataset& Q, int Kind, const QString& Table);

}  // namespace portaal
