// The weekly budget use of an OZL/OMD indication: which hours count for declaration, the week
// table against the indicated weekly budget, and the figures of the gauges and the timeline.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace ozluren {

// The hours of a registration that count for declaration: direct time, plus travel and indirect
// time when the support product declares them.
double Counted(double Reis, double Direct, double Indirect, bool Travel, bool IndirectCounts);

// A registration as the budget needs it.
struct TInzet {
    int Jaar = 0;
    int Week = 0;
    double Reis = 0, Direct = 0, Indirect = 0;
};

// One row of the week table.
struct TWeek {
    int Jaar = 0;
    int Week = 0;
    double Budget = 0;
    double Inzet = 0;
    double Delta = 0;
    bool HasPer = false;  // a week whose number is divisible by 4 closes a period
    double DeltaPer = 0;
};

// Sets the week's difference and, in a week whose number is divisible by 4, closes the running
// four-week period into DeltaPer.
void ClosePeriod(TWeek& w, double& period);

// The week table of an indication from B to E, counted up to the period end P, at W hours a
// week; Inzet from the registrations of the period. Empty when there are none.
QList<TWeek> BudgetWeeks(const QDate& B, const QDate& E, const QDate& P, double W, const QList<TInzet>& Rows,
                         bool Travel, bool IndirectCounts);

// The registrations list (newest first) as the period end needs it.
struct TListRow {
    int IndId = 0;
    QDate Datum;
    double Uren = 0;
};
// The period end: the newest registration of the indication with hours (see BudgetWeeks), or
// the newest registration of the list when the indication has none; never after E.
QDate PeriodEnd(const QList<TListRow>& List, int IndId, const QDate& E);

// Days from A to B (negative when B is before A).
inline qint64 Days(const QDate& A, const QDate& B) { return A.daysTo(B); }

// The figures of the two gauges for an indication of T hours in all from B to E with Used hours
// to declare, on Today.
struct TBundel {
    double T = 0, Used = 0;
    double Bw = 0, Uw = 0;  // budget and use per week, each rounded to cents
    int BundelPos = 0;      // 0..100
    int GemPos = 0;         // -50..50
    bool Over = false;      // Used above T, in whole minutes
};
TBundel Bundel(double T, double Used, const QDate& B, const QDate& E, const QDate& Today);

// The days of the timeline: D in all and Ed elapsed on Today.
struct TDays {
    qint64 D = 0, Ed = 0;
};
TDays TimelineDays(const QDate& B, const QDate& E, const QDate& Today);

// A figure as the tab shows it: part-days with two decimals for unit 2, else hours as h:mm.
QString UnitText(double Value, bool PartDays);

}  // namespace ozluren
