// The OZL and OMD budget-use lists: the budget of every running allocation for one week or month
// against the hours registered on it, in the allocation's unit (TFWMOBudgetInzetRep); and the
// weekly allocations of a month per commissioning organisation with volume, use and room in hours
// (TFWMOWeekInzetRep). Registered hours count in whole minutes; indirect and travel time only
// when the support product declares them.
#pragma once

#include "reports/clients/rep_form.h"

#include <QDateTime>
#include <QHash>

namespace wmoinzet {
// The minutes registered per allocation, by kind.
struct Minutes {
    qint64 direct = 0, indirect = 0, travel = 0;
    // What the declaration counts of them.
    qint64 Declared(bool indirectDecl, bool travelDecl) const {
        return direct + (indirectDecl ? indirect : 0) + (travelDecl ? travel : 0);
    }
};
}  // namespace wmoinzet

enum class TPerType { Week, Maand };

class TFWMOBudgetInzetRep : public repform::TFRepForm {
public:
    TFWMOBudgetInzetRep();

    void Print(int ClFilter, int Product, int Period, int Year, TPerType PerType, const QDateTime& VanDate, const QDateTime& TotDate);
    Outcome Prepare(int ClFilter, int Product, int Period, int Year, TPerType PerType, const QDateTime& VanDate,
                    const QDateTime& TotDate);
    // The weeks of the period, time of day included.
    static double Weeks(const QDateTime& VanDate, const QDateTime& TotDate);

    QDateTime VanTime, TotTime;
    int Nr = 0;

protected:
    void ResetTotals() override { Nr = 0; }

private:
    std::vector<repform::Column> cols_;
    QHash<int, wmoinzet::Minutes> log_;
};

class TFWMOWeekInzetRep : public repform::TFRepForm {
public:
    TFWMOWeekInzetRep();

    void Print(int ClFilter, int Product, const QDateTime& VanDate, const QDateTime& TotDate);
    Outcome Prepare(int ClFilter, int Product, const QDateTime& VanDate, const QDateTime& TotDate);

    int OpdrId = 0;
    double TotBudget = 0;
    double TotRuimte = 0;

protected:
    void ResetTotals() override {
        OpdrId = 0;
        TotBudget = TotRuimte = 0;
    }

private:
    std::vector<repform::Column> cols_;
    QHash<int, wmoinzet::Minutes> log_, totLog_;
};
