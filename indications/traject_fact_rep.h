// TFTrajectFactRep: the invoices recorded for one trajectory, indication or project, with their
// date, number, period, amount excluding VAT and recipient, and the total.
// It lives with the indications, the lowest of the subsystems that show it.
#pragma once

#include "platform/db/currency.h"

#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TFTrajectFactRep {
public:
    TFTrajectFactRep();
    ~TFTrajectFactRep();

    // Fills and previews the report; nothing is shown for a product other than 1, 3, 4, 5 and 7
    // or a trajectory that is not found.
    void Print(int Product, int TrajectId);

    // The steps of Print, apart for the tests: true when the header was filled.
    bool Build(int Product, int TrajectId);
    // The text of a trajectory kind of product 3 or 5.
    static QString KindText(int Product, int Traject);

    report::Report& QuickRep() { return *report_; }

    int Product = 0;
    int TrajectId = 0;
    db::Currency TotBedrag;
    QString NameLabel, Name, TrajectLine;

    db::Query* QFactuur;
    db::Query* QFactReg;
    db::Query* QTraject;

private:
    bool FillHeader();
    void Close();

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> qFactuur_, qFactReg_, qTraject_;
};
