// The leave and internal-work windows and the holiday list, hooked into the employee pages.
#include "hr/leave/registration.h"

#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "hr/employees/fr_persoonlijk.h"
#include "hr/fr_medw_gegevens.h"
#include "hr/leave/edit_medw_int_werk.h"
#include "hr/leave/edit_medw_verlof.h"
#include "hr/leave/edit_vakantie.h"
#include "hr/leave/fr_int_werkzaamheden.h"
#include "hr/leave/fr_verlof_kaart.h"
#include "hr/leave/int_werk_reps.h"
#include "hr/employees/medw_eigen_layout.h"

// Fills the static hooks of the employee pages with lambdas that open the leave and internal-work
// windows or build their cards. The pages call through these hooks, so registration has to come
// before their use. Windows for one employee are fetched at the moment of the call and get the
// employee's key. Embedded parts are created under the parent that the page passes and go back as
// a widget with the callbacks that drive it.
void RegisterLeaveHooks() {
    const auto verlofBudget = [](int MwId) { EditMedwVerlof().Edit(MwId); };
    const auto intWerkBudget = [](int MwId) { EditMedwIntWerk().Edit(MwId); };
    TFrMedewerkers::VerlofBudget = verlofBudget;
    TFrMedewerkers::VerlofKaart = [](int MwId) { ViewVerlofkaart().Edit(MwId); };
    TFrMedewerkers::IntWerkBudget = intWerkBudget;
    TFrMedewerkers::IntWerkKaart = [](int MwId) { ViewIntWerk().Edit(MwId); };
    TFrMedwFunctie::VerlofBudget = verlofBudget;
    TFrMedwFunctie::IntWerkBudget = intWerkBudget;
    TFrMedwGegevens::MakeVakanties = [](QWidget* parent, bool ReadOnly) {
        auto* list = new TFrVakanties(parent);
        list->Init(ReadOnly);
        // Both callbacks hold the raw list pointer, so they may be called only while that widget
        // exists.
        return TFrMedwGegevens::Part{list, [list](int MedwId) { list->Start(MedwId); }, [list] { list->Stop(); }};
    };
    // The personal section's internal work and leave card of the logged-in employee.
    TFrPersoonlijk::MakeIntWerk = [](QWidget* parent) {
        auto* card = new TFrIntWerkzaamheden(parent);
        // The card pointer is captured by value because the local variable is gone when the page
        // calls back; the widget itself must still be alive.
        return TFrPersoonlijk::Card{card, [card](bool Flag, int MedwId) { card->Activate(Flag, MedwId); },
                                    [card](int MedwId, int CatId) { card->GotoIntWerk(MedwId, CatId); }};
    };
    TFrPersoonlijk::MakeVerlof = [](QWidget* parent) {
        auto* card = new TFrVerlofKaart(parent);
        return TFrPersoonlijk::Card{card, [card](bool Flag, int MedwId) { card->Activate(Flag, MedwId); },
                                    [card](int MedwId, int CatId) { card->GotoVerlof(MedwId, CatId); }};
    };
    // The own reports' internal work; the employee list's choosers are the program block's.
    TFMedwEigenLayout::PrintIntWerk = [](int MwId, const QDate& Van, const QDate& Tot) {
        // The report is a temporary that lasts until Print returns.
        TFMedw_IntWerk_Rep().Print(MwId, Van, Tot);
    };
    TFrMedewerkers::EigenOverzichten = [](int MwId) { MedwEigenLayout().Overzichten(MwId); };
}
