// Tests of the installation settings file: where it is found, how values are read, the defaults.
#include "core/data/install_settings.h"

#include "core/data/data_module.h"
#include "core/data/meta_data.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(InstallSettings, ValuesAreTakenAsWrittenWhateverTheyHold) {
    const TFInstallSettings s = TFInstallSettings::FromText(
        "; installation of a workstation\r\n"
        "[Server]\r\n"
        "Host = db.example.nl \r\n"
        "port=3307\r\n"
        "[security]\r\n"
        "MetaPassword=a,b;c=d\\e#f\r\n"
        "PasswordSalt=\"  salt with blanks  \"\r\n"
        "# a comment line\r\n"
        "[Web]\r\n"
        "HelpUrl=https://wiki.example.nl/index.php?title=\r\n");
    EXPECT_TRUE(s.Loaded());
    EXPECT_EQ(s.Host(), "db.example.nl");
    EXPECT_EQ(s.Port(), 3307);
    // No list, escape or comment syntax inside a value: a password may hold any character.
    EXPECT_EQ(s.MetaPassword(), "a,b;c=d\\e#f");
    EXPECT_EQ(s.PasswordSalt(), "  salt with blanks  ");
    EXPECT_EQ(s.HelpUrl(), "https://wiki.example.nl/index.php?title=");
    EXPECT_EQ(s.SntpHost(), "");
}

TEST(InstallSettings, DefaultsForWhatIsNotSet) {
    struct Case {
        const char* text;
        int port;
    };
    for (const Case& c : {Case{"", 3306}, Case{"[Server]\nPort=abc\n", 3306}, Case{"[Server]\nPort=0\n", 3306},
                          Case{"[Server]\nPort=70000\n", 3306}, Case{"[Server]\nPort=13306\n", 13306}}) {
        const TFInstallSettings s = TFInstallSettings::FromText(c.text);
        EXPECT_EQ(s.Port(), c.port) << c.text;
        EXPECT_EQ(s.MetaDatabase(), "orvat_meta");
        EXPECT_EQ(s.MetaUser(), "orvat_admin");
    }
}

// The fallback mail account: an absent port is the submission port, an unusable one 0 (the
// account then counts as incomplete rather than trying another port); the user is the address
// unless given.
TEST(InstallSettings, FallbackMailAccount) {
    struct Case {
        const char* text;
        int port;
        const char* user;
    };
    for (const Case& c : {Case{"", 587, ""}, Case{"[Mail]\nAddress=a@orvat.test\n", 587, "a@orvat.test"},
                          Case{"[Mail]\nPort=2525\nUser=login\nAddress=a@orvat.test\n", 2525, "login"},
                          Case{"[Mail]\nPort=abc\n", 0, ""}, Case{"[Mail]\nPort=-1\n", 0, ""},
                          Case{"[Mail]\nPort=70000\n", 0, ""}}) {
        const TFInstallSettings s = TFInstallSettings::FromText(QString::fromLatin1(c.text));
        EXPECT_EQ(s.MailPort(), c.port) << c.text;
        EXPECT_EQ(s.MailUser(), c.user) << c.text;
    }
}

TEST(InstallSettings, FileComesFromTheInstallFolderAndMayBeMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray before = qgetenv("ORVAT_INSTALL_DIR");
    qputenv("ORVAT_INSTALL_DIR", dir.path().toUtf8());
    EXPECT_EQ(TFInstallSettings::FileName(), dir.path() + "/orvat.ini");
    // Every file of the installation is found there, whatever the working folder.
    EXPECT_EQ(TFInstallSettings::Folder(), dir.path() + "/");
    EXPECT_EQ(TFData::KeyFile(), dir.path() + "/certificates/client-key-orvat.pem");
    EXPECT_EQ(TFData::LogFileName(), dir.path() + "/orvat_log.txt");
    EXPECT_EQ(TFMetaData::AccountFileName(), dir.path() + "/certificates/account.dat");
    EXPECT_FALSE(TFInstallSettings::Load().Loaded());

    QFile f(dir.path() + "/orvat.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Server]\nHost=10.0.0.5\nMetaDatabase=orvat_meta_test\n[Update]\nPublicKey=ABCDEF\n"
            "[SFTP]\nHostKey=SHA256:AJq2PaW9297fe9QpkTOJWkQFUHYmdbnDOjCHJ1SaEp0\n");
    f.close();
    const TFInstallSettings s = TFInstallSettings::Load();
    EXPECT_TRUE(s.Loaded());
    EXPECT_EQ(s.Host(), "10.0.0.5");
    EXPECT_EQ(s.MetaDatabase(), "orvat_meta_test");
    EXPECT_EQ(s.PublicKey(), "ABCDEF");
    EXPECT_EQ(s.SftpHostKey(), "SHA256:AJq2PaW9297fe9QpkTOJWkQFUHYmdbnDOjCHJ1SaEp0");
    qputenv("ORVAT_INSTALL_DIR", before);
}

}  // namespace
