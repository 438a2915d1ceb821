// TFSplash: the progress window of program start: logo, progress bar and the privacy notice.
#include "startup/splash.h"

#include "core/data/data_module.h"
#include "core/data/icons.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

TFSplash* FSplash = nullptr;

namespace {

constexpr int kImageHeight = 129;
constexpr int kBarTop = 135;
constexpr int kBarHeight = 18;
constexpr int kBarMargin = 15;
constexpr int kNoticeHeight = 38;

// White with the blue part done and no border, painted by hand: a style sheet would start the
// style-sheet engine before the login.
class FlatBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int span = maximum() - minimum();
        if (span <= 0) return;
        const int done = int(qint64(width()) * (value() - minimum()) / span);
        p.fillRect(QRect(0, 0, done, height()), QColor(0x11, 0x72, 0xB7));
    }
};

void LogTimerFailure(const char* handler, const std::exception& e) {
    const QString line =
        QStringLiteral("<TFSplash.%1>: ").arg(QString::fromLatin1(handler)) + QString::fromUtf8(e.what());
    if (FData) FData->SysLog(1, line);
    else qWarning().noquote() << line;
}

}  // namespace

TFSplash::TFSplash(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE4, 0xF1, 0xFC));
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, ClientWidth, kImageHeight);
    Image1->setAlignment(Qt::AlignCenter);
    // The logo is drawn at the first showing (a splash made for later costs nothing before it).

    PBar = new FlatBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setGeometry(kBarMargin, kBarTop, ClientWidth - 2 * kBarMargin, kBarHeight);
    PBar->setRange(0, 100);
    PBar->setValue(0);
    PBar->setTextVisible(false);

    LMess = new QLabel(this);
    LMess->setObjectName(QStringLiteral("LMess"));
    LMess->setGeometry(kBarMargin, kBarTop + kBarHeight + 2, ClientWidth - 2 * kBarMargin, 16);
    QFont bold = LMess->font();
    bold.setBold(true);
    LMess->setFont(bold);
    QPalette messPal = LMess->palette();
    messPal.setColor(QPalette::WindowText, QColor(0x11, 0x72, 0xB7));
    LMess->setPalette(messPal);
    LMess->setVisible(false);

    Label5 = new QLabel(QStringLiteral("Het orvat Cliëntvolgsysteem verwerkt vertrouwelijke informatie waarop de "
                                       "privacywetgeving van toepassing is."),
                        this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(kBarMargin, ClientHeight - kNoticeHeight, ClientWidth - 2 * kBarMargin, kNoticeHeight);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont italic = Label5->font();
    italic.setItalic(true);
    Label5->setFont(italic);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TFSplash::Timer1Timer);
    TimerTimeOut = new QTimer(this);
    TimerTimeOut->setObjectName(QStringLiteral("TimerTimeOut"));
    TimerTimeOut->setInterval(3000);
    connect(TimerTimeOut, &QTimer::timeout, this, &TFSplash::TimerTimeOutTimer);
}

void TFSplash::Start(const QString& Mess, int Increment) {
    if (Image1->pixmap().isNull()) {
        // Drawn once for both splashes of a run (its word needs a font of its own), and kept
        // past the application object.
        static const QPixmap* logo = new QPixmap(TFIcons::DrawProductLogo(QSize(ClientWidth - 2 * kBarMargin, 72)));
        Image1->setPixmap(*logo);
    }
    LMess->setText(Mess);
    PBar->setValue(0);
    step_ = Increment;
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    show();
    repaint();
    StopBij100();
}

void TFSplash::SetProgress(int Value) { SetBarValue(Value); }

void TFSplash::StepProgress() {
    const int max = PBar->maximum();
    if (PBar->value() + step_ > max) {
        SetBarValue(max);
        TimerTimeOut->start();
    } else {
        SetBarValue(PBar->value() + step_);
    }
}

void TFSplash::SetBarValue(int Value) {
    // The load phase takes its fifty steps within a few milliseconds, and a progress bar repaints
    // itself at once at every visible change: at most one such repaint a frame, the rest left to
    // the next paint. The ends are always shown at once.
    constexpr qint64 kFrameMs = 16;
    const bool now = !lastRepaint_.isValid() || lastRepaint_.elapsed() >= kFrameMs ||
                     Value <= PBar->minimum() || Value >= PBar->maximum();
    if (now) {
        PBar->setValue(Value);
        lastRepaint_.start();
        return;
    }
    PBar->setUpdatesEnabled(false);
    PBar->setValue(Value);
    PBar->setUpdatesEnabled(true);
}

void TFSplash::Stop() { close(); }

void TFSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void TFSplash::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool TFSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != this && isVisible()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal) {
            Timer1->stop();
            TimerTimeOut->stop();
            close();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFSplash::StopBij100() { Timer1->start(); }

int TFSplash::Position() const { return PBar->value(); }

void TFSplash::Timer1Timer() {
    try {
        if (PBar->value() == PBar->maximum()) {
            Timer1->stop();
            close();
        }
    } catch (const std::exception& e) {
        LogTimerFailure("Timer1Timer", e);
    }
}

void TFSplash::TimerTimeOutTimer() {
    try {
        TimerTimeOut->stop();
        close();
    } catch (const std::exception& e) {
        LogTimerFailure("TimerTimeOutTimer", e);
    }
}
