// Tests of the local filter expressions: parsing, evaluation semantics, literal safety, errors.
#include "platform/db/filter_expr.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>

namespace {

using db::FilterError;
using db::FilterExpr;

// A row as the datasets hand it over: field lookup ignores case.
using TestRow = QList<QPair<QString, QVariant>>;

// The getter keeps a reference to the row, so the row must outlive it. A braced row written inside
// a call, as in Evaluate(Getter({{"Naam", "Jan"}})), lives until that whole expression ends, which
// is long enough; a getter kept in a variable would refer to a dead row.
FilterExpr::FieldGetter Getter(const TestRow& row) {
    return [&row](const QString& name, bool* found) -> QVariant {
        for (const auto& [field, value] : row) {
            if (field.compare(name, Qt::CaseInsensitive) == 0) {
                *found = true;
                return value;
            }
        }
        *found = false;
        // An empty QVariant is also what a NULL cell holds, so only *found tells a missing field
        // from a NULL one.
        return {};
    };
}

bool Matches(const QString& expr, const TestRow& row, bool ci = false) {
    return FilterExpr::Parse(expr).Evaluate(Getter(row), ci);
}

// The error message of a parse, or "" when it parses.
std::string ParseError(const QString& expr) {
    try {
        FilterExpr::Parse(expr);
    } catch (const FilterError& e) {
        return e.what();
    }
    // Callers search the result for a non-empty text, which "" cannot contain, so an expression
    // that unexpectedly parses fails their check.
    return {};
}

const QVariant Null;

// Four rows with the column types the datasets deliver: qint64, QString (also for decimals),
// QDate/QDateTime, bool, and NULLs.
const QList<TestRow>& Rows() {
    // Built on the first call and kept for the whole run, so getters may refer to these rows. Id
    // has to stay the first column, since MatchingIds reads it by position. Row 3 is NULL in seven
    // columns and shows how each operator treats NULL.
    static const QList<TestRow> rows = {
        {{"Id", qint64(1)}, {"Active", qint64(1)}, {"Deleted", qint64(0)}, {"Groep", qint64(1)},
         {"Naam", "Jan Jansen"}, {"Area", qint64(3)}, {"Status", qint64(1)}, {"Datum", QDate(2024, 1, 1)},
         {"Verantw1_Id", qint64(12)}, {"Verantw2_Id", Null}, {"Bedrag", "12.50"}, {"Ok", true},
         {"Code", "007"}},
        {{"Id", qint64(2)}, {"Active", qint64(0)}, {"Deleted", qint64(1)}, {"Groep", qint64(2)},
         {"Naam", "O'Brien"}, {"Area", qint64(3)}, {"Status", qint64(2)},
         {"Datum", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))}, {"Verantw1_Id", qint64(5)},
         {"Verantw2_Id", qint64(12)}, {"Bedrag", "7"}, {"Ok", false}, {"Code", "abc"}},
        {{"Id", qint64(3)}, {"Active", qint64(1)}, {"Deleted", qint64(0)}, {"Groep", qint64(3)},
         {"Naam", "piet_100%"}, {"Area", qint64(4)}, {"Status", Null}, {"Datum", Null},
         {"Verantw1_Id", Null}, {"Verantw2_Id", Null}, {"Bedrag", Null}, {"Ok", Null}, {"Code", Null}},
        {{"Id", qint64(4)}, {"Active", qint64(1)}, {"Deleted", qint64(0)}, {"Groep", qint64(2)},
         {"Naam", QString::fromUtf8("Ünal Çelik")}, {"Area", qint64(3)}, {"Status", qint64(3)},
         {"Datum", QDateTime(QDate(2024, 1, 1), QTime(10, 0))}, {"Verantw1_Id", qint64(7)},
         {"Verantw2_Id", qint64(8)}, {"Bedrag", "-3.25"}, {"Ok", true}, {"Code", "7"}},
    };
    return rows;
}

// Parses once and evaluates per row. The ids come out in the order of Rows(), so an expected list
// has to be in ascending order.
QList<int> MatchingIds(const QString& expr, bool ci = false) {
    const FilterExpr f = FilterExpr::Parse(expr);
    QList<int> ids;
    for (const TestRow& row : Rows())
        if (f.Evaluate(Getter(row), ci)) ids << row.front().second.toInt();
    return ids;
}

