// The employee list's items that other subsystems host: the employee's history and the
// confidential action log.
#pragma once

// "Medewerker historie" in the HR menu and the employee page's tab "Logboek" (right 10).
void RegisterEmployeeListHooks();
