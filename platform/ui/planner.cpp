// Planner: a day-column time grid with items, painted and hit-tested from the item list.
#include "platform/ui/planner.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace ui {

namespace {

// Draws a grid of one, five or seven day columns, lays the items out in it and turns mouse and key
// input into selections, drags and signals. Times are minutes of the day; MinuteY and ColumnLeft
// map them to content pixels, and the scroll position is subtracted to get viewport pixels.
// Changes to items or scale mark the layout dirty, and Relayout recomputes the lanes when painting
// or hit-testing next needs them. A press arms a drag, moving far enough starts it, and EndDrag
// commits or cancels it. Slots may replace the items during a signal, which UpdateDrag and EndDrag
// detect through generation_.
constexpr int kTitleHeight = 24;
constexpr int kCaptionHeight = 22;
constexpr int kSideBarWidth = 58;
constexpr int kColumnGap = 8;      // free room at the right of each day, to reach its cells
constexpr int kMinItemHeight = 6;  // a short item stays visible and can be hit
constexpr int kEdge = 4;           // the grip at an item's top and bottom edge
constexpr int kTrackWidth = 5;
constexpr int kAutoScrollZone = 12;  // pixels at the top and bottom of the grid

const QColor kActive(255, 255, 255);
const QColor kInactive(244, 241, 230);
const QColor kSelection(190, 215, 245);
const QColor kRowLine(226, 226, 226);
const QColor kHourLine(190, 190, 190);
const QColor kColumnLine(160, 160, 160);
const QColor kHeaderFill(236, 236, 236);
const QColor kTitleFill(62, 90, 128);
const QColor kNowMarker(220, 30, 30);

// Integer division truncates towards zero, so negative values need rounding by hand; b must be
// positive. FloorDiv(-7, 5) is -((7 + 4) / 5) = -2, where -7 / 5 would be -1, and CeilDiv(7, 5) is
// 2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

QColor TextOn(const QColor& fill) { return fill.lightness() < 150 ? Qt::white : Qt::black; }

QStringList Lines(const QString& text) {
    QString t = text;
    // Windows line ends go first; otherwise the next step would turn each into two line breaks and
    // add empty lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

PlannerItem Clipped(PlannerItem item) {
    // Start is clamped first because it is the lower bound for End, so End is never before Start
    // and std::clamp gets a valid range. Day is left alone: an item on a day outside the view is
    // kept but not painted.
    item.Start = std::clamp(item.Start, 0, kMinutesPerDay);
    item.End = std::clamp(item.End, item.Start, kMinutesPerDay);
    return item;
}

}  // namespace

// The header (title row, "Tijd" corner, day captions) and the hours side bar: each paints
// through the planner, which knows the columns, the rows and the scroll position.
class PlannerPane : public QWidget {
public:
    using Paint = void (Planner::*)(QPainter&, const QRect&) const;
    PlannerPane(Planner* planner, Paint paint) : QWidget(planner), planner_(planner), paint_(paint) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        (planner_->*paint_)(p, e->rect());
    }

private:
    Planner* planner_;
    Paint paint_;
};

const QList<int>& Planner::Units() {
    // Each value divides 60, so an hour line always falls on a row border and a day is a whole
    // number of rows.
    static const QList<int> units = {1, 5, 10, 15, 30};
    return units;
}

