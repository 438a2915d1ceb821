// DemoScript: the demo's scripted login with its two pictures.
#include "demo_script.h"

#include "core/user.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/tab_pager.h"
#include "startup/main_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kTickMs = 100;
// A window is pictured after it has been shown for a while, so it is laid out and painted.
constexpr int kSettleTicks = 10;
// The start page lays itself out after the start-up chain (its one-shot timer) and fills the
// bulletin board: a little longer.
constexpr int kMainSettleTicks = 20;
// A step that does not come (a dialog the script does not know) ends the run.
constexpr int kStepTimeoutTicks = 600;

}  // namespace

DemoScript* DemoScript::FromEnvironment(QObject* parent) {
    const QString file = qEnvironmentVariable("ORVAT_DEMO_SCRIPT");
    if (file.isEmpty()) return nullptr;
    return new DemoScript(parent, file);
}

DemoScript::DemoScript(QObject* parent, const QString& file) : QObject(parent), timer_(new QTimer(this)) {
    QSettings script(file, QSettings::IniFormat);
    if (script.status() != QSettings::NoError)
        throw std::runtime_error("the demo script " + file.toStdString() + " cannot be read");
    user_ = script.value(QStringLiteral("Login/User")).toString();
    password_ = script.value(QStringLiteral("Login/Password")).toString();
    loginShot_ = script.value(QStringLiteral("Screenshots/Login")).toString();
    mainShot_ = script.value(QStringLiteral("Screenshots/Main")).toString();
    for (const QString& entry : script.value(QStringLiteral("Screenshots/Windows")).toStringList()) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq > 0) windows_.append({entry.left(eq).trimmed(), entry.mid(eq + 1).trimmed()});
    }
    if (user_.isEmpty() || password_.isEmpty() || loginShot_.isEmpty() || mainShot_.isEmpty())
        throw std::runtime_error("the demo script " + file.toStdString() +
                                 " needs Login/User, Login/Password, Screenshots/Login and Screenshots/Main");
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &DemoScript::Tick);
    timer_->start();
}

void DemoScript::Fail(const QString& why) {
    std::fprintf(stderr, "orvat demo: %s\n", qUtf8Printable(why));
    step_ = Step::Done;
    timer_->stop();
    // Whatever holds the start-up chain: close it, then end the loop.
    auto* closer = new QTimer(this);
    connect(closer, &QTimer::timeout, this, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        QApplication::quit();
    });
    closer->start(50);
}

void DemoScript::NextWindow() {
    seen_ = ticks_ = 0;
    opened_ = nullptr;
    if (windows_.isEmpty()) {
        step_ = Step::Done;
        succeeded_ = true;
        timer_->stop();
        FMain->close();
        QApplication::quit();
        return;
    }
    // "Main:" names an item that changes the main window itself (a page) instead of opening one.
    QString name = windows_.first().first;
    inMain_ = name.startsWith(QStringLiteral("Main:"));
    if (inMain_) name = name.mid(5);
    // "Tab:" names a tab page of the main window, chosen as a click on its tab would.
    if (name.startsWith(QStringLiteral("Tab:"))) {
        inMain_ = true;
        // A page name can stand in several frames (two dossiers): take the one on screen.
        QWidget* page = nullptr;
        ui::TabPager* pager = nullptr;
        for (QWidget* candidate : FMain->findChildren<QWidget*>(name.mid(4))) {
            ui::TabPager* p = nullptr;
            for (QWidget* w = candidate; w && !p; w = w->parentWidget()) p = qobject_cast<ui::TabPager*>(w);
            if (p && p->isVisible()) {
                page = candidate;
                pager = p;
                break;
            }
        }
        if (!pager || pager->IndexOf(page) < 0 || !pager->PageVisible(page)) {
            Fail(QStringLiteral("the tab %1 is not there").arg(name.mid(4)));
            return;
        }
        step_ = Step::Window;
        QTimer::singleShot(0, pager, [pager, page] { pager->SetCurrentPage(page); });
        return;
    }
    auto* item = FMain->findChild<QAction*>(name);
    if (!item || !item->isVisible() || !item->isEnabled()) {
        Fail(QStringLiteral("the menu item %1 is not there").arg(name));
        return;
    }
    step_ = Step::Window;
    // Queued, so a modal window's own loop runs under the event loop and these ticks go on.
    QTimer::singleShot(0, item, &QAction::trigger);
}

void DemoScript::Tick() {
    ++ticks_;
    try {
        switch (step_) {
        case Step::Login:
            if (FUser && FUser->isVisible() && FUser->IsShowingModal()) {
                if (++seen_ < kSettleTicks) return;
                ui::SaveScreenshot(FUser, loginShot_);
                if (FUser->EUser->isEnabled()) FUser->EUser->setText(user_);
                FUser->EPW->setText(password_);
                step_ = Step::MainWindow;
                seen_ = ticks_ = 0;
                // The accept runs the rest of the start-up inside this tick's caller: the next
                // ticks come from the dialogs and the loop of the main window.
                FUser->BOK->click();
                return;
            }
            break;
        case Step::MainWindow:
            if (FMain && FMain->IsStarted() && !QApplication::activeModalWidget()) {
                if (++seen_ < kMainSettleTicks) return;
                ui::SaveScreenshot(FMain, mainShot_);
                NextWindow();
                return;
            }
            if (FMain && FMain->Terminated()) {
                Fail(QStringLiteral("the program ended before its main window was ready (login refused?)"));
                return;
            }
            break;
        case Step::Window: {
            if (inMain_) {
                if (++seen_ < kMainSettleTicks) return;
                ui::SaveScreenshot(FMain, windows_.first().second);
                windows_.removeFirst();
                NextWindow();
                return;
            }
            // A modal window runs its own loop; a plain one becomes the active window.
            QWidget* w = QApplication::activeModalWidget();
            if (!w && QApplication::activeWindow() != FMain) w = QApplication::activeWindow();
            if (w && w->isVisible()) {
                opened_ = w;
                if (++seen_ < kSettleTicks) return;
                ui::SaveScreenshot(w, windows_.first().second);
                windows_.removeFirst();
                w->close();
                return;
            }
            if (opened_ && !opened_->isVisible()) NextWindow();
            break;
        }
        case Step::Done:
            return;
        }
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        return;
    }
    if (ticks_ > kStepTimeoutTicks) {
        QWidget* modal = QApplication::activeModalWidget();
        Fail(QStringLiteral("step %1 did not come in time%2")
                 .arg(step_ == Step::Login        ? QStringLiteral("login dialog")
                      : step_ == Step::MainWindow ? QStringLiteral("main window")
                                                  : QStringLiteral("window of ") + windows_.first().first,
                      modal ? QStringLiteral("; a window \"%1\" is open").arg(modal->windowTitle()) : QString()));
    }
}
