// TFClientPortaal: the staff window of one client's portal and the portal's shared operations.
//
// Accounts with badges and four lists on TFrPortaalList that filter the account selected in the
// window; the share pickers TFSelectPortaal* keep ticks by Ident, so a search filter cannot move
// them; the accounts window TFCPAccount with its editor TFEditCpAccount; the report
// TFClientPortaalRep. Reached from the portal settings, the general menu and the client dossier's
// portal button.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class TFrPortaalDoc;
class TFrPortaalUpload;
class TFrPortaalAfs;
class TFrPortaalTaken;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The portal of one client: its own account (cp_accounts with the client's Client_Id) and the
// accounts of other persons that reach it through cp_toegang, with their shares (cp_rechten) of
// documents, uploads, appointments and tasks. The accounts list never holds the password hash or
// the authenticator secret.
class TFClientPortaal : public ui::Form {
    Q_OBJECT
public:
    explicit TFClientPortaal(QWidget* parent = nullptr);
    ~TFClientPortaal() override;

    // Shows the client's portal modally. The first opening makes the client's own account, with
    // the client's e-mail address as login only when that address is free (else it stays empty
    // for the login editor).
    void Start(int ClientId, int Product);

    // Removes every portal share of the document (as document and as upload); false on a
    // database error.
    bool DelCPDocRef(int DocId);

    // True when an active account is the client's own or has access to the client's portal;
    // false also when that cannot be read.
    bool PortaalActive(int ClientId);

    // Ends the client's portal in one change: the own account with everything it sees, and every
    // other account's access to this client with its shares here (those accounts themselves
    // stay, they may serve other clients). Uploads not taken into the dossier are deleted for
    // good, their files after the commit; appointments and tasks go with their last share. True
    // when done (also when there was nothing to end); false, with nothing changed, when a
    // statement failed.
    bool StopPortaal(int ClientId);

    // Removes what the account sees in the client's portal, in the order documents, uploads,
    // appointments, tasks; the access row itself stays. One change, as StopPortaal.
    bool DelAccountRefs(int ClientId, int AccountId);

    // The Ident of the client's own account; 0 when it has none or it cannot be read.
    int OwnAccount(int ClientId);

    // The stored form of a portal password: the lower-case hex SHA-256 of the password followed
    // by the installation's password salt, as the web application computes it. Made here so the
    // clear password never goes into a statement; "" for an empty password.
    static QString PasswordHash(const QString& Password);
    // Stores a new password set by staff: its hash, valid until yesterday (to be changed at the
    // first login). False when the row could not be written.
    bool SetPassword(int AccountId, const QString& Password);

    // The window's four item lists, made on first use.
    void SetUp();
    TFrPortaalDoc* FrDoc = nullptr;
    TFrPortaalUpload* FrUpload = nullptr;
    TFrPortaalAfs* FrAfs = nullptr;
    TFrPortaalTaken* FrTaken = nullptr;

    // The account menu.
    void AddAccount();     // links an other person's account that has no access yet
    void EditLogin();      // the login editor on the selected account
    void RemoveAccount();  // an other person's account out of this portal, after a question when
                           // it still has offered documents (they go for good)
    void EditAccount();
    void ManageAccounts();

    // Re-reads the three tab badges.
    void RefreshBadges();
    void RefreshAccounts();

    int ClientId = 0;
    int Product = 0;
    db::Query* QAccounts;
    db::DataSource DSAccounts;
    ui::DBGrid* GridAccounts;
    QSplitter* Splitter;
    QTabWidget* pcPortaal;
    QLabel* LBadgeUpload;
    QLabel* LBadgeAfs;
    QLabel* LBadgeTaken;
    QMenu* AccountMenu;
    QAction* miAddAccount;
    QAction* miLogin;
    QAction* miRemoveAccount;
    QAction* miEditAccount;
    QAction* miManage;
    QPushButton* BClose;
    QPushButton* BHelp;

private:
    void StartTab(int index);
    void StopTab(int index);
    void UpdateMenu();
    void History(const QString& Text);
    // -1 when it cannot be read.
    int OwnAccounts(int ClientId);

    int currentTab_ = -1;
    bool setUp_ = false;
};

extern TFClientPortaal* FClientPortaal;
