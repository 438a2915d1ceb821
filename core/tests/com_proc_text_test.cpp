// Tests of the common procedures for text, money, hours, weeks, periods, files and packing.
#include "core/procs/com_proc.h"

#include "platform/db/connection.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <list>
#include <ostream>

namespace db {
// GoogleTest finds this function through the namespace of the type, so it has to stand in db. A
// failed comparison then prints the amount and not the raw bytes of the object.
void PrintTo(const Currency& c, std::ostream* os) { *os << c.ToString().toStdString(); }
}  // namespace db

namespace {

using db::Currency;
using P = TFCvsComProc;

// Amounts are written as text and parsed, so no value passes through a binary double before the
// test starts.
Currency C(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }
// Reads a literal with accents or other signs as UTF-8, whatever the encoding of the system is.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// ---- text ----

TEST(ComProcText, CleaningAndQuoting) {
    // All these methods turn one text into another, so a single table can hold them, with the
    // method itself as a column.
    struct Case {
        const char* name;
        std::function<QString(const QString&)> op;
        const char* in;  // UTF-8
        const char* out;
    };
    // StripNonAscii() drops what lies above 0x7F and the control characters, but keeps CR, LF and
    // 0x7F; an emoji goes as a whole. CleanUpFilename() replaces everything that may trouble a
    // single file name, whereas StrToPath() keeps the backslash, colon, point and ampersand
    // because they may belong to a full path. CleanUp_SQLFilter() doubles quotes and backslashes
    // and removes semicolons.
    const Case cases[] = {
        {"StripNonAscii", P::StripNonAscii, "café", "caf"},
        {"StripNonAscii", P::StripNonAscii, "a\tb\r\nc\x7f\x1f", "ab\r\nc\x7f"},
        {"StripNonAscii", P::StripNonAscii, "x€😀y", "xy"},
        {"MakeSQLStr", P::MakeSQLStr, "d'Arc", "d''Arc"},
        {"MakeSQLStr", P::MakeSQLStr, "\"", "\"\""},
        // A backslash would escape the quote doubled after it and end the literal early.
        {"MakeSQLStr", P::MakeSQLStr, "a\\' or 1=1 -- ", "a\\\\'' or 1=1 -- "},
        {"StrCleanUp", P::StrCleanUp, "it's", "it\"\"\"\"\"\"s"},
        {"StrCleanUp", P::StrCleanUp, "a!b&c\"", "a###b$$$c\"\""},
        {"CleanUpFilename", P::CleanUpFilename, "a.b/c", "a_b c"},
        {"CleanUpFilename", P::CleanUpFilename, "x&y'z\\1:2*3<4>5|6?7\"8", "x y z_1_2_3_4_5_6_7_8"},
        {"StrToPath", P::StrToPath, "a'b/c*d<e>f|g?h\"i\\j:k.l&m", "a_b_c_d_e_f_g_h_i\\j:k.l&m"},
        {"CleanUp_SQLFilter", P::CleanUp_SQLFilter, "a\\b;c'd\"e", "a\\\\bc''d\"\"e"},
        {"ReplaceQuote", P::ReplaceQuote, "it's 'x'", "it\"s \"x\""},
        {"ReplaceSemiColomn", P::ReplaceSemiColomn, "a;b;;c", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.in);
        EXPECT_EQ(c.op(U(c.in)), U(c.out));
    }
    // A text of blanks counts as empty.
    EXPECT_FALSE(P::StrNotEmpty(""));
    EXPECT_FALSE(P::StrNotEmpty("    "));
    EXPECT_TRUE(P::StrNotEmpty("  x "));
}

// GetStrParam() takes the n-th field between underscores, counted from 1, and gives it as a
// number. A field that is no number gives 0, so a caller cannot tell "A" from a real zero.
TEST(ComProcText, UnderscoreFields) {
    struct Case {
        const char* text;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"A_12_34", 1, 0},  {"A_12_34", 2, 12}, {"A_12_34", 3, 34},
        {"A_12_34", 4, 0},  // beyond the last field it starts over at the first
        {"A_12_34", 5, 12}, {"12__34", 1, 12},  {"12__34", 2, 34},  // "__" counts as one separator
        {"7_", 2, 0},       {"", 1, 0},         {"x", 1, 0},        {"Bericht_301_45_2024.xml", 2, 301},
        {"-5_6", 1, -5},    {"1_2", 0, 0},
    };
    // With three fields, n = 5 wraps round to field 2 and gives 12. For n = 0 the answer is 0,
    // although the first field of "1_2" holds 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
        EXPECT_EQ(P::GetStrParam(QString::fromLatin1(c.text), c.n), c.expected);
    }
}

// The separator belongs to the first and the second part: each brings its own when it is not
// empty, and the last part is added as it is. "A" and "B" without a third part therefore give "A B
// " with a blank at the end.
TEST(ComProcText, JoiningNameParts) {
    struct Case {
        const char *a, *b, *c, *joined;
    };
    const Case cases[] = {
        {"A", "", "C", "A C"},  // an empty middle part leaves one separator
        {"A", "B", "", "A B "}, // an empty last part leaves a trailing one
        {"", "B", "C", "B C"},   {"", "", "C", "C"}, {"", "", "", ""}, {"A", "B", "C", "A B C"}, {"A", "", "", "A "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b + "|" + c.c);
        EXPECT_EQ(P::MakeSepString(" ", c.a, c.b, c.c), QString::fromLatin1(c.joined));
        EXPECT_EQ(P::MakeSpaceString(1, c.a, c.b, c.c), QString::fromLatin1(c.joined));
    }
    EXPECT_EQ(P::MakeSepString(", ", "Jan", "van", "Dam"), "Jan, van, Dam");
    // The number is the count of blanks in the separator. The empty middle part adds none, so five
    // remain and not ten.
    EXPECT_EQ(P::MakeSpaceString(5, "Werkgever", "", "Utrecht"), "Werkgever     Utrecht");
}

