// The support plans' items in the OZL client list.
#include "support_plans/list_items.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "support_plans/onderst_behoefte.h"

#include <QAction>
#include <QMenu>

// Registers one entry for the service list menu, made of two callbacks. The first adds a separator
// and two catalogue items, only for a list whose Product is 0; the second enables those items
// according to right 16.
void RegisterSupportPlanListItems() {
    RegisterListMenuItems(
        {QStringLiteral("support_plans.catalogue"), ListMenuPlace::Service,
         [](TFrDienstClienten& list) {
             // The OZL support-need catalogue, kept up from the OZL list.
             if (list.Dienst.Product != 0) return;
             list.WijzigOndersSep = list.PopupMenu->addSeparator();
             list.WijzigOndersSep->setObjectName(QStringLiteral("WijzigOndersSep"));
             auto edit = [](int which) {
                 // The form is made at first use and shared by both items; which tells it the
                 // catalogue to edit.
                 if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
                 FOnderstBehoefte->EditOB(which);
             };
             list.Ondersteuningsbehoefte1 = list.AddMenuItem(
                 list.PopupMenu, "Ondersteuningsbehoefte1", QStringLiteral("Wijzig Ondersteuningsbehoefte 1"),
                 [edit] { edit(1); });
             list.Ondersteuningsbehoefte2 = list.AddMenuItem(
                 list.PopupMenu, "Ondersteuningsbehoefte2", QStringLiteral("Wijzig Ondersteuningsbehoefte 2"),
                 [edit] { edit(2); });
         },
         [](TFrDienstClienten& list) {
             // Lists with another Product got no items, so the pointers are tested before use.
             for (QAction* a : {list.Ondersteuningsbehoefte1, list.Ondersteuningsbehoefte2})
                 if (a) a->setEnabled(TFrDienstClienten::HasRight(16));
         }});
}
