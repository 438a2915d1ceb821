// TFClientVerjaardagRep: the birthday calendar of the clients with a current service.
#pragma once

#include "reports/clients/rep_form.h"

class TFClientVerjaardagRep : public repform::TFRepForm {
public:
    TFClientVerjaardagRep();

    static QString YearsDiffer() {
        return QStringLiteral("De begindatum en einddatum van de periode moeten in hetzelfde jaar liggen !");
    }

    void Print(int clFilter, const QDate& DateVan, const QDate& DateTot);
    Outcome Prepare(int clFilter, const QDate& DateVan, const QDate& DateTot);
    static QString BuildQuery(const QString& filterStr);

    QDate& DateVan = VanDate;
    QDate& DateTot = TotDate;
    // Month × 100 + day of the period's first and last day: the window on the birth dates.
    int VanDag = 0;
    int TotDag = 0;

private:
    std::vector<repform::Column> cols_;
};
