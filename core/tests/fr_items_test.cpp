// Tests of the item selection tree: the tree shapes, ticks written to the link table, cancel, read-only views.
#include "core/ui/fr_items.h"

#include "core/tests/core_db_fixture.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::Count;

// Catalogue rows: Nr gives the query order.
const char* kCatalogue =
    "drop table if exists tst_catalogue; drop table if exists tst_link_prod;"
    "create table tst_catalogue (Ident INT PRIMARY KEY, Nr INT, Oms VARCHAR(100), Groep VARCHAR(100),"
    " Groep_Id INT, Item VARCHAR(100), OB_Id INT);"
    "create table tst_link_prod (Ident INT AUTO_INCREMENT PRIMARY KEY, Detail_Id INT, Client_Id INT,"
    " Source_Id INT, Product INT NOT NULL DEFAULT 0);"
    "insert into tst_catalogue values"
    " (1, 1, 'Solliciteren', 'Werk', 1, 'Top A', 1), (2, 2, 'Cv maken', 'Werk', 1, 'Top B', 2),"
    " (3, 3, 'Budget', 'Geld', 1, 'Top B', 2), (4, 4, 'Sparen', 'Werk', 1, 'Top B', 2),"
    " (5, 5, 'Koken', 'Thuis', 5, 'Top B', 2);";

// The catalogue left-joined with a link table restricted to the subject (two integer keys).
QString ItemSql(const QString& table, const QString& key, const QString& extra = {}) {
    // The subject and extra conditions sit in the join's on part, not in a where, so a catalogue
    // row without a link still comes back with Source_Id null. In a where they would drop exactly
    // the rows that must appear unticked.
    return QStringLiteral("select c.Ident, c.Oms, c.Groep, c.Groep_Id, c.Item, c.OB_Id, l.Source_Id from tst_catalogue "
                          "c left join %1 l on l.Source_Id = c.Ident and l.%2 = :Key and l.Client_Id = :ClientId%3 "
                          "order by c.Nr")
        .arg(table, key, extra);
}

// Tags are not unique over the tree: in the grouped tree the group Werk and the item Solliciteren
// both carry 1. The IsItemNode test keeps a search for 1 from stopping at the group. Read-only
// views have no item nodes in this sense, so their nodes must be reached by position.
QTreeWidgetItem* NodeOf(QTreeWidget* tree, int tag) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TFrItems::IsItemNode(*it) && TFrItems::Tag(*it) == tag) return *it;
    // ADD_FAILURE records the failure and goes on, which a function with a return value needs; an
    // ASSERT would not compile here. The caller still gets a null pointer.
    ADD_FAILURE() << "no item node " << tag;
    return nullptr;
}

// Space on the node toggles its box, as the user does.
void Toggle(QTreeWidget* tree, int tag) {
    QTreeWidgetItem* node = NodeOf(tree, tag);
    if (!node) return;
    // The key goes to the tree's current node, so focus and current item must both be set before
    // the space is sent.
    ui::drive::Focus(tree);
    tree->setCurrentItem(node);
    ui::drive::Key(tree, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
}

// Sends a press and a release at the middle of the node, since Qt reports a click on a view only
// once both have hit the same item. The rectangle is in viewport coordinates, so the events go to
// the viewport. The node's parents must be expanded, or it has no rectangle to click.
void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    const QPoint p = tree->visualItemRect(node).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, tree->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // In a release event the button that changed is the left one, while the set of buttons still
    // held is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, p, tree->viewport()->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    QApplication::sendEvent(tree->viewport(), &release);
}

// The shape of a tree as text: one line per node, indented by level, "[x]"/"[ ]" for item nodes.
QStringList Shape(QTreeWidget* tree) {
    QStringList lines;
    // The iterator visits a parent before its children, so the lines follow the tree from top to
    // bottom. Solliciteren, unticked below a group, gives two spaces, then "[ ] Solliciteren #1".
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int level = 0;
        for (auto* p = (*it)->parent(); p; p = p->parent()) ++level;
        QString box;
        // Group nodes and the nodes of read-only views get no box text, so a comparison of shapes
        // also checks which nodes can be ticked.
        if (TFrItems::IsItemNode(*it)) box = (*it)->checkState(0) == Qt::Checked ? "[x] " : "[ ] ";
        lines << QString(level * 2, ' ') + box + (*it)->text(0) + QStringLiteral(" #%1").arg(TFrItems::Tag(*it));
    }
    return lines;
}

