// TFMedwOverlegRep: "Medewerkers overleg overzicht": the meetings held with the active employees of
// the user's regions in a period, per employee by date, with the leader, the subject and the state
// ("Open", "Gereed", "Getekend"). The name stands on an employee's first meeting only; two
// employees of one surname are told apart by their number. A period without a meeting shows no
// preview and the user is told so.
#pragma once

#include "reports/clients/rep_form.h"

class TFMedwOverlegRep : public repform::TFRepForm {
public:
    TFMedwOverlegRep();

    void Print(const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(const QDate& VanDate, const QDate& TotDate);
    static QString BuildQuery();
    // "Er zijn geen gesprekken in deze periode."
    static QString NoRows();

    int MwId = 0;  // the employee of the previous line

protected:
    void ResetTotals() override { MwId = 0; }
};
