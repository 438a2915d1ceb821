// DBGrid: a table view over a DataSource: columns by field, colours, mark column, search hooks.
//
// The model reads the dataset in place. A column is widened where its title would not fit and, when
// its rows are read, to the values of the first rows up to a bound; an empty title stays empty;
// FitColumns makes the grid as wide as its columns. Rows dragged onto another grid of the same
// window that accepts the source grid by name arrive as rowsDropped on the target; a Shift+Ctrl
// release extends a multi-selection to a range.
#pragma once

#include "platform/ui/dataset_model.h"

#include <QTableView>

namespace ui {

// The grid and the dataset share one current row: moving in the grid moves the dataset, moving
// the dataset moves the grid. Title clicks and typed text are passed on as signals for the search
// bar. With multi-select, Ctrl and Shift clicks select rows; SelectedRows gives them in dataset order.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source);
    db::DataSource* DataSource() const { return model_->DataSource(); }
    db::Dataset* DataSet() const { return model_->DataSet(); }
    DatasetModel* Model() const { return model_; }

    // A width given is widened where the title would not fit in it.
    int AddColumn(const QString& fieldName, const QString& title = {}, int width = 0, Qt::Alignment alignment = {},
                  const QString& displayFormat = {});
    // A "Ja"/"--" column over a 0/1 field; a click on it (or Space) toggles the field and posts.
    int AddMarkColumn(const QString& fieldName, const QString& title = QStringLiteral("Mark"), int width = 40);
    void ClearColumns();
    // The grid is made at least as wide as all its columns, so no title is cut off at its right edge.
    void FitColumns();
    // The grid is kept at least as wide as its first count columns, also after their values
    // widened them, so these show whole beside other panels; the rest scroll.
    void KeepColumnsInView(int count);
    int ColumnCount() const { return model_->ColumnCount(); }
    const GridColumn& Column(int column) const { return model_->Column(column); }
    int ColumnOfField(const QString& fieldName) const { return model_->ColumnOfField(fieldName); }

    void SetRowStyle(DatasetModel::RowStyleFn fn) { model_->SetRowStyle(std::move(fn)); }
    void SetCellStyle(DatasetModel::CellStyleFn fn) { model_->SetCellStyle(std::move(fn)); }

    void SetMultiSelect(bool on);
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    // Visible row numbers (0-based), ascending: the dataset's order.
    QList<int> SelectedRows() const;
    QVariantList SelectedValues(const QString& fieldName) const;

    // Reads without moving the dataset.
    QVariant Value(int row, const QString& fieldName) const { return model_->Value(row, fieldName); }
    QString CellText(int row, int column) const { return model_->CellText(row, column); }

    // The visible row of the dataset's current record (-1 without one), and the row under a point
    // of the viewport (-1 outside the rows): drag-and-drop hosts move the dataset by their difference.
    int Row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    int RowAt(const QPoint& viewportPosition) const { return rowAt(viewportPosition.y()); }

    // Toggles the mark of a row: the dataset moves there, the field gets 1 or 0, the row is posted.
    bool ToggleMark(int row, int column);

    // Dragging rows to another grid of the same window: with SetRowDrag a press on a data row
    // and a move past the drag distance with the left button held starts a drag; releasing over
    // a grid that accepts drags from this grid's object name drops on the data row there. The
    // source row under the cursor joins the source's selection and the target emits rowsDropped.
    // Releasing with Shift and Ctrl held (and no drag) extends a multi-selection to the range
    // between its first and last row.
    void SetRowDrag(bool on) { rowDrag_ = on; }
    bool RowDrag() const { return rowDrag_; }
    void SetAcceptDropsFrom(const QStringList& sourceNames) { dropSources_ = sourceNames; }
    bool AcceptsDropFrom(const DBGrid* source) const;
    bool Dragging() const { return dragging_; }
    // The drop itself, also for drivers: false (and nothing emitted) when this grid does not
    // accept the source or TargetRow is not a data row.
    bool DropRows(DBGrid* source, int targetRow, int sourceRow);
    // Selects every row between the first and the last selected row.
    void SelectRange();

    // Files dragged from the desktop: with SetFileDrop the grid takes drops of local files and
    // emits filesDropped with their paths (anything else dropped is refused).
    // A drop with no local file among its addresses takes nothing and tells the user kNoLocalFiles.
    void SetFileDrop(bool on);
    static const QString kNoLocalFiles;
    bool FileDrop() const { return fileDrop_; }

signals:
    void titleClicked(int column, const QString& fieldName);
    void typeAhead(const QString& text);
    void rowDoubleClicked(int row);
    void markToggled(int row, bool marked);
    // A change of row or a mark that the dataset refused (post failed, BeforeScroll aborted).
    void dataError(const QString& message);
    // A mouse press, before the grid handles it (selection, marks): for drag-and-drop hosts.
    void mouseDown(const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // Rows of Source were dropped on data row TargetRow of this grid (Source's selection holds them).
    void rowsDropped(ui::DBGrid* source, int targetRow);
    void filesDropped(const QStringList& files);
    // A left-button click released over a data cell, after the grid moved the current row there:
    // the visible row and the model column under the pointer (tick columns act on release).
    void cellReleased(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FollowDataSet();
    void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void ApplyWidths();
    int ColumnsWidth(int count) const;

    DBGrid* DropTargetAt(const QPoint& globalPosition, int& row) const;

    DatasetModel* model_;
    bool syncing_ = false;
    bool rowDrag_ = false;
    bool dragging_ = false;
    bool fileDrop_ = false;
    int pressRow_ = -1;
    bool leftPress_ = false;
    QPoint pressPos_;
    QStringList dropSources_;
    int columnsInView_ = 0;
};

}  // namespace ui
