// TMyDBGrid and TMyDBLookupComboBox: the grid and lookup box with the events some forms hook.
#include "platform/ui/my_db_controls.h"

#include <QMouseEvent>

namespace ui {

TMyDBGrid::TMyDBGrid(QWidget* parent) : DBGrid(parent) {
    // DBGrid signals mouseDown before it handles the press itself.
    connect(this, &DBGrid::mouseDown, this, [this](const QPoint& p, Qt::MouseButton b, Qt::KeyboardModifiers m) {
        if (OnMouseDown) OnMouseDown(p, b, m);
    });
}

TMyDBLookupComboBox::TMyDBLookupComboBox(QWidget* parent) : DBLookupComboBox(parent) {
    auto read = Link().onRead;
    Link().onRead = [this, read](db::Field* f) {
        if (read) read(f);
        Changed();
    };
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { Changed(); });
}

void TMyDBLookupComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        DBLookupComboBox::mousePressEvent(event);
        return;
    }
    event->accept();
    if (isEnabled()) showPopup();
    if (OnClick) OnClick();
}

void TMyDBLookupComboBox::Changed() {
    if (OnChange) OnChange();
}

}  // namespace ui
