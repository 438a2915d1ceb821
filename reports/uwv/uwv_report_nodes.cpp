// The launcher nodes of the UWV reports: each report's node in the group of its service, with the
// client filter and the period of the launcher.
#include "reports/uwv/uwv_report_nodes.h"

#include "core/ui/sel_dates.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "reports/uwv/uwv_succes_rep.h"

#include <functional>

namespace {

constexpr int kUwvReportNodesReint = 7;  // "UWV re-integratie"

void UwvReportNode(int group, int tag, std::function<void(TFOverzichten&, const QDate&, const QDate&)> run) {
    launcher::Node n;
    n.Group = group;
    n.Tag = tag;
    n.Shown = launcher::ClientFilter | launcher::DatumVanTot;
    n.Run = [run = std::move(run)](TFOverzichten& f) { run(f, f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate()); };
    launcher::RegisterNode(std::move(n));
}

}  // namespace

void RegisterUwvReportNodes() {
    UwvReportNode(kUwvReportNodesReint, 13, [](TFOverzichten& f, const QDate& van, const QDate& tot) {  // "Trajecten met succes percentages"
        TFUWVSuccesRep().Print(f.ClFilter(), van, tot);
    });
}
