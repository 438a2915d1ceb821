// The editors of single plan rows: a goal (TFEditDoel), a result agreement (TFEditResAf), and the
// card that edits the evaluation of one goal (TFrDoelEvalCard).
//
// TFEditDoel: a new goal runs from today to the open end. TFEditResAf deletes through
// TFPlanRecords::DeleteAfspraak.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QPushButton;
namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

// "Doel": bound to the caller's goals query while Edit runs.
class TFEditDoel : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDoel(QWidget* parent = nullptr);

    // Posts a new goal of the main goal at once (from today, without an end), then edits it; a
    // goal not accepted is deleted again. True when accepted.
    bool Insert(db::Query& Q, int ClientId, int HDId, int Product);
    // Edits the current goal; on acceptance the status is written, the row posted and Q re-read
    // on the same goal. False on an empty Q or when not accepted (the changes are undone).
    bool Edit(db::Query& Q);
    // "Doel verwijderen?", then Del.
    bool Delete(db::Query& Q);
    // Deletes the current goal; its journal links are left.
    bool Del(db::Query& Q);

    db::DataSource DS;
    ui::DBEdit* EDoel;
    ui::DBDateEdit* EStartDate;
    ui::DBDateEdit* EVervalDate;
    QComboBox* cbStatus;
    ui::DBMemo* MEvaluatie;
    QPushButton* BOK;
    QPushButton* BNOK;
};

// "Resultaat afspraak": the agreement text, bound to the caller's agreements query.
class TFEditResAf : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditResAf(QWidget* parent = nullptr);

    // Posts a new agreement of the client (with Product unless it is 99), then edits it; an
    // agreement not accepted is deleted again.
    bool Insert(db::Query& Q, int ClId, int Product);
    bool Edit(db::Query& Q);
    // "Resultaat afspraak verwijderen ?", then the agreement with its journal links in one
    // transaction; Q is re-read.
    bool Delete(db::Query& Q);

    db::DataSource DS;
    ui::DBMemo* MItem;
    QPushButton* BOK;
    QPushButton* BNOK;
};

// The evaluation text of one goal, with its own one-row query on doel.
class TFrDoelEvalCard : public QFrame {
    Q_OBJECT
public:
    explicit TFrDoelEvalCard(QWidget* parent = nullptr);

    void FillCard(int Ident, const QString& Title);
    // Posts the card's row when it is being edited; false when the database refused it (the
    // text stays in the card).
    bool SaveDoel();

    int Ident = 0;
    db::Query* QDoel;
    db::DataSource DS;
    QWidget* PTitel;
    QLabel* LTitel;
    ui::DBMemo* MEvaluatie;
};

extern TFEditDoel* FEditDoel;
extern TFEditResAf* FEditResAf;
