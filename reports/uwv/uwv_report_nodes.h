// The launcher nodes of the UWV reports in this folder, in the "UWV re-integratie" and
// "UWV jobcoaching" groups.
#pragma once

void RegisterUwvReportNodes();
