// The launcher's declaration group on MariaDB, run with "Weergeven" and read through the preview's
// text dump: the product code turnover cumulative and per month over the same whole months, and
// the remaining budget of one client picked among the clients that take OZL or OMD (a client of
// both services among them); a cancelled pick starts nothing.
#include "declarations/reports/decl_group_nodes.h"

#include "clients/lists/select_client.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "reports/launcher/tests/launcher_test_util.h"

#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Fixture for the two launcher tests. SetUp fills the customer database and registers the nodes; a
// test then calls Run, which makes the window on first use and hands back the text dump of the
// preview. The driver stands in for the user in modal forms.
class DeclGroupNodesTest : public coretest::CoreDbTest {
protected:
    // The rows go in before Start and Connect, so the program finds them when it comes up. The
    // user, the nodes and the fixed date follow, since they need the objects that Start and
    // Connect leave behind.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Jansen takes OZL and OMD, Visser only OMD, Boer neither.
        CustomerExec(
            "delete from indhistory; delete from clienten; delete from ondersteuning; delete from weeklogboek;"
            " delete from medewerkers; delete from wmo; delete from wmoreg; delete from groep_regios;"
            " delete from regios; delete from product_tarief;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (4, 1);"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Woonplaats, GebDatum, Regio_Id, Active, pZin, pOMD) values"
            " (1, 'Jan', 'Jansen', 'Assen', '1980-05-01', 1, 1, 1, 1), (2, 'Piet', 'Boer', 'Emmen', '1980-05-01', 1, 1, 0, 0),"
            " (3, 'Ria', 'Visser', 'Assen', '1980-05-01', 1, 1, 0, 1);"
            "insert into medewerkers (Ident, Roepnaam, Naam, Gebruiker, Active) values (10, 'Els', 'Vries', 'els', 1);"
            "insert into ondersteuning (Ident, Product, Beschrijving, ReisTijdDeclareren, IndirecteTijdDecl) values (5, 0, 'Begeleiding', 1, 0);"
            "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) values (5, 9, '2025-01-01', 60, 1);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, O_Ident, ProdCode, Eh, Frequentie, Volume, BudgetUren,"
            " BeginDate, EndDate, twStatus, Volwassen) values (200, 1, 0, 7, 5, '07A01', 1, 2, 2.5, 2.5, '2026-01-01', '2026-12-31', 4, 1);"
            "insert into weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Week, DirecteUren, IndirecteUren,"
            " ReisUren, Gedeclareerd, ToDeclare, Declared) values (1, 1, 10, 0, 200, '2026-03-02', 10, 2, 1, 0.5, 0, 0, 0);"
            // a line of February and one of March, which ends on its last day
            "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Month, Status) values"
            " (101, 7, 1, 1, 2026, 3, 1, 2), (103, 7, 1, 1, 2026, 2, 1, 1);"
            "insert into wmoreg (Ident, WMO_Id, Client_Id, Ind_Id, ProdCode, Eenheid, ProdAantal, FactuurBedrag, Crediet, Error,"
            " BeginDate, EndDate) values (1001, 101, 1, 200, '07A01', 1, 4, 240, 0, 0, '2026-03-01', '2026-03-31'),"
            " (1007, 103, 1, 200, '07A01', 1, 1, 60, 0, 0, '2026-02-01', '2026-02-28');");
        // A fatal failure inside a helper returns from that helper alone. The wrapper makes SetUp
        // stop as well, so FSettings and FUser are not used after a failed start.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // Group 4 is the group that groep_regios ties to region 1, the region of the three clients
        // and both declarations.
        FUser->UserData.GroepId = 4;
        FCvsComProc = new TFCvsComProc;
        // The node registry outlives a test, so it is emptied first; the declaration nodes are
        // then the ones registered here.
        launcher::ClearNodes();
        RegisterDeclarationReportNodes();
        // Today is a static hook shared by every window. Pinning it to 30 April 2026 keeps the
        // launcher independent of the clock, and TearDown has to put the real date back for later
        // tests.
        TFOverzichten::Today = [] { return QDate(2026, 4, 30); };
    }
    // The window goes first, while the nodes and the global objects it may use still exist. The
    // globals are set to null after the delete because they outlive this fixture.
    void TearDown() override {
        window.reset();
        launcher::ClearNodes();
        TFOverzichten::Today = [] { return QDate::currentDate(); };
        // The loop runs over the addresses of the pointers, so the assignment clears the global
        // itself and not a copy. Deleting a null pointer does nothing, which covers a test that
        // opened no pick list.
        for (auto* p : {&FSelectClient}) {
            delete *p;
            *p = nullptr;
        }
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FObj_WMO;
        FObj_WMO = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }

    // Made on the first call, which comes from a test body through Run, thus after SetUp has
    // registered the nodes and pinned the date. Later runs in the same test get the same window,
    // with its earlier settings still in it.
    TFOverzichten& Window() {
        if (!window) {
            window = std::make_unique<TFOverzichten>();
            window->Init();
        }
        return *window;
    }
    // The tag chooses the node, and set receives the window to fill in the period before the run.
    // Pass false for preview when the run is expected to end without one, as after a cancelled
    // pick.
    QString Run(int tag, const std::function<void(TFOverzichten&)>& set, bool preview = true) {
        return launchertest::RunNode(driver, Window(), 4, tag, set, preview);
    }

    ui::ModalDriver driver;
    std::unique_ptr<TFOverzichten> window;
};

