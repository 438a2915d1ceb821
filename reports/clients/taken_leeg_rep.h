// TFTakenLeegRep: the trajectories that run today or later without any dossier task.
#pragma once

#include "reports/clients/rep_form.h"

class TFTakenLeegRep : public repform::TFRepForm {
public:
    TFTakenLeegRep();

    // Product: a service code or 100 for all.
    void Print(int CLFilter, int Product);
    Outcome Prepare(int CLFilter, int Product);
    // The statement; empty when the service has no branch.
    static QString BuildQuery(int Product, int clFilter);

private:
    std::vector<repform::Column> cols_;
};
