// The employee reports hooked into the choosers and the launcher that offer them.
#include "reports/employees/registration.h"

#include "hr/employees/medw_eigen_layout.h"
#include "reports/employees/medw_caseload_rep.h"

void RegisterEmployeeReports() {
    // "Eigen medewerker overzichten": the logged-in employee's caseload.
    TFMedwEigenLayout::PrintCaseload = [](int MwId) {
        TFMedwCaseloadRep rep;
        rep.Print(MwId);
    };
}
