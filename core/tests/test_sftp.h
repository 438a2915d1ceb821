// FSFtpUnit as the tests that store files use it: on the test SFTP server, in a folder of the test.
#pragma once

#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace coretest {

// A new FSFtpUnit whose server root is Scratch below the test server's root, trusting the
// server's host key stored in KeyFolder, reconnecting without a pause.
inline void UseTestSftp(const QString& Scratch, const QString& KeyFolder) {
    using testsupport::Env;
    FSFtpUnit = new TFSFtpUnit;
    const TFSFtpUnit::Server server{Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                                    Env("ORVAT_SFTP_PASSWORD"), Scratch + "/", testsupport::TestEnv::Get().SftpHostKey()};
    FSFtpUnit->ServerSource = [server] { return server; };
    FSFtpUnit->KeyFolderOverride = KeyFolder;
    FSFtpUnit->ReconnectPauseMs = 0;
}

// The document store of a test that stores files: a folder of its own on the test SFTP server
// (named Prefix, the process and a random number) with acme's documents folder, FSFtpUnit on it,
// the local work folder Docs_1 and copies retried without a pause. Open once connected, Close in
// the TearDown after the single instances that use it are gone. The caller requires the "sftp"
// service first.
class TestFileStore {
public:
    void Open(const char* Prefix) {
        ASSERT_TRUE(keys_.isValid() && work_.isValid());
        scratch_ = QString("%1-%2-%3")
                       .arg(QLatin1String(Prefix))
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(testsupport::MakeServerFolder(scratch_ + dir));
        UseTestSftp(scratch_, keys_.path());
        ASSERT_TRUE(QDir().mkpath(WorkFolder()));
        TFCvsComProc::SetLocalWorkFolder(WorkFolder());
        TFCvsComProc::CopyRetryPauseMs = 0;
    }
    // Nothing to undo when it was not opened.
    void Close() {
        if (scratch_.isEmpty()) return;
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        QDir(ServerFolder()).removeRecursively();
        scratch_.clear();
    }
    QString WorkFolder() const { return work_.filePath("Docs_1"); }
    // The test's folder on the server, as the server's disk holds it.
    QString ServerFolder() const { return testsupport::Env("ORVAT_SFTP_ROOT") + "/" + scratch_; }
    // The file names in acme's documents folder on the server, sorted.
    QStringList ServerFiles() const {
        return QDir(ServerFolder() + "/accounts/acme/documents").entryList(QDir::Files, QDir::Name);
    }

private:
    QTemporaryDir keys_, work_;
    QString scratch_;
};

}  // namespace coretest
