// Start and stop of care on an allocation: the entry points the program calls and the copy of an
// allocation's state to the other rows of the same allocation.
//
// StartZorg/StopZorg open TFEditStartInd and TFEditStopInd from the indications page. The state of
// an allocation is copied only to rows of the same client, commissioner and service with the same,
// non-empty allocation number; each step's writes (the row, that copy, the history line) go in one
// transaction, and a message without sender AGB code or municipality code is not written.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

// The start-of-care dialog on Q's current indication row (see TFEditStartInd::Edit); the dialog
// is made on first use. True when the user accepted.
bool StartZorg(db::Dataset& Q, const QString& clName, bool InFile);
// The stop-of-care dialog (see TFEditStopInd::Edit). True when the user accepted.
bool StopZorg(db::Dataset& Q, const QString& clName, int UitzorgIndex, bool InFile);

namespace startstop {

// Writes Columns of Q's current row into every other row of the same allocation: not deleted,
// the same client, commissioner and service, and the same ToewijzingNummer (compared exactly).
// A row without a number shares it with nothing: no statement runs. Values go as parameters.
// False when the statement failed (logged by the data module).
bool CopyToAllocation(const db::Dataset& Q, const QStringList& Columns);

// The journal lines of a start or stop entry: each line preceded by a carriage return.
QString JournaalLines(const QStringList& Lines);

}  // namespace startstop
