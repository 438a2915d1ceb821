// DBComboBox: a fixed pick list over a text column.
#include "platform/ui/db_combo_box.h"

#include "platform/db/field.h"

namespace ui {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_(new FieldLink(this)) {
    link_->onRead = [this](db::Field* f) { OnRead(f); };
    link_->onReadOnly = [this](bool ro) { setEnabled(!ro); };
    connect(this, &QComboBox::activated, this, &DBComboBox::OnChosen);
    link_->Read();
}

void DBComboBox::SetItems(const QStringList& items) {
    items_ = items;
    link_->Read();
}

void DBComboBox::OnRead(db::Field* f) {
    const QString text = f && !f->IsNull() ? f->AsString() : QString();
    QSignalBlocker quiet(this);
    clear();
    addItems(items_);
    // A stored value the list does not know is shown, not replaced.
    if (!text.isEmpty() && !items_.contains(text)) addItem(text);
    setCurrentIndex(text.isEmpty() ? -1 : findText(text));
}

void DBComboBox::OnChosen(int index) {
    if (link_->Reading() || index < 0) return;
    if (!link_->StartEdit()) {
        link_->Read();
        return;
    }
    try {
        link_->Write(itemText(index));
    } catch (const std::exception& e) {
        FieldLink::ShowError(e);
        link_->Read();
    }
}

}  // namespace ui
