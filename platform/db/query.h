// Query: a dataset over one SQL statement on a Connection, with named parameters and live editing.
//
// The datasets (Query, MemTable) have fields, navigation, local filter and sort, bookmarks, events
// and live editing; DataSource binds data-aware controls. A Query decodes straight into its
// RowStore: typed reads (AsString, AsFloat, ...) read the cell, Value()/CellValue() materialise a
// QVariant into a small per-column cache, the browsed row's cell is found inline, and FieldByName
// remembers the strings it was asked with (four per set, checked against the field's name).
#pragma once

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace db {

// One named parameter (":Name" in the SQL text); its value is always bound, never spliced.
class Param {
public:
    explicit Param(const QString& name) : name_(name) {}
    QString Name() const { return name_; }
    const QVariant& Value() const { return value_; }
    bool IsNull() const { return value_.isNull(); }
    QString AsString() const { return value_.toString(); }
    int AsInteger() const { return value_.toInt(); }

    Param& SetValue(const QVariant& value) {
        value_ = value;
        return *this;
    }
    Param& SetAsString(const QString& v) { return SetValue(v); }
    Param& SetAsInteger(int v) { return SetValue(static_cast<qint64>(v)); }
    Param& SetAsLargeInt(qint64 v) { return SetValue(v); }
    Param& SetAsFloat(double v) { return SetValue(v); }
    Param& SetAsBoolean(bool v) { return SetValue(static_cast<qint64>(v ? 1 : 0)); }
    Param& SetAsDate(const QDate& v) { return SetValue(v); }
    Param& SetAsDateTime(const QDateTime& v) { return SetValue(v); }
    Param& SetAsTime(const QTime& v) { return SetValue(v); }
    void Clear() { value_ = QVariant(); }

private:
    QString name_;
    QVariant value_;
};

// The parameters of a statement, in order of first appearance; names match case-insensitively.
class ParamList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    Param& Items(int index) const;
    Param& operator[](int index) const { return Items(index); }
    Param* FindParam(const QString& name) const;
    Param& ParamByName(const QString& name) const;  // throws DbError naming the parameter
    QStringList Names() const;
    // Sets the values by name; a name the statement does not have throws.
    void SetValues(const db::Params& values);
    db::Params ToParams() const;
    void ClearValues();

    // The parameter names of an SQL text (":Name" outside quotes and comments).
    static QStringList ParseNames(const QString& sql);

private:
    friend class Query;
    void Rebuild(const QStringList& names);  // keeps the values of names that stay
    std::vector<std::unique_ptr<Param>> items_;
};

class Query : public Dataset {
    Q_OBJECT

public:
    explicit Query(QObject* parent = nullptr);
    explicit Query(db::Connection* connection, QObject* parent = nullptr);

    db::Connection* Connection() const { return connection_; }
    void SetConnection(db::Connection* connection);  // closes the query

    QString SQL() const { return sql_; }
    // Closes the query and replaces the statement; parameters that keep their name keep their value.
    void SetSQL(const QString& sql);

    ParamList& Params() { return params_; }
    const ParamList& Params() const { return params_; }
    Param& ParamByName(const QString& name) const { return params_.ParamByName(name); }

    // Opens with the statement, parameters, fields and visible rows of another open query that
    // is not editing, as if this one had run the statement on its connection, without running
    // it: a second reader of a row another holds already. Edits write where the source's would.
    void CopyFrom(const Query& source);

    // Runs a statement that returns no rows; the rows it affected.
    qint64 ExecSQL();
    qint64 RowsAffected() const { return rowsAffected_; }
    qint64 LastInsertId() const { return lastInsertId_; }

