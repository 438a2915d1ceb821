// TFMedwUrenWeekRegRep: one employee's hours registrations as a week grid, one page set per week:
// a line per client, project, relation, internal-work or leave category with the hours of each
// day, the line's week total, and the day and week totals.
//
// One page set per week with registrations (a composite of copies), a line per run of rows of one
// line text, overtime worked shown in brackets and not counted.
#pragma once

#include <QDate>
#include <QtGlobal>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace db {
class Query;
}
namespace report {
class CompositeReport;
class Report;
}

// Made by its caller, one Print, then freed.
class TFMedwUrenWeekRegRep {
public:
    TFMedwUrenWeekRegRep();
    ~TFMedwUrenWeekRegRep();

    static QString NotPrinted();
    // The whole weeks from VanDate (rounded: a Monday-to-Sunday span of n weeks gives n); nothing
    // is shown when that is none or when no week has a registration.
    void Print(int MwId, const QDate& VanDate, const QDate& TotDate);
    // The weeks with registrations made ready (no preview); false when there is none.
    bool Build(int MwId, const QDate& VanDate, const QDate& TotDate);
    static int WeekCount(const QDate& VanDate, const QDate& TotDate);
    // The query of the seven days from VanDate, its values bound as :MwId, :VanDate and :TotDate.
    static QString WeekSql(int MwId, const QDate& VanDate);

    report::CompositeReport& Composite() { return *composite_; }
    report::Report& WeekRep() { return *rep_; }
    db::Query* QRep;

    int MwId = 0;
    QDate OrgVanDate, VanDate, TotDate;
    int WeekNr = -1;

private:
    void OpenWeek(int week);
    std::unique_ptr<report::CompositeReport> composite_;
    std::unique_ptr<report::Report> rep_;
    std::unique_ptr<db::Query> qRep_;
    QList<int> weeks_;  // the week numbers (from 0) that have rows
    // Running state of a week, in minutes.
    std::array<qint64, 7> tot_{};
    std::array<QString, 7> cells_;
    qint64 line_ = 0;
    qint64 weekTotal_ = 0;
};
