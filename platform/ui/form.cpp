// Form: the base of the system's dialogs (tool window, centred, modal result, Enter navigation).
#include "platform/ui/form.h"

#include "platform/ui/messages.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/pending_edit.h"
#include "platform/ui/test_hooks.h"
#include "platform/ui/ui_error.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

// Runs dialogs that are kept between showings and adds Enter navigation to them. ShowModal resets
// the outcome and blocks until done() records a result. While the form is shown, an
// application-wide event filter catches Enter and either moves the focus or accepts. Accepting
// first commits the pending edits, then asks CanAccept, and only then sets Accept and closes.
// Button clicks and the form's own events pass through RunGuarded, which reports exceptions
// instead of letting them reach the event loop.
const char* const kWantsReturn = "ui_wantsReturn";

// The control a focus-chain widget belongs to: the line edit inside a spin box or an editable
// combo box belongs to that box.
QWidget* OwningControl(QWidget* w, const QWidget* form) {
    for (QWidget* p = w; p && p != form; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return p;
    }
    return w;
}

bool IsInside(const QWidget* w, const QWidget* container) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p == container) return true;
    }
    return false;
}

// Walks up from the focused widget, because the key may arrive at an inner part while the mark or
// the editor type belongs to a parent. The form itself is not examined.
bool WantsReturn(QWidget* w, const QWidget* form) {
    for (QWidget* p = w; p && p != form; p = p->parentWidget()) {
        if (p->property(kWantsReturn).toBool()) return true;
        if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            return true;
    }
    return false;
}

std::function<void(const QString&)>& HandlerErrorLog() {
    // A static inside the function is built on first use, so it is ready even if the log is set
    // during start-up.
    static std::function<void(const QString&)> log;
    return log;
}

}  // namespace

Form::Form(QWidget* parent) : QDialog(parent) {
    // Replaces only the window type bits; hints already set in the flags are kept.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form() {
    if (filterInstalled_) qApp->removeEventFilter(this);
}

int Form::ShowModal() {
    if (isVisible()) throw UiError(QStringLiteral("Form.ShowModal: %1 is already visible").arg(objectName()));
    // The instance is reused, so the outcome of the previous showing has to be cleared before a
    // driver or the user can act.
    Accept = false;
    modalResult_ = mrNone;
    if (ModalDriver* driver = ModalDriver::Current()) return driver->Run(*this);
    // The destructor resets showingModal_ even when exec() is left by an exception.
    struct Showing {
        bool& flag;
        explicit Showing(bool& f) : flag(f) { flag = true; }
        ~Showing() { flag = false; }
    } showing(showingModal_);
    setWindowModality(Qt::ApplicationModal);
    exec();
    // Hiding a dialog ends exec() without a call to done(), which leaves mrNone; callers then get
    // mrCancel.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return modalResult_;
}

void Form::SetModalResult(int result) {
    modalResult_ = result;
    // On a form that isn't visible the value is only stored; done() is what hides the form and
    // ends exec().
    if (result != mrNone && isVisible()) done(result);
}

void Form::done(int result) {
    // Escape and the window's close button arrive through reject() as QDialog::Rejected, which is
    // translated here so that callers see mrCancel.
    modalResult_ = result == QDialog::Rejected ? int(mrCancel) : result;
    QDialog::done(result);
}

void Form::SetAcceptButton(QAbstractButton* button) {
    // Removes every connection from the old button to this form, so a replaced button no longer
    // accepts.
    if (acceptButton_) disconnect(acceptButton_, nullptr, this, nullptr);
    acceptButton_ = button;
    if (button) connect(button, &QAbstractButton::clicked, this, [this] {
        RunGuarded(QStringLiteral("BOKClick"), [this] { AcceptClicked(); });
    });
}

void Form::SetCancelButton(QAbstractButton* button) {
    if (cancelButton_) disconnect(cancelButton_, nullptr, this, nullptr);
    cancelButton_ = button;
    if (button) connect(button, &QAbstractButton::clicked, this, [this] {
        RunGuarded(QStringLiteral("BNOKClick"), [this] { CancelClicked(); });
    });
}

void Form::SetHandlerErrorLog(std::function<void(const QString& line)> log) { HandlerErrorLog() = std::move(log); }

void Form::ReportHandlerError(const QString& where, const QString& message) {
    // Forms without an object name are logged under their class name.
    const QString name = objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
    if (const auto& log = HandlerErrorLog()) {
        try {
            log(QStringLiteral("<") + name + QLatin1Char('.') + where + QStringLiteral(">: ") + message);
        } catch (...) {
            // The log must not hide the message.
        }
    }
    ShowMessage(MessageKind::Error, message, windowTitle(), {mrOk}, mrOk);
}

bool Form::RunGuarded(const QString& where, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const DriverError&) {
        // A test driver's failure is the test's, not the user's.
        throw;
    } catch (const std::exception& e) {
        ReportHandlerError(where, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportHandlerError(where, QStringLiteral("onbekende fout"));
    }
    return false;
}

bool Form::event(QEvent* event) {
    // An exception must not leave through the event loop: that would end the modal run of the
    // form (and, from the main loop, the program).
    bool handled = false;
    // After an exception the event counts as handled, since handled was never assigned a result.
    if (!RunGuarded(QStringLiteral("Event"), [&] { handled = QDialog::event(event); })) return true;
    return handled;
}

