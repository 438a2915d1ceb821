// FieldLink: the tie of a data-aware control to one field of a DataSource.
#include "platform/ui/field_link.h"

#include "platform/ui/messages.h"
#include "platform/ui/ui_error.h"

#include <QApplication>
#include <QWidget>

namespace ui {

FieldLink::FieldLink(QWidget* control) : QObject(control) {}

void FieldLink::SetDataSource(db::DataSource* source) {
    if (source == source_) return;
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    Connect();
    Read();
}

void FieldLink::SetDataField(const QString& name) {
    fieldName_ = name;
    Read();
}

void FieldLink::Connect() {
    db::DataSource* s = source_;
    if (!s) return;
    connect(s, &db::DataSource::dataSetChanged, this, &FieldLink::Read);
    connect(s, &db::DataSource::layoutReset, this, &FieldLink::Read);
    connect(s, &db::DataSource::rowChanged, this, &FieldLink::Read);
    connect(s, &db::DataSource::dataChanged, this, [this](int first, int last) {
        db::Dataset* ds = DataSet();
        if (!ds || modified_) return;
        const int row = ds->CurrentRow();
        if (row >= first && row <= last) Read();
    });
    connect(s, &db::DataSource::fieldChanged, this, [this](int field) {
        if (!selfChange_ && field == FieldIndex()) Read();
    });
    connect(s, &db::DataSource::stateChanged, this, [this](db::DatasetState state) {
        if (state == db::DatasetState::Browse || state == db::DatasetState::Inactive) Read();
        else if (!modified_ && !selfChange_) Read();
        else UpdateReadOnly();
    });
    connect(s, &db::DataSource::updateRecord, this, [this] {
        if (modified_ && onCommit) onCommit();
    });
    connect(s, &QObject::destroyed, this, [this] { Read(); });
}

db::Dataset* FieldLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

int FieldLink::FieldIndex() const {
    db::Dataset* ds = DataSet();
    return ds && !fieldName_.isEmpty() ? ds->FieldIndex(fieldName_) : -1;
}

db::Field* FieldLink::GetField() const {
    if (!source_ || !source_->Enabled() || fieldName_.isEmpty()) return nullptr;
    db::Dataset* ds = source_->DataSet();
    if (!ds || !ds->Active()) return nullptr;
    return ds->FindField(fieldName_);
}

bool FieldLink::Editing() const {
    db::Dataset* ds = DataSet();
    return ds && source_->Enabled() && ds->InEditMode();
}

bool FieldLink::CanModify() const {
    db::Field* f = GetField();
    if (!f || f->ReadOnly() || f->Calculated()) return false;
    db::Dataset* ds = f->DataSet();
    if (ds->ReadOnly()) return false;
    return ds->InEditMode() || source_->AutoEdit();
}

bool FieldLink::StartEdit() {
    if (!CanModify()) return false;
    if (Editing()) return true;
    selfChange_ = true;
    bool ok = false;
    try {
        ok = source_->Edit();
    } catch (const std::exception& e) {
        selfChange_ = false;
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    selfChange_ = false;
    return ok;
}

void FieldLink::Write(const QVariant& value) {
    if (!StartEdit()) throw UiError(QStringLiteral("%1: the dataset cannot be edited").arg(fieldName_));
    db::Field* f = GetField();
    if (!f) throw UiError(QStringLiteral("no field %1").arg(fieldName_));
    selfChange_ = true;
    try {
        f->SetValue(value);
    } catch (...) {
        selfChange_ = false;
        throw;
    }
    selfChange_ = false;
    modified_ = false;
}

void FieldLink::Read() {
    modified_ = false;
    reading_ = true;
    try {
        if (onRead) onRead(GetField());
    } catch (...) {
        reading_ = false;
        throw;
    }
    reading_ = false;
    UpdateReadOnly();
}

void FieldLink::UpdateReadOnly() {
    if (onReadOnly) onReadOnly(!CanModify());
}

void FieldLink::ShowError(const QString& message) {
    ShowMessage(MessageKind::Error, message, QApplication::applicationDisplayName(), {mrOk}, mrOk);
}

bool FieldLink::CommitOrShow(const std::function<void()>& commit) {
    try {
        commit();
        return true;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace ui
