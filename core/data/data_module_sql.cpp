// TFData: statements, refresh helpers and the shared data operations (hash, check-and-add, client deletion).
#include "core/data/data_module.h"
#include "platform/crypto/hash.h"

#include "core/data/client_data_owners.h"
#include "core/data/user.h"
#include "platform/db/link_state.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <openssl/evp.h>

namespace {

QString DataModuleSqlWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString DataModuleSqlId(const QString& name) { return db::Connection::QuoteIdentifier(name); }

// Sets a statement and its values; values of an earlier statement never carry over.
void Prepare(db::Query& Q, const QString& sql, const db::Params& params) {
    Q.Close();
    Q.SetSQL(sql);
    Q.Params().ClearValues();
    Q.Params().SetValues(params);
}

}  // namespace

// --- statements ---------------------------------------------------------------------------------

bool TFData::SetSQL(db::Query& Q, const QString& Sql, const db::Params& params) {
    const int before = suppressed_;
    try {
        Prepare(Q, Sql, params);
        Q.Open();
        if (Q.Connection() == &DBConnection && suppressed_ != before) throw db::DbError(lastSuppressed_);
        return !Q.IsEmpty();
    } catch (const std::exception& e) {
        ++failCount_;
        SysLog(1, QStringLiteral("<TFData.SetSQL>: ") + DataModuleSqlWhat(e));
        SysLog(4, QStringLiteral("<TFData.SetSQL>: ") + Sql);
        if (IsInternet()) {
            try {
                if (Q.Connection() && !Q.Connection()->IsOpen()) Q.Connection()->Open();
            } catch (...) {
                // The failure is logged already; the next statement reports its own.
            }
        }
        return false;
    }
}

void TFData::RunSQL(db::Query& Q, const QString& Cmd, const db::Params& params) {
    Prepare(Q, Cmd, params);
    Q.ExecSQL();
}

bool TFData::ExecSQL(db::Query& Q, const QString& Cmd, const db::Params& params) {
    const int before = suppressed_;
    try {
        RunSQL(Q, Cmd, params);
        // A write the server refused for a read-only user: no box, but no success either.
        if (Q.Connection() == &DBConnection && suppressed_ != before) throw db::DbError(lastSuppressed_);
        return true;
    } catch (const std::exception& e) {
        ++failCount_;
        SysLog(1, QStringLiteral("<TFData.ExecSQL>: ") + DataModuleSqlWhat(e));
        SysLog(4, QStringLiteral("<TFData.ExecSQL>: ") + Cmd);
        GetReConnected();
        return false;
    }
}

bool TFData::WriteQuery(const QString& Sql, const db::Params& params) { return ExecSQL(*UpdQuery, Sql, params); }

bool TFData::GetRecord(db::Query& Q, const QString& TableName, int Key, const QString& KeyField) {
    return SetSQL(Q, QStringLiteral("Select * from ") + TableName + QStringLiteral(" where ") + KeyField +
                         QStringLiteral("=:Key"),
                  {{QStringLiteral("Key"), Key}});
}

int TFData::GetLastIdent() {
    // From the INSERT's own result: asking the server afterwards asks whatever link is there
    // now, and a link made after a lost one knows of no insert (it answers 0).
    if (db::InsertIdUnknown(DBConnection)) {
        SysLog(1, QStringLiteral("<TFData.GetLastIdent>: the link was lost after the last insert; its key is not known"));
        return 0;
    }
    return int(db::LastInsertId(DBConnection));
}

void TFData::ReOpen(db::Dataset& DataSet) {
    try {
        if (!DataSet.Active()) DataSet.Open();
    } catch (...) {
        // A list that cannot open stays closed; its screen shows it empty.
    }
}

void TFData::ReFresh(db::Dataset& DataSet) {
    try {
        ReOpen(DataSet);
        DataSet.Refresh();
    } catch (...) {
        // As ReOpen: the list keeps what it had.
    }
}

bool TFData::RefreshDB(db::Query& Q, const QString& KeyField) {
    const int id = GetLastIdent();
    try {
        Q.Refresh();
        return Q.Locate(KeyField, id);
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.RefreshDB>: ") + DataModuleSqlWhat(e));
        return false;
    }
}

