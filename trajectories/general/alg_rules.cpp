// The rules and writes of a general trajectory.
#include "trajectories/general/alg_rules.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tasks/edit_dossier_taak.h"

#include <cmath>

namespace algtraject {

namespace {

// Indexed by the Status value, so the order must follow the enum. StatusTextSql spells out the
// same five words in SQL; a change here has to be made there too.
const char* const kStatusTexts[] = {"Intake", "Opdracht", "Afgewezen", "Actief", "Inactief"};

// Turns a false result into an exception, so that a failing step leaves the try block before
// Commit is reached and the later steps do not run.
void Must(bool ok, const char* what) {
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

// Called inside the transactions of Create and Delete, so that the trajectory change and its
// history line stand or fall together. The line is dated at midnight of the given day.
bool History(int ClientId, const QString& text, const QDate& Today) {
    if (!FEditHist) FEditHist = new TFEditHist;
    return FEditHist->InsertItem(ClientId, HisClient, QDateTime(Today, QTime(0, 0)), text, kHistCat, QString());
}

// a * b / c rounded half away from zero, for the non-negative budgets and day counts.
int MulDivRound(qint64 a, qint64 b, qint64 c) {
    if (c == 0) return 0;
    // The product is formed in 64 bits before dividing. Adding c to twice the absolute value and
    // dividing by 2c rounds the half up; the sign is put back afterwards. With 900 * 92 / 7:
    // (165600 + 7) / 14 gives 11829, where plain division would give 11828.
    const qint64 n = a * b;
    const qint64 q = (2 * (n < 0 ? -n : n) + c) / (2 * c);
    return int(n < 0 ? -q : q);
}

// An invalid date counts as no distance. TrajectBudget then gives 0, and WeekBudget hands back the
// trajectory minutes unchanged, as it does for equal dates.
qint64 Days(const QDate& BeginDate, const QDate& EndDate) {
    if (!BeginDate.isValid() || !EndDate.isValid()) return 0;
    const qint64 d = BeginDate.daysTo(EndDate);
    return d < 0 ? -d : d;
}

}  // namespace

QString StatusText(int status) {
    return status >= 0 && status <= 4 ? QString::fromLatin1(kStatusTexts[status]) : QString();
}

QString StatusTextSql(const QString& column) {
    // MySQL's elt counts from 1 and the status from 0, hence the + 1: status 3 takes the fourth
    // word, 'Actief'. A value outside 0 to 4 gives NULL here, where StatusText gives an empty
    // string.
    return QStringLiteral("elt(%1 + 1, 'Intake', 'Opdracht', 'Afgewezen', 'Actief', 'Inactief')").arg(column);
}

int StatusOnClose(bool Rejected, bool Finished, const QDate& BeginDate, const QDate& Today) {
    if (Rejected) return Afgewezen;
    if (Finished) return Inactief;
    // A begin date of today already counts as active, and so does a missing begin date.
    return BeginDate.isValid() && BeginDate > Today ? Intake : Actief;
}

// Rounds to the nearest minute instead of cutting off: 7.33 hours is 439.8 minutes and becomes
// 440.
int Minutes(double Hours) { return int(std::llround(Hours * 60.0)); }
double Hours(int Minutes) { return Minutes / 60.0; }

int TrajectBudget(int WeekMinutes, const QDate& BeginDate, const QDate& EndDate) {
    return MulDivRound(WeekMinutes, Days(BeginDate, EndDate), 7);
}

// The reverse of TrajectBudget: 11829 minutes over 92 days gives 900 a week again. Both directions
// round, so a value converted there and back can differ slightly from what was typed.
int WeekBudget(int TrajectMinutes, const QDate& BeginDate, const QDate& EndDate) {
    const qint64 days = Days(BeginDate, EndDate);
    if (days == 0) return TrajectMinutes;
    return MulDivRound(TrajectMinutes, 7, days);
}

int RowKind(const QDate& BeginDate, const QDate& EndDate, int Status) {
    // Tested before the dates, because a rejected trajectory may still have a period that includes
    // today.
    if (Status == Afgewezen) return 0;
    return TFCvsComProc::IsActual(BeginDate, EndDate);
}

QColor RowColour(int Kind) {
    switch (Kind) {
        case 1: return QColor(Qt::darkGreen);
        case 2: return QColor(13, 83, 134);
        default: return QColor(255, 81, 81);
    }
}

QString AmountText(const db::Currency& amount) { return amount.FormatDutch(2); }

std::optional<db::Currency> ParseAmount(const QString& text) {
    const QString t = text.trimmed();
    // Blank input is read as the amount zero, not as invalid; nullopt can come only from text that
    // FromTyped refuses.
    if (t.isEmpty()) return db::Currency();
    return db::Currency::FromTyped(t);
}

QString HistoryLine(int TrajectId, const QString& what) {
    return QStringLiteral("Traject (Ref.nr.: ") + QString::number(TrajectId) + QStringLiteral(") ") + what;
}

void LogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

int Create(int ClientId, int OpdrId, const QDate& Today) {
    if (!FData) return 0;
    int id = 0;
    try {
        db::Transaction transaction(FData->DBConnection);
        // addMonths keeps to the end of a shorter month: a trajectory begun on 30 November 2024
        // ends on 28 February 2025.
        Must(FData->WriteQuery(QStringLiteral("insert into algtraject (Client_Id, Opdr_Id, BeginDate, EndDate) "
                                              "values (:C, :O, :B, :E)"),
                               {{QStringLiteral("C"), ClientId},
                                {QStringLiteral("O"), OpdrId},
                                {QStringLiteral("B"), Today},
                                {QStringLiteral("E"), Today.addMonths(3)}}),
             "trajectory row");
        // The key is read directly after the insert, before the history line is written, since a
        // later insert on the connection could replace the last key.
        id = FData->GetLastIdent();
        Must(id > 0, "trajectory key");
        Must(History(ClientId, HistoryLine(id, QStringLiteral("toegevoegd.")), Today), "history line");
        transaction.Commit();
    } catch (const std::exception& e) {
        LogError("TFrAlgTraject.Insert", e);
        FData->FlushDeferredLog();
        FMess->Message(QStringLiteral("Het traject is niet aangemaakt."), 1);
        return 0;
    }
    // Flushed after the try block, when the transaction object is gone; the failure path does the
    // same before it tells the user.
    FData->FlushDeferredLog();
    return id;
}

bool Delete(int TrajectId, int ClientId, const QDate& Today) {
    if (!FData || TrajectId <= 0) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // Source_Id is matched together with Product, so hours of another product that happen to
        // carry the same number keep their link.
        Must(FData->WriteQuery(QStringLiteral("update logboek set Source_Id = 0 where Product = :P and Source_Id = :T"),
                               {{QStringLiteral("P"), kProduct}, {QStringLiteral("T"), TrajectId}}),
             "hours detached");
        Must(EditDossierTaak().DelAllTraject(kProduct, TrajectId, ClientId), "dossier tasks");
        Must(FData->WriteQuery(QStringLiteral("delete from algtraject where Ident = :T"), {{QStringLiteral("T"), TrajectId}}),
             "trajectory row");
        Must(History(ClientId, HistoryLine(TrajectId, QStringLiteral("verwijderd.")), Today), "history line");
        transaction.Commit();
    } catch (const std::exception& e) {
        LogError("TFrAlgTrajectGeg.Delete", e);
        FData->FlushDeferredLog();
        FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    FData->FlushDeferredLog();
    return true;
}

bool RemoveOtherTypeItems(int TrajectId, int SoortId) {
    if (!FData) return false;
    const db::Params p{{QStringLiteral("T"), TrajectId}, {QStringLiteral("S"), SoortId}};
    try {
        db::Transaction transaction(FData->DBConnection);
        // The inner join is what spares items without a catalogue row, and Source_Id 0 marks the
        // specific items. Both deletes share one transaction: if the activities fail, the results
        // are not removed either. Unlike Create and Delete, a failure shows no message here, so
        // telling the user is up to the caller.
        Must(FData->WriteQuery(QStringLiteral("delete r from alg_res r join alg_resultaat c on c.Ident = r.Source_Id "
                                              "where r.Traject_Id = :T and r.Source_Id <> 0 and c.Traject <> :S"),
                               p),
             "results");
        Must(FData->WriteQuery(QStringLiteral("delete a from alg_act a join alg_activiteit c on c.Ident = a.Source_Id "
                                              "where a.Traject_Id = :T and a.Source_Id <> 0 and c.Traject <> :S"),
                               p),
             "activities");
        transaction.Commit();
    } catch (const std::exception& e) {
        LogError("TFrAlgTrajectGeg.Stop", e);
        FData->FlushDeferredLog();
        return false;
    }
    FData->FlushDeferredLog();
    return true;
}

bool WriteClientStatus(int ClientId) {
    if (!FData || ClientId <= 0) return false;
    if (!FObj_Alg) FObj_Alg = new TFObj_Alg;
    // Derived afresh from the trajectories, so call this after a change to them has been stored.
    // The update addresses the client, not a single row key.
    const int status = FObj_Alg->GetClientStatus(ClientId);
    return FData->WriteQuery(QStringLiteral("update alg set Status = :S where Client_Id = :C"),
                             {{QStringLiteral("S"), status}, {QStringLiteral("C"), ClientId}});
}

}  // namespace algtraject
