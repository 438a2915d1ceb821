// Tests of the service client lists and the services tab: status texts and extra columns per
// list, the client and phase filters by rights, clients without a first responsible, adding and
// removing clients, the rebuild rule, GotoLogReg, type-ahead and the tab's page choice.
#include "clients/dossier/fr_dienst.h"
#include "clients/lists/fr_dienst_clienten.h"

#include "clients/dossier/client_dossier.h"
#include "clients/dossier/dossier_pages.h"
#include "clients/lists/fr_diensten.h"
#include "clients/lists/list_items.h"
#include "clients/lists/tests/lists_fixture.h"
#include "core/data/settings.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

#include <stdexcept>

namespace {

using namespace liststest;
using coretest::Count;
using ui::MessageKind;

// Besides the clients of the lists fixture:
//   213 Zuid  OZL intake, Cees first responsible, team Noord
//   214 Noord OZL active, no first responsible, Anna second
//   215 Noord OZL active, first responsible no longer in medewerkers, Anna second
//   220 Noord job, UWV and UWV job coaching, Anna first responsible everywhere
//   221 Noord contract with a running "OA" indication
//   222 Noord general trajectory with two trajectories; 223 Noord without any
class DienstClientenTest : public ListsTest {
protected:
    // The base fixture goes first, since the rows added here build on its database. The settings
    // are loaded last, because they read the syspar row written just before.
    void SetUp() override {
        ListsTest::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns only from that method, so it has to
        // be looked up here before the database is used.
        if (HasFatalFailure() || IsSkipped()) return;
        CustomerExec(
            "delete from indhistory; delete from uwvtraject; delete from algtraject; delete from alg_soort;"
            "delete from syspar; insert into syspar (Ident, CheckNoteDate) values (1, curdate() - interval 3 day);"
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin) values (213, 'Mertens', 'Mia', 2, 1),"
            " (214, 'Nooit', 'Nel', 1, 1), (215, 'Oud', 'Otto', 1, 1);"
            "insert into zin (Client_Id, Verantw1_Id, Team1_Id, Status) values (213, 7, 20, 0);"
            "insert into zin (Client_Id, Verantw1_Id, Verantw2_Id, Status) values (214, 0, 5, 3), (215, 99, 5, 3);"
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pJob, pUWV, pUWVJob) values"
            " (220, 'Prins', 'Piet', 1, 1, 1, 1);"
            "insert into job (Client_Id, Verantw1_Id, Status) values (220, 5, 3);"
            "insert into uwv (Client_Id, Verantw1_Id, Status) values (220, 5, 3);"
            "insert into uwvjob (Client_Id, Verantw1_Id, Status) values (220, 5, 4);"
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pPGB) values (221, 'Quist', 'Quinten', 1, 1);"
            "insert into pgb (Client_Id, Verantw1_Id, Status) values (221, 5, 5);"
            "insert into indhistory (Client_Id, ZinPGB, ContractType, BeginDate, EndDate) values"
            " (221, 1, 1, curdate() - interval 10 day, curdate() + interval 10 day);"
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pAlg) values (222, 'Roos', 'Rob', 1, 1),"
            " (223, 'Smit', 'Sam', 1, 1);"
            "insert into alg (Client_Id, Verantw1_Id, Status) values (222, 5, 3), (223, 5, 3);"
            "insert into alg_soort (Ident, Oms) values (1, 'Oud traject'), (2, 'Nieuw traject');"
            "insert into algtraject (Client_Id, Soort_Id, BeginDate) values (222, 1, '2023-01-01'),"
            " (222, 2, '2024-06-01');");
        // The settings row gives the date of the last daily background run.
        FSettings->FirstInit(Host());
        FSettings->Init();
    }
    // The frame and the tab go before the base fixture, which takes down the things they were
    // built on.
    void TearDown() override {
        frame.reset();
        tab.reset();
        ListsTest::TearDown();
    }

    // The result of ForProduct is used without a check, so product must be one that has a list.
    // The login comes first because the filters and menu gates depend on the user; Activate comes
    // last and makes the list ready to read.
    TFrDienstClienten& Open(int medwId, int product) {
        Login(medwId);
        frame = std::make_unique<TFrDienstClienten>(*dienstlijst::ForProduct(product));
        frame->resize(1200, 600);
        frame->show();
        frame->Init();
        frame->Activate(true);
        return *frame;
    }
    // The choices take effect in ApplyFilters and stay in the pickers afterwards, so a later check
    // in the same test starts from them.
    QList<int> Shown(int code, int fase) {
        frame->ChooseClientFilter(code);
        frame->ChooseFase(fase);
        frame->ApplyFilters();
        return Sorted(*frame->QClients, "clIdent");
    }
    // A field of a listed client, whatever the filters say.
    QString Field(int client, const QString& field) {
        db::Query& q = *frame->QClients;
        // The filter state is remembered and put back as it was, so a test can read a field
        // between two filter checks. The current row does move.
        const bool filtered = q.Filtered();
        q.SetFiltered(false);
        const QString v = q.Locate("clIdent", client) ? q.FieldByName(field).AsString() : QStringLiteral("<none>");
        q.SetFiltered(filtered);
        return v;
    }
    std::unique_ptr<TFrDienstClienten> frame;
    // Used only by the test of the services tab; the other tests open a single list in frame.
    std::unique_ptr<TFrDiensten> tab;
};

