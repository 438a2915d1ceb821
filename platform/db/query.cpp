// Query: runs its statement on the connection and writes edits back to the row's own table by key.
#include "platform/db/query.h"

#include "platform/db/local_date_times.h"
#include "platform/db/row_store.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <chrono>
#include <mutex>
#include <random>
#include <thread>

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

void Query::SetUnguardedFields(const QString& fields) {
    unguardedFields_ = fields.trimmed();
    held_.reset();
    heldWrites_.clear();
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
    unguardedFields_ = source.unguardedFields_;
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
    held_.reset();
    heldWrites_.clear();
    unread_.clear();
    conflictRow_.reset();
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

// A write of one row outside a transaction that the server refused as a deadlock or a lock wait
// (on a cluster also a certification conflict with another node) is run again a few times: its
// WHERE holds the row as this copy read it, so a row changed meanwhile then matches nothing and is
// told as a conflict. Inside a transaction the server rolled the whole back; the caller's own
// retry (RunTransaction) runs it again.
Result ExecuteWrite(Connection& c, const QString& sql, std::span<const QVariant* const> params) {
    if (c.InTransaction()) return c.Execute(sql, params);
    for (int attempt = 1;; ++attempt) {
        const quint64 before = c.Conflicts();
        try {
            const Result r = c.Execute(sql, params);
            if (c.Conflicts() == before || attempt >= 5) return r;
        } catch (...) {
            if (c.Conflicts() == before || attempt >= 5) throw;
        }
        thread_local std::minstd_rand jitter{std::random_device{}()};
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt + int(jitter() % 20)));
    }
}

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

// What the server fills in itself on every write (generated columns, ON UPDATE CURRENT_TIMESTAMP):
// a copy's read of them goes stale with its own write, so writes never hold them. Read once per
// table from information_schema and kept for the process; a column not known yet (the table was
// altered since) reads the table again once.
struct TableColumns {
    QSet<QString> all;           // lower case
    QSet<QString> serverFilled;  // lower case
};

std::mutex& TableColumnsMutex() {
    static std::mutex m;
    return m;
}

QHash<QString, TableColumns>& TableColumnsCache() {
    static QHash<QString, TableColumns> cache;
    return cache;
}

TableColumns ReadTableColumns(Connection& c, const QString& database, const QString& table) {
    const Result r = c.Execute(QStringLiteral("SELECT COLUMN_NAME, EXTRA FROM information_schema.COLUMNS "
                                              "WHERE TABLE_SCHEMA = COALESCE(:d, DATABASE()) AND TABLE_NAME = :t"),
                               {{QStringLiteral("d"), database.isEmpty() ? QVariant() : QVariant(database)},
                                {QStringLiteral("t"), table}});
    CheckDone(r);
    TableColumns out;
    for (const auto& row : r.rows) {
        const QString name = row.value(0).toString().toLower();
        const QString extra = row.value(1).toString().toLower();
        out.all.insert(name);
        if (extra.contains(QLatin1String("generated")) || extra.contains(QLatin1String("on update")))
            out.serverFilled.insert(name);
    }
    return out;
}

// Rounds decimal text to scale digits after the point, half away from zero, as the server
// stores it ("61.375" in DECIMAL(10,2) is 61.38).
QString RoundDecimalText(const QString& text, int scale) {
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    if (dot < 0 || t.size() - dot - 1 <= scale || t.contains(u'e', Qt::CaseInsensitive)) return text;
    const bool negative = t.startsWith(u'-');
    QString digits = t.mid(negative || t.startsWith(u'+') ? 1 : 0);
    const qsizetype point = digits.indexOf(u'.');
    const bool up = digits.at(point + 1 + scale) >= u'5';
    digits = digits.left(point + 1 + scale);
    if (scale == 0) digits.chop(1);
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == u'.') continue;
            if (digits.at(i) == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) digits.prepend(u'1');
    }
    return negative ? u'-' + digits : digits;
}

