// The documents frame's message view through the message renderer.
#include "messaging/render/document_viewer.h"

#include "documents/frame/fr_documenten.h"
#include "messaging/render/wmo_format_gen.h"

void RegisterMessageDocumentViewer() {
    TFrDocumenten::ShowMessage = [](const QString& Bestand, const QString& DocName) {
        TFWMOBericht_FormatGen::Instance()->ShowDocument(Bestand, DocName);
    };
}
