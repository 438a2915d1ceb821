// TFUWVAfgewezenRep: "UWV Re-integratie afgewezen trajecten": the rejected UWV re-integration
// trajectories whose intake lies in the period, in intake order: client, intake date, the first
// responsible employee of the client's UWV service and the kind, and under each the rejection
// date and its reason. Only clients of the user's regions and client rights.
#pragma once

#include "reports/clients/rep_form.h"

class TFUWVAfgewezenRep : public repform::TFRepForm {
public:
    TFUWVAfgewezenRep();

    void Print(int CLFilter, const QDate& Van, const QDate& Tot);
    Outcome Prepare(int CLFilter, const QDate& Van, const QDate& Tot);
};
