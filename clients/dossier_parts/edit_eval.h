// TFEditEval: the planned evaluations of a client (table eval) and the evaluation dialog.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
}

// The dialog "Evaluatie" edits the date and the done flag of one eval row of a caller's query.
// The planning operations read and write through the data module, whose failures are logged
// there.
class TFEditEval : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditEval(QWidget* parent = nullptr);

    // Plans the first evaluation when the client has an indication (not deleted, not a budget)
    // and no evaluation at all; removes the client's evaluations, each with a history line, when
    // it has no such indication and has one in this service. A read that fails changes nothing.
    void SetFirstEval(int ClientId, int Product);
    // The date of a first evaluation for an indication ending on End, planned on Today.
    static QDate FirstEvalDate(const QDate& End, const QDate& Today);

    // Inserts an eval row, positions Q on it and edits it; a cancelled edit deletes the row
    // again. False without the dialog when the new row is not found in Q (the row stays).
    bool Insert(db::Query& Q, int ClientId, int Product, const QDate& Datum);
    // Edits the current row of Q; false at once on an empty Q. Accepted: posted, Q re-read and
    // positioned on the same row.
    bool Edit(db::Query& Q);
    // Asks "Evaluatie verwijderen?" and deletes the current row on yes; false on an empty Q.
    bool Delete(db::Dataset& Q);

    // Deletes every evaluation of the client and, for each, the client's main goals. Database
    // errors are logged by the data module (not shown).
    void DelAll(int ClientId);

    db::Query* QEval;
    db::Query* QInd;
    db::DataSource DS;
    QLabel* LDatum;
    ui::DBDateEdit* EDatum;
    QCheckBox* CBGereed;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    void Bind();
};

extern TFEditEval* FEditEval;
