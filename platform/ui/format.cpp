// Display formats in a fixed Dutch locale: number masks and date masks.
#include "platform/ui/format.h"

#include <QRegularExpression>

#include <cmath>

namespace ui {

const QLocale& DutchLocale() {
    static const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
    return locale;
}

namespace {

// Splits a mask at ';' outside quotes.
QStringList SplitSections(const QString& format) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
            cur += c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Literal text of a mask fragment: quotes removed.
QString Literal(const QString& s) {
    QString out;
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

struct NumberMask {
    QString prefix, suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
};

NumberMask ParseMask(const QString& section) {
    NumberMask m;
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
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
        m.prefix = Literal(section);
        return m;
    }
    m.prefix = Literal(section.left(first));
    m.suffix = Literal(section.mid(last + 1));
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == '.') afterPoint = true;
        else if (c == ',') { if (!afterPoint) m.thousands = true; }
        else if (c == '0') { if (afterPoint) { ++m.minDec; ++m.maxDec; } else ++m.minInt; }
        else if (c == '#') { if (afterPoint) ++m.maxDec; }
    }
    return m;
}

// An exact decimal: sign, integer digits, fraction digits.
struct Decimal {
    bool negative = false;
    QString intDigits;   // no leading zeros, may be empty for 0
    QString fracDigits;
    bool IsZero() const {
        for (QChar c : intDigits) if (c != '0') return false;
        for (QChar c : fracDigits) if (c != '0') return false;
        return true;
    }
};

bool ParseDecimal(const QString& text, Decimal* d) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int i = 0;
    if (t[0] == '-' || t[0] == '+') {
        d->negative = t[0] == '-';
        ++i;
    }
    int exp = 0;
    const int e = t.indexOf(QRegularExpression("[eE]"));
    QString mant = e >= 0 ? t.mid(i, e - i) : t.mid(i);
    if (e >= 0) {
        bool ok = false;
        exp = t.mid(e + 1).toInt(&ok);
        if (!ok) return false;
    }
    const int point = mant.indexOf('.');
    QString ip = point >= 0 ? mant.left(point) : mant;
    QString fp = point >= 0 ? mant.mid(point + 1) : QString();
    if (ip.isEmpty() && fp.isEmpty()) return false;
    for (QChar c : ip + fp) if (!c.isDigit()) return false;
    // Shift the decimal point by the exponent.
    if (exp > 0) {
        while (fp.size() < exp) fp += '0';
        ip += fp.left(exp);
        fp = fp.mid(exp);
    } else if (exp < 0) {
        while (ip.size() < -exp) ip.prepend('0');
        fp.prepend(ip.right(-exp));
        ip.chop(-exp);
    }
    int lead = 0;
    while (lead < ip.size() && ip[lead] == '0') ++lead;
    d->intDigits = ip.mid(lead);
    d->fracDigits = fp;
    return true;
}

// Rounds to `decimals` fraction digits, half away from zero.
void RoundDecimal(Decimal* d, int decimals) {
    if (d->fracDigits.size() <= decimals) return;
    const bool up = d->fracDigits[decimals] >= '5';
    QString digits = d->intDigits + d->fracDigits.left(decimals);
    if (up) {
        int i = digits.size() - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) digits[i] = QChar(digits[i].unicode() + 1);
        else digits.prepend('1');
    }
    const int intLen = digits.size() - decimals;
    d->intDigits = digits.left(intLen);
    d->fracDigits = digits.mid(intLen);
    int lead = 0;
    while (lead < d->intDigits.size() && d->intDigits[lead] == '0') ++lead;
    d->intDigits = d->intDigits.mid(lead);
}

QString ApplyMask(const NumberMask& m, Decimal d, bool withSign) {
    RoundDecimal(&d, m.maxDec);
    QString frac = d.fracDigits;
    while (frac.size() < m.minDec) frac += '0';
    while (frac.size() > m.minDec && frac.endsWith('0')) frac.chop(1);
    QString ip = d.intDigits;
    while (ip.size() < m.minInt) ip.prepend('0');
    if (m.thousands && ip.size() > 3) {
        QString grouped;
        const int n = ip.size();
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += '.';
            grouped += ip[i];
        }
        ip = grouped;
    }
    QString number = ip;
    if (!frac.isEmpty()) number += ',' + frac;
    const bool negative = withSign && d.negative && !d.IsZero();
    return (negative ? QStringLiteral("-") : QString()) + m.prefix + number + m.suffix;
}

