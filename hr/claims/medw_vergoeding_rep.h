// TFMedwVergoedingRep: the printed lists of expense claims (medw_onkosten) or mileage claims
// (medw_km): open claims, claims judged in a period, or all claims dated in a period, for one
// employee or for all employees of the permitted regions. Mileage turns into money at the
// settings' allowance per kilometre; the totals leave rejected claims out and the mileage total
// sums the unrounded products. A failure is logged at level 1 and told; the caller goes on.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/currency.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>

#include <memory>

namespace db {
class Query;
}

class TFMedwVergoedingRep {
public:
    TFMedwVergoedingRep();
    ~TFMedwVergoedingRep();
    TFMedwVergoedingRep(const TFMedwVergoedingRep&) = delete;
    TFMedwVergoedingRep& operator=(const TFMedwVergoedingRep&) = delete;

    void PrintOpen(bool AKM, int AMedwId);
    void PrintClosed(bool AKM, int AMedwId, const QDate& Van, const QDate& Tot);
    void PrintAll(bool AKM, int AMedwId, const QDate& Van, const QDate& Tot);

    // Title, labels and query for the current state (what the print operations preview).
    void Prepare();
    report::Report& Document() { return *rep_; }
    db::Query& List() { return *QRep; }
    // "Het overzicht kon niet gemaakt worden."
    static QString NotPrinted();
    // The claims of every employee keep to the regions of the employee's team (alias tm): the
    // region chosen, or every region of the user and region 0; an employee without a team has no
    // region and stays out.
    static QString RegionSql(db::Params& params);

    bool KM = false;
    int MedwId = 0;
    QDate VanDate, TotDate;
    int RepType = 1;  // 1 open, 2 judged, 0 all
    db::Currency KMVergoeding;
    db::Currency TotBedrag;
    db::Currency TotKM;

private:
    QString ListSql(db::Params& params) const;

    void Show();
    std::unique_ptr<report::Report> rep_;
    db::Query* QRep;
};
