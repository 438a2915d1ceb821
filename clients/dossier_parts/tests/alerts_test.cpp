// Tests of the alerts frame and window: which alerts a source lists, and marking them done or open.
#include "clients/dossier_parts/alerts.h"
#include "clients/dossier_parts/tests/dossier_parts_fixture.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Each test starts with an empty alerts table and a window of its own. Add fills the table, the
// frame is started for a product and a source, and the result is read in two places: Rows gives
// the grid as it is displayed, AlertOf gives the state as it is stored. Checking both shows
// whether a change reached the database and the screen.
class AlertsTest : public dossiertest::DossierPartsTest {
protected:
    void SetUp() override {
        DossierPartsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the statements below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("delete from alerts;");
        window_ = std::make_unique<TFAlerts>();
    }
    void TearDown() override {
        // The window goes first, while everything the base fixture set up still exists.
        window_.reset();
        DossierPartsTest::TearDown();
    }
    // The value of open goes into the Alert column: 1 for an open alert, 0 for a done one. The
    // text is placed between quotes as it stands, so it must not contain a single quote itself.
    void Add(int source, int product, int open, const QString& created, const QString& text) {
        CustomerExec(QString("insert into alerts (Source_Id, Product, Alert, Created, AlertMess) values "
                             "(%1, %2, %3, '%4', '%5')")
                         .arg(source)
                         .arg(product)
                         .arg(open)
                         .arg(created, text));
    }
    // The listed rows as "Status|Dienst|Datum|Melding".
    QStringList Rows(TFrAlerts& f) const {
        QStringList rows;
        for (int r = 0; r < f.Grid->Model()->rowCount(); ++r)
            rows << QStringList{f.Grid->CellText(r, 0), f.Grid->CellText(r, 1), f.Grid->CellText(r, 2),
                                f.Grid->CellText(r, 3)}
                        .join('|');
        return rows;
    }
    int AlertOf(const QString& text) const {
        // The message text serves as the key, so each text may occur once per test.
        return CustomerValue("select Alert from alerts where AlertMess = '" + text + "'").toInt();
    }
    std::unique_ptr<TFAlerts> window_;
};

TEST_F(AlertsTest, ListsTheSourceInItsServiceAndAllClientServicesWithoutProjects) {
    // The later alert is inserted first, so the expected order can only come from sorting on the
    // creation date. The project row shares number 5 with the client, and the last row shares the
    // service but not the source.
    Add(5, 0, 1, "2024-03-02", "ozl later");
    Add(5, 6, 0, "2024-03-01", "omd eerder");
    Add(5, 4, 1, "2024-02-01", "project met hetzelfde nummer");
    Add(6, 0, 1, "2024-01-01", "andere client");
    struct Case {
        const char* what;
        int product;
        QStringList rows;
    };
    const Case cases[] = {
        {"one service", 0, {"Open|OZL|02-03-2024|ozl later"}},
        {"all client services, by creation date, no project alert", 100,
         {"Gereed|OMD|01-03-2024|omd eerder", "Open|OZL|02-03-2024|ozl later"}},
        {"the project service", 4, {"Open|Project|01-02-2024|project met hetzelfde nummer"}},
        {"a service without alerts", 3, {}},
    };
    TFrAlerts& f = *window_->FrAlerts;
    f.Init(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One frame serves all cases, so this also checks that a new Start after Stop keeps no
        // rows of the previous case.
        f.Start(c.product, 5, nullptr);
        EXPECT_EQ(Rows(f), c.rows);
        f.Stop();
    }
}

TEST_F(AlertsTest, ShowsTheFirst255CharactersAndColoursTheStatus) {
    const QString longText = QString(300, 'x');
    Add(5, 0, 1, "2024-03-02", longText);
    Add(5, 0, 0, "2024-03-03", "klaar");
    TFrAlerts& f = *window_->FrAlerts;
    f.Init(false);
    f.Start(0, 5, nullptr);
    EXPECT_EQ(f.Grid->CellText(0, 3), QString(255, 'x'));
    // The open alert has the earlier date and is therefore row 0; the done one is row 1.
    EXPECT_EQ(f.Grid->Model()->StyleOf(0, 0).background, QColor(235, 203, 20));
    EXPECT_EQ(f.Grid->Model()->StyleOf(1, 0).background, QColor(0, 128, 0));
    EXPECT_EQ(f.Grid->Model()->StyleOf(1, 0).foreground, QColor(Qt::white));
    EXPECT_TRUE(f.Alert);
}

