// Tests of the employees tab's list menu on MariaDB: another employee's hours calendar opens
// read-only from the list, for HR users only.
#include "hr/fr_medewerkers.h"

#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "platform/db/query.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

class MedewerkersMenuTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        TFrMedewerkers::HoursCalendar = nullptr;
        CoreDbTest::TearDown();
    }
    // Writing (40) and, for HR, organisation management (8).
    static void Grant(bool hr) {
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, hr ? "select 40 as Rechten_Id union select 8" : "select 40 as Rechten_Id");
    }
};

TEST_F(MedewerkersMenuTest, TheListOpensTheRowsHoursCalendarForHrUsersOnly) {
    QList<int> opened;
    TFrMedewerkers::HoursCalendar = [&](int MwId) { opened << MwId; };
    TFrMedewerkers f;
    EXPECT_EQ(f.MIUrenReg->text(), "Medewerker urenregistratie");
    f.QMedw->SetConnection(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(*f.QMedw, "select 12 as Ident union select 14 order by Ident"));
    ASSERT_TRUE(f.QMedw->Locate("Ident", 14));
    Grant(false);
    f.MIUrenReg->trigger();
    EXPECT_TRUE(opened.isEmpty());
    Grant(true);
    f.MIUrenReg->trigger();
    EXPECT_EQ(opened, QList<int>{14});
}

}  // namespace
