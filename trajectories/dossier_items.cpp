// The trajectories' part of the client dossier.
#include "trajectories/dossier_items.h"

#include "clients/dossier/fr_werkgever.h"
#include "trajectories/select_werkgever.h"

void RegisterTrajectoryDossierItems() {
    TFrWerkgever::SelectEmployer = [] {
        if (!FSelectWerkgever) FSelectWerkgever = new TFSelectWerkgever;
        return FSelectWerkgever->Select();
    };
}
