// The invoice runs joined to the job-coaching and contract client lists.
#include "startup/invoice_runs_registration.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/list_items.h"
#include "core/data/data_module.h"
#include "invoicing/con_gen_fact.h"
#include "invoicing/con_sign_fact.h"
#include "invoicing/fact_doc_items.h"
#include "invoicing/job_gen_fact.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "trajectories/select_opdrachtgever.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// The window is made on first use and kept in the global pointer. Taking that pointer by reference
// is what stores the new window, so a later menu click gets the same one back.
template <class T>
T& InvoiceRunForm(T*& global) {
    if (!global) global = new T;
    return *global;
}

// A closed query or one without rows gives an empty name, so the field is read only when there is
// a current row.
QString InvoiceRunClientName(TFrDienstClienten& list) {
    return list.QClients->Active() && !list.QClients->IsEmpty() ? list.QClients->FieldByName(QStringLiteral("clName")).AsString()
                                                                : QString();
}

// Without the right the separator disappears, while the items stay in the menu but greyed out.
// They are looked up by object name and a name that is not found is skipped silently, so the
// strings must match those used when the menu was built.
void InvoiceRunGate(TFrDienstClienten& list, const char* separator, std::initializer_list<const char*> items, int right) {
    const bool allowed = TFrDienstClienten::HasRight(right);
    if (QAction* sep = list.PopupMenu->findChild<QAction*>(QLatin1String(separator))) sep->setVisible(allowed);
    for (const char* name : items)
        if (QAction* a = list.PopupMenu->findChild<QAction*>(QLatin1String(name))) a->setEnabled(allowed);
}

}  // namespace

void RegisterInvoiceRunListItems() {
    RegisterFactDocHooks();
    RegisterListMenuItems(
        {QStringLiteral("invoicing.job"), ListMenuPlace::Service,
         [](TFrDienstClienten& list) {
             // Lists of another product get no job items at all.
             if (list.Dienst.Product != 2) return;
             QAction* sep = list.PopupMenu->addSeparator();
             // InvoiceRunGate finds the separator by this object name.
             sep->setObjectName(QStringLiteral("Genereerfacturen"));
             // The menu action holds a guarded pointer, which turns null when the list is
             // destroyed; the click then does nothing.
             QPointer<TFrDienstClienten> l(&list);
             list.AddMenuItem(list.PopupMenu, "GenereerJobfacturen1", QStringLiteral("Genereer Job factuur voor geselecteerde cliënt"),
                              [l] {
                                  if (!l) return;
                                  // An id of 0 means no client is selected. The test comes before
                                  // InvoiceRunForm, so the window is not even made then.
                                  if (const int id = l->SelectedClient())
                                      InvoiceRunForm(FJobGenFact).DeclareerClient(id, InvoiceRunClientName(*l));
                              });
             list.AddMenuItem(list.PopupMenu, "GenereerJobfacturen2", QStringLiteral("Genereer Job facturen voor een opdrachtgever"),
                              [] {
                                  const int opdrId = InvoiceRunForm(FSelectOpdrachtgever).Select();
                                  // A result of 0 or less means no commissioner was picked, which
                                  // ends the run quietly.
                                  if (opdrId <= 0 || !FData || !FData->QOpdr) return;
                                  db::Query& opdr = *FData->QOpdr;
                                  if (!opdr.Active()) opdr.Open();
                                  // Locate moves the shared query to the chosen commissioner's
                                  // row. The name passed on below is read from that row, so a
                                  // failed search must stop here.
                                  if (!opdr.Locate(QStringLiteral("Ident"), opdrId)) return;
                                  InvoiceRunForm(FJobGenFact).Declareer(opdrId, opdr.FieldByName(QStringLiteral("Naam")).AsString());
                              });
         },
         [](TFrDienstClienten& list) {
             if (list.Dienst.Product == 2)
                 InvoiceRunGate(list, "Genereerfacturen", {"GenereerJobfacturen1", "GenereerJobfacturen2"}, 28);
         }});
    // Signing goes in the Hours part of the menu, apart from the contract runs that are registered
    // under Service further down.
    RegisterListMenuItems({QStringLiteral("invoicing.contract.sign"), ListMenuPlace::Hours,
                           [](TFrDienstClienten& list) {
                               if (list.Dienst.Product != 1) return;
                               QPointer<TFrDienstClienten> l(&list);
                               list.AddMenuItem(list.PopupMenu, "Factuurondertekenen1",
                                                QStringLiteral("Factuur laten ondertekenen door de client en printen"), [l] {
                                                    if (!l) return;
                                                    if (const int id = l->SelectedClient()) InvoiceRunForm(FConSignFact).Sign(id);
                                                });
                           },
                           {}});
    RegisterListMenuItems(
        {QStringLiteral("invoicing.contract"), ListMenuPlace::Service,
         [](TFrDienstClienten& list) {
             if (list.Dienst.Product != 1) return;
             QAction* sep = list.PopupMenu->addSeparator();
             sep->setObjectName(QStringLiteral("GenereerFactuur"));
             QPointer<TFrDienstClienten> l(&list);
             // Client id 0 asks for the run over all clients; the item below calls the same method
             // with one client's id.
             list.AddMenuItem(list.PopupMenu, "GenereerPGBfacturen1", QStringLiteral("Genereer alle contract facturen"),
                              [] { InvoiceRunForm(FConGenFact).DeclareerPGB(0); });
             list.AddMenuItem(list.PopupMenu, "GenereerPGBClientfacturen1",
                              QStringLiteral("Genereer contract factuur van geselecteerde cliënt"), [l] {
                                  if (!l) return;
                                  // The zero test matters more here than for the job run: passing
                                  // on the 0 of an empty selection would start the run for all
                                  // clients.
                                  if (const int id = l->SelectedClient()) InvoiceRunForm(FConGenFact).DeclareerPGB(id);
                              });
         },
         [](TFrDienstClienten& list) {
             // The product is tested again because this callback is registered apart from the one
             // that builds the items. The contract runs hang on right 25, the job runs on 28.
             if (list.Dienst.Product == 1)
                 InvoiceRunGate(list, "GenereerFactuur", {"GenereerPGBfacturen1", "GenereerPGBClientfacturen1"}, 25);
         }});
}
