// TFData: the data module: the customer-database connection, the SQL helpers and the system log.
//
// Connections, statements with bound values, the system log, and the table list read once at
// start-up so lists and look-ups of tables not there yet send nothing (HasTable). GetLastIdent
// returns the last insert id of the statement itself (db::LastInsertId).
//
// DeleteClient asks the registered owners of client data (client_data_owners.h) and runs their
// steps in one transaction, server files after the commit (what stays is logged). It covers every
// table with a client column except the rows the owners keep (invoices, the declaration lines,
// messages and declaration documents: the bookkeeping); core/tests/delete_client_test.cpp walks
// information_schema for them.
#pragma once

#include "core/data/install_settings.h"
#include "platform/db/connection.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;
class TImageList;
struct TMenuStyler;

namespace db {
class Dataset;
class Query;
}  // namespace db

// The one connection through which the program reads and writes the customer database, the
// sequence that opens it, and the operations every subsystem uses to read, write and log.
// Failures never leave these operations: they are logged and reported as false, 0 or "".
// Main thread only, except SysLogDB, which the daily background run calls with its own query.
class TFData : public QObject {
    Q_OBJECT
public:
    // The certificate files, in the installation folder.
    static QString CaFile() { return TFInstallSettings::PathOf(QStringLiteral("certificates/ca-cert-orvat.pem")); }
    static QString CertFile() { return TFInstallSettings::PathOf(QStringLiteral("certificates/client-cert-orvat.pem")); }
    static QString KeyFile() { return TFInstallSettings::PathOf(QStringLiteral("certificates/client-key-orvat.pem")); }
    // The local log file, in the installation folder; capped at LocalLogCap bytes, the oldest
    // lines going first.
    static QString LogFileName() { return TFInstallSettings::PathOf(QStringLiteral("orvat_log.txt")); }
    static constexpr qint64 LocalLogCap = 1024 * 1024;

    explicit TFData(const TFInstallSettings& install, QObject* parent = nullptr);
    ~TFData() override;

    const TFInstallSettings& Install() const { return install_; }

    // An error message through FMess (or, before FMess exists, the installed message backend).
    static void ErrorBox(const QString& text);

    // --- connections ---
    bool DataConnect(const QString& Host);
    // Throws on failure; over: the account database's open link, taken over when it can be.
    bool ConnectDb(const QString& Host, db::Connection* over = nullptr);
    void ConnectAdmin();
    void ConnectReadOnly();
    void SetConnection(db::Connection& Connection, const QString& ConnectName);
    QString GetConnectStr() const;
    void OpenDb();
    // Whether the customer database has this table, as OpenDb found it; true while the list is
    // unknown, so a caller then simply tries its statement.
    bool HasTable(const QString& name) const { return tables_.isEmpty() || tables_.contains(name.toLower()); }
    bool IsConnected();
    bool IsInternet();
    void GetReConnected();
    void SetHB();
    // "accounts/" + account reference + "/documents/", set whenever the customer database opens.
    QString AccountDocFolder() const { return accountDocFolder_; }

    // --- statements ---
    bool SetSQL(db::Query& Q, const QString& Sql, const db::Params& params = {});
    void RunSQL(db::Query& Q, const QString& Cmd, const db::Params& params = {});
    bool ExecSQL(db::Query& Q, const QString& Cmd, const db::Params& params = {});
    bool WriteQuery(const QString& Sql, const db::Params& params = {});
    bool GetRecord(db::Query& Q, const QString& TableName, int Key, const QString& KeyField);
    int GetLastIdent();
    static void ReOpen(db::Dataset& DataSet);
    static void ReFresh(db::Dataset& DataSet);
    bool RefreshDB(db::Query& Q, const QString& KeyField);
    bool RefreshLocate(db::Dataset& Q, const QString& KeyField);
    // Failed statements since the module was created (SetSQL, ExecSQL and the writes on top of
    // them): an operation made of several statements compares it before and after.
    int FailCount() const { return failCount_; }

    // --- shared domain operations ---
    // Lower-case hex SHA-256 of the UTF-8 text Value + Key, as the server's sha2(..., 256) gives
    // it; computed here so the clear password never travels in a statement. "" for an empty Value.
    static QString SHA2_Encrypt(const QString& Value, const QString& Key);
    int SetDocArea(int Area);
    double GetTotalOfField(const QString& TableName, const QString& FilterField, const QString& FilterValue,
                           const QString& Field1, const QString& Field2);
    bool RolIsBevoegd(int Rol, int Recht);