QString FormatDecimalValue(const QString& format, const Decimal& d) {
    const QStringList sections = SplitSections(format);
    if (d.negative && !d.IsZero() && sections.size() >= 2 && !sections[1].isEmpty()) {
        Decimal a = d;
        a.negative = false;
        return ApplyMask(ParseMask(sections[1]), a, false);
    }
    if (d.IsZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return ApplyMask(ParseMask(sections[2]), d, false);
    return ApplyMask(ParseMask(sections[0]), d, true);
}

// Decimal text of a double: the shortest text that reads back as the same double, so 2.675 stays
// 2.675 and rounds to 2,68 as a reader of the number expects.
Decimal FromDouble(double value) {
    Decimal d;
    if (!std::isfinite(value)) return d;
    ParseDecimal(QString::number(value, 'g', QLocale::FloatingPointShortest), &d);
    return d;
}

QString GeneralNumber(const Decimal& d) {
    QString s = d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits;
    QString frac = d.fracDigits;
    while (frac.endsWith('0')) frac.chop(1);
    if (!frac.isEmpty()) s += ',' + frac;
    if (d.negative && !d.IsZero()) s.prepend('-');
    return s;
}

// Short names as Dutch calendars write them: "mrt", "di" (the locale data adds a full stop).
QString ShortMonthName(int month) {
    QString s = DutchLocale().monthName(month, QLocale::ShortFormat);
    if (s.endsWith('.')) s.chop(1);
    return s;
}

QString ShortDayName(int day) {
    QString s = DutchLocale().dayName(day, QLocale::ShortFormat);
    if (s.endsWith('.')) s.chop(1);
    return s;
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
    if (format.isEmpty()) return GeneralNumber(FromDouble(value));
    return FormatDecimalValue(format, FromDouble(value));
}

QString FormatDecimal(const QString& format, const QString& decimalText) {
    Decimal d;
    if (!ParseDecimal(decimalText, &d)) return decimalText;
    if (format.isEmpty()) return GeneralNumber(d);
    return FormatDecimalValue(format, d);
}

QString FormatDateTime(const QString& format, const QDateTime& value) {
    if (!value.isValid()) return {};
    const QLocale& nl = DutchLocale();
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool lastWasHour = false;
    const int n = format.size();
    int i = 0;
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && format[k].toLower() == c) ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == '\'' || c == '"') {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == 'd') {
            const int k = run('d');
            if (k == 1) out += QString::number(date.day());
            else if (k == 2) out += QString::number(date.day()).rightJustified(2, '0');
            else if (k == 3) out += ShortDayName(date.dayOfWeek());
            else out += nl.dayName(date.dayOfWeek(), QLocale::LongFormat);
            i += k;
            lastWasHour = false;
        } else if (lc == 'm') {
            const int k = run('m');
            if (lastWasHour && k <= 2) {
                out += k == 1 ? QString::number(time.minute())
                              : QString::number(time.minute()).rightJustified(2, '0');
            } else if (k == 1) out += QString::number(date.month());
            else if (k == 2) out += QString::number(date.month()).rightJustified(2, '0');
            else if (k == 3) out += ShortMonthName(date.month());
            else out += nl.monthName(date.month(), QLocale::LongFormat);
            i += k;
            lastWasHour = false;
        } else if (lc == 'y') {
            const int k = run('y');
            if (k <= 2) out += QString::number(date.year() % 100).rightJustified(2, '0');
            else out += QString::number(date.year()).rightJustified(4, '0');
            i += k;
            lastWasHour = false;
        } else if (lc == 'h') {
            const int k = run('h');
            out += k == 1 ? QString::number(time.hour()) : QString::number(time.hour()).rightJustified(2, '0');
            i += k;
            lastWasHour = true;
        } else if (lc == 'n') {
            const int k = run('n');
            out += k == 1 ? QString::number(time.minute()) : QString::number(time.minute()).rightJustified(2, '0');
            i += k;
            lastWasHour = false;
        } else if (lc == 's') {
            const int k = run('s');
            out += k == 1 ? QString::number(time.second()) : QString::number(time.second()).rightJustified(2, '0');
            i += k;
            lastWasHour = false;
        } else if (lc == 'z') {
            const int k = run('z');
            out += k >= 3 ? QString::number(time.msec()).rightJustified(3, '0') : QString::number(time.msec());
            i += k;
            lastWasHour = false;
        } else if (c == '/') {
            out += '-';
            ++i;
        } else {
            // Separators keep an hour pending for "hh:mm".
            out += c;
            ++i;
        }
    }
    return out;
}

QString FormatDateTime(const QString& format, const QDate& value) {
    if (!value.isValid()) return {};
    return FormatDateTime(format, QDateTime(value, QTime(0, 0)));
}

QString FormatValue(const QVariant& value, const QString& format, bool numericText) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return FormatDateTime(format.isEmpty() ? QStringLiteral("dd-mm-yyyy") : format, value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty()) return FormatDateTime(format, dt);
        return FormatDateTime(dt.time() == QTime(0, 0) ? QStringLiteral("dd-mm-yyyy")
                                                       : QStringLiteral("dd-mm-yyyy hh:nn:ss"), dt);
    }
    case QMetaType::QTime:
        return FormatDateTime(format.isEmpty() ? QStringLiteral("hh:nn:ss") : format,
                              QDateTime(QDate(2000, 1, 1), value.toTime()));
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
        return FormatDecimal(format, value.toString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QString:
        if (numericText) return FormatDecimal(format, value.toString());
        return value.toString();
    default:
        return value.toString();
    }
}

}  // namespace ui
