// The UWV services' items in their client lists.
#include "uwv/list_items.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "core/data/rights.h"
#include "reports/uwv/uwv_layout.h"
#include "uwv/fr_uwv_job_importlog.h"
#include "uwv/uwv_beoordeling_rep.h"
#include "uwv/uwv_definities.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Makes the window on the first click and keeps it in the caller's global, so later clicks get the
// same object back. The parameter is a reference to the pointer because the new address has to
// reach that global; with a plain pointer each click would make another window.
template <class T>
T* ListItemsInstance(T*& global) {
    if (!global) global = new T;
    return global;
}

// Before "Algemene overzichten" when that is already in the menu.
void ListItemsBeforeGeneral(TFrDienstClienten& list, QAction* a) {
    // The search goes by object name, not by the visible text, and looks only at the menu's direct
    // children. When nothing is found, the action stays where it was added.
    if (auto* general = list.PopupMenu->findChild<QAction*>(QStringLiteral("Algemeneoverzichten1"), Qt::FindDirectChildrenOnly)) {
        // Taking an action out of the menu does not delete it, so the same object can go back in
        // ahead of the general one.
        list.PopupMenu->removeAction(a);
        list.PopupMenu->insertAction(general, a);
    }
}

}  // namespace

// Of each entry's two callbacks, the first adds items to a list's menu and the second only enables
// or disables what the first stored in the list's members.
void RegisterUwvListItems() {
    RegisterListMenuItems({QStringLiteral("uwv.definitions"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               // Leaving before the separator keeps lists of other products free
                               // of a stray line.
                               if (list.Dienst.Product != 3) return;
                               list.PopupMenu->addSeparator();
                               list.StandaardUWVActiviteiten1 =
                                   list.AddMenuItem(list.PopupMenu, "StandaardUWVActiviteiten1",
                                                    QStringLiteral("Standaard UWV activiteiten"),
                                                    [] { ListItemsInstance(FUWVDefinities)->Define(); });
                           },
                           [](TFrDienstClienten& list) {
                               // The product is not tested again here: the pointer itself tells
                               // whether this list got the item.
                               if (list.StandaardUWVActiviteiten1)
                                   list.StandaardUWVActiviteiten1->setEnabled(
                                       TFrDienstClienten::HasRight(Recht::UWVTrajecten));
                           }});
    RegisterListMenuItems(
        {QStringLiteral("uwv.jobcoach"), ListMenuPlace::Service,
         [](TFrDienstClienten& list) {
             if (list.Dienst.Product != 5) return;
             list.PopupMenu->addSeparator();
             list.ImportLog = list.AddMenuItem(list.PopupMenu, "ImportLog", QStringLiteral("Jobcoach-portaal logging"),
                                               [] { ListItemsInstance(FUWVJob_Log)->Start(); });
             // Neither handler in this entry captures the list, as both windows are shared globals
             // that need nothing from it.
             list.Beoordelingsrapporten =
                 list.AddMenuItem(list.PopupMenu, "Beoordelingsrapporten", QStringLiteral("Beoordelingsrapporten"),
                                  [] { ListItemsInstance(FUWVJobBeoordeling)->Start(); });
         },
         [](TFrDienstClienten& list) {
             // The assessment reports are the organisation's, with client names and UWV numbers.
             if (list.Beoordelingsrapporten)
                 list.Beoordelingsrapporten->setEnabled(TFrDienstClienten::HasRight(Recht::UWVJob31));
             // Each item has its own right, so one can be greyed out while the other works.
             if (list.ImportLog) list.ImportLog->setEnabled(TFrDienstClienten::HasRight(32));
         }});
    // The services' overview choosers, with the list's client filter.
    RegisterListMenuItems({QStringLiteral("uwv.overviews"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               const int product = list.Dienst.Product;
                               // After this test the product is 3 or 5, so the else branch below
                               // can only mean 5.
                               if (product != 3 && product != 5) return;
                               list.PopupMenu->addSeparator();
                               // The handlers outlive this call. The guarded pointer becomes null
                               // when the list is destroyed, and a click then does nothing.
                               QPointer<TFrDienstClienten> l(&list);
                               QAction* a = product == 3 ? list.AddMenuItem(list.PopupMenu, "UWVOverzichten1", QStringLiteral("UWV overzichten"),
                                                                            [l] {
                                                                                // The filter is read at the click, not when the menu
                                                                                // is built, so the chooser gets the one in force at
                                                                                // that moment.
                                                                                if (l) UWVChooser().Overzichten(l->Client_Filter, 3);
                                                                            })
                                                         : list.AddMenuItem(list.PopupMenu, "UWVJobOverzichten1",
                                                                            QStringLiteral("UWVJob overzichten"), [l] {
                                                                                if (l) UWVJobChooser().Overzichten(l->Client_Filter, 5);
                                                                            });
                               // Comes after the item is added, since only an action already in
                               // the menu can be moved.
                               ListItemsBeforeGeneral(list, a);
                           },
                           {}});
}
