// Tests of the planner: mouse moves and resizes at every zoom, refused drops, read-only mode,
// hit-testing of overlapping items, zoom, menus, keys and what one paint draws. Events are sent
// to the widget as the window system would send them.
#include "platform/ui/planner.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <memory>
#include <vector>

namespace {

using ui::Planner;
using ui::PlannerDrag;
using ui::PlannerItem;

constexpr int H = 60;  // minutes of an hour, for readable times

struct Drop {
    int index, day, start, end;
    PlannerDrag kind;
    bool operator==(const Drop&) const = default;
};

void PrintTo(const Drop& d, std::ostream* os) {
    *os << "item " << d.index << " day " << d.day << ' ' << Planner::TimeText(d.start).toStdString() << '-'
        << Planner::TimeText(d.end).toStdString() << " kind " << int(d.kind);
}

class PlannerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        p = std::make_unique<Planner>();
        p->resize(960, 700);
        p->SetStartDate(QDate(2025, 8, 11));
        p->SetCurrentTime(QDateTime(QDate(2025, 8, 14), QTime(10, 12)));
        p->show();
        QObject::connect(p.get(), &Planner::ItemDropped, [this](int i, int d, int s, int e, PlannerDrag k) {
            drops.push_back({i, d, s, e, k});
        });
        QObject::connect(p.get(), &Planner::ItemDragging,
                         [this](int i, int d, int s, int e) { dragging.push_back({i, d, s, e, PlannerDrag::None}); });
        QObject::connect(p.get(), &Planner::CellsSelected, [this](int d, int m) { cells.push_back({d, m}); });
    }

    int Add(int day, int start, int end, int number = 0) {
        PlannerItem item;
        item.Tag = 1;
        item.Number = number;
        item.Day = day;
        item.Start = start;
        item.End = end;
        item.Caption = Planner::TimeText(start) + " - " + Planner::TimeText(end);
        item.Text = "Client: de Vries\rDienst: WMO\rDuur: 1:00";
        return p->AddItem(item);
    }

    void Mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* v = p->viewport();
        QMouseEvent e(type, QPointF(pos), v->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
    void Press(const QPoint& pos) { Mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
    void MoveHeld(const QPoint& pos) { Mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
    void Hover(const QPoint& pos) { Mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
    void Release(const QPoint& pos) { Mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton); }
    // A drag in steps, as a hand makes it: past the start distance first, then to the end.
    void DragBy(const QPoint& from, const QPoint& by) {
        Press(from);
        MoveHeld(from + QPoint(0, by.y() >= 0 ? 3 : -3));
        MoveHeld(from + by / 2);
        MoveHeld(from + by);
        Release(from + by);
    }
    void DoubleClick(const QPoint& pos) {
        Press(pos);
        Release(pos);
        Mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        Release(pos);
    }
    void RightClick(const QPoint& pos) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, pos, p->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(p->viewport(), &e);
    }
    void KeyRelease(int key, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent e(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(p.get(), &e);
    }
    // A viewport point inside a cell: the column's left part, the given minute's row.
    QPoint CellPoint(int day, int minute) const {
        const QRect c = p->CellRect(day, minute / p->Unit());
        return QPoint(c.left() + 10, c.center().y());
    }
    int ColumnStep() const { return p->CellRect(1, 0).left() - p->CellRect(0, 0).left(); }

    std::unique_ptr<Planner> p;
    std::vector<Drop> drops, dragging;
    std::vector<std::pair<int, int>> cells;
};

// At every zoom a move goes by whole rows to the column under the mouse, and each edge stretches
// by whole rows; the drop says where the item now lies, and the live caption followed the drag.
TEST_F(PlannerTest, MovesAndResizesLandOnWholeRowsAtEveryZoom) {
    for (int unit : Planner::Units()) {
        SCOPED_TRACE(testing::Message() << unit << " minutes per row");
        p->ClearItems();
        p->SetUnit(unit);
        drops.clear();
        const int item = Add(1, 9 * H, 10 * H);
        const int row = p->RowHeight();
        // A move two days right and three rows down, grabbed in the item's visible top part.
        p->ScrollToRow(9 * H / unit - 3);
        QRect r = p->ItemRect(item);
        DragBy(QPoint(r.left() + 12, r.top() + 12), QPoint(2 * ColumnStep(), 3 * row + row / 3));
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0], (Drop{item, 3, 9 * H + 3 * unit, 10 * H + 3 * unit, PlannerDrag::Move}));
        EXPECT_EQ(dragging.back(), (Drop{item, 3, 9 * H + 3 * unit, 10 * H + 3 * unit, PlannerDrag::None}));
        EXPECT_EQ(p->Item(item).Day, 3);
        EXPECT_EQ(p->Item(item).Start, 9 * H + 3 * unit);
        EXPECT_EQ(p->Dragging(), PlannerDrag::None);

        // The bottom edge two rows further down, a little short of the second row: it rounds.
        p->SetItemPlace(item, 1, 9 * H, 10 * H);
        p->ScrollToRow(10 * H / unit - 5);
        r = p->ItemRect(item);
        ASSERT_EQ(p->DragKindAt(QPoint(r.left() + 12, r.bottom() - 1)), PlannerDrag::ResizeBottom);
        DragBy(QPoint(r.left() + 12, r.bottom() - 1), QPoint(ColumnStep(), 2 * row - row / 3));
        ASSERT_EQ(drops.size(), 2u);
        // A resize keeps the day, whatever column the mouse ends in.
        EXPECT_EQ(drops[1], (Drop{item, 1, 9 * H, 10 * H + 2 * unit, PlannerDrag::ResizeBottom}));

        // The top edge four rows up.
        p->SetItemPlace(item, 1, 9 * H, 10 * H);
        p->ScrollToRow(9 * H / unit - 6);
        r = p->ItemRect(item);
        ASSERT_EQ(p->DragKindAt(QPoint(r.left() + 12, r.top() + 1)), PlannerDrag::ResizeTop);
        DragBy(QPoint(r.left() + 12, r.top() + 1), QPoint(0, -4 * row));
        ASSERT_EQ(drops.size(), 3u);
        EXPECT_EQ(drops[2], (Drop{item, 1, 9 * H - 4 * unit, 10 * H, PlannerDrag::ResizeTop}));
        EXPECT_EQ(p->DragCaption(), Planner::TimeText(9 * H - 4 * unit) + " - 10:00");
    }
}

