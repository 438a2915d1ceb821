// Tests of the commissioner picker.
#include "trajectories/select_opdrachtgever.h"

#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace drive = ui::drive;

// Checks the commissioner picker on a table emptied for each test. A test fills the table, queues
// a script for the modal form and calls Select(), which runs the script and returns the chosen
// Ident or 0. The picker is created after the connection is up and destroyed before the base
// fixture goes down.
class SelectOpdrachtgeverTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from opdrachtgevers;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        picker = std::make_unique<TFSelectOpdrachtgever>();
    }
    void TearDown() override {
        picker.reset();
        CoreDbTest::TearDown();
    }
    std::unique_ptr<TFSelectOpdrachtgever> picker;
};

TEST_F(SelectOpdrachtgeverTest, OffersActiveCommissionersByNameAndReturnsTheChosenOne) {
    CustomerExec("insert into opdrachtgevers (Ident, Naam, Active) values (5, 'Zeist', 1), (6, 'Amersfoort', 1),"
                 " (7, 'Opgeheven', 0), (8, 'Houten', 1)");
    struct Case {
        const char* name;
        QString row;  // "" keeps the first row
        bool accept;
        int result;
    };
    // Without a row name the cursor stays where the list opened: Amersfoort sorts first, so OK
    // gives 6. The cancelled case stands on Houten and must still give 0.
    for (const Case& c : {Case{"chosen", "Houten", true, 8}, Case{"cancelled", "Houten", false, 0},
                          Case{"first row", "", true, 6}}) {
        SCOPED_TRACE(c.name);
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectOpdrachtgever>([&](TFSelectOpdrachtgever& p) {
            QStringList names;
            for (int r = 0; r < p.QOpdr->VisibleRowCount(); ++r)
                names << p.QOpdr->CellValue(r, p.QOpdr->FieldIndex("Naam")).toString();
            // Sorted by name rather than by Ident, and without Opgeheven, which is not active.
            EXPECT_EQ(names, (QStringList{"Amersfoort", "Houten", "Zeist"}));
            if (!c.row.isEmpty()) {
                ASSERT_TRUE(p.QOpdr->Locate("Naam", c.row));
            }
            drive::Click(c.accept ? p.BOK : p.BNOK);
        });
        EXPECT_EQ(picker->Select(), c.result);
        // The list must be closed after each call, as the same picker is used for the next case.
        EXPECT_FALSE(picker->QOpdr->Active());
    }
    // No active commissioner: nothing to choose.
    CustomerExec("update opdrachtgevers set Active = 0");
    ui::ModalDriver driver;
    // OK is clicked here, not cancel, so the 0 comes from the empty list.
    driver.ExpectForm<TFSelectOpdrachtgever>([](TFSelectOpdrachtgever& p) { drive::Click(p.BOK); });
    EXPECT_EQ(picker->Select(), 0);
}

}  // namespace
