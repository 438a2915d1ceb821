// Connection: one MariaDB connection over TLS, described by name=value parameters.
//
// TLS with CA, client certificate and key and server verification; a process-wide registry of named
// connection definitions. On a Galera node whose reads wait for the cluster (wsrep_sync_wait bit 1)
// a session's updates and deletes wait too. A reconnect re-sends only statements that change nothing, so a write lost
// with its link is reported and never done twice, and a read of what an earlier statement left on
// the link (LAST_INSERT_ID(), ROW_COUNT(), user variables) is never moved to a new link. The last
// insert id is kept from each statement's own result (db::LastInsertId in link_state.h, which
// TFData::GetLastIdent returns; unknown after a write lost with its link). Errors the error hook
// swallows still fail a dataset's post or delete.
//
// Execute(sql, params, store) decodes straight into a dataset's RowStore. Prepared statements are
// kept by their text (at most 64, the least recently used closed first); one that failed is closed
// instead of kept, a USE closes them all (they keep the database they were prepared in), and a lost
// or closed link frees them with it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

namespace db {

class RowStore;

// Every database failure of the platform layer raises this.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, unsigned int code = 0, const QString& sqlState = {})
        : std::runtime_error(message.toStdString()), code_(code), sqlState_(sqlState) {}
    unsigned int Code() const { return code_; }
    QString SqlState() const { return sqlState_; }
    QString Message() const { return QString::fromStdString(what()); }
    // Server gone or connection lost (2006, 2013 and friends).
    bool IsConnectionLost() const;
    bool IsDuplicateKey() const { return code_ == 1062; }
    // The server refused the transaction for another one's sake and it may well go through when
    // run again whole: a deadlock or, on a Galera cluster, another node's commit of the same rows
    // (1213), or a lock wait that timed out (1205).
    bool IsConflict() const { return code_ == 1213 || code_ == 1205; }

private:
    unsigned int code_;
    QString sqlState_;
};

enum class FieldType { Unknown, Integer, LargeInt, Float, Decimal, String, Memo, Date, Time, DateTime, Boolean, Blob };

// What the server tells of one result column.
struct ColumnInfo {
    QString name;        // label in the select list
    QString orgName;     // column in its table; empty for computed columns
    QString table;       // alias of the table in the select
    QString orgTable;    // real table; empty for computed columns
    QString database;    // schema of the real table; empty for computed columns
    FieldType type = FieldType::Unknown;
    int length = 0;      // characters for text columns, bytes for binary ones, width for numbers
    int decimals = 0;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool notNull = false;
    bool isUnsigned = false;
};

// A fully buffered result: all rows are in client memory when Execute returns.
// Cells hold QVariant of the Qt type that fits the column: qint64 for integers, double for
// floats, QString for decimals and text, QDate/QTime/QDateTime for temporal columns,
// QByteArray for blobs, and a null QVariant for SQL NULL.
// Zero dates ('0000-00-00') are NULL; BIT columns are integers; an unsigned BIGINT above the
// qint64 range is a quint64; a TIME outside 00:00..23:59 (negative, or 24 hours and more) is
// its text "[-]h:mm:ss", as QTime cannot hold it. DATETIME/TIMESTAMP are local time.
struct Result {
    QVector<ColumnInfo> columns;
    QVector<QVector<QVariant>> rows;
    // Rows matched by UPDATE/DELETE (not only those whose values changed), so a dataset can
    // tell "row gone" from "row already had these values"; the row count for a SELECT.
    qint64 affectedRows = 0;
    qint64 insertId = 0;
    bool hasResultSet = false;
    // The statement failed and the connection's error hook swallowed the error: nothing was
    // done, whatever the empty rest of the result suggests.
    bool failed = false;
    QString error;
    unsigned int errorCode = 0;
};

// Whether a statement leaves the data as it is, so that running it a second time on a fresh
// link cannot do anything twice: SELECT, SHOW, DESCRIBE, EXPLAIN (not EXPLAIN ANALYZE), USE and
// SET of the session. Anything else, and anything not recognised, may change data.
bool StatementChangesNothing(QStringView sql);

// Named parameter values; names are matched without the colon and case-insensitively.
using Params = QVector<QPair<QString, QVariant>>;

// The name=value parameters that describe a connection (Database, Server, Port, User_Name,
// Password, SSL_ca, SSL_cert, SSL_key, UseSSL, Pooled, DriverID, ReadTimeout, ...).
class ConnectionParams {
public:
    ConnectionParams() = default;
    static ConnectionParams FromText(const QString& text);  // name=value lines
    QString ToText() const;                                 // name=value lines, "\n" separated
    QString Value(const QString& name) const;               // case-insensitive, "" when absent
    void SetValue(const QString& name, const QString& value);
    bool Has(const QString& name) const;
    void Remove(const QString& name);
    QStringList Names() const;

private:
    QVector<QPair<QString, QString>> items_;
};