// A field of one client as the list of one product should show it. The same field may read
// differently in another product's list.
struct TextCase {
    int product;
    int client;
    const char* field;
    QString expected;
};

// An active client without an indication that runs today reads "Geen ind." in the OZL and OMD
// lists, but only in the column of the list's own service. 201's indication begins and ends today
// and still counts, so both dates are included. 210 shows that an ended service keeps "Beëindigd"
// whether or not an indication runs.
TEST_F(DienstClientenTest, StatusTextsAndExtraColumnsPerList) {
    CustomerExec(
        // 209 only has indications that ended yesterday or start tomorrow; 210's OMD runs none.
        "insert into indhistory (Client_Id, BeginDate, EndDate) values (201, curdate(), curdate()),"
        " (209, curdate() - interval 9 day, curdate() - interval 1 day), (209, curdate() + interval 1 day,"
        " curdate() + interval 9 day), (202, curdate() - interval 1 day, curdate() + interval 1 day);"
        "insert into indhistory (Client_Id, Deleted, BeginDate, EndDate) values (214, 1, curdate(), curdate());"
        "update uwv set Status=1 where Client_Id=220;");
    const TextCase cases[] = {
        {0, 201, "strOZL", "Actief"},
        {0, 209, "strOZL", "Geen ind."},
        {0, 214, "strOZL", "Geen ind."},  // its only indication is deleted
        {0, 210, "strOZL", "Beëindigd"},
        {0, 210, "strOMD", "Actief"},     // another service's column keeps the plain text
        {0, 213, "strOZL", "Intake"},
        {0, 210, "clName", "Jansen, van, Jan"},
        {6, 210, "strOMD", "Geen ind."},
        {6, 210, "strOZL", "Beëindigd"},
        {6, 203, "strOMD", "Intake"},
        {2, 220, "strJob", "Actief"},
        {2, 220, "strUWV", "Aanvraag"},
        {2, 220, "strUWVJob", "Beëindigd"},
        {3, 220, "strUWV", "Opdracht"},
        {3, 220, "strUWVJob", "Beeindigd"},
        {5, 220, "strUWVJob", "Beeindigd"},
        {1, 204, "strConType", "---"},
        {1, 221, "strConType", "OA"},
        {1, 221, "strCon", ""},  // status 5 has no contract text
        {7, 222, "TrajectOms", "Nieuw traject"},
        {7, 223, "TrajectOms", ""},
    };
    for (const TextCase& c : cases) {
        // A list is built only when the product changes, so the cases are grouped by product. The
        // rows above must be stored before the first Open for the same reason.
        if (!frame || frame->Dienst.Product != c.product) Open(Eva, c.product);
        EXPECT_EQ(Field(c.client, c.field), c.expected) << c.product << " " << c.client << " " << c.field;
    }
    // The UWV lists show "Beschikking" where job coaching shows "Actief".
    CustomerExec("update uwv set Status=3 where Client_Id=220; update uwvjob set Status=3 where Client_Id=220;");
    // Both statuses were changed in the database after the last list was built, so each list is
    // opened anew before it is read.
    Open(Eva, 2);
    EXPECT_EQ(Field(220, "strUWV"), "Actief");
    for (int product : {3, 5}) {
        Open(Eva, product);
        EXPECT_EQ(Field(220, "strUWV"), "Beschikking") << product;
        EXPECT_EQ(Field(220, "strUWVJob"), "Beschikking") << product;
    }
}

TEST_F(DienstClientenTest, BirthDatesShowTheEmptyDateAsDashes) {
    StoreBirthDates();
    for (int product : {0, 1}) {
        Open(Eva, product);
        Shown(3, 6);
        for (const BirthDateCase& c : kBirthDates) {
            // 204 is a contract client and the others are OZL clients. The two comparisons differ
            // exactly when the client is not in this product's list, and those are skipped.
            if ((c.client == 204) != (product == 1)) continue;
            EXPECT_EQ(GridText(*frame->DBGrid1, c.client, "GebDatum"), c.shown) << product << " " << c.client;
        }
    }
}

