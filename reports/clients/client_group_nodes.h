// The launcher nodes of this folder's client and care reports, in the groups of their services.
#pragma once

// "Cliënten", the OZL and OMD groups, "Zorg contracten (Con)", "Algemeen traject", and in the UWV,
// UWV job-coaching and project groups the shared client lists with the group's service. The care
// groups' time budget, planning, turnover and satisfaction nodes print the shared service reports
// of reports/employees with the group's product, as this folder's service choosers do.
void RegisterClientGroupNodes();