TEST_F(PlannerTest, TheCallerSetsTheLiveCaptionWhileDragging) {
    p->ScrollToRow(14);
    const int item = Add(0, 9 * H, 10 * H);
    QStringList painted;
    QObject::connect(p.get(), &Planner::ItemDragging, [&](int, int, int s, int e) {
        p->SetDragCaption(QString("%1 rijen").arg((s - 9 * H) / p->Unit()) + (e == 10 * H ? "" : "?"));
        painted << p->DragCaption();
    });
    const QRect r = p->ItemRect(item);
    const QPoint from(r.left() + 12, r.top() + 12);
    Press(from);
    MoveHeld(from + QPoint(0, p->RowHeight()));
    MoveHeld(from + QPoint(0, 2 * p->RowHeight()));
    EXPECT_EQ(p->Dragging(), PlannerDrag::Move);
    EXPECT_EQ(p->DragStart(), 10 * H);
    EXPECT_EQ(p->DragCaption(), "2 rijen?");
    // Escape ends the drag without a drop.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(p.get(), &esc);
    Release(from + QPoint(0, 2 * p->RowHeight()));
    EXPECT_EQ(painted, QStringList({"1 rijen?", "2 rijen?"}));
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(p->Item(item).Start, 9 * H);
}

// The caller refuses a drop: the item goes back. A caller that reloads its items from the drop
// signal is not undone by the widget.
TEST_F(PlannerTest, ARefusedDropPutsTheItemBack) {
    p->ScrollToRow(14);
    const int item = Add(2, 9 * H, 10 * H + 30);
    bool refuse = true;
    QObject::connect(p.get(), &Planner::ItemDropped, [&](int i, int d, int s, int e, PlannerDrag) {
        // At the signal the item already lies where it was dropped.
        EXPECT_EQ(p->Item(i).Day, d);
        EXPECT_EQ(p->Item(i).Start, s);
        EXPECT_EQ(p->Item(i).End, e);
        if (refuse) p->RejectDrop();
    });
    QRect r = p->ItemRect(item);
    DragBy(QPoint(r.left() + 12, r.top() + 12), QPoint(ColumnStep(), p->RowHeight()));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], (Drop{item, 3, 9 * H + 30, 11 * H, PlannerDrag::Move}));
    EXPECT_EQ(p->Item(item).Day, 2);
    EXPECT_EQ(p->Item(item).Start, 9 * H);
    EXPECT_EQ(p->Item(item).End, 10 * H + 30);
    EXPECT_EQ(p->ItemRect(item), r);

    // Accepted: it stays. A later RejectDrop, outside the signal, changes nothing.
    refuse = false;
    DragBy(QPoint(r.left() + 12, r.top() + 12), QPoint(ColumnStep(), p->RowHeight()));
    p->RejectDrop();
    EXPECT_EQ(p->Item(item).Day, 3);
    EXPECT_EQ(p->Item(item).Start, 9 * H + 30);

    // A slot that reloads (clears and adds) inside the signal keeps what it loaded.
    QObject::connect(p.get(), &Planner::ItemDropped, [&](int, int, int, int, PlannerDrag) {
        p->ClearItems();
        Add(0, 7 * H, 8 * H, 42);
        p->RejectDrop();
    });
    r = p->ItemRect(item);
    DragBy(QPoint(r.left() + 12, r.top() + 12), QPoint(-ColumnStep(), 0));
    ASSERT_EQ(p->ItemCount(), 1);
    EXPECT_EQ(p->Item(0).Number, 42);
    EXPECT_EQ(p->Item(0).Start, 7 * H);
}

