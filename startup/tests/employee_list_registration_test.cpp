// Tests of the employee list's items that other subsystems host, on MariaDB, offscreen: the HR
// menu's "Medewerker historie" opens the employee's history, and the employee page's tab
// "Logboek" (right 10) shows the confidential log of that employee only.
#include "startup/employee_list_registration.h"

#include "clients/dossier_parts/show_hist.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "hr/fr_medewerkers.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/relations/logboek_act.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace regiontest;

// Runs the employee frame against seeded log and history rows and checks what two hooked-in items
// show for one selected employee. SetUp fills the tables and registers the hooks; each test then
// calls Open, which logs in, sets the rights and builds the frame, before it moves the frame's own
// query to Bram. The seed holds rows of another employee and of another log type, so a missing
// filter shows up as an extra line. Frame, history form and region object are shared through the
// fixture or globals, and TearDown clears them for the next test.
class EmployeeListHooksTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        FSettings->FirstInit(Host());
        FObj_Regio = new TFObj_Regio;
        // Of the three log rows only the first has both LogType 2 and Source_Id 6. The second
        // differs in employee, the third in type, so each filter is tested apart.
        CustomerExec("delete from actlog; delete from medwhistory;"
                     "insert into actlog (LogType, Source_Id, Medw_Id, Datum, Omschrijving) values"
                     " (2, 6, 9, '2026-03-29', 'Gesprek over verzuim'), (2, 7, 9, '2026-03-29', 'Over Cees'),"
                     " (0, 6, 9, '2026-03-29', 'Werkgever zes');"
                     "insert into medwhistory (Mw_Id, Medw_Id, Datum, Omschrijving) values"
                     " (6, 9, '2026-10-25', 'Naar team Noord'), (7, 9, '2026-10-25', 'Over Cees')");
        RegisterEmployeeListHooks();
    }
    void TearDown() override {
        // The frame goes first, while the globals it was built with still exist. The static hook
        // is cleared too, or it would stay set for later tests.
        frame.reset();
        delete FShowHist;
        FShowHist = nullptr;
        TFrMedewerkers::MedwHistorie = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    // Eva (all regions) with these rights besides her role's.
    void Open(const QString& rights) {
        LoginAs(Eva);
        // Starting from "select 0" keeps the SQL valid for an empty list. "8,10" becomes "select 0
        // as Rechten_Id union select 8 union select 10".
        QString sql = "select 0 as Rechten_Id";
        for (const QString& r : rights.split(',', Qt::SkipEmptyParts)) sql += " union select " + r;
        FData->SetSQL(*FUser->QRolRecht, sql);
        FObj_Regio->Reset();
        FObj_Regio->Init();
        // On a second Open in one test the new frame is built before the assignment destroys the
        // old one, so both exist for a moment.
        frame = std::make_unique<TFrMedewerkers>();
        frame->Init();
        frame->Activate(true);
    }
    QWidget* LogTab() const { return frame->pcMedwTabs->findChild<QWidget*>("TabLogboek"); }
    std::unique_ptr<TFrMedewerkers> frame;
};

TEST_F(EmployeeListHooksTest, TheLogTabNeedsRight10AndShowsOnlyThisEmployeesConfidentialLog) {
    // The tab must exist in both rounds; only its visibility depends on right 10.
    for (const char* rights : {"8", "8,10"}) {
        SCOPED_TRACE(rights);
        const bool r10 = QString(rights).contains("10");
        Open(rights);
        QWidget* tab = LogTab();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(frame->pcMedwTabs->PageVisible(tab), r10);
        EXPECT_EQ(frame->pcMedwTabs->tabText(frame->pcMedwTabs->IndexOf(tab)), "Logboek");
        EXPECT_EQ(frame->pcMedwTabs->IndexOf(tab), frame->pcMedwTabs->count() - 1) << "the last tab";
        auto* caption = tab->findChild<QLabel*>("LLogboekCaption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), " Logboek (vertrouwelijk)");
        if (r10) {
            // OpenMedw works on the current row, so the cursor must be on Bram first.
            ASSERT_TRUE(frame->QMedw->Locate("Ident", Bram));
            frame->OpenMedw();
            frame->pcMedwTabs->SetCurrentPage(tab);
            auto* log = tab->findChild<TFrLogboek_Act*>();
            ASSERT_NE(log, nullptr);
            EXPECT_EQ(log->LogType, 2);
            EXPECT_EQ(log->SourceId, Bram);
            QStringList lines;
            for (log->QLog->First(); !log->QLog->Eof(); log->QLog->Next()) lines << log->QLog->FieldByName("Omschrijving").AsString();
            EXPECT_EQ(lines, QStringList{"Gesprek over verzuim"});
            frame->BackToList();
            EXPECT_FALSE(log->QLog->Active()) << "leaving the tab closes the log";
        }
        frame->Activate(false);
    }
}

TEST_F(EmployeeListHooksTest, MedewerkerHistorieOpensTheHistoryOfTheCurrentEmployee) {
    Open("8");
    auto* item = frame->MenuHR->findChild<QAction*>("MIHistorie");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Medewerker historie");
    ASSERT_TRUE(frame->QMedw->Locate("Ident", Bram));
    // The signal is emitted by hand to open the menu as a right click would; the item's state is
    // read while the menu is up.
    emit frame->DBGrid1->customContextMenuRequested({5, 5});
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    frame->MenuHR->hide();
    QStringList lines;
    ui::ModalDriver driver;
    // The handler must be queued before the trigger, which returns only once the form is closed.
    // The lines are copied out here because the query belongs to the form.
    driver.ExpectForm<TFShowHist>([&](TFShowHist& h) {
        for (h.QHist->First(); !h.QHist->Eof(); h.QHist->Next()) lines << h.QHist->FieldByName("Omschrijving").AsString();
        h.close();
    });
    item->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(lines, QStringList{"Naar team Noord"});
}

}  // namespace