// The order numbers of all trajectories are joined into one text, newest assignment date first.
// The three alert rows of the same client must neither repeat a number nor give more than one
// marker.
TEST_F(DienstClientenTest, OrderNumbersOncePerTrajectoryNewestFirstAndCut) {
    // The rows are stored out of date order, so C-3 of 2024, B-2 of 2023 and A-1 of 2022 come out
    // right only if the list sorts them.
    CustomerExec(
        "insert into uwvtraject (Client_Id, OrderNr, OpdrachtDate) values (220, 'A-1', '2022-01-01'),"
        " (220, 'C-3', '2024-01-01'), (220, 'B-2', '2023-01-01');"
        "insert into alerts (Product, Source_Id, Alert) values (3, 220, 1), (3, 220, 1), (3, 220, 0);");
    Open(Eva, 3);
    EXPECT_EQ(Field(220, "Ordernrs"), "C-3, B-2, A-1");
    EXPECT_EQ(Field(220, "AlertStr"), "!");
    CustomerExec(QString("insert into uwvtraject (Client_Id, OrderNr, OpdrachtDate) values (220, '%1', '2025-01-01')")
                     .arg(QString(40, 'x')));
    // Six more numbers of 45 characters, all older than A-1, make the text too long. The first
    // four numbers with their separators take 57 characters and the six add 280, together 337,
    // well over the 255 that are kept.
    for (int i = 0; i < 6; ++i)
        CustomerExec(QString("insert into uwvtraject (Client_Id, OrderNr, OpdrachtDate) values (220, '%1', '2021-01-01')")
                         .arg(QString(45, QChar('a' + i))));
    // The order numbers are read when the list is built, so new rows need a rebuild before the
    // field shows them.
    frame->BuildList();
    const QString all = Field(220, "Ordernrs");
    EXPECT_EQ(all.size(), 255);
    EXPECT_TRUE(all.startsWith(QString(40, 'x') + ", C-3, B-2, A-1, ")) << all.toStdString();
    // The alert marker is the list's own service's: the OZL alerts of 201 do not show in OMD.
    Open(Eva, 6);
    EXPECT_EQ(Field(203, "AlertStr"), "-");
    EXPECT_EQ(Field(210, "AlertStr"), "");
}

// A login, the client filter code, the phase and the Idents expected in ascending order.
struct FilterCase {
    int user, code, fase;
    QList<int> expected;
};

// The codes fit together: for Anna, code 0 gives 201 and 210, code 1 gives 202, 214 and 215, and
// code 2 gives those five plus 213, which she reaches only through her team. Phases 7 and 8 split
// the same six into four current clients and two that are not.
TEST_F(DienstClientenTest, ClientAndPhaseFiltersByRights) {
    const FilterCase cases[] = {
        // Anna: neither OZL right; Noord and Zuid.
        {Anna, 2, 6, {201, 202, 210, 213, 214, 215}},  // 213 through her team
        {Anna, 0, 6, {201, 210}},
        {Anna, 1, 6, {202, 214, 215}},
        {Anna, 2, 7, {201, 213, 214, 215}},
        {Anna, 2, 8, {202, 210}},
        {Anna, 2, 0, {213}},
        // Eva: every OZL client of every region.
        {Eva, 3, 6, {201, 202, 209, 210, 213, 214, 215}},
        {Eva, 3, 4, {202, 210}},
        {Eva, 2, 6, {}},
        // Bram: the region right; Noord only, where he is first responsible of 202.
        {Bram, 3, 6, {201, 202, 210, 214, 215}},
        {Bram, 0, 6, {202}},
        // Fien: the region right in Zuid.
        {Fien, 3, 6, {213}},
    };
    for (const FilterCase& c : cases) {
        // Logs in again only when the user changes; the first case has no frame yet, so that is
        // tested first.
        if (!frame || FUser->Ident() != c.user) Open(c.user, 0);
        EXPECT_EQ(Shown(c.code, c.fase), c.expected) << c.user << " " << c.code << " " << c.fase;
        EXPECT_EQ(frame->LStatus->text(), QString("Aantal Clienten: %1").arg(c.expected.size()));
    }
    Open(Anna, 0);
    EXPECT_EQ(frame->ClientCodes(), QList<int>({2, 0, 1}));
    EXPECT_EQ(frame->cbClients->currentText(), "Alle eigen cliënten");
    EXPECT_EQ(frame->cbPhases->currentText(), "Actueel (intake + aanvraag + actief)");
    EXPECT_EQ(frame->cbPhases->count(), 9);
    Open(Eva, 0);
    EXPECT_EQ(frame->ClientCodes(), QList<int>({3, 2, 0, 1}));
    Open(Eva, 6);
    EXPECT_EQ(frame->ClientCodes(), QList<int>({2, 0, 1})) << "Eva's right is for OZL only";
    // An archived client, one with the flag but no service row and one without the flag stay out.
    Open(Eva, 0);
    for (int absent : {211, 205, 203}) EXPECT_EQ(Field(absent, "clIdent"), "<none>") << absent;
}