TEST_F(PlannerTest, ReadOnlyRefusesSelectionAndDraggingButKeepsTheSignals) {
    p->ScrollToRow(14);
    const int item = Add(1, 9 * H, 10 * H);
    p->SelectCells(4, 20, 21);
    p->SelectItem(item);
    p->SetReadOnly(true);
    EXPECT_FALSE(p->HasCellSelection());
    EXPECT_EQ(p->SelectedItem(), -1);
    cells.clear();

    // No cell selection by press or by dragging over cells.
    Press(CellPoint(3, 12 * H));
    MoveHeld(CellPoint(3, 13 * H));
    Release(CellPoint(3, 13 * H));
    EXPECT_FALSE(p->HasCellSelection());
    EXPECT_TRUE(cells.empty());
    // No move and no resize, and the item is not selected.
    const QRect r = p->ItemRect(item);
    EXPECT_EQ(p->DragKindAt(QPoint(r.left() + 12, r.top() + 12)), PlannerDrag::None);
    DragBy(QPoint(r.left() + 12, r.top() + 12), QPoint(ColumnStep(), 3 * p->RowHeight()));
    DragBy(QPoint(r.left() + 12, r.bottom() - 1), QPoint(0, 3 * p->RowHeight()));
    EXPECT_TRUE(drops.empty());
    EXPECT_TRUE(dragging.empty());
    EXPECT_EQ(p->SelectedItem(), -1);
    EXPECT_EQ(p->Item(item).Day, 1);
    EXPECT_EQ(p->Item(item).End, 10 * H);
    p->SelectItem(item);
    p->SelectCells(2, 3, 4);
    EXPECT_EQ(p->SelectedItem(), -1);
    EXPECT_FALSE(p->HasCellSelection());

    // Menus and double-clicks are the caller's to refuse.
    int itemMenus = 0, cellMenus = 0, doubles = 0;
    QObject::connect(p.get(), &Planner::ItemContextMenu, [&](int, const QPoint&) { ++itemMenus; });
    QObject::connect(p.get(), &Planner::CellContextMenu, [&](int, int, const QPoint&) { ++cellMenus; });
    QObject::connect(p.get(), &Planner::ItemDoubleClicked, [&](int) { ++doubles; });
    RightClick(QPoint(r.left() + 12, r.top() + 12));
    RightClick(CellPoint(5, 15 * H));
    DoubleClick(QPoint(r.left() + 12, r.top() + 12));
    EXPECT_EQ(itemMenus, 1);
    EXPECT_EQ(cellMenus, 1);
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(p->HasCellSelection());

    // Back to editing: the same drag moves it.
    p->SetReadOnly(false);
    DragBy(QPoint(r.left() + 12, r.top() + 12), QPoint(ColumnStep(), 0));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].day, 2);
}

