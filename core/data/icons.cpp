// TFIcons: the shared pictures: message icons, product logo, organisation logos from the table logos.
#include "core/data/icons.h"

#include "core/data/data_module.h"

#include "platform/db/query.h"

#include <QDebug>
#include <QFont>
#include <QPainter>
#include <QMenu>
#include <QPainterPath>
#include <QtMath>

#include <iterator>

// Paints the program's small pictures in code and reads the organisation's logos from the
// database. TFIcons draws its message icons and check mark once, in the constructor, and shows an
// empty picture for each logo until LoadLogos has read them. TImageList hands out the menu
// pictures by index, drawing each at its first request and keeping it; for a few it calls the
// static painters of TFIcons. TMenuStyler turns a font and Windows colour numbers into the look of
// a QMenu. QPixmap needs a running QGuiApplication, so create and use these classes after it.
TFIcons* FIcons = nullptr;

namespace {

// Shared by the information icon and the product logo, so a change here recolours both.
const QColor kBrandBlue(0x11, 0x72, 0xB7);

// A new QPixmap has undefined contents; without the fill, the parts a painter leaves untouched
// would show noise instead of the background.
QPixmap Blank(const QSize& size) {
    QPixmap p(size);
    p.fill(Qt::transparent);
    return p;
}

// The letter size is 62% of the height of r in pixels, so it follows the picture and not the
// screen's dpi. A height of 28 gives 17.36, cut to 17. The floor of 6 keeps very small icons from
// getting an unreadable or invalid font size.
void DrawSymbol(QPainter& p, const QRectF& r, const QString& symbol, const QColor& colour) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setPixelSize(qMax(6, int(r.height() * 0.62)));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, symbol);
}

