// TFCaseLoad: the caseload engine. An employee's caseload at a date is the sum, over every service
// row, project participation and project he is responsible for, of the row's weekly budget times
// his load percentage in each of the five responsible slots.
//
// SetQuery builds the row set (one row per service row, budget source and responsible employee) on
// the caller's query; CalcBudget evaluates the current row of such a set; GetCaseload walks a set
// of its own for today. Budgets are decimal hours per week as the budget sources keep them; the
// share of a row is counted in whole minutes (ShareMinutes), so a total is the sum of what each row
// prints. Two tiny budgets (0.0009 and 0.00009 hours) make a row count while adding nothing.
//
// CalcBudget and IsLastBudgetRow look ahead by row index and never move the cursor, so a report
// band may call them on the set it is walking. The engine keeps no state between calls; the kept
// client and product of a walk belong to the caller (see Walk).
#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Dataset;
class Query;
}  // namespace db

class TFCaseLoad {
public:
    // A row counts although no hours apply to it (care not yet allocated, a trajectory over).
    static constexpr double kNoHours = 0.0009;
    // Further rows of a group whose deviating deployment was applied; a first responsible's
    // intake or request without hours.
    static constexpr double kMarker = 0.00009;
    // The intake or request share of the trajectory services (JOB, UWV, UWV job, general).
    static constexpr double kIntakeHours = 0.75;

    struct Result {
        double BudgetUren = 0;  // the row's weekly budget
        double AfwBudget = 0;   // the deviating budget applied, 0 when none
        double Budget = 0;      // the budget the share is taken from
        double MwBudget = 0;    // the employee's share
    };

    // The row set's statement: every responsible employee's rows with MwId 0 (limited to the
    // employees whose team lies in the user's region filter), else the rows of MwId. The employee
    // id is the bound value :MwId.
    static QString CaseloadSql(int MwId);
    // Closes QRep, gives it the row set of MwId and opens it on the data module's connection.
    // Throws when the database refused it (the data module logged its message).
    static void SetQuery(db::Query& QRep, int MwId);

    // Evaluates the current row of Q at Datum for MwId; clId and Prod are the client and product
    // of the last row that counted in the walk. True when the row counts.
    static bool CalcBudget(const db::Dataset& Q, const QDate& Datum, int clId, int Prod, int MwId, Result& out);
    static bool CalcBudget(const db::Dataset& Q, int row, const QDate& Datum, int clId, int Prod, int MwId, Result& out);
    // The row's weekly budget; true when it counts.
    static bool CalcProdBudget(const db::Dataset& Q, int row, const QDate& Datum, int clId, int Prod, double& BudgetUren);
    // True when no later row of the row's group (same client and product) counts at Datum.
    static bool IsLastBudgetRow(const db::Dataset& Q, int row, const QDate& Datum, int clId, int Prod);

    // A share in whole minutes, as the reports print and add it.
    static int ShareMinutes(double hours);

    // The walk over an open row set: each counted row is given to counted (which may read the
    // dataset's rows but not move its cursor); the kept client and product change only on
    // counted rows. Gives the sum of the counted shares in minutes.
    static int Walk(const db::Dataset& Q, const QDate& Datum, int MwId,
                    const std::function<void(int row, const Result&)>& counted = {});

    // The employee's caseload on Datum (today when not given) in minutes per week, from a row set
    // of its own. Throws when the row set could not be read.
    static int GetCaseload(int MwId, const QDate& Datum = {});
};
