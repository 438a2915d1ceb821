// The whole program: from the general menu an activity is added to "Groepsactiviteiten
// definieren"; "Groepsactiviteit deelnemers" lists the day's booking, opens the client's week
// planner from its menu, and both windows are closed again.
#include "app/tests/whole_program_fixture.h"

#include "clients/dossier/fr_dienst.h"

#include "platform/db/memtable.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/planner.h"
#include "tasks/act_dossiers.h"
#include "tasks/act_planning.h"
#include "tasks/activities.h"

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// The planner shows Monday to Friday of this week: on a Saturday or Sunday the booking is on
// this week's Friday, so it is on the planner whatever day the test runs.
QDate BookingDay() {
    const QDate today = QDate::currentDate();
    return today.dayOfWeek() <= 5 ? today : today.addDays(5 - today.dayOfWeek());
}

class WholeProgramActivitiesTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        coretest::Databases::Get().customer->Exec(
            QStringLiteral(
                "delete from actafw; delete from planserie; delete from activiteiten; delete from clienten where Ident = 30;"
                "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, pZin, Active) values"
                " (30, 'Dijk', 'van', 'Els', 1, 1, 1);"
                "insert into activiteiten (Ident, Oms, MaxAantal) values (5, 'Biljart', 6);"
                "insert into actafw (Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig, Act_Id) values"
                " (30, 0, '%1', '10:00', '12:00', 1, 5);")
                .arg(BookingDay().toString(Qt::ISODate)));
    }
    void TearDown() override {
        TFActDossiers::NavToDossier = nullptr;
        TFActDossiers::NavToProject = nullptr;
        WholeProgramTest::TearDown();
    }
};

TEST_F(WholeProgramActivitiesTest, DefineAnActivityAndPlanFromTheParticipantList) {
    ProgramDriver d;
    FirstStart(d);

    d.Do("open the activities from the general menu",
         [] { ProgramDriver::ClickMenu(FMain->BAlgFuncties, FMain->AlgemeenMenu, "GrActiviteiten"); });
    d.OnWindow("TFActiviteiten", [&](QWidget&) {
        if (FActiviteiten->QAct->RecordCount() != 1) d.Fail("the activity is not listed");
        OpenGridMenu(FActiviteiten->Grid, FActiviteiten->PopupMenu);
    });
    d.Step("the activity menu shows", [] { return FActiviteiten->PopupMenu->isVisible(); }, [&] {
        if (!ClickItem(FActiviteiten->PopupMenu, FActiviteiten->ActInsert)) d.Fail("\"Activiteit toevoegen\" not offered");
    });
    d.OnWindow("TFEditActiviteit", [](QWidget& w) {
        ProgramDriver::Type(w, "EOms", "Koken");
        ProgramDriver::Type(w, "EMaxAantal", "8");
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("TFActiviteiten", [&](QWidget& w) {
        if (FActiviteiten->QAct->RecordCount() != 2) d.Fail("the new activity is not listed");
        ProgramDriver::Click(w, "BSluiten");
    });

    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); }, [] {
        ProgramDriver::ClickMenu(FMain->BAlgFuncties, FMain->AlgemeenMenu, "GroepActDeelnemers");
    });
    // The list opens on today; on a weekend the user picks the booking's day.
    d.Step("the participant list shows", [] { return FActDossiers && FActDossiers->isVisible(); }, [] {
        // The list reads its activities at its first opening in the run, which may have been before
        // this test's activities existed: read again as the user would, with "Vernieuwen".
        FActDossiers->MIVernieuwen->trigger();
        if (FActDossiers->EDatum->Date() != BookingDay()) FActDossiers->EDatum->ChooseDate(BookingDay());
    });
    d.Step("the participant list shows the booking", [] { return FActDossiers->TList->RecordCount() == 1; },
           [&] { OpenGridMenu(FActDossiers->Grid, FActDossiers->PopupMenu); });
    d.Step("the list menu shows", [] { return FActDossiers->PopupMenu->isVisible(); }, [&] {
        if (!ClickItem(FActDossiers->PopupMenu, FActDossiers->MIPlanning)) d.Fail("\"Groepsactiviteiten planning\" not offered");
    });
    d.OnWindow("TFActPlanning", [&](QWidget& w) {
        if (!w.windowTitle().contains("Activiteitenplanning")) d.Fail("caption " + w.windowTitle());
        TFrWeekPlanning* frame = FActPlanning->Frame;
        if (!frame || frame->Planner->ItemCount() != 1 || frame->Planner->Item(0).Text != "Activiteit: Biljart")
            d.Fail("the booking is not on the planner");
        ProgramDriver::Click(w, "BSluiten");
    });
    d.Step("back in the participant list", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FActDossiers, "BSluiten"); });
    d.Step("the participant list is closed", [] { return !FActDossiers->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });

    RunScript(d);
    EXPECT_EQ(Count("activiteiten", "Oms='Koken' and MaxAantal=8 and Deleted=0"), 1);
}

TEST_F(WholeProgramActivitiesTest, TheDossiersPlanningButtonOpensTheClientsWeekPlanner) {
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from lastclient; delete from zin where Client_Id = 30;"
        "insert into zin (Client_Id, Verantw1_Id) values (30, 5);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 30, 0, now());"));
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabVerantw);
    d.Do("the dossier's \"Groepsactiviteiten planning\"", [] { ProgramDriver::Click(*Dossier(), "BGrActiviteit"); });
    d.OnWindow("TFActPlanning", [&](QWidget& w) {
        TFrWeekPlanning* frame = FActPlanning->Frame;
        if (!frame || frame->Planner->ItemCount() != 1 || frame->Planner->Item(0).Text != "Activiteit: Biljart")
            d.Fail("the client's booking is not on the planner");
        ProgramDriver::Click(w, "BSluiten");
    });
    LeaveTheDossierAndStop(d, "the planner is closed", [] { return !QApplication::activeModalWidget(); });
    RunScript(d);
}

}  // namespace
