// CardScrollArea: a vertical scroll area holding a column of cards that callers reuse by position.
//
// Cards are reused by position.
#pragma once

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace ui {

// The cards lie one under the other at their own height, filling the width; the wheel over any of
// them scrolls the area. A rebuild walks the rows with Take(position, make): the card already at
// that position is given back, or a new one from make is placed there; Trim(n) frees the cards
// from position n on.
class CardScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit CardScrollArea(QWidget* parent = nullptr);

    int CardCount() const;
    QWidget* Card(int position) const;
    QWidget* Take(int position, const std::function<QWidget*(QWidget* parent)>& make);
    void Trim(int count);
    void ScrollToTop();

private:
    QWidget* column_;
    QVBoxLayout* layout_;
    QList<QWidget*> cards_;
};

}  // namespace ui
