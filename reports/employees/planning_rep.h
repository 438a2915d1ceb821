// TFPlanningRep: the planned report tasks of trajectories in a period: the progress reports of
// UWV re-integration trajectories (3), the plans and evaluations of general trajectories (7),
// one line per task with its plan date and whether it is done. Values that repeat the line above
// (client and first responsible; trajectory, kind and dates within one kind) are left blank.
//
// For general trajectories the plans and evaluations are one union without duplicates: two tasks
// of one trajectory and kind on one day in one state print as one line. Every UWV task is its
// own line.
#pragma once

#include "reports/clients/rep_form.h"

class TFPlanningRep : public repform::TFRepForm {
public:
    TFPlanningRep();

    void Print(int CLFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int CLFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    // The statement for product 3 or 7; empty for another.
    static QString BuildQuery(int Product, const QString& FilterStr);

    int clId = 0;
    int trId = 0;
    QString Soort;

protected:
    void ResetTotals() override;

private:
    std::vector<repform::Column> cols_;
};
