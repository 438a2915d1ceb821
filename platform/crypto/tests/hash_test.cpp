// Tests of the hashes and HMACs against published vectors, random bytes and the constant-time comparison.
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hash.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Key and message are byte arrays so that they can hold arbitrary binary bytes; the expected MAC
// stays in hex as published.
struct MacCase {
    QByteArray key;
    QByteArray message;
    const char* expectedHex;
};

// The keys cover both sides of SHA-1's 64-byte block: those of 4, 20 and 25 bytes are padded,
// those of 80 bytes are hashed first. In the last case the message, at 73 bytes, is longer than a
// block as well.
TEST(Hmac, Sha1MatchesRfc2202) {
    const MacCase cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {Hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {QByteArray(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    // Some messages are binary, so a failure shows them in hex.
    for (const MacCase& c : cases)
        EXPECT_EQ(crypto::HmacSha1(c.key, c.message).toHex(), QByteArray(c.expectedHex)) << c.message.toHex().constData();
}

// The 131-byte key is longer than the 64-byte block and so is hashed first. The last case has
// neither key nor message: HMAC fills a short key with zeros, so an empty one still has a defined
// result.
TEST(Hmac, Sha256MatchesRfc4231AndTakesAnEmptyKey) {
    const MacCase cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {QByteArray(), QByteArray(), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const MacCase& c : cases)
        EXPECT_EQ(crypto::HmacSha256(c.key, c.message).toHex(), QByteArray(c.expectedHex)) << c.message.constData();
}

TEST(Sha256, HexOfKnownTextsAndOfAFileSpanningManyChunks) {
    EXPECT_EQ(crypto::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(crypto::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // This text has 56 bytes. With the padding byte and the 8-byte length it needs 65, one more
    // than a block holds, so the padding runs into a second block.
    EXPECT_EQ(crypto::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray content;
    // The pattern repeats only every 251 bytes, a prime, so it does not line up with chunk sizes
    // that are powers of two, and a chunk lost, repeated or swapped while reading would change the
    // digest.
    for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7 % 251);
    const QString path = dir.filePath("program.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing writes out what QFile still buffers; hashing before that could see a shorter file.
    f.close();
    EXPECT_EQ(crypto::Sha256FileHex(path), crypto::Sha256Hex(content));
    EXPECT_THROW(crypto::Sha256FileHex(dir.filePath("missing.bin")), crypto::CryptoError);
}

TEST(RandomBytes, GivesTheCountAskedAndFreshBytesEachCall) {
    EXPECT_TRUE(crypto::RandomBytes(0).isEmpty());
    const QByteArray a = crypto::RandomBytes(32);
    const QByteArray b = crypto::RandomBytes(32);
    EXPECT_EQ(a.size(), 32);
    // Two honest draws of 32 bytes are equal with a chance of 1 in 2^256, so this does not fail by
    // accident.
    EXPECT_NE(a, b);
    // Catches a buffer that was sized but never filled.
    EXPECT_NE(a, QByteArray(32, '\0'));
    EXPECT_THROW(crypto::RandomBytes(-1), crypto::CryptoError);
}

// The cases check the result only, not the time taken. The explicit length of 3 in the last one
// matters: built from the bare literal, both arrays would end at the NUL and be equal.
TEST(ConstantTimeEquals, ComparesWholeContents) {
    struct Case {
        QByteArray a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"123456", "123456", true},
        {"123456", "123457", false},   // last byte differs
        {"023456", "123456", false},   // first byte differs
        {"12345", "123456", false},    // prefix is not equal
        {QByteArray("a\0b", 3), QByteArray("a\0c", 3), false},  // bytes after a NUL count
    };
    // The failure text stops at the first NUL, so the last case prints as "a / a".
    for (const Case& c : cases) EXPECT_EQ(crypto::ConstantTimeEquals(c.a, c.b), c.equal) << c.a.constData() << " / " << c.b.constData();
}

}  // namespace