// The logo's word "orvat" as outlines (DejaVu Sans Bold, 1000 units to the pixel size, from the
// start of its baseline; 'C' starts a cubic curve, its two 'c' follow). Drawn without a font, so
// the splash, the first window, loads no bold face for it.
struct OutlinePoint {
    char kind;
    // In font units, with y running downwards as in QPainter: points above the baseline are
    // negative. The "o" reaches from -560 at its top to 14, just below the baseline.
    qint16 x, y;
};
// Five letters in reading order. Each contour starts with 'M' and returns to that same point, as
// the first one does at (344, -435). The "o" and the "a" take two contours, one for the hole and
// one for the outside.
constexpr OutlinePoint kWordOutline[] = {
    {'M', 344, -435}, {'C', 306, -435}, {'c', 276, -421}, {'c', 256, -393}, {'C', 235, -365},
    {'c', 225, -325}, {'c', 225, -273}, {'C', 225, -221}, {'c', 235, -180}, {'c', 256, -153},
    {'C', 276, -125}, {'c', 306, -111}, {'c', 344, -111}, {'C', 382, -111}, {'c', 411, -125},
    {'c', 432, -153}, {'C', 452, -180}, {'c', 462, -221}, {'c', 462, -273}, {'C', 462, -325},
    {'c', 452, -365}, {'c', 432, -393}, {'C', 411, -421}, {'c', 382, -435}, {'c', 344, -435},
    {'M', 344, -560}, {'C', 438, -560}, {'c', 512, -535}, {'c', 565, -484}, {'C', 618, -433},
    {'c', 644, -363}, {'c', 644, -273}, {'C', 644, -183}, {'c', 618, -113}, {'c', 565, -62}, {'C', 512, -11},
    {'c', 438, 14}, {'c', 344, 14}, {'C', 250, 14}, {'c', 176, -11}, {'c', 123, -62}, {'C', 70, -113},
    {'c', 43, -183}, {'c', 43, -273}, {'C', 43, -363}, {'c', 70, -433}, {'c', 123, -484}, {'C', 176, -535},
    {'c', 250, -560}, {'c', 344, -560}, {'M', 1177, -398}, {'C', 1162, -405}, {'c', 1147, -410},
    {'c', 1132, -414}, {'C', 1116, -417}, {'c', 1101, -419}, {'c', 1086, -419}, {'C', 1041, -419},
    {'c', 1006, -405}, {'c', 982, -376}, {'C', 958, -347}, {'c', 946, -306}, {'c', 946, -252}, {'L', 946, 0},
    {'L', 771, 0}, {'L', 771, -547}, {'L', 946, -547}, {'L', 946, -457}, {'C', 968, -493}, {'c', 994, -519},
    {'c', 1023, -535}, {'C', 1052, -552}, {'c', 1087, -560}, {'c', 1128, -560}, {'C', 1134, -560},
    {'c', 1140, -560}, {'c', 1147, -559}, {'C', 1154, -559}, {'c', 1164, -558}, {'c', 1177, -556},
    {'L', 1177, -398}, {'M', 1195, -547}, {'L', 1370, -547}, {'L', 1506, -169}, {'L', 1642, -547},
    {'L', 1817, -547}, {'L', 1602, 0}, {'L', 1410, 0}, {'L', 1195, -547}, {'M', 2161, -246},
    {'C', 2125, -246}, {'c', 2097, -240}, {'c', 2079, -228}, {'C', 2060, -215}, {'c', 2051, -197},
    {'c', 2051, -173}, {'C', 2051, -151}, {'c', 2059, -133}, {'c', 2073, -121}, {'C', 2088, -108},
    {'c', 2109, -102}, {'c', 2135, -102}, {'C', 2168, -102}, {'c', 2196, -114}, {'c', 2218, -137},
    {'C', 2241, -161}, {'c', 2252, -191}, {'c', 2252, -226}, {'L', 2252, -246}, {'L', 2161, -246},
    {'M', 2428, -312}, {'L', 2428, 0}, {'L', 2252, 0}, {'L', 2252, -81}, {'C', 2228, -48}, {'c', 2202, -24},
    {'c', 2173, -9}, {'C', 2144, 7}, {'c', 2108, 14}, {'c', 2066, 14}, {'C', 2009, 14}, {'c', 1963, -2},
    {'c', 1928, -35}, {'C', 1893, -68}, {'c', 1875, -111}, {'c', 1875, -164}, {'C', 1875, -228},
    {'c', 1897, -275}, {'c', 1941, -305}, {'C', 1985, -335}, {'c', 2054, -350}, {'c', 2149, -350},
    {'L', 2252, -350}, {'L', 2252, -364}, {'C', 2252, -391}, {'c', 2241, -412}, {'c', 2219, -425},
    {'C', 2197, -437}, {'c', 2163, -444}, {'c', 2117, -444}, {'C', 2080, -444}, {'c', 2045, -440},
    {'c', 2013, -433}, {'C', 1980, -425}, {'c', 1950, -414}, {'c', 1923, -399}, {'L', 1923, -532},
    {'C', 1960, -541}, {'c', 1998, -548}, {'c', 2036, -553}, {'C', 2073, -558}, {'c', 2111, -560},
    {'c', 2149, -560}, {'C', 2248, -560}, {'c', 2319, -541}, {'c', 2363, -502}, {'C', 2406, -463},
    {'c', 2428, -400}, {'c', 2428, -312}, {'M', 2782, -702}, {'L', 2782, -547}, {'L', 2962, -547},
    {'L', 2962, -422}, {'L', 2782, -422}, {'L', 2782, -190}, {'C', 2782, -165}, {'c', 2787, -147},
    {'c', 2797, -138}, {'C', 2807, -129}, {'c', 2827, -125}, {'c', 2857, -125}, {'L', 2947, -125},
    {'L', 2947, 0}, {'L', 2797, 0}, {'C', 2728, 0}, {'c', 2679, -14}, {'c', 2650, -43}, {'C', 2621, -72},
    {'c', 2607, -121}, {'c', 2607, -190}, {'L', 2607, -422}, {'L', 2520, -422}, {'L', 2520, -547},
    {'L', 2607, -547}, {'L', 2607, -702}, {'L', 2782, -702},
};
// Used to place the baseline, not to scale the outline. Together the two make a line height of
// 1.164 times the pixel size.
constexpr qreal kWordAscent = 0.9282;  // of the pixel size, as the face gives it
constexpr qreal kWordDescent = 0.2358;

QPainterPath WordOutline(qreal pixelSize) {
    const qreal s = pixelSize / 1000.0;
    QPainterPath path;
    // With this rule a hole appears where contours run in opposite directions. The inner contours
    // of the "o" and the "a" go round against their outer ones, so their windings cancel out.
    // Reversing one of them would fill the letter.
    path.setFillRule(Qt::WindingFill);
    const size_t n = std::size(kWordOutline);
    for (size_t i = 0; i < n; ++i) {
        const OutlinePoint& e = kWordOutline[i];
        if (e.kind == 'M') {
            path.moveTo(e.x * s, e.y * s);
        } else if (e.kind == 'L') {
            path.lineTo(e.x * s, e.y * s);
        } else if (e.kind == 'C' && i + 2 < n) {
            // A curve takes three entries: its own point and the next are the control points, the
            // third is the end. The test on i + 2 keeps both reads inside the table.
            const OutlinePoint& b = kWordOutline[i + 1];
            const OutlinePoint& c = kWordOutline[i + 2];
            path.cubicTo(e.x * s, e.y * s, b.x * s, b.y * s, c.x * s, c.y * s);
            // Steps over the two 'c' entries just used; the loop's own increment then passes the
            // 'C'.
            i += 2;
        }
    }
    return path;
}

}  // namespace

