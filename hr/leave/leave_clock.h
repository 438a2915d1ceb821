// Today as the leave and internal-work cards see it: the year locks and the date bound follow it.
// Tests fix it; an invalid date gives the system date back.
#pragma once

#include <QDate>

namespace leave {

inline QDate& FixedToday() {
    static QDate fixed;
    return fixed;
}
inline QDate Today() { return FixedToday().isValid() ? FixedToday() : QDate::currentDate(); }
inline void SetToday(const QDate& date) { FixedToday() = date; }

// The twelve years of the year choosers: next year first, down to ten years back.
inline QList<int> ChooserYears() {
    QList<int> years;
    for (int y = Today().year() + 1; y >= Today().year() - 10; --y) years << y;
    return years;
}

}  // namespace leave
