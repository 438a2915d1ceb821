// What the employee-record frames share: the guard around a user action (a database error is
// logged as "<Class.Method>: " and the message, and told in Dutch, never left to the event loop),
// the employee's display name in SQL, and the date texts.
#pragma once

#include <QDate>
#include <QString>

#include <functional>

#include "platform/db/connection.h"

class QCheckBox;
class QWidget;

namespace db {
class DataSource;
class Dataset;
class Query;
}  // namespace db

namespace medwrec {

// "De bewerking is niet gelukt. ..." shown after a failed action.
extern const QString kActionFailed;

// Runs action; an exception is logged at level 1 as "<where>: " + message and told with
// kActionFailed. True when the action ran through.
bool Guard(const QString& where, const std::function<void()>& action);
// Logs "<where>: " + what at level 1.
void Log(const QString& where, const QString& what);
// Opens Q (an empty result is no failure); a statement the data module refused throws, so the
// caller's guard reports it.
void Open(db::Query& Q, const QString& sql, const db::Params& params = {});
// Roepnaam, NaamTV and Naam joined by single blanks (the alias's columns).
QString LongNameSql(const QString& alias);
// "dd-mm-yyyy"; empty for no date.
QString Dmy(const QDate& date);

// The editor's round on Q's current row whose "Gereed" a tick box shows: the row in edit with the
// dialog's source attached, gereed ticked from the row, the focus on first, then show (the modal
// dialog; true when accepted). Accepted: "Gereed" from the box, the row posted and the list read
// again on the same row by "Ident". Not accepted, or a step threw: the edit is undone (and the
// exception goes on). False at once on an empty or closed list.
bool EditWithGereed(db::DataSource& source, db::Dataset& Q, QCheckBox* gereed, QWidget* first,
                    const std::function<bool()>& show);

}  // namespace medwrec
