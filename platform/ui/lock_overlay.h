// LockOverlay: covers the program's windows while the session is locked, without hiding them.
#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace ui {

// Hiding a modal dialog ends it in Qt, so a lock must not hide windows: Lock() lays an opaque
// cover over the main window and every other visible top-level window (also those shown while
// locked) and drops user input to them, so nothing behind can be read or used. The exempt windows
// (the password prompt) stay usable. Unlock() takes the covers away; every window, and every modal
// dialog that was running, is as it was. Open menus and drop-down lists of covered windows are
// closed at the lock (none of their actions runs) and input to them is dropped.
class LockOverlay : public QObject {
    Q_OBJECT
public:
    explicit LockOverlay(QWidget* mainWindow, QObject* parent = nullptr);
    ~LockOverlay() override;

    void Lock();
    void Unlock();
    bool IsLocked() const { return locked_; }

    void AddExempt(QWidget* window);
    void RemoveExempt(QWidget* window);

    void SetText(const QString& text) { text_ = text; }
    void SetPicture(const QPixmap& picture) { picture_ = picture; }
    QString Text() const { return text_; }
    const QPixmap& Picture() const { return picture_; }

    QList<QWidget*> CoveredWindows() const;
    bool IsCovered(const QWidget* window) const;

signals:
    void locked();
    void unlocked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShouldCover(QWidget* window) const;
    // A popup (menu, drop-down list) that no exempt window owns.
    bool IsForeignPopup(const QWidget* window) const;
    void ClosePopups();
    void Cover(QWidget* window);
    bool IsExempt(const QWidget* window) const;
    bool BelongsToCovered(QObject* receiver) const;

    QPointer<QWidget> main_;
    bool locked_ = false;
    QString text_;
    QPixmap picture_;
    struct Covered {
        QPointer<QWidget> window;
        QPointer<QWidget> cover;
    };
    QList<Covered> covered_;
    QList<QPointer<QWidget>> exempt_;
};

}  // namespace ui
