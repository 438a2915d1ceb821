// The launcher nodes of the employee reports of this folder.
#pragma once

// Registers them with the report launcher; the program block calls it once at start-up.
void RegisterEmployeeReportNodes();
