// TFWaitMessage: the stay-on-top notice shown while something runs without progress steps.
#include "core/ui/wait_message.h"

#include <QCoreApplication>
#include <QScreen>
#include <QVBoxLayout>

TFWaitMessage* FWaitMessage = nullptr;

TFWaitMessage::TFWaitMessage(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TFWaitMessage"));
    setWindowTitle(QStringLiteral("Mededeling"));
    resize(337, 111);
    LMsg = new QLabel(this);
    LMsg->setObjectName(QStringLiteral("LMsg"));
    LMsg->setAlignment(Qt::AlignCenter);
    LMsg->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LMsg);
}

void TFWaitMessage::OpenMsg(const QString& Msg) {
    LMsg->setText(Msg);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    // The caller usually blocks next (sending mail): paint now.
    repaint();
    QCoreApplication::processEvents();
}

void TFWaitMessage::CloseMsg() { hide(); }
