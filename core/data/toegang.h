// Region access checks: does the logged-in user's access group reach the region of a target?
// The main window asks them before it navigates to a client, employee, project or declaration.
#pragma once

// True when the access group of the logged-in user (medewerkers.Groep_Id of FUser->Ident())
// holds RegioId in groep_regios. Region 0 is reachable only through the group's entry for all
// regions together. The same for every user, administrators included; false without FData/FUser
// or on a database error.
bool ToegangTot(int RegioId);

// Read the target's region and answer ToegangTot of it; false when the target row is missing.
bool ToegangTotClient(int ClientId);     // clienten.Regio_Id
bool ToegangTotMedewerker(int MedwId);   // the region of the employee's team; 0 without a team
bool ToegangTotProject(int ProjectId);   // ppt.Regio_Id
bool ToegangTotWMO(int WMOId);           // wmo.Regio_Id
bool ToegangTotFact(int FactId);         // factuur.Regio_Id
