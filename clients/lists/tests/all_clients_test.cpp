// Tests of the clients tab: the list and its filters for users with and without the client
// rights, the service texts and alert markers, service membership, archiving and deletion.
#include "clients/lists/fr_all_clients.h"
#include "tasks/week_reg_dd.h"
#include "clients/lists/tests/lists_fixture.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

using namespace liststest;
using ui::MessageKind;
using coretest::Count;

// Drives the clients tab against a seeded test database, logging in as different users and reading
// back its list, menus and stored rows. Open comes first in a test, because it logs in and builds
// a fresh frame. Shown then sets the three pickers and returns the listed client numbers, and
// Select puts the query on the client that the next command works on. Windows and questions need
// their answers queued before the command runs, through a ModalDriver or the fixture's messages.
// What a command changed is then checked in the database itself as well as on the frame.
class AllClientsTest : public ListsTest {
protected:
    // Members outlive TearDown, so the frame is dropped by hand first; otherwise it would still
    // exist while the base fixture takes down what it works on.
    void TearDown() override {
        frame.reset();
        ListsTest::TearDown();
    }
    // The login comes before the construction, so the frame is built for the new user. A second
    // Open replaces the frame, which leaves the earlier reference and widget pointers invalid.
    TFrAllClients& Open(int medwId) {
        Login(medwId);
        frame = std::make_unique<TFrAllClients>();
        frame->resize(1200, 600);
        frame->Init();
        frame->Activate(true);
        return *frame;
    }
    // The pickers are set one by one and ApplyFilters runs once after them, before the query is
    // read. The result goes through Sorted so that expectations are written in Ident order,
    // whatever order the list itself uses.
    QList<int> Shown(int kind, int dienst, int fase) {
        frame->ChooseKind(kind);
        frame->ChooseDienst(dienst);
        frame->ChooseFase(fase);
        frame->ApplyFilters();
        return Sorted(*frame->QClients, "clIdent");
    }
    QString Field(int client, const QString& field) {
        db::Query& q = *frame->QClients;
        frame->ChooseKind(frame->ClientKinds().first());
        frame->ChooseDienst(100);
        frame->ChooseFase(6);
        frame->ApplyFilters();
        q.SetFiltered(false);
        const QString v = q.Locate("clIdent", client) ? q.FieldByName(field).AsString() : QStringLiteral("<none>");
        q.SetFiltered(true);
        return v;
    }
    // A failed ASSERT leaves only this helper, not the test that called it: the failure is
    // recorded and the caller carries on with whatever row is current.
    void Select(int client) { ASSERT_TRUE(frame->QClients->Locate("clIdent", client)) << client; }
    // Picks a service (and a project) in the service picker.
    static void PickService(ui::ModalDriver& driver, int product, int project = 0) {
        // Only queues the answer; the picker opens later, inside AddService or RemoveService, so
        // this must be called before them. The lambda takes its values by copy because it runs
        // after this method has returned. Project 0 means that no project row is chosen.
        driver.ExpectForm<TFSelDienst>([product, project](TFSelDienst& d) {
            d.Choose(product);
            if (project) {
                EXPECT_TRUE(d.QProjects->Locate("Ident", project)) << project;
            }
            ui::drive::Click(d.BOK);
        });
    }
    // Null until the first Open, which the filter table's loop relies on to know that it must log
    // in.
    std::unique_ptr<TFrAllClients> frame;
};

// One row of the filter table: the user to log in, the three arguments of Shown and the Idents
// expected back in ascending order.
struct AllClientsTestFilterCase {
    int user, kind, dienst, fase;
    QList<int> expected;
};

