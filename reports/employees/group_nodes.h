// The launcher nodes of the groups "Medewerkers" and "Medewerkers (HR)" for the reports of this
// folder (the caseload's own nodes are in employee_nodes).
#pragma once

// Registers them with the report launcher; the program block calls it once at start-up.
void RegisterEmployeeGroupNodes();
