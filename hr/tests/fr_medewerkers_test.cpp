// Tests of the employees tab's list menu on MariaDB: another employee's hours calendar opens
// read-only from the list, for HR users only.
#include "hr/fr_medewerkers.h"

#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// The hooks of TFrMedewerkers are static, so they outlive the frame and the test that set them.
// The tests only replace hooks, rights and the list's query; no employee or rights table is
// written.
class MedewerkersMenuTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure here or in Connect ends SetUp; gtest then skips the test body but still
        // runs TearDown.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        // The lambdas in these hooks capture locals of the test body by reference. Those locals
        // are gone by now, so a hook left set would write to dead memory when a later test
        // triggers it.
        TFrMedewerkers::HoursCalendar = nullptr;
        TFrMedewerkers::InUseDecl = nullptr;
        TFrMedewerkers::KmDeclaraties = nullptr;
        TFrMedewerkers::OnkostenDeclaraties = nullptr;
        TFrMedewerkers::MedwOverzichten = nullptr;
        TFrMedewerkers::HROverzichten = nullptr;
        TFrMedewerkers::EigenOverzichten = nullptr;
        CoreDbTest::TearDown();
    }
    // Writing (40) and, for HR, organisation management (8).
    static void Grant(bool hr) {
        // The user's rights query is pointed at literal rows, one Rechten_Id per right, so a test
        // can change rights between two clicks without logging in again.
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, hr ? "select 40 as Rechten_Id union select 8" : "select 40 as Rechten_Id");
    }
};

TEST_F(MedewerkersMenuTest, TheListOpensTheRowsHoursCalendarForHrUsersOnly) {
    QList<int> opened;
    TFrMedewerkers::HoursCalendar = [&](int MwId) { opened << MwId; };
    TFrMedewerkers f;
    EXPECT_EQ(f.MIUrenReg->text(), "Medewerker urenregistratie");
    // The list gets two literal rows and the cursor goes to the second. Had the menu passed the
    // first row instead of the current one, the hook would have received 12 and not 14.
    f.QMedw->SetConnection(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(*f.QMedw, "select 12 as Ident union select 14 order by Ident"));
    ASSERT_TRUE(f.QMedw->Locate("Ident", 14));
    // The menu is not opened between the two grants, so the rights must be looked up when the
    // action fires and not be remembered from an earlier popup.
    Grant(false);
    f.MIUrenReg->trigger();
    EXPECT_TRUE(opened.isEmpty());
    Grant(true);
    f.MIUrenReg->trigger();
    // One entry, from the second trigger only: the refused click left nothing behind.
    EXPECT_EQ(opened, QList<int>{14});
}

TEST_F(MedewerkersMenuTest, TheClaimWindowsAreOfferedWhileClaimsAreInUseToUsersWithRight60) {
    bool inUse = false;
    QStringList opened;
    // The hook reads the local by reference, so it is set once and still answers differently for
    // each case of the loop.
    TFrMedewerkers::InUseDecl = [&] { return inUse; };
    TFrMedewerkers::KmDeclaraties = [&] { opened << "km"; };
    TFrMedewerkers::OnkostenDeclaraties = [&] { opened << "kosten"; };
    TFrMedewerkers f;
    EXPECT_EQ(f.MIKMDecl->text(), "KM-declaraties");
    EXPECT_EQ(f.MIOnkostenDecl->text(), "Onkosten declaraties");
    f.QMedw->SetConnection(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(*f.QMedw, "select 12 as Ident, 'Nee' as strLogin"));
    struct Case {
        bool inUse, right60, shown;
    };
    // Each of the first two cases withdraws one condition and keeps the other, which shows that
    // neither is enough alone; the third has both.
    const Case cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inUse << c.right60);
        inUse = c.inUse;
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        // Rights 40 and 8 stay in both variants, so right 60 is the only difference and the HR
        // menu is the one that opens each time.
        FData->SetSQL(*FUser->QRolRecht, c.right60 ? "select 40 as Rechten_Id union select 8 union select 60"
                                                   : "select 40 as Rechten_Id union select 8");
        // Emitting the grid's signal stands in for a right click: its handler sets the visibility
        // of the actions before the menu shows. The position only has to be a valid point.
        emit f.DBGrid1->customContextMenuRequested(QPoint(1, 1));
        EXPECT_EQ(f.MIKMDecl->isVisible(), c.shown);
        EXPECT_EQ(f.MIOnkostenDecl->isVisible(), c.shown);
        EXPECT_EQ(f.SepDecl->isVisible(), c.shown);
        f.MenuHR->hide();
    }
    // The loop ended on the case with claims in use and right 60, so both actions are offered when
    // they are triggered here.
    f.MIKMDecl->trigger();
    f.MIOnkostenDecl->trigger();
    EXPECT_EQ(opened, (QStringList{"km", "kosten"}));
}

