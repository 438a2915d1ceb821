// Tests of file signatures: valid, altered, unsigned, wrong key, key forms, and agreement with the openssl tool.
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/signature.h"

#include "tests/support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

namespace {

using crypto::KeyType;
using crypto::SignatureError;
using SignatureTestReason = crypto::SignatureError::Reason;

// Keys are made once per kind: RSA generation is slow enough to notice when repeated.
const crypto::KeyPair& Key(KeyType type, int which = 0) {
    // References into a std::map stay valid when entries are added, so a test can hold one key
    // while asking for another. The number tells apart several keys of one kind.
    static std::map<std::pair<KeyType, int>, crypto::KeyPair> keys;
    auto it = keys.find({type, which});
    // The lookup comes first because the arguments of emplace are evaluated in any case: without
    // it a new key would be generated on every call.
    if (it == keys.end()) it = keys.emplace(std::make_pair(type, which), crypto::GenerateSigningKey(type, 2048)).first;
    return it->second;
}

// The PEM of a public key that is neither RSA of a sane size nor Ed25519.
QString OtherPublicKeyPem(EVP_PKEY* key) {
    // Takes ownership of the key and frees it, so callers can pass a freshly generated one
    // directly.
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer leads into the BIO's own buffer, so the text is copied out before the BIO
    // is freed.
    const QString pem = QString::fromLatin1(data, static_cast<int>(size));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

// The base64 body of a PEM block on one line, as an installation settings file holds it.
QString OneLine(const QString& pem) {
    // Leaves out the BEGIN and END lines and joins the rest; trimming also drops a carriage return
    // at the end of a line.
    QString body;
    for (const QString& line : pem.split('\n'))
        if (!line.startsWith("-----")) body += line.trimmed();
    return body;
}

// Gives the reason for a refusal. Acceptance is recorded as a failure, so the BadKey returned then
// cannot make a test pass that expects BadKey.
SignatureTestReason ReasonOf(const QString& file, const QString& signature, const QString& key) {
    try {
        crypto::VerifyFileSignature(file, signature, key);
    } catch (const SignatureError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        return e.GetReason();
    }
    ADD_FAILURE() << "the signature was accepted";
    return SignatureTestReason::BadKey;
}

class Signature : public ::testing::TestWithParam<KeyType> {
protected:
    // Only the path of the signature is set here and no signature is written: a test that needs
    // one signs first, and the test of unsigned files relies on its absence.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Larger than one read chunk, so a change near the end shows whether all of it is checked.
        QByteArray content;
        // As 31 is odd, the pattern runs through all 256 byte values before it repeats.
        for (int i = 0; i < 200000; ++i) content += static_cast<char>(i * 31 % 256);
        file_ = Write("orvat", content);
        sig_ = file_ + ".sig";
    }

    // Uses EXPECT because the fatal assertions cannot stand in a function that returns a value.
    // The file is closed, and so flushed, when the function returns.
    QString Write(const QString& name, const QByteArray& content) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    QByteArray Read(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void Patch(qint64 at, char byte) {
        QFile f(file_);
        // ReadWrite keeps the existing content, where WriteOnly would truncate the file, so
        // exactly one byte changes and the size stays the same.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(at);
        f.write(&byte, 1);
    }

    const crypto::KeyPair& MyKey() const { return Key(GetParam()); }

    QTemporaryDir dir_;
    QString file_;
    QString sig_;
};

TEST_P(Signature, SignedFileIsAccepted) {
    crypto::SignFile(file_, sig_, MyKey().privateKeyPem);
    EXPECT_NO_THROW(crypto::VerifyFileSignature(file_, sig_, MyKey().publicKeyPem));
    // The same key as a one-line setting, and the signature as base64 text.
    EXPECT_NO_THROW(crypto::VerifyFileSignature(file_, sig_, OneLine(MyKey().publicKeyPem)));
    // The base64 text ends in a newline, as a text file usually does, and must be accepted all the
    // same.
    const QString textSig = Write("orvat.sig.txt", Read(sig_).toBase64(QByteArray::Base64Encoding) + "\n");
    EXPECT_NO_THROW(crypto::VerifyFileSignature(file_, textSig, MyKey().publicKeyPem));
}

TEST_P(Signature, AlteredFileIsRefused) {
    crypto::SignFile(file_, sig_, MyKey().privateKeyPem);
    const QByteArray original = Read(file_);
    for (const qint64 at : {qint64(0), qint64(100000), original.size() - 1}) {
        // Flips the lowest bit only: the byte at 100000 is 100000 * 31 % 256 = 96 and becomes 97.
        // The positions are the first byte, one in the middle and the last.
        Patch(at, static_cast<char>(original.at(at) ^ 0x01));
        EXPECT_EQ(ReasonOf(file_, sig_, MyKey().publicKeyPem), SignatureTestReason::Mismatch) << at;
        // Puts the byte back, so the next pass again has a single altered byte and not the sum of
        // earlier changes.
        Patch(at, original.at(at));
    }
    // One byte more and one byte less: the signature covers the length too, not just the bytes up
    // to a certain point.
    Write("orvat", original + "x");
    EXPECT_EQ(ReasonOf(file_, sig_, MyKey().publicKeyPem), SignatureTestReason::Mismatch);
    Write("orvat", original.left(original.size() - 1));
    EXPECT_EQ(ReasonOf(file_, sig_, MyKey().publicKeyPem), SignatureTestReason::Mismatch);
    // An altered signature is no better.
    Write("orvat", original);
    QByteArray sig = Read(sig_);
    // The signature keeps its length and the file is whole again, so the refusal rests on one
    // flipped bit in the middle of the signature.
    sig[sig.size() / 2] = static_cast<char>(sig.at(sig.size() / 2) ^ 0x80);
    Write("orvat.sig", sig);
    EXPECT_EQ(ReasonOf(file_, sig_, MyKey().publicKeyPem), SignatureTestReason::Mismatch);
}

TEST_P(Signature, UnsignedOrMissingFileIsRefused) {
    EXPECT_EQ(ReasonOf(file_, sig_, MyKey().publicKeyPem), SignatureTestReason::Unsigned);
    // An empty signature file counts as unsigned, just like an absent one, and not as a mismatch.
    Write("orvat.sig", "");
    EXPECT_EQ(ReasonOf(file_, sig_, MyKey().publicKeyPem), SignatureTestReason::Unsigned);
    // With a valid signature in place, the missing file is the only fault left to report.
    crypto::SignFile(file_, sig_, MyKey().privateKeyPem);
    EXPECT_EQ(ReasonOf(dir_.filePath("gone"), sig_, MyKey().publicKeyPem), SignatureTestReason::FileMissing);
}

TEST_P(Signature, SignatureOfAnotherKeyIsRefused) {
    crypto::SignFile(file_, sig_, MyKey().privateKeyPem);
    // First another key of the same kind, then one of the other kind. Both give Mismatch: a
    // signature that does not suit the kind of key is not reported as a bad key.
    EXPECT_EQ(ReasonOf(file_, sig_, Key(GetParam(), 1).publicKeyPem), SignatureTestReason::Mismatch);
    const KeyType other = GetParam() == KeyType::Rsa ? KeyType::Ed25519 : KeyType::Rsa;
    EXPECT_EQ(ReasonOf(file_, sig_, Key(other).publicKeyPem), SignatureTestReason::Mismatch);
}

TEST_P(Signature, EmptyFileCanBeSignedAndChecked) {
    const QString empty = Write("empty", "");
    crypto::SignFile(empty, empty + ".sig", MyKey().privateKeyPem);
    EXPECT_NO_THROW(crypto::VerifyFileSignature(empty, empty + ".sig", MyKey().publicKeyPem));
    // The signature of an empty file is bound to that empty content and does not pass for a file
    // with bytes in it.
    EXPECT_EQ(ReasonOf(file_, empty + ".sig", MyKey().publicKeyPem), SignatureTestReason::Mismatch);
}

// The names must be unique within the suite, and anything but Rsa is called Ed25519 here, so a
// third kind of key needs its own branch.
INSTANTIATE_TEST_SUITE_P(Keys, Signature, ::testing::Values(KeyType::Rsa, KeyType::Ed25519),
                         [](const auto& info) { return info.param == KeyType::Rsa ? "Rsa" : "Ed25519"; });

TEST(SignatureKey, UnreadableWeakOrForeignKeysAreRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("f");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("program");
    // Closing flushes the buffered bytes; otherwise the signature could be made over an empty
    // file.
    f.close();
    // File and signature belong together, so each refusal below can only come from the key.
    crypto::SignFile(file, file + ".sig", Key(KeyType::Ed25519).privateKeyPem);

    const QString keys[] = {
        "",
        "not a key",
        "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n",
        Key(KeyType::Ed25519).privateKeyPem,                 // a private key where the public one belongs
        OtherPublicKeyPem(EVP_RSA_gen(1024)),               // RSA too weak to trust
        OtherPublicKeyPem(EVP_EC_gen("P-256")),            // a kind of key we do not issue
    };
    for (const QString& key : keys) EXPECT_EQ(ReasonOf(file, file + ".sig", key), SignatureTestReason::BadKey) << key.toStdString();

    // Signing and generating report a bad key as CryptoError.
    EXPECT_THROW(crypto::SignFile(file, file + ".sig", "not a key"), crypto::CryptoError);
    EXPECT_THROW(crypto::GenerateSigningKey(KeyType::Rsa, 1024), crypto::CryptoError);
}

// Agreement with the openssl tool, which is how a release is signed outside the program.
class OpensslTool : public ::testing::Test {
protected:
    void SetUp() override {
        openssl_ = QStandardPaths::findExecutable("openssl");
        if (openssl_.isEmpty()) ORVAT_MISSING() << "openssl tool not installed (scripts/install-deps)";
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath("orvat");
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'p') + "end");
    }
    // The tool takes its keys by path, so the PEM text goes into a file of the test's folder
    // first.
    QString KeyFile(const QString& name, const QString& pem) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pem.toLatin1());
        return path;
    }
    // Arguments go to the process as a list, without a shell, so paths need no quoting. A failure
    // is recorded together with the tool's own error text, which the caller's assertion would not
    // show.
    bool Run(const QStringList& args) {
        QProcess p;
        p.start(openssl_, args);
        const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok) ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return ok;
    }

    QString openssl_;
    QTemporaryDir dir_;
    QString file_;
};

