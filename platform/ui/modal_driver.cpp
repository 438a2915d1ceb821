// ModalDriver: synchronous modal forms for tests, and user-like input helpers.
#include "platform/ui/modal_driver.h"

#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

#include <cstdlib>
#include <cxxabi.h>

namespace ui {

namespace {

// Runs forms against a queue of scripted handlers instead of blocking on them, and supplies the
// synthetic key and mouse input those handlers use. A driver registers itself in the static
// pointer held here for as long as it lives; Run takes the oldest expectation, shows the form,
// calls the handler and turns what is left into a modal result. The helpers in drive send their
// events synchronously, so what a click sets off has run before the helper returns. A helper that
// cannot act reports the failure first and then throws DriverError, which Run swallows.
ModalDriver*& CurrentDriver() {
    static ModalDriver* driver = nullptr;
    return driver;
}

QString Describe(const Form& form) {
    QString name = form.objectName().isEmpty() ? QString::fromLatin1(form.metaObject()->className())
                                               : form.objectName();
    if (!form.windowTitle().isEmpty()) name += QStringLiteral(" (\"%1\")").arg(form.windowTitle());
    return name;
}

[[noreturn]] void Fail(const QString& message) {
    ReportFailure(message);
    throw DriverError(message);
}

}  // namespace

QString TypeName(const std::type_info& type) {
    int status = 0;
    // With null buffers the demangler allocates its result with malloc, so it is released with
    // std::free, not delete. On failure name is null, the free does nothing and the raw type name
    // is returned.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString out = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(type.name());
    std::free(name);
    return out;
}

// Drivers nest: a new one hides the one before it and its destructor puts that one back, so they
// must be destroyed in reverse order of creation.
ModalDriver::ModalDriver() : previous_(CurrentDriver()) { CurrentDriver() = this; }

ModalDriver::~ModalDriver() {
    CurrentDriver() = previous_;
    for (const Expectation& e : queue_) {
        const QString what = !e.objectName.isEmpty() ? e.objectName
                           : !e.typeName.isEmpty()   ? e.typeName
                                                     : QStringLiteral("a dialog");
        ReportFailure(QStringLiteral("modal driver: %1 was expected but never shown").arg(what));
    }
}

ModalDriver* ModalDriver::Current() { return CurrentDriver(); }

ModalDriver& ModalDriver::Expect(Handler handler) { return Push({}, {}, std::move(handler)); }

ModalDriver& ModalDriver::Expect(const QString& objectName, Handler handler) {
    return Push(objectName, {}, std::move(handler));
}

ModalDriver& ModalDriver::Push(const QString& objectName, const QString& typeName, Handler handler) {
    // An entry without an object name accepts the next form, whatever its name. A type given by
    // ExpectForm is checked inside the handler it wraps, not by Run.
    queue_.push_back({objectName, typeName, std::move(handler)});
    return *this;
}

int ModalDriver::Run(Form& form) {
    ++shown_;
    if (queue_.empty()) {
        ReportFailure(QStringLiteral("modal driver: unexpected dialog %1").arg(Describe(form)));
        return mrCancel;
    }
    // Taken off the queue before the handler runs, so a second form opened from inside the handler
    // finds its own expectation at the front.
    Expectation e = std::move(queue_.front());
    queue_.pop_front();
    if (!e.objectName.isEmpty() && e.objectName != form.objectName()) {
        ReportFailure(QStringLiteral("modal driver: expected dialog %1, got %2").arg(e.objectName, Describe(form)));
        return mrCancel;
    }
    form.showingModal_ = true;
    form.show();
    form.activateWindow();
    QCoreApplication::processEvents();
    try {
        e.handler(form);
    } catch (const DriverError&) {
        // already reported
    } catch (const std::exception& ex) {
        ReportFailure(QStringLiteral("modal driver: handler of %1 threw: %2")
                          .arg(Describe(form), QString::fromUtf8(ex.what())));
    }
    // A handler that threw halfway also ends up here, so one mistake can give two reports.
    if (form.isVisible()) {
        ReportFailure(QStringLiteral("modal driver: dialog %1 is still open after its handler").arg(Describe(form)));
        form.SetModalResult(mrCancel);
    }
    form.showingModal_ = false;
    // A form closed without a result still holds mrNone, which becomes mrCancel; other results
    // pass through unchanged.
    return form.ModalResult() == mrNone ? int(mrCancel) : form.ModalResult();
}

namespace drive {

QWidget* FindWidget(QWidget* root, const QString& objectName, const QString& typeName) {
    if (!root) Fail(QStringLiteral("no window to look for '%1' in").arg(objectName));
    // The root itself counts as a match, then its descendants at any depth. typeName only serves
    // the failure text; Find does the type check.
    QWidget* w = root->objectName() == objectName ? root : root->findChild<QWidget*>(objectName);
    if (!w) {
        Fail(QStringLiteral("no control '%1'%2 in %3")
                 .arg(objectName, typeName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(typeName),
                      root->objectName().isEmpty() ? QString::fromLatin1(root->metaObject()->className())
                                                   : root->objectName()));
    }
    return w;
}

namespace {

void RequireUsable(QWidget* w, const char* action) {
    if (!w) Fail(QStringLiteral("%1: no control").arg(QString::fromLatin1(action)));
    // isVisible and isEnabled take the ancestors into account, so a control on a hidden page or in
    // a disabled group is refused too.
    if (!w->isVisible())
        Fail(QStringLiteral("%1: '%2' is not visible").arg(QString::fromLatin1(action), w->objectName()));
    if (!w->isEnabled()) Fail(QStringLiteral("%1: '%2' is disabled").arg(QString::fromLatin1(action), w->objectName()));
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
    // sendEvent delivers at once, so both events can live on the stack. The release goes to the
    // same target even when the press moved the focus.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// The widget that receives keys typed "into" w.
QWidget* KeyTarget(QWidget* w) {
    // The focus may sit in an inner editor, so w itself is used only when nothing in its window
    // has the focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == w->window()) return focus;
    return w;
}

void KeyForChar(QChar c, int* key, Qt::KeyboardModifiers* mods) {
    *mods = Qt::NoModifier;
    // For example, 'b' becomes Key_A + 1 without a modifier, 'B' the same key with Shift, and '7'
    // its own code 0x37. Characters beyond ASCII get Key_unknown; the text in the key event
    // carries them.
    if (c == '\n') *key = Qt::Key_Return;
    else if (c >= 'a' && c <= 'z') *key = Qt::Key_A + (c.unicode() - 'a');
    else if (c >= 'A' && c <= 'Z') {
        *key = Qt::Key_A + (c.unicode() - 'A');
        *mods = Qt::ShiftModifier;
    } else if (c.unicode() < 0x7f) *key = c.unicode();  // Qt's key codes for ASCII are the characters
    else *key = Qt::Key_unknown;
}

}  // namespace

void Focus(QWidget* w) {
    RequireUsable(w, "Focus");
    QWidget* window = w->window();
    if (!window->isActiveWindow()) {
        // Activation takes effect through events, which are run here before the focus is set.
        window->activateWindow();
        QCoreApplication::processEvents();
    }
    w->setFocus(Qt::MouseFocusReason);
}

void Type(QWidget* w, const QString& text) {
    Focus(w);
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (le->isReadOnly()) Fail(QStringLiteral("Type: '%1' is read-only").arg(w->objectName()));
        // Selecting the old value makes the first typed character replace it instead of adding to
        // it.
        le->selectAll();
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        if (pe->isReadOnly()) Fail(QStringLiteral("Type: '%1' is read-only").arg(w->objectName()));
        pe->selectAll();
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        if (te->isReadOnly()) Fail(QStringLiteral("Type: '%1' is read-only").arg(w->objectName()));
        te->selectAll();
    } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) {
        if (sb->isReadOnly()) Fail(QStringLiteral("Type: '%1' is read-only").arg(w->objectName()));
        sb->selectAll();
    } else if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->isEditable()) {
        cb->lineEdit()->selectAll();
    }
    // Chosen once, so the rest of the text still goes to this widget if a key moves the focus.
    QWidget* target = KeyTarget(w);
    if (text.isEmpty()) {
        SendKey(target, Qt::Key_Delete, Qt::NoModifier, {});
        return;
    }
    for (QChar c : text) {
        int key = 0;
        Qt::KeyboardModifiers mods;
        KeyForChar(c, &key, &mods);
        SendKey(target, key, mods, c == '\n' ? QString() : QString(c));
    }
}

