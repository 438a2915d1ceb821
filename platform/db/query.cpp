// Query: runs its statement on the connection and writes edits back to the row's own table by key.
#include "platform/db/query.h"

#include "platform/db/local_date_times.h"
#include "platform/db/row_store.h"

#include <QSet>

namespace db {

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == '_' || c.unicode() >= 0x80; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c.unicode() >= 0x80; }

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString Quote(const QString& identifier) { return Connection::QuoteIdentifier(identifier); }

// A write whose error the connection's hook swallowed did not happen: the edit must not be taken
// into the dataset as if it had.
void CheckDone(const Result& r) {
    if (r.failed) throw DbError(r.error, r.errorCode);
}

}  // namespace

// --- parameters -------------------------------------------------------------------------------

Param& ParamList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw DbError(QStringLiteral("Parameter index %1 out of range (%2 parameters)").arg(index).arg(Count()));
    return *items_[static_cast<size_t>(index)];
}

Param* ParamList::FindParam(const QString& name) const {
    QString n = name.startsWith(':') ? name.mid(1) : name;
    for (const auto& p : items_)
        if (SameName(p->Name(), n)) return p.get();
    return nullptr;
}

Param& ParamList::ParamByName(const QString& name) const {
    Param* p = FindParam(name);
    if (!p) throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

QStringList ParamList::Names() const {
    QStringList out;
    for (const auto& p : items_) out << p->Name();
    return out;
}

void ParamList::SetValues(const db::Params& values) {
    for (const auto& [name, value] : values) ParamByName(name).SetValue(value);
}

db::Params ParamList::ToParams() const {
    db::Params out;
    out.reserve(static_cast<qsizetype>(items_.size()));
    for (const auto& p : items_) out.append({p->Name(), p->Value()});
    return out;
}

void ParamList::ClearValues() {
    for (auto& p : items_) p->Clear();
}

QStringList ParamList::ParseNames(const QString& sql) {
    QStringList names;
    QSet<QString> seen;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == '\'' || c == '"' || c == '`') {
            ++i;
            while (i < n) {
                if (sql.at(i) == '\\' && c != '`') {
                    i += 2;
                } else if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) i += 2;
                    else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
        } else if (c == '#' || (c == '-' && i + 1 < n && sql.at(i + 1) == '-' &&
                                (i + 2 == n || sql.at(i + 2).unicode() <= ' '))) {
            while (i < n && sql.at(i) != '\n') ++i;
        } else if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            i += 2;
            while (i < n && !(sql.at(i) == '*' && i + 1 < n && sql.at(i + 1) == '/')) ++i;
            i = i < n ? i + 2 : n;
        } else if (c == ':') {
            if (i + 1 < n && (sql.at(i + 1) == ':' || sql.at(i + 1) == '=')) {
                i += 2;
            } else if (i + 1 < n && IsNameStart(sql.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < n && IsNameChar(sql.at(j))) ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                if (!seen.contains(name.toLower())) {
                    seen.insert(name.toLower());
                    names << name;
                }
                i = j;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    return names;
}

void ParamList::Rebuild(const QStringList& names) {
    std::vector<std::unique_ptr<Param>> items;
    for (const QString& name : names) {
        std::unique_ptr<Param> p;
        for (auto& old : items_)
            if (old && SameName(old->Name(), name)) p = std::move(old);
        if (!p) p = std::make_unique<Param>(name);
        items.push_back(std::move(p));
    }
    items_ = std::move(items);
}

// --- query ------------------------------------------------------------------------------------

Query::Query(QObject* parent) : Dataset(parent) {}

Query::Query(db::Connection* connection, QObject* parent) : Dataset(parent), connection_(connection) {}

void Query::SetConnection(db::Connection* connection) {
    if (connection == connection_) return;
    Close();
    connection_ = connection;
}

void Query::SetSQL(const QString& sql) {
    Close();
    sql_ = sql;
    params_.Rebuild(ParamList::ParseNames(sql));
}

void Query::SetUpdateTable(const QString& table) {
    updateTable_ = table.trimmed();
    if (Active()) ResolveBase();
}

void Query::SetKeyFields(const QString& fields) {
    keyFields_ = fields.trimmed();
    if (Active()) ResolveBase();
}

db::Connection& Query::Link() const {
    if (!connection_) Fail(QStringLiteral("No connection"));
    return *connection_;
}

Result Query::Run(RowStore& into) {
    db::Connection& c = Link();
    if (sql_.trimmed().isEmpty()) Fail(QStringLiteral("No SQL statement"));
    if (MasterSource()) {
        const QVariantList values = MasterValues();
        const QStringList names = DetailFieldNames();
        for (int i = 0; i < names.size(); ++i)
            if (Param* p = params_.FindParam(names[i])) p->SetValue(values.isEmpty() ? QVariant() : values[i]);
    }
    return c.Execute(sql_, params_.ToParams(), into);
}

void Query::Load(Result&& r, RowStore&& rows) {
    rowsAffected_ = r.affectedRows;
    columns_ = std::move(r.columns);
    DefineFields(columns_);
    ResolveBase();
    LoadStore(std::move(rows));
}

void Query::DoOpen() {
    if (copied_) {
        QVector<QVector<QVariant>> rows = std::move(*copied_);
        copied_.reset();
        DefineFields(columns_);
        ResolveBase();
        LoadRows(std::move(rows));
        return;
    }
    RowStore rows;
    Result r = Run(rows);
    Load(std::move(r), std::move(rows));
}

void Query::DoRefresh() {
    RowStore rows;
    Result r = Run(rows);
    // An error the connection's hook swallowed comes back as an empty result: keep the rows.
    if (!r.hasResultSet) return;
    Load(std::move(r), std::move(rows));
}

void Query::CopyFrom(const Query& source) {
    if (&source == this) return;
    if (!source.Active()) Fail(QStringLiteral("The query to copy is not open"));
    // An edit buffer is no stored row: writes of the copy would compare against it.
    if (source.InEditMode()) Fail(QStringLiteral("The query to copy is being edited"));
    const int n = source.DataFieldCount();
    QVector<QVector<QVariant>> rows;
    rows.reserve(source.VisibleRowCount());
    for (int r = 0; r < source.VisibleRowCount(); ++r) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c) row[c] = source.CellValue(r, c);
        rows << std::move(row);
    }
    Close();
    connection_ = source.connection_;
    sql_ = source.sql_;
    params_.Rebuild(source.params_.Names());
    for (int i = 0; i < params_.Count(); ++i) params_[i].SetValue(source.params_[i].Value());
    updateTable_ = source.updateTable_;
    keyFields_ = source.keyFields_;
    rowsAffected_ = source.rowsAffected_;
    columns_ = source.columns_;
    copied_ = std::move(rows);
    try {
        Open();
    } catch (...) {
        copied_.reset();
        throw;
    }
}

