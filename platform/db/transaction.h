// Transaction: RAII over a connection's StartTransaction/Commit/Rollback.
#pragma once

#include "platform/db/connection.h"

#include <functional>

namespace db {

// A transaction on a connection: rolled back when it goes out of scope uncommitted. Inside a
// transaction that is already open it joins it: its Commit leaves the commit to the outer one;
// its rollback marks the whole failed, so that the outer one can only roll back (its Commit
// throws and rolls back) and nothing the outer work writes meanwhile commits on its own.
class Transaction {
public:
    explicit Transaction(db::Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws when the whole was marked failed (also for a joined one, whose work is lost with it).
    void Commit();
    void Rollback();
    // Commit with sql as the last statement, the commit left to the connection's next use
    // (Connection::CommitAfter); a joined transaction runs sql and leaves the commit to the
    // outer one.
    void CommitAfter(const QString& sql);
    bool Active() const { return active_; }
    // Some part of the whole was rolled back: it can only roll back.
    bool Failed() const { return connection_.TransactionFailed(); }

private:
    void End();

    db::Connection& connection_;
    bool owner_ = false;
    bool active_ = false;
};

// Runs body inside a transaction of its own and commits it. When the server refuses it as a
// conflict with another transaction (DbError::IsConflict: a deadlock, on a Galera cluster another
// node's commit of the same rows, a lock wait that timed out) at any statement or at the commit,
// the whole is rolled back and body runs again, attempts times in all, before that failure is
// thrown; any other failure is thrown at once. A conflict counts also when a statement helper
// swallowed the server's error and threw one of its own. Inside a transaction already open body
// runs once, joined, and a conflict goes up to the outermost one: only it knows the whole work.
// body may run more than once: it does nothing outside the database, and sets its results anew.
void RunTransaction(Connection& connection, const std::function<void()>& body, int attempts = 5);

}  // namespace db