TEST_F(OpensslTool, SignaturesOfTheToolAreAcceptedAndOursPassTheTool) {
    const crypto::KeyPair& rsa = Key(KeyType::Rsa);
    const crypto::KeyPair& ed = Key(KeyType::Ed25519);
    const QString rsaPriv = KeyFile("rsa.pem", rsa.privateKeyPem), rsaPub = KeyFile("rsa.pub", rsa.publicKeyPem);
    const QString edPriv = KeyFile("ed.pem", ed.privateKeyPem), edPub = KeyFile("ed.pub", ed.publicKeyPem);

    // For an RSA key this command signs the SHA-256 digest with PKCS #1 v1.5 padding by default,
    // so the program's check has to accept that form.
    ASSERT_TRUE(Run({"dgst", "-sha256", "-sign", rsaPriv, "-out", file_ + ".rsa", file_}));
    EXPECT_NO_THROW(crypto::VerifyFileSignature(file_, file_ + ".rsa", rsa.publicKeyPem));
    // Ed25519 signs the message itself instead of a digest made beforehand, hence another command
    // with raw input.
    ASSERT_TRUE(Run({"pkeyutl", "-sign", "-rawin", "-inkey", edPriv, "-in", file_, "-out", file_ + ".ed"}));
    EXPECT_NO_THROW(crypto::VerifyFileSignature(file_, file_ + ".ed", ed.publicKeyPem));

    // The other direction: the tool must accept the program's signature files as they are, in the
    // raw binary form.
    crypto::SignFile(file_, file_ + ".ours-rsa", rsa.privateKeyPem);
    EXPECT_TRUE(Run({"dgst", "-sha256", "-verify", rsaPub, "-signature", file_ + ".ours-rsa", file_}));
    crypto::SignFile(file_, file_ + ".ours-ed", ed.privateKeyPem);
    EXPECT_TRUE(Run({"pkeyutl", "-verify", "-rawin", "-pubin", "-inkey", edPub, "-in", file_, "-sigfile",
                     file_ + ".ours-ed"}));
}

}  // namespace
