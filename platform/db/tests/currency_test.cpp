// Tests of the exact money type: text in and out, rounding on exact values, products, overflow.
#include "platform/db/currency.h"

#include <gtest/gtest.h>

#include <ostream>

namespace db {
// Readable failures: the amount as text beside its raw value.
void PrintTo(const Currency& c, std::ostream* os) { *os << c.ToString().toStdString() << " (raw " << c.Raw() << ")"; }
}  // namespace db

namespace {

using db::Currency;
using db::CurrencyError;
using db::RoundingMode;
using db::TypedNumber;
using db::ReadTypedNumber;

// Throws CurrencyError on text that is no amount, so a mistyped literal in a test shows up as an
// exception and not as a zero.
Currency C(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }
// A raw value is the amount times 10000. The largest raw value, 9223372036854775807, is therefore
// the amount 922337203685477.5807, and every range check below follows from these two bounds.
constexpr qint64 kMaxRaw = std::numeric_limits<qint64>::max();
constexpr qint64 kMinRaw = std::numeric_limits<qint64>::min();

// Each text goes through both the throwing and the optional reader, which must give the same raw
// number.
TEST(CurrencyText, ReadsPointAndDutchNotationExactly) {
    struct Case {
        const char* text;
        qint64 raw;
    };
    // When point and comma both occur, the last one is the decimal separator and the other groups
    // thousands. A separator that repeats groups thousands as well, and one that occurs once is
    // decimal: "1.234.567" is over a million, but "12,5" is twelve and a half.
    const Case cases[] = {
        {"1234.56", 12345600},
        {"1.234,56", 12345600},
        {"1,234.56", 12345600},
        {"-0.125", -1250},
        {"+7", 70000},
        {" 12,5 ", 125000},
        {"1.234.567", 12345670000},
        {"1,234,567", 12345670000},
        {".5", 5000},
        {"0007.10", 71000},
        {"1234.5600000000", 12345600},  // ten decimals, as statements carry numbers
        {"0.00005", 0},                 // a tie below the last decimal: to the even 0
        {"0.00015", 2},                 // ... and to the even 2
        {"0.000051", 1},
        {"-0.00005", 0},
        {"-0.00015", -2},
        {"0.12345999999999999999999", 1235},
        {"922337203685477.5807", kMaxRaw},
        {"-922337203685477.5808", kMinRaw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(C(c.text).Raw(), c.raw);
        EXPECT_EQ(Currency::TryFromString(QString::fromLatin1(c.text))->Raw(), c.raw);
    }
}

// Groups must be complete, so "12,34.5" and "1.23.456" fail. The range is not symmetric:
// 922337203685477.5808 is one raw unit too large, while the same digits with a minus are the
// smallest amount and are accepted in the test above.
TEST(CurrencyText, RefusesWhatIsNoAmount) {
    const char* const bad[] = {"",       " ",          "-",         "+",        "1e5",        "abc",
                               "1 234",  "--1",        "1.2.3,4",   "12,34.5",  "1,5,0",      "1.23.456",
                               "12,",    "0x10",       "€ 12",      "1,2,3.4",  "1.5.",       "1..5",
                               "922337203685477.5808", "-922337203685477.5809", "99999999999999999999"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The two readers differ only in how they report the refusal: one throws, the other
        // returns an empty optional.
        EXPECT_THROW(C(text), CurrencyError);
        EXPECT_FALSE(Currency::TryFromString(QString::fromLatin1(text)).has_value());
    }
    // The rounding of a long fraction may not lift a value over the edge either.
    EXPECT_THROW(C("922337203685477.58075"), CurrencyError);
}

TEST(CurrencyText, TypedTextReadsAsMeantOrNotAtAll) {
    struct Case {
        const char16_t* typed;
        TypedNumber how;
        // The number rewritten with a decimal point, without grouping and leading zeros. It stays
        // empty in rows that give no number.
        const char* plain;
    };
    // A point before exactly three digits is ambiguous only when the digits in front could be a
    // thousands group. "1.234" is, but "0.125" and "1234.567" are not, because no grouped number
    // starts with a lone 0 or with four digits. A single comma is read as decimal, so "1,234" is a
    // little over one, and commas never group here, unlike in FromString.
    const Case cases[] = {
        {u"1.234,56", TypedNumber::Number, "1234.56"},
        {u"1234,56", TypedNumber::Number, "1234.56"},
        {u"1234.56", TypedNumber::Number, "1234.56"},
        {u" -12,5 ", TypedNumber::Number, "-12.5"},
        {u"1.234.567", TypedNumber::Number, "1234567"},
        {u"1.234.567,891", TypedNumber::Number, "1234567.891"},
        {u"1,234", TypedNumber::Number, "1.234"},
        {u"0.125", TypedNumber::Number, "0.125"},
        {u"1234.567", TypedNumber::Number, "1234.567"},
        {u"12.5", TypedNumber::Number, "12.5"},
        {u"007", TypedNumber::Number, "7"},
        // A point before three digits: thousands or decimals, never guessed.
        {u"1.234", TypedNumber::Ambiguous, ""},
        {u"-420.000", TypedNumber::Ambiguous, ""},
        {u"", TypedNumber::Empty, ""},
        {u"  ", TypedNumber::Empty, ""},
        {u"1,234,56", TypedNumber::NotANumber, ""},
        {u"1,234,567", TypedNumber::NotANumber, ""},
        {u"12,", TypedNumber::NotANumber, ""},
        {u"1.23.4", TypedNumber::NotANumber, ""},
        {u"abc", TypedNumber::NotANumber, ""},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        QString plain;
        EXPECT_EQ(ReadTypedNumber(typed, &plain), c.how);
        // What the output string holds after any other outcome is not promised, so it is compared
        // only for a number.
        if (c.how == TypedNumber::Number) EXPECT_EQ(plain, QString::fromLatin1(c.plain));
        // FromTyped returns a value for exactly one of the four outcomes. Empty input gives no
        // amount, not zero, so a caller can tell an empty box from a typed 0.
        EXPECT_EQ(Currency::FromTyped(typed).has_value(), c.how == TypedNumber::Number);
    }
    EXPECT_EQ(Currency::FromTyped(u"1.234,56")->Raw(), 12345600);
    // More than four decimals are rounded once, half-even.
    EXPECT_EQ(Currency::FromTyped(u"0,00005")->Raw(), 0);
    // The point reading of stored text takes a single point as the decimal separator.
    EXPECT_EQ(C("1.234").Raw(), 12340);
}

TEST(CurrencyText, WritesPointDutchAndFixedForms) {
    struct Case {
        qint64 raw;
        const char* plain;
        // Two decimals, ties to even: raw -1250 is -0.125 and gives -0.12, raw -1350 is -0.135 and
        // gives -0.14.
        const char* two;
        const char* dutch;
    };
    const Case cases[] = {
        {12345600, "1234.56", "1234.56", "1.234,56"},
        {-1250, "-0.125", "-0.12", "-0,12"},
        {-1350, "-0.135", "-0.14", "-0,14"},
        {-49, "-0.0049", "0.00", "0,00"},  // rounds to zero: no minus sign
        {0, "0", "0.00", "0,00"},
        {1000000, "100", "100.00", "100,00"},
        {12345670000, "1234567", "1234567.00", "1.234.567,00"},
        {kMaxRaw, "922337203685477.5807", "922337203685477.58", "922.337.203.685.477,58"},
        {kMinRaw, "-922337203685477.5808", "-922337203685477.58", "-922.337.203.685.477,58"},
    };
    for (const Case& c : cases) {
        const Currency v = Currency::FromRaw(c.raw);
        SCOPED_TRACE(c.raw);
        // Without an argument the text has as many decimals as the value needs, so raw 1000000
        // gives "100" and raw -49 gives "-0.0049".
        EXPECT_EQ(v.ToString(), QString::fromLatin1(c.plain));
        EXPECT_EQ(v.ToString(2), QString::fromLatin1(c.two));
        EXPECT_EQ(v.FormatDutch(), QString::fromLatin1(c.dutch));
        EXPECT_EQ(Currency::FromString(v.ToString()), v);  // the plain form reads back exactly
    }
    // Asking for more than the four stored decimals pads with zeros.
    EXPECT_EQ(C("1234.56").ToString(10), "1234.5600000000");
    // The second argument switches the thousands points off.
    EXPECT_EQ(C("1234.56").FormatDutch(2, false), "1234,56");
    EXPECT_EQ(C("2.5").FormatDutch(0), "2");
    EXPECT_EQ(C("3.5").FormatDutch(0), "4");
    EXPECT_EQ(C("0.1234").FormatDutch(4), "0,1234");
}

// 1.005 and 2.675 have no exact binary form, so a double would fall to one side of the tie. Here
// they are the raw values 10050 and 26750, true ties, which go to 1.00 and 2.68 because 0 and 8
// are even.
TEST(CurrencyRounding, TiesGoToEvenOnTheExactValue) {
    struct Case {
        const char* value;
        // A negative count rounds to the left of the point: at -1, 25 is a tie between 20 and 30
        // and goes to 20, while 25.0001 is past the tie and goes to 30. A count above four leaves
        // the amount unchanged.
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"0.125", 2, "0.12"},   {"0.135", 2, "0.14"},   {"0.145", 2, "0.14"},  {"0.155", 2, "0.16"},
        {"0.165", 2, "0.16"},   {"2.675", 2, "2.68"},   {"1.005", 2, "1"},     {"0.015", 2, "0.02"},
        {"-0.125", 2, "-0.12"}, {"-0.135", 2, "-0.14"}, {"0.1251", 2, "0.13"}, {"-0.1251", 2, "-0.13"},
        {"0.1249", 2, "0.12"},  {"2.5", 0, "2"},        {"3.5", 0, "4"},       {"-2.5", 0, "-2"},
        {"15", -1, "20"},       {"25", -1, "20"},       {"25.0001", -1, "30"}, {"-0.005", 2, "0"},
        {"7.77", 5, "7.77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(C(c.value).RoundTo(c.decimals), C(c.expected));
    }
}

TEST(CurrencyRounding, EveryModeOnBothSides) {
    struct Case {
        RoundingMode mode;
        const char* pos;  // 2.345 and 2.355 to cents
        const char* pos2;
        const char* neg;  // -2.345 to cents
    };
    // 2.345 lies midway between 2.34 and 2.35, so each mode shows its own choice. The negative
    // column separates Floor from TowardZero and Ceiling from HalfAwayFromZero, which agree on
    // positive ties.
    const Case cases[] = {
        {RoundingMode::HalfEven, "2.34", "2.36", "-2.34"},
        {RoundingMode::HalfAwayFromZero, "2.35", "2.36", "-2.35"},
        {RoundingMode::TowardZero, "2.34", "2.35", "-2.34"},
        {RoundingMode::Floor, "2.34", "2.35", "-2.35"},
        {RoundingMode::Ceiling, "2.35", "2.36", "-2.34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(C("2.345").RoundTo(2, c.mode), C(c.pos));
        EXPECT_EQ(C("2.355").RoundTo(2, c.mode), C(c.pos2));
        EXPECT_EQ(C("-2.345").RoundTo(2, c.mode), C(c.neg));
        EXPECT_EQ(C("2.34").RoundTo(2, c.mode), C("2.34"));  // nothing to round: no mode moves it
    }
    EXPECT_EQ(Currency::FromString(u"2.34565", RoundingMode::TowardZero), C("2.3456"));
    // The mode also governs the reading of surplus decimals. Half-even would give -2.3456 here,
    // because the cut part is far below half, but Floor goes down to -2.3457.
    EXPECT_EQ(Currency::FromString(u"-2.34561", RoundingMode::Floor), C("-2.3457"));
}

TEST(CurrencyArithmetic, SumsAndComparisonsAreExact) {
    Currency sum;
    for (int i = 0; i < 10; ++i) sum += C("0.1");
    EXPECT_EQ(sum, C("1"));  // where ten doubles of 0.1 miss 1.0
    EXPECT_EQ(C("0.1") * 3, C("0.3"));
    EXPECT_EQ(3 * C("0.1"), C("0.3"));
    EXPECT_EQ(C("5") - C("7.25"), C("-2.25"));
    EXPECT_EQ(-C("2.25"), C("-2.25"));
    EXPECT_EQ(C("0.10"), C("0.1"));
    // A default-constructed amount is zero. One raw unit below it already compares as less.
    EXPECT_LT(C("-0.0001"), Currency());
    EXPECT_GT(C("1.0001"), C("1"));
    EXPECT_EQ(C("-3.5").Abs(), C("3.5"));
    EXPECT_EQ(C("-3.5").Sign(), -1);
    EXPECT_TRUE(C("0.0000").IsZero());
    EXPECT_EQ(Currency::FromInt(-12), C("-12"));
}

TEST(CurrencyArithmetic, ProductsAreExactAndRoundOnce) {
    struct Case {
        const char* name;
        // Computed while the table is built, before SCOPED_TRACE names a row, so an unexpected
        // throw ends the test without telling which case caused it.
        Currency got;
        const char* expected;
    };
    // 19.99 x 0.21 is 4.1979, which becomes 4.20 at two decimals. The pair with 0.0714 shows why
    // the decimals are passed to MulDiv: 0.0714 x 21 / 100 is 0.014994 and rounds to 0.01, but
    // stopping first at four decimals gives 0.0150, a tie that then goes up to 0.02.
    const Case cases[] = {
        {"price x VAT rate to cents", C("19.99").Mul(C("0.21"), 2), "4.2"},
        {"product kept to four decimals", C("19.99").Mul(C("0.21")), "4.1979"},
        {"negative product, tie to even", C("-0.25").Mul(C("0.5"), 2), "-0.12"},
        {"quotient", C("10").Div(C("3")), "3.3333"},
        {"quotient to cents", C("10").Div(C("3"), 2), "3.33"},
        {"quotient by an integer", C("100").Div(qint64(7), 2), "14.29"},
        {"quotient by a negative", C("1").Div(C("-8"), 2), "-0.12"},
        // 7 minutes at 55.55 an hour: 6.480833..., never 7 x rounded(55.55 / 60)
        {"minutes x rate / 60", C("55.55").MulDiv(qint64(7), qint64(60), 2), "6.48"},
        {"minutes x rate / 60, four decimals", C("55.55").MulDiv(qint64(7), qint64(60)), "6.4808"},
        {"a x b / c", C("0.0714").MulDiv(C("21"), C("100"), 2), "0.01"},
        {"one rounding, not two", C("0.0714").MulDiv(C("21"), C("100")).RoundTo(2), "0.02"},
        // The product 9e23 raw units does not fit 64 bits; the result does.
        {"128-bit product", C("900000000000").MulDiv(C("10000"), C("10000")), "900000000000"},
        {"128-bit product of rates", C("900000000000").Mul(C("0.0001")), "90000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, C(c.expected));
    }
    // Under the default mode both results would differ: the tie 2.345 would go to 2.34, and 2.349
    // would go to 2.35.
    EXPECT_EQ(C("2.345").Mul(C("1"), 2, RoundingMode::HalfAwayFromZero), C("2.35"));
    EXPECT_EQ(C("2.349").Div(qint64(1), 2, RoundingMode::TowardZero), C("2.34"));
}

// Arithmetic never wraps or clamps: a result outside the range throws, also where only the last
// rounding step leaves it.
TEST(CurrencyArithmetic, OverflowAndDivisionByZeroThrow) {
    const Currency max = Currency::Max();
    const Currency min = Currency::Min();
    const Currency tick = Currency::FromRaw(1);
    EXPECT_THROW(max + tick, CurrencyError);
    EXPECT_THROW(min - tick, CurrencyError);
    // The smallest amount has no positive counterpart, since its magnitude is one raw unit above
    // the maximum. Negation and Abs both fail on it for that reason.
    EXPECT_THROW(-min, CurrencyError);
    EXPECT_THROW(min.Abs(), CurrencyError);
    EXPECT_THROW(max * 2, CurrencyError);
    EXPECT_THROW(C("-1") * kMinRaw, CurrencyError);
    // The scaling itself overflows: 1000000000000000 times 10000 is 1e19, above the 64-bit limit
    // of about 9.22e18.
    EXPECT_THROW(Currency::FromInt(1000000000000000), CurrencyError);
    EXPECT_THROW(C("1000000000").Mul(C("1000000000")), CurrencyError);
    EXPECT_THROW(max.Div(C("0.5")), CurrencyError);
    EXPECT_THROW(max.RoundTo(0), CurrencyError);  // rounds up past the largest amount
    EXPECT_THROW(C("1").Div(Currency()), CurrencyError);
    EXPECT_THROW(C("1").Div(qint64(0)), CurrencyError);
    EXPECT_THROW(C("1").MulDiv(C("2"), Currency()), CurrencyError);
    EXPECT_EQ(max - max, Currency());
    // The bounds differ by one raw unit in magnitude, so their sum is -0.0001 and not zero.
    EXPECT_EQ(min + max, -tick);
    // A failed step leaves the amount as it was.
    Currency kept = max;
    EXPECT_THROW(kept += tick, CurrencyError);
    EXPECT_EQ(kept, max);
}

TEST(CurrencyDouble, FromDoubleTakesTheShortestDecimalForm) {
    struct Case {
        double value;
        qint64 raw;
    };
    // The shortest decimal text that reads back as the same double is what gets rounded. 0.00015
    // thus counts as exactly 1.5 raw units and goes to the even 2, whatever the last binary digits
    // say, and 1e-5 is a tenth of a unit and goes to 0.
    const Case cases[] = {
        {0.1, 1000}, {0.145, 1450}, {-2.5, -25000}, {1e-5, 0}, {0.00005, 0}, {0.00015, 2}, {19.99, 199900},
        {123456789.1234, 1234567891234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw);
    }
    // Neither NaN nor infinity has an amount, and 1e15 is finite but beyond the range. All three
    // throw instead of giving a clamped value.
    EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), CurrencyError);
    EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::infinity()), CurrencyError);
    EXPECT_THROW(Currency::FromDouble(1e15), CurrencyError);
    EXPECT_DOUBLE_EQ(C("-1234.5678").ToDouble(), -1234.5678);
}

}  // namespace
