/*
 * Shows a new authenticator secret as a QR code and hands it out only after the user has typed a
 * matching code. GetSecret makes the secret, draws it and runs the dialog; accepting leads to
 * BOKClick, which lets AcceptCode match the code and claim its time step for the user. secret_ and
 * qrBitmap_ are filled only while GetSecret runs. A dialog that ends without acceptance yields an
 * empty string.
 */
#include "startup/auth.h"

#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/data/user_login.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/qr_image.h"
#include "platform/crypto/totp.h"
#include "startup/totp.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TFAuth* FAuth = nullptr;

const QString TFAuth::WrongToken = QStringLiteral("De token is niet correct!");

TFAuth::TFAuth(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFAuth"));
    setWindowTitle(QStringLiteral("QR-Code voor Autenticator account"));
    setWindowFlag(Qt::Tool);

    auto* main = new QVBoxLayout(this);
    PaintBox1 = new QWidget(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setMinimumSize(240, 240);
    // The box is a plain widget; its painting is done by this form through eventFilter.
    PaintBox1->installEventFilter(this);
    main->addWidget(PaintBox1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Token authenticator-App:"), this));
    eToken = new QLineEdit(this);
    eToken->setObjectName(QStringLiteral("eToken"));
    row->addWidget(eToken);
    main->addLayout(row);
    auto* buttons = new QHBoxLayout;
    BInfo = new QPushButton(QStringLiteral("?"), this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    buttons->addWidget(BInfo);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    main->addLayout(buttons);

    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(eToken);
    SetLastControl(eToken);
    connect(BInfo, &QPushButton::clicked, this, [this] { BInfoClick(); });
}

QString TFAuth::OtpAuthText(const QString& Secret) {
    return QStringLiteral("otpauth://totp/orvat Cliëntvolgsysteem?secret=") + Secret;
}

void TFAuth::MakeQRCode(const QString& Secret) {
    // The byte-order mark tells the scanner the bytes are UTF-8.
    qrBitmap_ = crypto::QrImage(QChar(0xFEFF) + OtpAuthText(Secret), 1, 4);
    PaintBox1->update();
}

QString TFAuth::GetSecret() {
    secret_ = TFTOTP::GenerateOTPSecret(32);
    MakeQRCode(secret_);
    // Cleared before the dialog opens, so an acceptance from an earlier run cannot count for a
    // cancelled one.
    Accept = false;
    eToken->clear();
    ShowModal();
    // Copied before secret_ is cleared below.
    const QString result = Accept ? secret_ : QString();
    qrBitmap_ = QImage();
    secret_.clear();
    return result;
}

// True only when the code matches a step after the user's last one and that step is then claimed.
// A negative step means no match, and then nothing is claimed. A CryptoError counts as a refusal.
bool TFAuth::AcceptCode(const QString& Secret, int Token) {
    if (!FTOTP || !FUser) return false;
    try {
        const qint64 step =
            crypto::Totp::MatchStepAfter(Secret, Token, TFTOTP::Window, FTOTP->NetTime(), FUser->LastStep2FA());
        return step >= 0 && FUser->ClaimStep2FA(step);
    } catch (const crypto::CryptoError&) {
        return false;
    }
}

void TFAuth::BOKClick() {
    const int token = crypto::Totp::ParseToken(eToken->text());
    if (AcceptCode(secret_, token)) {
        ui::Form::AcceptClicked();
        return;
    }
    // Tested only after a refusal, to tell a step that could not be stored from a wrong code. This
    // case closes the dialog, while a wrong code leaves it open for another try.
    if (FUser && userlogin::StepNotStored()) {
        // Without the stored step the code could be used again elsewhere: no login.
        FMess->Message(userlogin::TwoFactorNotStored, 1);
        SetModalResult(ui::mrCancel);
        return;
    }
    FMess->Message(WrongToken, 1);
}

void TFAuth::BInfoClick() {
    FMess->Message(QStringLiteral("Scan the QR-Code met de Authenticator-App op je telefoon, maak een account aan "
                                  "en vul de token van authenticator-App in."),
                   2);
}

// BOKClick calls the base version by its qualified name; a plain call there would come back here
// without end.
void TFAuth::AcceptClicked() { BOKClick(); }

void TFAuth::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    eToken->setFocus();
}

bool TFAuth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PaintBox1 && event->type() == QEvent::Paint) {
        PaintBox1Paint();
        // The paint event ends here, so the widget's own handler does not run.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void TFAuth::PaintBox1Paint() {
    QPainter p(PaintBox1);
    p.fillRect(PaintBox1->rect(), Qt::white);
    // Without an image the box stays white; the scale below would divide by a zero width or
    // height.
    if (qrBitmap_.isNull()) return;
    // One factor for both directions, from the box's smaller side, so modules stay square.
    const double scale = PaintBox1->width() < PaintBox1->height()
                             ? double(PaintBox1->width()) / qrBitmap_.width()
                             : double(PaintBox1->height()) / qrBitmap_.height();
    p.scale(scale, scale);
    p.drawImage(0, 0, qrBitmap_);
}
