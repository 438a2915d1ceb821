// The launcher nodes and employee chooser items of the hours registrations, WMO/youth-care hours
// and no-show reports, and the personal group's time budget.
#pragma once

// Registers the nodes with the report launcher; RegisterEmployeeGroupNodes calls it.
void RegisterHoursReportNodes();
// Registers the items of the employee overview chooser; RegisterEmployeeChooserItems calls it.
void RegisterHoursChooserItems();