// Walks one table through users, kinds, services and phases. The rows check each other: for Anna,
// kind 0 gives 201, 203 and 210 and kind 1 gives 202, while phases 7 and 8 of kind 2 split the
// same four clients in the same way.
TEST_F(AllClientsTest, ListsWhatTheUserMaySeeByKindServiceAndPhase) {
    const AllClientsTestFilterCase cases[] = {
        // Anna: no client rights; sees Noord and Zuid, never Oost (209).
        {Anna, 2, 100, 7, {201, 203, 210}},
        {Anna, 2, 100, 8, {202}},  // 210 is current in OMD, so not "not current"
        {Anna, 0, 100, 6, {201, 203, 210}},
        {Anna, 1, 100, 6, {202}},
        {Anna, 2, 0, 6, {201, 202, 210}},
        {Anna, 2, 99, 6, {208}},
        // Eva: right 50 (every OZL client), in every region; own team Zuid.
        {Eva, 3, 100, 6, {201, 202, 204, 205, 209, 210}},
        {Eva, 3, 0, 6, {201, 202, 205, 209, 210}},  // 205 has the flag but no zin row
        {Eva, 3, 100, 7, {201, 204, 209}},
        {Eva, 3, 0, 7, {201, 209}},
        {Eva, 4, 100, 7, {211}},  // the archive
        // Fien: the region rights 64 to 71, region Zuid.
        {Fien, 3, 100, 6, {203, 204, 206, 207}},
        {Fien, 3, 100, 7, {203, 204, 207}},
        {Fien, 3, 100, 8, {206}},  // every project ended: not current
        {Fien, 3, 4, 7, {207}},
        {Fien, 4, 100, 6, {}},
        // Dirk: no region at all.
        {Dirk, 2, 100, 6, {}},
    };
    for (const AllClientsTestFilterCase& c : cases) {
        // The frame is kept while the user stays the same, so the rows are grouped by user. The
        // null check has to come first, for the first row has no frame yet.
        if (!frame || c.user != FUser->Ident()) Open(c.user);
        EXPECT_EQ(Shown(c.kind, c.dienst, c.fase), c.expected)
            << "user " << c.user << " kind " << c.kind << " dienst " << c.dienst << " fase " << c.fase;
        // The label counts the filtered rows, not the loaded ones: three clients give "Aantal
        // Clienten: 3", and an empty list gives 0.
        EXPECT_EQ(frame->LAantal->text(), QString("Aantal Clienten: %1").arg(c.expected.size()));
    }
}

// The order of the kinds matters as well as their presence, since the first one is what the tab
// starts on. Eva's rights put kind 3 in front and the archive, kind 4, at the end of the three
// kinds that Anna has too.
TEST_F(AllClientsTest, KindsByRightsAndTheArchiveSwitchesMenus) {
    Open(Anna);
    EXPECT_EQ(frame->ClientKinds(), QList<int>({2, 0, 1}));
    EXPECT_EQ(frame->cbClientFilter->currentText(), "Alle eigen cliënten");
    EXPECT_EQ(frame->cbFase->currentText(), "Actueel (intake + aanvraag + actief)");
    EXPECT_EQ(frame->cbDienst->currentText(), "Alle Diensten");
    EXPECT_EQ(frame->cbDienst->count(), 10);
    Open(Eva);
    EXPECT_EQ(frame->ClientKinds(), QList<int>({3, 2, 0, 1, 4}));
    EXPECT_EQ(Shown(4, 100, 6), QList<int>({211}));
    EXPECT_TRUE(frame->Archive);
    EXPECT_EQ(frame->LCaption->text(), " Cliënten archief");
    // Going back from the archive must bring back the active clients and clear the Archive flag;
    // 211 may not linger in the list.
    EXPECT_EQ(Shown(3, 100, 6), QList<int>({201, 202, 204, 205, 209, 210}));
    EXPECT_FALSE(frame->Archive);
}

