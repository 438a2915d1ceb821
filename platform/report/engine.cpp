// The walk of one report into pages: bands, groups, child chains, stretching and page breaks.
#include "platform/report/engine.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/format.h"
#include "platform/ui/rtf.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Turns a report's bands into pages of positioned primitives, and into table rows for the data
// exports. Generator::Run sorts the bands by type, walks the dataset and sends each band through
// PrintChain; Layout makes an Instance of it with y from the band's top, Place finds room by
// breaking the page or splitting the band, and Emit moves the result onto the current page. The
// page position and the placed and furniture flags are shared by these steps, so their order
// matters. Texts that need the page count are deferred until ModelBuilder::Finish, which has to
// come after the last part.
constexpr double kEps = 1e-6;

double Top(const Primitive& p) {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            // A text counts by its box, not by its baseline; a line may be drawn in either
            // direction, so its upper end is looked up.
            if constexpr (std::is_same_v<T, TextRun>) return v.box.top();
            else if constexpr (std::is_same_v<T, LineRun>) return std::min(v.from.y(), v.to.y());
            else return v.rect.top();
        },
        p);
}

double Bottom(const Primitive& p) {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, TextRun>) return v.box.bottom();
            else if constexpr (std::is_same_v<T, LineRun>) return std::max(v.from.y(), v.to.y());
            else return v.rect.bottom();
        },
        p);
}

void ShiftY(Primitive& p, double dy) {
    std::visit(
        [dy](auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The box and the baseline origin of a text are stored apart and must move together,
            // or the text would be drawn outside its box.
            if constexpr (std::is_same_v<T, TextRun>) {
                v.box.translate(0, dy);
                v.origin.ry() += dy;
            } else if constexpr (std::is_same_v<T, LineRun>) {
                v.from.ry() += dy;
                v.to.ry() += dy;
            } else {
                v.rect.translate(0, dy);
            }
        },
        p);
}

// Boxes and vertical lines may be cut by a page break; texts, images and check boxes may not.
bool Cuttable(const Primitive& p) {
    if (std::holds_alternative<BoxRun>(p)) return true;
    // An exact comparison is enough here: Layout gives both ends of a vertical line the same x0.
    if (const auto* l = std::get_if<LineRun>(&p)) return l->from.x() == l->to.x();
    return false;
}

// The part of a cuttable primitive within [from, to) (band coordinates).
Primitive Clip(const Primitive& p, double from, double to) {
    // Works on a copy; a primitive that is neither a box nor a line comes back unchanged. A box
    // from 2 to 20 clipped to 0 and 12 becomes 2 to 12.
    Primitive out = p;
    if (auto* b = std::get_if<BoxRun>(&out)) {
        const double top = std::max(b->rect.top(), from);
        const double bottom = std::min(b->rect.bottom(), to);
        b->rect = QRectF(b->rect.left(), top, b->rect.width(), std::max(0.0, bottom - top));
    } else if (auto* l = std::get_if<LineRun>(&out)) {
        // The result runs downwards whatever the direction of the original line.
        const double top = std::max(std::min(l->from.y(), l->to.y()), from);
        const double bottom = std::min(std::max(l->from.y(), l->to.y()), to);
        l->from.setY(top);
        l->to.setY(bottom);
    }
    return out;
}

// A page number text of a band, filled in when the band lands on a page.
struct PendingText {
    SysDataKind kind;
    QString prefix;
    Font font;
    Qt::Alignment alignment;
    // Left and width are the item's place on the page. They are 0 when ItemText adds the entry and
    // are filled in by Layout, which knows the width.
    double left;
    double width;
};

}  // namespace

// One printing of a band, laid out with y relative to the band's top.

namespace {

// One word (or the blanks between words) of a rich text with its font and colour.
struct RichPiece {
    QString text;
    Font font;
    QColor color;
    bool blank = false;
    bool lineBreak = false;
};

// The family and size of the base font stay where the fragment sets none. Bold, italic and
// underline are taken from the fragment alone.
Font RichFont(const QTextCharFormat& f, const Font& base) {
    Font font = base;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) font.family = families.first();
    if (f.fontPointSize() > 0) font.size = f.fontPointSize();
    font.bold = f.fontWeight() > QFont::Normal;
    font.italic = f.fontItalic();
    font.underline = f.fontUnderline();
    return font;
}

// Cuts each fragment into words and the blanks between them, so that LayoutRich can break lines
// before a word. "Total  12" becomes "Total", two blanks and "12". A piece never spans two
// fragments, so it has one font and one colour.
std::vector<RichPiece> RichPieces(const QTextBlock& block, const Font& base, const QColor& color) {
    std::vector<RichPiece> out;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        const Font font = RichFont(f, base);
        // A fragment without a colour of its own takes the colour of the item.
        const QColor c = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : color;
        QString word;
        auto flush = [&](bool blank) {
            // An empty word adds nothing, so flush may be called at a line break or at the end
            // without leaving empty pieces.
            if (!word.isEmpty()) out.push_back({word, font, c, blank, false});
            word.clear();
        };
        bool inBlank = false;
        for (const QChar ch : frag.text()) {
            // Qt stores a line break inside a paragraph as LineSeparator. It becomes a piece
            // without text that ends the line in LayoutRich.
            if (ch == QChar::LineSeparator || ch == QLatin1Char('\n')) {
                flush(inBlank);
                out.push_back({QString(), font, c, false, true});
                inBlank = false;
                continue;
            }
            const bool blank = ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
            // The collected characters are still of the previous kind, so they are flushed with
            // the old flag before it changes.
            if (blank != inBlank) flush(inBlank);
            inBlank = blank;
            word += ch;
        }
        flush(inBlank);
    }
    return out;
}

}  // namespace

// The vectors refer to each other by index: tags has one entry for each of prims and points into
// pending, and pendingCells points into rows and pending. Layout fills an Instance, Place may
// split it, and Emit moves its contents out.
struct Instance {
    double height = 0;
    std::vector<Primitive> prims;
    std::vector<int> tags;      // per primitive: index into pending, or -1
    std::vector<double> breaks; // where a page break may fall (between memo lines)
    std::vector<PendingText> pending;
    std::vector<TableRow> rows;  // emitted with the band's first part
    // A cell of the export rows that shows a page number or count: its row in rows, its place in
    // that row, and the entry in pending that describes the text.
    struct PendingCell {
        int row;
        int cell;
        int pending;
    };
    std::vector<PendingCell> pendingCells;

    // Primitives are added through here so that prims and tags keep the same length; Emit and
    // Split read both with one index.
    void Push(Primitive p, int tag = -1) {
        prims.push_back(std::move(p));
        tags.push_back(tag);
    }

