// The support plans' page ("Ondersteuning") in the service dossiers.
#pragma once

void RegisterSupportPlanDossierPages();
