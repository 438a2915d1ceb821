// The weekly walk of the employee reports.
#include "reports/employees/weekly_walk.h"

#include "reports/clients/rep_form.h"

#include <cmath>

namespace weekwalk {

int WeekCount(const QDate& begin, const QDate& end) {
    if (!begin.isValid() || !end.isValid()) return 0;
    return int(std::nearbyint(double(std::llabs(begin.daysTo(end))) / 7.0));  // halves to even
}

Week WeekAt(const QDate& begin, int k) {
    const QDate van = begin.addDays(7 * qint64(k));
    return {van, van.addDays(6)};
}

QString WeekCaption(const Week& week) {
    int weekYear = 0;
    const int nr = week.van.weekNumber(&weekYear);
    return QStringLiteral("Week: %1-%2; ").arg(nr).arg(weekYear) + repform::Dmy(week.van) + QStringLiteral(" t/m ") +
           repform::Dmy(week.tot);
}

}  // namespace weekwalk
