// DatasetModel: a table model that reads a dataset's visible rows in place.
#include "platform/ui/dataset_model.h"

#include "platform/db/datasource.h"
#include "platform/ui/format.h"

#include <QFont>

namespace ui {

namespace {

// Decides which columns are right-aligned when they set no alignment themselves.
bool IsNumeric(db::FieldType t) {
    switch (t) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        return true;
    default:
        return false;
    }
}

}  // namespace

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::SetDataSource(db::DataSource* source) {
    if (source_ == source) return;
    // Drops all connections from the old source to this model, so its signals can no longer change
    // the rows.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    Connect();
    Reset();
}

db::Dataset* DatasetModel::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool DatasetModel::Readable() const {
    db::Dataset* ds = DataSet();
    // A non-null dataset implies a non-null source_, so the source needs no test of its own.
    // Methods that read cells check this first.
    return ds && source_->Enabled() && ds->Active();
}

void DatasetModel::Connect() {
    db::DataSource* s = source_;
    if (!s) return;
    // The cached style may depend on the values that changed, so the handlers below drop it before
    // the view asks again.
    auto forget = [this] { cachedRow_ = -1; };
    connect(s, &db::DataSource::dataSetChanged, this, &DatasetModel::Reset);
    connect(s, &db::DataSource::layoutReset, this, &DatasetModel::Reset);
    // destroyed is emitted from the QObject destructor, when the DataSource part is already gone.
    // Only the row count is cleared here; Reset would ask the source for its dataset.
    connect(s, &QObject::destroyed, this, [this] {
        beginResetModel();
        rows_ = 0;
        endResetModel();
    });
    connect(s, &db::DataSource::dataChanged, this, [this, forget](int first, int last) {
        forget();
        if (rows_ == 0 || columns_.empty()) return;
        // Clamped to the rows the view knows, as index() gives an invalid index outside them.
        first = qBound(0, first, rows_ - 1);
        last = qBound(0, last, rows_ - 1);
        emit dataChanged(index(first, 0), index(last, ColumnCount() - 1));
    });
    // The field number is ignored and the whole row repainted, since a row style may depend on any
    // field.
    connect(s, &db::DataSource::fieldChanged, this, [this, forget](int) {
        forget();
        db::Dataset* ds = DataSet();
        if (!ds || columns_.empty()) return;
        const int row = ds->CurrentRow();
        if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, ColumnCount() - 1));
    });
    // The dataset has already changed when these arrive; the view only needs to hear of it.
    connect(s, &db::DataSource::rowInserted, this, [this, forget](int row) {
        forget();
        db::Dataset* ds = DataSet();
        // An insert is reported only when the dataset has exactly one row more than the view
        // knows; otherwise several changes have piled up and a full reset brings both back in
        // step.
        if (!ds || ds->VisibleRowCount() != rows_ + 1) return Reset();
        beginInsertRows({}, row, row);
        // rowCount() returns rows_, not the dataset's own count, so the view sees the change
        // exactly between the begin and end calls, as Qt requires.
        rows_ = ds->VisibleRowCount();
        endInsertRows();
    });
    connect(s, &db::DataSource::rowRemoved, this, [this, forget](int row) {
        forget();
        db::Dataset* ds = DataSet();
        // With rows_ at 10 and the dataset already at 8, one removal would leave the view a row
        // too long, so the model resets.
        if (!ds || ds->VisibleRowCount() != rows_ - 1 || row < 0 || row >= rows_) return Reset();
        beginRemoveRows({}, row, row);
        rows_ = ds->VisibleRowCount();
        endRemoveRows();
    });
}

void DatasetModel::Reset() {
    beginResetModel();
    cachedRow_ = -1;
    rows_ = Readable() ? DataSet()->VisibleRowCount() : 0;
    // Field positions may differ after a reset, so the names are looked up again before the view
    // reads any cell.
    ResolveFields();
    endResetModel();
    // Comes after endResetModel, so listeners find the new rows and field indexes in place.
    emit modelWasReset();
}

void DatasetModel::ResolveFields() {
    db::Dataset* ds = Readable() ? DataSet() : nullptr;
    // -1 stands for an unreadable dataset or an unresolved field; such a column stays and gives
    // empty cells.
    for (GridColumn& c : columns_) c.fieldIndex = ds ? ds->FieldIndex(c.fieldName) : -1;
}

int DatasetModel::AddColumn(const GridColumn& column) {
    const int at = ColumnCount();
    beginInsertColumns({}, at, at);
    columns_.push_back(column);
    db::Dataset* ds = Readable() ? DataSet() : nullptr;
    // Resolved at once if the dataset is readable; otherwise the next Reset does it, so columns
    // can be added before the data is there.
    columns_.back().fieldIndex = ds ? ds->FieldIndex(column.fieldName) : -1;
    endInsertColumns();
    return at;
}

