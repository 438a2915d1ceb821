// TFTrajectOmzetRep: the invoiced turnover of one service over a period: every invoice of the
// service dated in it with client, date, number, kind and amount without VAT, grouped by
// trajectory kind with a subtotal per kind and a grand total.
//
// An invoice is one row whatever number of trajectories carries its number (the first of them
// gives the kind); its amount is the sum of its lines as the invoice itself prices them
// (TFEditFactuur::LineAmount), 0 without lines. Without an invoice in the period there is no
// preview and the user is told so.
#pragma once

#include "platform/db/currency.h"
#include "reports/clients/rep_form.h"

#include <QHash>

class TFTrajectOmzetRep : public repform::TFRepForm {
public:
    TFTrajectOmzetRep();

    void PrintCon(int CLFilter, const QDate& DateVan, const QDate& DateTot);
    void PrintAlg(int CLFilter, const QDate& DateVan, const QDate& DateTot);
    void PrintUWV(int CLFilter, const QDate& DateVan, const QDate& DateTot);
    void PrintUWVJob(int CLFilter, const QDate& DateVan, const QDate& DateTot);
    // Product 1, 7, 3 or 5; another service shows nothing.
    Outcome Prepare(int CLFilter, int Product, const QDate& DateVan, const QDate& DateTot);
    static QString BuildQuery(int Product, const QString& FilterStr);
    // "Er zijn geen facturen in deze periode."
    static QString NoRows();

    // The invoice kind of the current row ("Startfactuur", ...; "---" when none matches).
    QString FactType(const report::RowRef& row) const;

    int Traject = -1;
    db::Currency SubBedrag, TotBedrag;
    // Amount without VAT per invoice.
    QHash<int, db::Currency> Bedrag;

protected:
    void ResetTotals() override;

private:
    void Run(int CLFilter, int Product, const QDate& DateVan, const QDate& DateTot);
    void ReadAmounts();
};
