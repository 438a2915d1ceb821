// TFEditCpAccount: the editor of an other person's portal account, its creation and deletion.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DBEdit;
}

class TFEditCpAccount : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditCpAccount(QWidget* parent = nullptr);
    ~TFEditCpAccount() override;

    // A new account of an other person with every column at its default, then Edit; cancelled,
    // the row goes again. The new account's Ident, 0 when cancelled or it could not be made.
    int InsertId();
    bool Insert() { return InsertId() != 0; }
    // "Cliëntportaal gebruikergegevens" on the account; accepted: stored, true.
    bool Edit(int AccountId);

    // After the user confirms "Account verwijderen?": the account of an other person with its
    // access rows and shares, the appointments and tasks only it saw, and its uploads (rows now,
    // files after the commit), in one change. False when AccountId is 0, the account is a
    // client's own (StopPortaal ends those) or missing, the user says no, or a statement failed
    // (then nothing is changed).
    bool Delete(int AccountId);

    db::Query* QAccount;
    db::DataSource DS;
    ui::DBEdit* ENaam;
    ui::DBEdit* EAdres;
    ui::DBEdit* EPostcode;
    ui::DBEdit* EWoonplaats;
    ui::DBEdit* ETel;
    ui::DBEdit* EEMail;
    QPushButton* BOK;
    QPushButton* BNOK;
    QPushButton* BHelp;

protected:
    bool CanAccept() override;
};

extern TFEditCpAccount* FEditCpAccount;
