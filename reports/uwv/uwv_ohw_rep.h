// TFUWVOHWRep2: the work in progress ("OHW") of the UWV re-integration trajectories of one kind at
// the end of a period. For every decided trajectory whose decision period overlaps the period: the
// agreed amounts excluding VAT, the months it runs and has run, the amount per month, what was
// invoiced by the period end and the value of the work done but not yet invoiced, weighted by the
// success and early-stop percentages the user entered (no bound: above 100 together the no-success
// part turns negative). A summary totals every amount column.
//
// Prepare computes every row once; the bands only render, so preview, print and exports agree.
// Amounts are in the currency type; each printed amount is rounded to cents before it is totalled,
// so a total is the sum of its column. An invoice line counts as price x quantity. A period under
// one whole day is refused with a warning; a period without trajectories shows no preview.
#pragma once

#include "platform/db/currency.h"
#include "reports/clients/rep_form.h"

#include <QStringList>

#include <vector>

class TFUWVOHWRep2 : public repform::TFRepForm {
public:
    TFUWVOHWRep2();

    void Print(int CLFilter, int Traject, const QDate& Van, const QDate& Tot, double SuccPerc, double VroegPerc);
    Outcome Prepare(int CLFilter, int Traject, const QDate& Van, const QDate& Tot, double SuccPerc, double VroegPerc);

    // "Geen geldige periode ingesteld."
    static QString NoPeriod();
    // "Er zijn geen trajecten van deze soort in deze periode."
    static QString NoRows();
    // The whole months between two days: the days / 30.4375, rounded to the nearest (halves to even).
    static int MonthSpan(const QDate& x, const QDate& y);

    struct InvoiceInfo {
        db::Currency Invoiced;
        QDate StartInvDate, LastInvDate;  // invalid: none
        bool EndInvFound = false;
    };

    int Traject = 0;
    double SuccPerc = 0, VroegPerc = 0;  // in percent, as entered

    // What Prepare computed, by query row.
    struct Line {
        bool shown = false;  // no longer work in progress: hidden, counts nothing
        bool counted = false;  // false for a decision period under a day: client, dates and "0" only
        QStringList texts;   // by column
    };
    std::vector<Line> Lines;
    int NrTr = 0;
    db::Currency TotStart, TotSucc, TotGSucc, TotBijstel, TotBedrag, TotOHW, TotFact;

private:
    void BuildBands();
    InvoiceInfo GetFactInfo(const report::RowRef& row) const;
    void ComputeLine(const report::RowRef& row, Line& line, int& clId);
};
