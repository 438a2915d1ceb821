// TFClientPortaal: the staff side of the client portal's shared tables.
#pragma once

#include <QObject>
#include <QString>

class TFrPortaalDoc;
class TFrPortaalUpload;
class TFrPortaalAfs;
class TFrPortaalTaken;

// The portal of one client: its own account (cp_accounts with the client's Client_Id) and the
// accounts of other persons that reach it through cp_toegang, with their shares (cp_rechten) of
// documents, uploads, appointments and tasks.
class TFClientPortaal : public QObject {
    Q_OBJECT
public:
    explicit TFClientPortaal(QObject* parent = nullptr);
    ~TFClientPortaal() override;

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
};

extern TFClientPortaal* FClientPortaal;