// An empty list of ids means that no row matches, not that the expression is refused.
struct Case {
    const char* expr;
    QList<int> ids;
};

class FilterTable : public ::testing::TestWithParam<Case> {};

TEST_P(FilterTable, SelectsTheExpectedRows) {
    const Case& c = GetParam();
    EXPECT_EQ(MatchingIds(QString::fromUtf8(c.expr)), c.ids) << c.expr;
}

// 'Groep=2 or Groep=1 and Active=0' gives rows 2 and 4 through Groep=2 alone; were 'or' the
// tighter one, row 4 with Active=1 would drop out. 'not Active=1 and Area=3' gives row 2; a 'not'
// over the whole 'and' would add row 3. 'Code = 7' reads "007" as 7, while the quoted '7' compares
// as text and leaves row 1 out. 'Verantw1_Id < Verantw2_Id' skips rows 1 and 3, where a side is
// NULL. Blank text filters nothing.
INSTANTIATE_TEST_SUITE_P(Expressions, FilterTable, ::testing::Values(
    // the shapes the lists use
    Case{"Active=1", {1, 3, 4}},
    Case{"Deleted=0", {1, 3, 4}},
    Case{"(Groep=1) or (Groep=2)", {1, 2, 4}},
    Case{"Naam like '%an%'", {1}},
    Case{"Naam like '%en'", {1, 2}},
    Case{"Area=3 and Active=1", {1, 4}},
    Case{"not (Status=2)", {1, 3, 4}},  // NULL Status: the comparison is false, not inverts it
    Case{"Datum >= '2024-01-01'", {1, 4}},
    Case{"Naam = 'O''Brien'", {2}},
    Case{"Verantw1_Id=12 or Verantw2_Id=12", {1, 2}},
    // precedence: and binds tighter than or; not tighter than and
    Case{"Groep=1 or Groep=2 and Active=1", {1, 4}},
    Case{"Groep=2 or Groep=1 and Active=0", {2, 4}},
    Case{"(Groep=1 or Groep=2) and Active=0", {2}},
    Case{"not Active=1 and Area=3", {2}},
    Case{"not not Active=1", {1, 3, 4}},
    Case{"ACTIVE=1 AND not (AREA = 4) Or Id = 2", {1, 2, 4}},
    // operators
    Case{"Status <> 2", {1, 4}},
    Case{"Status != 2", {1, 4}},
    Case{"Status < 2", {1}},
    Case{"Status <= 2", {1, 2}},
    Case{"Status > 1", {2, 4}},
    Case{"Status >= 3", {4}},
    Case{"2 = Status", {2}},
    Case{"Verantw1_Id = Verantw2_Id", {}},
    Case{"Verantw1_Id < Verantw2_Id", {2, 4}},
    // in
    Case{"Groep in (1, 3)", {1, 3}},
    Case{"Groep not in (1, 3)", {2, 4}},
    Case{"Status not in (1, 2)", {4}},  // NULL is never "not in"
    Case{"Naam in ('Jan Jansen', 'O''Brien')", {1, 2}},
    Case{"12 in (Verantw1_Id, Verantw2_Id)", {1, 2}},  // a NULL in the list is skipped
    // null
    Case{"Status is null", {3}},
    Case{"Status IS NOT NULL", {1, 2, 4}},
    Case{"Verantw2_Id = 0", {}},
    Case{"Verantw2_Id <> 0", {2, 4}},
    Case{"Naam like '%' and Datum is null", {3}},
    // decimals in text columns compare numerically, with signs and fractions
    Case{"Bedrag = 12.5", {1}},
    Case{"Bedrag > 7", {1}},
    Case{"Bedrag >= 7.00", {1, 2}},
    Case{"Bedrag < -3", {4}},
    Case{"Bedrag = -3.25", {4}},
    Case{"Code = 7", {1, 4}},          // "007" and "7" read as the number 7
    Case{"Code = '7'", {4}},           // as text only "7" is equal
    Case{"Code <> 7", {2}},            // "abc" is no number: compared as text
    // booleans as 0/1
    Case{"Ok = true", {1, 4}},
    Case{"Ok = 0", {2}},
    Case{"Ok", {1, 4}},
    Case{"Active", {1, 3, 4}},
    Case{"not Ok", {2, 3}},
    Case{"true", {1, 2, 3, 4}},
    Case{"false or Id=3", {3}},
    // dates and datetimes against text
    Case{"Datum = '2024-01-01'", {1}},           // the datetime at 10:00 is not midnight
    Case{"Datum >= '01-01-2024'", {1, 4}},
    Case{"Datum < '2024-01-01'", {2}},
    Case{"Datum > '2024-01-01 09:30'", {4}},
    Case{"Datum >= '31-12-2023 23:59:59'", {1, 2, 4}},
    Case{"Datum like '2024-%'", {1, 4}},
    // bracketed names and case of field names
    Case{"[Naam] = 'Jan Jansen'", {1}},
    Case{"[verantw1_id] = 12", {1}},
    Case{"  ", {1, 2, 3, 4}}));

