// The support plans' page in the service dossiers: the OMD plan in the OMD dossier, else the
// WMO-style plan when the setting OZLOndersteuning2 is on, else the OZL one.
#include "support_plans/dossier_pages.h"

#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier_parts/edit_pp.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "support_plans/fr_omd_ondersteuning.h"
#include "support_plans/fr_ozl_ondersteuning.h"
#include "support_plans/plan_records.h"
#include "support_plans/wmo_ondersteuning.h"

#include <exception>

namespace {

// Registers two page makers for the Ondersteuning tab, one for any product and one for product 6,
// and sets the plan editor's hook for adding a goal. Both makers build a frame on the given page
// and pass it to Plan, which initialises it at once and returns its start and stop callbacks. The
// client is read from the host when the start callback runs, so one frame can serve one client
// after another.
constexpr int kOmd = 6;

template <class Frame>
DossierPageFrame Plan(TFrDienst& host, Frame* frame, int DocDetail) {
    frame->Init(host.Product, 0, DocDetail);
    // The callbacks hold the host by reference and the frame by pointer, so both must outlive
    // them. Stop's result is passed on, which lets a frame refuse to close.
    return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); }, [frame] { return frame->Stop(); }, {}};
}

}  // namespace

void RegisterSupportPlanDossierPages() {
    TFEditPP::AddOtherGoal = [](int ClientId, int Product) { TFPlanRecords::AddOverige(ClientId, Product); };
    RegisterDossierPage({DossierPage::AnyProduct, DossierTab::Ondersteuning, 0, [](TFrDienst& host, QWidget* page) {
                             bool wmoStyle = false;
                             try {
                                 wmoStyle = FSettings && FSettings->OZLOndersteuning2();
                             } catch (const std::exception& e) {
                                 // A failed settings read is logged and leaves wmoStyle false, so
                                 // the dossier still gets the OZL frame.
                                 if (FData)
                                     FData->SysLog(1, QStringLiteral("<%1.CreateOndersteuningFrame>: %2")
                                                          .arg(QLatin1String(host.metaObject()->className()),
                                                               QString::fromUtf8(e.what())));
                             }
                             const int detail = TFCvsComProc::ProdToDetailDoc(host.Product);
                             if (wmoStyle)
                                 return Plan(host, host.FrWMOOndersteuning1 = AddDossierFrame<TFrWMOOndersteuning>(page),
                                             detail);
                             return Plan(host, host.FrOZLOndersteuning1 = AddDossierFrame<TFrOZLOndersteuning>(page),
                                         detail);
                         }});
    RegisterDossierPage({kOmd, DossierTab::Ondersteuning, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrOMDOndersteuning>(page);
                             if (auto* omd = qobject_cast<TFrOMDDienst*>(&host)) omd->FrOMDOndersteuning1 = frame;
                             // Detail 7 is fixed here, while the other page derives its detail
                             // from the product.
                             return Plan(host, frame, 7);
                         }});
}
