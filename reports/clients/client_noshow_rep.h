// TFClientNoShowRep: the no-shows of the OZL or OMD weekly logbook in a period, of one client
// (without the client filter) or of all clients the filter covers, with their hours; indirect and
// travel time count only when the indication's support product declares them (or it has none).
#pragma once

#include "reports/clients/rep_form.h"

class TFClientNoShowRep : public repform::TFRepForm {
public:
    TFClientNoShowRep();

    void Print(int Cl_Filter, int ClientId, int Product, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int Cl_Filter, int ClientId, int Product, const QDate& VanDate, const QDate& TotDate);

    int ClientId = 0;
    QString dBase;
    int Nr = 0;
    qint64 TotInzet = 0;  // whole minutes

protected:
    void ResetTotals() override {
        Nr = 0;
        TotInzet = 0;
    }

private:
    std::vector<repform::Column> cols_;
};