TEST(FilterExpr, FieldsListsEachDistinctNameOnce) {
    const FilterExpr f = FilterExpr::Parse("Verantw1_Id=12 or verantw1_id=13 or [Naam] like 'x%' or 'Naam' = Id");
    // Names come in order of first appearance and in their first spelling: verantw1_id adds
    // nothing after Verantw1_Id, the brackets of [Naam] are not part of the name, and the quoted
    // 'Naam' is text.
    EXPECT_EQ(f.Fields(), QStringList({"Verantw1_Id", "Naam", "Id"}));
}

// Quote() must give a literal that stands for exactly its text, whatever the text holds.
TEST(FilterExpr, QuotedSearchTextsStayLiterals) {
    // Texts that would change the filter if they left their quotes. The QChar(0) entry is joined
    // from two parts, because a C string would end at the zero.
    const QStringList hostile = {
        "", "'", "''", "x' or '1'='1", "' or 1=1 --", " or 1=1", ")", "(", "%", "_", "\\", "\\'",
        "a'); Naam like '%", "[Naam]", "Naam", "null", "true", "\n\t\r", QString::fromUtf8("日本語 😀 ü"),
        QString(QChar(0)) + "x", "1", "'1'",
    };
    for (const QString& text : hostile) {
        const QString expr = "Naam = " + FilterExpr::Quote(text);
        const FilterExpr f = FilterExpr::Parse(expr);
        EXPECT_EQ(f.Fields(), QStringList{"Naam"}) << expr.toStdString();
        EXPECT_TRUE(f.Evaluate(Getter({{"Naam", text}}))) << expr.toStdString();
        EXPECT_FALSE(f.Evaluate(Getter({{"Naam", text + "x"}}))) << expr.toStdString();
        // Catches a literal that ended early: with "x' or '1'='1" read as code, the filter would
        // match a row holding "y" too.
        EXPECT_FALSE(f.Evaluate(Getter({{"Naam", "y"}}))) << expr.toStdString();
        EXPECT_FALSE(f.Evaluate(Getter({{"Naam", Null}}))) << expr.toStdString();
    }
}

TEST(FilterExpr, EscapedLikeSearchMatchesOnlyTheLiteralText) {
    struct LikeCase {
        QString search;
        QString value;
        bool contains;
    };
    // The search "1%" has to find "a1%b" but not "10x", which the unescaped pattern "%1%%" would
    // match. The empty search leaves only the outer wildcards and so fits any text.
    const QList<LikeCase> cases = {
        {"1%", "a1%b", true},     {"1%", "10x", false},     {"_", "a_b", true},
        {"_", "ab", false},       {"\\", "a\\b", true},     {"\\", "ab", false},
        {"\\%", "x\\%y", true},   {"\\%", "x\\y", false},   {"%", "100%", true},
        {"%", "100", false},      {"o'b", "O'Brien", true}, {"' or '1'='1", "anything", false},
        {"", "anything", true},
    };
    for (const LikeCase& c : cases) {
        // The order matters: LikeEscape works on the search text alone, the outer % are added
        // after it and stay wildcards, and Quote comes last to cover the whole pattern. Escaping
        // after adding them would look for real percent signs.
        const QString expr = "Naam like " + FilterExpr::Quote("%" + FilterExpr::LikeEscape(c.search) + "%");
        EXPECT_EQ(Matches(expr, {{"Naam", c.value}}, true), c.contains)
            << expr.toStdString() << " on " << c.value.toStdString();
    }
}

