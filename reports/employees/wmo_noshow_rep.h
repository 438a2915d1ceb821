// TFWMONoShowRep: "WMO/JW Medewerkers no-show overzicht", per team, employee and client the OZL
// and OMD registrations of a period with their no-shows: the client's expected weekly hours for
// the employee (his share of the weekly budget) against the hours registered per week, and per
// employee a total with the missed hours as a share of his caseload.
//
// A line is one employee, client, service and indication, so the budget, the weeks and the hours
// of a line belong together. The share is the load of the highest slot the employee holds on the
// client's service row. Clients within the region filter and the user's client rights (the
// qualified client filter of kind 3). Hours are whole minutes: a line's weekly figures are rounded
// to minutes once, so a total is the sum of its column. The caseloads are computed while
// preparing, so every preview and export shows the same.
#pragma once

#include "reports/clients/rep_form.h"

#include <QHash>

class TFWMONoShowRep : public repform::TFRepForm {
public:
    TFWMONoShowRep();

    void Print(const QDate& VanDate, const QDate& TotDate, const QString& Periode);
    Outcome Prepare(const QDate& VanDate, const QDate& TotDate, const QString& Periode);

    // "Van: dd-mm-yyyy t/m dd-mm-yyyy", as the launcher and the chooser pass it.
    static QString PeriodText(const QDate& VanDate, const QDate& TotDate);
    // "Er zijn geen WMO/JW registraties in deze periode."
    static QString NoRows();
    // The expected weekly minutes: the weekly hours (the deviating deployment when set, else the
    // budget) times the load of the highest slot held by mwId; 0 without a slot.
    static int ExpectedMinutes(double budget, double afwInzet, const int (&verantw)[5], const double (&load)[5], int mwId);
    // The registered minutes per week of the indication's weeks within the period; 0 when those
    // are none.
    static int WeeklyMinutes(qint64 minutes, const QDate& begin, const QDate& end, const QDate& van, const QDate& tot);

    QDate Today;  // the day of the caseloads; today when not set

    int mwId = 0;
    int TeamId = 0;
    int TotReg = 0, TotNoShow = 0;
    int TotBudget = 0, TotInzet = 0, TotGemisteInzet = 0;  // minutes per week

protected:
    void ResetTotals() override {
        mwId = TeamId = 0;
        TotReg = TotNoShow = 0;
        TotBudget = TotInzet = TotGemisteInzet = 0;
    }

private:
    QString Sql(int product) const;
    std::vector<repform::Column> cols_, tots_;
    QHash<int, int> caseload_;  // minutes per week, by employee
};
