// DemoScript: the demo's scripted login and its pictures of the program's windows.
#include "demo_script.h"

#include "clients/dossier/client_dossier.h"
#include "core/data/user.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/tab_pager.h"
#include "startup/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <stdexcept>

namespace {

// The text a message window shows, so a failed run says what stopped it.
QString ModalText(QWidget* modal) {
    QStringList texts;
    for (const QPlainTextEdit* memo : modal->findChildren<QPlainTextEdit*>())
        if (memo->isVisible() && !memo->toPlainText().isEmpty()) texts << memo->toPlainText();
    return texts.isEmpty() ? QString() : QStringLiteral(": ") + texts.join(QStringLiteral(" / ")).left(400);
}

// ORVAT_DEMO_TRACE=1 prints how long each step took and which optional window did not come, to
// find the slow steps.
bool DemoTrace() {
    static const bool trace = qEnvironmentVariableIsSet("ORVAT_DEMO_TRACE");
    return trace;
}

constexpr int kTickMs = 50;
// A window is pictured after it has been shown for a while, so it is laid out and painted: at
// most this long,
constexpr int kSettleTicks = 20;
// or, sooner, once it has been on screen this long and nothing of the program was laid out or
// painted for kQuietMs (a blinking text cursor repaints every half second).
constexpr int kMinSettleTicks = 3;
constexpr qint64 kQuietMs = 150;
// The start page lays itself out after the start-up chain (its one-shot timer) and fills the
// bulletin board: a little longer at most.
constexpr int kMainSettleTicks = 40;
// A step that does not come (a dialog the script does not know) ends the run.
constexpr int kStepTimeoutTicks = 1200;
// How long a "?Item" waits for its window.
constexpr int kOptionalTicks = 60;

// The item of that name in the window: an enabled action (of a menu or tool bar in a part that is
// on screen, when several frames hold one of that name) or a visible, enabled button.
QObject* ItemIn(QWidget* window, const QString& name) {
    QAction* fallback = nullptr;
    for (QAction* a : window->findChildren<QAction*>(name)) {
        if (!a->isVisible() || !a->isEnabled()) continue;
        auto* owner = qobject_cast<QWidget*>(a->parent());
        if (auto* menu = qobject_cast<QMenu*>(owner)) owner = menu->parentWidget();
        if (!owner || owner->isVisible()) return a;
        if (!fallback) fallback = a;
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>(name))
        if (b->isVisible() && b->isEnabled()) return b;
    return fallback;
}

// Chooses the item as the user would; queued, so a modal window's own loop runs under the event
// loop and the ticks go on.
void Choose(QObject* item) {
    if (auto* a = qobject_cast<QAction*>(item)) QTimer::singleShot(0, a, &QAction::trigger);
    else if (auto* b = qobject_cast<QAbstractButton*>(item)) QTimer::singleShot(0, b, &QAbstractButton::click);
}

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
        else if (!entry.trimmed().isEmpty()) windows_.append({entry.trimmed(), QString()});
    }
    if (user_.isEmpty() || password_.isEmpty() || loginShot_.isEmpty() || mainShot_.isEmpty())
        throw std::runtime_error("the demo script " + file.toStdString() +
                                 " needs Login/User, Login/Password, Screenshots/Login and Screenshots/Main");
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &DemoScript::Tick);
    timer_->start();
    clock_.start();
    qApp->installEventFilter(this);
}

