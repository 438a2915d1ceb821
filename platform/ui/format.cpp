// Display formats in a fixed Dutch locale: number masks and date masks.
#include "platform/ui/format.h"

#include "platform/db/field.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ui {

// Turns numbers, decimal texts, dates and times into display text by mask. A number first becomes
// a Decimal, a sign plus digit characters; FormatDecimalValue then picks a section of the cached,
// parsed mask, and ApplyMask rounds the digits and writes the text. A date mask is split at its
// first unquoted ";" and then walked letter by letter in FormatDateParts. FormatValue chooses
// between these paths by the type of the variant. The locale and the names are built once on first
// use, while each thread has its own mask cache. Rounding changes the Decimal it is given, so a
// Decimal serves one formatting call.
const QLocale& DutchLocale() {
    static const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
    return locale;
}

namespace {

// Number masks and date masks are formatted in place: the mask of a format is parsed once and
// kept, digits live in fixed buffers, and the text is written straight into the result, so a
// report of many rows does no work per value beyond the value itself.

constexpr int kMaxDigits = 420;  // enough for every double written out in full

bool IsAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }

// An exact decimal: sign, integer digits without leading zeros (none for 0), fraction digits.
struct Decimal {
    bool negative = false;
    int nInt = 0;
    int nFrac = 0;
    // Both buffers start uninitialised; only the first nInt and nFrac characters mean anything.
    char intd[kMaxDigits];
    char frac[kMaxDigits];

    // Looks at the digits and not at the sign, so -0.004 rounded to two decimals counts as zero
    // and loses its minus.
    bool IsZero() const {
        for (int i = 0; i < nInt; ++i)
            if (intd[i] != '0') return false;
        for (int i = 0; i < nFrac; ++i)
            if (frac[i] != '0') return false;
        return true;
    }
};

// "-1234.5650", "+.5", "1.5e3": the digits shifted by the exponent. False for anything else.
template <typename Char>
bool ParseDecimalChars(const Char* p, qsizetype n, Decimal* d) {
    while (n > 0 && (p[0] == ' ' || p[0] == '\t' || p[0] == '\n' || p[0] == '\r')) ++p, --n;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t' || p[n - 1] == '\n' || p[n - 1] == '\r')) --n;
    if (n <= 0) return false;
    qsizetype i = 0;
    // Written before the text is known to be a number, so after a false return the sign may
    // already have changed while the digit counts have not.
    d->negative = false;
    if (p[0] == '-' || p[0] == '+') {
        d->negative = p[0] == '-';
        ++i;
    }
    qsizetype e = i;
    while (e < n && p[e] != 'e' && p[e] != 'E') ++e;
    int exp = 0;
    if (e < n) {
        qsizetype k = e + 1;
        bool negExp = false;
        if (k < n && (p[k] == '-' || p[k] == '+')) negExp = p[k++] == '-';
        // An exponent marker without digits, as in "1e" or "1e-", is refused.
        if (k >= n) return false;
        for (; k < n; ++k) {
            // The limit is tested before the next digit is added, so exp stays at or below 1000009
            // and cannot overflow an int.
            if (!IsAsciiDigit(p[k]) || exp > 100000) return false;
            exp = exp * 10 + (p[k] - '0');
        }
        if (negExp) exp = -exp;
    }
    // Mantissa digits, the point remembered.
    char digits[2 * kMaxDigits];
    int count = 0;
    int point = -1;
    for (qsizetype k = i; k < e; ++k) {
        // Only the first point is taken here; a second one falls through to the digit test and
        // makes the text invalid.
        if (p[k] == '.' && point < 0) {
            point = count;
            continue;
        }
        if (!IsAsciiDigit(p[k]) || count >= 2 * kMaxDigits) return false;
        digits[count++] = static_cast<char>(p[k]);
    }
    // Refuses texts without a digit, such as "-" or ".".
    if (count == 0) return false;
    if (point < 0) point = count;
    // Shift the decimal point by the exponent.
    const qint64 intLen = static_cast<qint64>(point) + exp;
    const qint64 fracLen = static_cast<qint64>(count) - intLen;
    // This check keeps the two copy loops below inside their buffers. Leading zeros count towards
    // the limit, although they are not stored.
    if (intLen > kMaxDigits || fracLen > kMaxDigits) return false;
    int ni = 0;
    for (qint64 k = 0; k < intLen; ++k) {
        // Past the last mantissa digit the exponent asks for zeros.
        const char c = k < count ? digits[k] : '0';
        if (ni == 0 && c == '0') continue;  // leading zeros
        d->intd[ni++] = c;
    }
    int nf = 0;
    // A negative k stands for the zeros between the point and the first mantissa digit.
    for (qint64 k = intLen; k < count; ++k) d->frac[nf++] = k < 0 ? '0' : digits[k];
    d->nInt = ni;
    d->nFrac = nf;
    return true;
}

