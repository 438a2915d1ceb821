// TFMedwDiplRegRep: "Medewerkers - Opleidingen en registraties": every active employee of the
// user's regions with the kinds of work he is deployed for, his diplomas (newest first), his
// registrations (by begin date) and his training wishes per expertise.
//
// The three detail sets are read once for all employees and kept by employee, so the bands only
// render what Prepare found. Each detail band prints only with lines. Without an employee there is
// no preview and the user is told so.
#pragma once

#include "reports/clients/rep_form.h"

#include <QHash>
#include <QStringList>

class TFMedwDiplRegRep : public repform::TFRepForm {
public:
    TFMedwDiplRegRep();

    void Print();
    Outcome Prepare();

    // "Geen inzet aangegeven." or the deployments joined by " / ".
    static QString InzetText(bool zorg, bool reInt, bool jobCoach, bool advies);
    // "Er zijn geen medewerkers om te tonen."
    static QString NoRows();

    // By employee: the lines of the three detail bands.
    QHash<int, QStringList> Dipl, Reg, Wens;

private:
    void LoadDetails();
};
