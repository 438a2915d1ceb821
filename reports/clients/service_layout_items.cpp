// "Zorgcontract overzichten", "Cliënten overzichten" and "Traject overzichten" in the service
// lists' menus.
#include "reports/clients/service_layout_items.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "reports/clients/con_job_layout.h"

#include <QMenu>
#include <QPointer>

// Registers a menu builder that gives a service's client list an entry opening its overview
// chooser. When the builder runs for a list, the list's product selects the entry: 1, 2 and 7 have
// one, and other products leave the menu as it is. A click passes the list's client filter and the
// product number to the matching layout object.
void RegisterServiceLayoutListItems() {
    RegisterListMenuItems({QStringLiteral("reports.servicelayouts"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               // The menu action may outlive the list; QPointer then reads as null
                               // and the click does nothing.
                               QPointer<TFrDienstClienten> l(&list);
                               switch (list.Dienst.Product) {
                               case 1:
                                   list.AddMenuItem(list.PopupMenu, "Zorgcontractoverzichten1", QStringLiteral("Zorgcontract overzichten"), [l] {
                                       if (l) ConLayout().Overzichten(l->Client_Filter, 1);
                                   });
                                   break;
                               case 2:
                                   list.AddMenuItem(list.PopupMenu, "Clientenoverzichten1", QStringLiteral("Cliënten overzichten"), [l] {
                                       // Filter and selected client are read at the click, so they
                                       // reflect the list as it stands then.
                                       if (l) JobLayout().Overzichten(l->Client_Filter, 2, l->SelectedClient());
                                   });
                                   break;
                               case 7:
                                   list.AddMenuItem(list.PopupMenu, "Trajectoverzichten1", QStringLiteral("Traject overzichten"), [l] {
                                       if (l) AlgLayout().Overzichten(l->Client_Filter, 7);
                                   });
                                   break;
                               default: break;
                               }
                           },
                           {}});
}
