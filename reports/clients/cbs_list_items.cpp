// "Jeugdhulpgegevens genereren voor het CBS" in the OZL, OMD and contract lists.
#include "reports/clients/cbs_list_items.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "reports/clients/cbs_rapport.h"

#include <QAction>
#include <QMenu>

// Registers a service-menu item that starts the CBS file from the client lists; the callback
// decides per list whether the item is added.
void RegisterCbsListItems() {
    RegisterListMenuItems({QStringLiteral("reports.cbs"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               const int p = list.Dienst.Product;
                               // Lists of other products are left unchanged. The report object is
                               // first asked for on a click, not while the menu is built.
                               if (p != 0 && p != 6 && p != 1) return;
                               list.AddMenuItem(list.PopupMenu, "JeugdhulpCBS1",
                                                QStringLiteral("Jeugdhulpgegevens genereren voor het CBS"),
                                                [] { TFGenCBSRapport::Instance()->Genereer(); });
                           },
                           {}});
}
