// TFEditPortaalTaken: the editor of a client's portal task, its creation and its removals.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QPushButton;

namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

class TFEditPortaalTaken : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPortaalTaken(QWidget* parent = nullptr);

    // Q's current row names a task (Ident, Client_Id) and the account of one share (Account_Id).

    // A new task of the client, due today, with one share (right 1) for the
    // account; then its editor. Cancelled: the task and its share go again.
    bool Insert(db::Dataset& Q, int ClientId, int AccountId);
    // "Wijzig taak" on Q's current row; false at once when Q is empty.
    bool Edit(db::Dataset& Q);
    // After "Geselecteerde taak verwijderen uit dit account?": DelRef, Q refreshed.
    bool DeleteRef(db::Dataset& Q);

    // Removes that share, and the task when it was its last one; true when Q had a row and the
    // change was made.
    bool DelRef(db::Dataset& Q);
    // After the user confirms: the task with all its shares; Q is refreshed. True when deleted.
    bool Delete(db::Dataset& Q);
    // Delete without the question (undoes a task whose creation was cancelled).
    bool Remove(db::Dataset& Q);

    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    ui::DBEdit* EOms;
    ui::DBMemo* MBeschrijving;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFEditPortaalTaken* FEditPortaalTaken;