bool DemoScript::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::LayoutRequest:
    case QEvent::UpdateRequest:
    case QEvent::Show:
    case QEvent::Resize:
        lastDrawn_ = clock_.elapsed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool DemoScript::Settled(int most) {
    ++seen_;
    return seen_ >= most || (seen_ >= kMinSettleTicks && clock_.elapsed() - lastDrawn_ >= kQuietMs);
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
    if (DemoTrace()) {
        std::fprintf(stderr, "orvat demo step %6lld ms %s\n", static_cast<long long>(clock_.elapsed() - stepStarted_),
                     qUtf8Printable(stepName_.left(120)));
        stepStarted_ = clock_.elapsed();
        stepName_ = windows_.isEmpty() ? QString() : windows_.first().first;
    }
    seen_ = ticks_ = waited_ = 0;
    opened_ = nullptr;
    items_.clear();
    file_.clear();
    outer_.clear();
    back_ = nullptr;
    fileDialog_ = nullptr;
    fileGiven_ = false;
    pictured_ = false;
    shotTaken_ = false;
    tab_ = nullptr;
    dossierClient_ = 0;
    node_.clear();
    shownBefore_.clear();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) shownBefore_.append(top);
    if (windows_.isEmpty()) {
        step_ = Step::Done;
        succeeded_ = true;
        timer_->stop();
        FMain->close();
        QApplication::quit();
        return;
    }
    QString name = windows_.first().first;
    inMain_ = false;
    bool started = false;
    if (name.startsWith(QStringLiteral("Tab:"))) {
        started = StartTab(name.mid(4));
    } else if (name.startsWith(QStringLiteral("Dossier:"))) {
        started = StartDossier(name.mid(8));
    } else if (name.startsWith(QStringLiteral("Row:"))) {
        started = StartRow(name.mid(4));
    } else if (name.startsWith(QStringLiteral("MainRow:"))) {
        // A row that opens its page in the main window instead of a dialog.
        started = StartRow(name.mid(8));
        inMain_ = true;
    } else if (name.startsWith(QStringLiteral("Node:"))) {
        started = StartNode(name.mid(5));
    } else if (name.startsWith(QStringLiteral("Select:"))) {
        // The row becomes current for the steps after it; the main window is pictured.
        started = StartRow(name.mid(7), false);
        inMain_ = true;
    } else {
        // "Main:" names an item that changes the main window itself (a page) instead of opening one.
        inMain_ = name.startsWith(QStringLiteral("Main:"));
        if (inMain_) name = name.mid(5);
        items_ = name.split(u'>');
        if (items_.last().startsWith(QStringLiteral("file:"))) file_ = items_.takeLast().mid(5);
        QObject* item = ItemIn(FMain, items_.takeFirst());
        if (!item) {
            Fail(QStringLiteral("the menu item %1 is not there").arg(name));
            return;
        }
        Choose(item);
        started = true;
    }
    if (started) step_ = Step::Window;
}

// The visible widget of that name among the main window's, and the tab pager it stands in.
static QWidget* VisibleNamed(const QString& name, ui::TabPager** pager = nullptr) {
    // A name can stand in several frames (two dossiers, a trajectory page in the list and on the
    // dossier's own page): take the one on screen, else a tab page not chosen yet whose own tab
    // widget is on screen. A visible pager further up says nothing: the frame between may be
    // hidden, and its page then never shows.
    QWidget* hidden = nullptr;
    ui::TabPager* hiddenPager = nullptr;
    QWidget* offered = nullptr;
    ui::TabPager* offeredPager = nullptr;
    for (QWidget* candidate : FMain->findChildren<QWidget*>(name)) {
        ui::TabPager* p = nullptr;
        for (QWidget* w = candidate; w && !p; w = w->parentWidget()) p = qobject_cast<ui::TabPager*>(w);
        if (!p || !p->isVisible()) continue;
        if (candidate->isVisible()) {
            if (pager) *pager = p;
            return candidate;
        }
        // A page its visible pager offers comes before a namesake in another frame's tab widget
        // (a dossier's service page beside the list of that service).
        if (p->IndexOf(candidate) >= 0 && p->PageVisible(candidate)) {
            offered = candidate, offeredPager = p;
            continue;
        }
        QTabWidget* holder = nullptr;
        for (QWidget* w = candidate->parentWidget(); w && !holder; w = w->parentWidget()) holder = qobject_cast<QTabWidget*>(w);
        if (!hidden && holder && holder->isVisible()) hidden = candidate, hiddenPager = p;
    }
    if (offered) hidden = offered, hiddenPager = offeredPager;
    if (pager) *pager = hiddenPager;
    return hidden;
}

