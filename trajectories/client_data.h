// The client's commissioner history and activity log, as an owner of client data.
#pragma once

// Registers this subsystem as an owner of client data (see core/data/client_data_owners.h).
void RegisterTrajectoriesClientData();