// 214 has responsible 0 and 215 has 99, who is not among the employees. Both must stay in the list
// with an empty first name column; a query that requires a matching employee would drop them
// without a trace.
TEST_F(DienstClientenTest, AClientWithoutAFirstResponsibleIsListedWithAnEmptyName) {
    Open(Anna, 0);
    EXPECT_EQ(Shown(1, 6), QList<int>({202, 214, 215}));
    EXPECT_EQ(Field(214, "LongName"), "");
    EXPECT_EQ(Field(215, "LongName"), "");
    EXPECT_EQ(Field(214, "LongName2"), "Anna");
    EXPECT_EQ(Field(202, "LongName"), "Bram");
    EXPECT_EQ(Field(202, "LongName2"), "Anna");
}

// Adds a client in two ways, by the edit window and by the pick list, and checks each time that
// the service row names Anna and that the new client is the selected one. The last part repeats
// both commands for a user without right 11.
TEST_F(DienstClientenTest, AddingANewClientAndAnExistingOne) {
    Open(Anna, 0);
    EXPECT_TRUE(frame->BestaandeClientToevoegen->isEnabled());
    FObj_Regio->SetIndex(1);  // Noord
    // The rest of the test depends on one region being chosen, so it stops here if the index does
    // not give Noord.
    ASSERT_EQ(FObj_Regio->GetRegioId(), Noord);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
            ui::drive::Type(f.EAchterNaam, "Nieuw");
            ui::drive::Type(f.ERoepnaam, "Nina");
            ui::drive::Click(f.BOK);
        });
        frame->AddClient();
    }
    const int made = Value("select Ident from clienten where AchterNaam='Nieuw'").toInt();
    // A missing row gives 0, and the checks below would then be about no client at all.
    ASSERT_GT(made, 0);
    EXPECT_EQ(frame->SelectedClient(), made);
    EXPECT_EQ(Count("zin", QString("Client_Id=%1 and Verantw1_Id=5").arg(made)), 1);

    // An existing client: the flag, the service row in intake with the user first, a plan row.
    frame->ChooseFase(8);
    frame->ApplyFilters();
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectClient>([](TFSelectClient& w) {
            // In a single pick the row the query stands on is the answer, so placing it on 208
            // before OK chooses that client.
            EXPECT_TRUE(w.QClients->Locate("Ident", 208));
            ui::drive::Click(w.BOK);
        });
        frame->AddExistingClient();
    }
    EXPECT_EQ(Value("select pZin from clienten where Ident=208"), "1");
    EXPECT_EQ(Count("zin", "Client_Id=208 and Status=0 and Verantw1_Id=5"), 1);
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id=208"), 1);
    // Phase 8 was chosen before the adding, and a client in intake does not belong there. The list
    // goes to phase 7 by itself, since 208 could not be selected while hidden.
    EXPECT_EQ(frame->cbPhases->currentData().toInt(), 7);
    EXPECT_EQ(frame->SelectedClient(), 208);

    // Without right 11 neither is offered nor runs.
    const int clients = Count("clienten");
    Open(Bram, 0);
    EXPECT_FALSE(frame->ClientToevoegen->isEnabled());
    EXPECT_FALSE(frame->BestaandeClientToevoegen->isEnabled());
    EXPECT_FALSE(frame->Verwijderen1->isEnabled());
    frame->AddExistingClient();  // no picker opens: the modal driver would fail the test
    frame->AddClient();
    // Calling the commands directly must change nothing either, so the right is checked in the
    // command and not only on the menu item.
    EXPECT_EQ(Count("clienten"), clients);
}

