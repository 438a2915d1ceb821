// The weekly budget use of an OZL/OMD indication.
#include "hours/ozl_uren_budget.h"

#include "core/procs/com_proc.h"
#include "hours/log_records.h"
#include "platform/ui/format.h"

#include <algorithm>
#include <cmath>

namespace ozluren {

// Works out how an indication's hours are used, in plain functions that share no state and get
// today's date passed in. Counted settles which hours of a registration count. BudgetWeeks adds
// these up per calendar week, sets them against the weekly budget and has ClosePeriod carry the
// difference from week to week, so weeks must be handled in date order. PeriodEnd gives the last
// date that table should run to. Bundel and TimelineDays stand apart from the table and work from
// totals and dates alone.
double Counted(double Reis, double Direct, double Indirect, bool Travel, bool IndirectCounts) {
    return Direct + (IndirectCounts ? Indirect : 0) + (Travel ? Reis : 0);
}

// The caller's period holds the running balance and is cleared only at a closing week. Differences
// of +1, -2, 0 and +0.5 over weeks 5 to 8 give DeltaPer -0.5 at week 8. A table that starts in
// week 6 closes after three weeks, and week 53 runs on into week 4 of the next year.
void ClosePeriod(TWeek& w, double& period) {
    w.Delta = w.Inzet - w.Budget;
    period += w.Delta;
    if (w.Week % 4 == 0) {
        w.HasPer = true;
        w.DeltaPer = period;
        period = 0;
    }
}

QList<TWeek> BudgetWeeks(const QDate& B, const QDate& E, const QDate& P, double W, const QList<TInzet>& Rows,
                         bool Travel, bool IndirectCounts) {
    QList<TWeek> weeks;
    if (Rows.isEmpty() || !B.isValid() || !P.isValid()) return weeks;
    const QDate M = B.addDays(1 - B.dayOfWeek());
    // Counting is inclusive, so the week that holds P gets a row too: with P 16 days after M, n is
    // 2 and three weeks follow.
    const qint64 n = M.daysTo(P) / 7;
    double period = 0;
    for (qint64 i = 0; i <= n; ++i) {
        const QDate S = M.addDays(7 * i);
        TWeek w;
        qint64 inzet = 0;  // whole minutes: registrations add up without a double's rest
        w.Week = S.weekNumber();
        w.Jaar = TFCvsComProc::YearOfWeek(S);
        w.Budget = W;
        // A start on Wednesday leaves 5 days up to the next Monday, so the first week gets 5/7 of
        // W.
        if (B > S) w.Budget = double(B.daysTo(S.addDays(7))) / 7 * W;
        // The period end itself does not count; this replaces the first week's share.
        if (E < S.addDays(7)) w.Budget = double(S.daysTo(P)) / 7 * W;
        // The year is compared as well, because week numbers repeat when an indication runs longer
        // than a year.
        for (const TInzet& r : Rows)
            if (r.Jaar == w.Jaar && r.Week == w.Week)
                inzet += TFLogRecords::Minutes(Counted(r.Reis, r.Direct, r.Indirect, Travel, IndirectCounts));
        w.Inzet = double(inzet) / 60;
        ClosePeriod(w, period);
        weeks << w;
    }
    return weeks;
}

// The list must be newest first. From the indication's first row the search passes rows without
// hours, but only while the next row is of the same indication: hours 0, 0, 1.5 end at the third
// row, and a run of only zeros at its last row. An invalid date gives E.
QDate PeriodEnd(const QList<TListRow>& List, int IndId, const QDate& E) {
    if (List.isEmpty()) return E;
    int at = -1;
    for (int i = 0; i < List.size(); ++i)
        if (List[i].IndId == IndId) {
            at = i;
            break;
        }
    if (at < 0) {
        at = 0;
    } else {
        while (std::abs(List[at].Uren) < 1e-9 && at + 1 < List.size() && List[at + 1].IndId == IndId) ++at;
    }
    const QDate d = List[at].Datum;
    return d.isValid() && d < E ? d : E;
}

// With T 100 over 70 days the budget is 10 a week; 50 used after 28 days is 12.5 a week, so GemPos
// is 25 and BundelPos 50.
TBundel Bundel(double T, double Used, const QDate& B, const QDate& E, const QDate& Today) {
    TBundel b;
    b.T = T;
    b.Used = Used;
    const double F = B.daysTo(E) / 7.0;
    const double L = (E > Today ? B.daysTo(Today) : B.daysTo(E)) / 7.0;
    const double bw = F != 0 ? T / F : 0;
    // Within the first week the use is taken as it stands, since dividing by a fraction of a week
    // would inflate it; before the start it is 0.
    const double uw = L > 1 ? Used / L : (L > 0 ? Used : 0);
    // Use against the total in whole minutes: 2:12 + 5:54 + 1:54 is exactly 10 hours.
    const qint64 t = TFLogRecords::Minutes(T), u = TFLogRecords::Minutes(Used);
    b.BundelPos = t != 0 ? int(std::clamp<qint64>(u * 100 / t, 0, 100)) : 0;
    b.GemPos = bw != 0 ? std::clamp(int(std::trunc((uw - bw) * 100 / bw)), -50, 50) : 0;
    b.Bw = TFCvsComProc::RoundEuro(bw);
    b.Uw = TFCvsComProc::RoundEuro(uw);
    // Compared apart from BundelPos, which stops at 100 and so can't show an overrun; with a total
    // of 0 any counted minute is over.
    b.Over = u > t;
    return b;
}

// Ed stays within 0 and D for a normal period: of 30 days, 10 have elapsed ten days after B, 0
// before B and 30 from E on.
TDays TimelineDays(const QDate& B, const QDate& E, const QDate& Today) {
    TDays d;
    d.D = B.daysTo(E);
    if (Today >= E)
        d.Ed = d.D;
    else if (Today < B)
        d.Ed = 0;
    else
        d.Ed = B.daysTo(Today);
    return d;
}

QString UnitText(double Value, bool PartDays) {
    return PartDays ? ui::FormatFloat(QStringLiteral("#,##0.00"), Value) : TFCvsComProc::HrsToStr(Value);
}

}  // namespace ozluren
