// The year choosers of the leave and internal-work windows, and the windows that list one
// employee's categories of the chosen year.
#pragma once

#include <functional>

class QComboBox;
class QLayout;
class QWidget;

namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
class Form;
}  // namespace ui

namespace leave {

// Next year down to ten years back, next year first; this year chosen.
void FillYears(QComboBox* box);

// The parts of a category window: the year chooser CBJaar, which runs Reload on a change while
// the window shows, and the grid DBGrid1 over Source (whole rows, a context menu), laid out with
// "Geselecteerd jaar:" above the grid and Buttons below it.
struct YearList {
    QComboBox* CBJaar;
    ui::DBGrid* DBGrid1;
};
YearList MakeYearList(ui::Form* form, db::DataSource* Source, const std::function<void()>& Reload);
void LayOutYearList(ui::Form* form, const YearList& parts, QLayout* Buttons);

}  // namespace leave
