// DBCheckBox: a check box over a 0/1 column.
#include "platform/ui/db_check_box.h"

namespace ui {

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_(new FieldLink(this)) { Init(); }

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), link_(new FieldLink(this)) {
    Init();
}

void DBCheckBox::Init() {
    link_->onRead = [this](db::Field* f) { setChecked(f && Ticked(f->Value())); };
    // A click that may not change the field is undone in OnClicked.
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::OnClicked);
    link_->Read();
}

bool DBCheckBox::Ticked(const QVariant& value) const {
    if (value.isNull()) return false;
    // As the grid's mark column: any non-zero value is ticked.
    if (valueUnchecked_ == 0) return db::ValueIsTrue(value);
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok && n != valueUnchecked_;
}

void DBCheckBox::OnClicked(bool checked) {
    if (link_->Reading()) return;
    if (!link_->StartEdit()) {
        link_->Read();
        return;
    }
    try {
        link_->Write(checked ? valueChecked_ : valueUnchecked_);
    } catch (const std::exception& e) {
        FieldLink::ShowError(e);
        link_->Read();
    }
}

}  // namespace ui