void Form::AcceptClicked() {
    // Edits are written first, so CanAccept can check the values in the dataset. A refused edit
    // keeps the form open without asking CanAccept.
    if (!CommitEdits() || !CanAccept()) return;
    Accept = true;
    SetModalResult(mrOk);
}

void Form::CancelClicked() {
    Accept = false;
    SetModalResult(mrCancel);
}

void Form::SetWantsReturn(QWidget* w, bool on) {
    if (w) w->setProperty(kWantsReturn, on);
}

QList<QWidget*> Form::InputControls() const {
    QList<QWidget*> out;
    QWidget* w = const_cast<Form*>(this)->nextInFocusChain();
    int guard = 0;
    // The focus chain is a ring, so the walk ends on returning to the form; the counter bounds it
    // should that not happen.
    while (w && w != this && guard++ < 10000) {
        // isVisibleTo asks whether the widget would show if the form did, so the list also works
        // before the form is visible. Widgets with a focus proxy are passed over, as the proxy
        // takes the focus for them.
        if (w->window() == this && w->isEnabled() && w->isVisibleTo(const_cast<Form*>(this)) &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w)) {
            QWidget* control = OwningControl(w, this);
            // A spin box and its inner line edit map to the same control, which is listed once.
            if (!out.contains(control)) out << control;
        }
        w = w->nextInFocusChain();
    }
    return out;
}

QWidget* Form::LastControl() const {
    if (lastControl_) return lastControl_;
    const QList<QWidget*> controls = InputControls();
    return controls.isEmpty() ? nullptr : controls.last();
}

QWidget* Form::FirstControl() const {
    if (firstControl_) return firstControl_;
    const QList<QWidget*> controls = InputControls();
    return controls.isEmpty() ? nullptr : controls.first();
}

void Form::CentreOnScreen() {
    QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    // move() places the outer frame; before the first mapping the frame equals the client area.
    const QSize outer = frameGeometry().size();
    // With a free area of 1920x1040 at the origin the centre is (959, 519), so a 400x300 form goes
    // to (759, 369).
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void Form::ResizeWithinScreen(int width, int height) {
    QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) {
        resize(width, height);
        return;
    }
    // Before the first mapping the frame is not known: room for the window manager's border and
    // title bar.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 40;
    const QRect area = s->availableGeometry();
    // On a free area of 1024x768 the limit is 1008x728, so a request for 1200x600 gives 1008x600.
    resize(std::min(width, area.width() - kFrameWidth), std::min(height, area.height() - kFrameHeight));
}

void Form::FocusFirstControl() {
    if (QWidget* first = FirstControl()) first->setFocus(Qt::TabFocusReason);
}

bool Form::CommitEdits() {
    bool ok = true;
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        // CommitEdit stands before "&& ok" so that it runs for each control even after one has
        // failed; the other order would skip the rest. The dynamic_cast is needed because
        // PendingEdit is a second base beside the widget class.
        if (auto* pending = dynamic_cast<PendingEdit*>(child)) ok = pending->CommitEdit() && ok;
    }
    return ok;
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; they must not recentre the form or move the focus.
    if (event->spontaneous()) return;
    // Our Enter handling replaces the dialog's default button.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (!b->isDefault()) b->setAutoDefault(false);
    }
    if (centreOnShow_) CentreOnScreen();
    FocusFirstControl();
    if (!filterInstalled_) {
        // Installed on the application because key presses go to the focused child, and the form
        // would otherwise see only those the child ignores. The flag keeps installing and removing
        // in step.
        qApp->installEventFilter(this);
        filterInstalled_ = true;
    }
}

void Form::hideEvent(QHideEvent* event) {
    if (!event->spontaneous() && filterInstalled_) {
        qApp->removeEventFilter(this);
        filterInstalled_ = false;
    }
    QDialog::hideEvent(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !enterNavigation_) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter on the numeric keypad carries KeypadModifier, which is masked out so both keys act
    // alike. Ctrl+Enter and Alt+Enter are left to the control.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // The filter sees key presses for the whole application, so those for other windows, such as a
    // second form on top, are let through.
    if (!target || target->window() != this || !isVisible()) return false;
    if (WantsReturn(target, this)) return false;
    return HandleEnter(target, mods == Qt::ShiftModifier);
}

bool Form::HandleEnter(QWidget* target, bool backwards) {
    if (backwards) {
        focusNextPrevChild(false);
        return true;
    }
    if (enterAccepts_) {
        QWidget* last = LastControl();
        // The focus may sit on an inner part of the last control, such as a spin box's line edit,
        // so containment is tested rather than equality.
        const bool onLast = last && IsInside(target, last);
        const bool onAccept = acceptButton_ && target == acceptButton_;
        if (onLast || onAccept) {
            AcceptByKey();
            return true;
        }
    }
    focusNextPrevChild(true);
    return true;
}

void Form::AcceptByKey() {
    if (acceptButton_) {
        // With the button disabled or hidden Enter does nothing, yet HandleEnter still reports the
        // key as used, so the focus stays put.
        if (!acceptButton_->isEnabled() || !acceptButton_->isVisibleTo(this)) return;
        // Moving the focus lets the current control finish its edit, as a mouse click would.
        acceptButton_->setFocus(Qt::OtherFocusReason);
        // The click takes the guarded path to AcceptClicked. If a data-aware control already
        // refused its value on losing the focus, CommitEdits fails there again and the form stays
        // open, without repeating the message.
        acceptButton_->click();
        return;
    }
    RunGuarded(QStringLiteral("AcceptByKey"), [this] { AcceptClicked(); });
}

}  // namespace ui
