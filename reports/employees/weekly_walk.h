// The weekly walk of the employee reports that print one complete report per week of a period:
// the number of weeks, the days of week k and its caption.
//
// The period counts |end - begin| / 7 weeks rounded to the nearest whole number, halves to the
// even one; week k runs from begin + 7k to begin + 7k + 6 whatever weekday begin is, so the last
// week may run past the end date. The caption names the ISO week with its week-year (the year of
// the week's Thursday), as the week pickers and the registrations do: the week of Monday
// 29-12-2025 is "1-2026".
#pragma once

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

namespace weekwalk {

// The number of weekly copies; 0: nothing is shown.
int WeekCount(const QDate& begin, const QDate& end);

struct Week {
    QDate van, tot;
};
// The seven days of copy k (from 0).
Week WeekAt(const QDate& begin, int k);

// "Week: 1-2026; 29-12-2025 t/m 04-01-2026".
QString WeekCaption(const Week& week);

// What a report prints: its weeks when perWeek (none under half a week), else the period itself.
std::vector<Week> Periods(bool perWeek, const QDate& begin, const QDate& end);
// The period caption: the week's caption per week, else "<title>; <from> t/m <to>", or
// "Periode: <from> t/m <to>" without a title.
QString PeriodCaption(bool perWeek, const Week& period, const QString& title);

// One page per period: its dates, its working days and its caption set, then computed by compute.
template <class Page, class Compute>
void AddPages(std::vector<Page>& pages, bool perWeek, const std::vector<Week>& periods, const QString& title,
              int (*workDays)(const QDate&, const QDate&), Compute compute) {
    for (const Week& w : periods) {
        Page page;
        page.period = w;
        page.workDays = workDays(w.van, w.tot);
        page.periode = PeriodCaption(perWeek, w, title);
        compute(page);
        pages.push_back(std::move(page));
    }
}

}  // namespace weekwalk
