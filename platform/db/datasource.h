// DataSource: what data-aware controls and grids bind to; forwards its dataset's changes.
#pragma once

#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>

namespace db {

class DataSource : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);

    Dataset* DataSet() const { return dataset_; }
    void SetDataSet(Dataset* dataset);
    // While disabled nothing is forwarded and State() reads Inactive; enabling sends layoutReset.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Typing into a bound control puts a browsing dataset into Edit (on by default).
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool on) { autoEdit_ = on; }

    DatasetState State() const;
    // Called by a control before it writes a field: true when the dataset is (now) editing.
    bool Edit();

signals:
    void dataSetChanged();  // another dataset (or none) is bound
    void layoutReset();
    void rowChanged(int row);
    void dataChanged(int firstRow, int lastRow);
    void rowInserted(int row);
    void rowRemoved(int row);
    void fieldChanged(int field);
    void stateChanged(db::DatasetState state);
    void updateRecord();

private:
    void Connect();

    QPointer<Dataset> dataset_;
    bool enabled_ = true;
    bool autoEdit_ = true;
};

}  // namespace db
