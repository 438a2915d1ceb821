// Field: typed reads and writes of one column, and the value conversions every dataset shares.
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/local_date_times.h"
#include "platform/db/row_store.h"

#include <charconv>
#include <cmath>

namespace db {

namespace {

const QDate kDayZero(1899, 12, 30);  // day 0 of date-time numbers (AsFloat of a date)

// Bool counts as a number here, so CompareGeneric finds true equal to 1 and ToInt64 turns it into
// 1.
bool IsIntegral(int typeId) {
    switch (typeId) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloating(int typeId) { return typeId == QMetaType::Double || typeId == QMetaType::Float; }

bool IsTemporal(int typeId) {
    return typeId == QMetaType::QDate || typeId == QMetaType::QDateTime || typeId == QMetaType::QTime;
}

// A number typed by a person or sent by the server: "12.5", "12,5" and "1.234,56" all parse.
QString NormalizeNumberText(const QString& text) {
    QString s = text.trimmed();
    s.remove(' ');
    // The comma decides what a dot means. With one, dots are grouping and must go before the comma
    // becomes a dot: "1.234,56" becomes "1234,56", then "1234.56". Without one, the dot stays the
    // decimal point, so "1.234" is a little over one.
    if (s.contains(',')) {
        s.remove('.');
        s.replace(',', '.');
    }
    return s;
}

double ParseNumber(const QString& text, bool* ok) {
    // Decimals come from the server as plain "-1234.50": read those without QString::toDouble,
    // which is several times slower (locale rules, inf/nan names).
    const qsizetype n = text.size();
    // The limit keeps the copy inside buf. Empty and longer texts, and those with a space or
    // comma, take the slower route at the end, which also has the final say on failure.
    if (n > 0 && n < 40) {
        char buf[40];
        bool plain = true;
        for (qsizetype i = 0; i < n && plain; ++i) {
            const char16_t c = text.at(i).unicode();
            plain = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
            // The cast may mangle a character outside ASCII, but such a character has just cleared
            // plain, which ends the loop and leaves buf unread.
            buf[i] = static_cast<char>(c);
        }
        if (plain) {
            // from_chars does not accept a leading plus, so it is skipped.
            const char* begin = buf[0] == '+' ? buf + 1 : buf;
            double v = 0;
            const auto r = std::from_chars(begin, buf + n, v);
            // The whole text has to be consumed: "12-3" passes the character test, but from_chars
            // stops at the minus, and the text goes on to the slower route.
            if (r.ec == std::errc() && r.ptr == buf + n) {
                *ok = true;
                return v;
            }
        }
    }
    return NormalizeNumberText(text).toDouble(ok);
}

// 2.5 gives 2 and 3.5 gives 4.
qint64 RoundToInt(double v) { return static_cast<qint64>(std::nearbyint(v)); }  // ties to even

QDateTime ParseDateTime(const QString& text, bool* ok) {
    // Tried in order, and a format has to match the whole trimmed text. Year-first forms lead;
    // among the others the day comes before the month, so "05-03-2024" is 5 March.
    static const char* const kDateTimeFormats[] = {
        "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm",
        "dd-MM-yyyy hh:mm:ss", "dd-MM-yyyy hh:mm", "d-M-yyyy hh:mm:ss", "d-M-yyyy hh:mm"};
    static const char* const kDateFormats[] = {"yyyy-MM-dd", "dd-MM-yyyy", "d-M-yyyy", "dd/MM/yyyy", "d/M/yyyy"};
    const QString s = text.trimmed();
    *ok = true;
    for (const char* f : kDateTimeFormats) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) return dt;
        // A wall clock that local time skips (the spring gap) is still that wall clock.
        if (dt.date().isValid() && dt.time().isValid()) return LocalDateTimes::OutsideLocalTime(dt.date(), dt.time());
    }
    // Reached only when no format with a time fits; a date alone becomes midnight of that day.
    for (const char* f : kDateFormats) {
        QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    *ok = false;
    return {};
}

QTime FieldParseTime(const QString& text, bool* ok) {
    // The single-h forms admit an hour without its leading zero, such as "9:05".
    static const char* const kFormats[] = {"hh:mm:ss.zzz", "hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"};
    const QString s = text.trimmed();
    *ok = true;
    for (const char* f : kFormats) {
        QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid()) return t;
    }
    *ok = false;
    return {};
}

// [[noreturn]] is relied on by the callers: several cases in CoerceValue end with this call and
// would otherwise run on into the next case.
[[noreturn]] void ThrowConvert(const QVariant& v, const char* what) {
    throw DbError(QStringLiteral("'%1' is not a valid %2").arg(v.toString(), QLatin1String(what)));
}

// NULL and blank text read as 0. CoerceValue has to test for both before calling this, or an
// emptied field would be stored as 0 instead of NULL.
qint64 ToInt64(const QVariant& v) {
    if (v.isNull()) return 0;
    const int t = v.typeId();
    if (t == QMetaType::LongLong) return v.toLongLong();
    if (IsIntegral(t)) return v.toLongLong();
    if (IsFloating(t)) return RoundToInt(v.toDouble());
    if (t == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0;
        bool ok = false;
        // Whole numbers are read exactly first, because a double cannot hold every integer above
        // 2^53: "9007199254740993" would lose its last digit. Only text that fails here goes
        // through ParseNumber and is rounded, so "12,5" gives 12 and "13,5" gives 14.
        qint64 i = s.toLongLong(&ok);
        if (ok) return i;
        double d = ParseNumber(s, &ok);
        if (ok) return RoundToInt(d);
        ThrowConvert(v, "integer value");
    }
    bool ok = false;
    qint64 i = v.toLongLong(&ok);
    if (!ok) ThrowConvert(v, "integer value");
    return i;
}

double ToDouble(const QVariant& v) {
    if (v.isNull()) return 0;
    const int t = v.typeId();
    if (t == QMetaType::Double) return v.toDouble();
    if (IsIntegral(t) || IsFloating(t)) return v.toDouble();
    if (t == QMetaType::QString) {
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) return 0;
        bool ok = false;
        double d = ParseNumber(s, &ok);
        if (!ok) ThrowConvert(v, "floating point value");
        return d;
    }
    if (t == QMetaType::QDate) return static_cast<double>(kDayZero.daysTo(v.toDate()));
    if (t == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Days since kDayZero plus the part of the day, with 86400000 milliseconds to a day: 2
        // January 1900 18:00 is 3 + 0.75 = 3.75.
        return static_cast<double>(kDayZero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    if (t == QMetaType::QTime) return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok) ThrowConvert(v, "floating point value");
    return d;
}

// Only the first character counts, in either case, so "yes" and "Ja" are true. ValueIsTrue comes
// here after the text failed to parse as a number.
bool TextIsTrue(const QString& s) {
    const QString t = s.trimmed();
    if (t.isEmpty()) return false;
    const QChar c = t.at(0).toUpper();
    return c == 'T' || c == 'Y' || c == 'J' || c == '1';
}

QDateTime ToDateTime(const QVariant& v) {
    // NULL and blank text become the "no date" value instead of an error. That suits reading;
    // CoerceValue filters both out earlier, so that they are stored as NULL.
    if (v.isNull()) return NoDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kDayZero, v.toTime());
    case QMetaType::QString: {
        if (v.toString().trimmed().isEmpty()) return NoDateTime();
        bool ok = false;
        QDateTime dt = ParseDateTime(v.toString(), &ok);
        if (!ok) ThrowConvert(v, "date and time");
        return dt;
    }
    default:
        ThrowConvert(v, "date and time");
    }
}

