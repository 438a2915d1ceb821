// Total: running sums, counts and extremes of a report walk, exact for whole and decimal values.
#include "platform/report/total.h"

#include "platform/ui/format.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace report {

namespace {

// The most decimals an exact sum keeps; a value that needs more turns the sum into a double.
constexpr int kMaxScale = 6;

// Ten to the power n, and 1 for n of zero or less. Up to n = 18 the result fits in a qint64, so
// callers must stay within that.
qint64 Pow10(int n) {
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// "-12.345" as 12345 with scale 3; false when the text is no plain decimal or too precise.
bool ParseExact(QStringView t, qint64* mantissa, int* scale) {
    t = t.trimmed();
    if (t.isEmpty()) return false;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        i = 1;
    }
    qint64 m = 0;
    // -1 means that no decimal point was seen yet; from the point on it counts the decimals. A
    // second point therefore falls through to the digit test and is refused.
    int s = -1;
    bool digits = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == '.' && s < 0) {
            s = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        // Checked before multiplying, with room for the largest digit, so m * 10 + 9 cannot
        // overflow.
        if (m > (std::numeric_limits<qint64>::max() - 9) / 10) return false;
        m = m * 10 + (c - '0');
        digits = true;
        if (s >= 0) ++s;
    }
    if (!digits) return false;
    if (s < 0) s = 0;
    // Trailing zeros of DECIMAL(12,4) texts do not count against the precision.
    while (s > kMaxScale && m % 10 == 0) {
        m /= 10;
        --s;
    }
    // "1.50000000" was brought back to scale 6 above and passes, but "1.2345678" ends in a digit
    // that matters and is refused.
    if (s > kMaxScale) return false;
    *mantissa = negative ? -m : m;
    *scale = s;
    return true;
}

// Brings a value to a larger scale, so 15 at scale 1 becomes 1500 at scale 3. Needs to >= from;
// returns false when the product would not fit.
bool Rescale(qint64 value, int from, int to, qint64* out) {
    const qint64 f = Pow10(to - from);
    if (value != 0 && std::llabs(value) > std::numeric_limits<qint64>::max() / f) return false;
    *out = value * f;
    return true;
}

QString DecimalText(qint64 mantissa, int scale) {
    if (scale == 0) return QString::number(mantissa);
    const bool negative = mantissa < 0;
    // Padding to scale + 1 digits guarantees one before the point: -5 at scale 2 becomes "005" and
    // then "-0.05".
    QString digits = QString::number(negative ? -mantissa : mantissa).rightJustified(scale + 1, QLatin1Char('0'));
    digits.insert(digits.size() - scale, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

double ToDouble(const QVariant& v) { return v.toDouble(); }

bool IsTemporal(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

bool IsNumber(const QVariant& v, bool decimalText) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    case QMetaType::QString: return decimalText;
    default: return false;
    }
}

// Less-than for Min/Max: numbers by value, dates by time, text as text.
bool Less(const QVariant& a, const QVariant& b, bool decimalText) {
    // Decimal texts compare by value here, so "9.5" is less than "10.25"; compared as text it
    // would be the other way round.
    if (IsNumber(a, decimalText) && IsNumber(b, decimalText)) return ToDouble(a) < ToDouble(b);
    if (IsTemporal(a) && IsTemporal(b)) {
        if (a.typeId() == QMetaType::QTime) return a.toTime() < b.toTime();
        return a.toDateTime() < b.toDateTime();
    }
    return a.toString() < b.toString();
}

}  // namespace

Total::Total(TotalKind kind, const QString& field, const QString& name) : kind_(kind), field_(field), name_(name) {}

Total::Total(TotalKind kind, ValueFunction value, const QString& name)
    : kind_(kind), function_(std::move(value)), name_(name) {}

void Total::Reset() {
    count_ = 0;
    exact_ = true;
    exactSum_ = 0;
    scale_ = 0;
    floatSum_ = 0;
    extreme_ = QVariant();
    extremeIsDecimal_ = false;
}

