// The whole program, projects: the services tab's page "Projecten" lists the user's current
// projects with their participants; from the project menu the editor opens and is cancelled, and
// a summarised invoice of last month's hours is made after the period and the question. A
// participant's client card opens the client dossier on its projects section, positioned on the
// project and the client. A sales trajectory of an employer becomes a project made in the project
// picker, paid by that employer.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_diensten.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/projects/edit_ppt.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/projects/fr_projecten.h"
#include "trajectories/projects/registration.h"
#include "trajectories/relations/relation_pages.h"
#include "trajectories/relations/verkoop_traject.h"
#include "trajectories/select_project.h"

#include <QLineEdit>
#include <QRadioButton>

#include <QMenu>

namespace {

using namespace wholeprogram;

// These three lookups build on each other and give null as long as a link is missing. Step
// conditions can therefore ask them before the main window or its projects page exists.
TFrDiensten* ProjectsServicesTab() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrProjecten* ServicesSection() { return ProjectsServicesTab() ? ProjectsPageOf(*ProjectsServicesTab()) : nullptr; }
TFrPPT* ServicesProjects() { return ServicesSection() ? ServicesSection()->FrPPT1 : nullptr; }

// Shared by the first two tests. Project 951 runs from three months ago to three months ahead, so
// it is current on whatever day the test runs. The hours lie on the first and last day of last
// month, the outer edges of the invoice period, and the second line has no client (Client_Id 0).
// 440 / 60 is 7.3333 hours, or 7:20; with 1.5 added that makes 8.8333 hours.
const char* const kProjectsSql =
    "delete from clienten; delete from lastclient; delete from ppt; delete from traject_deeln; delete from logboek;"
    " delete from factuur; delete from factreg; delete from fact_log; delete from opdrachtgevers;"
    "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pPPT, Active) values (741, 'Ilse', 'Brink', 1, 1, 1);"
    "insert into opdrachtgevers (Ident, Naam, DebNr, Active) values (941, 'Gemeente Noord', 77, 1);"
    "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Verantw1_Id, Opdr_Id, OpdrType, ProjectType, Tarief)"
    " values (951, 'Werkplaats Noord', curdate() - interval 3 month, curdate() + interval 3 month, 1, 5, 941, 0, 1, 33.33);"
    "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) values (741, 951, 1, 5);"
    // Last month's hours: the invoice period the frame proposes.
    "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values"
    " (741, 5, 4, 951, date_format(curdate() - interval 1 month, '%Y-%m-01'), 440 / 60),"
    " (0, 5, 4, 951, last_day(curdate() - interval 1 month), 1.5);"
    "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 741, 4, now());";

// The project menu is used twice, first for an editor that is cancelled and then for the invoice,
// so the grid must have its project current again after the editor closes. The invoice is checked
// in the tables once the script has ended.
TEST_F(WholeProgramTest, ProjectsAreListedEditedAndInvoicedOnTheServicesTab) {
    coretest::Databases::Get().customer->Exec(QString::fromUtf8(kProjectsSql));
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    // The section sits inside a page of the pager, so its parent widget is what has to be made
    // current. Waiting for Started() keeps the switch from coming before the tab is set up.
    d.Step("the services tab has its projects page", [] { return ServicesSection() && ProjectsServicesTab()->Started(); },
           [] { ProjectsServicesTab()->PageControl->SetCurrentPage(ServicesSection()->parentWidget()); });
    // The frame is tested for null and for Started before its query is read. The label counts
    // participants, not projects: Ilse is the one row in traject_deeln.
    d.Step("the user's current project is listed with its participant",
           [] {
               TFrPPT* f = ServicesProjects();
               return f && f->Started && f->QProjects->Active() && f->QProjects->RecordCount() == 1 &&
                      f->LCount->text() == "Aantal Deelnemers: 1";
           },
           [] { OpenGridMenu(ServicesProjects()->DBGrid1, ServicesProjects()->PopupMenu1); });
    d.Step("the project menu shows", [] { return ServicesProjects()->PopupMenu1->isVisible(); }, [&d] {
        if (!ClickItem(ServicesProjects()->PopupMenu1, ServicesProjects()->Wijzigen1)) d.Fail("\"Project wijzigen\" not offered");
    });
    d.OnWindow("TFEditPPT", [](QWidget& w) { ProgramDriver::Click(w, "BNOK"); });
    // The menu can't be opened on the grid while the modal editor still takes the input, so this
    // step waits until no modal window is left.
    d.Step("the editor is closed", [] { return !QApplication::activeModalWidget(); },
           [] { OpenGridMenu(ServicesProjects()->DBGrid1, ServicesProjects()->PopupMenu1); });
    d.Step("the project menu shows again", [] { return ServicesProjects()->PopupMenu1->isVisible(); }, [&d] {
        if (!ClickItem(ServicesProjects()->PopupMenu1, ServicesProjects()->Projectfactuurgenereren1))
            d.Fail("\"Project factuur genereren (samengevat)\" not offered");
    });
    // The proposed period is accepted unchanged. Both seeded lines must fall within it, so its
    // first and last day count as well. The amount asked about next is 8.8333 x 33.33 = 294.415,
    // shown as 294,42.
    d.OnWindow("TFSelDates", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    // 7:20 + 1:30 at 33,33.
    // 7:20 + 1:30 = 8:50 at 33,33: the quantity in cents, 8,83 x 33,33.
    d.OnMessage("Project factuur genereren voor project Werkplaats Noord (Bedrag = € 294,42) ?", "BYes");
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    EXPECT_EQ(Count("factuur", "Product = 4 and Traject_Id = 951 and Opdr_Id = 941"), 1);
    // Both lines are marked as declared, including the one without a client.
    EXPECT_EQ(Count("logboek", "Source_Id = 951 and Gedeclareerd = 1"), 2);
    EXPECT_EQ(Count("fact_log"), 2);
    // The invoice number ends in 77, the DebNr of payer 941.
    EXPECT_EQ(Count("ppt", "Ident = 951 and FactNum like '%/77'"), 1);
}

// The lastclient row has product 4, the same product as the project's hours, and the card made
// from it must lead to the projects section of the dossier.
TEST_F(WholeProgramTest, AParticipantsCardOpensTheDossierOnItsProject) {
    coretest::Databases::Get().customer->Exec(QString::fromUtf8(kProjectsSql));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the dossier shows the projects section on the client's project",
           [] {
               // The search starts at the dossier because the services tab has a TFrProjecten of
               // its own; a search from the main window could find that one.
               TFrProjecten* s = Dossier() ? Dossier()->findChild<TFrProjecten*>() : nullptr;
               // The position is checked on two levels: the project is 951, and the current row of
               // its participants query is client 741. IsEmpty is asked before the field is read.
               return MainPage()->DossierPageShown() && s && s->Started && s->GetProjectId() == 951 &&
                      s->FrPPT1->QDeeln->Active() && !s->FrPPT1->QDeeln->IsEmpty() &&
                      s->FrPPT1->QDeeln->FieldByName("clIdent").AsInteger() == 741;
           },
           [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    StopOnTheStartPage(d);
    RunScript(d);
}

// The chain runs from the trajectory's menu to the project picker, from there to the project
// editor, and back through the picker. Confirming the picker completes the conversion, after which
// the trajectory is gone.
TEST_F(WholeProgramTest, ASalesTrajectoryBecomesANewProjectOfItsEmployer) {
    // Role 3 gets right 5, 'Werkgevers', for the employers tab. With insert ignore, rows that
    // already exist don't make the statement fail. Emptying ppt means that a project found
    // afterwards comes from this run.
    coretest::Databases::Get().customer->Exec(
        "delete from werkgevers; delete from actlog; delete from wgtraject; delete from ppt;"
        "insert into werkgevers (Ident, Naam, Woonplaats, Active) values (1, 'Bakkerij De Korenaar', 'Groningen', 1);"
        "insert into wgtraject (Ident, Wg_Id, TrajectType, Datum, Oms) values (1, 1, 0, curdate(), 'Leerwerkplekken bakkerij');"
        "insert ignore into rechten (Ident, Oms) values (5, 'Werkgevers');"
        "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, 5);");
    // The page is looked up again on each call, so the lambda can be copied into the steps before
    // the main window exists.
    auto page = [] { return FMain ? FMain->findChild<TFrWgPage*>() : nullptr; };
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabWerkgevers", "the employers tab");
    d.Step("the employers tab is shown", [page] { return page() && page()->isVisible(); },
           [page] { page()->PageControl1->SetCurrentPage(page()->TabTrajecten); });
    // From here on page() is used without a null check; the step before has already waited for the
    // page to be visible.
    d.Step("the bakery's sales trajectory is listed",
           [page] { return page()->FrWgTraject1->QTraject->Active() && !page()->FrWgTraject1->QTraject->IsEmpty(); },
           [page] { OpenGridMenu(page()->FrWgTraject1->GridTraject, page()->FrWgTraject1->PopupMenu1); });
    d.Step("the trajectory menu shows", [page] { return page()->FrWgTraject1->PopupMenu1->isVisible(); }, [&d, page] {
        if (!ClickItem(page()->FrWgTraject1->PopupMenu1, page()->FrWgTraject1->ActMakeProject))
            d.Fail("\"Maak een project aan van het geselecteerde verkooptraject.\" not offered");
    });
    // "Project toevoegen" of the picker's menu.
    d.OnWindow("FSelectProject", [](QWidget& w) { static_cast<TFSelectProject&>(w).Toevoegen1Click(); });
    d.OnWindow("TFEditPPT", [&d](QWidget& w) {
        // The payer must come preset from the trajectory, since the script types just a name.
        if (!static_cast<TFEditPPT&>(w).rbWerkg->isChecked()) d.Fail("the new project is not paid by an employer");
        ProgramDriver::Type(w, "ENaam", "Bakkerij leerwerkplekken");
        ProgramDriver::Click(w, "BOK");
    });
    // The picker is back after the editor has stored the project, and OK chooses the new project
    // for the trajectory.
    d.OnWindow("FSelectProject", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    // OpdrType 1 goes with Opdr_Id 1, the Ident of the bakery in werkgevers. The seeded project of
    // the other tests has type 0 and an Opdr_Id from opdrachtgevers.
    EXPECT_EQ(Count("ppt", "Naam = 'Bakkerij leerwerkplekken' and OpdrType = 1 and Opdr_Id = 1 and Regio_Id = 1"), 1);
    // The one seeded trajectory must have been removed, not left beside its project.
    EXPECT_EQ(Count("wgtraject"), 0);
}

}  // namespace