// Reads the links back from the database with a query of its own, so the result does not depend on
// what the tree or the item query holds. The sort on Source_Id lets callers compare with a plain
// list, whatever the order of insertion. Duplicate links would show up as repeated numbers.
QList<int> Linked(const QString& table, const QString& where) {
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, QStringLiteral("select Source_Id from ") + table + QStringLiteral(" where ") + where +
                         QStringLiteral(" order by Source_Id"));
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(QStringLiteral("Source_Id")).AsInteger();
    return ids;
}

// Holds one dialog and one item query for a test. A test opens the query, registers a handler for
// the form and then calls one of the dialog's select methods; the handler reaches the tree through
// Tree() while that call is still running.
class ItemsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // kCatalogue drops both tables before it creates them, so remains of a run that ended
        // early do no harm. The three link tables are emptied because the tests count their rows:
        // uwv_act starts with exactly three.
        CustomerExec(QString::fromLatin1(kCatalogue) +
                     "delete from uwv_act; delete from uwv_res; delete from job_rep_doel;"
                     // item 2 and 5 linked to trajectory 30 of client 7; item 1 to another trajectory
                     "insert into uwv_act (Traject_Id, Client_Id, Source_Id) values (30, 7, 2), (30, 7, 5), (31, 7, 1);");
        Start();
        Connect();
        dialog = std::make_unique<TFSelectItem>();
        // The query takes the address of the data module's connection, so it is made after
        // Connect.
        items = std::make_unique<db::Query>(&FData->DBConnection);
    }
    void TearDown() override {
        // The query and the dialog go before the base class tears down the environment they were
        // made in.
        items.reset();
        dialog.reset();
        // The link table has a client column: left behind, it would meet the client-delete walk
        // of a test that runs later in the same binary.
        if (!IsSkipped()) CustomerExec("drop table if exists tst_catalogue; drop table if exists tst_link_prod;");
        CoreDbTest::TearDown();
    }
    // Binds the two keys that ItemSql leaves open. The ASSERT ends only this helper, not the
    // calling test, but the failure is recorded.
    void OpenItems(const QString& sql, int key, int client = 7) {
        FData->SetSQL(*items, sql, {{QStringLiteral("Key"), key}, {QStringLiteral("ClientId"), client}});
        ASSERT_TRUE(items->Active());
    }
    QTreeWidget* Tree() { return dialog->Items()->TreeView; }

    std::unique_ptr<TFSelectItem> dialog;
    std::unique_ptr<db::Query> items;
};

// Only the difference between the ticks at the start and at the end may reach the table.
// Trajectory 30 starts with 2 and 5; adding 1 and 3 and removing 2 leaves 1, 3 and 5, while item
// 4, toggled twice, must leave no row.
TEST_F(ItemsTest, SelectWritesTheTicksThatChangedAndRefreshesTheItems) {
    OpenItems(ItemSql("uwv_act", "Traject_Id"), 30);
    ui::ModalDriver driver;
    // The handler is registered before Select is called, because Select returns only after the
    // form has been closed, which the click at the end of the handler does.
    driver.ExpectForm<TFSelectItem>([&](TFSelectItem& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Activiteiten"));
        EXPECT_EQ(Shape(Tree()), (QStringList{"[ ] Solliciteren #1", "[x] Cv maken #2", "[ ] Budget #3",
                                              "[ ] Sparen #4", "[x] Koken #5"}));
        Toggle(Tree(), 1);  // new
        Toggle(Tree(), 3);  // new
        Toggle(Tree(), 2);  // removed
        Toggle(Tree(), 4);  // ticked and unticked again: nothing
        Toggle(Tree(), 4);
        ui::drive::Click(f.BSelect);
    });
    EXPECT_TRUE(dialog->Select(*items, QStringLiteral("Activiteiten"), QStringLiteral("uwv_act"),
                               {QStringLiteral("Traject_Id"), QStringLiteral("Client_Id")}, {30, 7},
                               TFrItems::NoProduct));
    EXPECT_EQ(Linked("uwv_act", "Traject_Id = 30 and Client_Id = 7"), (QList<int>{1, 3, 5}));
    // Same client and same item 1, but another trajectory: this row shows that the writes are
    // bound to all key fields together.
    EXPECT_EQ(Linked("uwv_act", "Traject_Id = 31"), (QList<int>{1}));
    // Select must have reopened the query, for the test itself does not. The texts come in the
    // order of Nr and no longer hold Cv maken.
    EXPECT_EQ(TFrItems::GetItems(*items), QStringLiteral("Solliciteren\r\n\r\nBudget\r\n\r\nKoken"));

    // The next selection starts from a fresh build of the refreshed items.
    ui::ModalDriver again;
    again.ExpectForm<TFSelectItem>([&](TFSelectItem& f) {
        EXPECT_EQ(Shape(Tree()), (QStringList{"[x] Solliciteren #1", "[ ] Cv maken #2", "[x] Budget #3",
                                              "[ ] Sparen #4", "[x] Koken #5"}));
        ui::drive::Click(f.BSelect);
    });
    // Confirming without a change still counts as a selection and returns true, and the links stay
    // as they were.
    EXPECT_TRUE(dialog->Select(*items, QStringLiteral("Activiteiten"), QStringLiteral("uwv_act"),
                               {QStringLiteral("Traject_Id"), QStringLiteral("Client_Id")}, {30, 7},
                               TFrItems::NoProduct));
    EXPECT_EQ(Linked("uwv_act", "Traject_Id = 30 and Client_Id = 7"), (QList<int>{1, 3, 5}));
}

