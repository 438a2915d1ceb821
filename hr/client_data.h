// The employee rows that the client delete walks past: an employee's BSN is their own.
#pragma once

// Registers this subsystem as an owner of client data (see core/data/client_data_owners.h).
void RegisterHrClientData();
