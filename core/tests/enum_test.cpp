// Tests of the code tables and TFEnum: conversions, fallbacks with "found", elt() lists (also
// evaluated by MariaDB), text arrays and padding helpers.
#include "core/data/enum.h"

#include "platform/db/connection.h"
#include "tests/support/test_env.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace {

// QString::toStdString() gives UTF-8, so a failed check prints readable Dutch text. A null and an
// empty QString both become "", so checks made through Str() do not tell them apart.
std::string Str(const QString& s) { return s.toStdString(); }

// A table with an inactive entry: table position and pick-list index differ after it.
constexpr TEnum kWithInactive[] = {
    {true, 5, u"A", u"Alfa"},
    {false, 6, u"B", u"Bravo"},
    {true, 7, u"C", u"Charlie"},
    {true, 7, u"D", u"Delta"},
};

class EnumTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so no test sees an e that another has
    // used.
    TFEnum e;
};

// Every table: its size, and no entry left value-initialised by a short initialiser list.
TEST_F(EnumTest, TablesAreCompleteAndActive) {
    struct Case {
        const char* name;
        EnumTable table;
        std::size_t size;
    };
    // The sizes are typed by hand: an entry added to or removed from a table needs its number
    // changed here as well.
    const Case cases[] = {
        {"LstDienstKort", LstDienstKort, 8},           {"LstClientSelectie", LstClientSelectie, 4},
        {"LstClientSelectieArchief", LstClientSelectieArchief, 5},
        {"LstEigenClienten", LstEigenClienten, 3},     {"LstFase", LstFase, 9},
        {"LstFaseAlle", LstFaseAlle, 3},               {"LstEenheid", LstEenheid, 6},
        {"LstFrequentie", LstFrequentie, 4},           {"LstRedenEindeWMO", LstRedenEindeWMO, 11},
        {"LstRedenEindeJW", LstRedenEindeJW, 9},       {"LstProductCatWMO", LstProductCatWMO, 18},
        {"LstProductCatJW", LstProductCatJW, 24},      {"LstJeugdhulpVorm", LstJeugdhulpVorm, 8},
        {"LstRedenWijziging", LstRedenWijziging, 13},  {"LstVerwijzer", LstVerwijzer, 7},
        {"LstRedenAfwijzing", LstRedenAfwijzing, 9},   {"LstIndStatus", LstIndStatus, 10},
        {"LstVerzoekStatus", LstVerzoekStatus, 6},     {"LstAfwijzingClient", LstAfwijzingClient, 4},
        {"LstRechtCat", LstRechtCat, 13},              {"LstNoteGroep", LstNoteGroep, 16},
        {"LstTagGroep", LstTagGroep, 19},              {"LstFormSoort", LstFormSoort, 15},
        {"LstRegistratie", LstRegistratie, 2},         {"LstOpleiding", LstOpleiding, 9},
        {"LstNiveau", LstNiveau, 12},                  {"LstMIMSoort", LstMIMSoort, 10},
        {"LstMICSoort", LstMICSoort, 7},               {"LstIncidentType", LstIncidentType, 4},
        {"LstTaakDatumRel", LstTaakDatumRel, 6},       {"LstUWVTraject", LstUWVTraject, 7},
        {"LstUWVJobTraject", LstUWVJobTraject, 2},
    };
    // Guards the list above, not the tables: a new table goes unchecked until it gets a row here
    // and this count is raised.
    EXPECT_EQ(std::size(cases), 32u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.size(), c.size);
        // An entry the initialiser list does not reach has no Code and no Text, which these checks
        // catch. Enum may not be negative because number n takes place n + 1 in the elt() lists,
        // so -1 would have no place.
        for (const TEnum& t : c.table) {
            EXPECT_TRUE(t.Active);
            EXPECT_FALSE(t.Text.isEmpty());
            EXPECT_FALSE(t.Code.isEmpty());
            EXPECT_GE(t.Enum, 0);
        }
    }
}