void Click(QAbstractButton* button) {
    RequireUsable(button, "Click");
    if (button->focusPolicy() & Qt::ClickFocus) Focus(button);
    button->click();
}

void Click(QWidget* root, const QString& buttonName) { Click(Find<QAbstractButton>(root, buttonName)); }

void Choose(QComboBox* combo, const QString& text) {
    RequireUsable(combo, "Choose");
    const int index = combo->findText(text);
    if (index < 0) Fail(QStringLiteral("Choose: '%1' has no entry \"%2\"").arg(combo->objectName(), text));
    Focus(combo);
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for user choices, so both signals
    // are sent by hand, also when the entry was already current.
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    RequireUsable(w, "Key");
    // A focus already inside w, for example in a cell editor, stays there; moving it to w could
    // end the edit before the key arrives.
    if (!w->hasFocus() && !w->isAncestorOf(QApplication::focusWidget())) Focus(w);
    SendKey(KeyTarget(w), key, modifiers, text);
}

void PressEnter(QWidget* w) { Key(w, Qt::Key_Return); }

void PressShiftEnter(QWidget* w) { Key(w, Qt::Key_Return, Qt::ShiftModifier); }

void CloseWindow(QWidget* window) {
    if (!window) Fail(QStringLiteral("CloseWindow: no window"));
    window->window()->close();
}

