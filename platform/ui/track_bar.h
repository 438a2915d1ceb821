// TrackBar: a horizontal slider from 0 to 100 that tells when the user leaves it.
//
// A 0 to 100 track bar that reports its position when the focus leaves.
#pragma once

#include <QSlider>

namespace ui {

// valueChanged follows every move; focusLeft comes once the focus leaves the bar, the moment a
// caller stores the position it settled on.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

signals:
    void focusLeft(int position);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace ui
