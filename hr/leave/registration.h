// What leave, internal work and the holiday requests add to the employee list and page.
#pragma once

// The employee list's four leave and internal-work items, the function page's two budget
// buttons, the data page's holiday list, and the personal section's leave card and internal work;
// the employee list's report choosers over the leave and internal-work reports, and the own
// reports' internal work.
void RegisterLeaveHooks();
