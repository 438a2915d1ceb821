// Tests of the incidents on the test server: the report and completion notes, the editor
// (refused, cancelled, unfilled, read-only), the distribution list, completion by two
// workstations, the frame's menus per user, the incident report, the statistics period rules,
// and the removal with a client inside its transaction.
#include "notifications/client_data.h"
#include "notifications/edit_incident.h"
#include "notifications/fr_incident.h"
#include "notifications/incident_dialogs.h"
#include "notifications/incident_rep.h"
#include "notifications/incident_registration.h"
#include "hr/fr_medewerkers.h"
#include "reports/clients/mic_stat_rep.h"

#include "core/data/client_data_owners.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/ui/notes.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace regiontest;
using coretest::Count;
namespace drive = ui::drive;

// Drives the incident editor, the two dialogs, the frame and the reports against a MariaDB test
// server and reads the results back with SQL. The expected strings use employee numbers: Fien 4,
// Anna 5, Bram 6, Cees 7, Dirk 8, Eva 9. Incidents are mostly put in directly by AddIncident; Open
// then loads one into the shared query Q, which the editor and dialogs work on. A dialog blocks
// its caller until it closes, so a ModalDriver and the expected messages are set up before the
// call that opens it, and the checks on stored rows follow after.
constexpr int kMim = Dirk;  // the MIM manager
// Client 301 also appears as a bare number in the SQL and in the expected notes, so both have to
// change together.
constexpr int kClient = 301, kClient2 = 302;

// Team Noord: manager Bram, handler Cees. Team Zuid: a handler (Eva) only. Dirk has no team.
class IncidentTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        // Leftovers of an earlier test would change the counts, so the tables start empty. The
        // insert gives syspar a row only when it has none; without one the update of MIM_Id would
        // touch nothing.
        CustomerExec(
            "delete from incident; delete from incident_log; delete from inc_verdeling; delete from notes;"
            "delete from documenten;"
            "insert into syspar (Ident) select 1 from dual where not exists (select 1 from syspar);"
            "update syspar set MIM_Id = 8;"
            "update teams set MICManager = 6, MICAfhandelaar = 7 where Ident = 20;"
            "update teams set MICManager = 0, MICAfhandelaar = 9 where Ident = 21;");
        AddClient(kClient, Noord);
        AddClient(kClient2, Zuid);
        CustomerExec("update clienten set AchterNaam = 'Jansen', Roepnaam = 'Jan' where Ident = 301");
        FSettings->FirstInit(Host());
        FNotes = new TFNotes;
        FNotes->Init();
        FEditIncident = new TFEditIncident;
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        Q.SetConnection(&FData->DBConnection);
        Q.SetUpdateTable("incident");
    }
    void TearDown() override {
        // Closed first, while the connection it uses still exists; the windows go next, before
        // RegionTest takes down the rest.
        Q.Close();
        delete FMIC;
        FMIC = nullptr;
        delete FMIM;
        FMIM = nullptr;
        delete FEditIncident;
        delete FEditIncAant;
        delete FEditIncGereed;
        delete FNotes;
        FNotes = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        // Also reached when SetUp stopped early, for instance without a server, hence the check. A
        // trigger left behind by a failed test would refuse statements in the next one.
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("drop trigger if exists incident_log_keep");
        RegionTest::TearDown();
    }

    // An incident as root: type, reporter, subject, date, Gereed, GereedDate.
    int AddIncident(int id, int type, int reporter, int subject, const QString& datum = "2025-03-30", int gereed = 0,
                    const QString& gereedDate = "2000-01-01", const QString& extra = {}) {
        // Written directly, past the editor and its checks. For type 1 the subject is an employee
        // number, although the column is Client_Id. The fixed values mean kind 4 (Agressie) at
        // 07:20; 2000-01-01 is the date of an incident that is not completed.
        CustomerExec(QString("insert into incident set Ident=%1, Type=%2, Medw_Id=%3, Client_Id=%4, Datum='%5', "
                             "Tijd='07:20:00', Melding=1, Soort=4, Ernst=2, Gereed=%6, GereedDate='%7'")
                         .arg(id)
                         .arg(type)
                         .arg(reporter)
                         .arg(subject)
                         .arg(datum)
                         .arg(gereed)
                         .arg(gereedDate));
        // Runs second so that it can replace a value set above, such as Soort=99 for the default
        // 4.
        if (!extra.isEmpty()) CustomerExec(QString("update incident set %1 where Ident=%2").arg(extra).arg(id));
        return id;
    }
    void Open(int id) {
        ASSERT_TRUE(FData->SetSQL(Q, "select * from incident where Ident=:I", {{"I", id}}));
        ASSERT_FALSE(Q.IsEmpty());
    }
    // The notes as "owner|group|cat|client|source".
    static QStringList Notes() {
        QStringList out;
        for (int id : Ids("select Ident from notes order by OwnerId, Ident"))
            out << Value(QString("select concat_ws('|', OwnerId, Groep, Cat, ClientId, SourceId) from notes where Ident=%1").arg(id));
        // Sorted as text, so expected lists have to be in text order as well; with the one-digit
        // owners used here that is also the order of the numbers.
        out.sort();
        return out;
    }
    static QString NoteText(int owner) {
        // Gives the owner's oldest note, the one with the lowest Ident. A test that expects new
        // text here therefore also shows that no older note with other text stayed in front of it.
        return Value(QString("select Beschrijving from notes where OwnerId=%1 order by Ident limit 1").arg(owner));
    }

    db::Query Q;
};

