// DBGrid: a table view over a DataSource.
#include "platform/ui/db_grid.h"

#include <QApplication>

#include "platform/db/datasource.h"
#include "platform/ui/messages.h"

#include <QFontMetrics>
#include <QHash>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace ui {

namespace {

// A column width that holds the title in full.
int TitleWidth(const QHeaderView* header, const QString& title, int width) {
    // A width of 0 or less means the column has no set width. It passes through unchanged, so the
    // callers' `width > 0` tests still skip the column.
    if (width <= 0 || title.isEmpty()) return width;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Title text, header margin on both sides and 8 pixels of air: a title 60 wide with a margin
    // of 4 needs 76, so a width of 40 becomes 76 and one of 100 stays.
    return std::max(width, header->fontMetrics().horizontalAdvance(title) + 2 * margin + 8);
}

// The column's set width, widened to the short values of the first rows (a BSN shows its nine
// digits) up to a bound; a long remark stays cut, so it never pushes the other columns out of sight.
// It runs at every reset of the rows (each narrowing of a list): a value that could not be wider
// than the width so far, even in the widest glyph of any font a cell may take, is not styled or
// measured, and a value that repeats is measured once.
int FittedWidth(const DBGrid& grid, int column) {
    constexpr int kSampleRows = 50;
    constexpr int kMaxValueWidth = 320;
    constexpr int kShortValue = 30;
    int width = grid.Column(column).width;
    // Mark columns keep their set width, and a column without one is not measured at all.
    if (width <= 0 || grid.Column(column).mark) return width;
    const DatasetModel* model = grid.Model();
    const int rows = std::min(model->rowCount(), kSampleRows);
    if (rows == 0) return width;
    const int padding = 2 * grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 8;
    const QFontMetrics plain(grid.font());
    // The fonts of styled cells: the application font made bold and/or italic. Asked at every
    // reset of every grid's rows, so kept per grid font and application font.
    static QHash<QString, int> widestOf;
    // Both fonts are in the key because the grid's font can differ from the application font, and
    // either one changing makes the stored width wrong.
    const QString fonts = grid.font().key() + u'|' + QFont().key();
    auto known = widestOf.constFind(fonts);
    if (known == widestOf.cend()) {
        int w = plain.maxWidth();
        for (const auto& [bold, italic] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
            QFont f;
            f.setBold(bold);
            f.setItalic(italic);
            w = std::max(w, QFontMetrics(f).maxWidth());
        }
        known = widestOf.insert(fonts, w);
    }
    const int widest = *known;
    const auto latin1 = [](const QString& text) {
        for (const QChar c : text)
            if (c.unicode() > 0xff) return false;
        return true;
    };
    // Advances by font and text, kept between calls: the same dates, states and names come back
    // at every reset of the rows, and shaping a text is most of the work here.
    static QHash<QString, QHash<QString, int>> advances;
    // Looks up the advance or measures and stores it. Both levels are bounded by emptying them:
    // past 64 fonts the whole store, past 50000 texts that font's table. The outer clear must come
    // before the reference into it is taken, or the reference would dangle.
    const auto advanceOf = [&](const QString& fontKey, const QFontMetrics& metrics, const QString& text) {
        if (advances.size() > 64) advances.clear();
        QHash<QString, int>& known = advances[fontKey];
        if (known.size() > 50000) known.clear();
        const auto it = known.constFind(text);
        return it != known.constEnd() ? *it : *known.insert(text, metrics.horizontalAdvance(text));
    };
    const QString plainKey = grid.font().key();
    // The bound limits only the widening: a column already set to 320 or more never enters the
    // loop and keeps its width.
    for (int row = 0; row < rows && width < kMaxValueWidth; ++row) {
        // Glyphs outside Latin-1 may come from a fallback font: those are always measured.
        const QString raw = model->CellText(row, column);
        if (raw.isEmpty() || raw.size() > kShortValue) continue;
        // With width 120, padding 14 and a widest glyph of 20 there is room for 106: five
        // characters need at most 100 and are skipped, six could need 120 and are measured.
        if (qsizetype(width - padding) >= raw.size() * widest && latin1(raw)) continue;
        const QModelIndex index = model->index(row, column);
        const QString text = model->data(index, Qt::DisplayRole).toString();
        // The text as displayed is what gets measured, so it has to pass the length test itself
        // and not just the cell text above.
        if (text.isEmpty() || text.size() > kShortValue) continue;
        const QVariant font = model->data(index, Qt::FontRole);
        int advance = 0;
        if (font.isValid()) {
            const QFont f = font.value<QFont>();
            advance = advanceOf(f.key(), QFontMetrics(f), text);
        } else {
            advance = advanceOf(plainKey, plain, text);
        }
        // The width only grows here, up to the bound: from 100, an advance of 130 with padding 14
        // gives 144, and an advance of 400 gives 320.
        width = std::max(width, std::min(kMaxValueWidth, advance + padding));
    }
    return width;
}

}  // namespace

