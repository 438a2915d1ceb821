// Local wall-clock date and time to QDateTime without mktime() for every value.
//
// A DATETIME is a wall-clock value. Where the wall clock exists in the local zone it becomes a
// local QDateTime; where it does not (the spring gap, the jumps of old zone offsets) a local
// QDateTime would be invalid and show empty, so it becomes a QDateTime at the fixed offset in
// force just before the gap, whose date() and time() are the wall clock. WallClock gives the
// wall clock back for writing, so such a value reads, shows and writes back unchanged.
//
// Shared by the row store and the connection's decoder: the UTC offset last seen for the same local
// hour, checked against the wanted wall-clock time, instead of a mktime() per read.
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
            // An hour that autumn's change passes twice is never guessed: either offset gives the
            // wanted wall clock, and only the constructor's choice is right.
            const QDateTime later = QDateTime::fromMSecsSinceEpoch(dt.toMSecsSinceEpoch() + 3600000, Qt::LocalTime);
            const bool twice = later.date() == date && later.time() == time;
            if (!twice) {
                e.hour = hour;
                e.offsetMs = localMs - dt.toMSecsSinceEpoch();
            } else if (e.hour == hour) {
                e.hour = std::numeric_limits<qint64>::min();
            }
            return dt;
        }
        return OutsideLocalTime(date, time);
    }

    // The wall-clock value of a date-time that does not exist in the local zone.
    static QDateTime OutsideLocalTime(const QDate& date, const QTime& time) {
        if (!date.isValid() || !time.isValid()) return {};
        const QDateTime before(date.addDays(-1), time);
        return QDateTime(date, time, Qt::OffsetFromUTC, before.isValid() ? before.offsetFromUtc() : 0);
    }

    // The wall clock a date-time is stored as: a local one's own date and time, as is one that
    // stands for a wall clock outside local time (Make's fixed-offset values); any other one at
    // its local time. False when there is none.
    static bool WallClock(const QDateTime& dt, QDate* date, QTime* time) {
        if (dt.timeSpec() == Qt::LocalTime || (dt.isValid() && !QDateTime(dt.date(), dt.time()).isValid())) {
            *date = dt.date();
            *time = dt.time();
            return date->isValid() && time->isValid();
        }
        const QDateTime local = dt.toLocalTime();
        if (!local.isValid()) return false;
        *date = local.date();
        *time = local.time();
        return true;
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