// A written value as the column keeps it: date-times and times lose what their fraction of a
// second does not hold (the server truncates), decimals round to the column's scale. The copy
// then holds what is stored, and its next write of the row finds it.
QVariant AsStored(const ColumnInfo& column, FieldType type, const QVariant& v) {
    if (v.isNull()) return v;
    if (column.decimals < 3 && (type == FieldType::DateTime || type == FieldType::Time)) {
        static constexpr int kUnit[] = {1000, 100, 10};
        const int unit = kUnit[std::max(0, column.decimals)];
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            const int ms = dt.time().msec();
            if (ms % unit != 0) return QVariant(dt.addMSecs(-(ms % unit)));
        } else if (v.typeId() == QMetaType::QTime) {
            const QTime t = v.toTime();
            const int ms = t.msec();
            if (ms % unit != 0) return QVariant(t.addMSecs(-(ms % unit)));
        }
        return v;
    }
    if (type == FieldType::Decimal && v.typeId() == QMetaType::QString)
        return QVariant(RoundDecimalText(v.toString(), column.decimals));
    return v;
}

bool IsDate(FieldType t) { return t == FieldType::Date || t == FieldType::DateTime; }


}  // namespace

const QVector<int>& Query::HeldColumns() {
    if (held_) return *held_;
    QSet<QString> unguarded;
    for (const QString& part : unguardedFields_.split(';', Qt::SkipEmptyParts)) {
        const int f = FieldIndex(part.trimmed());
        if (f < 0 || f >= DataFieldCount())
            Fail(QStringLiteral("Unguarded field '%1' is not a field of the result").arg(part.trimmed()));
        if (f < static_cast<int>(columns_.size())) unguarded.insert(columns_[f].orgName.toLower());
    }
    const QString cacheKey = (baseDatabase_.isEmpty() ? Link().Params().Value(QStringLiteral("Database")) : baseDatabase_)
                                 .toLower() + u'.' + baseTable_;
    TableColumns table;
    bool known = false;
    {
        std::lock_guard lock(TableColumnsMutex());
        const auto it = TableColumnsCache().constFind(cacheKey);
        if (it != TableColumnsCache().constEnd()) {
            table = *it;
            known = true;
        }
    }
    auto reload = [&] {
        table = ReadTableColumns(Link(), baseDatabase_, baseTable_);
        std::lock_guard lock(TableColumnsMutex());
        TableColumnsCache().insert(cacheKey, table);
        known = true;
    };
    if (!known) reload();
    bool reloaded = false;
    QSet<QString> seen;
    QVector<int> held;
    for (int i = 0; i < DataFieldCount() && i < static_cast<int>(columns_.size()); ++i) {
        if (!CanWrite(i) || keys_.contains(i)) continue;
        const QString name = columns_[i].orgName.toLower();
        if (seen.contains(name) || unguarded.contains(name)) continue;
        seen.insert(name);
        if (!table.all.isEmpty() && !table.all.contains(name) && !reloaded) {
            reload();
            reloaded = true;
        }
        if (table.serverFilled.contains(name)) continue;
        held << i;
    }
    heldTypes_.clear();
    for (int i : held) heldTypes_ << Fields(i).DataType();
    held_ = std::move(held);
    return *held_;
}

