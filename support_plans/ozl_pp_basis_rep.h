// TFOZL_PP_Basis_Rep: the OZL support plan printed in six modes: the basis plan, the extended and
// the basis evaluation, the evaluation of the result agreements, the agreements and the goals.
#pragma once

#include "support_plans/ozl_plan_rep.h"

#include <QString>

// One form per print: the caller makes it, calls one Print operation and frees it.
class TFOZL_PP_Basis_Rep : public TFOZLPlanRep {
public:
    enum class TMode { PPKort = 0, Eval = 1, EvalKort = 2, EvalRes = 3, Resultaten = 4, Doelen = 5 };

    TFOZL_PP_Basis_Rep();

    void PrintPPShort(int ClientId, int Product, bool NoSign);
    void PrintEval(int ClientId, int Product, bool NoSign);
    void PrintEvalShort(int ClientId, int Product, bool NoSign);
    void PrintEvalRes(int ClientId, int Product);
    void PrintResultaten(int ClientId, int Product);
    void PrintDoelen(int ClientId, int Product);

    // Opens the data and lays the report out for the signatures as they stand, with the page
    // count; no question, no preview. False when the client has no row in the service or the
    // mode needs an evaluation that is missing. Print and the tests use it.
    bool Build(TMode Mode, int ClientId, int Product, bool NoSign);
    // The completeness rule: goals in life area "Daginvulling/ Maatschappelijke deelname" and
    // the expected hours filled in (only asked in the plan and the evaluations).
    bool Complete() const;

    TMode RepMode = TMode::PPKort;
    QString NextEval;  // the "Volgende evaluatie:" text
    bool NewDoelAanwezig = false;
    bool DoelAanwezig = false;
    bool DoelLeeg = false;

private:
    void Run(TMode Mode, int ClientId, int Product, bool NoSign);
    bool Signs() const;
    void OpenDoelen();
    void Layout();
    void Agreements();
    void LifeAreas();
    QString Ob1, Ob2;
};
