// The own-reports chooser of hr/employees prints the time budget, the caseload and the deployment
// of reports/employees; the employee list's menu the incident statistics and the profile search;
// the launcher's employee and HR groups the reports of both folders (hr/ includes the launcher's
// folder, so the nodes of its reports are registered here); the employee lists get the contract
// hours of hr/, the archive list its menu item, and "Medewerkers overzichten" its chooser with
// the internal-work items of hr/leave/. The client, care, declaration and project groups' nodes
// are registered here too, the project ones with the project picker of trajectories/.
#include "startup/employee_report_hooks.h"

#include "core/ui/sel_dates.h"
#include "core/ui/select_medw.h"
#include "declarations/reports/decl_group_nodes.h"
#include "hr/employees/medw_eigen_layout.h"
#include "hr/fr_medewerkers.h"
#include "hr/leave/int_werk_reps.h"
#include "hr/leave/verlof_reps.h"
#include "hr/medw_contract.h"
#include "hr/records/fr_medw_werkafs.h"
#include "hr/training/fr_medw_expertise.h"
#include "reports/clients/client_group_nodes.h"
#include "reports/employees/employee_list_nodes.h"
#include "reports/employees/employee_nodes.h"
#include "reports/employees/group_nodes.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/employees/medw_exp_filter_rep.h"
#include "reports/employees/medw_hr_layout.h"
#include "reports/employees/medw_inzet_rep.h"
#include "reports/employees/medw_layout.h"
#include "reports/employees/medw_rep.h"
#include "reports/employees/medw_uren_reg_rep.h"
#include "reports/employees/medw_uren_week_reg_rep.h"
#include "reports/employees/medw_vak_week_rep.h"
#include "reports/employees/medw_wmo_uren_reg_rep.h"
#include "reports/employees/mim_stat_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/employees/wmo_noshow_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "reports/uwv/uwv_report_nodes.h"
#include "reports/uwv/uwv_traject_nodes.h"
#include "trajectories/projects/project_nodes.h"
#include "trajectories/select_project.h"

#include <functional>

namespace {

void HookNode(int group, int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run) {
    launcher::Node n;
    n.Group = group;
    n.Tag = tag;
    n.Shown = shown;
    n.Run = std::move(run);
    launcher::RegisterNode(std::move(n));
}

// An employee among those the user may see; 0 when cancelled.
int HookPick() {
    if (!FSelectMedw) FSelectMedw = new TFSelectMedw;
    return FSelectMedw->Select();
}

QDate HookVan(const TFOverzichten& f) { return f.FrSelDates1->GetBeginDate(); }
QDate HookTot(const TFOverzichten& f) { return f.FrSelDates1->GetEndDate(); }

// The nodes of the reports in hr/: the leave, work-agreement and expertise-record reports of the
// HR group (11) and the internal-work reports of the employee group (10).
void RegisterHrFolderNodes() {
    constexpr int kEmployees = 10, kHR = 11;
    HookNode(kEmployees, 11, launcher::Jaar, [](TFOverzichten& f) { TFIntWerkBudgetRep().Print(f.Year3()); });
    HookNode(kEmployees, 12, launcher::DatumVanTot, [](TFOverzichten& f) {
        const int MwId = HookPick();
        if (MwId >= 1) TFMedw_IntWerk_Rep().Print(MwId, HookVan(f), HookTot(f));
    });
    HookNode(kEmployees, 13, launcher::DatumVanTot, [](TFOverzichten& f) { TFIntWerkInzetRep().Print(HookVan(f), HookTot(f)); });
    HookNode(kEmployees, 14, launcher::DatumVanTot, [](TFOverzichten& f) { TFIntWerkInzetRep().PrintCat(HookVan(f), HookTot(f)); });
    HookNode(kHR, 1, launcher::Jaar, [](TFOverzichten& f) { TFMedwVerlofBudgetRep().Print(f.Year3(), true); });
    HookNode(kHR, 2, launcher::Jaar, [](TFOverzichten& f) { TFMedwVerlofBudgetRep().Print(f.Year3(), false); });
    HookNode(kHR, 3, launcher::DatumVanTot, [](TFOverzichten& f) { TFMedwVerlofRep().Print(HookVan(f), HookTot(f)); });
    HookNode(kHR, 4, launcher::DatumVanTot, [](TFOverzichten& f) { TFMedw_WerkAfsRep().PrintAll(HookVan(f), HookTot(f)); });
    HookNode(kHR, 8, 0, [](TFOverzichten&) {
        const int MwId = HookPick();
        if (MwId < 1) return;
        TFMedwExpRecordRep rep;
        rep.Print(MwId);
    });
}

}  // namespace

