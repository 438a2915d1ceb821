// TFMedwUrenRegRep: "Uren registratie: <employee>", every kind of hours one employee registered in
// a period, summed per client, project, employer or commissioner, trajectory, internal-work and
// leave category, with the total in decimal hours and h:mm.
//
// A client's hours of the weekly WMO/youth-care logbook and of the general logbook share one line;
// an employer and a commissioner with the same number stay two lines (the relation kind is part
// of the key). Overtime (leave categories of kind 2) is left out. Hours are whole minutes per
// registration; the summary stays on one page.
#pragma once

#include "reports/clients/rep_form.h"

class TFMedwUrenRegRep : public repform::TFRepForm {
public:
    TFMedwUrenRegRep();

    void Print(int MwId, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int MwId, const QDate& VanDate, const QDate& TotDate);

    // The registrations of :MwId from :VanDate to :TotDate, one row per day and line: Type,
    // Soort (the line's order), Rel (the relation kind of the employer and trajectory lines, else
    // 0), Datum, TotUren (decimal hours), Minuten (whole minutes), clIdent, Verlof (a leave
    // category's kind) and clName. The week grid reads the same.
    static QString UnionSql();
    // "Er zijn geen uren geregistreerd in deze periode."
    static QString NoRows();

    int MwId = 0;
    qint64 TotUren = 0;  // minutes

protected:
    void ResetTotals() override { TotUren = 0; }

private:
    std::vector<repform::Column> cols_;
};
