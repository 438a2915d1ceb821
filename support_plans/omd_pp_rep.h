// TFOMD_PP_Rep: the OMD support plan printed in five modes: the plan, the full and the short
// evaluation, the evaluation of the result agreements and the agreements.
//
// Five modes on TFOZLPlanRep (Open, Compose, Present); files are named with the plan's date or the
// newest evaluation's.
#pragma once

#include "support_plans/ozl_plan_rep.h"

#include <QString>

// One form per print: the caller makes it, calls one Print operation and frees it.
class TFOMD_PP_Rep : public TFOZLPlanRep {
public:
    enum class TMode { PP = 0, Eval = 1, EvalShort = 2, EvalRes = 3, Resultaten = 4 };

    TFOMD_PP_Rep();

    void PrintPP(int ClientId, int Product, bool NoSign);
    // The plan stored without preview or questions, so without signatures.
    void SavePP(int ClientId, int Product, bool NoSign);
    void PrintEval(int ClientId, int Product, bool NoSign);
    void PrintEvalShort(int ClientId, int Product, bool NoSign);
    void PrintEvalRes(int ClientId, int Product);
    void PrintResultaten(int ClientId, int Product);

    // Opens the data and lays the report out for the signatures as they stand, with the page
    // count; no question, no preview. False when the client has no row in the service or the
    // mode needs an evaluation that is missing (NoEval). Print and the tests use it.
    bool Build(TMode Mode, int ClientId, int Product, bool NoSign);
    // The expected day parts of the plan are filled in (asked in the plan and the evaluations).
    bool Complete() const;
    // The name the PDF is stored under, in the local document folder.
    QString PdfFileName() const;

    TMode RepMode = TMode::PP;
    QString NextEval;

private:
    void Run(TMode Mode, int ClientId, int Product, bool NoSign);
    bool Signs() const;
    void Layout();
    void Agreements();
    QString E(const char* Field) const;
};
