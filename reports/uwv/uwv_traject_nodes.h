// The launcher nodes of the UWV work-in-progress, trajectory-list, service-overview, clients per
// employee and overrun reports; the program block registers them at start.
#pragma once

void RegisterUwvTrajectReportNodes();
