// Planner: a day-column time grid (week, work week or day) with items that the user selects, moves
// and stretches with the mouse. Items are painted and hit-tested from the item list; there is no
// child widget per item, so a week with hundreds of items stays smooth.
//
// One column per day from a start date, a title row, the "Tijd" corner with the caller's day
// captions, an hours side bar with a current-time marker (SetCurrentTime fixes the clock for
// tests), rows of 1, 5, 10, 15 or 30 minutes and ScrollToRow. A PlannerItem has tag and number,
// day, start and end in minutes clipped to 0..1440, caption, text, hint, colours, red font and
// selectable; overlapping items of a day share it in lanes, laid out lazily after a change.
//
// A press on an item selects it and arms a move or, within 4 pixels of an edge, a resize; the drag
// goes by whole rows of the zoom (ItemDragging lets the caller set the live caption), scrolls the
// grid when held at its edge, and on release the item lies at its new place when ItemDropped is
// sent, where the caller may call RejectDrop (a slot that reloads the items is not undone). Signals
// also tell cell selection (day and minute of the first cell), the item under the mouse, context
// menus of an empty cell and of an item, double-clicks, and Ctrl with "+"/"-" of the main keyboard
// on release (ZoomKey: what it does is the caller's). Read-only mode refuses selection and
// dragging; the menu, double-click and zoom signals still come.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QTimer;

namespace ui {

// Times of day are whole minutes from midnight: 0 is 00:00, 1440 the midnight that ends the day.
constexpr int kMinutesPerDay = 1440;

struct PlannerItem {
    // Identity, for the caller: e.g. the kind of row and its key.
    int Tag = 0;
    qint64 Number = 0;
    int Day = 0;    // column from the start date, 0 ..
    int Start = 0;  // minutes; an item never runs past its day's midnight
    int End = 0;
    QString Caption;  // the strip at the top
    QString Text;     // lines separated by "\r", "\n" or "\r\n"
    QString Hint;     // the tooltip
    QColor BorderColor = QColor(17, 114, 183);
    QColor CaptionColor = QColor(17, 114, 183);
    QColor TrackColor = QColor(17, 114, 183);
    QColor SelectedTrackColor;  // invalid: a darker TrackColor
    QColor Color;               // the body; invalid: white
    bool RedFont = false;
    bool Selectable = true;
};

enum class PlannerView { Week, WorkWeek, Day };

enum class PlannerDrag { None, Move, ResizeTop, ResizeBottom };

class Planner : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Minutes per row the zoom offers, finest first.
    static const QList<int>& Units();

    explicit Planner(QWidget* parent = nullptr);
    ~Planner() override;

    // Columns: 7, 5 or 1 days from the start date. The captions are the caller's; they stay
    // with their column index until cleared.
    void SetView(PlannerView view);
    PlannerView View() const { return view_; }
    int DayCount() const;
    void SetStartDate(const QDate& date);
    QDate StartDate() const { return start_; }
    void SetDayCaption(int day, const QString& caption);
    QString DayCaption(int day) const;
    void ClearDayCaptions();
    void SetTitle(const QString& title);
    QString Title() const { return title_; }

    // Zoom: minutes per row, one of Units(). The first shown time stays in view.
    void SetUnit(int minutes);
    int Unit() const { return unit_; }
    int RowCount() const { return kMinutesPerDay / unit_; }
    void SetRowHeight(int pixels);
    int RowHeight() const { return rowHeight_; }
    void ScrollToRow(int row);
    int FirstVisibleRow() const;
    // The working part of the day, drawn lighter than the rest.
    void SetActiveHours(int startMinute, int endMinute);

    // The clock of the current-time marker; an invalid time follows the system clock.
    void SetCurrentTime(const QDateTime& now);
    QDateTime CurrentTime() const;

    // Read-only: the user can neither select cells or items nor move or stretch items. The
    // signals for menus, double-clicks, hovering and zoom keys still come; what they do is the
    // caller's.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }

    // Items, by index in the order added. Times are clipped to 0 .. 1440 and the end never lies
    // before the start.
    int AddItem(const PlannerItem& item);
    void SetItems(const QList<PlannerItem>& items);
    void ClearItems();
    int ItemCount() const { return int(items_.size()); }
    const PlannerItem& Item(int index) const { return items_[index]; }
    void UpdateItem(int index, const PlannerItem& item);
    // Puts an item at a day and times (e.g. back where it was after a refused drop).
    void SetItemPlace(int index, int day, int start, int end);
    int FindItem(int tag, qint64 number) const;  // -1 when absent

    // Selection of one item (-1 for none) and of a run of cells in one day.
    void SelectItem(int index);
    int SelectedItem() const { return selectedItem_; }
    bool HasCellSelection() const { return selDay_ >= 0; }
    int SelectedDay() const { return selDay_; }         // -1 without cell selection
    int SelectionStart() const;                         // minutes of the first selected cell
    int SelectionEnd() const;                           // minutes at the end of the last one
    void SelectCells(int day, int firstRow, int lastRow);
    void ClearCellSelection();

