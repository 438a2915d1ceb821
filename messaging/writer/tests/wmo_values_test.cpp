// Tests of the value rules every message shares: codes, namespaces, names in printable ASCII,
// numbers and codes padded, file-name parts that stay in their folder, amounts in cents.
#include "messaging/writer/wmo_bericht_gen.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

namespace wb = wmobericht;

// The adult flag picks the standard: true gives the iwmo and wmo names, false the ijw and jw ones,
// and the code changes with it, so 305 is 418 for an adult and 438 for a youth. Number 999 shows
// that a number without a code yields 0 while its prefixes are still built from the number.
TEST(WMOVariantTest, CodesAndPrefixesFollowTheStandardOfTheClient) {
    struct Case {
        int nummer;
        bool volwassen;
        int code;
        const char* std;
        const char* msg;
        const char* type;
    } cases[] = {
        {305, true, 418, "iwmo", "wmo305", "WMO305"}, {305, false, 438, "ijw", "jw305", "JW305"},
        {307, true, 420, "iwmo", "wmo307", "WMO307"}, {307, false, 440, "ijw", "jw307", "JW307"},
        {302, true, 415, "iwmo", "wmo302", "WMO302"}, {320, false, 489, "ijw", "jw320", "JW320"},
        {315, true, 444, "iwmo", "wmo315", "WMO315"}, {317, false, 486, "ijw", "jw317", "JW317"},
        {323, true, 484, "iwmo", "wmo323", "WMO323"}, {325, false, 491, "ijw", "jw325", "JW325"},
        {999, true, 0, "iwmo", "wmo999", "WMO999"},
    };
    for (const Case& c : cases) {
        const TWMOVariant v = TWMOVariant::Of(c.nummer, c.volwassen);
        EXPECT_EQ(v.Code, c.code) << c.nummer << c.volwassen;
        EXPECT_EQ(v.StdPrefix, c.std);
        EXPECT_EQ(v.MsgPrefix, c.msg);
        EXPECT_EQ(v.MsgType, c.type);
    }
    // The 3_2 in both namespaces agrees with the BerichtVersie 3 and BerichtSubversie 2 that the
    // header test expects, so a change of version touches both tests.
    EXPECT_EQ(wb::BaseNamespace("ijw"), "http://www.istandaarden.nl/ijw/3_2/basisschema/schema");
    EXPECT_EQ(wb::MessageNamespace("iwmo", "wmo307"), "http://www.istandaarden.nl/iwmo/3_2/wmo307/schema");
}

// Accents fall off, ß becomes two letters and the curly apostrophe a straight one. A character
// without an ASCII counterpart is dropped, not replaced, and nothing is trimmed afterwards: "Wang
// 王" keeps its trailing space, while a tab vanishes and joins its neighbours.
TEST(WMOValuesTest, NamesBecomePrintableAsciiWithTheirBaseLetters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Müller", "Muller"},
        {"Çelik-Şahin", "Celik-Sahin"},
        {"Strauß", "Strauss"},
        {"Ødegård", "Odegard"},
        {"Nguyễn", "Nguyen"},
        {"O’Brien", "O'Brien"},
        {"Wang 王", "Wang "},
        {"tab\there", "tabhere"},
    };
    for (const Case& c : cases) EXPECT_EQ(wb::CleanAchternaam(QString::fromUtf8(c.in)), c.out) << c.in;
    // Initials lose their dots and spaces as well as their accents; empty input stays empty.
    EXPECT_EQ(wb::CleanVoorletters(QString::fromUtf8("J. P.")), "JP");
    EXPECT_EQ(wb::CleanVoorletters(QString::fromUtf8("É.A.")), "EA");
    EXPECT_EQ(wb::CleanVoorletters(""), "");
}