    // The largest break that fits in the space and cuts no text.
    double BestBreak(double space) const {
        // With breaks at 5, 10 and 15 and a space of 12, the candidates are 10 and then 5. A text
        // beside the memo that runs from 8 to 12 rules out 10, and the result is 5. A break at 0
        // is no candidate, so a result of 0 can only mean that there is none.
        std::vector<double> candidates;
        for (double b : breaks)
            if (b <= space + kEps && b > kEps) candidates.push_back(b);
        std::sort(candidates.begin(), candidates.end(), std::greater<double>());
        for (double b : candidates) {
            bool cuts = false;
            for (const Primitive& p : prims) {
                // Boxes and vertical lines do not stand in the way, as Split clips them at the
                // cut.
                if (Cuttable(p)) continue;
                // A text that ends or starts right at the break is not cut; the tolerance absorbs
                // rounding in the sums of line heights.
                if (Top(p) < b - kEps && Bottom(p) > b + kEps) {
                    cuts = true;
                    break;
                }
            }
            if (!cuts) return b;
        }
        return 0;
    }

    // Keeps [0, at) here and returns the rest, moved up to start at 0.
    Instance Split(double at) {
        Instance tail;
        // Read before height is set to the cut at the end of this method.
        tail.height = height - at;
        // The whole list is copied, so that the tags of both halves stay valid indexes. The table
        // rows are not handed on: they go out with the first part.
        tail.pending = pending;
        std::vector<Primitive> head;
        std::vector<int> headTags;
        for (size_t i = 0; i < prims.size(); ++i) {
            const Primitive& p = prims[i];
            const double top = Top(p);
            const double bottom = Bottom(p);
            // Cut in two: with the cut at 12, a box from 2 to 20 leaves 2 to 12 here, and its
            // rest, 12 to 20, becomes 0 to 8 in the tail. Both halves keep the tag.
            if (Cuttable(p) && top < at - kEps && bottom > at + kEps) {
                head.push_back(Clip(p, top, at));
                headTags.push_back(tags[i]);
                Primitive rest = Clip(p, at, bottom);
                ShiftY(rest, -at);
                tail.Push(std::move(rest), tags[i]);
            } else if (top >= at - kEps) {
                // Starts at or below the cut, so it moves over whole: a text at 15 lands at 3 when
                // the cut is at 12.
                Primitive rest = p;
                ShiftY(rest, -at);
                tail.Push(std::move(rest), tags[i]);
            } else {
                // Ends above the cut. Place only cuts where BestBreak found no text, image or
                // check box in the way, so none of those reaches past it here.
                head.push_back(p);
                headTags.push_back(tags[i]);
            }
        }
        prims = std::move(head);
        tags = std::move(headTags);
        // Breaks at or above the cut are used up; the others are counted from the new top, so that
        // the tail can be split again.
        for (double b : breaks)
            if (b > at + kEps) tail.breaks.push_back(b - at);
        height = at;
        return tail;
    }
};

// The state of one walk of one report. Run adds to the band lists without clearing them and the
// page counters only go up, so each walk needs a new Generator.
class Generator {
public:
    Generator(Report& report, ModelBuilder& builder, int part)
        : r_(report), b_(builder), part_(part), setup_(report.Page()) {}

    void Run();

    int RecordNumber() const { return record_; }
    // Gives the number as printed, which depends on the document's numbering, and 0 before the
    // first page exists.
    int PageNumber() const { return pageIndex_ >= 0 ? b_.PrintedNumber(b_.PageAt(pageIndex_)) : 0; }
    int Part() const { return part_; }
    db::Dataset* Data() const { return ds_; }
    bool InRows() const { return inRows_; }

private:
    void StartPage();
    void FinishPage(bool last);
    void BreakPage() {
        // The footers have to be printed while pageIndex_ still points to the old page.
        FinishPage(false);
        StartPage();
    }
    void PrintChain(Band& band, BandType root);
    void PrintChainTogether(Band& band, BandType root);
    bool PrintOne(Band& band, BandType root);
    Instance Layout(Band& band, BandType root);
    // A rich memo's lines at the item's place; the height they take.
    double LayoutRich(const QString& rtfText, const Font& base, const TextItem& t, const QRectF& rect, double x0, Instance& inst);
    QString ItemText(const TextItem& item, QVariant* value, QString* format, int* pending, Instance& inst, const Font& font);
    QString FieldText(db::Dataset* ds, const QString& field, const QString& format, QVariant* value, QString* usedFormat);
    void Place(Instance& inst, const Band& band);
    void Emit(Instance& inst, bool first);
    void FeedTotals();
    void ResetTotalsAfter(const Band& band);
    double ChainHeight(const Band& band) const;

    Report& r_;
    ModelBuilder& b_;
    int part_;
    const PageSetup& setup_;
    db::Dataset* ds_ = nullptr;

    // Index into the model's pages, which run over all parts; pageInPart_ counts from 1 within
    // this report.
    int pageIndex_ = -1;
    int pageInPart_ = 0;
    // Top of the next band, in millimetres from the top of the paper.
    double y_ = 0;
    // The lowest y the body may use: above the bottom margin and the strip kept free for the page
    // footers.
    double bottom_ = 0;
    double footerReserve_ = 0;
    bool placedAny_ = false;   // a band other than the page furniture is on this page
    bool placedBody_ = false;  // ... other than the title
    bool furniture_ = false;   // printing page headers and footers: never a page break
    int record_ = 0;
    bool inRows_ = false;

    std::vector<Band*> titles_, pageHeaders_, columnHeaders_, groups_, details_, summaries_, pageFooters_;
    // Per group level: its header has been printed and its footer has not. StartPage repeats the
    // headers of open groups only.
    std::vector<bool> groupOpen_;
};

