// What the subsystems contribute to the client dossier and the service lists.
#include "startup/dossier_registrations.h"

#include "clients/dossier/dossier_pages.h"
#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "clients/lists/list_items.h"
#include "hours/dossier_pages.h"
#include "hours/list_items.h"
#include "indications/dossier_pages.h"
#include "indications/traject_fact_rep.h"
#include "reports/clients/list_items.h"
#include "startup/definitions.h"
#include "startup/splash.h"
#include "support_plans/dossier_pages.h"
#include "support_plans/list_items.h"
#include "tasks/dossier_items.h"
#include "trajectories/dossier_items.h"
#include "trajectories/general/registration.h"
#include "trajectories/jobcoaching/fr_job_dienst.h"
#include "trajectories/projects/edit_ppt.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/projects/registration.h"
#include "trajectories/relations/acties.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_project.h"
#include "trajectories/select_werkgever.h"
#include "uwv/dossier_pages.h"
#include "uwv/list_items.h"
#include "notifications/incident_registration.h"
#include "reports/clients/cbs_list_items.h"
#include "startup/invoice_runs_registration.h"

#include <QAction>
#include <QMenu>

namespace startup {

namespace {

// Wires the subsystems into the client dossier and the service lists at program start. The public
// function runs the registrations in a fixed order; for the lists and the projects it hands over
// lambdas, which do their work later, when a list or window calls them. Windows that these lambdas
// open through a global pointer are created at first use and reused from then on. Links between
// rooms that do not include each other are made here too, by filling static hooks of one class
// with calls to another.
TFDefinitions& Definitions() {
    if (!FDefinitions) FDefinitions = new TFDefinitions;
    return *FDefinitions;
}

// The program's own definitions in the job-coaching and general-trajectory lists.
void RegisterDefinitionListItems() {
    // The first callback adds the items and stores their actions in the list; the second only
    // reads those stored actions to apply the user's rights, so it depends on the first having run
    // for the same list.
    RegisterListMenuItems(
        {QStringLiteral("startup.job"), ListMenuPlace::Service,
         [](TFrDienstClienten& list) {
             if (list.Dienst.Product != 2) return;
             list.WijzigStdDef = list.PopupMenu->addSeparator();
             list.WijzigStdDef->setObjectName(QStringLiteral("WijzigStdDef"));
             list.Standaardjobcoachingdoelen1 =
                 list.AddMenuItem(list.PopupMenu, "Standaardjobcoachingdoelen1",
                                  QStringLiteral("Standaard jobcoaching doelen"), [] { Definitions().EditJobDoelen(); });
             list.StandaardJobcoachingactiviteiten1 = list.AddMenuItem(
                 list.PopupMenu, "StandaardJobcoachingactiviteiten1", QStringLiteral("Standaard Jobcoaching activiteiten"),
                 [] { Definitions().EditJobActiviteiten(); });
         },
         [](TFrDienstClienten& list) {
             // The separator stands for the whole group: it and the two items are set together
             // above, so a list of another product, say 7, gets none of them here and leaves at
             // this test.
             if (!list.WijzigStdDef) return;
             const bool r26 = TFrDienstClienten::HasRight(26);
             for (QAction* a : {list.WijzigStdDef, list.Standaardjobcoachingdoelen1, list.StandaardJobcoachingactiviteiten1})
                 a->setEnabled(r26);
             // Without right 26 the separator is hidden, while the two items stay in the menu,
             // greyed.
             list.WijzigStdDef->setVisible(r26);
         }});
    RegisterListMenuItems({QStringLiteral("startup.trajectory"), ListMenuPlace::Service,
                           [](TFrDienstClienten& list) {
                               if (list.Dienst.Product != 7) return;
                               list.PopupMenu->addSeparator();
                               list.Trajectsoort1 = list.AddMenuItem(
                                   list.PopupMenu, "Trajectsoort1", QStringLiteral("Traject soort definiëren"), [] {
                                       if (!FAlgSoortDef) FAlgSoortDef = new TFAlgSoortDef;
                                       FAlgSoortDef->Define();
                                   });
                           },
                           [](TFrDienstClienten& list) {
                               if (list.Trajectsoort1) list.Trajectsoort1->setEnabled(TFrDienstClienten::HasRight(12));
                           }});
}

// The projects and the rest of the trajectories are rooms of one subsystem that do not include
// each other: the picker's project editing, the editor's payer pickers and the project actions.
void ConnectProjectsWithRelations() {
    // Assigning the hooks again just replaces each lambda by an equal one, so a second
    // registration changes nothing here.
    TFSelectProject::InsertProject = [](db::Dataset& Q, int OpdrType, int OpdrId) {
        return EditPPT().Insert(Q, OpdrType, OpdrId);
    };
    TFSelectProject::EditProject = [](db::Dataset& Q) { return EditPPT().Edit(Q); };
    TFEditPPT::SelectCommissioner = [] {
        if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
        return FSelectOpdrachtgever->Select();
    };
    TFEditPPT::SelectEmployer = [] {
        if (!FSelectWerkgever) FSelectWerkgever = new TFSelectWerkgever;
        return FSelectWerkgever->Select();
    };
    TFrPPT::SelectTargetProject = [](int RegioId) {
        if (!FSelectProject) FSelectProject = new TFSelectProject;
        return FSelectProject->SelectInRegio(RegioId, 0, 0);
    };
    TFrPPT::ProjectActions = [](int ProjectId) {
        if (!FActies) FActies = new TFActies;
        FActies->Start(ProjectId, 1);
    };
}

}  // namespace

// The dossier header's buttons and the lists' items of a place follow this order.
void RegisterDossierContributions() {
    RegisterClientDossierPages();
    RegisterIndicationDossierPages();
    RegisterSupportPlanDossierPages();
    RegisterTaskDossierItems();
    RegisterHoursDossierPages();
    RegisterUwvDossierPages();
    RegisterTrajectoryDossierItems();
    // The printing class belongs to indications and is passed in as a callback, so the
    // trajectories' registration need not include it. The temporary object lives for one Print
    // call and is gone when the lambda returns.
    RegisterGeneralTrajectoryDossier([](int Product, int TrajectId) { TFTrajectFactRep().Print(Product, TrajectId); });
    RegisterProjects([](int Product, int ProjectId) { TFTrajectFactRep().Print(Product, ProjectId); });
    ConnectProjectsWithRelations();
    RegisterJobCoachingDossier();
    RegisterHoursListItems();
    // Where a list has items from several subsystems, these stand after the hours items and before
    // the UWV ones; moving the call moves the menu items.
    RegisterDefinitionListItems();
    RegisterUwvListItems();
    RegisterSupportPlanListItems();
    RegisterClientReportListItems();
    RegisterIncidentPages();
    RegisterCbsListItems();
    RegisterInvoiceRunListItems();
    // The splash window is looked up at every step, not captured here, because the lambda outlives
    // this function and may run when there is no splash.
    TFrDiensten::StepProgress = [] {
        if (FSplash) FSplash->StepProgress();
    };
}

}  // namespace startup
