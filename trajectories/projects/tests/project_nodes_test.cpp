// The launcher's project group: the logbook of a project picked among the region's current
// projects, run with "Weergeven" and read through the preview's text dump; a cancelled region or
// project pick starts nothing and says nothing.
#include "trajectories/projects/project_nodes.h"
#include "trajectories/projects/tests/projects_fixture.h"

#include "core/procs/select_regio.h"
#include "core/ui/sel_dates.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "reports/launcher/tests/launcher_test_util.h"
#include "trajectories/select_project.h"

#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace projecttest;

class ProjectNodesTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The node registry is global; emptied first, it holds just the project group for this
        // window.
        launcher::ClearNodes();
        RegisterProjectReportNodes([](QString& naam) { return SelectProject().SelectAll(naam); });
        window = std::make_unique<TFOverzichten>();
        window->Init();
    }
    void TearDown() override {
        // The window goes while the nodes and FObj_Regio still exist; the base TearDown deletes
        // the latter. This also runs after a SetUp that stopped early, when the window is still
        // null.
        window.reset();
        launcher::ClearNodes();
        ProjectTest::TearDown();
    }
    ui::ModalDriver driver;
    std::unique_ptr<TFOverzichten> window;
};

TEST_F(ProjectNodesTest, TheLogbookIsOfTheProjectPickedAndACancelledPickStartsNothing) {
    const int alfa = Project("Alfa", today.addDays(-60), today.addDays(60), 1);
    const int beta = Project("Beta", today.addDays(-60), today.addDays(60), 1);
    const QDate van = today.addDays(-30);
    // Both projects lie in Noord with hours on the same day, so nothing but the pick can keep Beta
    // out. 47 minutes are 47 / 60 = 0.783 hours, shown as 0,78; the name of Lies would betray
    // Beta's 133 minutes.
    Hours(alfa, 501, today.addDays(-10), 47);
    Hours(beta, 502, today.addDays(-10), 133);
    // With one region chosen the region question is not asked and the project list comes at once.
    FObj_Regio->SetIndex(1);  // Noord
    for (const int tag : {3, 4}) {
        SCOPED_TRACE(tag);
        // Set up before the node runs, because the list opens modally inside RunNode.
        driver.ExpectForm<TFSelectProject>([alfa](TFSelectProject& p) {
            ASSERT_TRUE(p.Q->Locate("Ident", alfa));
            p.BOK->click();
        });
        const QString dump = launchertest::RunNode(driver, *window, 9, tag, [this, van](TFOverzichten& f) {
            EXPECT_FALSE(f.pDatumVanTot->isHidden());
            EXPECT_TRUE(f.PClientFilter->isHidden());
            f.FrSelDates1->SetDate(van, today);
        });
        EXPECT_TRUE(dump.contains("Project-Alfa")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Periode: " + van.toString("dd-MM-yyyy") + " t/m " + today.toString("dd-MM-yyyy"))) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Client Klant, Kees totaal aantal uren: | 0,78")) << dump.toStdString();
        EXPECT_FALSE(dump.contains("Vries, de, Lies")) << dump.toStdString();
    }
    // The project list cancelled; with every region selected, the region question cancelled.
    for (const int regio : {1, 0}) {
        SCOPED_TRACE(regio);
        FObj_Regio->SetIndex(regio);
        // Index 0 stands for every accessible region, so the region question comes first and its
        // cancel must also keep the project list from opening.
        if (regio == 0) driver.Expect([](ui::Form& f) { f.reject(); });
        else driver.ExpectForm<TFSelectProject>([](TFSelectProject& p) { p.BNOK->click(); });
        // Exactly one more form may be shown: a message or a second question after the cancel
        // would raise the count further.
        const int shown = driver.Shown();
        launchertest::RunNode(driver, *window, 9, 0, {}, false);
        EXPECT_EQ(driver.Shown(), shown + 1) << "nothing after the pick, no message";
    }
}

}  // namespace
