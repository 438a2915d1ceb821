// TFEditPP: the personal plan rows of a client in a service, and the plan dialog.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
}

// The dialog "Ondersteuningsplan" edits the dates of a persoonlijkplan or omd_pp row of a
// caller's query.
class TFEditPP : public ui::Form {
    Q_OBJECT
public:
    // The life area under which the OZL and contract plans get the default goal "Overige".
    static constexpr int LgOverige = 12;
    // Adds that default goal under the client's main goal of the area; set by the support plans
    // at start.
    static inline std::function<void(int ClientId, int Product)> AddOtherGoal;

    explicit TFEditPP(QWidget* parent = nullptr);

    // Makes sure the client has the plan rows of the service; always true. OMD (6) has its own
    // plan table; OZL (0) and contract (1) also get one main goal per life area and the default
    // goal, which is restored on every call when it went missing. A read that fails inserts
    // nothing, so a call never doubles rows; the data module logs the failure. Another
    // workstation's row made meanwhile counts as made (the tables' unique keys).
    bool Insert(int ClientId, int Product);
    // Edits the current row of Q; false at once on an empty Q. Accepted: posted, Q re-read and
    // positioned on the same row.
    bool Edit(db::Query& Q);
    // Asks "Plan van "<Datum>"  verwijderen?" and deletes the current row on yes.
    bool Delete(db::Dataset& Q);

    db::Query* QPP;
    db::DataSource DS;
    QLabel* LDatum;
    ui::DBDateEdit* EDatum;
    QLabel* LVerloop;
    ui::DBDateEdit* EVerloop;
    QLabel* LEval;
    ui::DBDateEdit* EEval;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    // True when the read succeeded and found no row.
    bool NoRow(const QString& sql, const db::Params& params);
};

extern TFEditPP* FEditPP;
