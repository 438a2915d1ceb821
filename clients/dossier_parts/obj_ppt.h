// TFObj_PPT: a project's week budgets at the project level and per participating client.
#pragma once

#include <QObject>

namespace db {
class Query;
}

// A project's budgets (ppt.WeekBudget, ppt.ClientenWeekBudget) hold for the whole project when
// UrenType is 0 and per participant otherwise; the operations convert them by the number of
// active participations. A project that cannot be read gives 0 hours.
class TFObj_PPT : public QObject {
    Q_OBJECT
public:
    explicit TFObj_PPT(QObject* parent = nullptr);
    ~TFObj_PPT() override;

    void Init();  // binds the query to the customer connection

    // traject_deeln rows of the project with Actief <> 0.
    int AantalDeeln(int ProjectId);
    // WeekBudget, times the participants when it holds per participant.
    double GetProjectWeekbudget(int ProjectId);
    // ClientenWeekBudget, times the participants when it holds per participant.
    double GetClientenWeekBudget(int ProjectId);
    // ClientenWeekBudget, shared over the participants when it holds for the whole project
    // (0 without active participants).
    double GetWeekBudgetPerClient(int ProjectId);
    // A week budget given at the level UurType names (0: project, else per client), converted to
    // the level asked: per client when ClientId <> 0, else for the project.
    double GetPPTBudget(int ClientId, int ProjectId, int UurType, double WeekBudget);

    db::Query* Query;

private:
    // WeekBudget or ClientenWeekBudget with UrenType; false when the project cannot be read.
    bool ReadProject(int ProjectId, const char* column, double& budget, int& urenType);
};

extern TFObj_PPT* FObj_PPT;
