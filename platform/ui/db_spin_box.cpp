// DBSpinBox: a whole-number spin box bound to a field.
#include "platform/ui/db_spin_box.h"

#include <limits>

namespace ui {

// Shows a field as a whole number and writes it back once the user has changed it. valueChanged
// also fires when onRead sets the value, so the Reading() test keeps mere display from starting an
// edit.
DBSpinBox::DBSpinBox(QWidget* parent) : QSpinBox(parent), link_(new FieldLink(this)) {
    // QSpinBox starts with the range 0 to 99 and clamps to it, so a field holding 250 would
    // otherwise show as 99.
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    link_->onRead = [this](db::Field* f) { setValue(f ? f->AsInteger() : 0); };
    link_->onCommit = [this] { Commit(); };
    link_->onReadOnly = [this](bool ro) { setReadOnly(ro); };
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (link_->Reading()) return;
        if (!link_->StartEdit()) {
            link_->Read();
            return;
        }
        link_->SetModified(true);
    });
    connect(this, &QSpinBox::editingFinished, this, [this] { CommitEdit(); });
    link_->Read();
}

void DBSpinBox::Commit() {
    if (!link_->Modified()) return;
    link_->Write(static_cast<qint64>(value()));
}

bool DBSpinBox::CommitEdit() { return link_->CommitOrShowOnce([this] { Commit(); }); }

}  // namespace ui