TEST_F(AlertsTest, ChangingWhetherAnyAlertIsOpenCallsTheCallbackOnce) {
    Add(5, 0, 1, "2024-03-01", "open");
    Add(5, 0, 0, "2024-03-02", "gereed");
    Add(5, 4, 1, "2024-03-03", "project");
    int calls = 0;
    // Product 100 takes in both rows of service 0 but not the project row with the same number,
    // hence two rows below.
    window_->ShowAlerts(100, 5, "Signaleringen Client: Jansen", [&] { ++calls; });
    TFrAlerts& f = *window_->FrAlerts;
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->windowTitle(), "Signaleringen Client: Jansen");
    ASSERT_EQ(Rows(f).size(), 2);

    // The last open alert done: the source has no open alert any more.
    drive::ClickCell(f.Grid, 0, 0);
    // Clicking the status cell flips the stored value from 1 to 0. With no open alert left, the
    // Alert flag changes as well, and that change is what triggers the callback.
    EXPECT_EQ(AlertOf("open"), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(f.Alert);
    // Another done alert marked done again changes nothing that the caller shows.
    ASSERT_TRUE(f.QAlerts->Locate("Ident", CustomerValue("select Ident from alerts where AlertMess = 'gereed'")));
    f.ActGereed->trigger();
    EXPECT_EQ(calls, 1);
    // Re-opening one: open alerts again.
    f.ActOpen->trigger();
    // The source goes from no open alert to one, which is the second change of state.
    EXPECT_EQ(AlertOf("gereed"), 1);
    EXPECT_EQ(calls, 2);
    // The changed alert is still the current record after the update; the menu actions work on the
    // current record.
    EXPECT_EQ(f.QAlerts->FieldByName("AlertMess").AsString(), "gereed");
    // A second open alert keeps the state: no call.
    drive::ClickCell(f.Grid, 0, 0);
    EXPECT_EQ(AlertOf("open"), 1);
    EXPECT_EQ(calls, 2);
    // The project alert also has source number 5, so this guards against an update by source
    // alone.
    EXPECT_EQ(AlertOf("project"), 1);

    // The menu marks the state of the current alert.
    emit f.PopupMenu->aboutToShow();
    // The signal is emitted by hand because no menu pops up here. The click above made "open" the
    // current alert, and it is open again.
    EXPECT_TRUE(f.ActOpen->isChecked());
    EXPECT_FALSE(f.ActGereed->isChecked());

    drive::Click(window_->BClose);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(f.QAlerts->Active());
}

TEST_F(AlertsTest, AReadOnlyFrameChangesNothing) {
    Add(5, 0, 1, "2024-03-01", "open");
    int calls = 0;
    TFrAlerts f;
    f.Init(true);
    f.Start(0, 5, [&] { ++calls; });
    f.show();
    drive::ClickCell(f.Grid, 0, 0);
    // SetState is called directly as well, so the refusal must lie in the frame itself and not
    // just in the way it handles clicks.
    f.SetState(0);
    EXPECT_EQ(AlertOf("open"), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.Grid->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(AlertsTest, DeletingAClientKeepsTheProjectWithTheSameNumber) {
    // Deleting first lets the insert succeed when a client 41 is already there.
    CustomerExec("delete from clienten where Ident = 41; insert into clienten (Ident, AchterNaam) values (41, 'Weg')");
    Add(41, 0, 1, "2024-03-01", "client");
    // Source_Id holds client and project numbers alike, and product 4 marks the projects. Deleting
    // by number alone would take the alerts of project 41 along with those of client 41.
    Add(41, 4, 1, "2024-03-01", "project");
    ASSERT_TRUE(FData->DeleteClient(41));
    EXPECT_EQ(Count("alerts", "Source_Id = 41 and Product = 4"), 1);
    EXPECT_EQ(Count("alerts", "Source_Id = 41 and Product <> 4"), 0);
}

}  // namespace
