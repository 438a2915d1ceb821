// TFWMOOpdrRep: per commissioning organisation, the OZL and OMD clients of a period by age band
// (each client once, under the organisation of its latest indication in the period) or the
// indications by support level, youth and adults apart, with grand totals. The client filter
// works through the indication's own service row.
#pragma once

#include "reports/clients/rep_form.h"

#include <array>

class TFWMOOpdrRep : public repform::TFRepForm {
public:
    TFWMOOpdrRep();

    void PrintLeeftijd(int CLFilter, const QDate& VanDate, const QDate& TotDate);
    void PrintOndersteuning(int CLFilter, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int CLFilter, const QDate& VanDate, const QDate& TotDate, int RepType);
    // The band of an age: 0 up to 17, then 18-25, 26-40, 41-60, 61-75, 76 and older.
    static int AgeBand(int Age);

    int RepType = 0;  // 0 ages, 1 support levels
    int OpId = 0;
    // Per organisation and grand totals: ages, youth levels, adult levels.
    std::array<int, 6> LT{}, LTTot{}, J{}, JTot{}, V{}, VTot{};

protected:
    void ResetTotals() override;
};
