// Portal changes in one transaction, files after the commit.
#include "documents/portal/portaal_work.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/sftp_unit.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QStringList>

namespace portaal {

namespace {

// Main thread only, as every portal operation.
int depth = 0;
// Names of files whose database rows are deleted in the running change. Run empties the list at
// the start and at the end, so names from a rolled back change never reach the server.
QStringList pendingFiles;

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// After the commit: every file goes, one already missing counts as gone, the rest is logged.
void DeleteFiles(const QString& where, const QStringList& files) {
    for (const QString& file : files) {
        // A failed delete is only logged if the file may still be there. Without FSFtpUnit that
        // cannot be checked, so the failure is logged then too.
        if (TFCvsComProc::DeleteFtpDoc(file)) continue;
        if (FSFtpUnit && !FSFtpUnit->FileOnServer(FData->AccountDocFolder() + file)) continue;
        FData->SysLog(1, QStringLiteral("<%1>: Bestand %2 is niet van de server verwijderd.").arg(where, file));
    }
}

}  // namespace

// Runs the steps in a transaction and removes the files they noted only after the commit. A nested
// call joins the change that is already running: its exceptions pass through to the outermost
// call, which rolls everything back. True from a nested call therefore means that its steps ran,
// not that they are committed.
bool Run(const QString& Where, const std::function<void()>& Steps) {
    if (depth > 0) {
        Steps();  // a failure belongs to the outer change
        return true;
    }
    // Has to be read before the transaction below is opened, because the connection would be in a
    // transaction in any case after that.
    const bool foreign = FData->DBConnection.InTransaction();
    pendingFiles.clear();
    ++depth;
    bool committed = false;
    try {
        db::Transaction transaction(FData->DBConnection);
        Steps();
        transaction.Commit();
        committed = true;
    } catch (const Failed&) {
        // The statement is logged; the transaction rolled back on leaving its scope.
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<%1>: ").arg(Where) + What(e));
    }
    --depth;
    // Copied and cleared on success and failure alike; after a failure the copy is simply dropped
    // and the files stay.
    const QStringList files = pendingFiles;
    pendingFiles.clear();
    if (!committed) {
        FData->SysLog(1, QStringLiteral("<%1>: Een opdracht is mislukt, er is niets gewijzigd.").arg(Where));
        return false;
    }
    // With a transaction already open around this one, the work can still be undone after this
    // commit. The names then go to FData instead of being deleted here.
    if (foreign)
        FData->DeleteServerFiles(files);
    else
        DeleteFiles(Where, files);
    return true;
}

// Turns a failed statement into an exception, so the steps after it are skipped and Run rolls
// back. It therefore belongs inside the steps of a Run, which catches Failed.
void Exec(const QString& Sql, const db::Params& Params) {
    if (!FData->WriteQuery(Sql, Params)) throw Failed{};
}

QVector<QVector<QVariant>> Select(const QString& Sql, const db::Params& Params) {
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // SetSQL is false for an empty result too: only the failure count tells them apart.
    const int fails = FData->FailCount();
    FData->SetSQL(q, Sql, Params);
    // An unchanged count means that the read worked, possibly without rows; the caller then gets
    // an empty list and no exception.
    if (FData->FailCount() != fails) throw Failed{};
    QVector<QVector<QVariant>> rows;
    const int columns = q.FieldCount();
    for (q.First(); !q.Eof(); q.Next()) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row.append(q.Fields(i).Value());
        rows.append(row);
    }
    return rows;
}

QVector<int> SelectInts(const QString& Sql, const db::Params& Params) {
    QVector<int> values;
    for (const QVector<QVariant>& row : Select(Sql, Params)) values.append(row.value(0).toInt());
    return values;
}

void DeleteFileLater(const QString& Bestand) {
    if (!Bestand.isEmpty()) pendingFiles.append(Bestand);
}

void DelDocFinal(int DocId) {
    const db::Params id{{QStringLiteral("Ident"), DocId}};
    // The file name has to be read before the row is deleted. For an unknown Ident there are no
    // rows, the deletes match nothing and no file is noted.
    const auto rows = Select(QStringLiteral("Select Bestand from documenten where Ident=:Ident"), id);
    // Kinds 0 and 3 both refer to documenten. Other kinds number their items in their own tables,
    // so the same Item_Id there is something else; the brackets are needed because "and" binds
    // tighter than "or".
    Exec(QStringLiteral("Delete from cp_rechten where (Item=0 or Item=3) and Item_Id=:Ident"), id);
    Exec(QStringLiteral("Delete from documenten where Ident=:Ident"), id);
    for (const auto& row : rows) DeleteFileLater(row.value(0).toString());
}