TEST_F(MedewerkersMenuTest, TheReportChoosersAreOfferedAsTheyExistAndTheOwnReportsWithRight48) {
    QStringList opened;
    TFrMedewerkers f;
    f.QMedw->SetConnection(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(*f.QMedw, "select 12 as Ident, 'Nee' as strLogin union select 14, 'Nee' order by Ident"));
    ASSERT_TRUE(f.QMedw->Locate("Ident", 14));
    // The first three flags are the situation, the last three what must be visible. eigenHR is
    // looked at only for HR users and eigenMw only for the others.
    struct Case {
        const char* what;
        bool hooks, hr, right48;
        bool choosers, eigenHR, eigenMw;
    };
    // The first case has HR and right 48 and still shows nothing, because without hooks there is
    // nothing to open. The third keeps the two choosers and loses only the own reports.
    const Case cases[] = {
        {"no choosers set", false, true, true, false, false, false},
        {"HR user with right 48", true, true, true, true, true, false},
        {"HR user without right 48", true, true, false, true, false, false},
        {"employee with right 48", true, false, true, false, false, true},
        {"employee without right 48", true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hooks are set or cleared in each pass, as they are static and would otherwise carry
        // over from the case before.
        if (c.hooks) {
            TFrMedewerkers::MedwOverzichten = [&](int MwId) { opened << QString("medw %1").arg(MwId); };
            TFrMedewerkers::HROverzichten = [&](int MwId) { opened << QString("hr %1").arg(MwId); };
            TFrMedewerkers::EigenOverzichten = [&](int MwId) { opened << QString("eigen %1").arg(MwId); };
        } else {
            TFrMedewerkers::MedwOverzichten = TFrMedewerkers::HROverzichten = TFrMedewerkers::EigenOverzichten = nullptr;
        }
        QString rights = "select 40 as Rechten_Id";
        if (c.hr) rights += " union select 8";
        if (c.right48) rights += " union select 48";
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, rights);
        emit f.DBGrid1->customContextMenuRequested(QPoint(1, 1));
        // An HR user and an ordinary employee get different menus with their own action for the
        // own reports, so only the actions of the menu that applies are compared.
        if (c.hr) {
            EXPECT_EQ(f.MIMedwOverzichten->isVisible(), c.choosers);
            EXPECT_EQ(f.MIHROverzichten->isVisible(), c.choosers);
            EXPECT_EQ(f.MIEigenOverzichten->isVisible(), c.eigenHR);
            // The separator belongs to the group as a whole: it shows as soon as one of its
            // actions does. For the HR user without right 48 that is true || false, so it stays.
            EXPECT_EQ(f.SepOverzichten->isVisible(), c.choosers || c.eigenHR);
        } else {
            EXPECT_EQ(f.MIEigenMw->isVisible(), c.eigenMw);
            EXPECT_EQ(f.SepEigenMw->isVisible(), c.eigenMw);
        }
        // Which of the two opened depends on the rights of the case, so both are closed before the
        // next popup.
        f.MenuHR->hide();
        f.MenuMw->hide();
    }
    EXPECT_EQ(f.MIMedwOverzichten->text(), "Medewerkers overzichten");
    EXPECT_EQ(f.MIHROverzichten->text(), "HR overzichten");
    EXPECT_EQ(f.MIEigenMw->text(), "Eigen medewerker overzichten");
    // The choosers get the row's employee; the own reports the logged-in user, whatever the row.
    f.MIMedwOverzichten->trigger();
    f.MIHROverzichten->trigger();
    f.MIEigenMw->trigger();
    EXPECT_EQ(opened, (QStringList{"medw 14", "hr 14", QString("eigen %1").arg(FUser->Ident())}));
}

}  // namespace
