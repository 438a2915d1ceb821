// A scratch installation for the updater's tests: a program folder (with a blank in its path)
// holding a stand-in program, a library, the installation's own data, and an update folder
// with a signed new version.
#pragma once

#include "platform/crypto/manifest.h"
#include "platform/crypto/signature.h"
#include "platform/sys/program_processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace updatertest {

inline QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

constexpr auto kProgramMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup;

// The stand-in program with an eight-byte tag behind it ("--probe" prints the tag).
inline void WriteProgram(const QString& path, const QByteArray& tag) {
    ASSERT_EQ(tag.size(), 8);
    ASSERT_NO_FATAL_FAILURE(Write(path, Read(UPDATER_TEST_PROGRAM) + tag));
    ASSERT_TRUE(QFile::setPermissions(path, kProgramMode));
}

// The tag of the program file as the program itself reports it: proof that it starts.
inline QByteArray Probe(const QString& program) {
    QProcess p;
    p.start(program, {"--probe"});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return "<no start>";
    return p.readAllStandardOutput();
}

// The starts the stand-in recorded beside itself: per start its arguments.
inline QList<QStringList> Starts(const QString& folder) {
    QList<QStringList> starts;
    for (const QByteArray& line : Read(folder + "started.log").split('\n')) {
        if (line.isEmpty() || line == "<missing>") continue;
        QStringList fields = QString::fromUtf8(line).split(QChar(0x1f));
        fields.removeFirst();  // the pid
        starts << fields;
    }
    return starts;
}

inline QList<QStringList> WaitForStarts(const QString& folder, int count) {
    QDeadlineTimer deadline(20000);
    while (Starts(folder).size() < count && !deadline.hasExpired()) QThread::msleep(20);
    return Starts(folder);
}

class UpdaterFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        key_ = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
        program_ = dir_.filePath("Mijn Programma") + "/";
        update_ = program_ + "update/";
        ASSERT_NO_FATAL_FAILURE(MakeFolders());
    }
    void TearDown() override {
        // No stand-in outlives its test.
        sys::EndProcessesRunningFile(program_ + "orvat", 2000);
        if (!elsewhere_.isEmpty()) sys::EndProcessesRunningFile(elsewhere_ + "orvat", 2000);
    }

    void MakeFolders() {
        QDir(program_).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(WriteProgram(program_ + "orvat", "OLD-PROG"));
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "libx.so", "old library"));
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "orvat.ini", "[Update]\nPublicKey=" + Base64Key() + "\n"));
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "certificates/client-key-orvat.pem", "own key"));
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "127.0.0.1_2222.key", "ssh-ed25519 AAAA own"));
        ASSERT_NO_FATAL_FAILURE(WriteProgram(update_ + "orvat", "NEW-PROG"));
        ASSERT_NO_FATAL_FAILURE(Write(update_ + "libx.so", "new library"));
        ASSERT_NO_FATAL_FAILURE(Write(update_ + ".hidden", "hidden"));
        ASSERT_NO_FATAL_FAILURE(Write(update_ + "sub/inner", "inner"));
        ASSERT_NO_FATAL_FAILURE(Sign({"libx.so", "orvat"}));
    }

    // The installation's key as the one-line setting takes it.
    QByteArray Base64Key() const {
        QByteArray pem = key_.publicKeyPem.toLatin1();
        pem.replace("-----BEGIN PUBLIC KEY-----", "").replace("-----END PUBLIC KEY-----", "").replace("\n", "");
        return pem;
    }

    void Sign(const QStringList& names, const crypto::KeyPair* signer = nullptr, const QString& version = "1.0.1") {
        QStringList files;
        for (const QString& n : names) files << update_ + n;
        crypto::WriteSignedManifest(version, files, update_ + "manifest", update_ + "manifest.sig",
                                    (signer ? *signer : key_).privateKeyPem);
    }

    // Signs manifest text as given (names the writer would refuse).
    void SignText(const QByteArray& text) {
        ASSERT_NO_FATAL_FAILURE(Write(update_ + "manifest", text));
        crypto::SignFile(update_ + "manifest", update_ + "manifest.sig", key_.privateKeyPem);
    }

    void ExpectOldProgramFolder() {
        EXPECT_EQ(Read(program_ + "libx.so"), "old library");
        EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
        ExpectInstallationDataKept();
    }
    void ExpectNewProgramFolder() {
        EXPECT_EQ(Read(program_ + "libx.so"), "new library");
        EXPECT_EQ(Probe(program_ + "orvat"), "NEW-PROG");
        EXPECT_EQ(QFile::permissions(program_ + "orvat"), kProgramMode);
        ExpectInstallationDataKept();
    }
    void ExpectInstallationDataKept() {
        EXPECT_EQ(Read(program_ + "orvat.ini"), "[Update]\nPublicKey=" + Base64Key() + "\n");
        EXPECT_EQ(Read(program_ + "certificates/client-key-orvat.pem"), "own key");
        EXPECT_EQ(Read(program_ + "127.0.0.1_2222.key"), "ssh-ed25519 AAAA own");
        // Nothing hidden of the update folder, no subfolder and no temporary file came along.
        const QStringList hidden = QDir(program_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : hidden) EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(program_ + "sub"));
    }

    QTemporaryDir dir_;
    crypto::KeyPair key_;
    QString program_, update_, elsewhere_;
};

}  // namespace updatertest
