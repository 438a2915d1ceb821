// The golden messages of every writer against the structure of the published schemas, and the
// checker itself against the faults a municipality refuses.
#include "messaging/writer/tests/wmo_structure.h"

#include "tests/support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Runs the structure checker over stored XML messages in three ways: over a fixed list with the
// message number given by hand, over the message files found in the source tree with the number
// taken from the root's namespace, and over copies damaged by text replacement. Files are read
// through this helper by a path below the source folder, the form in which MessageFiles also
// returns its paths. Check gives a list of fault lines, so the first two tests want an empty list
// and the last wants a particular line in it. Damage is done to byte arrays in memory, so the
// tests share no changed state and can run in any order.
QByteArray Source(const QString& path) { return testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/" + path); }

// Every XML file of the source tree whose root is in a namespace of the standards, by its path
// below the source folder; build and run folders are not sources.
QStringList MessageFiles() {
    // Only folders directly below the root are entered, so an XML file lying in the root itself is
    // not listed.
    const QString root = testsupport::TestEnv::Get().SourceDir();
    QStringList files;
    for (const QFileInfo& top : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name = top.fileName();
        // The names are tested at the top level only: "build" is a prefix, so "build-debug" is
        // skipped too, while a folder named "build" or "var" deeper in the tree is still searched.
        if (name.startsWith("build") || name == "var" || name.startsWith('.')) continue;
        QDirIterator it(top.filePath(), {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // This is a search of the raw bytes, not a parse: a file that has the text anywhere is
            // taken. The root itself is looked at later, by the test that walks the list, and a
            // file whose root names no message fails there.
            if (testsupport::ReadAll(path).contains(QByteArrayLiteral("http://www.istandaarden.nl/")))
                files << QDir(root).relativeFilePath(path);
        }
    }
    // The directory iterator promises no order; sorting gives the failures the same order on each
    // machine.
    files.sort();
    return files;
}

TEST(WMOStructureTest, EveryGoldenMessageHasTheSchemasStructure) {
    struct Case {
        const char* file;
        // Given by hand and not read from the file, so a golden file holding another message than
        // its row says is checked against the number of the row.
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
        {"messaging/readers/tests/data/wmo302.xml", 302},
        {"messaging/writer/tests/data/jw302.xml", 302},
        {"messaging/readers/tests/data/jw320.xml", 320},
        {"messaging/writer/tests/data/wmo320.xml", 320},
        {"messaging/writer/tests/data/wmo323.xml", 323},
        {"messaging/writer/tests/data/jw323_credit.xml", 323},
    };
    for (const Case& c : cases) {
        const QByteArray xml = Source(c.file);
        // An empty result means there is nothing to check, and the fatal assertion ends the test
        // here instead of reporting structure faults for a file that could not be read.
        ASSERT_FALSE(xml.isEmpty()) << c.file;
        // Comparing the joined faults with an empty string, rather than asking for an empty list,
        // makes a failure print all the faults of the file at once. The check is not fatal, so the
        // remaining files still get their turn.
        EXPECT_EQ(wmostructure::Check(xml, c.nummer).join("\n").toStdString(), "") << c.file;
    }
}

// Every message the tests, the renderer and the demo read, compare with or send is shaped as the
// published schemas give it: a reader proven on a message no municipality sends proves nothing.
// The message is the one the root's namespace names.
TEST(WMOStructureTest, EveryMessageFileOfTheSourcesHasTheSchemasStructure) {
    // Group 1 is the standard, group 2 the prefix of the message and group 3 its number: a
    // namespace with iwmo/3_2/wmo305/schema gives "wmo", "wmo" and 305. The pattern is anchored at
    // both ends and fixed to 3_2, so a message of another release does not match and is reported
    // as a failure.
    static const QRegularExpression message(QStringLiteral("^http://www\\.istandaarden\\.nl/i(wmo|jw)/3_2/(wmo|jw)(3\\d\\d)/schema$"));
    // An empty list would let the loop below pass without checking anything. The known files, from
    // three different folders, show that the search did reach the tree; when one of them is moved
    // or renamed, its path here must follow.
    const QStringList files = MessageFiles();
    // The sample messages of the readers, the renderer and the demo are among them.
    for (const char* known : {"messaging/readers/tests/data/wmo301_twee_producten.xml", "messaging/render/tests/data/wmo306.xml",
                              "messaging/render/demo/Cl_1_Doc_0_0_906.xml"})
        EXPECT_TRUE(files.contains(known)) << known;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray xml = Source(file);
        const xml::Document doc = xml::Document::Parse(xml);
        const QRegularExpressionMatch m = message.match(doc.Root().NamespaceUri());
        // The failure is recorded without ending the test, and the file is skipped because without
        // a match there is no number to check it against.
        if (!m.hasMatch()) {
            ADD_FAILURE() << "the root's namespace names no message: " << doc.Root().NamespaceUri().toStdString();
            continue;
        }
        // The two prefixes are matched independently, so the pattern alone would accept an iwmo
        // namespace with a jw305 message. Each group can only be "wmo" or "jw", so comparing both
        // with "wmo" is enough to see whether they agree.
        EXPECT_EQ(m.captured(1) == "wmo", m.captured(2) == "wmo") << "the standard and the message disagree";
        EXPECT_EQ(wmostructure::Check(xml, m.captured(3).toInt()).join("\n").toStdString(), "");
    }
}

// Each row starts from a message the checker accepts, makes one textual change and names the fault
// that must follow. The rows on lengths go just past the limit: 123456789_100 has 13 characters
// where 12 are allowed, 02A011 has 6 where 5 are allowed, and 1234567890 has 10 digits where 9 are
// allowed.
TEST(WMOStructureTest, TheCheckerFindsWhatTheStandardRefuses) {
    struct Case {
        const char* what;
        const char* file;
        int nummer;
        // Must occur in the file byte for byte, including line breaks and indentation where the
        // text spans several lines. The "retour version" row uses this: it runs on to the closing
        // tag of XsdVersieRetour, so that the same version element elsewhere in the header stays
        // as it was. Reformatting a data file can therefore break a row.
        const char* from;
        // An empty text removes the element, which is how the "missing" rows are made.
        const char* to;
        // Part of the expected report, not the whole: "Ontvanger: not 4 digits" also matches when
        // the checker puts a longer path in front of it.
        const char* fault;
    } cases[] = {
        {"required element", "messaging/writer/tests/data/wmo305.xml", 305, "<wmo305:Geslacht>0</wmo305:Geslacht>", "", "Client/Geslacht: missing"},
        {"empty optional element", "messaging/writer/tests/data/wmo305.xml", 305, "<iwmo:Code>02A01</iwmo:Code>", "<iwmo:Code></iwmo:Code>",
         "Client/StartProducten/StartProduct/Product/Code: empty element"},
        {"namespace", "messaging/writer/tests/data/wmo305.xml", 305, "<iwmo:Categorie>02</iwmo:Categorie>", "<wmo305:Categorie>02</wmo305:Categorie>",
         "Client/StartProducten/StartProduct/Product/Categorie: namespace"},
        {"unknown element", "messaging/writer/tests/data/wmo305.xml", 305, "<wmo305:Geslacht>0</wmo305:Geslacht>",
         "<wmo305:Geslacht>0</wmo305:Geslacht><wmo305:Extra>1</wmo305:Extra>", "Client/Extra: not in the schema"},
        {"municipality", "messaging/writer/tests/data/wmo305.xml", 305, "<wmo305:Ontvanger>0363</wmo305:Ontvanger>",
         "<wmo305:Ontvanger>363</wmo305:Ontvanger>", "Ontvanger: not 4 digits"},
        {"identity", "messaging/writer/tests/data/wmo305.xml", 305, "<iwmo:Identificatie>42_100</iwmo:Identificatie>",
         "<iwmo:Identificatie>123456789_100</iwmo:Identificatie>", "Identificatie: longer than 12"},
        {"version", "messaging/writer/tests/data/wmo305.xml", 305, "<iwmo:BerichtXsdVersie>1.0.0</iwmo:BerichtXsdVersie>",
         "<iwmo:BerichtXsdVersie>1.0</iwmo:BerichtXsdVersie>", "XsdVersie/BerichtXsdVersie: not a version"},
        {"allocation number", "messaging/writer/tests/data/wmo305.xml", 305, "<wmo305:ToewijzingNummer>100100</wmo305:ToewijzingNummer>",
         "<wmo305:ToewijzingNummer>T-100</wmo305:ToewijzingNummer>", "ToewijzingNummer: not a number of 1 to 9 digits"},
        {"allocation number over 9 digits", "messaging/writer/tests/data/wmo307.xml", 307, "<wmo307:ToewijzingNummer>100100</wmo307:ToewijzingNummer>",
         "<wmo307:ToewijzingNummer>1234567890</wmo307:ToewijzingNummer>", "ToewijzingNummer: not a number of 1 to 9 digits"},
        {"product code length", "messaging/writer/tests/data/wmo305.xml", 305, "<iwmo:Code>02A01</iwmo:Code>", "<iwmo:Code>02A011</iwmo:Code>",
         "Product/Code: longer than 5"},
        {"retour sender is the municipality", "messaging/writer/tests/data/jw302.xml", 302, "<jw302:Afzender>0344</jw302:Afzender>",
         "<jw302:Afzender>98765432</jw302:Afzender>", "Afzender: not 4 digits"},
        {"retour version", "messaging/writer/tests/data/jw302.xml", 302, "<ijw:BerichtXsdVersie>1.0.0</ijw:BerichtXsdVersie>\n    </jw302:XsdVersieRetour>",
         "<ijw:BerichtXsdVersie>1.0.00</ijw:BerichtXsdVersie>\n    </jw302:XsdVersieRetour>",
         "XsdVersieRetour/BerichtXsdVersie: not a version"},
        {"retour identity", "messaging/writer/tests/data/wmo320.xml", 320, "<wmo320:IdentificatieRetour>42_1</wmo320:IdentificatieRetour>", "",
         "Header/IdentificatieRetour: missing"},
        {"retour identity length", "messaging/writer/tests/data/wmo320.xml", 320, "<wmo320:IdentificatieRetour>42_1</wmo320:IdentificatieRetour>",
         "<wmo320:IdentificatieRetour>1234567890_12</wmo320:IdentificatieRetour>", "IdentificatieRetour: longer than 12"},
        {"two clients with one BSN", "messaging/writer/tests/data/wmo323.xml", 323, "<wmo323:Bsn>123456782</wmo323:Bsn>",
         "<wmo323:Bsn>012345672</wmo323:Bsn>", "more than one Client with this BSN"},
        {"a debit line with an earlier reference", "messaging/writer/tests/data/wmo323.xml", 323, "<iwmo:ReferentieNummer>123_4</iwmo:ReferentieNummer>",
         "<iwmo:ReferentieNummer>123_4</iwmo:ReferentieNummer><iwmo:VorigReferentieNummer>99_1</iwmo:VorigReferentieNummer>",
         "VorigReferentieNummer on a debit line"},
        {"a credit line without the earlier reference", "messaging/writer/tests/data/wmo323.xml", 323,
         "<iwmo:VorigReferentieNummer>100_9</iwmo:VorigReferentieNummer>", "", "credit without VorigReferentieNummer"},
        {"a total that is not the sum", "messaging/writer/tests/data/wmo323.xml", 323, "<iwmo:TotaalBedrag>66434</iwmo:TotaalBedrag>",
         "<iwmo:TotaalBedrag>77534</iwmo:TotaalBedrag>", "TotaalIngediendBedrag: not the sum of the lines"},
        {"a period over two months", "messaging/writer/tests/data/wmo323.xml", 323, "<iwmo:Einddatum>2025-03-20</iwmo:Einddatum>",
         "<iwmo:Einddatum>2025-04-20</iwmo:Einddatum>", "period not within one month"},
        {"a tariff on a euro line", "messaging/writer/tests/data/wmo323.xml", 323, "<wmo323:Eenheid>83</wmo323:Eenheid>",
         "<wmo323:Eenheid>83</wmo323:Eenheid><wmo323:ProductTarief>1</wmo323:ProductTarief>",
         "ProductTarief against its unit"},
        {"a 319 with a client", "messaging/readers/tests/data/wmo319.xml", 319, "<wmo319:Antwoord>",
         "<wmo319:Client><wmo319:Bsn>123456782</wmo319:Bsn></wmo319:Client><wmo319:Antwoord>", "Client: not in the schema"},
        {"the youth answer's municipality in an adult 319", "messaging/readers/tests/data/wmo319.xml", 319,
         "</wmo319:VerzoekAntwoord>",
         "</wmo319:VerzoekAntwoord><wmo319:Woonplaatsbeginsel><wmo319:Gemeente>0363</wmo319:Gemeente></wmo319:Woonplaatsbeginsel>",
         "Antwoord/Woonplaatsbeginsel: not in the schema"},
        {"a retour code in the base schema's namespace", "messaging/readers/tests/data/wmo316.xml", 316,
         "<wmo316:RetourCode>0200</wmo316:RetourCode>", "<iwmo:RetourCode>0200</iwmo:RetourCode>",
         "Client/RetourCodes/RetourCode: namespace"},
        {"an allocation's contact without its kind", "messaging/readers/tests/data/wmo301_twee_producten.xml", 301,
         "<wmo301:Soort>01</wmo301:Soort>", "", "Client/Contactgegevens/Contact/Soort: missing"},
        {"a BSN of 8 digits", "messaging/readers/tests/data/wmo301_twee_producten.xml", 301, "<wmo301:Bsn>123456782</wmo301:Bsn>",
         "<wmo301:Bsn>12345678</wmo301:Bsn>", "Client/Bsn: not 9 digits"},
        {"an allocation sent by a provider", "messaging/readers/tests/data/wmo301_twee_producten.xml", 301,
         "<wmo301:Afzender>0363</wmo301:Afzender>", "<wmo301:Afzender>98765432</wmo301:Afzender>", "Afzender: not 4 digits"},
        {"a retour without the versions of its own", "messaging/render/tests/data/wmo306.xml", 306,
         "<m:XsdVersieRetour>\n      <b:BasisschemaXsdVersie>1.0.0</b:BasisschemaXsdVersie>\n      "
         "<b:BerichtXsdVersie>1.0.0</b:BerichtXsdVersie>\n    </m:XsdVersieRetour>",
         "", "Header/XsdVersieRetour: missing"},
        {"a reference over 20 characters", "messaging/writer/tests/data/wmo323.xml", 323, "<iwmo:ReferentieNummer>123_1</iwmo:ReferentieNummer>",
         "<iwmo:ReferentieNummer>123_10000000000000000</iwmo:ReferentieNummer>", "ReferentieNummer: longer than 20"},
    };
    for (const Case& c : cases) {
        const QByteArray good = Source(c.file);
        // The untouched file must have no faults, otherwise the fault found below could have been
        // there before the change and the row would prove nothing.
        ASSERT_TRUE(wmostructure::Check(good, c.nummer).isEmpty()) << c.file;
        QByteArray bad = good;
        // Replacing a text that does not occur changes nothing and gives no error. This stops with
        // the name of the row, so that an outdated row is not mistaken for a checker that misses a
        // fault.
        ASSERT_TRUE(bad.contains(c.from)) << c.what;
        // Replaces all occurrences, not just the first, so a text that comes back in several
        // products or lines is changed in each of them.
        bad.replace(c.from, c.to);
        const QString faults = wmostructure::Check(bad, c.nummer).join("\n");
        // Other faults may be reported beside the expected one, since one change can break more
        // than one rule; the full list is printed when the expected one is absent.
        EXPECT_TRUE(faults.contains(c.fault)) << c.what << ": " << faults.toStdString();
    }
    // Moving an element takes two replacements, which a row of the table cannot hold, so this case
    // stands apart.
    const QByteArray good = Source("messaging/writer/tests/data/wmo305.xml");
    // Two elements swapped within their parent.
    QByteArray swapped = good;
    // Removal has to come before insertion: the other way round, this line would also delete the
    // Bsn just put behind Geslacht, and the result would be a missing element instead of a
    // misplaced one.
    swapped.replace("<wmo305:Bsn>012345672</wmo305:Bsn>", "");
    swapped.replace("<wmo305:Geslacht>0</wmo305:Geslacht>", "<wmo305:Geslacht>0</wmo305:Geslacht><wmo305:Bsn>012345672</wmo305:Bsn>");
    // Both elements are still present with their own values, so only their order is left to object
    // to. If the texts above no longer occurred in the file, the message would stay unchanged and
    // this expectation would fail.
    EXPECT_TRUE(wmostructure::Check(swapped, 305).join("\n").contains("Client/Bsn: out of schema order"));
}

}  // namespace
