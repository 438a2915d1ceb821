// TFMedwSpeciaalRep: two lists over the active employees of the user's regions: the certificates
// of conduct ("Medewerkers VOG overzicht": the date and the date until which it counts, 36
// calendar months later with the day clipped to a shorter month; employees without a date first,
// with empty dates) and the contacts for emergencies ("Medewerkers contacten i.g.v. nood", by
// surname). Without an employee there is no preview and the user is told so.
#pragma once

#include "reports/clients/rep_form.h"

class TFMedwSpeciaalRep : public repform::TFRepForm {
public:
    TFMedwSpeciaalRep();

    void PrintVOG();
    void PrintNood();
    Outcome Prepare(int RepType);
    // The day a certificate of the given date counts until; invalid for no date.
    static QDate Geldigheid(const QDate& DatumVOG);

    int RepType = 0;  // 0 certificates, 1 emergency contacts
};
