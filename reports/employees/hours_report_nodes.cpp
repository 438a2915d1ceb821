// The personal group's "Uren-registratie", "WMO/JW uren-registratie" and "Tijd-budget" for the
// logged-in user; in the employee group the hours registrations and the WMO/youth-care hours of a
// picked employee, those of all employees, and the no-shows; the same in the employee chooser.
#include "reports/employees/hours_report_nodes.h"

#include "core/ui/sel_dates.h"
#include "reports/employees/group_nodes.h"
#include "reports/employees/medw_layout.h"
#include "reports/employees/medw_uren_reg_rep.h"
#include "reports/employees/medw_uren_week_reg_rep.h"
#include "reports/employees/medw_wmo_uren_reg_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/employees/wmo_noshow_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

#include <functional>

namespace {

constexpr int kHoursPersonal = 0;    // "Persoonlijke overzichten"
constexpr int kHoursEmployees = 10;  // "Medewerkers"

// The week tab gives the week grid, the other tabs the registrations over the period.
void HoursUrenReg(bool weekTab, int MwId, const QDate& van, const QDate& tot) {
    if (weekTab) TFMedwUrenWeekRegRep().Print(MwId, van, tot);
    else TFMedwUrenRegRep().Print(MwId, van, tot);
}

// Per week on the week tab with "Per week", else over the period.
void HoursWmoUrenReg(bool perWeek, int MwId, const QDate& van, const QDate& tot) {
    TFMedwWMOUrenRegRep rep;
    if (perWeek) rep.PrintWeek(MwId, van, tot);
    else rep.Print(MwId, van, tot);
}

void HoursNoShow(const QDate& van, const QDate& tot) { TFWMONoShowRep().Print(van, tot, TFWMONoShowRep::PeriodText(van, tot)); }

}  // namespace

void RegisterHoursReportNodes() {
    using T = TFOverzichten::TimeTab;
    EmployeeGroupNode(kHoursPersonal, 1, launcher::Periodes2, [](TFOverzichten& f) {  // "Uren-registratie"
        HoursUrenReg(f.TimeChoice() == T::Week, f.User(), f.TimeVan(), f.TimeTot());
    });
    EmployeeGroupNode(kHoursPersonal, 2, launcher::Periodes2, [](TFOverzichten& f) {  // "WMO/JW uren-registratie"
        if (f.User() > 0) TFMedwWMOUrenRegRep().Print(f.User(), f.TimeVan(), f.TimeTot());
    });
    EmployeeGroupNode(kHoursPersonal, 4, launcher::DatumVanTot, [](TFOverzichten& f) {  // "Tijd-budget"
        TFTijdBudgetRep().PrintMedw(f.User(), f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
    EmployeeGroupNode(kHoursEmployees, 5, launcher::Periodes2, [](TFOverzichten& f) {  // "Uren-registratie medewerker"
        const int MwId = EmployeeGroupPick();
        if (MwId >= 1) HoursUrenReg(f.TimeChoice() == T::Week, MwId, f.TimeVan(), f.TimeTot());
    });
    EmployeeGroupNode(kHoursEmployees, 19, launcher::DatumVanTot, [](TFOverzichten& f) {  // "WMO/JW medewerkers No-show"
        HoursNoShow(f.FrSelDates1->GetBeginDate(), f.FrSelDates1->GetEndDate());
    });
    EmployeeGroupNode(kHoursEmployees, 21, launcher::Periodes2 | launcher::Periodes2Cum, [](TFOverzichten& f) {  // "WMO/JW uren-registratie medewerker"
        const int MwId = EmployeeGroupPick();
        if (MwId >= 1) HoursWmoUrenReg(f.TimeChoice() == T::Week && f.CumPerWeek(), MwId, f.TimeVan(), f.TimeTot());
    });
    EmployeeGroupNode(kHoursEmployees, 22, launcher::Periodes2, [](TFOverzichten& f) {  // "WMO/JW uren-registratie alle medewerkers"
        TFMedwWMOUrenRegRep().PrintAll(f.TimeVan(), f.TimeTot());
    });
}

void RegisterHoursChooserItems() {
    using L = TFMedwLayout;
    L::RegisterItem(5, [](L& l) { HoursUrenReg(l.TimeChoice() == L::TimeTab::Week, l.MwId, l.TimeVan(), l.TimeTot()); });
    L::RegisterItem(19, [](L& l) { HoursNoShow(l.PeriodVan(), l.PeriodTot()); });
    L::RegisterItem(21, [](L& l) { HoursWmoUrenReg(l.TimeChoice() == L::TimeTab::Week && l.CumPerWeek(), l.MwId, l.TimeVan(), l.TimeTot()); });
    L::RegisterItem(22, [](L& l) { TFMedwWMOUrenRegRep().PrintAll(l.TimeVan(), l.TimeTot()); });
}
