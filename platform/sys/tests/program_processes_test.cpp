// Tests of finding and ending the processes that run one program file: only that file's, also
// after the file was replaced, and a process that ignores the request to end is killed.
#include "platform/sys/program_processes.h"
#include "platform/sys/process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool Alive(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 && QFile::exists(QString("/proc/%1/exe").arg(pid)); }

// Copies a system program into folder under the name "orvat".
QString Install(const QString& folder, const QString& from) {
    QDir().mkpath(folder);
    const QString file = folder + "/orvat";
    QFile::copy(from, file);
    QFile::setPermissions(file, QFile::permissions(from));
    return file;
}

class ProgramProcessesTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (qint64 pid : started_) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    qint64 Start(const QString& program, const QStringList& args) {
        qint64 pid = 0;
        EXPECT_TRUE(sys::StartProgram(program, args, nullptr, {}, &pid));
        started_ << pid;
        // Until exec has happened the process still runs this test's program file.
        QDeadlineTimer deadline(10000);
        while (QFile::symLinkTarget(QString("/proc/%1/exe").arg(pid)) != QFileInfo(program).canonicalFilePath() &&
               !deadline.hasExpired())
            QThread::msleep(10);
        return pid;
    }
    QTemporaryDir dir_;
    QList<qint64> started_;
};

TEST_F(ProgramProcessesTest, OnlyTheProcessesOfThisFileAreEnded) {
    ASSERT_TRUE(dir_.isValid());
    const QString mine = Install(dir_.filePath("Mijn App"), "/bin/sleep");
    const QString other = Install(dir_.filePath("elders"), "/bin/sleep");
    const qint64 a = Start(mine, {"60"}), b = Start(mine, {"61"}), c = Start(other, {"60"});
    QList<qint64> found = sys::ProcessesRunningFile(mine);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<qint64>{std::min(a, b), std::max(a, b)}));
    EXPECT_EQ(sys::ProcessesRunningFile(dir_.filePath("Mijn App/../Mijn App/orvat")).size(), 2);

    // Replacing the file does not hide the processes that still run the old one.
    ASSERT_TRUE(QFile::remove(mine));
    ASSERT_TRUE(QFile::copy("/bin/sleep", mine));
    EXPECT_EQ(sys::ProcessesRunningFile(mine).size(), 2);

    EXPECT_TRUE(sys::EndProcessesRunningFile(mine, 5000));
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_TRUE(Alive(c));  // same name, another folder
    EXPECT_TRUE(sys::ProcessesRunningFile(mine).isEmpty());
    EXPECT_TRUE(sys::EndProcessesRunningFile(mine, 100));  // nothing to end
    EXPECT_TRUE(sys::ProcessesRunningFile(QString()).isEmpty());
}

TEST_F(ProgramProcessesTest, AProcessThatIgnoresTheRequestIsKilled) {
    ASSERT_TRUE(dir_.isValid());
    const QString shell = Install(dir_.filePath("app"), "/bin/sh");
    const QString ready = dir_.filePath("ready");
    const qint64 pid = Start(shell, {"-c", "trap '' TERM; : > '" + ready + "'; while :; do sleep 0.1; done"});
    // Asked only once the shell ignores the request: before its trap a TERM would end it.
    QDeadlineTimer trapped(10000);
    while (!QFile::exists(ready) && !trapped.hasExpired()) QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(ready));
    // The shell forks for each sleep, and a child may still run the shell's file for a moment.
    EXPECT_TRUE(sys::AskToEnd(shell).contains(pid));
    QThread::msleep(300);
    EXPECT_TRUE(Alive(pid));
    int waited = 0;
    EXPECT_TRUE(sys::EndProcessesRunningFile(shell, 200, 5000, [&](int ms) {
        waited += ms;
        QThread::msleep(static_cast<unsigned long>(ms));
    }));
    EXPECT_GT(waited, 0);
    EXPECT_FALSE(Alive(pid));
}

}  // namespace