bool ParseDecimal(QStringView text, Decimal* d) {
    return ParseDecimalChars(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), d);
}

// Rounds to `decimals` fraction digits, half away from zero.
void RoundDecimal(Decimal* d, int decimals) {
    // A shorter fraction is left as it is; ApplyMask adds any zeros the mask demands.
    if (d->nFrac <= decimals) return;
    // The first dropped digit alone decides, since half goes away from zero; the sign plays no
    // part.
    const bool up = d->frac[decimals] >= '5';
    d->nFrac = decimals;
    if (!up) return;
    int i = decimals - 1;
    while (i >= 0 && d->frac[i] == '9') d->frac[i--] = '0';
    if (i >= 0) {
        ++d->frac[i];
        return;
    }
    // The carry has run through the whole fraction and goes on into the integer digits.
    i = d->nInt - 1;
    while (i >= 0 && d->intd[i] == '9') d->intd[i--] = '0';
    if (i >= 0) {
        ++d->intd[i];
        return;
    }
    if (d->nInt >= kMaxDigits) return;
    // Every integer digit was 9, or there was none, so a new leading 1 is needed. 9.995 at two
    // decimals turns 99 into 00 and 9 into 0, then becomes 10.00; 0.5 at no decimals becomes 1.
    std::memmove(d->intd + 1, d->intd, static_cast<size_t>(d->nInt));
    d->intd[0] = '1';
    ++d->nInt;
}

// One parsed section. "#,##0.0#" gives minInt 1, minDec 1, maxDec 2 and thousands true: "0"
// demands a digit, "#" after the point only allows one.
struct NumberMask {
    QString prefix, suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
};

// Literal text of a mask fragment: quotes removed.
QString Literal(QStringView s) {
    QString out;
    // A null quote means outside quotes. Inside, only the same quote character ends the literal,
    // so the other kind is kept as text; an unclosed quote runs to the end.
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

NumberMask ParseMask(QStringView section) {
    NumberMask m;
    // The first and last placeholder positions; what lies before them is the prefix and what lies
    // after them the suffix.
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        // Once a placeholder has been seen, points and commas belong to the number. Before that
        // they count only directly in front of "0" or "#", so the point in "a. 0" stays in the
        // prefix.
        if (c == '0' || c == '#' || ((c == '.' || c == ',') && first >= 0)) {
            if (first < 0) first = i;
            last = i;
        } else if ((c == '.' || c == ',') && first < 0 && i + 1 < section.size() &&
                   (section[i + 1] == '0' || section[i + 1] == '#')) {
            first = i;
            last = i;
        }
    }
    if (first < 0) {
        // A section without placeholders is all literal. Zero has no integer digits, so as a zero
        // section it shows just this text.
        m.prefix = Literal(section);
        return m;
    }
    m.prefix = Literal(section.left(first));
    m.suffix = Literal(section.mid(last + 1));
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == '.') afterPoint = true;
        else if (c == ',') { if (!afterPoint) m.thousands = true; }
        else if (c == '0') { if (afterPoint) { ++m.minDec; ++m.maxDec; } else ++m.minInt; }
        else if (c == '#') { if (afterPoint) ++m.maxDec; }
    }
    return m;
}

// A number format split at ';' outside quotes into its positive, negative and zero sections.
struct NumberFormat {
    // Sections the format lacks keep the default mask; count tells which ones may be used.
    NumberMask sections[3];
    int count = 0;             // sections in the format
    bool negative = false;     // a non-empty negative section
    bool zero = false;         // a non-empty zero section
};

// Where the mask section that begins at from ends: its first ";" outside quotes, or the mask's end.
qsizetype SectionEnd(QStringView format, qsizetype from) {
    QChar quote;
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            return i;
        }
    }
    return format.size();
}

NumberFormat ParseNumberFormat(const QString& format) {
    NumberFormat f;
    for (qsizetype start = 0;;) {
        const qsizetype end = SectionEnd(format, start);
        const QStringView section = QStringView(format).mid(start, end - start);
        // Sections after the third are counted but not parsed.
        if (f.count < 3) f.sections[f.count] = ParseMask(section);
        // An empty section is noted as absent, so "0;" or "0;;" falls back to the first section.
        if (f.count == 1) f.negative = !section.isEmpty();
        if (f.count == 2) f.zero = !section.isEmpty();
        ++f.count;
        // A ";" at the very end still gives end < size, so one more round adds the empty section
        // after it.
        if (end >= format.size()) break;
        start = end + 1;
    }
    return f;
}