QString TrimDecimalText(QString s) {
    // "12.50" -> "12,5", "3.00" -> "3": a decimal as the lists show it
    const int dot = s.indexOf('.');
    // Only zeros behind a dot are dropped. "100" has no dot and keeps its zeros, while "100.00"
    // loses the dot as well and becomes "100".
    if (dot >= 0) {
        int end = s.size();
        while (end > dot + 1 && s.at(end - 1) == '0') --end;
        if (end == dot + 1) end = dot;
        s.truncate(end);
        s.replace('.', ',');
    }
    return s;
}

// dd-MM-yyyy and hh:mm:ss written directly: QDate::toString parses its format on every call,
// which dominated reading a list with dates as text.
inline void Put2(char16_t*& p, int v) {
    *p++ = static_cast<char16_t>('0' + v / 10);
    *p++ = static_cast<char16_t>('0' + v % 10);
}

// dd-MM-yyyy of a date of the years 1..9999, with " hh:mm:ss" when withTime.
QString DateText(int y, int m, int day, bool withTime, int h, int mi, int sec) {
    // The string starts uninitialized, so the writes below have to fill exactly these lengths: 10
    // for the date, plus 9 for the space and hh:mm:ss.
    QString s(withTime ? 19 : 10, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    Put2(p, day);
    *p++ = '-';
    Put2(p, m);
    *p++ = '-';
    // The year is written as two pairs, 2024 as 20 and 24, which is why it has to stay within four
    // digits.
    Put2(p, y / 100);
    Put2(p, y % 100);
    if (withTime) {
        *p++ = ' ';
        Put2(p, h);
        *p++ = ':';
        Put2(p, mi);
        *p++ = ':';
        Put2(p, sec);
    }
    return s;
}

QString FormatDate(const QDate& d, const QTime* t) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // DateText has room for four year digits only, so other years are left to Qt's slower
    // formatting. A null t means that no time is shown.
    if (y < 1 || y > 9999) {
        return t ? QDateTime(d, *t).toString(u"dd-MM-yyyy hh:mm:ss") : d.toString(u"dd-MM-yyyy");
    }
    return t ? DateText(y, m, day, true, t->hour(), t->minute(), t->second()) : DateText(y, m, day, false, 0, 0, 0);
}

