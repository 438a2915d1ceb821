// The launcher nodes of the employee lists, the holiday grid, the retention term and the
// organisation report.
#pragma once

void RegisterEmployeeListNodes();

// The items of the employee overview chooser whose reports stand in this folder.
void RegisterEmployeeChooserItems();
