// Tests of the service picker: the choices offered, the markers of services a client has or had,
// the filter, the project of product 4 and a cancel that changes nothing.
#include "clients/lists/tests/lists_fixture.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QRadioButton>

namespace {

using namespace liststest;
namespace drive = ui::drive;

// Each test queues its handler with ExpectForm before it calls the picker, because the handler
// runs while that call is still open; results are checked after it returns.
class SelDienstTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        // A fatal failure or skip in the base SetUp only leaves that function, so it is tested
        // again here; going on would use FObj_Regio before it exists.
        if (HasFatalFailure() || IsSkipped()) return;
        Login(Eva);
        // ListsTest::TearDown deletes this global and sets it to null.
        FSelDienst = new TFSelDienst;
    }
    // The captions of the visible choices, and the checked one.
    static QStringList Shown(TFSelDienst& d, int* checked = nullptr) {
        QStringList c;
        for (size_t i = 0; i < TFSelDienst::kOrder.size(); ++i) {
            if (d.RB[i]->isHidden()) continue;
            c << d.RB[i]->text();
            // RB and kOrder run in parallel, so the button's index gives its product number. With
            // no visible choice checked, *checked keeps its old value.
            if (checked && d.RB[i]->isChecked()) *checked = TFSelDienst::kOrder[i];
        }
        return c;
    }
    ui::ModalDriver driver;
};

TEST_F(SelDienstTest, OffersTheServicesWithMarkersOfTheClient) {
    // The -1 start values show that the accepted call really wrote 99 and 0.
    int product = -1, project = -1, checked = -1;
    QStringList captions;
    driver.ExpectForm<TFSelDienst>([&](TFSelDienst& d) {
        captions = Shown(d, &checked);
        EXPECT_EQ(d.windowTitle(), "Selecteer een dienst");
        drive::Click(d.BOK);
    });
    ASSERT_TRUE(FSelDienst->Select(product, project, 0, QString()));
    EXPECT_EQ(captions.size(), 9);
    EXPECT_EQ(checked, 99);
    EXPECT_FALSE(captions.join("").contains("aanwezig")) << "no client, no markers";
    EXPECT_EQ(product, 99);
    EXPECT_EQ(project, 0);

    // 201 has OZL; an old OMD row without the flag.
    CustomerExec("insert into omd (Client_Id, Status) values (201, 4);");
    driver.ExpectForm<TFSelDienst>([&](TFSelDienst& d) {
        captions = Shown(d);
        drive::Click(d.BNOK);
    });
    product = 7;
    project = 5;
    EXPECT_FALSE(FSelDienst->Select(product, project, 201, "Dienst"));
    // Client 201 has pZin set, which gives kHas for product 0. Its omd row without pOMD gives kHad
    // for product 6, and product 1, with neither, keeps its plain caption.
    EXPECT_EQ(captions.value(1), TFCvsComProc::ProductToStr(0) + TFSelDienst::kHas);
    EXPECT_EQ(captions.value(2), TFCvsComProc::ProductToStr(6) + TFSelDienst::kHad);
    EXPECT_EQ(captions.value(3), TFCvsComProc::ProductToStr(1));
    EXPECT_EQ(product, 7) << "a cancel leaves the values";
    EXPECT_EQ(project, 5);

    driver.ExpectForm<TFSelDienst>([&](TFSelDienst& d) {
        captions = Shown(d, &checked);
        drive::Click(d.BOK);
    });
    // Only the two filtered products are offered, and OK without a choice returns the first one
    // shown, 6.
    ASSERT_TRUE(FSelDienst->SelectFilter(product, project, 0, {6, 2}, QString()));
    EXPECT_EQ(captions, QStringList({TFCvsComProc::ProductToStr(6), TFCvsComProc::ProductToStr(2)}));
    EXPECT_EQ(product, 6);
}

TEST_F(SelDienstTest, ProjectsOfTheClientOrThoseNotEnded) {
    int product = 0, project = 0;
    QList<int> listed;
    // The handler runs after pickProject has returned, so accept is captured by value; listed
    // outlives it and is taken by reference.
    auto pickProject = [&](bool accept) {
        driver.ExpectForm<TFSelDienst>([&, accept](TFSelDienst& d) {
            d.Choose(4);
            EXPECT_FALSE(d.PProjects->isHidden());
            listed = Rows(*d.QProjects, "Ident");
            // Rows leaves the dataset at its end, so the cursor goes back to the first project
            // before the click.
            d.QProjects->First();
            drive::Click(accept ? d.BOK : d.BNOK);
        });
    };
    pickProject(true);
    ASSERT_TRUE(FSelDienst->Select(product, project, 207, QString()));
    // Client 207 takes part in 402 only, yet 403 is listed too; 401 ended in 2020 and is left out.
    EXPECT_EQ(listed, QList<int>({402, 403})) << "the projects that have not ended, by begin";
    EXPECT_EQ(product, 4);
    EXPECT_EQ(project, 402);
    pickProject(true);
    ASSERT_TRUE(FSelDienst->SelectAll(product, project, 206, QString()));
    EXPECT_EQ(listed, QList<int>({401})) << "the client's own projects";
    EXPECT_EQ(project, 401);
    // No project to choose: product 4 with project 0.
    pickProject(true);
    // Client 208 takes part in no project. Since project still holds 401 from the previous pick,
    // the 0 below proves it was overwritten.
    ASSERT_TRUE(FSelDienst->SelectAll(product, project, 208, QString()));
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(product, 4);
    EXPECT_EQ(project, 0);
}

// A project without an end (the empty date) shows "---" in the projects list, a real date as it is.
TEST_F(SelDienstTest, AProjectWithoutAnEndShowsDashes) {
    CustomerExec("update ppt set BeginDatum = '2020-02-29', EindDatum = '2000-01-01' where Ident = 401");
    int product = 0, project = 0;
    QStringList cells;
    driver.ExpectForm<TFSelDienst>([&](TFSelDienst& d) {
        d.Choose(4);
        ui::DBGrid& grid = *d.DBGrid1;
        for (int row = 0; row < grid.Model()->rowCount(); ++row)
            cells << grid.CellText(row, grid.ColumnOfField("BeginDatum")) + "|" +
                         grid.CellText(row, grid.ColumnOfField("EindDatum"));
        drive::Click(d.BNOK);
    });
    // SelectAll is used because client 206 takes part in 401; the cancel makes it return false,
    // and only the cell texts matter here.
    EXPECT_FALSE(FSelDienst->SelectAll(product, project, 206, QString()));
    EXPECT_EQ(cells, QStringList({"29-02-2020|---"}));
}

}  // namespace
