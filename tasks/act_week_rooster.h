// TFSelectAct and TFActWeekRoosterRep: the "Activiteiten-weekrooster", the printed schedule of the
// group activities over a range of weeks, per activity one line per client from Monday to Friday.
//
// TFSelectAct with TFActWeekRoosterRep: one composite part per week with bookings, a new page per
// activity; only clients of the user's regions.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;
class TFrSelWeek;

namespace db {
class MemTable;
class Query;
}  // namespace db
namespace report {
class CompositeReport;
class Report;
}  // namespace report
namespace ui {
class DBGrid;
}

// "Weekrooster overzicht": which activities and which weeks.
class TFSelectAct : public ui::Form {
    Q_OBJECT
public:
    static inline const QString HelpPage = QStringLiteral("Zelt:_Basis#Algemene_functies");

    explicit TFSelectAct(QWidget* parent = nullptr);

    // A fresh list with nothing selected; true for "Selecteer".
    bool Select();
    int VanWeek() const;
    int VanJaar() const;
    int TotWeek() const;
    int TotJaar() const;
    QDate VanDate() const;      // Monday of the first week
    QDateTime TotDate() const;  // Sunday 23:59:59.999 of the last week
    bool IsSelected(int ActId) const;
    void SetAll(bool on);
    void Toggle(int row);

    db::MemTable* TSel;
    db::DataSource DS;
    ui::DBGrid* Grid;
    TFrSelWeek* FrVan;
    TFrSelWeek* FrTot;
    QPushButton* BAlles;
    QPushButton* BNiets;
    QPushButton* BHelp;
    QPushButton* BSelecteer;
    QPushButton* BAnnuleren;
};

extern TFSelectAct* FSelectAct;
TFSelectAct& SelectAct();

class TFActWeekRoosterRep {
public:
    TFActWeekRoosterRep();
    ~TFActWeekRoosterRep();

    // Asks the chooser, then previews the schedule; a failure is logged, nothing is shown.
    void Print(bool PerDienst);
    // Prepares the document for the weeks from BeginPer to EndPer with the chooser's selection;
    // false when no week of the range has a booking to print.
    bool Prepare(bool PerDienst, const QDate& BeginPer, const QDateTime& EndPer,
                 const std::function<bool(int ActId)>& IsSelected);
    // Fills the week table for week k of the range.
    void BuildWeek(int k);

    report::CompositeReport& Composite() { return *composite_; }
    report::Report& WeekRep() { return *report_; }

    bool PerDienst = false;
    QDate BeginPer;
    QDateTime EndPer;
    double Weeks = 0;
    int WeekNr = -1;
    QDate VanDate;
    QDateTime TotDate;
    int ActId = 0;
    int clId = 0;
    db::MemTable* TWeek;

private:
    void Init();
    void ResetCounters();

    std::unique_ptr<report::CompositeReport> composite_;
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::MemTable> week_;
    std::function<bool(int)> isSelected_;
    QList<int> weeks_;  // the weeks of the range with bookings
    int lastAct_ = -1;
    int booked_[5] = {}, morning_[5] = {}, afternoon_[5] = {};
};
