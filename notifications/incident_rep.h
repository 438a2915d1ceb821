// TFIncidentRep: "Melding Incident Cliënt (MIC)": one client incident with its texts and notes.
#pragma once

#include "reports/clients/rep_form.h"

class TFIncidentRep : public repform::TFRepForm {
public:
    TFIncidentRep();

    // The preview of incident IncId.
    void Print(int IncId);
    // Fields, labels and query; Show also for an incident without notes.
    Outcome Prepare(int IncId);
    static QString BuildQuery();
};
