// Icons: the shared icon registry; standard icons from the style and a few painted ones.
#include "platform/ui/icons.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace ui {

namespace {

// Hands out icons by name from one registry and makes each built-in icon only when it is first
// asked for. Get looks among the icons already made, then runs the maker of that name and moves
// the name from makers to made; Register puts a caller's icon in place of either. Makers give a
// style icon, wrapped in an engine that asks the style at first use, or a drawing on a transparent
// 32 by 32 pixmap. The registry and the table of style icons are static and have no lock, so all
// use belongs on the GUI thread.
QIcon Painted(const std::function<void(QPainter&)>& paint) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    {
        // The block ends the painter's life, so painting is finished before the pixmap goes into
        // the icon.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    return QIcon(pm);
}

QPen Pen(const QColor& c, qreal w) {
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QIcon Badge(const QColor& fill, const QString& text) {
    return Painted([=](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 4, 4);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        // Longer texts such as "PDF" get the small size to fit the 26 pixel square; a single
        // letter can fill it.
        f.setPixelSize(text.size() > 1 ? 10 : 18);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, text);
    });
}

// The style's standard icon, decoded on its first use and then shared by every icon of it.
class StandardEngine : public QIconEngine {
public:
    // Keeps only the number of the standard icon; the style is not asked until Real() runs.
    explicit StandardEngine(QStyle::StandardPixmap sp) : sp_(sp) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Like the overrides below, this passes the request on to the shared icon, so the style's
        // own sizes and modes apply.
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    QString iconName() override { return Real().name(); }
    bool isNull() override { return Real().isNull(); }
    QString key() const override { return QStringLiteral("orvat-standard"); }
    // A copy needs only the number, and finds the same decoded icon through it.
    QIconEngine* clone() const override { return new StandardEngine(sp_); }

private:
    // Looks up the decoded icon, asking the style the first time. Use the reference at once: a
    // later insert for another icon may move the entries of the hash.
    const QIcon& Real() const {
        // Shared by all engines and keyed by standard icon, so two icons of the same kind decode
        // once.
        static QHash<int, QIcon> decoded;
        auto it = decoded.find(int(sp_));
        if (it == decoded.end()) {
            QStyle* style = qApp ? QApplication::style() : nullptr;
            it = decoded.insert(int(sp_), style ? style->standardIcon(sp_) : QIcon());
        }
        return *it;
    }

    QStyle::StandardPixmap sp_;
};

struct BuiltIn {
    // A name is in made or in makers, not in both; Get, Register and Names rely on this.
    QHash<QString, QIcon> made;                        // made so far, and the registered ones
    QHash<QString, std::function<QIcon()>> makers;     // the built-in ones not asked for yet
};

