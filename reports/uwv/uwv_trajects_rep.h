// TFUWVTrajectsRep: five lists of UWV re-integration trajectories from one form: those in intake,
// those applied for (both per first responsible employee, with the days since the intake or the
// assignment and their average), those whose decision began in the period (per kind, counted,
// with the start invoice), and those ended in the period, per kind with the client's name or
// anonymous or per employee, with their results and the average hourly rate of the invoiced
// trajectories.
//
// Prepare computes every line, group line and the summary once; the bands only render them, so
// preview, print and every export show the same. A group without any trajectory whose end report
// is ready prints "---" for its percentages. The hours booked on the listed trajectories are read
// once, in whole minutes per registration. Without rows there is no preview and the user is told
// so; a refused read is logged and told, and no report is made.
#pragma once

#include "reports/clients/rep_form.h"

#include <QStringList>

#include <vector>

class TFUWVTrajectsRep : public repform::TFRepForm {
public:
    TFUWVTrajectsRep();

    enum TRepType { Start, Eind, Medw, Intake, InAanvraag };

    void PrintIntake(int CLFilter) { Print(Intake, CLFilter, {}, {}, false); }
    void PrintInAanvraag(int CLFilter) { Print(InAanvraag, CLFilter, {}, {}, false); }
    void PrintTrajectBegin(int CLFilter, const QDate& Van, const QDate& Tot, bool Anoniem) { Print(Start, CLFilter, Van, Tot, Anoniem); }
    void PrintTrajectEinde(int CLFilter, const QDate& Van, const QDate& Tot, bool Anoniem) { Print(Eind, CLFilter, Van, Tot, Anoniem); }
    void PrintTrajectEindeMw(int CLFilter, const QDate& Van, const QDate& Tot) { Print(Medw, CLFilter, Van, Tot, false); }
    void Print(TRepType type, int CLFilter, const QDate& Van, const QDate& Tot, bool Anoniem);
    Outcome Prepare(TRepType type, int CLFilter, const QDate& Van, const QDate& Tot, bool Anoniem);

    // "Er zijn geen UWV-trajecten om te tonen."
    static QString NoRows();

    QDate Today;  // the day the lead times are counted to; today when not set
    TRepType RepType = Start;
    bool Anoniem = false;

    struct Line {
        QString heading;    // the employee's name above his first line; empty: no heading
        QStringList texts;  // by column
        QString groupLine;  // the kind's or the employee's line after the group's last row; empty: none
    };
    std::vector<Line> Lines;

private:
    void BuildBands();
};
