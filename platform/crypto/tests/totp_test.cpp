// Tests of the time-based codes: the RFC 6238 vectors, the acceptance window, typed codes and secrets.
#include "platform/crypto/base32.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/totp.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using crypto::Totp;

// The SHA-1 seed of RFC 6238, appendix B, and the same as an authenticator app gets it.
const QByteArray kRfcKey = "12345678901234567890";
const QString kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

QDateTime At(qint64 unixSeconds) { return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC); }

TEST(Totp, MatchesRfc6238Sha1Vectors) {
    ASSERT_EQ(crypto::Base32Encode(kRfcKey), kRfcSecret);
    struct Vector {
        qint64 time;
        int code8;
    };
    const Vector vectors[] = {
        {59, 94287082},         {1111111109, 7081804},  {1111111111, 14050471},
        {1234567890, 89005924}, {2000000000, 69279037}, {20000000000LL, 65353130},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Totp::CodeForStep(kRfcKey, Totp::StepAt(At(v.time)), 8), v.code8) << v.time;
        // The 6-digit code is the last six digits of the 8-digit one.
        EXPECT_EQ(Totp::CodeAt(kRfcSecret, At(v.time)), v.code8 % 1000000) << v.time;
    }
    // The step comes from the moment, whatever time zone the date and time is expressed in.
    EXPECT_EQ(Totp::CodeAt(kRfcSecret, At(59).toLocalTime()), 287082);
    EXPECT_EQ(Totp::CodeAt(kRfcSecret, At(59).toOffsetFromUtc(2 * 3600)), 287082);
}

TEST(Totp, StepsAreThirtySecondsFromTheEpochRoundedDown) {
    EXPECT_EQ(Totp::StepAt(At(0)), 0);
    EXPECT_EQ(Totp::StepAt(At(29)), 0);
    EXPECT_EQ(Totp::StepAt(At(30)), 1);
    EXPECT_EQ(Totp::StepAt(At(59)), 1);
    EXPECT_EQ(Totp::StepAt(At(-1)), -1);
    EXPECT_EQ(Totp::StepAt(At(-30)), -1);
    EXPECT_EQ(Totp::StepAt(At(-31)), -2);
}

TEST(Totp, AcceptsCodesWithinEightStepsEitherSide) {
    const QDateTime now = At(1700000000);
    for (int shift = -10; shift <= 10; ++shift) {
        const int code = Totp::CodeAt(kRfcSecret, now.addSecs(shift * Totp::StepSeconds));
        EXPECT_EQ(Totp::VerifyAt(kRfcSecret, code, Totp::DefaultWindow, now), std::abs(shift) <= 8) << shift;
    }
    // Four minutes ago passes, five minutes ago does not.
    EXPECT_TRUE(Totp::VerifyAt(kRfcSecret, Totp::CodeAt(kRfcSecret, now.addSecs(-240)), 8, now));
    EXPECT_FALSE(Totp::VerifyAt(kRfcSecret, Totp::CodeAt(kRfcSecret, now.addSecs(-300)), 8, now));
}

TEST(Totp, MatchStepAfterNamesTheStepAndSkipsStepsAlreadyUsed) {
    const QDateTime now = At(1700000000);
    const qint64 t = Totp::StepAt(now);
    const int codeMinus2 = Totp::CodeAt(kRfcSecret, now.addSecs(-2 * Totp::StepSeconds));
    EXPECT_EQ(Totp::MatchStepAfter(kRfcSecret, codeMinus2, 8, now, 0), t - 2);
    EXPECT_EQ(Totp::MatchStepAfter(kRfcSecret, codeMinus2, 8, now, t - 3), t - 2);
    EXPECT_EQ(Totp::MatchStepAfter(kRfcSecret, codeMinus2, 8, now, t - 2), -1);  // used
    EXPECT_EQ(Totp::MatchStepAfter(kRfcSecret, codeMinus2, 8, now, t + 5), -1);  // a later one was used
    EXPECT_EQ(Totp::MatchStepAfter(kRfcSecret, codeMinus2, 1, now, 0), -1);      // outside the window
    EXPECT_EQ(Totp::MatchStepAfter(kRfcSecret, codeMinus2, -1, now, 0), -1);
}