TEST(ComProcText, DayAndStatusTexts) {
    // Days run from 1 for Monday to 7 for Sunday. Numbers 0 and 8 are tried as the nearest ones
    // outside that range.
    const char* const shortNames[] = {"--", "Ma", "Di", "Wo", "Do", "Vrij", "Za", "Zo", "--"};
    const char* const names[] = {"Onbekend", "Maandag",  "Dinsdag", "Woensdag", "Donderdag",
                                 "Vrijdag",  "Zaterdag", "Zondag",  "Onbekend"};
    for (int day = 0; day <= 8; ++day) {
        EXPECT_EQ(P::GetDagKort(day), shortNames[day]) << day;
        EXPECT_EQ(P::GetDag(day), names[day]) << day;
    }
    const char* const status[] = {"", "Intake", "Aanvraag", "Afgewezen", "Actief", "Inactief", "Wachtlijst", ""};
    // The loop starts at -1 to include a status below the range, hence the shift by one in the
    // table.
    for (int s = -1; s <= 6; ++s) EXPECT_EQ(P::StatusToStr(s), status[s + 1]) << s;
    // A value that occurs twice gives its first position, and -1 means it is not in the list.
    EXPECT_EQ(P::GetListIndex({3, 5, 3}, 3), 0);
    EXPECT_EQ(P::GetListIndex({3, 5, 3}, 5), 1);
    EXPECT_EQ(P::GetListIndex({3, 5, 3}, 7), -1);
}

TEST(ComProcText, GuidAndTimeStamp) {
    // Lower-case hexadecimal without braces. The packing test further on expects the same form in
    // the name of the packed file.
    static const QRegularExpression guid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    const QString a = P::GetGuid();
    EXPECT_TRUE(guid.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, P::GetGuid());
    // Hours, minutes, seconds and milliseconds without separators, always nine digits, with the
    // hour running from 00 to 23.
    static const QRegularExpression stamp(QStringLiteral("^([01][0-9]|2[0-3])[0-5][0-9][0-5][0-9][0-9]{3}$"));
    EXPECT_TRUE(stamp.match(P::GetTimeStamp()).hasMatch()) << P::GetTimeStamp().toStdString();
}

// ---- numbers and money ----