// Draws the fixed pictures and leaves the database alone: the query gets its text here, but its
// connection is set in LoadLogos.
TFIcons::TFIcons(QObject* parent) : QObject(parent), QLogo(new db::Query(this)) {
    setObjectName(QStringLiteral("TFIcons"));
    ImgError = DrawMessageIcon(ui::MessageKind::Error);
    ImgWarning = DrawMessageIcon(ui::MessageKind::Warning);
    ImgQuestion = DrawMessageIcon(ui::MessageKind::Confirmation);
    ImgInfo = DrawMessageIcon(ui::MessageKind::Information);
    ImgLogo = DrawMessageIcon(ui::MessageKind::Other);
    // One transparent pixel, not a null pixmap. It stands for any missing logo, so isNull() on a
    // logo does not reveal that there is none; its size of 1 x 1 does.
    ImgEmpty = Blank(QSize(1, 1));
    Img_TitleLogo = ImgEmpty;
    Img_FrontPageLogo = ImgEmpty;
    Img_FactuurBG = ImgEmpty;

    ImgCheck = Blank(QSize(17, 17));
    // This painter stays active on ImgCheck until the constructor returns, so do not copy or
    // replace ImgCheck further down.
    QPainter p(&ImgCheck);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x90, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3.5, 9), QPointF(7, 12.5), QPointF(13.5, 4.5)}));

    QLogo->SetSQL(QStringLiteral("Select * from logos"));
}

// Clears Img_FactuurBG before loading. If the load then fails or FData is not there, this picture
// ends up empty, while the title and front page logos keep what they had.
void TFIcons::Init() {
    Img_FactuurBG = ImgEmpty;
    LoadLogos();
}

void TFIcons::LoadLogos() {
    // Without a data module there is no connection to read from, and the call leaves the logos as
    // they are without logging anything.
    if (FData) LoadLogos(FData->DBConnection);
}

// Qt finds the image format from the bytes themselves. An empty column and bytes that cannot be
// decoded both give ImgEmpty, so a damaged picture does not stop the load.
QPixmap TFIcons::PictureOrEmpty(const QByteArray& data) const {
    QPixmap p;
    if (data.isEmpty() || !p.loadFromData(data)) return ImgEmpty;
    return p;
}

void TFIcons::LoadLogos(db::Connection& connection) {
    try {
        // An exception further down skips the closing call at the end, so the query may still be
        // open from an earlier attempt. It is closed before the connection changes.
        QLogo->Close();
        QLogo->SetConnection(&connection);
        QLogo->SetSQL(QStringLiteral("Select * from logos"));
        QLogo->Open();
        const bool hasRow = !QLogo->IsEmpty();
        // No row, no such column and no usable picture all come out as ImgEmpty. An empty table
        // thus clears the logos, whereas a failing query leaves them alone. Rows after the first
        // are not read.
        auto picture = [&](const char* column) {
            db::Field* f = hasRow ? QLogo->FindField(QString::fromLatin1(column)) : nullptr;
            return f ? PictureOrEmpty(f->AsBytes()) : ImgEmpty;
        };
        // The pictures are assigned one by one. If reading the second throws, the first has
        // already been replaced and the other two still hold their old contents.
        Img_TitleLogo = picture("TitleLogo");
        Img_FrontPageLogo = picture("FrontPageLogo");
        Img_FactuurBG = picture("FactuurBG");
        QLogo->Close();
    } catch (const std::exception& e) {
        // The images keep what they held; a missing logo is no reason to stop the caller.
        const QString line = QStringLiteral("<TFIcons.LoadLogos>: ") + QString::fromUtf8(e.what());
        // This overload takes its connection from the caller and can run without FData; the
        // message then goes to Qt's log.
        if (FData) FData->SysLog(1, line);
        else qWarning().noquote() << line;
    }
}

// Returns a reference to a member, valid as long as this object lives; a caller that may outlast
// it should take a copy. Other, and a value outside the enum, gives the logo.
const QPixmap& TFIcons::MessageIcon(ui::MessageKind kind) const {
    switch (kind) {
    case ui::MessageKind::Warning: return ImgWarning;
    case ui::MessageKind::Error: return ImgError;
    case ui::MessageKind::Information: return ImgInfo;
    case ui::MessageKind::Confirmation: return ImgQuestion;
    case ui::MessageKind::Other: break;
    }
    return ImgLogo;
}

