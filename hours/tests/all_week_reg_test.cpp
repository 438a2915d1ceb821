// Tests of the client set of the activity week grid on MariaDB: the parts per service, the
// region and client-filter conditions, and the grid opening on the set.
#include "hours/all_week_reg.h"

#include "core/data/obj_clients.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "hours/tests/log_editor_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "tasks/dossier_items.h"
#include "tasks/week_reg_dd.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Every test here starts from the same small customer database, seen by employee 10 of group 5.
// SetUp seeds the tables, then builds the global objects that the set depends on. A test first
// picks a region with SelectRegio and then either reads the set through Set, which flattens
// QClients to text, or opens the grid on it with Registreer.
class AllWeekRegTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The week grid, as the program registers it at start.
        RegisterTaskDossierItems();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Group 5 is linked to region ids 0, 1 and 2. Id 0 has no row in regios: it is the choice
        // under which the tests expect clients of both region 1 and region 2. Region 3 is left out
        // of the group, so client 5 must drop out although employee 10 is responsible for it.
        CustomerExec(
            "delete from zin; delete from omd; delete from uwv; delete from traject_deeln; delete from ppt;"
            " delete from clienten; delete from regios; delete from groep_regios;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'West');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            // 1: OZL, UWV and two projects; 2: OZL in the other visible region; 3: inactive;
            // 4: an OZL row but no OZL flag; 5: a region the user does not see; 6: another's client.
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, Active, pZin, pUWV, pPPT) values"
            " (1, 'Jansen', '', 'Jan', 1, 1, 1, 1, 1), (2, 'Berg', 'van den', 'Tom', 2, 1, 1, 0, 0),"
            " (3, 'Visser', '', 'Els', 1, 0, 1, 0, 0), (4, 'Akker', '', 'Piet', 1, 1, 0, 0, 0),"
            " (5, 'Smit', '', 'Ria', 3, 1, 1, 0, 0), (6, 'Bos', '', 'Kees', 1, 1, 1, 0, 0);"
            "insert into zin (Client_Id, Verantw1_Id) values (1, 10), (2, 10), (3, 10), (4, 10), (5, 10), (6, 11);"
            "insert into uwv (Client_Id, Verantw1_Id) values (1, 10);"
            "insert into ppt (Ident, Naam) values (31, 'Tuin'), (32, 'Keuken');"
            "insert into traject_deeln (Client_Id, Traject_Id, Verantw1_Id) values (1, 31, 10), (1, 32, 10);");
        // A failed ASSERT inside a called function only leaves that function, so the wrapper is
        // what stops SetUp itself.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // Ident 10 matches the Verantw1_Id of every seeded service row except the one of client 6,
        // which has 11.
        FUser->UserData.Ident = 10;
        FUser->UserData.GroepId = 5;
        logtest::Grant({});
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        FObj_Clients = new TFObj_Clients;
        FAllWeekReg = new TFAllWeekReg;
    }
    void TearDown() override {
        logtest::Drop(FAllWeekReg, FObj_Regio, FObj_Clients, FWeekRegDD);
        CoreDbTest::TearDown();
    }
    // The set as sorted "product:project:client" rows.
    QString Set(int client, int filter, int product) {
        QString sub;
        // A failed Build returns a word that no expected list contains, so it cannot pass for an
        // empty set, which gives "".
        if (!FAllWeekReg->Build(client, filter, product, sub)) return "failed";
        QStringList rows;
        db::Query& q = *FAllWeekReg->QClients;
        for (q.First(); !q.Eof(); q.Next())
            rows << QString("%1:%2:%3")
                        .arg(q.FieldByName("Product").AsInteger())
                        .arg(q.FieldByName("ProjectId").AsInteger())
                        .arg(q.FieldByName("clIdent").AsInteger());
        // Rows of one client lie together in any order of their services.
        rows.sort();
        // The sort is on text, so two projects of one client come out as "4:31:1 4:32:1" whatever
        // order the query gave them.
        return rows.join(' ');
    }
    // Regions are chosen by position in the list, so the id is looked up first. The closing check
    // catches an id that is not in the list; without it the test would go on with whatever region
    // was selected before.
    void SelectRegio(int id) {
        for (int i = 0; i < FObj_Regio->Regios().size(); ++i)
            if (FObj_Regio->Regios()[i].Regio_Id == id) FObj_Regio->SetIndex(i);
        ASSERT_EQ(FObj_Regio->GetRegioId(), id);
    }
};

