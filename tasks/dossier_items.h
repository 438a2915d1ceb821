// The tasks' part of the client dossier and the service lists: "Dossiertaken" and the tasks'
// update after a change of responsibles.
#pragma once

void RegisterTaskDossierItems();
