// Tests of signed manifests: a signed set reads back, and every kind of tampering is refused.
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/manifest.h"
#include "platform/crypto/signature.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using crypto::SignatureError;
using Reason = crypto::SignatureError::Reason;

// The assertions end only this helper and not the calling test, because a fatal gtest assertion
// returns from the function it stands in. Truncate makes a second write to the same path replace
// the content entirely.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class ManifestTest : public ::testing::Test {
protected:
    // Runs before each test, so each one gets its own folder and key pair and may damage them
    // freely. The two files must exist before the manifest is written, since their size and digest
    // go into it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        key_ = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
        Write(Path("orvat"), QByteArray(70000, 'p'));
        Write(Path("libx.so"), "library");
        crypto::WriteSignedManifest("1.5.10", {Path("orvat"), Path("libx.so")}, Path("manifest"), Path("manifest.sig"),
                                    key_.privateKeyPem);
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Checks with the public half of the fixture's key and throws SignatureError when the pair on
    // disk does not hold.
    crypto::Manifest Read() const {
        return crypto::ReadSignedManifest(Path("manifest"), Path("manifest.sig"), key_.publicKeyPem);
    }

    QTemporaryDir dir_;
    crypto::KeyPair key_;
};

TEST_F(ManifestTest, ASignedManifestReadsBackAndItsFilesCheck) {
    const crypto::Manifest m = Read();
    EXPECT_EQ(m.version, "1.5.10");
    ASSERT_EQ(m.files.size(), 2);
    // Entries keep the order in which the paths were handed over, and carry the bare name without
    // the folder.
    EXPECT_EQ(m.files[0].name, "orvat");
    EXPECT_EQ(m.files[0].size, 70000);
    EXPECT_EQ(m.files[1].name, "libx.so");
    for (const crypto::ManifestEntry& e : m.files) EXPECT_NO_THROW(crypto::CheckFile(e, Path(e.name)));
    // Text written from a parsed manifest must parse again with the same digest, so ToText and
    // Parse have to change together.
    EXPECT_EQ(crypto::Manifest::Parse(m.ToText()).files[1].sha256, m.files[1].sha256);
}

TEST_F(ManifestTest, AlteredResizedOrMissingFilesAreRefused) {
    // Read once, before any file is touched: every case below is compared with the signed record,
    // not with a newer state of the disk.
    const crypto::Manifest m = Read();
    struct Case {
        const char* name;
        QByteArray content;  // empty: removed
        Reason reason;
    };
    // The first case keeps the size at 70000, so only the digest can tell it apart; the second
    // differs in size as well.
    const QList<Case> cases{
        {"same size, other bytes", QByteArray(70000, 'q'), Reason::Mismatch},
        {"one byte more", QByteArray(70001, 'p'), Reason::Mismatch},
        {"removed", {}, Reason::FileMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path("orvat"));
        // The old file is already gone here, so skipping the write is what makes the removed case.
        if (!c.content.isEmpty()) Write(Path("orvat"), c.content);
        try {
            crypto::CheckFile(m.files[0], Path("orvat"));
            ADD_FAILURE() << "accepted";
        } catch (const SignatureError& e) {
            EXPECT_EQ(e.GetReason(), c.reason) << e.what();
        }
    }
}

TEST_F(ManifestTest, ATamperedOrForeignManifestIsRefused) {
    const QByteArray original = [&] {
        QFile f(Path("manifest"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const crypto::KeyPair other = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
    struct Case {
        const char* name;
        QByteArray text;
        bool resign;     // signed again with the right key after the change
        QString key;     // public key to check with; "" for the right one
        Reason reason;
    };
    QByteArray bumped = original;
    // The replacement has the same length, so nothing but one digit of the version differs from
    // the signed text.
    bumped.replace("version 1.5.10", "version 1.5.11");
    QByteArray added = original + "evil\t1\t" + QByteArray(64, 'a') + "\n";
    // Cases without a new signature must fail on the signature check. Those signed again carry a
    // valid signature, so their refusal has to come from the rules for the content: bare visible
    // names, no name twice, at least one file, a proper digest.
    const QList<Case> cases{
        {"version changed after signing", bumped, false, {}, Reason::Mismatch},
        {"file added after signing", added, false, {}, Reason::Mismatch},
        {"checked with another key", original, false, other.publicKeyPem, Reason::Mismatch},
        {"signed, but a folder in a name", "orvat-manifest 1\nversion 1\n../orvat\t1\t" + QByteArray(64, 'a') + "\n",
         true, {}, Reason::Mismatch},
        {"signed, but a hidden name", "orvat-manifest 1\nversion 1\n.bashrc\t1\t" + QByteArray(64, 'a') + "\n", true,
         {}, Reason::Mismatch},
        {"signed, but a name twice",
         "orvat-manifest 1\nversion 1\na\t1\t" + QByteArray(64, 'a') + "\na\t1\t" + QByteArray(64, 'a') + "\n", true,
         {}, Reason::Mismatch},
        {"signed, but no files", "orvat-manifest 1\nversion 1\n", true, {}, Reason::Mismatch},
        {"signed, but a bad digest", "orvat-manifest 1\nversion 1\na\t1\tXYZ\n", true, {}, Reason::Mismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Path("manifest"), original);
        // Signing the original first resets what the previous case left behind. Unless the case
        // signs again, the signature then belongs to the original bytes and not to the text
        // written next.
        crypto::SignFile(Path("manifest"), Path("manifest.sig"), key_.privateKeyPem);
        Write(Path("manifest"), c.text);
        if (c.resign) crypto::SignFile(Path("manifest"), Path("manifest.sig"), key_.privateKeyPem);
        try {
            crypto::ReadSignedManifest(Path("manifest"), Path("manifest.sig"),
                                       c.key.isEmpty() ? key_.publicKeyPem : c.key);
            ADD_FAILURE() << "accepted";
        } catch (const SignatureError& e) {
            EXPECT_EQ(e.GetReason(), c.reason) << e.what();
        }
    }
    QFile::remove(Path("manifest.sig"));
    // The last case left a bad manifest behind; with the original back, the missing signature is
    // the only thing wrong.
    Write(Path("manifest"), original);
    try {
        Read();
        ADD_FAILURE() << "an unsigned manifest was accepted";
    } catch (const SignatureError& e) {
        EXPECT_EQ(e.GetReason(), Reason::Unsigned);
    }
}

TEST(ManifestNames, OnlyBareVisibleNamesPass) {
    for (const char* good : {"orvat", "orvat.exe", "lib x.so", "a..b"}) EXPECT_TRUE(crypto::IsBareFileName(good)) << good;
    // Tab and newline are refused because they separate the fields and lines of the manifest text.
    // Both kinds of slash and the colon are refused on every platform, while dots inside a name,
    // as in "a..b", are fine.
    for (const char* bad : {"", ".", "..", ".hidden", "a/b", "a\\b", "C:x", "a\tb", "a\nb"})
        EXPECT_FALSE(crypto::IsBareFileName(bad)) << bad;
}

}  // namespace
