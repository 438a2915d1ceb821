// The OZL bandwidth indication view on MariaDB: what it shows, what "Accepteren" writes back
// (hours or bandwidth, a bandwidth of another support type replaced), what "Annuleren" leaves,
// the hourly tariff of the period's middle, the date warning, and the indications page opening
// it for a bandwidth indication.
#include "indications/tab/edit_bb_ind.h"

#include "core/procs/com_proc.h"
#include "core/data/enum.h"
#include "core/ui/fr_edit_time.h"
#include "core/tests/core_db_fixture.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/obj_wmo.h"
#include "indications/tab/fr_wmo_indicatie.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using coretest::CustomerValue;

// Drives the bandwidth indication view against a seeded MariaDB database and checks what closing
// it does to indication 100. A test adjusts that row with Update, Show opens the list and clicks
// one of the two buttons in the modal dialog, and Row reads the result straight from the table.
// The last test reaches the same view through the indications page. The dialogs are global
// objects, so TearDown deletes them to give each test a fresh start.
const QString kWarning = QStringLiteral("Waarschuwing: De begindatum is groter of gelijk aan de einddatum!");

// Takes the pointer by reference so the global becomes null as well; code that makes its form only
// when the pointer is null then builds a new one in the next test.
template <class T>
void EditBbIndTestFree(T*& p) {
    delete p;
    p = nullptr;
}

class BBIndTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Indication 100 uses product 5 of type 2 with bandwidth 3, also type 2, so the pair
        // matches until a test changes it. The texts 'oud' differ from the real names, which shows
        // whether accepting rewrote them.
        CustomerExec(
            "delete from indhistory; delete from clienten; delete from opdrachtgevers; delete from ondersteuning;"
            " delete from bandbreedtes; delete from product_tarief; delete from weeklogboek; delete from zin;"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Active, pZin) values (1, 'Jan', 'Jansen', 1, 1);"
            "insert into zin (Ident, Client_Id, Status) values (50, 1, 3);"
            "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (3, 'Utrecht', '0344', 1);"
            "insert into ondersteuning (Ident, Beschrijving, Active, Volwassen, Type) values"
            " (5, 'Begeleiding groep', 1, 1, 2), (6, 'Begeleiding jeugd', 1, 0, 3), (7, 'Oude begeleiding', 0, 1, 2);"
            "insert into bandbreedtes (Ident, bb_Beschrijving, Type) values"
            " (1, 'BB individueel', 1), (2, 'BB groep laag', 2), (3, 'BB groep hoog', 2), (4, 'BB jeugd', 3);"
            // Per part of a day (4 hours): 100 until July, 120 from July.
            "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) values"
            " (5, 9, '2026-01-01', 100, 2), (5, 9, '2026-07-01', 120, 2);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, BeschikkingsNr, ToewijzingNummer, ProdCode,"
            " O_Ident, ProdCat, Ondersteuning, BeginDate, EndDate, UrenBB, BB_Ident, Bandbreedte, Weken, BudgetUren,"
            " Volwassen) values (100, 1, 0, 3, 'B-17', '4000900', '07A01', 5, '07', 'oud', '2026-01-01', '2026-12-31',"
            " 1, 3, 'oud', 4, 2.5, 1);"
            // A week registration of the period not linked yet.
            "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren) values"
            " (900, 1, 0, 0, '2026-03-10', 2);");
        // A fatal assertion inside a helper returns only from that helper; the macro makes SetUp
        // stop too, before the lines below use the connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FCvsComProc = new TFCvsComProc;
        q = std::make_unique<db::Query>(&FData->DBConnection);
    }
    void TearDown() override {
        // The query works on FData's connection, so it goes before the base class tears things
        // down.
        q.reset();
        EditBbIndTestFree(FEditBBInd);
        EditBbIndTestFree(FEditWMOInd);
        EditBbIndTestFree(FObj_WMO);
        EditBbIndTestFree(FCvsComProc);
        CoreDbTest::TearDown();
    }
    void Update(const QString& set) { CustomerExec("update indhistory set " + set + " where Ident = 100"); }
    void OpenList() {
        ASSERT_TRUE(FData->SetSQL(*q, "select * from indhistory where Client_Id = 1 and Deleted = 0 order by Ident"));
    }
    // Shows the row, lets the handler look at the dialog, then accepts or cancels it.
    void Show(bool accept, const std::function<void(TFEditBBInd&)>& look = {}) {
        OpenList();
        ui::ModalDriver driver;
        // The handler must be registered before ShowInd, which does not return until the dialog is
        // closed by the click.
        driver.ExpectForm<TFEditBBInd>([&](TFEditBBInd& f) {
            if (look) look(f);
            (accept ? f.BOK : f.BNOK)->click();
        });
        if (!FEditBBInd) FEditBBInd = new TFEditBBInd;
        FEditBBInd->ShowInd(*q);
        // Zero pending handlers proves that the dialog really appeared; otherwise the checks in
        // look would be skipped unnoticed.
        EXPECT_EQ(driver.Pending(), 0);
    }
    // Reads from the table and not through q, so only posted values count. concat_ws leaves out
    // NULL columns, which would shorten the joined text.
    static QString Row(const char* columns) {
        return CustomerValue(QString("select concat_ws('|', %1) from indhistory where Ident = 100").arg(QLatin1String(columns)));
    }
    std::unique_ptr<db::Query> q;
};

