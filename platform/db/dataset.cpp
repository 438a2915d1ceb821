// Dataset: cursor, visible-row view (filter and sort over rows kept in place), editing and events.
#include "platform/db/dataset.h"

#include "platform/db/row_store.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace db {

namespace {

// Holds rows in a store, shows a filtered and sorted choice of them, and lets one row at a time be
// edited in a buffer. view_ maps each visible position to a natural row number in store_, and ids_
// runs parallel to the store, so that cursor and bookmarks can find a row after a rebuild. Field
// reads pass through ReadCell, which picks the row that counts at that moment. Edit and Insert
// fill buf_; Post hands it to ApplyUpdate or ApplyInsert and changes the store only when that
// succeeds. Details follow their master through NotifyDetails.
const QVariant kNullValue;
// Shared nulls: reads return a reference or a pointer, so a read without a row needs an object
// that outlives the call.
const StoreCell kNullCell;

// Blank parts are dropped: "A; B;;" gives A and B.
QStringList SplitNames(const QString& names) {
    QStringList out;
    for (const QString& part : names.split(';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

bool IsText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

// What a filter expression sees of a cell: decimals as numbers, so "Bedrag > 10" compares by value.
QVariant FilterCell(FieldType type, const QVariant& v) {
    // Only decimals held as text are turned into numbers; text that does not parse goes to the
    // filter unchanged.
    if (type == FieldType::Decimal && v.typeId() == QMetaType::QString && !v.isNull()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok) return QVariant(d);
    }
    return v;
}

}  // namespace

void Abort() { throw AbortError(); }

// The message follows from kind alone; detail is kept beside it and does not show up in the text.
WriteConflict::WriteConflict(Kind kind, const QString& detail)
    : DbError(kind == Kind::Deleted
                  ? QStringLiteral("Dit gegeven is intussen op een andere werkplek verwijderd.")
                  : QStringLiteral("Dit gegeven is intussen op een andere werkplek gewijzigd; het is opnieuw gelezen.")),
      kind_(kind),
      detail_(detail) {}

// Points field reads (and, in calculation mode, writes of calculated fields) at one row.
class Dataset::ContextGuard {
public:
    // Saves what it changes, so guards can nest: a calculation started during a filter test gets
    // its own row, and the test gets its row back afterwards.
    ContextGuard(Dataset* ds, QVector<QVariant>* row, bool calc)
        : ds_(ds), oldRow_(ds->ctx_), oldCalc_(ds->calcMode_), oldStored_(ds->ctxRow_) {
        ds->ctx_ = row;
        ds->calcMode_ = calc;
        ds->ctxRow_ = -1;
    }
    // Also runs when a handler throws; otherwise later reads would go on looking at a row that may
    // no longer exist.
    ~ContextGuard() {
        ds_->ctx_ = oldRow_;
        ds_->calcMode_ = oldCalc_;
        ds_->ctxRow_ = oldStored_;
    }
    // A copy would restore the old context a second time, at a later moment.
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    Dataset* ds_;
    QVector<QVariant>* oldRow_;
    bool oldCalc_;
    int oldStored_;
};

// Points field reads at one stored row (a filter test).
class Dataset::RowContextGuard {
public:
    // ctx_ has to be cleared as well, because ReadCell looks at it before ctxRow_.
    RowContextGuard(Dataset* ds, int natural) : ds_(ds), oldRow_(ds->ctxRow_), oldCtx_(ds->ctx_) {
        ds->ctxRow_ = natural;
        ds->ctx_ = nullptr;
    }
    ~RowContextGuard() {
        ds_->ctxRow_ = oldRow_;
        ds_->ctx_ = oldCtx_;
    }
    RowContextGuard(const RowContextGuard&) = delete;
    RowContextGuard& operator=(const RowContextGuard&) = delete;

private:
    Dataset* ds_;
    int oldRow_;
    QVector<QVariant>* oldCtx_;
};

// The store exists from the start, so a closed dataset has an empty one rather than none.
Dataset::Dataset(QObject* parent) : QObject(parent), store_(std::make_unique<RowStore>()) {}

// Master and details hold plain pointers to each other without owning them, so both sides are
// unlinked here. Details keep their rows; their view is not rebuilt.
Dataset::~Dataset() {
    if (master_) master_->details_.removeAll(this);
    for (Dataset* d : std::as_const(details_)) d->master_ = nullptr;
}

QString Dataset::Name() const {
    if (!objectName().isEmpty()) return objectName();
    QString cls = QString::fromLatin1(metaObject()->className());
    return cls.startsWith(QLatin1String("db::")) ? cls.mid(4) : cls;
}

void Dataset::Fail(const QString& message) const { throw DbError(Name() + QStringLiteral(": ") + message); }

void Dataset::CheckActive() const {
    if (!Active()) Fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::CheckCanModify() const {
    if (readOnly_) Fail(QStringLiteral("Cannot modify a read-only dataset"));
}

// --- open and close ---------------------------------------------------------------------------

void Dataset::Open() {
    // A second Open does nothing and fires no events.
    if (Active()) return;
    Fire(BeforeOpen);
    try {
        DoOpen();
        // The order matters: the fields must be known before the store is shaped and the sort is
        // parsed, and the master's values must be in place before RebuildView, since Accepts
        // compares rows with them.
        ShapeStore();
        sort_ = ParseSort(indexFieldNames_);
        if (master_) {
            masterValues_ = MasterValues();
            masterSynced_ = true;
        }
        // Set directly instead of through SetState, so stateChanged goes out only once the view is
        // complete.
        state_ = DatasetState::Browse;
        RebuildView(CursorRule::First);
    } catch (...) {
        // Whatever step failed, the dataset ends up closed and empty before the error goes on; no
        // signal is sent and AfterOpen is not fired.
        DropRows();
        bof_ = eof_ = true;
        state_ = DatasetState::Inactive;
        DoClose();
        throw;
    }
    if (!Quiet()) {
        emit layoutReset();
        emit stateChanged(state_);
        emit rowChanged(cur_);
    }
    Fire(AfterOpen);
    if (!IsEmpty()) Fire(AfterScroll);
    NotifyDetails();
}

void Dataset::Close() {
    if (!Active()) return;
    Fire(BeforeClose);
    // An edit in progress is dropped without being posted and without the cancel events.
    buf_.clear();
    modified_ = false;
    DoClose();
    DropRows();
    bof_ = eof_ = true;
    state_ = DatasetState::Inactive;
    if (!Quiet()) {
        emit layoutReset();
        emit stateChanged(state_);
        emit rowChanged(cur_);
    }
    Fire(AfterClose);
    // With the master closed MasterValues is empty, so details that filter locally show no rows.
    NotifyDetails();
}

void Dataset::Refresh() {
    CheckActive();
    CheckBrowseMode();
    // The cursor row is remembered by its key values: rows loaded anew get new ids, so an id would
    // not find it again.
    const QVector<int> keys = KeyFieldIndexes();
    QVariantList keyValues;
    if (cur_ >= 0 && !keys.isEmpty()) {
        const int natural = view_[static_cast<size_t>(cur_)];
        for (int k : keys) keyValues << (k < store_->Width() ? store_->Value(natural, k) : QVariant());
    }
    // Kept because DropRows, which loading goes through, sets cur_ to -1.
    const int oldRow = cur_;
    DoRefresh();
    ShapeStore();
    sort_ = ParseSort(indexFieldNames_);
    RebuildView(CursorRule::None);
    int row = -1;
    if (!keyValues.isEmpty()) {
        bool allKeysKnown = true;
        // The fields may have changed with the new rows, so the key positions are checked before
        // they are used.
        for (int k : keys) allKeysKnown = allKeysKnown && k < FieldCount();
        if (allKeysKnown) row = FindRow(keys, keyValues, {});
    }
    // When the row is gone the cursor keeps its position as far as it can: position 9 becomes 4
    // when five rows are left.
    if (row < 0 && !view_.empty()) row = std::clamp(oldRow, 0, static_cast<int>(view_.size()) - 1);
    cur_ = row;
    bof_ = eof_ = view_.empty();
    if (!Quiet()) {
        emit layoutReset();
        emit rowChanged(cur_);
    }
    NotifyDetails();
}

void Dataset::SetState(DatasetState s) {
    if (state_ == s) return;
    state_ = s;
    if (!Quiet()) emit stateChanged(s);
}

// --- fields -----------------------------------------------------------------------------------

Field& Dataset::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        Fail(QStringLiteral("Field index %1 out of range (%2 fields)").arg(index).arg(FieldCount()));
    return *fields_[static_cast<size_t>(index)];
}

// Callers mostly ask with the same strings again (literals, FieldNames(), a field's own name):
// those are remembered by their address, four to a set. The same address may hold another text
// by now, so the name decides: mostly spelled as the field is (a plain comparison), else in
// another case. -1 when the string is not remembered.
inline int Dataset::RememberedFieldIndex(const QString& name) const {
    const QChar* data = name.constData();
    const qsizetype size = name.size();
    // The look-up is const but does write to the cache, so two threads must not look up fields of
    // one dataset at the same time.
    NameSlot* ways = &nameCache_[NameSet(data)];
    for (int w = 0; w < kNameWays; ++w) {
        const NameSlot slot = ways[w];
        // The cache is not emptied when the fields are defined anew, so a remembered index may lie
        // past the end.
        if (slot.data != data || slot.size != size || slot.index >= FieldCount()) continue;
        const QString& known = fields_[static_cast<size_t>(slot.index)]->name_;
        // Cheapest test first: the same text in memory, then the same characters, and only then a
        // comparison that ignores case.
        if (known.constData() == data ||
            (known.size() == size && std::memcmp(known.constData(), data, static_cast<size_t>(size) * sizeof(QChar)) == 0) ||
            known.compare(name, Qt::CaseInsensitive) == 0) {
            if (w > 0) {  // the one used last first
                for (int k = w; k > 0; --k) ways[k] = ways[k - 1];
                ways[0] = slot;
            }
            return slot.index;
        }
    }
    return -1;
}

int Dataset::LookUpFieldIndex(const QString& name) const {
    const QChar* data = name.constData();
    const int n = FieldCount();
    int index = -1;
    // A field's own name (FieldNames(), FieldName()) shares its text: found by address.
    if (n <= 64) {
        for (int i = 0; i < n && index < 0; ++i) {
            const QString& own = fields_[static_cast<size_t>(i)]->name_;
            if (own.constData() == data && own.size() == name.size()) index = i;
        }
    }
    if (index < 0) {
        // The lower-case copy of the name is made only when the exact spelling is not found.
        auto it = fieldIndex_.constFind(name);
        if (it != fieldIndex_.cend()) {
            index = *it;
        } else {
            auto lower = fieldIndexLower_.constFind(name.toLower());
            if (lower != fieldIndexLower_.cend()) index = *lower;
        }
    }
    // Puts the name in front and drops the one unused longest. Unknown names are not remembered
    // and take the whole way each time.
    if (index >= 0) {
        NameSlot* ways = &nameCache_[NameSet(data)];
        for (int k = kNameWays - 1; k > 0; --k) ways[k] = ways[k - 1];
        ways[0] = NameSlot{data, name.size(), index};
    }
    return index;
}

int Dataset::FieldIndex(const QString& name) const {
    const int i = RememberedFieldIndex(name);
    return i >= 0 ? i : LookUpFieldIndex(name);
}

// Null for an unknown name. The field belongs to fields_ and is destroyed when DefineFields builds
// a different set, so the pointer should not be kept across a reopen.
Field* Dataset::FindField(const QString& name) const {
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : fields_[static_cast<size_t>(i)].get();
}

// As FindField, but an unknown name throws.
Field& Dataset::FieldByName(const QString& name) const {
    int i = RememberedFieldIndex(name);
    if (i < 0) i = LookUpFieldIndex(name);
    if (i < 0) FailUnknownField(name);
    return *fields_[static_cast<size_t>(i)];
}

// Whether the C string is the field's name, in any case.
bool Dataset::NamesField(const char* text, int index) const {
    const QString& known = fields_[static_cast<size_t>(index)]->name_;
    const QChar* k = known.constData();
    const qsizetype n = known.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Stops at the terminator, so a text shorter than the name is not read past its end.
        // Characters outside ASCII are left to the full comparison below.
        if (c == 0 || c >= 0x80 || k[i].unicode() != c) break;
    }
    // All n characters matched, so text[n] may be read; it must be the terminator, or "Ident2"
    // would pass for "Ident".
    if (i == n && text[n] == 0) return true;
    return QAnyStringView::compare(known, QUtf8StringView(text), Qt::CaseInsensitive) == 0;
}

// Remembers names by the address of the C string, as the QString look-up does by its data.
// NamesField checks the text each time, since a buffer at the same address may hold another name
// by now.
Field& Dataset::FieldByName(const char* name) const {
    TextSlot* ways = &textCache_[TextSet(name)];
    for (int w = 0; w < kNameWays; ++w) {
        const TextSlot slot = ways[w];
        if (slot.text != name || slot.index >= FieldCount() || !NamesField(name, slot.index)) continue;
        if (w > 0) {
            for (int k = w; k > 0; --k) ways[k] = ways[k - 1];
            ways[0] = slot;
        }
        return *fields_[static_cast<size_t>(slot.index)];
    }
    const QString text = QString::fromUtf8(name);
    int index = -1;
    auto it = fieldIndex_.constFind(text);
    if (it != fieldIndex_.cend()) {
        index = *it;
    } else {
        auto lower = fieldIndexLower_.constFind(text.toLower());
        if (lower != fieldIndexLower_.cend()) index = *lower;
    }
    if (index < 0) FailUnknownField(text);
    for (int k = kNameWays - 1; k > 0; --k) ways[k] = ways[k - 1];
    ways[0] = TextSlot{name, index};
    return *fields_[static_cast<size_t>(index)];
}

// Out of line: the message's temporaries would otherwise cost every look-up a larger frame.
void Dataset::FailUnknownField(const QString& name) const { Fail(QStringLiteral("Field '%1' not found").arg(name)); }

QStringList Dataset::FieldNames() const {
    QStringList out;
    for (const auto& f : fields_) out << f->FieldName();
    return out;
}

void Dataset::AddCalcField(const QString& name, FieldType type, int size) {
    // Calculated fields become real fields in DefineFields, so they have to be declared before the
    // dataset opens.
    if (Active()) Fail(QStringLiteral("Cannot add calculated field '%1' to an open dataset").arg(name));
    ColumnInfo c;
    c.name = name;
    c.type = type;
    c.length = size;
    calcDefs_ << c;
}

void Dataset::ClearCalcFields() {
    if (Active()) Fail(QStringLiteral("Cannot remove calculated fields of an open dataset"));
    calcDefs_.clear();
}

// Puts the calculated fields behind the data columns, so an index below dataFieldCount_ means a
// stored column; RunCalc, AppendRecord and TakeRowAgain count on that.
void Dataset::DefineFields(const QVector<ColumnInfo>& columns) {
    const int n = static_cast<int>(columns.size());
    const int total = n + static_cast<int>(calcDefs_.size());
    // Unique names: a second "Ident" of a join becomes "Ident_1".
    QStringList names;
    QSet<QString> seen;
    for (int i = 0; i < total; ++i) {
        const ColumnInfo& c = i < n ? columns[i] : calcDefs_[i - n];
        // A column without a name is called after its place: the third one is "Field3".
        QString name = c.name.isEmpty() ? QStringLiteral("Field%1").arg(i + 1) : c.name;
        if (seen.contains(name.toLower())) {
            // Tries numbers until the name is free, ignoring case: three columns "Ident" become
            // Ident, Ident_1 and Ident_2.
            int k = 1;
            while (seen.contains(QStringLiteral("%1_%2").arg(name).arg(k).toLower())) ++k;
            name = QStringLiteral("%1_%2").arg(name).arg(k);
        }
        seen.insert(name.toLower());
        names << name;
    }
    // When names, types and kinds are unchanged the Field objects are kept, so references held by
    // callers survive a reopen. Lengths are not compared, as the loop below sets them in either
    // case.
    bool same = static_cast<int>(fields_.size()) == total;
    for (int i = 0; same && i < total; ++i) {
        const ColumnInfo& c = i < n ? columns[i] : calcDefs_[i - n];
        const Field& f = *fields_[static_cast<size_t>(i)];
        same = f.name_ == names[i] && f.type_ == c.type && f.calculated_ == (i >= n);
    }
    if (!same) {
        fields_.clear();
        for (int i = 0; i < total; ++i) {
            const ColumnInfo& c = i < n ? columns[i] : calcDefs_[i - n];
            fields_.push_back(std::make_unique<Field>(this, i, names[i], c.type, c.length));
        }
    }
    for (int i = 0; i < total; ++i) {
        Field& f = *fields_[static_cast<size_t>(i)];
        if (i < n) {
            f.SetOrigin(columns[i]);
        } else {
            f.SetCalculated(true);
            f.size_ = calcDefs_[i - n].length;
        }
    }
    // Names are unique without regard to case by now, so the lower-case index loses no field.
    fieldIndex_.clear();
    fieldIndexLower_.clear();
    for (int i = 0; i < total; ++i) {
        fieldIndex_.insert(names[i], i);
        fieldIndexLower_.insert(names[i].toLower(), i);
    }
    dataFieldCount_ = n;
}

QVector<FieldType> Dataset::FieldTypes(int from) const {
    QVector<FieldType> types;
    for (int i = from; i < FieldCount(); ++i) types << fields_[static_cast<size_t>(i)]->DataType();
    return types;
}

void Dataset::ShapeStore() {
    if (store_->Width() == FieldCount()) return;
    DropKeyIndex();
    // An empty store is simply set up anew; one with fewer columns than fields keeps its rows and
    // gets the missing columns added behind.
    if (store_->RowCount() == 0 || store_->Width() > FieldCount()) store_->Reset(FieldTypes());
    else store_->Widen(FieldTypes(store_->Width()));
}

// Takes over the rows, fills in the calculated cells and gives each row an id. The caller's vector
// is left empty.
void Dataset::LoadRows(QVector<QVector<QVariant>>&& rows) {
    DropRows();
    QVector<QVector<QVariant>> taken = std::move(rows);
    rows = {};
    // Filled aside and moved in at the end, so an error in a calculation leaves store_ empty and
    // not half filled.
    RowStore store;
    store.Reset(FieldTypes());
    const int total = FieldCount();
    for (QVector<QVariant>& r : taken) {
        // Gives a row of data columns room for the calculated cells; missing values become null.
        if (r.size() != total) r.resize(total);
        if (total > dataFieldCount_ && OnCalcFields) RunCalc(r);
        store.AppendRow(r);
        // Frees each row as soon as it is stored, so that the whole result is not held in memory
        // twice.
        r = {};
    }
    store.Squeeze();
    DropKeyIndex();
    *store_ = std::move(store);
    ids_.resize(static_cast<size_t>(store_->RowCount()));
    // New ids for every loaded row: bookmarks taken before the load no longer match.
    for (quint64& id : ids_) id = nextId_++;
}

void Dataset::LoadStore(RowStore&& store) {
    DropRows();
    DropKeyIndex();
    *store_ = std::move(store);
    const int total = FieldCount();
    // Rows have to arrive with the data columns only; ShapeStore adds the calculated ones next.
    if (store_->Width() != dataFieldCount_ && store_->RowCount() > 0)
        Fail(QStringLiteral("The result has %1 columns for %2 fields").arg(store_->Width()).arg(dataFieldCount_));
    ShapeStore();
    if (total > dataFieldCount_ && OnCalcFields) {
        for (int i = 0; i < store_->RowCount(); ++i) {
            // The handler needs the row as a whole, but only the calculated cells are written
            // back.
            QVector<QVariant> r = store_->Row(i);
            RunCalc(r);
            for (int c = dataFieldCount_; c < total; ++c) store_->SetCell(i, c, r[c]);
        }
    }
    ids_.resize(static_cast<size_t>(store_->RowCount()));
    for (quint64& id : ids_) id = nextId_++;
}

// Leaves bof_ and eof_ to the caller.
void Dataset::DropRows() {
    DropKeyIndex();
    store_->Reset(FieldTypes());
    // Swapping with an empty vector gives the memory back, which clear() would keep.
    std::vector<quint64>().swap(ids_);
    std::vector<int>().swap(view_);
    cur_ = -1;
}

void Dataset::ClearRows() {
    DropRows();
    bof_ = eof_ = true;
    if (!Quiet()) {
        emit layoutReset();
        emit rowChanged(cur_);
    }
    NotifyDetails();
}

// The order of the tests decides which row a field shows: the row being calculated, the row under
// a filter test, the edit buffer, then the cursor row. The reference points into that place, so
// copy the value before the dataset changes.
const QVariant& Dataset::ReadCell(int field) const {
    const QVector<QVariant>* row = nullptr;
    int natural = -1;
    if (ctx_) row = ctx_;
    else if (ctxRow_ >= 0) natural = ctxRow_;
    else if (InEditMode()) row = &buf_;
    else if (cur_ >= 0) natural = view_[static_cast<size_t>(cur_)];
    else return kNullValue;
    if (row) return field < row->size() ? row->at(field) : kNullValue;
    return field < store_->Width() ? store_->CachedValue(natural, field) : kNullValue;
}

// Follows the same order as ReadCell. A null pointer means that the value is not held as a plain
// store cell and must be read through ReadCell; having no row is a null cell, not a null pointer.
const StoreCell* Dataset::ReadStoreCell(int field) const {
    int natural;
    if (ctx_) return nullptr;
    if (ctxRow_ >= 0) natural = ctxRow_;
    else if (InEditMode()) return nullptr;
    else if (cur_ >= 0) natural = view_[static_cast<size_t>(cur_)];
    else return &kNullCell;
    if (field >= store_->Width()) return &kNullCell;
    const StoreCell& c = store_->Cell(natural, field);
    return c.tag == StoreCell::Variant ? nullptr : &c;
}

QVariant Dataset::Coerce(const Field& f, const QVariant& value) const {
    try {
        return CoerceValue(f.DataType(), value, f.Decimals());
    } catch (const DbError& e) {
        // Adds the field's name to the error; Fail puts the dataset's name in front.
        Fail(e.Message() + QStringLiteral(" for field '%1'").arg(f.FieldName()));
    }
}

void Dataset::WriteCell(int field, const QVariant& value) {
    Field& f = *fields_[static_cast<size_t>(field)];
    // A filter test looks at a stored row, which a handler must not change.
    if (ctxRow_ >= 0 && !ctx_) Fail(QStringLiteral("Field '%1' cannot be modified").arg(f.FieldName()));
    if (ctx_) {
        // During a calculation only calculated fields may be written; a data field set there would
        // change the row behind the user's back.
        if (!calcMode_ || !f.Calculated()) Fail(QStringLiteral("Field '%1' cannot be modified").arg(f.FieldName()));
        (*ctx_)[field] = Coerce(f, value);
        return;
    }
    if (!InEditMode()) Fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (f.ReadOnly() || f.Calculated()) Fail(QStringLiteral("Field '%1' cannot be modified").arg(f.FieldName()));
    // Coerce throws before the buffer is touched, so a refused value leaves the old one in place.
    buf_[field] = Coerce(f, value);
    modified_ = true;
    // Recalculates before anyone is told, so listeners already read the new calculated values.
    // Details come last and reload only when one of their key values has changed.
    RunCalc(buf_);
    if (!Quiet()) emit fieldChanged(field);
    if (OnFieldChange) OnFieldChange(f);
    NotifyDetails();
}

void Dataset::RunCalc(QVector<QVariant>& values) {
    const int total = FieldCount();
    if (total == dataFieldCount_) return;
    if (values.size() < total) values.resize(total);
    // Clears the calculated cells first: a field the handler does not set is null and does not
    // keep an older result.
    for (int i = dataFieldCount_; i < total; ++i) values[i] = QVariant();
    if (!OnCalcFields) return;
    // While the handler runs, fields read from values, and only the calculated ones can be
    // written.
    ContextGuard guard(this, &values, true);
    OnCalcFields(*this);
}

// --- navigation -------------------------------------------------------------------------------

void Dataset::CurrentChanged() {
    if (!Quiet()) emit rowChanged(cur_);
    NotifyDetails();
}

void Dataset::MoveTo(int row) { cur_ = row; }

void Dataset::First() {
    CheckActive();
    // Ends a pending edit first, since posting may move or remove the row; cur_ is read only after
    // that.
    CheckBrowseMode();
    Fire(BeforeScroll);
    const int old = cur_;
    MoveTo(view_.empty() ? -1 : 0);
    // Set even when the cursor was already on the first row. rowChanged goes out only for a real
    // move, AfterScroll in any case.
    bof_ = true;
    eof_ = view_.empty();
    if (cur_ != old) CurrentChanged();
    Fire(AfterScroll);
}

void Dataset::Last() {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeScroll);
    const int old = cur_;
    // An empty view gives -1, the value for no row.
    MoveTo(static_cast<int>(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
    if (cur_ != old) CurrentChanged();
    Fire(AfterScroll);
}

// Returns how far the cursor really went. With five rows and cur_ at 3, MoveBy(4) aims at 7, stops
// at 4, sets eof_ and returns 1.
int Dataset::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeScroll);
    int moved = 0;
    // Past an end already, nothing moves and AfterScroll is not fired, although BeforeScroll has
    // been.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        const int n = static_cast<int>(view_.size());
        bof_ = eof_ = false;
        if (n == 0) {
            bof_ = eof_ = true;
        } else {
            // 64 bits, so a very large distance cannot overflow the sum.
            qint64 target = static_cast<qint64>(cur_) + distance;
            // eof_ comes only from a step beyond the last row, not from landing on it, so a loop
            // that runs until eof_ still handles that row.
            if (target >= n) {
                target = n - 1;
                eof_ = true;
            } else if (target < 0) {
                target = 0;
                bof_ = true;
            }
            moved = static_cast<int>(target) - cur_;
            if (moved != 0) {
                MoveTo(static_cast<int>(target));
                CurrentChanged();
            }
        }
        Fire(AfterScroll);
    }
    return moved;
}

