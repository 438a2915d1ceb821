// The program driver itself: when it takes the next step while an action still runs, and a
// message nobody expected.
#include "app/tests/program_driver.h"

#include "core/data/mess.h"
#include "platform/ui/messages.h"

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

// A message the script does not expect (another than the one its step waits for) fails the run at
// once, naming both texts; the message is answered "closed" and the program's loop ends, so the
// run never hangs on it.
TEST(ProgramDriverTest, AMessageNobodyExpectedFailsTheRunWithItsText) {
    TFMess* const previous = FMess;
    FMess = new TFMess;
    ui::MessageBackend* const backend = ui::MessageBackend::Install(FMess);
    ProgramDriver d(20000);
    int answer = -1;
    d.Do("the program asks something else", [&] { answer = FMess->Message("Factuur verwijderen?", 3, 1); });
    d.OnMessage("Cliënt verwijderen?", "BYes");
    d.Start();
    // Only when the driver never ends the loop.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 99);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(FMess->isVisible());
    EXPECT_EQ(d.Failures(), QStringList({"step 2 waits for the message \"Cliënt verwijderen?\", another one is shown",
                                         "a message left open: \"Factuur verwijderen?\""}));
    ui::MessageBackend::Install(backend);
    delete FMess;
    FMess = previous;
}

}  // namespace
