// The tasks' part of the client dossier.
#include "tasks/dossier_items.h"

#include "clients/dossier/client_dossier.h"
#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_verantw.h"
#include "clients/lists/fr_dienst_clienten.h"
#include "hours/all_week_reg.h"
#include "tasks/act_planning.h"
#include "tasks/taken_def.h"
#include "tasks/week_reg_dd.h"

// Connects the task windows to the dossier, the service lists, the responsibles frame and the week
// registration by registering one button and filling four static callbacks. The callbacks have to
// be filled before those hosts call them. Each lambda fetches its window only when it runs, so
// registering opens nothing.
void RegisterTaskDossierItems() {
    RegisterDossierButton({QStringLiteral("BDossiertaken"), QStringLiteral("Dossiertaken"), -1,
                           [](int ClientId, int Product) {
                               TakenDef().Start(false, ClientId, Product, 0);
                               return false;
                           }});
    // Makes the same call as the dossier button above, so the tasks open alike from both places.
    TFrDienstClienten::OpenTasks = [](int ClientId, int Product) { TakenDef().Start(false, ClientId, Product, 0); };
    // The client's group-activity planner, from the dossier's header and the service lists.
    TFrClientDossier::GroupPlanning = [](int ClientId, int Product, int ProjectId) {
        ActPlanning().Edit(ClientId, Product, ProjectId);
    };
    TFrVerantw::UpdateTasks = [](int ClientId, int Product) { TakenDef().UpdateAll(ClientId, Product); };
    TFAllWeekReg::WeekGrid = [](db::Dataset& Clients, const QString& SubTitle, bool AllAct, bool AllProducts) {
        WeekRegDD().Registreer(Clients, SubTitle, AllAct, AllProducts);
    };
}
