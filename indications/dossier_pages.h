// The indications' pages in the service dossiers (registration, end of care and trajectories) and
// their look-ups for the dossier (budget hours, the latest commissioner, the timeline's volumes).
#pragma once

void RegisterIndicationDossierPages();