Planner::Planner(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("Planner"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, move events come only while a button is down, and the hover signal and
    // cursor shapes would not work.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The margins leave free strips at the left and top, into which UpdateChildGeometry places the
    // side bar and the header.
    setViewportMargins(kSideBarWidth, HeaderHeight(), 0, 0);
    header_ = new PlannerPane(this, &Planner::PaintHeader);
    sideBar_ = new PlannerPane(this, &Planner::PaintSideBar);
    captions_.resize(7);
    clock_ = new QTimer(this);
    clock_->setInterval(30 * 1000);
    // Repaints twice a minute so that the current-time marks keep moving without any input.
    connect(clock_, &QTimer::timeout, this, [this] {
        sideBar_->update();
        viewport()->update();
    });
    clock_->start();
    autoScroll_ = new QTimer(this);
    autoScroll_->setInterval(40);
    connect(autoScroll_, &QTimer::timeout, this, &Planner::AutoScrollStep);
    UpdateScrollRange();
}

Planner::~Planner() = default;

QString Planner::TimeText(int minutes) {
    // 24:00 is a valid result for the end of the day; 545 minutes give 09:05, and values outside
    // the day are clamped.
    minutes = std::clamp(minutes, 0, kMinutesPerDay);
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// --- columns, rows and the clock ---

int Planner::DayCount() const {
    switch (view_) {
    case PlannerView::Week: return 7;
    case PlannerView::WorkWeek: return 5;
    case PlannerView::Day: return 1;
    }
    return 7;
}

void Planner::SetView(PlannerView view) {
    if (view_ == view) return;
    // The drag holds a day and column positions of the old view, so it is cancelled before the
    // column count changes.
    EndDrag(false);
    view_ = view;
    // Selections on days that are no longer shown are dropped. The lanes stay valid, as they do
    // not depend on the view and column positions are computed on use.
    if (selDay_ >= DayCount()) ClearCellSelection();
    if (selectedItem_ >= 0 && items_[selectedItem_].Day >= DayCount()) SelectItem(-1);
    header_->update();
    viewport()->update();
}

void Planner::SetStartDate(const QDate& date) {
    start_ = date;
    header_->update();
    viewport()->update();
}

void Planner::SetDayCaption(int day, const QString& caption) {
    if (day < 0 || day >= captions_.size()) return;
    captions_[day] = caption;
    header_->update();
}

QString Planner::DayCaption(int day) const { return day >= 0 && day < captions_.size() ? captions_[day] : QString(); }

void Planner::ClearDayCaptions() {
    for (QString& c : captions_) c.clear();
    header_->update();
}

void Planner::SetTitle(const QString& title) {
    title_ = title;
    header_->update();
}

void Planner::SetUnit(int minutes) {
    if (!Units().contains(minutes) || minutes == unit_) return;
    EndDrag(false);
    // Taken with the old unit: at 15 minutes and 20 pixels a row, a scroll position of 600 is
    // minute 450. At 30 minutes a row that becomes 450 / 30 * 20 = 300, so 07:30 stays at the top.
    const int firstMinute = ScrollY() * unit_ / rowHeight_;
    int selStart = -1, selEnd = -1;
    // The selection is stored in rows, whose meaning changes with the unit, so it is carried over
    // in minutes.
    if (selDay_ >= 0) {
        selStart = SelectionStart();
        selEnd = SelectionEnd();
    }
    unit_ = minutes;
    layoutDirty_ = true;
    // The new range must be set first, since the scroll bar clamps a value to its current range.
    UpdateScrollRange();
    verticalScrollBar()->setValue(firstMinute / unit_ * rowHeight_);
    if (selDay_ >= 0) {
        selFirstRow_ = selStart / unit_;
        // The end is exclusive, hence the minus one. Going to 30 minutes, 09:15 to 09:30 gives
        // first row 555 / 30 = 18 and last row 569 / 30 = 18, so the selection widens to 09:00 to
        // 09:30.
        selLastRow_ = std::max(selFirstRow_, (selEnd - 1) / unit_);
        selAnchorRow_ = selFirstRow_;
    }
    sideBar_->update();
    viewport()->update();
}

void Planner::SetRowHeight(int pixels) {
    if (pixels < 4 || pixels == rowHeight_) return;
    // Read before the height changes, because the same scroll position would mean another row
    // afterwards.
    const int row = FirstVisibleRow();
    rowHeight_ = pixels;
    layoutDirty_ = true;
    UpdateScrollRange();
    ScrollToRow(row);
    sideBar_->update();
    viewport()->update();
}

void Planner::ScrollToRow(int row) { verticalScrollBar()->setValue(std::clamp(row, 0, RowCount() - 1) * rowHeight_); }

int Planner::FirstVisibleRow() const { return ScrollY() / rowHeight_; }

void Planner::SetActiveHours(int startMinute, int endMinute) {
    activeStart_ = std::clamp(startMinute, 0, kMinutesPerDay);
    activeEnd_ = std::clamp(endMinute, activeStart_, kMinutesPerDay);
    viewport()->update();
}

void Planner::SetCurrentTime(const QDateTime& now) {
    now_ = now;
    sideBar_->update();
    header_->update();
    viewport()->update();
}

// A time given to SetCurrentTime stays fixed until it is replaced; an invalid one brings back the
// system clock.
QDateTime Planner::CurrentTime() const { return now_.isValid() ? now_ : QDateTime::currentDateTime(); }

void Planner::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly) return;
    EndDrag(false);
    selecting_ = false;
    if (readOnly) {
        ClearCellSelection();
        SelectItem(-1);
    }
    readOnly_ = readOnly;
    viewport()->unsetCursor();
}

// --- items ---

int Planner::AddItem(const PlannerItem& item) {
    items_ << Clipped(item);
    layoutDirty_ = true;
    viewport()->update();
    return int(items_.size()) - 1;
}

void Planner::SetItems(const QList<PlannerItem>& items) {
    ClearItems();
    items_.reserve(items.size());
    for (const PlannerItem& i : items) items_ << Clipped(i);
    layoutDirty_ = true;
    viewport()->update();
}

void Planner::ClearItems() {
    // The drag ends while its item still exists, and the selection is dropped before the list is
    // emptied, so slots for ItemSelected still see the old items.
    EndDrag(false);
    armed_ = PlannerDrag::None;
    SelectItem(-1);
    items_.clear();
    // Lets code that emitted a signal notice on return that its item indexes no longer mean the
    // same.
    ++generation_;
    layoutDirty_ = true;
    SetHover(-1);
    viewport()->update();
}

void Planner::UpdateItem(int index, const PlannerItem& item) {
    if (index < 0 || index >= items_.size()) return;
    items_[index] = Clipped(item);
    layoutDirty_ = true;
    if (index == selectedItem_ && (!items_[index].Selectable || items_[index].Day >= DayCount())) SelectItem(-1);
    viewport()->update();
}

void Planner::SetItemPlace(int index, int day, int start, int end) {
    if (index < 0 || index >= items_.size()) return;
    PlannerItem item = items_[index];
    item.Day = day;
    item.Start = start;
    item.End = end;
    UpdateItem(index, item);
}