namespace {

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
    QMouseEvent e(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton, buttons, modifiers);
    QCoreApplication::sendEvent(target, &e);
}

QPoint CellCentre(QAbstractItemView* view, int row, int column) {
    RequireUsable(view, "Click");
    const QModelIndex index = view->model() ? view->model()->index(row, column) : QModelIndex();
    if (!index.isValid())
        Fail(QStringLiteral("Click: '%1' has no cell %2,%3").arg(view->objectName()).arg(row).arg(column));
    // Scrolling comes first, because visualRect is in viewport coordinates and changes with the
    // scroll position.
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    if (r.isEmpty())
        Fail(QStringLiteral("Click: cell %1,%2 of '%3' is not shown").arg(row).arg(column).arg(view->objectName()));
    return r.center();
}

}  // namespace

void ClickCell(QAbstractItemView* view, int row, int column, Qt::KeyboardModifiers modifiers) {
    const QPoint p = CellCentre(view, row, column);
    if (!view->hasFocus()) Focus(view);
    SendMouse(view->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton, modifiers);
}

void DoubleClickCell(QAbstractItemView* view, int row, int column) {
    const QPoint p = CellCentre(view, row, column);
    if (!view->hasFocus()) Focus(view);
    // Qt delivers a double click as press, release, double click, release; the double-click event
    // takes the place of the second press.
    SendMouse(view->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::NoModifier);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::NoModifier);
    SendMouse(view->viewport(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::NoModifier);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::NoModifier);
}

void ClickTitle(QTableView* view, int column) {
    RequireUsable(view, "ClickTitle");
    QHeaderView* header = view->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        Fail(QStringLiteral("ClickTitle: '%1' has no column %2").arg(view->objectName()).arg(column));
    // The middle of the title keeps clear of its edges, where a press can start resizing the
    // column. A section at 100 that is 80 wide is hit at x = 140.
    const QPoint p(x, header->height() / 2);
    SendMouse(header->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::NoModifier);
    SendMouse(header->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::NoModifier);
}

}  // namespace drive

}  // namespace ui
