// Start and stop of care: entry points and the copy of an allocation's state.
#include "indications/start_stop_zorg.h"

#include "core/data/data_module.h"
#include "indications/edit_start_ind.h"
#include "indications/edit_stop_ind.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

// Opens the start and stop dialogs of care and spreads values of one row over its matching rows in
// indhistory. StartZorg and StopZorg create their shared dialog on the first call, reuse it
// afterwards and pass on the result of its Edit. CopyToAllocation turns a column list into one
// parameterised update, and JournaalLines joins text for a journal entry.
bool StartZorg(db::Dataset& Q, const QString& clName, bool InFile) {
    if (!FEditStartInd) FEditStartInd = new TFEditStartInd;
    return FEditStartInd->Edit(Q, clName, InFile);
}

bool StopZorg(db::Dataset& Q, const QString& clName, int UitzorgIndex, bool InFile) {
    if (!FEditStopInd) FEditStopInd = new TFEditStopInd;
    return FEditStopInd->Edit(Q, clName, UitzorgIndex, InFile);
}

namespace startstop {

bool CopyToAllocation(const db::Dataset& Q, const QStringList& Columns) {
    if (!FData || Columns.isEmpty()) return false;
    const QString nr = Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString();
    // The trim serves this test only: a number of nothing but spaces counts as none, while any
    // other number is bound exactly as stored.
    if (nr.trimmed().isEmpty()) return true;
    db::Params params{{QStringLiteral("Ident"), Q.FieldByName(QStringLiteral("Ident")).AsInteger()},
                      {QStringLiteral("Client_Id"), Q.FieldByName(QStringLiteral("Client_Id")).AsInteger()},
                      {QStringLiteral("Opdr_Id"), Q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger()},
                      {QStringLiteral("ZinPGB"), Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger()},
                      {QStringLiteral("Nr"), nr}};
    QStringList set;
    // Columns {"Status", "EndDate"} give "Status = :v_Status, EndDate = :v_EndDate". The v_ prefix
    // keeps a copied column such as ZinPGB apart from the where parameter of the same name.
    for (const QString& column : Columns) {
        // The column names are this program's own; only the values come from the row.
        set << column + QStringLiteral(" = :v_") + column;
        params.push_back({QStringLiteral("v_") + column, Q.FieldByName(column).Value()});
    }
    // The source row is left out by its Ident, so saving that row itself is up to the caller.
    return FData->WriteQuery(QStringLiteral("Update indhistory set ") + set.join(QStringLiteral(", ")) +
                                 QStringLiteral(" where Deleted = 0 and Ident <> :Ident and Client_Id = :Client_Id and "
                                                "Opdr_Id = :Opdr_Id and ZinPGB = :ZinPGB and "
                                                "BINARY ToewijzingNummer = BINARY :Nr"),
                             params);
}

QString JournaalLines(const QStringList& Lines) {
    QString out;
    for (const QString& line : Lines) out += u'\r' + line;
    return out;
}

}  // namespace startstop