TEST(FilterExpr, LikeWildcards) {
    struct LikeCase {
        QString pattern;
        QString value;
        bool match;
    };
    // A pattern covers the whole value, so "%sen" fails on "Jansens". "%aab" on "aaaab" needs a
    // retry: the first "aa" is followed by another "a", and only the last three characters fit.
    // "a_%_c" wants at least two characters between a and c, which "abxc" has and "abc" lacks. The
    // emoji takes two UTF-16 units but counts as one character for "_".
    const QList<LikeCase> cases = {
        {"Jan%", "Jansen", true},    {"Jan%", "Jan", true},         {"Jan%", "Pjan", false},
        {"%sen", "Jansen", true},    {"%sen", "Jansens", false},    {"J%n", "Jansen", true},
        {"J%n", "Jansens", false},   {"%an%", "Jansen", true},      {"%xyz%", "Jansen", false},
        {"J_n", "Jan", true},        {"J_n", "Jn", false},          {"J_n", "Jaan", false},
        {"_", "", false},            {"%", "", true},               {"", "", true},
        {"", "a", false},            {"%a%b%c", "xaybzc", true},    {"%a%b%c", "xaybzcd", false},
        {"a%%b", "ab", true},        {"%aab", "aaaab", true},       {"a_%_c", "abc", false},
        {"a_%_c", "abxc", true},     {"__", QString::fromUtf8("😀ü"), true},  // one per character
        {"C:\\temp%", "C:\\temp\\x", true},   // a lone backslash is literal
        {"100\\%", "100%", true},    {"100\\%", "1000", false},     {"a\\_c", "abc", false},
        {"a\\\\b", "a\\b", true},    {"(x) or 1=1", "(x) or 1=1", true},
        {"[a]%", "[a]bc", true},     {".*", "abc", false},          {"a+", "aa", false},
    };
    for (const LikeCase& c : cases) {
        const QString expr = "Naam like " + FilterExpr::Quote(c.pattern);
        EXPECT_EQ(Matches(expr, {{"Naam", c.value}}), c.match) << expr.toStdString() << " on " << c.value.toStdString();
        // For a value that is not NULL, 'not like' is the exact opposite, so each case is checked
        // both ways.
        EXPECT_EQ(Matches("Naam not like " + FilterExpr::Quote(c.pattern), {{"Naam", c.value}}), !c.match)
            << "not " << expr.toStdString() << " on " << c.value.toStdString();
    }
    // like and not like are both false for NULL
    EXPECT_FALSE(Matches("Naam like '%'", {{"Naam", Null}}));
    EXPECT_FALSE(Matches("Naam not like 'x'", {{"Naam", Null}}));
    // a pattern from another field
    EXPECT_TRUE(Matches("Naam like Patroon", {{"Naam", "Jansen"}, {"Patroon", "J%"}}));
    EXPECT_FALSE(Matches("Naam like Patroon", {{"Naam", "Jansen"}, {"Patroon", Null}}));
    // numbers are matched by their text
    EXPECT_TRUE(Matches("Id like '12%'", {{"Id", qint64(1234)}}));
}

TEST(FilterExpr, CaseInsensitiveOption) {
    const TestRow row = {{"Naam", QString::fromUtf8("Ünal Çelik")}, {"Code", "AbC"}};
    struct CiCase {
        const char* expr;
        bool sensitive;
        bool insensitive;
    };
    // "AbC" > "abb" is false by character code, as 'A' (65) sorts before 'a' (97), and true once
    // case is ignored, as c follows b. Folding has to reach beyond ASCII, hence Ü and Ç. The
    // negated operators go the other way: they stop matching when case is ignored.
    const QList<CiCase> cases = {
        {"Naam = 'ünal çelik'", false, true},   {"Naam = 'Ünal Çelik'", true, true},
        {"Naam like '%ÇEL%'", false, true},     {"Naam like 'ü%'", false, true},
        {"Code in ('abc')", false, true},       {"Code <> 'abc'", true, false},
        {"Code > 'abb'", false, true},          {"Code >= 'ABC'", true, true},
        {"Naam not like '%çel%'", true, false},
    };
    for (const CiCase& c : cases) {
        const QString expr = QString::fromUtf8(c.expr);
        EXPECT_EQ(Matches(expr, row, false), c.sensitive) << c.expr;
        EXPECT_EQ(Matches(expr, row, true), c.insensitive) << c.expr << " (ignoring case)";
    }
}

