// TFEditUWVLogging: the journal-entry editor of the UWV services (products 3 and 5, logboek).
#pragma once

#include "hours/edit_logboek_base.h"

#include <QVector>

// The grid holds the client's UWV trajectories valid at the entry's date; for a re-integration
// entry the list holds the selected trajectory's main activities and activities. Entries that
// came from the job-coaching portal are neither changed, moved nor deleted here, and a declared
// entry is changed only with right 15.
class TFEditUWVLogging : public TFEditLogboekBase {
    Q_OBJECT
public:
    explicit TFEditUWVLogging(QWidget* parent = nullptr);

    // Insert(ClientId, Prod, Traject) and InsertDateTime(..., Traject, Datum, Tijd): Traject goes
    // into State. Accept of the dialog; Traject is not used.
    bool Edit(int LogId, int Traject);

    // One row per list item, in list order.
    struct TStateRow {
        int Ident = 0;     // its link row, 0 when not linked
        int ResActId = 0;  // the main activity or activity
        int TrajectId = 0;
        bool Checked = false;
        int nr = 0;
        int Act = 0;  // 0 main activity, 1 activity
    };
    QVector<TStateRow> TState;
    db::Query* QRes;
    db::Query* QAct;

    // Fills the list for the selected trajectory.
    void FillList();

protected:
    QString NewRowColumn() const override { return QStringLiteral("State"); }
    void LoadGrid(const QDate& Datum) override;
    void AfterLoad() override;
    bool MayOpen() override;
    bool Refused(bool Deleting) override;
    QString DeclaredMoveQuestion() const override;
    bool DeletesGoalLinks() const override { return false; }
    void SaveLinks() override;

private:
    int Product() const;
    bool Portal() const;
};

extern TFEditUWVLogging* FEditUWVLogging;
