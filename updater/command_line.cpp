// The updater's command line.
#include "updater/command_line.h"

namespace updater {

// Turns command-line text into the updater's arguments and back: SplitCommandLine cuts a whole
// line into items, ParseArguments gives the items after the program name their roles, and
// KeptArgumentsLine quotes the remaining ones for the restart.
Arguments ParseArguments(const QStringList& args) {
    Arguments a;
    QStringList given;
    for (const QString& arg : args) {
        if (arg.isEmpty()) break;
        given << arg;
    }
    if (given.isEmpty()) {
        a.reinstall = true;
        return a;
    }
    a.folder = given[0];
    if (!a.folder.endsWith(QLatin1Char('/')) && !a.folder.endsWith(QLatin1Char('\\'))) a.folder += QLatin1Char('/');
    a.program = given.value(1);
    a.kept = given.mid(2);
    return a;
}

QStringList SplitCommandLine(const QString& line) {
    QStringList out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        // Separators and empty quoted pairs before an item.
        for (;;) {
            if (i < n && line[i].unicode() >= 1 && line[i].unicode() <= 32) ++i;
            else if (i + 1 < n && line[i] == u'"' && line[i + 1] == u'"') i += 2;
            else break;
        }
        // A zero character ends the line like its real end; it is neither a separator nor part of
        // an item.
        if (i >= n || line[i].unicode() == 0) break;
        QString item;
        // Quotes are dropped and the pieces joined: a"b c"d gives the single item ab cd. A quote
        // that is never closed runs to the end of the line.
        while (i < n && line[i].unicode() > 32) {
            if (line[i] == u'"') {
                ++i;
                while (i < n && line[i] != u'"') item += line[i++];
                if (i < n) ++i;  // the closing quote
            } else {
                item += line[i++];
            }
        }
        out << item;
    }
    return out;
}

QString KeptArgumentsLine(const QStringList& kept) {
    QString line;
    for (const QString& k : kept) line += QLatin1Char('"') + k + QStringLiteral("\" ");
    return line;
}

}  // namespace updater
