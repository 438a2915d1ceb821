// The launcher nodes of the UWV reports: each report's node in the group of its service, with the
// client filter and the period of the launcher; the UWV groups' planning, turnover and
// satisfaction nodes print the shared service reports with the group's product. The UWV overview
// choosers' items register with them.
#include "reports/uwv/uwv_report_nodes.h"

#include "core/ui/sel_dates.h"
#include "reports/employees/kto_rep.h"
#include "reports/employees/planning_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/employees/traject_omzet_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "reports/uwv/uwv_afgewezen_rep.h"
#include "reports/uwv/uwv_bonus_rep.h"
#include "reports/uwv/uwv_layout_items.h"
#include "reports/uwv/uwv_job_strippenkaart_rep.h"
#include "reports/uwv/uwv_succes_rep.h"

#include <QRadioButton>

#include <functional>

namespace {

constexpr int kUwvReportNodesReint = 7;  // "UWV re-integratie"
constexpr int kUwvReportNodesJob = 8;    // "UWV jobcoaching"

void UwvReportNode(int group, int tag, std::function<void(TFOverzichten&, const QDate&, const QDate&)> run, launcher::Panels extra = 0) {
    launcher::Node n;
    n.Group = group;
    n.Tag = tag;
    n.Shown = launcher::ClientFilter | launcher::DatumVanTot | extra;
    n.Run = [run = std::move(run)](TFOverzichten& f) { run(f, f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate()); };
    launcher::RegisterNode(std::move(n));
}

}  // namespace

void RegisterUwvReportNodes() {
    UwvReportNode(kUwvReportNodesReint, 5, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten tijd-budget"
        TFTijdBudgetRep().Print(f.ClFilter(), 3, van, tot);
    });
    UwvReportNode(kUwvReportNodesReint, 12, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // Trajecten "Afgewezen"
        TFUWVAfgewezenRep().Print(f.ClFilter(), van, tot);
    });
    UwvReportNode(kUwvReportNodesReint, 13, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten met succes percentages"
        TFUWVSuccesRep().Print(f.ClFilter(), van, tot);
    });
    UwvReportNode(kUwvReportNodesReint, 17, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten bonus"
        TFUWVBonusRep().Print(f.ClFilter(), van, tot);
    });
    UwvReportNode(kUwvReportNodesReint, 15, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Voortgangsraportage planning"
        TFPlanningRep().Print(f.ClFilter(), 3, van, tot);
    });
    UwvReportNode(kUwvReportNodesReint, 19, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten omzet"
        TFTrajectOmzetRep().PrintUWV(f.ClFilter(), van, tot);
    });
    UwvReportNode(
        kUwvReportNodesReint, 21,
        [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "klanttevredenheid"
            TFKTORep().Print(f.ClFilter(), 3, f.rbToelichtingJa->isChecked(), van, tot);
        },
        launcher::Toelichting);
    UwvReportNode(kUwvReportNodesJob, 0, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten tijd-budget"
        TFTijdBudgetRep().Print(f.ClFilter(), 5, van, tot);
    });
    UwvReportNode(kUwvReportNodesJob, 1, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten strippenkaart"
        TFUWVJobStrippenkaartRep().Print(f.ClFilter(), van, tot);
    });
    UwvReportNode(kUwvReportNodesJob, 3, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten omzet"
        TFTrajectOmzetRep().PrintUWVJob(f.ClFilter(), van, tot);
    });
    UwvReportNode(
        kUwvReportNodesJob, 5,
        [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Klanttevredenheid"
            TFKTORep().Print(f.ClFilter(), 5, f.rbToelichtingJa->isChecked(), van, tot);
        },
        launcher::Toelichting);
    RegisterUwvChooserItems();
}
