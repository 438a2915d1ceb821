// Tests of the actions window and of the employer and commissioner pages offscreen: the order of
// actions, a cancelled new action, and which inner frame has its lists open as the pages are
// entered, switched and navigated.
#include "trajectories/relations/tests/relations_fixture.h"

#include "trajectories/relations/fr_relaties.h"
#include "trajectories/relations/relation_pages.h"

#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace relationstest;
namespace drive = ui::drive;

// Drives the relation windows offscreen against the customer database and compares what their
// datasets show with what the tables hold. The actions test queues its dialog scripts on one
// driver before it opens the window, so that an editor opened from inside the running window finds
// its script waiting. The page test seeds employers, commissioners and trajectories, then walks
// the pages through entering, switching, leaving and navigating. Each step of that walk starts
// from the state the previous one left.
class ActionsTest : public RelationsTest {};

TEST_F(ActionsTest, OpenActionsComeFirstByDueDateAndACancelledOneIsGone) {
    // The first three rows share owner type 0 and source 81. The fourth has the same Source_Id but
    // ActieType 4 and the earliest date, so a list that filtered on the source alone would show it
    // at the top.
    CustomerExec("insert into acties (ActieType, Source_Id, Medw_Id, Datum, Omschrijving, Gereed) values "
                 "(0, 81, 7, '2025-03-30', 'Later', 0), (0, 81, 8, '2025-01-31', 'Eerst', 0),"
                 "(0, 81, 7, '2024-12-31', 'Al klaar', 1), (4, 81, 7, '2024-01-01', 'Andere eigenaar', 0)");
    TFActies& window = relations::Ensure(FActies);
    ui::ModalDriver driver;
    driver.ExpectForm<TFActies>([&](TFActies& w) {
        // "Al klaar" has the earliest date of the three, 2024-12-31, and still comes last, because
        // finished actions follow the open ones whatever their date.
        EXPECT_EQ(Column(*w.QActies, "Omschrijving"), (QStringList{"Eerst", "Later", "Al klaar"}));
        EXPECT_EQ(Column(*w.QActies, "GereedStr"), (QStringList{"---", "---", "Ja"}));
        EXPECT_EQ(Column(*w.QActies, "longname"), (QStringList{"Els Bakker", "Jan de Vries", "Jan de Vries"}));
        w.ActAdd->trigger();  // cancelled below
        // Four is the seeded number, the other owner's row included, so the cancelled editor has
        // left nothing in the table.
        EXPECT_EQ(Count("acties"), 4);
        w.ActAdd->trigger();  // accepted below
        EXPECT_EQ(w.QActies->FieldByName("Omschrijving").AsString(), "Offerte nasturen");
        // The new action is dated today, which puts it after "Later" of 2025-03-30 among the open
        // ones and before the finished one.
        EXPECT_EQ(Column(*w.QActies, "Omschrijving"), (QStringList{"Eerst", "Later", "Offerte nasturen", "Al klaar"}));
        drive::Click(w.BSluiten);
    });
    // The editor scripts are used in the order they are queued: the first trigger above meets this
    // cancelling one, the second meets the accepting one below.
    driver.ExpectForm<TFEditActies>([](TFEditActies& e) {
        drive::Type(e.EOmschrijving, "Niet bewaren");
        drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditActies>([](TFEditActies& e) {
        // The date editor gets the focus but no input; the count after the window has closed still
        // wants today's date in Datum.
        e.EDatum->setFocus();
        drive::Type(e.EOmschrijving, "Offerte nasturen");
        e.CBGereed->setChecked(false);
        drive::Click(e.BOK);
    });
    window.Start(81, 0);
    EXPECT_EQ(Count("acties", "Omschrijving='Niet bewaren'"), 0);
    EXPECT_EQ(Count("acties", "Omschrijving='Offerte nasturen' and ActieType=0 and Source_Id=81 and Medw_Id=7 and "
                              "Datum=curdate() and Gereed=0"),
              1);
    EXPECT_FALSE(window.QActies->Active());

    // Deleting from an empty list asks nothing.
    db::Query empty(&FData->DBConnection);
    // Source 999 owns no actions, so the query is open but has no current row.
    FData->SetSQL(empty, TFActies::ListSql(), {{"Source", 999}, {"Type", 0}});
    EXPECT_FALSE(relations::Ensure(FEditActies).Delete(empty));
}

class RelationPagesTest : public RelationsTest {
protected:
    void SetUp() override {
        RelationsTest::SetUp();
        // A skip or a fatal failure only returns from the base SetUp, so without this check the
        // inserts would run with no database behind them.
        if (IsSkipped() || HasFatalFailure()) return;
        // Wg_Id holds keys of both tables and TrajectType tells them apart: 901 belongs to
        // employer 92, while 902 and 903 belong to commissioner 93.
        CustomerExec("insert into werkgevers (Ident, Naam, Active) values (91, 'Drukkerij', 1), (92, 'Zagerij', 1);"
                     "insert into opdrachtgevers (Ident, Naam, DebNr, Active) values (91, 'Gemeente Assen', 1, 1),"
                     " (93, 'Gemeente Emmen', 2, 1);"
                     "insert into wgtraject (Ident, Wg_Id, TrajectType, Datum, Oms) values (901, 92, 0, '2025-02-01',"
                     " 'Werkplekken'), (902, 93, 1, '2025-03-01', 'Dagbesteding'), (903, 93, 1, '2025-03-31', 'Inkoop')");
    }
};

TEST_F(RelationPagesTest, OnlyTheFrameOfTheSelectedInnerTabHasItsListsOpen) {
    TFrWgPage wg;
    TFrOpdrPage opdr;
    wg.resize(900, 600);
    opdr.resize(900, 600);
    wg.Init();
    opdr.Init();
    EXPECT_TRUE(wg.PContent->isHidden());

    // One step of the walk: what to do, which of the two inner queries must be open afterwards,
    // and which tab must be in front.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool listOpen, trajectOpen;
        QWidget* (*tab)(TFrRelatiePage&);
    };
    auto list = [](TFrRelatiePage& p) { return p.TabLijst; };
    auto traject = [](TFrRelatiePage& p) { return p.TabTrajecten; };
    const Step wgSteps[] = {
        {"entering", [&] { wg.Activate(true); }, true, false, list},
        {"the user opens the trajectories", [&] { wg.PageControl1->SetCurrentPage(wg.TabTrajecten); }, false, true,
         traject},
        {"leaving the page", [&] { wg.Activate(false); }, false, false, traject},
        {"entering again shows the list first", [&] { wg.Activate(true); }, true, false, list},
        {"navigating to an employer", [&] { wg.GotoWg(92); }, true, false, list},
        {"navigating to a trajectory", [&] { wg.GotoWgTraject(92, 901); }, false, true, traject},
    };
    // The order of the steps matters: leaving keeps the trajectories tab in front with both
    // queries closed, and only because of that does entering again prove the return to the list.
    for (const Step& s : wgSteps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(wg.FrWerkgevers1->QWerkg->Active(), s.listOpen);
        EXPECT_EQ(wg.FrWgTraject1->QRel->Active(), s.trajectOpen);
        EXPECT_EQ(wg.PageControl1->CurrentPage(), s.tab(wg));
    }
    EXPECT_EQ(wg.FrWgTraject1->QTraject->FieldByName("Ident").AsInteger(), 901);
    wg.GotoWg(92);
    EXPECT_EQ(wg.FrWerkgevers1->QWerkg->FieldByName("Naam").AsString(), "Zagerij");

    // A commissioner's trajectory while the list shows: both keys land, the list closes.
    opdr.Activate(true);
    // Without an open list at this point, the check that navigation closes it would prove nothing.
    ASSERT_TRUE(opdr.FrOpdrachtgevers1->QOpdr->Active());
    opdr.GotoOpdrTraject(93, 903);
    EXPECT_FALSE(opdr.FrOpdrachtgevers1->QOpdr->Active());
    EXPECT_TRUE(opdr.FrOpdrTraject1->QRel->Active());
    EXPECT_EQ(opdr.FrOpdrTraject1->QRel->FieldByName("Ident").AsInteger(), 93);
    EXPECT_EQ(opdr.FrOpdrTraject1->QTraject->FieldByName("Ident").AsInteger(), 903);
    // 903 is the newer of the two and is listed first, so landing on 902 shows that the key is
    // really looked up.
    opdr.GotoOpdrTraject(93, 902);
    EXPECT_EQ(opdr.FrOpdrTraject1->QTraject->FieldByName("Ident").AsInteger(), 902);
    opdr.Activate(false);
    EXPECT_FALSE(opdr.FrOpdrTraject1->QRel->Active());
}

}  // namespace