// Built-in icons are made when first asked for: the first icon a window wants does not make all.
BuiltIn& Registry() {
    // Runs once, at the first call, and fills only makers; nothing is painted or decoded here.
    static BuiltIn icons = [] {
        BuiltIn r;
        const struct { const char* name; QStyle::StandardPixmap sp; } standard[] = {
            {"error", QStyle::SP_MessageBoxCritical},   {"warning", QStyle::SP_MessageBoxWarning},
            {"information", QStyle::SP_MessageBoxInformation}, {"question", QStyle::SP_MessageBoxQuestion},
            {"ok", QStyle::SP_DialogOkButton},          {"cancel", QStyle::SP_DialogCancelButton},
            {"save", QStyle::SP_DialogSaveButton},      {"open", QStyle::SP_DialogOpenButton},
            {"folder", QStyle::SP_DirIcon},             {"file", QStyle::SP_FileIcon},
            {"refresh", QStyle::SP_BrowserReload},      {"delete", QStyle::SP_TrashIcon},
            {"close", QStyle::SP_DialogCloseButton},    {"help", QStyle::SP_DialogHelpButton},
            {"up", QStyle::SP_ArrowUp},                 {"down", QStyle::SP_ArrowDown},
            {"left", QStyle::SP_ArrowLeft},             {"right", QStyle::SP_ArrowRight},
            {"home", QStyle::SP_DirHomeIcon},
        };
        for (const auto& e : standard) {
            // Copied out of the table, because the maker runs long after this local array is gone.
            const QStyle::StandardPixmap sp = e.sp;
            r.makers.insert(QLatin1String(e.name), [sp] { return Icons::Standard(sp); });
        }
        // The makers capture these colours by value, as they too outlive this function.
        const QColor green(0x2e, 0x9d, 0x3a), red(0xc8, 0x2a, 0x2a), blue(0x1f, 0x5f, 0xa8), grey(0x50, 0x50, 0x50);
        const QHash<QString, std::function<QIcon()>> painted = {
            {"add", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(green, 5));
                 p.drawLine(16, 6, 16, 26);
                 p.drawLine(6, 16, 26, 16);
             }); }},
            {"remove", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(red, 5));
                 p.drawLine(6, 16, 26, 16);
             }); }},
            {"edit", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(blue, 4));
                 p.drawLine(8, 24, 24, 8);
                 p.setPen(Pen(grey, 2));
                 p.drawLine(6, 26, 10, 26);
             }); }},
            {"check", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(green, 4));
                 p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(13, 23), QPointF(25, 9)}));
             }); }},
            {"search", [=] { return Painted([=](QPainter& p) {
                 // The circle's edge crosses the diagonal at about 13 + 7 * 0.71 = 18, which is
                 // where the handle starts.
                 p.setPen(Pen(grey, 3));
                 p.drawEllipse(QPointF(13, 13), 7, 7);
                 p.setPen(Pen(grey, 4));
                 p.drawLine(18, 18, 26, 26);
             }); }},
            {"filter", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 2));
                 p.setBrush(QColor(0xe0, 0xa0, 0x20));
                 p.drawPolygon(QPolygonF({QPointF(5, 7), QPointF(27, 7), QPointF(18, 17), QPointF(18, 26),
                                          QPointF(14, 24), QPointF(14, 17)}));
             }); }},
            {"print", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 2));
                 p.setBrush(Qt::white);
                 // Order matters in this drawing: the printer body covers the lower edge of this
                 // sheet, and the second sheet is then drawn over the body.
                 p.drawRect(QRectF(10, 5, 12, 8));
                 p.setBrush(QColor(0xb0, 0xb0, 0xb0));
                 p.drawRoundedRect(QRectF(5, 12, 22, 10), 2, 2);
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(10, 19, 12, 8));
             }); }},
            {"excel", [=] { return Badge(green, QStringLiteral("X")); }},
            {"pdf", [=] { return Badge(red, QStringLiteral("PDF")); }},
            {"mail", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(blue, 2));
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(4, 8, 24, 16));
                 // The flap: two lines from the upper corners of the envelope to a point in its
                 // middle.
                 p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(16, 18), QPointF(28, 8)}));
             }); }},
            {"next", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(blue);
                 p.drawPolygon(QPolygonF({QPointF(10, 6), QPointF(24, 16), QPointF(10, 26)}));
             }); }},
            {"prev", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(blue);
                 p.drawPolygon(QPolygonF({QPointF(22, 6), QPointF(8, 16), QPointF(22, 26)}));
             }); }},
            {"calendar", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 2));
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(5, 7, 22, 20));
                 p.setPen(Qt::NoPen);
                 p.setBrush(red);
                 // Drawn after the frame, so that the red bar covers its top edge.
                 p.drawRect(QRectF(5, 7, 22, 5));
                 p.setBrush(grey);
                 // Three rows of four day marks: x runs 8, 13, 18, 23 and y runs 14, 18, 22, which
                 // keeps them below the red bar and inside the frame.
                 for (int r = 0; r < 3; ++r)
                     for (int c = 0; c < 4; ++c) p.drawRect(QRectF(8 + c * 5, 14 + r * 4, 3, 2));
             }); }},
            {"lock", [=] { return Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 3));
                 p.setBrush(Qt::NoBrush);
                 // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half
                 // of the ellipse. Its middle is at y = 11, where the two straight legs go on
                 // down.
                 p.drawArc(QRectF(10, 4, 12, 14), 0, 180 * 16);
                 p.drawLine(10, 11, 10, 15);
                 p.drawLine(22, 11, 22, 15);
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(0xd0, 0x9a, 0x20));
                 // Painted last, from y = 14, to cover the ends of the legs at y = 15.
                 p.drawRoundedRect(QRectF(7, 14, 18, 14), 2, 2);
             }); }},
        };
        for (auto it = painted.begin(); it != painted.end(); ++it) r.makers.insert(it.key(), it.value());
        return r;
    }();
    return icons;
}

}  // namespace

// An unknown name gives a null icon. Without an application object the result is null too, but the
// maker stays, so a later call can still make the icon.
QIcon Icons::Get(const QString& name) {
    BuiltIn& r = Registry();
    auto it = r.made.constFind(name);
    if (it != r.made.constEnd()) return *it;
    const auto maker = r.makers.constFind(name);
    // Painting needs the application object.
    if (maker == r.makers.constEnd() || !qApp) return {};
    // Made and held in a local first, since removing the entry invalidates the maker iterator.
    const QIcon icon = (*maker)();
    r.makers.remove(name);
    r.made.insert(name, icon);
    return icon;
}

// Answers without making the icon.
bool Icons::Has(const QString& name) { return Registry().made.contains(name) || Registry().makers.contains(name); }

void Icons::Register(const QString& name, const QIcon& icon) {
    // Dropping the maker keeps the name in one table; otherwise Names would list it twice.
    Registry().makers.remove(name);
    // Replaces an earlier icon of this name for later calls of Get; copies already handed out keep
    // the old one.
    Registry().made.insert(name, icon);
}

QStringList Icons::Names() {
    // The two tables share no names, so the joined list has no duplicates. It is sorted because a
    // hash has no fixed order.
    QStringList names = Registry().made.keys() + Registry().makers.keys();
    names.sort();
    return names;
}

// The icon takes ownership of the engine. No style is needed yet, so this can run before one
// exists.
QIcon Icons::Standard(QStyle::StandardPixmap sp) { return QIcon(new StandardEngine(sp)); }

// The menu owns the returned action. With an unknown icon name the action shows its text alone.
QAction* Icons::AddAction(QMenu* menu, const QString& iconName, const QString& text) {
    return menu->addAction(Get(iconName), text);
}

}  // namespace ui