// The model is a child of the grid and is deleted with it.
DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Fixed row heights: the view never measures rows, so large datasets stay fast.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < ColumnCount()) emit titleClicked(section, Column(section).fieldName);
    });
    // This has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DBGrid::OnCurrentChanged);
    // The widths come first, so that the scrolling in FollowDataSet works with the final column
    // positions.
    connect(model_, &DatasetModel::modelWasReset, this, [this] {
        ApplyWidths();
        FollowDataSet();
    });
    // A click on a mark cell toggles it, while the double-click handler below leaves mark cells
    // out, so fast ticking does not also open the row.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && Column(index.column()).mark) ToggleMark(index.row(), index.column());
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && !Column(index.column()).mark) emit rowDoubleClicked(index.row());
    });
}

void DBGrid::SetDataSource(db::DataSource* source) {
    // Done while the model still holds the old source, because DataSource() asks the model.
    // Without it the old source would go on moving this grid, and setting the same source again
    // would connect everything twice.
    if (DataSource()) disconnect(DataSource(), nullptr, this, nullptr);
    model_->SetDataSource(source);
    if (source) {
        connect(source, &db::DataSource::rowChanged, this, [this] { FollowDataSet(); });
        connect(source, &db::DataSource::rowInserted, this, [this] { FollowDataSet(); });
        connect(source, &db::DataSource::rowRemoved, this, [this] { FollowDataSet(); });
    }
    FollowDataSet();
}

int DBGrid::AddColumn(const QString& fieldName, const QString& title, int width, Qt::Alignment alignment,
                      const QString& displayFormat) {
    // The widened width is what the column stores, so later fittings in ApplyWidths start from a
    // width that already holds the title.
    width = TitleWidth(horizontalHeader(), title, width);
    GridColumn c;
    c.fieldName = fieldName;
    c.title = title;
    c.width = width;
    c.alignment = alignment;
    c.displayFormat = displayFormat;
    const int at = model_->AddColumn(c);
    // The stored width stays as set and only the view's column gets the fitted one. With width 0
    // the view keeps its own default size.
    if (width > 0) setColumnWidth(at, FittedWidth(*this, at));
    // FollowDataSet does nothing while there are no columns, so the first column added is what
    // lets the grid take up the dataset's row.
    FollowDataSet();
    return at;
}

// Adds the frame on both sides and room for a vertical scroll bar to the visible columns that have
// a set width. With a frame of 1, a bar of 16 and columns of 80 and 120 the result is 2 + 16 + 200
// = 218. A count beyond the last column is cut to the number of columns.
int DBGrid::ColumnsWidth(int count) const {
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int i = 0; i < std::min(count, ColumnCount()); ++i)
        if (Column(i).width > 0 && !isColumnHidden(i)) width += columnWidth(i);
    return width;
}

// Measures once, with the widths of this moment; unlike KeepColumnsInView it leaves nothing behind
// for ApplyWidths to repeat.
void DBGrid::FitColumns() { setMinimumWidth(ColumnsWidth(ColumnCount())); }