// An item registered from outside is added to every list that its function accepts, takes its
// place by ListMenuPlace and has its gate applied when a list starts. Registration has to come
// before Open, because the menu is built with the list.
TEST_F(DienstClientenTest, ARegisteredMenuItemTakesItsPlaceInItsServicesListAndItsGate) {
    // A later subsystem's item, registered for the OZL list and gated off at the list's start.
    int runs = 0;
    RegisterListMenuItems({QStringLiteral("test.probe"), ListMenuPlace::Client,
                           [&runs](TFrDienstClienten& list) {
                               // The function is called for lists of other services too, so it
                               // must turn those away itself; the last check of this test depends
                               // on it.
                               if (list.Dienst.Product != 0) return;
                               list.AddMenuItem(list.PopupMenu, "Probe", QStringLiteral("Proef"), [&runs] {
                                   ++runs;
                                   throw std::runtime_error("proef");
                               });
                           },
                           [](TFrDienstClienten& list) {
                               // Lists that turned the item away have no such action, so the
                               // search may come back empty.
                               if (QAction* a = list.findChild<QAction*>(QStringLiteral("Probe"))) a->setEnabled(false);
                           }});
    struct Drop {
        // Registering the same key with empty functions replaces the probe. The old functions hold
        // a reference to runs, which ends with this test, and a later list would still call them.
        // As a destructor it also runs when an ASSERT leaves early.
        ~Drop() { RegisterListMenuItems({QStringLiteral("test.probe"), ListMenuPlace::Client, {}, {}}); }
    } drop;

    Open(Anna, 0);
    QAction* probe = frame->findChild<QAction*>(QStringLiteral("Probe"));
    ASSERT_NE(probe, nullptr);
    const QList<QAction*> items = frame->PopupMenu->actions();
    // The item stands directly before the remove command.
    EXPECT_EQ(items.indexOf(probe) + 1, items.indexOf(frame->Verwijderen1)) << "among the client's commands";
    EXPECT_FALSE(probe->isEnabled());
    // What the item throws stays inside the list's guard.
    probe->setEnabled(true);
    // trigger does nothing on a disabled action, so the item is enabled first; otherwise the
    // absence of an exception would prove nothing.
    EXPECT_NO_THROW(probe->trigger());
    // Shows that the handler really ran and threw, once.
    EXPECT_EQ(runs, 1);

    Open(Anna, 6);
    EXPECT_EQ(frame->findChild<QAction*>(QStringLiteral("Probe")), nullptr) << "only the OZL list";
}

// Takes away one right at a time and opens every list with the other six. An item must be enabled
// exactly when its own right is not the missing one, so a gate that looks at the wrong right fails
// in two rounds. Without right 16, for instance, only the two Ondersteuningsbehoefte items of the
// OZL list may be disabled.
TEST_F(DienstClientenTest, EveryGatedMenuItemNeedsTheRightItsTableNames) {
    // The menu items of the lists that a right gates; product -1 is every list.
    struct Gate {
        int product;
        const char* item;
        int right;
    };
    const Gate gates[] = {
        {-1, "ClientToevoegen", 11},
        {-1, "BestaandeClientToevoegen", 11},
        {-1, "CopyDienst1", 11},
        {-1, "Verwijderen1", 11},
        {0, "Ondersteuningsbehoefte1", 16},
        {0, "Ondersteuningsbehoefte2", 16},
        {2, "WijzigStdDef", 26},
        {2, "Standaardjobcoachingdoelen1", 26},
        {2, "StandaardJobcoachingactiviteiten1", 26},
        {7, "Trajectsoort1", 12},
        {3, "StandaardUWVActiviteiten1", 29},
        {5, "Beoordelingsrapporten", 31},
        {5, "ImportLog", 32},
    };
    const QList<int> rights{11, 12, 16, 26, 29, 31, 32};
    // Anna (role 30) holds every one of these rights but the one lacking.
    for (int lacking : rights) {
        // Adds the missing right to every failure message in this round, as the messages below
        // name only the product and the item.
        SCOPED_TRACE(lacking);
        // The role's rights are written anew before Open, which logs in again and so works with
        // the changed set.
        CustomerExec("delete from rol_rechten where Rol_Id=30");
        for (int r : rights)
            if (r != lacking) CustomerExec(QString("insert into rol_rechten (Rol_Id, Rechten_Id) values (30, %1)").arg(r));
        for (int product : {0, 6, 1, 2, 7, 3, 5}) {
            Open(Anna, product);
            for (const Gate& g : gates) {
                // Items of product -1 are checked in every list, the others only in their own.
                if (g.product != -1 && g.product != product) continue;
                QAction* a = frame->findChild<QAction*>(g.item);
                ASSERT_NE(a, nullptr) << product << " " << g.item;
                EXPECT_EQ(a->isEnabled(), g.right != lacking) << product << " " << g.item;
            }
        }
    }
}

// The product with its flag column in clienten, its service table and the exact history text. The
// texts are written out because they differ in quoting and naming from list to list.
struct RemoveCase {
    int product;
    const char* flag;
    const char* table;
    QString history;
};

