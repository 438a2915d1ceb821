// Tests of the collapsible panel, the card scroll area and the track bar.
#include "platform/ui/card_scroll_area.h"
#include "platform/ui/collapsible_panel.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Checks three widgets by driving them with synthetic mouse presses, focus changes or direct calls
// and then reading their public state. The panel tests share a window fixture and send clicks
// straight to a chosen widget, so the outcome can be read as soon as the call returns. The card
// test counts factory calls to tell reuse from creation. The track bar test records a signal's
// values in a list and moves the focus between two widgets of a shown window.
class PlanPanelsTest : public uitest::UiTest {};

// A press and release of the left button at a point of the widget, as the platform sends them.
void Press(QWidget* w, const QPoint& at) {
    const QPoint global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The buttons argument is the state after the event, so the press still holds the left button
    // and the release holds none.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}
void Click(QWidget* w) { Press(w, w->rect().center()); }

// A window with the panel at (20, 20) sized 200 x 150 and an edit beside it.
struct PanelWindow {
    QWidget window;
    ui::CollapsiblePanel* panel;
    QLineEdit* outside;
    QLineEdit* inside;
    // The window is the parent of the panel and the edit beside it, so the raw pointers stay valid
    // as long as this struct and need no delete.
    PanelWindow() {
        window.resize(500, 300);
        panel = new ui::CollapsiblePanel(QStringLiteral("Doelen beheren"), &window);
        panel->setGeometry(20, 20, 200, 150);
        inside = new QLineEdit(panel->Content());
        new QVBoxLayout(panel->Content());
        panel->Content()->layout()->addWidget(inside);
        outside = new QLineEdit(&window);
        outside->setGeometry(300, 20, 150, 25);
        window.show();
        QApplication::processEvents();
    }
};

TEST_F(PlanPanelsTest, PanelExpandsOnItsButtonAndCollapsesOnItsCloseButton) {
    PanelWindow w;
    EXPECT_TRUE(w.panel->IsCollapsed());
    EXPECT_FALSE(w.panel->Content()->isVisible());
    Click(w.panel->ExpandButton());
    EXPECT_FALSE(w.panel->IsCollapsed());
    EXPECT_TRUE(w.panel->Content()->isVisible());
    EXPECT_FALSE(w.panel->ExpandButton()->isVisible());
    EXPECT_TRUE(w.panel->CloseButton()->isVisible());
    Click(w.panel->CloseButton());
    EXPECT_TRUE(w.panel->IsCollapsed());
    EXPECT_TRUE(w.panel->ExpandButton()->isVisible());
}

TEST_F(PlanPanelsTest, APressOutsideThePanelCollapsesItAndOneWellInsideDoesNot) {
    PanelWindow w;
    struct Case {
        const char* what;
        QPoint at;  // in the panel's coordinates
        bool collapses;
    } cases[] = {
        {"well inside", {100, 75}, false},
        {"within the margin of the left edge", {3, 75}, true},
        {"just inside the margin", {5, 75}, false},
        {"beside the panel", {250, 10}, true},
    };
    // Expands again for each case, since the case before may have collapsed the panel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.panel->Expand();
        ASSERT_FALSE(w.panel->IsCollapsed());
        // Finds the widget a real press would hit. For {250, 10} the window point is (270, 30),
        // left of the edit that starts at x = 300, so childAt gives null and the window itself
        // takes the press.
        QWidget* target = w.window.childAt(w.panel->mapTo(&w.window, c.at));
        if (!target) target = &w.window;
        Press(target, target->mapFromGlobal(w.panel->mapToGlobal(c.at)));
        EXPECT_EQ(w.panel->IsCollapsed(), c.collapses);
    }
    // A press in the edit beside the panel still reaches the edit.
    struct Presses : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++count;
            // Returning false lets the edit handle the press as usual; the filter only counts.
            return false;
        }
    } presses;
    w.outside->installEventFilter(&presses);
    w.panel->Expand();
    Click(w.outside);
    EXPECT_TRUE(w.panel->IsCollapsed());
    EXPECT_EQ(presses.count, 1);
    w.outside->removeEventFilter(&presses);
}

TEST_F(PlanPanelsTest, CardsAreReusedByPositionAndTheSurplusIsFreed) {
    ui::CardScrollArea area;
    area.resize(300, 200);
    area.show();
    int made = 0;
    auto make = [&made](QWidget* parent) {
        ++made;
        auto* l = new QLabel(QStringLiteral("kaart"), parent);
        l->setMinimumHeight(80);
        return l;
    };
    for (int i = 0; i < 4; ++i) area.Take(i, make);
    EXPECT_EQ(made, 4);
    // A QPointer turns null once its widget is destroyed, so the check after Trim fails if the
    // card is merely hidden or left for a later deleteLater.
    QPointer<QWidget> third = area.Card(2);
    QPointer<QWidget> fourth = area.Card(3);
    // A second walk over fewer rows reuses the first cards and frees the rest.
    for (int i = 0; i < 3; ++i) area.Take(i, make);
    area.Trim(3);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(area.CardCount(), 3);
    EXPECT_EQ(area.Card(2), third.data());
    EXPECT_TRUE(fourth.isNull());
    area.Trim(0);
    EXPECT_EQ(area.CardCount(), 0);
    EXPECT_EQ(area.Card(0), nullptr);
}

TEST_F(PlanPanelsTest, TrackBarTellsThePositionWhenTheFocusLeaves) {
    QWidget window;
    auto* bar = new ui::TrackBar(&window);
    auto* next = new QLineEdit(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(bar);
    window.layout()->addWidget(next);
    window.show();
    // Qt gives keyboard focus only within the active window, so without this setFocus might bring
    // no focus events.
    window.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    QList<int> left;
    QObject::connect(bar, &ui::TrackBar::focusLeft, [&left](int v) { left << v; });
    bar->setFocus();
    bar->setValue(35);
    // Changing the value while the bar has focus must not emit; the 35 is reported once, when the
    // focus moves on.
    EXPECT_EQ(left.count(), 0);
    next->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(left, QList<int>{35});
}

}  // namespace
