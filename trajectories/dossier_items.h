// The trajectories' part of the client dossier: the employer picker of the employer page.
#pragma once

void RegisterTrajectoryDossierItems();
