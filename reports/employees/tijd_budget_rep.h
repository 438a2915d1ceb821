// TFTijdBudgetRep: the trajectories that run in a period (WMO/youth-care, contract and
// job-coaching indications, general, UWV and UWV job-coaching trajectories, projects and their
// participants), one line each with the hours budget of the whole trajectory, the hours
// registered on it ever (whole minutes), the difference, the share of the budget used and of the
// duration passed, grouped by team and first responsible.
//
// Print: one service or all (100) with the caller's client filter, each service part with its
// own. PrintMedw: all services of one first responsible, or of all (0); both keep the client
// filter of kind 3 (the user's rights) on every part. Dates are bound; the hours are one grouped
// query looked up per line; a trajectory that has not begun has passed 0 % of its time.
#pragma once

#include "reports/clients/rep_form.h"

#include <QHash>

class TFTijdBudgetRep : public repform::TFRepForm {
public:
    TFTijdBudgetRep();

    void Print(int clFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    void PrintMedw(int MedwId, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int clFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    Outcome PrepareMedw(int MedwId, const QDate& VanDate, const QDate& TotDate);

    // The share in whole percent, truncated; "---" without a whole.
    static QString Percent(double part, double whole);
    // The share of the trajectory's days passed on today.
    static QString TimePercent(const QDate& begin, const QDate& end, const QDate& today);
    // The project line's mark: "(-I-R)", "(-I)", "(-R)" or nothing.
    static QString ProjectMark(bool indirect, bool reis);

    int MedwId = 0;
    int Nr = 0;
    int mwId = 0;
    int TeamId = 0;
    QDate Today;  // the day the elapsed shares are measured on

protected:
    void ResetTotals() override { Nr = mwId = TeamId = 0; }

private:
    Outcome Open(int product);
    QString BuildRepQuery(int product, int kind) const;
    void LoadLog(int product);
    // Minutes used on the current row.
    qint64 GetInzetUren(const report::RowRef& row) const;

    struct Used {
        qint64 direct = 0, indirect = 0, reis = 0;
    };
    QHash<QPair<int, int>, Used> log_;  // (product, trajectory row)
    std::vector<repform::Column> cols_;
};
