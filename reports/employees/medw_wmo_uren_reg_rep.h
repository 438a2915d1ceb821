// TFMedwWMOUrenRegRep: "WMO/JW Uren registratie", the registrations of the weekly WMO/youth-care
// logbook (OZL and OMD) with their direct, indirect and travel time: a line per client and
// product code, per employee the totals in h:mm and decimal hours and their shares.
//
// Three modes: one employee over the period (Print), one employee with one report per week of
// the period in one preview (PrintWeek, the weekly walk of weekly_walk.h; a week without
// registrations still prints its page), and all employees whose team lies in the user's regions
// (PrintAll). Indirect and travel time print red where the indication's support product does not
// declare them (or there is none). Hours are whole minutes per registration; a share of a total
// of 0 prints "---". Lines end by looking at the next row, which leaves the walk undisturbed.
#pragma once

#include "reports/clients/rep_form.h"
#include "reports/employees/weekly_walk.h"

#include <memory>

namespace report {
class Document;
}  // namespace report

class TFMedwWMOUrenRegRep : public repform::TFRepForm {
public:
    TFMedwWMOUrenRegRep();
    ~TFMedwWMOUrenRegRep() override;

    void PrintAll(const QDate& VanDate, const QDate& TotDate);
    void Print(int MwId, const QDate& VanDate, const QDate& TotDate);
    void PrintWeek(int MwId, const QDate& VanDate, const QDate& TotDate);
    enum class Mode { One, Week, All };
    Outcome Prepare(Mode mode, int MwId, const QDate& VanDate, const QDate& TotDate);
    // What the preview shows: the report, or its weekly copies.
    report::Document& Document();

    // Each of the hours' share of their sum, "#,##0 %"; "---" for a sum of 0.
    static QString Percent(qint64 part, qint64 whole);

    int MwId = 0;
    bool All = false, PerWeek = false;
    QDate OrgVanDate;
    int CurrentMwId = 0;
    qint64 SubDir = 0, SubIndir = 0, SubReis = 0;  // minutes of the line being summed
    qint64 TotDir = 0, TotIndir = 0, TotReis = 0;  // minutes of the current employee

protected:
    void ResetTotals() override {
        CurrentMwId = 0;
        SubDir = SubIndir = SubReis = 0;
        TotDir = TotIndir = TotReis = 0;
    }

private:
    void OpenPeriod(const weekwalk::Week& period);
    std::vector<repform::Column> cols_, tots_;
    std::vector<weekwalk::Week> weeks_;
    repform::PageCopies copies_;
};