// Value look-ups by Code and by Enum, with the first entry for unknown input.
TEST_F(EnumTest, ValueLookups) {
    struct ByCode {
        EnumTable table;
        QString code;
        QString text;
        int value;
        bool found;
    };
    // The fallback returns the first entry's own number, which need not be 0: "99" in
    // LstRedenWijziging gives 2. In turn 0 can be a real hit, as for "31" in LstProductCatJW, so
    // only found separates a hit from a fallback.
    const ByCode byCode[] = {
        {LstEenheid, "04", "uren", 1, true},
        {LstEenheid, "83", "euros", 83, true},
        {LstEenheid, "99", "minuten", 0, false},
        {LstEenheid, "", "minuten", 0, false},
        {LstEenheid, "4", "minuten", 0, false},  // codes compare as text: "4" is not "04"
        {LstFrequentie, "4", "per maand", 4, true},
        {LstRedenWijziging, "99", "Cliënt overleden", 2, false},
        {LstProductCatJW, "31", "Zonder verblijf: uitgevoerd door wijk- of buurdteam", 0, true},
        {LstMIMSoort, "Klacht", "Klacht", 8, true},
        {LstMIMSoort, "klacht", "Nog Invullen", 99, false},  // with case
        {LstFormSoort, "1", "OZL-formulier", 6, true},        // first of the repeated codes
    };
    for (const ByCode& c : byCode) {
        SCOPED_TRACE(Str(c.code));
        // Starts as the opposite of the expected value, so the check fails if the call leaves
        // found untouched. It is set again before the second call for the same reason.
        bool found = !c.found;
        EXPECT_EQ(Str(e.CodeToStr(c.table, c.code, &found)), Str(c.text));
        EXPECT_EQ(found, c.found);
        found = !c.found;
        EXPECT_EQ(e.CodeToEnum(c.table, c.code, &found), c.value);
        EXPECT_EQ(found, c.found);
        // FindCode has no first-entry fallback: for an unknown code its result is empty.
        EXPECT_EQ(e.FindCode(c.table, c.code).has_value(), c.found);
    }

    struct ByEnum {
        EnumTable table;
        int value;
        QString text;
        QString code;
        bool found;
    };
    // Number and code are independent: in LstEenheid code "04" belongs to number 1, so looking up
    // number 4 finds nothing and gives "minuten" with code "01". Where entries share a number, as
    // with 2 in LstRedenEindeJW, the first in table order wins.
    const ByEnum byEnum[] = {
        {LstIndStatus, 9, "Tijdelijk gestopt", "0", true},
        {LstFase, 4, "Beëindigd", "0", true},
        {LstEenheid, 82, "stuks(o)", "82", true},
        {LstEenheid, 4, "minuten", "01", false},
        {LstRedenEindeJW, 3, "Voortijdig afgesloten: eenzijdig door de cliënt", "32", true},
        {LstRedenEindeJW, 2, "In verband met wijzigingsverzoek", "37", true},  // first of five
        {LstMIMSoort, 42, "Nog Invullen", "Invullen", false},
        {LstMIMSoort, -1, "Nog Invullen", "Invullen", false},
        {LstAfwijzingClient, 0, "Overige", "4", true},
    };
    for (const ByEnum& c : byEnum) {
        SCOPED_TRACE(c.value);
        bool found = !c.found;
        EXPECT_EQ(Str(e.EnumToStr(c.table, c.value, &found)), Str(c.text));
        EXPECT_EQ(found, c.found);
        found = !c.found;
        EXPECT_EQ(Str(e.EnumToCode(c.table, c.value, &found)), Str(c.code));
        EXPECT_EQ(found, c.found);
    }

    // Without found the same fallbacks apply.
    EXPECT_EQ(Str(e.CodeToStr(LstEenheid, "99")), "minuten");
    // The first entry is the one at position 0, not the one numbered 0. In LstUWVTraject position
    // 0 holds number 1, "WerkFit maken", while number 0, "Naar Werk", stands at position 1.
    EXPECT_EQ(Str(e.EnumToStr(LstUWVTraject, 77)), "WerkFit maken");
}

