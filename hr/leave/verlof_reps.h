// The printed leave overviews over all active employees of the permitted regions (the region of
// the employee's team): TFMedwVerlofRep, the leave hours taken in a period per category, and
// TFMedwVerlofBudgetRep, a year's leave budget against what was taken up to today and what is
// planned after it, with or without the vitality hours. Hours are summed in whole minutes per
// registration. Made by their caller, one Print, then freed; nothing is shown when no employee
// qualifies; a failure is logged at level 1 and told.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TFMedwVerlofRep {
public:
    TFMedwVerlofRep();
    ~TFMedwVerlofRep();
    TFMedwVerlofRep(const TFMedwVerlofRep&) = delete;
    TFMedwVerlofRep& operator=(const TFMedwVerlofRep&) = delete;

    void Print(const QDate& Van, const QDate& Tot);
    // Title, labels and query for VanDate..TotDate; false when no employee qualifies.
    bool Prepare();
    report::Report& Document() { return *rep_; }
    db::Query& List() { return *QRep; }

    QDate VanDate, TotDate;
    // Column totals in minutes: from last year leave, from last year vitality, leave, vitality,
    // above-statutory, all.
    std::array<qint64, 6> Tot{};

private:
    std::unique_ptr<report::Report> rep_;
    db::Query* QRep;
};

class TFMedwVerlofBudgetRep {
public:
    TFMedwVerlofBudgetRep();
    ~TFMedwVerlofBudgetRep();
    TFMedwVerlofBudgetRep(const TFMedwVerlofBudgetRep&) = delete;
    TFMedwVerlofBudgetRep& operator=(const TFMedwVerlofBudgetRep&) = delete;

    void Print(int AJaar, bool AVitUren);
    // Title, columns and query for Jaar and VitUren, today as the leave cards see it; false
    // when no employee qualifies.
    bool Prepare();
    report::Report& Document() { return *rep_; }
    db::Query& List() { return *QRep; }

    int Jaar = 0;
    bool VitUren = true;
    // Column totals in minutes, in the order of the columns: carried-over leave, carried-over
    // vitality, leave, vitality, above-statutory, overtime, total, taken, planned.
    std::array<qint64, 9> Tot{};

    // Under the title: how the figures stand to the leave card's balance.
    static inline const QString kKaartTelt =
        QStringLiteral("\"Nog plannen\" is het totaal van de verlofkaart (verlof, bovenwettelijk verlof, verlof vorig jaar en overuren).");
    static inline const QString kVitaliteitTelt =
        QStringLiteral("Vitaliteitsuren tellen met hun hele jaarbudget; de verlofkaart telt alleen de vrijgegeven uren.");

private:
    std::unique_ptr<report::Report> rep_;
    db::Query* QRep;
};
