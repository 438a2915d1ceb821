// The launcher nodes of the UWV reports in this folder, in the "UWV re-integratie" and
// "UWV jobcoaching" groups, and the items of the UWV overview choosers.
#pragma once

void RegisterUwvReportNodes();
