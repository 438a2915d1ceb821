// TFWMORegDecRep: one indication's hour registrations and its declaration lines per period, each
// with its totals against the indication's bundle, previewed as one document.
#pragma once

#include <QDate>
#include <QString>

#include <memory>

namespace db {
class Dataset;
class Query;
}
namespace report {
class CompositeReport;
class Report;
class RowRef;
}

// Made by its caller, one Print, then freed.
class TFWMORegDecRep {
public:
    TFWMORegDecRep();
    ~TFWMORegDecRep();

    // Shown when the overview could not be made.
    static QString NotPrinted();
    // The report of QInd's current row (an open list of indhistory rows); nothing happens when
    // it has no rows. A failure is logged and
    // ends the print with NotPrinted().
    void Print(db::Dataset& QInd);
    // Opens the queries and fills the headings (no preview); false when QInd has no rows.
    bool Build(db::Dataset& QInd);

    // The indication's bundle in minutes.
    static double Bundel(int Frequentie, int Eh, double Aantal, double BudgetUren, const QDate& Begin, const QDate& End);

    report::CompositeReport& Composite() { return *composite_; }
    report::Report& RegRep() { return *regRep_; }
    report::Report& DeclRep() { return *declRep_; }
    db::Query* QReg;
    db::Query* QDecl;

    int IndId = 0;
    int ClientId = 0;
    double K = 0;  // the bundle in minutes
    bool ReisTijd = true;
    bool IndTijd = true;

private:
    double RegMinutes(const QDate& Begin, const QDate& End);
    double CountedHours(const report::RowRef& row) const;  // of a registration

    std::unique_ptr<report::CompositeReport> composite_;
    std::unique_ptr<report::Report> regRep_, declRep_;
    std::unique_ptr<db::Query> qReg_, qDecl_, qSum_;
    // Running state of the walks, reset at each printing.
    double regHours_ = 0;
    double declMinutes_ = 0;
    double declRegMinutes_ = 0;
    int lastYear_ = -1, lastPeriod_ = -1;
};