void Dataset::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    if (view_.empty()) return;
    // Record numbers start at 1 and are brought into range: 99 in a view of ten rows selects index
    // 9.
    const int row = std::clamp(recNo, 1, static_cast<int>(view_.size())) - 1;
    if (row == cur_) return;
    Fire(BeforeScroll);
    MoveTo(row);
    bof_ = eof_ = false;
    CurrentChanged();
    Fire(AfterScroll);
}

QVector<int> Dataset::FieldIndexes(const QString& names) const {
    QVector<int> out;
    for (const QString& name : SplitNames(names)) out << FieldByName(name).Index();
    if (out.isEmpty()) Fail(QStringLiteral("No field names given"));
    return out;
}

// Returns the first match in view order, so rows hidden by the filter are not found. The keys are
// converted once before the loop. A null key matches a null cell, and a partial key applies to
// text fields only.
int Dataset::FindRow(const QVector<int>& fields, const QVariantList& values, LocateOptions options) const {
    const int n = static_cast<int>(fields.size());
    if (values.size() != n)
        Fail(QStringLiteral("%1 key fields but %2 values").arg(n).arg(values.size()));
    const bool ci = options.testFlag(loCaseInsensitive);
    const bool partial = options.testFlag(loPartialKey);
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QVector<QVariant> keys(n);
    QVector<QString> texts(n);
    QVector<bool> text(n);
    for (int i = 0; i < n; ++i) {
        const Field& f = *fields_[static_cast<size_t>(fields[i])];
        text[i] = IsText(f.DataType());
        if (values[i].isNull()) continue;
        if (text[i]) {
            texts[i] = values[i].toString();
            keys[i] = texts[i];
        } else {
            try {
                keys[i] = CoerceValue(f.DataType(), values[i], f.Decimals());
            } catch (const DbError&) {
                // Such a value cannot occur in any row, so the search ends as not found and not as
                // an error.
                return -1;  // a value this field cannot hold
            }
        }
    }
    for (size_t row = 0; row < view_.size(); ++row) {
        const int natural = view_[row];
        bool match = true;
        for (int i = 0; i < n && match; ++i) {
            const StoreCell& sc = store_->Cell(natural, fields[i]);
            // Text kept in the store is compared where it lies, without making a QVariant for each
            // row.
            if (sc.tag == StoreCell::Text && text[i]) {
                if (keys[i].isNull()) match = false;
                else {
                    match = partial ? store_->TextStartsWith(sc, texts[i], cs)
                                    : QAnyStringView::compare(store_->TextOf(sc), texts[i], cs) == 0;
                }
                continue;
            }
            // Whole numbers are compared directly; Float and Decimal fields go through
            // CompareValues below.
            if (sc.tag == StoreCell::Int && !text[i] && keys[i].typeId() == QMetaType::LongLong &&
                fields_[static_cast<size_t>(fields[i])]->DataType() != FieldType::Float &&
                fields_[static_cast<size_t>(fields[i])]->DataType() != FieldType::Decimal) {
                match = sc.v == *static_cast<const qlonglong*>(keys[i].constData());
                continue;
            }
            const QVariant cell = store_->ValueOf(sc);
            if (keys[i].isNull()) {
                match = cell.isNull();
            } else if (cell.isNull()) {
                match = false;
            } else if (text[i]) {
                const QString s = cell.typeId() == QMetaType::QString ? *static_cast<const QString*>(cell.constData())
                                                                       : cell.toString();
                match = partial ? s.startsWith(texts[i], cs) : s.compare(texts[i], cs) == 0;
            } else {
                match = CompareValues(fields_[static_cast<size_t>(fields[i])]->DataType(), cell, keys[i], ci) == 0;
            }
        }
        if (match) return static_cast<int>(row);
    }
    return -1;
}

