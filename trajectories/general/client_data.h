// The invoice plans of a client's general trajectories, as an owner of client data.
#pragma once

// Registers the plans' delete step (see core/data/client_data_owners.h). It must register before
// the client's own rows: a plan item names its trajectory, not the client.
void RegisterGeneralTrajectoriesClientData();
