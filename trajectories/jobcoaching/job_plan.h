// The rules of the job-coaching plan, reports and employer assignments that do not depend on a
// window. Goals, activities and reports belong to the client, not to one trajectory.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace jobplan {

// The standard catalogue (job_doel, or job_activiteit when Act) with the client's choice (Source_Id,
// null when not chosen; parameter C), listed by nr, oms.
QString StandardSql(bool Act);
// The client's specific items (Source_Id 0; parameter C) by Item.
QString SpecificSql(bool Act);
// The item table: job_rep_doel or job_rep_act.
QString ItemTable(bool Act);
// The printed lines "-  " + text: the chosen standard items by nr, oms, then the specific ones by
// Item. Ok false when a statement failed.
QStringList PlanLines(int ClientId, bool Act, bool* Ok = nullptr);

// The client's reports (parameter C), newest first, with GereedStr "Ja"/"Nee".
QString ReportListSql();
// A progress report of the client on Date; its key, 0 when the database refused it.
int InsertReport(int ClientId, const QDate& Date);
constexpr int kProgressReport = 0;
constexpr int kEndReport = 1;

// The client's assignment history (parameter C) with the employer's Naam, newest start first.
QString HistorySql();
// Assignment Slot (1 or 2) of the job row JobId into the history and the slot emptied, in one
// transaction: the history row's key, 0 (nothing changed) when the row or the database refused.
int CopyAssignment(int JobId, int Slot);
// The columns of a slot: employer, start, end, hours.
QStringList SlotColumns(int Slot);

}  // namespace jobplan