// One table for both kinds of value: an amount held as double rounds as the exact amount does.
TEST(ComProcMoney, RoundEuroTiesToEvenForAmountsAndDoubles) {
    // A tie goes to the even cent: 0.125 becomes 0.12 and 0.135 becomes 0.14. The double closest
    // to 2.675 lies just below it, yet the answer must be 2.68, so the rounding works on the
    // decimal value and not on the binary one. 0.1251 is no tie and goes up.
    struct Case {
        const char* value;
        const char* rounded;
    };
    const Case cases[] = {
        {"0.125", "0.12"}, {"0.135", "0.14"}, {"0.145", "0.14"}, {"0.165", "0.16"},  {"2.675", "2.68"},
        {"1.005", "1.00"}, {"-0.125", "-0.12"}, {"-0.135", "-0.14"}, {"0.1251", "0.13"}, {"1234567.895", "1234567.90"},
        {"0.004", "0"},   {"-0.005", "0"},    {"21", "21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(P::RoundEuro(C(c.value)), C(c.rounded));
        // Compared for exact equality: the result must be the very double that the rounded text
        // gives.
        EXPECT_EQ(P::RoundEuro(QByteArray(c.value).toDouble()), QByteArray(c.rounded).toDouble());
        EXPECT_EQ(P::RoundDec(C(c.value), 2), C(c.rounded));
    }
}

// TruncEuro() cuts towards zero, so -1.999 becomes -1.99 and not -2.00. RoundDec() rounds to a
// chosen number of decimals, with ties to even as RoundEuro() has them.
TEST(ComProcMoney, TruncAndRoundDec) {
    struct Case {
        double value;
        double trunc;
    };
    // 0.29 x 100 is 28.999999999999996 in binary; cutting that would lose a cent.
    const Case cases[] = {{0.29, 0.29}, {1.999, 1.99}, {-1.999, -1.99}, {0.5, 0.5}, {4.35, 4.35}, {-0.001, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(P::TruncEuro(c.value), c.trunc);
        EXPECT_EQ(P::TruncEuro(Currency::FromDouble(c.value)), Currency::FromDouble(c.trunc));
    }
    // The same rule at other widths: 2.45 lies between 2.4 and 2.5 and takes the even 4, 2.55
    // takes the even 6, and 1234.5 without decimals becomes 1234.
    EXPECT_EQ(P::RoundDec(2.45, 1), 2.4);
    EXPECT_EQ(P::RoundDec(2.55, 1), 2.6);
    EXPECT_EQ(P::RoundDec(0.33333, 4), 0.3333);
    EXPECT_EQ(P::RoundDec(1234.5, 0), 1234.0);
    EXPECT_EQ(P::RoundDec(1235.5, 0), 1236.0);
    EXPECT_EQ(P::RoundDec(99.995, 2), 100.0);  // the carry runs through every digit
    EXPECT_EQ(P::RoundDec(1e-12, 2), 0.0);
    EXPECT_EQ(P::RoundDec(7.0, 2), 7.0);
    EXPECT_EQ(P::RoundDec(C("2.45"), 1), C("2.4"));
}

// The value is in hours: it is turned into minutes, rounded to a whole number and turned back. The
// comparison allows the last bits to differ, since most sixtieths have no exact binary form.
TEST(ComProcMoney, RoundMinToWholeMinutes) {
    EXPECT_DOUBLE_EQ(P::RoundMin(1.5), 1.5);
    EXPECT_DOUBLE_EQ(P::RoundMin(1.2345), 74.0 / 60);    // 74.07 minutes
    EXPECT_DOUBLE_EQ(P::RoundMin(59.999 / 60), 1.0);     // 59.999 minutes
    EXPECT_DOUBLE_EQ(P::RoundMin(0.025), 2.0 / 60);      // 1.5 minutes: to the even 2
    EXPECT_DOUBLE_EQ(P::RoundMin(-0.5 / 60), 0.0);       // -0.5 minutes: to the even 0
}

// VAT does not follow the rule of RoundEuro(). 12.50 at 9 percent is 1.125 and becomes 1.13 here,
// where rounding to even would give 1.12. Negative amounts mirror the positive ones, so a credit
// cancels its invoice to the cent.
TEST(ComProcMoney, VatIsTheAmountTimesTheRateOverHundredRoundedOnce) {
    struct Case {
        const char *amount, *perc, *vat;
    };
    const Case cases[] = {
        {"100", "21", "21"},     {"19.99", "21", "4.20"},   {"0.5", "21", "0.11"},  // 0.105: tie away from zero
        {"0.7", "21", "0.15"},   {"-19.99", "21", "-4.20"}, {"-0.5", "21", "-0.11"}, {"12.50", "9", "1.13"},  // 1.125
        {"12.5", "0", "0"},      {"1234.56", "21", "259.26"},
        // 0.014994: rounding to four decimals first would make it the tie 0.0150 and then 0.02
        {"0.0714", "21", "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " at " + c.perc);
        EXPECT_EQ(P::CalcBTW(C(c.amount), C(c.perc)), C(c.vat));
    }
}

// Minutes at a rate: exact, one rounding per amount, never the rounded hours times the rate.
TEST(ComProcMoney, MinutesAtARateAreRoundedOnce) {
    // The amount is minutes times rate divided by the minutes in a unit: 47 x 61.37 / 60 =
    // 48.0732, which becomes 48.07. Unlike the VAT, a tie here goes to the even cent.
    struct Case {
        qint64 minutes;
        const char* rate;
        qint64 unit;
        const char* amount;
    };
    const Case cases[] = {
        {47, "61.37", 60, "48.07"},    // 0,78 x 61,37 would be 47,87
        {133, "61.37", 60, "136.04"},  // 2:13; 2,22 x 61,37 would be 136,24
        {440, "60.00", 60, "440.00"},  // 7:20; 7,33 x 60 would be 439,80
        {249, "61.37", 60, "254.69"},
        {190, "33.33", 60, "105.54"},  // 105,545: the tie to the even cent
        {440, "50.00", 240, "91.67"},  // 7:20 in day parts of four hours
        {150, "50.00", 240, "31.25"},  // 2:30 in day parts, not 0,62 x 50
        {950, "12.50", 60, "197.92"},  // 15:50
        {1, "1000.00", 60, "16.67"},
        {-47, "61.37", 60, "-48.07"},
        {0, "61.37", 60, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + " at " + c.rate + " per " + std::to_string(c.unit));
        EXPECT_EQ(P::MinutesAmount(c.minutes, C(c.rate), c.unit), C(c.amount));
    }
    // Without a third argument the rate is per 60 minutes.
    EXPECT_EQ(P::MinutesAmount(47, C("61.37")), C("48.07")) << "an hour is the unit";
}

// Divides by 100 plus the rate: 121 x 100 / 121 = 100. The result keeps four decimals and is not
// rounded to cents, so a caller that needs cents must round it.
TEST(ComProcMoney, AmountWithoutVat) {
    EXPECT_EQ(P::CalcExclBtw(C("121"), C("21")), C("100"));
    EXPECT_EQ(P::CalcExclBtw(C("100"), C("21")), C("82.6446"));  // 82.644628...
    EXPECT_EQ(P::CalcExclBtw(C("-121"), C("21")), C("-100"));
    EXPECT_EQ(P::CalcExclBtw(C("10"), C("0")), C("10"));
    EXPECT_EQ(P::CalcExclBtw(C("109"), C("9")), C("100"));
    // A rate of -100 makes the divisor zero, and that must give an exception instead of an amount.
    EXPECT_THROW(P::CalcExclBtw(C("1"), C("-100")), db::CurrencyError);
}

// Always ten decimals and a point, whatever the size of the number. Minus zero is written without
// its sign.
TEST(ComProcMoney, NumericSqlLiterals) {
    EXPECT_EQ(P::DBFloatToStr(1.5), "1.5000000000");
    EXPECT_EQ(P::DBFloatToStr(-2.25), "-2.2500000000");
    EXPECT_EQ(P::DBFloatToStr(-0.0), "0.0000000000");
    EXPECT_EQ(P::DBFloatToStr(1234567.125), "1234567.1250000000");
    EXPECT_EQ(P::DBFloatToStr(C("-1234.5678")), "-1234.5678000000");
    // The smallest step of four decimals must survive the way to text and back.
    EXPECT_EQ(Currency::FromString(P::DBFloatToStr(C("0.0001"))), C("0.0001"));
}

// For 111222333 the weighted sum is 9 + 8 + 7 + 12 + 10 + 8 + 9 + 6 - 3 = 66, a multiple of
// eleven; the last digit counts negative. A row of zeros passes that sum too and is refused all
// the same. Blanks are not trimmed here, unlike in the look-up by BSN.
TEST(ComProcMoney, CitizenServiceNumber) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"111222333", true},  {"123456782", true},  {"999999990", true},   {"100000009", true},
        {"12345611", true},   {"012345611", true},  // eight digits and the same with a leading zero
        {"123456789", false}, {"111222334", false}, {"12345678", false},   {"000000000", false},
        {"00000000", false},  {"1234567a", false},  {"12345678a", false},  {"1234567", false},
        {"1234567890", false}, {"", false},         {" 11222333", false},  {"11122233 ", false},
        {"-11222333", false},
    };
    for (const Case& c : cases) EXPECT_EQ(P::BSNCheck(QString::fromLatin1(c.text)), c.valid) << c.text;
}

// For 123456789 the sum is 9 + 16 + 21 + 24 + 25 + 24 + 21 + 16 + 9 = 165, which is 15 x 11.
// Points between the digits are skipped, and the length is judged on what remains, so nine
// characters with a letter among them still fall short.
TEST(ComProcMoney, BankAccountNumber) {
    // The public eleven test, weights 9 down to 1.
    for (const char* valid : {"123456789", "736160221", "417164300", "12.34.56.789"})
        EXPECT_TRUE(P::BankRek(valid, 9)) << valid;
    EXPECT_FALSE(P::BankRek("123456788", 9));
    EXPECT_FALSE(P::BankRek("123456707", 9));
    EXPECT_FALSE(P::BankRek("736160212", 9));  // two digits swapped
    EXPECT_TRUE(P::BankRek("023456789", 9));     // a leading zero is not checked further
    EXPECT_FALSE(P::BankRek("12345678", 9));     // too short
    EXPECT_FALSE(P::BankRek("1234567891", 9));   // ten digits
    EXPECT_FALSE(P::BankRek("12345678a", 9));    // long enough, but eight digits
}

// ---- dates, times and hours ----

