// TFEditCpAccount: the editor of an other person's portal account; for now its deletion.
#pragma once

#include "platform/ui/form.h"

class TFEditCpAccount : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditCpAccount(QWidget* parent = nullptr);

    // After the user confirms "Account verwijderen?": the account of an other person with its
    // access rows and shares, the appointments and tasks only it saw, and its uploads (rows now,
    // files after the commit), in one change. False when AccountId is 0, the account is a
    // client's own (StopPortaal ends those) or missing, the user says no, or a statement failed
    // (then nothing is changed).
    bool Delete(int AccountId);
};

extern TFEditCpAccount* FEditCpAccount;
