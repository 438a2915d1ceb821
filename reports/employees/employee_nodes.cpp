// The launcher nodes of the employee reports: the personal "Caseload" and "Uren-inzet" for the
// logged-in user, and in the employee group the caseload, the deployment and the OZL turnover of
// an employee picked among those the user may see; the caseload of all employees by home town
// and by support, in the launcher and the employee chooser; the caseload per support level in the
// HR group and the HR chooser.
#include "reports/employees/employee_nodes.h"

#include "core/ui/select_medw.h"
#include "reports/employees/medw_caseload_all_rep.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/employees/medw_hr_layout.h"
#include "reports/employees/medw_inzet_all_rep.h"
#include "reports/employees/medw_inzet_dienst_rep.h"
#include "reports/employees/medw_inzet_rep.h"
#include "reports/employees/medw_layout.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

#include <QRadioButton>

namespace {

constexpr int kPersonal = 0;   // "Persoonlijke overzichten"
constexpr int kEmployees = 10; // "Medewerkers"

void PrintCaseload(int MwId) {
    TFMedwCaseloadRep rep;
    rep.Print(MwId);
}

// The deployment over the time choice: per week when the week tab asks "Per week", else for the
// whole period, with the tab's title.
void PrintInzetByTab(TFOverzichten& f, int MwId) {
    TFMedwInzetRep rep;
    if (f.TimeChoice() == TFOverzichten::TimeTab::Week && f.CumPerWeek()) rep.PrintWeek(MwId, f.TimeVan(), f.TimeTot(), f.TitleByTab());
    else rep.Print(MwId, f.TimeVan(), f.TimeTot(), f.TitleByTab());
}

int PickEmployee() {
    if (!FSelectMedw) FSelectMedw = new TFSelectMedw;
    return FSelectMedw->Select();
}

}  // namespace

