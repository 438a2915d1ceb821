// The support plans' page ("Ondersteuning") in the service dossiers, and the plan editor's
// default goal.
#pragma once

void RegisterSupportPlanDossierPages();
