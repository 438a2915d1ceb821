// TFrPrikbord: the bulletin board of the start page.
#include "startup/prikbord.h"

#include "core/data/data_module.h"
#include "platform/db/query.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Shows the announcements that are current today as a wrapping wall of yellow notes. The select
// compares with the server's date, first and last day included, and puts the highest Ident first
// among equal dates. OnInit opens the query; OnStart runs FillTiles, which opens it if it is still
// closed, otherwise re-reads it, and puts row i in tile i. Each tile is both a child of FlowPanel
// and an entry of tiles_, so the two must change together; FlowLayout only places the tiles, in
// the order they were added.
const QString kCurrentSql = QStringLiteral(
    "Select Ident, Datum, EindDatum, Onderwerp, Tekst from prikbord "
    "where Datum <= CURDATE() and EindDatum >= CURDATE() order by Datum desc, Ident desc");

// Lays the tiles out left to right and wraps to the next line, as wide as the board.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent) : QLayout(parent) { setSpacing(6); }
    // QLayout leaves deleting the items to its subclass. The loop ends when takeAt returns null;
    // the tiles themselves belong to the panel and are not deleted here.
    ~FlowLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    // Qt walks a layout until it gets null, so an index past the end must be answered with null,
    // which value does.
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of Arrange: the scroll area needs the panel's height at a given width without
    // anything being moved.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    // The largest single item plus the margins, so the board can shrink to one column; the height
    // of all lines together comes from heightForWidth.
    QSize minimumSize() const override {
        QSize size;
        for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Walks the items once and returns the height used, margins included; only with apply are they
    // moved. Without margins and 560 wide, tiles of 274 by 260 start at x 0 and 280 (ending at
    // 554); the third would end at 834, so it goes to x 0, y 266, and the height is 526.
    int Arrange(const QRect& rect, bool apply) const {
        const QMargins m = contentsMargins();
        const QRect area = rect.marginsRemoved(m);
        int x = area.x(), y = area.y(), lineHeight = 0;
        for (QLayoutItem* item : items_) {
            const QSize hint = item->sizeHint();
            // QRect::right() is the last pixel inside, hence the + 1. The test on lineHeight keeps
            // an item wider than the board on the line it starts, instead of leaving an empty line
            // above it.
            if (x + hint.width() > area.right() + 1 && lineHeight > 0) {
                x = area.x();
                y += lineHeight + spacing();
                lineHeight = 0;
            }
            if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + spacing();
            lineHeight = std::max(lineHeight, hint.height());
        }
        // y began below the top margin, so subtracting rect.y() leaves that margin counted in the
        // height.
        return y + lineHeight - rect.y() + m.bottom();
    }
    QList<QLayoutItem*> items_;
};

}  // namespace

// --- TFrPBMelding --------------------------------------------------------------------------------

TFrPBMelding::TFrPBMelding(QWidget* parent) : QFrame(parent) {
    setFixedSize(TileWidth, TileHeight);
    // The note look: a pale yellow sheet.
    setObjectName(QStringLiteral("PBMessComp"));
    setAttribute(Qt::WA_StyledBackground);
    // The class selector keeps the border and background off the labels and the memo inside the
    // tile.
    setStyleSheet(QStringLiteral("TFrPBMelding { background: #fff5b8; border: 1px solid #e0d27a; }"));
    LOnderwerp = new QLabel(this);
    LOnderwerp->setObjectName(QStringLiteral("LOnderwerp"));
    QFont bold = LOnderwerp->font();
    bold.setBold(true);
    LOnderwerp->setFont(bold);
    LDatum = new QLabel(this);
    LDatum->setObjectName(QStringLiteral("LDatum"));
    Line = new QFrame(this);
    Line->setFrameShape(QFrame::HLine);
    Line->setFixedHeight(1);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setFixedSize(230, 180);
    Memo->setToolTip(QStringLiteral("Klik met de muis om de scrollbar weer te geven."));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setStyleSheet(QStringLiteral("background: transparent;"));
    // The text area's mouse events go to its viewport, so a filter on Memo itself would miss the
    // clicks.
    Memo->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LOnderwerp);
    layout->addWidget(LDatum);
    layout->addWidget(Line);
    layout->addWidget(Memo, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void TFrPBMelding::FillMess(const QString& Datum, const QString& Onderwerp, const QString& Tekst) {
    LDatum->setText(Datum);
    LOnderwerp->setText(Onderwerp);
    Memo->setPlainText(Tekst);
}

void TFrPBMelding::ToggleScrollBar() {
    const bool on = Memo->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn;
    Memo->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TFrPBMelding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo->viewport() && event->type() == QEvent::MouseButtonPress) ToggleScrollBar();
    // The press is passed on, so selecting text in the memo still works while the scroll bar
    // toggles.
    return QFrame::eventFilter(watched, event);
}

// --- TFrPrikbord ---------------------------------------------------------------------------------

TFrPrikbord::TFrPrikbord(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrPrikbord"));
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The panel follows the board's width, which makes the tiles wrap again on a resize; that is
    // why no horizontal scroll bar is needed.
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    FlowPanel = new QWidget;
    FlowPanel->setObjectName(QStringLiteral("FlowPanel"));
    new FlowLayout(FlowPanel);
    ScrollBox->setWidget(FlowPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
    QPrikbord = new db::Query(this);
}

// Also the retry for FillTiles: false means there is no data module yet or the query did not open.
bool TFrPrikbord::OpenQuery() {
    if (!FData) return false;
    if (QPrikbord->Connection() != &FData->DBConnection) QPrikbord->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QPrikbord, kCurrentSql);
    return QPrikbord->Active();
}

void TFrPrikbord::OnInit() { OpenQuery(); }

void TFrPrikbord::OnStart() { FillTiles(); }

void TFrPrikbord::FillTiles() {
    try {
        if (!QPrikbord->Active()) {
            if (!OpenQuery()) return;
        } else {
            QPrikbord->Refresh();
        }
        int i = 0;
        for (QPrikbord->First(); !QPrikbord->Eof(); QPrikbord->Next(), ++i) {
            // A tile is made only when there are more rows than ever fitted the present tiles;
            // otherwise the tile at this position gets new contents.
            if (tiles_.size() < i + 1) {
                auto* tile = new TFrPBMelding(FlowPanel);
                tile->setObjectName(QStringLiteral("PBMessComp%1").arg(i));
                FlowPanel->layout()->addWidget(tile);
                tiles_.append(tile);
            }
            TFrPBMelding* tile = tiles_.at(i);
            const QDate datum = QPrikbord->FieldByName(QStringLiteral("Datum")).AsDate();
            tile->FillMess(datum.toString(QStringLiteral("dd-MM-yyyy")),
                           QPrikbord->FieldByName(QStringLiteral("Onderwerp")).AsString(),
                           QPrikbord->FieldByName(QStringLiteral("Tekst")).AsString());
            lastCard_ = tile;
        }
        while (tiles_.size() > i) delete tiles_.takeLast();
        // By now i is the number of rows: with five tiles and three rows the last two are deleted,
        // which also takes them out of the layout. An exception skips this trimming, so tiles
        // beyond the failing row keep their earlier contents.
        if (tiles_.isEmpty()) lastCard_ = nullptr;
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<FrPrikbord.Update>: ") + QString::fromUtf8(e.what()));
    }
}
