// The release tool and the program agree: a manifest signed by scripts/sign-update reads back
// with the key it printed, and installs.
#include "tests/support/test_env.h"
#include "updater/install.h"
#include "updater/tests/updater_fixture.h"

#include <QProcess>

namespace {

using namespace updatertest;

// Runs scripts/sign-update as a separate process on scratch folders and checks its output with the
// program's own reading and installing code. Both tests first have keygen write a key pair and
// take the public key from the printed PublicKey= line, so what is signed later is verified with
// that key and not with the fixture's. One test signs the fixture's update folder and installs
// from it. The other lays out a release from a made-up build folder, after two refusals for a
// wrong version.
class SignScriptTest : public UpdaterFolder {};

TEST_F(SignScriptTest, AManifestOfTheToolInstalls) {
    const QString script = testsupport::TestEnv::Get().SourceDir() + "/scripts/sign-update";
    ASSERT_TRUE(QFileInfo(script).isExecutable()) << script.toStdString();
    QProcess keygen;
    keygen.start(script, {"keygen", dir_.filePath("keys")});
    // False on a timeout and also when the script could not be started; the exit code says nothing
    // in either case, so the test ends here.
    ASSERT_TRUE(keygen.waitForFinished(30000));
    ASSERT_EQ(keygen.exitCode(), 0) << keygen.readAllStandardError().constData();
    const QString line = QString::fromUtf8(keygen.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(line.startsWith("PublicKey=")) << line.toStdString();
    // The mask keeps the read bits of group and others: the private key file must have neither.
    EXPECT_EQ(QFile::permissions(dir_.filePath("keys/update-signing.key")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The fixture has already signed this folder with its own key. With both files gone, the
    // manifest read below can only come from the script.
    for (const char* f : {"manifest", "manifest.sig"}) QFile::remove(update_ + f);
    QProcess sign;
    sign.start(script, {"manifest", dir_.filePath("keys/update-signing.key"), "1.0.1", update_});
    ASSERT_TRUE(sign.waitForFinished(30000));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().constData();

    const crypto::Manifest m =
        crypto::ReadSignedManifest(update_ + "manifest", update_ + "manifest.sig", line.mid(QString("PublicKey=").size()));
    EXPECT_EQ(m.version, "1.0.1");
    // The fixture also put .hidden and sub/inner in the folder, and neither may be listed. The
    // lines below index the list, so a wrong size ends the test.
    ASSERT_EQ(m.files.size(), 2);  // plain visible files only
    EXPECT_EQ(m.files[0].name, "libx.so");
    EXPECT_EQ(m.files[1].name, "orvat");
    EXPECT_EQ(updater::InstallUpdate({program_, update_, "orvat", line.mid(QString("PublicKey=").size()), {}, {}, {}}),
              QStringList({"libx.so", "orvat"}));
    EXPECT_EQ(Probe(program_ + "orvat"), "NEW-PROG");
}

}  // namespace

namespace {

// The release layout, from a build folder as the build makes it (the program in app/, the updater
// in updater/): every area with its own manifest, setup/ with the whole set, and no set of a
// version the program or the updater does not carry.
TEST_F(SignScriptTest, AReleaseIsLaidOutSignedAndOfTheProgramsVersion) {
    const QString script = testsupport::TestEnv::Get().SourceDir() + "/scripts/sign-update";
    // Returns the exit code and gives standard output followed by standard error, so a refusal is
    // found on either stream. The check is an EXPECT because a gtest ASSERT cannot be used in a
    // lambda that returns a value.
    const auto run = [&](const QStringList& args, QString* out = nullptr) {
        QProcess p;
        p.start(script, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString line;
    ASSERT_EQ(run({"keygen", dir_.filePath("keys")}, &line), 0) << line.toStdString();
    // Splitting on the whole word keeps any '=' padding at the end of the key.
    const QString key = line.trimmed().section("PublicKey=", 1);
    const QString build = dir_.filePath("build") + "/";
    // The zero byte is added separately because a literal is taken only up to its terminator. It
    // parts the version from the "end" that follows in the program file.
    const QByteArray marker = "@(#)orvat-file-version 2.3.4" + QByteArray(1, '\0');
    ASSERT_NO_FATAL_FAILURE(Write(build + "app/orvat", "program " + marker + "end"));
    // The updater stays one version behind, so asking for 2.3.5 fails on the program and asking
    // for 2.3.4 gets past the program and fails on the updater.
    ASSERT_NO_FATAL_FAILURE(Write(build + "updater/orvat_update", "updater " + QByteArray(marker).replace("2.3.4", "2.3.3")));
    ASSERT_NO_FATAL_FAILURE(Write(dir_.filePath("libx.so"), "library"));
    const QString out = dir_.filePath("out");
    QString said;
    EXPECT_NE(run({"release", dir_.filePath("keys/update-signing.key"), "2.3.5", build, out}, &said), 0);
    EXPECT_TRUE(said.contains("app/orvat carries version 2.3.4, not 2.3.5")) << said.toStdString();
    EXPECT_NE(run({"release", dir_.filePath("keys/update-signing.key"), "2.3.4", build, out}, &said), 0);
    EXPECT_TRUE(said.contains("updater/orvat_update carries version 2.3.3, not 2.3.4")) << said.toStdString();
    // Neither refusal may leave a partly laid out release behind.
    EXPECT_FALSE(QFileInfo::exists(out));
    ASSERT_NO_FATAL_FAILURE(Write(build + "updater/orvat_update", "updater " + marker));
    ASSERT_EQ(run({"release", dir_.filePath("keys/update-signing.key"), "2.3.4", build, out, dir_.filePath("libx.so")}, &said), 0)
        << said.toStdString();
    const QString area = out + "/programs/update/";
    // The names are compared in manifest order, and the dots of the version become underscores in
    // the folder name.
    const struct {
        const char* folder;
        QStringList files;
    } areas[] = {{"version_2_3_4", {"orvat", "libx.so"}}, {"common", {"orvat_update"}}, {"setup", {"orvat", "libx.so"}}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.folder);
        const QString folder = area + a.folder + "/";
        const crypto::Manifest m = crypto::ReadSignedManifest(folder + "manifest", folder + "manifest.sig", key);
        EXPECT_EQ(m.version, "2.3.4");
        QStringList names;
        for (const crypto::ManifestEntry& e : m.files) {
            names << e.name;
            EXPECT_NO_THROW(crypto::CheckFile(e, folder + e.name));
        }
        EXPECT_EQ(names, a.files);
    }
    // Write sets no execute bit on the build files, so these bits must come from the release step.
    EXPECT_TRUE(QFileInfo(area + "common/orvat_update").isExecutable());
    EXPECT_TRUE(QFileInfo(area + "version_2_3_4/orvat").isExecutable());
    EXPECT_TRUE(QFileInfo(area + "setup/orvat").isExecutable());
    // Beside the update area: the packages a workstation installs first, each once.
    QFile packages(out + "/runtime-packages");
    ASSERT_TRUE(packages.open(QIODevice::ReadOnly));
    // Whole lines are counted: a missing package gives 0 and a repeated one 2, and both fail.
    const QStringList listed = QString::fromUtf8(packages.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const char* package : {"libmariadb3", "libcurl4", "hunspell-nl"}) EXPECT_EQ(listed.count(package), 1) << package;
    // A release is never laid over an earlier one.
    EXPECT_NE(run({"release", dir_.filePath("keys/update-signing.key"), "2.3.4", build, out}), 0);
}

}  // namespace
