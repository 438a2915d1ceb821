// TFAuth: enrolment in the authenticator app: a new secret shown as a QR code, accepted with its first code.
#pragma once

#include "platform/ui/form.h"

#include <QImage>
#include <QString>

class QLineEdit;
class QPushButton;

class TFAuth : public ui::Form {
    Q_OBJECT
public:
    explicit TFAuth(QWidget* parent = nullptr);

    static const QString WrongToken;  // "De token is niet correct!"

    // A typed code for the secret at the time server's time, within the window, of a step after
    // the last one accepted for the logged-in user; the step is recorded, so the same code (or
    // an older one) is refused from then on.
    static bool AcceptCode(const QString& Secret, int Token);

    // A new secret when the user enrolled with a right code, else "".
    QString GetSecret();
    // The enrolment address the QR code holds.
    static QString OtpAuthText(const QString& Secret);
    void MakeQRCode(const QString& Secret);
    // The QR bitmap, one pixel per module; null outside GetSecret.
    const QImage& QRBitmap() const { return qrBitmap_; }

    void BOKClick();
    void BInfoClick();

    QWidget* PaintBox1;
    QLineEdit* eToken;
    QPushButton* BOK;
    QPushButton* BNOK;
    QPushButton* BInfo;

protected:
    void AcceptClicked() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintBox1Paint();

    QString secret_;
    QImage qrBitmap_;
};

extern TFAuth* FAuth;
