// Where the incidents are reached: the incident tab of every service dossier, the employee page's
// "Incident melden / inzien", the employee list's and the clients tab's menu items.
#pragma once

class TFrAllClients;
class TFrMedewerkers;

// The dossier tab and the employee page's window; once at start.
void RegisterIncidentPages();
// "Medewerkers incidenten afhandelen" (for the MIM manager) and "Incidenten andere medewerkers
// inzien" at the end of the employee list's menus.
void AddIncidentItems(TFrMedewerkers& list);
// "Cliënten incidenten afhandelen" and "Cliënten incidenten overzicht" in the clients tab's menu.
void AddClientIncidentItems(TFrAllClients& list);
