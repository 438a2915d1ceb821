// The general-trajectory dossier frame and its pages, registered with the client dossier.
#include "trajectories/general/registration.h"

#include "clients/dossier/dossier_pages.h"
#include "documents/frame/fr_documenten.h"
#include "hours/fr_logboek.h"
#include "trajectories/general/alg_rules.h"
#include "trajectories/general/fr_alg_dienst.h"
#include "trajectories/general/fr_alg_traject.h"
#include "trajectories/general/fr_alg_trajecten.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr int kAlg = algtraject::kProduct;

// Null when the host is a frame of another class. The callers then skip storing their pointer in
// the host, and the page itself works on.
TFrAlgDienst* AlgHost(TFrDienst& host) { return qobject_cast<TFrAlgDienst*>(&host); }

}  // namespace

// Stores the invoice hook first, because TFrAlgTrajecten::Init reads it when the page is built.
// Each page is registered as a function that creates and initialises its frame inside the host and
// returns the callbacks for start, stop and, optionally, a change of visibility. The callbacks
// hold the host by reference and read ClientId at the moment they run, so they follow a change of
// client but must not outlive the host.
void RegisterGeneralTrajectoryDossier(std::function<void(int Product, int TrajectId)> InvoiceOverview) {
    TFrAlgTrajecten::InvoiceOverview = std::move(InvoiceOverview);
    RegisterDossierMember(kAlg, [](QWidget* parent) -> TFrDienst* { return new TFrAlgDienst(parent); });
    // Passes on the result of Stop: false, from an open trajectory that cannot be left, reaches
    // the dossier.
    RegisterDossierPage({kAlg, DossierTab::Indicatie, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrAlgTrajecten>(page);
                             if (auto* h = AlgHost(host)) h->FrAlgTrajecten1 = frame;
                             frame->Init();
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    // The same frame class as the one embedded in the list page, but a separate instance. It is
    // started with trajectory 0, so no particular one is chosen, where the list passes the Ident
    // of its current row.
    RegisterDossierPage({kAlg, DossierTab::Ondersteuning, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrAlgTraject>(page);
                             if (auto* h = AlgHost(host)) h->FrAlgTraject1 = frame;
                             // Without a trajectory the list is shown instead, once this page's start is over.
                             QPointer<TFrDienst> self(&host);
                             frame->init(
                                 [self] {
                                     // A zero timeout fires from the event loop, after the current
                                     // call has returned, so the tab switch is not nested in the
                                     // start of this page. With the host as context, Qt drops the
                                     // shot when the host is destroyed first.
                                     QTimer::singleShot(0, self, [self] {
                                         if (self) self->SelectTab(self->TabIndicatie);
                                     });
                                 },
                                 false);
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId, 0); },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({kAlg, DossierTab::Logging, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrLogboek>(page);
                             host.FrLogboek1 = frame;
                             frame->Init(algtraject::kDocSource, algtraject::kDocDetail, algtraject::kDocArea);
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId, kAlg, 0); },
                                                     [frame] {
                                                         // The hours never hold the user back: the callback
                                                         // answers true whatever happens in Stop.
                                                         frame->Stop();
                                                         return true;
                                                     },
                                                     [frame](bool shown) {
                                                         // Refreshes on becoming visible only; being hidden
                                                         // asks for nothing.
                                                         if (shown) frame->Refresh();
                                                     }};
                         }});
    // Documents are started by client with trajectory-independent arguments, and like the hours
    // this page always lets itself be left.
    RegisterDossierPage({kAlg, DossierTab::Documenten, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrDocumenten>(page);
                             host.FrDocumenten1 = frame;
                             frame->Init(QStringLiteral("Cl"), kAlg, 0, algtraject::kDocArea, algtraject::kDocSource, 0, false);
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId, 0, algtraject::kDocDetail); },
                                                     [frame] {
                                                         frame->Stop();
                                                         return true;
                                                     },
                                                     {}};
                         }});
}
