// TFEditLogging: the journal-entry editor of the logboek services Contract, JOB, Project and
// Alg. traject (products 1, 2, 4 and 7).
#pragma once

#include "hours/edit_logboek_base.h"
#include "hours/log_links.h"

#include <QVector>

// The grid holds what the hours count against at the entry's date: the contract or job-coaching
// indications, the general trajectories up to 84 days after their end, or the entry's project.
// The list holds the contract goals and agreements (product 1) or the job-coaching goals
// (product 2). A declared entry opens after a question: with right 15 to change it, without it
// to view it only.
class TFEditLogging : public TFEditLogboekBase {
    Q_OBJECT
public:
    explicit TFEditLogging(QWidget* parent = nullptr);

    // Insert(ClientId, Prod, SourceId) and InsertDateTime(..., SourceId, Datum, Tijd): the
    // entry counts against SourceId until its grid row is chosen.
    // Accept of the dialog; ClientId is not used (the client is the entry's).
    bool Edit(int LogId, int ClientId);

    // One row per job-coaching goal of the list, in list order.
    struct TJobRow {
        int Ident = 0;  // its job_log_doel row, 0 when not linked
        int Item_Id = 0;
        bool Checked = false;
        bool Extra = false;  // a report goal without a standard goal
    };
    TFLogLinks TState;
    QVector<TJobRow> JobState;
    db::Query* QDoel;
    db::Query* QAfs;

protected:
    QString NewRowColumn() const override { return QStringLiteral("Source_Id"); }
    void LoadGrid(const QDate& Datum) override;
    void AfterLoad() override;
    bool MayOpen() override;
    QString DeclaredMoveQuestion() const override;
    bool DeletesGoalLinks() const override { return true; }
    bool ListAccepted() override;
    void SaveLinks() override;

private:
    int Product() const;
    void FillJobGoals();
};

extern TFEditLogging* FEditLogging;