void Total::Add(const QVariant& value, bool decimalText) {
    // Nulls leave before the count, so an average divides by the number of real values only.
    if (!value.isValid() || value.isNull()) return;
    ++count_;
    switch (kind_) {
    case TotalKind::Count: return;
    case TotalKind::Min:
    case TotalKind::Max: {
        if (extreme_.isNull()) {
            extreme_ = value;
            extremeIsDecimal_ = decimalText;
            return;
        }
        // One decimal text among the two is enough to compare both as numbers. The tests are
        // strict, so on a tie the value seen first stays.
        const bool less = Less(value, extreme_, decimalText || extremeIsDecimal_);
        const bool greater = Less(extreme_, value, decimalText || extremeIsDecimal_);
        if ((kind_ == TotalKind::Min && less) || (kind_ == TotalKind::Max && greater)) {
            extreme_ = value;
            extremeIsDecimal_ = decimalText;
        }
        return;
    }
    case TotalKind::Sum:
    case TotalKind::Average: break;
    }
    qint64 m = 0;
    int s = 0;
    bool ok = false;
    // Doubles and other types not listed leave ok false; they go into the floating sum and end the
    // exact one.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        m = value.toLongLong();
        ok = true;
        break;
    case QMetaType::QString:
        ok = decimalText && ParseExact(*static_cast<const QString*>(value.constData()), &m, &s);
        break;
    default: break;
    }
    // The double of an exact value below 2^53 is its correctly rounded quotient: no text to read.
    constexpr qint64 kExactDouble = qint64(1) << 53;
    if (ok && m > -kExactDouble && m < kExactDouble)
        floatSum_ += s == 0 ? static_cast<double>(m) : static_cast<double>(m) / static_cast<double>(Pow10(s));
    else
        floatSum_ += value.toDouble();
    // floatSum_ has taken in the value either way, so it is complete when the exact sum has to be
    // given up. After that exact_ stays false until Reset.
    if (ok) AddExact(m, s);
    else exact_ = false;
}

void Total::AddDecimal(qint64 mantissa, int scale) {
    ++count_;
    switch (kind_) {
    case TotalKind::Count: return;
    case TotalKind::Min:
    case TotalKind::Max: {
        // Extremes keep the value as a decimal text, as Add does.
        --count_;
        // Add counts the value itself, which is why the count was taken back above.
        Add(QVariant(DecimalText(mantissa, scale)), true);
        return;
    }
    case TotalKind::Sum:
    case TotalKind::Average: break;
    }
    constexpr qint64 kExactDouble = qint64(1) << 53;
    if (mantissa > -kExactDouble && mantissa < kExactDouble && scale >= 0 && scale <= 18)
        floatSum_ += static_cast<double>(mantissa) / static_cast<double>(Pow10(scale));
    else
        floatSum_ += DecimalText(mantissa, scale).toDouble();
    // Trailing zeros beyond the kept precision do not count against it.
    while (scale > kMaxScale && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    // 1200000000 at scale 9 was reduced to 1200000 at scale 6 and still adds exactly. A negative
    // scale does not.
    if (scale < 0 || scale > kMaxScale) exact_ = false;
    else AddExact(mantissa, scale);
}

void Total::AddExact(qint64 m, int s) {
    if (!exact_) return;
    // Both sides go to the finer scale: 1.5 plus 2.25 is 150 + 225 = 375 at scale 2. The scale
    // only grows until the next Reset.
    const int scale = std::max(scale_, s);
    qint64 a = 0;
    qint64 b = 0;
    bool ok = Rescale(exactSum_, scale_, scale, &a) && Rescale(m, s, scale, &b);
    // Tested before adding, because overflow of a signed integer is undefined behaviour.
    if (ok && ((b > 0 && a > std::numeric_limits<qint64>::max() - b) || (b < 0 && a < std::numeric_limits<qint64>::min() - b)))
        ok = false;
    if (ok) {
        exactSum_ = a + b;
        scale_ = scale;
    } else {
        exact_ = false;
    }
}

QVariant Total::Value() const {
    switch (kind_) {
    case TotalKind::Count: return QVariant(count_);
    case TotalKind::Min:
    case TotalKind::Max: return extreme_;
    // Uses the floating sum even when the exact one holds; without values it returns null instead
    // of dividing by zero.
    case TotalKind::Average: return count_ == 0 ? QVariant() : QVariant(floatSum_ / static_cast<double>(count_));
    case TotalKind::Sum:
        // Without values the sum is a whole 0, not null. Decimals keep their scale, so 2.50 plus
        // 1.50 gives "4.00".
        if (!exact_) return QVariant(floatSum_);
        if (scale_ == 0) return QVariant(exactSum_);
        return QVariant(DecimalText(exactSum_, scale_));
    }
    return {};
}

bool Total::IsDecimalText() const {
    if (kind_ == TotalKind::Sum) return exact_ && scale_ > 0;
    if (kind_ == TotalKind::Min || kind_ == TotalKind::Max) return extremeIsDecimal_;
    return false;
}

double Total::AsFloat() const { return Value().toDouble(); }

QString Total::Format(const QString& format) const {
    const QVariant v = Value();
    if (v.isNull()) return {};
    // Without a mask a decimal text gets one with ten optional decimals, more than the six an
    // exact sum can have.
    if (format.isEmpty() && IsDecimalText()) return ui::FormatDecimal(QStringLiteral("0.##########"), v.toString());
    return ui::FormatValue(v, format, IsDecimalText());
}

}  // namespace report
