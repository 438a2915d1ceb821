// TFEditContracten: the editor of one contract ("Contracten") and its deletion with documents and
// work agreements. TFEditWerkafspr: the editor of one work agreement ("Werkafspraak").
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;

namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
}  // namespace ui

class TFEditContracten : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditContracten(QWidget* parent = nullptr);

    // A contract from today for six months, then the editor; the row goes again unless accepted.
    bool Insert(db::Dataset& Q);
    // The editor on Q's current contract; false at once on an empty list.
    bool Edit(db::Dataset& Q);
    // Asks, then deletes the current contract with its documents and work agreements in one
    // transaction (the progress runs over the documents); false when refused or not asked.
    bool Delete(db::Dataset& Q);

    static inline const QString DeleteQuestion = QStringLiteral("Geselecteerd contract verwijderen ?");

    db::DataSource DS;
    ui::DBEdit* EOpdrachtgever;
    ui::DBEdit* EContract;
    ui::DBDateEdit* EStartdatum;
    ui::DBDateEdit* EEinddatum;
    QPushButton* BOK;
    QPushButton* BNOK;
};

class TFEditWerkafspr : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditWerkafspr(QWidget* parent = nullptr);

    // An agreement of ContractId dated today, then the editor; the row goes again unless accepted.
    bool Insert(db::Dataset& Q, int ContractId);
    // The editor on Q's current agreement; false at once on an empty list.
    bool Edit(db::Dataset& Q);

    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    ui::DBEdit* EOmschrijving;
    QCheckBox* cbGereed;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditContracten* FEditContracten;
extern TFEditWerkafspr* FEditWerkafspr;
