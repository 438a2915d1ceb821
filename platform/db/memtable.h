// MemTable: the dataset interface over rows held in memory, with fields defined in code.
#pragma once

#include "platform/db/dataset.h"

#include <QString>
#include <QVector>

namespace db {

class MemTable : public Dataset {
    Q_OBJECT

public:
    explicit MemTable(QObject* parent = nullptr);

    // Field definitions, made while the table is closed.
    void AddField(const QString& name, FieldType type, int size = 0);
    const QVector<ColumnInfo>& FieldDefs() const { return defs_; }
    void ClearFieldDefs();

    void CreateDataSet();  // opens the table empty with the defined fields
    void EmptyDataSet();   // removes every row; the table stays open
    // Takes the fields and the visible rows of another open dataset (in its order).
    void CopyFrom(const Dataset& source);

protected:
    void DoOpen() override;

private:
    QVector<ColumnInfo> defs_;
    QVector<QVector<QVariant>> pending_;  // rows for the next open (CopyFrom)
};

}  // namespace db