namespace {

// Keeps the data-aware controls quiet during the walk and puts the cursor back afterwards.
class CursorGuard {
public:
    explicit CursorGuard(db::Dataset* ds) : ds_(ds) {
        if (!ds_) return;
        // The position is noted before the walk moves the cursor; without a dataset the guard does
        // nothing.
        recNo_ = ds_->RecNo();
        ds_->DisableControls();
    }
    ~CursorGuard() {
        if (!ds_) return;
        try {
            // Moves the cursor only when it stands elsewhere and there was a record to go back to.
            // An exception must not leave this destructor, as during another throw it would end
            // the program.
            if (ds_->Active() && recNo_ > 0 && ds_->RecNo() != recNo_) ds_->SetRecNo(recNo_);
        } catch (...) {
            // The walk's own failure, if any, is the one that matters.
        }
        // Outside the try block, so the controls come back even when the cursor could not be
        // restored; each DisableControls needs its counterpart.
        ds_->EnableControls();
    }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    db::Dataset* ds_;
    int recNo_ = 0;
};

class WalkGuard {
public:
    // Makes the running Generator known to the report, so that RecordNumber, PageNumber and
    // PartIndex answer from it in handlers. The destructor puts back the previous one and not
    // null, so a walk started inside another walk of the same report gives the outer one back.
    WalkGuard(Generator** slot, Generator* g) : slot_(slot), previous_(*slot) { *slot = g; }
    ~WalkGuard() { *slot_ = previous_; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    Generator** slot_;
    Generator* previous_;
};

// Decides in FieldText which fields also hand over their raw value and mask for the exports; other
// types go out as text only.
bool IsNumeric(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::LargeInt || t == db::FieldType::Float ||
           t == db::FieldType::Decimal;
}

}  // namespace

// Adds up the design heights of the enabled bands in the chain, without any stretching. Run uses
// it to reserve the room for the page footers.
double Generator::ChainHeight(const Band& band) const {
    double h = 0;
    for (const Band* b = &band; b; b = b->Child())
        if (b->Enabled()) h += b->Height();
    return h;
}

void Generator::Run() {
    // Set before BeforePrint runs, so that handlers can ask for the part from the start.
    WalkGuard walk(&r_.walk_, this);
    // Comes before the bands are sorted and the dataset is read, so a handler can still change,
    // enable or reopen them for this walk.
    if (r_.BeforePrint) r_.BeforePrint(r_);
    for (auto& t : r_.totals_) t->Reset();

    // Each list keeps the order of the report's bands. For groups that order is the nesting, the
    // outermost first.
    for (auto& band : r_.bands_) {
        Band* b = band.get();
        switch (b->Type()) {
        case BandType::Title: titles_.push_back(b); break;
        case BandType::PageHeader: pageHeaders_.push_back(b); break;
        case BandType::ColumnHeader: columnHeaders_.push_back(b); break;
        case BandType::GroupHeader: groups_.push_back(b); break;
        case BandType::Detail: details_.push_back(b); break;
        case BandType::Summary: summaries_.push_back(b); break;
        case BandType::PageFooter: pageFooters_.push_back(b); break;
        // Not listed: group footers are reached through their header's FooterBand, child bands
        // through Child.
        case BandType::GroupFooter:
        case BandType::Child: break;
        }
    }
    groupOpen_.assign(groups_.size(), false);
    footerReserve_ = 0;
    // Measured once, after BeforePrint. A footer chain enabled or made higher later in the walk
    // gets no more room than this.
    for (Band* f : pageFooters_) footerReserve_ += ChainHeight(*f);

    ds_ = r_.dataset_;
    // A report without a dataset prints its details once, as if it had one row.
    int rows = 1;
    if (ds_) {
        // The dataset is opened when needed and stays open after the walk.
        if (!ds_->Active()) ds_->Open();
        rows = ds_->RecordCount();
    }
    // Made after the opening, so that the position it notes is that of an active dataset.
    CursorGuard cursor(ds_);
    // Each row gives at least one line for the data exports.
    b_.Rows().reserve(b_.Rows().size() + static_cast<size_t>(rows) * std::max<size_t>(details_.size(), 1) + 16);

    // No rows and nothing to print for that case: one blank page is added, without headers or
    // footers, so the part still counts as a page. With printIfEmpty_ set, the titles, headers,
    // summaries and footers print around an empty loop.
    if (rows == 0 && !r_.printIfEmpty_) {
        pageIndex_ = b_.AddPage(setup_, part_, ++pageInPart_);
    } else {
        if (ds_ && rows > 0) ds_->First();
        StartPage();
        for (Band* t : titles_) PrintChain(*t, BandType::Title);
        // Marks the column headers as furniture, so that they neither break the page nor count as
        // placed content. They are printed here because on the first page they come below the
        // titles; StartPage prints them on later pages.
        furniture_ = true;
        for (Band* c : columnHeaders_) PrintChain(*c, BandType::ColumnHeader);
        furniture_ = false;

        const size_t levels = groups_.size();
        std::vector<QVariant> keys(levels);
        inRows_ = true;
        for (int i = 0; i < rows; ++i) {
            record_ = i + 1;
            const int row = ds_ ? ds_->CurrentRow() : 0;
            const RowRef current(ds_, row);
            // Finds the outermost level whose key differs; equal to levels means none. That level
            // and all levels inside it start anew. Going from Noord, Jansen to Zuid, Jansen gives
            // 0, so the inner header prints again although its own key is the same.
            size_t changed = levels;
            for (size_t level = 0; level < levels; ++level) {
                QVariant key = groups_[level]->GroupKeyOf(current);
                if ((i == 0 || key != keys[level]) && changed == levels) changed = level;
                // Stored for every level, also after a change was found, because the look at the
                // next row below compares with these keys.
                keys[level] = std::move(key);
            }
            for (size_t level = changed; level < levels; ++level) {
                PrintChain(*groups_[level], BandType::GroupHeader);
                groupOpen_[level] = true;  // after its own printing: a page break there does not repeat it
            }
            // After the group headers and before the details: a running total in a detail band
            // includes its own row, while one in a group header does not yet include the group's
            // first row.
            FeedTotals();
            for (Band* d : details_) PrintChain(*d, BandType::Detail);

            // The groups that end with this row: look at the next one without moving to it.
            size_t ends = levels;
            // The last row closes every group.
            if (i + 1 >= rows) {
                ends = 0;
            } else {
                const RowRef next(ds_, row + 1);
                for (size_t level = 0; level < levels; ++level) {
                    if (groups_[level]->GroupKeyOf(next) != keys[level]) {
                        ends = level;
                        break;
                    }
                }
            }
            // Footers print from the innermost level outwards. With three levels and ends at 1,
            // level 2 closes first, then level 1, and level 0 stays open.
            for (size_t level = levels; level > ends; --level) {
                // Closed before the footer prints, so a page break caused by the footer does not
                // repeat the header of a group that has no more rows.
                groupOpen_[level - 1] = false;
                if (Band* footer = groups_[level - 1]->FooterBand()) PrintChain(*footer, BandType::GroupFooter);
            }
            // Moves on only after the footers, which still read the fields of the group's last
            // row.
            if (ds_) ds_->Next();
        }
        // From here RecordNumber gives 0, also in the summaries.
        inRows_ = false;
        record_ = 0;
        for (Band* s : summaries_) PrintChain(*s, BandType::Summary);
        FinishPage(true);
    }
    // Runs while the report still knows its walk and before the cursor goes back; it is not
    // reached when the walk throws.
    if (r_.AfterPrint) r_.AfterPrint(r_);
}

void Generator::FeedTotals() {
    for (auto& t : r_.totals_) {
        // A function takes precedence over a field name. A total with neither counts rows.
        if (t->Function()) {
            t->Add(t->Function()());
        } else if (!t->FieldName().isEmpty() && ds_ && ds_->Active() && !ds_->IsEmpty()) {
            const db::Field& f = ds_->FieldByName(t->FieldName());
            qint64 mantissa = 0;
            int scale = 0;
            // Decimals are added as whole numbers with a scale, 12.34 as 1234 with scale 2, so
            // that long columns of amounts gather no binary rounding. Other values are added as
            // they are.
            if (db::DecimalParts(f, &mantissa, &scale)) t->AddDecimal(mantissa, scale);
            else t->Add(f.Value(), f.DataType() == db::FieldType::Decimal);
        } else if (t->FieldName().isEmpty()) {
            t->Add(QVariant(qint64(1)));  // a count of rows
        }
    }
}

// Called after a band's AfterPrint, so that handlers can still read the total. It also runs when
// BeforePrint held the band back, but not for a disabled band: a total that resets on one simply
// runs on.
void Generator::ResetTotalsAfter(const Band& band) {
    for (auto& t : r_.totals_)
        if (t->ResetBand() == &band) t->Reset();
}

// Adds the page, sets the limits for the body and prints what stands at its top. The flags are
// cleared first, so that the new page counts as empty for Place and for forced breaks.
void Generator::StartPage() {
    pageIndex_ = b_.AddPage(setup_, part_, ++pageInPart_);
    y_ = setup_.margins.top();
    // On A4 portrait, 297 high, with a bottom margin of 10 and footers of 8, the body ends at 279.
    bottom_ = setup_.PaperSize().height() - setup_.margins.bottom() - footerReserve_;
    placedAny_ = placedBody_ = false;
    const bool wasFurniture = furniture_;
    // Without this flag a header that does not fit would ask for a new page, which prints its
    // headers again, without end.
    furniture_ = true;
    if (pageInPart_ > 1 || r_.headerOnFirst_)
        for (Band* h : pageHeaders_) PrintChain(*h, BandType::PageHeader);
    // On the first page the column headers wait for the titles, and Run prints them.
    if (pageInPart_ > 1) {
        for (Band* c : columnHeaders_) PrintChain(*c, BandType::ColumnHeader);
        // From the outermost level inwards. The reprint goes through PrintChain, so the handlers
        // of these bands run again on each new page.
        for (size_t level = 0; level < groups_.size(); ++level)
            if (groupOpen_[level] && groups_[level]->ReprintOnNewPage()) PrintChain(*groups_[level], BandType::GroupHeader);
    }
    furniture_ = wasFurniture;
}

void Generator::FinishPage(bool last) {
    // The footers are left out on the last page, but their room was reserved all the same.
    if (last && !r_.footerOnLast_) return;
    const bool wasFurniture = furniture_;
    furniture_ = true;
    // The footers start at a fixed height, however far the body came. After this y_ is no longer
    // of use to the body until StartPage sets it again.
    y_ = setup_.PaperSize().height() - setup_.margins.bottom() - footerReserve_;
    for (Band* f : pageFooters_) PrintChain(*f, BandType::PageFooter);
    furniture_ = wasFurniture;
}

// Prints a band and then its children in order. Root is the type of the band that heads the chain,
// and it goes with every child into the export rows.
void Generator::PrintChain(Band& band, BandType root) {
    // Page furniture never breaks the page, so keeping it together has no meaning there.
    if (band.KeepTogether() && !furniture_) {
        PrintChainTogether(band, root);
        return;
    }
    bool printed = PrintOne(band, root);
    for (Band* c = band.Child(); c; c = c->Child()) {
        // A following child is skipped when the band before it did not print. The flag stays
        // false, so further following children are skipped as well, until a child that does not
        // follow is tried on its own.
        if (c->FollowsParent() && !printed) {
            if (c->AfterPrint) c->AfterPrint(*c, false);
            continue;
        }
        printed = PrintOne(*c, root);
    }
}

// Does the work of PrintChain and PrintOne in two passes: first all handlers and layouts, then the
// placing. AfterPrint therefore runs before its band is on a page, which differs from PrintOne.
void Generator::PrintChainTogether(Band& band, BandType root) {
    // The handlers run in the chain's order as always; only the placing waits until the chain's
    // height is known.
    struct Laid {
        Band* band;
        Instance inst;
    };
    std::vector<Laid> laid;
    double height = 0;
    bool printed = false;
    for (Band* b = &band; b; b = b->Child()) {
        if (b != &band && b->FollowsParent() && !printed) {
            if (b->AfterPrint) b->AfterPrint(*b, false);
            continue;
        }
        printed = false;
        if (b->Enabled()) {
            bool print = true;
            if (b->BeforePrint) b->BeforePrint(*b, print);
            if (print) {
                // Laid out at once, so that the texts are fixed before AfterPrint and the reset of
                // totals change what they show.
                laid.push_back({b, Layout(*b, root)});
                height += laid.back().inst.height;
                printed = true;
            }
            if (b->AfterPrint) b->AfterPrint(*b, print);
            ResetTotalsAfter(*b);
        }
    }
    // A chain that prints nothing must not cause a page break.
    if (laid.empty()) return;
    // The body height of an empty page, without its page headers: with the A4 figures of StartPage
    // and a top margin of 10 this is 269.
    const double page = setup_.PaperSize().height() - setup_.margins.bottom() - footerReserve_ - setup_.margins.top();
    // Moves the whole chain to a new page only if that can help. At y 250 with the body ending at
    // 279, a chain of 40 moves; one of 300 would not fit on a page of 269 either, so it starts
    // here and Place divides it.
    if (laid.front().band->ForceNewPage() && placedBody_) BreakPage();
    else if (placedAny_ && height > bottom_ - y_ + kEps && height <= page + kEps) BreakPage();
    for (size_t i = 0; i < laid.size(); ++i) {
        // The first band's own request was dealt with above; later bands may still ask for a new
        // page in the middle of the chain.
        if (i > 0 && laid[i].band->ForceNewPage() && placedBody_) BreakPage();
        Place(laid[i].inst, *laid[i].band);
        placedAny_ = true;
        if (root != BandType::Title) placedBody_ = true;
    }
}

bool Generator::PrintOne(Band& band, BandType root) {
    // A disabled band runs no handlers and resets no totals, and the children that follow it are
    // skipped.
    if (!band.Enabled()) return false;
    bool print = true;
    // Runs before the layout, so that a handler can still change items or clear print.
    if (band.BeforePrint) band.BeforePrint(band, print);
    if (print) {
        // Comes after BeforePrint, so a band that is held back forces no page. Without the check
        // on placedBody_ a first band with this setting would leave a page with only titles or
        // headers.
        if (band.ForceNewPage() && placedBody_ && !furniture_) BreakPage();
        Instance inst = Layout(band, root);
        Place(inst, band);
        // Headers and footers do not count as content, or every new page would look used and a
        // tall band could keep asking for another one.
        if (!furniture_) {
            placedAny_ = true;
            if (root != BandType::Title) placedBody_ = true;
        }
    }
    if (band.AfterPrint) band.AfterPrint(band, print);
    ResetTotalsAfter(band);
    return print;
}

QString Generator::FieldText(db::Dataset* ds, const QString& field, const QString& format, QVariant* value,
                             QString* usedFormat) {
    // Only a missing dataset is an error. A closed or empty one and a null field all give an empty
    // text and leave value unset.
    if (!ds) throw ReportError(QStringLiteral("Report: no dataset for the field %1").arg(field));
    if (!ds->Active() || ds->IsEmpty()) return {};
    const db::Field& f = ds->FieldByName(field);
    if (f.IsNull()) return {};
    // The mask of the item wins over that of the field.
    const QString mask = format.isEmpty() ? f.DisplayFormat() : format;
    if (value && IsNumeric(f.DataType())) {
        *value = f.Value();
        if (usedFormat) *usedFormat = mask;
    }
    if (mask.isEmpty()) return f.AsString();
    return ui::FormatValue(f.Value(), mask, f.DataType() == db::FieldType::Decimal);
}

// Gives the text to print and, for numbers and totals, also the raw value and mask for the export
// cell. Pending gets an index into inst.pending when the text depends on the page, and stays
// untouched otherwise.
QString Generator::ItemText(const TextItem& item, QVariant* value, QString* format, int* pending, Instance& inst,
                            const Font& font) {
    switch (item.Kind()) {
    case ItemKind::Label: return static_cast<const Label&>(item).Caption();
    case ItemKind::DataField: {
        const auto& d = static_cast<const DataField&>(item);
        // An item without a dataset of its own reads the one being walked.
        return FieldText(d.DataSet() ? d.DataSet() : ds_, d.FieldName(), d.DisplayFormat(), value, format);
    }
    case ItemKind::Memo: {
        const auto& m = static_cast<const Memo&>(item);
        if (m.DataFieldName().isEmpty()) return m.Text();
        // No value is asked for, so a memo reaches the exports as text even when its field is a
        // number.
        return FieldText(m.DataSet() ? m.DataSet() : ds_, m.DataFieldName(), {}, nullptr, nullptr);
    }
    case ItemKind::TotalField: {
        const auto& t = static_cast<const TotalField&>(item);
        *value = t.GetTotal().Value();
        *format = t.DisplayFormat();
        return t.Prefix() + t.GetTotal().Format(t.DisplayFormat());
    }
    case ItemKind::SysData: {
        const auto& s = static_cast<const SysData&>(item);
        const QString mask = s.DisplayFormat();
        switch (s.Data()) {
        case SysDataKind::PageNumber:
        case SysDataKind::PageCount:
        case SysDataKind::PageOfPages:
            inst.pending.push_back({s.Data(), s.Prefix(), font, item.Alignment(), 0, 0});
            *pending = static_cast<int>(inst.pending.size()) - 1;
            // A stand-in of typical width, replaced when the band lands on a page.
            return PageNumberText(s.Data(), s.Prefix(), 1, 1);
        case SysDataKind::Date:
            // Date and time come from the builder, so all pages and parts of a document carry the
            // same moment.
            return s.Prefix() + ui::FormatDateTime(mask.isEmpty() ? QStringLiteral("dd-mm-yyyy") : mask, b_.PrintDate());
        case SysDataKind::Time:
            return s.Prefix() + ui::FormatDateTime(mask.isEmpty() ? QStringLiteral("hh:nn") : mask, b_.PrintTime());
        case SysDataKind::DateTime:
            // Joins the print date with the clock time of the generation: a document dated 1 March
            // and generated on 5 March at 14:30 shows 1 March 14:30.
            return s.Prefix() +
                   ui::FormatDateTime(mask.isEmpty() ? QStringLiteral("dd-mm-yyyy hh:nn") : mask,
                                      QDateTime(b_.PrintDate(), b_.PrintTime().time()));
        case SysDataKind::ReportTitle: return s.Prefix() + b_.Title();
        // Counts from 1 within the rows and is 0 in titles and summaries.
        case SysDataKind::RecordNumber: return s.Prefix() + QString::number(record_);
        }
        return {};
    }
    default: return {};
    }
}

// Lays out the paragraphs of a rich text line by line: takes the pieces that fit, finds the line's
// height, then pushes one run for each stretch of equal font and colour. Every line after the
// first adds a possible page break.
double Generator::LayoutRich(const QString& rtfText, const Font& base, const TextItem& t, const QRectF& rect, double x0,
                             Instance& inst) {
    TextMeasure& m = b_.Measure();
    QTextDocument doc;
    ui::rtf::Read(rtfText, doc);
    constexpr double kListIndent = 6;  // mm from the item's left to a list item's text
    const double width = std::max(rect.width(), 1.0);
    double y = rect.top();
    bool firstLine = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        std::vector<RichPiece> pieces = RichPieces(block, base, t.FontColor());
        double indent = 0;
        QString marker;
        if (const QTextList* list = block.textList()) {
            const QTextListFormat::Style style = list->format().style();
            // Any list style other than the three bullets is shown with plain numbers; itemNumber
            // counts from 0, hence the 1 added.
            const bool numbered = style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
                                  style != QTextListFormat::ListSquare;
            marker = numbered ? QString::number(list->itemNumber(block) + 1) + QLatin1Char('.') : QString(QChar(0x2022));
            indent = kListIndent;
        }
        size_t i = 0;
        bool firstOfBlock = true;
        // The body runs at least once, so an empty paragraph still takes a line.
        do {
            // One line: the pieces that fit, at least one word; blanks at a line's start are dropped.
            while (!firstOfBlock && i < pieces.size() && pieces[i].blank) ++i;
            size_t end = i;
            double x = indent;
            while (end < pieces.size() && !pieces[end].lineBreak) {
                const double w = m.Width(pieces[end].font, pieces[end].text);
                // Only a word can move to the next line; blanks may stick out. In a width of 50, a
                // word of 20, a blank of 2 and a word of 30 make 52, so the second word moves
                // down. The test on end keeps at least one piece per line, or a word wider than
                // the item would loop for ever.
                if (x + w > width + kEps && end > i && !pieces[end].blank) break;
                x += w;
                ++end;
            }
            // Starting from the base font gives an empty line its height; the highest ascent puts
            // all fonts of the line on one baseline.
            double lineHeight = m.LineHeight(base), ascent = m.Ascent(base);
            for (size_t k = i; k < end; ++k) {
                lineHeight = std::max(lineHeight, m.LineHeight(pieces[k].font));
                ascent = std::max(ascent, m.Ascent(pieces[k].font));
            }
            // No break before the first line: cutting there would only part the item from its own
            // top.
            if (!firstLine) inst.breaks.push_back(y);
            firstLine = false;
            if (firstOfBlock && !marker.isEmpty())
                inst.Push(TextRun{QRectF(x0, y, indent, lineHeight), QPointF(x0, y + ascent), marker, b_.FontIndex(base),
                                  t.FontColor(), t.TabStop(), Qt::AlignLeft});
            // Runs of one font and colour, blanks included, so that dumps read as lines of text.
            double left = indent;
            size_t k = i;
            while (k < end) {
                size_t j = k;
                QString run;
                double runWidth = 0;
                while (j < end && pieces[j].font == pieces[k].font && pieces[j].color == pieces[k].color) {
                    run += pieces[j].text;
                    runWidth += m.Width(pieces[j].font, pieces[j].text);
                    ++j;
                }
                // The blanks around a run are space, not text: dumps and exports read the words.
                const QString text = run.trimmed();
                if (!text.isEmpty()) {
                    qsizetype lead = 0;
                    while (lead < run.size() && run.at(lead).isSpace()) ++lead;
                    // The run is printed without its outer blanks, so the leading ones are added
                    // to its position. A run at 20 with 2 mm of blanks in front starts at 22.
                    const double at = x0 + left + (lead > 0 ? m.Width(pieces[k].font, run.left(lead)) : 0);
                    inst.Push(TextRun{QRectF(at, y, m.Width(pieces[k].font, text), lineHeight), QPointF(at, y + ascent), text,
                                      b_.FontIndex(pieces[k].font), pieces[k].color, t.TabStop(), Qt::AlignLeft});
                }
                // Advances by the untrimmed width, so that the blanks between two runs stay
                // visible as space.
                left += runWidth;
                k = j;
            }
            y += lineHeight;
            // Steps over the line break; left in place, it would end every following line at once
            // and the loop would not finish.
            if (end < pieces.size() && pieces[end].lineBreak) ++end;
            i = end;
            firstOfBlock = false;
        } while (i < pieces.size());
    }
    return y - rect.top();
}

