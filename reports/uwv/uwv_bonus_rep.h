// TFUWVBonusRep: "UWV bonus overzicht": the UWV re-integration trajectories with a bonus dated in
// the period, by bonus date and the client's last name: client, kind, bonus date, whether it is
// settled, the bonus invoice's number and amount ("---" while that invoice is not made). Only
// clients of the user's regions and client rights.
#pragma once

#include "reports/clients/rep_form.h"

class TFUWVBonusRep : public repform::TFRepForm {
public:
    TFUWVBonusRep();

    void Print(int CLFilter, const QDate& DateVan, const QDate& DateTot);
    Outcome Prepare(int CLFilter, const QDate& DateVan, const QDate& DateTot);
};
