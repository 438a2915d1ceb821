// Dataset: rows with a cursor, local sort and filter, editing and events; base of Query and MemTable.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace db {

class RowStore;
struct StoreCell;

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum LocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// Thrown by Abort(): a Before... event that throws it stops the action without a real error.
class AbortError : public DbError {
public:
    AbortError() : DbError(QStringLiteral("Operation aborted")) {}
};
[[noreturn]] void Abort();

// A write of a dataset that found its row no longer as this copy read it: another workstation
// changed or deleted it meanwhile. Nothing was written; the dataset has read the row again (an
// edit in progress keeps what was typed). The message is the user's, in Dutch; Detail() names
// table and key for the log.
class WriteConflict : public DbError {
public:
    enum class Kind { Changed, Deleted };
    WriteConflict(Kind kind, const QString& detail);
    Kind What() const { return kind_; }
    bool Deleted() const { return kind_ == Kind::Deleted; }
    QString Detail() const { return detail_; }

private:
    Kind kind_;
    QString detail_;
};

// A row of a dataset, stable across local sort and filter changes (not across Refresh).
struct Bookmark {
    quint64 id = 0;
    bool IsNull() const { return id == 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

class Dataset : public QObject {
    Q_OBJECT

public:
    using Event = std::function<void(Dataset&)>;
    using FieldEvent = std::function<void(Field&)>;
    using FilterPredicate = std::function<bool(Dataset&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // --- open and close ---
    void Open();
    void Close();
    bool Active() const { return state_ != DatasetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    // Re-reads the rows; the cursor stays on the same key when the dataset has one, else on
    // the same row number (clamped).
    void Refresh();
    DatasetState State() const { return state_; }
    bool InEditMode() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    bool Modified() const { return modified_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

    // --- fields ---
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const;
    Field& FieldByName(const QString& name) const;  // case-insensitive; throws DbError when unknown
    // The same for a name written out as a literal (UTF-8), without making a QString of it.
    Field& FieldByName(const char* name) const;
    Field* FindField(const QString& name) const;    // nullptr when unknown
    int FieldIndex(const QString& name) const;      // -1 when unknown
    QStringList FieldNames() const;
    // A calculated field, filled by OnCalcFields; defined while the dataset is closed.
    void AddCalcField(const QString& name, FieldType type, int size = 0);
    void ClearCalcFields();

    // --- navigation over the visible rows ---
    void First();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    void Last();
    int MoveBy(int distance);  // returns the rows actually moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const { return cur_ + 1; }  // 1-based; 0 without rows
    void SetRecNo(int recNo);               // clamped to the rows there are
    int RecordCount() const { return static_cast<int>(view_.size()); }
    bool IsEmpty() const { return view_.empty(); }

    // Moves to the first visible row whose fields ("A;B") hold the values (one value, or a
    // QVariantList for several fields); stays put and returns false when there is none.
    bool Locate(const QString& keyFields, const QVariant& keyValue, LocateOptions options = {});
    bool Locate(const QString& keyFields, const QVariantList& keyValues, LocateOptions options = {});
    // The value of resultFields ("A" or "A;B": a QVariantList) in the row Locate would find,
    // without moving; a null QVariant when there is none.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValue, const QString& resultFields) const;
    QVariant Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields) const;

    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark);  // throws DbError when the row is not visible
    bool BookmarkValid(const Bookmark& bookmark) const;

    // --- local sort and filter ---
    // "Naam;Datum:D": stable, NULLs first (last when descending), text ignoring case.
    QString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& fields);
    // A filter expression ("Active=1 and Naam like '%jan%'"); a malformed one throws DbError
    // and the old filter stays.
    QString Filter() const { return filterText_; }
    void SetFilter(const QString& text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);
    bool FilterCaseInsensitive() const { return filterCaseInsensitive_; }
    void SetFilterOptions(bool caseInsensitive);
    // Row test applied with the filter while Filtered is on; reads fields as the current row.
    void SetOnFilterRecord(FilterPredicate predicate);
    // While Filtered is on, only the rows whose field holds value (NULL holds none), together
    // with the filter text and OnFilterRecord; an empty name drops it. An integer field is read
    // through an index of its values kept with the rows, so that a change of value (a list
    // narrowed to one employee after another) tests only the rows that hold the new one.
    void SetFilterKey(const QString& fieldName, const QVariant& value);
    QString FilterKeyField() const { return filterKeyField_; }
    QVariant FilterKeyValue() const { return filterKeyValue_; }

    // --- master-detail ---
    // The detail follows the master's current row: a Query's parameters named like the detail
    // fields take the master's values and it reopens; other datasets show the rows whose
    // detail fields equal the master fields. detailFields defaults to masterFields.
    void SetMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields = {});
    Dataset* MasterSource() const { return master_; }
    QString MasterFields() const { return masterFieldNames_.join(';'); }
    QString DetailFields() const { return detailFieldNames_.join(';'); }

    // --- editing ---
    void Edit();    // on an empty dataset: Insert
    void Insert();  // a new row before the current one
    void Append();  // a new row at the end
    void Post();    // a failure leaves the dataset in its edit state, buffer intact
    void Cancel();
    void Delete();
    void AppendRecord(const QVariantList& values);  // Append, fields in order, Post; a failure cancels the row
    // Posts a modified edit buffer, cancels an untouched one.
    void CheckBrowseMode();

    // --- data-aware controls ---
    // While disabled (nested) no row, field or state signals go out; the last EnableControls
    // sends one layoutReset.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- grid reads: by visible row, without moving the cursor ---
    int VisibleRowCount() const { return static_cast<int>(view_.size()); }
    int CurrentRow() const { return cur_; }  // 0-based; -1 without rows
    // The edit buffer for the row being edited; a null QVariant out of range.
    const QVariant& CellValue(int visibleRow, int fieldIndex) const;

    // --- events ---
    // An exception thrown by a Before... event aborts the action (see Abort()).
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord;    // defaults of a new row; they do not count as modifications
    Event OnCalcFields;   // sets the calculated fields of the row being computed
    FieldEvent OnFieldChange;  // a value was set in the edit buffer

signals:
    void layoutReset();                     // rows replaced: open, close, refresh, sort, filter
    void rowChanged(int row);               // the current row moved (-1: none)
    void dataChanged(int firstRow, int lastRow);
    void rowInserted(int row);              // a row appeared at this visible index
    void rowRemoved(int row);               // the row at this visible index went away
    void fieldChanged(int field);           // a field of the current row changed while editing
    void stateChanged(db::DatasetState state);
    void updateRecord();                    // before posting: controls write what they hold

protected:
    // Derived datasets fill the fields (DefineFields) and rows (LoadRows) here.
    virtual void DoOpen() = 0;
    virtual void DoClose() {}
    // Re-reads the rows for Refresh (DefineFields keeps the Field objects of an unchanged layout).
    virtual void DoRefresh() {}
    // Live editing: write the row to its store before it is taken into the dataset. They may
    // change the new values (a key read back); an exception leaves the dataset as it was.
    virtual void ApplyInsert(QVector<QVariant>& values) { Q_UNUSED(values); }
    virtual void ApplyUpdate(const QVector<QVariant>& oldValues, QVector<QVariant>& newValues) {
        Q_UNUSED(oldValues);
        Q_UNUSED(newValues);
    }
    virtual void ApplyDelete(const QVector<QVariant>& values) { Q_UNUSED(values); }
    // After a WriteConflict of the row stored: the row as it is stored now (the whole row, fields
    // in order); false when it cannot be told. A row deleted meanwhile was told by the conflict.
    virtual bool ReadRowAgain(const QVector<QVariant>& stored, QVector<QVariant>& fresh) {
        Q_UNUSED(stored);
        Q_UNUSED(fresh);
        return false;
    }
    // Fields whose values identify a row across Refresh (none: keep the row number).
    virtual QVector<int> KeyFieldIndexes() const { return {}; }
    // The master's row changed; the default narrows the rows to the master's values.
    virtual void MasterChanged();
    virtual bool MasterFiltersLocally() const { return true; }

    void DefineFields(const QVector<ColumnInfo>& columns);
    void LoadRows(QVector<QVector<QVariant>>&& rows);
    // Takes over rows decoded straight into a store (the columns of the fields, in order).
    void LoadStore(RowStore&& store);
    void ClearRows();  // EmptyDataSet
    void DropRows();   // rows and view, without signals
    int DataFieldCount() const { return dataFieldCount_; }
    // The master's current values of the master fields; empty when it has no current row.
    QVariantList MasterValues() const;
    QStringList DetailFieldNames() const { return detailFieldNames_; }
    QString Name() const;  // for messages
    [[noreturn]] void Fail(const QString& message) const;
    void CheckActive() const;

private:
    friend class Field;
    enum class CursorRule { First, KeepOrFirst, None };
    struct SortKey {
        int field;
        bool descending;
        bool caseInsensitive;
    };
    class ContextGuard;
    class RowContextGuard;

    const QVariant& ReadCell(int field) const;
    // The stored cell a read of the field goes to; nullptr when the read goes to an edit or
    // calculation buffer, or to a value kept as QVariant.
    const StoreCell* ReadStoreCell(int field) const;
    QVector<FieldType> FieldTypes(int from = 0) const;
    void ShapeStore();  // the store's columns to the fields
    void WriteCell(int field, const QVariant& value);
    QVariant Coerce(const Field& f, const QVariant& value) const;

    void CheckCanModify() const;
    bool Quiet() const { return disableCount_ > 0; }
    void Fire(const Event& e) { if (e) e(*this); }
    void SetState(DatasetState s);
    void CurrentChanged();  // signal and details after the cursor moved
    void MoveTo(int row);   // the cursor only; no events
    void RunCalc(QVector<QVariant>& values);
    void BeginInsert(bool append);
    void RemoveRecordAt(int viewRow);
    // A write of the current row met a conflict: the row as stored now, or out when it is gone.
    void TakeRowAgain(int natural, const QVector<QVariant>& stored, const WriteConflict& conflict, bool deleting);
    void Reposition();  // after Post: the current row to its place in the sort, or out of the filter

    std::vector<SortKey> ParseSort(const QString& text) const;
    QVector<int> FieldIndexes(const QString& names) const;
    bool Accepts(int natural);
    bool KeyFilterOn() const { return filtered_ && !filterKeyField_.isEmpty(); }
    bool RowTestOn() const;
    void ResolveFilterKey();  // the key's field and value, as Accepts and the index read them
    // The natural rows whose key field holds the key, in natural order; nothing when the index
    // cannot answer (a field that is not an integer, a cell that is not kept as one).
    std::optional<std::span<const int>> KeyIndexRows();
    void DropKeyIndex() { keyIndex_.field = -1; }
    void RebuildView(CursorRule rule);
    void ResetView(CursorRule rule);  // RebuildView plus the signals
    bool SortLess(int a, int b) const;
    int FindRow(const QVector<int>& fields, const QVariantList& values, LocateOptions options) const;
    int ViewRowOf(quint64 id) const;

    void MasterMoved();
    void NotifyDetails();

    DatasetState state_ = DatasetState::Inactive;
    bool readOnly_ = false;
    bool modified_ = false;
    bool bof_ = true;
    bool eof_ = true;
    int cur_ = -1;
    int disableCount_ = 0;

    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, int> fieldIndex_;       // by name as spelled
    QHash<QString, int> fieldIndexLower_;  // by lower-case name
    int dataFieldCount_ = 0;
    QVector<ColumnInfo> calcDefs_;

    // The rows in natural order as typed cells, and one id per row for bookmarks; view_ holds the
    // natural indexes of the visible rows in display order.
    std::unique_ptr<RowStore> store_;
    std::vector<quint64> ids_;
    std::vector<int> view_;
    quint64 nextId_ = 1;

    QVector<QVariant> buf_;  // edit buffer
    quint64 beforeInsertId_ = 0;
    quint64 goneId_ = 0;  // the row a write found deleted meanwhile, while its edit stays
    QVector<QVariant>* ctx_ = nullptr;  // row under calculation
    int ctxRow_ = -1;                   // stored row under a filter test
    bool calcMode_ = false;

    // Field look-ups by name remember the texts they were asked with: a caller that asks with
    // the same string (a literal, FieldNames()) skips hashing it.
    struct NameSlot {
        const QChar* data = nullptr;
        qsizetype size = -1;
        int index = -1;
    };
    static constexpr int kNameWays = 4;
    mutable std::array<NameSlot, 32 * kNameWays> nameCache_{};  // 32 sets
    static size_t NameSet(const QChar* data) {
        return static_cast<size_t>((reinterpret_cast<quintptr>(data) * 0x9E3779B97F4A7C15ULL) >> 59) * kNameWays;
    }
    inline int RememberedFieldIndex(const QString& name) const;
    // The same for names passed as C strings, remembered by their address.
    struct TextSlot {
        const char* text = nullptr;
        int index = -1;
    };
    mutable std::array<TextSlot, 16 * kNameWays> textCache_{};  // 16 sets
    static size_t TextSet(const char* text) {
        return static_cast<size_t>((reinterpret_cast<quintptr>(text) * 0x9E3779B97F4A7C15ULL) >> 60) * kNameWays;
    }
    bool NamesField(const char* text, int index) const;
    int LookUpFieldIndex(const QString& name) const;  // and remembers it
    [[noreturn]] void FailUnknownField(const QString& name) const;

    QString indexFieldNames_;
    std::vector<SortKey> sort_;
    QString filterText_;
    std::optional<FilterExpr> filterExpr_;
    bool filtered_ = false;
    bool filterCaseInsensitive_ = false;
    FilterPredicate onFilterRecord_;
    QString filterKeyField_;
    QVariant filterKeyValue_;
    // The key as resolved for the rows at hand.
    struct ResolvedKey {
        int field = -1;
        bool none = false;   // no row can hold it (NULL, or a value the field cannot hold)
        bool isInt = false;  // compared as a whole number with integer cells
        qint64 whole = 0;
        QVariant value;      // coerced to the field's type
    } key_;
    // The rows by the value of one integer field: the values sorted, each with its natural rows
    // in order. Dropped whenever rows come, go or change; built again when next needed.
    struct KeyIndex {
        int field = -1;  // -1: not built
        bool usable = false;
        std::vector<qint64> values;   // distinct, ascending
        std::vector<int> starts;      // values.size() + 1 offsets into rows
        std::vector<int> rows;
    } keyIndex_;

    Dataset* master_ = nullptr;
    QStringList masterFieldNames_;
    QStringList detailFieldNames_;
    QList<Dataset*> details_;
    QVariantList masterValues_;  // last values seen; empty: no master row
    bool masterSynced_ = false;
};

// An open set that holds at least one row; a null or closed set holds none.
inline bool HasRows(const Dataset* q) { return q && q->Active() && !q->IsEmpty(); }

}  // namespace db