// Checks the calculated columns through Field, so the phase or service a client is in cannot hide
// the row under test.
TEST_F(AllClientsTest, ServiceTextsAndAlertMarkers) {
    Open(Eva);
    EXPECT_EQ(Field(201, "strOZL"), "Actief");
    EXPECT_EQ(Field(202, "strOZL"), "Beëindigd");
    EXPECT_EQ(Field(205, "strOZL"), "") << "the flag without a zin row";
    // The name is built as surname, infix, first name. Without an infix that part falls away with
    // its comma, as in the next line.
    EXPECT_EQ(Field(210, "clName"), "Jansen, van, Jan");
    EXPECT_EQ(Field(201, "clName"), "Aalders, Anna");
    EXPECT_EQ(Field(201, "AlertStr"), "!");
    EXPECT_EQ(Field(202, "AlertStr"), "") << "a project's alert with the same number";
    Open(Fien);
    EXPECT_EQ(Field(203, "AlertStr"), "-");
    EXPECT_EQ(Field(203, "strOMD"), "Intake");
    EXPECT_EQ(Field(206, "strPPT"), "Inactief");
    // The project service has its own status beside the text: 4 goes with "Inactief" for 206,
    // whose projects have all ended, and 3 with "Actief" for 207.
    EXPECT_EQ(Field(206, "pptStatus"), "4");
    EXPECT_EQ(Field(207, "strPPT"), "Actief");
    EXPECT_EQ(Field(207, "pptStatus"), "3");
    EXPECT_EQ(Field(204, "strOMD"), "");
    // A click on a service cell without text opens nothing; the alert cell opens the alerts.
    EXPECT_EQ(frame->ColumnProduct(frame->DBGrid1->ColumnOfField("strPPT")), 4);
    EXPECT_EQ(frame->ColumnProduct(frame->DBGrid1->ColumnOfField("strUWVJob")), 5);
    // A column that belongs to no service gives -1. Zero would not do as the answer, because 0 is
    // the product number of OZL.
    EXPECT_EQ(frame->ColumnProduct(frame->DBGrid1->ColumnOfField("clName")), -1);
}

TEST_F(AllClientsTest, BirthDatesShowTheEmptyDateAsDashes) {
    // The dates are stored before Open, so that they are there when the list loads its rows.
    StoreBirthDates();
    Open(Eva);
    ASSERT_EQ(Shown(3, 100, 6), QList<int>({201, 202, 204, 205, 209, 210}));
    for (const BirthDateCase& c : kBirthDates)
        EXPECT_EQ(GridText(*frame->DBGrid1, c.client, "GebDatum"), c.shown) << c.client;
    // Only the text differs: the field still holds the empty date.
    ASSERT_TRUE(frame->QClients->Locate("clIdent", 201));
    // Reads the field behind the dashes. Code that uses the date must still test for NoDate and
    // cannot go by the text in the grid.
    EXPECT_EQ(frame->QClients->FieldByName("GebDatum").AsDate(), db::NoDate());
}

