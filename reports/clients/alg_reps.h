// The general-trajectory reports of the "Traject overzichten": the invoice planning
// (TFAlgFactuurRep), the work in progress at the end of a period (TFAlgOHWRep) and the
// trajectories per commissioner (TFTrajectOpdrRep).
//
// The planning and the work in progress follow the client filter their title names, through the
// client's general-trajectory row. Invoiced amounts are the invoices' own (their lines as
// TFEditFactuur prices them); hours in whole minutes. Deleted trajectories are left out.
#pragma once

#include "platform/db/currency.h"
#include "reports/clients/rep_form.h"

#include <QHash>

class TFAlgFactuurRep : public repform::TFRepForm {
public:
    TFAlgFactuurRep();

    void Print(int CLFilter, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int CLFilter, const QDate& VanDate, const QDate& TotDate);
    static QString BuildQuery(const QString& FilterStr);

private:
    QHash<int, db::Currency> bedrag_;
    std::vector<repform::Column> cols_;
};

class TFAlgOHWRep : public repform::TFRepForm {
public:
    TFAlgOHWRep();

    void Print(int CLFilter, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int CLFilter, const QDate& VanDate, const QDate& TotDate);
    static QString BuildQuery(const QString& FilterStr);

    // What one trajectory is worth at the end of the period.
    struct Value {
        qint64 minutes = 0;
        bool invoicedAny = false;
        db::Currency invoiced, planned, ohw;
    };
    // Work in progress: hourly (TrajectType 1) hours x tariff - invoiced; otherwise the elapsed
    // share of the whole trajectory's amount - invoiced, 0 for a trajectory of no days.
    static db::Currency Ohw(int TrajectType, const db::Currency& Tarief, qint64 Minutes, const QDate& BeginDate, const QDate& EndDate,
                            const QDate& TotDate, const db::Currency& Planned, const db::Currency& Invoiced);

    db::Currency TotOHW;
    QHash<int, Value> Values;  // by trajectory

protected:
    void ResetTotals() override;

private:
    void ReadValues();
    std::vector<repform::Column> cols_;
};

class TFTrajectOpdrRep : public repform::TFRepForm {
public:
    TFTrajectOpdrRep();

    void Print(const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(const QDate& VanDate, const QDate& TotDate);
    static QString BuildQuery();

    int OpdrId = 0;

protected:
    void ResetTotals() override;

private:
    std::vector<repform::Column> cols_;
};