namespace {

// How a held column is compared in the WHERE of a write (one letter of the statement's pattern).
enum class HeldForm : char {
    Exact = 'e',
    Float = 'f',
    Memo = 'm',
    Blob = 'b',
    Milli = 't',     // a date-time or time with more than milliseconds
    Null = 'n',
    NullDate = 'd',  // NULL or a zero date
    Default = 'u',   // inserted here and left to the server's default
    Skip = 's',      // the same, a default that is a moment
};

HeldForm FormOf(FieldType type, const ColumnInfo& column, const QVariant& v, bool unread) {
    // A default that is a moment (CURRENT_TIMESTAMP) is another value each time it is asked for.
    if (unread) return type == FieldType::DateTime || type == FieldType::Time ? HeldForm::Skip : HeldForm::Default;
    if (v.isNull()) return IsDate(type) ? HeldForm::NullDate : HeldForm::Null;
    switch (type) {
    case FieldType::Float: return HeldForm::Float;
    case FieldType::Memo: return HeldForm::Memo;
    case FieldType::Blob: return HeldForm::Blob;
    case FieldType::DateTime:
    case FieldType::Time:
        if (column.decimals > 3 && (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime))
            return HeldForm::Milli;
        return HeldForm::Exact;
    default: return HeldForm::Exact;
    }
}

QString Md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace

// Every column the copy read is compared with its value as read, NULL-safe. Most compare
// exactly (<=>, in the column's own collation, so a change of letter case or of trailing spaces
// alone is not seen). Where the read value does not come back exactly, the comparison is one
// that holds for it: a FLOAT or DOUBLE within a millionth of its value (a FLOAT arrives as its
// six shown digits); a date-time or time with more than milliseconds in the millisecond the copy
// holds; a zero date, read as NULL, as NULL; a long text or blob by its MD5, so the value does
// not travel back with every write (a text as its UTF-8, whatever the column's character set).
// An editor writes the same few columns of rows alike over and over: the statement is looked up
// by its pattern instead of being written out again for every post.
const Query::HeldWrite& Query::HeldStatement(const QVector<QVariant>& values, const QVector<int>* written) {
    const QVector<int>& held = HeldColumns();
    const QSet<int>* unread = nullptr;
    if (!unread_.isEmpty()) {
        const auto it = unread_.constFind(KeyText(values));
        if (it != unread_.constEnd()) unread = &*it;
    }
    const int n = DataFieldCount();
    // One letter per field for how it is held, then one per field for whether it is written.
    QByteArray pattern(2 * n + 1, '-');
    pattern[2 * n] = written ? 'U' : 'D';
    for (int k : keys_) pattern[k] = values.at(k).isNull() ? 'k' : 'K';
    for (qsizetype h = 0; h < held.size(); ++h) {
        const int i = held[h];
        pattern[i] = char(FormOf(heldTypes_[h], columns_[i], values.at(i), unread && unread->contains(i)));
    }
    if (written)
        for (int i : *written) pattern[n + i] = 'w';
    const auto found = heldWrites_.constFind(pattern);
    if (found != heldWrites_.constEnd()) return *found;

    HeldWrite w;
    auto slot = [&w](int field, HeldWrite::From from) {
        const QString name = QStringLiteral(":p%1").arg(w.binds.size());
        w.binds.append({field, from});
        if (from == HeldWrite::From::TextMd5 || from == HeldWrite::From::BlobMd5) ++w.digests;
        return name;
    };
    QStringList sets;
    if (written)
        for (int i : *written) sets << Quote(columns_[i].orgName) + u'=' + slot(i, HeldWrite::From::New);
    QStringList parts;
    for (int k : keys_) {
        const QString c = Quote(columns_[k].orgName);
        parts << (values.at(k).isNull() ? c + QStringLiteral(" IS NULL") : c + u'=' + slot(k, HeldWrite::From::Old));
    }
    for (int i : held) {
        const QString c = Quote(columns_[i].orgName);
        switch (HeldForm(pattern.at(i))) {
        case HeldForm::Skip: break;
        case HeldForm::Default: parts << QStringLiteral("%1 <=> DEFAULT(%1)").arg(c); break;
        case HeldForm::NullDate: parts << QStringLiteral("IFNULL(YEAR(%1) * MONTH(%1) * DAYOFMONTH(%1), 0) = 0").arg(c); break;
        case HeldForm::Null: parts << c + QStringLiteral(" IS NULL"); break;
        case HeldForm::Float:
            // Each marker a slot of its own: the values are given by place.
            parts << QStringLiteral("ABS(%1 - %2) <= ABS(%3) * 1e-6")
                         .arg(c, slot(i, HeldWrite::From::Old), slot(i, HeldWrite::From::Old));
            break;
        case HeldForm::Memo:
            parts << QStringLiteral("MD5(CONVERT(%1 USING utf8mb4)) = %2").arg(c, slot(i, HeldWrite::From::TextMd5));
            break;
        case HeldForm::Blob: parts << QStringLiteral("MD5(%1) = %2").arg(c, slot(i, HeldWrite::From::BlobMd5)); break;
        case HeldForm::Milli:
            parts << QStringLiteral("%1 >= %2 AND %1 < ADDTIME(%3, '0:0:0.001')")
                         .arg(c, slot(i, HeldWrite::From::Old), slot(i, HeldWrite::From::Old));
            break;
        case HeldForm::Exact: parts << c + QStringLiteral(" <=> ") + slot(i, HeldWrite::From::Old); break;
        }
    }
    const QString where = parts.join(QStringLiteral(" AND "));
    w.sql = written ? QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(TableSql(), sets.join(QStringLiteral(", ")), where)
                    : QStringLiteral("DELETE FROM %1 WHERE %2").arg(TableSql(), where);
    return *heldWrites_.insert(pattern, std::move(w));
}

void Query::HeldParams(const HeldWrite& w, const QVector<QVariant>& oldValues, const QVector<QVariant>* newValues,
                       HeldValues& out) {
    out.values.reserve(w.binds.size());
    out.digests.reserve(w.digests);  // never moves once pointed to
    for (const HeldWrite::Slot& s : w.binds) {
        const QVariant& v = s.from == HeldWrite::From::New ? newValues->at(s.field) : oldValues.at(s.field);
        switch (s.from) {
        case HeldWrite::From::New:
        case HeldWrite::From::Old: out.values.append(&v); break;
        case HeldWrite::From::TextMd5:
            out.digests.append(Md5Hex(v.toString().toUtf8()));
            out.values.append(&out.digests.back());
            break;
        case HeldWrite::From::BlobMd5:
            out.digests.append(Md5Hex(v.toByteArray()));
            out.values.append(&out.digests.back());
            break;
        }
    }
}

QStringList Query::BaseColumns(QVector<int>& fields) const {
    QStringList columns;
    for (int i = 0; i < DataFieldCount() && i < static_cast<int>(columns_.size()); ++i) {
        if (!CanWrite(i)) continue;
        columns << Quote(columns_[i].orgName);
        fields << i;
    }
    return columns;
}

QString Query::KeyText(const QVector<QVariant>& values) const {
    QStringList key;
    for (int k : keys_) key << Fields(k).FieldName() + '=' + values.at(k).toString();
    return baseTable_ + QStringLiteral(" where ") + key.join(QStringLiteral(", "));
}

void Query::Conflict(const QVector<QVariant>& values) {
    // A current read (not the transaction's snapshot): what another workstation committed.
    QVector<int> read;
    const QStringList columns = BaseColumns(read);
    db::Params keyParams;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LOCK IN SHARE MODE")
                            .arg(columns.join(QStringLiteral(", ")), TableSql(), WhereKey(values, keyParams));
    const Result found = Link().Execute(sql, keyParams);
    CheckDone(found);
    if (found.rows.isEmpty())
        throw WriteConflict(WriteConflict::Kind::Deleted, QStringLiteral("Record deleted meanwhile: ") + KeyText(values));
    QVector<QVariant> fresh = values;
    QStringList changed;
    for (int j = 0; j < read.size(); ++j) {
        const int i = read[j];
        const FieldType type = Fields(i).DataType();
        fresh[i] = CoerceValue(type, found.rows.first().value(j), Fields(i).Decimals());
        if (!SameStoredValue(type, fresh[i], values.at(i))) changed << Fields(i).FieldName();
    }
    if (!unread_.isEmpty()) unread_.remove(KeyText(values));
    conflictRow_ = std::move(fresh);
    throw WriteConflict(WriteConflict::Kind::Changed, QStringLiteral("Record changed meanwhile: %1 (%2)")
                                                          .arg(KeyText(values), changed.join(QStringLiteral(", "))));
}

bool Query::ReadRowAgain(const QVector<QVariant>& stored, QVector<QVariant>& fresh) {
    Q_UNUSED(stored);
    if (!conflictRow_) return false;
    fresh = std::move(*conflictRow_);
    conflictRow_.reset();
    return true;
}

void Query::ApplyUpdate(const QVector<QVariant>& oldValues, QVector<QVariant>& newValues) {
    CheckWritable(true);
    conflictRow_.reset();
    QVector<int> written;
    for (int i = 0; i < DataFieldCount(); ++i) {
        if (!CanWrite(i)) continue;
        // Only what changed: another dataset may have written the other columns meanwhile.
        if (SameStoredValue(Fields(i).DataType(), oldValues.at(i), newValues.at(i))) continue;
        written << i;
    }
    if (written.isEmpty()) return;
    // The row as this copy read it: a row another workstation changed meanwhile matches nothing.
    const HeldWrite w = HeldStatement(oldValues, &written);
    db::Connection& c = Link();
    HeldValues values;
    HeldParams(w, oldValues, &newValues, values);
    const Result r = ExecuteWrite(c, w.sql, values.values);
    CheckDone(r);
    lastInsertId_ = r.insertId;
    // The connection counts matched rows (CLIENT_FOUND_ROWS), so none is a conflict, also when
    // the new values were stored already.
    if (r.affectedRows == 0) Conflict(oldValues);
    for (int i : written) newValues[i] = AsStored(columns_[i], Fields(i).DataType(), newValues.at(i));
    if (unread_.isEmpty()) return;
    const auto it = unread_.find(KeyText(oldValues));
    if (it == unread_.end()) return;
    for (int i : written) it->remove(i);
    if (it->isEmpty()) unread_.erase(it);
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
    if (r.insertId != 0) {
        // The server's new key into the row, so the row can be edited and found again.
        int target = -1;
        for (int i = 0; i < DataFieldCount() && target < 0; ++i)
            if (CanWrite(i) && columns_[i].autoIncrement) target = i;
        if (target < 0 && keys_.size() == 1 && values.at(keys_[0]).isNull()) target = keys_[0];
        if (target >= 0) values[target] = CoerceValue(Fields(target).DataType(), QVariant(static_cast<qlonglong>(r.insertId)));
    }
    // The values given as the columns keep them (rounding, fractions of a second); the columns
    // left to the server's default were never read by this copy: its next write holds them at
    // their default. Without a key the row cannot be written again anyway.
    for (int i = 0; i < DataFieldCount() && i < static_cast<int>(columns_.size()); ++i)
        if (CanWrite(i)) values[i] = AsStored(columns_[i], Fields(i).DataType(), values.at(i));
    if (keys_.isEmpty()) return;
    QSet<int> unread;
    for (int i = 0; i < DataFieldCount() && i < static_cast<int>(columns_.size()); ++i)
        if (CanWrite(i) && values.at(i).isNull() && !keys_.contains(i)) unread.insert(i);
    if (unread.isEmpty()) return;
    unread_.insert(KeyText(values), unread);
}

void Query::ApplyDelete(const QVector<QVariant>& values) {
    CheckWritable(true);
    conflictRow_.reset();
    const HeldWrite w = HeldStatement(values, nullptr);
    HeldValues bound;
    HeldParams(w, values, nullptr, bound);
    const Result r = ExecuteWrite(Link(), w.sql, bound.values);
    CheckDone(r);
    rowsAffected_ = r.affectedRows;
    // A row changed meanwhile is not deleted on the strength of what this copy showed; one deleted
    // meanwhile is told as such.
    if (r.affectedRows == 0) Conflict(values);
}

UnguardedWhile::UnguardedWhile(Dataset& dataset, const QString& fields) : query_(qobject_cast<Query*>(&dataset)) {
    if (!query_) return;
    before_ = query_->UnguardedFields();
    query_->SetUnguardedFields(before_.isEmpty() ? fields : before_ + u';' + fields);
}

UnguardedWhile::~UnguardedWhile() {
    if (query_) query_->SetUnguardedFields(before_);
}

}  // namespace db
