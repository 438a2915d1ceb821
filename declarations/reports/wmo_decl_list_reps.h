// The list reports of the declaration overviews: the selected declaration with its lines
// (TFWMODeclaratieRep), the monthly budget against the registered hours (TFWMODeclBudgetRep) and
// the registered time that is not declared (TFWMONotDeclReisTijdRep).
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace db {
class Dataset;
class Query;
}
namespace report {
class Label;
class Report;
}

// Each form is made by its caller, prints once and is freed. Print builds and previews; a
// failure is logged and told. Build opens the data and fills the headings without a preview
// (false: nothing to print); the tests read the report it leaves.

class TFWMODeclaratieRep {
public:
    TFWMODeclaratieRep();
    ~TFWMODeclaratieRep();

    // The current declaration of QWMO with its lines in QReg, in QReg's order; QReg is back on
    // its line afterwards. Nothing when QWMO is empty.
    void Print(db::Dataset& QWMO, db::Dataset& QReg);
    bool Build(db::Dataset& QWMO, db::Dataset& QReg);
    report::Report& QuickRep() { return *report_; }

private:
    std::unique_ptr<report::Report> report_;
    std::vector<report::Label*> cells_, head_;
    report::Label* total_ = nullptr;
    db::Currency sum_;
};

class TFWMODeclBudgetRep {
public:
    TFWMODeclBudgetRep();
    ~TFWMODeclBudgetRep();

    void Print(const QDateTime& VanDate, const QDateTime& TotDate);
    bool Build(const QDateTime& VanDate, const QDateTime& TotDate);
    report::Report& QuickRep() { return *report_; }

    // The budget in hours of the part of [van, tot] the indication covers.
    static double Budget(const QDateTime& van, const QDateTime& tot, const QDate& begin, const QDate& end, double budgetUren);

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::vector<report::Label*> cells_;
    QDateTime van_, tot_;
};

class TFWMONotDeclReisTijdRep {
public:
    TFWMONotDeclReisTijdRep();
    ~TFWMONotDeclReisTijdRep();

    void Print(const QDate& DateVan, const QDate& DateTot);
    bool Build(const QDate& DateVan, const QDate& DateTot);
    report::Report& QuickRep() { return *report_; }

private:
    struct Sums {
        double reis = 0, dir = 0, indir = 0, niet = 0, wel = 0;
        double Total() const { return reis + dir + indir; }
        void Add(const Sums& o) {
            reis += o.reis;
            dir += o.dir;
            indir += o.indir;
            niet += o.niet;
            wel += o.wel;
        }
    };
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::vector<report::Label*> cells_, subCells_, totCells_;
    Sums sub_, tot_;
    int lastClient_ = -1, lastInd_ = -1;
};