// The process-wide setup the database layer relies on, done once (later calls do nothing); the
// first Connection calls it, a program may call it early in main() instead. It changes the
// whole process: TZ=":/etc/localtime" when TZ is unset (the same zone; it spares glibc a
// zone-file check on every local time conversion), on glibc M_TOP_PAD 64 MB (freed heap is
// kept for the next large result instead of being faulted in again) and M_MMAP_THRESHOLD 32 MB
// (blocks up to that size come from that heap), and the client library is initialised. Throws
// DbError when the client library cannot start.
void InitProcess();
// The same without the client library: what every Connection sets when it is made.
void InitProcessSettings();

// Process-wide registry of named connection definitions.
class ConnectionDefs {
public:
    static void Add(const QString& name, const ConnectionParams& params);  // replaces
    static bool Has(const QString& name);
    static ConnectionParams Get(const QString& name);  // throws DbError when unknown
    static void Remove(const QString& name);
    static QStringList Names();
};

// One link to the server. A Connection is used by one thread at a time (it may move between
// threads between calls); each thread that uses one is registered with the client library on
// first use. Parameters: Database, Server, Port (3306), User_Name, Password, SSL_ca, SSL_cert,
// SSL_key (relative paths are relative to the working folder), UseSSL (TLS with the server
// certificate verified; on unless "False"), ReadTimeout (seconds, 0 = none), ConnectTimeout
// (seconds, 10), CharacterSet (utf8mb4). Pooled and DriverID are accepted and ignored.
// Links are always TCP. A Connection made calls InitProcessSettings(); its first use InitProcess().
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionParams& Params() { return params_; }
    const ConnectionParams& Params() const { return params_; }
    void SetParams(const ConnectionParams& p) { params_ = p; }

    // Name of the connection and of the registered definition it opens with.
    QString ConnectionName() const { return connectionName_; }
    void SetConnectionName(const QString& n) { connectionName_ = n; }
    QString ConnectionDefName() const { return defName_; }
    void SetConnectionDefName(const QString& n) { defName_ = n; }  // Open() then reads the registry

    void Open();   // throws DbError; TLS with CA, client certificate and key, server verified
    // Open, taking over other's open link when it goes to the same server and port with the same
    // TLS files and settings: the link is logged in again as this connection's user on its
    // database (the server's session state of other's login is reset), sparing a second TLS
    // handshake. Any other case, or other in a transaction, opens a link of its own. other is
    // closed either way; a refused login closes the taken link too (throws DbError as Open).
    void OpenOver(Connection& other);
    void Close();
    bool IsOpen() const;
    void Ping();   // throws DbError; reconnects once when the link was lost and AutoReconnect is on
    bool AutoReconnect() const { return autoReconnect_; }
    void SetAutoReconnect(bool on) { autoReconnect_ = on; }

    // Runs one statement. Named parameters ":Name" (outside quotes and comments; "::" and ":="
    // are not parameters) become "?" and the statement is prepared with every value bound;
    // without any it goes as plain text. Both give the same cell types. A parameter without a
    // value is an error; values nobody uses are ignored. With AutoReconnect on, outside a
    // transaction, a link found lost before the statement went out (also one the server closed
    // while idle) is replaced and the statement runs on the new one. When the link breaks after
    // the statement went out, only a statement that changes nothing (SELECT, SHOW, DESCRIBE,
    // EXPLAIN, USE, SET of the session) runs again on a new link; any other is reported as lost,
    // as the server may have done it. Inside a transaction a lost link is reported and the
    // transaction stays open until Rollback. Outside one (autocommit), an INSERT, UPDATE, DELETE,
    // REPLACE or SELECT refused as a deadlock or a cluster's certification conflict (1213) was
    // undone alone and runs once more; a second refusal is reported. Throws DbError; the error
    // hook sees it first (a swallowed error gives a Result with failed set).
    Result Execute(const QString& sql, const db::Params& params = {});
    // The same, with the rows decoded straight into store (reset to the result's columns)
    // instead of Result::rows, as a dataset keeps them.
    Result Execute(const QString& sql, const db::Params& params, RowStore& store);
    // The same with one value for each parameter in the order of the text, matched by place, not
    // by name (a statement a dataset built, whose parameters it knows): a count that differs is
    // an error.
    Result Execute(const QString& sql, std::span<const QVariant* const> values);

    // START TRANSACTION; the work is the transaction's until Commit/Rollback. Rollback never
    // throws for a lost link: the server has dropped the work with it.
    void StartTransaction();  // throws when one is already active
    // Throws, and rolls the whole back, when the transaction was marked failed (a part rolled
    // back, or a statement refused as a deadlock, 1213, which the server rolled back whole), also
    // past the error hook; throws (leaving it open) while a joined one is still open.
    void Commit();
    // While a joined transaction is open (JoinTransaction), Rollback only marks the whole failed:
    // it stays open, so that nothing after it commits on its own, until the outermost one rolls
    // it back.
    void Rollback();
    bool InTransaction() const { return inTransaction_; }
    // Nesting, kept by db::Transaction: one more or one fewer transaction inside the open one.
    void JoinTransaction();
    void LeaveTransaction();
    // A part of the open transaction was rolled back: it can only roll back as a whole.
    bool TransactionFailed() const { return inTransaction_ && failed_; }
    // How many refusals of the kind DbError::IsConflict this connection has met, also those the
    // error hook swallowed: db::RunTransaction compares it to know a conflict ended an attempt.
    quint64 Conflicts() const { return conflicts_; }

    // Sends sql (plain text, no parameters) as the last statement of the open transaction and
    // commits the whole when the connection is next used: the server runs it while the caller
    // goes on with work that needs no database. Any next use (Execute, a transaction, Ping, or
    // Settle) first waits for it and commits; a failure of either rolls the whole back and is
    // thrown from that use, never given to the error hook to swallow, and, when that use was not
    // Settle, once more by the next Settle, so that the one who deferred always hears of it once.
    // Without an open transaction of its own (none, a joined one, one marked failed) sql runs and
    // commits at once.
    // Close and the destructor drop a commit still to come: the server rolls it back.
    void CommitAfter(const QString& sql);
    // Waits for a commit CommitAfter left to come; throws its failure, or one an earlier use met.
    void Settle();
    bool CommitPending() const { return pendingCommit_; }

    // Sends sql (plain text, no parameters) inside the open transaction without waiting for its
    // result: the server runs it while the caller goes on with work that needs no database. The
    // next use of the connection (Execute, SendAhead, Commit, Ping, Settle, Rollback) first
    // collects the result. A refusal is thrown from that use, never given to the error hook, and
    // that use's own statement is not run; the transaction can then only roll back (Commit throws
    // and rolls back). A link lost meanwhile is thrown as lost, the transaction stays open until
    // Rollback as after any lost link. Rollback collects quietly. Whoever sent it hears a failure
    // once more from the next Settle, unless Settle was the use that threw it. Without an open
    // transaction, or in one already marked failed, sql runs at once as Execute runs it. The
    // result's rows and counts are not kept; only its insert id (LastInsertId). False when the
    // error hook swallowed a failure met here (sending, or running it at once).
    bool SendAhead(const QString& sql);
    bool SentAhead() const { return pendingStatement_; }

    // Called with each error before it is thrown; set *suppress to swallow it (Execute then
    // returns an empty Result with failed set).
    using ErrorHook = std::function<void(const DbError&, bool* suppress)>;
    void SetErrorHook(ErrorHook h) { errorHook_ = std::move(h); }
    // Called when the connection was found lost.
    void SetLostHook(std::function<void()> h) { lostHook_ = std::move(h); }

    // Escape for identifiers only (table/column names the program builds itself).
    static QString QuoteIdentifier(const QString& name);

    // The raw handle, for benchmarks and the few places that need it.
    void* Handle() const;

    struct ParamValues;  // by name or in order, for the one way every statement runs

