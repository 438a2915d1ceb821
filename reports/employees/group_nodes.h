// The launcher nodes of the groups "Medewerkers" and "Medewerkers (HR)" for the reports of this
// folder (the caseload's own nodes are in employee_nodes).
#pragma once

#include "reports/launcher/launcher_nodes.h"

#include <functional>

class TFOverzichten;

// Registers them with the report launcher; the program block calls it once at start-up.
void RegisterEmployeeGroupNodes();

// A node of this folder's reports in a launcher group.
void EmployeeGroupNode(int group, int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run);
// An employee among those the user may see, from the employee picker; 0 when cancelled.
int EmployeeGroupPick();
