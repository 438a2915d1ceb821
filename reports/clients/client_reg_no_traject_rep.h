// TFClientRegNoTrajectRep: the hours registrations of a period linked to no indication or
// trajectory, with their total.
#pragma once

#include "reports/clients/rep_form.h"

class TFClientRegNoTrajectRep : public repform::TFRepForm {
public:
    TFClientRegNoTrajectRep();

    // Product: a service code or 100; the dates bound the registration date, both inclusive.
    void Print(int clFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int clFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    static QString BuildQuery(int Product, int clFilter);

    // The total of the generation, in whole minutes.
    qint64 TotUren = 0;
    // Hours as "#,##0.0".
    static QString Hours(qint64 minutes);

protected:
    void ResetTotals() override { TotUren = 0; }

private:
    std::vector<repform::Column> cols_;
};