TEST(ComProcDates, SqlDateAndTimeLiterals) {
    // The quotes are part of the result, so it goes into a statement without more quoting. What
    // the format has no room for is cut and not rounded: 17:08:09.500 stays 09 seconds and
    // 07:05:59 becomes 07:05.
    EXPECT_EQ(P::FormatDbDate(QDate(2024, 3, 5)), "'2024-03-05'");
    EXPECT_EQ(P::FormatDbDate(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), "'2024-12-31'");
    EXPECT_EQ(P::FormatDbDateTime(QDateTime(QDate(2024, 3, 5), QTime(17, 8, 9, 500))), "'2024-03-05 17:08:09'");
    EXPECT_EQ(P::FormatDbTime(QTime(7, 5, 59)), "'07:05'");
    EXPECT_EQ(P::FormatDbTime(QTime(23, 59)), "'23:59'");
}

// Three days apart gives a day and a half: from 1 January to noon on the second. The order of the
// two dates makes no difference.
TEST(ComProcDates, MidDateOnTheWallClock) {
    EXPECT_EQ(P::MidDate(QDate(2024, 1, 1), QDate(2024, 1, 4)), QDateTime(QDate(2024, 1, 2), QTime(12, 0)));
    EXPECT_EQ(P::MidDate(QDate(2024, 1, 4), QDate(2024, 1, 1)), QDateTime(QDate(2024, 1, 2), QTime(12, 0)));
    EXPECT_EQ(P::MidDate(QDate(2024, 1, 1), QDate(2024, 1, 1)), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // Across the change to summer time: still midnight, not 01:00 or 23:00.
    EXPECT_EQ(P::MidDate(QDate(2024, 3, 30), QDate(2024, 4, 1)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    EXPECT_EQ(P::MidDate(QDateTime(QDate(2024, 5, 1), QTime(8, 0)), QDateTime(QDate(2024, 5, 1), QTime(9, 30))),
              QDateTime(QDate(2024, 5, 1), QTime(8, 45)));
}

// A period is four ISO weeks, and a week 53 forms period 14 by itself. Week 24 gives (24 - 1) / 4
// + 1 = 6 in whole numbers. The year is that of the week and not of the calendar: 30 December 2024
// lies in week 1 and so in period 1 of 2025, while 1 January 2023 still belongs to period 13 of
// 2022.
TEST(ComProcDates, WeekYearsAndPeriodsAcrossYearEnds) {
    struct Case {
        QDate date;
        int weekYear;
        int period;
    };
    const Case cases[] = {
        {QDate(2020, 12, 28), 2020, 14}, {QDate(2020, 12, 31), 2020, 14}, {QDate(2021, 1, 3), 2020, 14},
        {QDate(2021, 1, 4), 2021, 1},    {QDate(2026, 12, 28), 2026, 14}, {QDate(2027, 1, 3), 2026, 14},
        {QDate(2027, 1, 4), 2027, 1},    {QDate(2024, 12, 30), 2025, 1},  {QDate(2022, 1, 2), 2021, 13},
        {QDate(2023, 1, 1), 2022, 13},   {QDate(2024, 6, 15), 2024, 6},   {QDate(2024, 1, 28), 2024, 1},
        {QDate(2024, 1, 29), 2024, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // The year of the week and the year of the period must agree on each of these dates, or a
        // period number would be paired with the wrong year.
        EXPECT_EQ(P::YearOfWeek(c.date), c.weekYear);
        EXPECT_EQ(P::GetPeriod(c.date), c.period);
        EXPECT_EQ(P::GetYearofPeriod(c.date), c.weekYear);
    }
}

// Period 13 of 2020 is the special case: it runs on to 31 December, so period 14 keeps only the
// first three days of January. A year without week 53 gives a period 14 whose begin lies one day
// after its end, so a loop over its days does nothing. Numbers outside 1 to 14 give invalid dates.
TEST(ComProcDates, PeriodBoundaries) {
    struct Case {
        int year, period;
        QDate begin, end;
    };
    const Case cases[] = {
        {2021, 1, QDate(2021, 1, 4), QDate(2021, 1, 31)},
        {2020, 13, QDate(2020, 11, 30), QDate(2020, 12, 31)},  // not Sunday 27-12-2020
        {2021, 13, QDate(2021, 12, 6), QDate(2022, 1, 2)},
        {2020, 14, QDate(2021, 1, 1), QDate(2021, 1, 3)},      // what week 53 keeps after period 13
        {2026, 14, QDate(2026, 12, 28), QDate(2027, 1, 3)},
        {2015, 14, QDate(2015, 12, 28), QDate(2016, 1, 3)},
        {2021, 14, QDate(2022, 1, 3), QDate(2022, 1, 2)},      // no week 53: an empty range
        {2021, 0, QDate(), QDate()},
        {2021, 15, QDate(), QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " period " + std::to_string(c.period));
        EXPECT_EQ(P::PeriodBeginDate(c.year, c.period), c.begin);
        EXPECT_EQ(P::PeriodEndDate(c.year, c.period), c.end);
    }
}

// Over many years: the periods tile the week year without gap or overlap, and every day maps
// back to the period that holds it.
TEST(ComProcDates, PeriodsTileEveryWeekYear) {
    // These years include 2015, 2020, 2026 and 2032, which have a week 53, besides the ordinary
    // ones.
    for (int year = 2012; year <= 2032; ++year) {
        SCOPED_TRACE(year);
        QDate expectedBegin = P::PeriodBeginDate(year, 1);
        ASSERT_EQ(expectedBegin.dayOfWeek(), 1);
        ASSERT_EQ(expectedBegin.weekNumber(), 1);
        // 28 December always lies in the last ISO week of its year, so its week number tells
        // whether there is a period 14.
        const int periods = QDate(year, 12, 28).weekNumber() == 53 ? 14 : 13;
        for (int p = 1; p <= periods; ++p) {
            SCOPED_TRACE(p);
            const QDate begin = P::PeriodBeginDate(year, p);
            const QDate end = P::PeriodEndDate(year, p);
            EXPECT_EQ(begin, expectedBegin);
            // An end before the begin would make the loop over the days run zero times and pass
            // without checking anything, so the test stops here in that case.
            ASSERT_LE(begin, end);
            for (QDate d = begin; d <= end; d = d.addDays(1)) {
                // From 28 to 31 December 2020 GetPeriod() gives 14, while the boundaries count
                // those days in period 13. They are the only days left out of the comparison.
                if (year == 2020 && p == 13 && d.weekNumber() == 53) continue;  // the 2020 exception
                ASSERT_EQ(P::GetPeriod(d), p) << d.toString(Qt::ISODate).toStdString();
                ASSERT_EQ(P::GetYearofPeriod(d), year) << d.toString(Qt::ISODate).toStdString();
            }
            // The next period has to start on the day after this one. After the last period the
            // same date must open the next year, which is checked below the loop.
            expectedBegin = end.addDays(1);
        }
        EXPECT_EQ(expectedBegin, P::PeriodBeginDate(year + 1, 1));
    }
}

// Both ends count, so a single Monday is one day and Friday to Monday is two. Only weekends are
// left out: all 262 weekdays of 2024 are counted, public holidays among them.
TEST(ComProcDates, WorkDays) {
    EXPECT_EQ(P::WorkDaysBetween(QDate(2024, 6, 15), QDate(2024, 6, 16)), 0);  // Saturday to Sunday
    EXPECT_EQ(P::WorkDaysBetween(QDate(2024, 6, 14), QDate(2024, 6, 17)), 2);  // Friday to Monday
    EXPECT_EQ(P::WorkDaysBetween(QDate(2024, 6, 17), QDate(2024, 6, 17)), 1);
    EXPECT_EQ(P::WorkDaysBetween(QDate(2024, 6, 17), QDate(2024, 6, 16)), 0);  // end before start
    EXPECT_EQ(P::WorkDaysBetween(QDate(2024, 1, 1), QDate(2024, 12, 31)), 262);
    // Against a day-by-day count for every pair of days over five weeks.
    const QDate base(2024, 2, 19);
    // Five weeks give every weekday as a start and ranges that cross several weekends. The end
    // begins two days before the start, so reversed ranges are tried as well and must give 0.
    for (int s = 0; s < 35; ++s) {
        for (int e = s - 2; e < 35; ++e) {
            const QDate start = base.addDays(s), end = base.addDays(e);
            int count = 0;
            // The comparison gives 0 or 1, which adds only Monday to Friday.
            for (QDate d = start; d <= end; d = d.addDays(1)) count += d.dayOfWeek() <= 5;
            ASSERT_EQ(P::WorkDaysBetween(start, end), count)
                << start.toString(Qt::ISODate).toStdString() << " " << end.toString(Qt::ISODate).toStdString();
        }
    }
}

// The answers are 1 while the range holds today, 2 when it has yet to begin and 0 when it is over.
// The first and the last day both belong to the range.
TEST(ComProcDates, IsActualAgainstToday) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(P::IsActual(today.addDays(-10), today), 1);
    EXPECT_EQ(P::IsActual(today, today), 1);
    EXPECT_EQ(P::IsActual(today.addDays(1), today.addDays(5)), 2);
    EXPECT_EQ(P::IsActual(today.addDays(-10), today.addDays(-1)), 0);
}

// Each value: HrsToStr in the program, DBHrsToTime on the server.
struct HoursCase {
    // The value is kept as text, so the program and the server start from the same digits and not
    // from a double that has already been rounded.
    const char* value;  // decimal hours, as the column holds them
    const char* program;
    const char* server;
};
// The minutes are rounded first and then split, so a full hour carries over: 2.9999 hours is
// 179.994 minutes, becomes 180 and reads 03:00, not 02:60. The two notations differ on purpose:
// the program pads the hours to two digits with zeros, the server pads them to four characters
// with blanks and puts the minus sign in front of that field.
const HoursCase kHours[] = {
    {"1.5", "01:30", "   1:30"},
    {"-0.25", "-00:15", "-   0:15"},
    {"2.9999", "03:00", "   3:00"},
    {"123.75", "123:45", " 123:45"},
    {"0.99999", "01:00", "   1:00"},
    {"0.99998333", "01:00", "   1:00"},  // 59.999 minutes
    {"-1.5", "-01:30", "-   1:30"},
    // -59.999 minutes carry into the hours as they do for a positive value
    {"-0.99998333", "-01:00", "-   1:00"},
    {"0", "00:00", "   0:00"},
    // The hours are padded to four characters and never cut; this server's nl_NL format has no
    // thousands separator.
    {"1000.5", "1000:30", "1000:30"},
    {"12345.25", "12345:15", "12345:15"},
    {"-12345.99999", "-12346:00", "-12346:00"},
    {"8.0166667", "08:01", "   8:01"},
};

TEST(ComProcHours, HoursAsText) {
    for (const HoursCase& c : kHours) EXPECT_EQ(P::HrsToStr(QByteArray(c.value).toDouble()), c.program) << c.value;
}

TEST(ComProcHours, HoursAsTextOnTheServer) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    db::Connection conn;
    // A connection of its own is enough, since the statement reads no table.
    conn.SetParams(testsupport::DbParams());
    conn.Open();
    // A DECIMAL column and a DOUBLE column, as hour columns come in both kinds.
    const QString sql = QStringLiteral("SELECT %1, %2 FROM (SELECT CAST(:v AS DECIMAL(14,8)) AS Uren, "
                                       "CAST(:v AS DOUBLE) AS UrenF) t")
                            .arg(P::DBHrsToTime("Uren"), P::DBHrsToTime("t.UrenF"));
    for (const HoursCase& c : kHours) {
        // The value is bound once and cast to both column types, so one statement checks the
        // expression on an exact number and on a floating one. The second column is named with its
        // table in front, which DBHrsToTime() must accept too.
        const db::Result r = conn.Execute(sql, {{"v", QString::fromLatin1(c.value)}});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.rows[0][0].toString(), c.server) << "DECIMAL " << c.value;
        EXPECT_EQ(r.rows[0][1].toString(), c.server) << "DOUBLE " << c.value;
    }
}

// ---- files, streams, packing ----

class ComProcFiles : public ::testing::Test {
protected:
    // Every test gets an empty folder of its own, and the work folder for packing is placed inside
    // it, so leftover temporary files can be seen and go away with the folder.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        P::SetLocalWorkFolder(Path("work"));
    }
    // The work folder is set on the class and not on an object, so it would otherwise still point
    // to a removed folder in the next test.
    void TearDown() override { P::SetLocalWorkFolder({}); }
    QString Path(const QString& name) const { return tmp_.filePath(name); }
    // A missing file gives a marker text and not an empty result, so it cannot be mistaken for a
    // file without content.
    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The file is closed when f goes out of scope, so the bytes are on disk when the caller goes
    // on. The ASSERT works here because the method returns nothing.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A ZIP archive made by libzip from name/content pairs.
    QByteArray MakeZip(const QList<QPair<QString, QByteArray>>& entries) {
        // The archive always gets the same name, so the bytes returned are the result and the file
        // itself is overwritten by the next call.
        const QString path = Path("made.zip");
        QFile::remove(path);
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        EXPECT_NE(z, nullptr);
        for (const auto& [name, content] : entries) {
            // The last argument of zip_source_buffer() is 0, which leaves the buffer in our hands.
            // It must stay alive until zip_close(), longer than this loop, so the fixture keeps
            // it.
            contents_.push_back(content);  // the source reads the buffer when the archive closes
            zip_source_t* src = zip_source_buffer(z, contents_.back().constData(), contents_.back().size(), 0);
            EXPECT_GE(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
        }
        // Only here does libzip compress the entries and write the file.
        EXPECT_EQ(zip_close(z), 0);
        return Bytes(path);
    }
    static QString Unzip(const QByteArray& archive) {
        QBuffer buf;
        buf.setData(archive);
        buf.open(QIODevice::ReadOnly);
        // Starting at the end shows that UnZipStream() goes back to the beginning itself.
        buf.seek(buf.size());  // the position does not matter
        return P::UnZipStream(buf);
    }
    struct Run {
        int exitCode;
        QByteArray out;
    };
    // An exit code of -1 stands for a tool that did not start or did not finish within 30 seconds,
    // so a missing program fails the test and does not hang it.
    static Run RunTool(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000)) return {-1, {}};
        return {p.exitCode(), p.readAllStandardOutput()};
    }

    QTemporaryDir tmp_;
    // A list leaves its elements in place when it grows, so the pointers handed to libzip remain
    // valid with several entries.
    std::list<QByteArray> contents_;
};