bool TFData::RefreshLocate(db::Dataset& Q, const QString& KeyField) {
    try {
        const QVariant key = Q.IsEmpty() ? QVariant() : Q.FieldByName(KeyField).Value();
        Q.Refresh();
        return !key.isNull() && Q.Locate(KeyField, key);
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.RefreshLocate>: ") + DataModuleSqlWhat(e));
        return false;
    }
}

// --- shared data operations ---------------------------------------------------------------------

QString TFData::SHA2_Encrypt(const QString& Value, const QString& Key) {
    if (Value.isEmpty()) return {};
    // The server hashes the text in the connection's character set, utf8mb4: the same bytes.
    return crypto::Sha256Hex((Value + Key).toUtf8());
}

int TFData::SetDocArea(int Area) {
    try {
        ReOpen(*QENum_DocCat);
        QENum_DocCat->SetFilter(QStringLiteral("Area=") + QString::number(Area));
        QENum_DocCat->SetFiltered(true);
        if (QENum_DocCat->IsEmpty()) return 0;
        if (!QENum_DocCat->Locate(QStringLiteral("Default"), 1)) QENum_DocCat->First();
        return QENum_DocCat->FieldByName(QStringLiteral("Ident")).AsInteger();
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.SetDocArea>: ") + DataModuleSqlWhat(e));
        return 0;
    }
}

double TFData::GetTotalOfField(const QString& TableName, const QString& FilterField, const QString& FilterValue,
                               const QString& Field1, const QString& Field2) {
    try {
        const QString sql = QStringLiteral("Select Sum(") + DataModuleSqlId(Field1) + QLatin1Char('*') + DataModuleSqlId(Field2) +
                            QStringLiteral(") Total from ") + DataModuleSqlId(TableName) + QStringLiteral(" where ") +
                            DataModuleSqlId(FilterField) + QStringLiteral("=:Value");
        if (!SetSQL(*Query, sql, {{QStringLiteral("Value"), FilterValue}})) return 0.0;
        return Query->FieldByName(QStringLiteral("Total")).AsFloat();
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.GetTotalOfField>: ") + DataModuleSqlWhat(e));
        return 0.0;
    }
}

bool TFData::RolIsBevoegd(int Rol, int Recht) {
    try {
        if (!QRolRecht->Active()) QRolRecht->Open();
        return !QRolRecht->Lookup(QStringLiteral("Rol_Id;Rechten_Id"), QVariantList{Rol, Recht},
                                  QStringLiteral("Rol_Id"))
                    .isNull();
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.RolIsBevoegd>: ") + DataModuleSqlWhat(e));
        return false;
    }
}

bool TFData::CheckAdd(const QString& table, int clientId, int trajectId) {
    const bool ppt = trajectId >= 0;
    db::Params keys{{QStringLiteral("Client_Id"), clientId}};
    QString where = QStringLiteral("Client_Id=:Client_Id");
    if (ppt) {
        keys.append({QStringLiteral("Traject_Id"), trajectId});
        where += QStringLiteral(" and Traject_Id=:Traject_Id");
    }
    const int failsBefore = failCount_;
    if (SetSQL(*Query, QStringLiteral("Select * from ") + table + QStringLiteral(" where ") + where, keys)) return true;
    // A failed select tells nothing about the row: adding it now could make a second one.
    if (failCount_ != failsBefore) return false;

    db::Params values = keys;
    values.append({QStringLiteral("Verantw1_Id"), FUser ? FUser->Ident() : 0});
    const QString columns = ppt ? QStringLiteral("Client_Id, Traject_Id, Verantw1_Id") : QStringLiteral("Client_Id, Verantw1_Id");
    const QString marks = ppt ? QStringLiteral(":Client_Id, :Traject_Id, :Verantw1_Id") : QStringLiteral(":Client_Id, :Verantw1_Id");
    // Another workstation may have added the row since the select: the table's unique key
    // turns this insert into a no-op then, and the row is there all the same.
    return WriteQuery(QStringLiteral("Insert into ") + table + QStringLiteral(" (") + columns + QStringLiteral(") values (") +
                          marks + QStringLiteral(") on duplicate key update Client_Id=Client_Id"),
                      values);
}