// Leaves a margin of 2 pixels on each side, so size 16 draws in a square of 12. The size should be
// well above 4, where nothing of that square is left.
QPixmap TFIcons::DrawMessageIcon(ui::MessageKind kind, int size) {
    QPixmap pix = Blank(QSize(size, size));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, size - 4, size - 4);
    switch (kind) {
    case ui::MessageKind::Warning: {
        QPainterPath tri;
        tri.moveTo(r.center().x(), r.top());
        tri.lineTo(r.right(), r.bottom());
        tri.lineTo(r.left(), r.bottom());
        tri.closeSubpath();
        p.fillPath(tri, QColor(0xF2, 0xB7, 0x05));
        // The triangle is widest at the bottom, so the mark gets a rectangle that starts 20%
        // lower. At size 16 that rectangle is 9.6 high, which gives 5.95 for the letter, and the
        // floor of 6 in DrawSymbol applies.
        DrawSymbol(p, r.adjusted(0, r.height() * 0.2, 0, 0), QStringLiteral("!"), Qt::black);
        break;
    }
    case ui::MessageKind::Error:
        p.setBrush(QColor(0xD3, 0x2F, 0x2F));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        DrawSymbol(p, r, QStringLiteral("\u00D7"), Qt::white);
        break;
    case ui::MessageKind::Information:
        p.setBrush(kBrandBlue);
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        DrawSymbol(p, r, QStringLiteral("i"), Qt::white);
        break;
    case ui::MessageKind::Confirmation:
        p.setBrush(QColor(0x2E, 0x7D, 0x32));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        DrawSymbol(p, r, QStringLiteral("?"), Qt::white);
        break;
    case ui::MessageKind::Other:
        // The logo comes in a pixmap of its own. The painter on the blank one is ended and that
        // pixmap is dropped.
        p.end();
        return DrawProductLogo(QSize(size, size));
    }
    return pix;
}