// Tests both directions: signs with a place in the range 0x80 to 0x9F, signs without any place,
// and all 256 bytes there and back.
TEST_F(ComProcFiles, AnsiIsWindows1252) {
    EXPECT_EQ(P::ToAnsi(U("Cliënt")), QByteArray("Cli\xEBnt"));
    EXPECT_EQ(P::ToAnsi(U("€")), QByteArray("\x80"));
    EXPECT_EQ(P::FromAnsi("Cli\xEBnt"), U("Cliënt"));
    EXPECT_EQ(P::FromAnsi("\x80"), U("€"));
    EXPECT_EQ(P::ToAnsi(U("‘’“”–—…™Šž")), QByteArray("\x91\x92\x93\x94\x96\x97\x85\x99\x8A\x9E"));
    EXPECT_EQ(P::ToAnsi(U("ā😀x")), QByteArray("??x"));  // one "?" per character it lacks
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    // Some byte values have no character in this code page. They must still come back unchanged,
    // otherwise reading and writing a file could alter it.
    EXPECT_EQ(P::ToAnsi(P::FromAnsi(all)), all);
    // The defined bytes against the system's converter, where it has one.
    QStringDecoder icu("windows-1252");
    // Qt only knows this code page when it is built with ICU, so without it the comparison is left
    // out.
    if (icu.isValid()) {
        for (int i = 0x80; i < 0x100; ++i) {
            // These five bytes have no character in the code page, and converters treat them
            // differently, so only the others are compared.
            if (i == 0x81 || i == 0x8D || i == 0x8F || i == 0x90 || i == 0x9D) continue;
            const QByteArray b(1, static_cast<char>(i));
            EXPECT_EQ(P::FromAnsi(b), QString(icu.decode(b))) << std::hex << i;
        }
    }
}

