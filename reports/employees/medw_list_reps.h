// The small employee lists of the visible regions (the region of the employee's team, so an
// employee without a team is never listed):
// - TFMedwBuddyRep "Medewerkers - Buddy overzicht": the active employees with their first and
//   second buddy (an inactive buddy is still named); no preview without rows.
// - TFMedwBewaarRep "Medewerker gegevens bewaartermijn": the former employees (not yet deleted)
//   whose contract end + the term in years lies strictly before today, with the whole years and
//   months since; no preview without rows.
// - TFMedwOrgRep "Organisatie en toegang overzicht": regions, their teams and the active
//   employees with the region-access group of those who have a login ("---" without a login or
//   a group); shown also without rows.
// A refused statement is logged "<TFClass.Print>: " and told; nothing is then shown. The user is
// told when there is nothing to show.
#pragma once

#include "reports/clients/rep_form.h"

class TFMedwBuddyRep : public repform::TFRepForm {
public:
    TFMedwBuddyRep();
    void Print();
    Outcome Prepare();
    static QString NoRows();  // "Er zijn geen medewerkers om te tonen."
};

class TFMedwBewaarRep : public repform::TFRepForm {
public:
    TFMedwBewaarRep();
    void Print(int Jaren);
    Outcome Prepare(int Jaren);
    static QString NoRows();  // "Er zijn geen oud-medewerkers buiten de bewaartermijn."

    int Jaren = 10;
    QDate Today;  // today when not set
};

class TFMedwOrgRep : public repform::TFRepForm {
public:
    TFMedwOrgRep();
    void Print();
    Outcome Prepare();

    int RegioId = 0;
    int TeamId = 0;

protected:
    void ResetTotals() override;
};
