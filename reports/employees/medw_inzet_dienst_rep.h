// TFMedwInzetDienstRep "Inzet medewerkers (per dienst)": for every active employee of the region
// filter, by team and function, the contract hours of a period, the registered client hours in
// total and per service (OZL, OMD, contract, JOB, general trajectory, UWV, UWV job coaching and,
// when asked, projects with employer and commissioner work) and the declarability; a summary
// with the totals per service and their full-time equivalents (36 hours a week).
//
// Headings follow the employee list whatever the rights; a line and the totals only for roles
// with right 41. Over the period (PrintMedw) or one complete report per week (PrintMedwWeek, see
// weekly_walk.h). Prepare computes every page set once, with one statement per kind of hours for
// all employees. Prints also without any employee. Hours are whole minutes as decimal hours.
#pragma once

#include "reports/clients/rep_form.h"
#include "reports/employees/medw_caseload_all_rep.h"
#include "reports/employees/weekly_walk.h"

#include <array>
#include <memory>
#include <vector>

namespace report {
class Document;
}  // namespace report

class TFMedwInzetDienstRep : public repform::TFRepForm {
public:
    TFMedwInzetDienstRep();
    ~TFMedwInzetDienstRep() override;

    void PrintMedw(bool Project, const QDate& Van, const QDate& Tot, const QString& Titel);
    void PrintMedwWeek(bool Project, const QDate& Van, const QDate& Tot, const QString& Titel);
    Outcome Prepare(bool week, bool project, const QDate& Van, const QDate& Tot, const QString& Titel);
    report::Document& Document();

    // The service columns: OZL, OMD, contract, JOB, general trajectory, UWV, UWV job, project.
    static constexpr int kServices = 8;
    struct Figures {
        int contract = 0, verlof = 0, intern = 0;  // minutes
        std::array<int, kServices> uren{};
        int Total() const {
            int t = 0;
            for (const int u : uren) t += u;
            return t;
        }
    };
    struct Line : MedwCaseloadHeading {
        Figures f;
    };
    struct Page {
        weekwalk::Week period;
        int workDays = 0;
        QString periode;
        std::vector<Line> lines;  // by row of the employee list
        Figures tot;
    };
    std::vector<Page> Pages;

    QString Titel;
    bool Project = false;
    bool WeekRep = false;
    bool LastShown = false, LastFailed = false;

private:
    void BuildBands();
    void ComputePage(Page& page);
    const Page& Current() const;
    void Run(bool week, bool project, const QDate& van, const QDate& tot, const QString& titel);
    report::Band* header_ = nullptr;
    repform::PageCopies copies_;
};