TEST(FilterExpr, NullComparesFalseExceptIsNull) {
    // T has the type QString but no value: isValid() and isNull() are both true, so a check on
    // validity alone would miss it.
    const TestRow row = {{"X", Null}, {"T", QVariant(QMetaType::fromType<QString>())}};
    for (const char* expr : {"X = 0", "X <> 0", "X < 1", "X > -1", "X <= 0", "X >= 0", "X = ''", "X <> ''",
                             "X like '%'", "X not like 'a'", "X in (0, 1)", "X not in (1)", "X", "0 = X",
                             "X = X", "Y in (X)", "Y not in (X, 2)"}) {
        // Y gets a real value, so in 'Y not in (X, 2)' the NULL stands in the list only. Y is 1
        // and differs from 2, yet the NULL is enough to make 'not in' false.
        TestRow r = row;
        r.append({"Y", qint64(1)});
        EXPECT_FALSE(Matches(expr, r)) << expr;
        // Logic has two values here, unlike SQL: a comparison with NULL is plain false, so 'not'
        // around it gives true, where SQL would keep it unknown.
        EXPECT_TRUE(Matches(QStringLiteral("not (%1)").arg(expr), r)) << "not (" << expr << ")";
    }
    EXPECT_TRUE(Matches("X is null", row));
    EXPECT_TRUE(Matches("T is null", row));  // a typed NULL is NULL too
    EXPECT_FALSE(Matches("X is not null", row));
    // A real match counts even with a NULL before it in the list.
    EXPECT_TRUE(Matches("Y in (X, 1)", {{"X", Null}, {"Y", qint64(1)}}));
}

TEST(FilterExpr, NumbersCompareNumericallyAcrossTypes) {
    struct NumCase {
        QVariant value;
        const char* expr;
        bool match;
    };
    // As doubles, 9223372036854775807 and 9223372036854775806 round to the same value, so '>'
    // between them needs an exact integer comparison. The qulonglong maximum lies above the qint64
    // range and would become -1 if cast to it. 0.1f widened to double is about 0.10000000149,
    // which differs from the double 0.1. Text that is no number, "" and "nan" included, does not
    // equal 0.
    const QList<NumCase> cases = {
        {2.5, "V = 2.5", true},
        {2.5, "V > 2", true},
        {qint64(3), "V = 3.0", true},
        {qint64(3), "V < 3.01", true},
        {int(10), "V > 9", true},  // numeric, not text ("10" < "9")
        {QString("10"), "V > 9", true},
        {QString(" 42 "), "V = 42", true},
        {QString("1e3"), "V = 1000", true},
        {qint64(std::numeric_limits<qint64>::max()), "V = 9223372036854775807", true},
        {qint64(std::numeric_limits<qint64>::max()), "V > 9223372036854775806", true},  // no rounding via double
        {qulonglong(std::numeric_limits<qulonglong>::max()), "V > 9223372036854775807", true},
        {float(0.1f), "V = 0.1", true},  // a float column compared in float precision
        {0.1, "V = 0.1", true},
        {qint64(-5), "V = -5", true},
        {qint64(5), "V = +5", true},
        {qint64(5), "V = .5", false},
        {true, "V = 1", true},
        {false, "V = false", true},
        {QString("true"), "V = true", true},
        {QString("abc"), "V = 0", false},
        {QString(""), "V = 0", false},
        {QString("nan"), "V = 0", false},
        {QByteArray("12"), "V = 12", true},
    };
    for (const NumCase& c : cases)
        EXPECT_EQ(Matches(c.expr, {{"V", c.value}}), c.match) << c.expr << " with " << c.value.toString().toStdString();
}