int Planner::FindItem(int tag, qint64 number) const {
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].Tag == tag && items_[i].Number == number) return i;
    return -1;
}

// --- selection ---

void Planner::SelectItem(int index) {
    // A negative index clears the selection and is accepted even when read-only. Asking for an
    // item that cannot be selected leaves the current selection as it is.
    if (index >= 0 && (index >= items_.size() || readOnly_ || !items_[index].Selectable)) return;
    if (index == selectedItem_) return;
    selectedItem_ = index;
    viewport()->update();
    emit ItemSelected(index);
}

int Planner::SelectionStart() const { return selDay_ < 0 ? -1 : selFirstRow_ * unit_; }

// The end is exclusive: the single row 36 at 15 minutes runs from 540 to 555.
int Planner::SelectionEnd() const { return selDay_ < 0 ? -1 : (selLastRow_ + 1) * unit_; }

void Planner::SelectCells(int day, int firstRow, int lastRow) {
    if (readOnly_ || day < 0 || day >= DayCount()) return;
    firstRow = std::clamp(firstRow, 0, RowCount() - 1);
    lastRow = std::clamp(lastRow, firstRow, RowCount() - 1);
    const bool changed = day != selDay_ || firstRow != selFirstRow_ || lastRow != selLastRow_;
    selDay_ = day;
    // Reset even when the range is the same, because an earlier upward drag can have left the
    // anchor on the last row.
    selAnchorRow_ = firstRow;
    selFirstRow_ = firstRow;
    selLastRow_ = lastRow;
    if (!changed) return;
    viewport()->update();
    emit CellsSelected(day, SelectionStart());
}

void Planner::ClearCellSelection() {
    if (selDay_ < 0) return;
    selDay_ = selAnchorRow_ = selFirstRow_ = selLastRow_ = -1;
    viewport()->update();
}

void Planner::ExtendCellSelection(const QPoint& pos) {
    // The position may lie outside the viewport during auto-scroll, so it is clamped to the day's
    // content. The range spans the anchor and the mouse row: anchor 10 and row 7 give 7 to 10. The
    // day stays that of the press.
    const int y = std::clamp(pos.y() + ScrollY(), 0, MinuteY(kMinutesPerDay) - 1);
    const int row = std::clamp(y / rowHeight_, 0, RowCount() - 1);
    const int first = std::min(selAnchorRow_, row), last = std::max(selAnchorRow_, row);
    if (first == selFirstRow_ && last == selLastRow_) return;
    const bool firstMoved = first != selFirstRow_;
    selFirstRow_ = first;
    selLastRow_ = last;
    viewport()->update();
    // The signal carries only the day and the start, so growing at the bottom is silent.
    if (firstMoved) emit CellsSelected(selDay_, SelectionStart());
}

// --- geometry ---

int Planner::HeaderHeight() const { return kTitleHeight + kCaptionHeight; }

int Planner::SideBarWidth() const { return kSideBarWidth; }

int Planner::ScrollY() const { return verticalScrollBar()->value(); }

// Multiplying before dividing keeps times inside a row apart: minute 50 at 15 minutes and 20
// pixels a row is 1000 / 15 = 66.
int Planner::MinuteY(int minute) const { return minute * rowHeight_ / unit_; }

// Spreads the rounding over the columns, so the last one ends exactly at the viewport's edge: 7
// days in 500 pixels start at 0, 71, 142, 214 and so on.
int Planner::ColumnLeft(int day) const { return day * viewport()->width() / DayCount(); }

int Planner::ColumnWidth(int day) const { return ColumnLeft(day + 1) - ColumnLeft(day); }

int Planner::DayAt(int x) const {
    if (x < 0 || x >= viewport()->width()) return -1;
    const int day = x * DayCount() / std::max(1, viewport()->width());
    // Integer column edges: step to the column that really holds x.
    if (day > 0 && x < ColumnLeft(day)) return day - 1;
    // With 500 pixels and 7 days, x = 71 gives 497 / 500 = 0, though column 1 starts at 71.
    if (day + 1 < DayCount() && x >= ColumnLeft(day + 1)) return day + 1;
    return day;
}

int Planner::RowAt(int y) const {
    const int content = y + ScrollY();
    if (y < 0 || y >= viewport()->height() || content >= MinuteY(kMinutesPerDay)) return -1;
    return content / rowHeight_;
}

int Planner::MinuteAt(int y) const {
    const int row = RowAt(y);
    return row < 0 ? -1 : row * unit_;
}

QRect Planner::CellRect(int day, int row) const {
    if (day < 0 || day >= DayCount() || row < 0 || row >= RowCount()) return {};
    return QRect(ColumnLeft(day), row * rowHeight_ - ScrollY(), ColumnWidth(day), rowHeight_);
}

void Planner::EnsureLayout() const {
    // Adding many items only sets the flag, so the sorting is done once, at the next paint or hit
    // test.
    if (layoutDirty_) Relayout();
}

