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
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

}  // namespace sys
