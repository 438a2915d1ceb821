// TFWMO_PP_Basis_Rep: the WMO-style support plan printed in four modes: the plan, the evaluation,
// the evaluation of the result agreements and the agreements; each a cover page followed by the
// plan pages, the cover counted only in the page total.
#pragma once

#include "support_plans/ozl_plan_rep.h"

#include <QDate>
#include <QString>

// One form per print: the caller makes it, calls one operation and frees it.
class TFWMO_PP_Basis_Rep : public TFOZLPlanRep {
public:
    enum class TMode { PPKort = 0, EvalKort = 1, EvalRes = 2, Resultaten = 3 };

    TFWMO_PP_Basis_Rep();

    void PrintPPShort(int ClientId, int Product, bool NoSign);
    void PrintEvalShort(int ClientId, int Product, bool NoSign);
    void PrintEvalRes(int ClientId, int Product);
    void PrintResultaten(int ClientId, int Product);
    // Stores the plan as a PDF document without preview or questions.
    void SavePPShort(int ClientId, int Product, bool NoSign);

    // Opens the data and lays cover and plan out for the signatures as they stand, with the page
    // count; no question, no preview. False when the client has no row in the service or the
    // mode needs an evaluation that is missing (NoEval). Print and the tests use it.
    bool Build(TMode Mode, int ClientId, int Product, bool NoSign);
    // The file a print is stored as: the client's name, the word, the date, in the local folder.
    static QString PdfFileName(const QString& ClientNameVl, const QString& Word, const QDate& Date);

    TMode RepMode = TMode::PPKort;
    QString NextEval;  // the "Volgende evaluatie:" text
    bool NoEval = false;

private:
    void Run(TMode Mode, int ClientId, int Product, bool NoSign);
    bool Signs() const;
    void Layout();
    void Agreements();
    void Support();
    QString IndicationText() const;
    bool Save(bool Ask);
};
