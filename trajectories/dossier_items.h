// The trajectories' part of the client dossier: the employer picker of the employer page; and
// their pickers and entry editor in the employee hours calendar.
#pragma once

void RegisterTrajectoryDossierItems();