// Items of one day that overlap on screen share the day's width in lanes: each takes the first
// lane free at its top, and every item of a run of overlapping items gets the run's lane count.
void Planner::Relayout() const {
    layoutDirty_ = false;
    const int n = int(items_.size());
    placed_.resize(n);
    const int bottomLimit = MinuteY(kMinutesPerDay);
    for (int i = 0; i < n; ++i) {
        Placed& pl = placed_[i];
        pl.top = MinuteY(items_[i].Start);
        pl.bottom = std::max(MinuteY(items_[i].End), pl.top + kMinItemHeight);
        // Near midnight an item grown to the minimum height is moved up instead. At 20 pixels per
        // 15 minutes, 23:58 to 24:00 starts at 1917 and would end at 1923, past the limit of 1920,
        // so it becomes 1914 to 1920.
        if (pl.bottom > bottomLimit) {
            pl.bottom = bottomLimit;
            pl.top = std::min(pl.top, bottomLimit - kMinItemHeight);
        }
        pl.lane = 0;
        pl.lanes = 1;
    }
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Lanes are given out from top to bottom, so the order matters: of items that start together
    // the longer is placed first, and the index settles ties so that the layout is the same each
    // time.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (items_[a].Day != items_[b].Day) return items_[a].Day < items_[b].Day;
        if (placed_[a].top != placed_[b].top) return placed_[a].top < placed_[b].top;
        if (placed_[a].bottom != placed_[b].bottom) return placed_[a].bottom > placed_[b].bottom;
        return a < b;
    });
    QList<int> laneEnds;
    int runBegin = 0, runBottom = 0, runDay = 0;
    auto closeRun = [&](int runEnd) {
        // The lane count of a run is known only at its end, so it is written back to all its items
        // here.
        for (int k = runBegin; k < runEnd; ++k) placed_[order[k]].lanes = int(laneEnds.size());
        laneEnds.clear();
    };
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        Placed& pl = placed_[i];
        // A run goes on while an item starts above the lowest bottom so far, even if it does not
        // overlap every item in the run. Bottoms are exclusive, so items that just touch do not
        // count as overlapping.
        if (k == runBegin || items_[i].Day != runDay || pl.top >= runBottom) {
            if (k != runBegin) closeRun(k);
            runBegin = k;
            runDay = items_[i].Day;
            runBottom = pl.bottom;
        }
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > pl.top) ++lane;
        // For items at 0-60, 30-90 and 60-120 pixels, the first takes lane 0, the second lane 1
        // and the third lane 0 again, which is free from 60. All three get a lane count of 2.
        if (lane == laneEnds.size()) laneEnds << pl.bottom;
        else laneEnds[lane] = pl.bottom;
        pl.lane = lane;
        runBottom = std::max(runBottom, pl.bottom);
    }
    // The loop closes a run only when the next one begins, so the last is closed here.
    closeRun(n);
}

QRect Planner::ContentItemRect(int index) const {
    EnsureLayout();
    const PlannerItem& item = items_[index];
    if (item.Day < 0 || item.Day >= DayCount()) return {};
    const Placed& pl = placed_[index];
    // The column line takes the first pixel. For a column 100 wide at 0, w is 91 and two lanes run
    // from 1 to 46 and from 46 to 92; one pixel of each is left as a gap.
    const int x0 = ColumnLeft(item.Day) + 1;
    const int w = std::max(kMinItemHeight, ColumnWidth(item.Day) - kColumnGap - 1);
    const int left = x0 + w * pl.lane / pl.lanes;
    const int right = x0 + w * (pl.lane + 1) / pl.lanes;
    return QRect(left, pl.top, std::max(2, right - left - 1), pl.bottom - pl.top);
}

QRect Planner::ItemRect(int index) const {
    if (index < 0 || index >= items_.size()) return {};
    return ContentItemRect(index).translated(0, -ScrollY());
}

int Planner::ItemAt(const QPoint& pos) const {
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= viewport()->width() || pos.y() >= viewport()->height()) return -1;
    EnsureLayout();
    const int day = DayAt(pos.x());
    const QPoint c(pos.x(), pos.y() + ScrollY());
    // The last added is painted last, so it is on top.
    for (int i = int(items_.size()) - 1; i >= 0; --i) {
        if (items_[i].Day != day) continue;
        const Placed& pl = placed_[i];
        if (c.y() < pl.top || c.y() >= pl.bottom) continue;
        if (ContentItemRect(i).contains(c)) return i;
    }
    return -1;
}

PlannerDrag Planner::DragKindAt(const QPoint& pos) const {
    if (readOnly_) return PlannerDrag::None;
    const int i = ItemAt(pos);
    if (i < 0 || !items_[i].Selectable) return PlannerDrag::None;
    const QRect r = ItemRect(i);
    // Each grip takes 4 pixels and leaves at least as much between them for moving; an item under
    // 12 pixels can only be moved.
    if (r.height() >= 3 * kEdge) {
        if (pos.y() < r.top() + kEdge) return PlannerDrag::ResizeTop;
        if (pos.y() > r.bottom() - kEdge) return PlannerDrag::ResizeBottom;
    }
    return PlannerDrag::Move;
}

void Planner::UpdateScrollRange() {
    const int content = MinuteY(kMinutesPerDay);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(rowHeight_);
}

void Planner::UpdateChildGeometry() {
    const QRect c = contentsRect();
    const QRect v = viewport()->geometry();
    // The header spans the side bar and the viewport but not the scroll bar, so its captions line
    // up with the columns below. QRect::right is the last pixel inside, hence the plus one.
    header_->setGeometry(c.left(), c.top(), v.right() - c.left() + 1, HeaderHeight());
    sideBar_->setGeometry(c.left(), v.top(), kSideBarWidth, v.height());
}