// Every service list goes through the same steps with a client of its own: refuse, check that
// nothing changed, agree, check the result. Removal clears the flag and writes one history line,
// but leaves the service row in place.
TEST_F(DienstClientenTest, RemovingAClientAsksAndWritesEachListsHistoryText) {
    const RemoveCase cases[] = {
        {0, "pZin", "zin", "Cliënt is verwijderd uit de dienst 'OZL'."},
        {6, "pOMD", "omd", "Cliënt is verwijderd uit de dienst 'OMD'."},
        {1, "pPGB", "pgb", "Cliënt is verwijderd uit de dienst 'Contract'."},
        {2, "pJob", "job", "Cliënt is verwijderd uit de dienst \"Jobcoaching\"."},
        {7, "pAlg", "alg", "Cliënt is verwijderd uit de dienst 'Algemeen traject'."},
        {3, "pUWV", "uwv", "Cliënt is verwijderd uit de dienst 'UWV Reintegratie'."},
        {5, "pUWVJob", "uwvjob", "Cliënt is verwijderd uit de dienst 'UWV Jobcoaching'."},
    };
    for (const RemoveCase& c : cases) {
        // Gives each product its own client, 240 for OZL up to 247 for product 7, clear of the
        // numbers the fixtures use.
        const int id = 240 + c.product;
        // Each arg call fills the lowest numbered placeholder left, wherever it occurs. The flag
        // goes in first, then the Ident in both statements, then the table, so the three calls
        // cannot change places.
        CustomerExec(QString("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, %1) values (%2, 'Weg', 'Wim', 1, 1);"
                             "insert into %3 (Client_Id, Verantw1_Id, Status) values (%2, 5, 3)")
                         .arg(c.flag)
                         .arg(id)
                         .arg(c.table));
        Open(Anna, c.product);
        EXPECT_EQ(frame->Verwijderen1->text().startsWith("Cliënt verwijderen van "), true);
        ASSERT_TRUE(frame->QClients->Locate("clIdent", id)) << c.product;
        messages->Expect(MessageKind::Confirmation, "Client \"Wim Weg\" verwijderen van deze dienst ?", 7);
        frame->RemoveClient();
        EXPECT_EQ(Value(QString("select %1 from clienten where Ident=%2").arg(c.flag).arg(id)), "1");
        EXPECT_TRUE(History(id).isEmpty());
        // After Nee the same client is still selected, which the second RemoveClient relies on.
        EXPECT_EQ(frame->SelectedClient(), id);
        messages->Expect(MessageKind::Confirmation, "Client \"Wim Weg\" verwijderen van deze dienst ?", 6);
        frame->RemoveClient();
        EXPECT_EQ(Value(QString("select %1 from clienten where Ident=%2").arg(c.flag).arg(id)), "0");
        EXPECT_EQ(History(id), QStringList({c.history + "|" + QString::number(c.product)}));
        EXPECT_FALSE(frame->QClients->Locate("clIdent", id)) << "gone from the list";
        EXPECT_EQ(Count(c.table, QString("Client_Id=%1").arg(id)), 1) << "the service row stays";
    }
}

// Follows the build counter: 1 after opening, still 1 after a plain return to the list, 2 after a
// newer daily run, and 3 after a region change. Each Activate(false) and Activate(true) pair
// stands for leaving the list and coming back.
TEST_F(DienstClientenTest, ActivationRebuildsOnlyAfterANewerDailyRunOrARegionChange) {
    Open(Anna, 0);
    EXPECT_EQ(frame->Builds, 1);
    // The list remembers the run date it was built with, three days back from the fixture, and
    // compares later dates with it.
    EXPECT_EQ(frame->CheckDate, QDate::currentDate().addDays(-3));
    // A client added elsewhere does not show on a plain re-activation: only the filters run.
    CustomerExec("insert into clienten (Ident, AchterNaam, Regio_Id, pZin) values (250, 'Later', 1, 1);"
                 "insert into zin (Client_Id, Verantw1_Id, Status) values (250, 5, 3);");
    frame->ChooseFase(6);
    frame->Activate(false);
    EXPECT_TRUE(frame->PBG->isHidden());
    frame->Activate(true);
    EXPECT_EQ(frame->Builds, 1);
    EXPECT_EQ(frame->Fase_Filter, 6) << "the pickers stay as left";
    // 250 meets the filters but was stored after the build, so its absence shows that no rows were
    // read again.
    EXPECT_FALSE(frame->QClients->Locate("clIdent", 250));
    // A newer daily run.
    CustomerExec("update syspar set CheckNoteDate=curdate()");
    frame->Activate(false);
    frame->Activate(true);
    EXPECT_EQ(frame->Builds, 2);
    EXPECT_TRUE(frame->QClients->Locate("clIdent", 250));
    frame->Activate(false);
    frame->Activate(true);
    // The second build must also have taken over the new run date; if the old one were kept, every
    // activation from here on would rebuild.
    EXPECT_EQ(frame->Builds, 2) << "the daily run is no longer newer";
    // The region changed elsewhere in the program.
    FObj_Regio->SetIndex(1);
    frame->Activate(false);
    frame->Activate(true);
    EXPECT_EQ(frame->Builds, 3);
    EXPECT_EQ(frame->RegioId, Noord);
    // 213 lives in Zuid and drops out with the choice of Noord, while 250 is now in the list.
    EXPECT_EQ(Shown(2, 6), QList<int>({201, 202, 210, 214, 215, 250}));
}

