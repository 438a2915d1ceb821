// The service dossiers' own pages: the responsibles, the employer and the documents.
#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier/fr_verantw.h"
#include "clients/dossier/fr_werkgever.h"
#include "core/procs/com_proc.h"
#include "documents/frame/fr_documenten.h"

// Puts three entries in the page registry, one per kind of page, each valid for a service that has
// no registration of its own. The registry only keeps the lambdas; a dossier runs them in
// CreatePages, where each makes its frame in the page, stores the pointer in the host and returns
// the callbacks for entering and leaving the tab. Those callbacks read the client from the host at
// the moment they run, so one frame serves client after client.
void RegisterClientDossierPages() {
    RegisterDossierPage({DossierPage::AnyProduct, DossierTab::Verantw, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrVerantw>(page);
                             host.FrVerantw1 = frame;
                             frame->Init(host.Product);
                             // ServiceRow() gives a row only during the tab start inside
                             // TFrDienst::Start; when the user comes back to this tab later the
                             // frame gets nullptr.
                             return DossierPageFrame{
                                 [&host, frame] { frame->Start(host.ClientId, 0, host.ServiceRow()); },
                                 [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({DossierPage::AnyProduct, DossierTab::Werkgever, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrWerkgever>(page);
                             host.FrWerkgever1 = frame;
                             frame->Init();
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({DossierPage::AnyProduct, DossierTab::Documenten, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrDocumenten>(page);
                             host.FrDocumenten1 = frame;
                             frame->Init(QStringLiteral("Cl"), host.Product, 0, 0, 0, 0, false);
                             return DossierPageFrame{
                                 [&host, frame] {
                                     frame->Start(host.ClientId, 0, TFCvsComProc::ProdToDetailDoc(host.Product));
                                 },
                                 [frame] {
                                     // The host expects a bool and false would keep the user on
                                     // the tab; the documents page always lets the user go.
                                     frame->Stop();
                                     return true;
                                 },
                                 {}};
                         }});
}