TEST(FilterExpr, DatesAgainstTextLiterals) {
    const TestRow dateRow = {{"D", QDate(2024, 3, 5)}};
    const TestRow stampRow = {{"D", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))}};
    const TestRow timeRow = {{"D", QTime(8, 15)}};
    EXPECT_TRUE(Matches("D = '2024-03-05'", dateRow));
    // In this form the day comes first, so 05-03 is the fifth of March; the next line leaves out
    // the leading zeros.
    EXPECT_TRUE(Matches("D = '05-03-2024'", dateRow));
    EXPECT_TRUE(Matches("D = '5-3-2024'", dateRow));
    // A date without a time counts as midnight, so it comes before 00:00:01 of the same day.
    EXPECT_TRUE(Matches("D < '2024-03-05 00:00:01'", dateRow));
    // 14:30:15 is not midnight, so '=' with a bare date misses it. Selecting a whole day takes a
    // range, as on the next line.
    EXPECT_FALSE(Matches("D = '2024-03-05'", stampRow));
    EXPECT_TRUE(Matches("D > '2024-03-05' and D < '2024-03-06'", stampRow));
    EXPECT_TRUE(Matches("D = '2024-03-05 14:30:15'", stampRow));
    EXPECT_TRUE(Matches("D = '05-03-2024 14:30:15'", stampRow));
    EXPECT_TRUE(Matches("D = '2024-03-05T14:30:15'", stampRow));
    EXPECT_TRUE(Matches("D > '05-03-2024 14:30'", stampRow));
    // text that is no date compares with the date's ISO text
    EXPECT_TRUE(Matches("D like '2024-03%'", dateRow));
    EXPECT_FALSE(Matches("D = 'morgen'", dateRow));
    // Read as a time of day, with or without seconds; as plain text "08:15" would differ from
    // "08:15:00".
    EXPECT_TRUE(Matches("D = '08:15'", timeRow));
    EXPECT_TRUE(Matches("D < '12:00:00'", timeRow));
    // a date field against another date field, one of them a datetime
    EXPECT_TRUE(Matches("A < B", {{"A", QDate(2024, 3, 5)}, {"B", QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1))}}));
    EXPECT_TRUE(Matches("A = B", {{"A", QDate(2024, 3, 5)}, {"B", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}}));
}

TEST(FilterExpr, UnknownFieldIsReportedOnEvaluate) {
    const TestRow row = {{"Active", qint64(1)}};
    // reported even where the evaluation would not reach it
    for (const char* expr : {"Onbekend = 1", "Active=1 or Onbekend=1", "[Onbekend] is null"}) {
        // Parse has no row to look at, so an unknown name passes here and is reported by Evaluate.
        const FilterExpr f = FilterExpr::Parse(expr);
        try {
            // With Active=1 the left side of 'Active=1 or Onbekend=1' is already true, and the
            // unknown field still has to be reported. Likewise 'is null' must not take a missing
            // field for a NULL one.
            f.Evaluate(Getter(row));
            ADD_FAILURE() << "no error for " << expr;
        } catch (const FilterError& e) {
            EXPECT_NE(std::string(e.what()).find("Onbekend"), std::string::npos) << e.what();
        }
    }
    // Without a getter, an expression that names a field gives a FilterError; 1=1 on the next line
    // asks for no field and evaluates.
    EXPECT_THROW(FilterExpr::Parse("Active=1").Evaluate(nullptr), FilterError);
    EXPECT_TRUE(FilterExpr::Parse("1=1").Evaluate(nullptr));
}

