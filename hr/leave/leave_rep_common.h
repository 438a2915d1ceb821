// What the leave and internal-work report forms share: hours in whole minutes printed as decimal
// hours, the weekly share of yearly hours, the region rule over the team's region, the page
// footer, and the print guard that logs a failure and tells the user.
#pragma once

#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace report {
class Report;
}

namespace leaverep {

// Minutes as hours in "#,##0.00" (decimals 2) or "#,##0.0" (decimals 1), rounded half away from
// zero on the exact value; 0 gives an empty text when emptyZero.
QString Hours(qint64 minutes, int decimals = 2, bool emptyZero = true);
// Yearly minutes divided by the working weeks of a year, to whole minutes (halves to even);
// no weeks set gives 0 rather than a division by zero.
qint64 WeekShare(qint64 yearMinutes, double weeks);
// The settings' working weeks per year (0 without settings).
double WerkWeken();
// The filter on the region of a team (column teamRegio, e.g. "tm.Regio_Id"): with region 0
// selected the user's regions and region 0, otherwise the selected region (bound as :Regio).
// Without a team the employee has no region and stays out.
QString RegioFilter(const QString& teamRegio, db::Params& params);
// Adds the page footer (footer text, region label, "Blz.:" and "Datum:") across width mm.
void AddFooter(report::Report& r, double width);
// Fills the footer's labels; the region label only when asked and regions are in use.
void FillFooter(report::Report& r, bool withRegio);
// "Het overzicht kon niet gemaakt worden."
QString NotPrinted();
// Runs print; an exception is logged at level 1 as "<where>: " + message and told.
void Guard(const QString& where, const std::function<void()>& print);

}  // namespace leaverep
