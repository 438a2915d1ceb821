// TFObj_PPT: a project's week budgets at the project level and per participating client.
#include "clients/dossier_parts/obj_ppt.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

// Converts week budgets between the whole project and one participant, with the number of active
// participations as the factor. The getters for stored budgets take the figure and its UrenType
// from ReadProject and count with AantalDeeln only when the levels differ; GetPPTBudget does the
// same for a figure from its caller. All reads share one Query, so ReadProject copies its values
// out and closes it before the count uses it again.
TFObj_PPT* FObj_PPT = nullptr;

TFObj_PPT::TFObj_PPT(QObject* parent) : QObject(parent), Query(new db::Query(this)) {}

TFObj_PPT::~TFObj_PPT() {
    // Clears the global only when it points to this object, so another instance that took its
    // place stays reachable.
    if (FObj_PPT == this) FObj_PPT = nullptr;
}

void TFObj_PPT::Init() {
    Query->Close();
    if (FData) Query->SetConnection(&FData->DBConnection);
}

int TFObj_PPT::AantalDeeln(int ProjectId) {
    Init();
    if (!FData || !FData->SetSQL(*Query, QStringLiteral("select count(*) as n from traject_deeln "
                                                        "where Traject_Id=:Id and Actief<>0"),
                                 {{QStringLiteral("Id"), ProjectId}}))
        return 0;
    const int n = Query->IsEmpty() ? 0 : Query->Fields(0).AsInteger();
    Query->Close();
    return n;
}

bool TFObj_PPT::ReadProject(int ProjectId, const char* column, double& budget, int& urenType) {
    Init();
    budget = 0;
    urenType = 0;
    // column is one of two fixed names, never outside input.
    if (!FData || !FData->SetSQL(*Query,
                                 QStringLiteral("select %1 as Budget, UrenType from ppt where Ident=:Id")
                                     .arg(QLatin1String(column)),
                                 {{QStringLiteral("Id"), ProjectId}}))
        return false;
    const bool found = !Query->IsEmpty();
    if (found) {
        budget = Query->FieldByName(QStringLiteral("Budget")).AsFloat();
        urenType = Query->FieldByName(QStringLiteral("UrenType")).AsInteger();
    }
    Query->Close();
    return found;
}

double TFObj_PPT::GetProjectWeekbudget(int ProjectId) {
    double budget = 0;
    int urenType = 0;
    if (!ReadProject(ProjectId, "WeekBudget", budget, urenType)) return 0;
    // A budget of 4 hours with 5 active participants gives 20 when UrenType is not 0, and stays 4
    // when it is.
    return urenType != 0 ? budget * AantalDeeln(ProjectId) : budget;
}

double TFObj_PPT::GetClientenWeekBudget(int ProjectId) {
    double budget = 0;
    int urenType = 0;
    if (!ReadProject(ProjectId, "ClientenWeekBudget", budget, urenType)) return 0;
    return urenType != 0 ? budget * AantalDeeln(ProjectId) : budget;
}

double TFObj_PPT::GetWeekBudgetPerClient(int ProjectId) {
    double budget = 0;
    int urenType = 0;
    if (!ReadProject(ProjectId, "ClientenWeekBudget", budget, urenType)) return 0;
    if (urenType != 0) return budget;
    const int n = AantalDeeln(ProjectId);
    // Without active participants there is nobody to share with, and the test avoids a division by
    // zero. Otherwise 20 hours over 5 participants gives 4 each.
    return n > 0 ? budget / n : 0;
}

double TFObj_PPT::GetPPTBudget(int ClientId, int ProjectId, int UurType, double WeekBudget) {
    // ClientId only selects the level of the answer; it is not looked up, nor checked for taking
    // part in the project.
    if (ClientId != 0) {
        if (UurType != 0) return WeekBudget;
        const int n = AantalDeeln(ProjectId);
        return n > 0 ? WeekBudget / n : 0;
    }
    return UurType != 0 ? WeekBudget * AantalDeeln(ProjectId) : WeekBudget;
}
