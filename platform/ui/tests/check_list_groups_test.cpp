// Tests of the check list with group headers: headers cannot be ticked, items toggle by click and
// Space, numbering skips the headers.
#include "platform/ui/check_list_groups.h"

#include "platform/ui/modal_driver.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

namespace {

// Builds one list with two headers and three items, then drives it by clicks and a key press. Item
// numbers run on across the groups while rows count the headers too, so the checks keep changing
// between the two. The steps depend on their order, since later checks count on the ticks that
// earlier clicks left.
TEST(GroupCheckListTest, HeadersAreNotItemsAndItemsToggle) {
    ui::GroupCheckList list;
    list.resize(300, 300);
    list.show();
    list.AddGroup("Resultaatafspraken");
    EXPECT_EQ(list.AddItem("Budget", false), 0);
    EXPECT_EQ(list.AddItem("Dagritme", true), 1);
    list.AddGroup("Doelen: Financiën", Qt::AlignLeft);
    EXPECT_EQ(list.AddItem("Post openen", false), 2);

    EXPECT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.GroupCount(), 2);
    EXPECT_EQ(list.RowOf(2), 4);
    // The items are numbered 0 to 2, so 3 is one past the end and has no row.
    EXPECT_EQ(list.RowOf(3), -1);
    EXPECT_TRUE(list.IsGroupRow(0));
    EXPECT_FALSE(list.IsGroupRow(1));
    EXPECT_EQ(list.item(0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(list.item(3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(list.CheckedCount(), 1);

    QList<QPair<int, bool>> spy;
    QObject::connect(&list, &ui::GroupCheckList::toggled, [&spy](int index, bool on) { spy.append({index, on}); });
    ui::drive::ClickCell(&list, 0, 0);  // a header
    EXPECT_EQ(list.CheckedCount(), 1);
    ui::drive::ClickCell(&list, 1, 0);
    EXPECT_TRUE(list.IsChecked(0));
    ui::drive::ClickCell(&list, 2, 0);
    EXPECT_FALSE(list.IsChecked(1));
    // The header click adds nothing: the two entries are item 0 going on and item 1, added ticked,
    // going off.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(1).first, 1);
    EXPECT_FALSE(spy.at(1).second);

    // Row 4 is item 2, because the headers on rows 0 and 3 take no number.
    list.setCurrentRow(4);
    ui::drive::Key(&list, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(list.IsChecked(2));
    EXPECT_EQ(list.ItemText(2), "Post openen");

    list.Clear();
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.IsChecked(0));
}

}  // namespace