void Planner::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    UpdateChildGeometry();
}

void Planner::scrollContentsBy(int, int) {
    sideBar_->update();
    viewport()->update();
}

// --- dragging ---

QRect Planner::DragRect() const {
    // The item keeps the lane of its original place while it is dragged; lanes are worked out
    // again after the drop. This works only once UpdateDrag has set dragDay_.
    const Placed& pl = placed_[dragItem_];
    const int x0 = ColumnLeft(dragDay_) + 1;
    const int w = std::max(kMinItemHeight, ColumnWidth(dragDay_) - kColumnGap - 1);
    const int left = x0 + w * pl.lane / pl.lanes;
    const int right = x0 + w * (pl.lane + 1) / pl.lanes;
    const int top = MinuteY(dragStart_);
    const int bottom = std::max(MinuteY(dragEnd_), top + kMinItemHeight);
    return QRect(left, top, std::max(2, right - left - 1), bottom - top);
}

// A move shifts start and end by whole rows, a resize one edge; the new day follows the column
// under the mouse. Nothing runs past midnight or before 00:00, and an item keeps some length.
void Planner::UpdateDrag(const QPoint& pos) {
    // Both positions are in content pixels, so scrolling during the drag counts as movement. The
    // shift rounds to the nearest row: at 20 pixels a row, 9 gives 0, 10 gives 1 and -10 gives -1.
    const int dy = pos.y() + ScrollY() - pressPos_.y();
    int shift = dy >= 0 ? (dy + rowHeight_ / 2) / rowHeight_ : -((-dy + rowHeight_ / 2) / rowHeight_);
    int day = origDay_, start = origStart_, end = origEnd_;
    switch (drag_) {
    case PlannerDrag::Move: {
        const int column = DayAt(std::clamp(pos.x(), 0, viewport()->width() - 1));
        day = std::clamp(origDay_ + column - pressDay_, 0, DayCount() - 1);
        // At 15 minutes a row, a start of 09:10 (550) allows -36 to 59 rows, that is 00:10 to
        // 23:55. The start stays before midnight and the end is cut off there, so an item moved to
        // the bottom gets shorter.
        shift = std::clamp(shift, -(origStart_ / unit_), (kMinutesPerDay - 1 - origStart_) / unit_);
        start = origStart_ + shift * unit_;
        end = std::min(origEnd_ + shift * unit_, kMinutesPerDay);
        break;
    }
    case PlannerDrag::ResizeBottom: {
        // For 09:00 to 09:50 at 15 minutes a row, FloorDiv(-50, 15) + 1 = -3 rows, which leaves 5
        // minutes. An item of zero length would give 1, so std::min holds it at 0.
        const int least = std::min(0, FloorDiv(origStart_ - origEnd_, unit_) + 1);
        shift = std::clamp(shift, least, CeilDiv(kMinutesPerDay - origEnd_, unit_));
        end = std::min(origEnd_ + shift * unit_, kMinutesPerDay);
        break;
    }
    case PlannerDrag::ResizeTop: {
        const int most = std::max(0, CeilDiv(origEnd_ - origStart_, unit_) - 1);
        // Rounding up lets a start off the row grid still reach 00:00: 550 at 15 minutes allows
        // -37 rows, giving -5, which is raised to 0.
        shift = std::clamp(shift, -CeilDiv(origStart_, unit_), most);
        start = std::max(origStart_ + shift * unit_, 0);
        break;
    }
    case PlannerDrag::None: return;
    }
    if (day == dragDay_ && start == dragStart_ && end == dragEnd_) return;
    // On the first step there is no earlier drag rectangle, as dragDay_ is still -1, so the item's
    // own place is repainted.
    const QRect before = dragDay_ < 0 ? ContentItemRect(dragItem_) : DragRect();
    dragDay_ = day;
    dragStart_ = start;
    dragEnd_ = end;
    // Set before the signal, so a slot can replace it through SetDragCaption.
    dragCaption_ = TimeText(start) + QStringLiteral(" - ") + TimeText(end);
    const int generation = generation_;
    emit ItemDragging(dragItem_, day, start, end);
    // A slot that reloaded the items has ended the drag and reset dragItem_, which the calls below
    // would use as an index.
    if (generation != generation_) return;
    // Only where the item was and is now: a drag step does not repaint the week.
    viewport()->update(before.united(ContentItemRect(dragItem_)).translated(0, -ScrollY()).adjusted(-2, -2, 2, 2));
    viewport()->update(DragRect().translated(0, -ScrollY()).adjusted(-2, -2, 2, 2));
}

// While dragging or selecting with the mouse above or below the grid, the grid scrolls a row at a
// time and the drag follows, so an item can be taken to any hour at any zoom.
void Planner::UpdateAutoScroll(const QPoint& pos) {
    // Remembered for AutoScrollStep, as the mouse may be still and send no more events while the
    // grid scrolls.
    lastPos_ = pos;
    const bool active = drag_ != PlannerDrag::None || selecting_;
    const int h = viewport()->height();
    autoScrollStep_ = !active ? 0 : pos.y() < kAutoScrollZone ? -1 : pos.y() >= h - kAutoScrollZone ? 1 : 0;
    if (autoScrollStep_ == 0) autoScroll_->stop();
    else if (!autoScroll_->isActive()) autoScroll_->start();
}