TEST(WMOValuesTest, NumbersGenderAndMunicipalityAreWrittenAsTheStandardWants) {
    // A BSN is padded on the left to nine digits, so an empty one becomes nine zeros. A missing
    // BSN must therefore be noticed on the raw value, before formatting.
    EXPECT_EQ(wb::FormatBSN("12345672"), "012345672");
    EXPECT_EQ(wb::FormatBSN("123456782"), "123456782");
    EXPECT_EQ(wb::FormatBSN(""), "000000000");
    EXPECT_EQ(wb::GeslachtCode("M"), "1");
    EXPECT_EQ(wb::GeslachtCode("V"), "2");
    // The match is exact: a lower-case "m" counts as unknown, just like an empty value.
    for (const char* g : {"", "O", "m", "X"}) EXPECT_EQ(wb::GeslachtCode(g), "0") << g;
    EXPECT_EQ(wb::FormatGemCode("363"), "0363");
    EXPECT_EQ(wb::FormatGemCode(" 344 "), "0344");
    EXPECT_EQ(wb::FormatGemCode("0014"), "0014");
    // Padding does not shorten: five digits come back unchanged, which is why the length is
    // checked again with IsDigits after formatting.
    EXPECT_EQ(wb::FormatGemCode("12345"), "12345");
    // What the header's codes must be once formatted: 4 digits for a municipality, 8 for AGB.
    EXPECT_TRUE(wb::IsDigits(wb::FormatGemCode("363"), 4));
    EXPECT_FALSE(wb::IsDigits(wb::FormatGemCode("12345"), 4));
    EXPECT_FALSE(wb::IsDigits(wb::FormatGemCode("A63"), 4));
    EXPECT_TRUE(wb::IsDigits("98765432", 8));
    // The length must be exact: one digit short, one too many, a letter among the digits and an
    // empty text are each refused.
    for (const char* agb : {"9876543", "987654321", "9876543X", ""}) EXPECT_FALSE(wb::IsDigits(agb, 8)) << agb;
    EXPECT_EQ(wb::FormatDate(QDate(2025, 3, 9)), "2025-03-09");
}

TEST(WMOValuesTest, AllocationNumbersAndVersionsHaveTheStandardsForm) {
    struct Number {
        const char* text;
        bool ok;
    } numbers[] = {
        {"1", true},       {"123456789", true}, {"000000001", true}, {"", false},    {"1234567890", false},
        {"T-100", false},  {"12 34", false},    {"-12", false},      {"1.5", false}, {"١٢", false},
    };
    // One to nine ASCII digits pass, leading zeros included. The last row holds Arabic-Indic
    // digits, which QChar::isDigit would accept, so the rule has to test for '0' to '9' itself.
    for (const Number& n : numbers) EXPECT_EQ(wb::IsNummer(QString::fromUtf8(n.text)), n.ok) << n.text;
    struct Version {
        const char* text;
        bool ok;
    } versions[] = {
        {"1.0.0", true}, {"10.2.33", true}, {"0.0.0", true}, {"1.0", false},  {"1.0.0.0", false}, {"01.0.0", false},
        {"1..0", false}, {"a.b.c", false},  {"", false},     {"1.0.-1", false}, {" 1.0.0", false},
    };
    // A version is exactly three numbers with dots between them. A lone 0 is a number but "01" is
    // not, and a leading space is refused instead of trimmed.
    for (const Version& v : versions) EXPECT_EQ(wb::IsXsdVersie(QString::fromUtf8(v.text)), v.ok) << v.text;
}

// Separators, colons, wildcards, quotes and control characters each become one underscore, so the
// length stays the same. Dots survive inside a longer name, but a name that is just "." or ".."
// has them replaced too, since it would otherwise mean a folder.
TEST(WMOValuesTest, FileNamePartsStayInTheirFolder) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"T-100", "T-100"},
        {"J/Cliënt-77", "J_Cliënt-77"},
        {"..\\..\\boot", ".._.._boot"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "__"},
        {".", "_"},
        {"C:evil", "C_evil"},
        {"a\nb\x01", "a_b_"},
        {"<x>|?*\"'", "_x______"},
    };
    // cleanPath resolves "." and "..", so a part that still climbed would change the absolute
    // path: a bare ".." would give /tmp instead of /tmp/sessie.
    for (const Case& c : cases) {
        const QString part = wb::FileNamePart(QString::fromUtf8(c.in));
        EXPECT_EQ(part, QString::fromUtf8(c.out)) << c.in;
        // Whatever the part, the file it names lies directly in the folder.
        for (const QString& name : {part, "Startbericht_1_2_Toewijzing_" + part + ".xml"})
            EXPECT_EQ(QFileInfo(QDir::cleanPath("/tmp/sessie/" + name)).absolutePath(), "/tmp/sessie") << c.in;
    }
}

