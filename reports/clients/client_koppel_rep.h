// The per-service client lists: the clients still to be linked to a responsible employee with
// their registration and allocation state (TFClientKoppelRep), and the clients of the service by
// home town with status, product code and week budget (TFClientPlaatsRep). One service at a
// time; a code outside 0..7 has no branch and shows nothing.
#pragma once

#include "reports/clients/rep_form.h"

#include <memory>

class TFClientKoppelRep : public repform::TFRepForm {
public:
    TFClientKoppelRep();
    ~TFClientKoppelRep() override;

    void Print_Koppelen(int ClFilter, int Product);
    Outcome Prepare(int ClFilter, int Product);
    // The statement of the service; empty for a code without a branch. FilterStr is the clause.
    static QString BuildQuery(int Product, const QString& FilterStr);

private:
    std::vector<repform::Column> cols_;
    std::unique_ptr<db::Query> qInd_;
};

class TFClientPlaatsRep : public repform::TFRepForm {
public:
    TFClientPlaatsRep();

    void Print(int CLFilter, int Product);
    Outcome Prepare(int CLFilter, int Product);
    static QString BuildQuery(int Product, const QString& FilterStr);

    int clId = 0;  // client of the previous line

protected:
    void ResetTotals() override { clId = 0; }

private:
    std::vector<repform::Column> cols_;
};
