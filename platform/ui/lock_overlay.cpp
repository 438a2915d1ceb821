// LockOverlay: opaque covers over the program's windows while the session is locked.
#include "platform/ui/lock_overlay.h"

#include "platform/ui/input_events.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>

namespace ui {

namespace {

// The cover laid over one window: it paints the lock screen and takes the window's focus.
class CoverWidget : public QWidget {
public:
    CoverWidget(QWidget* window, const LockOverlay* overlay) : QWidget(window), overlay_(overlay) {
        setObjectName(QStringLiteral("ui_lockCover"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(window->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const QPixmap& pic = overlay_->Picture();
        int y = height() / 2;
        if (!pic.isNull()) {
            const bool tooBig = pic.width() > width() || pic.height() > height() / 2;
            const QPixmap scaled =
                tooBig ? pic.scaled(width(), height() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation) : pic;
            p.drawPixmap((width() - scaled.width()) / 2, y - scaled.height(), scaled);
            y += 10;
        }
        if (!overlay_->Text().isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(0, y, width(), height() - y), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                       overlay_->Text());
        }
    }

private:
    const LockOverlay* overlay_;
};

}  // namespace

LockOverlay::LockOverlay(QWidget* mainWindow, QObject* parent) : QObject(parent), main_(mainWindow) {}

LockOverlay::~LockOverlay() { Unlock(); }

void LockOverlay::AddExempt(QWidget* window) {
    if (window && !IsExempt(window)) exempt_ << window;
}

void LockOverlay::RemoveExempt(QWidget* window) { exempt_.removeAll(window); }

bool LockOverlay::IsExempt(const QWidget* window) const {
    for (const QPointer<QWidget>& e : exempt_) {
        if (e && e == window) return true;
    }
    return false;
}

bool LockOverlay::ShouldCover(QWidget* window) const {
    if (!window || !window->isWindow() || !window->isVisible() || IsExempt(window) || IsCovered(window)) return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
    return true;
}

bool LockOverlay::IsForeignPopup(const QWidget* window) const {
    if (!window || !window->isWindow() || window->windowType() != Qt::Popup) return false;
    // A popup of an exempt window (the password prompt's own list) stays usable.
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return !owner || !IsExempt(owner);
}

void LockOverlay::ClosePopups() {
    // Menus and drop-down lists open over covered windows would stay on top of the covers and
    // take clicks before the password: they close, and none of their actions runs. Closing one
    // can close its parent menus too, so the list is asked again each time.
    for (int guard = 0; guard < 50; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !IsForeignPopup(popup)) break;
        popup->close();
        if (QApplication::activePopupWidget() == popup) popup->hide();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && IsForeignPopup(w)) w->hide();
}

void LockOverlay::Lock() {
    if (locked_) return;
    locked_ = true;
    ClosePopups();
    if (main_ && ShouldCover(main_)) Cover(main_);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (ShouldCover(w)) Cover(w);
    }
    qApp->installEventFilter(this);
    emit locked();
}

void LockOverlay::Cover(QWidget* window) {
    auto* cover = new CoverWidget(window, this);
    cover->show();
    cover->raise();
    if (window->isActiveWindow() || window->focusWidget()) cover->setFocus(Qt::OtherFocusReason);
    covered_ << Covered{window, cover};
}

void LockOverlay::Unlock() {
    if (!locked_) return;
    locked_ = false;
    qApp->removeEventFilter(this);
    for (const Covered& c : covered_) {
        if (c.cover) delete c.cover.data();
    }
    covered_.clear();
    emit unlocked();
}

QList<QWidget*> LockOverlay::CoveredWindows() const {
    QList<QWidget*> out;
    for (const Covered& c : covered_) {
        if (c.window) out << c.window;
    }
    return out;
}

bool LockOverlay::IsCovered(const QWidget* window) const {
    for (const Covered& c : covered_) {
        if (c.window && c.window == window) return true;
    }
    return false;
}

bool LockOverlay::BelongsToCovered(QObject* receiver) const {
    if (auto* w = qobject_cast<QWidget*>(receiver)) return IsCovered(w->window());
    if (receiver->isWindowType()) {
        for (const Covered& c : covered_) {
            if (c.window && c.window->windowHandle() == receiver) return true;
        }
    }
    return false;
}

bool LockOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (!locked_) return false;
    const QEvent::Type t = event->type();
    if (t == QEvent::Show) {
        // A window that appears while locked is covered too; a menu or list closes again.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && IsForeignPopup(w)) {
            QMetaObject::invokeMethod(w, [w] { w->close(); }, Qt::QueuedConnection);
            return false;
        }
        if (w && w->isWindow() && ShouldCover(w)) Cover(w);
        return false;
    }
    if (t == QEvent::Resize || t == QEvent::ChildAdded) {
        for (const Covered& c : covered_) {
            if (c.window == watched && c.cover) {
                c.cover->setGeometry(c.window->rect());
                c.cover->raise();
            }
        }
        return false;
    }
    if (IsUserInputEvent(t) || (t == QEvent::Close && event->spontaneous())) {
        if (BelongsToCovered(watched)) return true;
        // Input to a popup that is still on its way out.
        if (auto* w = qobject_cast<QWidget*>(watched); w && IsForeignPopup(w->window())) return true;
        // Menu and tool-bar actions of covered windows.
        if (t == QEvent::Shortcut && !qobject_cast<QWidget*>(watched) && !watched->isWindowType()) {
            QWidget* active = QApplication::activeWindow();
            return !active || !IsExempt(active);
        }
    }
    return false;
}

}  // namespace ui