// --- report notifications ------------------------------------------------------------------------

TEST_F(IncidentTest, ReportNotificationsGoToTheRightPeople) {
    // reporterOwner is the employee whose text is compared with reporterText; in the last case
    // that is Fien from the distribution list, not the reporter.
    struct Case {
        const char* name;
        int type, reporter, subject;
        QList<int> verdeling;
        QStringList notes;  // owner|group|cat|client|source, by owner
        int reporterOwner;
        QString reporterText;
    };
    // Type 0 gives notes of group 9 and Cat 87, type 1 of group 10 and Cat 88. Cees is in team
    // Zuid, which has no manager, so his text has an empty place where the manager's name goes. In
    // the last case Anna reports an incident of Cees: reporter and MIM manager get his number 7 as
    // client, Fien and Eva get 0, and Fien's text does not name him.
    const QList<Case> cases{
        {"team with a handler only", 0, Cees, kClient, {}, {"7|9|87|301|1", "9|9|87|301|1"}, Cees,
         "MIC: Het door jou gemelde incident met client Jansen, Jan is doorgegeven aan de incidentmanager . Er wordt "
         "binnen 2 werkdagen contact met je opgenomen."},
        {"the manager is the reporter", 0, Bram, kClient, {}, {"6|9|87|301|1", "7|9|87|301|1"}, Bram,
         "MIC: Het door jou gemelde incident met client Jansen, Jan is doorgegeven aan de incidentmanager Bram. Er "
         "wordt binnen 2 werkdagen contact met je opgenomen."},
        {"an empty distribution list", 1, Anna, Anna, {}, {"5|10|88|5|1", "8|10|88|5|1"}, Anna,
         "MIM: Het door jou gemelde incident is doorgegeven aan de incidentmanager en incidentafhandelaar. Er wordt "
         "binnen 2 werkdagen contact met je opgenomen."},
        {"employee incident recipients", 1, Anna, Cees, {Fien, Eva}, {"4|10|88|0|1", "5|10|88|7|1", "8|10|88|7|1", "9|10|88|0|1"},
         Fien, "MIM: Er is op 30-03-2025 een incident gemeld door medewerker Anna."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses incident 1, so the previous case's rows have to go first.
        CustomerExec("delete from notes; delete from incident; delete from inc_verdeling;");
        AddIncident(1, c.type, c.reporter, c.subject);
        for (int m : c.verdeling) CustomerExec(QString("insert into inc_verdeling (Inc_Id, Medw_Id) values (1, %1)").arg(m));
        Open(1);
        // The result counts notifications, not rows. Bram is both reporter and manager: 3 are
        // counted, but he keeps one row, with the reporter's text, beside the one for Cees, so
        // notes.size() is 2 and 1 is added.
        EXPECT_EQ(FEditIncident->MeldIncident(Q), c.notes.size() + (c.name == QString("the manager is the reporter") ? 1 : 0));
        EXPECT_EQ(Notes(), c.notes);
        EXPECT_EQ(NoteText(c.reporterOwner), c.reporterText);
    }
    // The manager's note of a client incident asks for contact within two working days.
    CustomerExec("delete from notes; delete from incident;");
    AddIncident(1, 0, Anna, kClient);
    Open(1);
    FEditIncident->MeldIncident(Q);
    EXPECT_EQ(NoteText(Bram), "MIC: Er is op 30-03-2025 een incident gemeld voor client Jansen, Jan door medewerker Anna. "
                              "Je wordt verzocht binnen 2 werkdagen contact op te nemen met de medewerker.");
}

TEST_F(IncidentTest, CompletionNotifiesOnceOnEveryStepFromOpenToCompleted) {
    AddIncident(1, 1, Anna, Anna);
    CustomerExec("insert into inc_verdeling (Inc_Id, Medw_Id) values (1, 4)");
    Open(1);
    // Opens the dialog on Q, sets the box to tick and accepts. The driver is local, so each call
    // starts with a fresh expectation.
    auto complete = [&](bool tick) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditIncGereed>([tick](TFEditIncGereed& f) {
            f.CBGereed->setChecked(tick);
            drive::Click(f.BOK);
        });
        return EditIncGereed().Edit(Q);
    };
    ASSERT_TRUE(complete(true));
    EXPECT_EQ(Value("select concat(Gereed, ' ', GereedDate) from incident where Ident=1"),
              "1 " + QDate::currentDate().toString("yyyy-MM-dd"));
    // The distribution list and the reporter (group 10); not the MIM manager.
    EXPECT_EQ(Notes(), QStringList({"4|10|90|0|1", "5|10|90|5|1"}));
    EXPECT_EQ(NoteText(Fien), "MIM: Het incident van medewerker Anna van 30-03-2025 is gereed gemeld.");
    // A marker in every note: it survives as long as nothing is sent, and a new notification shows
    // because it is gone. At the end the marker is replaced although NoteText reads the oldest
    // note, so the earlier note does not stay beside the new one.
    CustomerExec("update notes set Beschrijving='gelezen'");
    // Accepting the completed incident again tells no one.
    ASSERT_TRUE(complete(true));
    EXPECT_EQ(NoteText(Fien), "gelezen");
    // Reopened: the empty date; completed again: told again.
    ASSERT_TRUE(complete(false));
    EXPECT_EQ(Value("select concat(Gereed, ' ', GereedDate) from incident where Ident=1"), "0 2000-01-01");
    EXPECT_EQ(NoteText(Fien), "gelezen");
    ASSERT_TRUE(complete(true));
    EXPECT_EQ(NoteText(Fien), "MIM: Het incident van medewerker Anna van 30-03-2025 is gereed gemeld.");
}

