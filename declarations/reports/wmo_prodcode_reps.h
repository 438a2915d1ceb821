// TFWMOProdcodeOmzetRep: the declaration lines of a period per product code (hours, amount,
// tariff, share), over the whole period or month by month. TFWMOTegoedRep: the registered hours
// of a period that are not (fully) declared yet, with their value, for adults or youth.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
class CompositeReport;
class Label;
class Report;
}

// Each form is made by its caller, prints once and is freed; a failure is logged and told.

class TFWMOProdcodeOmzetRep {
public:
    TFWMOProdcodeOmzetRep();
    ~TFWMOProdcodeOmzetRep();

    void Print(const QDate& DateVan, const QDate& DateTot);       // one report over the period
    void PrintMaand(const QDate& DateVan, const QDate& DateTot);  // one copy per month
    // Sets up the copies (one, or one per month); each opens its selection when it starts.
    void Build(const QDate& DateVan, const QDate& DateTot, bool PerMaand);
    report::CompositeReport& Composite() { return *composite_; }

    // The months of the per-month report: the day span / 30.4375, rounded, at least 1.
    static int Months(const QDate& DateVan, const QDate& DateTot);
    // The hours of a line: time units through their hours; pieces and euros have none.
    static double LineHours(int Eenheid, double Aantal);

private:
    void Open(const QDate& van, const QDate& tot);

    std::unique_ptr<report::CompositeReport> composite_;
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::vector<report::Label*> line_, total_;
    QDate van_, tot_;
    bool perMaand_ = false;
    int copies_ = 1;
    double codeHours_ = 0, totHours_ = 0;
    db::Currency base_, codeAmount_, totAmount_;
};

class TFWMOTegoedRep {
public:
    TFWMOTegoedRep();
    ~TFWMOTegoedRep();

    void Print(int ClientId, const QDate& DateVan, const QDate& DateTot);   // adults
    void Printj(int ClientId, const QDate& DateVan, const QDate& DateTot);  // youth
    // ClientId 0: every client of the adult or youth list in the user's regions.
    bool Build(int ClientId, const QDate& DateVan, const QDate& DateTot, bool Jeugd);
    report::Report& QuickRep() { return *report_; }

    static QString Note() { return QStringLiteral("*) Als er geen indicatie aanwezig is wordt een gemiddeld uurtarief berekend."); }

    db::Currency GemTariefOZL, GemTariefOMD;

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::vector<report::Label*> line_, clientTotal_, total_;
    QString lastPlace_;
    int lastClient_ = -1;
    // Hours in whole minutes; the totals sum the printed (rounded) row amounts.
    qint64 clMinutes_ = 0, totMinutes_ = 0;
    db::Currency clAmount_, totAmount_;
};
