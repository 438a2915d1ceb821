// TabPager: tabs that hide without losing their page, with hints and number badges.
#include "platform/ui/tab_pager.h"

#include <QPainter>

namespace ui {

namespace {
// Keeps title and badge as properties on the page widget and derives the tab's text or painted
// disc from them. TabPager looks up the page's index at each call and passes the count on to
// BadgeTabBar, which stores it as tab data, reserves width for it and paints it. A change of
// current tab goes through OnCurrentChanged, which may ask the leave guard, switches back on
// refusal, and otherwise emits pageLeft and then pageEntered. The methods that take a page ignore
// one that is not in the widget.
const char* const kTitle = "ui_tabTitle";
const char* const kBadge = "ui_tabBadge";
}  // namespace

void BadgeTabBar::SetBadge(int index, int count) {
    setTabData(index, count);
    update();
}

// A tab whose badge was never set has no data, which reads as 0.
int BadgeTabBar::Badge(int index) const { return tabData(index).toInt(); }

QFont BadgeTabBar::BadgeFont() const {
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 0.8);
    return f;
}

QString BadgeTabBar::BadgeText(int index) const {
    const int n = Badge(index);
    return n > 99 ? QStringLiteral("99+") : QString::number(n);
}

// Zero means no painted badge, and both BadgeRect and tabSizeHint rely on that. The width is at
// least the line height, so a short number gets a round disc: with height 16, a text 7 wide gives
// 16, and one 22 wide gives 28.
int BadgeTabBar::BadgeWidth(int index) const {
    if (!paintBadges_ || Badge(index) <= 0) return 0;
    return qMax(fontMetrics().height(), QFontMetrics(BadgeFont()).horizontalAdvance(BadgeText(index)) + 6);
}

QRectF BadgeTabBar::BadgeRect(int index) const {
    const int w = BadgeWidth(index);
    if (w == 0 || !isTabVisible(index)) return {};
    const QRect r = tabRect(index);
    // Three pixels in from the right edge, the same gap that tabSizeHint reserves.
    return QRectF(r.right() - w - 3, r.top() + 2, w, fontMetrics().height());
}

QSize BadgeTabBar::tabSizeHint(int index) const {
    QSize s = QTabBar::tabSizeHint(index);
    // The style centres the title in the whole tab: room for the badge on both sides keeps the
    // title clear of it.
    if (const int w = BadgeWidth(index)) s.rwidth() += 2 * (w + 3);
    return s;
}

void BadgeTabBar::paintEvent(QPaintEvent* event) {
    // The tabs come first, so that the discs lie on top of them.
    QTabBar::paintEvent(event);
    if (!paintBadges_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(BadgeFont());
    for (int i = 0; i < count(); ++i) {
        const QRectF disc = BadgeRect(i);
        if (disc.isEmpty()) continue;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd0, 0x21, 0x21));
        p.drawRoundedRect(disc, disc.height() / 2.0, disc.height() / 2.0);
        p.setPen(Qt::white);
        p.drawText(disc, Qt::AlignCenter, BadgeText(i));
    }
}

TabPager::TabPager(QWidget* parent) : QTabWidget(parent) {
    // Qt wants the tab bar replaced before any page is added. SetBadge and SetBadgeStyle cast
    // tabBar() to this type without a check.
    setTabBar(new BadgeTabBar(this));
    connect(this, &QTabWidget::currentChanged, this, &TabPager::OnCurrentChanged);
}

int TabPager::AddPage(QWidget* page, const QString& title, const QString& hint, const QIcon& icon) {
    // Set before addTab, which makes the first page current and so emits pageEntered at once; a
    // listener can then already read the title.
    page->setProperty(kTitle, title);
    page->setProperty(kBadge, 0);
    const int index = addTab(page, icon, title);
    if (!hint.isEmpty()) setTabToolTip(index, hint);
    return index;
}

