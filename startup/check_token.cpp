#include "startup/check_token.h"

#include "core/mess.h"
#include "core/settings.h"
#include "core/user.h"
#include "platform/crypto/totp.h"
#include "startup/auth.h"
#include "startup/totp.h"

#include <QDate>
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
}

QString TFCheckToken::WorkstationId() const {
    if (HardwareId) return HardwareId();
    return QString::fromLatin1(QSysInfo::machineUniqueId().toHex());
}

void TFCheckToken::Trust() {
    FUser->SetHwId(WorkstationId());
    FUser->SetDatum2FA(QDate::currentDate().addDays(FSettings->Days2FA()));
}

bool TFCheckToken::Check() {
    if (!FSettings || !FSettings->Desktop2FA()) return true;
    const QString secret = FUser->Secret2FA();
    if (secret.isEmpty()) {
        const QString enrolled = FAuth ? FAuth->GetSecret() : QString();
        if (enrolled.isEmpty()) return false;
        FUser->SetSecret2FA(enrolled);
        Trust();
        return true;
    }
    const QString hw = FUser->HwId();
    const QDate until = FUser->Datum2FA();
    if (until.isValid() && until > QDate::currentDate() && !hw.isEmpty() && hw == WorkstationId()) return true;

    secret_ = secret;
    Accept = false;
    eToken->clear();
    ShowModal();
    secret_.clear();
    if (!Accept) return false;
    Trust();
    return true;
}

void TFCheckToken::BOKClick() {
    const int token = crypto::Totp::ParseToken(eToken->text());
    if (FTOTP && FTOTP->ValidateTOPT(secret_, token, TFTOTP::Window)) {
        ui::Form::AcceptClicked();
        return;
    }
    FMess->Message(TFAuth::WrongToken, 1);
}

void TFCheckToken::AcceptClicked() { BOKClick(); }

void TFCheckToken::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    eToken->setFocus();
}