    // Geometry in viewport coordinates, for hit-testing and for tests that click.
    int DayAt(int x) const;   // -1 outside the columns
    int RowAt(int y) const;   // -1 outside the rows
    int MinuteAt(int y) const;
    QRect CellRect(int day, int row) const;
    QRect ItemRect(int index) const;  // empty when its day is not shown
    int ItemAt(const QPoint& pos) const;  // the topmost item under a viewport point, -1 for none
    PlannerDrag DragKindAt(const QPoint& pos) const;  // what a press there would drag
    int HeaderHeight() const;
    int SideBarWidth() const;

    // While dragging: which item, what kind of drag and where it would land.
    PlannerDrag Dragging() const { return drag_; }
    int DragDay() const { return dragDay_; }
    int DragStart() const { return dragStart_; }
    int DragEnd() const { return dragEnd_; }
    // The caption shown on the dragged item; set it from ItemDragging. Defaults to "hh:mm - hh:mm".
    void SetDragCaption(const QString& caption);
    QString DragCaption() const { return dragCaption_; }
    // Called from ItemDropped: the item goes back to where it was before the drag.
    void RejectDrop();

    static QString TimeText(int minutes);  // "hh:mm", 1440 as "24:00"

signals:
    void CellsSelected(int day, int startMinute);
    void ItemSelected(int index);  // -1 when the selection went
    void ItemUnderMouse(int index);  // -1 when the mouse left the items
    void CellContextMenu(int day, int minute, const QPoint& globalPos);
    void ItemContextMenu(int index, const QPoint& globalPos);
    void CellDoubleClicked(int day, int minute);
    void ItemDoubleClicked(int index);
    // Ctrl with "+" (step +1) or "-" (step -1) of the main keyboard, on release.
    void ZoomKey(int step);
    // A drag moved to a new place: day, start and end as they would be dropped.
    void ItemDragging(int index, int day, int start, int end);
    // The item now lies at its new place; a slot may call RejectDrop() to put it back.
    void ItemDropped(int index, int day, int start, int end, ui::PlannerDrag kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Placed {
        int top = 0, bottom = 0;  // content pixels
        int lane = 0, lanes = 1;
    };

    void Relayout() const;
    void EnsureLayout() const;
    void UpdateScrollRange();
    void UpdateChildGeometry();
    int ColumnLeft(int day) const;
    int ColumnWidth(int day) const;
    int MinuteY(int minute) const;  // content pixels
    int ScrollY() const;
    QRect ContentItemRect(int index) const;
    QRect DragRect() const;
    void SetHover(int index);
    void UpdateDrag(const QPoint& pos);
    void EndDrag(bool drop);
    void ExtendCellSelection(const QPoint& pos);
    void UpdateAutoScroll(const QPoint& pos);
    void AutoScrollStep();
    void PaintHeader(class QPainter& p, const QRect& rect) const;
    void PaintSideBar(class QPainter& p, const QRect& rect) const;
    void PaintItem(class QPainter& p, const PlannerItem& item, const QRect& r, bool selected,
                   const QString& caption) const;

    PlannerView view_ = PlannerView::Week;
    QDate start_;
    QStringList captions_;
    QString title_;
    int unit_ = 30;
    int rowHeight_ = 20;
    int activeStart_ = 8 * 60, activeEnd_ = 18 * 60;
    QDateTime now_;
    bool readOnly_ = false;

    QList<PlannerItem> items_;
    mutable QList<Placed> placed_;
    mutable bool layoutDirty_ = true;

    int selectedItem_ = -1;
    int selDay_ = -1, selAnchorRow_ = -1, selFirstRow_ = -1, selLastRow_ = -1;
    bool selecting_ = false;
    int hover_ = -1;

    // A press on an item arms a drag; it starts once the mouse moved far enough.
    PlannerDrag armed_ = PlannerDrag::None;
    PlannerDrag drag_ = PlannerDrag::None;
    int dragItem_ = -1;
    QPoint pressPos_;  // content coordinates
    int pressDay_ = -1;
    int dragDay_ = -1, dragStart_ = 0, dragEnd_ = 0;
    int origDay_ = -1, origStart_ = 0, origEnd_ = 0;
    QString dragCaption_;
    bool dropRejected_ = false;
    bool dropping_ = false;
    int generation_ = 0;  // counts ClearItems, so a slot that reloaded is noticed

    QWidget* header_ = nullptr;
    QWidget* sideBar_ = nullptr;
    QTimer* clock_ = nullptr;
    QTimer* autoScroll_ = nullptr;
    int autoScrollStep_ = 0;
    QPoint lastPos_;
};

}  // namespace ui