bool DemoScript::StartTab(const QString& name) {
    // Chosen as a click on its tab would.
    inMain_ = true;
    ui::TabPager* pager = nullptr;
    QWidget* page = VisibleNamed(name, &pager);
    // A page of a plain tab widget inside a tab page (a trajectory's answer tabs).
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && tabs->indexOf(page) >= 0) {
            if (!tabs->isTabVisible(tabs->indexOf(page))) break;
            tab_ = page;
            QTimer::singleShot(0, tabs, [tabs, page] { tabs->setCurrentWidget(page); });
            return true;
        }
    if (!pager || pager->IndexOf(page) < 0 || !pager->PageVisible(page)) {
        Fail(QStringLiteral("the tab %1 is not there").arg(name));
        return false;
    }
    tab_ = page;
    QTimer::singleShot(0, pager, [pager, page] { pager->SetCurrentPage(page); });
    return true;
}

bool DemoScript::StartDossier(const QString& spec) {
    // Named by client and service, so the pages after it do not depend on the recent clients.
    inMain_ = true;
    const QStringList parts = spec.split(u':');
    bool okClient = false, okProduct = false;
    dossierClient_ = parts.value(0).toInt(&okClient);
    dossierProduct_ = parts.value(1).toInt(&okProduct);
    if (parts.size() != 2 || !okClient || !okProduct || dossierClient_ <= 0) {
        Fail(QStringLiteral("the dossier step %1 needs a client and a product").arg(spec));
        return false;
    }
    QTimer::singleShot(0, FMain, [client = dossierClient_, product = dossierProduct_] {
        if (FMain) FMain->NavToDossier(client, product);
    });
    return true;
}

bool DemoScript::DossierShown() const {
    for (TFrClientDossier* d : FMain->findChildren<TFrClientDossier*>())
        if (d->isVisible() && d->ClientId == dossierClient_ && d->ActivePage() >= 0 &&
            d->ActivePage() == TFrClientDossier::ProductPage(dossierProduct_))
            return true;
    return false;
}

bool DemoScript::StartRow(const QString& spec, bool open) {
    const QStringList parts = spec.split(u':');
    auto* grid = parts.size() == 3 ? qobject_cast<ui::DBGrid*>(VisibleNamed(parts[0])) : nullptr;
    if (!grid || !grid->isVisible()) {
        Fail(QStringLiteral("the grid of %1 is not there").arg(spec));
        return false;
    }
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->Value(row, parts[1]).toString() != parts[2]) continue;
        // As a click: the row becomes current (the dataset follows); a double-click opens it.
        grid->setCurrentIndex(grid->model()->index(row, 0));
        if (open) QTimer::singleShot(0, grid, [grid, row] { emit grid->rowDoubleClicked(row); });
        return true;
    }
    Fail(QStringLiteral("the grid %1 has no row with %2 %3").arg(parts[0], parts[1], parts[2]));
    return false;
}

bool DemoScript::StartNode(const QString& spec) {
    QObject* button = spec.section(u'>', 0, 0).contains(u'/') ? ItemIn(FMain, QStringLiteral("BOverzichten")) : nullptr;
    if (!button) {
        Fail(spec.contains(u'/') ? QStringLiteral("the report launcher button is not there")
                                 : QStringLiteral("the launcher step %1 needs a group and a report").arg(spec));
        return false;
    }
    // Once the launcher shows, the report is clicked (TickWindow) and "Weergeven" chosen as an item;
    // the items after it answer what the report opens (a picker).
    items_ = spec.split(u'>');
    node_ = items_.takeFirst();
    items_.prepend(QStringLiteral("BPrint"));
    Choose(button);
    return true;
}

