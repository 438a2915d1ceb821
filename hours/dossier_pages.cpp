// The hours page in the service dossiers: the OZL hours in the OZL and OMD dossiers, the logbook
// in the others, each with its service's document source, detail and area.
#include "hours/dossier_pages.h"

#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_dienst.h"
#include "hours/all_week_reg.h"
#include "hours/fr_logboek.h"
#include "hours/fr_ozl_uren.h"

#include <QStyle>

namespace {

void OzlHours(int Product, int DocDetail) {
    RegisterDossierPage({Product, DossierTab::Logging, 0, [DocDetail](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrWMOLogging>(page);
                             host.FrWMOLogging1 = frame;
                             frame->Init(host.Product, 0, DocDetail);
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); },
                                                     [frame] {
                                                         frame->Stop();
                                                         return true;
                                                     },
                                                     [frame](bool) { frame->Refresh(); }};
                         }});
}

void Logbook(int Product, int DocDetail, int DocArea) {
    RegisterDossierPage({Product, DossierTab::Logging, 0, [DocDetail, DocArea](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrLogboek>(page);
                             host.FrLogboek1 = frame;
                             frame->Init(0, DocDetail, DocArea);
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId, host.Product, 0); },
                                                     [frame] {
                                                         frame->Stop();
                                                         return true;
                                                     },
                                                     [frame](bool shown) {
                                                         if (shown) frame->Refresh();
                                                     }};
                         }});
}

}  // namespace

void RegisterHoursDossierPages() {
    OzlHours(0, 0);
    OzlHours(6, 7);
    Logbook(1, 1, 0);
    Logbook(3, 3, 8);
    Logbook(5, 6, 11);
    // A picture button, as the portal's: the header has no room for another text.
    RegisterDossierButton({QStringLiteral("BGrRegistratie"), QStringLiteral("Groepsactiviteiten uren-registraties"),
                           QStyle::SP_FileDialogDetailedView, [](int ClientId, int Product) {
                               // Client filter 3: the client as the user's rights let them see it.
                               AllWeekReg().Registreer(ClientId, 3, Product, 0);
                               return true;
                           }});
}