// The tariff check depends on the period: from 1 January to 31 December is 364 days, and half of
// that, 182, lands on 2 July. That is one day after the tariff rises, so 120 / 4 gives 30,00 where
// the earlier tariff would give 25,00.
TEST_F(BBIndTest, ShowsTheIndicationReadOnly) {
    Show(false, [](TFEditBBInd& f) {
        EXPECT_EQ(f.windowTitle(), "OZL indicatie Client: Jansen, Jan");
        EXPECT_FALSE(f.PFields->isEnabled());
        EXPECT_TRUE(f.BOK->isEnabled());
        EXPECT_EQ(f.cbOpdr->currentText(), "Utrecht");
        EXPECT_EQ(f.eBeschikking->text(), "B-17");
        EXPECT_EQ(f.eToewijzing->text(), "4000900");
        EXPECT_EQ(f.eProdCode->text(), "07A01");
        EXPECT_EQ(f.cbOnderst->currentText(), "Begeleiding groep");
        // isHidden tells whether the widget itself was hidden, whatever the state of its parents.
        EXPECT_FALSE(f.cbVProdCat->isHidden());
        EXPECT_TRUE(f.cbjProdCat->isHidden());
        EXPECT_EQ(f.cbVProdCat->currentText(), "Dagbesteding");
        EXPECT_EQ(f.EBeginDate->date(), QDate(2026, 1, 1));
        EXPECT_EQ(f.EEndDate->date(), QDate(2026, 12, 31));
        EXPECT_TRUE(f.rbBandbreedte->isChecked());
        EXPECT_FALSE(f.PBandbreedte->isHidden());
        EXPECT_EQ(f.cbBandbreedte->currentText(), "BB groep hoog");
        // Only the bandwidths of the product's own type of support are offered.
        EXPECT_EQ(f.cbBandbreedte->count(), 2);
        EXPECT_TRUE(f.rbPer4Weken->isChecked());
        EXPECT_DOUBLE_EQ(f.FrUren->GetTime(), 2.5);
        // The tariff of the period's middle (2 July): 120 per part of a day of 4 hours.
        EXPECT_EQ(f.EUurtarief->text(), "30,00");
    });
    // The same form object is used again, so the fields must be enabled once the dialog has
    // closed.
    EXPECT_TRUE(FEditBBInd->PFields->isEnabled());
}

