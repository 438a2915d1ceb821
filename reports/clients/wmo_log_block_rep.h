// TFWMOLogBlockRep: the OZL or OMD weekly-logbook hours of a period blocked from declaration
// (Gedeclareerd 2), per client and date, with the employee and the total; direct, indirect and
// travel time all count. No client filter; the user's regions only.
#pragma once

#include "reports/clients/rep_form.h"

class TFWMOLogBlockRep : public repform::TFRepForm {
public:
    TFWMOLogBlockRep();

    void Print(int Product, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int Product, const QDate& VanDate, const QDate& TotDate);

    int clId = 0;
    qint64 TotUren = 0;  // whole minutes

protected:
    void ResetTotals() override {
        clId = 0;
        TotUren = 0;
    }

private:
    std::vector<repform::Column> cols_;
};
