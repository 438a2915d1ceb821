// Transaction: RAII over a connection's StartTransaction/Commit/Rollback.
#pragma once

#include "platform/db/connection.h"

namespace db {

// A transaction on a connection: rolled back when it goes out of scope uncommitted. Inside a
// transaction that is already open it joins it: its Commit leaves the commit to the outer one,
// its rollback rolls back the whole, and the outer Commit then throws instead of pretending.
class Transaction {
public:
    explicit Transaction(db::Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void Rollback();
    bool Active() const { return active_; }

private:
    db::Connection& connection_;
    bool owner_ = false;
    bool active_ = false;
};

}  // namespace db