// Client 207 takes part in projects 402 and 403 and is removed from both, each time first with Nee
// and then with Ja. Leaving one project of two touches only that project; leaving the last one
// also ends the service, clears the flag and writes history.
TEST_F(AllClientsTest, RemovingAProjectAsksFirstAndChangesNothingOnNo) {
    // The third hours row has Source_Id 403 too, but under product 0. It shows that hours are
    // deleted by product and source together: the three rows become two after project 402 goes and
    // one after project 403 goes, and the one left is this row.
    CustomerExec("insert into traject_deeln (Client_Id, Traject_Id, Actief) values (207, 403, 1);"
                 "insert into logboek (Client_Id, Product, Source_Id, Uren) values (207, 4, 402, 2), (207, 4, 403, 3),"
                 " (207, 0, 403, 5);");
    Open(Fien);
    Shown(3, 100, 6);
    // One of two projects: asked too, since the project's hours go with it.
    const QString notLast = "Client \"Gea Gerrits\" verwijderen uit project \"Moestuin Zuid\"? "
                            "De uren van dit project worden ook verwijderd.";
    {
        ui::ModalDriver driver;
        Select(207);
        PickService(driver, 4, 402);
        // The last argument is the button the user is taken to press: 7 is Nee, 6 is Ja.
        messages->Expect(MessageKind::Confirmation, notLast, 7);
        frame->RemoveService();
    }
    EXPECT_EQ(Count("traject_deeln", "Client_Id=207"), 2);
    EXPECT_EQ(Count("logboek", "Client_Id=207"), 3) << "Nee keeps the hours";
    {
        // Answered "Ja": the participation and its hours go, the flag stays, no history.
        ui::ModalDriver driver;
        Select(207);
        PickService(driver, 4, 402);
        messages->Expect(MessageKind::Confirmation, notLast, 6);
        frame->RemoveService();
    }
    EXPECT_EQ(Count("traject_deeln", "Client_Id=207"), 1);
    EXPECT_EQ(Count("logboek", "Client_Id=207"), 2);
    // The flag has to stay because 207 is still in project 403; clearing it here would take the
    // client out of the service too early.
    EXPECT_EQ(Value("select pPPT from clienten where Ident=207"), "1");
    EXPECT_TRUE(History(207).isEmpty());
    {
        // The last project, answered "Nee": nothing changes.
        ui::ModalDriver driver;
        Select(207);
        PickService(driver, 4, 403);
        // With 403 as the only project left, the question is about the whole service and no longer
        // names the project.
        messages->Expect(MessageKind::Confirmation, "Client \"Gea Gerrits\" verwijderen van deze dienst ?", 7);
        frame->RemoveService();
    }
    EXPECT_EQ(Count("traject_deeln", "Client_Id=207 and Traject_Id=403"), 1);
    EXPECT_EQ(Count("logboek", "Client_Id=207"), 2);
    EXPECT_EQ(Value("select pPPT from clienten where Ident=207"), "1");
    EXPECT_TRUE(History(207).isEmpty());
    {
        ui::ModalDriver driver;
        Select(207);
        PickService(driver, 4, 403);
        messages->Expect(MessageKind::Confirmation, "Client \"Gea Gerrits\" verwijderen van deze dienst ?", 6);
        frame->RemoveService();
    }
    EXPECT_EQ(Count("traject_deeln", "Client_Id=207"), 0);
    EXPECT_EQ(Count("logboek", "Client_Id=207"), 1) << "only the project's hours go";
    EXPECT_EQ(Value("select pPPT from clienten where Ident=207"), "0");
    // History gives each line as its text, a bar and the product, so the 4 at the end is the
    // project service.
    EXPECT_EQ(History(207), QStringList({"Cliënt is verwijderd uit de dienst 'Project' (Project: Fietsen).|4"}));
}

// Services other than projects hang on one flag in clienten. Removing clears the flag and keeps
// the service row, adding sets both, and each command refuses when the client is already in the
// state asked for.
TEST_F(AllClientsTest, RemovingAndAddingOtherServices) {
    Open(Anna);
    Shown(2, 100, 6);
    {
        ui::ModalDriver driver;
        Select(201);
        PickService(driver, 0);
        messages->Expect(MessageKind::Confirmation, "Client \"Anna Aalders\" verwijderen van deze dienst ?", 7);
        frame->RemoveService();
    }
    EXPECT_EQ(Value("select pZin from clienten where Ident=201"), "1");
    EXPECT_TRUE(History(201).isEmpty());
    {
        ui::ModalDriver driver;
        Select(201);
        PickService(driver, 0);
        messages->Expect(MessageKind::Confirmation, "Client \"Anna Aalders\" verwijderen van deze dienst ?", 6);
        frame->RemoveService();
    }
    EXPECT_EQ(Value("select pZin from clienten where Ident=201"), "0");
    EXPECT_EQ(Count("zin", "Client_Id=201 and Status=3 and Verantw1_Id=5"), 1) << "the service row stays";
    EXPECT_EQ(History(201), QStringList({"Cliënt is verwijderd uit de dienst 'OZL'.|0"}));

    // Adding a service: the flag, the row in intake with the user first responsible, plan rows.
    Shown(2, 99, 6);
    {
        ui::ModalDriver driver;
        Select(208);
        PickService(driver, 6);
        frame->AddService();
    }
    EXPECT_EQ(Value("select pOMD from clienten where Ident=208"), "1");
    EXPECT_EQ(Count("omd", "Client_Id=208 and Status=0 and Verantw1_Id=5"), 1);
    // Now that 208 has OMD it no longer belongs under 99, so the list goes to all services before
    // the client is selected again.
    Shown(2, 100, 6);
    {
        ui::ModalDriver driver;
        Select(208);
        PickService(driver, 6);
        messages->Expect(MessageKind::Error, TFrAllClients::kHasService, 1);
        frame->AddService();
    }
    {
        ui::ModalDriver driver;
        Select(208);
        PickService(driver, 7);
        // 208 never had service 7, so the command ends in an error message and no confirmation is
        // asked.
        messages->Expect(MessageKind::Error, TFrAllClients::kNoService, 1);
        frame->RemoveService();
    }
    {
        // A project twice.
        ui::ModalDriver driver;
        Select(208);
        PickService(driver, 4, 402);
        frame->AddService();
    }
    EXPECT_EQ(Count("traject_deeln", "Client_Id=208 and Traject_Id=402"), 1);
    EXPECT_EQ(Value("select pPPT from clienten where Ident=208"), "1");
    {
        ui::ModalDriver driver;
        Select(208);
        PickService(driver, 4, 402);
        // The refusal is about this one project, not about the project flag: a client may be in
        // several projects at once, as 207 is in the removal test.
        messages->Expect(MessageKind::Error, TFrAllClients::kInProject, 1);
        frame->AddService();
    }
}

