// The client's plans, goals and appointments, as an owner of client data.
#pragma once

// Registers this subsystem as an owner of client data (see core/data/client_data_owners.h).
void RegisterSupportPlansClientData();
