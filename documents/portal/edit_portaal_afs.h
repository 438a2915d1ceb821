// TFEditPortaalAfs: the editor of a client's portal appointment, its creation and its removals.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QDateTimeEdit;
class QPushButton;
class QTimeEdit;

namespace db {
class Dataset;
}
namespace ui {
class DBEdit;
class DBMemo;
}  // namespace ui

class TFEditPortaalAfs : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPortaalAfs(QWidget* parent = nullptr);

    // Q's current row names a appointment (Ident, Client_Id) and the account of one share (Account_Id).

    // A new appointment of the client, starting and ending now, with one share (right 1) for the
    // account; then its editor. Cancelled: the appointment and its share go again.
    bool Insert(db::Dataset& Q, int ClientId, int AccountId);
    // "Wijzig afspraak" on Q's current row; false at once when Q is empty. The end always gets
    // the day of the start, so moving the start to another day moves the end with it.
    bool Edit(db::Dataset& Q);
    // After "Geselecteerde afspraak verwijderen uit dit account?": DelRef, Q refreshed.
    bool DeleteRef(db::Dataset& Q);

    // Removes that share, and the appointment when it was its last one; true when Q had a row and the
    // change was made.
    bool DelRef(db::Dataset& Q);
    // After the user confirms: the appointment with all its shares; Q is refreshed. True when deleted.
    bool Delete(db::Dataset& Q);
    // Delete without the question (undoes a appointment whose creation was cancelled).
    bool Remove(db::Dataset& Q);
    // An appointment never ends before it starts.
    bool CanAccept() override;
    static inline const QString kEndBeforeStart = QStringLiteral("De eindtijd ligt voor de begintijd.");

    db::DataSource DS;
    QDateTimeEdit* EVan;
    QTimeEdit* ETot;
    ui::DBEdit* EOms;
    ui::DBEdit* ELocatie;
    ui::DBMemo* MBeschrijving;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFEditPortaalAfs* FEditPortaalAfs;