// The parsed form of the formats in use, looked up by their text (a handful per program).
const NumberFormat& CachedNumberFormat(const QString& format) {
    struct Entry {
        QString text;
        NumberFormat parsed;
    };
    // Entries are held by pointer, so a returned reference survives growth of the vector. It ends
    // when its entry is replaced, so use it before asking for another format.
    thread_local std::vector<std::unique_ptr<Entry>> cache;
    thread_local size_t next = 0;
    for (const auto& e : cache)
        if (e->text == format) return e->parsed;
    constexpr size_t kEntries = 32;
    auto entry = std::make_unique<Entry>(Entry{format, ParseNumberFormat(format)});
    if (cache.size() < kEntries) {
        cache.push_back(std::move(entry));
        return cache.back()->parsed;
    }
    // With 32 formats stored, slots are replaced in turn, the oldest entry first.
    cache[next] = std::move(entry);
    const NumberFormat& parsed = cache[next]->parsed;
    next = (next + 1) % kEntries;
    return parsed;
}

void AppendLatin1(QString& out, const char* p, int n) {
    for (int i = 0; i < n; ++i) out += QLatin1Char(p[i]);
}

// Writes sign, prefix, grouped integer digits, decimals and suffix. Under "#,##0.0#", 1234.5 gives
// "1.234,5". The Decimal is rounded in place, which is why it is not const.
QString ApplyMask(const NumberMask& m, Decimal& d, bool withSign) {
    RoundDecimal(&d, m.maxDec);
    // Drops trailing zeros the mask does not demand: under "0.0#", 2.50 is written as "2,5".
    int nFrac = d.nFrac;
    while (nFrac > m.minDec && d.frac[nFrac - 1] == '0') --nFrac;
    // Leading zeros needed to reach minInt: 7 under "000" has a pad of 2 and gives "007".
    const int pad = std::max(0, m.minInt - d.nInt);
    const int intLen = pad + d.nInt;
    // Tested after rounding, so -0.004 under "0.00" gives "0,00" without a minus.
    const bool negative = withSign && d.negative && !d.IsZero();
    QString out;
    out.reserve(1 + m.prefix.size() + intLen + intLen / 3 + 1 + std::max(nFrac, m.minDec) + m.suffix.size());
    if (negative) out += QLatin1Char('-');
    out += m.prefix;
    for (int i = 0; i < intLen; ++i) {
        // A point goes before each digit that has a multiple of three digits from itself to the
        // end; with intLen 7 that is at i = 1 and i = 4, as in "1.234.567".
        if (m.thousands && intLen > 3 && i > 0 && (intLen - i) % 3 == 0) out += QLatin1Char('.');
        out += QLatin1Char(i < pad ? '0' : d.intd[i - pad]);
    }
    // No zero is supplied before the comma unless the mask has one: 0.5 under "#.##" gives ",5".
    if (nFrac > 0 || m.minDec > 0) {
        out += QLatin1Char(',');
        AppendLatin1(out, d.frac, nFrac);
        // Fills up to the demanded decimals, so 2.5 under "0.00" gives "2,50".
        for (int i = nFrac; i < m.minDec; ++i) out += QLatin1Char('0');
    }
    out += m.suffix;
    return out;
}

// Chooses the section on the exact value, before rounding. A missing or empty negative or zero
// section falls back to the first, which writes the minus itself.
QString FormatDecimalValue(const QString& format, Decimal& d) {
    const NumberFormat& f = CachedNumberFormat(format);
    if (d.negative && !d.IsZero() && f.count >= 2 && f.negative) {
        // The negative section's own text shows the sign: -5 under "0;(0)" gives "(5)".
        d.negative = false;
        return ApplyMask(f.sections[1], d, false);
    }
    if (d.IsZero() && f.count >= 3 && f.zero) return ApplyMask(f.sections[2], d, false);
    return ApplyMask(f.sections[0], d, true);
}

// Decimal digits of a double: the shortest text that reads back as the same double, so 2.675
// stays 2.675 and rounds to 2,68 as a reader of the number expects.
void FromDouble(double value, Decimal* d) {
    d->negative = false;
    d->nInt = d->nFrac = 0;
    // NaN and the infinities keep the zero set above.
    if (!std::isfinite(value)) return;
    char buf[64];
    // The shortest form may use an exponent, as in "1e+300", which ParseDecimalChars writes out in
    // digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    if (r.ec != std::errc() || !ParseDecimalChars(buf, r.ptr - buf, d)) {
        // A failed parse may already have set the sign, so the zero is restored in full.
        d->negative = false;
        d->nInt = d->nFrac = 0;
    }
}

