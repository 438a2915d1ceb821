// TFIcons: the shared pictures: message icons, product logo, organisation logos from the table logos.
#include "core/icons.h"

#include "core/data_module.h"

#include "platform/db/query.h"

#include <QDebug>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

// The one shared instance other windows reach the pictures through; it is null until it is set.
TFIcons* FIcons = nullptr;

namespace {

const QColor kBrandBlue(0x11, 0x72, 0xB7);

// A new QPixmap of a given size has undefined content, so it is filled with transparency before
// anything is painted on it.
QPixmap Blank(const QSize& size) {
    QPixmap p(size);
    p.fill(Qt::transparent);
    return p;
}

// The symbol's height follows the box: 62% of it, cut to whole pixels and at least 6, since Qt
// needs a pixel size above 0. A box 36 high gives int(22.32) = 22.
void DrawSymbol(QPainter& p, const QRectF& r, const QString& symbol, const QColor& colour) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setPixelSize(qMax(6, int(r.height() * 0.62)));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, symbol);
}

}  // namespace

// QLogo gets this object as its parent and is deleted with it. ImgEmpty must be made before the
// three organisation logos copy it, so that they hold a drawable picture even before the first
// load.
TFIcons::TFIcons(QObject* parent) : QObject(parent), QLogo(new db::Query(this)) {
    setObjectName(QStringLiteral("TFIcons"));
    ImgError = DrawMessageIcon(ui::MessageKind::Error);
    ImgWarning = DrawMessageIcon(ui::MessageKind::Warning);
    ImgQuestion = DrawMessageIcon(ui::MessageKind::Confirmation);
    ImgInfo = DrawMessageIcon(ui::MessageKind::Information);
    ImgLogo = DrawMessageIcon(ui::MessageKind::Other);
    ImgEmpty = Blank(QSize(1, 1));
    Img_TitleLogo = ImgEmpty;
    Img_FrontPageLogo = ImgEmpty;
    Img_FactuurBG = ImgEmpty;

    ImgCheck = Blank(QSize(17, 17));
    QPainter p(&ImgCheck);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x90, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3.5, 9), QPointF(7, 12.5), QPointF(13.5, 4.5)}));

    QLogo->SetSQL(QStringLiteral("Select * from logos"));
}

// Only the invoice background is reset: after a failed load it is the placeholder, while the title
// and front-page logos keep what they held.
void TFIcons::Init() {
    Img_FactuurBG = ImgEmpty;
    LoadLogos();
}

void TFIcons::LoadLogos() {
    if (FData) LoadLogos(FData->DBConnection);
}

// An empty blob and one that Qt cannot decode end the same way, so the caller gets the 1 by 1
// placeholder and not a null pixmap.
QPixmap TFIcons::PictureOrEmpty(const QByteArray& data) const {
    QPixmap p;
    if (data.isEmpty() || !p.loadFromData(data)) return ImgEmpty;
    return p;
}

void TFIcons::LoadLogos(db::Connection& connection) {
    try {
        // An earlier load that failed halfway can have left the query open, so it is closed before
        // its connection and SQL change.
        QLogo->Close();
        QLogo->SetConnection(&connection);
        QLogo->SetSQL(QStringLiteral("Select * from logos"));
        QLogo->Open();
        const bool hasRow = !QLogo->IsEmpty();
        // Reads from the row the query opens on. Without a row or without the column f is null,
        // and the placeholder is used.
        auto picture = [&](const char* column) {
            db::Field* f = hasRow ? QLogo->FindField(QString::fromLatin1(column)) : nullptr;
            return f ? PictureOrEmpty(f->AsBytes()) : ImgEmpty;
        };
        Img_TitleLogo = picture("TitleLogo");
        Img_FrontPageLogo = picture("FrontPageLogo");
        Img_FactuurBG = picture("FactuurBG");
        QLogo->Close();
    } catch (const std::exception& e) {
        // The images keep what they held; a missing logo is no reason to stop the caller.
        const QString line = QStringLiteral("<TFIcons.LoadLogos>: ") + QString::fromUtf8(e.what());
        if (FData) FData->SysLog(1, line);
        else qWarning().noquote() << line;
    }
}

// The result refers to a member, so it is valid only as long as this object lives.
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

QPixmap TFIcons::DrawMessageIcon(ui::MessageKind kind, int size) {
    QPixmap pix = Blank(QSize(size, size));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels stay free on each side for the smoothed edges: size 40 gives a box of 36 by 36 at
    // (2, 2).
    const QRectF r(2, 2, size - 4, size - 4);
    switch (kind) {
    case ui::MessageKind::Warning: {
        QPainterPath tri;
        tri.moveTo(r.center().x(), r.top());
        tri.lineTo(r.right(), r.bottom());
        tri.lineTo(r.left(), r.bottom());
        tri.closeSubpath();
        p.fillPath(tri, QColor(0xF2, 0xB7, 0x05));
        // The triangle is narrow at the top, so the sign's box starts 20% lower: of 36 it keeps
        // 28.8, which makes the sign int(17.86) = 17 pixels high.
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
        p.end();
        return DrawProductLogo(QSize(size, size));
    }
    return pix;
}

QPixmap TFIcons::DrawProductLogo(const QSize& size) {
    QPixmap pix = Blank(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // A blue disc with an open ring (the "o" of orvat); wide pictures get the word beside it.
    const qreal d = qMin(size.width(), size.height()) * 0.8;
    // The word needs a picture at least three times as wide as high. For 300 by 100, d is 80, the
    // disc starts at 150 - 128 = 22 and the word at 102 + 16 = 118. For 40 by 40 there is no word,
    // d is 32 and the disc is centred from 4.
    const bool withWord = size.width() >= 3 * size.height();
    const qreal left = withWord ? size.width() / 2.0 - d * 1.6 : (size.width() - d) / 2.0;
    const QRectF disc(left, (size.height() - d) / 2.0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(kBrandBlue);
    p.drawEllipse(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, d * 0.12));
    p.drawEllipse(disc.adjusted(d * 0.27, d * 0.27, -d * 0.27, -d * 0.27));
    if (withWord) {
        QFont f(QStringLiteral("Sans Serif"));
        f.setBold(true);
        f.setPixelSize(int(d * 0.7));
        p.setFont(f);
        p.setPen(kBrandBlue);
        p.drawText(QRectF(disc.right() + d * 0.2, 0, size.width() - disc.right(), size.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("orvat"));
    }
    return pix;
}