// Archiving a client with an active portal account asks first, and the answer decides about the
// whole action. Nee leaves the client, the account and the history as they were; Ja changes all
// three.
TEST_F(AllClientsTest, ArchivingEndsAnActivePortalOnlyOnYes) {
    CustomerExec("insert into cp_accounts (Ident, Client_Id, Naam, Active) values (71, 201, 'Anna', 1);");
    Open(Anna);
    Shown(2, 100, 6);
    Select(201);
    messages->Expect(MessageKind::Confirmation, TFrAllClients::kPortalQuestion, 7);
    frame->SetArchived();
    EXPECT_EQ(Value("select Active from clienten where Ident=201"), "1");
    EXPECT_EQ(Value("select Active from cp_accounts where Ident=71"), "1");
    EXPECT_TRUE(History(201).isEmpty());

    Select(201);
    messages->Expect(MessageKind::Confirmation, TFrAllClients::kPortalQuestion, 6);
    frame->SetArchived();
    EXPECT_EQ(Value("select Active from clienten where Ident=201"), "0");
    EXPECT_EQ(Count("cp_accounts", "Client_Id=201 and Active<>0"), 0) << "the portal ended";
    EXPECT_EQ(History(201), QStringList({"Cliënt is naar het archief gezet.|99"}));
    // The archived client has to be gone from the list at once, without a rebuild asked for by the
    // test.
    EXPECT_FALSE(frame->QClients->Locate("clIdent", 201));

    // Without a portal nothing is asked; restoring writes no line.
    Select(203);
    frame->SetArchived();
    EXPECT_EQ(Value("select Active from clienten where Ident=203"), "0");
    // Anna has no archive among her kinds, so the restoring is done as Eva, who has kind 4.
    Open(Eva);
    Shown(4, 100, 6);
    ASSERT_TRUE(frame->QClients->Locate("clIdent", 201));
    frame->Restore();
    EXPECT_EQ(Value("select Active from clienten where Ident=201"), "1");
    // Still the one line from the archiving.
    EXPECT_EQ(History(201).size(), 1);
}

