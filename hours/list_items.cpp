// The hours' items in the client lists.
#include "hours/list_items.h"

#include "clients/lists/fr_all_clients.h"
#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "core/data/rights.h"
#include "hours/all_week_reg.h"
#include "hours/copy_dienst.h"
#include "hours/multi_client_log.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QTime>

// Registers two sets of menu items for the client lists and sets the week grid handler of the
// all-clients list. Nothing is built here: each registration hands over a callback that adds its
// items when it is given a list, and "hours.move" a second one that sets whether its item is
// enabled. The choices then pass the list's client, filter or product on to the hours screens.
void RegisterHoursListItems() {
    RegisterListMenuItems(
        {QStringLiteral("hours.move"), ListMenuPlace::Client,
         [](TFrDienstClienten& list) {
             list.CopyDienst1 = list.AddMenuItem(
                 list.PopupMenu, "CopyDienst1", QStringLiteral("Urenregistraties en groepsactiviteiten verplaatsen "),
                 [&list] {
                     const int id = list.SelectedClient();
                     // Without a selected client the id is 0 and nothing opens; the form is made
                     // at the first real choice and reused afterwards.
                     if (!id) return;
                     if (!FCopyDienst) FCopyDienst = new TFCopyDienst;
                     FCopyDienst->Start(id, list.Dienst.Product);
                 });
         },
         // As the list's other client commands.
         [](TFrDienstClienten& list) {
             if (list.CopyDienst1) list.CopyDienst1->setEnabled(TFrDienstClienten::HasRight(Recht::Clientlijsten));
         }});
    // One registration for several clients, and the activity week grid of the listed clients.
    RegisterListMenuItems(
        {QStringLiteral("hours.several"), ListMenuPlace::Hours,
         [](TFrDienstClienten& list) {
             // p is fixed when the menu is built, while Client_Filter is read at the moment of the
             // click. Product 2 gets neither item nor separator, product 5 only the first item.
             const int p = list.Dienst.Product;
             if (p == 2) return;
             list.PopupMenu->addSeparator();
             list.AddMenuItem(list.PopupMenu, "Urenregistratievoormeerdereclinten1",
                              QStringLiteral("Urenregistratie voor meerdere cliënten"), [&list, p] {
                                  // Cuts the time to whole minutes: 14:37:52 becomes 14:37.
                                  const QTime now = QTime::currentTime();
                                  MultiClientLog().Insert(p, list.Client_Filter, QDate::currentDate(),
                                                          QTime(now.hour(), now.minute()));
                              });
             // Product 1 always passes filter 3, whatever the list's own filter is.
             if (p != 5)
                 list.AddMenuItem(list.PopupMenu, "Weekregistratievooralleclienten1",
                                  QStringLiteral("Groepsactiviteiten-registratie voor alle ") + list.Dienst.Name +
                                      QStringLiteral("-clienten"),
                                  [&list, p] { AllWeekReg().Registreer(0, p == 1 ? 3 : list.Client_Filter, p, 0); });
         },
         {}});
    TFrAllClients::WeekGrid = [](int ClientFilter) { AllWeekReg().Registreer(0, ClientFilter, 100, 0); };
}
