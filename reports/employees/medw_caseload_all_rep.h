// TFMedwCaseloadRep2 "Caseload: Medewerkers": every active employee of the region filter, grouped
// by team and function, with this week's available hours, the internal-work hours, the client
// hours of today's caseload, the room left and the productivity, followed by a tally of the
// employee's counted rows by the clients' home town or by the support text.
//
// Team and function headings follow the employee list whatever the rights; an employee line and
// every total only for employees whose role holds right 41. Prepare computes all lines once; the
// bands render them. The report prints even without any employee (headings and a summary of
// zeros). Hours are whole minutes; a zero divisor prints "---".
#pragma once

#include "reports/clients/rep_form.h"

#include <QDate>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class TFMedwCaseloadRep2 : public repform::TFRepForm {
public:
    TFMedwCaseloadRep2();

    void PrintWoonplaatsList();
    void PrintIndicatieList();
    Outcome Prepare(bool byHomeTown);

    // The tally of one employee's counted rows: trimmed, compared without regard to case, the text
    // first met kept; ascending by text. Joined as "text [n]" or "Leeg(n)" by ", ".
    class Tally {
    public:
        void Add(const QString& text);
        QString Text() const;
    private:
        std::vector<std::pair<QString, int>> rows_;
    };

    bool RepWpl = true;
    int Jaar = 0;
    QDate Today;  // the day of the caseload; today when not set

    struct Line {
        bool team = false, function = false, shown = false;
        QString teamName, functionName, name, breakdown;
        int available = 0, internal = 0, client = 0;  // minutes per week
    };
    std::vector<Line> Lines;  // by row of the employee list
    int TotUren = 0, TotContract = 0, TotRuimte = 0;  // minutes

private:
    void BuildBands();
    int InternalMinutes(int medw) const;
    report::Band* header_ = nullptr;
};
