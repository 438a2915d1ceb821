// The rules of job-coaching trajectories (indhistory rows with ZinPGB 2) that do not depend on a
// window: the list, the first and the follow-on trajectory, the delete and the last commissioner.
#pragma once

#include <QDate>
#include <QString>

namespace jobtraject {

constexpr int kProduct = 2;
// A trajectory runs twelve weeks: the first from today, a follow-on from the day after its source.
constexpr int kLengthDays = 84;

// The client's trajectories (parameter C), newest end first, with the hours as h:mm (Uren) and the
// commissioner's name (Naam); deleted rows are left out.
QString ListSql();

// A first trajectory of the client from Today to Today + 84 days for OpdrId, "Job" and "---";
// its key, 0 when the database refused it.
int InsertFirst(int ClientId, int OpdrId, const QDate& Today);
// A follow-on of SourceId (read afresh, only when not deleted): the day after it ends, 84 days
// long, with its commissioner, hours, rate and codes; its key, 0 when not made.
int FollowOn(int SourceId);
// Unlinks the trajectory's job-coaching hours and deletes it, in one transaction; false (nothing
// changed) when the database refused a part.
bool Delete(int TrajectId);
// The commissioner of the client's trajectory with the latest end date, deleted ones skipped;
// 0 when none, when it has none or when the read failed.
int LastOpdr(int ClientId);

}  // namespace jobtraject
