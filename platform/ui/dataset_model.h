// DatasetModel: a table model that reads a dataset's visible rows in place (no copy).
#pragma once

#include "platform/db/datasource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include <functional>
#include <vector>

namespace ui {

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 0;                 // pixels; 0 leaves the view's default
    Qt::Alignment alignment = {};  // none: numbers right, the rest left
    QString displayFormat;         // "dd-mm-yyyy", "#,##0.00"; empty: the field's DisplayFormat
    bool mark = false;             // "Ja"/"--" column over a 0/1 field
    int fieldIndex = -1;           // resolved against the dataset's fields
};

struct CellStyle {
    QColor background;  // invalid: the view's default
    QColor foreground;
    bool bold = false;
    bool italic = false;
    bool blank = false;  // no text: a tick column's unticked rows, also when highlighted
};

// Reads cells through Dataset::CellValue by visible row, so 100,000 rows cost nothing until shown.
// Follows the dataset's signals: a layout reset resets the model, row inserts and removals and data
// changes are passed on as such. Read-only: the grid writes through the dataset (mark column).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowStyleFn = std::function<void(int row, CellStyle& style)>;
    using CellStyleFn = std::function<void(int row, int column, CellStyle& style)>;

    explicit DatasetModel(QObject* parent = nullptr);

    // The signals come from the data source when there is one (it may be disabled), else from
    // the dataset.
    void SetDataSource(db::DataSource* source);
    db::DataSource* DataSource() const { return source_; }
    db::Dataset* DataSet() const;

    int AddColumn(const GridColumn& column);
    void ClearColumns();
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const GridColumn& Column(int column) const { return columns_.at(static_cast<size_t>(column)); }
    int ColumnOfField(const QString& fieldName) const;

    void SetRowStyle(RowStyleFn fn);
    void SetCellStyle(CellStyleFn fn);
    CellStyle StyleOf(int row, int column) const;
    // The styles depend on state outside the dataset that changed: every cell is asked again.
    void Restyle();

    // The value and the text of a cell, without moving the dataset.
    QVariant Value(int row, const QString& fieldName) const;
    QVariant CellValue(int row, int column) const;
    QString CellText(int row, int column) const;
    bool Marked(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After the model was reset (the grid restores its current row and widths).
    void modelWasReset();

private:
    void Connect();
    void Reset();
    void ResolveFields();
    bool Readable() const;
    const CellStyle& CachedStyle(int row, int column) const;

    QPointer<db::DataSource> source_;
    std::vector<GridColumn> columns_;
    RowStyleFn rowStyle_;
    CellStyleFn cellStyle_;
    int rows_ = 0;

    // Painting asks for several roles of one cell in a row; the callbacks run once per cell.
    mutable int cachedRow_ = -1;
    mutable int cachedColumn_ = -1;
    mutable CellStyle cachedStyle_;
};

}  // namespace ui
