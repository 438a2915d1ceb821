// Tests of opening web addresses: only http and https reach the desktop, and the hand-over.
#include "platform/sys/url.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

class OpenWebAddress : public ::testing::Test {
protected:
    void SetUp() override {
        sys::SetUrlOpener([this](const QUrl& url) {
            opened_ << url;
            return answer_;
        });
    }
    void TearDown() override { sys::SetUrlOpener(nullptr); }

    QList<QUrl> opened_;
    bool answer_ = true;
};

TEST_F(OpenWebAddress, OpensOnlyHttpAndHttpsAddressesWithAHost) {
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"https://help.example.org/index.php?title=Hoofdpagina", true},
        {"http://help.example.org/index.php?title=Cli%C3%ABnt%20%26%20Co#Sectie", true},
        {"HTTPS://Example.org/", true},
        {"  https://example.org/padded  ", true},
        {"file:///etc/passwd", false},
        {"file://server/share/setup.exe", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"ftp://example.org/file", false},
        {"mailto:someone@example.org", false},
        {"smb://server/share", false},
        {"C:\\Windows\\notepad.exe", false},
        {"//example.org/no-scheme", false},
        {"example.org", false},
        {"https:///no-host", false},
        {"https://user:secret@example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\x01", false},
        {"https://exämple.org/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened_.clear();
        QString error;
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(sys::IsWebAddress(address), c.opens);
        EXPECT_EQ(sys::OpenWebAddress(address, &error), c.opens);
        if (c.opens) {
            ASSERT_EQ(opened_.size(), 1);
            EXPECT_EQ(opened_.first(), QUrl::fromEncoded(address.trimmed().toLatin1()));
            EXPECT_TRUE(error.isEmpty());
        } else {
            EXPECT_TRUE(opened_.isEmpty());
            EXPECT_EQ(error, QStringLiteral("Dit adres kan niet worden geopend: ") + address);
        }
    }
}

TEST_F(OpenWebAddress, ReportsWhenTheDesktopDoesNotOpenIt) {
    answer_ = false;
    QString error;
    EXPECT_FALSE(sys::OpenWebAddress(QStringLiteral("https://example.org/"), &error));
    EXPECT_EQ(opened_.size(), 1);
    EXPECT_EQ(error, QStringLiteral("De webbrowser kon niet worden gestart: https://example.org/"));
}

}  // namespace
