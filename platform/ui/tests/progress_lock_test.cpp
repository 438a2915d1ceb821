// Tests of the progress window (steps, input guard) and of the session lock overlay.
#include "platform/ui/form.h"
#include "platform/ui/lock_overlay.h"
#include "platform/ui/progress.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A click as the window system delivers it: queued, handled when events are processed.
void PostClick(QWidget* w) {
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(local);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

// A window with one button that counts its clicks.
struct ButtonWindow {
    ButtonWindow() {
        window.resize(200, 100);
        button = new QPushButton("Genereren", &window);
        button->setGeometry(10, 10, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }
    QWidget window;
    QPushButton* button;
    int clicks = 0;
};

TEST(ProgressTest, StepsShowWholePercentagesAndWrapAbove100) {
    struct Case {
        int max;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {4, {25, 50, 75, 100, 0}},
        {3, {33, 66, 99, 0}},
        {0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}},  // no maximum counts as 10 steps
    };
    ui::Progress p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        p.Start(c.max, "Facturen aanmaken");
        std::vector<int> seen;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            p.Step();
            seen.push_back(p.Position());
        }
        EXPECT_EQ(seen, c.positions);
        p.Stop();
    }
    p.Start(20);
    p.SetPosition(5);
    EXPECT_EQ(p.Position(), 25);
    EXPECT_EQ(p.windowTitle(), ui::Progress::DefaultCaption());
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    p.Stop();
    EXPECT_FALSE(p.isVisible());
}

TEST(ProgressTest, InputToOtherWindowsIsDroppedWhileTheLoopRuns) {
    ButtonWindow w;
    ui::Progress p;
    p.Start(3, "Bezig");
    EXPECT_TRUE(ui::Progress::Busy());
    PostClick(w.button);
    w.button->setFocus();
    QCoreApplication::postEvent(w.button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(w.button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    p.Step();  // processes the pending events: the window repaints, the click goes nowhere
    EXPECT_EQ(w.clicks, 0);
    p.Stop();
    EXPECT_FALSE(ui::Progress::Busy());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.clicks, 0) << "the click during the loop must be dropped, not delivered afterwards";
    PostClick(w.button);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.clicks, 1) << "after the loop input works again";
}

TEST(ProgressTest, AQuestionOpenedWhileTheLoopRunsIsAnswerableAndTheWindowsBelowStayClosed) {
    ButtonWindow w;
    // The loop is started from a modal dialog (as a run from its chooser): the dialog stays
    // closed to input, a question the work opens meanwhile takes it.
    ui::Form chooser;
    auto* start = new QPushButton("Weergeven", &chooser);
    int starts = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    int answered = -1;
    bool checked = false;
    QTimer::singleShot(0, &chooser, [&] {
        ui::Progress p;
        p.Start(3, "Bezig");
        ui::Form question;
        auto* ok = new QPushButton("OK", &question);
        question.SetAcceptButton(ok);
        QTimer::singleShot(0, &question, [&] {
            PostClick(start);
            PostClick(w.button);
            PostClick(ok);
            // Once the clicks are handled: a question still open was not answerable (closed so
            // the test fails rather than hangs).
            QTimer::singleShot(0, &question, [&] {
                if (question.isVisible()) question.SetModalResult(ui::mrCancel);
            });
        });
        answered = question.ShowModal();
        p.Step();
        PostClick(start);
        PostClick(w.button);
        p.Step();
        p.Stop();
        checked = true;
        chooser.close();
    });
    chooser.ShowModal();
    EXPECT_TRUE(checked);
    EXPECT_EQ(answered, ui::mrOk) << "the question opened during the loop must take its answer";
    EXPECT_EQ(starts, 0) << "the dialog the loop started from must not take input while it runs";
    EXPECT_EQ(w.clicks, 0) << "other windows must not take input while it runs";
}

class LockOverlayTest : public uitest::UiTest {
protected:
    static QWidget* CoverOf(QWidget* window) { return window->findChild<QWidget*>("ui_lockCover"); }
};