// GotoLogReg has to find a client that the current pickers hide, yet may not go beyond what the
// user can see. It also may not leave the pickers changed, whether it succeeds or fails.
TEST_F(DienstClientenTest, GotoLogRegOpensTheDossierOnlyForAClientInView) {
    Open(Anna, 0);
    ASSERT_NE(frame->Member, nullptr);
    // 209 is in Oost, outside Anna's regions; 203 has no OZL.
    for (int outside : {209, 203}) {
        EXPECT_FALSE(frame->GotoLogReg(outside, 1)) << outside;
        EXPECT_FALSE(frame->DossierShown());
        // A failed search must not leave the list on a wider filter: the text equals that of
        // product 0 with client filter 2 and phase 7, her starting choice.
        EXPECT_EQ(frame->QClients->Filter(), FObj_Clients->GetClientFilter3(0, 2, 7)) << "her own filters again";
    }
    // 202 ended, so it is not in her current list, yet the registration reaches it.
    EXPECT_TRUE(frame->GotoLogReg(202, 1));
    EXPECT_TRUE(frame->DossierShown());
    EXPECT_EQ(frame->Member->ClientId, 202);
    EXPECT_FALSE(frame->PTop->isHidden());
    EXPECT_EQ(frame->LClient->text(), "Bakker, Bert");
    EXPECT_EQ(frame->LVerantw->text(), "Bram");
    EXPECT_EQ(frame->Client_Filter, 2);
    // 202 is not in phase 7, but the pickers stay there although its dossier is open.
    EXPECT_EQ(frame->Fase_Filter, 7);
    frame->BackToList();
    EXPECT_FALSE(frame->DossierShown());
    EXPECT_TRUE(frame->PTop->isHidden());
    // Closing the dossier also stops its frame; hiding it alone would leave it started.
    EXPECT_FALSE(frame->Member->Started);
    // A double click opens the selected row's dossier; a list without a member opens none.
    ASSERT_TRUE(frame->QClients->Locate("clIdent", 201));
    EXPECT_TRUE(frame->OpenDossier());
    EXPECT_EQ(frame->Member->ClientId, 201);
    frame->Activate(false);
    // Leaving the list with a dossier open must stop the frame in the same way, without
    // BackToList.
    EXPECT_FALSE(frame->Member->Started);
    // A service whose subsystem registered no dossier frame: its list opens none.
    const DossierMemberFactory* registered = FindDossierMember(2);
    // The registry is shared with the tests that follow, so the factory is put back by a
    // destructor, which also runs when an ASSERT leaves early. The copy is taken before the
    // registration is emptied below.
    struct Restore {
        DossierMemberFactory kept;
        ~Restore() { RegisterDossierMember(2, kept); }
    } restore{registered ? *registered : DossierMemberFactory{}};
    RegisterDossierMember(2, {});
    Open(Anna, 2);
    // Member is null here, so code that uses a list must allow for a list without a dossier frame.
    EXPECT_EQ(frame->Member, nullptr);
    ASSERT_TRUE(frame->QClients->Locate("clIdent", 220));
    EXPECT_FALSE(frame->OpenDossier());
    EXPECT_FALSE(frame->DossierShown());
}

TEST_F(DienstClientenTest, TheGroupActivityButtonOpensThePlannerOfTheListsService) {
    QList<QPair<int, int>> opened;
    // The hook is static and holds a reference to opened, a local variable. It is therefore reset
    // before the test ends.
    TFrClientDossier::GroupPlanning = [&](int c, int p, int j) {
        EXPECT_EQ(j, 0);
        opened << qMakePair(c, p);
    };
    Open(Anna, 0);
    // The button belongs to the open dossier, so a client has to be opened before it can be seen
    // and clicked.
    EXPECT_TRUE(frame->GotoLogReg(202, 1));
    EXPECT_TRUE(frame->BGrActiviteit->isVisibleTo(frame.get()));
    frame->BGrActiviteit->click();
    TFrClientDossier::GroupPlanning = nullptr;
    EXPECT_EQ(opened, (QList<QPair<int, int>>{{202, 0}}));
}

