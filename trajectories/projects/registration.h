// What the projects contribute to the rest of the program: the projects section in the client
// dossier (service 4) and on the services tab, the invoice overview. What joins the projects with
// the rest of the trajectories (the picker's editing, the payer pickers, the actions) the program
// block wires: both sides are rooms of the trajectories.
#pragma once

#include <functional>

class TFrDiensten;
class TFrProjecten;

// The dossier member of service 4 with the projects section and the project menu's invoice
// overview (product, project), which lives above this subsystem.
void RegisterProjects(std::function<void(int Product, int ProjectId)> InvoiceOverview);
// The page "Projecten" of the services tab with its own projects section (with the participant
// header); made once, after the tab's own pages. Returns the section (navigation reaches it).
TFrProjecten* AddProjectsPage(TFrDiensten& Diensten);
// The section on the services tab; nullptr when none was added.
TFrProjecten* ProjectsPageOf(TFrDiensten& Diensten);
