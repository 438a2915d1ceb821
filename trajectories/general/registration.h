// What the general trajectories contribute to the client dossier and the general-trajectory list.
#pragma once

#include <functional>

// The service's dossier frame and its pages (trajectory list, latest trajectory, hours and
// documents filed under the service). InvoiceOverview previews the invoices of a trajectory
// (product, trajectory); it lives above this subsystem.
void RegisterGeneralTrajectoryDossier(std::function<void(int Product, int TrajectId)> InvoiceOverview);
