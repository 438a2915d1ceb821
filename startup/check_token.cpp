/*
 * Decides after the password login whether the user may go on: by enrolment, by a workstation that
 * is still trusted, or by a typed code. Check tries these in turn and opens the dialog only for
 * the last. BOKClick then judges the code and closes the dialog through the base form, and Check
 * reads the outcome from Accept. Wrong codes are counted in the object, and a run of them sets a
 * deadline that WaitSeconds, ShowWait and the timer all measure with NowMs.
 */
#include "startup/check_token.h"

#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/data/user_login.h"
#include "platform/crypto/totp.h"
#include "startup/auth.h"
#include "startup/totp.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

TFCheckToken* FCheckToken = nullptr;

TFCheckToken::TFCheckToken(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFCheckToken"));
    setWindowTitle(QStringLiteral("Token van de Authenticator-App"));
    setWindowFlag(Qt::Tool);

    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Token authenticator-App:"), this));
    eToken = new QLineEdit(this);
    eToken->setObjectName(QStringLiteral("eToken"));
    row->addWidget(eToken);
    main->addLayout(row);
    LWait = new QLabel(this);
    LWait->setObjectName(QStringLiteral("LWait"));
    LWait->setVisible(false);
    main->addWidget(LWait);
    auto* buttons = new QHBoxLayout;
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    main->addLayout(buttons);

    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(eToken);
    SetLastControl(eToken);

    waitTimer_ = new QTimer(this);
    waitTimer_->setInterval(1000);
    connect(waitTimer_, &QTimer::timeout, this, [this] { ShowWait(); });
}

// The fallback clock starts at the first call, so it begins near 0 and the initial lockedUntil_ of
// 0 means no wait.
qint64 TFCheckToken::NowMs() const {
    if (ElapsedMs) return ElapsedMs();
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// Rounds up, so 0 comes only once the deadline is reached: 1 ms left gives (1 + 999) / 1000 = 1,
// and 29001 ms gives 30.
int TFCheckToken::WaitSeconds() const {
    const qint64 left = lockedUntil_ - NowMs();
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

namespace {

QString WaitText(int seconds) {
    return QStringLiteral("Te vaak een onjuiste token ingevoerd. Wacht nog %1 seconden voor de volgende poging.")
        .arg(seconds);
}

}  // namespace

void TFCheckToken::ShowWait() {
    const int seconds = WaitSeconds();
    LWait->setVisible(seconds > 0);
    LWait->setText(seconds > 0 ? WaitText(seconds) : QString());
    BOK->setEnabled(seconds == 0);
    if (seconds == 0) waitTimer_->stop();
}

QString TFCheckToken::WorkstationId() const {
    if (HardwareId) return HardwareId();
    return QString::fromLatin1(QSysInfo::machineUniqueId().toHex());
}

void TFCheckToken::Trust() {
    // The read-only login may store the secret and the step only: its user gives a code at
    // every login.
    if (FUser->IsReadOnly()) return;
    FUser->SetHwId(WorkstationId());
    FUser->SetDatum2FA(QDate::currentDate().addDays(FSettings->Days2FA()));
}

bool TFCheckToken::Check() {
    if (!FSettings || !FSettings->Desktop2FA()) return true;
    const QString secret = FUser->Secret2FA();
    if (secret.isEmpty()) {
        // A cancelled enrolment comes back as an empty secret and ends the login, just like a
        // missing FAuth.
        const QString enrolled = FAuth ? FAuth->GetSecret() : QString();
        if (enrolled.isEmpty()) return false;
        // A secret that is not stored would bring a new enrolment at every login, and with it a
        // device of anyone who has the password.
        if (!FUser->SetSecret2FA(enrolled)) {
            FMess->Message(userlogin::TwoFactorNotStored, 1);
            return false;
        }
        Trust();
        return true;
    }
    const QString hw = FUser->HwId();
    const QDate until = FUser->Datum2FA();
    // The date must lie after today: with Days2FA at 1 the stored date is tomorrow, so the code is
    // skipped for the rest of today and asked again tomorrow. An empty stored id never matches.
    if (until.isValid() && until > QDate::currentDate() && !hw.isEmpty() && hw == WorkstationId()) return true;

    secret_ = secret;
    // Cleared before showing, or an earlier accepted run would count for this one.
    Accept = false;
    eToken->clear();
    ShowModal();
    secret_.clear();
    if (!Accept) return false;
    Trust();
    return true;
}

void TFCheckToken::BOKClick() {
    if (const int seconds = WaitSeconds(); seconds > 0) {
        FMess->Message(WaitText(seconds), 0);
        return;
    }
    // The timer ticks once a second and can lag behind the deadline, so the label and button are
    // brought up to date here.
    if (LWait->isVisible() || !BOK->isEnabled()) ShowWait();  // the wait is over
    const int token = crypto::Totp::ParseToken(eToken->text());
    if (TFAuth::AcceptCode(secret_, token)) {
        wrong_ = 0;
        // The base version is named explicitly, because this class's own AcceptClicked leads back
        // to BOKClick.
        ui::Form::AcceptClicked();
        return;
    }
    // Here the code was refused because its step could not be stored. That is no wrong code, so it
    // is not counted, and the dialog closes as cancelled.
    if (userlogin::StepNotStored()) {
        FMess->Message(userlogin::TwoFactorNotStored, 1);
        SetModalResult(ui::mrCancel);
        return;
    }
    eToken->clear();
    if (++wrong_ >= MaxWrongTokens) {
        wrong_ = 0;
        // The fifth wrong code sets the deadline 30 * 1000 ms ahead. The count restarts at 0, so
        // five new tries follow the wait.
        lockedUntil_ = NowMs() + LockSeconds * 1000;
        ShowWait();
        waitTimer_->start();
        FMess->Message(TFAuth::WrongToken + QLatin1Char('\n') + WaitText(LockSeconds), 1);
        return;
    }
    FMess->Message(TFAuth::WrongToken, 1);
}

void TFCheckToken::AcceptClicked() { BOKClick(); }

void TFCheckToken::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    eToken->setFocus();
}