    // Live editing writes to the base table: the table of the first column whose table has
    // its primary key in the result, unless UpdateTable names it; the key is its primary key
    // columns unless KeyFields ("Ident" or "A;B") names them.
    QString UpdateTable() const { return updateTable_; }
    void SetUpdateTable(const QString& table);
    QString KeyFields() const { return keyFields_; }
    void SetKeyFields(const QString& fields);
    // The fields ("A;B") another workstation may change while this copy is open and which this
    // dataset's writes therefore do not hold; every other column the copy read is held (see
    // ApplyUpdate). Whoever sets it says why where it is set.
    QString UnguardedFields() const { return unguardedFields_; }
    void SetUnguardedFields(const QString& fields);
    QString BaseTable() const { return baseTable_; }  // after Open; "" when not writable
    bool CanWrite(int fieldIndex) const;               // the field belongs to the base table

protected:
    void DoOpen() override;
    void DoRefresh() override;
    void ApplyInsert(QVector<QVariant>& values) override;
    void ApplyUpdate(const QVector<QVariant>& oldValues, QVector<QVariant>& newValues) override;
    void ApplyDelete(const QVector<QVariant>& values) override;
    bool ReadRowAgain(const QVector<QVariant>& stored, QVector<QVariant>& fresh) override;
    QVector<int> KeyFieldIndexes() const override { return keys_; }
    void MasterChanged() override;
    bool MasterFiltersLocally() const override { return false; }

private:
    db::Connection& Link() const;
    Result Run(RowStore& into);
    void Load(Result&& r, RowStore&& rows);
    void ResolveBase();
    void CheckWritable(bool needKey) const;
    QString TableSql() const;
    QString WhereKey(const QVector<QVariant>& values, db::Params& params) const;
    const QVector<int>& HeldColumns();
    // An update or delete of one row that holds the key and every column the copy read, as
    // read: its text is built once for each pattern of written, NULL and unread columns, and each
    // write only binds its values (p0, p1, ... in the order of binds, given by place).
    struct HeldWrite {
        enum class From : quint8 { New, Old, TextMd5, BlobMd5 };
        struct Slot {
            int field;
            From from;
        };
        QString sql;
        QVector<Slot> binds;
        qsizetype digests = 0;  // slots that bind an MD5
    };
    // written: the fields an update sets; null for a delete.
    const HeldWrite& HeldStatement(const QVector<QVariant>& values, const QVector<int>* written);
    // The values of a write's slots, in their order: the row's own, or the digest made of one.
    struct HeldValues {
        QVarLengthArray<const QVariant*, 32> values;
        QVarLengthArray<QVariant, 4> digests;
    };
    static void HeldParams(const HeldWrite& w, const QVector<QVariant>& oldValues, const QVector<QVariant>* newValues,
                           HeldValues& out);
    // No row matched: throws the WriteConflict, with the row as stored now kept for ReadRowAgain.
    [[noreturn]] void Conflict(const QVector<QVariant>& values);
    QString KeyText(const QVector<QVariant>& values) const;
    // The quoted columns of the base table in the result, and their fields.
    QStringList BaseColumns(QVector<int>& fields) const;

    db::Connection* connection_ = nullptr;
    QString sql_;
    ParamList params_;
    qint64 rowsAffected_ = 0;
    qint64 lastInsertId_ = 0;
    QString updateTable_;
    QString keyFields_;
    QString unguardedFields_;
    std::optional<QVector<int>> held_;  // the columns writes hold, once known for the base table
    QVector<FieldType> heldTypes_;      // their types, in the same order
    QHash<QByteArray, HeldWrite> heldWrites_;  // by pattern; dropped with held_ and on every open
    // The columns of rows this dataset inserted that it never read: left to the server's default,
    // they stay as the dataset shows them (empty), and its next write of the row holds them at
    // their default. By KeyText; dropped when the dataset opens again or reads the row again.
    QHash<QString, QSet<int>> unread_;
    std::optional<QVector<QVariant>> conflictRow_;  // the row as stored, read when a write conflicted

    QVector<ColumnInfo> columns_;
    QString baseTable_;
    QString baseAlias_;
    QString baseDatabase_;
    std::vector<bool> writable_;
    QVector<int> keys_;
    QString keyError_;
    // The rows the next open takes instead of running the statement (CopyFrom).
    std::optional<QVector<QVector<QVariant>>> copied_;
};

// While it lives, the dataset's writes do not hold the fields ("A;B") that a statement of the
// same action wrote just before (a state change that carries its condition in its own statement):
// the dataset's copy of them is stale by this workstation's own doing. Other datasets: nothing.
class UnguardedWhile {
public:
    UnguardedWhile(Dataset& dataset, const QString& fields);
    ~UnguardedWhile();
    UnguardedWhile(const UnguardedWhile&) = delete;
    UnguardedWhile& operator=(const UnguardedWhile&) = delete;

private:
    Query* query_;
    QString before_;
};

}  // namespace db
