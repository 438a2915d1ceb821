// The own-reports chooser of hr/employees prints the time budget, the caseload and the deployment
// of reports/employees.
#include "startup/employee_report_hooks.h"

#include "hr/employees/medw_eigen_layout.h"
#include "hr/fr_medewerkers.h"
#include "hr/medw_contract.h"
#include "reports/employees/employee_nodes.h"
#include "reports/employees/hr_report_nodes.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/employees/medw_exp_filter_rep.h"
#include "reports/employees/medw_inzet_rep.h"
#include "reports/employees/mim_stat_rep.h"
#include "reports/employees/tijd_budget_rep.h"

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
    // The employee list's menu for users without the HR rights.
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
    RegisterEmployeeReportNodes();
    RegisterHRReportNodes();
}
