// Tests of the employer picker.
#include "trajectories/select_werkgever.h"

#include "trajectories/relations/edit_werkg.h"
#include "platform/ui/db_edit.h"

#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace drive = ui::drive;

// Checks the employer picker on a table emptied for each test: which employers it lists, what
// Select() returns, and that a double click edits instead of choosing. Form scripts are queued
// before Select() and run inside it; the employer editor opens on top of the picker, so two
// scripts overlap.
class SelectWerkgeverTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from werkgevers;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        picker = std::make_unique<TFSelectWerkgever>();
    }
    void TearDown() override {
        picker.reset();
        // The global employer editor is removed apart from the picker, while the base fixture
        // still stands; deleting a null pointer does nothing.
        delete FEditWerkg;
        CoreDbTest::TearDown();
    }
    std::unique_ptr<TFSelectWerkgever> picker;
};

TEST_F(SelectWerkgeverTest, OffersActiveEmployersByNameAndReturnsTheChosenOne) {
    CustomerExec("insert into werkgevers (Ident, Naam, Active) values (5, 'Zwart', 1), (6, 'Aarts', 1), (7, 'Gesloten', 0), "
                 "(8, 'Meijer', 1)");
    struct Case {
        const char* name;
        QString row;  // "" cancels
        bool accept;
        int result;
    };
    // Without a row name the cursor stays on the first row, the one double-clicked before: Aarts,
    // so OK returns 6. The cancelled case stands on Meijer and must still give 0.
    for (const Case& c : {Case{"chosen", "Meijer", true, 8}, Case{"cancelled", "Meijer", false, 0},
                          Case{"first row", "", true, 6}}) {
        SCOPED_TRACE(c.name);
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectWerkgever>([&](TFSelectWerkgever& p) {
            QStringList names;
            for (int r = 0; r < p.QWerkg->VisibleRowCount(); ++r)
                names << p.QWerkg->CellValue(r, p.QWerkg->FieldIndex("Naam")).toString();
            EXPECT_EQ(names, (QStringList{"Aarts", "Meijer", "Zwart"}));
            // A double click opens the employer's editor (the next form), never a choice.
            drive::DoubleClickCell(p.DBGrid1, 0, 0);
            EXPECT_TRUE(p.isVisible());
            if (!c.row.isEmpty()) {
                ASSERT_TRUE(p.QWerkg->Locate("Naam", c.row));
            }
            drive::Click(c.accept ? p.BOK : p.BNOK);
        });
        // Runs in the middle of the picker's script, during the double click. The name proves that
        // the clicked row was opened; cancelling returns to the picker, which must still be
        // visible.
        driver.ExpectForm<TFEditWerkg>([](TFEditWerkg& e) {
            EXPECT_EQ(e.ENaam->text(), "Aarts");
            drive::Click(e.BNOK);
        });
        EXPECT_EQ(picker->Select(), c.result);
        EXPECT_FALSE(picker->QWerkg->Active());
    }
}

TEST_F(SelectWerkgeverTest, EmptyListGivesZero) {
    CustomerExec("insert into werkgevers (Ident, Naam, Active) values (9, 'Weg', 0)");
    ui::ModalDriver driver;
    // The only employer is inactive, so OK is clicked on an empty list and has no row to return.
    driver.ExpectForm<TFSelectWerkgever>([](TFSelectWerkgever& p) { drive::Click(p.BOK); });
    EXPECT_EQ(picker->Select(), 0);
}

}  // namespace