void RegisterEmployeeReportNodes() {
    launcher::Node own;
    own.Group = kPersonal;
    own.Tag = 0;  // "Caseload"
    own.Run = [](TFOverzichten& f) { PrintCaseload(f.User()); };
    launcher::RegisterNode(own);

    launcher::Node picked;
    picked.Group = kEmployees;
    picked.Tag = 2;  // "Caseload geselecteerde medewerker"
    picked.Run = [](TFOverzichten&) {
        const int MwId = PickEmployee();
        if (MwId >= 1) PrintCaseload(MwId);
    };
    launcher::RegisterNode(picked);

    // The caseload of all employees, by home town and by support, also in the employee chooser.
    launcher::Node byTown;
    byTown.Group = kEmployees;
    byTown.Tag = 3;  // "Caseload medewerkers (cliënt woonplaats)"
    byTown.Run = [](TFOverzichten&) { TFMedwCaseloadRep2().PrintWoonplaatsList(); };
    launcher::RegisterNode(byTown);
    launcher::Node bySupport;
    bySupport.Group = kEmployees;
    bySupport.Tag = 4;  // "Caseload medewerkers (indicaties)"
    bySupport.Run = [](TFOverzichten&) { TFMedwCaseloadRep2().PrintIndicatieList(); };
    launcher::RegisterNode(bySupport);
    TFMedwLayout::RegisterItem(3, [](TFMedwLayout&) { TFMedwCaseloadRep2().PrintWoonplaatsList(); });
    TFMedwLayout::RegisterItem(4, [](TFMedwLayout&) { TFMedwCaseloadRep2().PrintIndicatieList(); });
    // The caseload per support level, in the HR group and the HR chooser.
    launcher::Node byLevel;
    byLevel.Group = 11;  // "Medewerkers (HR)"
    byLevel.Tag = 10;    // "Caseload per dienst / niveau"
    byLevel.Run = [](TFOverzichten&) { TFMedwCaseloadRep3().PrintOnderst(); };
    launcher::RegisterNode(byLevel);
    TFMedwHRLayout::RegisterItem(10, [](TFMedwHRLayout&) { TFMedwCaseloadRep3().PrintOnderst(); });

    launcher::Node ownInzet;
    ownInzet.Group = kPersonal;
    ownInzet.Tag = 3;  // "Uren-inzet"
    ownInzet.Shown = launcher::Periodes2 | launcher::Periodes2Cum;
    ownInzet.Run = [](TFOverzichten& f) { PrintInzetByTab(f, f.User()); };
    launcher::RegisterNode(ownInzet);

    launcher::Node inzet;
    inzet.Group = kEmployees;
    inzet.Tag = 6;  // "Uren-inzet medewerker"
    inzet.Shown = launcher::Periodes2 | launcher::Periodes2Cum;
    inzet.Run = [](TFOverzichten& f) {
        const int MwId = PickEmployee();
        if (MwId >= 1) PrintInzetByTab(f, MwId);
    };
    launcher::RegisterNode(inzet);

    // The deployment of all employees for the chosen service: per week on "Per week", else over the period.
    launcher::Node inzetAll;
    inzetAll.Group = kEmployees;
    inzetAll.Tag = 7;  // "Uren-inzet medewerkers"
    inzetAll.Shown = launcher::Periodes2 | launcher::Periodes2Cum | launcher::Dienst;
    inzetAll.Run = [](TFOverzichten& f) {
        TFMedwInzetAllRep rep;
        if (f.TimeChoice() == TFOverzichten::TimeTab::Week && f.CumPerWeek()) rep.PrintMedwWeek(f.Service(), f.TimeVan(), f.TimeTot(), f.TitleByTab());
        else rep.PrintMedw(f.Service(), f.TimeVan(), f.TimeTot(), f.TitleByTab());
    };
    launcher::RegisterNode(inzetAll);
    TFMedwLayout::RegisterItem(7, [](TFMedwLayout& l) {
        TFMedwInzetAllRep rep;
        if (l.TimeChoice() == TFMedwLayout::TimeTab::Week && l.CumPerWeek()) rep.PrintMedwWeek(l.Service(), l.TimeVan(), l.TimeTot(), l.TitleByTab());
        else rep.PrintMedw(l.Service(), l.TimeVan(), l.TimeTot(), l.TitleByTab());
    });

    // The same per service, with the project and relation hours on request.
    launcher::Node inzetDienst;
    inzetDienst.Group = kEmployees;
    inzetDienst.Tag = 8;  // "Uren-inzet medewerkers per dienst"
    inzetDienst.Shown = launcher::Periodes2 | launcher::Periodes2Cum | launcher::Project;
    inzetDienst.Run = [](TFOverzichten& f) {
        TFMedwInzetDienstRep rep;
        const bool project = f.rbProjectJa->isChecked();
        if (f.TimeChoice() == TFOverzichten::TimeTab::Week && f.CumPerWeek()) rep.PrintMedwWeek(project, f.TimeVan(), f.TimeTot(), f.TitleByTab());
        else rep.PrintMedw(project, f.TimeVan(), f.TimeTot(), f.TitleByTab());
    };
    launcher::RegisterNode(inzetDienst);
    TFMedwLayout::RegisterItem(8, [](TFMedwLayout& l) {
        TFMedwInzetDienstRep rep;
        if (l.TimeChoice() == TFMedwLayout::TimeTab::Week && l.CumPerWeek()) rep.PrintMedwWeek(l.Projects(), l.TimeVan(), l.TimeTot(), l.TitleByTab());
        else rep.PrintMedw(l.Projects(), l.TimeVan(), l.TimeTot(), l.TitleByTab());
    });

    launcher::Node omzet;
    omzet.Group = kEmployees;
    omzet.Tag = 20;  // "WMO/JW-OZL omzet medewerker"
    omzet.Shown = launcher::Periodes2;
    omzet.Run = [](TFOverzichten& f) {
        const int MwId = PickEmployee();
        if (MwId < 1) return;
        TFMedwInzetRep rep;
        rep.PrintOZLOmzet(MwId, f.TimeVan(), f.TimeTot(), f.TitleByTab());
    };
    launcher::RegisterNode(omzet);
}