TEST_F(IncidentTest, ASecondWorkstationsCompletionIsNotAnnouncedTwice) {
    AddIncident(1, 0, Anna, kClient);
    Open(1);
    ui::ModalDriver driver;
    // The change is made while the dialog is open, so Q still holds the incident as open and only
    // the stored row tells that the step was taken already.
    driver.ExpectForm<TFEditIncGereed>([this](TFEditIncGereed& f) {
        // Meanwhile another workstation completed it (and told everyone).
        CustomerExec("update incident set Gereed=1, GereedDate='2025-03-31' where Ident=1");
        f.CBGereed->setChecked(true);
        drive::Click(f.BOK);
    });
    // Accepting still succeeds; what is left out is the notifications, since the row was no longer
    // open when this workstation stored it.
    EXPECT_TRUE(EditIncGereed().Edit(Q));
    EXPECT_EQ(Count("notes"), 0);
    EXPECT_EQ(Value("select Gereed from incident where Ident=1"), "1");
}

TEST_F(IncidentTest, ARefusedCompletionIsUndoneAndTellsNoOne) {
    AddIncident(1, 0, Anna, kClient);
    Open(1);
    // Makes the server refuse any update of incident, so the failure comes when the dialog stores.
    // The trigger has the name that TearDown drops, although it sits on incident itself.
    CustomerExec("create trigger incident_log_keep before update on incident for each row "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    messages->Expect(editdlg::kNotSaved, ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIncGereed>([](TFEditIncGereed& f) {
        f.CBGereed->setChecked(true);
        drive::Click(f.BOK);
    });
    EXPECT_FALSE(EditIncGereed().Edit(Q));
    EXPECT_EQ(Value("select Gereed from incident where Ident=1"), "0");
    EXPECT_EQ(Count("notes"), 0);
}

// --- the editor ----------------------------------------------------------------------------------

TEST_F(IncidentTest, InsertIsRefusedWithoutAnyoneToReceiveIt) {
    LoginAs(Dirk);  // no team: no MIC manager or handler
    // Matches nothing: this opens an empty set with the right columns, in which Insert can add its
    // row.
    FData->SetSQL(Q, "select * from incident where Ident=0");
    ASSERT_TRUE(Q.Active());
    messages->Expect(TFEditIncident::kNoMic, ui::mrOk);
    EXPECT_FALSE(FEditIncident->Insert(Q, Dirk, kClient, 0));
    // Type 1 goes to the MIM manager and not to the team's people, so it takes its own setting to
    // have no one to receive it.
    CustomerExec("update syspar set MIM_Id = 0");
    messages->Expect(TFEditIncident::kNoMim, ui::mrOk);
    EXPECT_FALSE(FEditIncident->Insert(Q, Dirk, Dirk, 1));
    EXPECT_EQ(Count("incident"), 0);
}

TEST_F(IncidentTest, AcceptedInsertNeedsTheKindTypeAndSeverity) {
    LoginAs(Cees);  // team Zuid: a handler only suffices
    FData->SetSQL(Q, "select * from incident where Ident=0");
    ASSERT_TRUE(Q.Active());
    // One message for the first click on BOK; the second click, with everything chosen, is
    // accepted without one.
    messages->Expect(TFEditIncident::kNotFilled, ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIncident>([](TFEditIncident& f) {
        EXPECT_EQ(f.windowTitle(), "Incident: Jansen, Jan");
        EXPECT_FALSE(f.PClient->isHidden());
        EXPECT_TRUE(f.PVerdeling->isHidden());
        EXPECT_EQ(f.LAfhandelaar->text(), "Eva (Cliënt incident afhandelaar)");
        drive::Click(f.BOK);  // still "Nog Invullen": refused, the dialog stays
        ASSERT_TRUE(f.isVisible());
        drive::Choose(f.CBMelding, "Klacht");
        drive::Choose(f.CBSoort, "Agressie");
        drive::Choose(f.CBErnst, "Calamiteit");
        drive::Type(f.ELocatie, "Kantine");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditIncident->Insert(Q, Cees, kClient, 0));
    // In order: client incident, reporter Cees, client 301, Klacht, Agressie, Calamiteit, the
    // location, still open, and 1 for a date of today.
    EXPECT_EQ(Value("select concat_ws('|', Type, Medw_Id, Client_Id, Melding, Soort, Ernst, Locatie, Gereed, Datum=curdate()) "
                    "from incident"),
              "0|7|301|2|4|4|Kantine|0|1");
}

TEST_F(IncidentTest, ACancelledNewIncidentLeavesNoRowsAndTheListSkipsWhoIsTold) {
    LoginAs(Anna);
    FData->SetSQL(Q, "select * from incident where Ident=0");
    ASSERT_TRUE(Q.Active());
    FEditIncident->PickEmployees = [](QList<int>& chosen) {
        // Five chosen, two kept: Anna is the reporter, Dirk the manager who is told anyway, and
        // Fien's second mention is a duplicate. Fien and Eva remain.
        chosen = {Anna, kMim, Fien, Fien, Eva};
        return true;
    };
    // Starts at -1 so that the check below fails if the dialog never gets to the button.
    int listed = -1;
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIncident>([&](TFEditIncident& f) {
        EXPECT_FALSE(f.PVerdeling->isHidden());
        EXPECT_EQ(f.LManager->text(), "Dirk (Medewerker incident manager)");
        drive::Click(f.BInsert);
        listed = f.QVerdeling->RecordCount();
        // Written at once.
        EXPECT_EQ(Count("inc_verdeling"), 2);
        // Choosing only the reporter, the manager and those listed changes nothing.
        FEditIncident->PickEmployees = [](QList<int>& chosen) {
            chosen = {Anna, kMim, Eva};
            return true;
        };
        drive::Click(f.BInsert);
        EXPECT_EQ(f.QVerdeling->RecordCount(), 2);
        // The list is in the database already, so cancelling has to delete its rows as well as the
        // incident; both counts below are 0.
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditIncident->Insert(Q, Anna, Anna, 1));
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(Count("incident"), 0);
    EXPECT_EQ(Count("inc_verdeling"), 0);
}

TEST_F(IncidentTest, AReadOnlyEditorCannotAcceptNorChangeTheList) {
    AddIncident(1, 1, Anna, Anna, "2025-03-30", 0, "2000-01-01", "Locatie='Hal'");
    CustomerExec("insert into inc_verdeling (Inc_Id, Medw_Id) values (1, 4)");
    Open(1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIncident>([](TFEditIncident& f) {
        EXPECT_TRUE(f.windowTitle().startsWith("Incident (Alleen lezen): "));
        EXPECT_TRUE(f.BOK->isHidden());
        EXPECT_FALSE(f.BInsert->isEnabled());
        EXPECT_FALSE(f.BDelete->isEnabled());
        EXPECT_TRUE(f.ELocatie->isReadOnly());
        EXPECT_TRUE(f.MOms->isReadOnly());
        EXPECT_FALSE(f.CBSoort->isEnabled());
        f.BDeleteClick();  // as the pop-up menu would: nothing
        // Forces an accepted result past the hidden button; Edit has to give false all the same,
        // as nothing may be stored in read-only mode.
        f.SetModalResult(ui::mrOk);
    });
    EXPECT_FALSE(FEditIncident->Edit(Q, false));
    EXPECT_EQ(Count("inc_verdeling"), 1);
    EXPECT_EQ(Value("select Locatie from incident"), "Hal");
}

// --- the frame -----------------------------------------------------------------------------------

TEST_F(IncidentTest, TheMenusFollowTheUserAndAreCheckedAgainWhenTheyRun) {
    AddIncident(1, 0, Anna, kClient);
    TFrIncident frame;
    // The first argument chooses client (0) or employee (1) incidents; Start then loads those of
    // the given client or employee.
    frame.Init(0, false, false, false);
    frame.Start(kClient);
    ASSERT_EQ(frame.QIncident->RecordCount(), 1);
    EXPECT_EQ(frame.QIncident->FieldByName("SoortStr").AsString(), "Agressie");
    EXPECT_EQ(frame.QIncident->FieldByName("Betrokkene").AsString(), "Jansen, Jan");
    struct Case {
        int user;
        bool change, complete, note, addDoc;
    };
    const QList<Case> cases{{Anna, true, false, false, true},   // the reporter
                            {Bram, false, true, true, true},    // the manager
                            {Cees, false, false, true, true},   // the handler
                            {Fien, false, false, false, false}};  // someone else
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        LoginAs(c.user);
        // The menus are never opened here, so their state is brought up to date by hand for the
        // new user. The frame itself stays the same, with the incident it loaded before.
        frame.UpdateIncMenu();
        frame.UpdateNoteMenu();
        frame.UpdateDocMenu();
        EXPECT_EQ(frame.MIIncWijzigen->isEnabled(), c.change);
        EXPECT_EQ(frame.MIIncVerwijderen->isEnabled(), c.change);
        EXPECT_EQ(frame.MIIncGereed->isEnabled(), c.complete);
        EXPECT_EQ(frame.MIAantToevoegen->isEnabled(), c.note);
        EXPECT_EQ(frame.MIDocToevoegen->isEnabled(), c.addDoc);
        EXPECT_TRUE(frame.MIIncToevoegen->isEnabled());
        EXPECT_EQ(frame.MIDocOpenen->text(), "Document openen");
    }
    // The reporter opened the menu; another workstation completes the incident before the click.
    LoginAs(Anna);
    frame.UpdateIncMenu();
    ASSERT_TRUE(frame.MIIncVerwijderen->isEnabled());
    // The frame is not reloaded, so its list and the enabled item still show an open incident; the
    // action has to look at the stored row.
    CustomerExec("update incident set Gereed=1, GereedDate='2025-03-31'");
    frame.MIIncVerwijderen->trigger();  // no question: nothing happens
    EXPECT_EQ(Value("select Deleted from incident"), "0");
    frame.LoadIncidents();
    EXPECT_EQ(frame.QIncident->FieldByName("GereedStr").AsString(), "Ja (31-03-2025)");
    // Completed: the manager may still reopen it, nobody adds notes.
    LoginAs(Bram);
    frame.UpdateIncMenu();
    frame.UpdateNoteMenu();
    EXPECT_TRUE(frame.MIIncGereed->isEnabled());
    EXPECT_FALSE(frame.MIAantToevoegen->isEnabled());
}

// The list shows the kind as the user chose it from the list, not its short code.
TEST_F(IncidentTest, TheListShowsTheKindAsChosen) {
    AddIncident(1, 0, Anna, kClient);
    LoginAs(Cees);
    TFrIncident frame;
    frame.Init(0, false, false, false);
    frame.Start(kClient);
    const struct {
        int soort;
        const char* shown;
    } cases[] = {{1, "Bedrijfsongeval"}, {2, "Signalering onveilige situatie"}, {3, "Prik of snij accident"}};
    for (const auto& c : cases) {
        CustomerExec(QString("update incident set Soort=%1").arg(c.soort));
        frame.LoadIncidents();
        ASSERT_EQ(frame.QIncident->RecordCount(), 1);
        EXPECT_EQ(frame.QIncident->FieldByName("SoortStr").AsString(), c.shown);
    }
}

TEST_F(IncidentTest, NotesAreAddedByManagersAndACancelledOneLeavesNoRow) {
    AddIncident(1, 0, Anna, kClient);
    LoginAs(Cees);
    TFrIncident frame;
    frame.Init(0, false, false, false);
    frame.Start(kClient);
    {
        // Each block has its own driver, which ends with the dialog it was meant for before the
        // next one is set up.
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditIncAant>([](TFEditIncAant& f) { drive::Click(f.BNOK); });
        frame.MIAantToevoegen->trigger();
    }
    EXPECT_EQ(Count("incident_log"), 0);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditIncAant>([](TFEditIncAant& f) {
            drive::Type(f.MAantekening, "Gebeld met Anna");
            drive::Click(f.BOK);
        });
        frame.MIAantToevoegen->trigger();
    }
    // Manager_Id is 7, the user who is logged in, though the incident's manager is Bram.
    EXPECT_EQ(Value("select concat_ws('|', Inc_Id, Manager_Id, Log_Oms) from incident_log"), "1|7|Gebeld met Anna");
    EXPECT_EQ(frame.QNotes->RecordCount(), 1);
    // Another manager reads it only.
    LoginAs(Bram);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditIncAant>([](TFEditIncAant& f) {
            EXPECT_EQ(f.windowTitle(), "Incident aantekening (Alleen lezen)");
            EXPECT_TRUE(f.BOK->isHidden());
            drive::Click(f.BNOK);
        });
        // Cees wrote the note, so for Bram the editor opens read-only even though he is the
        // manager and the incident is open.
        frame.AantWijzigen();
    }
}

TEST_F(IncidentTest, AllEmployeeIncidentsAreListedForTheMimManagerOnly) {
    AddIncident(1, 1, Anna, Anna);
    // Reported by Cees about Fien; Anna's only tie to it is the distribution list.
    AddIncident(2, 1, Cees, Fien);
    CustomerExec("insert into inc_verdeling (Inc_Id, Medw_Id) values (2, 5)");
    struct Case {
        int user;
        bool all, other;
        int subject;
        int rows;
    };
    // all and other are the second and third arguments of Init. Anna asking for all gets 0 rows,
    // so the frame refuses by itself and does not count on the menu. With other set she sees 2:
    // incident 1, her own, and incident 2, on which she is listed. Eva has part in neither.
    const QList<Case> cases{{kMim, true, false, 0, 2},    // all of them, for the manager
                            {Anna, true, false, 0, 0},    // all of them, for someone else
                            {Anna, false, false, Anna, 1},  // her own
                            {Anna, false, true, Anna, 2},   // listed on the second
                            {Eva, false, true, Eva, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.user).arg(c.all).arg(c.other).toStdString());
        LoginAs(c.user);
        TFrIncident frame;
        frame.Init(1, c.all, c.other, false);
        frame.Start(c.subject);
        EXPECT_EQ(frame.QIncident->RecordCount(), c.rows);
    }
    // The window: cancelling the subject picker of the other-employees window creates nothing.
    LoginAs(Anna);
    MIM().ShowOtherMIM(Anna);
    ASSERT_TRUE(FMIM->FrIncident);
    FMIM->FrIncident->PickSubject = [] { return 0; };
    FMIM->FrIncident->IncToevoegen();
    EXPECT_EQ(Count("incident"), 2);
    EXPECT_FALSE(FMIM->FrIncident->FrSearch1->IsOpen());
    FMIM->close();
    // Closing lets go of the frame, while the window object itself stays until TearDown.
    EXPECT_EQ(FMIM->FrIncident, nullptr);
}

TEST_F(IncidentTest, TheEmployeeListOffersAllEmployeeIncidentsToTheMimManagerOnly) {
    TFrMedewerkers list;
    AddIncidentItems(list);
    auto* all = list.MenuMw->findChild<QAction*>("MIMedwIncidenten");
    ASSERT_TRUE(all);
    ASSERT_TRUE(list.MenuMw->findChild<QAction*>("MIOtherIncidenten"));
    LoginAs(Anna);
    // Emitted by hand: the item's visibility is set at this moment, so without it the item would
    // keep the state of the last user.
    emit list.MenuMw->aboutToShow();
    EXPECT_FALSE(all->isVisible());
    // Triggered all the same (the manager changed meanwhile): checked again, no window.
    all->trigger();
    EXPECT_EQ(FMIM, nullptr);
    LoginAs(kMim);
    emit list.MenuMw->aboutToShow();
    EXPECT_TRUE(all->isVisible());
    all->trigger();
    ASSERT_TRUE(FMIM && FMIM->FrIncident);
    EXPECT_TRUE(FMIM->FrIncident->AllInc);
    FMIM->close();
}

// --- reports -------------------------------------------------------------------------------------

TEST_F(IncidentTest, TheIncidentReportPrintsOnlyWhatThereIs) {
    // Betrokkenen is empty to show that its band disappears while the one after it,
    // Verbetervoorstel, still prints.
    AddIncident(1, 0, Anna, kClient, "2025-10-26", 0, "2000-01-01", "Oms='Geduwd', Betrokkenen='', Verbetering='Twee begeleiders'");
    TFIncidentRep rep;
    ASSERT_EQ(rep.Prepare(1), repform::Outcome::Show);
    QString dump = rep.QuickRep1().Generate()->TextDump();
    EXPECT_TRUE(dump.contains("Melding Incident Cliënt (MIC)"));
    EXPECT_TRUE(dump.contains("Jansen, Jan"));
    EXPECT_TRUE(dump.contains("26-10-2025 07:20"));
    EXPECT_TRUE(dump.contains("Nee"));
    EXPECT_TRUE(dump.contains("Bram")) << "the manager of the reporter's team";
    EXPECT_TRUE(dump.contains("Omschrijving:"));
    EXPECT_TRUE(dump.contains("Verbetervoorstel:"));
    EXPECT_FALSE(dump.contains("Betrokkenen:"));
    EXPECT_FALSE(dump.contains("Aantekening:")) << "no note band without notes";
    CustomerExec("insert into incident_log (Inc_Id, Log_Datum, Log_Tijd, Manager_Id, Log_Oms, Log_Acties) values "
                 "(1, '2025-10-27', '09:05', 7, 'Gesprek', 'Rooster aangepast')");
    TFIncidentRep rep2;
    ASSERT_EQ(rep2.Prepare(1), repform::Outcome::Show);
    dump = rep2.QuickRep1().Generate()->TextDump();
    EXPECT_EQ(dump.count("Aantekening:"), 1);
    EXPECT_TRUE(dump.contains("Rooster aangepast"));
    EXPECT_TRUE(dump.contains("27-10-2025 09:05"));
}

TEST_F(IncidentTest, TheStatisticsFollowThePeriodRules) {
    LoginAs(Eva);  // every region
    FObj_Regio = new TFObj_Regio;
    FObj_Regio->Reset();
    FObj_Regio->Init();
    // March 2025: completed before it (out), old and open (in), completed after it (in), "Nog
    // Invullen" on the last Sunday of March (in), reported after it (out), reported and completed
    // on its last day, deleted, an employee incident.
    AddIncident(1, 0, Anna, kClient, "2025-02-10", 1, "2025-02-28");
    AddIncident(2, 0, Anna, kClient, "2024-11-30");
    AddIncident(3, 0, Cees, kClient2, "2025-03-15", 1, "2025-04-02", "Soort=0");
    AddIncident(4, 0, Anna, kClient, "2025-03-30", 0, "2000-01-01", "Soort=99, Melding=3");
    AddIncident(5, 0, Anna, kClient, "2025-04-01");
    AddIncident(6, 0, Anna, kClient2, "2025-03-31", 1, "2025-03-31", "Melding=2");
    AddIncident(7, 0, Anna, kClient, "2025-03-10", 0, "2000-01-01", "Deleted=1");
    AddIncident(8, 1, Anna, kClient, "2025-03-10");
    TFMICStatRep rep;
    ASSERT_EQ(rep.Prepare(QDate(2025, 3, 1), QDate(2025, 3, 31)), repform::Outcome::Show);
    QList<int> ids;
    for (rep.QRep->First(); !rep.QRep->Eof(); rep.QRep->Next()) ids << rep.QRep->FieldByName("Ident").AsInteger();
    EXPECT_EQ(ids, QList<int>({3, 6, 2, 4})) << "Overige (0) first, Nog Invullen (99) last";
    const QString dump = rep.QuickRep1().Generate()->TextDump();
    EXPECT_TRUE(dump.contains("01-03-2025 t/m 31-03-2025"));
    // The three subtotals follow the groups in the order above: incident 3 alone, then 2 as
    // incident with 6 as complaint, then 4 as signal; together 2 / 1 / 1.
    EXPECT_TRUE(dump.contains("Subtotaal: (incident / klacht / signaal) 1 / 0 / 0"));
    EXPECT_TRUE(dump.contains("Subtotaal: (incident / klacht / signaal) 1 / 1 / 0"));
    EXPECT_TRUE(dump.contains("Subtotaal: (incident / klacht / signaal) 0 / 0 / 1"));
    EXPECT_TRUE(dump.contains("Totaal: (incident / klacht / signaal) 2 / 1 / 1"));
    // "Gemeld" counts the period only: the old open one is open, not reported.
    EXPECT_EQ(dump.count("Gemeld: 1"), 3);
    // Reported in March are 3, 4 and 6, one in each group, which gives three lines with 1 and a
    // total of 3.
    EXPECT_TRUE(dump.contains("Gemeld: 3"));
    // Open are 2 and 4; completed are 3 and 6, even though 3 was completed on 2 April, after the
    // period.
    EXPECT_TRUE(dump.contains("Open: 2"));
    EXPECT_TRUE(dump.contains("Gereed: 2"));
    EXPECT_EQ(dump.count("Agressie"), 1) << "the type prints on the first row of its group";
    // An empty period: the header and zeros.
    ASSERT_EQ(rep.Prepare(QDate(2020, 1, 1), QDate(2020, 1, 31)), repform::Outcome::Show);
    EXPECT_TRUE(rep.QuickRep1().Generate()->TextDump().contains("Totaal: (incident / klacht / signaal) 0 / 0 / 0"));
    // Cancelling the period dialog prints nothing.
    bool asked = false;
    // Returning false is what cancelling the dialog does; asked proves that Print got as far as
    // the question.
    rep.AskPeriod = [&](QDate&, QDate&) {
        asked = true;
        return false;
    };
    rep.Print(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(rep.Shown());
}

// --- removal -------------------------------------------------------------------------------------

TEST_F(IncidentTest, IncidentsGoWithTheirClientInsideItsTransaction) {
    // Makes the incidents take part in the removal of a client, so it comes before DeleteClient.
    RegisterNotificationsClientData();
    AddIncident(1, 0, Anna, kClient);
    AddIncident(2, 1, Anna, kClient);  // an employee incident of employee number 301
    CustomerExec("insert into incident_log (Inc_Id, Manager_Id) values (1, 6), (2, 8);"
                 "insert into inc_verdeling (Inc_Id, Medw_Id) values (2, 4);");
    // A refused statement rolls the whole removal back.
    CustomerExec("create trigger incident_log_keep before delete on incident_log for each row "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    // The trigger refuses deleting a note, partway through the removal; the client and both
    // incidents are still there afterwards, which shows that it all runs in one transaction.
    EXPECT_FALSE(FData->DeleteClient(kClient));
    EXPECT_EQ(Count("clienten", "Ident=301"), 1);
    EXPECT_EQ(Count("incident"), 2);
    CustomerExec("drop trigger incident_log_keep");
    EXPECT_TRUE(FData->DeleteClient(kClient));
    // Incident 2 has 301 in Client_Id too, but as type 1 that is an employee; a delete by number
    // alone would have taken it along, with its note and its list.
    EXPECT_EQ(Ids("select Ident from incident"), QList<int>({2}));
    EXPECT_EQ(Count("incident_log"), 1);
    EXPECT_EQ(Count("inc_verdeling"), 1);
    // The employee's removal takes the rest.
    EXPECT_TRUE(FEditIncident->DelAllMIM(kClient));
    EXPECT_EQ(Count("incident") + Count("incident_log") + Count("inc_verdeling"), 0);
}

}  // namespace
