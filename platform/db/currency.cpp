// Currency: exact fixed-point arithmetic with one rounding step per product or quotient.
#include "platform/db/currency.h"

#include <charconv>
#include <cmath>

namespace db {

namespace {

// The 128-bit intermediates of exact products; __extension__ keeps -Wpedantic quiet about them.
__extension__ typedef __int128 i128;
// Magnitudes are worked on unsigned, so rounding only has to decide whether to add one; the sign
// is put back at the end.
__extension__ typedef unsigned __int128 u128;

// The range Fit and FromParts check against. It is lopsided: kMin has no positive counterpart,
// which is why Abs and the unary minus test for it.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// Four or more decimals need no rounding; below -14 every amount rounds to 0 or overflows.
constexpr int kMinDecimals = -14;

// Zero or a negative n gives 1. The largest power asked for here is 10^18, from StepFor.
i128 Pow10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Throws, so callers such as Fit need no way to go on after a failed range check.
[[noreturn]] void Overflow(const char* what) {
    throw CurrencyError(QStringLiteral("Currency overflow in %1").arg(QLatin1String(what)));
}

// Whether the magnitude of a cut result goes up by one. cmpHalf compares the dropped remainder
// with one half of the unit: -1 below, 0 equal, 1 above; hasRest is false for an exact result.
bool RoundsUp(u128 magnitude, int cmpHalf, bool hasRest, bool negative, RoundingMode mode) {
    // An exact result stays as it is in every mode; without this, Ceiling would raise an exact
    // positive value by one unit.
    if (!hasRest) return false;
    switch (mode) {
    // On a tie only an odd magnitude goes up, so 2.5 units become 2 and 3.5 units become 4.
    case RoundingMode::HalfEven: return cmpHalf > 0 || (cmpHalf == 0 && (magnitude & 1) != 0);
    case RoundingMode::HalfAwayFromZero: return cmpHalf >= 0;
    case RoundingMode::TowardZero: return false;
    // The magnitude of a negative value has to grow to go down: -1.2 units become -2, while 1.2
    // units are cut to 1. Ceiling mirrors this.
    case RoundingMode::Floor: return negative;
    case RoundingMode::Ceiling: return !negative;
    }
    return false;
}

// n / d rounded once with mode; |n| and |d| stay well below 2^126 for every caller.
i128 DivRound(i128 n, i128 d, RoundingMode mode) {
    // RawQuotient passes d times a step of at least 1, so a zero here means that the caller's own
    // divisor was zero.
    if (d == 0) throw CurrencyError(QStringLiteral("Currency division by zero"));
    const bool negative = (n < 0) != (d < 0);
    const u128 un = n < 0 ? static_cast<u128>(-n) : static_cast<u128>(n);
    const u128 ud = d < 0 ? static_cast<u128>(-d) : static_cast<u128>(d);
    u128 q = un / ud;
    const u128 r = un % ud;
    const u128 other = ud - r;  // the distance to the next multiple
    // Compares the remainder with what is missing to the next multiple, which settles the half
    // without doubling r. For 25000 / 10000 r and other are both 5000, a tie; q is 2, so HalfEven
    // stays at 2.
    const int cmpHalf = r < other ? -1 : (r == other ? 0 : 1);
    if (RoundsUp(q, cmpHalf, r != 0, negative, mode)) ++q;
    return negative ? -static_cast<i128>(q) : static_cast<i128>(q);
}

// The check comes before the cast, which would otherwise cut a 128-bit value to 64 bits without
// notice.
qint64 Fit(i128 v, const char* what) {
    if (v > kMax || v < kMin) Overflow(what);
    return static_cast<qint64>(v);
}

// The unit, in raw steps, of a result rounded to `decimals` decimals.
i128 StepFor(int decimals) {
    if (decimals >= Currency::Decimals) return 1;
    // Keeps the power at 10^18 at most, so that d * step in RawQuotient stays within 128 bits.
    if (decimals < kMinDecimals) decimals = kMinDecimals;
    // Two decimals give 100 raw steps, which is 0.01; -2 gives 1000000 raw steps, which is 100.
    return Pow10(Currency::Decimals - decimals);
}

// n / d, where n / d is the raw result, rounded to `decimals` decimals.
qint64 RawQuotient(i128 n, i128 d, int decimals, RoundingMode mode, const char* what) {
    // The step goes into the divisor, so there is a single rounding. Rounding to four decimals
    // first could tip a value: 0.01496 would become 0.0150 and then 0.02, while the direct way
    // gives 0.01. Example: 1 / 3 to two decimals is 10^8 / (30000 * 100) = 33.3, cut to 33, times
    // 100 is raw 3300, or 0.33.
    const i128 step = StepFor(decimals);
    return Fit(DivRound(n, d * step, mode) * step, what);
}

// Decimal text split into its parts; digits only, the sign apart.
struct DecimalText {
    bool negative = false;
    // Group separators are already gone, leading zeros are not. Empty for text such as ".5".
    QString whole;
    // May be longer than four digits; FromParts rounds the surplus.
    QString fraction;
};

// Accepts ASCII digits only, which FromParts relies on when it subtracts '0'. Empty text passes,
// so a caller that needs a digit must test for that itself.
bool AllDigits(QStringView s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Digits grouped in threes by `sep`: "1.234.567" gives "1234567"; nullopt when badly grouped.
std::optional<QString> Ungroup(QStringView s, QChar sep) {
    if (!s.contains(sep)) return AllDigits(s) ? std::optional<QString>(s.toString()) : std::nullopt;
    const QList<QStringView> groups = s.split(sep);
    QString out;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        // "12.34.567" fails on its second group and ".234.567" on its empty first one.
        const bool sizeOk = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
        if (!sizeOk || !AllDigits(g)) return std::nullopt;
        out += g;
    }
    return out;
}

// Settles which of '.' and ',' is the decimal separator, then checks both sides of it. For
// "-1.234,56" the sign comes off, the comma comes last and so is the decimal separator, "1.234" is
// ungrouped to "1234" and the fraction is "56".
std::optional<DecimalText> Split(QStringView text) {
    QStringView s = text.trimmed();
    DecimalText d;
    // Takes off one sign only; in "+-5" or "- 5" the next character is no digit, so the text is
    // refused below.
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
        d.negative = s[0] == u'-';
        s = s.mid(1);
    }
    if (s.isEmpty()) return std::nullopt;
    const qsizetype dots = s.count(u'.');
    const qsizetype commas = s.count(u',');
    QChar dec;    // decimal separator, null when none
    QChar group;  // thousands separator, null when none
    if (dots > 0 && commas > 0) {
        dec = s.lastIndexOf(u'.') > s.lastIndexOf(u',') ? u'.' : u',';
        group = dec == u'.' ? u',' : u'.';
    } else if (dots == 1) {
        // "1.234" is therefore 1.234 here, not 1234; ReadTypedNumber catches that doubtful form
        // before it calls Split.
        dec = u'.';
    } else if (commas == 1) {
        dec = u',';
    } else if (dots > 1) {
        group = u'.';
    } else if (commas > 1) {
        group = u',';
    }
    QStringView whole = s;
    if (!dec.isNull()) {
        const qsizetype at = s.indexOf(dec);
        if (at >= 0) {
            // A decimal separator may occur once: "1,234.5.6" is refused.
            if (s.indexOf(dec, at + 1) >= 0) return std::nullopt;
            whole = s.left(at);
            const QStringView fraction = s.mid(at + 1);
            if (fraction.isEmpty() || !AllDigits(fraction)) return std::nullopt;  // "12," is unfinished
            d.fraction = fraction.toString();
        }
    }
    if (!whole.isEmpty()) {
        const std::optional<QString> digits = group.isNull()
                                                  ? (AllDigits(whole) ? std::optional<QString>(whole.toString())
                                                                      : std::nullopt)
                                                  : Ungroup(whole, group);
        if (!digits) return std::nullopt;
        d.whole = *digits;
    }
    if (d.whole.isEmpty() && d.fraction.isEmpty()) return std::nullopt;
    return d;
}

// Builds the raw value as one integer from the whole digits and the first four fraction digits;
// the digits after those only decide the rounding. "12.34565" gives 123456 and a tie, which
// HalfEven leaves at 12.3456, while "12.345651" lies above the half and gives 12.3457.
Currency FromParts(const DecimalText& d, RoundingMode mode) {
    // Leading zeros do not count towards the range check.
    qsizetype first = 0;
    while (first < d.whole.size() && d.whole[first] == u'0') ++first;
    // Nineteen whole digits and four decimals fit easily in 128 bits, so the loops below cannot
    // wrap; the exact limit is tested after rounding.
    if (d.whole.size() - first > 19) Overflow("text");
    u128 magnitude = 0;
    for (qsizetype i = first; i < d.whole.size(); ++i) magnitude = magnitude * 10 + (d.whole[i].unicode() - u'0');
    for (int i = 0; i < Currency::Decimals; ++i) {
        // Missing decimals count as zeros: "1.5" becomes 15000.
        const int digit = i < d.fraction.size() ? d.fraction[i].unicode() - u'0' : 0;
        magnitude = magnitude * 10 + digit;
    }
    int cmpHalf = -1;
    bool hasRest = false;
    if (d.fraction.size() > Currency::Decimals) {
        const QStringView rest = QStringView(d.fraction).mid(Currency::Decimals);
        bool tailNonZero = false;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (rest[i] != u'0') tailNonZero = true;
        const int lead = rest[0].unicode() - u'0';
        hasRest = lead != 0 || tailNonZero;
        // The first dropped digit decides, except for a 5, where a later digit other than zero
        // lifts the rest above the half.
        cmpHalf = lead < 5 ? -1 : (lead > 5 || tailNonZero ? 1 : 0);
    }
    if (RoundsUp(magnitude, cmpHalf, hasRest, d.negative, mode)) ++magnitude;
    // The negative side reaches one step further, so the text of Min() can be read back.
    const u128 limit = d.negative ? static_cast<u128>(kMax) + 1 : static_cast<u128>(kMax);
    if (magnitude > limit) Overflow("text");
    const i128 v = d.negative ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude);
    return Currency::FromRaw(static_cast<qint64>(v));
}

