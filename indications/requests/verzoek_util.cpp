// Shared steps of the request window: rows, counts, references.
#include "indications/requests/verzoek_util.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "messaging/writer/wmo315_317.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace verzoek {

// A missing date comes in two forms, an invalid QDate and the valid placeholder db::NoDate(); both
// must count as no date.
bool HasDate(const QDate& d) { return d.isValid() && d != db::NoDate(); }

// Turns a false result into an exception, so that a series of steps stops at the first failure and
// does not build on it.
void Must(bool ok, const char* what) {
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

// Does nothing without FData, so it can be called from a catch block at a moment when the data
// module does not exist.
void LogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// Starts a request in status 0 and returns its Ident, or 0 when there is no data module or the
// insert fails. The creation date is taken from this computer's clock, whereas CountAllocations
// compares with the date of the database server.
int InsertRow(int ClientId, int Verzoek, int OpdrId, int Volwassen) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->ExecSQL(q,
                        QStringLiteral("insert into verzoek (Client_Id, Verzoek, Opdr_Id, Status, Aangemaakt, Volwassen) "
                                       "values (:C, :V, :O, 0, :D, :A)"),
                        {{QStringLiteral("C"), ClientId},
                         {QStringLiteral("V"), Verzoek},
                         {QStringLiteral("O"), OpdrId},
                         {QStringLiteral("D"), QDate::currentDate()},
                         {QStringLiteral("A"), Volwassen}}))
        return 0;
    return int(q.LastInsertId());
}

// The keys of Values serve both as column names and as parameter names; only the values are bound.
// With ProdCode as the one key the statement becomes insert into verzoektw (vz_Id, ProdCode)
// values (:vz_Id, :ProdCode). Keys must therefore be plain column names, without vz_Id, which is
// already in the list.
int InsertLine(int vzId, const QVariantMap& Values) {
    if (!FData) return 0;
    QStringList cols{QStringLiteral("vz_Id")}, marks{QStringLiteral(":vz_Id")};
    db::Params params{{QStringLiteral("vz_Id"), vzId}};
    for (auto it = Values.begin(); it != Values.end(); ++it) {
        cols << it.key();
        marks << QLatin1Char(':') + it.key();
        params.push_back({it.key(), it.value()});
    }
    db::Query q(&FData->DBConnection);
    if (!FData->ExecSQL(q,
                        QStringLiteral("insert into verzoektw (%1) values (%2)")
                            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        params))
        return 0;
    return int(q.LastInsertId());
}

bool DeleteLine(int Ident) {
    return FData && FData->WriteQuery(QStringLiteral("delete from verzoektw where Ident = :I"), {{QStringLiteral("I"), Ident}});
}

// Copies the record Source currently stands on and returns the new Ident. Ident is left out so
// that the table assigns a fresh one. A failure throws through Must and does not return 0, as the
// two insert functions above do.
int CopyRow(const db::Dataset& Source, const QString& Table, const QVariantMap& Overrides) {
    QStringList cols, marks;
    db::Params params;
    int n = 0;
    for (const QString& name : Source.FieldNames()) {
        if (name.compare(QStringLiteral("Ident"), Qt::CaseInsensitive) == 0) continue;
        // Numbered parameters p0, p1 and so on keep the statement valid whatever the columns are
        // called.
        const QString p = QStringLiteral("p%1").arg(n++);
        cols << db::Connection::QuoteIdentifier(name);
        marks << QLatin1Char(':') + p;
        // Presence of the key decides, not its value, so an override can also set a column to
        // null. The key must match the field name exactly, including case.
        const auto o = Overrides.constFind(name);
        params.push_back({p, o != Overrides.constEnd() ? o.value() : Source.FieldByName(name).Value()});
    }
    db::Query q(&FData->DBConnection);
    Must(FData->ExecSQL(q,
                        QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(Table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        params),
         "copy of a request row");
    return int(q.LastInsertId());
}

// Condition is required, because the fixed text ends in an open "and"; one containing "or" needs
// its own parentheses. A negative OpdrId counts over all commissioners, while 0 is a real filter
// value. An allocation that ends today still counts. A failed query also gives 0.
int CountAllocations(int ClientId, int OpdrId, const QString& Condition) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    db::Params params{{QStringLiteral("C"), ClientId}};
    QString sql = QStringLiteral(
        "select count(*) as n from indhistory where Deleted = 0 and Client_Id = :C and EndDate >= curdate() "
        "and ZinPGB in (0, 6) and ");
    sql += Condition;
    if (OpdrId >= 0) {
        sql += QStringLiteral(" and Opdr_Id = :O");
        params.push_back({QStringLiteral("O"), OpdrId});
    }
    if (!FData->SetSQL(q, sql, params)) return 0;
    return q.FieldByName(QStringLiteral("n")).AsInteger();
}

// Joins the message number and the client id, so 41 and client 1 give 41_1. Without settings, or
// when fetching the number throws, the result is empty, and a caller has to test for that before
// storing it.
QString NewReference(int ClientId) {
    try {
        if (!FSettings) return {};
        return QString::number(FSettings->GetMessId()) + QLatin1Char('_') + QString::number(ClientId);
    } catch (const std::exception& e) {
        LogError("TFWMO_VOT_VOW.NewReference", e);
        return {};
    }
}

// This function and WriteVOW take the same arguments, so calling the wrong one still compiles; the
// kind of request must decide which is used.
QString WriteVOT(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile) {
    return TFWMOVerzoekBericht::GenereerVOT(QVerzoek, QVerzoekTw, Product, InFile);
}

QString WriteVOW(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile) {
    return TFWMOVerzoekBericht::GenereerVOW(QVerzoek, QVerzoekTw, Product, InFile);
}

}  // namespace verzoek