bool Dataset::Locate(const QString& keyFields, const QVariant& keyValue, LocateOptions options) {
    const QVector<int> fields = FieldIndexes(keyFields);
    // A list counts as several keys only when several fields are named; with one field it is
    // passed on as that field's value.
    if (fields.size() > 1 && keyValue.typeId() == QMetaType::QVariantList)
        return Locate(keyFields, keyValue.toList(), options);
    return Locate(keyFields, QVariantList{keyValue}, options);
}

bool Dataset::Locate(const QString& keyFields, const QVariantList& keyValues, LocateOptions options) {
    CheckActive();
    // Comes before the search, because posting a pending edit can change which rows are visible
    // and where.
    CheckBrowseMode();
    const int row = FindRow(FieldIndexes(keyFields), keyValues, options);
    // Not found leaves the cursor where it is and fires no scroll events.
    if (row < 0) return false;
    Fire(BeforeScroll);
    const int old = cur_;
    MoveTo(row);
    bof_ = eof_ = false;
    if (cur_ != old) CurrentChanged();
    Fire(AfterScroll);
    return true;
}

QVariant Dataset::Lookup(const QString& keyFields, const QVariant& keyValue, const QString& resultFields) const {
    if (keyValue.typeId() == QMetaType::QVariantList && SplitNames(keyFields).size() > 1)
        return Lookup(keyFields, keyValue.toList(), resultFields);
    return Lookup(keyFields, QVariantList{keyValue}, resultFields);
}

