// The updater's command line: the folder with the new files, the program to replace and restart,
// and the arguments handed on to the restarted program.
#pragma once

#include <QString>
#include <QStringList>

namespace updater {

struct Arguments {
    QString folder;       // argument 1: holds the new files; ends with a folder separator
    QString program;      // argument 2: the program file name, without folder
    QStringList kept;     // arguments 3 and later, up to the first empty one
    bool reinstall = false;  // started without argument 1: offer a reinstall
    QString error;        // why the arguments cannot be used; "" when they can
};

// Reads the arguments after the program's own name. Argument 1 must end with "/" or "\" and
// argument 2 must be a bare file name (no folder, not "." or ".."), or error says why.
Arguments ParseArguments(const QStringList& args);

// Splits a command line as the main program writes it: on blanks outside double quotes, a
// double quote only toggling the quoted state; a backslash is an ordinary character, also just
// before a quote, so "C:\App\update\" stays one argument ending in a backslash.
QStringList SplitCommandLine(const QString& line);

// The kept arguments as the restarted program gets them on one line: each in double quotes and
// followed by one blank.
QString KeptArgumentsLine(const QStringList& kept);

}  // namespace updater
