// Starting programs detached, and the folder of the running program.
//
// Programs start from argument lists, never through a shell.
#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// Starts program with args as separate arguments (never through a shell), detached from this
// process. On failure error gets "Het programma kan niet worden gestart: " + program.
// workingDir empty: the current folder. pid, when given, receives the started process's id.
bool StartProgram(const QString& program, const QStringList& args, QString* error = nullptr,
                  const QString& workingDir = {}, qint64* pid = nullptr);

// The folder of the running program, with a trailing "/".
QString ProgramFolder();

}  // namespace sys
