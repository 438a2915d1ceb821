// The indications subsystem's form-marker texts and mail-recipient look-up.
#include "indications/document_providers.h"

#include "documents/forms/form_tag_values.h"
#include "documents/frame/select_email_to.h"
#include "messaging/obj_wmo.h"

namespace {

// Gives the documents callbacks for three marker texts and for the latest commissioner of a
// client. Registration only stores them; the work is done when one is called, through the shared
// FObj_WMO, which is created here if it doesn't exist yet.
TFObj_WMO& DocumentProvidersWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

// The marker types of formtags these texts fill.
constexpr int kDoelStatus = 21;
constexpr int kEvalDoelStatus = 27;
constexpr int kUitzorgReden = 28;

}  // namespace

void RegisterIndicationDocumentProviders() {
    TFFormTagValues::RegisterTagText(kDoelStatus, [](int Key, const TTagInfo&) { return DocumentProvidersWmo().GetDoelStatus(Key); });
    TFFormTagValues::RegisterTagText(kEvalDoelStatus,
                                     [](int Key, const TTagInfo&) { return DocumentProvidersWmo().GetEvalDoelStatus(Key); });
    // This text depends on the client's source and product as well as the key, so the tag info is
    // used here.
    TFFormTagValues::RegisterTagText(kUitzorgReden, [](int Key, const TTagInfo& Info) {
        return DocumentProvidersWmo().GetUitzorgReden(Info.SourceId, Info.Product, Key);
    });
    for (const int product : {0, 1, 6})
        TFSelectEmailTo::RegisterOpdrLookup(product, [](int ClientId, int Product) {
            return DocumentProvidersWmo().GetLastOpdr(ClientId, Product);
        });
}
