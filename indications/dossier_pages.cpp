// The indications' pages in the service dossiers.
#include "indications/dossier_pages.h"

#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_con_dienst.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier/fr_verantw.h"
#include "clients/dossier_parts/fr_timeline.h"
#include "core/procs/com_proc.h"
#include "indications/contract/fr_con_indicatie.h"
#include "messaging/obj_wmo.h"
#include "indications/registration/fr_aanmelden.h"
#include "indications/registration/fr_uitzorg.h"
#include "indications/tab/fr_wmo_indicatie.h"

namespace {

// Plugs pages and look-ups into the dossier. Each page registration holds a factory that builds
// the frame, stores its pointer in the host where it can, runs Init, and returns the start and
// stop callbacks. The look-ups further down share FObj_WMO and create it on demand, since a call
// may come before anything else has made it.
constexpr int kDossierPagesContract = 1;

}  // namespace

void RegisterIndicationDossierPages() {
    // The start callback refers to the host and reads ClientId and Product when it runs, so it
    // follows the client then open. The host must therefore outlive the callbacks.
    RegisterDossierPage({DossierPage::AnyProduct, DossierTab::Aanmelden, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrAanmelden>(page);
                             host.FrAanmelden1 = frame;
                             frame->Init();
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId, host.Product); },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    // The product is fixed in Init when the page is built; starting it takes the client alone.
    RegisterDossierPage({DossierPage::AnyProduct, DossierTab::Uitzorg, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrUitzorg>(page);
                             host.FrUitzorg1 = frame;
                             frame->Init(host.Product);
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({DossierPage::AnyProduct, DossierTab::Indicatie, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrWMOIndicatie>(page);
                             host.FrWMOIndicatie1 = frame;
                             frame->Init(host.Product);
                             return DossierPageFrame{
                                 [&host, frame] {
                                     // Without FCvsComProc the page still starts, with an empty
                                     // client name.
                                     frame->Start(host.ClientId,
                                                  FCvsComProc ? FCvsComProc->GetClientName(host.ClientId) : QString());
                                 },
                                 [frame] { return frame->Stop(); }, {}};
                         }});
    // The Indicatie tab has a registration for any product above and this one for product 1.
    RegisterDossierPage({kDossierPagesContract, DossierTab::Indicatie, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrConIndicatie>(page);
                             // The cast gives null for another kind of host; the page then works
                             // without its pointer being stored there.
                             if (auto* con = qobject_cast<TFrConDienst*>(&host)) con->FrConIndicatie1 = frame;
                             frame->Init();
                             return DossierPageFrame{
                                 [&host, frame] {
                                     frame->Start(host.ClientId, TFCvsComProc::MakeClientName(host.ClientRow()));
                                 },
                                 [frame] { return frame->Stop(); }, {}};
                         }});
    TFrVerantw::BudgetHours = [](int ClientId, int Product, const QDate& From, const QDate& To) {
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        return FObj_WMO->GetBudgetUren(ClientId, Product, From, To);
    };
    // The volume is looked up by trajectory, the travel and indirect time by commissioner.
    TFrTimeline::WmoLookUp = [](int TrajectId, int OpdrId) {
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        TFrTimeline::WmoTraject t;
        t.Volume = FObj_WMO->UrenVolume(TrajectId);
        t.Travel = FObj_WMO->ReisTijdInDecl(OpdrId);
        t.Indirect = FObj_WMO->IndTijdInDecl(OpdrId);
        return t;
    };
    RegisterDossierLastOpdr([](int ClientId, int Product) {
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        return FObj_WMO->GetLastOpdr(ClientId, Product);
    });
}