TEST(Totp, WindowZeroTakesTheCurrentStepOnlyAndANegativeWindowNothing) {
    const QDateTime now = At(1111111111);
    const int current = Totp::CodeAt(kRfcSecret, now);
    EXPECT_TRUE(Totp::VerifyAt(kRfcSecret, current, 0, now));
    EXPECT_FALSE(Totp::VerifyAt(kRfcSecret, Totp::CodeAt(kRfcSecret, now.addSecs(30)), 0, now));
    EXPECT_FALSE(Totp::VerifyAt(kRfcSecret, current, -1, now));
    // A negative window refuses before looking at the secret at all.
    EXPECT_FALSE(Totp::VerifyAt("not base32!", current, -1, now));
}

TEST(Totp, TypedCodesLoseBlanksAndLeadingZerosDoNotMatter) {
    struct Case {
        const char* typed;
        int value;
    };
    const Case cases[] = {
        {"123456", 123456}, {"123 456", 123456}, {" 12\t34 56 ", 123456}, {"081804", 81804},
        {"081 804", 81804}, {"81804", 81804},    {"", 0},                 {"12a456", 0},
        {"123.456", 0},     {"99999999999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Totp::ParseToken(c.typed), c.value) << c.typed;

    // At 1111111109 the 6-digit code is 081804: typed with or without its zero it is accepted.
    const QDateTime at = At(1111111109);
    EXPECT_TRUE(Totp::VerifyAt(kRfcSecret, Totp::ParseToken("081 804"), 8, at));
    EXPECT_TRUE(Totp::VerifyAt(kRfcSecret, Totp::ParseToken("81804"), 8, at));
}

TEST(Totp, RefusesEmptyOrMalformedSecretsAndOddDigitCounts) {
    EXPECT_THROW(Totp::CodeAt("", At(59)), crypto::CryptoError);
    EXPECT_THROW(Totp::CodeAt("GEZDGNBV1Y3TQOJQ", At(59)), crypto::CryptoError);
    EXPECT_THROW(Totp::VerifyAt("", 123456, 8, At(59)), crypto::CryptoError);
    EXPECT_THROW(Totp::CodeForStep(kRfcKey, 1, 0), crypto::CryptoError);
    EXPECT_THROW(Totp::CodeForStep(kRfcKey, 1, 10), crypto::CryptoError);
    // Lower case and blanks in a stored secret are taken as an app takes them.
    EXPECT_EQ(Totp::CodeAt("gezd gnbv gy3t qojq gezd gnbv gy3t qojq", At(59)), 287082);
}

TEST(Totp, NewSecretsAre32Base32CharactersOf20RandomBytes) {
    QSet<QString> seen;
    for (const int length : {32, 20, 0, -5, 64}) {
        const QString secret = Totp::GenerateSecret(length);
        EXPECT_EQ(secret.size(), 32) << length;
        for (const QChar ch : secret) EXPECT_TRUE(QByteArray(crypto::kBase32Alphabet).contains(ch.toLatin1())) << length;
        EXPECT_EQ(crypto::Base32Decode(secret).size(), 20) << length;
        seen.insert(secret);
    }
    EXPECT_EQ(seen.size(), 5);
    // The key is the encoding of characters drawn from the alphabet, so every key byte is one.
    const QByteArray key = crypto::Base32Decode(Totp::GenerateSecret(32));
    for (const char b : key) EXPECT_TRUE(QByteArray(crypto::kBase32Alphabet).contains(b));
    // Fewer than 20 characters make a shorter secret, still without padding.
    EXPECT_EQ(Totp::GenerateSecret(5).size(), 8);
}

TEST(Totp, UriPercentEncodesLabelAndIssuer) {
    EXPECT_EQ(Totp::Uri(kRfcSecret, "orvat Cliëntvolgsysteem"),
              "otpauth://totp/orvat%20Cli%C3%ABntvolgsysteem?secret=" + kRfcSecret);
    const QString uri = Totp::Uri(kRfcSecret, "Zorg & Co:jan@example.nl", "Zorg & Co?");
    EXPECT_EQ(uri, "otpauth://totp/Zorg%20%26%20Co%3Ajan%40example.nl?secret=" + kRfcSecret +
                       "&issuer=Zorg%20%26%20Co%3F");
    // What an app's URL parser gets back out of it.
    const QUrl url(uri);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "otpauth");
    EXPECT_EQ(url.host(), "totp");
    EXPECT_EQ(url.path(QUrl::FullyDecoded), "/Zorg & Co:jan@example.nl");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("secret"), kRfcSecret);
    EXPECT_EQ(query.queryItemValue("issuer", QUrl::FullyDecoded), "Zorg & Co?");
}

}  // namespace
