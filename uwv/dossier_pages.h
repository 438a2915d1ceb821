// The UWV services' trajectory pages in the service dossiers.
#pragma once

void RegisterUwvDossierPages();