// Withdraws one account's share and deletes the item itself once nobody shares it. For an item
// shared by accounts 7 and 9, removing 7 leaves a count of 1 and the row stays; removing 9 gives 0
// and the row goes too. Table is pasted into the statement, as a table name cannot be a parameter,
// so it must be a fixed name.
void DelItemRef(int Kind, const QString& Table, int ClientId, int ItemId, int AccountId) {
    const db::Params item{{QStringLiteral("Item"), Kind},
                          {QStringLiteral("Client_Id"), ClientId},
                          {QStringLiteral("Item_Id"), ItemId}};
    // A copy, so that item keeps just the parameters of the count below, which looks at all
    // accounts.
    db::Params share = item;
    share.append({QStringLiteral("Account_Id"), AccountId});
    Exec(QStringLiteral("Delete from cp_rechten where Item=:Item and Client_Id=:Client_Id and Item_Id=:Item_Id "
                        "and Account_Id=:Account_Id"),
         share);
    // Another workstation may have added a share since: read what is left now.
    const auto left = SelectInts(
        QStringLiteral("Select count(*) from cp_rechten where Item=:Item and Client_Id=:Client_Id and Item_Id=:Item_Id"),
        item);
    if (left.value(0) == 0)
        Exec(QStringLiteral("Delete from ") + Table + QStringLiteral(" where Ident=:Item_Id and Client_Id=:Client_Id"),
             {{QStringLiteral("Item_Id"), ItemId}, {QStringLiteral("Client_Id"), ClientId}});
}

// Removes the item for every account at once, so no count of remaining shares is needed. Both
// deletes belong in one Run, otherwise shares could go while the item stays.
void DelItem(int Kind, const QString& Table, int ClientId, int ItemId) {
    Exec(QStringLiteral("Delete from cp_rechten where Item=:Item and Client_Id=:Client_Id and Item_Id=:Item_Id"),
         {{QStringLiteral("Item"), Kind}, {QStringLiteral("Client_Id"), ClientId}, {QStringLiteral("Item_Id"), ItemId}});
    Exec(QStringLiteral("Delete from ") + Table + QStringLiteral(" where Ident=:Item_Id and Client_Id=:Client_Id"),
         {{QStringLiteral("Item_Id"), ItemId}, {QStringLiteral("Client_Id"), ClientId}});
}

int InsertShared(const QString& Where, int Kind, const QString& InsertSql, const db::Params& Params, int ClientId,
                 int AccountId) {
    int item = 0;
    const bool made = Run(Where, [&] {
        Exec(InsertSql, Params);
        // Must come directly after the insert of the item: the insert into cp_rechten that follows
        // is a new insert and could change the last Ident.
        item = FData->GetLastIdent();
        if (item <= 0) throw Failed{};
        Exec(QStringLiteral("Insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id, Recht) "
                            "values (:K, :C, :A, :I, 1)"),
             {{QStringLiteral("K"), Kind},
              {QStringLiteral("C"), ClientId},
              {QStringLiteral("A"), AccountId},
              {QStringLiteral("I"), item}});
    });
    // The item number may already be filled when the share fails. If the insert gave 41 and was
    // then rolled back, 41 does not exist, so 0 is returned.
    return made ? item : 0;
}

bool DelAccountRefs(const QString& Where, int Kind, const QString& Table, int ClientId, int AccountId) {
    return Run(Where, [&] {
        const QVector<int> items = SelectInts(
            QStringLiteral("Select distinct Item_Id from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                           "Account_Id=:Account_Id"),
            {{QStringLiteral("Item"), Kind}, {QStringLiteral("Client_Id"), ClientId}, {QStringLiteral("Account_Id"), AccountId}});
        // DelItemRef deletes from the table that was just queried, which is harmless because the
        // item numbers were copied to a list first.
        for (int item : items) DelItemRef(Kind, Table, ClientId, item, AccountId);
    });
}

bool DelRowRef(const QString& Where, const db::Dataset& Q, int Kind, const QString& Table) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const int item = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int account = Q.FieldByName(QStringLiteral("Account_Id")).AsInteger();
    // The keys are taken from the row before the change starts. The client and account come from
    // the row too, so the share removed is the one the user was on.
    return Run(Where, [&] { DelItemRef(Kind, Table, client, item, account); });
}

bool DelRowItem(const QString& Where, const db::Dataset& Q, int Kind, const QString& Table) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const int item = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    return Run(Where, [&] { DelItem(Kind, Table, client, item); });
}

}  // namespace portaal
