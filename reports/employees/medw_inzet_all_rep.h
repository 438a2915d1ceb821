// TFMedwInzetAllRep "Inzet medewerkers (<service>)": one line per active employee of the region
// filter for a period, grouped by team and function: contract hours, caseload, client, project
// and internal hours, leave and sickness, their total, the difference with the contract, the
// declarability and the overtime above the contract; a summary with the totals and their
// full-time equivalents (36 hours a week).
//
// The chosen service limits the client hours and the client part of the caseload only. Team and
// function headings follow the employee list whatever the rights; an employee line and every
// total only for employees whose role holds right 41. PrintMedwWeek prints one complete report
// per week of the period in one preview (weekly_walk.h). Prepare computes every page set once,
// with one statement per kind of hours for all employees; the bands only render it. The report
// prints also without any employee line. Hours are whole minutes printed as decimal hours.
#pragma once

#include "reports/clients/rep_form.h"
#include "reports/employees/medw_caseload_all_rep.h"
#include "reports/employees/weekly_walk.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {
class Document;
}  // namespace report

namespace db {
class Query;
}

// Minutes per employee of one grouped statement giving Medw and Minuten (a Medw listed twice
// adds up); throws when the database refused it (logged there).
QHash<int, int> MedwInzetAllSums(const QString& sql, const db::Params& params);

class TFMedwInzetAllRep : public repform::TFRepForm {
public:
    TFMedwInzetAllRep();
    ~TFMedwInzetAllRep() override;

    // Product: 0, 1, 2, 3, 5, 6, 7, or 100 for all services.
    void PrintMedw(int Product, const QDate& Van, const QDate& Tot, const QString& Titel);
    void PrintMedwWeek(int Product, const QDate& Van, const QDate& Tot, const QString& Titel);
    Outcome Prepare(bool week, int Product, const QDate& Van, const QDate& Tot, const QString& Titel);
    report::Document& Document();

    // The figures of one employee line, in minutes.
    struct Figures {
        int contract = 0, load = 0, client = 0, project = 0, projectDecl = 0, intern = 0, verlof = 0, ziekte = 0;
        int Total() const { return client + intern + project + verlof + ziekte; }
        int Delta() const { return Total() - contract; }
        int Overwerk() const { return Delta() > 0 ? Delta() : 0; }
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
        int totOverwerk = 0;
    };
    std::vector<Page> Pages;

    // The declarability of a line, "#,##0.0"; empty when contract - leave - internal or the
    // divisor is 0.
    static QString LinePerc(const Figures& f);

    QString Titel;
    QDate OrgVanDate;
    bool WeekRep = false;
    bool LastShown = false, LastFailed = false;

private:
    void BuildBands();
    void ComputePage(Page& page);
    const Page& Current() const;
    void Run(bool week, int product, const QDate& van, const QDate& tot, const QString& titel);
    repform::PageCopies copies_;
};
