// TFUWVTrajectStatusRep: the UWV re-integration trajectories waiting for their next step, with
// the days since the step before it, red when that exceeds the period the settings allow
// (exactly the period is no overrun). Four variants: intake without assignment, assignment
// without decision, adjustment sent without its decision, adjustment decision without its
// invoice. The allowed period is read from the settings for the header and for every row.
//
// Prepare computes every line once against Today; the bands only render them. Without rows
// there is no preview and the user is told so.
#pragma once

#include "reports/clients/rep_form.h"

#include <QStringList>

#include <vector>

class TFUWVTrajectStatusRep : public repform::TFRepForm {
public:
    TFUWVTrajectStatusRep();

    enum Variant { Kennismaking = 0, Opdracht = 1, Bijstelling = 2, BijstelFact = 3 };
    void PrintKennismaking(int CLFilter, const QDate& Van, const QDate& Tot) { Print(Kennismaking, CLFilter, Van, Tot); }
    void PrintOpdracht(int CLFilter, const QDate& Van, const QDate& Tot) { Print(Opdracht, CLFilter, Van, Tot); }
    void PrintBijstelling(int CLFilter, const QDate& Van, const QDate& Tot) { Print(Bijstelling, CLFilter, Van, Tot); }
    void PrintBijstelFact(int CLFilter, const QDate& Van, const QDate& Tot) { Print(BijstelFact, CLFilter, Van, Tot); }
    void Print(int RepType, int CLFilter, const QDate& Van, const QDate& Tot);
    Outcome Prepare(int RepType, int CLFilter, const QDate& Van, const QDate& Tot);

    // "Er zijn geen UWV-trajecten om te tonen."
    static QString NoRows();

    QDate Today;  // the day the days are counted to; today when not set
    int RepType = 0;

    struct Line {
        QStringList texts;  // client, employee, columns 1 to 3
        bool red = false;
    };
    std::vector<Line> Lines;

private:
    void BuildBands();
    int AllowedDays() const;  // N of the variant, read from the settings
};