// The seed has 1 hour for 60 in February and 4 hours for 240 in March. Cumulative gives one line
// of 5 hours and 300; per month gives two blocks, each with its own 100 %.
TEST_F(DeclGroupNodesTest, TheProductCodeTurnoverRunsCumulativeOrPerMonthOverTheWholeMonths) {
    struct Case {
        bool perMaand;
        // Texts that would betray the other mode: a block ending on 28 February in the cumulative
        // run, or the sum of 5,00 in the run per month.
        QStringList present, absent;
    };
    const Case cases[] = {
        {false, {"Omzetoverzicht productcodes", "01-02-2026 t/m 31-03-2026", "07A01 | 5,00 | 60,00 | 300,00"}, {"t/m 28-02-2026"}},
        {true,
         {"01-02-2026 t/m 28-02-2026", "07A01 | 1,00 | 60,00 | 60,00 | 100,0 %", "01-03-2026 t/m 31-03-2026",
          "07A01 | 4,00 | 60,00 | 240,00 | 100,0 %"},
         {"t/m 31-03-2026 |", "5,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perMaand);
        const QString dump = Run(2, [&c](TFOverzichten& f) {
            // isHidden is asked rather than isVisible, because a widget in a window that is not on
            // screen counts as not visible even when nobody hid it.
            EXPECT_FALSE(f.pMaanden->isHidden());
            EXPECT_FALSE(f.PCum->isHidden());
            // Month first, then year. The second month counts up to its last day, which the March
            // line ending on the 31st puts to the test.
            f.FrSelMonthVan->SetPeriod2(2, 2026);
            f.FrSelMonthTot->SetPeriod2(3, 2026);
            (c.perMaand ? f.rbCum2PerMaand : f.rbCum2Cumulatief)->setChecked(true);
        });
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    }
}

TEST_F(DeclGroupNodesTest, TheBudgetOfOneClientIsPickedAmongTheClientsOfOzlOrOmdAndNothingRunsWhenCancelled) {
    for (const bool pick : {true, false}) {
        SCOPED_TRACE(pick);
        // Declared inside the loop so each run starts with an empty list, and filled by reference
        // while the modal pick list is open within Run.
        QList<int> offered;
        // The handler must be in place before Run, since the pick list is modal and Run does not
        // return until it is closed.
        driver.ExpectForm<TFSelectClient>([&offered, pick](TFSelectClient& s) {
            // This walk ends past the last row, which is why the next loop begins at First again
            // before it looks for Jansen.
            for (s.QClients->First(); !s.QClients->Eof(); s.QClients->Next()) offered << s.QClients->FieldByName("Ident").AsInteger();
            // On the client of both services.
            for (s.QClients->First(); !s.QClients->Eof() && s.QClients->FieldByName("Ident").AsInteger() != 1;) s.QClients->Next();
            ui::drive::Click(pick ? s.BOK : s.BNOK);
        });
        // Taken before the run, because the driver is shared by both rounds; the cancelled round
        // may add the pick list and nothing else.
        const int shown = driver.Shown();
        const QString dump = Run(
            7,
            [](TFOverzichten& f) {
                EXPECT_FALSE(f.pDatumVanTot->isHidden());
                f.FrSelDates1->SetDate(QDate(2026, 3, 1), QDate(2026, 3, 31));
            },
            pick);
        // Sorting frees the check from the order of the pick list. Jansen takes both services and
        // must still be offered once: a double row would give 1, 1, 3.
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, QList<int>({1, 3})) << "the clients that take OZL or OMD";
        // The indirect hour is shown but not counted for this product: 2 hours direct plus 0,5
        // travel is 02:30, and at 60 an hour that is 150,00.
        if (pick)
            EXPECT_TRUE(dump.contains("Jansen, Jan | Els Vries | 02-03-2026 | 10 | 00:30 | 02:00 | 01:00 | 02:30 | Nog decl. | 150,00"))
                << dump.toStdString();
        else
            EXPECT_EQ(driver.Shown(), shown + 1) << "nothing after the pick list, no message";
    }
}

}  // namespace