TEST(FilterExpr, ParseErrorsNamePositionAndExpectation) {
    struct ErrCase {
        const char* expr;
        const char* message;  // a part of the message
    };
    // Positions count from 1, and the end of the expression is one past the last character:
    // "Active=" has 7 characters, so its end is position 8. An unterminated literal or bracket is
    // reported where it opens, as the quote at position 8 of "Naam = 'abc". A lone 1 or 'x' is no
    // condition, while a lone field or 'true' is one in the table of FilterTable.
    const QList<ErrCase> cases = {
        {"Active=", "expected a field or a value, found end of expression at position 8"},
        {"(Active=1", "expected ')', found end of expression at position 10"},
        {"Active=1)", "expected 'and', 'or' or end of expression, found ')' at position 9"},
        {"Naam = 'abc", "unterminated text literal at position 8"},
        {"Active = 1 1", "found '1' at position 12"},
        {"Active == 1", "expected a field or a value, found '=' at position 9"},
        {"Naam like", "expected a field or a value"},
        {"Groep in ()", "expected a field or a value, found ')' at position 11"},
        {"Groep in 1, 2", "expected '(' after 'in'"},
        {"Groep in (1, 2", "expected ',' or ')' in the 'in' list"},
        {"Status is 1", "expected 'null' after 'is'"},
        {"Status = null", "'null' can only be tested with 'is null'"},
        {"and", "expected a field or a value, found 'and' at position 1"},
        {"Active=1 and", "found end of expression at position 13"},
        {"Active=1 or or Id=2", "found 'or' at position 13"},
        {"[Naam = 'x'", "unterminated bracketed field name at position 1"},
        {"[] = 1", "empty bracketed field name"},
        {"A ! B", "expected '!='"},
        {"A = 1.", "expected a digit after the decimal point"},
        {"A = 12abc", "unexpected character 'a' in a number"},
        {"A = 1.2.3", "unexpected character '.' in a number"},
        {"A = 1 # 2", "unexpected character '#' at position 7"},
        {"A = \"x\"", "unexpected character '\"'"},
        {"A = -", "expected a number after the sign"},
        {"A = -'x'", "expected a number after the sign"},
        {"Naam 'x'", "found a text literal"},
        {"1", "expected a comparison operator"},
        {"'x'", "expected a comparison operator"},
        {"()", "found ')' at position 2"},
        {"not", "found end of expression"},
        {"A not = 1", "found 'not'"},
    };
    for (const ErrCase& c : cases) {
        const std::string err = ParseError(QString::fromUtf8(c.expr));
        EXPECT_NE(err.find(c.message), std::string::npos) << c.expr << " gave: \"" << err << "\"";
    }
}

TEST(FilterExpr, DeepNestingIsRefusedWithoutCrashing) {
    // Far more levels than a call stack is likely to survive if each one led to a nested call, so
    // parsing has to stop at a limit. A stack overflow would end the whole test program instead of
    // failing one test.
    const int deep = 200000;
    const QString brackets = QString(deep, '(') + "A=1" + QString(deep, ')');
    EXPECT_NE(ParseError(brackets).find("nested too deeply"), std::string::npos);
    QString nots;
    for (int i = 0; i < deep; ++i) nots += "not ";
    EXPECT_NE(ParseError(nots + "A=1").find("nested too deeply"), std::string::npos);
    // No bracket is closed here, yet the error is about depth: the limit is met before the end of
    // the text.
    EXPECT_NE(ParseError(QString(deep, '(')).find("nested too deeply"), std::string::npos);

    // moderate nesting works, and long flat chains need no depth at all
    EXPECT_TRUE(Matches(QString(50, '(') + "A=1" + QString(50, ')'), {{"A", qint64(1)}}));
    // Builds A=0 or A=1 up to A=20000, which is 20001 terms on one level. Were each 'or' counted
    // as a level, a limit on depth could refuse the chain.
    QString chain = "A=0";
    for (int i = 1; i <= 20000; ++i) chain += QStringLiteral(" or A=%1").arg(i);
    // Only the last term fits 20000, and on the next line no term fits -1, so neither answer can
    // come from an early term.
    EXPECT_TRUE(Matches(chain, {{"A", qint64(20000)}}));
    EXPECT_FALSE(Matches(chain, {{"A", qint64(-1)}}));
}

TEST(FilterExpr, ParsedExpressionCanBeMovedAndReused) {
    FilterExpr f = FilterExpr::Parse("Naam like 'J%'");
    // The parsed filter moves to g, which has to work without f. After this, f is assigned a new
    // filter before it is evaluated again, so nothing relies on what the move left in it.
    FilterExpr g = std::move(f);
    EXPECT_TRUE(g.Evaluate(Getter({{"Naam", "Jan"}})));
    EXPECT_FALSE(g.Evaluate(Getter({{"Naam", "Piet"}})));
    f = FilterExpr::Parse("Id = 1");
    EXPECT_TRUE(f.Evaluate(Getter({{"Id", qint64(1)}})));
}

}  // namespace
