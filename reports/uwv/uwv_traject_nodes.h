// The launcher nodes of the UWV work-in-progress, trajectory-list, service-overview, clients per
// employee and overrun reports, and the chooser items of the trajectory lists; the program block
// registers them at start.
#pragma once

void RegisterUwvTrajectReportNodes();
