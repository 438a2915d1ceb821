// Message box backend: the installed backend and the Qt dialog of the program.
#include "platform/ui/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

namespace ui {

// Sends user messages through one replaceable backend and technical errors through a replaceable
// log. Both sit in function-local statics that Install and SetErrorLog swap, returning the old
// value so a caller can restore it. With nothing installed, Current falls back to
// QtMessageBackend, whose Show builds a new QMessageBox per call and maps its buttons to modal
// result codes. Two event filters guard that box: CloseWatcher turns a close or Escape into 0, and
// InputGuard drops input begun before it opened.
QString KindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning: return QStringLiteral("warning");
    case MessageKind::Error: return QStringLiteral("error");
    case MessageKind::Information: return QStringLiteral("information");
    case MessageKind::Confirmation: return QStringLiteral("confirmation");
    case MessageKind::Other: break;
    }
    return QStringLiteral("other");
}

namespace {

ErrorLog& InstalledLog() {
    static ErrorLog log;
    return log;
}

}  // namespace

ErrorLog SetErrorLog(ErrorLog log) {
    // A moved-from std::function has an unspecified value, so the new log is assigned right after.
    ErrorLog previous = std::move(InstalledLog());
    InstalledLog() = std::move(log);
    return previous;
}

void LogError(const QString& text) {
    // The fallback passes the text as an argument to "%s", so a percent sign in it is not read as
    // a format.
    if (InstalledLog()) InstalledLog()(text);
    else qWarning("%s", qUtf8Printable(text));
}

namespace {

// Returns a reference to the pointer so that Install can assign through it; nullptr means the Qt
// backend.
MessageBackend*& Installed() {
    static MessageBackend* backend = nullptr;
    return backend;
}

// Marks a box closed by its close button or Escape and ends it without an answer.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QMessageBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }
    bool closedOtherwise = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_) return false;
        // QMessageBox can map Escape to a button by itself: in a Yes/No box it would pick the No
        // button and report mrNo. Catching the key here keeps that from becoming an answer.
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (event->type() == QEvent::Close || escape) {
            closedOtherwise = true;
            // Ends exec(); returning true then stops the box from handling the same event itself.
            box_->done(0);
            return true;
        }
        return false;
    }

private:
    QMessageBox* box_;
};

// IgnoreEarlierInput's filter, on the application: keys and clicks go straight to the focus widget
// or the widget under the mouse, so a filter on the window alone would not see them.
class InputGuard : public QObject {
public:
    explicit InputGuard(QWidget* box) : QObject(box), box_(box) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: break;
        default: return false;  // the rest of the program's events, before the ancestor walk
        }
        // Native window objects get these events too; they pass, and the cast below is valid only
        // for widgets.
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // isAncestorOf is false for the widget itself, so the box needs its own comparison.
        if (widget != box_ && !box_->isAncestorOf(widget)) return false;
        switch (event->type()) {
        case QEvent::Show:
            // A window shown again (one message window for every message) starts with no press:
            // the click that answered the last message is no press inside this one.
            if (widget == box_) pressed_ = {};
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            // A fresh key press is no auto-repeat and passes; only the repeats of a held key are
            // dropped.
            return static_cast<QKeyEvent*>(event)->isAutoRepeat();
        case QEvent::MouseButtonPress:
            // Bits are added and stay set after the release, so later double-clicks inside the box
            // count.
            pressed_ |= static_cast<QMouseEvent*>(event)->button();
            return false;
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // If the first click closed the previous window, pressed_ is still empty here: the
            // double-click is dropped without setting a bit, and so its release is dropped too. A
            // left press inside lets left releases through, but not right ones.
            return !(pressed_ & static_cast<QMouseEvent*>(event)->button());
        default: return false;
        }
    }

private:
    QWidget* box_;
    Qt::MouseButtons pressed_;
};

// The role steers how QMessageBox treats the button; the returned answer comes from the codes
// table in Show.
QMessageBox::ButtonRole RoleOf(int button) {
    switch (button) {
    case mrOk: return QMessageBox::AcceptRole;
    case mrYes: return QMessageBox::YesRole;
    case mrNo: return QMessageBox::NoRole;
    case mrCancel: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Other: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// The guard is a child of the window and is deleted with it, so the caller keeps nothing. The
// window must not be null.
void IgnoreEarlierInput(QWidget* window) { new InputGuard(window); }

MessageBackend& MessageBackend::Current() {
    static QtMessageBackend qtBackend;
    // Looked up on each call, so a newly installed backend serves the very next message.
    return Installed() ? *Installed() : static_cast<MessageBackend&>(qtBackend);
}

// Neither backend is deleted here: whoever installs one must keep it alive until it is replaced.
MessageBackend* MessageBackend::Install(MessageBackend* backend) {
    MessageBackend* old = Installed();
    Installed() = backend;
    return old;
}

QtMessageBackend::QtMessageBackend() {
    texts_[mrOk] = QStringLiteral("OK");
    texts_[mrCancel] = QStringLiteral("Annuleren");
    texts_[mrYes] = QStringLiteral("Ja");
    texts_[mrNo] = QStringLiteral("Nee");
    texts_[mrAbort] = QStringLiteral("Afbreken");
    texts_[mrRetry] = QStringLiteral("Opnieuw");
    texts_[mrIgnore] = QStringLiteral("Negeren");
    texts_[mrClose] = QStringLiteral("Sluiten");
}

QString QtMessageBackend::ButtonText(int button) const {
    // A code without a text shows its number, so an unknown 42 gives a button "42".
    return texts_.value(button, QString::number(button));
}

int QtMessageBackend::Show(MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
                           int defaultButton) {
    try {
        QMessageBox box(QApplication::activeWindow());
        box.setIcon(IconOf(kind));
        box.setWindowTitle(caption);
        box.setText(text);
        // Markup in a message is shown literally, so a text holding "<b>" keeps those characters.
        box.setTextFormat(Qt::PlainText);
        const QList<int> shown = buttons.isEmpty() ? QList<int>{mrOk} : buttons;
        QHash<QAbstractButton*, int> codes;
        for (int code : shown) {
            QPushButton* b = box.addButton(ButtonText(code), RoleOf(code));
            b->setObjectName(QStringLiteral("button_%1").arg(code));
            codes.insert(b, code);
            // A default that is not among the shown codes, such as ShowMessage's 0, leaves the
            // choice to QMessageBox.
            if (code == defaultButton) box.setDefaultButton(b);
        }
        // Owned by the box on the stack, so the watcher can still be read after exec() returns.
        auto* watcher = new CloseWatcher(&box);
        IgnoreEarlierInput(&box);
        box.exec();
        if (watcher->closedOtherwise) return 0;
        // A null or unknown clicked button is not in the table and gives 0.
        return codes.value(box.clickedButton(), 0);
    } catch (...) {
        // An exception becomes "no answer", which callers must already handle for a closed box.
        return 0;
    }
}

}  // namespace ui
