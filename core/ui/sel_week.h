// Week pickers: the ISO-week frame and the dialogs of one week and of a range of weeks.
#pragma once

#include "platform/ui/date_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

// ISO 8601 weeks: Monday to Sunday, week 1 holds the year's first Thursday, and a week belongs
// to the calendar year of its Thursday (its week-year), which has 52 or 53 weeks.
namespace isoweek {
int WeeksInYear(int weekYear);
QDate Monday(int weekYear, int week);  // also for week 53 of a 52-week year: the next Monday
QDate Wednesday(const QDate& date);    // the Wednesday of the date's week
int WeekYear(const QDate& date);
}  // namespace isoweek

class QToolButton;

// A calendar button for a date editor that keeps the date but is not shown: a click opens a
// calendar, a picked day becomes the editor's date (its dateChanged follows).
QToolButton* CalendarButtonFor(QWidget* parent, ui::DateEdit* date);

// A week and its week-year chosen from two lists, or through the calendar. The frame stands for
// its week by the week's Wednesday in cbDate.
class TFrSelWeek : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrSelWeek(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetWeekYear(const QDate& date);
    // Week must exist in Year (a week the year lacks selects the first week of the list).
    void SetWeekYear2(int Week, int Year);

    int Week() const;  // 0 before the frame was set
    int Year() const;
    QDateTime VanDate() const;  // Monday 00:00 of the shown week
    QDateTime TotDate() const;  // Sunday 23:59:59.999

    // The user's choices (list closed, calendar date picked).
    void cbWeeksCloseUp();
    void cbYearsCloseUp();
    void cbDateChange();

    QLabel* LCaption;
    QComboBox* cbWeeks;
    QComboBox* cbYears;
    ui::DateEdit* cbDate;
    QToolButton* bCalendar;

private:
    void FillYears(int year);
    void FillWeeks(int year);
    void SelectWeek(int week);
    void DateFromLists();
    void PutDate(const QDate& date);

    bool setting_ = false;
};

// "Selecteer week": one week, the week of today when the program starts.
class TFSelWeek : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelWeek(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    bool GetWeek();  // true when accepted; then the values below are the choice
    int Week() const;
    int Jaar() const;
    QDateTime VanDate() const;
    QDateTime TotDate() const;

    TFrSelWeek* FrSelWeek1;
    QPushButton* BOK;
    QPushButton* BNOK;
};

// "Selecteer periode (weken)": a range of weeks; by default the four weeks that end with last week.
class TFSelWeekPeriod : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelWeekPeriod(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // The outputs are written only when accepted.
    bool GetPeriod(int& vanWeek, int& vanJaar, int& totWeek, int& totJaar);

    TFrSelWeek* FrSelWeek1;
    TFrSelWeek* FrSelWeek2;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFSelWeek* FSelWeek;
extern TFSelWeekPeriod* FSelWeekPeriod;
