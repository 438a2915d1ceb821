// The launcher nodes of the project reports: the project overview and its logbook, with or
// without the texts, each for a project asked for first (any current project of a region, by the
// picker the program block gives). A cancelled pick starts nothing.
#include "trajectories/projects/project_nodes.h"

#include "core/ui/sel_dates.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "trajectories/projects/ppt_layout.h"
#include "trajectories/projects/ppt_rules.h"

#include <functional>

namespace {

constexpr int kProjectNodesGroup = 9;  // "Projecten"

using ProjectNodesPicker = std::function<int(QString&)>;

// Asks for a project and runs the report on it; nothing when the pick is cancelled.
void ProjectNodesAdd(const ProjectNodesPicker& pick, int tag, launcher::Panels shown,
                     std::function<void(TFOverzichten&, int, const QString&)> run) {
    launcher::RegisterNode(kProjectNodesGroup, tag, shown, [pick, run = std::move(run)](TFOverzichten& f) {
        QString naam;
        const int id = pick(naam);
        if (id > 0) run(f, id, naam);
    });
}

}  // namespace

void RegisterProjectReportNodes(std::function<int(QString& ProjNaam)> PickProject) {
    // Without a picker the nodes could start nothing: they are not offered.
    if (!PickProject) return;
    ProjectNodesAdd(PickProject, 0, 0, [](TFOverzichten&, int id, const QString&) { TFPPTTrajectRep().Print(id); });  // "Projecten"
    ProjectNodesAdd(PickProject, 3, launcher::DatumVanTot, [](TFOverzichten& f, int id, const QString& naam) {  // "Logboek project"
        TFProjectLogRep().Print(id, ppt::kProduct, naam, f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
    ProjectNodesAdd(PickProject, 4, launcher::DatumVanTot, [](TFOverzichten& f, int id, const QString& naam) {  // "Logboek project (met tekst)"
        TFProjectLogRep().PrintText(id, ppt::kProduct, naam, f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
}
