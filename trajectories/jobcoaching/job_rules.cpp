// Job-coaching trajectories: list, first, follow-on, delete and last commissioner.
#include "trajectories/jobcoaching/job_rules.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QStringList>

#include <stdexcept>

namespace jobtraject {

namespace {

// The columns a follow-on takes over unchanged.
const QStringList& CopiedColumns() {
    // These names serve as columns in the insert, as fields read from the source row and as
    // parameter names. A column left out is not set on the copy; the dates are left out because
    // FollowOn computes them, and ZinPGB is listed so the copy stays a job-coaching row.
    static const QStringList c{QStringLiteral("Client_Id"),  QStringLiteral("ZinPGB"),     QStringLiteral("UrenBB"),
                               QStringLiteral("O_Ident"),    QStringLiteral("BB_Ident"),   QStringLiteral("Ondersteuning"),
                               QStringLiteral("Bandbreedte"), QStringLiteral("ProdCode"),  QStringLiteral("Opdr_Id"),
                               QStringLiteral("MinUren"),    QStringLiteral("BudgetUren"), QStringLiteral("UurTarief"),
                               QStringLiteral("KlantNrZK"),  QStringLiteral("KlantNrSVB"), QStringLiteral("Zorg"),
                               QStringLiteral("DebNr")};
    return c;
}

// Throwing leaves the transaction's scope before Commit; the catch in Delete turns it into a false
// result.
void JobMust(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("job trajectory: ") + what);
}

void JobLog(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

}  // namespace

// The left join keeps a trajectory whose Opdr_Id matches no commissioner, with Naam null. Ident
// decides between equal end dates.
QString ListSql() {
    return QStringLiteral("select i.*, ") + TFCvsComProc::DBHrsToTime(QStringLiteral("i.BudgetUren")) +
           QStringLiteral(" as Uren, o.naam as Naam from indhistory i left join opdrachtgevers o on o.Ident = i.Opdr_Id "
                          "where i.Client_Id = :C and i.Deleted = 0 and i.ZinPGB = 2 order by i.EndDate desc, i.Ident desc");
}

// The end date is Today plus 84 days, so 01-01-2025 gives 26-03-2025.
int InsertFirst(int ClientId, int OpdrId, const QDate& Today) {
    if (!FData || ClientId <= 0) return 0;
    // A statement counts as refused when WriteQuery returns false or when the failure counter
    // moved, so both are tested before a key is handed out.
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(QStringLiteral("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, "
                                          "Ondersteuning, Bandbreedte) values (:C, 2, :B, :E, :O, 'Job', '---')"),
                           {{QStringLiteral("C"), ClientId},
                            {QStringLiteral("B"), Today},
                            {QStringLiteral("E"), Today.addDays(kLengthDays)},
                            {QStringLiteral("O"), OpdrId}}) ||
        FData->FailCount() != failsBefore)
        return 0;
    return FData->GetLastIdent();
}

int FollowOn(int SourceId) {
    if (!FData || SourceId <= 0) return 0;
    db::Query src(&FData->DBConnection);
    if (!FData->SetSQL(src, QStringLiteral("select * from indhistory where Ident = :I and Deleted = 0 and ZinPGB = 2"),
                       {{QStringLiteral("I"), SourceId}}) ||
        src.IsEmpty())
        return 0;
    // The follow-on starts at end + 1 and ends at end + 85, which keeps the 84 days between them:
    // a source ending 31-01-2025 gives 01-02-2025 to 26-04-2025.
    const QDate end = src.FieldByName(QStringLiteral("EndDate")).AsDate();
    db::Params p{{QStringLiteral("BeginDate"), end.addDays(1)}, {QStringLiteral("EndDate"), end.addDays(kLengthDays + 1)}};
    QStringList names{QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    // Values are carried over as read, without a round trip through text, so hours such as
    // 7.333333 keep their decimals.
    for (const QString& c : CopiedColumns()) {
        names << c;
        p.append({c, src.FieldByName(c).Value()});
    }
    // Each column name doubles as its placeholder, BeginDate becoming :BeginDate, so the
    // parameters match by name.
    QStringList marks;
    for (const QString& n : names) marks << QLatin1Char(':') + n;
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(QStringLiteral("insert into indhistory (%1) values (%2)").arg(names.join(QStringLiteral(", ")),
                                                                                       marks.join(QStringLiteral(", "))),
                           p) ||
        FData->FailCount() != failsBefore)
        return 0;
    return FData->GetLastIdent();
}

bool Delete(int TrajectId) {
    if (!FData || TrajectId <= 0) return false;
    const db::Params p{{QStringLiteral("T"), TrajectId}};
    // Taken before the first statement, so a failure in either one is caught by the check just
    // before Commit.
    const int failsBefore = FData->FailCount();
    try {
        // Declared inside the try: when a step throws, the transaction is gone without a commit
        // before the catch starts logging.
        db::Transaction transaction(FData->DBConnection);
        // Source_Id is a number that another product's hours can hold too, so the Product
        // condition keeps those linked.
        JobMust(FData->WriteQuery(QStringLiteral("update logboek set Source_Id = 0 where Product = 2 and Source_Id = :T"), p),
                "hours unlinked");
        JobMust(FData->WriteQuery(QStringLiteral("delete from indhistory where Ident = :T and ZinPGB = 2"), p),
                "trajectory row");
        JobMust(FData->FailCount() == failsBefore, "statement failed");
        transaction.Commit();
    } catch (const std::exception& e) {
        JobLog("TFEditJobTraject.Delete", e);
        FData->FlushDeferredLog();
        return false;
    }
    FData->FlushDeferredLog();
    return true;
}

// The latest row decides alone: when its Opdr_Id is 0 the result is 0 and older trajectories are
// not searched.
int LastOpdr(int ClientId) {
    if (!FData || ClientId <= 0) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("select Opdr_Id from indhistory where Client_Id = :C and ZinPGB = 2 and Deleted = 0 "
                                      "order by EndDate desc, Ident desc limit 1"),
                       {{QStringLiteral("C"), ClientId}}) ||
        q.IsEmpty())
        return 0;
    return q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
}

}  // namespace jobtraject
