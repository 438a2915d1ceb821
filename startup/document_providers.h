// The care subsystems' providers for the documents (form-marker texts, the message view, the
// mail recipients' look-ups), registered by the program block.
#pragma once

namespace startup {

// Once at start (again without harm).
void RegisterDocumentProviders();

}  // namespace startup
