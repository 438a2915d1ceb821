// The SFTP client when libssh cannot be opened: connecting fails as a connection failure whose
// text names the missing library, the client stays unconnected, and closing it touches nothing.
#include "platform/net/sftp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(SftpWithoutLibssh, ConnectingIsRefusedWithTheLibraryNamedAndNothingStaysOpen) {
    QTemporaryDir keys;
    ASSERT_TRUE(keys.isValid());
    net::SftpClient client;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            client.Connect(QStringLiteral("127.0.0.1"), 22, QStringLiteral("demo"), QStringLiteral("geheim"),
                           keys.path());
            ADD_FAILURE() << "connected without libssh";
        } catch (const net::SftpError& e) {
            EXPECT_EQ(e.GetKind(), net::SftpError::Kind::Connect);
            EXPECT_NE(std::string(e.what()).find("libssh-missing.so.4 kon niet worden geladen"), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(client.IsConnected());
    }
    client.Disconnect();
}
