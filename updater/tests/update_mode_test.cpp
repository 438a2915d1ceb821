// Tests of the update mode with real processes: the running program is ended (only this
// folder's), the update installed and the program restarted with its arguments; a refused
// update says so and starts the version in place; interruptions by a step callback and by
// killing a real updater leave a program that starts, and the next run a whole set.
#include "core/procs/com_proc.h"
#include "updater/install.h"
#include "updater/main_update.h"

#include "platform/sys/process.h"
#include "platform/ui/scripted_messages.h"
#include "updater/tests/updater_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QLabel>
#include <QTimer>

#include <csignal>

namespace {

using namespace updatertest;

class UpdateModeTest : public UpdaterFolder {
protected:
    std::unique_ptr<TFMainUpdate> Window(const QStringList& args) {
        auto w = std::make_unique<TFMainUpdate>(args);
        w->ProgDir = program_;
        w->Finish = [this] { ++finished_; };
        w->RunSetUp = [this] { ++setUps_; };
        return w;
    }
    // Starts a stand-in as a running program and waits until it has recorded its start.
    qint64 Run(const QString& folder, const QStringList& args = {}) {
        const int before = Starts(folder).size();
        qint64 pid = 0;
        EXPECT_TRUE(sys::StartProgram(folder + "orvat", args, nullptr, folder, &pid));
        WaitForStarts(folder, before + 1);
        return pid;
    }
    static bool Alive(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 && QFileInfo::exists(QString("/proc/%1/exe").arg(pid)) && !QFile::symLinkTarget(QString("/proc/%1/exe").arg(pid)).isEmpty(); }

    int finished_ = 0, setUps_ = 0;
};

TEST_F(UpdateModeTest, TheWindowAsItShows) {
    auto w = Window({update_, "orvat"});
    EXPECT_EQ(w->size(), QSize(263, 83));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->windowTitle(), "Updater");
    EXPECT_EQ(w->Label2->text(), "orvat software update ...");
    EXPECT_EQ(w->ProgressBar1->maximum(), 10);
    EXPECT_EQ(w->Timer1->interval(), 500);
    EXPECT_EQ(w->TimerUpdate->interval(), 500);
    EXPECT_FALSE(w->Timer1->isActive());
}

// The update start as the main program makes it, with further arguments holding blanks and
// quotes: they reach the restarted program unchanged.
TEST_F(UpdateModeTest, TheProgramIsEndedUpdatedAndRestartedWithItsArguments) {
    elsewhere_ = dir_.filePath("elders") + "/";
    ASSERT_NO_FATAL_FAILURE(WriteProgram(elsewhere_ + "orvat", "ELSEWHER"));
    const qint64 running = Run(program_);
    const qint64 other = Run(elsewhere_);

    auto w = Window({update_, "orvat", "met spatie", "zeg \"hoi\"", "C:\\pad\\"});
    w->FormShow();
    EXPECT_TRUE(w->Timer1->isActive());
    w->Timer1->stop();
    w->InstallFiles();

    EXPECT_FALSE(Alive(running));
    EXPECT_TRUE(Alive(other));  // a program of that name in another folder
    ExpectNewProgramFolder();
    const QList<QStringList> starts = WaitForStarts(program_, 2);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[1], QStringList({"met spatie", "zeg \"hoi\"", "C:\\pad\\"}));
    EXPECT_TRUE(Alive(w->StartedPid));
    EXPECT_EQ(QFile::symLinkTarget(QString("/proc/%1/exe").arg(w->StartedPid)),
              QFileInfo(program_ + "orvat").canonicalFilePath());
    EXPECT_EQ(finished_, 1);
    EXPECT_FALSE(QFileInfo::exists(program_ + "orvat_log.txt"));
}

TEST_F(UpdateModeTest, ARefusedUpdateSaysSoAndStartsTheVersionInPlace) {
    ASSERT_NO_FATAL_FAILURE(Write(update_ + "libx.so", "new librarY"));
    ui::ScriptedMessages messages;
    messages.Expect(ui::MessageKind::Error, TFMainUpdate::RefusedText(), ui::mrOk);
    auto w = Window({update_, "orvat", "a"});
    w->InstallFiles();
    ExpectOldProgramFolder();
    EXPECT_EQ(WaitForStarts(program_, 1), QList<QStringList>({{"a"}}));
    const QByteArray log = Read(program_ + "orvat_log.txt");
    EXPECT_TRUE(log.contains("| Cat: 1 | <orvat_update>: update refused: libx.so was altered")) << log.constData();
    EXPECT_EQ(messages.Pending(), 0);
}

