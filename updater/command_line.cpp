// The updater's command line.
#include "updater/command_line.h"

namespace updater {

Arguments ParseArguments(const QStringList& args) {
    Arguments a;
    if (args.isEmpty() || args[0].isEmpty()) {
        a.reinstall = true;
        return a;
    }
    a.folder = args[0];
    a.program = args.value(1);
    for (int i = 2; i < args.size() && !args[i].isEmpty(); ++i) a.kept << args[i];
    if (!a.folder.endsWith(QLatin1Char('/')) && !a.folder.endsWith(QLatin1Char('\\')))
        a.error = QStringLiteral("the update folder must end with a folder separator: ") + a.folder;
    else if (a.program.isEmpty())
        a.error = QStringLiteral("no program file name");
    else if (a.program.contains(QLatin1Char('/')) || a.program.contains(QLatin1Char('\\')) ||
             a.program == QStringLiteral(".") || a.program == QStringLiteral(".."))
        a.error = QStringLiteral("the program must be a file name without folder: ") + a.program;
    return a;
}

QStringList SplitCommandLine(const QString& line) {
    QStringList out;
    QString current;
    bool quoted = false, inArg = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArg = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inArg) out << current;
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg) out << current;
    return out;
}

QString KeptArgumentsLine(const QStringList& kept) {
    QString line;
    for (const QString& k : kept) line += QLatin1Char('"') + k + QStringLiteral("\" ");
    return line;
}

}  // namespace updater
