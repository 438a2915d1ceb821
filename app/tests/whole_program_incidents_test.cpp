// The whole program, incidents: the OZL dossier's incident tab lists the client's incident; its
// menu reports a new one through the incident editor, which is listed at once, and the manager of
// the reporter's team gets the note; the clients tab's "Cliënten incidenten afhandelen" opens the
// window of the incidents the user handles.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_all_clients.h"
#include "notifications/edit_incident.h"
#include "notifications/fr_incident.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Null until the dossier and its FrOZL1 exist, so a condition can ask for the frame before there
// is one. The frame is looked up at each call and not kept, since the dossier is made while the
// script plays.
TFrIncident* DossierIncidents() {
    return Dossier() && Dossier()->FrOZL1 ? Dossier()->FrOZL1->findChild<TFrIncident*>() : nullptr;
}
TFrAllClients* IncidentsClientList() { return FMain ? FMain->findChild<TFrAllClients*>() : nullptr; }

// An absent text makes findText return -1, which leaves the box without a choice instead of
// stopping here. The stored codes are therefore checked by the count after the run.
void ChooseText(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// The steps are recorded first and play in RunScript, so the lambdas look their widgets up when
// they run. The database is checked after RunScript, once the new incident has been saved.
TEST_F(WholeProgramTest, TheDossiersIncidentTabReportsAnIncidentAndTheManagerIsTold) {
    // User 5 is both a member of team 31 and its MICManager, so the reporter and the manager are
    // one person. Clearing incident and notes first makes the later counts exact: one seeded
    // incident, then two, and one note.
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from lastclient; delete from zin where Client_Id = 30; delete from incident; delete from notes;"
        "delete from teams; delete from clienten where Ident = 30;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, Active) values (30, 'Lotte', 'Smit', 1, 1, 1);"
        "insert into teams (Ident, Naam, Regio_Id, MICManager, MICAfhandelaar) values (31, 'Team Noord', 1, 5, 0);"
        "update medewerkers set Team_Id = 31 where Ident = 5;"
        "insert into zin (Client_Id, Verantw1_Id, Status) values (30, 5, 3);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 30, 0, now());"
        "insert into incident (Ident, Type, Medw_Id, Client_Id, Datum, Tijd, Melding, Soort, Ernst) values"
        " (1, 0, 5, 30, '2025-10-26', '07:20', 1, 4, 2);"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the OZL dossier is shown", [] { return MainPage()->DossierPageShown() && Dossier() && Dossier()->FrOZL1->Started; },
           [&d] {
               // The tab is found by its object name. A missing one ends the action here, before
               // SelectTab would get a null pointer.
               QWidget* tab = Dossier()->FrOZL1->findChild<QWidget*>("TabIncident");
               if (!tab) return d.Fail("the dossier has no incident tab");
               Dossier()->FrOZL1->SelectTab(tab);
           });
    // The one record is the seeded incident 1. Visible and active are asked before the count, so
    // it is read from an opened query on the shown tab.
    d.Step("the incident tab lists the client's incident",
           [] {
               TFrIncident* f = DossierIncidents();
               return f && f->isVisible() && f->QIncident->Active() && f->QIncident->RecordCount() == 1;
           },
           [] { OpenGridMenu(DossierIncidents()->GIncident, DossierIncidents()->PopupInc); });
    d.Step("the incident menu shows", [] { return DossierIncidents()->PopupInc->isVisible(); }, [&d] {
        if (!ClickItem(DossierIncidents()->PopupInc, DossierIncidents()->MIIncToevoegen)) d.Fail("\"Incident toevoegen\" not offered");
    });
    // The editor opens from the menu click of the step before. This handler must stand between
    // that click and the step that waits for the window to be gone.
    d.OnWindow("TFEditIncident", [&d](QWidget& w) {
        // A cast to a reference throws std::bad_cast for a window of another class, so no null
        // check follows.
        auto& f = dynamic_cast<TFEditIncident&>(w);
        if (!f.windowTitle().startsWith("Incident: ")) d.Fail("wrong caption " + f.windowTitle());
        // These three texts are stored as Melding 3, Soort 4 and Ernst 3. The seeded incident has
        // 1, 4 and 2, so the two rows can be told apart.
        ChooseText(f.CBMelding, "Signaal");
        ChooseText(f.CBSoort, "Agressie");
        ChooseText(f.CBErnst, "Bijna ongeluk");
        ProgramDriver::Click(w, "BOK");
    });
    // The editor must be closed before the back button of the page behind it can be clicked.
    d.Step("the new incident is listed",
           [] { return !QApplication::activeModalWidget() && DossierIncidents()->QIncident->RecordCount() == 2; },
           [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    d.Step("back on the start page", [] { return !MainPage()->DossierPageShown(); },
           [&d] { ClickMainTab(d, "TabClienten", "the clients tab"); });
    d.Step("the clients are listed", [] { return IncidentsClientList() && IncidentsClientList()->isVisible(); },
           [] { emit IncidentsClientList()->DBGrid1->customContextMenuRequested(IncidentsClientList()->DBGrid1->viewport()->rect().center()); });
    d.Step("the list's menu shows", [] { return IncidentsClientList()->PopupMenu1->isVisible(); }, [&d] {
        auto* item = IncidentsClientList()->findChild<QAction*>("MIClientIncidenten");
        if (!item || !ClickItem(IncidentsClientList()->PopupMenu1, item)) d.Fail("\"Cliënten incidenten afhandelen\" not offered");
    });
    // Both incidents are expected, the seeded one and the one just reported, as user 5 handles
    // them both.
    d.Step("the window lists the incidents the user handles",
           [] { return FMIC && FMIC->isVisible() && FMIC->FrIncident && FMIC->FrIncident->QIncident->RecordCount() == 2; },
           [] { ProgramDriver::Click(*FMIC, "BSluiten"); });
    // The condition reads FMIC without a null check: the window object has to outlive its closing,
    // while its FrIncident is cleared.
    d.Step("the window is closed", [] { return !FMIC->isVisible() && !FMIC->FrIncident; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // The seeded row fails on Melding and Ernst, so a count of 1 is the new incident alone, with
    // user 5 as its reporter.
    EXPECT_EQ(Count("incident", "Client_Id = 30 and Melding = 3 and Soort = 4 and Ernst = 3 and Medw_Id = 5"), 1);
    // The manager is the reporter here: the reporter's note replaced the manager's.
    EXPECT_EQ(Count("notes", "OwnerId = 5 and Cat = 87 and Groep = 9 and ClientId = 30"), 1);
}

}  // namespace