// FormatDate of a stored Date or DateTime cell, from its Julian day and milliseconds without a
// QDate or QTime.
QString StoredDateText(const StoreCell& c) {
    // A DateTime cell packs the Julian day in the upper 32 bits of v and the milliseconds of the
    // day in the lower 32; in a Date cell v is the day itself.
    const bool hasTime = c.tag == StoreCell::DateTime;
    const int ms = hasTime ? static_cast<int>(c.v & 0xffffffff) : 0;
    int y = 0, m = 0, day = 0;
    // When DateParts cannot split the day, the cell is turned into a QDate and QTime after all and
    // FormatDate does the work, with the same rule that midnight is not shown.
    if (!RowStore::DateParts(hasTime ? c.v >> 32 : c.v, &y, &m, &day)) {
        const QTime t = RowStore::TimeOf(c);
        return FormatDate(RowStore::DateOf(c), ms == 0 ? nullptr : &t);
    }
    // 45296789 ms gives 12 hours, 754 minutes % 60 = 34 and 45296 seconds % 60 = 56, so 12:34:56;
    // the milliseconds are dropped. A time of exactly 0 ms leaves just the date.
    return DateText(y, m, day, ms != 0, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
}

// QString::number(v), without its general number formatter.
QString IntText(qint64 v) {
    // Twenty places hold the longest result, the 19 digits of the lowest qint64 and its minus
    // sign. Digits are filled in from the end backwards.
    char16_t buf[20];
    char16_t* p = buf + 20;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
    // as signed would overflow.
    quint64 u = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    do {
        *--p = static_cast<char16_t>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (v < 0) *--p = '-';
    return QString(reinterpret_cast<const QChar*>(p), buf + 20 - p);
}

// TrimDecimalText(RowStore::DecimalString(mantissa, scale)) in one go: "-12.50" is "-12,5".
QString FieldDecimalText(qint64 mantissa, unsigned scale) {
    // Trailing zeros go only while there are decimals left: 1250 with scale 2 becomes 125 with
    // scale 1, but 100 with scale 0 stays 100. Zero with scale 2 ends as plain 0.
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    char16_t digits[24];
    // Digits are collected lowest first, then padded with zeros until there are more than scale of
    // them, so that at least one stands before the comma: -5 with scale 3 becomes "-0,005".
    int count = 0;
    quint64 u = mantissa < 0 ? 0 - static_cast<quint64>(mantissa) : static_cast<quint64>(mantissa);
    do {
        digits[count++] = static_cast<char16_t>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    while (count <= static_cast<int>(scale)) digits[count++] = '0';
    char16_t buf[48];
    int n = 0;
    if (mantissa < 0) buf[n++] = '-';
    // Written highest digit first, with the comma right after the digit at index scale. For 125
    // with scale 1 it follows the 2: "12,5".
    for (int i = count - 1; i >= 0; --i) {
        buf[n++] = digits[i];
        if (i == static_cast<int>(scale) && scale > 0) buf[n++] = ',';
    }
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

// Milliseconds are not shown, and an invalid time gives an empty text. Unlike the time part of a
// date, midnight is written out as 00:00:00.
QString FormatTime(const QTime& t) {
    if (!t.isValid()) return {};
    QString s(8, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    Put2(p, t.hour());
    *p++ = ':';
    Put2(p, t.minute());
    *p++ = ':';
    Put2(p, t.second());
    return s;
}

// Needs nothing but operator<, so it serves numbers, dates, times and byte arrays alike.
template <typename T>
int Cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares by what the values hold, for pairs that CompareValues has no direct case for. Two
// integers are compared as qint64, which keeps large ones exact; a double on either side makes
// both doubles. Pairs with nothing else in common are compared as text.
int CompareGeneric(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    const int ta = a.typeId(), tb = b.typeId();
    if (IsIntegral(ta) && IsIntegral(tb)) return Cmp(a.toLongLong(), b.toLongLong());
    if ((IsIntegral(ta) || IsFloating(ta)) && (IsIntegral(tb) || IsFloating(tb)))
        return Cmp(a.toDouble(), b.toDouble());
    if (IsTemporal(ta) && IsTemporal(tb)) {
        if (ta == QMetaType::QTime && tb == QMetaType::QTime) return Cmp(a.toTime(), b.toTime());
        // With mixed kinds, a date counts as midnight and a bare time as a moment on kDayZero, so
        // 12:00 sorts before any date after 1899.
        return Cmp(ToDateTime(a), ToDateTime(b));
    }
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray) return Cmp(a.toByteArray(), b.toByteArray());
    const int c = QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

QVariant CoerceValue(FieldType type, const QVariant& value, int decimals) {
    // Every type stores NULL as an invalid QVariant, whatever kind of null came in.
    if (value.isNull()) return {};
    const int t = value.typeId();
    const bool emptyText = t == QMetaType::QString && value.toString().trimmed().isEmpty();
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        if (emptyText) return {};
        if (t == QMetaType::LongLong) return value;
        // Kept unsigned, as values above the qint64 maximum have no place in the result of
        // ToInt64.
        if (t == QMetaType::ULongLong) return value;
        return QVariant(static_cast<qlonglong>(ToInt64(value)));
    case FieldType::Boolean:
        if (emptyText) return {};
        if (t == QMetaType::QString) {
            bool ok = false;
            // Numeric text goes first, so "2" is stored as 1 and "0" as 0. Booleans are kept as
            // qlonglong 0 or 1, not as bool, which is also what CompareValues expects.
            qint64 i = value.toString().trimmed().toLongLong(&ok);
            if (ok) return QVariant(static_cast<qlonglong>(i != 0));
            // at(0) relies on the emptyText test above. Writing is stricter than ValueIsTrue: text
            // that is no whole number and starts with none of T, Y, J, F or N throws instead of
            // counting as false.
            const QChar c = value.toString().trimmed().at(0).toUpper();
            if (c == 'T' || c == 'Y' || c == 'J') return QVariant(qlonglong(1));
            if (c == 'F' || c == 'N') return QVariant(qlonglong(0));
            ThrowConvert(value, "boolean value");
        }
        return QVariant(static_cast<qlonglong>(ToInt64(value) != 0));
    case FieldType::Float:
        if (emptyText) return {};
        return QVariant(ToDouble(value));
    case FieldType::Decimal: {
        if (emptyText) return {};
        // Decimals are kept as text with a point. An integer is written without decimals; a double
        // gets the field's fixed number, so 12.5 with decimals 2 is "12.50", or up to 15
        // significant digits when decimals is negative.
        if (IsIntegral(t)) return QVariant(QString::number(value.toLongLong()));
        if (IsFloating(t))
            return QVariant(decimals >= 0 ? QString::number(value.toDouble(), 'f', decimals)
                                          : QString::number(value.toDouble(), 'g', 15));
        const QString s = NormalizeNumberText(value.toString());
        bool ok = false;
        // The double only proves that the text is a number and is then thrown away. The digits
        // themselves are stored, so a long decimal loses nothing: "1.234,56" is kept as "1234.56".
        s.toDouble(&ok);
        if (!ok) ThrowConvert(value, "decimal value");
        return QVariant(s);
    }
    case FieldType::String:
    case FieldType::Memo:
        // emptyText is not tested for text types, so an empty or blank text stays as it is and
        // does not become NULL.
        if (t == QMetaType::QString) return value;
        if (t == QMetaType::QByteArray) return QVariant(QString::fromUtf8(value.toByteArray()));
        return QVariant(value.toString());
    case FieldType::Date:
        if (emptyText) return {};
        if (t == QMetaType::QDate) return value;
        if (t == QMetaType::QDateTime) return QVariant(value.toDateTime().date());
        if (t == QMetaType::QString) {
            bool ok = false;
            QDateTime dt = ParseDateTime(value.toString(), &ok);
            if (!ok) ThrowConvert(value, "date");
            return QVariant(dt.date());
        }
        ThrowConvert(value, "date");
    case FieldType::DateTime:
        if (emptyText) return {};
        if (t == QMetaType::QDateTime) return value;
        // A date gets midnight, and a bare time lands on kDayZero.
        return QVariant(ToDateTime(value));
    case FieldType::Time:
        if (emptyText) return {};
        if (t == QMetaType::QTime) return value;
        if (t == QMetaType::QDateTime) return QVariant(value.toDateTime().time());
        if (t == QMetaType::QString) {
            bool ok = false;
            QTime tm = FieldParseTime(value.toString(), &ok);
            if (!ok) ThrowConvert(value, "time");
            return QVariant(tm);
        }
        ThrowConvert(value, "time");
    case FieldType::Blob:
        if (t == QMetaType::QByteArray) return value;
        // Text goes into a blob as UTF-8, the encoding FormatValue uses to show bytes and AsBytes
        // uses to read text.
        if (t == QMetaType::QString) return QVariant(value.toString().toUtf8());
        return QVariant(value.toByteArray());
    case FieldType::Unknown:
        break;
    }
    return value;
}

int CompareValues(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive) {
    const bool an = a.isNull(), bn = b.isNull();
    // NULL sorts before every value and equals another NULL.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    // The direct cases need both cells in the form CoerceValue gives them. A pair in any other
    // form leaves the switch and is compared by CompareGeneric.
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return Cmp(a.toLongLong(), b.toLongLong());
        break;
    case FieldType::Float:
    case FieldType::Decimal: {
        bool oka = false, okb = false;
        // Decimal texts have to be compared as numbers: as text "10.00" would sort before "9.50",
        // and "1.5" would differ from "1.50". If either side does not parse, CompareGeneric
        // decides.
        const double da = a.typeId() == QMetaType::QString ? ParseNumber(a.toString(), &oka) : a.toDouble(&oka);
        const double db_ = b.typeId() == QMetaType::QString ? ParseNumber(b.toString(), &okb) : b.toDouble(&okb);
        if (oka && okb) return Cmp(da, db_);
        break;
    }
    case FieldType::Date:
        if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) return Cmp(a.toDate(), b.toDate());
        break;
    case FieldType::DateTime:
        if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
            return Cmp(a.toDateTime(), b.toDateTime());
        break;
    case FieldType::String:
    case FieldType::Memo:
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
            // Reads the strings in place, without copying them, which matters when sorting. The
            // cast is valid only because both type ids were checked just above.
            const int c = QString::compare(*static_cast<const QString*>(a.constData()),
                                           *static_cast<const QString*>(b.constData()),
                                           caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        break;
    default:
        break;
    }
    return CompareGeneric(a, b, caseInsensitive);
}

QString FormatValue(FieldType type, const QVariant& v) {
    if (v.isNull()) return {};
    const int t = v.typeId();
    // The type of the value itself goes first. The field's type matters further down, for a
    // boolean held as 0 or 1 and a decimal held as text, which the value alone does not reveal.
    switch (t) {
    case QMetaType::QDate: {
        const QDate d = *static_cast<const QDate*>(v.constData());
        return d.isValid() ? FormatDate(d, nullptr) : QString();
    }
    case QMetaType::QDateTime: {
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        if (!dt.isValid()) return {};
        const QTime t = dt.time();
        // Midnight is taken to mean a date without a time, so only the date is shown;
        // StoredDateText follows the same rule.
        return FormatDate(dt.date(), t == QTime(0, 0) ? nullptr : &t);
    }
    case QMetaType::QTime:
        return FormatTime(*static_cast<const QTime*>(v.constData()));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide the binary remainder of a double: 0.1 + 0.2 shows as "0,3".
        return QString::number(v.toDouble(), 'g', 15).replace('.', ',');
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        break;
    }
    if (type == FieldType::Boolean && IsIntegral(t))
        return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (type == FieldType::Decimal && t == QMetaType::QString) return TrimDecimalText(v.toString());
    if (t == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// ---------------------------------------------------------------------------------------------

Field::Field(Dataset* dataset, int index, const QString& name, FieldType type, int size)
    : dataset_(dataset), index_(index), name_(name), type_(type), size_(size) {}

void Field::SetOrigin(const ColumnInfo& c) {
    originTable_ = c.orgTable;
    originColumn_ = c.orgName;
    tableAlias_ = c.table;
    primaryKey_ = c.primaryKey;
    autoIncrement_ = c.autoIncrement;
    required_ = c.notNull;
    size_ = c.length;
    // Only Decimal and Float have a number of decimals; the others get -1, which is also the
    // default that CoerceValue takes as "not fixed".
    decimals_ = c.type == FieldType::Decimal || c.type == FieldType::Float ? c.decimals : -1;
}

const QVariant& Field::Value() const { return dataset_->ReadCell(index_); }

// A walk reads each field of each row, often twice (IsNull, then the value): the browsed row's
// cell is found here; every other case goes to ReadStoreCell.
inline const StoreCell* Field::StoredCell() const {
    // A null pointer means that the value has to come from Value(); a NULL in the data is a cell
    // with the tag Null. The direct route is for plain browsing only: while editing, or with ctx_
    // or ctxRow_ set, ReadStoreCell decides.
    const Dataset& ds = *dataset_;
    if (!ds.ctx_ && ds.ctxRow_ < 0 && !ds.InEditMode() && ds.cur_ >= 0) {
        const RowStore& store = *ds.store_;
        if (index_ < store.Width()) {
            // cur_ is a position in the view, and view_ translates it to the row in the store;
            // using cur_ on the store directly would read the wrong row once the two orders
            // differ.
            const StoreCell& c = store.Cell(ds.view_[static_cast<size_t>(ds.cur_)], index_);
            return c.tag == StoreCell::Variant ? nullptr : &c;
        }
    }
    return ds.ReadStoreCell(index_);
}

// Reads of stored cells go to the cell itself; edit buffers, calculation rows and values kept as
// QVariant go through Value().

bool Field::IsNull() const {
    if (const StoreCell* c = StoredCell()) return c->tag == StoreCell::Null;
    return Value().isNull();
}

QString Field::AsString() const {
    if (const StoreCell* c = StoredCell()) {
        // A cell is turned into text directly only where its tag alone settles the form. A break
        // hands over to FormatValue, as for an Int in a Boolean field, which reads "True" or
        // "False", and a Text in a Decimal field, which needs its zeros trimmed and a comma.
        switch (c->tag) {
        case StoreCell::Null: return {};
        case StoreCell::Text:
            if (type_ != FieldType::Decimal) return dataset_->store_->TextString(*c);
            break;
        case StoreCell::Int:
            if (type_ != FieldType::Boolean) return IntText(c->v);
            break;
        case StoreCell::Decimal:
            if (type_ == FieldType::Decimal) return FieldDecimalText(c->v, c->aux);
            break;
        case StoreCell::Date:
        case StoreCell::DateTime: return StoredDateText(*c);
        default: break;
        }
    }
    const QVariant& v = Value();
    if (v.typeId() == QMetaType::QString && type_ != FieldType::Decimal)
        return *static_cast<const QString*>(v.constData());
    return FormatValue(type_, v);
}

int Field::AsInteger() const { return static_cast<int>(AsLargeInt()); }

qint64 Field::AsLargeInt() const {
    if (const StoreCell* c = StoredCell()) {
        if (c->tag == StoreCell::Int) return c->v;
        if (c->tag == StoreCell::Null) return 0;
    }
    const QVariant& v = Value();
    if (v.typeId() == QMetaType::LongLong) return *static_cast<const qlonglong*>(v.constData());
    // The conversion does not know the field, so its name is added here: "'abc' is not a valid
    // integer value for field 'Qty'". AsFloat, AsDate and AsDateTime do the same.
    try {
        return ToInt64(v);
    } catch (const DbError& e) {
        throw DbError(e.Message() + QStringLiteral(" for field '%1'").arg(name_));
    }
}

double Field::AsFloat() const {
    if (const StoreCell* c = StoredCell()) {
        double d = 0;
        switch (c->tag) {
        case StoreCell::Null: return 0;
        case StoreCell::Double: return RowStore::DoubleOf(*c);
        case StoreCell::Int: return static_cast<double>(c->v);
        case StoreCell::Decimal:
            if (RowStore::DecimalDouble(c->v, c->aux, &d)) return d;
            break;
        default: break;
        }
    }
    const QVariant& v = Value();
    if (v.typeId() == QMetaType::Double) return *static_cast<const double*>(v.constData());
    try {
        return ToDouble(v);
    } catch (const DbError& e) {
        throw DbError(e.Message() + QStringLiteral(" for field '%1'").arg(name_));
    }
}

bool Field::AsBoolean() const { return ValueIsTrue(Value()); }

bool ValueIsTrue(const QVariant& v) {
    if (v.isNull()) return false;
    const int t = v.typeId();
    if (IsIntegral(t)) return v.toLongLong() != 0;
    if (IsFloating(t)) return v.toDouble() != 0;
    if (t == QMetaType::QString) {
        bool ok = false;
        // A number in text form goes before the first letter, so "0,5" is true and "0" is false.
        // Blank text fails to parse, and TextIsTrue makes it false.
        const double d = ParseNumber(v.toString(), &ok);
        if (ok) return d != 0;
        return TextIsTrue(v.toString());
    }
    return v.toBool();
}

QDate Field::AsDate() const {
    if (const StoreCell* c = StoredCell()) {
        // The time of a DateTime cell is dropped.
        if (c->tag == StoreCell::Date || c->tag == StoreCell::DateTime) return RowStore::DateOf(*c);
        if (c->tag == StoreCell::Null) return NoDate();
    }
    const QVariant& v = Value();
    if (v.typeId() == QMetaType::QDate) return *static_cast<const QDate*>(v.constData());
    if (v.isNull()) return NoDate();
    try {
        return ToDateTime(v).date();
    } catch (const DbError& e) {
        throw DbError(e.Message() + QStringLiteral(" for field '%1'").arg(name_));
    }
}

QDateTime Field::AsDateTime() const {
    if (const StoreCell* c = StoredCell()) {
        if (c->tag == StoreCell::DateTime) return RowStore::DateTimeOf(*c);
        if (c->tag == StoreCell::Date) return QDateTime(RowStore::DateOf(*c), QTime(0, 0));
        if (c->tag == StoreCell::Null) return NoDateTime();
    }
    const QVariant& v = Value();
    if (v.typeId() == QMetaType::QDateTime) return *static_cast<const QDateTime*>(v.constData());
    try {
        return ToDateTime(v);
    } catch (const DbError& e) {
        throw DbError(e.Message() + QStringLiteral(" for field '%1'").arg(name_));
    }
}

QTime Field::AsTime() const {
    const QVariant& v = Value();
    if (v.isNull()) return QTime(0, 0);
    switch (v.typeId()) {
    case QMetaType::QTime: return v.toTime();
    case QMetaType::QDateTime: return v.toDateTime().time();
    case QMetaType::QDate: return QTime(0, 0);
    case QMetaType::QString: {
        bool ok = false;
        QTime t = FieldParseTime(v.toString(), &ok);
        if (ok) return t;
        // Blank text matches no format, so it is recognised only after parsing failed; it reads as
        // midnight, like NULL.
        if (v.toString().trimmed().isEmpty()) return QTime(0, 0);
        throw DbError(QStringLiteral("'%1' is not a valid time for field '%2'").arg(v.toString(), name_));
    }
    default:
        throw DbError(QStringLiteral("'%1' is not a valid time for field '%2'").arg(v.toString(), name_));
    }
}

QByteArray Field::AsBytes() const {
    const QVariant& v = Value();
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

// The typed setters in the class all come through here with the value as given; Field itself
// converts nothing on the way.
void Field::SetValue(const QVariant& value) { dataset_->WriteCell(index_, value); }

bool Field::StoredDecimal(qint64* mantissa, int* scale) const {
    if (type_ != FieldType::Decimal) return false;
    const StoreCell* c = StoredCell();
    // On false the two outputs are left untouched, so a caller may use them only after true. The
    // scale is the stored one, with trailing zeros still counted.
    if (!c || c->tag != StoreCell::Decimal) return false;
    *mantissa = c->v;
    *scale = static_cast<int>(c->aux);
    return true;
}

bool DecimalParts(const Field& field, qint64* mantissa, int* scale) { return field.StoredDecimal(mantissa, scale); }

void Field::Clear() { dataset_->WriteCell(index_, QVariant()); }

}  // namespace db
