// Tests of the group-activity catalogue: the window and its editor on MariaDB, and the weekday
// names of the planning.
#include "tasks/activities.h"

#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "tasks/tests/act_fixture.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using ui::MessageKind;
namespace drive = ui::drive;

TEST(ActDayNames, OnlyMondayToFriday) {
    const QStringList names{"", "Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "", ""};
    const QStringList prefixes{"", "Ma", "Di", "Wo", "Do", "Vrij", "", ""};
    // Runs past both ends of the working week: 0, 6 and 7 must give an empty string, and 5 gives
    // the four-letter prefix "Vrij".
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(TFActiviteiten::GetDag(i), names[i]) << i;
        EXPECT_EQ(TFActiviteiten::GetDagPreFix(i), prefixes[i]) << i;
    }
}

class ActiviteitenTest : public acttest::ActDbTest {
protected:
    void SetUp() override {
        ActDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it is checked
        // here before the windows are created.
        if (IsSkipped() || HasFatalFailure()) return;
        FEditActiviteit = new TFEditActiviteit;
        FActiviteiten = new TFActiviteiten;
    }
    void TearDown() override {
        delete FActiviteiten;
        // The pointer is a global that outlives the fixture; clearing it keeps the next test from
        // seeing a deleted window.
        FActiviteiten = nullptr;
        delete FEditActiviteit;
        FEditActiviteit = nullptr;
        ActDbTest::TearDown();
    }
};

// Adding (also cancelled), changing and deleting through the window; a deleted activity keeps
// its row and leaves the list.
TEST_F(ActiviteitenTest, AddChangeAndDelete) {
    ui::ModalDriver driver;
    QStringList listed;
    // The handlers are registered before Edit() opens the window. The three editor handlers below
    // are used in order by the two inserts and the edit triggered here.
    driver.ExpectForm<TFActiviteiten>([&](TFActiviteiten& w) {
        EXPECT_EQ(w.windowTitle(), "Activiteiten");
        for (int r = 0; r < w.QAct->RecordCount(); ++r) listed << w.Grid->CellText(r, 0) + "/" + w.Grid->CellText(r, 1);
        w.ActInsert->trigger();
        w.ActInsert->trigger();
        ASSERT_TRUE(w.QAct->Locate("Oms", "Tuinieren"));
        w.ActEdit->trigger();
        ASSERT_TRUE(w.QAct->Locate("Oms", "Zwemmen"));
        // Registered before the trigger, because the question is answered while the delete action
        // runs.
        messages->Expect(MessageKind::Confirmation, TFEditActiviteit::DeleteQuestion, ui::mrYes);
        w.ActDelete->trigger();
        EXPECT_FALSE(w.QAct->Locate("Oms", "Zwemmen"));
        drive::Click(w.BSluiten);
    });
    driver.ExpectForm<TFEditActiviteit>([](TFEditActiviteit& e) {
        EXPECT_EQ(e.windowTitle(), "Activiteit");
        drive::Type(e.EOms, "Schilderen");
        drive::Type(e.EMaxAantal, "6");
        drive::Click(e.BOK);
    });
    // Serves the second insert: the name is typed but cancelled, so no row may be added.
    driver.ExpectForm<TFEditActiviteit>([](TFEditActiviteit& e) {
        drive::Type(e.EOms, "Weg ermee");
        drive::Click(e.BNOK);
    });
    // Only the maximum is typed, so the row can still be found as Tuinieren afterwards.
    driver.ExpectForm<TFEditActiviteit>([](TFEditActiviteit& e) {
        drive::Type(e.EMaxAantal, "12");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FActiviteiten->Edit());
    // Read before any change; Tuinieren's empty maximum shows as blank, unlike Zwemmen's 0.
    EXPECT_EQ(listed, (QStringList{"Koken/2", "Tuinieren/", "Zwemmen/0"}));
    EXPECT_FALSE(FActiviteiten->QAct->Active());
    // Four rows plus Schilderen: the cancelled insert adds none and the deleted Zwemmen still
    // counts.
    EXPECT_EQ(Count("activiteiten"), 5);
    EXPECT_EQ(Count("activiteiten", "Oms = 'Schilderen' and MaxAantal = 6 and Deleted = 0"), 1);
    EXPECT_EQ(Count("activiteiten", "Oms = 'Tuinieren' and MaxAantal = 12"), 1);
    EXPECT_EQ(Count("activiteiten", "Oms = 'Zwemmen' and Deleted = 1"), 1);
}

}  // namespace