void Planner::AutoScrollStep() {
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + autoScrollStep_ * rowHeight_);
    if (bar->value() == before) return;
    // The same viewport position now lies over other content, so repeating the last move extends
    // the drag.
    if (drag_ != PlannerDrag::None) UpdateDrag(lastPos_);
    else if (selecting_) ExtendCellSelection(lastPos_);
    else autoScroll_->stop();
}

void Planner::SetDragCaption(const QString& caption) {
    dragCaption_ = caption;
    if (drag_ != PlannerDrag::None) viewport()->update();
}

void Planner::RejectDrop() {
    if (dropping_) dropRejected_ = true;
}

void Planner::EndDrag(bool drop) {
    // Done before the early return, so a press that has not yet become a drag is cancelled as
    // well.
    armed_ = PlannerDrag::None;
    autoScroll_->stop();
    if (drag_ == PlannerDrag::None) return;
    const PlannerDrag kind = drag_;
    // Reset before anything is emitted, so a slot that gets here again, through ClearItems for
    // instance, returns at once.
    drag_ = PlannerDrag::None;
    viewport()->unsetCursor();
    viewport()->update();
    const int index = dragItem_;
    dragItem_ = -1;
    if (!drop || index < 0 || index >= items_.size()) return;
    if (dragDay_ == origDay_ && dragStart_ == origStart_ && dragEnd_ == origEnd_) return;
    // The item is in its new place before the signal, so slots see the result of the drop;
    // RejectDrop has it undone afterwards.
    SetItemPlace(index, dragDay_, dragStart_, dragEnd_);
    const int generation = generation_;
    dropRejected_ = false;
    dropping_ = true;
    emit ItemDropped(index, dragDay_, dragStart_, dragEnd_, kind);
    dropping_ = false;
    // A slot that reloaded the items has nothing to put back.
    if (dropRejected_ && generation == generation_) SetItemPlace(index, origDay_, origStart_, origEnd_);
    dropRejected_ = false;
}

// --- input ---

void Planner::SetHover(int index) {
    if (index == hover_) return;
    hover_ = index;
    emit ItemUnderMouse(index);
}

void Planner::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    // Read-only blocks selecting and dragging, but double clicks and context menus still emit
    // their signals.
    if (readOnly_) return;
    const int item = ItemAt(pos);
    // An item that is not selectable is treated like the cell beneath it.
    if (item >= 0 && items_[item].Selectable) {
        ClearCellSelection();
        SelectItem(item);
        armed_ = DragKindAt(pos);
        dragItem_ = item;
        pressPos_ = QPoint(pos.x(), pos.y() + ScrollY());
        pressDay_ = DayAt(pos.x());
        return;
    }
    const int day = DayAt(pos.x()), row = RowAt(pos.y());
    if (day < 0 || row < 0) return;
    SelectItem(-1);
    SelectCells(day, row, row);
    selecting_ = true;
}

void Planner::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (drag_ != PlannerDrag::None) {
        UpdateDrag(pos);
        UpdateAutoScroll(pos);
        return;
    }
    if (armed_ != PlannerDrag::None && (event->buttons() & Qt::LeftButton)) {
        const QPoint content(pos.x(), pos.y() + ScrollY());
        if ((content - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            drag_ = armed_;
            armed_ = PlannerDrag::None;
            const PlannerItem& it = items_[dragItem_];
            origDay_ = it.Day;
            origStart_ = it.Start;
            origEnd_ = it.End;
            // Marks that no step was made yet, so UpdateDrag emits its first signal even when
            // nothing has shifted.
            dragDay_ = -1;
            UpdateDrag(pos);
            UpdateAutoScroll(pos);
        }
        return;
    }
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        ExtendCellSelection(pos);
        UpdateAutoScroll(pos);
        return;
    }
    const int item = ItemAt(pos);
    SetHover(item);
    switch (DragKindAt(pos)) {
    case PlannerDrag::ResizeTop:
    case PlannerDrag::ResizeBottom: viewport()->setCursor(Qt::SizeVerCursor); break;
    case PlannerDrag::Move: viewport()->setCursor(Qt::SizeAllCursor); break;
    case PlannerDrag::None: viewport()->unsetCursor(); break;
    }
}

void Planner::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selecting_ = false;
    autoScroll_->stop();
    if (drag_ != PlannerDrag::None) EndDrag(true);
    armed_ = PlannerDrag::None;
}

void Planner::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const int item = ItemAt(pos);
    if (item >= 0) {
        emit ItemDoubleClicked(item);
        return;
    }
    const int day = DayAt(pos.x()), row = RowAt(pos.y());
    if (day >= 0 && row >= 0) emit CellDoubleClicked(day, row * unit_);
}

