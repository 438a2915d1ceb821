// The employee reports hooked into the choosers and the launcher that offer them.
#pragma once

// Called once by the program block at start-up.
void RegisterEmployeeReports();