    // Check-and-add: gives the client its service row with the current user as first
    // responsible, unless it has one. True when the row is there afterwards. Safe against two
    // workstations adding at once: the tables have a unique key, and a duplicate counts as there.
    bool OZLCheckAdd(int Client_Id);
    bool OMDCheckAdd(int Client_Id);
    bool ConCheckAdd(int Client_Id);
    bool JobCheckAdd(int Client_Id);
    bool AlgCheckAdd(int Client_Id);
    bool UwvCheckAdd(int Client_Id);
    bool UwvJobCheckAdd(int Client_Id);
    bool PPTCheckAdd(int Client_Id, int Traject_Id);

    // Deletes a client with everything that hangs on it, in one transaction: a failure leaves
    // the client whole. Server files of the client's documents are deleted only after the commit.
    // What goes is up to the registered owners of client data (core/data/client_data_owners.h).
    bool DeleteClient(int ClId);
    void DeleteDetails(const QString& MasterTable, const QString& DetailTable, const QString& MasterKey,
                       const QString& DetailKey, int ClientId);

    // --- server files ---
    // The file store deletes files of the account documents folder through this hook (names
    // relative to that folder). Without a hook nothing is deleted on the server.
    using DeleteFilesHook = std::function<void(const QStringList& serverFiles)>;
    void SetDeleteFilesHook(DeleteFilesHook hook) { deleteFilesHook_ = std::move(hook); }
    // Deletes these files on the server; inside DeleteClient they wait for its commit and are
    // dropped when it rolls back.
    void DeleteServerFiles(const QStringList& serverFiles);

    // --- system log ---
    void SysLog(int Cat, const QString& Mess);
    void SysLogDB(db::Query& Q, int Cat, const QString& Mess);
    void SysLogFile(int Cat, const QString& Mess);
    static void MakeEmptyFile(const QString& FileName);
    void LogFileToDB();
    // Writes the log lines held back while a transaction of the data module's connection was
    // open; whoever ends such a transaction calls it.
    void FlushDeferredLog();

    // --- state ---
    db::Connection DBConnection;
    db::ConnectionParams Params;  // the parameters the customer connection was last opened with
    int ConnectNr = 0;
    int AdminConnectNr = 0;
    bool Internet = false;
    QTimer* Timer1;

    db::Query* Query;
    db::Query* UpdQuery;
    db::Query* QIdent;
    db::Query* QHB;
    // Shared look-up queries, opened by OpenDb.
    db::Query* QOpdr;
    db::Query* QWerkg;
    db::Query* QWerkg_All;
    db::Query* QRolRecht;
    db::Query* QENum_DocCat;
    db::Query* QENum_BibCat;
    db::Query* QEnum_Leefgebied;
    db::Query* QEnum_Functies;
    db::Query* QTemplates;
    db::Query* QWMO_Code;
    db::Query* QOndersteuning;

    // The shared resources of the popup menus: the positional image list (core/data/icons.h) and the
    // two menu styles.
    std::unique_ptr<TImageList> ImgList;
    std::unique_ptr<TMenuStyler> MenuStylerBlue;
    std::unique_ptr<TMenuStyler> MenuStylerGreen;

private:
    void DataModuleCreate();
    void DBConnectionError(const db::DbError& e, bool* suppress);
    void SetCustomerParams(const QString& Host);
    // Opens connection, over the link of `over` when given (db::Connection::OpenOver).
    void OpenChecked(db::Connection& connection, db::Connection* over = nullptr);
    bool CheckAdd(const QString& table, int clientId, int trajectId = -1);
    bool InsertLogRow(db::Query& Q, int Cat, const QString& Mess);
    void ReportConnectFailure(const QString& method, const QString& message);

    TFInstallSettings install_;
    QSet<QString> tables_;  // the tables of the customer database, read by OpenDb
    QString accountDocFolder_;
    int failCount_ = 0;

    // Errors of DBConnection that the read-only hook swallowed, so a refused statement is not
    // taken for a success.
    std::atomic<int> suppressed_{0};
    QString lastSuppressed_;

    // DeleteClient: server files waiting for the commit.
    bool collectFiles_ = false;
    QStringList pendingFiles_;
    DeleteFilesHook deleteFilesHook_;

    // Log lines written while their connection is inside a transaction would vanish with a
    // rollback: they wait here until it ends.
    struct LogLine {
        int cat;
        QString mess;
    };
    QVector<LogLine> deferredLog_;
};

extern TFData* FData;
