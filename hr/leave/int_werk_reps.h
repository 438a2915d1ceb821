// The printed internal-work overviews. TFMedw_IntWerk_Rep: one employee's registrations in a
// period, week by week (ISO weeks) and category by category, each against the weekly share of
// the employee's assigned hours; always previewed. TFIntWerkBudgetRep: the hours assigned in a
// year, per team and employee. TFIntWerkInzetRep: the hours registered in a period per
// category, function and employee, for all categories or one picked. The budget and deployment
// reports keep to the permitted regions (the region of the employee's team) and show nothing
// without rows. Weekly shares divide by the settings' working weeks, to whole minutes. Made by
// their caller, one Print, then freed; a failure is logged at level 1 and told.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TFMedw_IntWerk_Rep {
public:
    TFMedw_IntWerk_Rep();
    ~TFMedw_IntWerk_Rep();
    TFMedw_IntWerk_Rep(const TFMedw_IntWerk_Rep&) = delete;
    TFMedw_IntWerk_Rep& operator=(const TFMedw_IntWerk_Rep&) = delete;

    void Print(int AMedwId, const QDate& Van, const QDate& Tot);
    void Prepare();
    report::Report& Document() { return *rep_; }

    int MedwId = 0;
    QDate VanDate, TotDate;
    double WerkWeken = 0;
    QHash<int, qint64> Toegewezen;  // category -> assigned minutes of the employee
    // Running values of the walk, in minutes.
    qint64 CatTot = 0, WeekTot = 0, WeekToegewezen = 0;

private:
    std::unique_ptr<report::Report> rep_;
    db::Query* QRep;
};

class TFIntWerkBudgetRep {
public:
    TFIntWerkBudgetRep();
    ~TFIntWerkBudgetRep();
    TFIntWerkBudgetRep(const TFIntWerkBudgetRep&) = delete;
    TFIntWerkBudgetRep& operator=(const TFIntWerkBudgetRep&) = delete;

    void Print(int AJaar);
    // False when the year has no assignment to print.
    bool Prepare();
    report::Report& Document() { return *rep_; }

    int Jaar = 0;
    double WerkWeken = 0;
    qint64 MedwWeek = 0, MedwJaar = 0, TotWeek = 0, TotJaar = 0;
    bool FirstOfMedw = true;

private:
    std::unique_ptr<report::Report> rep_;
    db::Query* QRep;
};

class TFIntWerkInzetRep {
public:
    TFIntWerkInzetRep();
    ~TFIntWerkInzetRep();
    TFIntWerkInzetRep(const TFIntWerkInzetRep&) = delete;
    TFIntWerkInzetRep& operator=(const TFIntWerkInzetRep&) = delete;

    // All categories.
    void Print(const QDate& Van, const QDate& Tot);
    // One category picked with the internal-work picker; a cancelled picker prints them all.
    void PrintCat(const QDate& Van, const QDate& Tot);
    // False when the period has no registration to print.
    bool Prepare();
    report::Report& Document() { return *rep_; }

    QDate VanDate, TotDate;
    int CatId = 0;  // 0: all categories
    qint64 FuncTot = 0, CatTot = 0, Tot = 0;
    // The previous line's category and function; every run starts without one.
    int PrevCat = -1;
    QString PrevFunctie;

private:
    void Run();
    std::unique_ptr<report::Report> rep_;
    db::Query* QRep;
};
