// MemTable: field definitions, creation, emptying and copying of rows held in memory.
#include "platform/db/memtable.h"

namespace db {

MemTable::MemTable(QObject* parent) : Dataset(parent) {}

void MemTable::AddField(const QString& name, FieldType type, int size) {
    // Definitions reach the dataset's fields only in DoOpen, so one added now would leave defs_
    // out of step with the open fields.
    if (Active()) Fail(QStringLiteral("Cannot add field '%1' to an open table").arg(name));
    ColumnInfo c;
    c.name = name;
    c.type = type;
    c.length = size;
    c.decimals = -1;  // a decimal keeps the digits it is given
    defs_ << c;
}

void MemTable::ClearFieldDefs() {
    if (Active()) Fail(QStringLiteral("Cannot remove the fields of an open table"));
    defs_.clear();
}

void MemTable::CreateDataSet() {
    Close();
    Open();
}

void MemTable::DoOpen() {
    if (defs_.isEmpty()) Fail(QStringLiteral("No fields defined"));
    DefineFields(defs_);
    LoadRows(std::move(pending_));
    // A moved-from vector has no promised content; clearing it keeps these rows from being loaded
    // again by the next open.
    pending_.clear();
}

void MemTable::EmptyDataSet() {
    CheckActive();
    if (InEditMode()) Cancel();
    ClearRows();
}

void MemTable::CopyFrom(const Dataset& source) {
    if (&source == this) return;
    if (!source.Active()) throw DbError(QStringLiteral("%1: the source dataset is not open").arg(Name()));
    // Fields and rows are gathered in locals before Close, so a failure while reading the source
    // leaves this table open with its old rows.
    const int n = source.FieldCount();
    QVector<ColumnInfo> defs;
    defs.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Field& f = source.Fields(i);
        ColumnInfo c;
        c.name = f.FieldName();
        c.orgName = f.OriginColumn();
        c.table = f.TableAlias();
        c.orgTable = f.OriginTable();
        c.type = f.DataType();
        c.length = f.Size();
        c.decimals = f.Decimals();
        c.primaryKey = f.IsPrimaryKey();
        c.autoIncrement = f.IsAutoIncrement();
        c.notNull = f.Required();
        defs << c;
    }
    QVector<QVector<QVariant>> rows;
    rows.reserve(source.VisibleRowCount());
    for (int r = 0; r < source.VisibleRowCount(); ++r) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c) row[c] = source.CellValue(r, c);
        rows << std::move(row);
    }
    Close();
    defs_ = std::move(defs);
    // DoOpen takes the rows from here, so this must be set before Open.
    pending_ = std::move(rows);
    Open();
    // Display settings are not part of ColumnInfo, so they are copied onto the fields once Open
    // has defined them.
    for (int i = 0; i < n; ++i) {
        const Field& from = source.Fields(i);
        Field& to = Fields(i);
        // A label equal to the field name is passed on as empty: Amount labelled "Amount" gets no
        // label of its own, while one labelled "Total" keeps it.
        to.SetDisplayLabel(from.DisplayLabel() == from.FieldName() ? QString() : from.DisplayLabel());
        to.SetDisplayFormat(from.DisplayFormat());
        to.SetDisplayWidth(from.DisplayWidth());
        to.SetVisible(from.Visible());
    }
}

}  // namespace db
