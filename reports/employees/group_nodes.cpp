// The launcher nodes of the employee and HR groups for this folder's reports: the time budget of
// one picked or all employees; the meetings, certificates of conduct, diplomas and
// registrations, the expertise profile search, the employee incident statistics and the
// emergency contacts.
#include "reports/employees/group_nodes.h"

#include "core/ui/sel_dates.h"
#include "core/ui/select_medw.h"
#include "reports/employees/hours_report_nodes.h"
#include "reports/employees/medw_dipl_reg_rep.h"
#include "reports/employees/medw_exp_filter_rep.h"
#include "reports/employees/medw_overleg_rep.h"
#include "reports/employees/medw_speciaal_rep.h"
#include "reports/employees/mim_stat_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

#include <functional>

namespace {

constexpr int kEmployeeGroup = 10;  // "Medewerkers"
constexpr int kHRGroup = 11;        // "Medewerkers (HR)"

void HrNode(int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run) { EmployeeGroupNode(kHRGroup, tag, shown, std::move(run)); }

}  // namespace

void EmployeeGroupNode(int group, int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run) {
    launcher::Node n;
    n.Group = group;
    n.Tag = tag;
    n.Shown = shown;
    n.Run = std::move(run);
    launcher::RegisterNode(std::move(n));
}

int EmployeeGroupPick() {
    if (!FSelectMedw) FSelectMedw = new TFSelectMedw;
    return FSelectMedw->Select();
}

void RegisterEmployeeGroupNodes() {
    RegisterHoursReportNodes();
    EmployeeGroupNode(kEmployeeGroup, 9, launcher::DatumVanTot, [](TFOverzichten& f) {  // "Tijd-budget medewerker"
        const int MwId = EmployeeGroupPick();
        if (MwId < 1) return;
        TFTijdBudgetRep rep;
        rep.PrintMedw(MwId, f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
    EmployeeGroupNode(kEmployeeGroup, 10, launcher::DatumVanTot, [](TFOverzichten& f) {  // "Tijd-budget medewerkers"
        TFTijdBudgetRep rep;
        rep.PrintMedw(0, f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
    HrNode(5, launcher::DatumVanTot, [](TFOverzichten& f) {  // "Medewerkers overleg"
        TFMedwOverlegRep rep;
        rep.Print(f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
    HrNode(6, 0, [](TFOverzichten&) {  // "Medewerkers VOG (Verklaring Omtrent het Gedrag)"
        TFMedwSpeciaalRep rep;
        rep.PrintVOG();
    });
    HrNode(7, 0, [](TFOverzichten&) {  // "Medewerkers opleiding / registraties"
        TFMedwDiplRegRep rep;
        rep.Print();
    });
    HrNode(9, 0, [](TFOverzichten&) {  // "Zoek medewerkers op basis van een expertise record"
        TFMedwExpFilterRep rep;
        rep.Print();
    });
    HrNode(11, launcher::DatumVanTot, [](TFOverzichten& f) {  // "Melding incident medewerkers (MIM)"
        TFMIMStatRep rep;
        rep.PrintRep(f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
    HrNode(12, 0, [](TFOverzichten&) {  // "Contact personen i.g.v. nood"
        TFMedwSpeciaalRep rep;
        rep.PrintNood();
    });
}
