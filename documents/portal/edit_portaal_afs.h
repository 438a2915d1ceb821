// TFEditPortaalAfs: the editor of a client's portal appointment; for now the removals.
#pragma once

#include "platform/ui/form.h"

namespace db {
class Dataset;
}

class TFEditPortaalAfs : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPortaalAfs(QWidget* parent = nullptr);

    // Q's current row names a appointment (Ident, Client_Id) and the account of one share (Account_Id).

    // Removes that share, and the appointment when it was its last one; true when Q had a row and the
    // change was made.
    bool DelRef(db::Dataset& Q);
    // After the user confirms: the appointment with all its shares; Q is refreshed. True when deleted.
    bool Delete(db::Dataset& Q);
    // Delete without the question (undoes a appointment whose creation was cancelled).
    bool Remove(db::Dataset& Q);
};

extern TFEditPortaalAfs* FEditPortaalAfs;