void DatasetModel::ClearColumns() {
    beginResetModel();
    columns_.clear();
    endResetModel();
}

int DatasetModel::ColumnOfField(const QString& fieldName) const {
    for (int i = 0; i < ColumnCount(); ++i) {
        // Ignores case and returns the first match when two columns show the same field.
        if (columns_[static_cast<size_t>(i)].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void DatasetModel::SetRowStyle(RowStyleFn fn) {
    rowStyle_ = std::move(fn);
    Restyle();
}

void DatasetModel::SetCellStyle(CellStyleFn fn) {
    cellStyle_ = std::move(fn);
    Restyle();
}

void DatasetModel::Restyle() {
    cachedRow_ = -1;
    // The callbacks may restyle any cell, so the whole table is reported as changed.
    if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount() - 1));
}

CellStyle DatasetModel::StyleOf(int row, int column) const {
    CellStyle style;
    if (row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return style;
    // The row callback runs first and the cell callback gets its result, so a cell can refine or
    // override the row's style.
    if (rowStyle_) rowStyle_(row, style);
    if (cellStyle_) cellStyle_(row, column, style);
    return style;
}

const CellStyle& DatasetModel::CachedStyle(int row, int column) const {
    // Holds one cell, because a view asks for text, colours and font of the same cell in turn; the
    // callbacks then run once instead of up to four times. A cachedRow_ of -1 matches no valid
    // index and forces a new call. The returned reference is overwritten by a request for another
    // cell.
    if (row != cachedRow_ || column != cachedColumn_) {
        cachedStyle_ = StyleOf(row, column);
        cachedRow_ = row;
        cachedColumn_ = column;
    }
    return cachedStyle_;
}

QVariant DatasetModel::Value(int row, const QString& fieldName) const {
    if (!Readable() || row < 0 || row >= rows_) return {};
    // Looks the field up by name on each call, so it also reaches fields that have no column;
    // CellValue uses the index stored in the column.
    const int f = DataSet()->FieldIndex(fieldName);
    return f < 0 ? QVariant() : DataSet()->CellValue(row, f);
}

QVariant DatasetModel::CellValue(int row, int column) const {
    if (!Readable() || row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return {};
    const int f = columns_[static_cast<size_t>(column)].fieldIndex;
    return f < 0 ? QVariant() : DataSet()->CellValue(row, f);
}

bool DatasetModel::Marked(int row, int column) const {
    return db::ValueIsTrue(CellValue(row, column));
}

QString DatasetModel::CellText(int row, int column) const {
    if (!Readable() || row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return {};
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (c.fieldIndex < 0) return {};
    // A mark column shows a fixed text for true or not true and ignores display formats.
    if (c.mark) return Marked(row, column) ? QStringLiteral("Ja") : QStringLiteral("--");
    const db::Field& f = DataSet()->Fields(c.fieldIndex);
    // The column's format wins over the field's.
    const QString format = c.displayFormat.isEmpty() ? f.DisplayFormat() : c.displayFormat;
    return FormatValue(DataSet()->CellValue(row, c.fieldIndex), format, f.DataType() == db::FieldType::Decimal);
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // With no callbacks set no style can be blank, so plain tables skip the style lookup.
        // blank hides only the text; colours still apply.
        if ((rowStyle_ || cellStyle_) && CachedStyle(row, column).blank) return QString();
        return CellText(row, column);
    case Qt::TextAlignmentRole: {
        const GridColumn& c = columns_[static_cast<size_t>(column)];
        // Order of precedence: the column's own alignment, centred for marks, then right for
        // numbers and left for the rest.
        if (c.alignment) return QVariant::fromValue(c.alignment | Qt::AlignVCenter);
        if (c.mark) return QVariant::fromValue(Qt::AlignCenter);
        const bool numeric = c.fieldIndex >= 0 && Readable() && IsNumeric(DataSet()->Fields(c.fieldIndex).DataType());
        return QVariant::fromValue((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const CellStyle& s = CachedStyle(row, column);
        // An invalid colour means "not styled"; the empty QVariant lets the view use its own.
        return s.background.isValid() ? QVariant(s.background) : QVariant();
    }
    case Qt::ForegroundRole: {
        const CellStyle& s = CachedStyle(row, column);
        return s.foreground.isValid() ? QVariant(s.foreground) : QVariant();
    }
    case Qt::FontRole: {
        const CellStyle& s = CachedStyle(row, column);
        if (!s.bold && !s.italic) return {};
        // Only bold and italic are set, so the standard delegate takes family and size from the
        // view's font.
        QFont font;
        font.setBold(s.bold);
        font.setItalic(s.italic);
        return font;
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) return {};
    const GridColumn& c = columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) {
        // An empty title stays empty (a signal column): the field's name means nothing to a user.
        return c.title;
    }
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // No editable flag, so views offer no editor for these cells.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

}  // namespace ui