// Neither moves the cursor nor ends an edit, and it reads stored values, not the edit buffer. A
// closed dataset or a missing row gives an invalid QVariant; several result fields give a list in
// the order asked.
QVariant Dataset::Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields) const {
    if (!Active()) return {};
    // Resolved before the search, so a wrong result name fails even when no row matches.
    const QVector<int> results = FieldIndexes(resultFields);
    const int row = FindRow(FieldIndexes(keyFields), keyValues, {});
    if (row < 0) return {};
    const int natural = view_[static_cast<size_t>(row)];
    if (results.size() == 1) return store_->Value(natural, results[0]);
    QVariantList out;
    for (int r : results) out << store_->Value(natural, r);
    return out;
}

// Walks the view from the top; -1 means that the row is gone or hidden by the filter.
int Dataset::ViewRowOf(quint64 id) const {
    for (size_t row = 0; row < view_.size(); ++row)
        if (ids_[static_cast<size_t>(view_[row])] == id) return static_cast<int>(row);
    return -1;
}

Bookmark Dataset::GetBookmark() const {
    if (cur_ < 0) return {};
    // Holds the row's id and not its position, so it stays good through sorting, filtering and
    // inserts.
    return Bookmark{ids_[static_cast<size_t>(view_[static_cast<size_t>(cur_)])]};
}

