// The youth clients overview (TFClientJeugdRep: waiting-list, intake, request and active clients
// of OZL, OMD or Contract who count as youth, by their newest indication when it began on or
// after the registration, else by the registration's youth mark; per team, with the case
// director and how many responsible slots hold a current registration of kind 1) and the client
// registrations overview (TFClientAanmeldRep: the registrations of a period with what became of
// them and the lead time; the average over the rows whose lead time it adds).
#pragma once

#include "reports/clients/rep_form.h"

#include <QSet>

#include <memory>

class TFClientJeugdRep : public repform::TFRepForm {
public:
    TFClientJeugdRep();
    ~TFClientJeugdRep() override;

    void Print(int CLFilter, int Product);
    Outcome Prepare(int CLFilter, int Product);

    int TeamId = 0;

protected:
    void ResetTotals() override { TeamId = 0; }

private:
    // The current row's listing decision and texts, made by the team heading's handler.
    bool listed_ = false;
    QStringList texts_;
    QSet<int> registered_;  // employees with a current registration of kind 1
    std::unique_ptr<db::Query> qInd_;
    std::vector<repform::Column> cols_;
};

class TFClientAanmeldRep : public repform::TFRepForm {
public:
    TFClientAanmeldRep();
    ~TFClientAanmeldRep() override;

    void Print(int CLFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int CLFilter, int Product, const QDate& VanDate, const QDate& TotDate);

    // "#,##0.0" of the summed lead time over the rows counted; "---" without any.
    static QString AverageText(int totDLT, int counted);

    int Nr = 0;
    int TotDLT = 0;
    int NrDLT = 0;  // the rows whose lead time TotDLT holds

protected:
    void ResetTotals() override { Nr = TotDLT = NrDLT = 0; }

private:
    std::unique_ptr<db::Query> qInd_;
    std::vector<repform::Column> cols_;
};
