// The weekly budget of a logboek trajectory (indication, general or UWV trajectory, project):
// the hours per week by product, the span of the week table and the table itself.
#pragma once

#include "hours/ozl_uren_budget.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>

namespace logboek {

// Hours per week of a trajectory of Uren hours from B to E: the weekly hours themselves for
// products 1 and 7, the whole trajectory's hours spread over its weeks for 2, 3 and 5.
// Product 4 has its budget from the project (ProjectWeek).
double WeekBudget(int Product, bool HasTraject, double Uren, const QDate& B, const QDate& E, double ProjectWeek);

// Summed hours of one week.
struct TWeekUren {
    int Jaar = 0, Week = 0;
    QDate Datum;  // the oldest registration of the week
    double Uren = 0;
};

// The last day the hours are read up to: a week after the newest registration (Newest; invalid
// when the list is empty); product 4 keeps the trajectory's end E.
QDate TableEnd(int Product, const QDate& E, const QDate& Newest);

// The week table from the Monday of B's week up to E, never past the end of Today's week, every
// week at W hours. Products 3 and 7 run from the oldest to the newest week with hours instead.
// Empty without hours.
QList<ozluren::TWeek> Weeks(int Product, QDate B, QDate E, double W, const QList<TWeekUren>& Rows, const QDate& Today);

// The parameters of All that Sql names: the server refuses a statement with unused ones, and
// the logboek statements name some only for some products.
db::Params Named(const QString& Sql, const db::Params& All);

}  // namespace logboek
