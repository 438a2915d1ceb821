// The program driver itself: when it takes the next step while an action still runs.
#include "app/tests/program_driver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using programtest::ProgramDriver;

// The program busy inside the action for a while, handling events as it goes.
void PumpAtTheSameLevel(const std::function<bool()>& stop) {
    QElapsedTimer busy;
    busy.start();
    while (!stop() && busy.elapsed() < 400) QCoreApplication::processEvents();
}

// A loop of its own, as a wait or a modal dialog runs one, until stop holds.
void RunALoopOfItsOwn(const std::function<bool()>& stop) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(ProgramDriverTest, TheNextStepRunsInALoopTheActionEnteredButNotInEventsItPumpsItself) {
    struct Case {
        const char* what;
        std::function<void(const std::function<bool()>&)> busy;
        bool stepInside;  // the next step is taken before the action ends
    };
    const Case cases[] = {
        {"events pumped at the action's own level", PumpAtTheSameLevel, false},
        {"a loop of its own", RunALoopOfItsOwn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDriver d(5000);
        bool acting = false, tookInside = false, took = false;
        d.Do("an action that keeps the program busy", [&] {
            acting = true;
            c.busy([&] { return took; });
            acting = false;
        });
        d.Do("the next step", [&] {
            took = true;
            tookInside = acting;
        });
        // Ends the loop below once both steps ran, or when they never do.
        QEventLoop outer;
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, &outer, [&] {
            if (d.Finished() && took && !acting) outer.quit();
        });
        done.start(5);
        QTimer::singleShot(5000, &outer, &QEventLoop::quit);
        d.Start();
        outer.exec();
        EXPECT_TRUE(took);
        EXPECT_EQ(tookInside, c.stepInside);
        EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    }
}

}  // namespace
