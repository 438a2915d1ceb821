// TFWMOOmzetRep: the turnover of the processed declarations of adults or of youth over a range of
// months (or four-week periods) per period, commissioner and product code, followed in the same
// preview by the prognosis per period and per year.
//
// A composite of the turnover walk and a db::MemTable of commissioner and product-code sums; the
// periods of the average are counted over the years.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class MemTable;
class Query;
}
namespace report {
class CompositeReport;
class Label;
class Report;
}

// Made by its caller, one print, then freed. OpdrId does not narrow the selection: every run
// covers all commissioners.
class TFWMOOmzetRep {
public:
    TFWMOOmzetRep();
    ~TFWMOOmzetRep();

    static QString NothingFound() { return QStringLiteral("Geen declaraties gevonden ?"); }

    void PrintVolwassen(int OpdrId, int vanMaand, int vanJaar, int totMaand, int totJaar, const QDate& VanDate,
                        const QDate& TotDate);
    void PrintJeugd(int OpdrId, int vanMaand, int vanJaar, int totMaand, int totJaar, const QDate& VanDate,
                    const QDate& TotDate);
    void PrintVolwassenPer(int OpdrId, int vanPeriod, int vanJaar, int totPeriod, int totJaar, const QDate& VanDate,
                           const QDate& TotDate);
    // Stores the arguments, opens the selection and sets the titles; false when it is empty.
    bool Build(bool Jeugd, bool Maanden, int vanPer, int vanJaar, int totPer, int totJaar, const QDate& VanDate,
               const QDate& TotDate);

    report::CompositeReport& Composite() { return *composite_; }
    db::MemTable& TRep() { return *tRep_; }

    bool IsJeugd = false;
    bool PerMaand = true;
    int JaarPer = 12;
    // The first and last period met, and how many periods lie between them over the years.
    int BPer = 99, BJaar = 0, EPer = 0, EJaar = 0;
    int Periodes = 0;

private:
    void Print(bool Jeugd, bool Maanden, int vanPer, int vanJaar, int totPer, int totJaar, const QDate& VanDate,
               const QDate& TotDate);
    void BuildTurnover();
    void BuildPrognosis();

    std::unique_ptr<report::CompositeReport> composite_;
    std::unique_ptr<report::Report> omzet_, prognose_;
    std::unique_ptr<db::Query> qRep_;
    std::unique_ptr<db::MemTable> tRep_;
    int vanPer_ = 0, vanJaar_ = 0, totPer_ = 0, totJaar_ = 0;
    QDate vanDate_, totDate_;
    // The turnover of each (commissioner, product code) pair over the printed groups, with the
    // commissioner's name.
    std::map<std::pair<int, QString>, std::pair<QString, db::Currency>> pairs_;
    db::Currency subOmzet_, opdrOmzet_, perOmzet_, totOmzet_;
    QString lastName_;
    int minIndex_ = 0, maxIndex_ = -1;
    std::vector<report::Label*> line_, prognoseLine_;
};
