// Transaction: starts on construction, rolls back on scope exit unless committed.
#include "platform/db/transaction.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace db {

Transaction::Transaction(db::Connection& connection) : connection_(connection) {
    owner_ = !connection_.InTransaction();
    if (owner_)
        connection_.StartTransaction();
    else
        connection_.JoinTransaction();
    active_ = true;
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        Rollback();
    } catch (...) {
        // A destructor must not throw; a lost link has rolled back on the server already.
    }
}

void Transaction::End() {
    active_ = false;
    if (!owner_) connection_.LeaveTransaction();
}

void Transaction::Commit() {
    if (!active_) return;
    if (!owner_) {
        const bool failed = connection_.TransactionFailed() || !connection_.InTransaction();
        End();
        if (failed) throw DbError(QStringLiteral("The transaction was rolled back inside; nothing was committed"));
        return;
    }
    if (!connection_.InTransaction()) {
        End();
        throw DbError(QStringLiteral("The transaction was rolled back inside; nothing was committed"));
    }
    try {
        connection_.Commit();
    } catch (...) {
        // A refused commit leaves the transaction open: it is rolled back here, not left to the
        // next statements; with a part still open, when this one goes out of scope.
        connection_.Rollback();
        if (!connection_.InTransaction()) End();
        throw;
    }
    End();
}

void Transaction::CommitAfter(const QString& sql) {
    if (!active_) return;
    if (!owner_ || !connection_.InTransaction()) {
        connection_.Execute(sql);
        Commit();
        return;
    }
    // The connection rolls the whole back itself when the statement or the commit fails.
    End();
    connection_.CommitAfter(sql);
}

void Transaction::Rollback() {
    if (!active_) return;
    if (owner_) {
        End();
        connection_.Rollback();
        return;
    }
    // Still joined while it rolls back: the connection then only marks the whole failed.
    try {
        connection_.Rollback();
    } catch (...) {
        End();
        throw;
    }
    End();
}

void RunTransaction(Connection& connection, const std::function<void()>& body, int attempts) {
    if (connection.InTransaction()) {
        Transaction joined(connection);
        body();
        joined.Commit();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        const quint64 conflictsBefore = connection.Conflicts();
        try {
            Transaction transaction(connection);
            body();
            transaction.Commit();
            return;
        } catch (...) {
            if (connection.Conflicts() == conflictsBefore || attempt >= attempts) throw;
        }
        // The other transaction is committing meanwhile: a pause of its own length for each
        // workstation keeps the two from meeting again at once, doubled at each refusal, so that
        // one that keeps losing to a busy other (on a cluster the node whose view lags behind)
        // waits out the other's burst instead of meeting it again and again.
        thread_local std::minstd_rand jitter{std::random_device{}()};
        const int pause = std::min(5 << std::min(attempt - 1, 5), 160);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause + int(jitter() % unsigned(pause + 1))));
    }
}

}  // namespace db
