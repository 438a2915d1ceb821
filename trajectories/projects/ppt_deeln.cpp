// The writes of the project participants.
#include "trajectories/projects/ppt_deeln.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "core/procs/bg_procs.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "trajectories/projects/ppt_rules.h"

#include <QDate>
#include <QDateTime>

#include <stdexcept>

namespace {

// One write; a refusal ends the whole (the transaction rolls back).
void DeelnStep(TFData& data, const QString& sql, const db::Params& params) {
    // A step is refused when WriteQuery returns false or when the failure count moved while it
    // ran. The message holds the first 60 characters of the SQL with its placeholders, so the log
    // names the statement without the bound values.
    const int failsBefore = data.FailCount();
    if (!data.WriteQuery(sql, params) || data.FailCount() != failsBefore) throw std::runtime_error(sql.left(60).toStdString());
}

// The client's history line (kind client, today, category 4) inside the transaction.
void DeelnHist(TFData& data, int ClientId, const QString& text) {
    // Without a logged-in user the line is written for user 0. The throw takes the writes before
    // it down too, so no change stands without its history line.
    const int failsBefore = data.FailCount();
    if (!TFBGProcs::Hist_InsItem(*data.UpdQuery, ClientId, FUser ? FUser->Ident() : 0, HisClient,
                                 QDateTime(QDate::currentDate(), QTime(0, 0)), text, 4, QString()) ||
        data.FailCount() != failsBefore)
        throw std::runtime_error("history line not written");
}

// Body runs inside one transaction that is committed just when it returns Done. Any other result
// leaves the try block uncommitted, and a throw becomes Failed. Unwinding destroys the transaction
// before the catch block starts, so the SysLog line is written after the rollback and not as part
// of it.
template <class Body>
ppt::DeelnResult DeelnRun(TFData& data, const char* where, Body body) {
    try {
        db::Transaction transaction(data.DBConnection);
        const ppt::DeelnResult r = body();
        if (r != ppt::DeelnResult::Done) return r;
        transaction.Commit();
    } catch (const std::exception& e) {
        data.FlushDeferredLog();
        data.SysLog(2, QLatin1String(where) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return ppt::DeelnResult::Failed;
    }
    data.FlushDeferredLog();
    return ppt::DeelnResult::Done;
}

}  // namespace

namespace ppt {

// An empty result and a failed read both leave found false, so the failure count tells them apart.
// A failure throws instead of answering "no participant", which would let an insert or move go
// ahead; a caller outside DeelnRun has to catch it.
bool IsParticipant(TFData& Data, int ProjectId, int ClientId) {
    db::Query q(&Data.DBConnection);
    const int fails = Data.FailCount();
    const bool found = Data.SetSQL(q, QStringLiteral("select Ident from traject_deeln where Traject_Id = :P and Client_Id = :C"),
                                   {{QStringLiteral("P"), ProjectId}, {QStringLiteral("C"), ClientId}});
    if (Data.FailCount() != fails) throw std::runtime_error("participation not read");
    return found && !q.IsEmpty();
}

// The check and the insert share one transaction. A client who already takes part leaves through
// AlreadyAdded before anything is written.
DeelnResult AddParticipant(TFData& Data, int ProjectId, int ClientId) {
    return DeelnRun(Data, "AddParticipant", [&] {
        if (IsParticipant(Data, ProjectId, ClientId)) return DeelnResult::AlreadyAdded;
        DeelnStep(Data, QStringLiteral("insert into traject_deeln (Client_Id, Traject_Id, Verantw1_Id) values (:C, :P, :M)"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), ProjectId}, {QStringLiteral("M"), FUser ? FUser->Ident() : 0}});
        // Keeps pPPT in step with traject_deeln: set with a participation, cleared by
        // RemoveParticipant when no row is left.
        DeelnStep(Data, QStringLiteral("update clienten set pPPT = 1 where Ident = :C"), {{QStringLiteral("C"), ClientId}});
        return DeelnResult::Done;
    });
}

// Everything that hangs on the project key is moved first and the participation row last. The
// affected row count of that last update decides whether the whole move stands.
DeelnResult MoveParticipant(TFData& Data, int ClientId, int From, int To) {
    if (From == To) return DeelnResult::AlreadyAdded;
    return DeelnRun(Data, "MoveParticipant", [&] {
        if (IsParticipant(Data, To, ClientId)) return DeelnResult::AlreadyAdded;
        const db::Params p{{QStringLiteral("C"), ClientId}, {QStringLiteral("F"), From}, {QStringLiteral("T"), To}};
        DeelnStep(Data, QStringLiteral("update logboek set Source_Id = :T where Product = 4 and Client_Id = :C and Source_Id = :F"), p);
        DeelnStep(Data, QStringLiteral("update profiel set Project_Id = :T where Client_Id = :C and Project_Id = :F"), p);
        DeelnStep(Data,
                  QStringLiteral("update documenten set MasterId = :T where Client_Id = :C and MasterId = :F and Detail = 5 "
                                 "and MasterType = 13 and Source = 0"),
                  p);
        DeelnHist(Data, ClientId,
                  QStringLiteral("Client verplaatst van project  (Ref.nr.: %1) naar project (Ref.nr.: %2).").arg(From).arg(To));
        const int fails = Data.FailCount();
        // Executed directly because the row count is needed. Exactly one row must change: with 0
        // the client was not in project From, and the throw then rolls back the hours, report and
        // documents moved above.
        const db::Result moved = Data.DBConnection.Execute(
            QStringLiteral("update traject_deeln set Traject_Id = :T where Client_Id = :C and Traject_Id = :F"), p);
        if (Data.FailCount() != fails || moved.failed || moved.affectedRows != 1) throw std::runtime_error("participation not moved");
        return DeelnResult::Done;
    });
}