void DBGrid::KeepColumnsInView(int count) {
    // Remembered so that ApplyWidths can set the minimum again after the values have changed the
    // widths.
    columnsInView_ = count;
    setMinimumWidth(ColumnsWidth(count));
}

int DBGrid::AddMarkColumn(const QString& fieldName, const QString& title, int width) {
    width = TitleWidth(horizontalHeader(), title, width);
    GridColumn c;
    c.fieldName = fieldName;
    c.title = title;
    c.width = width;
    c.mark = true;
    const int at = model_->AddColumn(c);
    if (width > 0) setColumnWidth(at, width);
    FollowDataSet();
    return at;
}

void DBGrid::ClearColumns() { model_->ClearColumns(); }

// Each fitting starts from the column's set width, not from its present one, so a column widened
// for earlier rows shrinks again when the new rows are shorter. The minimum width comes last
// because it adds up the widths just set.
void DBGrid::ApplyWidths() {
    for (int i = 0; i < ColumnCount(); ++i)
        if (Column(i).width > 0) setColumnWidth(i, FittedWidth(*this, i));
    if (columnsInView_ > 0) setMinimumWidth(ColumnsWidth(columnsInView_));
}

void DBGrid::SetMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
    // The selection model gives no promise of row order, and SelectRange relies on the first and
    // last entry being the lowest and highest row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QVariantList DBGrid::SelectedValues(const QString& fieldName) const {
    QVariantList out;
    for (int row : SelectedRows()) out << Value(row, fieldName);
    return out;
}

// Moves the grid to the dataset's row; OnCurrentChanged is the opposite direction. Both set
// syncing_ around their change and return at once when it is set, so a move made by one side does
// not come back as a new move from the other.
void DBGrid::FollowDataSet() {
    db::Dataset* ds = DataSet();
    if (syncing_) return;
    const int row = ds && ds->Active() ? ds->CurrentRow() : -1;
    // No active dataset, no current record, a row the model does not have or a grid without
    // columns: the current cell stays where it is.
    if (row < 0 || row >= model_->rowCount() || ColumnCount() == 0) return;
    // The column the user was in is kept, so a move of the dataset changes only the row.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = model_->index(row, column);
    if (currentIndex() == target) return;
    syncing_ = true;
    // In multi-select the dataset moving does not change what the user selected.
    const auto flags = MultiSelect() ? QItemSelectionModel::NoUpdate
                                     : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(target, flags);
    scrollTo(target);
    syncing_ = false;
}

void DBGrid::OnCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    if (syncing_ || !current.isValid()) return;
    db::Dataset* ds = DataSet();
    // The dataset is already there when only the column changed, so no scroll is asked of it.
    if (!ds || !ds->Active() || ds->CurrentRow() == current.row()) return;
    syncing_ = true;
    try {
        // Record numbers count from 1 and rows from 0: row 4 is record 5.
        ds->SetRecNo(current.row() + 1);
    } catch (const std::exception& e) {
        // Released before the signal goes out, so that a handler which moves the dataset is still
        // followed by the grid.
        syncing_ = false;
        emit dataError(QString::fromUtf8(e.what()));
        // Back to where the dataset stayed.
        const int row = ds->CurrentRow();
        if (row >= 0) {
            syncing_ = true;
            selectionModel()->setCurrentIndex(model_->index(row, current.column()),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            syncing_ = false;
        }
        return;
    }
    // It must be released before the next call, which would otherwise return without looking.
    syncing_ = false;
    FollowDataSet();  // a BeforeScroll may have moved it elsewhere
}

