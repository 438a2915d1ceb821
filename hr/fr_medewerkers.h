// TFrMedewerkers: the employees tab of the main window: the current employees of the regions the
// user may see, and one employee at a time on the employee page (HR users, right 8). Of the list
// only the current employees are here; the archive, the menus and the other employee tabs come
// with the rest of the subsystem.
//
// Sorted by team; a double click opens, with right 8, the employee page. For HR users the menu has
// "Medewerker urenregistratie": the row's hours calendar read-only through HoursCalendar, which the
// main window sets.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QStackedWidget;
class TFrMedw;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrMedewerkers : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedewerkers(QWidget* parent = nullptr);

    // The employee page of the current row; nothing on an empty list or without right 8.
    void OpenMedw();
    // Back to the list, the employee page's tab stopped.
    void BackToList();
    void LoadList(int LocateId = 0);
    static QString ListSql();
    // "Medewerker urenregistratie": the row's hours calendar, read-only.
    void ShowUrenReg();
    // Opens an employee's hours calendar read-only; the program sets it, the calendar lives in
    // the hours subsystem.
    static inline std::function<void(int MwId)> HoursCalendar;

    bool Started_ = false;
    db::Query* QMedw;
    db::DataSource DS;
    QStackedWidget* pcMedewerkers;
    QWidget* TabMedewerkers;
    QWidget* TabMedw;
    ui::DBGrid* DBGrid1;
    QPushButton* BMedewerkers;
    ui::TabPager* pcMedwTabs;
    QWidget* TabMedwGegevens;
    TFrMedw* FrMedw1;
    QMenu* MenuHR;  // the list's menu, for HR users (right 8)
    QAction* MIUrenReg;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;
};