bool DemoScript::ClickNode(QWidget* launcher) {
    auto* tree = launcher->findChild<QTreeWidget*>(QStringLiteral("AdvTreeView1"));
    if (!tree) return false;
    const QString node = node_.section(u'|', 0, 0), page = node_.section(u'|', 1);
    // Captions may hold a "/" ("WMO/JW declaraties"): every split is tried.
    for (qsizetype slash = node.indexOf(u'/'); slash > 0; slash = node.indexOf(u'/', slash + 1)) {
        const QString group = node.left(slash), report = node.mid(slash + 1);
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem* groupItem = tree->topLevelItem(g);
            if (groupItem->isHidden() || groupItem->text(0) != group) continue;
            for (int n = 0; n < groupItem->childCount(); ++n) {
                QTreeWidgetItem* item = groupItem->child(n);
                if (item->isHidden() || item->text(0) != report) continue;
                // As a click: the group opens, the report becomes current and shows its panels.
                groupItem->setExpanded(true);
                tree->setCurrentItem(item);
                tree->scrollToItem(item);
                emit tree->itemClicked(item, 0);
                if (page.isEmpty()) return true;
                // The tab page named after the node ("|TSMaand2"), as a click on its tab.
                auto* shown = launcher->findChild<QWidget*>(page);
                ui::TabPager* pager = nullptr;
                for (QWidget* w = shown; w && !pager; w = w->parentWidget()) pager = qobject_cast<ui::TabPager*>(w);
                if (!pager || pager->IndexOf(shown) < 0 || !pager->isVisible()) return false;
                pager->SetCurrentPage(shown);
                return true;
            }
        }
    }
    return false;
}

void DemoScript::TickWindow() {
    const QString& shot = windows_.first().second;
    if (inMain_) {
        if (!Settled(kMainSettleTicks)) return;
        if (dossierClient_ > 0 && !DossierShown()) {
            Fail(QStringLiteral("the dossier of client %1 on product %2 is not shown").arg(dossierClient_).arg(dossierProduct_));
            return;
        }
        if (tab_ && !tab_->isVisible()) {
            // A page that refused to be left keeps the other on screen: the picture would lie.
            Fail(QStringLiteral("the tab %1 was chosen but does not show").arg(tab_->objectName()));
            return;
        }
        if (!shot.isEmpty()) ui::SaveScreenshot(FMain, shot);
        windows_.removeFirst();
        NextWindow();
        return;
    }
    if (pictured_) {
        // Closing down: the pictured window, then the ones that led to it, the last first.
        if (opened_ && opened_->isVisible()) return;
        while (!outer_.isEmpty() && (!outer_.last() || !outer_.last()->isVisible())) outer_.removeLast();
        if (!outer_.isEmpty()) {
            outer_.last()->close();
            return;
        }
        windows_.removeFirst();
        NextWindow();
        return;
    }
    // A modal window runs its own loop; a plain one becomes the active window.
    QWidget* w = QApplication::activeModalWidget();
    if (!w && QApplication::activeWindow() != FMain) w = QApplication::activeWindow();
    if (!w && back_ && back_->isVisible()) w = back_;
    if (!w && outer_.isEmpty()) {
        // Nor need a plain tool window become active when it shows (the closing menu may hand the
        // activation back to the main window): a window that came since the step began is its own.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = top->windowType();
            if (top != FMain && top->isVisible() && !shownBefore_.contains(top) && type != Qt::Popup &&
                type != Qt::ToolTip && type != Qt::SplashScreen) {
                w = top;
                break;
            }
        }
    }
    if (!items_.isEmpty() && items_.first() == QStringLiteral("^") && !QApplication::activeModalWidget()) {
        // Without a window manager no window need become active again when a dialog closes: the
        // last window that led here and is still open is the one to go on in.
        for (qsizetype i = outer_.size() - 1; i >= 0; --i)
            if (outer_[i] && outer_[i]->isVisible()) {
                w = outer_[i];
                break;
            }
    }
    if (!w && items_ == QStringList{QStringLiteral("^")}) {
        // "^" at the end, back on the main window: the main window is pictured.
        if (!Settled(kMainSettleTicks)) return;
        if (!shot.isEmpty() && !shotTaken_) ui::SaveScreenshot(FMain, shot);
        windows_.removeFirst();
        NextWindow();
        return;
    }
    if (w && w->isVisible() && !items_.isEmpty() && items_.first() == QStringLiteral("^") && outer_.contains(w)) {
        // "^": back in a window that led here (a message box was answered): it goes on from there.
        while (outer_.last() != w) outer_.removeLast();
        outer_.removeLast();
        items_.removeFirst();
        back_ = w;
        seen_ = 0;
    } else if (!w || !w->isVisible() || outer_.contains(w)) {
        // "?Item": a window that may come; when none came for a while, the script goes on without.
        if (!items_.isEmpty() && items_.first().startsWith(u'?') && ++waited_ > kOptionalTicks) {
            if (DemoTrace())
                std::fprintf(stderr, "orvat demo: %s did not come\n", qUtf8Printable(items_.first()));
            items_.removeFirst();
            waited_ = 0;
        }
        return;
    }
    waited_ = 0;
    if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
        if (file_.isEmpty()) {
            Fail(QStringLiteral("a file dialog \"%1\" opened for a step without a file").arg(dialog->windowTitle()));
            return;
        }
        if (dialog == fileDialog_) {
            if (++seen_ < kSettleTicks) return;
            Fail(QStringLiteral("the file dialog \"%1\" did not take %2").arg(dialog->windowTitle(), file_));
            return;
        }
        // As the user would: the file's path typed in the dialog's name field, then accepted.
        fileDialog_ = dialog;
        fileGiven_ = true;
        seen_ = 0;
        dialog->setDirectory(QFileInfo(file_).absolutePath());
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file_);
        else
            dialog->selectFile(file_);
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return;
    }
    opened_ = w;
    if (!Settled(kSettleTicks)) return;
    seen_ = 0;
    if (!node_.isEmpty()) {
        if (!ClickNode(w)) {
            Fail(QStringLiteral("the launcher \"%1\" offers no report (or tab page) %2").arg(w->windowTitle(), node_));
            return;
        }
        node_.clear();
        return;
    }
    if (!items_.isEmpty()) {
        const QString name = items_.takeFirst();
        if (name == QStringLiteral("@")) {
            // The window is pictured now; what its closing asks is answered by the next items.
            if (!shot.isEmpty()) ui::SaveScreenshot(w, shot);
            shotTaken_ = true;
            opened_ = nullptr;
            w->close();
            return;
        }
        const bool optional = name.startsWith(u'?');
        QObject* item = ItemIn(w, optional ? name.mid(1) : name);
        if (!item && optional) {
            // Not in this window: the next item is looked for in it at the next tick.
            seen_ = kSettleTicks;
            return;
        }
        if (!item) {
            Fail(QStringLiteral("the item %1 is not there in \"%2\"").arg(name, w->windowTitle()));
            return;
        }
        outer_.append(w);
        opened_ = nullptr;
        Choose(item);
        return;
    }
    if (!file_.isEmpty() && !fileGiven_) {
        Fail(QStringLiteral("no file dialog opened in \"%1\"").arg(w->windowTitle()));
        return;
    }
    if (!shot.isEmpty() && !shotTaken_) ui::SaveScreenshot(w, shot);
    pictured_ = true;
    w->close();
}

