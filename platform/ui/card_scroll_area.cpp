// CardScrollArea: a column of reusable cards in a scroll area.
#include "platform/ui/card_scroll_area.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace ui {

CardScrollArea::CardScrollArea(QWidget* parent) : QScrollArea(parent) {
    // The column follows the viewport's width, so no horizontal scroll bar is needed.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("PCards"));
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
    layout_->addStretch();
    setWidget(column_);
}

int CardScrollArea::CardCount() const { return int(cards_.size()); }

QWidget* CardScrollArea::Card(int position) const {
    return position >= 0 && position < cards_.size() ? cards_[position] : nullptr;
}

QWidget* CardScrollArea::Take(int position, const std::function<QWidget*(QWidget* parent)>& make) {
    // A position at or past the end appends just one card, so walk the positions upwards from 0
    // without gaps. make must return a widget, as it is used unchecked.
    if (QWidget* card = Card(position)) return card;
    QWidget* card = make(column_);
    // Before the closing stretch, so the cards keep their own height.
    layout_->insertWidget(layout_->count() - 1, card);
    // A child added to an already visible parent stays hidden until shown.
    card->show();
    cards_ << card;
    return card;
}

void CardScrollArea::Trim(int count) {
    // A negative count removes all cards. They are deleted at once, so pointers obtained from Card
    // or Take for those positions become invalid.
    while (cards_.size() > qMax(0, count)) {
        QWidget* card = cards_.takeLast();
        layout_->removeWidget(card);
        delete card;
    }
}

void CardScrollArea::ScrollToTop() { verticalScrollBar()->setValue(0); }

}  // namespace ui
