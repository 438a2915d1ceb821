// TFEvalJaarRep: per client of OZL, Contract or OMD the evaluations (dossier tasks of category 2
// marked done) completed in one calendar year; the name on the first line of each client only.
// Nothing shows for a year without evaluations or another service.
#pragma once

#include "reports/clients/rep_form.h"

class TFEvalJaarRep : public repform::TFRepForm {
public:
    TFEvalJaarRep();

    void Print(int ClFilter, int Product, int Jaar);
    Outcome Prepare(int ClFilter, int Product, int Jaar);

    int Jaar = 0;
    QString dBase;
    int clIdent = 0;

protected:
    void ResetTotals() override { clIdent = 0; }

private:
    std::vector<repform::Column> cols_;
};
