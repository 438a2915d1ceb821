// The launcher nodes of the HR reports of this folder (group "Medewerkers (HR)").
#pragma once

// Registers them with the report launcher; the program block calls it once at start-up.
void RegisterHRReportNodes();