bool TFData::OZLCheckAdd(int Client_Id) { return CheckAdd(QStringLiteral("zin"), Client_Id); }
bool TFData::OMDCheckAdd(int Client_Id) { return CheckAdd(QStringLiteral("omd"), Client_Id); }
bool TFData::ConCheckAdd(int Client_Id) { return CheckAdd(QStringLiteral("pgb"), Client_Id); }
bool TFData::JobCheckAdd(int Client_Id) { return CheckAdd(QStringLiteral("job"), Client_Id); }
bool TFData::AlgCheckAdd(int Client_Id) { return CheckAdd(QStringLiteral("alg"), Client_Id); }
bool TFData::UwvCheckAdd(int Client_Id) { return CheckAdd(QStringLiteral("uwv"), Client_Id); }
bool TFData::UwvJobCheckAdd(int Client_Id) { return CheckAdd(QStringLiteral("uwvjob"), Client_Id); }
bool TFData::PPTCheckAdd(int Client_Id, int Traject_Id) {
    return CheckAdd(QStringLiteral("traject_deeln"), Client_Id, Traject_Id < 0 ? 0 : Traject_Id);
}

// --- deleting a client --------------------------------------------------------------------------

void TFData::DeleteServerFiles(const QStringList& serverFiles) {
    if (serverFiles.isEmpty()) return;
    if (collectFiles_) {
        pendingFiles_ += serverFiles;
        return;
    }
    if (deleteFilesHook_) deleteFilesHook_(serverFiles);
}

void TFData::DeleteDetails(const QString& MasterTable, const QString& DetailTable, const QString& MasterKey,
                           const QString& DetailKey, int ClientId) {
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    QVector<qint64> keys;
    if (SetSQL(*Query, QStringLiteral("Select ") + MasterKey + QStringLiteral(" from ") + MasterTable +
                           QStringLiteral(" where Client_Id=:Client_Id"),
               client)) {
        for (Query->First(); !Query->Eof(); Query->Next()) keys.append(Query->Fields(0).AsLargeInt());
    }
    for (qint64 key : keys)
        WriteQuery(QStringLiteral("Delete from ") + DetailTable + QStringLiteral(" where ") + DetailKey +
                       QStringLiteral("=:Key"),
                   {{QStringLiteral("Key"), key}});
    WriteQuery(QStringLiteral("Delete from ") + MasterTable + QStringLiteral(" where Client_Id=:Client_Id"), client);
}

bool TFData::DeleteClient(int ClId) {
    // Without its owners a delete would commit nothing and still report success.
    if (clientdata::Owners().empty()) {
        SysLog(1, QStringLiteral("<TFData.DeleteClient>: Cliënt %1 is niet verwijderd, er is niets gewijzigd.").arg(ClId));
        return false;
    }
    bool committed = false;
    pendingFiles_.clear();
    collectFiles_ = true;
    try {
        db::Transaction transaction(DBConnection);
        ClientDelete del(*this, ClId);
        // Every owner of client data deletes its own rows; the bookkeeping's owners keep theirs.
        for (const ClientDataOwner& owner : clientdata::Owners()) {
            if (!owner.deleteRows) continue;
            owner.deleteRows(del);
            del.Check();
        }
        transaction.Commit();
        committed = true;
    } catch (const ClientDelete::Failed&) {
        // The failing statement is logged; the transaction is rolled back on leaving the scope.
    } catch (const std::exception& e) {
        SysLog(1, QStringLiteral("<TFData.DeleteClient>: ") + DataModuleSqlWhat(e));
    }
    collectFiles_ = false;
    FlushDeferredLog();
    const QStringList files = pendingFiles_;
    pendingFiles_.clear();
    if (!committed) {
        SysLog(1, QStringLiteral("<TFData.DeleteClient>: Cliënt %1 is niet verwijderd, er is niets gewijzigd.").arg(ClId));
        return false;
    }
    // Only now that the rows are gone for good may their files go.
    DeleteServerFiles(files);
    return true;
}
