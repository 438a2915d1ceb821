// Tests of the client pick list: the rows of each operation, the order, single picks and the
// ticks of the multi-selections (kept through a search filter, pre-ticked, cancelled, empty).
#include "clients/lists/tests/lists_fixture.h"

#include "core/ui/fr_search.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace liststest;
namespace drive = ui::drive;

class SelectClientTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        FSelectClient = new TFSelectClient;
    }
    // The next pick list shown: records its rows (in list order), then runs the action.
    void Expect(QList<int>* rows, std::function<void(TFSelectClient&)> act) {
        driver.ExpectForm<TFSelectClient>([rows, act](TFSelectClient& w) {
            if (rows) *rows = Rows(*w.QClients, "Ident");
            w.QClients->First();
            act(w);
        });
    }
    static void Accept(TFSelectClient& w) { drive::Click(w.BOK); }
    static void Cancel(TFSelectClient& w) { drive::Click(w.BNOK); }
    ui::ModalDriver driver;
};

TEST_F(SelectClientTest, EachOperationListsItsActiveClients) {
    Login(Eva);  // every region
    struct Case {
        const char* what;
        std::function<int()> call;
        QList<int> expected;
    };
    const Case cases[] = {
        {"Select(0): lacking OZL", [] { return FSelectClient->Select(0); }, {203, 204, 206, 207, 208}},
        {"SelectOnly(0)", [] { return FSelectClient->SelectOnly(0); }, {201, 202, 205, 209, 210}},
        {"Select(4): no condition", [] { return FSelectClient->Select(4); },
         {201, 202, 203, 204, 205, 206, 207, 208, 209, 210}},
        {"Select(9): lacks OZL or OMD", [] { return FSelectClient->Select(9); },
         {201, 202, 203, 204, 205, 206, 207, 208, 209}},
        {"SelectOnly(9)", [] { return FSelectClient->SelectOnly(9); }, {201, 202, 203, 205, 209, 210}},
        {"SelectInRegio(4, Zuid)", [] { return FSelectClient->SelectInRegio(4, Zuid); }, {203, 204, 206, 207}},
        {"SelectOnlyInRegio(0, Noord)", [] { return FSelectClient->SelectOnlyInRegio(0, Noord); }, {201, 202, 205, 210}},
        {"SelectAllClientsFilt(3, 7)", [] { return FSelectClient->SelectAllClientsFilt(3, 7); }, {201, 204, 209}},
        {"SelectClientsFilt(0, 3, 6)", [] { return FSelectClient->SelectClientsFilt(0, 3, 6); },
         {201, 202, 205, 209, 210}},
        {"SelectClientsFilt(0, 3, 3)", [] { return FSelectClient->SelectClientsFilt(0, 3, 3); }, {201, 209}},
    };
    for (const Case& c : cases) {
        QList<int> rows;
        Expect(&rows, &SelectClientTest::Accept);
        const int picked = c.call();
        QList<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.expected) << c.what;
        EXPECT_EQ(picked, rows.value(0)) << c.what << ": accepting without moving gives the first row";
    }
    // Cancelled: 0.
    Expect(nullptr, &SelectClientTest::Cancel);
    EXPECT_EQ(FSelectClient->Select(0), 0);
    // One region selected in the main window: only its clients.
    FObj_Regio->SetIndex(1);  // Noord (0 is every region)
    ASSERT_EQ(FObj_Regio->GetRegioId(), Noord);
    QList<int> rows;
    Expect(&rows, &SelectClientTest::Cancel);
    FSelectClient->Select(4);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, QList<int>({201, 202, 205, 208, 210}));
    // Without any region: an empty list, and 0.
    Login(Dirk);
    Expect(&rows, &SelectClientTest::Accept);
    EXPECT_EQ(FSelectClient->Select(4), 0);
    EXPECT_TRUE(rows.isEmpty());
    // Outside the contract of the filtered lists: refused without a window.
    QList<int> list{201};
    EXPECT_FALSE(FSelectClient->SelectClientsFiltered(4, 3, 7, list));
    EXPECT_EQ(FSelectClient->SelectClientsFilt(99, 3, 7), 0);
    EXPECT_EQ(list, QList<int>({201}));
}