// Whole part and four fraction digits of a raw value, without sign.
struct CurrencyDigits {
    // Kept apart because -0.5 has the whole part "0", which cannot carry a sign.
    bool negative;
    QString whole;
    QString fraction;  // exactly four digits
};

CurrencyDigits DigitsOf(qint64 raw) {
    const bool negative = raw < 0;
    // Through unsigned, so the most negative value has a magnitude too.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    const quint64 scale = static_cast<quint64>(Currency::Scale);
    // The fraction is padded to four digits: raw 10005 gives "1" and "0005", where a bare "5"
    // would read as 1.5.
    return {negative, QString::number(magnitude / scale),
            QStringLiteral("%1").arg(magnitude % scale, Currency::Decimals, 10, QLatin1Char('0'))};
}

QString Grouped(const QString& whole, QChar sep) {
    QString out;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes where the number of digits still to come is a multiple of three:
        // "1234567" gets one before the 2 and one before the 5. The test on i keeps it off the
        // front of "123456".
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += whole[i];
    }
    return out;
}

QString Format(Currency value, int decimals, QChar decimalSep, QChar groupSep) {
    const int shown = std::max(decimals, 0);
    // Rounds before the sign is read, so -0.001 at two decimals shows as "0.00" without a minus.
    // Negative decimals round to tens or hundreds and then show no fraction.
    const Currency rounded = value.RoundTo(decimals);
    const CurrencyDigits d = DigitsOf(rounded.Raw());
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += groupSep.isNull() ? d.whole : Grouped(d.whole, groupSep);
    if (shown > 0) {
        out += decimalSep;
        QString fraction = d.fraction.left(std::min(shown, Currency::Decimals));
        if (shown > Currency::Decimals) fraction += QString(shown - Currency::Decimals, QLatin1Char('0'));
        out += fraction;
    }
    return out;
}

}  // namespace