// Measures and positions the items of a band and returns them as an Instance, placing nothing yet.
// The design height is the least the band gets, and stretching texts can only add to it. After the
// items, the background and stretching shapes are fitted to the final height and the export rows
// are made.
Instance Generator::Layout(Band& band, BandType root) {
    Instance inst;
    TextMeasure& m = b_.Measure();
    const double left0 = setup_.margins.left();
    const double bandWidth = setup_.ContentWidth();
    double height = band.Height();
    // An index and not a pointer, because prims may move in memory as it grows; the same goes for
    // stretched.
    int background = -1;
    if (band.Color().isValid()) {
        background = static_cast<int>(inst.prims.size());
        // Pushed before any item, so it comes first in the band's list of primitives.
        inst.Push(BoxRun{QRectF(left0, 0, bandWidth, height), band.Color(), QColor(), 0});
    }
    struct Cell {
        double top;
        double height;
        TableCell cell;
        int pending;
    };
    std::vector<Cell> cells;
    std::vector<int> stretched;

    for (const auto& owned : band.Items()) {
        const Item& item = *owned;
        // A hidden item leaves out its export cell as well as its print.
        if (!item.Visible()) continue;
        const QRectF rect = item.Rect();
        const double x0 = left0 + rect.left();
        switch (item.Kind()) {
        case ItemKind::Label:
        case ItemKind::DataField:
        case ItemKind::Memo:
        case ItemKind::SysData:
        case ItemKind::TotalField: {
            const auto& t = static_cast<const TextItem&>(item);
            const Font font = t.FontSpec().value_or(r_.DefaultFont());
            QVariant value;
            QString format;
            int pending = -1;
            const QString text = ItemText(t, &value, &format, &pending, inst, font);
            const int fontIndex = b_.FontIndex(font);
            const double ascent = m.Ascent(font);
            const double lineHeight = m.LineHeight(font);
            const Qt::Alignment align = t.Alignment();
            const bool multi = t.Kind() == ItemKind::Memo || t.WordWrap() || text.contains(QLatin1Char('\n'));
            if (!multi) {
                double width = rect.width();
                // Measuring is skipped for the common case, left-aligned text with a width of its
                // own, where the result would not be used.
                const bool measure = width <= 0 || !(align & Qt::AlignLeft) || pending >= 0;
                const double textWidth = measure ? m.WidthWithTabs(font, text, t.TabStop()) : 0;
                // An item without a width gets the width of its text.
                if (width <= 0) width = textWidth;
                double x = x0;
                // With x0 at 20, a width of 30 and a text of 12, right alignment starts at 38 and
                // centring at 29.
                if (align & Qt::AlignRight) x = x0 + width - textWidth;
                else if (align & Qt::AlignHCenter) x = x0 + (width - textWidth) / 2;
                const double h = rect.height() > 0 ? rect.height() : lineHeight;
                if (pending >= 0) {
                    inst.pending[static_cast<size_t>(pending)].left = x0;
                    inst.pending[static_cast<size_t>(pending)].width = width;
                }
                // An empty text puts nothing on the page, but it still gets its export cell below,
                // so the columns stay in step.
                if (!text.isEmpty())
                    inst.Push(TextRun{QRectF(x0, rect.top(), width, h), QPointF(x, rect.top() + ascent), text, fontIndex,
                                      t.FontColor(), t.TabStop(), align},
                              pending);
            } else if (t.Kind() == ItemKind::Memo && static_cast<const Memo&>(t).RichText() && ui::rtf::IsRtf(text)) {
                const double used = LayoutRich(text, font, t, rect, x0, inst);
                const double itemHeight = t.AutoStretch() ? std::max(rect.height(), used) : rect.height();
                // The room below the item is kept when it grows. In a band of 10, an item from 2
                // to 8 that needs 15 makes the band 2 + 15 + 2 = 19 high.
                const double bottomPad = std::max(0.0, band.Height() - rect.bottom());
                height = std::max(height, rect.top() + itemHeight + bottomPad);
            } else {
                const double width = rect.width();
                // Memos and wrapping items are wrapped to the width; a text that is here only for
                // its line feeds is passed with wrapping off.
                QStringList lines = m.Wrap(font, text, width, t.TabStop(), t.WordWrap() || t.Kind() == ItemKind::Memo);
                int n = static_cast<int>(lines.size());
                // Without stretching, only whole lines that fit are printed, and at least one. The
                // small margin makes up for rounding: a height of 9.995 with lines of 5 still
                // gives two.
                if (!t.AutoStretch()) n = std::min(n, std::max(1, static_cast<int>((rect.height() + 0.01) / lineHeight)));
                for (int k = 0; k < n; ++k) {
                    const QString& line = lines[k];
                    const double top = rect.top() + k * lineHeight;
                    if (k > 0) inst.breaks.push_back(top);
                    // The line keeps its room, as top is worked out from k; it just needs no
                    // primitive.
                    if (line.isEmpty()) continue;
                    double x = x0;
                    if (!(align & Qt::AlignLeft)) {
                        const double w = m.WidthWithTabs(font, line, t.TabStop());
                        x = (align & Qt::AlignRight) ? x0 + width - w : x0 + (width - w) / 2;
                    }
                    inst.Push(TextRun{QRectF(x0, top, width, lineHeight), QPointF(x, top + ascent), line, fontIndex,
                                      t.FontColor(), t.TabStop(), align});
                }
                const double itemHeight = t.AutoStretch() ? std::max(rect.height(), n * lineHeight) : rect.height();
                const double bottomPad = std::max(0.0, band.Height() - rect.bottom());
                height = std::max(height, rect.top() + itemHeight + bottomPad);
            }
            TableCell cell;
            cell.left = rect.left();
            // The exports get the whole text, also where the page shows only the lines that fit,
            // and a rich text without its RTF codes.
            cell.text = t.Kind() == ItemKind::Memo && static_cast<const Memo&>(t).RichText() && ui::rtf::IsRtf(text)
                            ? ui::rtf::ToPlainText(text)
                            : text;
            cell.value = value;
            cell.format = format;
            cell.bold = font.bold;
            cell.italic = font.italic;
            cell.alignment = align;
            // Uses the place and height from the design, not the stretched ones, so that the
            // division into export lines does not change with the length of a memo.
            cells.push_back({rect.top(), rect.height(), std::move(cell), pending});
            break;
        }
        case ItemKind::Shape: {
            const auto& s = static_cast<const Shape&>(item);
            switch (s.ShapeType()) {
            case ShapeKind::Rectangle:
                // Notes the index that the push below will fill, so the two have to stay together.
                if (s.StretchToBand()) stretched.push_back(static_cast<int>(inst.prims.size()));
                inst.Push(BoxRun{QRectF(x0, rect.top(), rect.width(), rect.height()), s.BrushColor(), s.PenColor(),
                                 s.PenWidth()});
                break;
            case ShapeKind::HorizontalLine:
                if (s.PenColor().isValid())
                    inst.Push(LineRun{QPointF(x0, rect.top()), QPointF(x0 + rect.width(), rect.top()), s.PenWidth(),
                                      s.PenColor()});
                break;
            case ShapeKind::VerticalLine:
                // Tested before the index is noted; otherwise a line without a colour would make
                // some later primitive stretch.
                if (!s.PenColor().isValid()) break;
                if (s.StretchToBand()) stretched.push_back(static_cast<int>(inst.prims.size()));
                inst.Push(LineRun{QPointF(x0, rect.top()), QPointF(x0, rect.bottom()), s.PenWidth(), s.PenColor()});
                break;
            }
            break;
        }
        case ItemKind::Picture: {
            const auto& p = static_cast<const Picture&>(item);
            // A missing image or an item without area prints nothing, which also keeps the scaling
            // below away from empty sizes.
            if (p.Image().isNull() || rect.width() <= 0 || rect.height() <= 0) break;
            QRectF target = rect.translated(left0, 0);
            if (!p.Stretch()) {
                // Fits the image within the item: one of 400 by 200 in a square of 30 becomes 30
                // by 15, and centring moves it down by 7.5.
                QSizeF size = QSizeF(p.Image().size()).scaled(rect.size(), Qt::KeepAspectRatio);
                QPointF at = target.topLeft();
                if (p.Center()) at += QPointF((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2);
                target = QRectF(at, size);
            }
            inst.Push(ImageRun{target, p.Image()});
            break;
        }
        case ItemKind::CheckBox: {
            const auto& c = static_cast<const CheckBox&>(item);
            bool checked = c.Checked();
            // A field name overrides the fixed state; without an open dataset with rows the box is
            // unchecked.
            if (!c.DataFieldName().isEmpty()) {
                db::Dataset* ds = c.DataSet() ? c.DataSet() : ds_;
                checked = ds && ds->Active() && !ds->IsEmpty() && ds->FieldByName(c.DataFieldName()).AsBoolean();
            }
            inst.Push(CheckRun{rect.translated(left0, 0), checked, c.Color()});
            TableCell cell;
            cell.left = rect.left();
            cell.text = checked ? QStringLiteral("X") : QString();
            cells.push_back({rect.top(), rect.height(), std::move(cell), -1});
            break;
        }
        }
    }

    // Only a band that has grown adjusts its shapes. They are then drawn down to the band's new
    // bottom edge, also when the design left room below them.
    if (height > band.Height() + kEps) {
        if (background >= 0) std::get<BoxRun>(inst.prims[static_cast<size_t>(background)]).rect.setHeight(height);
        for (int i : stretched) {
            Primitive& p = inst.prims[static_cast<size_t>(i)];
            if (auto* b = std::get_if<BoxRun>(&p)) b->rect.setBottom(height);
            else if (auto* l = std::get_if<LineRun>(&p)) l->to.setY(height);
        }
    }
    inst.height = height;

    // The band's lines for the data exports: cells whose middle lies within a line's first cell.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.top < b.top; });
    size_t i = 0;
    while (i < cells.size()) {
        // The first cell sets the height of a line. With a cell from 0 to 5, one at 2 with height
        // 4 has its middle at 4 and joins it; one at 4 with height 5 has its middle at 6.5 and
        // starts the next line. The minimum of 0.5 serves cells without a height.
        const double top = cells[i].top;
        const double bottom = top + std::max(cells[i].height, 0.5);
        size_t j = i + 1;
        while (j < cells.size() && cells[j].top + std::max(cells[j].height, 0.0) / 2 < bottom) ++j;
        // Within a line the cells go from left to right. This has to come before the loop below,
        // which records cell positions.
        std::stable_sort(cells.begin() + static_cast<long>(i), cells.begin() + static_cast<long>(j),
                         [](const Cell& a, const Cell& b) { return a.cell.left < b.cell.left; });
        TableRow row;
        row.band = root;
        row.bandName = band.Name();
        row.part = part_;
        // The setting only applies to page headers; other bands leave the flag false.
        row.csvEveryPage = root == BandType::PageHeader && r_.CsvPageHeaderEveryPage();
        const int rowIndex = static_cast<int>(inst.rows.size());
        for (size_t k = i; k < j; ++k) {
            if (cells[k].pending >= 0)
                inst.pendingCells.push_back({rowIndex, static_cast<int>(row.cells.size()), cells[k].pending});
            row.cells.push_back(std::move(cells[k].cell));
        }
        inst.rows.push_back(std::move(row));
        i = j;
    }
    return inst;
}

// Repeats until the whole band is on paper: it fits, or it moves to a new page, or its upper part
// is printed here and the rest goes round again.
void Generator::Place(Instance& inst, const Band& band) {
    bool first = true;
    for (;;) {
        const double space = bottom_ - y_;
        // Furniture is placed whatever the room, as a page break here would call StartPage from
        // within StartPage.
        if (inst.height <= space + kEps || furniture_) {
            Emit(inst, first);
            y_ += inst.height;
            return;
        }
        const double cut = inst.BestBreak(space);
        const bool fresh = !placedAny_;
        // On a page with content, a band that may not be split or has no good break moves on
        // whole. On an empty page it is split even without AllowSplit, since no later page has
        // more room. BreakPage clears placedAny_, so the move happens only once.
        if (!fresh && !(band.AllowSplit() && cut > 0)) {
            BreakPage();
            continue;
        }
        if (cut <= 0) {
            // Taller than a whole page and nowhere to break: it runs off the page.
            Emit(inst, first);
            // This leaves y_ below bottom_, so the next body band finds no room and starts a new
            // page.
            y_ += inst.height;
            return;
        }
        Instance tail = inst.Split(cut);
        // The head goes out before the page break, while y_ and the current page are still those
        // it was measured for.
        Emit(inst, first);
        first = false;
        y_ += cut;
        placedAny_ = true;
        BreakPage();
        inst = std::move(tail);
    }
}

// Moves the primitives to the current page at y_ and, for the first part only, adds the export
// rows. Numbers known by now are filled in; those that need the page count are handed to the
// builder.
void Generator::Emit(Instance& inst, bool first) {
    Page& page = b_.PageAt(pageIndex_);
    for (size_t i = 0; i < inst.prims.size(); ++i) {
        Primitive p = std::move(inst.prims[i]);
        ShiftY(p, y_);
        const int tag = inst.tags[i];
        // The position the primitive gets by the push at the end of this loop; Finish uses it to
        // find the text again.
        const int index = static_cast<int>(page.items.size());
        if (tag >= 0) {
            const PendingText& pt = inst.pending[static_cast<size_t>(tag)];
            // The number is known as soon as the page is, and the total is not used for this kind,
            // so 0 will do.
            if (pt.kind == SysDataKind::PageNumber) {
                auto& run = std::get<TextRun>(p);
                run.text = PageNumberText(pt.kind, pt.prefix, b_.PrintedNumber(page), 0);
                run.origin.setX(b_.AlignedX(pt.font, run.text, pt.alignment, pt.left, pt.width));
            } else {
                DeferredText d;
                d.page = pageIndex_;
                d.item = index;
                d.kind = pt.kind;
                d.prefix = pt.prefix;
                d.font = pt.font;
                d.alignment = pt.alignment;
                d.left = pt.left;
                d.width = pt.width;
                b_.Defer(d);
            }
        }
        page.items.push_back(std::move(p));
    }
    inst.prims.clear();
    inst.tags.clear();
    // The tail of a split band carries no rows, so each printing of a band gives its export lines
    // once, on the page where it starts.
    if (!first) return;
    std::vector<TableRow>& rows = b_.Rows();
    // Row indexes in the Instance count from its own first row, those in the builder over the
    // whole document: with 120 rows present, row 1 here becomes 121.
    const int base = static_cast<int>(rows.size());
    for (TableRow& row : inst.rows) {
        row.page = page.number;
        row.pageInPart = page.numberInPart;
        rows.push_back(std::move(row));
    }
    for (const Instance::PendingCell& pc : inst.pendingCells) {
        const PendingText& pt = inst.pending[static_cast<size_t>(pc.pending)];
        if (pt.kind == SysDataKind::PageNumber) {
            rows[static_cast<size_t>(base + pc.row)].cells[pc.cell].text = PageNumberText(pt.kind, pt.prefix, b_.PrintedNumber(page), 0);
        } else {
            // Sets a row and cell but no item, the reverse of the one above; Finish acts on
            // whichever index is not negative.
            DeferredText d;
            d.page = pageIndex_;
            d.row = base + pc.row;
            d.cell = pc.cell;
            d.kind = pt.kind;
            d.prefix = pt.prefix;
            b_.Defer(d);
        }
    }
    inst.rows.clear();
    inst.pendingCells.clear();
}

// --- Report's walk accessors -------------------------------------------------------------------

void Report::Run(ModelBuilder& builder, int part) {
    // A new Generator for every run, as its lists and counters hold for one walk.
    Generator g(*this, builder, part);
    g.Run();
}

// Outside a walk there is no Generator to ask, so these three give 0.
int Report::RecordNumber() const { return walk_ ? walk_->RecordNumber() : 0; }
int Report::PageNumber() const { return walk_ ? walk_->PageNumber() : 0; }
int Report::PartIndex() const { return walk_ ? walk_->Part() : 0; }

RowRef Report::CurrentRow() const {
    if (!dataset_ || !dataset_->Active()) return {};
    return RowRef(dataset_, dataset_->CurrentRow());
}

RowRef Report::PeekRow(int offset) const {
    // Without an active dataset that stands on a row, an empty RowRef comes back. Offset 1 is the
    // next row and -1 the previous one; the cursor does not move.
    if (!dataset_ || !dataset_->Active() || dataset_->CurrentRow() < 0) return {};
    return RowRef(dataset_, dataset_->CurrentRow() + offset);
}

// --- ModelBuilder ----------------------------------------------------------------------------

ModelBuilder::ModelBuilder(const QString& title, const QDate& printDate)
    : model_(std::make_shared<PageModel>()),
      printDate_(printDate.isValid() ? printDate : QDate::currentDate()),
      printTime_(QDateTime::currentDateTime()) {
    model_->title = title;
}

// Each distinct font is stored once. The last one found is tried first, as neighbouring texts
// often share it; fonts are only added at the end, so indexes given out earlier stay valid.
int ModelBuilder::FontIndex(const Font& font) {
    auto& fonts = model_->fonts;
    if (lastFont_ >= 0 && fonts[static_cast<size_t>(lastFont_)] == font) return lastFont_;
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font) return lastFont_ = static_cast<int>(i);
    }
    fonts.push_back(font);
    return lastFont_ = static_cast<int>(fonts.size()) - 1;
}

