// TFEditPortaalTaken: the editor of a client's portal task, its creation and its removals.
#pragma once

#include "documents/portal/edit_portaal_item.h"


namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
}  // namespace ui

class TFEditPortaalTaken : public TFEditPortaalItem {
    Q_OBJECT
public:
    explicit TFEditPortaalTaken(QWidget* parent = nullptr);

    // A new task of the client, due today, with one share (right 1) for the account; then its
    // editor ("Wijzig taak"). Cancelled: the task and its share go again.
    bool Insert(db::Dataset& Q, int ClientId, int AccountId);

    ui::DBDateEdit* EDatum;
    ui::DBEdit* EOms;
};

extern TFEditPortaalTaken* FEditPortaalTaken;