// Positions and pick-list indexes, both ways, over the real tables.
TEST_F(EnumTest, PositionsAndPickListIndexes) {
    bool found = false;
    EXPECT_EQ(e.EnumToIndex(LstIndStatus, 9, &found), 7);
    EXPECT_TRUE(found);
    EXPECT_EQ(e.IndexToEnum(LstIndStatus, 7), 9);
    // Position 0 is also a valid answer, so a caller that must recognise an unknown number has to
    // look at found.
    EXPECT_EQ(e.EnumToIndex(LstIndStatus, 10, &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(e.EnumToActIndex(LstUWVTraject, 0), 1);
    EXPECT_EQ(e.EnumToActIndex(LstOpleiding, 7), 8);  // "Universiteit" after "HBO Master"
    EXPECT_EQ(e.CodeToIndex(LstProductCatWMO, "01"), 2);
    EXPECT_EQ(e.CodeToActIndex(LstRedenEindeWMO, "02"), 10);
    EXPECT_EQ(e.CodeToActIndex(LstRedenEindeWMO, "03", &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(Str(e.GetActCode(LstRedenEindeWMO, 10)), "02");
    EXPECT_EQ(Str(e.GetCode(LstProductCatWMO, 2)), "01");
    // Numbers and positions cross over here: position 7 holds number 8, while number 7 stands at
    // position 8, as the EnumToActIndex check above shows.
    EXPECT_EQ(e.GetEnum(LstOpleiding, 7), 8);
    EXPECT_EQ(Str(e.GetStr(LstTagGroep, 4)), "Regievoerder");

    // Out of range: IndexToEnum and IndexToStr give 0 and "", the GetAct... family the first entry.
    struct Range {
        int index;
        int indexToEnum;
        QString indexToStr;
        int getActEnum;
        QString getActStr;
    };
    // LstMIMSoort has ten entries, so 9 is the last valid index and 10 the first beyond it.
    // IndexToEnum gives 0 for both, once as the number of "Overige" and once as "no entry"; only
    // the text differs. GetActEnum gives 99 for index 10, the number of the first entry.
    const Range ranges[] = {
        {-1, 0, "", 99, "Nog Invullen"},
        {0, 99, "Nog Invullen", 99, "Nog Invullen"},
        {3, 6, "Suïcidaliteit", 6, "Suïcidaliteit"},
        {9, 0, "Overige", 0, "Overige"},
        {10, 0, "", 99, "Nog Invullen"},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(e.IndexToEnum(LstMIMSoort, r.index), r.indexToEnum);
        EXPECT_EQ(Str(e.IndexToStr(LstMIMSoort, r.index)), Str(r.indexToStr));
        EXPECT_EQ(e.GetActEnum(LstMIMSoort, r.index), r.getActEnum);
        EXPECT_EQ(Str(e.GetActStr(LstMIMSoort, r.index)), Str(r.getActStr));
    }

    // Display text to position and number (exact, with case).
    struct ByText {
        EnumTable table;
        QString text;
        int position;
        int value;
        bool found;
    };
    // A miss gives position 0 together with the first entry's number: "Beeindigd" without
    // diaeresis yields 0 and 7 in LstFase. One expected position serves both StrToIndex and
    // StrToActIndex because these tables have no inactive entries.
    const ByText byText[] = {
        {LstFase, "Beëindigd", 5, 4, true},
        {LstFase, "Beeindigd", 0, 7, false},
        {LstUWVTraject, "Naar Werk", 1, 0, true},
        {LstUWVTraject, "naar werk", 0, 1, false},
        {LstIndStatus, "Tijdelijk gestopt", 7, 9, true},
    };
    for (const ByText& c : byText) {
        SCOPED_TRACE(Str(c.text));
        EXPECT_EQ(e.StrToIndex(c.table, c.text, &found), c.position);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(e.StrToActIndex(c.table, c.text, &found), c.position);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(e.StrToEnum(c.table, c.text, &found), c.value);
        EXPECT_EQ(found, c.found);
    }

    // A pick list filled by FillActEnum round-trips every stored value of every entry.
    QStringList list{"old"};
    // The fill must replace the old content. If "old" stayed in front, every pick-list index would
    // be one too high for EnumToActIndex and GetActEnum.
    e.FillActEnum(LstIndStatus, list);
    ASSERT_EQ(list.size(), 10);
    // The round trip holds because the numbers in LstIndStatus are all different. With a shared
    // number EnumToActIndex would return the first entry for each of them, and the text check
    // would fail on the later ones.
    for (const TEnum& t : std::span(LstIndStatus)) {
        const int index = e.EnumToActIndex(LstIndStatus, t.Enum);
        EXPECT_EQ(list[index], t.Text.toString());
        EXPECT_EQ(e.GetActEnum(LstIndStatus, index), t.Enum);
    }
}

// Inactive entries count for table positions but not for pick-list indexes.
TEST_F(EnumTest, InactiveEntriesLeavePickLists) {
    bool found = true;
    // Number 7 occurs twice and "Charlie" comes first. It is at table position 2, but at pick-list
    // index 1 because the inactive "Bravo" is left out.
    EXPECT_EQ(e.EnumToIndex(kWithInactive, 7), 2);
    EXPECT_EQ(e.EnumToActIndex(kWithInactive, 7), 1);
    // Number 6 belongs only to the inactive entry, so the pick list has no row for it and the
    // result is the fallback index 0. EnumToStr further down still finds it.
    EXPECT_EQ(e.EnumToActIndex(kWithInactive, 6, &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(e.CodeToActIndex(kWithInactive, "D"), 2);
    // IndexToEnum counts active entries only: index 1 is "Charlie" with 7, not "Bravo" with 6.
    // Index 3 is therefore already out of range, although the table has four entries.
    EXPECT_EQ(e.IndexToEnum(kWithInactive, 1), 7);
    EXPECT_EQ(Str(e.IndexToStr(kWithInactive, 2)), "Delta");
    EXPECT_EQ(e.IndexToEnum(kWithInactive, 3), 0);
    EXPECT_EQ(Str(e.GetActCode(kWithInactive, 1)), "C");
    EXPECT_EQ(Str(e.GetActStr(kWithInactive, 3)), "Alfa");  // below the size, beyond the active ones
    // A stored value of an inactive entry still shows its text.
    EXPECT_EQ(Str(e.EnumToStr(kWithInactive, 6)), "Bravo");

    QStringList list;
    e.FillActEnum(kWithInactive, list);
    EXPECT_EQ(list, QStringList({"Alfa", "Charlie", "Delta"}));
    // QComboBox is a widget, so the program running this test needs a QApplication before this
    // line.
    QComboBox combo;
    combo.addItems({"x", "y", "z", "w"});
    // The four items present beforehand must go: appending would give a count of 7 instead of 3.
    e.FillActEnum(kWithInactive, &combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(Str(combo.itemText(1)), "Charlie");

    // elt(): texts of active entries only (the later of two equal numbers wins); order over all.
    EXPECT_EQ(Str(e.GetEltStr(kWithInactive)), R"("","","","","","Alfa","","Delta")");
    // The highest number is 7, so the list has eight places. Place 7, for number 6, stays empty
    // because "Bravo" is inactive, and place 8 holds "D", which overwrote "C".
    EXPECT_EQ(Str(e.GetEltCode(kWithInactive)), R"("","","","","","A","","D")");
    // Each place holds the table position of its number, with inactive entries counted: "Bravo"
    // gives "001" and "Delta" "003". The zeros matter because the values are sorted as text, where
    // "10" would come before "9" but "010" comes after "009".
    EXPECT_EQ(Str(e.GetEltOrder(kWithInactive)), R"("","","","","","000","001","003")");
}

TEST_F(EnumTest, EltLists) {
    // LstVerzoekStatus has no number 1, so the second place is an empty text. Without it every
    // later text would move to the wrong number.
    EXPECT_EQ(Str(e.GetEltStr(LstVerzoekStatus)),
              R"("Aangemaakt","","Akkoord","Ingediend","Onderzoek","Afgewezen","Gehonoreerd")");
    // The ~ delimiter is needed because "Verzoek(o)" contains a bracket followed by a quote, which
    // would end a plain raw string.
    EXPECT_EQ(Str(e.GetEltStr(LstIndStatus)),
              R"~("Aangemaakt","Verzoek","Verzoek(o)","Toegewezen","Gestart","Wijzigen","Wijzigen(o)",)~"
              R"~("Gestopt","Afgewezen","Tijdelijk gestopt")~");
    // Number 2 is shared by several entries, and the last one, "Overlijden", ends up in the list.
    // EnumToStr takes the first instead, "In verband met wijzigingsverzoek", so SQL and C++ show
    // different texts for a stored 2.
    EXPECT_EQ(Str(e.GetEltStr(LstRedenEindeJW)),
              R"("","Levering is volgens plan beëindigd","Overlijden",)"
              R"("Voortijdig afgesloten: eenzijdig door de cliënt",)"
              R"("Voortijdig afgesloten: eenzijdig door de aanbieder",)"
              R"("Voortijdig afgesloten: wegens externe omstandigheden")");
    EXPECT_EQ(Str(e.GetEltStr(LstFrequentie)), R"("","per dag","per week","","per maand","","per looptijd")");
    EXPECT_EQ(Str(e.GetEltCode(LstFrequentie)), R"("","1","2","","4","","6")");
    // Read by number: 0 is at position 1, 1 at position 0, 2 at position 3, and 6 at position 2.
    EXPECT_EQ(Str(e.GetEltOrder(LstUWVTraject)), R"("001","000","003","004","005","006","002")");

    // Every number 0 throughout: nothing to choose from.
    EXPECT_TRUE(e.GetEltStr(LstRedenEindeWMO).isEmpty());
    // An empty result cannot be pasted into a query, since elt(n, ) without texts is a syntax
    // error. Code that builds SQL has to leave elt() out for such tables.
    EXPECT_TRUE(e.GetEltCode(LstProductCatJW).isEmpty());
    EXPECT_TRUE(e.GetEltOrder(LstProductCatWMO).isEmpty());

    // 100 places: "Overige" at 0, texts at 1 to 8, empty 9 to 98, "Nog Invullen" at 99.
    const QStringList mim = e.GetEltStr(LstMIMSoort).split(',');
    // Splitting at commas works only while no text in LstMIMSoort contains one; such a text would
    // raise this count. The test stops here on a mismatch because the lines below index up to 99.
    ASSERT_EQ(mim.size(), 100);
    EXPECT_EQ(Str(mim[0]), R"("Overige")");
    EXPECT_EQ(Str(mim[5]), R"("(Seksuele) Intimidatie – pesten - discriminatie")");
    for (int i = 9; i <= 98; ++i) EXPECT_EQ(Str(mim[i]), R"("")") << i;
    EXPECT_EQ(Str(mim[99]), R"("Nog Invullen")");
}

TEST_F(EnumTest, ExactTextsWithSpecialCharacters) {
    struct Spot {
        QString actual;
        const char16_t* expected;
    };
    // StrToIndex and its relatives match exactly, so one changed accent or dash in a table turns a
    // hit into the first-entry fallback. The escapes make such characters visible, for instance
    // the en dash U+2013 beside the plain hyphen in the same text.
    const Spot spots[] = {
        {e.EnumToStr(LstFase, 4), u"Be\u00EBindigd"},
        {e.GetStr(LstClientSelectieArchief, 4), u"Cli\u00EBnten archief"},
        {e.EnumToStr(LstEigenClienten, 2), u"Alle eigen cli\u00EBnten"},
        {e.CodeToStr(LstRedenWijziging, "02"), u"Cli\u00EBnt overleden"},
        {e.EnumToStr(LstAfwijzingClient, 3), u"Cli\u00EBnt heeft zich teruggetrokken"},
        {e.EnumToStr(LstMIMSoort, 6), u"Su\u00EFcidaliteit"},
        {e.EnumToCode(LstMIMSoort, 6), u"Su\u00EFcidaliteit"},
        {e.EnumToStr(LstMIMSoort, 5), u"(Seksuele) Intimidatie \u2013 pesten - discriminatie"},
        {e.CodeToStr(LstRedenEindeWMO, "20"), u"Levering is tijdelijk be\u00EBindigd"},
        {e.CodeToStr(LstRedenEindeWMO, "19"), u"Levering volgens plan beeindigd"},  // without diaeresis
        {e.CodeToStr(LstProductCatJW, "31"), u"Zonder verblijf: uitgevoerd door wijk- of buurdteam"},
        {e.EnumToStr(LstFase, 7), u"Actueel (intake + aanvraag + actief)"},
        {e.EnumToStr(LstTaakDatumRel, 5), u"T.o.v. aanmelddatum"},
        {e.EnumToStr(LstRechtCat, 10), u"Contract beheer zelt"},
        {e.EnumToStr(LstRegistratie, 0), u"---"},
    };
    // QString::fromUtf16 without a length reads up to the terminating null character, which the
    // u"" literals supply.
    for (const Spot& s : spots) EXPECT_EQ(Str(s.actual), Str(QString::fromUtf16(s.expected)));
}

TEST_F(EnumTest, TextArrays) {
    EXPECT_EQ(Str(ArrayItemText(TxtInkomen, 0)), "---");
    EXPECT_EQ(Str(ArrayItemText(TxtInkomen, 8)), "ZW (ziektewet)");
    EXPECT_EQ(Str(ArrayItemText(TxtInkomen, 11)), "Stagevergoeding");
    // TxtInkomen has indexes 0 to 11. Both 12 and -1 give "---", the same text as item 0, and
    // there is no found flag to tell these cases apart.
    EXPECT_EQ(Str(ArrayItemText(TxtInkomen, 12)), "---");
    EXPECT_EQ(Str(ArrayItemText(TxtInkomen, -1)), "---");
    EXPECT_EQ(Str(ArrayItemText(TxtSchuldhulp, 5)), "Intakefase");
    EXPECT_EQ(Str(ArrayItemText(TxtBewind, 3)), "WSNP");
    EXPECT_EQ(Str(ArrayItemText(TxtFinanciering, 1)), "Onderaanneming");
    EXPECT_TRUE(ArrayItemText(TxtRegieverklaring, 0).isEmpty());
    // Two indexes share one text, so this text cannot be turned back into a single stored number.
    EXPECT_EQ(ArrayItemText(TxtRegieverklaring, 3), ArrayItemText(TxtRegieverklaring, 4));
    EXPECT_EQ(Str(ArrayItemText(TxtRegieverklaring, 5)),
              "De geregistreerde professional is regievoerder in de casus, daarnaast is een specialistisch "
              "behandelaar betrokken.");
    EXPECT_EQ(Str(ArrayItemText(TxtDiagnose, 1)), "Geen diagnose bekend, psychodiagnostisch onderzoek volgt.");

    QStringList list{"old"};
    FillFromArray(TxtLeeftijdGroep, list);
    EXPECT_EQ(list, QStringList({"Jeugd", "Volwassen"}));
    QComboBox combo;
    combo.addItem("old");
    FillFromArray(TxtInkomen, &combo);
    // The "---" item is filled in too, which keeps combo index and array index equal: item 5 in
    // the box is item 5 of the array.
    ASSERT_EQ(combo.count(), 12);
    EXPECT_EQ(Str(combo.itemText(5)), "WIA/WAO");
}

TEST_F(EnumTest, StringFunctionsAndNoDate) {
    struct Pad {
        QString text;
        int length;
        QString zeros;
        QString blanks;
    };
    // The length is a minimum: "1234" padded to 3 comes back whole, not cut to three characters. A
    // length of zero or below leaves the text as it is.
    const Pad pads[] = {
        {"7", 3, "007", "7  "},
        {"1234", 3, "1234", "1234"},
        {"123", 3, "123", "123"},
        {"", 4, "0000", "    "},
        {"ab", 0, "ab", "ab"},
        {"ab", -2, "ab", "ab"},
    };
    for (const Pad& p : pads) {
        SCOPED_TRACE(Str(p.text) + "/" + std::to_string(p.length));
        EXPECT_EQ(Str(PadZerosLeft(p.text, p.length)), Str(p.zeros));
        EXPECT_EQ(Str(PadBlanksRight(p.text, p.length)), Str(p.blanks));
    }
    EXPECT_EQ(Str(KeepDigits("1234 AB")), "1234");
    EXPECT_EQ(Str(KeepDigits("NL91 ABNA 0417 1643 00")), "910417164300");
    // QChar::isDigit() is also true for U+0663, so keeping digits by that test would let it
    // through; only '0' to '9' may stay.
    EXPECT_EQ(Str(KeepDigits("12\u00B34\u0663")), "124");  // superscript and Arabic-Indic digits go
    EXPECT_TRUE(KeepDigits("geen").isEmpty());

    EXPECT_EQ(NoDate(), QDate(2000, 1, 1));
    // Both functions must give the same date, or a date set as "none" through one would count as a
    // real date when compared with the other.
    EXPECT_EQ(NoDate(), db::NoDate());
}

// The elt() lists as MariaDB evaluates them: stored numbers become the table's texts, gaps
// empty texts, numbers beyond the list NULL, and the order list sorts by table order.
class EnumSqlTest : public ::testing::Test {
protected:
    // One database with the rows for all cases; they only read it.
    static void SetUpTestSuite() {
        // Without the service db_ stays null, and SetUp() depends on its service check coming
        // before db_->Name().
        if (!testsupport::TestEnv::Get().ServiceUp("mariadb")) return;
        db_ = std::make_unique<testsupport::ScratchDatabase>("empty", "enum");
        // The Status values are chosen for the edges: 10 lies one past the highest number in
        // LstIndStatus, and 9 and 7 stand in the opposite order in that table.
        db_->Exec("CREATE TABLE enum_rows (Ident INT PRIMARY KEY, Status INT);"
                  "INSERT INTO enum_rows VALUES (1, 0), (2, 1), (3, 9), (4, 4), (5, 10), (6, 7)");
    }
    // db_ is static and would otherwise live until the program ends; the reset destroys the
    // scratch database object as soon as the suite is done.
    static void TearDownTestSuite() { db_.reset(); }
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        conn_ = testsupport::OpenDb(db_->Name());
    }
    void TearDown() override { conn_.reset(); }

    TFEnum e;
    // Shared by all tests of the suite, unlike e and conn_, which belong to one test. A test that
    // changed the rows would therefore affect the others.
    static inline std::unique_ptr<testsupport::ScratchDatabase> db_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_F(EnumSqlTest, EltTranslatesStoredNumbers) {
    // elt() counts from 1 while the stored numbers start at 0, hence Status + 1: a stored 9 picks
    // the tenth text, "Tijdelijk gestopt". The lists use double quotes, which MariaDB reads as
    // text only while the ANSI_QUOTES mode is off.
    const db::Result r = conn_->Execute(
        "SELECT Ident, elt(Status + 1, " + e.GetEltStr(LstIndStatus) + ") AS twStr, elt(Status + 1, " +
        e.GetEltStr(LstVerzoekStatus) + ") AS vzStr, elt(Status + 1, " + e.GetEltStr(LstFase) +
        ") AS faseStr FROM enum_rows ORDER BY Ident");
    ASSERT_EQ(r.rows.size(), 6);
    // Per row: twStr, vzStr, faseStr; a null QVariant is SQL NULL.
    const QVariant null;
    // The rows follow Ident, so the Status values are 0, 1, 9, 4, 10 and 7. The request list has
    // seven places, so 7 already gives NULL there, while the phase list has eight and still yields
    // a text.
    const QVariant expected[6][3] = {
        {"Aangemaakt", "Aangemaakt", "Intake"},
        {"Verzoek", "", "Aanvraag"},                  // no request status 1: empty text
        {"Tijdelijk gestopt", null, null},            // 9 is beyond the request and phase lists
        {"Gestart", "Onderzoek", "Beëindigd"},
        {null, null, null},                           // 10 is beyond every list
        {"Gestopt", null, "Actueel (intake + aanvraag + actief)"},
    };
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(std::to_string(i) + "/" + std::to_string(c));
            // Column 0 is Ident, so the texts start at column 1.
            const QVariant& cell = r.rows[i][c + 1];
            // A gap gives an empty text and a number past the end gives NULL, but toString() turns
            // both into "". Only this comparison keeps them apart.
            EXPECT_EQ(cell.isNull(), expected[i][c].isNull());
            EXPECT_EQ(Str(cell.toString()), Str(expected[i][c].toString()));
        }
    }
}

TEST_F(EnumSqlTest, EltOrderSortsByTableOrder) {
    // LstIndStatus puts 9 before 7 and 8.
    const db::Result r = conn_->Execute("SELECT Status FROM enum_rows WHERE Status < 10 ORDER BY elt(Status + 1, " +
                                        e.GetEltOrder(LstIndStatus) + ")");
    QList<int> order;
    for (const auto& row : r.rows) order.append(row[0].toInt());
    // Sorting by the number itself would give 0, 1, 4, 7, 9. Status 9 has table position 7 and so
    // sorts as "007", ahead of 7. Status 10 is filtered out because elt() gives NULL for it, which
    // MariaDB would sort first.
    EXPECT_EQ(order, QList<int>({0, 1, 4, 9, 7}));
}

TEST_F(EnumSqlTest, QuotesInTextsStayLiterals) {
    // Each text strains the double-quoted literal in its own way: an inner quote could end it
    // early, a final backslash could escape the closing quote, and the last text would close both
    // the literal and the elt() call if its quote were not escaped.
    static constexpr TEnum kQuoted[] = {
        {true, 0, u"0", u"plain"},
        {true, 1, u"0", u"say \"hi\""},
        {true, 2, u"0", u"it's"},
        {true, 3, u"0", u"back\\slash\\"},
        {true, 4, u"0", u"\"), 1) OR 1=1 -- "},
    };
    const db::Result r = conn_->Execute("SELECT Status, elt(Status + 1, " + e.GetEltStr(kQuoted) +
                                        ") FROM enum_rows WHERE Status < 5 ORDER BY Status");
    ASSERT_EQ(r.rows.size(), 3);  // 0, 1 and 4
    EXPECT_EQ(Str(r.rows[0][1].toString()), "plain");
    EXPECT_EQ(Str(r.rows[1][1].toString()), "say \"hi\"");
    EXPECT_EQ(Str(r.rows[2][1].toString()), "\"), 1) OR 1=1 -- ");
    // No row stores 2 or 3, so these two texts are picked with fixed places: elt(3, ...) is number
    // 2 and elt(4, ...) is number 3.
    const db::Result all = conn_->Execute("SELECT elt(3, " + e.GetEltStr(kQuoted) + "), elt(4, " +
                                          e.GetEltStr(kQuoted) + ")");
    EXPECT_EQ(Str(all.rows[0][0].toString()), "it's");
    EXPECT_EQ(Str(all.rows[0][1].toString()), "back\\slash\\");
}

}  // namespace