void Planner::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened in the middle of a drag would leave it hanging, so the drag is cancelled.
    EndDrag(false);
    const QPoint pos = event->pos();
    const int item = ItemAt(pos);
    if (item >= 0) {
        // SelectItem may refuse, when read-only or not selectable; the menu signal is sent all the
        // same.
        SelectItem(item);
        emit ItemContextMenu(item, event->globalPos());
        return;
    }
    const int day = DayAt(pos.x()), row = RowAt(pos.y());
    if (day < 0 || row < 0) return;
    // A click inside the selection keeps it, so a menu entry can use a run of cells.
    if (!readOnly_ && !(day == selDay_ && row >= selFirstRow_ && row <= selLastRow_)) {
        SelectItem(-1);
        SelectCells(day, row, row);
    }
    emit CellContextMenu(day, row * unit_, event->globalPos());
}

void Planner::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && drag_ != PlannerDrag::None) {
        EndDrag(false);
        return;
    }
    if ((event->modifiers() & Qt::ControlModifier) &&
        (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal || event->key() == Qt::Key_Minus ||
         event->key() == Qt::Key_Underscore)) {
        return;  // handled on release
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void Planner::keyReleaseEvent(QKeyEvent* event) {
    // The keys of the main keyboard only, whether or not Shift was needed for "+".
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::KeypadModifier) &&
        !event->isAutoRepeat()) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: emit ZoomKey(+1); return;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: emit ZoomKey(-1); return;
        default: break;
        }
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

bool Planner::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = drag_ == PlannerDrag::None ? ItemAt(help->pos()) : -1;
        if (i >= 0 && !items_[i].Hint.isEmpty()) QToolTip::showText(help->globalPos(), items_[i].Hint, viewport(), ItemRect(i));
        else QToolTip::hideText();
        return true;
    }
    case QEvent::Leave:
        if (drag_ == PlannerDrag::None) SetHover(-1);
        break;
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// --- painting ---

void Planner::PaintHeader(QPainter& p, const QRect&) const {
    const int width = header_->width();
    const QRect title(0, 0, width, kTitleHeight);
    p.fillRect(title, kTitleFill);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(title.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);

    const QRect row(0, kTitleHeight, width, kCaptionHeight);
    p.fillRect(row, kHeaderFill);
    p.setPen(kColumnLine);
    p.drawLine(row.bottomLeft(), row.bottomRight());
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(0, row.top(), kSideBarWidth, row.height()), Qt::AlignCenter, QStringLiteral("Tijd"));
    const QDate today = CurrentTime().date();
    const QFontMetrics fm(font());
    for (int d = 0; d < DayCount(); ++d) {
        const QRect cell(kSideBarWidth + ColumnLeft(d), row.top(), ColumnWidth(d), row.height());
        const bool isToday = start_.isValid() && start_.addDays(d) == today;
        // One pixel is left free at the bottom so that the line drawn above stays visible.
        if (isToday) p.fillRect(cell.adjusted(0, 0, 0, -1), QColor(255, 236, 179));
        p.setPen(kColumnLine);
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   fm.elidedText(captions_[d], Qt::ElideRight, cell.width() - 6));
    }
}

void Planner::PaintSideBar(QPainter& p, const QRect& rect) const {
    const int scroll = ScrollY();
    const int width = sideBar_->width();
    p.fillRect(rect, kHeaderFill);
    p.setPen(kColumnLine);
    p.drawLine(width - 1, rect.top(), width - 1, rect.bottom());
    const int firstRow = std::max(0, (rect.top() + scroll) / rowHeight_);
    const int lastRow = std::min(RowCount() - 1, (rect.bottom() + scroll) / rowHeight_);
    // Every row is labelled, at the finest zoom every fifth.
    const int labelStep = unit_ < 5 ? 5 : unit_;
    QFont bold = font();
    bold.setBold(true);
    const QColor text = palette().color(QPalette::WindowText);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int minute = r * unit_;
        const int y = r * rowHeight_ - scroll;
        const bool hour = minute % 60 == 0;
        p.setPen(hour ? kHourLine : kRowLine);
        p.drawLine(hour ? 0 : width / 2, y, width - 1, y);
        if (minute % labelStep != 0) continue;
        p.setFont(hour ? bold : font());
        p.setPen(text);
        // The label area ends at width - 12 and the marker starts at width - 10, so they do not
        // touch. TextDontClip keeps labels whole in rows lower than the font.
        p.drawText(QRect(2, y, width - 14, rowHeight_), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                   TimeText(minute));
    }
    const QDateTime now = CurrentTime();
    const int nowY = MinuteY(now.time().hour() * 60 + now.time().minute()) - scroll;
    // The marker reaches up to 6 pixels from its centre, so it is drawn also when the centre is
    // just outside the exposed part.
    if (nowY >= rect.top() - 6 && nowY <= rect.bottom() + 6) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kNowMarker);
        // Right of the labels, so the hour under it stays readable.
        const QPointF tri[3] = {QPointF(width - 10, nowY - 5), QPointF(width - 1, nowY + 1), QPointF(width - 10, nowY + 6)};
        p.drawPolygon(tri, 3);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
}

