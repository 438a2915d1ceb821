// FSFtpUnit as the tests that store files use it: on the test SFTP server, in a folder of the test.
#pragma once

#include "core/data/sftp_unit.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QString>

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

}  // namespace coretest