// Works for any shape of picture: the disc takes 80% of the shorter side. It stands in the middle
// when alone, and left of the middle when the word joins it.
QPixmap TFIcons::DrawProductLogo(const QSize& size) {
    QPixmap pix = Blank(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // A blue disc with an open ring (the "o" of orvat); wide pictures get the word beside it.
    const qreal d = qMin(size.width(), size.height()) * 0.8;
    // Disc, gap and word together span about 3.27 times d, or 2.62 times the height in a wide
    // picture. From a ratio of 3 to 1 on, they fit with some room to spare.
    const bool withWord = size.width() >= 3 * size.height();
    // Starting 1.6 times d left of the middle roughly centres disc and word as a pair. For 96 x
    // 32, d is 25.6, the disc starts at 7.04 and the word at 37.
    const qreal left = withWord ? size.width() / 2.0 - d * 1.6 : (size.width() - d) / 2.0;
    const QRectF disc(left, (size.height() - d) / 2.0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(kBrandBlue);
    p.drawEllipse(disc);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the inset ellipse, whose diameter is 46% of d. The white ring
    // therefore reaches 6% of d to either side of that line.
    p.setPen(QPen(Qt::white, d * 0.12));
    p.drawEllipse(disc.adjusted(d * 0.27, d * 0.27, -d * 0.27, -d * 0.27));
    if (withWord) {
        // Placed as the text would be: left of its box, its line centred in the picture's height.
        const int pixelSize = int(d * 0.7);
        const qreal baseline = (size.height() - (kWordAscent + kWordDescent) * pixelSize) / 2.0 + kWordAscent * pixelSize;
        p.setPen(Qt::NoPen);
        p.setBrush(kBrandBlue);
        p.drawPath(WordOutline(pixelSize).translated(qFloor(disc.right() + d * 0.2), qFloor(baseline)));
    }
    return pix;
}

// ---------------------------------------------------------------------------------------------
// The image list of the popup menus

const char* const TImageList::Names[TImageList::Count] = {
    "page_plus_16",      "page_edit_16",         "page_minus_16",      "key_16",
    "check_16",          "clipboard_16",         "cabinet_full_16",    "cell_phone_16",
    "folder_full_16",    "catalog_open_yellow_16", "catalog_blue_16",  "printer_16",
    "catalog_yellow_16", "arrow_left_16",        "email_16",           "arrow_right_16",
    "info_16",           "interaction_16",       "save_16",            "recycle_bin_empty_16",
    "turn_right_16",     "turn_left_16",         "archive_white_16",   "arrow_right_box_16",
    "check_box_16",      "turn_right_box_16",    "cancel_box_16",      "message_box_16",
    "help_16",           "eraser_blue_16",       "search_blue_16",     "cancel_16",
    "warning_16",        "check_mark",           "program_icon",       "arrow_down_16",
    "paperplane_blue_16", "user_male_16",        "arrow_up_16",
};

// The position in Names is the index that Pixmap and Draw use. The comparison is exact, case
// included. An unknown name gives -1, which Pixmap accepts and answers with a null pixmap.
int TImageList::IndexOf(const QString& name) {
    for (int i = 0; i < Count; ++i)
        if (name == QLatin1String(Names[i])) return i;
    return -1;
}

QPixmap TImageList::Pixmap(int index) const {
    if (index < 0 || index >= Count) return {};
    // The first request makes room for Count null pixmaps; a null entry means "not drawn yet".
    // Draw returns a picture that is not null, so an entry is drawn once. The cache changes inside
    // a const method and is unlocked, so stay on the GUI thread.
    if (images_.isEmpty()) images_.resize(Count);
    if (images_[index].isNull()) images_[index] = Draw(index);
    return images_[index];
}

// An index without a picture gives an empty QIcon, so a menu item simply shows none.
QIcon TImageList::Icon(int index) const {
    const QPixmap p = Pixmap(index);
    return p.isNull() ? QIcon() : QIcon(p);
}

namespace {

const QColor kInk(0x40, 0x48, 0x55);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kGreen(0x2E, 0x9E, 0x44);
const QColor kRed(0xD3, 0x2F, 0x2F);
const QColor kYellow(0xF2, 0xC1, 0x2E);
const QColor kBlue(0x1E, 0x7B, 0xD0);
const QColor kGrey(0xB0, 0xB6, 0xBE);

// Round ends and corners keep short strokes from showing square stubs at this size.
QPen Pen(const QColor& c, qreal w = 1.0) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet of paper with a folded corner.
void IconsPage(QPainter& p) {
    QPainterPath path;
    // Coordinates end in .5 so that a line one unit wide covers exactly one row or column of
    // pixels. On whole numbers, antialiasing would spread it over two, in a paler colour.
    path.moveTo(3.5, 1.5);
    path.lineTo(9.5, 1.5);
    path.lineTo(12.5, 4.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
    p.setPen(Pen(kGrey));
    for (qreal y : {7.5, 9.5, 11.5}) p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
}

// A round badge in the lower right corner with a plus or a minus.
void IconsBadge(QPainter& p, const QColor& c, bool plus) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Covers the corner from 8 to 16, with the strokes crossing at its centre (12, 12). It has to
    // be drawn after the page, or the page would hide it.
    p.drawEllipse(QRectF(8, 8, 8, 8));
    p.setPen(Pen(Qt::white, 1.6));
    p.drawLine(QPointF(10, 12), QPointF(14, 12));
    if (plus) p.drawLine(QPointF(12, 10), QPointF(12, 14));
}

// Drawn over the page, from the blunt end at the upper right down to the point at (8, 15).
void Pencil(QPainter& p) {
    p.setPen(Pen(QColor(0x8A, 0x5A, 0x1E), 1.0));
    p.setBrush(kYellow);
    QPolygonF body({QPointF(15, 7), QPointF(16, 8), QPointF(10, 14), QPointF(8, 15), QPointF(9, 13)});
    p.drawPolygon(body);
}

// The three corners are fractions of r, so one shape serves several boxes. For the box (2, 2, 12,
// 12) they fall on (3.2, 8.6), (6.8, 12.2) and (12.8, 3.8).
void IconsCheck(QPainter& p, const QRectF& r, const QColor& c, qreal width) {
    p.setPen(Pen(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.55),
                              QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.85),
                              QPointF(r.left() + r.width() * 0.9, r.top() + r.height() * 0.15)}));
}

// The strokes run from corner to corner of r, and half the pen width falls outside it, so r has to
// be smaller than the space available.
void Cross(QPainter& p, const QRectF& r, const QColor& c, qreal width) {
    p.setPen(Pen(c, width));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// A light box with a border, for the "_box" pictures.
void IconsBox(QPainter& p) {
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xF4, 0xF6, 0xF8));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
}

// The shape is defined once, pointing right around the origin, and then moved, turned and scaled.
// Angles run clockwise because y points down: 90 is down, 180 left, -90 up. The scale comes from
// the width alone, so r should be square; a box of 10 gives 0.625, which thins the outline as
// well.
void Arrow(QPainter& p, qreal angle, const QColor& c, const QRectF& r = QRectF(0, 0, 16, 16)) {
    p.save();
    p.translate(r.center());
    p.rotate(angle);  // 0 points right
    const qreal s = r.width() / 16.0;
    p.scale(s, s);
    QPolygonF shape({QPointF(-6, -2), QPointF(0, -2), QPointF(0, -6), QPointF(7, 0), QPointF(0, 6), QPointF(0, 2),
                     QPointF(-6, 2)});
    p.setPen(Pen(c.darker(140)));
    p.setBrush(c);
    p.drawPolygon(shape);
    p.restore();
}