qint64 Query::ExecSQL() {
    db::Connection& c = Link();
    if (sql_.trimmed().isEmpty()) Fail(QStringLiteral("No SQL statement"));
    Result r = c.Execute(sql_, params_.ToParams());
    rowsAffected_ = r.affectedRows;
    lastInsertId_ = r.insertId;
    return rowsAffected_;
}

void Query::MasterChanged() {
    if (!Active()) return;
    CheckBrowseMode();
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// --- live editing -----------------------------------------------------------------------------

void Query::ResolveBase() {
    baseTable_.clear();
    baseAlias_.clear();
    baseDatabase_.clear();
    keys_.clear();
    keyError_.clear();
    const int n = std::min(DataFieldCount(), static_cast<int>(columns_.size()));
    writable_.assign(static_cast<size_t>(FieldCount()), false);

    bool byAlias = true;
    if (!updateTable_.isEmpty()) {
        QString table = updateTable_;
        const int dot = table.indexOf('.');
        if (dot > 0) {
            baseDatabase_ = table.left(dot);
            table = table.mid(dot + 1);
        }
        baseTable_ = table;
        byAlias = false;
        for (int i = 0; i < n; ++i) {
            if (SameName(columns_[i].orgTable, table)) {
                baseAlias_ = columns_[i].table;
                if (baseDatabase_.isEmpty()) baseDatabase_ = columns_[i].database;
                byAlias = true;
                break;
            }
        }
    } else {
        for (int i = 0; i < n && baseTable_.isEmpty(); ++i) {
            const ColumnInfo& c = columns_[i];
            if (c.orgTable.isEmpty()) continue;
            for (int j = 0; j < n; ++j) {
                const ColumnInfo& k = columns_[j];
                if (k.primaryKey && k.table == c.table && k.orgTable == c.orgTable && k.database == c.database) {
                    baseTable_ = c.orgTable;
                    baseAlias_ = c.table;
                    baseDatabase_ = c.database;
                    break;
                }
            }
        }
    }
    if (baseTable_.isEmpty()) return;

    // Computed columns (no origin) and columns of joined tables are never written.
    for (int i = 0; i < n; ++i) {
        const ColumnInfo& c = columns_[i];
        if (c.orgName.isEmpty()) continue;
        writable_[static_cast<size_t>(i)] = byAlias ? c.table == baseAlias_ && SameName(c.orgTable, baseTable_)
                                                    : true;
    }
    if (!keyFields_.isEmpty()) {
        for (const QString& part : keyFields_.split(';', Qt::SkipEmptyParts)) {
            const int k = FieldIndex(part.trimmed());
            if (k < 0 || !writable_[static_cast<size_t>(k)]) {
                keyError_ = QStringLiteral("Key field '%1' is not a column of %2").arg(part.trimmed(), baseTable_);
                keys_.clear();
                break;
            }
            keys_ << k;
        }
    } else {
        for (int i = 0; i < n; ++i)
            if (writable_[static_cast<size_t>(i)] && columns_[i].primaryKey) keys_ << i;
    }
}

bool Query::CanWrite(int fieldIndex) const {
    return fieldIndex >= 0 && static_cast<size_t>(fieldIndex) < writable_.size() &&
           writable_[static_cast<size_t>(fieldIndex)];
}

void Query::CheckWritable(bool needKey) const {
    Link();
    if (baseTable_.isEmpty())
        Fail(QStringLiteral("Cannot write: no column of the result belongs to a table with its primary key "
                            "in the result (set UpdateTable and KeyFields)"));
    if (!keyError_.isEmpty()) Fail(keyError_);
    if (needKey && keys_.isEmpty())
        Fail(QStringLiteral("Cannot write to %1: the result holds no key (set KeyFields)").arg(baseTable_));
}

QString Query::TableSql() const {
    return baseDatabase_.isEmpty() ? Quote(baseTable_) : Quote(baseDatabase_) + '.' + Quote(baseTable_);
}

QString Query::WhereKey(const QVector<QVariant>& values, db::Params& params) const {
    QStringList parts;
    for (int j = 0; j < keys_.size(); ++j) {
        const int k = keys_[j];
        const QString column = Quote(columns_[k].orgName);
        if (values.at(k).isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            const QString name = QStringLiteral("k%1").arg(j);
            parts << column + QStringLiteral("=:") + name;
            params.append({name, values.at(k)});
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

namespace {

// A DATETIME holds a wall clock, and two values with the same one store the same. In the hour
// that autumn's change passes twice, two readings of one stored value may stand for instants an
// hour apart; compared as instants, an untouched column (a second copy of the same column under
// an alias, say) would count as changed and its write would undo the new value of the other.
bool SameStoredValue(FieldType type, const QVariant& a, const QVariant& b) {
    if (type == FieldType::DateTime && a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        QDate da, db_;
        QTime ta, tb;
        if (LocalDateTimes::WallClock(a.toDateTime(), &da, &ta) && LocalDateTimes::WallClock(b.toDateTime(), &db_, &tb))
            return da == db_ && ta == tb;
    }
    return CompareValues(type, a, b) == 0;
}

}  // namespace

void Query::ApplyUpdate(const QVector<QVariant>& oldValues, QVector<QVariant>& newValues) {
    CheckWritable(true);
    QStringList sets;
    db::Params params;
    for (int i = 0; i < DataFieldCount(); ++i) {
        if (!CanWrite(i)) continue;
        // Only what changed: another dataset may have written the other columns meanwhile.
        if (SameStoredValue(Fields(i).DataType(), oldValues.at(i), newValues.at(i))) continue;
        const QString name = QStringLiteral("v%1").arg(params.size());
        sets << Quote(columns_[i].orgName) + QStringLiteral("=:") + name;
        params.append({name, newValues.at(i)});
    }
    if (sets.isEmpty()) return;
    const QString where = WhereKey(oldValues, params);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(TableSql(), sets.join(QStringLiteral(", ")), where);
    db::Connection& c = Link();
    const Result r = c.Execute(sql, params);
    CheckDone(r);
    lastInsertId_ = r.insertId;
    if (r.affectedRows > 0) return;
    // The connection counts matched rows, so none means the row is gone or its key changed.
    db::Params keyParams;
    const QString check = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(TableSql(), WhereKey(oldValues, keyParams));
    const Result found = c.Execute(check, keyParams);
    CheckDone(found);
    if (!found.rows.isEmpty()) return;
    QStringList key;
    for (int k : keys_) key << Fields(k).FieldName() + '=' + oldValues.at(k).toString();
    Fail(QStringLiteral("Record not found or changed: %1 where %2").arg(baseTable_, key.join(QStringLiteral(", "))));
}

void Query::ApplyInsert(QVector<QVariant>& values) {
    CheckWritable(false);
    QStringList columns;
    QStringList placeholders;
    db::Params params;
    for (int i = 0; i < DataFieldCount(); ++i) {
        if (!CanWrite(i) || values.at(i).isNull()) continue;  // only the columns given a value
        const QString name = QStringLiteral("v%1").arg(params.size());
        columns << Quote(columns_[i].orgName);
        placeholders << QStringLiteral(":") + name;
        params.append({name, values.at(i)});
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(TableSql(), columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    const Result r = Link().Execute(sql, params);
    CheckDone(r);
    lastInsertId_ = r.insertId;
    rowsAffected_ = r.affectedRows;
    if (r.insertId == 0) return;
    // The server's new key into the row, so the row can be edited and found again.
    int target = -1;
    for (int i = 0; i < DataFieldCount() && target < 0; ++i)
        if (CanWrite(i) && columns_[i].autoIncrement) target = i;
    if (target < 0 && keys_.size() == 1 && values.at(keys_[0]).isNull()) target = keys_[0];
    if (target >= 0) values[target] = CoerceValue(Fields(target).DataType(), QVariant(static_cast<qlonglong>(r.insertId)));
}

void Query::ApplyDelete(const QVector<QVariant>& values) {
    CheckWritable(true);
    db::Params params;
    const QString where = WhereKey(values, params);
    const Result r = Link().Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(TableSql(), where), params);
    CheckDone(r);
    rowsAffected_ = r.affectedRows;
    // A row someone else deleted already is gone as asked: no error.
}

}  // namespace db
