// FilterExpr: tokenizer, recursive-descent parser and evaluator of the local filter expressions.
#include "platform/db/filter_expr.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVarLengthArray>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace db {

namespace {

// Brackets and "not" chains deeper than this are refused: the parser and the evaluator recurse.
constexpr int kMaxDepth = 100;

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Tok { End, Word, Field, Text, Integer, Decimal, LParen, RParen, Comma, Op, Sign };

struct Token {
    // The default makes a fresh Token an End token, which Tokenize relies on for the closing one
    // it appends.
    Tok kind = Tok::End;
    QString text;  // word, field name, text value, number text, operator or sign
    int pos = 0;   // 0-based offset in the expression
};

// Positions are kept 0-based inside the parser and become 1-based here, so an error on the first
// character reads "at position 1".
[[noreturn]] void Fail(int pos, const QString& what) {
    throw FilterError(QStringLiteral("filter expression: %1 at position %2").arg(what).arg(pos + 1));
}

// ASCII letters and underscore only. A field name with an accent, a space or a leading digit has
// to be written in brackets, since Tokenize refuses it as a bare word.
bool IsIdentStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool IsIdentChar(QChar c) {
    const char16_t u = c.unicode();
    return IsIdentStart(c) || (u >= '0' && u <= '9');
}

bool IsDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Splits the whole expression before any parsing, and ends the list with an End token placed just
// past the last character. The list is therefore never empty, which Parser::Peek and Next depend
// on. Whitespace separates tokens and is dropped outside quotes and brackets. Any lexical error
// throws through Fail.
std::vector<Token> Tokenize(const QString& s) {
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        Token t;
        t.pos = start;
        if (IsIdentStart(c)) {
            while (i < n && IsIdentChar(s[i])) ++i;
            t.kind = Tok::Word;
            t.text = s.mid(start, i - start);
        } else if (IsDigit(c) || (c == u'.' && i + 1 < n && IsDigit(s[i + 1]))) {
            while (i < n && IsDigit(s[i])) ++i;
            t.kind = Tok::Integer;
            // A number may start with its point: for ".5" the digit loop above consumes nothing
            // and this branch takes over. A point needs a digit after it, so "5." is refused.
            if (i < n && s[i] == u'.') {
                ++i;
                if (i >= n || !IsDigit(s[i])) Fail(i, QStringLiteral("expected a digit after the decimal point"));
                while (i < n && IsDigit(s[i])) ++i;
                t.kind = Tok::Decimal;
            }
            // Without this check "12abc" would split into the number 12 and the word abc, and
            // "1.2.3" into 1.2 and .3, giving a confusing error later on.
            if (i < n && (IsIdentChar(s[i]) || s[i] == u'.'))
                Fail(i, QStringLiteral("unexpected character '%1' in a number").arg(s[i]));
            t.text = s.mid(start, i - start);
        } else if (c == u'\'') {
            ++i;
            QString value;
            for (;;) {
                // Reported at the opening quote, because the end of the expression would not show
                // which literal was left open.
                if (i >= n) Fail(start, QStringLiteral("unterminated text literal"));
                if (s[i] == u'\'') {
                    // A doubled quote stands for one quote and the literal goes on: 'it''s' gives
                    // the text it's. A single quote ends it. Quote() produces this form.
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s[i++];
            }
            t.kind = Tok::Text;
            t.text = value;
        } else if (c == u'[') {
            ++i;
            QString name;
            for (;;) {
                if (i >= n) Fail(start, QStringLiteral("unterminated bracketed field name"));
                if (s[i] == u']') {
                    // Same doubling rule as for quotes: [a]]b] is the field name a]b.
                    if (i + 1 < n && s[i + 1] == u']') {
                        name += u']';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += s[i++];
            }
            // Only the emptiness test trims. Spaces around a name that has other characters stay
            // part of it and reach the field getter.
            if (name.trimmed().isEmpty()) Fail(start, QStringLiteral("empty bracketed field name"));
            t.kind = Tok::Field;
            t.text = name;
        } else if (c == u'(' || c == u')' || c == u',') {
            ++i;
            t.kind = c == u'(' ? Tok::LParen : c == u')' ? Tok::RParen : Tok::Comma;
            t.text = c;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            ++i;
            QString op(c);
            if (i < n) {
                const QChar d = s[i];
                // Takes the longest operator, so "<=" is one token instead of "<" and "=". The
                // pairs accepted are <=, <>, >= and !=. "==" becomes two "=" tokens, and the
                // parser then refuses the second one as an operand.
                if ((c == u'<' && (d == u'=' || d == u'>')) || ((c == u'>' || c == u'!') && d == u'=')) {
                    op += d;
                    ++i;
                }
            }
            if (op == QLatin1String("!")) Fail(start, QStringLiteral("expected '!='"));
            t.kind = Tok::Op;
            t.text = op;
        } else if (c == u'-' || c == u'+') {
            ++i;
            // The sign stays a token of its own and is joined to its number in ParseOperand, so "-
            // 5" with a space is accepted too.
            t.kind = Tok::Sign;
            t.text = c;
        } else {
            Fail(start, QStringLiteral("unexpected character '%1'").arg(c));
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// Names a token for error messages. A text literal is described without its content, which may be
// long.
QString Describe(const Token& t) {
    switch (t.kind) {
    case Tok::End: return QStringLiteral("end of expression");
    case Tok::Text: return QStringLiteral("a text literal");
    case Tok::Field: return QStringLiteral("[%1]").arg(t.text);
    default: return QStringLiteral("'%1'").arg(t.text);
    }
}

// ---------------------------------------------------------------------------------------------
// like patterns

struct LikeItem {
    enum Kind { Lit, One, Many } kind;
    char32_t c;
};
using LikePattern = std::vector<LikeItem>;

// Turns a like pattern into items, one per code point. Working on UCS-4 instead of UTF-16 lets _
// match a character outside the basic plane as one, where UTF-16 would count two units. MatchLike
// must get its text converted the same way.
LikePattern CompileLike(const QString& pattern) {
    const QList<uint> u = pattern.toUcs4();
    LikePattern out;
    out.reserve(size_t(u.size()));
    for (qsizetype i = 0; i < u.size(); ++i) {
        const char32_t c = u[i];
        if (c == U'\\' && i + 1 < u.size() && (u[i + 1] == U'%' || u[i + 1] == U'_' || u[i + 1] == U'\\')) {
            out.push_back({LikeItem::Lit, u[++i]});
        } else if (c == U'%') {
            // A run of % is stored as one item: "a%%b" compiles to the same items as "a%b".
            if (out.empty() || out.back().kind != LikeItem::Many) out.push_back({LikeItem::Many, 0});
        } else if (c == U'_') {
            out.push_back({LikeItem::One, 0});
        } else {
            out.push_back({LikeItem::Lit, c});
        }
    }
    return out;
}

// Wildcard match with backtracking to the last %: O(len(text) * len(pattern)), no recursion.
bool MatchLike(const LikePattern& p, const QList<uint>& s) {
    // Invariant: star is the index of the last % passed, or the maximum while there is none, and
    // mark is where the text after that % was last tried. Pattern %ab on text aab: a matches, b
    // fails against the second a, the pattern goes back to item 1 and mark moves to 1, then a and
    // b match.
    size_t pi = 0, si = 0;
    const size_t m = p.size(), n = size_t(s.size());
    size_t star = std::numeric_limits<size_t>::max(), mark = 0;
    while (si < n) {
        if (pi < m && (p[pi].kind == LikeItem::One || (p[pi].kind == LikeItem::Lit && p[pi].c == s[qsizetype(si)]))) {
            ++pi;
            ++si;
        } else if (pi < m && p[pi].kind == LikeItem::Many) {
            // Lets % match nothing at first. The text position stays put and is widened later only
            // if the rest fails.
            star = pi++;
            mark = si;
        } else if (star != std::numeric_limits<size_t>::max()) {
            // Mismatch after a %: let that % swallow one more character and retry the items behind
            // it. Going back to an earlier % is not needed, since the latest one can absorb
            // anything an earlier one could.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < m && p[pi].kind == LikeItem::Many) ++pi;
    // The text is used up, so the pattern must be too, apart from a trailing %. Pattern a_ on text
    // a ends here with _ left over and fails.
    return pi == m;
}

// ---------------------------------------------------------------------------------------------
// Values

bool IsNullValue(const QVariant& v) {
    // An invalid variant counts as NULL, so a getter can return QVariant() for a field without a
    // value.
    return !v.isValid() || v.isNull();
}

// The kinds that Order, Truth and ToText tell apart. Every type Classify does not list, byte
// arrays included, is treated as Text.
enum class Cls { Number, Text, Date, DateTime, Time };

Cls Classify(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return Cls::Number;
    case QMetaType::QDate: return Cls::Date;
    case QMetaType::QDateTime: return Cls::DateTime;
    case QMetaType::QTime: return Cls::Time;
    default: return Cls::Text;
    }
}

// A number in both readings: i is exact and valid while isInt holds, d is filled in either case so
// that an integer can be compared with a fraction.
struct Num {
    bool isInt = true;
    bool single = false;  // a float column: compare in float precision
    qint64 i = 0;
    double d = 0;
};

Num ToNum(const QVariant& v) {
    Num n;
    switch (v.typeId()) {
    case QMetaType::Double:
        n.isInt = false;
        n.d = v.toDouble();
        break;
    case QMetaType::Float:
        n.isInt = false;
        n.single = true;
        n.d = double(v.toFloat());
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        // An unsigned value above the qint64 range would turn negative in the cast, so it goes on
        // as a double, at the price of its lowest digits.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) {
            n.isInt = false;
            n.d = double(u);
        } else {
            n.i = qint64(u);
        }
        break;
    }
    case QMetaType::Bool: n.i = v.toBool() ? 1 : 0; break;
    default: n.i = v.toLongLong(); break;
    }
    if (n.isInt) n.d = double(n.i);
    return n;
}

// Reads text as a number, or gives nullopt so that Order falls back to comparing texts. Blank text
// is not a number, so an empty text does not equal 0.
std::optional<Num> ParseNum(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    Num n;
    // Integers are tried first to keep all 64 bits: 9007199254740993 is exact as qint64 but would
    // be rounded as a double.
    n.i = t.toLongLong(&ok);
    if (ok) {
        n.d = double(n.i);
        return n;
    }
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        n.isInt = false;
        n.d = d;
        return n;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Num{true, false, 1, 1.0};
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Num{true, false, 0, 0.0};
    return std::nullopt;
}

// Needs nothing but operator< from T, so the same helper serves integers, floats, QDate and QTime.
template <typename T>
int FilterExprCmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Two integers are compared exactly, anything else as floating point. NaN has no order and gives
// nullopt, which makes every comparison with it false.
std::optional<int> CompareNum(const Num& a, const Num& b) {
    if (a.isInt && b.isInt) return FilterExprCmp(a.i, b.i);
    if (std::isnan(a.d) || std::isnan(b.d)) return std::nullopt;
    // 0.1 stored as a float widens to about 0.1000000015 and would differ from the literal 0.1.
    // Narrowing both sides to float makes them equal.
    if (a.single || b.single) return FilterExprCmp(float(a.d), float(b.d));
    return FilterExprCmp(a.d, b.d);
}

// Date and time as wall-clock values: a date alone is its midnight.
struct Stamp {
    QDate date;
    QTime time;
    bool hasTime = false;
};

// Reads a date with an optional time, split at the first space or else at the first T. The
// year-first format is tried before the day-first ones, so 2024-03-05 and 05-03-2024 both give 5
// March 2024, and 3-4-2024 gives 3 April.
std::optional<Stamp> ParseStamp(const QString& text) {
    const QString t = text.trimmed();
    static const char* const dateFormats[] = {"yyyy-MM-dd", "dd-MM-yyyy", "d-M-yyyy"};
    static const char* const timeFormats[] = {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"};
    qsizetype split = t.indexOf(u' ');
    if (split < 0) split = t.indexOf(u'T');
    const QString datePart = split < 0 ? t : t.left(split);
    const QString timePart = split < 0 ? QString() : t.mid(split + 1).trimmed();
    Stamp s;
    for (const char* f : dateFormats) {
        s.date = QDate::fromString(datePart, QLatin1String(f));
        if (s.date.isValid()) break;
    }
    if (!s.date.isValid()) return std::nullopt;
    if (!timePart.isEmpty()) {
        for (const char* f : timeFormats) {
            s.time = QTime::fromString(timePart, QLatin1String(f));
            if (s.time.isValid()) break;
        }
        // A time part that cannot be read rejects the whole text. Dropping it would quietly
        // compare against midnight.
        if (!s.time.isValid()) return std::nullopt;
        s.hasTime = true;
    } else {
        s.time = QTime(0, 0);
    }
    return s;
}

std::optional<QTime> ParseTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(f));
        if (time.isValid()) return time;
    }
    return std::nullopt;
}

// Expects a date or date-time variant; Order calls it for those two kinds only. The date and time
// are taken as the QDateTime shows them, without converting between time zones.
Stamp ToStamp(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return {v.toDate(), QTime(0, 0), false};
    const QDateTime dt = v.toDateTime();
    return {dt.date(), dt.time(), true};
}

// Because a date counts as its midnight, a date-time of 2024-03-05 14:30 is greater than the text
// '2024-03-05', not equal to it.
int CompareStamp(const Stamp& a, const Stamp& b) {
    if (const int c = FilterExprCmp(a.date, b.date)) return c;
    return FilterExprCmp(a.time, b.time);
}

// The text form used by like, by text comparison and by number parsing. Dates come out year first,
// so like '2024-03-%' matches every day of March 2024, and their text order is also their time
// order.
QString ToText(const QVariant& v) {
    switch (Classify(v)) {
    case Cls::Number: {
        if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        const Num n = ToNum(v);
        // 15 digits for a double and 7 for a float hide the binary rounding: 0.1 prints as 0.1 and
        // not as 0.10000000000000001, which a like pattern would trip over.
        return n.isInt ? QString::number(n.i) : QString::number(n.d, 'g', n.single ? 7 : 15);
    }
    case Cls::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case Cls::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Cls::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case Cls::Text: break;
    }
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int CompareText(const QString& a, const QString& b, bool ci) {
    const int c = QString::compare(a, b, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders two values; nullopt when they cannot be ordered (NULL, NaN).
std::optional<int> Order(const QVariant& a, const QVariant& b, bool ci) {
    // Must come before Classify, which would put an invalid variant under Text and let NULL equal
    // an empty text.
    if (IsNullValue(a) || IsNullValue(b)) return std::nullopt;
    const Cls ca = Classify(a), cb = Classify(b);
    if (ca == Cls::Number && cb == Cls::Number) return CompareNum(ToNum(a), ToNum(b));
    if (ca == Cls::Number && cb == Cls::Text) {
        // When the text is not a number, control drops to the text comparison at the end: 5
        // against 'abc' compares "5" with "abc". The other mixed branches fall through the same
        // way.
        if (const auto nb = ParseNum(ToText(b))) return CompareNum(ToNum(a), *nb);
    } else if (ca == Cls::Text && cb == Cls::Number) {
        if (const auto na = ParseNum(ToText(a))) return CompareNum(*na, ToNum(b));
    } else if ((ca == Cls::Date || ca == Cls::DateTime) && (cb == Cls::Date || cb == Cls::DateTime)) {
        return CompareStamp(ToStamp(a), ToStamp(b));
    } else if ((ca == Cls::Date || ca == Cls::DateTime) && cb == Cls::Text) {
        if (const auto sb = ParseStamp(ToText(b))) return CompareStamp(ToStamp(a), *sb);
    } else if (ca == Cls::Text && (cb == Cls::Date || cb == Cls::DateTime)) {
        if (const auto sa = ParseStamp(ToText(a))) return CompareStamp(*sa, ToStamp(b));
    } else if (ca == Cls::Time && cb == Cls::Time) {
        return FilterExprCmp(a.toTime(), b.toTime());
    } else if (ca == Cls::Time && cb == Cls::Text) {
        if (const auto tb = ParseTime(ToText(b))) return FilterExprCmp(a.toTime(), *tb);
    } else if (ca == Cls::Text && cb == Cls::Time) {
        if (const auto ta = ParseTime(ToText(a))) return FilterExprCmp(*ta, b.toTime());
    }
    // Text, or values of kinds that have no common reading: compare their texts.
    return CompareText(ToText(a), ToText(b), ci);
}

// Truth of a bare operand. NULL is false, a number is true unless zero, and text must read as a
// nonzero number or as true: 'yes' is false. Any date or time that is not NULL is true.
bool Truth(const QVariant& v) {
    if (IsNullValue(v)) return false;
    switch (Classify(v)) {
    case Cls::Number: {
        const Num n = ToNum(v);
        return n.isInt ? n.i != 0 : n.d != 0;
    }
    case Cls::Text: {
        const auto n = ParseNum(ToText(v));
        return n && (n->isInt ? n->i != 0 : n->d != 0);
    }
    default: return true;
    }
}

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

bool Apply(CmpOp op, int c) {
    switch (op) {
    case CmpOp::Eq: return c == 0;
    case CmpOp::Ne: return c != 0;
    case CmpOp::Lt: return c < 0;
    case CmpOp::Gt: return c > 0;
    case CmpOp::Le: return c <= 0;
    case CmpOp::Ge: return c >= 0;
    }
    return false;
}

struct Operand {
    int field = -1;  // index into the row's field values, or -1 for a literal
    QVariant value;  // the literal
};

using Row = QVarLengthArray<QVariant, 8>;

// Returns a reference to avoid copying a variant per test. The index is in range because Evaluate
// builds the row from the same field list the parser numbered.
const QVariant& ValueOf(const Operand& o, const Row& row) {
    return o.field >= 0 ? row[o.field] : o.value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tree

struct FilterExpr::Node {
    // The default True is the whole tree of an empty expression. The kind decides which of the
    // fields below are meaningful.
    enum class Kind { True, Or, And, Not, Compare, Like, IsNull, In, Truth } kind = Kind::True;
    // In written order, which is also the order of evaluation. Or and And hold at least two, Not
    // exactly one.
    std::vector<std::unique_ptr<Node>> children;  // Or, And, Not
    CmpOp op = CmpOp::Eq;
    bool negated = false;  // not like, is not null, not in
    Operand lhs, rhs;
    std::vector<Operand> list;  // in
    // A literal like pattern is compiled once, as written and case-folded.
    bool patternReady = false;
    LikePattern pattern, foldedPattern;

    bool Eval(const Row& row, bool ci) const;
};

namespace {

class Parser {
public:
    // Tokenizing happens here, so a bad character anywhere in the text is reported before any
    // grammar error.
    explicit Parser(const QString& text) : tokens_(Tokenize(text)) {}

    std::unique_ptr<FilterExpr::Node> ParseAll() {
        if (Peek().kind == Tok::End) return std::make_unique<FilterExpr::Node>();
        auto node = ParseOr();
        // Input left after a complete expression is an error. This is where a surplus ')' is
        // caught.
        if (Peek().kind != Tok::End) Fail(Peek().pos, "expected 'and', 'or' or end of expression, found " + Describe(Peek()));
        return node;
    }

    // Moves the names out, so call it once, after ParseAll has collected them.
    QStringList TakeFields() { return std::move(fields_); }

private:
    using NodePtr = std::unique_ptr<FilterExpr::Node>;
    using Kind = FilterExpr::Node::Kind;

    // Looking beyond the end yields the End token, so callers may look ahead without checking
    // bounds.
    const Token& Peek(int ahead = 0) const {
        const size_t i = std::min(pos_ + size_t(ahead), tokens_.size() - 1);
        return tokens_[i];
    }
    // Never steps past End. The returned reference stays valid after advancing, since tokens_ is
    // not changed once built; the callers rely on that.
    const Token& Next() {
        const Token& t = tokens_[pos_];
        if (pos_ + 1 < tokens_.size()) ++pos_;
        return t;
    }
    // Matches bare words only. [or] in brackets is a Field token and therefore never taken for a
    // keyword.
    static bool IsWord(const Token& t, const char* word) {
        return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool Accept(const char* word) {
        if (!IsWord(Peek(), word)) return false;
        Next();
        return true;
    }
    void Expect(Tok kind, const char* what) {
        if (Peek().kind != kind) Fail(Peek().pos, QStringLiteral("expected %1, found %2").arg(QLatin1String(what), Describe(Peek())));
        Next();
    }
    // Call on entering a bracket or a "not", and lower depth_ again on the way out. When parsing
    // throws, depth_ stays raised, which does no harm because Parse drops the parser with the
    // exception.
    void Enter() {
        if (++depth_ > kMaxDepth)
            Fail(Peek().pos, QStringLiteral("expression nested too deeply (more than %1 levels)").arg(kMaxDepth));
    }

    // "and" binds tighter because each side of "or" is a full ParseAnd: A or B and C becomes Or(A,
    // And(B, C)). A single term is returned without a wrapper, and a long chain becomes one flat
    // node, so it adds no recursion depth.
    NodePtr ParseOr() {
        auto first = ParseAnd();
        if (!IsWord(Peek(), "or")) return first;
        auto node = std::make_unique<FilterExpr::Node>();
        node->kind = Kind::Or;
        node->children.push_back(std::move(first));
        while (Accept("or")) node->children.push_back(ParseAnd());
        return node;
    }

    NodePtr ParseAnd() {
        auto first = ParseFactor();
        if (!IsWord(Peek(), "and")) return first;
        auto node = std::make_unique<FilterExpr::Node>();
        node->kind = Kind::And;
        node->children.push_back(std::move(first));
        while (Accept("and")) node->children.push_back(ParseFactor());
        return node;
    }

    NodePtr ParseFactor() {
        if (Accept("not")) {
            Enter();
            auto node = std::make_unique<FilterExpr::Node>();
            node->kind = Kind::Not;
            // "not" takes one factor, so not A and B means (not A) and B, while not X = 1 negates
            // the whole comparison.
            node->children.push_back(ParseFactor());
            --depth_;
            return node;
        }
        if (Peek().kind == Tok::LParen) {
            Next();
            Enter();
            auto node = ParseOr();
            Expect(Tok::RParen, "')'");
            --depth_;
            return node;
        }
        return ParsePredicate();
    }

    // Parses the left operand first, then lets the next token decide the kind of predicate. The
    // token references start and t outlive the Next() calls and are still used for the error
    // messages.
    NodePtr ParsePredicate() {
        const Token& start = Peek();
        Operand lhs = ParseOperand();
        auto node = std::make_unique<FilterExpr::Node>();
        const Token& t = Peek();
        if (t.kind == Tok::Op) {
            Next();
            const QString& op = t.text;
            node->kind = Kind::Compare;
            // The last branch can only be ">=", because Tokenize produces no other operator than
            // the seven handled here.
            node->op = op == "=" ? CmpOp::Eq
                     : (op == "<>" || op == "!=") ? CmpOp::Ne
                     : op == "<" ? CmpOp::Lt
                     : op == ">" ? CmpOp::Gt
                     : op == "<=" ? CmpOp::Le
                                  : CmpOp::Ge;
            node->lhs = std::move(lhs);
            node->rhs = ParseOperand();
            return node;
        }
        if (IsWord(t, "is")) {
            Next();
            node->kind = Kind::IsNull;
            node->negated = Accept("not");
            if (!Accept("null")) Fail(Peek().pos, "expected 'null' after 'is', found " + Describe(Peek()));
            node->lhs = std::move(lhs);
            return node;
        }
        bool negated = false;
        // Looks two tokens ahead so that "not" is consumed only as part of "not like" or "not in".
        // Elsewhere it stays in place and is reported as unexpected below.
        if (IsWord(t, "not") && (IsWord(Peek(1), "like") || IsWord(Peek(1), "in"))) {
            Next();
            negated = true;
        }
        if (Accept("like")) {
            node->kind = Kind::Like;
            node->negated = negated;
            node->lhs = std::move(lhs);
            node->rhs = ParseOperand();
            // A pattern taken from a field differs per row and is compiled in Eval instead. Both
            // forms are prepared here because case sensitivity is not known until Evaluate is
            // called.
            if (node->rhs.field < 0) {
                const QString pattern = ToText(node->rhs.value);
                node->pattern = CompileLike(pattern);
                node->foldedPattern = CompileLike(pattern.toCaseFolded());
                node->patternReady = true;
            }
            return node;
        }
        if (Accept("in")) {
            node->kind = Kind::In;
            node->negated = negated;
            node->lhs = std::move(lhs);
            Expect(Tok::LParen, "'(' after 'in'");
            // At least one operand is required, so an empty list "in ()" is an error. List entries
            // may be fields as well as literals.
            node->list.push_back(ParseOperand());
            while (Peek().kind == Tok::Comma) {
                Next();
                node->list.push_back(ParseOperand());
            }
            Expect(Tok::RParen, "',' or ')' in the 'in' list");
            return node;
        }
        // A bare operand is a condition of its own only when it can be one.
        const bool boolLiteral = lhs.field < 0 && lhs.value.typeId() == QMetaType::Bool;
        // A lone number or text such as 5 or 'abc' is refused as a condition, while a field, true
        // or false may stand alone.
        if (lhs.field < 0 && !boolLiteral)
            Fail(t.pos, "expected a comparison operator, 'like', 'in' or 'is' after " + Describe(start) + ", found " + Describe(t));
        // Catches input such as "A B" here, where the message can list everything that may follow
        // a bare operand.
        if (t.kind != Tok::End && t.kind != Tok::RParen && !IsWord(t, "and") && !IsWord(t, "or"))
            Fail(t.pos, "expected a comparison operator, 'like', 'in', 'is', 'and', 'or' or ')', found " + Describe(t));
        node->kind = Kind::Truth;
        node->lhs = std::move(lhs);
        return node;
    }

    Operand ParseOperand() {
        const Token& t = Peek();
        Operand o;
        switch (t.kind) {
        case Tok::Field:
            Next();
            o.field = FieldIndex(t.text);
            return o;
        case Tok::Word:
            if (IsWord(t, "true") || IsWord(t, "false")) {
                Next();
                o.value = IsWord(t, "true");
                return o;
            }
            if (IsWord(t, "null")) Fail(t.pos, QStringLiteral("'null' can only be tested with 'is null' or 'is not null'"));
            // Keywords cannot serve as bare field names. A field that is really called "in" must
            // be written [in].
            for (const char* kw : {"and", "or", "not", "like", "is", "in"})
                if (IsWord(t, kw)) Fail(t.pos, "expected a field or a value, found " + Describe(t));
            Next();
            o.field = FieldIndex(t.text);
            return o;
        case Tok::Text:
            Next();
            o.value = t.text;
            return o;
        case Tok::Sign:
        case Tok::Integer:
        case Tok::Decimal: {
            QString text;
            if (t.kind == Tok::Sign) {
                // The sign is put before the digits prior to conversion, so -9223372036854775808
                // fits in 64 bits. Its digits alone would overflow.
                text = t.text == "-" ? QStringLiteral("-") : QString();
                Next();
                if (Peek().kind != Tok::Integer && Peek().kind != Tok::Decimal)
                    Fail(Peek().pos, "expected a number after the sign, found " + Describe(Peek()));
            }
            const Token& num = Next();
            text += num.text;
            bool ok = false;
            if (num.kind == Tok::Integer) {
                const qint64 i = text.toLongLong(&ok);
                if (ok) {
                    o.value = i;
                    return o;
                }
            }
            o.value = text.toDouble(&ok);  // decimals, and integers beyond 64 bits
            if (!ok) Fail(num.pos, "invalid number " + text);
            return o;
        }
        default:
            Fail(t.pos, "expected a field or a value, found " + Describe(t));
        }
    }

    // Gives each distinct name one index, ignoring case, and keeps the first spelling. The indices
    // stored in operands are positions in this list, so its order must not change afterwards.
    int FieldIndex(const QString& name) {
        for (qsizetype i = 0; i < fields_.size(); ++i)
            if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
        fields_.push_back(name);
        return int(fields_.size() - 1);
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
    QStringList fields_;
};

}  // namespace

// Evaluates the node against one row of values in the order of the field list. And and Or stop at
// the first child that settles the result.
bool FilterExpr::Node::Eval(const Row& row, bool ci) const {
    switch (kind) {
    case Kind::True: return true;
    case Kind::Or:
        for (const auto& c : children)
            if (c->Eval(row, ci)) return true;
        return false;
    case Kind::And:
        for (const auto& c : children)
            if (!c->Eval(row, ci)) return false;
        return true;
    case Kind::Not: return !children.front()->Eval(row, ci);
    case Kind::Compare: {
        const auto c = Order(ValueOf(lhs, row), ValueOf(rhs, row), ci);
        // No order means false for every operator, so X <> 1 is false for a NULL X just as X = 1
        // is.
        return c && Apply(op, *c);
    }
    case Kind::Like: {
        const QVariant& v = ValueOf(lhs, row);
        const QVariant& p = ValueOf(rhs, row);
        // Tested before the negation below, so a NULL gives false for "not like" as well.
        if (IsNullValue(v) || IsNullValue(p)) return false;
        const QString text = ToText(v);
        bool match;
        if (patternReady) {
            // Text and pattern must be folded alike: the folded pattern goes with folded text, the
            // plain one with the text as it stands.
            match = ci ? MatchLike(foldedPattern, text.toCaseFolded().toUcs4()) : MatchLike(pattern, text.toUcs4());
        } else {
            const QString pt = ToText(p);
            match = ci ? MatchLike(CompileLike(pt.toCaseFolded()), text.toCaseFolded().toUcs4())
                       : MatchLike(CompileLike(pt), text.toUcs4());
        }
        return match != negated;
    }
    case Kind::IsNull: return IsNullValue(ValueOf(lhs, row)) != negated;
    case Kind::In: {
        const QVariant& v = ValueOf(lhs, row);
        // Settled before looking at the list, so a NULL is neither in nor not in it.
        if (IsNullValue(v)) return false;
        for (const Operand& o : list) {
            const auto c = Order(v, ValueOf(o, row), ci);
            if (!c) {
                if (negated) return false;  // "not in" a list with a NULL is never true
                continue;
            }
            // A match ends the search. With X = 2, X in (NULL, 2) skips the NULL and is true,
            // while X not in (1, NULL) passes 1 and is false at the NULL.
            if (*c == 0) return !negated;
        }
        return negated;
    }
    case Kind::Truth: return Truth(ValueOf(lhs, row));
    }
    return false;
}

// These are defaulted here and not in the header because unique_ptr needs the complete Node to
// destroy it, and the header only declares that type.
FilterExpr::FilterExpr() = default;
FilterExpr::~FilterExpr() = default;
FilterExpr::FilterExpr(FilterExpr&&) noexcept = default;
FilterExpr& FilterExpr::operator=(FilterExpr&&) noexcept = default;

FilterExpr FilterExpr::Parse(const QString& text) {
    Parser parser(text);
    FilterExpr expr;
    expr.root_ = parser.ParseAll();
    // Must follow ParseAll, which fills the list while it parses.
    expr.fields_ = parser.TakeFields();
    return expr;
}

// Fetches every field once before evaluating, including those a short-circuit would never look at.
// An unknown field therefore throws on any row, whatever the other conditions give.
bool FilterExpr::Evaluate(const FieldGetter& fieldValue, bool caseInsensitive) const {
    if (!root_) return true;  // a moved-from expression
    Row row;
    row.reserve(fields_.size());
    for (const QString& name : fields_) {
        bool found = false;
        // The getter has to set found to true itself. With an empty getter found stays false, so
        // an expression that uses fields throws, while one made of literals still evaluates.
        QVariant v = fieldValue ? fieldValue(name, &found) : QVariant();
        if (!found) throw FilterError(QStringLiteral("filter expression: unknown field '%1'").arg(name));
        row.push_back(std::move(v));
    }
    return root_->Eval(row, caseInsensitive);
}

// Doubles each quote and adds the outer pair, the reverse of what Tokenize does: it's becomes
// 'it''s'.
QString FilterExpr::Quote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar c : text) {
        if (c == u'\'') out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

// Puts a backslash before each character CompileLike treats specially: 50% becomes 50\%, which
// compiles to three literals. The result is not quoted yet; pass it through Quote() to place it in
// an expression.
QString FilterExpr::LikeEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

}  // namespace db
