// TFEditPortaalTaken: the editor of a client's portal task; for now the removals.
#pragma once

#include "platform/ui/form.h"

namespace db {
class Dataset;
}

class TFEditPortaalTaken : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPortaalTaken(QWidget* parent = nullptr);

    // Q's current row names a task (Ident, Client_Id) and the account of one share (Account_Id).

    // Removes that share, and the task when it was its last one; true when Q had a row and the
    // change was made.
    bool DelRef(db::Dataset& Q);
    // After the user confirms: the task with all its shares; Q is refreshed. True when deleted.
    bool Delete(db::Dataset& Q);
    // Delete without the question (undoes a task whose creation was cancelled).
    bool Remove(db::Dataset& Q);
};

extern TFEditPortaalTaken* FEditPortaalTaken;
