// The own-reports chooser of hr/employees prints the time budget of reports/employees.
#include "startup/employee_report_hooks.h"

#include "hr/employees/medw_eigen_layout.h"
#include "reports/employees/registration.h"
#include "reports/employees/tijd_budget_rep.h"

void RegisterEmployeeReportHooks() {
    TFMedwEigenLayout::PrintTijdBudget = [](int MwId, const QDate& Van, const QDate& Tot) {
        TFTijdBudgetRep rep;
        rep.PrintMedw(MwId, Van, Tot);
    };
    RegisterEmployeeReports();
}
