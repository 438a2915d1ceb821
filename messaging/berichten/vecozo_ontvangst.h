// Ontvangst: what one received VECOZO message causes, stored all or nothing together with the
// message's trace id, so a second delivery (its confirmation lost) is recognised and only
// confirmed. Shared by the message window and the declarations tab.
//
// Ontvangst writes what a received message causes (the outbox or inbox row, the allocation or
// request it undoes or answers, the filed retour, the answer reader's changes) in one transaction
// with the message's trace id in vecozo_verwerkt; the receipt is confirmed only after the commit. A
// store that fails (a refused statement, a lost link) rolls everything back, tells the user which
// message it was and leaves it at VECOZO: the fetch does not count it, says how many were left and
// keeps the previous fetch time. A message whose trace id is in vecozo_verwerkt (its confirmation
// was lost) is only confirmed: no second document, log entry or 320. A failed store also removes
// from the file server the files uploaded for the document rows it rolls back (the newest
// documenten key is noted first and what rows above it held is removed).
#pragma once

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QString>

struct TBericht;

namespace vecozo {

// The user's message about a received message that could not be stored.
QString NotStored(const TBericht& b);

// The user's message about a saved message read in again after it was stored: nothing of it is
// done, filed or confirmed a second time.
QString ReadBefore(const TBericht& b);

// The log lines of a status message's notices (code, description, explanation, each ending in
// CR), or the one line that says it holds none that can be read.
QString NoticeLines(const QString& Payload);

// Whether a message with this trace id was processed and stored before.
bool Verwerkt(const TBericht& b);

// The newest document row (-1 when it cannot be read); read first inside a transaction, it also
// fixes the transaction's snapshot, so a later read sees only the documents it added.
qint64 LastDocument();
// Rolls tx back and removes from the server the files of the document rows after docsBefore
// that it rolls back.
void RollbackWithFiles(db::Transaction& tx, qint64 docsBefore);

// Nothing is confirmed at VECOZO before Commit succeeded, so a failed store leaves the message
// there for the next fetch. A store that is not committed is rolled back, and the files uploaded
// for the document rows it rolls back are removed from the server.
class Ontvangst {
public:
    explicit Ontvangst(const TBericht& b);
    ~Ontvangst();
    Ontvangst(const Ontvangst&) = delete;
    Ontvangst& operator=(const Ontvangst&) = delete;
    // False once any statement of the message failed.
    bool Ok() const;
    bool Check(bool done) {
        if (!done) ok_ = false;
        return Ok();
    }
    // The row's log with the entry (and one more CR) in front; sets are written with it.
    bool Log(const QString& table, int ident, const QString& entry, const QString& sets = {},
             const db::Params& params = {});
    bool Write(const QString& sql, const db::Params& params);
    // Keeps the message's trace id with what it caused (Remember) and commits; false (all
    // undone, the user told which message) when anything failed.
    bool Commit(bool Remember);

private:
    void Undo();

    const TBericht& b_;
    db::Transaction tx_;
    const int fails_;
    // The newest document row; read first, it also fixes the transaction's snapshot, so a
    // later read sees only the documents this transaction added.
    const qint64 docsBefore_;
    bool ok_ = true;
    bool committed_ = false;
    bool undone_ = false;
};

}  // namespace vecozo
