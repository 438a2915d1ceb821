// The OZL and OMD client status lists (waiting list, intake, in request) with their waiting
// times (TFClientStatusRep), and the clients of OZL, OMD, Contract or JOB rejected in a period with
// the days and hours spent on them (TFAfgewezenRep). The averages count the printed rows only.
#pragma once

#include "reports/clients/rep_form.h"

#include <memory>

class TFClientStatusRep : public repform::TFRepForm {
public:
    TFClientStatusRep();
    ~TFClientStatusRep() override;

    void Print_wl(int CLFilter, int Product);
    void Print_it(int CLFilter, int Product);
    void Print_ia(int CLFilter, int Product);
    Outcome Prepare(int CLFilter, int Product, int RepType);
    static QString BuildQuery(int Product, int RepType, const QString& FilterStr);

    int RepType = 0;  // 0 waiting list, 1 intake, 2 in request
    int TotDLT = 0;
    int Nr = 0;

protected:
    void ResetTotals() override { TotDLT = Nr = 0; }

private:
    std::vector<repform::Column> cols_;
    std::unique_ptr<db::Query> qInd_;
};

class TFAfgewezenRep : public repform::TFRepForm {
public:
    TFAfgewezenRep();

    void Print(int Filter, int Zp, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int Filter, int Zp, const QDate& VanDate, const QDate& TotDate);

    QString dBase;
    int Nr = 0;
    int TotDLT = 0;
    qint64 TotUren = 0;  // whole minutes

protected:
    void ResetTotals() override {
        Nr = TotDLT = 0;
        TotUren = 0;
    }

private:
    std::vector<repform::Column> cols_;
};
