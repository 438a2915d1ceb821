// The job-coaching plan items, reports and assignment history.
#include "trajectories/jobcoaching/job_plan.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace jobplan {

namespace {

// Turns a failed step into an exception, so CopyAssignment leaves its try block before Commit is
// reached. The text names the step and ends up in the log.
void JobPlanMust(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("job coaching: ") + what);
}

}  // namespace

QString ItemTable(bool Act) { return Act ? QStringLiteral("job_rep_act") : QStringLiteral("job_rep_doel"); }

// The client's choice is tested in the join condition and not in a where clause, so the full
// standard list comes back and Source_Id is null for items the client has not chosen. Report_Id =
// 0 marks the rows of the plan itself.
QString StandardSql(bool Act) {
    return QStringLiteral("select c.Ident, c.nr, c.oms, r.Source_Id from %1 c left join %2 r on r.Client_Id = :C and "
                          "r.Report_Id = 0 and r.Source_Id = c.Ident order by c.nr, c.oms, c.Ident")
        .arg(Act ? QStringLiteral("job_activiteit") : QStringLiteral("job_doel"), ItemTable(Act));
}

// Source_Id = 0 marks an item written for this client alone; its text is in Item instead of in the
// standard list.
QString SpecificSql(bool Act) {
    return QStringLiteral("select * from %1 where Client_Id = :C and Source_Id = 0 and Report_Id = 0 order by Item, Ident")
        .arg(ItemTable(Act));
}

// Standard items come first, in list order, then the client's own items. Ok turns true only after
// both queries have succeeded, so a caller can tell an empty plan from a failed read.
QStringList PlanLines(int ClientId, bool Act, bool* Ok) {
    QStringList lines;
    if (Ok) *Ok = false;
    if (!FData) return lines;
    db::Query q(&FData->DBConnection);
    const db::Params p{{QStringLiteral("C"), ClientId}};
    if (!FData->SetSQL(q,
                       QStringLiteral("select c.oms from %1 r join %2 c on c.Ident = r.Source_Id where r.Client_Id = :C and "
                                      "r.Source_Id <> 0 and r.Report_Id = 0 order by c.nr, c.oms, c.Ident")
                           .arg(ItemTable(Act), Act ? QStringLiteral("job_activiteit") : QStringLiteral("job_doel")),
                       p))
        return lines;
    for (q.First(); !q.Eof(); q.Next()) lines << QStringLiteral("-  ") + q.FieldByName(QStringLiteral("oms")).AsString();
    // A failure here still returns the standard lines gathered so far, with Ok left false.
    if (!FData->SetSQL(q, SpecificSql(Act), p)) return lines;
    for (q.First(); !q.Eof(); q.Next()) lines << QStringLiteral("-  ") + q.FieldByName(QStringLiteral("Item")).AsString();
    if (Ok) *Ok = true;
    return lines;
}

// Newest report first, with Ident settling the order of reports on the same date. Any Gereed other
// than 1 shows as Nee.
QString ReportListSql() {
    return QStringLiteral("select r.*, if(r.Gereed = 1, 'Ja', 'Nee') as GereedStr from jobreport r where r.Client_Id = :C "
                          "order by r.RapportDate desc, r.Ident");
}

// Returns the new key, or 0 when the input is refused or the insert fails.
int InsertReport(int ClientId, const QDate& Date) {
    if (!FData || ClientId <= 0 || !Date.isValid()) return 0;
    if (!FData->WriteQuery(QStringLiteral("insert into jobreport (Client_Id, RapportDate, TypeReport) values (:C, :D, 0)"),
                           {{QStringLiteral("C"), ClientId}, {QStringLiteral("D"), Date}}))
        return 0;
    // Read straight after the insert, before another statement can change the last key.
    return FData->GetLastIdent();
}

// The inner join leaves out history rows whose employer no longer exists.
QString HistorySql() {
    return QStringLiteral("select h.*, %1 as UrenStr, w.Ident as WgIdent, w.Naam from opdrhistory h join werkgevers w on "
                          "w.Ident = h.Werkg_Id where h.Client_Id = :C order by h.StartDate desc, h.Ident desc")
        .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("h.Uren")));
}

// CopyAssignment uses these by position: employer, start, end, hours. Any slot other than 2 gives
// the first set, so callers must check the number themselves.
QStringList SlotColumns(int Slot) {
    if (Slot == 2)
        return {QStringLiteral("JCWerkg2_Id"), QStringLiteral("JCStartDatum2"), QStringLiteral("JCEindDatum2"),
                QStringLiteral("JCUren2")};
    return {QStringLiteral("JCWerkg_Id"), QStringLiteral("JCStartDatum"), QStringLiteral("JCEindDatum"), QStringLiteral("JCUren")};
}

// Moves the assignment in a slot to the history and empties the slot, both in one transaction so
// that it is neither lost nor doubled. Returns the history key, or 0 when nothing was copied.
int CopyAssignment(int JobId, int Slot) {
    if (!FData || JobId <= 0 || (Slot != 1 && Slot != 2)) return 0;
    const QStringList c = SlotColumns(Slot);
    // Remembered so that the check before Commit sees only failures from this call.
    const int failsBefore = FData->FailCount();
    int id = 0;
    try {
        db::Transaction transaction(FData->DBConnection);
        db::Query q(&FData->DBConnection);
        // The slot as stored, locked: a second workstation copying it waits and then finds it empty.
        JobPlanMust(FData->SetSQL(q,
                                  QStringLiteral("select Client_Id, %1 as W, %2 as B, %3 as E, %4 as U from job where Ident = :J "
                                                 "for update")
                                      .arg(c[0], c[1], c[2], c[3]),
                                  {{QStringLiteral("J"), JobId}}),
                    "service row read");
        // An employer id of 0 means the slot is empty, which is also what a second copy of the
        // same slot finds.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("W")).AsInteger() == 0) return 0;
        JobPlanMust(FData->WriteQuery(QStringLiteral("insert into opdrhistory (Client_Id, Werkg_Id, StartDate, EndDate, Uren) "
                                                     "values (:C, :W, :B, :E, :U)"),
                                      {{QStringLiteral("C"), q.FieldByName(QStringLiteral("Client_Id")).AsInteger()},
                                       {QStringLiteral("W"), q.FieldByName(QStringLiteral("W")).AsInteger()},
                                       {QStringLiteral("B"), q.FieldByName(QStringLiteral("B")).Value()},
                                       {QStringLiteral("E"), q.FieldByName(QStringLiteral("E")).Value()},
                                       {QStringLiteral("U"), q.FieldByName(QStringLiteral("U")).AsFloat()}}),
                    "history row");
        id = FData->GetLastIdent();
        JobPlanMust(id > 0, "history key");
        // Employer 0 and NoDate are the empty state that the test above recognises.
        JobPlanMust(FData->WriteQuery(QStringLiteral("update job set %1 = 0, %2 = :N, %3 = :N, %4 = 0 where Ident = :J")
                                          .arg(c[0], c[1], c[2], c[3]),
                                      {{QStringLiteral("N"), db::NoDate()}, {QStringLiteral("J"), JobId}}),
                    "slot emptied");
        // A last check: any failure counted since the start prevents the commit, even if the
        // separate calls reported success.
        JobPlanMust(FData->FailCount() == failsBefore, "statement failed");
        transaction.Commit();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFrJobOpdracht.Copy>: ") + QString::fromUtf8(e.what()));
        FData->FlushDeferredLog();
        return 0;
    }
    FData->FlushDeferredLog();
    return id;
}

}  // namespace jobplan
