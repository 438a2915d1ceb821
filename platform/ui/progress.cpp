// Progress: the stay-on-top progress window of long loops, with the input guard.
#include "platform/ui/progress.h"

#include "platform/ui/input_events.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace ui {

namespace {

int& RunningCount() {
    static int count = 0;
    return count;
}

QString& DefaultCaptionText() {
    static QString caption = QStringLiteral("Een ogenblik geduld A.U.B.....");
    return caption;
}

}  // namespace

Progress::Progress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Progress"));
    resize(372, 175);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("LText"));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    layout->addStretch();
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addStretch();
}

Progress::~Progress() {
    if (running_) {
        qApp->removeEventFilter(this);
        --RunningCount();
    }
}

void Progress::Start(int max, const QString& caption) {
    setWindowTitle(caption.isEmpty() ? DefaultCaptionText() : caption);
    maximum_ = max;
    bar_->setValue(0);
    if (!running_) {
        running_ = true;
        modalAtStart_ = QApplication::activeModalWidget();
        ++RunningCount();
        qApp->installEventFilter(this);
    }
    if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    Pump();
}

void Progress::Step() {
    int pos = static_cast<int>(std::floor(bar_->value() + 100.0 / Steps()));
    if (pos > 100) pos = 0;
    bar_->setValue(pos);
    Pump();
}

void Progress::SetPosition(int value) {
    bar_->setValue(qBound(0, static_cast<int>(std::floor(value * 100.0 / Steps())), 100));
    Pump();
}

void Progress::SetText(const QString& text) {
    label_->setText(text);
    Pump();
}

QString Progress::Text() const { return label_->text(); }

int Progress::Position() const { return bar_->value(); }

void Progress::Stop() {
    if (running_) {
        running_ = false;
        --RunningCount();
        qApp->removeEventFilter(this);
    }
    hide();
}

void Progress::Pump() {
    if (isVisible()) repaint();
    QCoreApplication::processEvents();
}

void Progress::SetDefaultCaption(const QString& caption) { DefaultCaptionText() = caption; }

QString Progress::DefaultCaption() { return DefaultCaptionText(); }

bool Progress::Busy() { return RunningCount() > 0; }

bool Progress::eventFilter(QObject* watched, QEvent* event) {
    if (!running_) return false;
    const QEvent::Type t = event->type();
    const bool input = IsUserInputEvent(t) || (t == QEvent::Close && event->spontaneous());
    if (!input) return false;
    // Dropped unless meant for this window or for a modal question opened while the loop runs (a
    // refusal or a save dialog of the work itself, which must be answerable to let it go on).
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this || modal == modalAtStart_) modal = nullptr;
    if (auto* w = qobject_cast<QWidget*>(watched)) {
        QWidget* top = w->window();
        // A popup of the question (a combo's list) belongs to it.
        if (modal && top->isWindow() && (top->windowFlags() & Qt::Popup) == Qt::Popup && top->parentWidget())
            top = top->parentWidget()->window();
        return top != this && top != modal;
    }
    if (watched->isWindowType())
        return static_cast<QWindow*>(watched) != windowHandle() && !(modal && static_cast<QWindow*>(watched) == modal->windowHandle());
    return t == QEvent::Shortcut;  // actions of menus and tool bars
}

void Progress::closeEvent(QCloseEvent* event) {
    // The user cannot close the window of a running loop.
    if (running_ && event->spontaneous()) event->ignore();
    else QWidget::closeEvent(event);
}

}  // namespace ui
