// The care subsystems' providers for the documents.
#include "startup/document_providers.h"

#include "indications/document_providers.h"
#include "messaging/render/document_viewer.h"

namespace startup {

void RegisterDocumentProviders() {
    RegisterIndicationDocumentProviders();
    RegisterMessageDocumentViewer();
}

}  // namespace startup