void FromInteger(qint64 value, Decimal* d) {
    d->negative = value < 0;
    // Negating as unsigned also works for the smallest qint64, whose positive value does not fit
    // the signed type.
    quint64 v = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    char buf[24];
    int n = 0;
    // Digits come out last first and are reversed below. Zero yields none, as Decimal requires.
    while (v > 0) {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    d->nInt = n;
    for (int i = 0; i < n; ++i) d->intd[i] = buf[n - 1 - i];
    d->nFrac = 0;
}

// The form without a mask: no rounding and no grouping, trailing zeros dropped. "1234.5650" gives
// "1234,565".
QString GeneralNumber(const Decimal& d) {
    int nFrac = d.nFrac;
    while (nFrac > 0 && d.frac[nFrac - 1] == '0') --nFrac;
    QString s;
    s.reserve(2 + std::max(d.nInt, 1) + nFrac);
    if (d.negative && !d.IsZero()) s += QLatin1Char('-');
    // Decimal stores no integer digit below 1, so the 0 of "0,5" is written here.
    if (d.nInt == 0) s += QLatin1Char('0');
    else AppendLatin1(s, d.intd, d.nInt);
    if (nFrac > 0) {
        s += QLatin1Char(',');
        AppendLatin1(s, d.frac, nFrac);
    }
    return s;
}

// Dutch day and month names, the short ones as calendars write them: "mrt", "di" (the locale
// data adds a full stop).
struct Names {
    // Indexed as Qt numbers them, Monday 1 to Sunday 7 and January 1 to December 12; index 0 stays
    // an empty string.
    QString longDay[8], shortDay[8], longMonth[13], shortMonth[13];
    Names() {
        const QLocale& nl = DutchLocale();
        auto shortened = [](QString s) {
            if (s.endsWith('.')) s.chop(1);
            return s;
        };
        for (int i = 1; i <= 7; ++i) {
            longDay[i] = nl.dayName(i, QLocale::LongFormat);
            shortDay[i] = shortened(nl.dayName(i, QLocale::ShortFormat));
        }
        for (int i = 1; i <= 12; ++i) {
            longMonth[i] = nl.monthName(i, QLocale::LongFormat);
            shortMonth[i] = shortened(nl.monthName(i, QLocale::ShortFormat));
        }
    }
};

const Names& DutchNames() {
    static const Names names;
    return names;
}

// v written with at least `width` digits.
void AppendNumber(QString& out, int v, int width = 1) {
    char buf[16];
    int n = 0;
    const bool negative = v < 0;
    // Unsigned negation keeps the smallest int from overflowing.
    unsigned u = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    // Runs at least once, so that 0 is written as one digit.
    do {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (negative) out += QLatin1Char('-');
    // The minus is not counted in the width: -5 at width 2 gives "-05".
    for (int i = n; i < width; ++i) out += QLatin1Char('0');
    while (n > 0) out += QLatin1Char(buf[--n]);
}

QString FormatDateParts(const QString& format, const QDate& date, const QTime& time) {
    const Names& names = DutchNames();
    QString out;
    out.reserve(format.size() + 24);
    // Decides whether "m" or "mm" means minutes or month. An hour sets it, any other field clears
    // it, and separators and quoted text leave it alone, so "hh:mm" shows minutes and "dd-mm" the
    // month.
    bool lastWasHour = false;
    const qsizetype n = format.size();
    qsizetype i = 0;
    // Length of the run of one letter from i, in either case, so "DD" and "dd" are the same field.
    auto run = [&](char16_t c) {
        qsizetype k = i;
        while (k < n && (format[k].unicode() | 0x20) == c) ++k;
        return static_cast<int>(k - i);
    };
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    while (i < n) {
        const QChar c = format[i];
        const char16_t u = c.unicode();
        const char16_t lc = (u >= 'A' && u <= 'Z') ? static_cast<char16_t>(u | 0x20) : u;
        if (c == '\'' || c == '"') {
            qsizetype end = format.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the mask; i then passes n and the loop ends.
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == 'd') {
            const int k = run('d');
            if (k == 1) AppendNumber(out, day);
            else if (k == 2) AppendNumber(out, day, 2);
            else if (k == 3) out += names.shortDay[date.dayOfWeek()];
            else out += names.longDay[date.dayOfWeek()];
            i += k;
            lastWasHour = false;
        } else if (lc == 'm') {
            const int k = run('m');
            // Three or more letters give a month name, even right after an hour.
            if (lastWasHour && k <= 2) AppendNumber(out, time.minute(), k);
            else if (k <= 2) AppendNumber(out, month, k);
            else if (k == 3) out += names.shortMonth[month];
            else out += names.longMonth[month];
            i += k;
            lastWasHour = false;
        } else if (lc == 'y') {
            const int k = run('y');
            // "y" and "yy" both give two digits, 2005 as "05"; longer runs give four.
            if (k <= 2) AppendNumber(out, year % 100, 2);
            else AppendNumber(out, year, 4);
            i += k;
            lastWasHour = false;
        } else if (lc == 'h') {
            const int k = run('h');
            AppendNumber(out, time.hour(), k == 1 ? 1 : 2);
            i += k;
            lastWasHour = true;
        } else if (lc == 'n') {
            const int k = run('n');
            AppendNumber(out, time.minute(), k == 1 ? 1 : 2);
            i += k;
            lastWasHour = false;
        } else if (lc == 's') {
            const int k = run('s');
            AppendNumber(out, time.second(), k == 1 ? 1 : 2);
            i += k;
            lastWasHour = false;
        } else if (lc == 'z') {
            const int k = run('z');
            // Shorter runs write the milliseconds without padding: 7 is "7" under "z" and "007"
            // under "zzz".
            AppendNumber(out, time.msec(), k >= 3 ? 3 : 1);
            i += k;
            lastWasHour = false;
        } else if (c == '/') {
            out += QLatin1Char('-');
            ++i;
        } else {
            // Separators keep an hour pending for "hh:mm".
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
    Decimal d;
    FromDouble(value, &d);
    if (format.isEmpty()) return GeneralNumber(d);
    return FormatDecimalValue(format, d);
}

QString FormatDecimal(const QString& format, const QString& decimalText) {
    Decimal d;
    // Text that is not a number is shown unchanged.
    if (!ParseDecimal(decimalText, &d)) return decimalText;
    if (format.isEmpty()) return GeneralNumber(d);
    return FormatDecimalValue(format, d);
}

namespace {

QString FormatDateSections(const QString& format, const QDate& date, const QTime& time) {
    // A date mask's second section is the empty date's text.
    const qsizetype split = SectionEnd(format, 0);
    if (split == format.size()) return FormatDateParts(format, date, time);
    // The time must be midnight too, so 01-01-2000 08:00 is shown as a date. The text after ";" is
    // taken as it stands, quotes included.
    if (date == db::NoDate() && time == QTime(0, 0)) return format.mid(split + 1);
    return FormatDateParts(format.left(split), date, time);
}

}  // namespace

QString FormatDateTime(const QString& format, const QDateTime& value) {
    if (!value.isValid()) return {};
    return FormatDateSections(format, value.date(), value.time());
}

QString FormatDateTime(const QString& format, const QDate& value) {
    if (!value.isValid()) return {};
    // Midnight is filled in, so the empty date is recognised here as well.
    return FormatDateSections(format, value, QTime(0, 0));
}

QString FormatValue(const QVariant& value, const QString& format, bool numericText) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return FormatDateTime(format.isEmpty() ? QStringLiteral("dd-mm-yyyy") : format, value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty()) return FormatDateTime(format, dt);
        // Without a mask, midnight is taken as a date without a time and the time is left out.
        return FormatDateTime(dt.time() == QTime(0, 0) ? QStringLiteral("dd-mm-yyyy")
                                                       : QStringLiteral("dd-mm-yyyy hh:nn:ss"), dt);
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid()) return {};
        // The date only fills the parameter. FormatDateSections is passed by, as it would take
        // midnight on this date for the empty date.
        return FormatDateParts(format.isEmpty() ? QStringLiteral("hh:nn:ss") : format, QDate(2000, 1, 1), t);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatFloat(format, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (format.isEmpty()) return value.toString();
        // Unsigned 64-bit values can exceed qint64, so they go through their decimal text.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) return FormatDecimal(format, value.toString());
        {
            Decimal d;
            FromInteger(value.toLongLong(), &d);
            return FormatDecimalValue(format, d);
        }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QString:
        // Without this mark the text is returned as it is, even if it looks like a number.
        if (numericText) return FormatDecimal(format, value.toString());
        return value.toString();
    default:
        return value.toString();
    }
}

QString DateInText(const QDate& date) {
    if (!date.isValid() || date == db::NoDate()) return QStringLiteral("onbekend");
    // This is Qt's own date format, where months are "MM"; the masks above are not used here.
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace ui
