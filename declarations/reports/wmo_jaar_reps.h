// The yearly reports of the processed declarations, per client (TFWMOClientJaarRep) and per
// commissioner (TFWMOJaarRep), and the report per declaration over a range of months
// (TFWMOPerDeclRep).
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
class Label;
class Report;
}

// Each form is made by its caller, prints once and is freed. An empty selection shows nothing;
// a failure is logged and told. Build opens the selection and sets the titles (false: empty).

class TFWMOClientJaarRep {
public:
    TFWMOClientJaarRep();
    ~TFWMOClientJaarRep();

    void PrintNaam(int Jaar);  // clients by name
    void PrintNr(int Jaar);    // clients by client number
    bool Build(int Jaar, bool ByName);
    report::Report& QuickRep() { return *report_; }

private:
    QString ClientText(bool total) const;

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::vector<report::Label*> line_;
    bool byName_ = true;
    bool firstLine_ = true;
    int lastPeriod_ = -1, lastOpdr_ = -1;
    db::Currency lineAmount_, clientTotal_, total_;
};

class TFWMOJaarRep {
public:
    TFWMOJaarRep();
    ~TFWMOJaarRep();

    void Print(int Jaar);
    bool Build(int Jaar);
    report::Report& QuickRep() { return *report_; }

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::vector<report::Label*> line_;
    db::Currency lineAmount_, opdrVolw_, opdrJeugd_, totVolw_, totJeugd_;
};

class TFWMOPerDeclRep {
public:
    TFWMOPerDeclRep();
    ~TFWMOPerDeclRep();

    // VanDate and TotDate are not used: the months decide.
    void Print(int VanMnd, int VanJaar, int TotMnd, int TotJaar, const QDate& VanDate, const QDate& TotDate);
    bool Build(int VanMnd, int VanJaar, int TotMnd, int TotJaar);
    report::Report& QuickRep() { return *report_; }

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
    std::vector<report::Label*> line_;
    db::Currency declVolw_, declJeugd_, perVolw_, perJeugd_, totVolw_, totJeugd_;
};