// Walks the delete item through a client without services, one with a contract, one with only the
// general trajectory flag, and a user who lacks the right. Leaving a flag out of the check would
// let a client with that service be deleted, which is why pAlg gets its own case.
TEST_F(AllClientsTest, DeletingIsOfferedOnlyWithoutServicesAndWithRight11) {
    CustomerExec("update clienten set pAlg=1 where Ident=205; update clienten set pZin=0 where Ident=205;");
    Open(Anna);
    Shown(2, 99, 6);
    Select(208);
    // The items are enabled or disabled when the menu is about to open. No menu is really shown
    // here, so the signal is sent by hand; without it the items would keep their earlier state.
    emit frame->PopupMenu1->aboutToShow();
    EXPECT_TRUE(frame->miDelete->isEnabled());
    Open(Eva);
    Shown(3, 100, 6);
    Select(204);
    emit frame->PopupMenu1->aboutToShow();
    EXPECT_FALSE(frame->miDelete->isEnabled()) << "Contract";
    CustomerExec("insert into alg (Client_Id, Verantw1_Id, Status) values (205, 9, 3);");
    // The service row was written after the list was loaded, so it has to be read in again before
    // 205 is looked up under service 7.
    frame->RefreshList();
    Shown(3, 7, 6);
    Select(205);
    emit frame->PopupMenu1->aboutToShow();
    EXPECT_FALSE(frame->miDelete->isEnabled()) << "only pAlg";
    // Bram has no right 11: nothing that changes clients is enabled.
    Open(Bram);
    Shown(2, 99, 6);
    Select(208);
    emit frame->PopupMenu1->aboutToShow();
    EXPECT_FALSE(frame->miDelete->isEnabled());
    EXPECT_FALSE(frame->miAddClient->isEnabled());
    EXPECT_FALSE(frame->miDelDienst->isEnabled());
    // Editing stays open to a user without right 11, so the checks above are not met by a menu
    // that is disabled as a whole.
    EXPECT_TRUE(frame->miEditClient->isEnabled());
}

// The alert cell and the service cells act only when they hold text, and in the archive neither a
// service cell nor a double click opens a dossier.
TEST_F(AllClientsTest, TheAlertCellOpensTheClientsAlertsAndArchivedRowsOpenNoDossier) {
    Open(Eva);
    Shown(3, 100, 6);
    Select(201);
    const int row = frame->DBGrid1->Row();
    frame->CellClicked(row, frame->DBGrid1->ColumnOfField("AlertStr"));
    // An ASSERT, because the lines below use the pointer.
    ASSERT_NE(FAlerts, nullptr);
    EXPECT_TRUE(FAlerts->isVisible());
    EXPECT_EQ(FAlerts->windowTitle(), "Signaleringen Client: Aalders, Anna");
    FAlerts->close();
    // An empty alert cell or an empty service cell opens nothing.
    Select(202);
    frame->CellClicked(frame->DBGrid1->Row(), frame->DBGrid1->ColumnOfField("AlertStr"));
    frame->CellClicked(frame->DBGrid1->Row(), frame->DBGrid1->ColumnOfField("strOMD"));
    EXPECT_FALSE(frame->DossierShown());
    Shown(4, 100, 6);
    Select(211);
    frame->CellClicked(frame->DBGrid1->Row(), frame->DBGrid1->ColumnOfField("strOZL"));
    frame->RowDoubleClicked();
    EXPECT_FALSE(frame->DossierShown());
}

// Jumping to a client must work whatever the pickers say. 202 is hidden by the starting phase, so
// NavToClient goes to all phases and all services to reach it, and the pickers show the wider
// choice afterwards.
TEST_F(AllClientsTest, NavToClientWidensTheFiltersAndSelectsTheClient) {
    Open(Anna);
    EXPECT_FALSE(frame->QClients->Locate("clIdent", 202)) << "not current";
    frame->NavToClient(202);
    EXPECT_EQ(frame->SelectedClient(), 202);
    EXPECT_EQ(frame->cbFase->currentText(), "Alle fases");
    EXPECT_EQ(frame->cbDienst->currentText(), "Alle Diensten");
    EXPECT_FALSE(frame->PageControl1->isHidden());
    frame->Activate(false);
    EXPECT_TRUE(frame->PageControl1->isHidden());
}

// The clients tab's group-activity registration opens the week grid on every service's clients.
TEST_F(AllClientsTest, TheGroupActivityRegistrationOpensTheGridForAllServices) {
    Open(1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFWeekRegDD>([](TFWeekRegDD& g) {
        EXPECT_TRUE(g.AllProducts);
        EXPECT_FALSE(g.AllAct);
        // Closes the modal grid; trigger does not return while it is open.
        g.SetModalResult(ui::mrCancel);
    });
    frame->miWeekReg->trigger();
    // The checks inside the lambda run only if the grid opens. Nothing left pending shows that it
    // did, so the test cannot pass by skipping them.
    EXPECT_EQ(driver.Pending(), 0);
}

}  // namespace
