// TFEditCpLogin: the login data of a portal account: login address, active flag, one-time
// password, activation period, the two invitation mails and the reset of the authenticator.
//
// No list or dialog ever reads the password hash or the authenticator secret; empty password fields
// keep the stored one. An invitation stores the login data first and reports success only when both
// mails went out, tells the employee when they have not finished in time, and sends the one-time
// password to the client alone, without the copy to the employee that the first mail has. The web
// application's address is "[Web] PortaalUrl" of orvat.ini.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace db {
class Dataset;
}

// The stored password hash and the authenticator secret are never read into this dialog: the
// password fields start empty, and empty fields keep the stored password. A new password is
// hashed here (as the server's sha2() would) and stored with a validity of yesterday, so the
// person must change it at the first login.
class TFEditCpLogin : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditCpLogin(QWidget* parent = nullptr);

    // Edits the login data of Q's current account (Q: an accounts list with Ident, Client_Id,
    // Naam and eMail); false at once when Q is empty. Accepted: the row is stored, Q refreshed.
    bool Edit(db::Dataset& Q);

    // True, after telling the user why, when the address cannot be the login of the account:
    // empty after removing every blank, or another account has it in any letter case.
    // ClientId plays no part.
    bool EmailUsed(const QString& Email, int ClientId, int AccountId);
    // The same test without messages: true when the cleaned address is empty or taken by another
    // account, and also when that cannot be read.
    static bool EmailTaken(const QString& Email, int AccountId);
    // Every blank removed (the form of every stored login address).
    static QString CleanEmail(const QString& Email);

    // "Uitnodigen": after its checks and the user's yes, the login data are stored first, as
    // accepting would, and only then the two mails sent: the first with a copy to the employee,
    // the second (the one-time password) to the client alone. The closing information shows only
    // when both went out (a failed mail is reported by the mail service); when they have not
    // finished within MailWaitMs the employee is told, and what was stored stays.
    void Invite();
    int MailWaitMs = 120000;
    // "Reset authenticator account": after the question the secret is cleared on accept.
    void ResetAuthenticator();

    // The invitation mails, exactly as sent (line ends are carriage returns).
    static QString Mail1Subject(const QString& Company);
    static QString Mail2Subject(const QString& Company);
    static QString Mail1Body(const QString& Name, const QString& Company, const QDate& Until, const QString& Url,
                             const QString& Account, const QString& Email);
    static QString Mail2Body(const QString& Name, const QString& Company, const QDate& Until, const QString& Password);
    static const QStringList& InstructionText();
    // The address of the portal's web application: "[Web] PortaalUrl" of the installation.
    static QString PortaalUrl();

    QLineEdit* EEMail;
    QLineEdit* EPassword;
    QLineEdit* EPassword2;
    QCheckBox* CBActive;
    QDateEdit* EActivatie;
    QPushButton* BInvite;
    QPushButton* BReset;
    QPushButton* BOK;
    QPushButton* BNOK;
    QPushButton* BHelp;

protected:
    bool CanAccept() override;

private:
    // Writes the dialog's values to the account row in one statement; false when it failed.
    bool Store(bool active, bool newPassword);
    bool ValidAddress();

    int accountId_ = 0;
    int clientId_ = 0;
    QString naam_;
    bool hasPassword_ = false;
    bool clearToken_ = false;
    bool stored_ = false;
};

extern TFEditCpLogin* FEditCpLogin;
