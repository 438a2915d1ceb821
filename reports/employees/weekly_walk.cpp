// The weekly walk of the employee reports.
#include "reports/employees/weekly_walk.h"

#include "reports/clients/rep_form.h"

#include <cmath>

namespace weekwalk {

// Cuts a report period into whole weeks and words the captions for them. Periods calls WeekCount
// once and then WeekAt for each index; PeriodCaption words one period, by WeekCaption when the
// report runs per week.
int WeekCount(const QDate& begin, const QDate& end) {
    if (!begin.isValid() || !end.isValid()) return 0;
    // Both dates are days, so the difference leaves the end day out: Monday to Sunday is 6 days,
    // 0.86, one week. 3 days give 0.43 and no week, 4 days 0.57 and one.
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

std::vector<Week> Periods(bool perWeek, const QDate& begin, const QDate& end) {
    if (!perWeek) return {{begin, end}};
    std::vector<Week> weeks;
    const int n = WeekCount(begin, end);
    for (int k = 0; k < n; ++k) weeks.push_back(WeekAt(begin, k));
    return weeks;
}

QString PeriodCaption(bool perWeek, const Week& period, const QString& title) {
    if (perWeek) return WeekCaption(period);
    const QString dates = repform::Dmy(period.van) + QStringLiteral(" t/m ") + repform::Dmy(period.tot);
    return title.isEmpty() ? QStringLiteral("Periode: ") + dates : title + QStringLiteral("; ") + dates;
}

}  // namespace weekwalk
