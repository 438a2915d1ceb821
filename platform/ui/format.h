// Display formats of grids and controls in a fixed Dutch locale, never the workstation's.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace ui {

// The one locale for display: Dutch (Netherlands), thousands ".", decimals ",".
const QLocale& DutchLocale();

// Number masks as the forms write them: "0", "#", "," (group thousands), "." (decimal point),
// quoted or other characters as literals, up to three sections "pos;neg;zero". Rounds half away
// from zero on the decimal value, so "1234.565" (a DECIMAL column) gives 1.234,57.
QString FormatFloat(const QString& format, double value);
// The same for an exact decimal text such as "-1234.5650" (DECIMAL columns arrive as text).
QString FormatDecimal(const QString& format, const QString& decimalText);

// Date masks as the forms write them: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, "/" gives "-", quoted text is literal. Dutch day and month names.
// A mask may end in an unquoted ";" and a text: the text shown for the empty date (01-01-2000 at
// midnight) instead of the date, as in ListDateFormat.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString FormatDateTime(const QString& format, const QDate& value);

// The date column of a list that shows the empty date as "---" and any other date as dd-mm-yyyy.
inline QString ListDateFormat() { return QStringLiteral("dd-mm-yyyy;---"); }

// A date in a sentence: "dd-mm-yyyy", and "onbekend" for no date or the empty date
// (01-01-2000), which is never a real one in a text.
QString DateInText(const QDate& date);

// A cell or control value as text: dates "dd-mm-yyyy" (with the time when not midnight),
// numbers with "," decimals; format, when given, is a date mask for dates and a number mask
// for numbers. numericText marks a QString value as an exact decimal (DECIMAL columns).
QString FormatValue(const QVariant& value, const QString& format = {}, bool numericText = false);

}  // namespace ui