// A curved arrow turning right (or, mirrored, left).
void Turn(QPainter& p, bool right, const QColor& c, const QRectF& r = QRectF(0, 0, 16, 16)) {
    p.save();
    p.translate(r.center());
    const qreal s = r.width() / 16.0;
    // A negative x factor mirrors the shape about the centre of r, so left and right share one set
    // of points.
    p.scale(right ? s : -s, s);
    QPainterPath arc;
    arc.moveTo(-5, 5);
    arc.cubicTo(-5, -3, 0, -4, 3, -4);
    p.setPen(Pen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(2, -8), QPointF(7, -4), QPointF(2, 0)}));
    p.restore();
}

void Book(QPainter& p, const QColor& c, bool open) {
    p.setPen(Pen(c.darker(160)));
    // The open book is two pages mirrored about x = 8 with a spine in the given colour. The closed
    // one is a cover in that colour with a strip of paper along the bottom.
    if (open) {
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(7.5, 4.5), QPointF(7.5, 13.5), QPointF(1.5, 12.5)}));
        p.drawPolygon(QPolygonF({QPointF(14.5, 3.5), QPointF(8.5, 4.5), QPointF(8.5, 13.5), QPointF(14.5, 12.5)}));
        p.setBrush(c);
        p.drawRect(QRectF(7.5, 4.5, 1, 9));
        p.setPen(Pen(c));
        p.drawLine(QPointF(3, 7), QPointF(6, 7.5));
        p.drawLine(QPointF(10, 7.5), QPointF(13, 7));
    } else {
        p.setBrush(c);
        p.drawRoundedRect(QRectF(3.5, 1.5, 10, 13), 1, 1);
        p.setBrush(kPaper);
        p.drawRect(QRectF(3.5, 12.5, 10, 2));
        p.setPen(Pen(c.lighter(160)));
        p.drawLine(QPointF(6, 4.5), QPointF(11, 4.5));
    }
}

}  // namespace

