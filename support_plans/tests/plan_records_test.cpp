// Tests of the support-plan rows on MariaDB: the defaults new rows rely on, one plan header and
// one main goal per life area, the default goal "Overige" and deleting a result agreement.
#include "support_plans/plan_records.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/tests/core_db_fixture.h"
#include "core/ui/edit_common.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "support_plans/plan_editors.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Fixture for tests that need a real MariaDB customer database. Each test starts with the plan,
// goal, agreement and journal-link tables emptied and exactly three life areas present. Area 12,
// "Overige", is the one the default goal hangs under.
class PlanRecordsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from persoonlijkplan; delete from omd_pp; delete from hoofddoelen; delete from doel;"
                     " delete from afspraken; delete from lg_afs; delete from eval; delete from enum_ob;"
                     " delete from syslog; delete from enum_leefgebieden;"
                     "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'), (2, 2, 'Wonen'),"
                     " (12, 12, 'Overige');");
        // A fatal failure inside a helper only leaves that helper. The wrapper makes SetUp stop as
        // well, so nothing goes on without a started program or a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        // FEditPP is a global, so it is freed here rather than in the test that creates it; this
        // also covers a test left early by an ASSERT. Deleting null is harmless for tests that
        // never set it, and the reset keeps the next test from seeing a dangling pointer.
        delete FEditPP;
        FEditPP = nullptr;
        CoreDbTest::TearDown();
    }
};

TEST_F(PlanRecordsTest, NewRowsAreListedAsTheFramesExpect) {
    // The inserts leave out the columns checked below, so the values found there come from the
    // table defaults. A default of NULL would fail the comparison and give a count of 0.
    CustomerExec("insert into eval (Client_Id, Product) values (1, 0);"
                 "insert into enum_ob (Num, Oms) values (1, 'Structuur');"
                 "insert into afspraken (Client_Id, Product, Item) values (1, 0, 'Afspraak');"
                 "insert into doel (HD_Id, Client_Id, Product, Doel) values (1, 1, 0, 'Doel');"
                 "insert into persoonlijkplan (Client_Id, Product) values (1, 0);");
    EXPECT_EQ(Count("eval", "Deleted = 0"), 1);
    EXPECT_EQ(Count("enum_ob", "Deleted = 0"), 1);
    EXPECT_EQ(Count("afspraken", "Source_Id = 0"), 1);
    EXPECT_EQ(Count("doel", "DoelStatus = 0"), 1);
    EXPECT_EQ(Count("persoonlijkplan", "OnderzoekDate = '2000-01-01' and NoDiagnose = 0"), 1);
}