// Moves to the row, flips the field and posts, in one go. A grid or cell that cannot be marked
// gives a silent false; an exception from the dataset gives false and dataError.
bool DBGrid::ToggleMark(int row, int column) {
    db::Dataset* ds = DataSet();
    if (!ds || !ds->Active() || ds->ReadOnly() || column < 0 || column >= ColumnCount() || !Column(column).mark)
        return false;
    const int field = Column(column).fieldIndex;
    if (field < 0 || row < 0 || row >= model_->rowCount()) return false;
    bool marked = false;
    try {
        if (ds->CurrentRow() != row) ds->SetRecNo(row + 1);
        db::Field& f = ds->Fields(field);
        // The new state, worked out before the edit starts; it is both written to the field and
        // reported by markToggled.
        marked = !f.AsBoolean();
        if (!ds->InEditMode()) ds->Edit();
        f.SetValue(qint64(marked ? 1 : 0));
        ds->Post();
    } catch (const std::exception& e) {
        // A failed post would leave the row in edit mode with the flipped mark still in it.
        if (ds->InEditMode()) ds->Cancel();
        emit dataError(QString::fromUtf8(e.what()));
        return false;
    }
    // The row is asked from the dataset again after the post, not taken from the argument, so the
    // signal names the row where the dataset stands by then.
    emit markToggled(ds->CurrentRow(), marked);
    return true;
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    // Shift and the keypad do not count as modifiers, so capitals and keypad digits are typed
    // text; combinations with Ctrl or Alt go on to the table view.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = event->text();
    // This comes before the typed-text case because a space is printable and would otherwise go to
    // typeAhead.
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Space && currentIndex().isValid() &&
        Column(currentIndex().column()).mark) {
        ToggleMark(currentIndex().row(), currentIndex().column());
        event->accept();
        return;
    }
    // Enter, Escape and Tab carry control characters and arrow keys carry no text, so they fail
    // this test and keep their normal meaning.
    if (mods == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint()) {
        emit typeAhead(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->position().toPoint(), event->button(), event->modifiers());
    dragging_ = false;
    // The row is kept only for a left press; -1 keeps mouseMoveEvent from starting a drag.
    pressRow_ = event->button() == Qt::LeftButton ? RowAt(event->position().toPoint()) : -1;
    leftPress_ = event->button() == Qt::LeftButton;
    pressPos_ = event->position().toPoint();
    QTableView::mousePressEvent(event);
}

void DBGrid::mouseMoveEvent(QMouseEvent* event) {
    if (rowDrag_ && pressRow_ >= 0 && (event->buttons() & Qt::LeftButton) && model_->rowCount() > 0) {
        // Horizontal and vertical distance are added: with a drag distance of 10, 6 to the right
        // and 4 down is enough.
        if (!dragging_ && (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            viewport()->setCursor(Qt::DragMoveCursor);
        }
        // While dragging the selection stays as it was.
        if (dragging_) return;
    }
    QTableView::mouseMoveEvent(event);
}

void DBGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_) {
        dragging_ = false;
        leftPress_ = false;
        viewport()->unsetCursor();
        // The drag state is copied and cleared before DropRows, so that handlers of rowsDropped
        // find this grid no longer dragging. The table view does not see this release, and
        // cellReleased is not sent.
        const int sourceRow = pressRow_;
        pressRow_ = -1;
        int row = -1;
        if (DBGrid* target = DropTargetAt(viewport()->mapToGlobal(event->position().toPoint()), row))
            target->DropRows(this, row, sourceRow);
        return;
    }
    pressRow_ = -1;
    QTableView::mouseReleaseEvent(event);
    const Qt::KeyboardModifiers range = Qt::ShiftModifier | Qt::ControlModifier;
    // Runs after the table view handled the release, so it extends the selection as that left it.
    // Both keys must be held; Shift or Ctrl alone keeps its usual effect.
    if (MultiSelect() && (event->modifiers() & range) == range) SelectRange();
    // Test drivers release with no button named; the press tells which one it was.
    const bool left = leftPress_;
    leftPress_ = false;
    if (left) {
        const QPoint at = event->position().toPoint();
        const int row = RowAt(at);
        const int column = columnAt(at.x());
        if (row >= 0 && column >= 0 && row < model_->rowCount()) emit cellReleased(row, column);
    }
}

