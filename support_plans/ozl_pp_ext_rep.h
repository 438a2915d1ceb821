// TFOZL_PP_Ext_Rep: the extended OZL support plan: a cover page and the plan with the client's
// personal, income, children and debt data, previewed and stored as one document.
#pragma once

#include "support_plans/ozl_plan_rep.h"

#include <memory>

class TFOZL_PP_Ext_Rep : public TFOZLPlanRep {
public:
    TFOZL_PP_Ext_Rep();
    ~TFOZL_PP_Ext_Rep() override;

    void Print(int ClientId, int Product, bool NoSign);
    // Opens the data and lays cover and plan out with the page count; false when the client has
    // no row in the service. Print and the tests use it.
    bool Build(int ClientId, int Product, bool NoSign);
    bool Complete() const;
    // The file the plan is stored as: no date in it, so a second store uses the same name.
    static QString PdfFileName(const QString& ClientNameVl);

    static QString StadsbankText(int Index);
    static QString BewindvoerderText(int Index);

private:
    void Layout();
    void LifeAreas();
    QString Ob1, Ob2;
};
