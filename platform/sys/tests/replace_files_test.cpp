// Tests of replacing a file set as a whole: the modes, a rollback on failure, and an interruption
// after every step followed by the recovery of a later run.
#include "platform/sys/replace_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using sys::Recovery;

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions mode) {
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, mode));
}

constexpr auto kExec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup |
                       QFileDevice::ExeGroup;
constexpr auto kPlain = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                        QFileDevice::WriteUser | QFileDevice::ReadOther;

// A program folder with an old library and program, and an update folder with a new library,
// a new plug-in (no old file) and a new program; the program goes last.
class ReplaceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        program_ = dir_.filePath("prog/");
        update_ = dir_.filePath("prog/update/");
        ASSERT_TRUE(QDir().mkpath(update_));
        Reset();
    }
    void Reset() {
        for (const QString& e : QDir(program_).entryList(QDir::Files | QDir::Hidden)) QFile::remove(program_ + e);
        Write(program_ + "lib.so", "old lib", kPlain);
        Write(program_ + "orvat", "old program", kExec);
        Write(update_ + "lib.so", "new lib", kExec);        // its mode is not taken: the old one stays
        Write(update_ + "plugin.so", "new plugin", kPlain);  // no old file: its own mode
        Write(update_ + "orvat", "new program", kPlain);
    }
    QList<sys::ReplaceFile> Files() const {
        return {{update_ + "lib.so", "lib.so"}, {update_ + "plugin.so", "plugin.so"}, {update_ + "orvat", "orvat"}};
    }
    QString Journal() const { return update_ + "replace.journal"; }
    // Every step of a whole run; a backup is kept only of a file that was there.
    static QStringList AllSteps() {
        return {"journal",     "staged lib.so",   "staged plugin.so",   "staged orvat",   "staged",
                "kept lib.so", "replaced lib.so", "replaced plugin.so", "kept orvat",     "replaced orvat",
                "done"};
    }
    QStringList ProgramEntries() const {
        return QDir(program_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void ExpectOldSet() {
        EXPECT_EQ(Read(program_ + "lib.so"), "old lib");
        EXPECT_EQ(Read(program_ + "orvat"), "old program");
        EXPECT_EQ(ProgramEntries(), QStringList({"lib.so", "orvat"}));
        EXPECT_FALSE(QFile::exists(Journal()));
    }
    void ExpectNewSet() {
        EXPECT_EQ(Read(program_ + "lib.so"), "new lib");
        EXPECT_EQ(Read(program_ + "plugin.so"), "new plugin");
        EXPECT_EQ(Read(program_ + "orvat"), "new program");
        EXPECT_EQ(QFile::permissions(program_ + "lib.so"), kPlain);
        EXPECT_EQ(QFile::permissions(program_ + "plugin.so"), kPlain);
        EXPECT_EQ(QFile::permissions(program_ + "orvat"), kExec);
        EXPECT_EQ(ProgramEntries(), QStringList({"lib.so", "orvat", "plugin.so"}));
        EXPECT_FALSE(QFile::exists(Journal()));
    }

    QTemporaryDir dir_;
    QString program_, update_;
};

TEST_F(ReplaceFilesTest, TheWholeSetIsReplacedAndKeepsTheOldModes) {
    QStringList steps;
    EXPECT_TRUE(sys::ReplaceFiles(program_, Files(), Journal(), [&](const QString& s) {
        steps << s;
        return true;
    }));
    ExpectNewSet();
    EXPECT_EQ(steps, AllSteps());
    EXPECT_EQ(sys::RecoverReplacement(program_, Journal()), Recovery::None);
}

// A failure at any step puts every old file back and leaves nothing behind.
TEST_F(ReplaceFilesTest, AFailureRollsEverythingBack) {
    for (const QString failAt :
         {"staged plugin.so", "staged", "kept lib.so", "replaced lib.so", "replaced plugin.so", "kept orvat"}) {
        SCOPED_TRACE(failAt.toStdString());
        Reset();
        EXPECT_THROW(sys::ReplaceFiles(program_, Files(), Journal(),
                                       [&](const QString& s) {
                                           if (s == failAt) throw std::runtime_error("disk full");
                                           return true;
                                       }),
                     sys::ReplaceError);
        ExpectOldSet();
    }
    // A folder where a file should go is refused before anything changes.
    Reset();
    ASSERT_TRUE(QDir().mkpath(program_ + "plugin.so"));
    EXPECT_THROW(sys::ReplaceFiles(program_, Files(), Journal()), sys::ReplaceError);
    EXPECT_EQ(Read(program_ + "orvat"), "old program");
    QDir(program_ + "plugin.so").removeRecursively();
    EXPECT_THROW(sys::ReplaceFiles(program_, {{update_ + "orvat", "../orvat"}}, Journal()), sys::ReplaceError);
}

// Abandoned after each step as a crash would leave it: every file is whole (old or new) and the
// program file is old until its own rename; the next run's recovery gives a whole old or new set
// and leaves no stage or backup behind (between a backup link and its rename both names are one
// file).
TEST_F(ReplaceFilesTest, AnInterruptionAfterAnyStepIsRecoveredWhole) {
    QStringList steps = AllSteps();
    steps.removeLast();  // after "done" nothing is left to recover
    for (const QString& stopAt : steps) {
        SCOPED_TRACE(stopAt.toStdString());
        Reset();
        EXPECT_FALSE(sys::ReplaceFiles(program_, Files(), Journal(), [&](const QString& s) { return s != stopAt; }));
        const QByteArray lib = Read(program_ + "lib.so"), prog = Read(program_ + "orvat");
        EXPECT_TRUE(lib == "old lib" || lib == "new lib") << lib.constData();
        EXPECT_EQ(prog, stopAt == "replaced orvat" ? "new program" : "old program");
        EXPECT_TRUE(QFile::exists(Journal()));

        const Recovery r = sys::RecoverReplacement(program_, Journal());
        if (stopAt == "replaced orvat") {
            EXPECT_EQ(r, Recovery::Finished);
            ExpectNewSet();
        } else {
            EXPECT_EQ(r, Recovery::RolledBack);
            ExpectOldSet();
        }
        // And the update can then be done in full.
        EXPECT_TRUE(sys::ReplaceFiles(program_, Files(), Journal()));
        ExpectNewSet();
    }
}

// A copy that fails while it is staged names the system's error, and nothing changes.
TEST_F(ReplaceFilesTest, AStagingFailureNamesTheSystemsError) {
    const struct {
        const char* name;
        std::function<QList<sys::ReplaceFile>()> files;
        std::function<void()> before, after;
        const char* says;
    } cases[] = {
        // Reading the kernel's memory file of this process at offset 0 fails with EIO.
        {"a source that cannot be read", [] { return QList<sys::ReplaceFile>{{"/proc/self/mem", "lib.so"}}; }, [] {},
         [] {}, "Input/output error"},
        {"a disk that takes no more",
         [this] { return Files(); },
         [this] {
             // The journal fits, the library's copy does not.
             Write(update_ + "lib.so", QByteArray(100000, 'x'), kPlain);
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small{1 << 16, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [] {
             rlimit none{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &none);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        QString message;
        c.before();
        try {
            sys::ReplaceFiles(program_, c.files(), Journal());
        } catch (const sys::ReplaceError& e) {
            message = e.Message();
        }
        c.after();
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        EXPECT_FALSE(message.contains("Unknown error")) << message.toStdString();
        ExpectOldSet();
    }
}

// A journal that is not ours touches no file.
TEST_F(ReplaceFilesTest, AnUnreadableJournalIsDropped) {
    Write(Journal(), "orvat-replace 1\nstaged\n1\t../../etc/passwd\n", kPlain);
    EXPECT_EQ(sys::RecoverReplacement(program_, Journal()), Recovery::RolledBack);
    ExpectOldSet();
}

}  // namespace