// Items that overlap share their day side by side; the one under the mouse is the one drawn
// there, and a lane that frees up is taken again.
TEST_F(PlannerTest, TheItemUnderTheMouseIsRightWhenItemsOverlap) {
    p->ScrollToRow(16);
    const int a = Add(0, 9 * H, 11 * H), b = Add(0, 10 * H, 12 * H), c = Add(0, 11 * H, 12 * H);
    const int d = Add(0, 14 * H, 15 * H), e = Add(1, 10 * H, 11 * H);
    std::vector<int> under;
    QObject::connect(p.get(), &Planner::ItemUnderMouse, [&](int i) { under.push_back(i); });
    const QRect col = p->CellRect(0, 0);
    const int leftHalf = col.left() + col.width() / 4, rightHalf = col.left() + col.width() * 5 / 8;
    auto y = [&](int minute) { return CellPoint(0, minute).y(); };
    struct Case {
        QPoint pos;
        int item;
    };
    const Case cases[] = {
        {{leftHalf, y(9 * H + 15)}, a},  {{rightHalf, y(9 * H + 15)}, -1}, {{rightHalf, y(10 * H + 30)}, b},
        {{leftHalf, y(10 * H + 30)}, a}, {{leftHalf, y(11 * H + 30)}, c},  {{rightHalf, y(11 * H + 30)}, b},
        {{rightHalf, y(14 * H + 30)}, d},  // alone: the whole width
        {{col.right() - 2, y(14 * H + 30)}, -1},  // the free strip at the right of the day
        {{leftHalf, y(13 * H)}, -1},
        {{col.right() + 20, y(10 * H + 30)}, e},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.pos.x() << "," << k.pos.y());
        EXPECT_EQ(p->ItemAt(k.pos), k.item);
        Hover(k.pos);
        ASSERT_FALSE(under.empty());
        EXPECT_EQ(under.back(), k.item);
    }
    EXPECT_NEAR(p->ItemRect(a).width(), p->ItemRect(b).width(), 1);
    EXPECT_LT(p->ItemRect(a).right(), p->ItemRect(b).left());
    EXPECT_EQ(p->ItemRect(c).left(), p->ItemRect(a).left());
    EXPECT_GT(p->ItemRect(d).width(), 2 * p->ItemRect(a).width());
    // The hint is the one of the item under the mouse.
    PlannerItem withHint = p->Item(b);
    withHint.Hint = "10:00 - 12:00 Client: Bakker";
    p->UpdateItem(b, withHint);
    const QPoint overB(rightHalf, y(10 * H + 30));
    QHelpEvent help(QEvent::ToolTip, overB, p->viewport()->mapToGlobal(overB));
    QApplication::sendEvent(p->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "10:00 - 12:00 Client: Bakker");
    QToolTip::hideText();
    // Leaving the grid leaves no item under the mouse.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p->viewport(), &leave);
    EXPECT_EQ(under.back(), -1);
}