// Product 100 asks for all services and client 0 for no particular client. With both, client 1
// gives four rows (OZL, UWV and its two projects) and client 2 one. Client 4 has a zin row but
// pZin 0, which is enough to keep it out.
TEST_F(AllWeekRegTest, TheSetHoldsTheVisibleActiveClientsOfEachService) {
    ASSERT_NO_FATAL_FAILURE(SelectRegio(0));
    struct Case {
        const char* what;
        int client, filter, product;
        const char* rows;
    } cases[] = {
        {"an inactive client", 3, 0, 100, ""},
        {"a client without the service flag", 4, 0, 0, ""},
        {"the own OZL clients of the visible regions", 0, 0, 0, "0:0:1 0:0:2"},
        {"the own clients of every service", 0, 0, 100, "0:0:1 0:0:2 3:0:1 4:31:1 4:32:1"},
        {"a project's participants", 0, 0, 4, "4:31:1 4:32:1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Set(c.client, c.filter, c.product), c.rows) << c.what;
    // One client gives at most one row per service, one of its projects included.
    const QString one = Set(1, 0, 100);
    // Either project is accepted, because the test does not fix which of the two participations
    // represents the client.
    EXPECT_TRUE(one == "0:0:1 3:0:1 4:31:1" || one == "0:0:1 3:0:1 4:32:1") << one.toStdString();
    QString sub;
    ASSERT_TRUE(FAllWeekReg->Build(0, 0, 0, sub));
    EXPECT_FALSE(sub.isEmpty());
    // The name is built from the last name, prefix and first name, and an empty prefix leaves no
    // stray comma: "Berg, van den, Tom" against "Jansen, Jan". The set is expected to start with
    // client 2, ahead of client 1 with the lower id.
    EXPECT_EQ(FAllWeekReg->QClients->FieldByName("clName").AsString(), "Berg, van den, Tom");
    ASSERT_TRUE(FAllWeekReg->Build(1, 0, 0, sub));
    EXPECT_TRUE(sub.isEmpty());
    EXPECT_EQ(FAllWeekReg->QClients->FieldByName("clName").AsString(), "Jansen, Jan");
}

// Asking for client 2 by its id does not get round the region: it lives in region 2, so with
// region 1 selected the set is empty.
TEST_F(AllWeekRegTest, ASelectedRegionLeavesOutTheOthers) {
    ASSERT_NO_FATAL_FAILURE(SelectRegio(1));
    EXPECT_EQ(Set(0, 0, 0), "0:0:1");
    EXPECT_EQ(Set(2, 0, 0), "");
}

TEST_F(AllWeekRegTest, TheGridOpensOnTheSetForOneServiceOrAll) {
    ASSERT_NO_FATAL_FAILURE(SelectRegio(0));
    FWeekRegDD = new TFWeekRegDD;
    for (int product : {0, 100}) {
        ui::ModalDriver driver;
        // The checks run while the grid is open inside Registreer. Setting the modal result at the
        // end closes the grid, so that Registreer can return.
        driver.ExpectForm<TFWeekRegDD>([product](TFWeekRegDD& g) {
            EXPECT_EQ(g.AllAct, product != 100);
            EXPECT_EQ(g.AllProducts, product == 100);
            EXPECT_EQ(g.CBAct->isVisibleTo(&g), product == 100);
            EXPECT_TRUE(g.windowTitle().startsWith(TFWeekRegDD::Caption));
            g.SetModalResult(ui::mrCancel);
        });
        FAllWeekReg->Registreer(0, 0, product, 0);
        // The set is open only as long as the grid needs it; the second round therefore starts
        // with a closed query.
        EXPECT_FALSE(FAllWeekReg->QClients->Active());
    }
}

}  // namespace
