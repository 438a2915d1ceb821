// The whole program: a manager opens "Management dashbord" from the management menu, sees the
// running trajectories of this year, switches to the turnover tab and closes the window.
#include "app/tests/whole_program_fixture.h"

#include "platform/ui/bar_chart.h"
#include "reports/clients/dashboard.h"

#include <QComboBox>
#include <QTabWidget>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Checks the graphs against one trajectory that the fixture plants in the current year, so the
// expected figures hold whatever year the test runs in. SetUp grants the management right and
// inserts the data before the program starts; the script then opens the window from the menu,
// switches the service and the tab, and closes it.
class WholeProgramDashboardTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        const int y = QDate::currentDate().year();
        // %1 is filled in at both places by the first arg, %2 by the year. "insert ignore"
        // tolerates a right that is already there.
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("insert ignore into rechten (Ident, Oms) values (%1, 'Management');"
                           "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                           "delete from algtraject; delete from clienten where Ident=7701;"
                           "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, Active) values (7701, 'Eva', 'Mulder', 1, 1);"
                           "insert into algtraject (Client_Id, BeginDate, EndDate, Deleted) values (7701, '%2-01-15', '%2-12-31', 0);")
                .arg(Recht::Management)
                .arg(y));
    }
};

TEST_F(WholeProgramDashboardTest, OpenTheDashboardFromTheManagementMenu) {
    ProgramDriver d;
    FirstStart(d);

    d.Do("open the management menu", [&d] {
        QTest::mouseClick(FMain->BManagement, Qt::LeftButton);
        QAction* item = FMain->ManagementMenu->findChild<QAction*>("Dashbord1");
        if (!item || !item->isVisible() || !ClickItem(FMain->ManagementMenu, item)) {
            d.Fail("\"Management dashbord\" not offered");
            FMain->ManagementMenu->hide();
        }
    });
    d.Step("the dashboard shows", [] { return FDashboard && FDashboard->isVisible(); }, [&d] {
        TFrGraph* f = FDashboard->FrTrajectGraph1;
        if (f->GraphDef().Title != "Aantal trajecten OZL: Alle trajecten Alle opdrachtgevers")
            d.Fail("unexpected title " + f->GraphDef().Title);
        // The general trajectory counts from February.
        const int general = f->Products.indexOf(7);
        // Setting the index alone does not run the box's close-up handling, so that is called
        // directly to redraw the graph.
        f->cbDienst->setCurrentIndex(general);
        f->cbDienstCloseUp();
        double months = 0;
        for (const auto& p : f->FrJaarGraph1->DBChart1->Series()[2].Points) months += p.second;
        // From 15 January to 31 December the trajectory covers eleven months begun on their first
        // day, February to December, each adding 1 to the sum.
        if (months != 11) d.Fail(QStringLiteral("general trajectory months %1, not 11").arg(months));
        // Changing the tab is what starts the turnover graph; its year shows whether that
        // happened.
        FDashboard->pcDashboard->setCurrentIndex(3);
        if (FDashboard->FrOmzetGraph1->GraphDef().Jaar != QDate::currentDate().year()) d.Fail("the turnover tab did not start");
        ProgramDriver::Click(*FDashboard, "BNOK");
    });
    d.Step("the dashboard closed", [] { return !FDashboard->isVisible(); }, [] { ProgramDriver::Click(*FMain, "BStop"); });

    RunScript(d);
}

}  // namespace
