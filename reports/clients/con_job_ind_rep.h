// TFConJobIndRep: the indication list of the contract (1) and job-coaching (2) services in four
// variants: on a reference date grouped by commissioner, running out within three months, with
// re-indication, and per year. TFConTegoedRep: the contract hours not yet invoiced in a period,
// valued at the indication's rate or else at the product tariff of their date.
//
// Running out: a client is listed when its newest running indication ends within 84 days, then
// with every running indication; the clients that follow are decided each on their own. Week
// amounts are hours x rate rounded to the cent; hours in whole minutes.
#pragma once

#include "platform/db/currency.h"
#include "reports/clients/rep_form.h"

#include <QHash>

class TFConJobIndRep : public repform::TFRepForm {
public:
    TFConJobIndRep();

    void Print(int CLFilter, int Product, const QDate& Datum);
    void PrintAflopend(int CLFilter, int Product);
    void PrintHerindicatie(int CLFilter, int Product);
    void PrintYear(int CLFilter, int Product, int Year);
    // RepType 0, 1, 2 or 4 with its dates; Product 1 or 2 (another shows nothing).
    Outcome Prepare(int CLFilter, int Product, int RepType, const QDate& VanDate, const QDate& TotDate);
    static QString BuildQuery(int Product, int RepType, bool PerOpdr, const QString& FilterStr);
    // The text of a service row's Status.
    static QString StatusText(int Status);

    int RepType = 0;
    bool PerOpdr = false;
    db::Currency TotWeekBudget, TotWeekOpdr;
    int ClId = 0, OpId = 0, LastCLid = -1, IndProd = 0, Nr = 0;
    // Today, as the running-out and re-indication variants take it.
    QDate Vandaag = QDate::currentDate();

protected:
    void ResetTotals() override;

private:
    bool Admitted(const report::RowRef& row);
    void Run(int CLFilter, int Product, int RepType, const QDate& VanDate, const QDate& TotDate);
    struct IndAmounts {
        db::Currency hours, week;
    };
    QHash<int, IndAmounts> amounts_;  // hours and week amount by indication
    bool admitted_ = false;
    int decidedClient_ = -1;
    bool decidedAdmit_ = false;
    bool clientShown_ = false;
};

class TFConTegoedRep : public repform::TFRepForm {
public:
    TFConTegoedRep();

    void Print(int ClFilter, int Product, const QDate& DateVan, const QDate& DateTot);
    Outcome Prepare(int ClFilter, int Product, const QDate& DateVan, const QDate& DateTot);
    static QString BuildQuery(int Product, const QString& FilterStr);

    int clId = 0;
    qint64 SubMinuten = 0, TotMinuten = 0;
    db::Currency SubBedrag, TotBedrag;

protected:
    void ResetTotals() override;

private:
    struct Line {
        qint64 minutes = 0;
        db::Currency amount;
    };
    QHash<int, Line> lines_;  // by logbook row
    std::vector<repform::Column> cols_;
};
