// StartProgram and ProgramFolder over QProcess and the application's path.
#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace sys {

bool StartProgram(const QString& program, const QStringList& args, QString* error, const QString& workingDir,
                  qint64* pid) {
    qint64 started = 0;
    if (program.isEmpty() || !QProcess::startDetached(program, args, workingDir, &started)) {
        if (error) *error = QStringLiteral("Het programma kan niet worden gestart: ") + program;
        return false;
    }
    if (pid) *pid = started;
    if (error) error->clear();
    return true;
}

QString ProgramFolder() {
    // The program file's own folder, as the application object finds it too, but read without it:
    // the start-up's link asks from its worker while the application object is being made.
    static const QString folder = [] {
        QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        if (dir.isEmpty() && QCoreApplication::instance()) dir = QCoreApplication::applicationDirPath();
        if (!dir.endsWith(u'/')) dir += u'/';
        return dir;
    }();
    return folder;
}

}  // namespace sys
