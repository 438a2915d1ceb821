// DataSource: forwarding of a dataset's signals to the controls bound to it.
#include "platform/db/datasource.h"

namespace db {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) { SetDataSet(dataset); }

void DataSource::SetDataSet(Dataset* dataset) {
    // Rebinding the same dataset does nothing, so Connect never runs twice for it and each change
    // is forwarded once.
    if (dataset == dataset_) return;
    if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    Connect();
    // dataSetChanged goes out even while disabled; only layoutReset waits for enabled_.
    emit dataSetChanged();
    if (enabled_) emit layoutReset();
}

void DataSource::Connect() {
    Dataset* ds = dataset_;
    if (!ds) return;
    // By the time destroyed is emitted the QPointer already reads null, so a control that responds
    // to dataSetChanged finds no dataset and State() gives Inactive.
    connect(ds, &QObject::destroyed, this, [this] {
        emit dataSetChanged();
        if (enabled_) emit layoutReset();
    });
    connect(ds, &Dataset::layoutReset, this, [this] { if (enabled_) emit layoutReset(); });
    connect(ds, &Dataset::rowChanged, this, [this](int row) { if (enabled_) emit rowChanged(row); });
    connect(ds, &Dataset::dataChanged, this, [this](int first, int last) { if (enabled_) emit dataChanged(first, last); });
    connect(ds, &Dataset::rowInserted, this, [this](int row) { if (enabled_) emit rowInserted(row); });
    connect(ds, &Dataset::rowRemoved, this, [this](int row) { if (enabled_) emit rowRemoved(row); });
    connect(ds, &Dataset::fieldChanged, this, [this](int field) { if (enabled_) emit fieldChanged(field); });
    connect(ds, &Dataset::stateChanged, this, [this](DatasetState s) { if (enabled_) emit stateChanged(s); });
    connect(ds, &Dataset::updateRecord, this, [this] { if (enabled_) emit updateRecord(); });
}

void DataSource::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Sent both ways and without the enabled_ guard, so on disabling the controls hear one last
    // signal and find State() Inactive.
    emit layoutReset();
}

DatasetState DataSource::State() const {
    if (!dataset_ || !enabled_) return DatasetState::Inactive;
    return dataset_->State();
}

bool DataSource::Edit() {
    if (!dataset_ || !enabled_ || !dataset_->Active()) return false;
    // Only a browsing dataset is switched; one already in edit mode gives true even with autoEdit_
    // off. The result is read back afterwards, not assumed.
    if (dataset_->State() == DatasetState::Browse && autoEdit_) dataset_->Edit();
    return dataset_->InEditMode();
}

}  // namespace db
