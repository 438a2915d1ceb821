// SignaturePad: a surface on which the user signs with the mouse or a pen.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

class QPushButton;

namespace ui {

// Draws what the mouse (left button held) or a pen traces, in black strokes of PenWidth() on a
// white ground with a baseline and the BackgroundText() under it; neither is part of the
// drawing. The clear button in the bottom right corner wipes the drawing. IsEmpty() is true
// until a stroke starts on the pad and again after Clear().
class SignaturePad : public QWidget {
    Q_OBJECT
public:
    explicit SignaturePad(QWidget* parent = nullptr);

    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    QString BackgroundText() const { return backgroundText_; }
    void SetBackgroundText(const QString& text);

    bool IsEmpty() const { return empty_; }
    void Clear();

    // The drawing at the pad's size: black strokes on white (without the baseline and text).
    QImage Drawing() const;
    // The drawing as PNG bytes.
    QByteArray ToPng() const;
    // Reads a PNG (or any picture Qt reads) as the drawing, scaled into the pad; false and an
    // empty pad when the bytes are no picture.
    bool LoadPng(const QByteArray& bytes);

    QPushButton* ClearButton() const { return clear_; }

signals:
    // The pen went down: the pad is no longer empty.
    void StrokeStarted();
    void Cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    void Begin(const QPointF& at);
    void LineTo(const QPointF& to);
    void End();
    void EnsureCanvas();

    QImage canvas_;
    QPointF last_;
    bool drawing_ = false;
    bool empty_ = true;
    int penWidth_ = 2;
    QString backgroundText_;
    QPushButton* clear_ = nullptr;
};

}  // namespace ui