// Zoom changes the rows, never the times of the items; the first shown time stays in view and a
// selection covers the same minutes.
TEST_F(PlannerTest, ZoomKeepsTheTimesOfTheItems) {
    p->ScrollToRow(14);  // 07:00 at 30-minute rows
    const int item = Add(2, 9 * H + 7, 10 * H + 13);
    p->SelectCells(4, 16, 17);  // 08:00 - 09:00
    for (int unit : {5, 1, 15, 10, 30}) {
        SCOPED_TRACE(testing::Message() << unit << " minutes per row");
        p->SetUnit(unit);
        EXPECT_EQ(p->Unit(), unit);
        EXPECT_EQ(p->RowCount(), 1440 / unit);
        EXPECT_EQ(p->Item(item).Start, 9 * H + 7);
        EXPECT_EQ(p->Item(item).End, 10 * H + 13);
        EXPECT_EQ(p->FirstVisibleRow() * unit, 7 * H);
        const int scroll = p->verticalScrollBar()->value();
        EXPECT_EQ(p->ItemRect(item).top() + scroll, (9 * H + 7) * p->RowHeight() / unit);
        EXPECT_EQ(p->ItemRect(item).bottom() + 1 + scroll, (10 * H + 13) * p->RowHeight() / unit);
        EXPECT_EQ(p->SelectionStart(), 8 * H);
        EXPECT_EQ(p->SelectionEnd(), 9 * H);
        EXPECT_EQ(p->MinuteAt(p->CellRect(0, 7 * H / unit).center().y()), 7 * H);
    }
    p->SetUnit(7);  // not a zoom the planner has
    EXPECT_EQ(p->Unit(), 30);
}

TEST_F(PlannerTest, CtrlPlusAndMinusOfTheMainKeyboardAskForZoom) {
    std::vector<int> steps;
    QObject::connect(p.get(), &Planner::ZoomKey, [&](int s) { steps.push_back(s); });
    KeyRelease(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+");
    KeyRelease(Qt::Key_Equal, Qt::ControlModifier, "=");
    KeyRelease(Qt::Key_Minus, Qt::ControlModifier, "-");
    KeyRelease(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "+");  // keypad: no
    KeyRelease(Qt::Key_Minus, Qt::NoModifier, "-");                           // without Ctrl: no
    EXPECT_EQ(steps, (std::vector<int>{+1, +1, -1}));
    EXPECT_EQ(p->Unit(), 30);  // the caller zooms
}

TEST_F(PlannerTest, ContextMenusTellAnEmptyCellFromAnItem) {
    p->ScrollToRow(14);
    const int item = Add(1, 9 * H, 10 * H);
    std::vector<std::pair<int, int>> cellMenus;
    std::vector<int> itemMenus;
    QObject::connect(p.get(), &Planner::CellContextMenu,
                     [&](int d, int m, const QPoint&) { cellMenus.push_back({d, m}); });
    QObject::connect(p.get(), &Planner::ItemContextMenu, [&](int i, const QPoint&) { itemMenus.push_back(i); });

    // An empty cell: its menu, with that cell selected for what the menu adds.
    RightClick(CellPoint(3, 13 * H + 30));
    ASSERT_EQ(cellMenus.size(), 1u);
    EXPECT_EQ(cellMenus[0], std::make_pair(3, 13 * H + 30));
    EXPECT_TRUE(itemMenus.empty());
    EXPECT_EQ(p->SelectedDay(), 3);
    EXPECT_EQ(p->SelectionStart(), 13 * H + 30);
    EXPECT_EQ(cells.back(), std::make_pair(3, 13 * H + 30));

    // An item: its menu, and it becomes the selected item.
    const QRect r = p->ItemRect(item);
    RightClick(QPoint(r.left() + 12, r.center().y()));
    ASSERT_EQ(itemMenus.size(), 1u);
    EXPECT_EQ(itemMenus[0], item);
    EXPECT_EQ(p->SelectedItem(), item);
    EXPECT_EQ(cellMenus.size(), 1u);

    // Beside the item in its own day, at the same time: an empty cell again.
    RightClick(QPoint(p->CellRect(1, 0).right() - 2, r.top() + 5));
    ASSERT_EQ(cellMenus.size(), 2u);
    EXPECT_EQ(cellMenus[1], std::make_pair(1, 9 * H));
    EXPECT_EQ(p->SelectedItem(), -1);

    // Inside a run of selected cells the run stays; the menu names the clicked cell.
    Press(CellPoint(5, 15 * H));
    MoveHeld(CellPoint(5, 16 * H + 30));
    Release(CellPoint(5, 16 * H + 30));
    RightClick(CellPoint(5, 16 * H));
    EXPECT_EQ(cellMenus.back(), std::make_pair(5, 16 * H));
    EXPECT_EQ(p->SelectionStart(), 15 * H);
    EXPECT_EQ(p->SelectionEnd(), 17 * H);
}

TEST_F(PlannerTest, CellSelectionGivesTheDayAndTimeOfTheFirstCell) {
    p->ScrollToRow(14);
    Press(CellPoint(2, 10 * H));
    MoveHeld(CellPoint(2, 11 * H));
    // Upwards past the cell pressed: the first cell moves up.
    MoveHeld(CellPoint(2, 9 * H + 30));
    Release(CellPoint(2, 9 * H + 30));
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 10 * H}, {2, 9 * H + 30}}));
    EXPECT_EQ(p->SelectedDay(), 2);
    EXPECT_EQ(p->SelectionStart(), 9 * H + 30);
    EXPECT_EQ(p->SelectionEnd(), 10 * H + 30);

    // Double-clicks: an empty cell gives its day and time, an item its index.
    const int item = Add(4, 8 * H, 9 * H);
    std::vector<std::pair<int, int>> cellDoubles;
    std::vector<int> itemDoubles;
    QObject::connect(p.get(), &Planner::CellDoubleClicked, [&](int d, int m) { cellDoubles.push_back({d, m}); });
    QObject::connect(p.get(), &Planner::ItemDoubleClicked, [&](int i) { itemDoubles.push_back(i); });
    DoubleClick(CellPoint(6, 12 * H));
    DoubleClick(p->ItemRect(item).center());
    EXPECT_EQ(cellDoubles, (std::vector<std::pair<int, int>>{{6, 12 * H}}));
    EXPECT_EQ(itemDoubles, (std::vector<int>{item}));
    EXPECT_TRUE(drops.empty());
}

