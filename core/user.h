// TFUser: the logged-in employee (for now only what the data module needs: Ident, IsReadOnly).
#pragma once

#include "platform/ui/form.h"

// The user's data as the login loads it; the login dialog and the rest of UserData come with
// the login itself.
struct TUserData {
    int Ident = 0;          // employee key; 0 before login
    bool ReadOnly = false;  // the role lacks the read-write right: writes have no effect
};

class TFUser : public ui::Form {
    Q_OBJECT
public:
    explicit TFUser(QWidget* parent = nullptr);

    int Ident() const { return UserData.Ident; }
    bool IsReadOnly() const { return UserData.ReadOnly; }

    TUserData UserData;
};

extern TFUser* FUser;
