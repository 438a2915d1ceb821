// The hours page ("Urenregistratie") in the service dossiers.
#pragma once

void RegisterHoursDossierPages();
