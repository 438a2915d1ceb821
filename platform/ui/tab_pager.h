// TabPager: a tab widget whose tabs can be hidden and shown again, with hints and number badges.
#pragma once

#include <QPointer>

#include <functional>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

// Pages are addressed by their widget, so hiding tabs never shifts what a caller refers to.
// A page's title and badge live with the page (as properties), so they go when it goes.
// A hidden tab keeps its page (and the page's state); showing it puts it back in its place.
// Badges show a count on a tab: in the text ("Taken (3)") or painted as a red disc.
class TabPager : public QTabWidget {
    Q_OBJECT
public:
    enum class BadgeStyle { InText, Painted };

    explicit TabPager(QWidget* parent = nullptr);

    int AddPage(QWidget* page, const QString& title, const QString& hint = {}, const QIcon& icon = {});
    int IndexOf(QWidget* page) const { return indexOf(page); }

    void SetPageVisible(QWidget* page, bool visible);
    bool PageVisible(QWidget* page) const;
    QList<QWidget*> VisiblePages() const;

    void SetTitle(QWidget* page, const QString& title);  // the title without the badge
    QString Title(QWidget* page) const;
    void SetHint(QWidget* page, const QString& hint);
    QString Hint(QWidget* page) const;

    // count 0 removes the badge.
    void SetBadge(QWidget* page, int count);
    int Badge(QWidget* page) const;
    void SetBadgeStyle(BadgeStyle style);
    BadgeStyle GetBadgeStyle() const { return badgeStyle_; }

    void SetCurrentPage(QWidget* page);
    // Asked before the current page is left; false keeps it current (the page told the user why).
    void SetLeaveGuard(std::function<bool(QWidget* page)> guard) { leaveGuard_ = std::move(guard); }
    QWidget* CurrentPage() const { return currentWidget(); }

signals:
    // The current page changed: left is the page that was current (may be null).
    void pageLeft(QWidget* page);
    void pageEntered(QWidget* page);

private:
    void UpdateText(QWidget* page);
    void OnCurrentChanged(int index);

    BadgeStyle badgeStyle_ = BadgeStyle::InText;
    QPointer<QWidget> current_;
    std::function<bool(QWidget*)> leaveGuard_;
    bool reverting_ = false;
};

// The tab bar of TabPager: paints the badges in Painted style.
class BadgeTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit BadgeTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}
    void SetBadge(int index, int count);
    int Badge(int index) const;
    void SetPaintBadges(bool on) {
        paintBadges_ = on;
        update();
    }
    // Where the tab's painted badge lies; empty without one.
    QRectF BadgeRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;

private:
    QFont BadgeFont() const;
    QString BadgeText(int index) const;
    int BadgeWidth(int index) const;
    bool paintBadges_ = false;
};

}  // namespace ui