// Nothing runs past midnight or wraps onto the next day, nor before 00:00 or off the columns;
// an item keeps some length however far an edge is pulled over it.
TEST_F(PlannerTest, ItemsAreClippedToTheirDay) {
    const int late = Add(6, 23 * H, 25 * H);
    EXPECT_EQ(p->Item(late).End, 24 * H);
    EXPECT_EQ(p->Item(late).Day, 6);
    const int backwards = Add(0, 10 * H, 9 * H);
    EXPECT_EQ(p->Item(backwards).End, 10 * H);

    struct Case {
        const char* what;
        int day, start, end, scrollRow;
        bool bottomEdge, topEdge;
        QPoint by;  // in columns and rows
        Drop expected;
    };
    const Case cases[] = {
        {"down past midnight", 2, 22 * H, 23 * H + 30, 38, false, false, {0, 10}, {0, 2, 23 * H + 30, 24 * H, PlannerDrag::Move}},
        {"right of the last day", 5, 22 * H, 23 * H, 38, false, false, {3, 0}, {0, 6, 22 * H, 23 * H, PlannerDrag::Move}},
        {"up before 00:00 and left of the first day", 1, 1 * H, 2 * H, 0, false, false, {-3, -5}, {0, 0, 0, 1 * H, PlannerDrag::Move}},
        {"bottom edge past midnight", 3, 22 * H, 23 * H, 38, true, false, {0, 6}, {0, 3, 22 * H, 24 * H, PlannerDrag::ResizeBottom}},
        {"bottom edge over the top", 3, 10 * H, 11 * H + 30, 16, true, false, {0, -8}, {0, 3, 10 * H, 10 * H + 30, PlannerDrag::ResizeBottom}},
        {"top edge under the bottom", 3, 10 * H, 11 * H, 16, false, true, {0, 8}, {0, 3, 10 * H + 30, 11 * H, PlannerDrag::ResizeTop}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        p->ClearItems();
        drops.clear();
        const int item = Add(k.day, k.start, k.end);
        p->ScrollToRow(k.scrollRow);
        const QRect r = p->ItemRect(item);
        const QPoint from(r.left() + 12, k.bottomEdge ? r.bottom() - 1 : k.topEdge ? r.top() + 1 : r.top() + 12);
        DragBy(from, QPoint(k.by.x() * ColumnStep(), k.by.y() * p->RowHeight()));
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0], k.expected);
    }
}

