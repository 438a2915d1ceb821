// DBCheckBox: a check box over a 0/1 column.
#include "platform/ui/db_check_box.h"

namespace ui {

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_(new FieldLink(this)) { Init(); }

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), link_(new FieldLink(this)) {
    Init();
}

void DBCheckBox::Init() {
    link_->onRead = [this](db::Field* f) {
        setChecked(f && !f->IsNull() && f->AsLargeInt() == valueChecked_);
    };
    // A click that may not change the field is undone in OnClicked.
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::OnClicked);
    link_->Read();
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
