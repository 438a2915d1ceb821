// TrackBar: a 0 to 100 slider with a focus-left signal.
#include "platform/ui/track_bar.h"

namespace ui {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(10);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(10);
    setFocusPolicy(Qt::StrongFocus);
}

void TrackBar::focusOutEvent(QFocusEvent* event) {
    QSlider::focusOutEvent(event);
    emit focusLeft(value());
}

}  // namespace ui
