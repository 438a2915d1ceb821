// TFWaitMessage: the stay-on-top notice shown while something runs without progress steps.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class TFWaitMessage : public QWidget {
    Q_OBJECT
public:
    explicit TFWaitMessage(QWidget* parent = nullptr);

    // Shows Msg and paints it before returning, so the caller may block right after.
    void OpenMsg(const QString& Msg);
    void CloseMsg();

    QLabel* LMsg;
};

extern TFWaitMessage* FWaitMessage;