// Letters typed quickly build one search text that moves the selection, shared through
// FCvsComProc. The sequence j, space, a must search for "ja" and land on Jansen, 210, starting
// from Aalders, 201.
TEST_F(DienstClientenTest, TypeAheadSkipsSpaceAndArrowsAndStartsAnewAfterAPause) {
    Open(Anna, 0);
    Shown(2, 6);
    frame->DBGrid1->setFocus();
    ASSERT_TRUE(frame->QClients->Locate("clIdent", 201));
    ui::drive::Key(frame->DBGrid1, Qt::Key_J, Qt::NoModifier, "j");
    ui::drive::Key(frame->DBGrid1, Qt::Key_Space, Qt::NoModifier, " ");
    ui::drive::Key(frame->DBGrid1, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(frame->SelectedClient(), 210) << "Jansen";
    EXPECT_EQ(TFCvsComProc::TypeAheadBuffer(), "ja");
    ui::drive::Key(frame->DBGrid1, Qt::Key_Up);
    // An arrow key moves the row but neither adds to the text nor clears it.
    EXPECT_EQ(TFCvsComProc::TypeAheadBuffer(), "ja");
    QTimer* timer = FCvsComProc->KeyTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
    // Calling the handler directly saves the two seconds of waiting.
    FCvsComProc->KeyTimerTimer();  // what the timer does two seconds after the last key
    ui::drive::Key(frame->DBGrid1, Qt::Key_N, Qt::NoModifier, "n");
    // Had the old text been kept, "jan" would still match Jansen and the selection would be 210.
    EXPECT_EQ(frame->SelectedClient(), 214) << "Nooit: a new search text";
}

// The tab holds seven lists of which one is active at a time. Lists follows the order of the
// pages, while List takes a product number, so List(6) is the second page.
TEST_F(DienstClientenTest, TheServicesTabStartsOnOZLAndNavToLogPicksOMDForAnyOtherProduct) {
    Login(Anna);
    tab = std::make_unique<TFrDiensten>();
    tab->resize(1200, 600);
    tab->show();
    tab->Init();
    ASSERT_EQ(tab->Lists.size(), 7);
    QStringList names, captions;
    for (TFrDienstClienten* l : tab->Lists) names << l->objectName();
    for (int i = 0; i < tab->PageControl->count(); ++i) captions << tab->PageControl->tabText(i);
    EXPECT_EQ(names, QStringList({"FrOZL", "FrOMD", "FrCon", "FrJob", "FrAlg", "FrUWV", "FrUWVJob"}));
    EXPECT_EQ(captions, QStringList({"WMO/JW-OZL", "WMO/JW-OMD", "Contract", "JOB coaching", "Algemeen traject",
                                     "UWV Re-integratie", "UWV Job coaching"}));
    for (TFrDienstClienten* l : tab->Lists) EXPECT_FALSE(l->Active()) << "nothing active before Start";
    tab->Start();
    EXPECT_EQ(tab->CurrentList(), tab->List(0));
    EXPECT_TRUE(tab->List(0)->Active());
    // Changing the page has to stop the list being left as well as start the new one.
    tab->PageControl->SetCurrentPage(tab->List(1)->parentWidget());
    EXPECT_FALSE(tab->List(0)->Active());
    EXPECT_TRUE(tab->List(1)->Active());
    // Stop and Start stand for leaving the tab and returning; the page that was open is not
    // remembered.
    tab->Stop();
    EXPECT_FALSE(tab->List(1)->Active());
    tab->Start();
    EXPECT_EQ(tab->CurrentList(), tab->List(0)) << "always the OZL page first";
    EXPECT_FALSE(tab->List(1)->Active());

    // The first argument is the client and the last the product. 203 has OMD, so the jump ends
    // with its dossier open on that page.
    tab->NavToLog(203, 1, 6);
    EXPECT_EQ(tab->CurrentList(), tab->List(6));
    EXPECT_TRUE(tab->List(6)->DossierShown());
    EXPECT_FALSE(tab->List(0)->Active());
    tab->NavToLog(210, 1, 3);
    EXPECT_EQ(tab->CurrentList(), tab->List(6)) << "any product but 0";
    // The product passed was 3, yet the dossier opened is the one in the OMD list, now on another
    // client.
    EXPECT_EQ(tab->List(6)->Member->ClientId, 210);
    tab->NavToLog(201, 1, 0);
    EXPECT_EQ(tab->CurrentList(), tab->List(0));
    EXPECT_TRUE(tab->List(0)->DossierShown());
    // Jumping to the other page must also stop the dossier that was left open in the OMD list.
    EXPECT_FALSE(tab->List(6)->Member->Started);

    // The lists' own gates.
    EXPECT_FALSE(tab->List(2)->Standaardjobcoachingdoelen1->isEnabled());
    EXPECT_FALSE(tab->List(7)->Trajectsoort1->isEnabled());
    EXPECT_FALSE(tab->List(0)->Ondersteuningsbehoefte1->isEnabled()) << "right 16";
    EXPECT_FALSE(tab->List(0)->Ondersteuningsbehoefte2->isEnabled());
    // The pointer is null in the other lists, so code shared by all lists has to test it before
    // use.
    EXPECT_EQ(tab->List(6)->Ondersteuningsbehoefte1, nullptr) << "only the OZL list keeps the catalogue";
    EXPECT_TRUE(tab->List(2)->DBGrid1->isColumnHidden(tab->List(2)->DBGrid1->ColumnOfField("clIdent")));
    EXPECT_EQ(tab->List(5)->BTerug->toolTip(), "Terug");
    EXPECT_EQ(tab->List(1)->Panel->text(), " Contract-Cliënten");
}

}  // namespace