// Item 1 is ticked and item 2 unticked before the form is left, so both an insert and a delete are
// due and either would be noticed if cancelling wrote anything.
TEST_F(ItemsTest, ACancelledPickWritesNothing) {
    const struct {
        const char* name;
        std::function<void(TFSelectItem&)> leave;
    } cases[] = {
        {"Annuleren", [](TFSelectItem& f) { ui::drive::Click(f.BCancel); }},
        {"close button", [](TFSelectItem& f) { ui::drive::CloseWindow(&f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenItems(ItemSql("uwv_act", "Traject_Id"), 30);
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectItem>([&](TFSelectItem& f) {
            Toggle(Tree(), 1);
            Toggle(Tree(), 2);
            c.leave(f);
        });
        EXPECT_FALSE(dialog->Select(*items, QStringLiteral("Activiteiten"), QStringLiteral("uwv_act"),
                                    {QStringLiteral("Traject_Id"), QStringLiteral("Client_Id")}, {30, 7},
                                    TFrItems::NoProduct));
        EXPECT_EQ(Linked("uwv_act", "Traject_Id = 30"), (QList<int>{2, 5}));
        // Counting the whole table also catches a row written under another trajectory or client,
        // which the query on trajectory 30 would miss.
        EXPECT_EQ(Count("uwv_act"), 3);
    }
}

TEST_F(ItemsTest, SelectWithoutItemsSaysSoAndShowsNothing) {
    // The condition must come after the joins and before the sort, hence the replacement of "order
    // by". The catalogue has only the numbers 1 to 5, so the query opens properly but holds no
    // rows.
    OpenItems(ItemSql("uwv_act", "Traject_Id") .replace("order by", "where c.Ident > 100 order by"), 30);
    ui::ModalDriver driver;  // no form may be shown
    messages->Expect(ui::MessageKind::Information, QStringLiteral("Geen selectie items gevonden."), ui::mrOk);
    EXPECT_FALSE(dialog->Select(*items, QStringLiteral("Activiteiten"), QStringLiteral("uwv_act"),
                                {QStringLiteral("Traject_Id"), QStringLiteral("Client_Id")}, {30, 7},
                                TFrItems::NoProduct));
    EXPECT_EQ(Count("uwv_act"), 3);
}

// Item 1 is linked to detail 40 twice, for products 3 and 6. With product 3 given, unticking 1 may
// remove only the first of these, and ticking 2 must add a row with product 3.
TEST_F(ItemsTest, WithAProductOnlyThatProductsLinksChange) {
    CustomerExec(
        "insert into tst_link_prod (Detail_Id, Client_Id, Source_Id, Product) values"
        " (40, 7, 1, 3), (40, 7, 1, 6), (41, 7, 2, 3)");
    // The product belongs in the join as well: without it item 1 would match two link rows and
    // come back twice.
    OpenItems(ItemSql("tst_link_prod", "Detail_Id", " and l.Product = 3"), 40);
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectItem>([&](TFSelectItem& f) {
        Toggle(Tree(), 1);
        Toggle(Tree(), 2);
        ui::drive::Click(f.BSelect);
    });
    EXPECT_TRUE(dialog->Select(*items, QStringLiteral("Ondersteuning"), QStringLiteral("tst_link_prod"),
                               {QStringLiteral("Detail_Id"), QStringLiteral("Client_Id")}, {40, 7}, 3));
    EXPECT_EQ(Linked("tst_link_prod", "Detail_Id = 40 and Product = 3"), (QList<int>{2}));
    EXPECT_EQ(Linked("tst_link_prod", "Detail_Id = 40 and Product = 6"), (QList<int>{1}));
    // This row existed before and belongs to detail 41. It neither ticks item 2 for detail 40 nor
    // changes when that item is ticked there.
    EXPECT_EQ(Linked("tst_link_prod", "Detail_Id = 41"), (QList<int>{2}));
}

TEST_F(ItemsTest, GroupedTreeStartsAGroupWheneverTheGroupTextChanges) {
    OpenItems(ItemSql("job_rep_doel", "Report_Id"), 50);
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectItem>([&](TFSelectItem& f) {
        // Groups are cut while reading in Nr order, by text and not by number. Werk, Geld, Werk
        // gives three groups although all three rows have Groep_Id 1, and the second Werk is not
        // merged with the first.
        EXPECT_EQ(Shape(Tree()), (QStringList{"Werk #1", "  [ ] Solliciteren #1", "  [ ] Cv maken #2", "Geld #1",
                                              "  [ ] Budget #3", "Werk #1", "  [ ] Sparen #4", "Thuis #5",
                                              "  [ ] Koken #5"}));
        Toggle(Tree(), 3);
        Toggle(Tree(), 5);
        ui::drive::Click(f.BSelect);
    });
    EXPECT_TRUE(dialog->SelectGroepItem(*items, QStringLiteral("Doelen"), QStringLiteral("job_rep_doel"),
                                        {QStringLiteral("Report_Id"), QStringLiteral("Client_Id")}, {50, 7},
                                        TFrItems::NoProduct));
    EXPECT_EQ(Linked("job_rep_doel", "Report_Id = 50 and Client_Id = 7"), (QList<int>{3, 5}));
}

TEST_F(ItemsTest, ThreeLevelTreeGivesEveryTopNodeItsOwnGroups) {
    // With Groep_Id 0 the rows 1 and 2 belong to no group; the tree then shows "[-]" as the
    // heading, although Groep still says Werk. The link to item 3 gives the tree one tick to take
    // away.
    CustomerExec("update tst_catalogue set Groep_Id = 0 where Ident in (1, 2); insert into uwv_res"
                 " (Traject_Id, Client_Id, Source_Id) values (30, 7, 3)");
    OpenItems(ItemSql("uwv_res", "Traject_Id"), 30);
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectItem>([&](TFSelectItem& f) {
        // At this level groups are cut by Groep_Id, unlike in the two-level tree. Budget and
        // Sparen both have number 1, so they share one group headed Geld, the text of the first
        // row, though Sparen's own text is Werk. Top A and Top B each get a "[-]" of their own
        // despite the equal number 0.
        EXPECT_EQ(Shape(Tree()),
                  (QStringList{"Top A #0", "  [-] #0", "    [ ] Solliciteren #1", "Top B #0", "  [-] #0",
                               "    [ ] Cv maken #2", "  Geld #1", "    [x] Budget #3", "    [ ] Sparen #4",
                               "  Thuis #5", "    [ ] Koken #5"}));
        Toggle(Tree(), 2);
        Toggle(Tree(), 3);
        ui::drive::Click(f.BSelect);
    });
    EXPECT_TRUE(dialog->SelectDetailItem(*items, QStringLiteral("Hoofdactiviteiten"), QStringLiteral("uwv_res"),
                                         {QStringLiteral("Traject_Id"), QStringLiteral("Client_Id")}, {30, 7},
                                         TFrItems::NoProduct));
    // Item 3 was the only link; it is unticked and item 2 ticked, so one delete and one insert
    // leave just 2.
    EXPECT_EQ(Linked("uwv_res", "Traject_Id = 30 and Client_Id = 7"), (QList<int>{2}));
}

// The added link makes 2, 3 and 5 the linked items, so the first view must leave out Solliciteren
// and Sparen. The same frame then shows three views in turn, each replacing the nodes of the one
// before.
TEST_F(ItemsTest, ReadOnlyViewsShowOnlyLinkedItemsAndReportClicksOnTheParent) {
    CustomerExec("insert into uwv_act (Traject_Id, Client_Id, Source_Id) values (30, 7, 3)");
    OpenItems(ItemSql("uwv_act", "Traject_Id"), 30);
    TFrItems fr;
    QList<int> clicks;
    fr.Init(QStringLiteral("Items"), QStringLiteral("Gekozen items"), [&](int tag) { clicks << tag; });
    fr.resize(300, 300);
    // The frame is given a size and shown so that its nodes have real rectangles for ClickNode.
    fr.show();

    fr.ShowItems(*items, {});
    EXPECT_EQ(Shape(fr.TreeView), (QStringList{"Cv maken #2", "Budget #3", "Koken #5"}));
    EXPECT_EQ(fr.TreeView->headerItem()->text(0), QStringLiteral("Items"));

    fr.ShowDetailItems(*items, true, true, {});
    // Cv maken and Budget share Groep_Id 1, so they stand under one heading with the text of the
    // first, Werk.
    EXPECT_EQ(Shape(fr.TreeView),
              (QStringList{"Top B #2", "  Werk #1", "    Cv maken #2", "    Budget #3", "  Thuis #5", "    Koken #5"}));
    EXPECT_EQ(fr.TreeView->currentItem(), fr.TreeView->topLevelItem(0));
    QTreeWidgetItem* werk = fr.TreeView->topLevelItem(0)->child(0);
    ClickNode(fr.TreeView, werk->child(1));
    ClickNode(fr.TreeView, fr.TreeView->topLevelItem(0));
    // Budget has tag 3, but the click reports 1, the tag of its parent Werk. A top node has no
    // parent and reports its own tag, 2.
    EXPECT_EQ(clicks, (QList<int>{1, 2}));
    // Comes after the clicks, because collapsing hides the nodes they needed. The argument true
    // closes the inner level too, which the check on werk shows.
    fr.Collapse(true);
    EXPECT_FALSE(fr.TreeView->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(werk->isExpanded());

    clicks.clear();
    fr.ShowGroepItems(*items, true, false, {});
    EXPECT_EQ(Shape(fr.TreeView), (QStringList{"Werk #1", "  Cv maken #2", "Geld #1", "  Budget #3", "Thuis #5",
                                               "  Koken #5"}));
    ClickNode(fr.TreeView, fr.TreeView->topLevelItem(1)->child(0));
    // With false as the third argument a click on an item reports nothing, though the handler
    // given to Init is still in place.
    EXPECT_TRUE(clicks.isEmpty());
}

// The last case links 4 before 1 and still expects Solliciteren first: the order is that of the
// catalogue, not of the links. The separator stands only between texts, so a single item has none.
TEST_F(ItemsTest, GetItemsSeparatesLinkedTextsByAnEmptyLine) {
    const struct {
        const char* links;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"(30, 7, 4)", "Sparen"},
        {"(30, 7, 4), (30, 7, 1)", "Solliciteren\r\n\r\nSparen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        CustomerExec(QStringLiteral("delete from uwv_act;") +
                     (*c.links ? QStringLiteral("insert into uwv_act (Traject_Id, Client_Id, Source_Id) values ") +
                                     QLatin1String(c.links)
                               : QString()));
        OpenItems(ItemSql("uwv_act", "Traject_Id"), 30);
        EXPECT_EQ(dialog->GetItems(*items), QString::fromLatin1(c.expected));
    }
}

// Each case has pending changes, so SelectStop would have something to write if it accepted the
// names. The first two put SQL text in the table name and in a key name; the third gives two key
// names but one value.
TEST_F(ItemsTest, LinkTableAndKeyNamesMustBePlainIdentifiers) {
    OpenItems(ItemSql("uwv_act", "Traject_Id"), 30);
    const struct {
        const char* table;
        QStringList fields;
        QList<int> values;
    } cases[] = {
        {"uwv_act where 1=1; delete from uwv_act", {"Traject_Id", "Client_Id"}, {30, 7}},
        {"uwv_act", {"Traject_Id) values (1); --", "Client_Id"}, {30, 7}},
        {"uwv_act", {"Traject_Id", "Client_Id"}, {30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        TFrItems fr;
        fr.Init({}, {}, {});
        fr.SelectStart(*items, {});
        // The boxes are set directly, without keys, since no form is shown here. Item 1 is a new
        // link and item 2 a removed one, so both kinds of write are due.
        NodeOf(fr.TreeView, 1)->setCheckState(0, Qt::Checked);
        NodeOf(fr.TreeView, 2)->setCheckState(0, Qt::Unchecked);
        fr.SelectStop(QString::fromLatin1(c.table), c.fields, c.values, TFrItems::NoProduct);
        EXPECT_EQ(Linked("uwv_act", "Traject_Id = 30"), (QList<int>{2, 5}));
        // Had the table name of the first case been run as SQL, all three rows would be gone.
        EXPECT_EQ(Count("uwv_act"), 3);
    }
}

}  // namespace