// The case numbers follow the order of Names, so a new picture needs a name, a higher Count and a
// case at the same position. Without its case it comes out fully transparent, and Pixmap would
// keep it like that, as it is not null.
QPixmap TImageList::Draw(int index) {
    QPixmap pix = Blank(QSize(Size, Size));
    if (index < 0 || index >= Count) return pix;
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: IconsPage(p); IconsBadge(p, kGreen, true); break;   // page_plus
    case 1: IconsPage(p); Pencil(p); break;                // page_edit
    case 2: IconsPage(p); IconsBadge(p, kRed, false); break;    // page_minus
    case 3:                                           // key
        p.setPen(Pen(QColor(0x9A, 0x74, 0x10)));
        p.setBrush(kYellow);
        p.drawEllipse(QRectF(1.5, 1.5, 7, 7));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3.5, 3.5, 2, 2));
        p.setPen(Pen(QColor(0x9A, 0x74, 0x10), 2));
        p.drawLine(QPointF(7, 7), QPointF(14, 14));
        p.drawLine(QPointF(11, 11), QPointF(13, 9));
        p.drawLine(QPointF(13, 13), QPointF(15, 11));
        break;
    case 4: IconsCheck(p, QRectF(2, 2, 12, 12), kGreen, 2.4); break;  // check
    case 5:                                                      // clipboard
        p.setPen(Pen(QColor(0x7A, 0x55, 0x2A)));
        p.setBrush(QColor(0xC8, 0x96, 0x5A));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 13), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 4.5, 7, 9));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 1, 1);
        break;
    case 6:  // cabinet_full
        p.setPen(Pen(kInk));
        p.setBrush(QColor(0x9E, 0xA7, 0xB3));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.drawLine(QPointF(2.5, 6), QPointF(13.5, 6));
        p.drawLine(QPointF(2.5, 10.5), QPointF(13.5, 10.5));
        p.setBrush(kPaper);
        // One handle for each of the three drawers that the two lines above mark off.
        for (qreal y : {3.5, 8.0, 12.5}) p.drawRect(QRectF(6.5, y - 0.5, 3, 1));
        break;
    case 7:  // cell_phone
        p.setPen(Pen(kInk));
        p.setBrush(QColor(0x4A, 0x52, 0x60));
        p.drawRoundedRect(QRectF(4.5, 0.5, 7, 15), 1.5, 1.5);
        p.setBrush(QColor(0x9F, 0xD3, 0xF5));
        p.drawRect(QRectF(5.5, 2.5, 5, 8));
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(7, 12, 2, 2));
        break;
    case 8: {  // folder_full
        p.setPen(Pen(QColor(0xA0, 0x78, 0x10)));
        p.setBrush(kYellow.darker(110));
        p.drawPolygon(QPolygonF({QPointF(0.5, 3.5), QPointF(5.5, 3.5), QPointF(7, 5), QPointF(15.5, 5), QPointF(15.5, 13.5),
                                 QPointF(0.5, 13.5)}));
        p.setBrush(kPaper);
        p.setPen(Pen(kGrey));
        p.drawRect(QRectF(2.5, 6, 11, 5));
        // The front is drawn last and starts at 8.5, so it hides the lower part of the sheet,
        // which runs from 6 to 11. That makes the paper look as if it sticks out of the folder.
        p.setPen(Pen(QColor(0xA0, 0x78, 0x10)));
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(0.5, 8.5), QPointF(15.5, 8.5), QPointF(15.5, 13.5), QPointF(0.5, 13.5)}));
        break;
    }
    case 9: Book(p, kYellow.darker(115), true); break;  // catalog_open_yellow
    case 10: Book(p, kBlue, false); break;              // catalog_blue
    case 11:                                            // printer
        p.setPen(Pen(kInk));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0x8A, 0x93, 0x9E));
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        p.setPen(Pen(kGreen));
        p.drawPoint(QPointF(12.5, 7.5));
        break;
    case 12: Book(p, kYellow.darker(115), false); break;  // catalog_yellow
    case 13: Arrow(p, 180, kBlue); break;                 // arrow_left
    case 14:                                              // email
        p.setPen(Pen(kInk));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
        break;
    case 15: Arrow(p, 0, kBlue); break;  // arrow_right
    // Uses the painter of the message icons at menu size, so the menu and the message boxes keep
    // the same picture.
    case 16: p.drawPixmap(0, 0, TFIcons::DrawMessageIcon(ui::MessageKind::Information, Size)); break;  // info
    case 17:                                                                                            // interaction
        p.setPen(Pen(kInk));
        p.setBrush(kBlue.lighter(130));
        p.drawEllipse(QRectF(1, 1, 6, 6));
        p.setBrush(kGreen.lighter(120));
        p.drawEllipse(QRectF(9, 9, 6, 6));
        p.setPen(Pen(kInk, 1.3));
        p.drawLine(QPointF(7, 5), QPointF(12, 5));
        p.drawLine(QPointF(12, 5), QPointF(12, 8));
        p.drawLine(QPointF(9, 11), QPointF(4, 11));
        p.drawLine(QPointF(4, 11), QPointF(4, 8));
        break;
    case 18:  // save
        p.setPen(Pen(QColor(0x1A, 0x3E, 0x6E)));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xDD, 0xE3, 0xEA));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        break;
    case 19:  // recycle_bin_empty
        p.setPen(Pen(kInk));
        p.setBrush(QColor(0xC9, 0xD1, 0xDA));
        p.drawPolygon(QPolygonF({QPointF(3.5, 4.5), QPointF(12.5, 4.5), QPointF(11.5, 14.5), QPointF(4.5, 14.5)}));
        p.drawRect(QRectF(2.5, 2.5, 11, 2));
        p.setPen(Pen(kGreen, 1.3));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at 30 and covers 300 degrees, leaving a gap of 60 at the right.
        p.drawArc(QRectF(5.5, 7, 5, 5), 30 * 16, 300 * 16);
        break;
    case 20: Turn(p, true, kBlue); break;   // turn_right
    case 21: Turn(p, false, kBlue); break;  // turn_left
    case 22:                                // archive_white
        p.setPen(Pen(kInk));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        p.drawRect(QRectF(2.5, 5.5, 11, 9));
        p.drawRect(QRectF(6, 7.5, 4, 1.5));
        break;
    case 23: IconsBox(p); Arrow(p, 0, kGreen, QRectF(3, 3, 10, 10)); break;       // arrow_right_box
    case 24: IconsBox(p); IconsCheck(p, QRectF(3.5, 3.5, 9, 9), kGreen, 2); break;     // check_box
    case 25: IconsBox(p); Turn(p, true, kBlue, QRectF(3, 3, 10, 10)); break;      // turn_right_box
    case 26: IconsBox(p); Cross(p, QRectF(5, 5, 6, 6), kRed, 2); break;           // cancel_box
    case 27:                                                                  // message_box
        IconsBox(p);
        p.setPen(Pen(kBlue));
        p.setBrush(kBlue.lighter(170));
        p.drawRoundedRect(QRectF(3.5, 3.5, 9, 6), 1.5, 1.5);
        p.drawPolygon(QPolygonF({QPointF(5.5, 9.5), QPointF(5.5, 12.5), QPointF(8.5, 9.5)}));
        break;
    case 28: p.drawPixmap(0, 0, TFIcons::DrawMessageIcon(ui::MessageKind::Confirmation, Size)); break;  // help
    case 29:                                                                                             // eraser_blue
        p.save();
        // The origin moves to the middle of the picture before turning, so the eraser tilts about
        // its centre. Blue runs from -7 to 2 and the white end joins it there.
        p.translate(8, 8);
        p.rotate(-40);
        p.setPen(Pen(QColor(0x1A, 0x3E, 0x6E)));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(-7, -3.5, 9, 7), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(2, -3.5, 5, 7), 1.5, 1.5);
        p.restore();
        break;
    case 30:  // search_blue
        p.setPen(Pen(kBlue, 2));
        p.setBrush(kBlue.lighter(180));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(Pen(QColor(0x1A, 0x3E, 0x6E), 3));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        break;
    case 31: Cross(p, QRectF(3, 3, 10, 10), kRed, 2.6); break;  // cancel
    case 32: p.drawPixmap(0, 0, TFIcons::DrawMessageIcon(ui::MessageKind::Warning, Size)); break;  // warning
    case 33: IconsCheck(p, QRectF(2, 3, 12, 10), kInk, 2); break;                                         // a check mark
    case 34: p.drawPixmap(0, 0, TFIcons::DrawProductLogo(QSize(Size, Size))); break;                // the program
    case 35: Arrow(p, 90, kBlue); break;                                                              // arrow_down
    case 36:                                                                                          // paperplane_blue
        p.setPen(Pen(QColor(0x1A, 0x3E, 0x6E)));
        p.setBrush(kBlue.lighter(130));
        p.drawPolygon(QPolygonF({QPointF(1, 7.5), QPointF(15, 1.5), QPointF(10.5, 14.5), QPointF(7.5, 9.5)}));
        p.setBrush(kBlue);
        // The darker fold is painted over the lighter wing and shares two of its corners, so the
        // two have to be moved together.
        p.drawPolygon(QPolygonF({QPointF(7.5, 9.5), QPointF(15, 1.5), QPointF(7, 13.5)}));
        break;
    case 37:  // user_male
        p.setPen(Pen(kInk));
        p.setBrush(QColor(0xF1, 0xC2, 0x9A));
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.setBrush(kBlue);
        // The ellipse runs on to 21.5, below the picture. The chord from 0 to 180 degrees takes
        // its upper half, shoulders from 8.5 down to a straight edge at 15.
        p.drawChord(QRectF(2, 8.5, 12, 13), 0, 180 * 16);
        break;
    case 38: Arrow(p, -90, kBlue); break;  // arrow_up
    }
    return pix;
}

