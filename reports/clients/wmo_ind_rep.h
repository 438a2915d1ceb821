// TFWMOIndRep: the OZL or OMD indication list of a period under a status filter, grouped per
// commissioning organisation (Print), and the year overview (PrintYear). Clients who came into
// care and who left it in the period are marked and counted, unless a follow-up within a month
// joins the two indications. Every date of the statement is a bound value.
#pragma once

#include "reports/clients/rep_form.h"

#include <QStringList>

class TFWMOIndRep : public repform::TFRepForm {
public:
    TFWMOIndRep();

    // The texts of the status filter, by index 0..11.
    static const QStringList& IndFilters();

    void Print(int CLFilter, int JVSelectie, int IndFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    void PrintYear(int ClFilter, int JVSelectie, int Product, int Year);
    Outcome Prepare(int CLFilter, int JVSelectie, int IndFilter, int Product, const QDate& VanDate, const QDate& TotDate,
                    bool Year);
    // The condition of a status filter on alias ind, with :VanDate, :TotDate and :Today.
    static QString IndFilterSql(int IndFilter);

    int RepType = 0;
    bool PerOpdr = true;
    int JVSelectie = 2;
    int IndFilter = 0;
    int Nr = 0, clNr = 0, NrNew = 0, NrUitzorg = 0;
    int ClientId = 0, ClNew = 0, ClUitzorg = 0, OpId = 0;

protected:
    void ResetTotals() override;

private:
    struct Ind {
        int ident, client;
        QDate begin, end;
    };
    bool IsNew(int ident, const QDate& begin) const;
    bool IsLeaving(int ident, const QDate& end) const;
    int Find(int ident) const;
    std::vector<Ind> inds_;  // the product's indications by client and end date
};
