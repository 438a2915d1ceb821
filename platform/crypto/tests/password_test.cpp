// Tests of the password hashes: the stored form, its check, the former form, damaged values.
#include "platform/crypto/password.h"

#include "platform/crypto/crypto_error.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using crypto::PasswordHash;

// Few iterations keep the tests fast; the form and the check are the same at any count.
constexpr int kFast = 1000;

TEST(PasswordHash, StoredFormChecksAndSaltsEachValue) {
    const QString a = PasswordHash::Make("Geheim-1", kFast);
    const QStringList parts = a.split('$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_EQ(parts[1], "1000");
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), PasswordHash::SaltBytes);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), PasswordHash::HashBytes);
    EXPECT_TRUE(PasswordHash::Verify("Geheim-1", a));
    EXPECT_FALSE(PasswordHash::Verify("geheim-1", a));
    EXPECT_FALSE(PasswordHash::Verify("", a));
    // The same password twice: another salt, another value, both valid.
    const QString b = PasswordHash::Make("Geheim-1", kFast);
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::Verify("Geheim-1", b));
    // Fits the password column (VARCHAR(100)) at the default count.
    EXPECT_LE(PasswordHash::Make("x").size(), 100);
    EXPECT_TRUE(PasswordHash::NeedsRehash(a));  // fewer iterations than the default
    EXPECT_FALSE(PasswordHash::NeedsRehash(PasswordHash::Make("x")));
    EXPECT_THROW(PasswordHash::Make("x", 0), crypto::CryptoError);
}

TEST(PasswordHash, KnownVectorOfPbkdf2) {
    // RFC 7914 section 11: PBKDF2-HMAC-SHA256("passwd", "salt", 1, 64); the first 32 bytes.
    const QString stored = "pbkdf2-sha256$1$" + QString::fromLatin1(QByteArray("salt").toBase64(QByteArray::OmitTrailingEquals)) + "$" +
                           QString::fromLatin1(QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc")
                                                   .toBase64(QByteArray::OmitTrailingEquals));
    EXPECT_TRUE(PasswordHash::Verify("passwd", stored));
    EXPECT_FALSE(PasswordHash::Verify("passwe", stored));
}

TEST(PasswordHash, DamagedOrForeignValuesNeverMatch) {
    const QString good = PasswordHash::Make("pw", kFast);
    const QStringList parts = good.split('$');
    const QStringList bad{
        "",
        "pw",
        "pbkdf2-sha256$1000$" + parts[2],                                        // no hash
        "pbkdf2-sha1$1000$" + parts[2] + "$" + parts[3],                         // other algorithm
        "pbkdf2-sha256$0$" + parts[2] + "$" + parts[3],                          // no iterations
        "pbkdf2-sha256$99999999999$" + parts[2] + "$" + parts[3],                // absurd count
        "pbkdf2-sha256$1000$" + parts[2] + "$!!!",                               // not base64
        "pbkdf2-sha256$1000$$" + parts[3],                                       // no salt
        good + "$x",
    };
    for (const QString& v : bad) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_FALSE(PasswordHash::Verify("pw", v));
        EXPECT_FALSE(PasswordHash::IsCurrentForm(v));
        EXPECT_TRUE(PasswordHash::NeedsRehash(v));
    }
}

TEST(PasswordHash, FormerSaltedSha256) {
    // sha256("abc" + "zout"), as the former form stored it; either case of hex digits.
    const QString stored = "2c06e45815523232f2f80fea0954a1dbf1076c827c1d229f1c5ae8c0f190600f";
    EXPECT_TRUE(PasswordHash::VerifyLegacy("abc", "zout", stored));
    EXPECT_TRUE(PasswordHash::VerifyLegacy("abc", "zout", stored.toUpper()));
    EXPECT_FALSE(PasswordHash::VerifyLegacy("abc", "zou", stored));
    EXPECT_FALSE(PasswordHash::VerifyLegacy("abd", "zout", stored));
    EXPECT_FALSE(PasswordHash::VerifyLegacy("", "zout", stored));
    EXPECT_FALSE(PasswordHash::VerifyLegacy("abc", "zout", stored.left(63)));
    // The current form is never taken for the former one, nor the other way round.
    EXPECT_FALSE(PasswordHash::VerifyLegacy("abc", "zout", PasswordHash::Make("abc", kFast)));
    EXPECT_FALSE(PasswordHash::Verify("abc", stored));
    EXPECT_TRUE(PasswordHash::NeedsRehash(stored));
}

}  // namespace
