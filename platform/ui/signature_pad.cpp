// SignaturePad: a surface on which the user signs with the mouse or a pen.
#include "platform/ui/signature_pad.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabletEvent>

namespace ui {

// Mouse and pen events feed the same three steps: Begin starts a stroke with a dot, LineTo extends
// it from last_, and End closes it. The strokes go straight into canvas_, an image that
// EnsureCanvas keeps at the widget's size, while paintEvent draws the guide afresh on the screen
// and lays the strokes over it. Drawing and ToPng read the canvas, and LoadPng puts a stored
// picture back into it. empty_ tells whether a stroke was started or a picture loaded since the
// last Clear.
SignaturePad::SignaturePad(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Signature"));
    setAttribute(Qt::WA_StaticContents);
    setCursor(Qt::CrossCursor);
    setMinimumSize(120, 60);
    clear_ = new QPushButton(QStringLiteral("Wissen"), this);
    clear_->setObjectName(QStringLiteral("BClearSignature"));
    // Keeps Enter in a dialog from pressing this button and wiping the signature.
    clear_->setAutoDefault(false);
    clear_->setFocusPolicy(Qt::NoFocus);
    // A child widget without a cursor of its own would show the pad's cross.
    clear_->setCursor(Qt::ArrowCursor);
    connect(clear_, &QPushButton::clicked, this, &SignaturePad::Clear);
}

void SignaturePad::SetBackgroundText(const QString& text) {
    backgroundText_ = text;
    update();
}

// Must run before a painter opens on canvas_, which is null until the first call. A new size gets
// a fresh white image with the old one copied unscaled to the top left, so growing adds white at
// the right and bottom, and shrinking cuts strokes off there for good.
void SignaturePad::EnsureCanvas() {
    if (canvas_.size() == size()) return;
    QImage next(size(), QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!canvas_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, canvas_);
    }
    canvas_ = next;
}

void SignaturePad::Clear() {
    // A stroke still in progress ends here: later moves are ignored until the next press.
    drawing_ = false;
    canvas_ = QImage();
    EnsureCanvas();
    empty_ = true;
    update();
    emit Cleared();
}

QImage SignaturePad::Drawing() const {
    // When the sizes differ, the same top-left copy as in EnsureCanvas is made in a temporary
    // image, because this const method leaves canvas_ as it is.
    if (canvas_.size() == size()) return canvas_;
    QImage img(size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    if (!canvas_.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, canvas_);
    }
    return img;
}

QByteArray SignaturePad::ToPng() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Black on white needs no colour: grey levels keep the stored blob small.
    Drawing().convertToFormat(QImage::Format_Grayscale8).save(&buffer, "PNG");
    return buffer.data();
}

bool SignaturePad::LoadPng(const QByteArray& bytes) {
    // Runs before the bytes are decoded, so Cleared is emitted and the old drawing is gone even
    // when loading fails.
    Clear();
    QImage picture;
    if (!picture.loadFromData(bytes)) return false;
    QPainter p(&canvas_);
    // Only shrinks: a 400x100 picture in a 200x100 pad becomes 200x50, while a smaller one keeps
    // its size in the top left corner.
    const QImage fitted = picture.size().width() > width() || picture.size().height() > height()
                              ? picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture;
    p.drawImage(0, 0, fitted);
    empty_ = false;
    update();
    return true;
}

void SignaturePad::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnsureCanvas();
    const QSize hint = clear_->sizeHint();
    clear_->setGeometry(width() - hint.width() - 2, height() - hint.height() - 2, hint.width(), hint.height());
}

void SignaturePad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The guide: a line at three quarters of the height with the text under it.
    const int baseline = height() * 3 / 4;
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1));
    p.drawLine(10, baseline, width() - 10, baseline);
    if (!backgroundText_.isEmpty()) {
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawText(QRect(10, baseline + 2, width() - 20, height() - baseline - 2), Qt::AlignLeft | Qt::AlignTop,
                   backgroundText_);
    }
    // The canvas is opaque RGB32, hence the copy with an alpha channel. Pure white pixels become
    // transparent there; the grey edges of antialiased strokes stay opaque.
    if (!canvas_.isNull() && !empty_) {
        // Only the strokes: the white of the canvas must not hide the guide.
        QImage strokes = canvas_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < strokes.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strokes.scanLine(y));
            for (int x = 0; x < strokes.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
        }
        p.drawImage(0, 0, strokes);
    }
    p.setPen(QColor(0x80, 0x80, 0x80));
    // One less in width and height, since a one-pixel outline would otherwise fall just outside
    // the right and bottom edges.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SignaturePad::Begin(const QPointF& at) {
    EnsureCanvas();
    drawing_ = true;
    last_ = at;
    // paintEvent skips the canvas while empty_ is set, so the first dot shows only with this
    // cleared.
    empty_ = false;
    // A tap leaves a dot.
    QPainter p(&canvas_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPoint(at);
    update();
    emit StrokeStarted();
}

void SignaturePad::LineTo(const QPointF& to) {
    // Moves without a Begin before them, such as a pen hovering over the pad, draw nothing.
    if (!drawing_) return;
    QPainter p(&canvas_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(last_, to);
    last_ = to;
    update();
}

void SignaturePad::End() { drawing_ = false; }

void SignaturePad::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    Begin(event->position());
    event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent* event) {
    // A move event carries no button() of its own; buttons() holds those still pressed.
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    LineTo(event->position());
    event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Before End, because LineTo ignores points once drawing_ is false.
    LineTo(event->position());
    End();
    event->accept();
}

void SignaturePad::tabletEvent(QTabletEvent* event) {
    switch (event->type()) {
    case QEvent::TabletPress:
        Begin(event->position());
        break;
    case QEvent::TabletMove:
        if (event->buttons() != Qt::NoButton || drawing_) LineTo(event->position());
        break;
    case QEvent::TabletRelease:
        LineTo(event->position());
        End();
        break;
    default:
        return QWidget::tabletEvent(event);
    }
    // Accepted: no synthesised mouse events draw the same stroke again.
    event->accept();
}

}  // namespace ui