// Held at the bottom of the grid, a drag scrolls it and follows; the release drops where the item
// then is, and the scrolling stops.
TEST_F(PlannerTest, DraggingPastTheEdgeScrollsTheGrid) {
    p->SetUnit(5);
    p->ScrollToRow(9 * H / 5 - 2);
    const int item = Add(0, 9 * H, 9 * H + 30);
    const QRect r = p->ItemRect(item);
    const QPoint from(r.left() + 12, r.top() + 12);
    QScrollBar* bar = p->verticalScrollBar();
    const int firstScroll = bar->value();
    const int firstBottomMinute = (firstScroll + p->viewport()->height()) / p->RowHeight() * 5;
    Press(from);
    MoveHeld(from + QPoint(0, 20));
    const QPoint bottom(from.x(), p->viewport()->height() - 2);
    MoveHeld(bottom);
    QElapsedTimer waited;
    waited.start();
    while (bar->value() < firstScroll + 6 * p->RowHeight() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_GE(bar->value(), firstScroll + 6 * p->RowHeight());
    const int start = p->DragStart();
    Release(bottom);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].start, start);
    EXPECT_GT(start, firstBottomMinute);
    EXPECT_EQ(drops[0].end, start + 30);
    const int stopped = bar->value();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(bar->value(), stopped);
}

TEST_F(PlannerTest, ViewsCaptionsAndTheFirstVisibleRow) {
    p->SetView(ui::PlannerView::WorkWeek);
    EXPECT_EQ(p->DayCount(), 5);
    const int friday = Add(4, 9 * H, 10 * H), sunday = Add(6, 9 * H, 10 * H);
    EXPECT_FALSE(p->ItemRect(friday).isEmpty());
    EXPECT_TRUE(p->ItemRect(sunday).isEmpty());  // not shown in the work week
    EXPECT_EQ(p->DayAt(p->viewport()->width() - 1), 4);
    p->SetView(ui::PlannerView::Day);
    EXPECT_EQ(p->DayCount(), 1);
    EXPECT_EQ(p->CellRect(0, 0).width(), p->viewport()->width());
    EXPECT_TRUE(p->ItemRect(friday).isEmpty());
    p->SetDayCaption(0, "Ma 11-08-2025");
    EXPECT_EQ(p->DayCaption(0), "Ma 11-08-2025");
    p->ClearDayCaptions();
    EXPECT_EQ(p->DayCaption(0), "");
    p->ScrollToRow(14);
    EXPECT_EQ(p->FirstVisibleRow(), 14);
    EXPECT_EQ(p->MinuteAt(p->CellRect(0, 14).top()), 7 * H);
    EXPECT_EQ(p->FindItem(1, 0), friday);
    EXPECT_EQ(p->FindItem(1, 99), -1);
}