bool Dataset::BookmarkValid(const Bookmark& bookmark) const {
    return Active() && !bookmark.IsNull() && ViewRowOf(bookmark.id) >= 0;
}

void Dataset::GotoBookmark(const Bookmark& bookmark) {
    CheckActive();
    CheckBrowseMode();
    const int row = bookmark.IsNull() ? -1 : ViewRowOf(bookmark.id);
    if (row < 0) Fail(QStringLiteral("Record not found"));
    Fire(BeforeScroll);
    const int old = cur_;
    MoveTo(row);
    bof_ = eof_ = false;
    if (cur_ != old) CurrentChanged();
    Fire(AfterScroll);
}

// --- the visible rows -------------------------------------------------------------------------

std::vector<Dataset::SortKey> Dataset::ParseSort(const QString& text) const {
    // Reads names with an optional part after a colon: "Datum:D;Naam" sorts by Datum downward,
    // then by Naam. An unknown field throws before the caller has changed anything.
    std::vector<SortKey> keys;
    for (const QString& part : SplitNames(text)) {
        QString name = part;
        QString opts;
        const int colon = part.indexOf(':');
        if (colon >= 0) {
            name = part.left(colon).trimmed();
            opts = part.mid(colon + 1).trimmed().toUpper();
        }
        const int field = FieldIndex(name);
        if (field < 0) Fail(QStringLiteral("Field '%1' not found").arg(name));
        keys.push_back(SortKey{field, opts.contains('D'), true});
    }
    return keys;
}

