// The release tool and the program agree: a manifest signed by scripts/sign-update reads back
// with the key it printed, and installs.
#include "tests/support/test_env.h"
#include "updater/install.h"
#include "updater/tests/updater_fixture.h"

#include <QProcess>

namespace {

using namespace updatertest;

class SignScriptTest : public UpdaterFolder {};

TEST_F(SignScriptTest, AManifestOfTheToolInstalls) {
    const QString script = testsupport::TestEnv::Get().SourceDir() + "/scripts/sign-update";
    ASSERT_TRUE(QFileInfo(script).isExecutable()) << script.toStdString();
    QProcess keygen;
    keygen.start(script, {"keygen", dir_.filePath("keys")});
    ASSERT_TRUE(keygen.waitForFinished(30000));
    ASSERT_EQ(keygen.exitCode(), 0) << keygen.readAllStandardError().constData();
    const QString line = QString::fromUtf8(keygen.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(line.startsWith("PublicKey=")) << line.toStdString();
    EXPECT_EQ(QFile::permissions(dir_.filePath("keys/update-signing.key")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    for (const char* f : {"manifest", "manifest.sig"}) QFile::remove(update_ + f);
    QProcess sign;
    sign.start(script, {"manifest", dir_.filePath("keys/update-signing.key"), "1.0.1", update_});
    ASSERT_TRUE(sign.waitForFinished(30000));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().constData();

    const crypto::Manifest m =
        crypto::ReadSignedManifest(update_ + "manifest", update_ + "manifest.sig", line.mid(QString("PublicKey=").size()));
    EXPECT_EQ(m.version, "1.0.1");
    ASSERT_EQ(m.files.size(), 2);  // plain visible files only
    EXPECT_EQ(m.files[0].name, "libx.so");
    EXPECT_EQ(m.files[1].name, "orvat");
    EXPECT_EQ(updater::InstallUpdate({program_, update_, "orvat", line.mid(QString("PublicKey=").size()), {}}),
              QStringList({"libx.so", "orvat"}));
    EXPECT_EQ(Probe(program_ + "orvat"), "NEW-PROG");
}

}  // namespace
