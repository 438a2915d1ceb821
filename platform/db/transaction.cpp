// Transaction: starts on construction, rolls back on scope exit unless committed.
#include "platform/db/transaction.h"

namespace db {

Transaction::Transaction(db::Connection& connection) : connection_(connection) {
    owner_ = !connection_.InTransaction();
    if (owner_) connection_.StartTransaction();
    active_ = true;
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        // Also when joined: half of the work must not be committed by the outer transaction.
        connection_.Rollback();
    } catch (...) {
        // A destructor must not throw; a lost link has rolled back on the server already.
    }
}

void Transaction::Commit() {
    if (!active_) return;
    active_ = false;
    if (!owner_) return;
    if (!connection_.InTransaction())
        throw DbError(QStringLiteral("The transaction was rolled back inside; nothing was committed"));
    connection_.Commit();
}

void Transaction::Rollback() {
    if (!active_) return;
    active_ = false;
    connection_.Rollback();
}

}  // namespace db