TEST_F(LockOverlayTest, LockingCoversAModalDialogWithoutEndingIt) {
    ButtonWindow main;
    ui::LockOverlay lock(&main.window);
    ui::Form dlg;
    auto* ok = new QPushButton("OK", &dlg);
    dlg.SetAcceptButton(ok);
    bool checked = false;
    QTimer::singleShot(0, &dlg, [&] {
        lock.Lock();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.IsShowingModal());
        EXPECT_TRUE(lock.IsCovered(&dlg));
        EXPECT_TRUE(lock.IsCovered(&main.window));
        PostClick(ok);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dlg.isVisible()) << "a click on the covered dialog must not reach it";
        lock.Unlock();
        checked = true;
        PostClick(ok);  // after unlocking, the dialog goes on where it was
    });
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(dlg.Accept);
}

TEST_F(LockOverlayTest, CoversHideContentAndDropInputButExemptWindowsWork) {
    ButtonWindow main;
    auto* secret = new QWidget(&main.window);
    secret->setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::red);
    secret->setPalette(pal);
    secret->setGeometry(120, 10, 60, 60);
    ButtonWindow password;  // the window that asks the password again
    ui::LockOverlay lock(&main.window);
    lock.AddExempt(&password.window);
    lock.SetText("Vergrendeld");
    lock.Lock();

    ASSERT_NE(CoverOf(&main.window), nullptr);
    EXPECT_EQ(CoverOf(&main.window)->geometry(), main.window.rect());
    EXPECT_EQ(CoverOf(&password.window), nullptr);
    const QImage shot = main.window.grab().toImage();
    EXPECT_NE(shot.pixelColor(150 * shot.devicePixelRatio(), 40 * shot.devicePixelRatio()), QColor(Qt::red));

    PostClick(main.button);
    PostClick(password.button);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.clicks, 0);
    EXPECT_EQ(password.clicks, 1);

    main.window.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(CoverOf(&main.window)->geometry(), main.window.rect()) << "the cover follows the window";

    ButtonWindow later;  // opened while locked (a message of a timer)
    EXPECT_TRUE(lock.IsCovered(&later.window));

    lock.Unlock();
    EXPECT_EQ(CoverOf(&main.window), nullptr);
    EXPECT_EQ(CoverOf(&later.window), nullptr);
    EXPECT_TRUE(lock.CoveredWindows().isEmpty());
    PostClick(main.button);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.clicks, 1);
}

// A context menu, a submenu and a drop-down list open at the lock close without running an
// item; a menu shown while locked closes again; the password window's own list stays usable.
TEST_F(LockOverlayTest, TheLockClosesOpenMenusAndListsAndNoItemRuns) {
    ButtonWindow main;
    QMenu menu(&main.window);
    int triggered = 0;
    QMenu* sub = menu.addMenu("Beheer");
    QAction* item = sub->addAction("Regio's beheren", [&] { ++triggered; });
    menu.addAction("Medewerker verwijderen", [&] { ++triggered; });
    auto* combo = new QComboBox(&main.window);
    combo->addItems({"Noord", "Zuid"});
    combo->setGeometry(10, 50, 100, 25);
    combo->show();
    ButtonWindow password;
    auto* own = new QComboBox(&password.window);
    own->addItems({"a", "b"});
    own->show();
    ui::LockOverlay lock(&main.window);
    lock.AddExempt(&password.window);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) {
            menu.popup(main.window.mapToGlobal(QPoint(20, 20)));
            sub->popup(menu.mapToGlobal(QPoint(menu.width(), 0)));
        } else {
            combo->showPopup();
        }
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        lock.Lock();
        QCoreApplication::processEvents();
        EXPECT_FALSE(menu.isVisible());
        EXPECT_FALSE(sub->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // A click where the item was, and its shortcut, reach nothing.
        const QPointF at = sub->actionGeometry(item).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(sub, new QMouseEvent(type, at, sub->mapToGlobal(at), Qt::LeftButton,
                                                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                             Qt::NoModifier));
        QCoreApplication::processEvents();
        EXPECT_EQ(triggered, 0);
        // Shown again while locked (a timer, a stray key): it closes again.
        menu.popup(main.window.mapToGlobal(QPoint(20, 20)));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(menu.isVisible());
        EXPECT_EQ(triggered, 0);
        // The password window's own list opens and closes as usual.
        own->showPopup();
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::activePopupWidget(), nullptr);
        own->hidePopup();
        lock.Unlock();
    }
    // After the unlock the menu works again.
    menu.popup(main.window.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

}  // namespace
