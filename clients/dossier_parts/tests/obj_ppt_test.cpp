// Tests of the project budget rules.
#include "clients/dossier_parts/obj_ppt.h"

#include "core/tests/core_db_fixture.h"

#include <gtest/gtest.h>

namespace {

class ObjPPTTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from ppt; delete from traject_deeln;");
        // Project 1 budgets for the whole project, project 2 per participant; project 3 has
        // no active participant. Inactive participations do not count.
        CustomerExec("insert into ppt (Ident, WeekBudget, ClientenWeekBudget, UrenType) values "
                     "(1, 8, 10, 0), (2, 10, 3, 1), (3, 8, 10, 0);"
                     "insert into traject_deeln (Client_Id, Traject_Id, Actief) values "
                     "(1, 1, 1), (2, 1, 1), (3, 1, 1), (4, 1, 1), (5, 1, 0), "
                     "(1, 2, 1), (2, 2, 1), (3, 2, 1), (4, 2, 1), (6, 3, 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FObj_PPT = new TFObj_PPT;
        FObj_PPT->Init();
    }
    void TearDown() override {
        delete FObj_PPT;
        CoreDbTest::TearDown();
    }
};

TEST_F(ObjPPTTest, ProjectBudgetsFollowTheLevelAndTheActiveParticipants) {
    struct Case {
        int project;
        int deeln;
        double project_budget, clienten_budget, per_client;
    };
    const Case cases[] = {
        {1, 4, 8, 10, 2.5},  // whole project: the clients' budget is shared
        {2, 4, 40, 12, 3},   // per participant: the project's budget is multiplied
        {3, 0, 8, 10, 0},    // no active participant: nothing per client
        {99, 0, 0, 0, 0},    // a project that cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        EXPECT_EQ(FObj_PPT->AantalDeeln(c.project), c.deeln);
        EXPECT_DOUBLE_EQ(FObj_PPT->GetProjectWeekbudget(c.project), c.project_budget);
        EXPECT_DOUBLE_EQ(FObj_PPT->GetClientenWeekBudget(c.project), c.clienten_budget);
        EXPECT_DOUBLE_EQ(FObj_PPT->GetWeekBudgetPerClient(c.project), c.per_client);
    }
}

TEST_F(ObjPPTTest, RegistrationBudgetsAreConvertedToTheLevelAsked) {
    struct Case {
        int client, project, uurType;
        double budget, expected;
    };
    const Case cases[] = {
        {7, 1, 0, 8, 2},   // project budget for one client
        {7, 1, 1, 8, 8},   // a client's budget stays
        {0, 1, 1, 8, 32},  // a client's budget for the project
        {0, 1, 0, 8, 8},   // a project's budget stays
        {7, 3, 0, 8, 0},   // no active participants
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client << "/" << c.project << "/" << c.uurType);
        EXPECT_DOUBLE_EQ(FObj_PPT->GetPPTBudget(c.client, c.project, c.uurType, c.budget), c.expected);
    }
}

}  // namespace
