// Month and four-week period pickers, and the dialog of a range of periods.
#pragma once

#include "platform/ui/date_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The year lists of both frames run from the year after the shown one back ten years; a date
// picked outside the list rebuilds it around the picked year, so the list never ends in the past.

// A month and its year; shows the month's first and last day.
class TFrSelMonth : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrSelMonth(QWidget* parent = nullptr);

    void SetPeriod(const QDate& date);
    void SetPeriod2(int Month, int Year);  // a month outside 1..12 selects January

    int Month() const;
    int Year() const;
    QDateTime VanDate() const;  // first day 00:00
    QDateTime TotDate() const;  // last day 23:59:59.999

    void cbMonthsChange();
    void cbYearsChange();
    void cbDateChange();

    QGroupBox* GBox;
    QComboBox* cbMonths;
    QComboBox* cbYears;
    ui::DateEdit* cbDate;
    QLineEdit* EVanDate;
    QLineEdit* ETotDate;

private:
    void FillYears(int year);
    void SelectYear(int year);  // rebuilds the list when the year is not in it
    void ShowDates();

    bool setting_ = false;
};

// A four-week period and its week-year: period p covers ISO weeks 4p-3 to 4p; a year with 53
// weeks also offers period 14 (week 53), so a date in week 53 shows its own period.
class TFrSelPeriod : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrSelPeriod(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetPeriod(const QDate& date);
    void SetPeriod2(int Week, int Year);  // the period of ISO week Week of Year

    // The period that holds a date, and that period's week-year.
    static int PeriodOf(const QDate& date);
    static int YearOf(const QDate& date);

    int Period() const;
    int Year() const;
    QDate VanDate() const;  // the period's Monday
    QDate TotDate() const;  // the period's last day (date only)

    void cbPeriodsChange();
    void cbYearsChange();
    void cbDateChange();

    QGroupBox* GBox;
    QComboBox* cbPeriods;
    QComboBox* cbYears;
    ui::DateEdit* cbDate;
    QLineEdit* EVanDate;
    QLineEdit* ETotDate;

private:
    void FillYears(int year);
    void SelectYear(int year);
    void FillPeriods(int year);
    void SelectPeriod(int period);
    void ShowDates();

    bool setting_ = false;
};

// "Selecteer periode": a range of periods; by default the periods of the current year.
class TFSelPeriods : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelPeriods(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // The outputs are written only when accepted.
    bool GetPeriod(int& vanPeriod, int& vanJaar, int& totPeriod, int& totJaar);
    QDate VanDate() const;  // first day of the from period
    QDate TotDate() const;  // last day of the to period

    TFrSelPeriod* FrSelPeriodVan;
    TFrSelPeriod* FrSelPeriodTot;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFSelPeriods* FSelPeriods;
