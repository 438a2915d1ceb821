// Libraries opened at their first use: a table is filled in from the library, a library that is
// not there or lacks a function is told in Dutch at every use, and the program itself is linked
// against none of the libraries it opens this way.
#include "platform/sys/lazy_library.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cstring>
#include <string>

// Declared only: its type makes a table member, and no library has it.
extern "C" int orvat_lazy_absent_function(int);

namespace {

#define LAZY_TEST_PRESENT(X) X(strlen) X(strcmp)
#define LAZY_TEST_ABSENT(X) X(strlen) X(orvat_lazy_absent_function)

ORVAT_LAZY_LIBRARY(PresentApi, Present, LAZY_TEST_PRESENT)
ORVAT_LAZY_LIBRARY_DEFINE(PresentApi, Present, LAZY_TEST_PRESENT, "libc.so.6")
ORVAT_LAZY_LIBRARY(MissingLibApi, MissingLib, LAZY_TEST_PRESENT)
ORVAT_LAZY_LIBRARY_DEFINE(MissingLibApi, MissingLib, LAZY_TEST_PRESENT, "liborvat-missing.so.7")
ORVAT_LAZY_LIBRARY(MissingFunctionApi, MissingFunction, LAZY_TEST_ABSENT)
ORVAT_LAZY_LIBRARY_DEFINE(MissingFunctionApi, MissingFunction, LAZY_TEST_ABSENT, "libc.so.6")

std::string WhyMissing(const auto& call) {
    try {
        call();
    } catch (const sys::LibraryMissing& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(LazyLibrary, ATableIsFilledOnceAndCallsTheLibrary) {
    const PresentApi& api = Present();
    EXPECT_EQ(&api, &Present());
    EXPECT_EQ(api.strlen("33,33"), 5u);
    EXPECT_LT(api.strcmp("07:20", "07:21"), 0);
}

TEST(LazyLibrary, AMissingLibraryOrFunctionIsToldAtEveryUse) {
    struct Case {
        const char* name;
        std::string (*why)();
        const char* expected;
    };
    const Case cases[] = {
        {"library not installed", [] { return WhyMissing([] { MissingLib(); }); },
         "De bibliotheek liborvat-missing.so.7 kon niet worden geladen"},
        {"function not in the library", [] { return WhyMissing([] { MissingFunction(); }); },
         "De bibliotheek libc.so.6 mist de functie orvat_lazy_absent_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first use and the next: a failed table is tried again, never half filled in.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string why = c.why();
            EXPECT_NE(why.find(c.expected), std::string::npos) << why;
        }
    }
}

// The program starts without the libraries it opens at their first use: none is among what the
// program file asks the system to load.
TEST(LazyLibrary, TheProgramIsNotLinkedAgainstTheLibrariesItOpensLater) {
    const QString program = QStringLiteral(ORVAT_PROGRAM_FILE);
    ASSERT_TRUE(QFile::exists(program)) << ORVAT_PROGRAM_FILE;
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core"))) << needed.toStdString();
    for (const char* lib : {"libmariadb", "libcrypto", "libssl", "libssh", "libxml2", "libzip", "libxlsxwriter",
                            "libqrencode", "libhunspell"}) {
        EXPECT_FALSE(needed.contains(QString::fromLatin1(lib))) << lib;
    }
}

#undef LAZY_TEST_PRESENT
#undef LAZY_TEST_ABSENT
