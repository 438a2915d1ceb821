// The owners of client data of the whole program, registered once at start.
#pragma once

// Registers every subsystem's owner of client data, in the order the client delete runs them.
// Calling it again is harmless.
void RegisterClientDataOwners();
