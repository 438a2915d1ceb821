// Local wall-clock date and time to QDateTime without mktime() for every value.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstddef>
#include <limits>

namespace db {

// QDateTime(date, time) runs mktime() for every value; instead the UTC offset last seen for the
// same local hour is applied and the local time is computed back from it (a cheaper
// localtime()). Only when that gives exactly the wanted local date and time is it used, so a
// guess that is wrong (DST change, gap, another time zone by now) falls back to the constructor
// and the result is always the one QDateTime(date, time) gives.
class LocalDateTimes {
public:
    QDateTime Make(const QDate& date, const QTime& time) {
        constexpr qint64 kMsPerDay = 86400000;
        constexpr qint64 kEpochJulianDay = 2440588;
        const qint64 localMs = (date.toJulianDay() - kEpochJulianDay) * kMsPerDay + time.msecsSinceStartOfDay();
        const qint64 hour = localMs >= 0 ? localMs / 3600000 : (localMs - 3599999) / 3600000;
        Entry& e = entries_[static_cast<size_t>(hour) & (kEntries - 1)];
        if (e.hour == hour) {
            QDateTime dt = QDateTime::fromMSecsSinceEpoch(localMs - e.offsetMs, Qt::LocalTime);
            if (dt.time() == time && dt.date() == date) return dt;
        }
        QDateTime dt(date, time);
        if (dt.isValid()) {
            e.hour = hour;
            e.offsetMs = localMs - dt.toMSecsSinceEpoch();
        }
        return dt;
    }

private:
    static constexpr size_t kEntries = 64;
    struct Entry {
        qint64 hour = std::numeric_limits<qint64>::min();
        qint64 offsetMs = 0;
    };
    Entry entries_[kEntries];
};

}  // namespace db