TEST_F(SelectClientTest, SurnamesSortCapitalsThenSmallLettersThenOutsideAscii) {
    CustomerExec("update clienten set AchterNaam='Émile' where Ident=201; update clienten set AchterNaam='de Wit' "
                 "where Ident=202; update clienten set AchterNaam='Zand' where Ident=205;"
                 "update clienten set AchterNaam='Berg' where Ident=210;");
    Login(Eva);
    QList<int> rows;
    Expect(&rows, &SelectClientTest::Cancel);
    FSelectClient->SelectOnlyInRegio(0, Noord);
    EXPECT_EQ(rows, QList<int>({210, 205, 202, 201}));
}

TEST_F(SelectClientTest, TicksSurviveTheSearchFilterAndGiveTheClientsInListOrder) {
    Login(Eva);
    QList<int> list{999};
    Expect(nullptr, [](TFSelectClient& w) {
        w.SetTick(207, true);
        w.FrSearch1->Activate(w.QClients, "clName", "Naam");
        w.FrSearch1->ESearch->setText("Dekker");
        w.FrSearch1->sbFilterClick();
        EXPECT_EQ(w.QClients->RecordCount(), 1);
        w.ToggleRow(0);  // 204
        EXPECT_TRUE(w.MultiMode());
        EXPECT_FALSE(w.PSelect->isHidden());
        // A double click in a multi-selection does not close the window.
        drive::DoubleClickCell(w.DBGrid1, 0, 1);
        EXPECT_TRUE(w.isVisible());
        w.FrSearch1->sbQuitClick();
        EXPECT_TRUE(w.Ticked(207));
        EXPECT_EQ(w.QClients->RecordCount(), 4);
        drive::Click(w.BOK);
    });
    EXPECT_TRUE(FSelectClient->SelectRegioClients(4, Zuid, list));
    EXPECT_EQ(list, QList<int>({204, 207})) << "ticked, in list order, the filter's and the others";

    // Accepted with nothing ticked: false and the list cleared; cancelled: the list kept.
    list = {204};
    Expect(nullptr, &SelectClientTest::Accept);
    EXPECT_FALSE(FSelectClient->SelectClients(4, list));
    EXPECT_TRUE(list.isEmpty());
    list = {204};
    Expect(nullptr, [](TFSelectClient& w) {
        w.SelectAll(true);
        drive::Click(w.BNOK);
    });
    EXPECT_FALSE(FSelectClient->SelectClients(4, list));
    EXPECT_EQ(list, QList<int>({204}));
}

TEST_F(SelectClientTest, FilteredSelectionIsPreTickedAndDropsClientsNotListed) {
    Login(Eva);
    // 211 is archived and 202 not active in OZL: both are dropped on accept.
    QList<int> list{209, 211, 202};
    Expect(nullptr, [](TFSelectClient& w) {
        EXPECT_TRUE(w.Ticked(209));
        EXPECT_FALSE(w.Ticked(211));
        drive::Click(w.BOK);
    });
    EXPECT_TRUE(FSelectClient->SelectClientsFiltered(0, 3, 3, list));
    EXPECT_EQ(list, QList<int>({209}));

    Expect(nullptr, [](TFSelectClient& w) {
        w.SelectAll(false);
        drive::Click(w.BOK);
    });
    EXPECT_TRUE(FSelectClient->SelectClientsFiltered(0, 3, 3, list)) << "accepted with nothing ticked";
    EXPECT_TRUE(list.isEmpty());

    list = {201};
    Expect(nullptr, [](TFSelectClient& w) {
        w.SelectAll(false);
        drive::Click(w.BNOK);
    });
    EXPECT_FALSE(FSelectClient->SelectClientsFiltered(0, 3, 3, list));
    EXPECT_EQ(list, QList<int>({201}));

    // A single pick accepts on a double click, and closes with the row clicked.
    Expect(nullptr, [](TFSelectClient& w) {
        EXPECT_FALSE(w.MultiMode());
        EXPECT_TRUE(w.PSelect->isHidden());
        drive::DoubleClickCell(w.DBGrid1, 1, 1);
    });
    EXPECT_EQ(FSelectClient->SelectOnlyInRegio(0, Noord), 202);
}

}  // namespace
