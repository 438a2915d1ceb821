// The employee reports that the employee windows of hr/ offer, joined where both are known.
#pragma once

void RegisterEmployeeReportHooks();
