// Tests of the updater's command line: the arguments the main program hands over, and the split
// of the quoted one-line form.
#include "updater/command_line.h"

#include <gtest/gtest.h>

namespace {

using updater::ParseArguments;
using updater::SplitCommandLine;

TEST(UpdaterCommandLine, TheHandOverArguments) {
    const updater::Arguments a = ParseArguments({"/opt/Mijn App/update/", "orvat"});
    EXPECT_TRUE(a.error.isEmpty());
    EXPECT_FALSE(a.reinstall);
    EXPECT_EQ(a.folder, "/opt/Mijn App/update/");
    EXPECT_EQ(a.program, "orvat");
    EXPECT_TRUE(a.kept.isEmpty());

    // Arguments 3 and later are kept up to the first empty one.
    const updater::Arguments k = ParseArguments({"C:\\App\\update\\", "orvat.exe", "123", "-x", "", "lost"});
    EXPECT_TRUE(k.error.isEmpty());
    EXPECT_EQ(k.kept, QStringList({"123", "-x"}));
    EXPECT_EQ(updater::KeptArgumentsLine(k.kept), "\"123\" \"-x\" ");

    EXPECT_TRUE(ParseArguments({}).reinstall);
    EXPECT_TRUE(ParseArguments({""}).reinstall);
}

TEST(UpdaterCommandLine, ArgumentsThatCannotBeUsedAreRefused) {
    const QList<QStringList> bad{
        {"/opt/app/update", "orvat"},   // no closing separator
        {"/opt/app/update/"},           // no program
        {"/opt/app/update/", "../orvat"},
        {"/opt/app/update/", "bin/orvat"},
        {"/opt/app/update/", ".."},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(" | ").toStdString());
        EXPECT_FALSE(ParseArguments(args).error.isEmpty());
    }
}

// The one-line form: blanks inside quotes stay, and a backslash before the closing quote is an
// ordinary character, so the folder keeps its closing backslash and the name stays separate.
TEST(UpdaterCommandLine, SplitKeepsQuotedBlanksAndTheClosingBackslash) {
    struct Case {
        QString line;
        QStringList expected;
    };
    const QList<Case> cases{
        {R"("C:\App\orvat_update.exe" "C:\App\update\" "orvat.exe")",
         {R"(C:\App\orvat_update.exe)", R"(C:\App\update\)", "orvat.exe"}},
        {R"("C:\Mijn App\orvat_update.exe" "C:\Mijn App\update\" "orvat.exe")",
         {R"(C:\Mijn App\orvat_update.exe)", R"(C:\Mijn App\update\)", "orvat.exe"}},
        {R"("/opt/Mijn App/orvat_update" "/opt/Mijn App/update/" "orvat")",
         {"/opt/Mijn App/orvat_update", "/opt/Mijn App/update/", "orvat"}},
        {R"(a  b"c d"e "")", {"a", "bc de", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(SplitCommandLine(c.line), c.expected);
    }
    const QStringList split = SplitCommandLine(R"("C:\App\orvat_update.exe" "C:\App\update\" "orvat.exe")");
    const updater::Arguments a = ParseArguments(split.mid(1));
    EXPECT_TRUE(a.error.isEmpty());
    EXPECT_EQ(a.folder, R"(C:\App\update\)");
    EXPECT_EQ(a.program, "orvat.exe");
}

}  // namespace