bool Dataset::SortLess(int a, int b) const {
    for (const SortKey& k : sort_) {
        int c = 0;
        // The store compares the two cells itself where it can; otherwise the values are taken out
        // and compared by field type.
        if (!store_->Compare(a, b, k.field, k.caseInsensitive, &c))
            c = CompareValues(fields_[static_cast<size_t>(k.field)]->DataType(), store_->Value(a, k.field),
                              store_->Value(b, k.field), k.caseInsensitive);
        if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    // Equal on all keys: neither row comes first, so the stable sort keeps them in natural order.
    return false;
}

// Whether a stored row belongs in the view: first the master's keys, then, when filtering is on,
// the filter key, the expression and the handler. ResolveFilterKey must have run, as key_ is used
// as it stands.
bool Dataset::Accepts(int natural) {
    if (master_ && MasterFiltersLocally() && !detailFieldNames_.isEmpty()) {
        // Without a current master row there is nothing to belong to, so no detail row shows.
        if (masterValues_.isEmpty()) return false;
        for (int i = 0; i < detailFieldNames_.size(); ++i) {
            const int f = FieldIndex(detailFieldNames_[i]);
            if (f < 0) Fail(QStringLiteral("Detail field '%1' not found").arg(detailFieldNames_[i]));
            const QVariant cell = store_->Value(natural, f);
            const QVariant& key = masterValues_.at(i);
            // A null matches nothing here, not even another null, unlike in FindRow.
            if (cell.isNull() || key.isNull()) return false;
            if (CompareValues(fields_[static_cast<size_t>(f)]->DataType(), cell, key) != 0) return false;
        }
    }
    if (filtered_) {
        if (key_.field >= 0) {
            const StoreCell& c = key_.field < store_->Width() ? store_->Cell(natural, key_.field) : kNullCell;
            if (key_.none || c.tag == StoreCell::Null) return false;
            if (c.tag == StoreCell::Int && key_.isInt) {
                if (c.v != key_.whole) return false;
            } else {
                const QVariant cell = store_->ValueOf(c);
                if (cell.isNull() || CompareValues(fields_[static_cast<size_t>(key_.field)]->DataType(), cell, key_.value) != 0)
                    return false;
            }
        }
        if (filterExpr_) {
            // Reads the tested row straight from the store and tells the expression through found
            // whether the field exists.
            const auto getter = [this, natural](const QString& name, bool* found) -> QVariant {
                const int i = FieldIndex(name);
                if (found) *found = i >= 0;
                if (i < 0) return {};
                return FilterCell(fields_[static_cast<size_t>(i)]->DataType(), store_->Value(natural, i));
            };
            if (!filterExpr_->Evaluate(getter, filterCaseInsensitive_)) return false;
        }
        if (onFilterRecord_) {
            // Makes the handler's field reads show the row under test and not the cursor row.
            RowContextGuard guard(this, natural);
            if (!onFilterRecord_(*this)) return false;
        }
    }
    return true;
}

bool Dataset::RowTestOn() const {
    // Has to name the same conditions as Accepts: when this is false RebuildView takes all rows
    // without asking, so a test added only there would be passed over.
    return (master_ && MasterFiltersLocally() && !detailFieldNames_.isEmpty()) ||
           (filtered_ && (filterExpr_ || onFilterRecord_ || key_.field >= 0));
}

// Looks up the key field and converts the value once per rebuild, so that Accepts need not do it
// for each row.
void Dataset::ResolveFilterKey() {
    key_ = ResolvedKey();
    if (!KeyFilterOn()) return;
    const int f = FieldIndex(filterKeyField_);
    if (f < 0) Fail(QStringLiteral("Filter key field '%1' not found").arg(filterKeyField_));
    const Field& field = *fields_[static_cast<size_t>(f)];
    key_.field = f;
    try {
        key_.value = CoerceValue(field.DataType(), filterKeyValue_, field.Decimals());
    } catch (const DbError&) {
        // A value that does not convert makes the filter match nothing; it is not an error.
        key_.none = true;  // a value this field cannot hold
        return;
    }
    key_.none = key_.value.isNull();
    key_.isInt = (field.DataType() == FieldType::Integer || field.DataType() == FieldType::LargeInt) &&
                 key_.value.typeId() == QMetaType::LongLong;
    if (key_.isInt) key_.whole = *static_cast<const qlonglong*>(key_.value.constData());
}

// Finds the rows holding the filter key without walking the store. nullopt means that the index
// cannot help and every row must be tested; an empty span means that no row can match. The span
// points into keyIndex_ and is good only until the index is dropped or rebuilt.
std::optional<std::span<const int>> Dataset::KeyIndexRows() {
    if (key_.field < 0 || key_.field >= store_->Width()) return std::nullopt;
    if (key_.none) return std::span<const int>();
    if (!key_.isInt) return std::nullopt;
    KeyIndex& ix = keyIndex_;
    // Built once per key field and kept until the rows change. Rows holding 7, 3, 7, null, 3 give
    // values {3, 7}, starts {0, 2, 4} and rows {1, 4, 0, 2}; key 7 then yields rows 0 and 2.
    if (ix.field != key_.field) {
        // One pass over the rows, then the pairs in order of value and row.
        ix.field = key_.field;
        ix.usable = true;
        std::vector<std::pair<qint64, int>> pairs;
        pairs.reserve(static_cast<size_t>(store_->RowCount()));
        for (int i = 0; i < store_->RowCount() && ix.usable; ++i) {
            const StoreCell& c = store_->Cell(i, ix.field);
            if (c.tag == StoreCell::Int) pairs.emplace_back(c.v, i);
            else if (c.tag != StoreCell::Null) ix.usable = false;  // kept aside: compared as a value
        }
        ix.values.clear();
        ix.starts.clear();
        ix.rows.clear();
        if (ix.usable) {
            // Sorting the pairs also puts the rows of one value in natural order, the order a full
            // walk would give.
            std::sort(pairs.begin(), pairs.end());
            ix.rows.reserve(pairs.size());
            for (size_t i = 0; i < pairs.size(); ++i) {
                if (i == 0 || pairs[i].first != pairs[i - 1].first) {
                    ix.values.push_back(pairs[i].first);
                    ix.starts.push_back(static_cast<int>(i));
                }
                ix.rows.push_back(pairs[i].second);
            }
            // One start more than there are values, so the last value's range has an end too.
            ix.starts.push_back(static_cast<int>(pairs.size()));
        }
    }
    if (!ix.usable) return std::nullopt;
    const auto it = std::lower_bound(ix.values.begin(), ix.values.end(), key_.whole);
    if (it == ix.values.end() || *it != key_.whole) return std::span<const int>();
    const size_t k = static_cast<size_t>(it - ix.values.begin());
    return std::span<const int>(ix.rows.data() + ix.starts[k], static_cast<size_t>(ix.starts[k + 1] - ix.starts[k]));
}

void Dataset::RebuildView(CursorRule rule) {
    // The id has to be read while view_ and cur_ still belong together; KeepOrFirst looks it up
    // again in the new view.
    const quint64 keepId = rule == CursorRule::KeepOrFirst && cur_ >= 0 && static_cast<size_t>(cur_) < view_.size()
                               ? ids_[static_cast<size_t>(view_[static_cast<size_t>(cur_)])]
                               : 0;
    ResolveFilterKey();
    // Built aside, so a filter that fails halfway leaves the old view and cursor alone.
    std::vector<int> v;
    try {
        if (!RowTestOn()) {
            v.resize(static_cast<size_t>(store_->RowCount()));
            std::iota(v.begin(), v.end(), 0);
        } else if (const std::optional<std::span<const int>> rows = KeyIndexRows()) {
            // Only the rows that hold the key can pass.
            v.reserve(rows->size());
            for (const int i : *rows)
                if (Accepts(i)) v.push_back(i);
        } else {
            v.reserve(static_cast<size_t>(store_->RowCount()));
            for (int i = 0; i < store_->RowCount(); ++i)
                if (Accepts(i)) v.push_back(i);
        }
    } catch (const FilterError& e) {
        Fail(QStringLiteral("Filter '%1': %2").arg(filterText_, QString::fromUtf8(e.what())));
    }
    // Stable, so rows with equal keys stay in natural order; Reposition relies on that order.
    if (!sort_.empty()) std::stable_sort(v.begin(), v.end(), [this](int a, int b) { return SortLess(a, b); });
    view_ = std::move(v);
    int row = view_.empty() ? -1 : 0;
    // Zero stands for no row to keep. A row that no longer passes the filter leaves the cursor on
    // the first one.
    if (keepId) {
        const int r = ViewRowOf(keepId);
        if (r >= 0) row = r;
    }
    cur_ = row;
    bof_ = row <= 0;
    eof_ = view_.empty();
}

// RebuildView changes the rows without a word; this adds the signals and lets the details follow.
void Dataset::ResetView(CursorRule rule) {
    RebuildView(rule);
    if (!Quiet()) {
        emit layoutReset();
        emit rowChanged(cur_);
    }
    NotifyDetails();
}

// Puts the row just posted in its right place without rebuilding the view: it leaves when the
// filter no longer accepts it, or moves when its sort keys have changed.
void Dataset::Reposition() {
    if (cur_ < 0) return;
    const int p = cur_;
    const int idx = view_[static_cast<size_t>(p)];
    ResolveFilterKey();
    bool accepted = true;
    if (RowTestOn()) {
        try {
            accepted = Accepts(idx);
        } catch (const FilterError&) {
            accepted = true;  // the row stays where it is; the next rebuild reports the filter
        }
    }
    if (!accepted) {
        // The next row slides into position p and becomes current; after the last row the new last
        // one does.
        view_.erase(view_.begin() + p);
        if (!Quiet()) emit rowRemoved(p);
        const int n = static_cast<int>(view_.size());
        cur_ = n == 0 ? -1 : std::min(p, n - 1);
        bof_ = n == 0;
        eof_ = n == 0;
        return;
    }
    if (sort_.empty()) return;
    // Taken out first, because lower_bound needs the remaining rows to be in order.
    view_.erase(view_.begin() + p);
    // The view is ordered by the sort keys, then by natural order (the sort is stable).
    const auto less = [this](int a, int b) { return SortLess(a, b) || (!SortLess(b, a) && a < b); };
    const auto it = std::lower_bound(view_.begin(), view_.end(), idx, less);
    const int np = static_cast<int>(it - view_.begin());
    view_.insert(it, idx);
    // The new position counts without the removed row. With A, C, E sorted, changing C to F sends
    // rowRemoved(1) and rowInserted(2).
    if (np != p && !Quiet()) {
        emit rowRemoved(p);
        emit rowInserted(np);
    }
    cur_ = np;
}

void Dataset::SetIndexFieldNames(const QString& fields) {
    if (!Active()) {
        // Kept unchecked while closed; Open parses it once the fields are known.
        indexFieldNames_ = fields;
        return;
    }
    // Parsed before anything is changed, so a wrong name leaves the old sort in force. The pending
    // edit is then still posted under the old sort.
    std::vector<SortKey> keys = ParseSort(fields);
    CheckBrowseMode();
    indexFieldNames_ = fields;
    sort_ = std::move(keys);
    ResetView(CursorRule::KeepOrFirst);
}

void Dataset::SetFilter(const QString& text) {
    // Parsed into a local first: invalid text leaves the current filter untouched.
    std::optional<FilterExpr> expr;
    if (!text.trimmed().isEmpty()) {
        try {
            expr.emplace(FilterExpr::Parse(text));
        } catch (const FilterError& e) {
            Fail(QStringLiteral("Invalid filter '%1': %2").arg(text, QString::fromUtf8(e.what())));
        }
    }
    // With filtering off or the dataset closed the filter is only stored; SetFiltered or Open
    // applies it.
    const bool apply = Active() && filtered_;
    if (apply) CheckBrowseMode();
    std::optional<FilterExpr> oldExpr = std::move(filterExpr_);
    const QString oldText = filterText_;
    filterExpr_ = std::move(expr);
    filterText_ = text;
    if (!apply) return;
    try {
        // Some errors show only when rows are tested, so this is a trial run; when it fails, the
        // old filter and its rows come back before the error goes on.
        RebuildView(CursorRule::First);
    } catch (...) {
        filterExpr_ = std::move(oldExpr);
        filterText_ = oldText;
        ResetView(CursorRule::First);
        throw;
    }
    // Runs again, now with the signals and the news to the details.
    ResetView(CursorRule::First);
}

void Dataset::SetFiltered(bool on) {
    if (on == filtered_) return;
    if (!Active()) {
        filtered_ = on;
        return;
    }
    CheckBrowseMode();
    filtered_ = on;
    try {
        // The same trial as in SetFilter: a filter that cannot be evaluated switches back to the
        // former state.
        RebuildView(CursorRule::First);
    } catch (...) {
        filtered_ = !on;
        ResetView(CursorRule::First);
        throw;
    }
    ResetView(CursorRule::First);
}

void Dataset::SetFilterOptions(bool caseInsensitive) {
    if (caseInsensitive == filterCaseInsensitive_) return;
    filterCaseInsensitive_ = caseInsensitive;
    if (Active() && filtered_ && filterExpr_) {
        CheckBrowseMode();
        ResetView(CursorRule::First);
    }
}

void Dataset::SetFilterKey(const QString& fieldName, const QVariant& value) {
    const QString name = fieldName.trimmed();
    // Checked at once only when open; a name set on a closed dataset is looked up when the view is
    // built.
    if (Active() && !name.isEmpty() && FieldIndex(name) < 0)
        Fail(QStringLiteral("Filter key field '%1' not found").arg(name));
    const bool apply = Active() && filtered_;
    if (apply) CheckBrowseMode();
    filterKeyField_ = name;
    // An empty name switches the key filter off, so the value is not kept either.
    filterKeyValue_ = name.isEmpty() ? QVariant() : value;
    if (apply) ResetView(CursorRule::First);
}

void Dataset::SetOnFilterRecord(FilterPredicate predicate) {
    // The handler is asked when the view is rebuilt or a row is posted. A change in outside data
    // it looks at is not noticed, so that calls for setting it again or another rebuild.
    onFilterRecord_ = std::move(predicate);
    if (Active() && filtered_) {
        CheckBrowseMode();
        ResetView(CursorRule::First);
    }
}

// --- master-detail ----------------------------------------------------------------------------

void Dataset::SetMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields) {
    if (master == this) Fail(QStringLiteral("A dataset cannot be its own master"));
    const QStringList mf = SplitNames(masterFields);
    // Without detail names the fields are taken to have the same names on both sides.
    const QStringList df = detailFields.trimmed().isEmpty() ? mf : SplitNames(detailFields);
    // The counts must agree, because Accepts pairs master values with detail fields by position.
    if (master && mf.size() != df.size())
        Fail(QStringLiteral("%1 master fields but %2 detail fields").arg(mf.size()).arg(df.size()));
    if (master_) master_->details_.removeAll(this);
    master_ = master;
    masterFieldNames_ = master ? mf : QStringList();
    detailFieldNames_ = master ? df : QStringList();
    // Forces MasterMoved to act even if the new master happens to give the same values.
    masterSynced_ = false;
    masterValues_.clear();
    if (master_) master_->details_.append(this);
    if (Active()) {
        if (master_) {
            MasterMoved();
        } else {
            CheckBrowseMode();
            ResetView(CursorRule::First);
        }
    }
}