// A set older than the program in place is refused with its own notice and a log line, unless
// the program asked for exactly that version; the request holds for one hand-over.
TEST_F(UpdateModeTest, AnOlderSetIsRefusedUnlessTheProgramAskedForIt) {
    const QByteArray installed = Read(UPDATER_TEST_PROGRAM) + TFCvsComProc::VersionMarker("1.0.2") + "OLD-PROG";
    for (const char* requested : {"", "1.0.0", "1.0.1"}) {
        SCOPED_TRACE(requested);
        ASSERT_NO_FATAL_FAILURE(MakeFolders());
        QFile::remove(program_ + "started.log");
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "orvat", installed));
        ASSERT_TRUE(QFile::setPermissions(program_ + "orvat", kProgramMode));
        if (*requested) {
            ASSERT_NO_FATAL_FAILURE(Write(update_ + updater::RequestName(), QByteArray(requested) + "\n"));
        }
        const bool asked = QByteArray(requested) == "1.0.1";
        ui::ScriptedMessages messages;
        if (!asked) messages.Expect(ui::MessageKind::Error, updater::OlderVersionText("1.0.1", "1.0.2"), ui::mrOk);
        auto w = Window({update_, "orvat"});
        w->InstallFiles();
        EXPECT_EQ(messages.Pending(), 0);
        EXPECT_EQ(WaitForStarts(program_, 1).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(update_ + updater::RequestName()));
        const QByteArray log = Read(program_ + "orvat_log.txt");
        if (asked) {
            ExpectNewProgramFolder();
            EXPECT_FALSE(log.contains("update refused")) << log.constData();
        } else {
            EXPECT_EQ(Read(program_ + "orvat"), installed);
            EXPECT_EQ(Read(program_ + "libx.so"), "old library");
            EXPECT_TRUE(log.contains("| Cat: 1 | <orvat_update>: update refused: version 1.0.1 is older than the "
                                     "installed 1.0.2 and was not asked for"))
                << log.constData();
        }
        sys::EndProcessesRunningFile(program_ + "orvat", 2000);
        QFile::remove(program_ + "orvat_log.txt");
    }
}

// A program that does not end when asked is killed before anything is replaced.
TEST_F(UpdateModeTest, AProgramThatKeepsRunningIsKilledFirst) {
    const qint64 stubborn = Run(program_, {"--ignore-term"});
    auto w = Window({update_, "orvat"});
    w->FormShow();
    w->Timer1->stop();
    QThread::msleep(200);
    EXPECT_TRUE(Alive(stubborn));
    w->InstallFiles();
    EXPECT_FALSE(Alive(stubborn));
    ExpectNewProgramFolder();
}

