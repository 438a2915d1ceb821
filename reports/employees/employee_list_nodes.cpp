// The launcher nodes of the employee lists: "Medewerkers", "Medewerkers aanwezigheid", the buddy
// list, the holiday weeks from the week chosen, the retention term of the years given and the
// organisation report in "Medewerkers"; the HR list in "Medewerkers (HR)". The same reports, the
// caseload, the deployment and the time budgets as items of the employee overview chooser.
#include "reports/employees/employee_list_nodes.h"

#include "core/ui/sel_week.h"
#include "reports/employees/hours_report_nodes.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/employees/medw_inzet_rep.h"
#include "reports/employees/medw_layout.h"
#include "reports/employees/medw_list_reps.h"
#include "reports/employees/medw_rep.h"
#include "reports/employees/medw_vak_week_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

#include <QSpinBox>

namespace {

constexpr int kEmployeeListsGroup = 10;  // "Medewerkers"
constexpr int kEmployeeListsHR = 11;     // "Medewerkers (HR)"

void EmployeeListNode(int group, int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run) {
    launcher::Node n;
    n.Group = group;
    n.Tag = tag;
    n.Shown = shown;
    n.Run = std::move(run);
    launcher::RegisterNode(n);
}

}  // namespace

void RegisterEmployeeListNodes() {
    EmployeeListNode(kEmployeeListsGroup, 0, 0, [](TFOverzichten&) { TFMedwRep().Print(false); });
    EmployeeListNode(kEmployeeListsGroup, 1, 0, [](TFOverzichten&) { TFMedwRep().PrintAanw(); });
    EmployeeListNode(kEmployeeListsGroup, 15, 0, [](TFOverzichten&) { TFMedwBuddyRep().Print(); });
    EmployeeListNode(kEmployeeListsGroup, 16, launcher::Week,
                     [](TFOverzichten& f) { TFMedwVakWeekRep().Print(f.FrSelVanWeek->VanDate().date()); });
    EmployeeListNode(kEmployeeListsGroup, 17, launcher::BewaarTermijn, [](TFOverzichten& f) { TFMedwBewaarRep().Print(f.eJaren->value()); });
    EmployeeListNode(kEmployeeListsGroup, 18, 0, [](TFOverzichten&) { TFMedwOrgRep().Print(); });
    EmployeeListNode(kEmployeeListsHR, 0, 0, [](TFOverzichten&) { TFMedwRep().PrintHR(); });
}

void RegisterEmployeeChooserItems() {
    RegisterHoursChooserItems();
    using L = TFMedwLayout;
    L::RegisterItem(0, [](L&) { TFMedwRep().Print(false); });
    L::RegisterItem(1, [](L&) { TFMedwRep().PrintAanw(); });
    L::RegisterItem(2, [](L& f) { TFMedwCaseloadRep().Print(f.MwId); });
    // The deployment of the employee: per week when chosen so on the week tab.
    L::RegisterItem(6, [](L& f) {
        TFMedwInzetRep rep;
        if (f.TimeChoice() == L::TimeTab::Week && f.CumPerWeek()) rep.PrintWeek(f.MwId, f.TimeVan(), f.TimeTot(), f.TitleByTab());
        else rep.Print(f.MwId, f.TimeVan(), f.TimeTot(), f.TitleByTab());
    });
    L::RegisterItem(20, [](L& f) { TFMedwInzetRep().PrintOZLOmzet(f.MwId, f.TimeVan(), f.TimeTot(), f.TitleByTab()); });
    L::RegisterItem(9, [](L& f) { TFTijdBudgetRep().PrintMedw(f.MwId, f.PeriodVan(), f.PeriodTot()); });
    L::RegisterItem(10, [](L& f) { TFTijdBudgetRep().PrintMedw(0, f.PeriodVan(), f.PeriodTot()); });
    L::RegisterItem(15, [](L&) { TFMedwBuddyRep().Print(); });
    L::RegisterItem(16, [](L& f) { TFMedwVakWeekRep().Print(f.VanWeek()); });
    L::RegisterItem(17, [](L& f) { TFMedwBewaarRep().Print(f.Jaren()); });
    L::RegisterItem(18, [](L&) { TFMedwOrgRep().Print(); });
}
