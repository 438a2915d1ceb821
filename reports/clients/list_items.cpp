// The general overviews in the client lists' menus.
#include "reports/clients/list_items.h"

#include "clients/lists/fr_all_clients.h"
#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "core/data/rights.h"
#include "reports/clients/client_layout.h"
#include "reports/clients/ozl_omd_layout.h"
#include "reports/clients/service_layout_items.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Puts the report choosers into the client lists' menus. RegisterClientReportListItems and
// RegisterOZLOMDListItems hand over callbacks that receive a service list and fill its PopupMenu,
// while AddClientOverviewItems works directly on an all-clients frame. The click handlers read the
// list's filter when they run, so a chooser opens with the filter of that moment.
const QString kText = QStringLiteral("Algemene overzichten");

}  // namespace

void RegisterClientReportListItems() {
    RegisterListMenuItems({QStringLiteral("reports.clients"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               list.PopupMenu->addSeparator();
                               // QPointer turns null when the list is destroyed; the handler then
                               // does nothing instead of using a dead frame.
                               QPointer<TFrDienstClienten> l(&list);
                               list.AddMenuItem(list.PopupMenu, "Algemeneoverzichten1", kText, [l] {
                                   if (l) ClientLayout().Overzichten(l->Client_Filter);
                               });
                           },
                           {}});
    // The OZL/OMD callback looks for "Algemeneoverzichten1" in the menu and can only place itself
    // before that item if it was added earlier.
    RegisterOZLOMDListItems();
    RegisterServiceLayoutListItems();
}

void AddClientOverviewItems(TFrAllClients& list) {
    // The action is a child of the list, so a second call on the same frame finds it here and adds
    // no duplicate.
    if (list.findChild<QAction*>(QStringLiteral("miOverzichten"))) return;
    auto* a = new QAction(kText, &list);
    a->setObjectName(QStringLiteral("miOverzichten"));
    QPointer<TFrAllClients> l(&list);
    QObject::connect(a, &QAction::triggered, &list, [l] {
        if (l) ClientLayout().Overzichten(l->Client_Filter);
    });
    // Among the list's reports, before "Vernieuwen" and its separator.
    QMenu* menu = list.PopupMenu1;
    const QList<QAction*> actions = menu->actions();
    // With miRefresh at position 5 the item goes before action 4, the separator. Position 0 or -1
    // (not in the menu) has no action before it, so the item goes at the end.
    const int at = int(actions.indexOf(list.miRefresh));
    if (at > 0) {
        menu->insertAction(actions[at - 1], a);
    } else {
        menu->addAction(a);
    }
}

// The OZL and OMD lists' own overviews, before the general ones.
void RegisterOZLOMDListItems() {
    RegisterListMenuItems({QStringLiteral("reports.ozlomd"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               const int product = list.Dienst.Product;
                               // Lists of other services get no item.
                               if (product != 0 && product != 6) return;
                               QPointer<TFrDienstClienten> l(&list);
                               QAction* a = list.AddMenuItem(list.PopupMenu, "Overzichten1",
                                                             product == 0 ? QStringLiteral("OZL overzichten") : QStringLiteral("OMD overzichten"),
                                                             [l, product] {
                                                                 if (l) OZLOMDLayout().Overzichten(l->Client_Filter, product, l->SelectedClient());
                                                             });
                               // removeAction takes the action out of the menu without deleting
                               // it, so the same pointer can be inserted again. Without the
                               // general item it stays where AddMenuItem put it.
                               if (auto* general = list.PopupMenu->findChild<QAction*>(QStringLiteral("Algemeneoverzichten1"), Qt::FindDirectChildrenOnly)) {
                                   list.PopupMenu->removeAction(a);
                                   list.PopupMenu->insertAction(general, a);
                               }
                           },
                           {}});
}
