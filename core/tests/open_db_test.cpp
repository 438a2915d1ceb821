// Tests of the shared look-up lists opened after login: no failing statement for the tables of a
// subsystem that is not in the database yet.
#include "core/tests/core_db_fixture.h"

namespace {

using coretest::CoreDbTest;

class OpenDbTest : public CoreDbTest {
protected:
    void TearDown() override {
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("DROP TABLE IF EXISTS wmo_code");
        CoreDbTest::TearDown();
    }
};

TEST_F(OpenDbTest, ListsOfMissingTablesStayClosedWithoutAnErrorRow) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    CustomerExec("DROP TABLE IF EXISTS wmo_code; DELETE FROM syslog");

    FData->OpenDb();
    EXPECT_EQ(LogRows(), QStringList()) << "no row for a table that is not there";
    EXPECT_TRUE(FData->QRolRecht->Active());
    EXPECT_TRUE(FData->QEnum_Functies->Active());
    EXPECT_TRUE(FData->QTemplates->Active());
    EXPECT_FALSE(FData->QWMO_Code->Active());

    // Once the subsystem brings its table, the list opens at the next start.
    CustomerExec("CREATE TABLE wmo_code (Ident INT NOT NULL PRIMARY KEY, Code VARCHAR(10) NOT NULL DEFAULT '');"
                 "INSERT INTO wmo_code VALUES (1, '01A01')");
    FData->OpenDb();
    ASSERT_TRUE(FData->QWMO_Code->Active());
    EXPECT_EQ(FData->QWMO_Code->RecordCount(), 1);
    EXPECT_EQ(LogRows(), QStringList());
}

}  // namespace