int ModelBuilder::AddPage(const PageSetup& setup, int part, int numberInPart) {
    Page page;
    // Pages of one report hold about as many items each: room for them up front.
    if (!model_->pages.empty()) page.items.reserve(model_->pages.back().items.size() + 8);
    page.orientation = setup.orientation;
    page.size = setup.PaperSize();
    page.part = part;
    // The printed count starts at 1 while the returned index starts at 0: with three pages
    // present, the new one is number 4 and index 3.
    page.number = model_->PageCount() + 1;
    page.numberInPart = numberInPart;
    model_->pages.push_back(std::move(page));
    return model_->PageCount() - 1;
}

// Follows the alignment rules of Layout for a text whose content changed afterwards. With left
// 150, width 40 and a text of 11, right alignment gives 179. Other alignments keep the left edge.
double ModelBuilder::AlignedX(const Font& font, const QString& text, Qt::Alignment alignment, double left, double width) {
    if (!alignment.testFlag(Qt::AlignRight) && !alignment.testFlag(Qt::AlignHCenter)) return left;
    const double w = measure_.Width(font, text);
    return (alignment & Qt::AlignRight) ? left + width - w : left + (width - w) / 2;
}

std::shared_ptr<const PageModel> ModelBuilder::Finish() {
    // The total runs over all parts, so Finish may only be called when every part has been built.
    const int pages = model_->PageCount();
    for (const DeferredText& d : deferred_) {
        // The page's own number follows the numbering of the document, while the total stays the
        // same for all pages.
        const int number = PrintedNumber(model_->pages[static_cast<size_t>(d.page)]);
        const QString text = PageNumberText(d.kind, d.prefix, number, pages);
        if (d.item >= 0) {
            auto& run = std::get<TextRun>(model_->pages[static_cast<size_t>(d.page)].items[static_cast<size_t>(d.item)]);
            run.text = text;
            run.origin.setX(AlignedX(d.font, text, d.alignment, d.left, d.width));
        }
        if (d.row >= 0) model_->rows[static_cast<size_t>(d.row)].cells[d.cell].text = text;
    }
    deferred_.clear();
    return model_;
}

QString PageNumberText(SysDataKind kind, const QString& prefix, int page, int pages) {
    switch (kind) {
    case SysDataKind::PageNumber: return prefix + QString::number(page);
    case SysDataKind::PageCount: return prefix + QString::number(pages);
    case SysDataKind::PageOfPages: return prefix + QStringLiteral("%1 van %2").arg(page).arg(pages);
    default: return prefix;
    }
}

}  // namespace report
