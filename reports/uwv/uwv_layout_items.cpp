// The items of the UWV overview choosers for the reports that stand: this folder's UWV reports,
// the shared service reports of reports/employees and the client reports of reports/clients,
// each with the chooser's values; the trajectory lists register their own items.
#include "reports/uwv/uwv_layout_items.h"

#include "reports/clients/client_koppel_rep.h"
#include "reports/clients/client_reg_no_traject_rep.h"
#include "reports/clients/taken_leeg_rep.h"
#include "reports/employees/kto_rep.h"
#include "reports/employees/planning_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/employees/traject_omzet_rep.h"
#include "reports/uwv/uwv_afgewezen_rep.h"
#include "reports/uwv/uwv_bonus_rep.h"
#include "reports/uwv/uwv_dienst_rep.h"
#include "reports/uwv/uwv_job_strippenkaart_rep.h"
#include "reports/uwv/uwv_layout.h"
#include "reports/uwv/uwv_mw_status_rep.h"
#include "reports/uwv/uwv_ohw_rep.h"
#include "reports/uwv/uwv_succes_rep.h"
#include "reports/uwv/uwv_traject_status_rep.h"

// Binds the item numbers of both choosers to report calls. Each entry is a small function that
// builds a temporary report when it runs and reads the filter, dates and other values from the
// chooser passed to it, so it sees what the user has set at that moment, not at registration. The
// numbers must stay in step with the Captions lists of the two choosers. Re-integration numbers 6
// to 11 are not bound here, and calling this again leaves them as they are.
void RegisterUwvChooserItems() {
    using L = TFUWVLayout;
    L::RegisterItem(0, [](L& f) { TFUWVMwStatusRep().Print(f.ClFilter); });
    // The overrun reports, items 1 to 4 in the variants' order.
    for (int variant = 0; variant < 4; ++variant)
        L::RegisterItem(1 + variant, [variant](L& f) { TFUWVTrajectStatusRep().Print(variant, f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    // ItemProduct depends on the item chosen; for this one it gives the product the caller passed
    // to the chooser.
    L::RegisterItem(5, [](L& f) { TFTijdBudgetRep().Print(f.ClFilter, f.ItemProduct(), f.PeriodVan(), f.PeriodTot()); });
    L::RegisterItem(12, [](L& f) { TFUWVAfgewezenRep().Print(f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    L::RegisterItem(13, [](L& f) { TFUWVSuccesRep().Print(f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    // Takes whole months instead of the free period: March to May arrives as 1 March up to and
    // including 31 May.
    L::RegisterItem(14, [](L& f) { TFUWVDienstRep().Print(f.ClFilter, f.MonthVan(), f.MonthTot()); });
    L::RegisterItem(15, [](L& f) { TFPlanningRep().Print(f.ClFilter, f.ItemProduct(), f.PeriodVan(), f.PeriodTot()); });
    L::RegisterItem(16, [](L& f) { TFClientPlaatsRep().Print(f.ClFilter, f.ItemProduct()); });
    L::RegisterItem(17, [](L& f) { TFUWVBonusRep().Print(f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    // The early-stop percentage goes along even while its box is hidden; the report leaves it out
    // of its sums for kind 0.
    L::RegisterItem(18, [](L& f) {
        TFUWVOHWRep2().Print(f.ClFilter, f.TrajectKind(), f.PeriodVan(), f.PeriodTot(), f.SuccPerc(), f.VroegPerc());
    });
    L::RegisterItem(19, [](L& f) { TFTrajectOmzetRep().PrintUWV(f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    L::RegisterItem(20, [](L& f) { TFClientKoppelRep().Print_Koppelen(f.ClFilter, f.ItemProduct()); });
    L::RegisterItem(21, [](L& f) { TFKTORep().Print(f.ClFilter, f.ItemProduct(), f.Toelichting(), f.PeriodVan(), f.PeriodTot()); });
    L::RegisterItem(22, [](L& f) { TFTakenLeegRep().Print(f.ClFilter, f.ItemProduct()); });
    L::RegisterItem(23, [](L& f) { TFClientRegNoTrajectRep().Print(f.ClFilter, f.ItemProduct(), f.PeriodVan(), f.PeriodTot()); });

    using J = TFUWVJobLayout;
    // Both choosers share this report; here the product comes from the job-coaching chooser, which
    // starts at 5 instead of 3.
    J::RegisterItem(0, [](J& f) { TFTijdBudgetRep().Print(f.ClFilter, f.ItemProduct(), f.PeriodVan(), f.PeriodTot()); });
    J::RegisterItem(1, [](J& f) { TFUWVJobStrippenkaartRep().Print(f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    J::RegisterItem(2, [](J& f) { TFClientPlaatsRep().Print(f.ClFilter, f.ItemProduct()); });
    J::RegisterItem(3, [](J& f) { TFTrajectOmzetRep().PrintUWVJob(f.ClFilter, f.PeriodVan(), f.PeriodTot()); });
    J::RegisterItem(4, [](J& f) { TFClientKoppelRep().Print_Koppelen(f.ClFilter, f.ItemProduct()); });
    J::RegisterItem(5, [](J& f) { TFKTORep().Print(f.ClFilter, f.ItemProduct(), f.Toelichting(), f.PeriodVan(), f.PeriodTot()); });
    J::RegisterItem(6, [](J& f) { TFTakenLeegRep().Print(f.ClFilter, f.ItemProduct()); });
    J::RegisterItem(7, [](J& f) { TFClientRegNoTrajectRep().Print(f.ClFilter, f.ItemProduct(), f.PeriodVan(), f.PeriodTot()); });
}
