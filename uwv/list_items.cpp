// The UWV services' items in their client lists.
#include "uwv/list_items.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "core/data/rights.h"
#include "uwv/fr_uwv_job_importlog.h"
#include "uwv/uwv_beoordeling_rep.h"
#include "uwv/uwv_definities.h"

#include <QAction>
#include <QMenu>

namespace {

template <class T>
T* ListItemsInstance(T*& global) {
    if (!global) global = new T;
    return global;
}

}  // namespace

void RegisterUwvListItems() {
    RegisterListMenuItems({QStringLiteral("uwv.definitions"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               if (list.Dienst.Product != 3) return;
                               list.PopupMenu->addSeparator();
                               list.StandaardUWVActiviteiten1 =
                                   list.AddMenuItem(list.PopupMenu, "StandaardUWVActiviteiten1",
                                                    QStringLiteral("Standaard UWV activiteiten"),
                                                    [] { ListItemsInstance(FUWVDefinities)->Define(); });
                           },
                           [](TFrDienstClienten& list) {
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
             list.Beoordelingsrapporten =
                 list.AddMenuItem(list.PopupMenu, "Beoordelingsrapporten", QStringLiteral("Beoordelingsrapporten"),
                                  [] { ListItemsInstance(FUWVJobBeoordeling)->Start(); });
         },
         [](TFrDienstClienten& list) {
             // The assessment reports are the organisation's, with client names and UWV numbers.
             if (list.Beoordelingsrapporten)
                 list.Beoordelingsrapporten->setEnabled(TFrDienstClienten::HasRight(Recht::UWVJob31));
             if (list.ImportLog) list.ImportLog->setEnabled(TFrDienstClienten::HasRight(32));
         }});
}