// The order of the steps matters, since later statements select by what earlier ones leave behind.
// RelIdent must be the row of this same client and project, because the first delete goes by
// RelIdent alone.
DeelnResult RemoveParticipant(TFData& Data, int RelIdent, int ClientId, int ProjectId, const QString& ProjectNaam) {
    return DeelnRun(Data, "RemoveParticipant", [&] {
        const db::Params p{{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), ProjectId}};
        DeelnStep(Data, QStringLiteral("delete from traject_deeln where Ident = :R"), {{QStringLiteral("R"), RelIdent}});
        // An invoiced registration stays, without the project, as the project's deletion keeps
        // them: an invoice, or its credit, still names it. Locked first, so an invoice another
        // workstation makes of them meanwhile is waited for and seen.
        const QString invoiced = QStringLiteral(
            "(l.Gedeclareerd <> 0 or exists (select 1 from fact_log fl join factuur f on f.Ident = fl.Fact_Id "
            "where fl.Log_Id = l.Ident))");
        {
            // The inner block ends the query before the next write, while the row locks last until
            // the transaction ends. Finding no registrations is fine, so the result of SetSQL is
            // not used; only a failure or an inactive query stops the removal.
            db::Query lock(&Data.DBConnection);
            const int fails = Data.FailCount();
            Data.SetSQL(lock,
                        QStringLiteral("select Ident from logboek where Client_Id = :C and Product = 4 and Source_Id = :P "
                                       "for update"),
                        p);
            if (Data.FailCount() != fails || !lock.Active()) throw std::runtime_error("registrations not read");
        }
        // Detaching the invoiced rows takes them out of every later "Source_Id = :P". With
        // registrations 1 and 2 on project 7 and only 2 invoiced, 2 gets Source_Id 0 and the
        // delete below finds just 1.
        DeelnStep(Data,
                  QStringLiteral("update logboek l set l.Source_Id = 0 where l.Client_Id = :C and l.Product = 4 and "
                                 "l.Source_Id = :P and ") + invoiced,
                  p);
        // The documents of the registrations that go into the recycle bin, as a deleted document
        // does (its portal shares go, the file stays).
        const QString docs = QStringLiteral(
            "documenten d join logboek l on l.Ident = d.MasterId and d.MasterType = 14 and d.Deleted = 0 "
            "and l.Client_Id = :C and l.Product = 4 and l.Source_Id = :P");
        // The shares go before the documents are marked, because the docs fragment asks for
        // Deleted = 0 and would match nothing afterwards. The table is tested first, so a database
        // without it skips this step.
        if (Data.HasTable(QStringLiteral("cp_rechten")))
            DeelnStep(Data,
                      QStringLiteral("delete r from cp_rechten r join ") + docs +
                          QStringLiteral(" where r.Item_Id = d.Ident and (r.Item = 0 or r.Item = 3)"),
                      p);
        // Must run before the registrations are deleted: the join on logboek is what finds their
        // documents.
        DeelnStep(Data, QStringLiteral("update ") + docs + QStringLiteral(" set d.Deleted = 1, d.DelDate = curdate()"), p);
        DeelnStep(Data, QStringLiteral("delete from logboek where Client_Id = :C and Product = 4 and Source_Id = :P"), p);
        // Works because the participation row is already gone here. A client with one more project
        // still has a row in traject_deeln and keeps pPPT 1.
        DeelnStep(Data,
                  QStringLiteral("update clienten set pPPT = 0 where Ident = :C and not exists "
                                 "(select 1 from traject_deeln d where d.Client_Id = :C)"),
                  {{QStringLiteral("C"), ClientId}});
        DeelnHist(Data, ClientId, QString::fromUtf8("Cliënt is verwijderd uit de dienst 'Project' (Project: ") + ProjectNaam +
                                      QStringLiteral(")."));
        return DeelnResult::Done;
    });
}

// A single statement outside DeelnRun: it writes no history line, and a failure comes back as
// false, not as an exception.
bool SetActive(TFData& Data, int RelIdent, bool Actief) {
    const int fails = Data.FailCount();
    return Data.WriteQuery(QStringLiteral("update traject_deeln set Actief = :A where Ident = :R"),
                           {{QStringLiteral("A"), Actief ? 1 : 0}, {QStringLiteral("R"), RelIdent}}) &&
           Data.FailCount() == fails;
}

}  // namespace ppt