QVariantList Dataset::MasterValues() const {
    // An empty list means that there is no current master row; Accepts then refuses every detail
    // row.
    if (!master_ || !master_->Active() || master_->cur_ < 0) return {};
    QVariantList out;
    for (const QString& name : masterFieldNames_) {
        const Field* f = master_->FindField(name);
        if (!f) Fail(QStringLiteral("Master field '%1' not found in %2").arg(name, master_->Name()));
        out << f->Value();
    }
    return out;
}

void Dataset::MasterMoved() {
    QVariantList values = MasterValues();
    // Nothing to do while the key values stay the same, so editing other fields of the master does
    // not reload the details or end their edits.
    if (masterSynced_ && values == masterValues_) return;
    masterValues_ = std::move(values);
    masterSynced_ = true;
    MasterChanged();
}

void Dataset::MasterChanged() {
    if (!Active()) return;
    // A pending edit of the detail is posted while its row is still in view.
    CheckBrowseMode();
    ResetView(CursorRule::First);
}

void Dataset::NotifyDetails() {
    if (details_.isEmpty()) return;
    // Works on a copy and checks each entry again, since a handler may link, unlink or destroy a
    // detail meanwhile; a destroyed one has taken itself off details_.
    const QList<Dataset*> details = details_;
    for (Dataset* d : details)
        if (details_.contains(d)) d->MasterMoved();
}

// --- editing ----------------------------------------------------------------------------------

void Dataset::CheckBrowseMode() {
    if (!InEditMode()) return;
    // Lets editors hand over what was typed before modified_ is looked at. A changed row is
    // posted; an untouched one is cancelled, which makes an untouched new row vanish.
    emit updateRecord();
    if (modified_) Post();
    else Cancel();
}

void Dataset::Edit() {
    CheckActive();
    if (InEditMode()) return;
    // There is no row to edit, so a new one is started.
    if (view_.empty()) {
        Insert();
        return;
    }
    CheckCanModify();
    Fire(BeforeEdit);
    // Edits go to this copy; the store keeps the old values until Post, which needs them for
    // ApplyUpdate.
    buf_ = store_->Row(view_[static_cast<size_t>(cur_)]);
    modified_ = false;
    SetState(DatasetState::Edit);
    Fire(AfterEdit);
}

void Dataset::Insert() { BeginInsert(false); }

void Dataset::Append() { BeginInsert(true); }

// Puts an empty row in the store, the view and ids_ at once, while the typed values live in buf_.
// Post fills the row; Cancel takes it out again.
void Dataset::BeginInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    // Remembered by id, since positions shift with the insert; Cancel uses it to go back.
    beforeInsertId_ = cur_ >= 0 ? ids_[static_cast<size_t>(view_[static_cast<size_t>(cur_)])] : 0;
    int natural;
    int row;
    if (append || cur_ < 0) {
        natural = store_->RowCount();
        row = static_cast<int>(view_.size());
    } else {
        // With view {4, 7} and the cursor on the second row, the new row becomes natural 7 at
        // position 1, the old 7 turns into 8, and the view is {4, 7, 8}.
        natural = view_[static_cast<size_t>(cur_)];
        row = cur_;
    }
    // Row numbers at or behind the new place move up before the new number goes in, or it would be
    // shifted as well.
    for (int& v : view_)
        if (v >= natural) ++v;
    store_->InsertRow(natural, {});
    DropKeyIndex();
    // ids_ must stay parallel to the store's rows.
    ids_.insert(ids_.begin() + natural, nextId_++);
    view_.insert(view_.begin() + row, natural);
    cur_ = row;
    bof_ = eof_ = false;
    buf_ = QVector<QVariant>(FieldCount());
    // Set without a signal; the signals follow once the row and its master keys are in place.
    state_ = DatasetState::Insert;
    // A new detail row belongs to the master's current row.
    if (master_) {
        const QVariantList mv = MasterValues();
        for (int i = 0; i < mv.size() && i < detailFieldNames_.size(); ++i) {
            const int f = FieldIndex(detailFieldNames_[i]);
            if (f < 0) continue;
            try {
                buf_[f] = Coerce(*fields_[static_cast<size_t>(f)], mv[i]);
            } catch (const DbError&) {
            }
        }
    }
    if (!Quiet()) {
        emit rowInserted(row);
        emit rowChanged(row);
        emit stateChanged(state_);
    }
    try {
        // The state is already Insert, so the handler can set default values through the fields.
        Fire(OnNewRecord);
        RunCalc(buf_);
    } catch (...) {
        buf_.clear();
        state_ = DatasetState::Browse;
        // The handler failed: the row goes out again, the cursor returns to where it was, and the
        // error goes on.
        RemoveRecordAt(cur_);
        const int back = beforeInsertId_ ? ViewRowOf(beforeInsertId_) : -1;
        cur_ = back >= 0 ? back : (view_.empty() ? -1 : std::min(row, static_cast<int>(view_.size()) - 1));
        bof_ = eof_ = view_.empty();
        if (!Quiet()) {
            emit rowChanged(cur_);
            emit stateChanged(state_);
        }
        throw;
    }
    // Defaults set by the handler do not count as typed, so leaving the new row untouched cancels
    // it.
    modified_ = false;
    Fire(AfterInsert);
    Fire(AfterScroll);
    NotifyDetails();
}

// Undoes what BeginInsert put in: the view entry, the stored row and its id go together, and
// higher row numbers move down by one. The caller has to set cur_ and the end flags afterwards.
void Dataset::RemoveRecordAt(int viewRow) {
    const int idx = view_[static_cast<size_t>(viewRow)];
    view_.erase(view_.begin() + viewRow);
    store_->RemoveRow(idx);
    DropKeyIndex();
    ids_.erase(ids_.begin() + idx);
    for (int& v : view_)
        if (v > idx) --v;
    if (!Quiet()) emit rowRemoved(viewRow);
}

