// The guard and helpers of the employee-record frames.
#include "hr/records/medw_records_common.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/ui/edit_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QCheckBox>

#include <exception>
#include <stdexcept>

namespace medwrec {

const QString kActionFailed =
    QStringLiteral("De bewerking is niet gelukt door een fout in de database. Probeer het later opnieuw.");

void Log(const QString& where, const QString& what) {
    // Without a data module the entry is silently dropped, so logging inside a failure handler
    // does not depend on FData being there.
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + what);
}

bool Guard(const QString& where, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const db::WriteConflict& e) {
        // Changed or deleted on another workstation: told as such, the record was read again.
        Log(where, e.Detail());
        // The user sees the conflict's own text here, while the log got its Detail; kActionFailed
        // is kept for the other failures.
        if (FMess) FMess->Message(e.Message(), 1);
        return false;
    } catch (const std::exception& e) {
        Log(where, QString::fromUtf8(e.what()));
    } catch (...) {
        Log(where, QStringLiteral("onbekende fout"));
    }
    // Both general handlers fall through to here, so the user gets one neutral text and the
    // technical cause stays in the log.
    if (FMess) FMess->Message(kActionFailed, 1);
    return false;
}

void Open(db::Query& Q, const QString& sql, const db::Params& params) {
    if (!FData) throw std::runtime_error("no data module");
    if (Q.Connection() != &FData->DBConnection) Q.SetConnection(&FData->DBConnection);
    // SetSQL answers false for an empty result too; only a failed statement counts.
    const int fails = FData->FailCount();
    FData->SetSQL(Q, sql, params);
    // The counter is compared with its value from before the call, so earlier failures do not
    // count against this statement.
    if (FData->FailCount() != fails || !Q.Active())
        throw std::runtime_error("the statement was refused: " + sql.left(60).toStdString());
}

QString LongNameSql(const QString& alias) {
    // concat_ws skips a NULL NaamTV but not an empty one: 'Jan', '' and 'Smit' give two blanks in
    // a row, which replace reduces to 'Jan Smit'.
    return QStringLiteral("trim(replace(concat_ws(' ', %1.Roepnaam, %1.NaamTV, %1.Naam), '  ', ' '))").arg(alias);
}

QString Dmy(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

bool EditWithGereed(db::DataSource& source, db::Dataset& Q, QCheckBox* gereed, QWidget* first,
                    const std::function<bool()>& show) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Taken before the edit, because reading the list again after the post can lose the current
    // row; Locate uses it to return there.
    const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
    editdlg::Attach attach(source, Q);
    try {
        Q.Edit();
        gereed->setChecked(Q.FieldByName(QStringLiteral("Gereed")).AsInteger() != 0);
        first->setFocus();
        const bool accepted = show();
        if (accepted) {
            // The dialog may have ended edit mode itself, and Gereed can only be written in it.
            if (!Q.InEditMode()) Q.Edit();
            Q.FieldByName(QStringLiteral("Gereed")).SetAsInteger(gereed->isChecked() ? 1 : 0);
            Q.Post();
            TFData::ReFresh(Q);
            Q.Locate(QStringLiteral("Ident"), id);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
        return accepted;
    } catch (...) {
        // A failed step, such as a refused Post, must not leave the row in edit; the rethrow lets
        // a surrounding Guard log and report it.
        if (Q.InEditMode()) Q.Cancel();
        throw;
    }
}

}  // namespace medwrec
