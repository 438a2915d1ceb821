// The weekly budget of a logboek trajectory.
#include "hours/logboek_budget.h"

#include "core/procs/com_proc.h"
#include "hours/log_records.h"

#include <QRegularExpression>

#include <algorithm>

namespace logboek {

// Example for product 3: 40 hours over 28 days is 4 weeks, so 10 hours a week. A span of 0 days
// gives 0 instead of a division by zero.
double WeekBudget(int Product, bool HasTraject, double Uren, const QDate& B, const QDate& E, double ProjectWeek) {
    switch (Product) {
    case 1: case 7: return HasTraject ? Uren : 0;
    case 2: case 3: case 5: {
        const double w = HasTraject ? B.daysTo(E) / 7.0 : 0;
        return w != 0 ? Uren / w : 0;
    }
    case 4: return ProjectWeek;
    default: return 0;
    }
}

QDate TableEnd(int Product, const QDate& E, const QDate& Newest) {
    return Product != 4 && Newest.isValid() ? Newest.addDays(7) : E;
}

QList<ozluren::TWeek> Weeks(int Product, QDate B, QDate E, double W, const QList<TWeekUren>& Rows, const QDate& Today) {
    QList<ozluren::TWeek> weeks;
    if (Rows.isEmpty()) return weeks;
    if (Product == 3 || Product == 7) {
        B = Rows.first().Datum;
        E = Rows.first().Datum;
        for (const TWeekUren& r : Rows) {
            B = std::min(B, r.Datum);
            E = std::max(E, r.Datum);
        }
    }
    // Qt counts Monday as 1 and Sunday as 7, so this is the Sunday that ends Today's week.
    const QDate sunday = Today.addDays(7 - Today.dayOfWeek());
    if (sunday < E) E = sunday;
    if (!B.isValid() || !E.isValid()) return weeks;
    const QDate M = B.addDays(1 - B.dayOfWeek());
    // Whole weeks after the first: an end 9 days after M gives 1, and the loop, which includes n,
    // makes two weeks.
    const qint64 n = M.daysTo(E) / 7;
    double period = 0;
    for (qint64 i = 0; i <= n; ++i) {
        const QDate S = M.addDays(7 * i);
        ozluren::TWeek w;
        w.Week = S.weekNumber();
        w.Jaar = TFCvsComProc::YearOfWeek(S);
        w.Budget = W;
        // Each row is rounded before adding, so three rows of 0.333333 hours make 60 minutes,
        // exactly 1 hour.
        qint64 inzet = 0;  // whole minutes
        for (const TWeekUren& r : Rows)
            if (r.Jaar == w.Jaar && r.Week == w.Week) inzet += TFLogRecords::Minutes(r.Uren);
        w.Inzet = double(inzet) / 60;
        ozluren::ClosePeriod(w, period);
        weeks << w;
    }
    return weeks;
}

// The word boundary keeps a short name from matching a longer one: Id is not found in :Ident.
db::Params Named(const QString& Sql, const db::Params& All) {
    db::Params used;
    for (const auto& p : All)
        if (Sql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(p.first)))) used << p;
    return used;
}

}  // namespace logboek
