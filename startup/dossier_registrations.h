// What the subsystems contribute to the client dossier and the service lists, registered by the
// program block.
#pragma once

namespace startup {

// Once at start (again without harm).
void RegisterDossierContributions();

}  // namespace startup
