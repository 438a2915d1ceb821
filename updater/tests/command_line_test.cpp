// Tests of the updater's command line: the arguments the main program hands over, and the
// splitting rule of the one-line form.
#include "updater/command_line.h"

#include <gtest/gtest.h>

namespace {

using updater::ParseArguments;
using updater::SplitCommandLine;

TEST(UpdaterCommandLine, TheHandOverArguments) {
    const updater::Arguments a = ParseArguments({"/opt/Mijn App/update/", "orvat"});
    EXPECT_FALSE(a.reinstall);
    EXPECT_EQ(a.folder, "/opt/Mijn App/update/");
    EXPECT_EQ(a.program, "orvat");
    EXPECT_TRUE(a.kept.isEmpty());

    // Arguments 3 and later are kept up to the first empty one.
    const updater::Arguments k = ParseArguments({"C:\\App\\update\\", "orvat.exe", "a b", "\"q\"", "", "lost"});
    EXPECT_EQ(k.folder, "C:\\App\\update\\");
    EXPECT_EQ(k.kept, QStringList({"a b", "\"q\""}));
    EXPECT_EQ(updater::KeptArgumentsLine({"a", "b"}), "\"a\" \"b\" ");

    // Only a folder: no program, which the update mode answers with the progress run alone.
    const updater::Arguments f = ParseArguments({"/opt/app/update"});
    EXPECT_EQ(f.folder, "/opt/app/update/");
    EXPECT_TRUE(f.program.isEmpty());

    EXPECT_TRUE(ParseArguments({}).reinstall);
    EXPECT_TRUE(ParseArguments({"", "orvat"}).reinstall);
}

TEST(UpdaterCommandLine, SplittingTheOneLineForm) {
    struct Case {
        QString line;
        QStringList expected;
    };
    const QList<Case> cases{
        // The main program's hand-over: the closing backslash stays and the name stays separate.
        {R"("C:\App\orvat_update.exe" "C:\App\update\" "orvat.exe")",
         {R"(C:\App\orvat_update.exe)", R"(C:\App\update\)", "orvat.exe"}},
        {R"("C:\Mijn App\orvat_update.exe" "C:\Mijn App\update\" "orvat.exe")",
         {R"(C:\Mijn App\orvat_update.exe)", R"(C:\Mijn App\update\)", "orvat.exe"}},
        // An empty pair of quotes is skipped: the next argument takes its number.
        {R"(u "" "C:\A\update\" "" orvat)", {"u", R"(C:\A\update\)", "orvat"}},
        // Quoted and unquoted pieces without a blank form one item; tabs and line breaks separate.
        {"u a\"b c\"d\te\r\nf", {"u", "ab cd", "e", "f"}},
        // An unclosed quote runs to the end of the line.
        {R"(u "a b)", {"u", "a b"}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(SplitCommandLine(c.line), c.expected);
    }
    const QStringList split = SplitCommandLine(R"("C:\App\orvat_update.exe" "C:\App\update\" "orvat.exe" "a" "b")");
    const updater::Arguments a = ParseArguments(split.mid(1));
    EXPECT_EQ(a.folder, R"(C:\App\update\)");
    EXPECT_EQ(a.program, "orvat.exe");
    EXPECT_EQ(updater::KeptArgumentsLine(a.kept), "\"a\" \"b\" ");
}

}  // namespace