void RegisterEmployeeReportHooks() {
    TFMedwEigenLayout::PrintTijdBudget = [](int MwId, const QDate& Van, const QDate& Tot) {
        TFTijdBudgetRep rep;
        rep.PrintMedw(MwId, Van, Tot);
    };
    // The logged-in employee's caseload, with this week's available hours from the contracts.
    TFMedwCaseloadRep::MedwBeschikbaar = &TFMedw_Contract::MedwBeschikbaar;
    TFMedwEigenLayout::PrintCaseload = [](int MwId) {
        TFMedwCaseloadRep rep;
        rep.Print(MwId);
    };
    // The employee list's menus.
    TFrMedewerkers::MIMStatistiek = [](const QDate& Van, const QDate& Tot) {
        TFMIMStatRep rep;
        rep.Print(Van, Tot);
    };
    TFrMedewerkers::ZoekExpertiseProfiel = [] {
        TFMedwExpFilterRep rep;
        rep.Print();
    };
    TFMedwEigenLayout::PrintInzet = [](int MwId, const QDate& Van, const QDate& Tot, const QString& Titel) {
        TFMedwInzetRep rep;
        rep.Print(MwId, Van, Tot, Titel);
    };
    TFMedwEigenLayout::PrintInzetWeek = [](int MwId, const QDate& Van, const QDate& Tot, const QString& Titel) {
        TFMedwInzetRep rep;
        rep.PrintWeek(MwId, Van, Tot, Titel);
    };
    TFMedwEigenLayout::PrintUrenReg = [](int MwId, const QDate& Van, const QDate& Tot) { TFMedwUrenRegRep().Print(MwId, Van, Tot); };
    TFMedwEigenLayout::PrintUrenWeekReg = [](int MwId, const QDate& Van, const QDate& Tot) {
        TFMedwUrenWeekRegRep().Print(MwId, Van, Tot);
    };
    TFMedwEigenLayout::PrintVakWeek = [](const QDate& Van) { TFMedwVakWeekRep().Print(Van); };
    TFMedwEigenLayout::PrintNoShow = [](const QDate& Van, const QDate& Tot, const QString& Titel) {
        TFWMONoShowRep().Print(Van, Tot, Titel);
    };
    TFMedwEigenLayout::PrintWMOUrenReg = [](int MwId, const QDate& Van, const QDate& Tot) {
        TFMedwWMOUrenRegRep().Print(MwId, Van, Tot);
    };
    RegisterEmployeeReportNodes();
    RegisterEmployeeGroupNodes();
    RegisterHrFolderNodes();
    RegisterUwvReportNodes();
    TFMedwRep::MedwContractUren = &TFMedw_Contract::MedwContractUren;
    TFrMedewerkers::ArchiefOverzicht = [] { TFMedwRep().Print(true); };
    RegisterEmployeeListNodes();
    RegisterUwvTrajectReportNodes();
    // The client, care, declaration and project groups' nodes, each from its reports' folder.
    RegisterClientGroupNodes();
    RegisterDeclarationReportNodes();
    RegisterProjectReportNodes([](QString& ProjNaam) { return SelectProject().SelectAll(ProjNaam); });
    RegisterEmployeeChooserItems();
    TFMedwLayout::RegisterItem(11, [](TFMedwLayout& f) { TFIntWerkBudgetRep().Print(f.Year()); });
    TFMedwLayout::RegisterItem(12, [](TFMedwLayout& f) { TFMedw_IntWerk_Rep().Print(f.MwId, f.PeriodVan(), f.PeriodTot()); });
    TFMedwLayout::RegisterItem(13, [](TFMedwLayout& f) { TFIntWerkInzetRep().Print(f.PeriodVan(), f.PeriodTot()); });
    TFMedwLayout::RegisterItem(14, [](TFMedwLayout& f) { TFIntWerkInzetRep().PrintCat(f.PeriodVan(), f.PeriodTot()); });
    TFrMedewerkers::MedwOverzichten = [](int MwId) { MedwChooser().Overzichten(MwId); };
    // "HR overzichten" with the leave, work-agreement and expertise-record items of hr/.
    RegisterHRChooserItems();
    TFMedwHRLayout::RegisterItem(1, [](TFMedwHRLayout& f) { TFMedwVerlofBudgetRep().Print(f.Year(), true); });
    TFMedwHRLayout::RegisterItem(2, [](TFMedwHRLayout& f) { TFMedwVerlofBudgetRep().Print(f.Year(), false); });
    TFMedwHRLayout::RegisterItem(3, [](TFMedwHRLayout& f) { TFMedwVerlofRep().Print(f.PeriodVan(), f.PeriodTot()); });
    TFMedwHRLayout::RegisterItem(4, [](TFMedwHRLayout& f) { TFMedw_WerkAfsRep().PrintAll(f.PeriodVan(), f.PeriodTot()); });
    TFMedwHRLayout::RegisterItem(8, [](TFMedwHRLayout& f) {
        TFMedwExpRecordRep rep;
        rep.Print(f.MwId);
    });
    TFrMedewerkers::HROverzichten = [](int MwId) { MedwHRChooser().Overzichten(MwId); };
}