bool DBGrid::AcceptsDropFrom(const DBGrid* source) const {
    // A grid without an object name is refused even if the list holds an empty name.
    return source && !source->objectName().isEmpty() && dropSources_.contains(source->objectName()) &&
           source->window() == window();
}

DBGrid* DBGrid::DropTargetAt(const QPoint& globalPosition, int& row) const {
    row = -1;
    QList<DBGrid*> grids = window()->findChildren<DBGrid*>();
    // findChildren does not return the window itself, so a grid that is its own window is added by
    // hand.
    if (auto* self = qobject_cast<DBGrid*>(window())) grids << self;
    for (DBGrid* grid : grids) {
        // Hidden grids, such as those on another tab page, can cover the same screen area and must
        // not catch the drop.
        if (!grid->isVisible() || !grid->AcceptsDropFrom(this)) continue;
        const QPoint p = grid->viewport()->mapFromGlobal(globalPosition);
        if (!grid->viewport()->rect().contains(p)) continue;
        // Below the last row this is -1 and the grid is still returned; DropRows then refuses the
        // drop.
        row = grid->RowAt(p);
        return grid;
    }
    return nullptr;
}

bool DBGrid::DropRows(DBGrid* source, int targetRow, int sourceRow) {
    if (!AcceptsDropFrom(source) || targetRow < 0 || targetRow >= model_->rowCount()) return false;
    // The dragged row is added to what was selected, before the signal, so receivers find it in
    // the source's SelectedRows. A sourceRow outside the source's rows adds nothing, and the drop
    // goes on with the existing selection.
    if (sourceRow >= 0 && sourceRow < source->model()->rowCount() && source->selectionModel())
        source->selectionModel()->select(source->model()->index(sourceRow, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    emit rowsDropped(source, targetRow);
    return true;
}

void DBGrid::SelectRange() {
    const QList<int> rows = SelectedRows();
    if (rows.size() < 2 || !selectionModel()) return;
    // With rows 2, 5 and 9 selected, rows 2 to 9 become selected.
    selectionModel()->select(QItemSelection(model()->index(rows.front(), 0), model()->index(rows.back(), model()->columnCount() - 1)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DBGrid::keyboardSearch(const QString&) {
    // Typed text goes to typeAhead (the search bar), not to Qt's item search.
}


// --- files dropped from the desktop --------------------------------------------------------------

void DBGrid::SetFileDrop(bool on) {
    fileDrop_ = on;
    viewport()->setAcceptDrops(on);
}

const QString DBGrid::kNoLocalFiles =
    QStringLiteral("Alleen bestanden van deze computer kunnen hier worden neergezet.");

namespace {

// Copy, unless the source offers only a link (some file managers).
bool TakeFiles(QDropEvent* event) {
    if (!event->mimeData() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return false;
    }
    const Qt::DropActions actions = event->possibleActions();
    // Copy and link together give copy, link without copy gives link. Move is never chosen, so the
    // source is not told that its files were moved away.
    event->setDropAction((actions & Qt::LinkAction) && !(actions & Qt::CopyAction) ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
    return true;
}

}  // namespace

void DBGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (!fileDrop_) return QTableView::dragEnterEvent(event);
    // The answer is recorded in the event itself, so the result is not needed here.
    TakeFiles(event);
}

void DBGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (!fileDrop_) return QTableView::dragMoveEvent(event);
    TakeFiles(event);
}

void DBGrid::dropEvent(QDropEvent* event) {
    if (!fileDrop_) return QTableView::dropEvent(event);
    if (!TakeFiles(event)) return;
    QStringList files;
    // In a mixed drop the local files are kept and the other addresses skipped: two files and one
    // web address give two paths.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) {
        // Web addresses and the like are no files to store: the user hears why nothing happened.
        ShowMessage(MessageKind::Warning, kNoLocalFiles, QStringLiteral("orvat"), {mrOk}, mrOk);
        return;
    }
    emit filesDropped(files);
}

}  // namespace ui
