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

// The team and function headings over an employee line, and whether the line shows (right 41).
struct MedwCaseloadHeading {
    bool team = false, function = false, shown = false;
    QString teamName, functionName, name;
};

namespace db {
class Query;
}
namespace report {
class Band;
class Report;
}  // namespace report

// The active employees of the region filter by team, function and surname (Ident, Rol_Id,
// Team_Id, Functie, SalarisSchaal, longname, functienaam, Team); no team, no line.
QString MedwCaseloadAllListSql();
// Walks the open employee list with each row's headings and right-41 flag; back to the first row.
void MedwCaseloadAllEach(db::Query& list, const std::function<void(MedwCaseloadHeading&, int medw)>& each);
// The team heading band with the function heading under it, for the row lineOf gives; gives the
// function band, under which the employee's bands follow.
report::Band& MedwCaseloadAllHeadings(report::Report& r, const std::function<const MedwCaseloadHeading*()>& lineOf);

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

    struct Line : MedwCaseloadHeading {
        QString breakdown;
        int available = 0, internal = 0, client = 0;  // minutes per week
    };
    std::vector<Line> Lines;  // by row of the employee list
    int TotUren = 0, TotContract = 0, TotRuimte = 0;  // minutes

private:
    void BuildBands();
    int InternalMinutes(int medw) const;
    report::Band* header_ = nullptr;
};

// TFMedwCaseloadRep3 "Caseload per ondersteuning niveau: Medewerkers": for every active employee of
// the region filter the share of today's client hours at each support level 1a to 4c of the OZL
// and OMD indications and in the contract, general-trajectory, UWV, UWV job-coaching and project
// services, with the same headings and right-41 rule. JOB rows count in the client hours only; an
// indication without a support level counts in no level. Levels 3a to 4c print on a line of
// their own, only when the employee has hours there; their heading line only when a support row
// of those levels exists.
class TFMedwCaseloadRep3 : public repform::TFRepForm {
public:
    TFMedwCaseloadRep3();

    void PrintOnderst();
    Outcome Prepare();

    // The percentage of part in whole as "#,##0.0"; empty when either is 0.
    static QString Share(int part, int whole);

    QDate Today;  // the day of the caseload; today when not set
    // The columns: twelve levels, then contract, general trajectory, UWV, UWV job coaching, project.
    static constexpr int kColumns = 17;
    struct Line : MedwCaseloadHeading {
        int available = 0, client = 0;  // minutes per week
        QString scale;
        std::vector<int> totals = std::vector<int>(kColumns, 0);  // minutes per week
        bool levelLine = false;  // hours at 3a to 4c
    };
    std::vector<Line> Lines;
    bool HighLevels = false;  // a support row of level 3a to 4c exists

private:
    void BuildBands();
    report::Band* header_ = nullptr;
};
