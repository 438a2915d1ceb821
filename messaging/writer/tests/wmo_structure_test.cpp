// The golden messages of every writer against the structure of the published schemas, and the
// checker itself against the faults a municipality refuses.
#include "messaging/writer/tests/wmo_structure.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

QByteArray Source(const QString& path) { return testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/" + path); }

TEST(WMOStructureTest, EveryGoldenMessageHasTheSchemasStructure) {
    struct Case {
        const char* file;
        int nummer;
    } cases[] = {
        {"messaging/writer/tests/data/wmo305.xml", 305},
        {"messaging/writer/tests/data/wmo305_correctie.xml", 305},
        {"messaging/writer/tests/data/jw305.xml", 305},
        {"messaging/writer/tests/data/wmo307.xml", 307},
        {"messaging/writer/tests/data/jw307_correctie.xml", 307},
        {"messaging/writer/tests/data/jw307_herhaald.xml", 307},
        {"indications/requests/tests/golden/wmo315.xml", 315},
        {"indications/requests/tests/golden/jw317.xml", 317},
    };
    for (const Case& c : cases) {
        const QByteArray xml = Source(c.file);
        ASSERT_FALSE(xml.isEmpty()) << c.file;
        EXPECT_EQ(wmostructure::Check(xml, c.nummer).join("\n").toStdString(), "") << c.file;
    }
}

TEST(WMOStructureTest, TheCheckerFindsWhatTheStandardRefuses) {
    const QByteArray good = Source("messaging/writer/tests/data/wmo305.xml");
    ASSERT_TRUE(wmostructure::Check(good, 305).isEmpty());
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* fault;
    } cases[] = {
        {"required element", "<wmo305:Geslacht>0</wmo305:Geslacht>", "", "Client/Geslacht: missing"},
        {"empty optional element", "<iwmo:Code>02A01</iwmo:Code>", "<iwmo:Code></iwmo:Code>",
         "Client/StartProducten/StartProduct/Product/Code: empty element"},
        {"namespace", "<iwmo:Categorie>02</iwmo:Categorie>", "<wmo305:Categorie>02</wmo305:Categorie>",
         "Client/StartProducten/StartProduct/Product/Categorie: namespace"},
        {"unknown element", "<wmo305:Geslacht>0</wmo305:Geslacht>",
         "<wmo305:Geslacht>0</wmo305:Geslacht><wmo305:Extra>1</wmo305:Extra>", "Client/Extra: not in the schema"},
        {"municipality", "<wmo305:Ontvanger>0363</wmo305:Ontvanger>", "<wmo305:Ontvanger>363</wmo305:Ontvanger>",
         "Ontvanger: not 4 digits"},
        {"identity", "<iwmo:Identificatie>42_100</iwmo:Identificatie>",
         "<iwmo:Identificatie>123456789_100</iwmo:Identificatie>", "Identificatie: longer than 12"},
        {"version", "<iwmo:BerichtXsdVersie>1.0.0</iwmo:BerichtXsdVersie>",
         "<iwmo:BerichtXsdVersie>1.0</iwmo:BerichtXsdVersie>", "BerichtXsdVersie: not a version"},
    };
    for (const Case& c : cases) {
        QByteArray bad = good;
        ASSERT_TRUE(bad.contains(c.from)) << c.what;
        bad.replace(c.from, c.to);
        const QString faults = wmostructure::Check(bad, 305).join("\n");
        EXPECT_TRUE(faults.contains(c.fault)) << c.what << ": " << faults.toStdString();
    }
    // Two elements swapped within their parent.
    QByteArray swapped = good;
    swapped.replace("<wmo305:Bsn>012345672</wmo305:Bsn>", "");
    swapped.replace("<wmo305:Geslacht>0</wmo305:Geslacht>", "<wmo305:Geslacht>0</wmo305:Geslacht><wmo305:Bsn>012345672</wmo305:Bsn>");
    EXPECT_TRUE(wmostructure::Check(swapped, 305).join("\n").contains("Client/Bsn: out of schema order"));
}

}  // namespace