// ---------------------------------------------------------------------------------------------
// Menu styles

QColor TMenuStyler::ToColor(int windowsColor) {
    // A Windows colour number has red in its lowest byte, then green, then blue, the reverse of
    // the usual #rrggbb. 15907697 is 0xF2BB71, so red 0x71, green 0xBB and blue 0xF2: #71bbf2.
    return QColor(windowsColor & 0xFF, (windowsColor >> 8) & 0xFF, (windowsColor >> 16) & 0xFF);
}

QString TMenuStyler::StyleSheet() const {
    // The icon bar is the left part of each item, behind its icon; both styles give it the
    // background colour, so it is painted as part of the item.
    const QString background = ToColor(Color).name();
    const QString iconBar = ToColor(IconBarColor).name();
    const QString selected = ToColor(SelectedColor).name();
    // The third colour serves three parts: the border, the selected item and the separator. The
    // markers are numbered, so the order of the arguments has to stay background, icon bar,
    // selected.
    return QStringLiteral("QMenu { background-color: %1; border: 1px solid %3; }"
                          "QMenu::item { padding: 3px 24px 3px 6px; background-color: transparent; }"
                          "QMenu::item:selected { background-color: %3; }"
                          "QMenu::icon { background-color: %2; }"
                          "QMenu::separator { height: 1px; background: %3; margin: 2px 4px; }")
        .arg(background, iconBar, selected);
}

// A null menu is ignored. The font goes on the menu itself, as the style sheet names none. Setting
// the sheet replaces one the menu already had, so apply this before adding rules of your own.
void TMenuStyler::Apply(QMenu* menu) const {
    if (!menu) return;
    QFont font(FontName);
    font.setPointSize(FontSize);
    menu->setFont(font);
    menu->setStyleSheet(StyleSheet());
}

// Background and icon bar share one number, so the bar does not stand out. 16576996 comes out as
// #e4f1fc, and the selection colour as #71bbf2.
TMenuStyler TMenuStyler::Blue() { return {QStringLiteral("Segoe UI"), 9, 16576996, 16576996, 15907697}; }

// The same layout with #e9f7f4 for background and icon bar, and #63c7b0 for the selection.
TMenuStyler TMenuStyler::Green() { return {QStringLiteral("Segoe UI"), 9, 16054249, 16054249, 11585379}; }
