// Tests of starting programs: arguments reach the program unchanged, failures are reported.
#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Waits for a file the detached program writes (it renames it into place when complete).
QByteArray WaitForFile(const QString& path) {
    // The time is only an upper limit for a slow machine. If the file never comes the result is
    // empty, which the callers see as a failure.
    QDeadlineTimer deadline(30'000);
    while (!QFile::exists(path) && !deadline.hasExpired()) QThread::msleep(20);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(StartProgram, ArgumentsReachTheProgramUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("args");
    // Each of these would be changed, split, dropped or run if the arguments were joined into a
    // command line for a shell; the empty one would vanish.
    const QStringList given = {
        "a b", "it's", "\"quoted\"", "$HOME", "*", "back\\slash", "", "; rm -rf /tmp/x", "$(id)", "`id`",
        "--flag=1", QString::fromUtf8("ünï 😀"), "line\nbreak", "  spaces  ",
    };
    // sh only writes its own arguments ($0 is the output file): no shell ever sees them as text.
    QStringList args = {"-c", "printf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out};
    // After the script text, sh takes the next argument as $0, here the output file, and the rest
    // as "$@"; so the tested arguments must come after out.
    args += given;
    QString error = "old";
    qint64 pid = 0;
    ASSERT_TRUE(sys::StartProgram("/bin/sh", args, &error, {}, &pid)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_GT(pid, 0);

    const QByteArray written = WaitForFile(out);
    ASSERT_FALSE(written.isEmpty()) << "the program wrote nothing";
    // A zero byte ends every argument, as it is the one byte an argument cannot hold; a line break
    // would not do, since one argument contains it. The split leaves one empty piece at the end,
    // while the empty argument in the middle stays.
    QList<QByteArray> parts = written.split('\0');
    ASSERT_EQ(parts.takeLast(), QByteArray());  // after the last terminator
    QStringList received;
    for (const QByteArray& p : parts) received << QString::fromUtf8(p);
    EXPECT_EQ(received, given);
}

TEST(StartProgram, RunsInTheGivenFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The script uses relative names, so the file turns up in dir only if the program was started
    // there. pwd -P prints the path without links, hence the canonical path below.
    ASSERT_TRUE(sys::StartProgram("/bin/sh", {"-c", "pwd -P > here.tmp && mv here.tmp here"}, nullptr, dir.path()));
    EXPECT_EQ(WaitForFile(dir.filePath("here")).trimmed(), QFileInfo(dir.path()).canonicalFilePath().toUtf8());
}

TEST(StartProgram, ReportsAProgramThatCannotStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile notExecutable(dir.filePath("plain.txt"));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    // Three ways to fail: no such file, a file without execute permission, and an empty name, for
    // which the message ends after the colon and space.
    for (const QString& program : {dir.filePath("bestaat-niet"), notExecutable.fileName(), QString()}) {
        QString error;
        EXPECT_FALSE(sys::StartProgram(program, {"x"}, &error)) << program.toStdString();
        EXPECT_EQ(error, "Het programma kan niet worden gestart: " + program);
    }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgramWithSeparator) {
    const QString folder = sys::ProgramFolder();
    // The separator is required because the last check appends the program's name directly to the
    // folder.
    ASSERT_TRUE(folder.endsWith('/'));
    const QFileInfo self("/proc/self/exe");
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), self.canonicalPath());
    EXPECT_TRUE(QFileInfo::exists(folder + self.symLinkTarget().section('/', -1)));
}

}  // namespace
