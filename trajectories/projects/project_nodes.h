// The launcher nodes of the project reports, in the group "Projecten".
#pragma once

#include <QString>

#include <functional>

// The project picker lives beside this folder (trajectories/), which this folder does not
// include; the program block gives it: the chosen project's id (0 or less when cancelled) and
// its name.
void RegisterProjectReportNodes(std::function<int(QString& ProjNaam)> PickProject);