TEST(WMOValuesTest, AmountsAreWholeCentsOfTheAbsoluteValue) {
    struct Case {
        const char* amount;
        const char* rounded;
        const char* truncated;
        const char* dc;
    } cases[] = {
        {"12.34", "1234", "1234", "D"},  {"0", "0", "0", "D"},          {"-12.34", "1234", "1234", "C"},
        {"0.125", "12", "12", "D"},      {"0.135", "14", "13", "D"},    {"0.1351", "14", "13", "D"},
        {"-0.0050", "0", "0", "C"},      {"99.999", "10000", "9999", "D"},
    };
    for (const Case& c : cases) {
        // The amounts are given as text because 0.135 has no exact double, and the half-cent rows
        // depend on exact halves.
        const db::Currency v = db::Currency::FromString(QString::fromLatin1(c.amount));
        EXPECT_EQ(wb::CentsRounded(v), c.rounded) << c.amount;
        EXPECT_EQ(wb::CentsTruncated(v), c.truncated) << c.amount;
        EXPECT_EQ(wb::DebetCredit(v), c.dc) << c.amount;
    }
}

// The comparison is byte for byte, so indentation, attribute order and the final newline count
// too. Elements of the message carry the jw305 prefix, the shared ones nested in them ijw.
TEST(WMODocumentTest, TheHeaderCarriesVersionSenderReceiverAndIdentityInOrder) {
    TWMODocument doc(TWMOVariant::Of(305, false));
    doc.WriteMessageHeader("42_100", "98765432", "0344", QDate(2025, 2, 3));
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<jw305:Bericht xmlns:ijw=\"http://www.istandaarden.nl/ijw/3_2/basisschema/schema\" "
        "xmlns:jw305=\"http://www.istandaarden.nl/ijw/3_2/jw305/schema\">\n"
        "  <jw305:Header>\n"
        "    <jw305:BerichtCode>438</jw305:BerichtCode>\n"
        "    <jw305:BerichtVersie>3</jw305:BerichtVersie>\n"
        "    <jw305:BerichtSubversie>2</jw305:BerichtSubversie>\n"
        "    <jw305:Afzender>98765432</jw305:Afzender>\n"
        "    <jw305:Ontvanger>0344</jw305:Ontvanger>\n"
        "    <jw305:BerichtIdentificatie>\n"
        "      <ijw:Identificatie>42_100</ijw:Identificatie>\n"
        "      <ijw:Dagtekening>2025-02-03</ijw:Dagtekening>\n"
        "    </jw305:BerichtIdentificatie>\n"
        "    <jw305:XsdVersie>\n"
        "      <ijw:BasisschemaXsdVersie>1.0.0</ijw:BasisschemaXsdVersie>\n"
        "      <ijw:BerichtXsdVersie>1.0.0</ijw:BerichtXsdVersie>\n"
        "    </jw305:XsdVersie>\n"
        "  </jw305:Header>\n"
        "</jw305:Bericht>\n";
    EXPECT_EQ(doc.ToBytes().toStdString(), expected.toStdString());
    // Text that needs escaping is escaped, never taken as markup.
    TWMODocument esc(TWMOVariant::Of(305, true));
    esc.Msg(esc.Root(), "X", "a<b>&\"c");
    // Reading the bytes back proves the escaping: had "<b>" gone out as markup, X would not return
    // the same text.
    const xml::Document parsed = xml::Document::Parse(esc.ToBytes());
    EXPECT_EQ(parsed.Root().Child("X").Text(), "a<b>&\"c");
}

}  // namespace
