// The launcher nodes of the UWV reports in this folder, in the "UWV re-integratie" group.
#pragma once

void RegisterUwvReportNodes();
