// The rules of a general trajectory (product 7) that its pages share: the status texts and the
// status a trajectory gets when its data editor closes, the hour budgets in whole minutes, the row
// colours of the trajectory list, and the writes that create and delete a trajectory, remove the
// chosen standard items of another type and keep the client's service row up to date.
#pragma once

#include "platform/db/currency.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace algtraject {

constexpr int kProduct = 7;
// Where a trajectory's documents are filed.
constexpr int kMasterType = 18, kDocArea = 14, kDocSource = 0, kDocDetail = 8;
// The category of the client history lines of a trajectory.
constexpr int kHistCat = 7;

enum Status { Intake = 0, Opdracht = 1, Afgewezen = 2, Actief = 3, Inactief = 4 };
// "Intake", "Opdracht", "Afgewezen", "Actief", "Inactief"; empty for any other value.
QString StatusText(int status);
// The SQL expression of the status text of the column (a column name made by code).
QString StatusTextSql(const QString& column);

// The status written when the data editor closes: rejected 2, finished 4 (the editor keeps the two
// exclusive; rejected wins), else 0 while the begin lies after today and 3 from the begin on.
int StatusOnClose(bool Rejected, bool Finished, const QDate& BeginDate, const QDate& Today);

// Hour budgets: only the week budget is stored. The number of weeks is the distance between the
// dates in days divided by seven, whatever their order; both directions round to whole minutes.
int Minutes(double Hours);
double Hours(int Minutes);
int TrajectBudget(int WeekMinutes, const QDate& BeginDate, const QDate& EndDate);
// With equal dates the week count is taken as one.
int WeekBudget(int TrajectMinutes, const QDate& BeginDate, const QDate& EndDate);

// The colour kind of a list row: 1 current, 2 future, 0 past; a rejected trajectory counts as past.
int RowKind(const QDate& BeginDate, const QDate& EndDate, int Status);
// Red for 0, green for 1, dark blue for 2.
QColor RowColour(int Kind);
inline const QColor kSelectedBackground{113, 187, 242};

// The amount as the editor shows it ("2.450,00"), and typed text read back; nullopt when the text
// is no amount.
QString AmountText(const db::Currency& amount);
std::optional<db::Currency> ParseAmount(const QString& text);

// A new trajectory of the client from today to today plus three months under the commissioner,
// with the history line "Traject (Ref.nr.: n) toegevoegd.", in one transaction; its Ident, or 0
// when nothing was stored (the user was told).
int Create(int ClientId, int OpdrId, const QDate& Today);

// Deletes the trajectory: its hours detached (they stay registered without trajectory), its
// dossier tasks deleted, the row deleted and the history line "Traject (Ref.nr.: n) verwijderd."
// written, in one transaction that stops at the first failure. Its results, activities, invoice
// plan, documents and invoices stay. False when nothing changed (the user was told).
bool Delete(int TrajectId, int ClientId, const QDate& Today);

// Deletes the chosen standard results and activities whose catalogue item belongs to another type
// than SoortId; specific items and items whose catalogue row is gone stay. False on a refusal.
bool RemoveOtherTypeItems(int TrajectId, int SoortId);

// The client's service status from the trajectories (3 any active, else 0 any intake, else 4),
// written into the client's alg row. False on a refusal.
bool WriteClientStatus(int ClientId);

// The history line of a trajectory, e.g. "Traject (Ref.nr.: 12) toegevoegd."
QString HistoryLine(int TrajectId, const QString& what);

// Logs an exception of an operation as "<where>: message".
void LogError(const char* where, const std::exception& e);

}  // namespace algtraject