// Each case changes a few columns and accepts. For example, BB_Ident 4 is type 3 while product 5
// is type 2, so the first bandwidth of type 2, number 2, replaces it. With hours instead of a
// bandwidth the number 3 stays and only the name becomes '---'.
TEST_F(BBIndTest, AcceptWritesTheShownValuesBack) {
    struct Case {
        const char* name;
        const char* update;
        const char* stored;  // UrenBB|BB_Ident|Bandbreedte|Ondersteuning|ProdCat|BudgetUren
        bool panel;
        bool perWeek;
    } cases[] = {
        {"bandwidth of its own type", "Weken = 1", "1|3|BB groep hoog|Begeleiding groep|07|2.5", true, true},
        {"bandwidth of another type gets the first of its own", "BB_Ident = 4",
         "1|2|BB groep laag|Begeleiding groep|07|2.5", true, false},
        {"unknown bandwidth", "BB_Ident = 99", "1|2|BB groep laag|Begeleiding groep|07|2.5", true, false},
        {"hours", "UrenBB = 0, BudgetUren = 3.25", "0|3|---|Begeleiding groep|07|3.25", false, false},
        {"youth product: the youth list", "O_Ident = 6, Volwassen = 0, ProdCat = '45', BB_Ident = 2",
         "1|4|BB jeugd|Begeleiding jeugd|45|2.5", true, false},
        {"an inactive product is still named", "O_Ident = 7", "1|3|BB groep hoog|Oude begeleiding|07|2.5", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepting the previous case rewrote the row, so every column the cases touch is set back
        // before the case's own change.
        Update("UrenBB = 1, BB_Ident = 3, Weken = 4, O_Ident = 5, Volwassen = 1, ProdCat = '07', BudgetUren = 2.5, "
               "Ondersteuning = 'oud', Bandbreedte = 'oud'");
        Update(c.update);
        Show(true, [&](TFEditBBInd& f) {
            EXPECT_EQ(!f.PBandbreedte->isHidden(), c.panel);
            EXPECT_EQ(f.rbPerWeek->isChecked(), c.perWeek);
            EXPECT_EQ(f.rbPer4Weken->isChecked(), !c.perWeek);
        });
        EXPECT_EQ(Row("UrenBB, BB_Ident, Bandbreedte, Ondersteuning, ProdCat, BudgetUren"), c.stored);
        EXPECT_EQ(Row("BeginDate, EndDate"), "2026-01-01|2026-12-31");
        // The list is positioned on the row again.
        EXPECT_EQ(q->FieldByName("Ident").AsInteger(), 100);
    }
}

// Cancelling comes first, while the registration of 10 March still has Ind_Id 0; the same data is
// then accepted. In the other order the link would already exist and the cancel check would prove
// nothing.
TEST_F(BBIndTest, AcceptRelinksTheWeekRegistrationsAndCancelLeavesEverything) {
    Update("BB_Ident = 4");
    Show(false);
    EXPECT_EQ(Row("UrenBB, BB_Ident, Bandbreedte, Ondersteuning"), "1|4|oud|oud");
    EXPECT_EQ(CustomerValue("select Ind_Id from weeklogboek where Ident = 900"), "0");
    EXPECT_FALSE(q->InEditMode());

    Show(true);
    EXPECT_EQ(CustomerValue("select Ind_Id from weeklogboek where Ident = 900"), "100");
}

// The warning depends on the dates and not on the button: the second case cancels and is still
// warned. Equal dates count as wrong, one day of difference is enough.
TEST_F(BBIndTest, DatesThatDoNotRunForwardWarnAfterTheDialog) {
    struct Case {
        const char* name;
        const char* end;
        bool accept;
        bool warns;
    } cases[] = {
        {"equal dates", "2026-01-01", true, true},
        {"end before begin, cancelled", "2025-12-31", false, true},
        {"a period", "2026-01-02", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Update(QString("EndDate = '%1'").arg(QLatin1String(c.end)));
        // Announced before Show, because the message comes during that call.
        if (c.warns) messages->Expect(kWarning, 1);
        Show(c.accept);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(messages->Texts().contains(kWarning), c.warns);
        // Clears the collected texts, or a warning from an earlier case would still be found in
        // the last one, which expects none.
        messages->Clear();
    }
}

// Product 7 is inactive, so the filter Active=1 hides it. The view must name it all the same and
// leave both the filter text and its switch as they were.
TEST_F(BBIndTest, TheSupportProductListGetsItsFilterBack) {
    FData->QOndersteuning->SetFilter("Active=1");
    FData->QOndersteuning->SetFiltered(true);
    Update("O_Ident = 7");
    Show(false, [](TFEditBBInd& f) { EXPECT_EQ(f.cbOnderst->currentText(), "Oude begeleiding"); });
    EXPECT_TRUE(FData->QOndersteuning->Filtered());
    EXPECT_EQ(FData->QOndersteuning->Filter(), "Active=1");
}

TEST_F(BBIndTest, AnEmptyListShowsNothing) {
    FData->SetSQL(*q, "select * from indhistory where Ident = -1");
    // Makes sure the query is open without rows, so the test covers an empty list and not a closed
    // one.
    ASSERT_TRUE(q->Active());
    ui::ModalDriver driver;
    FEditBBInd = new TFEditBBInd;
    FEditBBInd->ShowInd(*q);
    EXPECT_EQ(driver.Shown(), 0);
}

// The indications page opens a bandwidth indication in this view, any other in the editor.
TEST_F(BBIndTest, ThePageOpensABandwidthIndicationInTheView) {
    // A second indication with UrenBB 0, for the branch that leads to the ordinary editor.
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, O_Ident, BeginDate, EndDate, UrenBB) values"
                 " (101, 1, 0, 5, '2025-01-01', '2025-12-31', 0)");
    TFrWMOIndicatie page;
    page.Init(0);
    page.Start(1, "Jan Jansen");
    // The page's handlers work on the current row of QInd, so the row is chosen first.
    ASSERT_TRUE(page.QInd->Locate("Ident", 100));
    // Double click and the menu item are separate entry points; both must lead to the view.
    for (auto open : {&TFrWMOIndicatie::IndGridDblClick, &TFrWMOIndicatie::IndWijzigenClick}) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditBBInd>([](TFEditBBInd& f) { f.BNOK->click(); });
        (page.*open)();
        EXPECT_EQ(driver.Pending(), 0);
    }
    ASSERT_TRUE(page.QInd->Locate("Ident", 101));
    ui::ModalDriver driver;
    // This form is expected by its class name and closed with a cancel result, so nothing is
    // saved.
    driver.Expect("TFEditWMOInd", [](ui::Form& f) { f.SetModalResult(ui::mrCancel); });
    page.IndGridDblClick();
    EXPECT_EQ(driver.Pending(), 0);
    // Ends the page's hold on the service row, which Start left in edit state.
    page.Stop();
}

}  // namespace