void TabPager::SetPageVisible(QWidget* page, bool visible) {
    const int index = indexOf(page);
    if (index < 0 || isTabVisible(index) == visible) return;
    if (!visible && index == currentIndex()) {
        // Move to the nearest visible tab first, so the hidden page is left properly.
        int next = -1;
        // Tabs to the right are tried first, then those to the left. Hiding tab 2 of 0 to 4 while
        // 3 is hidden picks 4; if 4 is hidden too, it picks 1.
        for (int i = index + 1; i < count() && next < 0; ++i) if (isTabVisible(i)) next = i;
        for (int i = index - 1; i >= 0 && next < 0; --i) if (isTabVisible(i)) next = i;
        if (next >= 0) setCurrentIndex(next);
    }
    setTabVisible(index, visible);
}

bool TabPager::PageVisible(QWidget* page) const {
    const int index = indexOf(page);
    return index >= 0 && isTabVisible(index);
}

QList<QWidget*> TabPager::VisiblePages() const {
    QList<QWidget*> out;
    for (int i = 0; i < count(); ++i) if (isTabVisible(i)) out << widget(i);
    return out;
}

void TabPager::SetTitle(QWidget* page, const QString& title) {
    if (indexOf(page) < 0) return;
    page->setProperty(kTitle, title);
    UpdateText(page);
}

QString TabPager::Title(QWidget* page) const { return page ? page->property(kTitle).toString() : QString(); }

void TabPager::SetHint(QWidget* page, const QString& hint) {
    const int index = indexOf(page);
    if (index >= 0) setTabToolTip(index, hint);
}

QString TabPager::Hint(QWidget* page) const {
    const int index = indexOf(page);
    return index >= 0 ? tabToolTip(index) : QString();
}

void TabPager::SetBadge(QWidget* page, int count) {
    const int index = indexOf(page);
    if (index < 0) return;
    // Stored twice whatever the style: on the page for Badge and the text, in the bar for
    // painting. SetBadgeStyle can therefore switch without setting counts again.
    page->setProperty(kBadge, qMax(0, count));
    static_cast<BadgeTabBar*>(tabBar())->SetBadge(index, qMax(0, count));
    UpdateText(page);
}

int TabPager::Badge(QWidget* page) const { return page ? page->property(kBadge).toInt() : 0; }

void TabPager::SetBadgeStyle(BadgeStyle style) {
    badgeStyle_ = style;
    static_cast<BadgeTabBar*>(tabBar())->SetPaintBadges(style == BadgeStyle::Painted);
    for (int i = 0; i < count(); ++i) UpdateText(widget(i));
}

void TabPager::UpdateText(QWidget* page) {
    const int index = indexOf(page);
    if (index < 0) return;
    const QString title = Title(page);
    const int badge = Badge(page);
    if (badgeStyle_ == BadgeStyle::InText && badge > 0)
        setTabText(index, QStringLiteral("%1 (%2)").arg(title).arg(badge));
    else
        setTabText(index, title);
}

void TabPager::SetCurrentPage(QWidget* page) {
    const int index = indexOf(page);
    if (index >= 0 && isTabVisible(index)) setCurrentIndex(index);
}

void TabPager::OnCurrentChanged(int index) {
    QWidget* now = index >= 0 ? widget(index) : nullptr;
    // The index can change while the page stays the same, for instance when a tab is inserted
    // before it; that is not a page change.
    if (now == current_ || reverting_) return;
    QWidget* before = current_;
    // Qt has already switched when this runs, so a refusal means switching back. A page that was
    // removed is not asked, and one that was deleted reads as null through the QPointer.
    if (before && now && leaveGuard_ && indexOf(before) >= 0 && !leaveGuard_(before)) {
        reverting_ = true;
        setCurrentWidget(before);
        reverting_ = false;
        return;
    }
    // Updated before the signals, so that a handler that changes the page again starts from the
    // right one.
    current_ = now;
    if (before) emit pageLeft(before);
    if (now) emit pageEntered(now);
}

}  // namespace ui