// A sample week, painted once: the items' colours where they lie, the red font, the marker of the
// current time beside its row. With ORVAT_PLANNER_SCREENSHOT set the picture is saved there.
TEST_F(PlannerTest, OnePaintDrawsASampleWeek) {
    const QColor client(17, 114, 183), relation(186, 160, 16), internal(167, 71, 1), leave(20, 122, 115);
    p->SetTitle("  Urenregistratie agenda: Jansen, Petra");
    const char* names[] = {"Ma", "Di", "Wo", "Do", "Vrij", "Za", "Zo"};
    for (int d = 0; d < 7; ++d)
        p->SetDayCaption(d, QString("%1 %2").arg(names[d], p->StartDate().addDays(d).toString("dd-MM-yyyy")));
    p->ScrollToRow(14);
    struct Sample {
        int day, start, end;
        QColor color;
        const char* first;
        bool red;
    };
    const Sample samples[] = {
        {0, 9 * H, 10 * H + 30, client, "Client: Vries, de, Jan", false},
        {0, 10 * H, 12 * H, client, "Client: Bakker, Anna", false},
        {0, 13 * H, 14 * H, internal, "Internwerk: Teamoverleg", false},
        {1, 8 * H + 30, 9 * H + 30, relation, "Werkgever: Bouwbedrijf Noord", false},
        {1, 11 * H, 12 * H + 30, leave, "Verlof", true},
        {2, 9 * H, 17 * H, leave, "Ziekte", false},
        {3, 9 * H, 10 * H, client, "Client: Smit, Karel", false},
        {3, 9 * H + 30, 11 * H, client, "Client: Mulder, Els", false},
        {3, 10 * H, 10 * H + 45, client, "Project: Buurtwerk", false},
        {4, 14 * H, 16 * H + 15, relation, "Opdrachtgever verkooptraject: Gemeente", false},
    };
    for (const Sample& s : samples) {
        PlannerItem item;
        item.Day = s.day;
        item.Start = s.start;
        item.End = s.end;
        item.BorderColor = item.CaptionColor = item.TrackColor = item.SelectedTrackColor = s.color;
        item.Caption = Planner::TimeText(s.start) + " - " + Planner::TimeText(s.end);
        item.Text = QString("%1\rDuur: %2").arg(s.first, Planner::TimeText(s.end - s.start).mid(1));
        item.Hint = item.Caption + " " + item.Text;
        item.RedFont = s.red;
        p->AddItem(item);
    }
    p->SelectCells(5, 20, 22);
    p->SelectItem(6);
    const QString shot = qEnvironmentVariable("ORVAT_PLANNER_SCREENSHOT");
    if (!shot.isEmpty()) ui::SaveScreenshot(p.get(), shot);

    const QImage img = p->grab().toImage();
    const QPoint origin = p->viewport()->geometry().topLeft();
    for (int i = 0; i < p->ItemCount(); ++i) {
        SCOPED_TRACE(i);
        const QRect r = p->ItemRect(i).translated(origin);
        EXPECT_EQ(img.pixelColor(r.right() - 2, r.top() + 3), samples[i].color);  // the caption strip
        EXPECT_EQ(img.pixelColor(r.left() + 2, r.bottom() - 3), samples[i].color);  // the track
    }
    // The red font of the negative hours: some red among the leave item's text lines.
    const QRect redItem = p->ItemRect(4).translated(origin);
    bool red = false;
    for (int x = redItem.left() + 8; x < redItem.right() && !red; ++x)
        for (int y = redItem.top() + 20; y < redItem.bottom() && !red; ++y) {
            const QColor c = img.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
    // 10:12 beside the side bar's 10:00 row, and the selected cells.
    const int nowY = origin.y() + (10 * H + 12) * p->RowHeight() / 30 - p->verticalScrollBar()->value();
    EXPECT_EQ(img.pixelColor(origin.x() - 5, nowY), QColor(220, 30, 30));
    EXPECT_NE(img.pixelColor(origin.x() - 5, nowY - 12), QColor(220, 30, 30));
    const QRect sel = p->CellRect(5, 21).translated(origin);
    EXPECT_EQ(img.pixelColor(sel.center()), QColor(190, 215, 245));
}

}  // namespace

namespace {

// The body of an item is painted in its colour; without one it stays white.
TEST_F(PlannerTest, TheBodyTakesTheItemsColour) {
    p->ScrollToRow(14);
    const int plain = Add(0, 9 * H, 11 * H);
    PlannerItem coloured = p->Item(plain);
    coloured.Day = 1;
    coloured.Color = QColor(0x71, 0xBB, 0xF2);
    const int blue = p->AddItem(coloured);
    QImage image(p->viewport()->size(), QImage::Format_RGB32);
    p->viewport()->render(&image);
    // A point right of the track, below the text lines, well inside the item.
    auto body = [&](int index) {
        const QRect r = p->ItemRect(index);
        return image.pixelColor(r.right() - 4, r.bottom() - 4);
    };
    EXPECT_EQ(body(plain), QColor(Qt::white));
    EXPECT_EQ(body(blue), coloured.Color);
}

}  // namespace
