// TFUWVJobStrippenkaartRep: "UWVJob strippenkaart overzicht": the UWV job-coaching trajectories
// settled with a punch card dated in the period, by that date and the client's last name: client,
// punch-card date, the period its invoice covers and the invoice's number ("---" while it is not
// made). Only clients of the user's regions and client rights.
#pragma once

#include "reports/clients/rep_form.h"

class TFUWVJobStrippenkaartRep : public repform::TFRepForm {
public:
    TFUWVJobStrippenkaartRep();

    void Print(int CLFilter, const QDate& DateVan, const QDate& DateTot);
    Outcome Prepare(int CLFilter, const QDate& DateVan, const QDate& DateTot);
};