// Brings the dataset up to date after a write refused by a conflict; the caller then passes the
// conflict on. stored is the row as it was before the write.
void Dataset::TakeRowAgain(int natural, const QVector<QVariant>& stored, const WriteConflict& conflict, bool deleting) {
    const int viewRow = ViewRowOf(ids_[static_cast<size_t>(natural)]);
    if (conflict.Deleted()) {
        // An edit stays as typed, so an editor window does not show the neighbour's row under
        // it; the row leaves the dataset when the edit is cancelled. Otherwise it leaves now.
        if (InEditMode() && !deleting) {
            // Tells Cancel to remove the row instead of showing it again.
            goneId_ = ids_[static_cast<size_t>(natural)];
            return;
        }
        const bool wasEditing = InEditMode();
        buf_.clear();
        modified_ = false;
        state_ = DatasetState::Browse;
        if (viewRow >= 0) {
            // The deleted row leaves the view, and the cursor takes its place or the new last row.
            RemoveRecordAt(viewRow);
            const int n = static_cast<int>(view_.size());
            cur_ = n == 0 ? -1 : std::min(viewRow, n - 1);
            bof_ = eof_ = n == 0;
        }
        if (!Quiet()) {
            emit rowChanged(cur_);
            if (wasEditing) emit stateChanged(state_);
        }
        NotifyDetails();
        return;
    }
    QVector<QVariant> fresh;
    try {
        // When the row cannot be read again, store and buffer stay as they are.
        if (!ReadRowAgain(stored, fresh)) return;
    } catch (const std::exception&) {
        return;  // the conflict is still told; the next write meets it again
    }
    RunCalc(fresh);
    // A cell still equal to stored was not typed in, so it takes the fresh value. If the edit
    // changed Naam and the other writer changed Plaats, the buffer then holds both changes.
    if (InEditMode() && buf_.size() >= dataFieldCount_) {
        // What this copy typed stays; the rest of the buffer shows what is stored now.
        for (int i = 0; i < dataFieldCount_; ++i)
            if (CompareValues(fields_[static_cast<size_t>(i)]->DataType(), buf_[i], stored.value(i)) == 0) buf_[i] = fresh[i];
        RunCalc(buf_);
    }
    // The next Post reads its old values from here, so it compares with the fresh row and does not
    // meet the same conflict again.
    store_->SetRow(natural, fresh);
    DropKeyIndex();
    if (!Quiet() && viewRow >= 0) emit dataChanged(viewRow, viewRow);
}

void Dataset::Post() {
    CheckActive();
    if (!InEditMode()) return;
    // Editors deliver their text before BeforePost, so the handler sees the row as it will be
    // written.
    emit updateRecord();
    Fire(BeforePost);
    // The handler may have ended the edit itself; then there is nothing left to write.
    if (!InEditMode() || cur_ < 0) return;
    const int natural = view_[static_cast<size_t>(cur_)];
    // Work on a copy: when the write fails, the buffer holds what was typed.
    QVector<QVariant> values = buf_;
    if (state_ == DatasetState::Edit) {
        // The values before the edit, for ApplyUpdate and for sorting out a conflict.
        const QVector<QVariant> stored = store_->Row(natural);
        try {
            ApplyUpdate(stored, values);
        } catch (const WriteConflict& conflict) {
            TakeRowAgain(natural, stored, conflict, false);
            throw;
        }
    } else {
        ApplyInsert(values);
    }
    // Calculated cells are worked out from the values as they stand after the write, and only then
    // does the row enter the store.
    RunCalc(values);
    store_->SetRow(natural, values);
    DropKeyIndex();
    buf_.clear();
    modified_ = false;
    state_ = DatasetState::Browse;
    // Needs the stored row and the Browse state: the filter test and the sort both read the store,
    // not the buffer.
    Reposition();
    if (!Quiet()) {
        if (cur_ >= 0) emit dataChanged(cur_, cur_);
        emit rowChanged(cur_);
        emit stateChanged(state_);
    }
    Fire(AfterPost);
    NotifyDetails();
}

void Dataset::Cancel() {
    CheckActive();
    if (!InEditMode()) return;
    Fire(BeforeCancel);
    const bool wasInsert = state_ == DatasetState::Insert;
    buf_.clear();
    modified_ = false;
    state_ = DatasetState::Browse;
    // The row exists only here, so it is taken out, and the cursor returns to the row it came from
    // or, if that is gone, to the nearest place.
    if (wasInsert) {
        const int row = cur_;
        RemoveRecordAt(row);
        const int back = beforeInsertId_ ? ViewRowOf(beforeInsertId_) : -1;
        cur_ = back >= 0 ? back : (view_.empty() ? -1 : std::min(row, static_cast<int>(view_.size()) - 1));
        bof_ = eof_ = view_.empty();
    } else if (goneId_ != 0 && cur_ >= 0 && ids_[static_cast<size_t>(view_[static_cast<size_t>(cur_)])] == goneId_) {
        // The row was found deleted meanwhile by a write of this edit.
        const int row = cur_;
        // The edit was kept on screen after the conflict; now that it ends, the row goes too.
        RemoveRecordAt(row);
        cur_ = view_.empty() ? -1 : std::min(row, static_cast<int>(view_.size()) - 1);
        bof_ = eof_ = view_.empty();
    } else if (!Quiet() && cur_ >= 0) {
        // The row showed typed values from the buffer; views have to draw the stored ones again.
        emit dataChanged(cur_, cur_);
    }
    goneId_ = 0;
    if (!Quiet()) {
        emit rowChanged(cur_);
        emit stateChanged(state_);
    }
    Fire(AfterCancel);
    NotifyDetails();
}

void Dataset::Delete() {
    CheckActive();
    // A new row was never written, so dropping it is enough and no delete events are fired.
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (view_.empty()) Fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    const int p = cur_;
    {
        const int natural = view_[static_cast<size_t>(p)];
        const QVector<QVariant> stored = store_->Row(natural);
        try {
            // Comes before the local removal, so a refused delete leaves the row in place.
            ApplyDelete(stored);
        } catch (const WriteConflict& conflict) {
            TakeRowAgain(natural, stored, conflict, true);
            throw;
        }
    }
    const bool wasEditing = state_ == DatasetState::Edit;
    // Typed changes to a deleted row go with it.
    buf_.clear();
    modified_ = false;
    state_ = DatasetState::Browse;
    RemoveRecordAt(p);
    const int n = static_cast<int>(view_.size());
    // The following row takes the place of the deleted one; after the last row the cursor steps
    // back to the new last.
    cur_ = n == 0 ? -1 : std::min(p, n - 1);
    bof_ = n == 0;
    eof_ = n == 0 || p >= n;  // the last row went: a walk "while not Eof" ends here
    if (!Quiet()) {
        emit rowChanged(cur_);
        if (wasEditing) emit stateChanged(state_);
    }
    Fire(AfterDelete);
    Fire(AfterScroll);
    NotifyDetails();
}

void Dataset::AppendRecord(const QVariantList& values) {
    Append();
    try {
        // Values are matched to fields by position; surplus ones are ignored, and fields without a
        // value keep what BeginInsert gave them.
        for (int i = 0; i < values.size() && i < dataFieldCount_; ++i) WriteCell(i, values[i]);
        Post();
    } catch (...) {
        // A row the store refused is not left behind as if it were there.
        if (state_ == DatasetState::Insert) Cancel();
        throw;
    }
}

// --- controls and grid reads ------------------------------------------------------------------

void Dataset::DisableControls() { ++disableCount_; }

void Dataset::EnableControls() {
    // Calls nest: only the one that brings the count to zero sends layoutReset, and a surplus call
    // does nothing.
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) emit layoutReset();
}

// Reads any visible row without moving the cursor. The row being edited comes from the buffer, so
// a grid shows what is typed. Copy the value before rows change, since the reference points into
// buffer or store.
const QVariant& Dataset::CellValue(int visibleRow, int fieldIndex) const {
    if (visibleRow < 0 || static_cast<size_t>(visibleRow) >= view_.size() || fieldIndex < 0) return kNullValue;
    if (visibleRow == cur_ && InEditMode()) return fieldIndex < buf_.size() ? buf_.at(fieldIndex) : kNullValue;
    if (fieldIndex >= store_->Width()) return kNullValue;
    return store_->CachedValue(view_[static_cast<size_t>(visibleRow)], fieldIndex);
}

}  // namespace db
