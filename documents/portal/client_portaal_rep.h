// TFClientPortaalRep: the report "Cliëntportaal overzicht" of all portal accounts.
#pragma once

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

// One detail line per account (a repeat row of the same account is left out) and, for an other
// person's account, one child line per client whose portal it may use. Own accounts of clients
// follow the region selection; other persons' accounts are always listed. Made on demand, freed
// by its caller.
class TFClientPortaalRep {
public:
    TFClientPortaalRep();
    ~TFClientPortaalRep();

    // Opens the query and shows the preview; a failure ends it silently (logged).
    void Print();
    // Opens the query and sets the captions, without the preview (tests dump the pages).
    bool Build();

    report::Report& QuickRep() { return *report_; }
    db::Query* Q;
    int AccountId = 0;  // the account of the last detail line printed

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
};
