// TFUser: the logged-in employee, the login dialog and the rights of the employee's role.
//
// Only the typed name's row is read. Passwords are stored as PBKDF2-HMAC-SHA256 with a salt per
// password (StorePassword); the former salted SHA-256 is checked once and rewritten. An unknown
// name gets the answer of a wrong password, "Gebruiker of wachtwoord is niet correct.", after a
// check against a fixed dummy value of the same cost.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The employee's data as the login loads it from the medewerkers row.
struct TUserData {
    int Ident = 0;          // employee key; 0 before login
    bool ReadOnly = false;  // the role lacks the read-write right: writes have no effect
    bool Admin = false;     // Ident below 3
    QString Name;
    QString LongName;
    QString User;  // login name
    QString PinCode;
    QString Password;  // the stored hash
    int RolId = 0;
    int GroepId = 0;
    int RegioId = 0;
    int TeamId = 0;
    QString EMail;
    int Functie = 0;
};

// Both the login dialog and the holder of the logged-in employee for the rest of the run.
class TFUser : public ui::Form {
    Q_OBJECT
public:
    explicit TFUser(QWidget* parent = nullptr);

    // Right that allows writing; without it the user works on the read-only database login.
    static constexpr int ReadWriteRight = 40;
    static constexpr int MaxLastClients = 8;
    static constexpr int MaxAttempts = 3;

    bool LogIn();
    bool ReLogIn();
    void LogOut();
    // Checks PW against the current employee row. A value still in the former form is checked
    // that way once and then stored again in the current form.
    bool CheckPW(const QString& PW);
    bool SetNewPW();

    // The stored form of a password (PBKDF2 with its own salt, crypto::PasswordHash).
    static QString HashPassword(const QString& PW);
    // PW against a stored value of either form: the current one, or the former salted SHA-256
    // with the installation's salt. Constant-time; an empty PW or stored value never matches.
    static bool PasswordMatches(const QString& PW, const QString& Stored);
    // Stores PW as the password of employee Ident, valid until PWDate: what the password change
    // writes, for every caller that sets a password. True when the row was written.
    static bool StorePassword(int Ident, const QString& PW, const QDate& PWDate);
    bool IsBevoegd(int Recht);
    bool IsAdmin() const;
    bool IsReadOnly() const { return UserData.ReadOnly; }

    int Ident() const { return UserData.Ident; }
    QString User() const { return UserData.User; }
    QString Name() const { return UserData.Name; }
    QString LongName() const { return UserData.LongName; }
    QString PinCode() const { return UserData.PinCode; }
    int Team() const { return UserData.TeamId; }
    int Regio() const { return UserData.RegioId; }
    QString EMail() const { return UserData.EMail; }
    int Functie() const { return UserData.Functie; }
    int RolId() const { return UserData.RolId; }
    int GroepId() const { return UserData.GroepId; }

    // Two-factor fields of the current employee row (empty or NoDate without a row).
    QString HwId() const;
    QDate Datum2FA() const;
    QString Secret2FA() const;
    // Each stores at once; false when the database refused it (the row keeps the stored value).
    bool SetHwId(const QString& HwId);
    bool SetDatum2FA(const QDate& Datum2FA);
    bool SetSecret2FA(const QString& Secret);
    // The time step of the last two-factor code accepted for the user (0: none yet).
    qint64 LastStep2FA() const;
    // Records that the code of this step was accepted; false when a code of this step or a later
    // one was accepted already (here or on another workstation), so the code must be refused.
    bool ClaimStep2FA(qint64 Step);

    QString FunctieToStr(int Functie);
    QString IntFunctieToStr(int Functie);
    void GetRNoteGroep(db::Query& QRolMelding, int Recht, QList<int>& mwList);
    void GetRmNoteGroep(db::Query& QRolMelding, int MeldingRecht, QList<int>& mwList);

    // Puts the client at the head of the user's recent clients; false when it was not stored.
    bool SetLastClient(int ClientId, int Product);

    bool NewMess();
    void SetMessRed();
    void SetMessNotRed();

    // The password-change dialog gives the new password for an employee, or "" when cancelled.
    // Installed by the password change; without it no new password can be set.
    std::function<QString(int Ident)> NewPassWord;

    TUserData UserData;
    bool FirstLogin = true;
    int MinWidth = 0;
    int MaxWidth = 0;
    int Count = 0;  // failed attempts in this dialog run

    db::Query* QUser;
    db::Query* QRolRecht;
    db::Query* QLast;

    QLineEdit* EAccount;
    QLineEdit* EUser;
    QLineEdit* EPW;
    QWidget* PAdmin;
    // The database list of an administration account: made at the first login that measures the
    // dialog with it (LogIn), since nothing shows it before.
    ui::DBGrid* AdminGrid = nullptr;
    QPushButton* BOK;
    QPushButton* BNOK;
    QPushButton* BMin;

    // Minimises the main window (the re-login's "Minimaliseren"); set by the main window.
    std::function<void()> MinimizeMain;

protected:
    void AcceptClicked() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CheckLogin();
    // Opens QUser on the employee row of this login name only (none for an empty name).
    void OpenUser(const QString& name);
    void UpgradePassword(int Ident, const QString& PW, const QString& Stored);
    void FitToContent();
    ui::DBGrid* MakeAdminGrid();
    bool CheckPWDate();
    void LoadUser();
    void LoadRights();
    void BindQueries();
    void SetLoginMode(bool firstLogin);
    void FocusStart();
    bool SetUserField(const QString& field, const QVariant& value);
    QString UserField(const QString& field) const;
    void ReadSettings(bool& saveUser, int& pwPeriode);
    int lastLocated_ = 0;  // the employee last found in this dialog run
    qint64 claimedStep_ = 0;  // the last step claimed in this run, as stored in the employee's row
};

extern TFUser* FUser;
