// Libraries opened at their first use: a table is filled in from the library, each function at
// the symbol version the build saw, and a library that is not there, lacks a function or has it
// only at another version is told in Dutch at every use.
#include "platform/sys/lazy_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Declared only: its type makes a table member, and no library has it.
extern "C" int orvat_lazy_absent_function(int);
// The fixture library's function, at ORVAT_TEST_1 (returns 1) and, its default, ORVAT_TEST_2 (2).
extern "C" int orvat_versioned_answer(void);

namespace {

constexpr sys::SymbolVersion kFirst[] = {{"orvat_versioned_answer", "ORVAT_TEST_1"}};
constexpr sys::SymbolVersion kUnknown[] = {{"orvat_versioned_answer", "ORVAT_TEST_3"}};
constexpr sys::LibraryFile kLibc{"libc.so.6", nullptr, {}};
constexpr sys::LibraryFile kMissing{"liborvat-missing.so.7", nullptr, {}};
constexpr sys::LibraryFile kBuiltAgainstFirst{ORVAT_VERSIONED_FIXTURE, nullptr, kFirst};
constexpr sys::LibraryFile kBuiltAgainstUnknown{ORVAT_VERSIONED_FIXTURE, nullptr, kUnknown};
constexpr sys::LibraryFile kUnversioned{ORVAT_VERSIONED_FIXTURE, nullptr, {}};
constexpr sys::LibraryFile kRedirected{"libc.so.6", "ORVAT_LIBRARY_LAZY_TEST", {}};

#define LAZY_TEST_PRESENT(X) X(strlen) X(strcmp)
#define LAZY_TEST_ABSENT(X) X(strlen) X(orvat_lazy_absent_function)
#define LAZY_TEST_VERSIONED(X) X(orvat_versioned_answer)

ORVAT_LAZY_LIBRARY(PresentApi, Present, LAZY_TEST_PRESENT)
ORVAT_LAZY_LIBRARY_DEFINE(PresentApi, Present, LAZY_TEST_PRESENT, kLibc, "De proef")
ORVAT_LAZY_LIBRARY(MissingLibApi, MissingLib, LAZY_TEST_PRESENT)
ORVAT_LAZY_LIBRARY_DEFINE(MissingLibApi, MissingLib, LAZY_TEST_PRESENT, kMissing, "De proef")
ORVAT_LAZY_LIBRARY(MissingFunctionApi, MissingFunction, LAZY_TEST_ABSENT)
ORVAT_LAZY_LIBRARY_DEFINE(MissingFunctionApi, MissingFunction, LAZY_TEST_ABSENT, kLibc, "De proef")
ORVAT_LAZY_LIBRARY(FirstApi, First, LAZY_TEST_VERSIONED)
ORVAT_LAZY_LIBRARY_DEFINE(FirstApi, First, LAZY_TEST_VERSIONED, kBuiltAgainstFirst, "De proef")
ORVAT_LAZY_LIBRARY(UnknownApi, Unknown, LAZY_TEST_VERSIONED)
ORVAT_LAZY_LIBRARY_DEFINE(UnknownApi, Unknown, LAZY_TEST_VERSIONED, kBuiltAgainstUnknown, "De proef")
ORVAT_LAZY_LIBRARY(UnversionedApi, Unversioned, LAZY_TEST_VERSIONED)
ORVAT_LAZY_LIBRARY_DEFINE(UnversionedApi, Unversioned, LAZY_TEST_VERSIONED, kUnversioned, "De proef")
ORVAT_LAZY_LIBRARY(RedirectedApi, Redirected, LAZY_TEST_PRESENT)
ORVAT_LAZY_LIBRARY_DEFINE(RedirectedApi, Redirected, LAZY_TEST_PRESENT, kRedirected, "De proef")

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

// A library that gained a new default version of a function keeps handing the program the one it
// was built against; looked up by name alone it would hand out the new one.
TEST(LazyLibrary, AFunctionIsTakenAtTheVersionTheBuildSaw) {
    EXPECT_EQ(First().orvat_versioned_answer(), 1);
    EXPECT_EQ(Unversioned().orvat_versioned_answer(), 2);
}

TEST(LazyLibrary, AMissingLibraryOrFunctionIsToldAtEveryUse) {
    struct Case {
        const char* name;
        std::string (*why)();
        const char* expected;
    };
    const Case cases[] = {
        {"library not installed", [] { return WhyMissing([] { MissingLib(); }); },
         "De proef kan niet worden gebruikt: de bibliotheek liborvat-missing.so.7 ontbreekt"},
        {"function not in the library", [] { return WhyMissing([] { MissingFunction(); }); },
         "De proef kan niet worden gebruikt: de bibliotheek libc.so.6 mist de functie orvat_lazy_absent_function"},
        {"function only at other versions", [] { return WhyMissing([] { Unknown(); }); },
         "mist de functie orvat_versioned_answer (versie ORVAT_TEST_3)"},
        {"pointed at a file that is not there", [] {
             setenv("ORVAT_LIBRARY_LAZY_TEST", "liborvat-elsewhere.so.1", 1);
             std::string why = WhyMissing([] { Redirected(); });
             unsetenv("ORVAT_LIBRARY_LAZY_TEST");
             return why;
         },
         "de bibliotheek liborvat-elsewhere.so.1 ontbreekt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first use and the next: a failed table is tried again, never half filled in.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string why = c.why();
            EXPECT_NE(why.find(c.expected), std::string::npos) << why;
        }
    }
    // Once the variable is gone the library itself is found.
    EXPECT_EQ(Redirected().strlen("7:20"), 4u);
}

#undef LAZY_TEST_PRESENT
#undef LAZY_TEST_ABSENT
#undef LAZY_TEST_VERSIONED