// Plain text is written as ANSI. Text that starts with an XML declaration is written in the
// encoding it states, or in UTF-8 when it states none, because a reader of the file goes by that
// declaration. "<?xmlfoo" only looks like one and is treated as plain text.
TEST_F(ComProcFiles, MakeFileWritesAnsiOrTheDeclaredXmlEncoding) {
    struct Case {
        const char* text;
        QByteArray bytes;  // without the closing CR LF
    };
    const QByteArray xmlUtf8 = U("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Cliënt €</a>").toUtf8();
    const Case cases[] = {
        {"Cliënt € 5", QByteArray("Cli\xEBnt \x80 5")},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Cliënt €</a>", xmlUtf8},
        {"<?xml version=\"1.0\"?><a>ë</a>", U("<?xml version=\"1.0\"?><a>ë</a>").toUtf8()},
        {"<?xml version='1.0' encoding='windows-1252'?><a>ë€</a>",
         QByteArray("<?xml version='1.0' encoding='windows-1252'?><a>\xEB\x80</a>")},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ë</a>",
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xEB</a>")},
        {"<?xmlfoo ë?>", QByteArray("<?xmlfoo \xEB?>")},  // no declaration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        P::MakeFile(Path("f.txt"), U(c.text));
        // Every file ends with a CR LF that was not in the text, so the content is always two
        // bytes longer in these encodings.
        EXPECT_EQ(Bytes(Path("f.txt")), c.bytes + "\r\n");
    }
    P::MakeFile(Path("f.txt"), U("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>"));
    QStringDecoder utf16(QStringConverter::Utf16);
    const QByteArray utf16Bytes = Bytes(Path("f.txt"));
    // UTF-16 can be stored in two byte orders; the mark in front tells a reader that the low byte
    // comes first.
    EXPECT_TRUE(utf16Bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(QString(utf16.decode(utf16Bytes)), U("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>\r\n"));
}

// The two methods treat trouble in opposite ways: MakeFile() stays silent, so its caller must
// check for the file when it matters, while MakeMessFile() throws and also creates missing
// folders.
TEST_F(ComProcFiles, MakeFileReplacesAndIgnoresErrorsMakeMessFileThrows) {
    // The old file is much longer than the new text, so any bytes left behind it would show.
    Write(Path("old.txt"), QByteArray(1000, 'x'));
    P::MakeFile(Path("old.txt"), "new");
    EXPECT_EQ(Bytes(Path("old.txt")), "new\r\n");
    P::MakeFile(Path("no/such/folder/f.txt"), "x");  // no exception, no file
    EXPECT_FALSE(QFile::exists(Path("no/such/folder/f.txt")));

    P::MakeMessFile(Path("mess/sub/f.xml"), "<a/>");
    EXPECT_EQ(Bytes(Path("mess/sub/f.xml")), "<a/>\r\n");
    Write(Path("plain"), "x");
    EXPECT_THROW(P::MakeMessFile(Path("plain/f.xml"), "x"), ComProcError);  // a file where a folder must go
}

// GetFile() has to work out the encoding from the bytes. In the first case 0xEB is followed by a
// plain "n", which cannot occur in UTF-8, so the file is read as ANSI. A byte order mark decides
// directly and does not end up in the text.
TEST_F(ComProcFiles, ReadingTextFiles) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* text;  // what GetFile gives, UTF-8
    };
    // An encoder with a fixed byte order writes no mark, so the table puts FF FE in front by hand.
    QStringEncoder toUtf16(QStringConverter::Utf16LE);
    const Case cases[] = {
        {"ANSI", QByteArray("Cli\xEBnt \x80"), "Cliënt €"},
        {"UTF-8", U("Cliënt €").toUtf8(), "Cliënt €"},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + U("Cliënt").toUtf8(), "Cliënt"},
        {"UTF-16 with BOM", QByteArray("\xFF\xFE") + QByteArray(toUtf16(U("Cliënt"))), "Cliënt"},
        {"empty", QByteArray(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Path("r.txt"), c.bytes);
        EXPECT_EQ(P::GetFile(Path("r.txt")), U(c.text));
    }
    // Mixed line ends all become CR LF and the last line gets one too. The lone CR after "c"
    // counts as a line end of its own, which gives the empty line before "e".
    Write(Path("lines.txt"), "a\nb\r\nc\r\r\ne");
    EXPECT_EQ(P::ReadFile(Path("lines.txt")), "a\r\nb\r\nc\r\n\r\ne\r\n");
    Write(Path("lines.txt"), "Cli\xEBnt\r\n");
    EXPECT_EQ(P::ReadFile(Path("lines.txt")), U("Cliënt\r\n"));
    // A missing file gives an empty text, the same as an empty file, so callers cannot tell the
    // two apart from the result.
    EXPECT_EQ(P::ReadFile(Path("missing.txt")), "");
    EXPECT_EQ(P::GetFile(Path("missing.txt")), "");
}

