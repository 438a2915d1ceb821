// TFEditPortaalAfs: the editor of a client's portal appointment, its creation and its removals.
#pragma once

#include "documents/portal/edit_portaal_item.h"

class QDateTimeEdit;
class QTimeEdit;

namespace db {
class Dataset;
}
namespace ui {
class DBEdit;
}  // namespace ui

class TFEditPortaalAfs : public TFEditPortaalItem {
    Q_OBJECT
public:
    explicit TFEditPortaalAfs(QWidget* parent = nullptr);

    // A new appointment of the client, starting and ending now, with one share (right 1) for the
    // account; then its editor ("Wijzig afspraak"). Cancelled: the appointment and its share go again.
    // The end always gets the day of the start, so moving the start to another day moves the end with it.
    bool Insert(db::Dataset& Q, int ClientId, int AccountId);
    // An appointment never ends before it starts.
    bool CanAccept() override;
    static inline const QString kEndBeforeStart = QStringLiteral("De eindtijd ligt voor de begintijd.");

    QDateTimeEdit* EVan;
    QTimeEdit* ETot;
    ui::DBEdit* EOms;
    ui::DBEdit* ELocatie;

protected:
    void Load(db::Dataset& Q) override;
    void Store(db::Dataset& Q) override;
};

extern TFEditPortaalAfs* FEditPortaalAfs;
