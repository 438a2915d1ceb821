// The UWV services' trajectory pages in the service dossiers.
#include "uwv/dossier_pages.h"

#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_uwv_dienst.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "uwv/fr_uwv_job_trajecten.h"
#include "uwv/fr_uwv_trajecten.h"

namespace {

constexpr int kUwv = 3;
constexpr int kUwvJob = 5;

// The trajectories page of a UWV service: Frame in the page, its pointer set in the host Host.
template <class Host, class Frame>
DossierPageFrame Trajecten(TFrDienst& host, QWidget* page, Frame* Host::*member) {
    auto* frame = AddDossierFrame<Frame>(page);
    if (auto* h = qobject_cast<Host*>(&host)) h->*member = frame;
    frame->Init();
    return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); },
                            // A refused save keeps the user on the trajectory with the change.
                            [frame] { return frame->Stop(); },
                            {}};
}

}  // namespace

void RegisterUwvDossierPages() {
    RegisterDossierPage({kUwv, DossierTab::Indicatie, 0, [](TFrDienst& host, QWidget* page) {
                             return Trajecten(host, page, &TFrUWVDienst::FrUWVTrajecten1);
                         }});
    RegisterDossierPage({kUwvJob, DossierTab::Indicatie, 0, [](TFrDienst& host, QWidget* page) {
                             return Trajecten(host, page, &TFrUWVJobDienst::FrUWVJobTrajecten1);
                         }});
}