Currency Currency::FromInt(qint64 units) {
    qint64 raw = 0;
    // Fails for anything beyond 922337203685477 whole units either way.
    if (__builtin_mul_overflow(units, Scale, &raw)) Overflow("FromInt");
    return Currency(raw);
}

Currency Currency::FromString(QStringView text, RoundingMode mode) {
    const std::optional<DecimalText> d = Split(text);
    if (!d) throw CurrencyError(QStringLiteral("Not an amount: \"%1\"").arg(text));
    return FromParts(*d, mode);
}

// Turns a CurrencyError into nullopt; since the method is noexcept, an exception of another type
// would end the program.
std::optional<Currency> Currency::TryFromString(QStringView text, RoundingMode mode) noexcept {
    try {
        return FromString(text, mode);
    } catch (const CurrencyError&) {
        return std::nullopt;
    }
}

TypedNumber ReadTypedNumber(QStringView text, QString* plain) {
    const QStringView s = text.trimmed();
    if (s.isEmpty()) return TypedNumber::Empty;
    // Split would take several commas as grouping, so they are refused before it is called.
    if (s.count(u',') > 1) return TypedNumber::NotANumber;
    if (s.count(u'.') == 1 && !s.contains(u',')) {
        QStringView whole = s.left(s.indexOf(u'.'));
        const QStringView fraction = s.mid(s.indexOf(u'.') + 1);
        if (!whole.isEmpty() && (whole[0] == u'-' || whole[0] == u'+')) whole = whole.mid(1);
        // "1.234" and "-12.500" are ambiguous; "0.125", "1234.567" and "1.23" are not, since no
        // one groups thousands that way. This has to come before Split, which would read the point
        // as a decimal one.
        if (fraction.size() == 3 && AllDigits(fraction) && !whole.isEmpty() && whole.size() <= 3 && AllDigits(whole) &&
            whole[0] != u'0')
            return TypedNumber::Ambiguous;
    }
    const std::optional<DecimalText> d = Split(s);
    if (!d) return TypedNumber::NotANumber;
    if (plain) {
        QString whole = d->whole;
        while (whole.size() > 1 && whole[0] == u'0') whole.remove(0, 1);
        *plain = (d->negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                 (d->fraction.isEmpty() ? QString() : QLatin1Char('.') + d->fraction);
    }
    return TypedNumber::Number;
}

// Goes through the plain text, which holds one point at most and no grouping, so FromString reads
// it just as ReadTypedNumber did. An amount out of range also gives nullopt.
std::optional<Currency> Currency::FromTyped(QStringView text, RoundingMode mode) {
    QString plain;
    if (ReadTypedNumber(text, &plain) != TypedNumber::Number) return std::nullopt;
    return TryFromString(plain, mode);
}

Currency Currency::FromDouble(double value) {
    // Well inside the range, so the fixed notation below stays short.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14)
        throw CurrencyError(QStringLiteral("Not an amount: %1").arg(value));
    char buf[1100];
    // Without a precision to_chars writes the shortest text that reads back as the same double. So
    // 0.12345 is rounded as that text, a tie that goes to 0.1234, and not by its binary tail.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) throw CurrencyError(QStringLiteral("Not an amount: %1").arg(value));
    return FromString(QString::fromLatin1(buf, r.ptr - buf), RoundingMode::HalfEven);
}

Currency Currency::Abs() const {
    if (raw_ == kMin) Overflow("Abs");
    return Currency(raw_ < 0 ? -raw_ : raw_);
}

// FromString reads this text back to the same raw value.
QString Currency::ToString() const {
    const CurrencyDigits d = DigitsOf(raw_);
    QString fraction = d.fraction;
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += d.whole;
    if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
    return out;
}

QString Currency::ToString(int decimals) const { return Format(*this, decimals, u'.', QChar()); }

// Decimals outside 0 to 4 are brought to the nearest limit, unlike ToString(int), which takes
// negative and larger numbers as they are.
QString Currency::FormatDutch(int decimals, bool groupThousands) const {
    return Format(*this, std::clamp(decimals, 0, Decimals), u',', groupThousands ? QChar(u'.') : QChar());
}

Currency Currency::RoundTo(int decimals, RoundingMode mode) const {
    if (decimals >= Decimals) return *this;
    const i128 step = StepFor(decimals);
    // 1.2350 to two decimals is 12350 / 100 = 123.5, a tie that goes to 124 and so to 1.24.
    // Rounding up can leave the range: Max() to zero decimals throws.
    return Currency(Fit(DivRound(raw_, step, mode) * step, "RoundTo"));
}

Currency Currency::Mul(Currency factor, int decimals, RoundingMode mode) const {
    // A product of two raw values carries the scale twice; dividing by Scale takes one out: 1.5 x
    // 2 is 15000 * 20000 / 10000 = 30000.
    return Currency(RawQuotient(static_cast<i128>(raw_) * factor.raw_, Scale, decimals, mode, "Mul"));
}

Currency Currency::Div(Currency divisor, int decimals, RoundingMode mode) const {
    // Dividing raw by raw cancels the scale, so it is multiplied in first: 3 / 2 is 30000 * 10000
    // / 20000 = 15000.
    return Currency(RawQuotient(static_cast<i128>(raw_) * Scale, divisor.raw_, decimals, mode, "Div"));
}

Currency Currency::Div(qint64 divisor, int decimals, RoundingMode mode) const {
    // A plain integer divisor has no scale to make up for.
    return Currency(RawQuotient(raw_, divisor, decimals, mode, "Div"));
}

Currency Currency::MulDiv(Currency num, Currency den, int decimals, RoundingMode mode) const {
    // The scales of num and den cancel. Calling Mul and then Div instead would round twice.
    return Currency(RawQuotient(static_cast<i128>(raw_) * num.raw_, den.raw_, decimals, mode, "MulDiv"));
}

Currency Currency::MulDiv(qint64 num, qint64 den, int decimals, RoundingMode mode) const {
    return Currency(RawQuotient(static_cast<i128>(raw_) * num, den, decimals, mode, "MulDiv"));
}

Currency Currency::operator-() const {
    if (raw_ == kMin) Overflow("negation");
    return Currency(-raw_);
}

Currency& Currency::operator+=(Currency other) {
    qint64 sum = 0;
    // raw_ is written only after the check, so a throw leaves the amount as it was; subtraction
    // and multiplication do the same.
    if (__builtin_add_overflow(raw_, other.raw_, &sum)) Overflow("addition");
    raw_ = sum;
    return *this;
}

Currency& Currency::operator-=(Currency other) {
    qint64 difference = 0;
    if (__builtin_sub_overflow(raw_, other.raw_, &difference)) Overflow("subtraction");
    raw_ = difference;
    return *this;
}

Currency& Currency::operator*=(qint64 factor) {
    qint64 product = 0;
    if (__builtin_mul_overflow(raw_, factor, &product)) Overflow("multiplication");
    raw_ = product;
    return *this;
}

}  // namespace db
