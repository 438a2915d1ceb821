// CollapsiblePanel: a panel that collapses to its header button.
#include "platform/ui/collapsible_panel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

CollapsiblePanel::CollapsiblePanel(const QString& caption, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    // Lets the panel itself take the focus that Expand gives it.
    setFocusPolicy(Qt::StrongFocus);
    expand_ = new QPushButton(caption, this);
    expand_->setObjectName(QStringLiteral("BExpand"));
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("BClose"));
    close_->setText(QStringLiteral("X"));
    close_->setAutoRaise(true);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("PContent"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(expand_);
    header->addStretch();
    header->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(header);
    layout->addWidget(content_, 1);
    connect(expand_, &QPushButton::clicked, this, &CollapsiblePanel::Expand);
    connect(close_, &QToolButton::clicked, this, &CollapsiblePanel::Collapse);
    // Matches the initial collapsed_ == true; Expand and Collapse return early when the state
    // already fits.
    content_->hide();
    close_->hide();
}

CollapsiblePanel::~CollapsiblePanel() {
    if (filtering_ && qApp) qApp->removeEventFilter(this);
}

void CollapsiblePanel::SetCloseHint(const QString& hint) { close_->setToolTip(hint); }

void CollapsiblePanel::Expand() {
    if (!collapsed_) return;
    collapsed_ = false;
    expand_->hide();
    content_->show();
    close_->show();
    // An application-wide filter sees the events of all widgets, so it is installed only while
    // expanded. Expand normally runs on the button's release, after the opening press, so that
    // press cannot collapse the panel again.
    if (!filtering_ && qApp) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    setFocus(Qt::OtherFocusReason);
    emit expanded();
}

void CollapsiblePanel::Collapse() {
    // The filter is removed before the early return, so it never outlasts a call to Collapse.
    if (filtering_ && qApp) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    if (collapsed_) return;
    collapsed_ = true;
    content_->hide();
    close_->hide();
    expand_->show();
    emit collapsed();
}

bool CollapsiblePanel::InsideByMargin(const QPoint& globalPos) const {
    if (!isVisible()) return false;
    const QRect r(mapToGlobal(QPoint(0, 0)), size());
    // A panel of 200 x 100 at (300, 400) accepts x from 305 to 494 and y from 405 to 494; a press
    // at x = 304 counts as outside.
    return r.adjusted(Margin, Margin, -Margin, -Margin).contains(globalPos);
}

bool CollapsiblePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && !collapsed_ && watched->isWidgetType()) {
        // Only the press on a widget counts, not its copy sent to the window.
        auto* w = static_cast<QWidget*>(watched);
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Popups such as a combo box list are windows of their own, so presses in them leave the
        // panel open. The base class result is returned below, so the press still reaches its
        // widget.
        if (w->window() == window() && !InsideByMargin(global)) Collapse();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace ui