// These two methods carry bytes in a QString without any encoding: byte 0xEB becomes character
// U+00EB and the other way round. Text with other characters does not survive it.
TEST_F(ComProcFiles, StreamsCarryOneCharacterPerByte) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    QBuffer buf;
    buf.setData(all);
    buf.open(QIODevice::ReadOnly);
    // The whole stream must be read although it stands at 200; otherwise only 56 characters would
    // come back.
    buf.seek(200);
    const QString s = P::StreamToStr(buf);
    ASSERT_EQ(s.size(), 256);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(s[i].unicode(), i);
    EXPECT_TRUE(buf.atEnd());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    P::StrToStream(U("A€ë"), out);  // the euro sign U+20AC keeps its low byte
    EXPECT_EQ(out.data(), QByteArray("A\xAC\xEB"));
}

// ZipStr() writes the text to a file as MakeFile() does, packs that file and gives the archive as
// Base64. The result is checked with the separate unzip program, so an error made the same way in
// our own packing and unpacking cannot hide.
TEST_F(ComProcFiles, PackedMessageIsReadByUnzip) {
    const QString text = U("<Bericht>Cliënt €</Bericht>\r\nregel 2");
    const QString packed = P::ZipStr(text);
    EXPECT_FALSE(packed.contains(u'\n'));
    EXPECT_FALSE(packed.contains(u'\r'));
    // With this option one strange character empties the result, where the default would skip it,
    // so the check below also covers the alphabet.
    const QByteArray archive = QByteArray::fromBase64(packed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_EQ(archive.toBase64(), packed.toLatin1());  // standard alphabet with padding
    Write(Path("m.zip"), archive);

    // This option lists just the names, one on a line. The pattern allows a single line, so it
    // also proves that there is one entry.
    const Run names = RunTool("unzip", {"-Z1", Path("m.zip")});
    ASSERT_EQ(names.exitCode, 0);
    static const QRegularExpression guidTxt(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.txt\n$"));
    EXPECT_TRUE(guidTxt.match(QString::fromUtf8(names.out)).hasMatch()) << names.out.toStdString();
    // The detailed listing shows the method for each entry; "Defl:" means it was compressed and
    // not merely stored.
    const Run listing = RunTool("unzip", {"-v", Path("m.zip")});
    EXPECT_TRUE(listing.out.contains("Defl:")) << listing.out.toStdString();
    // Unpacks in memory and compares the checksums without writing a file.
    EXPECT_EQ(RunTool("unzip", {"-tq", Path("m.zip")}).exitCode, 0);
    const Run content = RunTool("unzip", {"-p", Path("m.zip")});
    // The accent and the euro sign are single ANSI bytes, and the closing CR LF comes from writing
    // the text file.
    EXPECT_EQ(content.out, QByteArray("<Bericht>Cli\xEBnt \x80</Bericht>\r\nregel 2\r\n"));

    // The temporary text file and archive are gone.
    EXPECT_TRUE(QDir(Path("work")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // And back through our own unpacking: the bytes as characters.
    EXPECT_EQ(Unzip(archive), QString::fromLatin1(content.out));
}

// UnZipStream() gives one character per byte, so toLatin1() returns the exact bytes, which can
// then be compared with the UTF-8 form of the text.
TEST_F(ComProcFiles, PackedXmlKeepsItsDeclaredEncoding) {
    const QString xml = U("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Client>Cliënt</Client>");
    const QByteArray archive = QByteArray::fromBase64(P::ZipStr(xml).toLatin1());
    EXPECT_EQ(Unzip(archive).toLatin1(), (xml + "\r\n").toUtf8());
}

// An empty text still gives an entry, holding only the closing CR LF, and even those two bytes are
// deflated.
TEST_F(ComProcFiles, PackingAnEmptyTextAndALargeOne) {
    Write(Path("e.zip"), QByteArray::fromBase64(P::ZipStr("").toLatin1()));
    EXPECT_EQ(RunTool("unzip", {"-p", Path("e.zip")}).out, "\r\n");
    EXPECT_TRUE(RunTool("unzip", {"-v", Path("e.zip")}).out.contains("Defl:"));

    QString big;
    // The numbers repeat after 97 lines, so the text compresses well and the limit of a tenth
    // below is met with ease.
    for (int i = 0; i < 20000; ++i) big += QStringLiteral("<Regel nr=\"%1\">Cliënt</Regel>").arg(i % 97);
    const QByteArray archive = QByteArray::fromBase64(P::ZipStr(big).toLatin1());
    EXPECT_LT(archive.size(), big.size() / 10);  // really deflated
    EXPECT_EQ(Unzip(archive), QString::fromLatin1(P::ToAnsi(big + "\r\n")));
}

TEST_F(ComProcFiles, PackingFailsLoudlyWithoutAWorkFolder) {
    Write(Path("plain"), "x");
    // The work folder is placed under a plain file, so it cannot be created. Packing must then
    // throw, because an empty answer could be taken for a message.
    P::SetLocalWorkFolder(Path("plain/work"));
    EXPECT_THROW(P::ZipStr("x"), ComProcError);
}

TEST_F(ComProcFiles, UnpackingRefusesWhatIsNotOneSaneEntry) {
    // Gives true only for a ComProcError. Another kind of exception passes through and fails the
    // test, so a crash in a library is not counted as a refusal.
    const auto refuses = [&](const QByteArray& archive, qint64 maxBytes = P::MaxUnzipEntryBytes, int maxEntries = 1) {
        QBuffer buf;
        buf.setData(archive);
        buf.open(QIODevice::ReadOnly);
        try {
            P::UnZipStream(buf, maxBytes, maxEntries);
        } catch (const ComProcError&) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refuses("no zip at all"));
    EXPECT_TRUE(refuses(QByteArray()));
    // An empty archive consists of only its closing record: four bytes of signature and eighteen
    // of zeros.
    EXPECT_TRUE(refuses(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')));  // an archive without entries
    const QByteArray two = MakeZip({{"a.txt", "first"}, {"b.txt", "second"}});
    // With the default limit of one entry the whole archive is refused. When two are allowed, only
    // the content of the first is returned.
    EXPECT_TRUE(refuses(two));
    EXPECT_FALSE(refuses(two, P::MaxUnzipEntryBytes, 2));
    QBuffer buf;
    buf.setData(two);
    buf.open(QIODevice::ReadOnly);
    EXPECT_EQ(P::UnZipStream(buf, 100, 2), "first");

    const QByteArray thousand = MakeZip({{"a.txt", QByteArray(1000, 'a')}});
    // The limit itself is still allowed: 1000 bytes pass under 1000 and fail under 999.
    EXPECT_FALSE(refuses(thousand, 1000));
    EXPECT_TRUE(refuses(thousand, 999));
    // The default limit: 50 MB of zeros deflate to a small archive.
    EXPECT_TRUE(refuses(MakeZip({{"bomb.txt", QByteArray(P::MaxUnzipEntryBytes + 1, '\0')}})));
    // An entry without content is valid and gives an empty text, so an empty result does not mean
    // that unpacking failed.
    EXPECT_FALSE(refuses(MakeZip({{"empty.txt", QByteArray()}})));

    // An archive that states a small size for a large entry is refused, under the limit too.
    QByteArray lying = MakeZip({{"a.txt", QByteArray(1 << 20, 'a')}});
    // The size of an entry is stored twice, in front of its data and in the directory at the end.
    // Both are changed, so the two agree with each other and only the data contradicts them.
    const qsizetype local = lying.indexOf("PK\x03\x04");
    const qsizetype central = lying.lastIndexOf("PK\x01\x02");
    ASSERT_GE(local, 0);
    ASSERT_GT(central, 0);
    // ZIP stores numbers with the low byte first, so this is the value 10 in four bytes. It
    // replaces four bytes, which keeps all other positions in the archive valid.
    const char ten[4] = {10, 0, 0, 0};
    lying.replace(local + 22, 4, ten, 4);
    lying.replace(central + 24, 4, ten, 4);
    // The stated 10 bytes would pass a limit of 1000, but the data unpacks to 1048576. The second
    // check uses the default limit.
    EXPECT_TRUE(refuses(lying, 1000));
    EXPECT_TRUE(refuses(lying));
}

// The target folder and folders inside the archive are created as needed, and the target is
// returned.
TEST_F(ComProcFiles, UnZipFileExtractsInsideItsFolderOnly) {
    Write(Path("ok.zip"), MakeZip({{"a.txt", "A"}, {"sub/b.txt", "B"}}));
    EXPECT_EQ(P::UnZipFile(Path("ok.zip"), Path("out")), Path("out"));
    EXPECT_EQ(Bytes(Path("out/a.txt")), "A");
    EXPECT_EQ(Bytes(Path("out/sub/b.txt")), "B");

    // The good entry stands first on purpose. If names were checked one by one while writing,
    // fine.txt would already be there when the second entry is refused.
    Write(Path("evil.zip"), MakeZip({{"fine.txt", "x"}, {"../evil.txt", "x"}}));
    EXPECT_THROW(P::UnZipFile(Path("evil.zip"), Path("out2")), ComProcError);
    EXPECT_FALSE(QFile::exists(Path("evil.txt")));
    EXPECT_FALSE(QFile::exists(Path("out2/fine.txt")));  // nothing written before the check
    Write(Path("abs.zip"), MakeZip({{"/tmp/evil.txt", "x"}}));
    EXPECT_THROW(P::UnZipFile(Path("abs.zip"), Path("out3")), ComProcError);

    // This archive was unpacked without trouble above, so here only the limits can be the reason:
    // two entries where one is allowed, and one byte where none is.
    EXPECT_THROW(P::UnZipFile(Path("ok.zip"), Path("out4"), P::MaxUnzipEntryBytes, 1), ComProcError);
    EXPECT_THROW(P::UnZipFile(Path("ok.zip"), Path("out5"), 0), ComProcError);
    EXPECT_THROW(P::UnZipFile(Path("missing.zip"), Path("out6")), ComProcError);
}

}  // namespace
