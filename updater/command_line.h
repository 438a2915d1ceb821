// The updater's command line: the folder with the new files, the program to replace and restart,
// and the arguments handed on to the restarted program.
#pragma once

#include <QString>
#include <QStringList>

namespace updater {

struct Arguments {
    QString folder;          // argument 1: holds the new files; ends with a folder separator
    QString program;         // argument 2: the program file name ("" when not given)
    QStringList kept;        // arguments 3 and later, up to the first empty one
    bool reinstall = false;  // started without argument 1: offer a reinstall
};

// Reads the arguments after the program's own name, up to the first empty one. A folder
// without a closing separator gets one. The names are taken as given; whether they may be used
// is the installer's check.
Arguments ParseArguments(const QStringList& args);

// Splits one command line into its items, for platforms that pass the line whole: control
// characters and blanks separate items; a double quote opens a run, ended by the next quote,
// that is taken as it stands; pieces without a blank between them form one item; a backslash
// is an ordinary character, also just before a quote. A pair of quotes where an item would
// begin is skipped, so an empty quoted argument yields no item. Item 0 is the program itself.
QStringList SplitCommandLine(const QString& line);

// The kept arguments on one line, as the restarted program's line ends: each in double quotes
// and followed by one blank.
QString KeptArgumentsLine(const QStringList& kept);

}  // namespace updater