// Without a program name the progress bar runs its eleven ticks and nothing is copied or started;
// without any argument the reinstall follows the first tick.
TEST_F(UpdateModeTest, TheProgressRunAndTheHandOverToTheReinstall) {
    {
        auto w = Window({update_});
        w->show();
        QElapsedTimer clock;
        clock.start();
        while (finished_ == 0 && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(finished_, 1);
        EXPECT_GE(clock.elapsed(), 5500);
        EXPECT_EQ(w->Count, 11);
        EXPECT_EQ(w->ProgressBar1->value(), 10);
        EXPECT_EQ(setUps_, 0);
        ExpectOldProgramFolder();
        EXPECT_EQ(Read(update_ + "libx.so"), "new library");
        EXPECT_TRUE(Starts(program_).isEmpty());
    }
    {
        finished_ = 0;
        auto w = Window({});
        // The reinstall comes at the first tick: no progress step has run before it.
        int countAtSetUp = -1;
        bool progressRunning = true;
        w->RunSetUp = [&] {
            ++setUps_;
            countAtSetUp = w->Count;
            progressRunning = w->TimerUpdate->isActive() || w->Timer1->isActive();
        };
        w->show();
        QElapsedTimer clock;
        clock.start();
        while (finished_ == 0 && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(setUps_, 1);
        EXPECT_EQ(finished_, 1);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(countAtSetUp, 0);
        EXPECT_FALSE(progressRunning);
        EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->minimum());
    }
}

// Stopped between any two replacement steps as a crash would (also between an old file's backup
// link and its rename): the program starts (old until its own rename), and the next run leaves
// the whole new set and no backup or stage beside it.
TEST_F(UpdateModeTest, AnInterruptedRunIsCompletedByTheNext) {
    for (const QString stopAt : {"journal", "staged libx.so", "staged orvat", "staged", "kept libx.so",
                                 "replaced libx.so", "kept orvat", "replaced orvat"}) {
        SCOPED_TRACE(stopAt.toStdString());
        ASSERT_NO_FATAL_FAILURE(MakeFolders());
        {
            auto w = Window({update_, "orvat"});
            w->Step = [&](const QString& s) { return s != stopAt; };
            w->InstallFiles();
            EXPECT_EQ(Probe(program_ + "orvat"), stopAt == "replaced orvat" ? "NEW-PROG" : "OLD-PROG");
            EXPECT_TRUE(QFileInfo::exists(updater::JournalFile(program_)));
        }
        sys::EndProcessesRunningFile(program_ + "orvat", 2000);
        auto w = Window({update_, "orvat"});
        w->InstallFiles();
        ExpectNewProgramFolder();
        EXPECT_FALSE(QFileInfo::exists(updater::JournalFile(program_)));
    }
}

// The real updater program, copied into the program folder as an installation has it.
class RealUpdaterTest : public UpdaterFolder {
protected:
    void SetUp() override {
        UpdaterFolder::SetUp();
        ASSERT_TRUE(QFile::copy(ORVAT_UPDATE_BINARY, program_ + "orvat_update"));
        ASSERT_TRUE(QFile::setPermissions(program_ + "orvat_update", kProgramMode));
    }
    void StartUpdater(QProcess& p, const QStringList& args) {
        p.setWorkingDirectory(dir_.path());  // not the program folder, as from a shortcut
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program_ + "orvat_update", args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
};

TEST_F(RealUpdaterTest, TheUpdaterReplacesAndRestarts) {
    const qint64 pid = [&] {
        qint64 id = 0;
        sys::StartProgram(program_ + "orvat", {}, nullptr, program_, &id);
        WaitForStarts(program_, 1);
        return id;
    }();
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(StartUpdater(p, {update_, "orvat", "x y"}));
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0) == 0 && QFileInfo::exists(QString("/proc/%1/exe").arg(pid)) &&
                  !QFile::symLinkTarget(QString("/proc/%1/exe").arg(pid)).isEmpty(),
              true);
    ExpectNewProgramFolder();
    const QList<QStringList> starts = WaitForStarts(program_, 2);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[1], QStringList({"x y"}));
}

// Killed while it replaces files: the program file is whole and starts; the next updater run
// leaves the whole new set.
TEST_F(RealUpdaterTest, KilledWhileReplacingTheNextRunLeavesAWholeSet) {
    // Large files, so the replacement takes long enough to be caught in the middle.
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        const QString name = QString("data%1.bin").arg(i);
        ASSERT_NO_FATAL_FAILURE(Write(program_ + name, QByteArray(1000, 'o')));
        ASSERT_NO_FATAL_FAILURE(Write(update_ + name, QByteArray(48 << 20, char('a' + i))));
        names << name;
    }
    names << "libx.so" << "orvat";
    ASSERT_NO_FATAL_FAILURE(Sign(names));

    QProcess p;
    ASSERT_NO_FATAL_FAILURE(StartUpdater(p, {update_, "orvat"}));
    const QString journal = updater::JournalFile(program_);
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(journal) && p.state() == QProcess::Running && clock.elapsed() < 30000) QThread::usleep(500);
    ASSERT_TRUE(QFileInfo::exists(journal)) << "the updater ended before it was caught";
    p.kill();
    p.waitForFinished(5000);
    const QByteArray tag = Probe(program_ + "orvat");
    EXPECT_TRUE(tag == "OLD-PROG" || tag == "NEW-PROG") << tag.constData();
    sys::EndProcessesRunningFile(program_ + "orvat", 2000);

    QProcess again;
    ASSERT_NO_FATAL_FAILURE(StartUpdater(again, {update_, "orvat"}));
    ASSERT_TRUE(again.waitForFinished(60000));
    ExpectNewProgramFolder();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Read(program_ + names[i]), QByteArray(48 << 20, char('a' + i)));
    EXPECT_FALSE(QFileInfo::exists(journal));
}

}  // namespace