void Planner::PaintItem(QPainter& p, const PlannerItem& item, const QRect& r, bool selected,
                        const QString& caption) const {
    p.fillRect(r, item.Color.isValid() ? item.Color : QColor(Qt::white));
    const QFontMetrics fm(p.font());
    // The caption strip is cut to the item's height. With a font height of 16, an item 12 pixels
    // high is all strip, and the check further down skips its text because it would not fit.
    const int captionHeight = std::min(r.height(), fm.height() + 2);
    p.fillRect(QRect(r.left(), r.top(), r.width(), captionHeight), item.CaptionColor);
    const QColor track = selected ? (item.SelectedTrackColor.isValid() ? item.SelectedTrackColor : item.TrackColor.darker(160))
                                  : item.TrackColor;
    p.fillRect(QRect(r.left(), r.top() + captionHeight, std::min(kTrackWidth, r.width()), r.height() - captionHeight), track);
    p.setPen(QPen(item.BorderColor, selected ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's size, hence
    // the -1; the two-pixel pen is moved inwards to stay inside r.
    p.drawRect(selected ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 0, -1, -1));
    const int textLeft = r.left() + 3;
    const int textWidth = r.width() - 6;
    if (textWidth <= 4) return;
    if (captionHeight >= fm.height()) {
        p.setPen(item.RedFont ? QColor(255, 120, 120) : TextOn(item.CaptionColor));
        p.drawText(QRect(textLeft, r.top() + 1, textWidth, fm.height()), Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip,
                   fm.elidedText(caption, Qt::ElideRight, textWidth));
    }
    if (item.Text.isEmpty()) return;
    p.setPen(item.RedFont ? QColor(Qt::red) : QColor(Qt::black));
    const int left = r.left() + kTrackWidth + 3;
    const int width = r.right() - 2 - left;
    if (width <= 4) return;
    int y = r.top() + captionHeight + 1;
    for (const QString& line : Lines(item.Text)) {
        if (y + fm.height() > r.bottom()) break;
        p.drawText(QRect(left, y, width, fm.height()), Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip,
                   fm.elidedText(line, Qt::ElideRight, width));
        y += fm.height();
    }
}

void Planner::paintEvent(QPaintEvent* event) {
    EnsureLayout();
    QPainter p(viewport());
    const int scroll = ScrollY();
    const QRect exposed = event->rect();
    const QRect content = exposed.translated(0, scroll);
    p.translate(0, -scroll);
    const int totalHeight = MinuteY(kMinutesPerDay);
    if (content.bottom() >= totalHeight)
        p.fillRect(QRect(content.left(), totalHeight, content.width(), content.bottom() - totalHeight + 1),
                   palette().color(QPalette::Window));

    // Cells: the working hours lighter, the selection on top, then the row and column lines.
    const int activeTop = MinuteY(activeStart_), activeBottom = MinuteY(activeEnd_);
    const int days = DayCount();
    for (int d = 0; d < days; ++d) {
        const int x = ColumnLeft(d), w = ColumnWidth(d);
        p.fillRect(QRect(x, 0, w, activeTop), kInactive);
        p.fillRect(QRect(x, activeTop, w, activeBottom - activeTop), kActive);
        p.fillRect(QRect(x, activeBottom, w, totalHeight - activeBottom), kInactive);
    }
    if (selDay_ >= 0)
        p.fillRect(QRect(ColumnLeft(selDay_), selFirstRow_ * rowHeight_, ColumnWidth(selDay_),
                         (selLastRow_ - selFirstRow_ + 1) * rowHeight_),
                   kSelection);
    const int firstRow = std::max(0, content.top() / rowHeight_);
    // Goes one row past the exposed ones and up to RowCount() itself, so that the line at midnight
    // is drawn too.
    const int lastRow = std::min(RowCount(), content.bottom() / rowHeight_ + 1);
    const int right = viewport()->width();
    for (int r = firstRow; r <= lastRow; ++r) {
        p.setPen((r * unit_) % 60 == 0 ? kHourLine : kRowLine);
        p.drawLine(0, r * rowHeight_, right, r * rowHeight_);
    }
    p.setPen(kColumnLine);
    for (int d = 1; d < days; ++d) p.drawLine(ColumnLeft(d), content.top(), ColumnLeft(d), content.bottom());

    // The current time across today's column.
    const QDateTime now = CurrentTime();
    if (start_.isValid()) {
        const qint64 today = start_.daysTo(now.date());
        if (today >= 0 && today < days) {
            const int y = MinuteY(now.time().hour() * 60 + now.time().minute());
            p.fillRect(QRect(ColumnLeft(int(today)), y, ColumnWidth(int(today)), 2), kNowMarker);
        }
    }

    for (int i = 0; i < items_.size(); ++i) {
        const PlannerItem& item = items_[i];
        if (item.Day < 0 || item.Day >= days) continue;
        const Placed& pl = placed_[i];
        if (pl.bottom <= content.top() || pl.top > content.bottom()) continue;
        const QRect r = ContentItemRect(i);
        if (i == dragItem_ && drag_ != PlannerDrag::None) {
            // Where it was, while it is dragged.
            p.setPen(QPen(item.BorderColor, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            continue;
        }
        PaintItem(p, item, r, i == selectedItem_, item.Caption);
    }
    // Painted after the others, so the dragged copy lies on top of them, with the times or a
    // slot's own text as its caption.
    if (drag_ != PlannerDrag::None && dragItem_ >= 0 && dragItem_ < items_.size())
        PaintItem(p, items_[dragItem_], DragRect(), true, dragCaption_);
}

}  // namespace ui
