// The processes of this user that run one program file, and ending them.
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace sys {

// Ids of the processes of this user (real user id) whose program file is programFile, also when
// that file has since been replaced or removed. Processes of other users, of another file of
// the same name and this process itself are never listed.
QList<qint64> ProcessesRunningFile(const QString& programFile);

// Asks every process of ProcessesRunningFile to end (SIGTERM); returns the ids asked.
QList<qint64> AskToEnd(const QString& programFile);

// Ends what still runs programFile: SIGTERM, up to graceMs for them to go, then SIGKILL and up to
// killWaitMs more. wait is called while waiting (an event loop can keep running there); by
// default the thread sleeps. True when none runs the file any more.
bool EndProcessesRunningFile(const QString& programFile, int graceMs, int killWaitMs = 3000,
                             const std::function<void(int ms)>& wait = {});

}  // namespace sys
