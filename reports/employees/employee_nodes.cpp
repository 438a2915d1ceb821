// The launcher nodes of the employee reports: the personal "Caseload" for the logged-in user and
// "Caseload geselecteerde medewerker" for an employee picked among those the user may see.
#include "reports/employees/employee_nodes.h"

#include "core/ui/select_medw.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

namespace {

constexpr int kPersonal = 0;   // "Persoonlijke overzichten"
constexpr int kEmployees = 10; // "Medewerkers"

void PrintCaseload(int MwId) {
    TFMedwCaseloadRep rep;
    rep.Print(MwId);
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
        if (!FSelectMedw) FSelectMedw = new TFSelectMedw;
        const int MwId = FSelectMedw->Select();
        if (MwId >= 1) PrintCaseload(MwId);
    };
    launcher::RegisterNode(picked);
}
