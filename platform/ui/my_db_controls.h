// TMyDBGrid and TMyDBLookupComboBox: the grid and lookup box with the events some forms hook.
#pragma once

#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <functional>

namespace ui {

// Row() (the visual row of the current record) is public; OnMouseDown runs before the grid's
// own mouse-down handling (cell selection, marks, drag start).
class TMyDBGrid : public DBGrid {
    Q_OBJECT
public:
    explicit TMyDBGrid(QWidget* parent = nullptr);

    std::function<void(const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)> OnMouseDown;
};

// A click opens the list at once, then OnClick runs; a change (a row shown, an entry chosen)
// shows "---" for the key 0, then OnChange runs.
class TMyDBLookupComboBox : public DBLookupComboBox {
    Q_OBJECT
public:
    explicit TMyDBLookupComboBox(QWidget* parent = nullptr);

    std::function<void()> OnClick;
    std::function<void()> OnChange;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Changed();
};

}  // namespace ui
