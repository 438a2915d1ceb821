// TFWMOIndDeclRep: the declaration lines of one indication with their amounts and the status of
// their declarations ("Declaratie overzicht van indicatie").
//
// Lines, amounts, declaration status, region filter; with the composite TFWMORegDecRep
// (registrations and declarations per period against the indication's bundle) printed from the
// indications page and the declarations tab. A refused statement is logged and told ("Het overzicht
// kon niet gemaakt worden.").
#pragma once

#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

// Made by its caller, one Print, then freed.
class TFWMOIndDeclRep {
public:
    TFWMOIndDeclRep();
    ~TFWMOIndDeclRep();

    // Shown when the overview could not be made.
    static QString NotPrinted();
    // Previews the report of the indication; "Geen declaraties gevonden voor deze indicatie?" and
    // no report when it has no error-free lines. A failure is logged and
    // ends the print with NotPrinted().
    void Print(int IndId);
    // Opens the queries and fills the header (no question, no preview); false when there is
    // nothing to print. Print and the tests use it.
    bool Build(int IndId);

    report::Report& QuickRep() { return *report_; }
    db::Query* QInd;
    db::Query* QLines;

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> qInd_, qLines_;
};