private:
    struct Impl;
    Result Run(const QString& sql, const ParamValues& params, RowStore* store);
    bool Report(const DbError& e);  // error hook; true when suppressed
    void LinkLost();
    void DropAfterTransaction();
    void RollbackWhole();
    void RolledBackByServer(const DbError& e);  // after a statement's failure inside a transaction
    void Reconnect(const DbError& cause);
    // Runs work on a live link; rerunnable: work changes nothing and may run again after the
    // link broke under it.
    template <class F>
    auto WithLink(bool rerunnable, F&& work) -> decltype(work());

    std::unique_ptr<Impl> d;
    ConnectionParams params_;
    QString connectionName_;
    QString defName_;
    bool autoReconnect_ = true;
    bool inTransaction_ = false;
    bool failed_ = false;  // the open transaction can only roll back
    int joined_ = 0;       // transactions inside the open one
    quint64 conflicts_ = 0;
    bool pendingCommit_ = false;           // CommitAfter's statement is on its way
    bool pendingStatement_ = false;        // SendAhead's statement is on its way
    QString pendingSql_;                   // its text, for the insert id it leaves
    std::unique_ptr<DbError> pendingError_;  // its failure, until Settle has thrown it
    void FinishPending();                  // the wait of every use
    void FinishStatement();                // SendAhead's result
    void EndFailedTransaction(const DbError& e);  // rolled back, or gone with the link
    ErrorHook errorHook_;
    std::function<void()> lostHook_;
};

}  // namespace db
