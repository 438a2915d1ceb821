// What belongs to a connection's link beyond its statements: the key of the last insert and the
// reads that must stay on their link.
#pragma once

#include <QStringView>
#include <QtGlobal>

namespace db {

class Connection;

// Whether a statement reads what an earlier statement left on its link (LAST_INSERT_ID(),
// ROW_COUNT(), FOUND_ROWS(), user variables): on another link it would get that link's answer,
// so such a read is never moved to a new link or sent again after the link broke.
bool StatementReadsLinkState(QStringView sql);

// The key the server gave the last INSERT on this connection (or LAST_INSERT_ID(expr)), taken
// from that statement's own result, so a link replaced since then does not lose it; 0 before any,
// after Close, and after an INSERT that inserted nothing.
qint64 LastInsertId(const Connection& connection);
// A write was lost with its link after the last insert id: whether it inserted is not known, so
// LastInsertId is 0 and must not be used.
bool InsertIdUnknown(const Connection& connection);

// What the process has sent on all its connections since it started, for benchmarks and tests
// that count: statements (each a round trip: plain and prepared runs, and the autocommit
// switches, commits and rollbacks of transactions) and preparations of new statement texts (a
// round trip each as well).
struct SentCounts {
    qint64 statements = 0;
    qint64 prepares = 0;
    qint64 RoundTrips() const { return statements + prepares; }
};
SentCounts Sent();

}  // namespace db
