// Tests of the QR image: decoded back by a real decoder (zbarimg), its layout and scaling, and refused input.
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/qr_image.h"
#include "platform/crypto/totp.h"

#include "tests/support/test_env.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads images back with zbarimg, the decoder of zbar-tools.
class QrDecode : public ::testing::Test {
protected:
    void SetUp() override {
        zbar_ = QStandardPaths::findExecutable("zbarimg");
        if (zbar_.isEmpty()) ORVAT_MISSING() << "zbarimg not installed (zbar-tools, scripts/install-deps)";
        ASSERT_TRUE(dir_.isValid());
    }

    // Returns the decoded text, or an empty string after recording a failure. The counter gives
    // each image its own file, so several calls in one test do not overwrite each other.
    QString Decode(const QImage& image) {
        const QString path = dir_.filePath(QString("code%1.png").arg(++count_));
        if (!image.save(path, "PNG")) {
            ADD_FAILURE() << "cannot save " << path.toStdString();
            return {};
        }
        QProcess p;
        // The order of the options counts: all symbologies are switched off first, then QR alone
        // is switched on. The raw option leaves out the symbology name that would otherwise
        // precede the text.
        p.start(zbar_, {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", path});
        // A false result covers both a program that did not start and one still running after 30
        // seconds; the exit code is looked at only once it has finished.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << "zbarimg failed: " << p.readAllStandardError().toStdString();
            return {};
        }
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The tool ends its output with a newline that is not part of the code. Only one is cut,
        // so a newline of the text itself would stay.
        if (text.endsWith('\n')) text.chop(1);
        return text;
    }

private:
    QString zbar_;
    QTemporaryDir dir_;
    int count_ = 0;
};

TEST_F(QrDecode, EnrolmentAddressDecodesBackExactly) {
    const QString uri = crypto::Totp::Uri(crypto::Totp::GenerateSecret(32), "orvat Cliëntvolgsysteem");
    EXPECT_EQ(Decode(crypto::QrImage(uri, 4)), uri);
}

TEST_F(QrDecode, OnePixelPerModuleScaledByAPainterStillDecodes) {
    // As the enrolment window paints it: the one-pixel bitmap blown up without smoothing.
    const QString uri = crypto::Totp::Uri("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", "orvat", "Zorg & Co");
    // A whole factor with the fast transformation turns each module into a plain square of 5 x 5
    // pixels, without grey edges.
    const QImage small = crypto::QrImage(uri);
    EXPECT_EQ(Decode(small.scaled(small.size() * 5, Qt::IgnoreAspectRatio, Qt::FastTransformation)), uri);
}

TEST_F(QrDecode, TextBeyondAsciiSurvivesAsUtf8) {
    const QString text = "Cliënt Zoë – €12,50";
    EXPECT_EQ(Decode(crypto::QrImage(text, 4)), text);
}

TEST(QrImage, HasAWhiteQuietZoneAndModulesOfTheAskedSize) {
    const QString text = "otpauth://totp/x?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
    const QImage one = crypto::QrImage(text, 1, 4);
    ASSERT_FALSE(one.isNull());
    // Four quiet modules on either side make 8. A width of 37 would leave 29 modules, and 29 - 17
    // = 12 divides by 4.
    const int modules = one.width() - 8;
    EXPECT_EQ(one.width(), one.height());
    EXPECT_EQ((modules - 17) % 4, 0) << "a QR symbol is 17 + 4 x version modules wide";
    for (int i = 0; i < one.width(); ++i)
        for (int edge : {0, 1, 2, 3, one.width() - 4, one.width() - 1}) {
            // Each pass checks a row and a column at the same distance, covering both directions.
            EXPECT_EQ(one.pixel(i, edge), qRgb(255, 255, 255)) << i << "," << edge;
            EXPECT_EQ(one.pixel(edge, i), qRgb(255, 255, 255)) << edge << "," << i;
        }
    // The finder pattern's corner is the first module after the quiet zone.
    EXPECT_EQ(one.pixel(4, 4), qRgb(0, 0, 0));

    const QImage three = crypto::QrImage(text, 3, 4);
    EXPECT_EQ(three.width(), one.width() * 3);
    // Both images are brought to one pixel format first, so the comparison is about the picture
    // alone.
    EXPECT_EQ(three, one.scaled(one.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(three.format()));

    const QImage bare = crypto::QrImage(text, 1, 0);
    EXPECT_EQ(bare.width(), modules);
    EXPECT_EQ(bare.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(QrImage, RefusesWhatCannotBecomeACode) {
    EXPECT_THROW(crypto::QrImage(""), crypto::CryptoError);
    EXPECT_THROW(crypto::QrImage(QString(3000, 'x')), crypto::CryptoError);  // beyond version 40 at level M
    // One pixel per module is the smallest scale. A quiet zone of zero is allowed, as the test
    // above uses it, but a negative one is not.
    EXPECT_THROW(crypto::QrImage("x", 0), crypto::CryptoError);
    EXPECT_THROW(crypto::QrImage("x", 1, -1), crypto::CryptoError);
}

}  // namespace
