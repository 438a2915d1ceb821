// Tests of the update mode's check and installation over scratch program folders: what a signed
// update installs, and every update that is refused whole.
#include "updater/install.h"

#include "updater/tests/updater_fixture.h"

#include <functional>

namespace {

using namespace updatertest;

// Every test starts from the fixture's program folder and signed update folder; Install() adds the
// plain request that most of them share.
class InstallTest : public UpdaterFolder {
protected:
    // The last three fields stay empty: no step callback, no installed version and no requested
    // version. Without an installed version an offered set is not refused for its age, so these
    // tests see only the other checks.
    QStringList Install() {
        return updater::InstallUpdate({program_, update_, "orvat", QString::fromLatin1(Base64Key()), {}, {}, {}});
    }
};

TEST_F(InstallTest, ASignedUpdateInstallsTheFilesItNames) {
    // Written after the set was signed, so the file lies in the update folder without a manifest
    // line. It must neither block the install nor reach the program folder.
    ASSERT_NO_FATAL_FAILURE(Write(update_ + "extra.so", "not in the manifest"));
    EXPECT_EQ(Install(), QStringList({"libx.so", "orvat"}));  // the program file last
    ExpectNewProgramFolder();
    EXPECT_FALSE(QFileInfo::exists(program_ + "extra.so"));
    // The update folder keeps the program file and what was not installed; hidden files and
    // subfolders stay untouched.
    EXPECT_EQ(QDir(update_).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({".hidden", "extra.so", "orvat", "sub"}));
    EXPECT_EQ(Read(update_ + "sub/inner"), "inner");
}

// A set older than the program in place is installed only when the program asked for exactly
// that version; versions compare by number, not by text.
TEST_F(InstallTest, AnOlderSetIsInstalledOnlyWhenAskedForExactly) {
    // offered goes into the signed manifest; an empty installed list means no known version, and
    // an empty requested means none was asked for. In the row with 1.9.0 against {1, 10, 0}, a
    // text comparison would rank "1.9.0" higher because '9' sorts after '1'; by number 9 is below
    // 10, so the set is refused.
    const struct {
        const char* name;
        QString offered;
        QList<int> installed;
        QString requested;
        bool installs;
    } cases[] = {
        {"no version in place", "1.0.1", {}, "", true},
        {"a newer version", "1.0.1", {1, 0, 0}, "", true},
        {"the same version", "1.0.1", {1, 0, 1}, "", true},
        {"an older version, not asked for", "1.0.1", {1, 0, 2}, "", false},
        {"an older version, asked for", "1.0.1", {1, 0, 2}, "1.0.1", true},
        {"an older version, another one asked for", "1.0.1", {1, 0, 2}, "1.0.0", false},
        {"older by number, not by text", "1.9.0", {1, 10, 0}, "", false},
        {"newer by number, not by text", "1.10.0", {1, 9, 0}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An install changes both folders, so each case needs fresh ones before its set is signed
        // again with its own version.
        ASSERT_NO_FATAL_FAILURE(MakeFolders());
        ASSERT_NO_FATAL_FAILURE(Sign({"libx.so", "orvat"}, nullptr, c.offered));
        const updater::InstallRequest request{program_, update_, "orvat", QString::fromLatin1(Base64Key()), {},
                                              c.installed, c.requested};
        if (c.installs) {
            EXPECT_EQ(updater::InstallUpdate(request), QStringList({"libx.so", "orvat"}));
            ExpectNewProgramFolder();
            continue;
        }
        try {
            updater::InstallUpdate(request);
            // Reached only when InstallUpdate returns without throwing. The catch is written out
            // because the message and the cause are both examined.
            ADD_FAILURE() << "installed";
        } catch (const updater::RefusedUpdate& e) {
            EXPECT_TRUE(e.Message().contains("is older than the installed")) << e.Message().toStdString();
            // The refused rows all have three numbers in installed, which the indexing relies on;
            // {1, 0, 2} becomes "1.0.2".
            EXPECT_EQ(e.Cause(), updater::OlderVersionText(c.offered, QString("%1.%2.%3")
                                                                            .arg(c.installed[0])
                                                                            .arg(c.installed[1])
                                                                            .arg(c.installed[2])));
        }
        ExpectOldProgramFolder();
    }
}

TEST_F(InstallTest, AnUpdateThatDoesNotHoldIsRefusedWhole) {
    // A real key pair, so the signature is well formed and fails only because the request carries
    // a different public key.
    const crypto::KeyPair other = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
    const QByteArray digest(64, 'a');
    struct Case {
        const char* name;
        // Runs later, in the loop, on freshly made folders.
        std::function<void()> change;
        const char* reason;
    };
    // Content and size are told apart: "new librarY" must be reported as altered, while "new
    // library!", one character longer, must be reported by its byte count.
    const QList<Case> cases{
        {"altered file", [&] { Write(update_ + "libx.so", "new librarY"); }, "altered"},
        {"resized file", [&] { Write(update_ + "libx.so", "new library!"); }, "bytes instead of"},
        {"missing file", [&] { QFile::remove(update_ + "libx.so"); }, "missing"},
        {"signed by another key", [&] { Sign({"libx.so", "orvat"}, &other); }, "does not match"},
        {"unsigned", [&] { QFile::remove(update_ + "manifest.sig"); }, "not signed"},
        {"no manifest", [&] { QFile::remove(update_ + "manifest"); }, "cannot read"},
        {"a \"../\" name", [&] { SignText("orvat-manifest 1\nversion 1\n../orvat\t1\t" + digest + "\n"); },
         "not a bare file name"},
        {"the settings file named",
         [&] {
             // The file is present and properly signed, so only the rule on protected names can
             // refuse it.
             Write(update_ + "orvat.ini", "[Update]\nPublicKey=theirs\n");
             Sign({"orvat.ini", "orvat"});
         },
         "may not be replaced: orvat.ini"},
        {"a stored host key named",
         [&] {
             Write(update_ + "127.0.0.1_2222.key", "ssh-ed25519 AAAA theirs");
             Sign({"orvat", "127.0.0.1_2222.key"});
         },
         "may not be replaced"},
        {"the update folder named", [&] { SignText("orvat-manifest 1\nversion 1\nUpdate\t1\t" + digest + "\n"); },
         "may not be replaced: Update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MakeFolders());
        c.change();
        try {
            Install();
            ADD_FAILURE() << "installed";
        } catch (const updater::RefusedUpdate& e) {
            // Matching the reason shows that the intended check refused the update, not another
            // one that happened to fail first.
            EXPECT_TRUE(e.Message().contains(c.reason)) << e.what();
        }
        ExpectOldProgramFolder();
    }

    // A program name with a folder, or one of the installation's own files, is refused too.
    for (const QString name : {"../orvat", "orvat.ini", ".orvat", "sub/orvat"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(MakeFolders());
        // The set itself is left intact here. The program name comes from the request, which the
        // signature does not cover, so it needs its own check.
        EXPECT_THROW(updater::InstallUpdate({program_, update_, name, QString::fromLatin1(Base64Key()), {}, {}, {}}),
                     updater::RefusedUpdate);
        ExpectOldProgramFolder();
    }
}

TEST_F(InstallTest, AnEmptyUpdateFolderInstallsNothing) {
    // QDir::Files passes over hidden files and subfolders, so those may remain. With the manifest
    // gone along with the other files this counts as nothing to do, whereas a missing manifest
    // beside remaining files is refused.
    for (const QString& name : QDir(update_).entryList(QDir::Files)) QFile::remove(update_ + name);
    EXPECT_TRUE(Install().isEmpty());
    // A folder that does not exist gives the same empty result, without an exception.
    QDir(update_).removeRecursively();
    EXPECT_TRUE(Install().isEmpty());
    ExpectOldProgramFolder();
}

TEST(InstallationData, TheInstallationsOwnFilesAreNeverInstallable) {
    // ORVAT.INI shows that letter case does not get a protected name through.
    for (const char* name : {"orvat.ini", "ORVAT.INI", "certificates", "orvat_log.txt", "update", "host_22.key"})
        EXPECT_FALSE(updater::IsInstallableName(name)) << name;
    // orvat_update passes although "update" and "orvat_log.txt" do not, so sharing part of a
    // protected name is no ground for refusal.
    for (const char* name : {"orvat", "orvat.exe", "libmariadb.so.3", "orvat_update"})
        EXPECT_TRUE(updater::IsInstallableName(name)) << name;
}

}  // namespace