TEST_F(PlanRecordsTest, OnePlanPerClientAndServiceAndOneMainGoalPerArea) {
    // Rows stay in the tables from one case to the next. Refused pairs therefore use client 5 and
    // accepted pairs client 6, so that no case collides with rows of an earlier one.
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        bool refused;
    } cases[] = {
        {"plan twice", "insert into persoonlijkplan (Client_Id, Product) values (5, 0)",
         "insert into persoonlijkplan (Client_Id, Product) values (5, 0)", true},
        {"plan of another service", "insert into persoonlijkplan (Client_Id, Product) values (6, 0)",
         "insert into persoonlijkplan (Client_Id, Product) values (6, 1)", false},
        {"OMD plan twice", "insert into omd_pp (Client_Id) values (5)", "insert into omd_pp (Client_Id) values (5)", true},
        {"main goal twice", "insert into hoofddoelen (Client_Id, Lg_Id, Product) values (5, 3, 0)",
         "insert into hoofddoelen (Client_Id, Lg_Id, Product) values (5, 3, 0)", true},
        {"main goal of another area", "insert into hoofddoelen (Client_Id, Lg_Id, Product) values (6, 3, 0)",
         "insert into hoofddoelen (Client_Id, Lg_Id, Product) values (6, 4, 0)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs outside the try: a failure of the first insert must break the test, not pass for
        // the expected refusal.
        CustomerExec(c.first);
        bool refused = false;
        try {
            CustomerExec(c.second);
        } catch (const std::exception&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_F(PlanRecordsTest, APlanMadeMeanwhileElsewhereCountsAsMade) {
    FEditPP = new TFEditPP;
    // Another workstation made the plan and some main goals after this one looked.
    CustomerExec("insert into persoonlijkplan (Client_Id, Product) values (7, 0);"
                 "insert into omd_pp (Client_Id) values (7);");
    // Both calls must report success although the rows for client 7 already exist, and the counts
    // below show that neither call added a second one.
    EXPECT_TRUE(FEditPP->Insert(7, 0));
    EXPECT_TRUE(FEditPP->Insert(7, 6));
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id = 7"), 1);
    EXPECT_EQ(Count("omd_pp", "Client_Id = 7"), 1);
    // Three main goals, one for each life area seeded in SetUp.
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 7 and Product = 0"), 3);
    EXPECT_EQ(Count("doel", "Client_Id = 7 and Doel = 'Overige'"), 1);
    // Finding the plan already made must not leave an error in the log either; if it does, the
    // rows are printed with the failure.
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

TEST_F(PlanRecordsTest, OverigeRunsWithoutEndUnderTheFirstMainGoalOfArea12) {
    // Without a main goal to hang it under, the call returns 0 and stores nothing.
    EXPECT_EQ(TFPlanRecords::AddOverige(8, 0), 0);
    EXPECT_EQ(Count("doel"), 0);
    // Only 22 fits on client, area and product together: 20 belongs to product 1 and 21 to area 3.
    // Picking the lowest Ident of the client, or of area 12 alone, would wrongly give 20.
    CustomerExec("insert into hoofddoelen (Ident, Client_Id, Lg_Id, Product) values (20, 8, 12, 1), (21, 8, 3, 0),"
                 " (22, 8, 12, 0)");
    const int id = TFPlanRecords::AddOverige(8, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', HD_Id, Client_Id, Product, Doel, VervalDate) from doel "
                                    "where Ident = %1").arg(id)),
              "22|8|0|Overige|2100-01-01");
    // Its status is that of a goal being worked on, never an expired one.
    EXPECT_EQ(CustomerValue(QString("select") + TFObj_WMO::GetDoelStatusStr() +
                            QString(" from doel dl where dl.Ident = %1").arg(id)),
              "Nieuw");
}

// The agreements of client 1 as the plan page lists them.
std::unique_ptr<db::Query> Agreements() {
    auto q = std::make_unique<db::Query>(&FData->DBConnection);
    q->SetUpdateTable("afspraken");
    q->SetKeyFields("Ident");
    EXPECT_TRUE(FData->SetSQL(*q, "select a.*, left(a.Item, 300) as Afspraak from afspraken a where a.Client_Id = 1 "
                                  "order by a.Ident"));
    return q;
}

TEST_F(PlanRecordsTest, DeletingAnAgreementTakesOnlyItsOwnLinks) {
    CustomerExec("insert into afspraken (Ident, Client_Id, Product, Item) values (30, 1, 0, 'A'), (31, 1, 0, 'B');"
                 "insert into lg_afs (log_Id, afs_Id, Client_Id) values (1, 30, 1), (2, 30, 1), (1, 31, 1);");
    auto q = Agreements();
    ASSERT_TRUE(TFPlanRecords::DeleteAfspraak(*q, TFPlanRecords::AfspraakLinks(30)));
    EXPECT_EQ(Count("afspraken"), 1);
    EXPECT_EQ(q->RecordCount(), 1);
    // Journal entry 1 is linked to both agreements. Its link to 31 must survive, which it would
    // not if links were removed by log_Id.
    EXPECT_EQ(CustomerValue("select group_concat(concat(log_Id, ':', afs_Id)) from lg_afs"), "1:31");
}

// Another workstation while the delete question waits: a journal entry linked to the agreement
// keeps it with all its links; the agreement changed or deleted is told as such and read again; a
// link taken away there does not stop the delete.
TEST_F(PlanRecordsTest, AnAgreementHeldMeanwhileElsewhereIsNotDeleted) {
    const QString question = "Resultaat afspraak verwijderen ?";
    const QString changed = "Dit gegeven is intussen op een andere werkplek gewijzigd; het is opnieuw gelezen.";
    struct Case {
        const char* what;
        const char* meanwhile;
        QString told;  // empty: deleted
        const char* links;  // as stored after
        const char* shown;  // the agreement's Item as the page shows it after
        int agreements;
    } cases[] = {
        {"journal entry linked", "insert into lg_afs (log_Id, afs_Id, Client_Id) values (9, 30, 1)",
         TFPlanRecords::kLinkedMeanwhile, "1:30,1:31,2:30,9:30", "Zelf koken", 2},
        {"text changed", "update afspraken set Item = 'Zelf koken, 3 x per week' where Ident = 30", changed,
         "1:30,1:31,2:30", "Zelf koken, 3 x per week", 2},
        {"one link taken away", "delete from lg_afs where log_Id = 2 and afs_Id = 30", {}, "1:31", "B", 1},
        {"deleted", "delete from afspraken where Ident = 30",
         "Dit gegeven is intussen op een andere werkplek verwijderd.", "1:30,1:31,2:30", "B", 1},
    };
    auto other = SecondWorkstation();
    TFEditResAf editor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same two agreements and three links, whatever the previous
        // one left behind.
        CustomerExec("delete from afspraken; delete from lg_afs;"
                     "insert into afspraken (Ident, Client_Id, Product, Item) values (30, 1, 0, 'Zelf koken'),"
                     " (31, 1, 0, 'B');"
                     "insert into lg_afs (log_Id, afs_Id, Client_Id) values (1, 30, 1), (2, 30, 1), (1, 31, 1);");
        auto q = Agreements();
        // Runs the other workstation's statement while the question is on screen, before the
        // answer is given. The text check keeps a later message from running it a second time. The
        // ASSERT leaves only the lambda, not the test.
        messages->OnShow = [&](const QString& text) {
            if (text == question) ASSERT_TRUE(other->WriteQuery(c.meanwhile));
        };
        // The expected messages are queued before Delete, which shows them while it runs. A
        // refused delete brings a second message: the general "not deleted" text, a space and the
        // reason.
        messages->Expect(ui::MessageKind::Confirmation, question, ui::mrYes);
        if (!c.told.isEmpty()) messages->Expect(editdlg::kNotDeleted + u' ' + c.told, ui::mrOk);
        EXPECT_EQ(editor.Delete(*q), c.told.isEmpty());
        // The handler holds references to this round's case, so it is taken off before they go out
        // of scope.
        messages->OnShow = nullptr;
        EXPECT_EQ(messages->Pending(), 0);
        // The order inside group_concat makes the text comparable. With link 2:30 taken away
        // elsewhere, the delete still removes 1:30 and leaves "1:31"; a refused delete leaves the
        // links of 30 in place, even when the agreement itself is gone.
        EXPECT_EQ(CustomerValue("select group_concat(concat(log_Id, ':', afs_Id) order by log_Id, afs_Id) from lg_afs"),
                  c.links);
        // Checks the row the open query now stands on: still 30, with its fresh text, when it was
        // kept, or 31 ("B") once 30 is gone.
        EXPECT_EQ(q->FieldByName("Item").AsString(), c.shown);
        EXPECT_EQ(Count("afspraken"), c.agreements);
    }
}

}  // namespace
