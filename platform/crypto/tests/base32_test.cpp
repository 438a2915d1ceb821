// Tests of the base32 codec: the vectors of RFC 4648, tolerant decoding and refused input.
#include "platform/crypto/base32.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hash.h"

#include <gtest/gtest.h>

namespace {

using crypto::Base32Decode;
using crypto::Base32Encode;
using crypto::Base32Padding;

struct Vector {
    const char* data;
    const char* padded;
    const char* bare;
};

const Vector kRfc4648[] = {
    {"", "", ""},
    {"f", "MY======", "MY"},
    {"fo", "MZXQ====", "MZXQ"},
    {"foo", "MZXW6===", "MZXW6"},
    {"foob", "MZXW6YQ=", "MZXW6YQ"},
    {"fooba", "MZXW6YTB", "MZXW6YTB"},
    {"foobar", "MZXW6YTBOI======", "MZXW6YTBOI"},
};

TEST(Base32, EncodesRfc4648VectorsWithAndWithoutPadding) {
    for (const Vector& v : kRfc4648) {
        EXPECT_EQ(Base32Encode(v.data), v.padded) << v.data;
        EXPECT_EQ(Base32Encode(v.data, Base32Padding::NoPad), v.bare) << v.data;
    }
}

TEST(Base32, DecodesRfc4648VectorsPaddedBareLowerCaseAndSpaced) {
    for (const Vector& v : kRfc4648) {
        EXPECT_EQ(Base32Decode(v.padded), QByteArray(v.data)) << v.padded;
        EXPECT_EQ(Base32Decode(v.bare), QByteArray(v.data)) << v.bare;
        EXPECT_EQ(Base32Decode(QString(v.padded).toLower()), QByteArray(v.data)) << v.padded;
    }
    // As a user types a secret shown in groups of four.
    EXPECT_EQ(Base32Decode(" mzxw 6ytb\toi\n"), QByteArray("foobar"));
    EXPECT_EQ(Base32Decode("GEZD GNBV GY3T QOJQ GEZD GNBV GY3T QOJQ"), QByteArray("12345678901234567890"));
}

TEST(Base32, RoundTripsEveryTailLength) {
    for (int length = 0; length <= 41; ++length) {
        const QByteArray data = crypto::RandomBytes(length);
        for (const Base32Padding padding : {Base32Padding::Pad, Base32Padding::NoPad}) {
            const QString text = Base32Encode(data, padding);
            EXPECT_EQ(Base32Decode(text), data) << length;
            if (padding == Base32Padding::Pad) EXPECT_EQ(text.size() % 8, 0) << length;
            else EXPECT_FALSE(text.contains('=')) << length;
        }
    }
}

TEST(Base32, RefusesWhatNoEncodingCanBe) {
    const char* bad[] = {
        "MZXW1",        // '1' is not in the alphabet (it reads like I)
        "MZXW0YTB",     // nor is '0' (reads like O)
        "MZXW8YTB",     // nor '8'
        "MZXW-6YTB",    // separators other than blanks
        "MZ=XW6",       // '=' inside the text
        "MZXW6=YQ",
        "M",            // one character holds no whole byte
        "MZX",          // three or six characters cannot end an encoding
        "MZXW6Y",
        "MZXW6==",      // padding that does not complete the group of 8
        "MY=====",
        "========",     // padding alone
        "MZXWÜYTB",     // letters outside ASCII
    };
    for (const char* text : bad) EXPECT_THROW(Base32Decode(QString::fromUtf8(text)), crypto::CryptoError) << text;
}

}  // namespace
