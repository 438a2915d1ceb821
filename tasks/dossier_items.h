// The tasks' part of the client dossier and the service lists: "Dossiertaken" and the tasks'
// update after a change of responsibles, and the group-activity week grid.
#pragma once

void RegisterTaskDossierItems();