void DemoScript::Tick() {
    ++ticks_;
    try {
        switch (step_) {
        case Step::Login:
            if (FUser && FUser->isVisible() && FUser->IsShowingModal()) {
                if (!Settled(kSettleTicks)) return;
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
                if (!Settled(kMainSettleTicks)) return;
                ui::SaveScreenshot(FMain, mainShot_);
                NextWindow();
                return;
            }
            if (FMain && FMain->Terminated()) {
                Fail(QStringLiteral("the program ended before its main window was ready (login refused?)"));
                return;
            }
            break;
        case Step::Window:
            // A window step that does not come to its end times out like the others.
            TickWindow();
            if (step_ != Step::Window) return;
            break;
        case Step::Done:
            return;
        }
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        return;
    }
    if (ticks_ > kStepTimeoutTicks) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && step_ == Step::Window) modal = opened_ ? opened_.data() : back_.data();
        Fail(QStringLiteral("step %1 did not come in time%2")
                 .arg(step_ == Step::Login        ? QStringLiteral("login dialog")
                      : step_ == Step::MainWindow ? QStringLiteral("main window")
                                                  : QStringLiteral("window of ") + windows_.first().first,
                      modal ? QStringLiteral("; a window \"%1\" is open%2").arg(modal->windowTitle(), ModalText(modal))
                            : QString()));
    }
}
