// What the daily checks read and write alike: a failure's text for the log, a day as the notes
// write it, a date column that may be null, and whether a date is empty (db::NoDate() stored).
#pragma once

#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>

#include <exception>

namespace dailycheck {

inline QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }
// "dd-MM-yyyy".
inline QString Day(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
// No date, or the stored "no date".
inline bool IsEmpty(const QDate& d) { return !d.isValid() || d == db::NoDate(); }
// The column's date; no date for null.
inline QDate Date(const db::Query& Q, const QString& f) {
    const db::Field& x = Q.FieldByName(f);
    return x.IsNull() ? QDate() : x.AsDate();
}
inline QDate Date(const db::Query& Q, const char* f) { return Date(Q, QString::fromLatin1(f)); }

}  // namespace dailycheck
