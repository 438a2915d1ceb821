// Icons: the shared icon registry; standard icons from the style and a few painted ones.
#include "platform/ui/icons.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace ui {

namespace {

QIcon Painted(const std::function<void(QPainter&)>& paint) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    {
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
        f.setPixelSize(text.size() > 1 ? 10 : 18);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, text);
    });
}

QHash<QString, QIcon>& Registry() {
    static QHash<QString, QIcon> icons;
    static bool filled = false;
    if (!filled && qApp) {
        filled = true;
        QStyle* s = QApplication::style();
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
            if (!icons.contains(QLatin1String(e.name))) icons.insert(QLatin1String(e.name), s->standardIcon(e.sp));
        }
        const QColor green(0x2e, 0x9d, 0x3a), red(0xc8, 0x2a, 0x2a), blue(0x1f, 0x5f, 0xa8), grey(0x50, 0x50, 0x50);
        const QHash<QString, QIcon> painted = {
            {"add", Painted([=](QPainter& p) {
                 p.setPen(Pen(green, 5));
                 p.drawLine(16, 6, 16, 26);
                 p.drawLine(6, 16, 26, 16);
             })},
            {"remove", Painted([=](QPainter& p) {
                 p.setPen(Pen(red, 5));
                 p.drawLine(6, 16, 26, 16);
             })},
            {"edit", Painted([=](QPainter& p) {
                 p.setPen(Pen(blue, 4));
                 p.drawLine(8, 24, 24, 8);
                 p.setPen(Pen(grey, 2));
                 p.drawLine(6, 26, 10, 26);
             })},
            {"check", Painted([=](QPainter& p) {
                 p.setPen(Pen(green, 4));
                 p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(13, 23), QPointF(25, 9)}));
             })},
            {"search", Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 3));
                 p.drawEllipse(QPointF(13, 13), 7, 7);
                 p.setPen(Pen(grey, 4));
                 p.drawLine(18, 18, 26, 26);
             })},
            {"filter", Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 2));
                 p.setBrush(QColor(0xe0, 0xa0, 0x20));
                 p.drawPolygon(QPolygonF({QPointF(5, 7), QPointF(27, 7), QPointF(18, 17), QPointF(18, 26),
                                          QPointF(14, 24), QPointF(14, 17)}));
             })},
            {"print", Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 2));
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(10, 5, 12, 8));
                 p.setBrush(QColor(0xb0, 0xb0, 0xb0));
                 p.drawRoundedRect(QRectF(5, 12, 22, 10), 2, 2);
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(10, 19, 12, 8));
             })},
            {"excel", Badge(green, QStringLiteral("X"))},
            {"pdf", Badge(red, QStringLiteral("PDF"))},
            {"mail", Painted([=](QPainter& p) {
                 p.setPen(Pen(blue, 2));
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(4, 8, 24, 16));
                 p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(16, 18), QPointF(28, 8)}));
             })},
            {"next", Painted([=](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(blue);
                 p.drawPolygon(QPolygonF({QPointF(10, 6), QPointF(24, 16), QPointF(10, 26)}));
             })},
            {"prev", Painted([=](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(blue);
                 p.drawPolygon(QPolygonF({QPointF(22, 6), QPointF(8, 16), QPointF(22, 26)}));
             })},
            {"calendar", Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 2));
                 p.setBrush(Qt::white);
                 p.drawRect(QRectF(5, 7, 22, 20));
                 p.setPen(Qt::NoPen);
                 p.setBrush(red);
                 p.drawRect(QRectF(5, 7, 22, 5));
                 p.setBrush(grey);
                 for (int r = 0; r < 3; ++r)
                     for (int c = 0; c < 4; ++c) p.drawRect(QRectF(8 + c * 5, 14 + r * 4, 3, 2));
             })},
            {"lock", Painted([=](QPainter& p) {
                 p.setPen(Pen(grey, 3));
                 p.setBrush(Qt::NoBrush);
                 p.drawArc(QRectF(10, 4, 12, 14), 0, 180 * 16);
                 p.drawLine(10, 11, 10, 15);
                 p.drawLine(22, 11, 22, 15);
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(0xd0, 0x9a, 0x20));
                 p.drawRoundedRect(QRectF(7, 14, 18, 14), 2, 2);
             })},
        };
        for (auto it = painted.begin(); it != painted.end(); ++it) {
            if (!icons.contains(it.key())) icons.insert(it.key(), it.value());
        }
    }
    return icons;
}

}  // namespace

QIcon Icons::Get(const QString& name) { return Registry().value(name); }

bool Icons::Has(const QString& name) { return Registry().contains(name); }

void Icons::Register(const QString& name, const QIcon& icon) { Registry().insert(name, icon); }

QStringList Icons::Names() {
    QStringList names = Registry().keys();
    names.sort();
    return names;
}

QAction* Icons::AddAction(QMenu* menu, const QString& iconName, const QString& text) {
    return menu->addAction(Get(iconName), text);
}

}  // namespace ui
