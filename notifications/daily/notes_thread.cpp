// TNotesThread: the worker's connection, the claim of the day, the run order and the shared tools.
#include "notifications/daily/notes_thread.h"

#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <exception>

namespace {

// One UPDATE decides which workstation runs today, on the server's clock: only a row whose last
// completed day lies before the day asked for and whose last start is at least 5 minutes old is
// taken, so of two workstations asking at once exactly one changes the row. The start is an
// instant (UTC), so the hour that summer time skips or repeats neither shortens nor stretches the
// 5 minutes.
const QString kClaim = QStringLiteral(
    "update syspar set CheckNoteStart = utc_timestamp() "
    "where (CheckNoteDate is null or CheckNoteDate < :Day) "
    "and (CheckNoteStart is null or CheckNoteStart <= utc_timestamp() - interval 5 minute)");

}  // namespace

TNotesThread::TNotesThread(TNotesRunSetup setup, QObject* parent) : QThread(parent), setup_(std::move(setup)) {
    clock_.start();
}

TNotesThread::~TNotesThread() {
    requestInterruption();
    wait();
}

void TNotesThread::run() {
    try {
        conn_ = std::make_unique<db::Connection>();
        conn_->SetParams(setup_.params);
        conn_->SetConnectionName(setup_.connectionName);
        // The definition under the run's name carries everything but the password, which stays
        // in this connection's own parameters only.
        db::ConnectionParams def = setup_.params;
        def.Remove(QStringLiteral("Password"));
        def.SetValue(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
        db::ConnectionDefs::Add(setup_.connectionName, def);
        qUpdate_ = std::make_unique<db::Query>(conn_.get());
        qWork1_ = std::make_unique<db::Query>(conn_.get());
        qWork2_ = std::make_unique<db::Query>(conn_.get());
        qLog_ = std::make_unique<db::Query>(conn_.get());
        qMedw_ = std::make_unique<db::Query>(conn_.get());
        for (auto* q : {&qWork3_, &qNote_, &qRolMeldMedw_, &qMedwRegio_, &qVerantw_, &qRolTeam_})
            *q = std::make_unique<db::Query>(conn_.get());
        conn_->Open();
        if (OnConnected) OnConnected(*conn_);
        // A logout right after the login takes no claim, so another workstation may run today.
        if (isInterruptionRequested()) outcome_ = Outcome::Stopped;
        else if (Claim()) RunChecks();
        else outcome_ = Outcome::NotDue;
    } catch (const std::exception& e) {
        outcome_ = Outcome::Failed;
        // The message of a connection error names server and user, never the password.
        if (conn_ && conn_->IsOpen()) Log(1, QStringLiteral("<TNotesThread.Execute>: ") + dailycheck::What(e));
    }
    // FreeQueries: the queries, then the connection, on the thread that used them.
    for (auto* q : {&qRolTeam_, &qVerantw_, &qMedwRegio_, &qRolMeldMedw_, &qNote_, &qWork3_}) q->reset();
    qMedw_.reset();
    qLog_.reset();
    qWork2_.reset();
    qWork1_.reset();
    qUpdate_.reset();
    if (conn_) conn_->Close();
    conn_.reset();
    db::ConnectionDefs::Remove(setup_.connectionName);
}

bool TNotesThread::Claim() {
    // The run's day: the server's date, read once; the claim is for that day, so a claim made
    // just after midnight is still the day read.
    const db::Result d = conn_->Execute(QStringLiteral("select curdate()"));
    if (d.rows.isEmpty()) throw db::DbError(QStringLiteral("The server gave no date"));
    const QDate day = d.rows.first().value(0).toDate();
    if (!day.isValid()) throw db::DbError(QStringLiteral("The server gave no date"));
    const db::Result r = conn_->Execute(kClaim, {{QStringLiteral("Day"), day}});
    if (r.failed || r.affectedRows != 1) return false;
    today_ = day;
    claimedAt_ = ClaimNow();
    return true;
}

void TNotesThread::KeepClaim(bool force) {
    const qint64 now = ClaimNow();
    if (!force && claimedAt_ >= 0 && now - claimedAt_ < kClaimRefreshMs) return;
    // Only the run that holds the claim renews it; a failure here is no reason to stop the run:
    // at worst another workstation starts beside it after 5 minutes.
    try {
        conn_->Execute(QStringLiteral("update syspar set CheckNoteStart = utc_timestamp()"));
        claimedAt_ = now;
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.SetCheckNoteStart>: ") + dailycheck::What(e));
    }
}

bool TNotesThread::Stopping() {
    if (isInterruptionRequested()) return true;
    KeepClaim();
    return false;
}

void TNotesThread::Step(const QString& name, void (TNotesThread::*step)()) {
    (this->*step)();
    if (AfterStep) AfterStep(name);
}

void TNotesThread::RunChecks() {
    // The later checks of the day join this list in their place of the order.
    struct Entry {
        const char* name;
        void (TNotesThread::*step)();
    };
    static const Entry kOrder[] = {
        {"CheckVervangers", &TNotesThread::CheckVervangers},
        {"CleanUp", &TNotesThread::CleanUp},
        {"CheckVerjaardagClient", &TNotesThread::CheckVerjaardagClient},
        {"CheckInaanvragen", &TNotesThread::CheckInaanvragen},
        {"CheckIndicaties", &TNotesThread::CheckIndicaties},
        {"CheckToewijzing", &TNotesThread::CheckToewijzing},
        {"CheckVerzoeken", &TNotesThread::CheckVerzoeken},
        {"CheckDeclaratie", &TNotesThread::CheckDeclaratie},
        {"CheckAlgTraject", &TNotesThread::CheckAlgTraject},
        {"CheckUWVRaportage", &TNotesThread::CheckUWVRaportage},
        {"CheckUWVJob", &TNotesThread::CheckUWVJob},
        {"CheckProject", &TNotesThread::CheckProject},
        {"CheckRegistraties", &TNotesThread::CheckRegistraties},
        {"CheckBib", &TNotesThread::CheckBib},
        {"CheckVerjaardagMedw", &TNotesThread::CheckVerjaardagMedw},
        {"CheckMedw", &TNotesThread::CheckMedw},
        {"CheckMedwReg", &TNotesThread::CheckMedwReg},
        {"CheckMedwDipl", &TNotesThread::CheckMedwDipl},
        {"CheckMedwGesprek", &TNotesThread::CheckMedwGesprek},
        {"CheckClient", &TNotesThread::CheckClient},
        {"CheckZorgDossiers", &TNotesThread::CheckZorgDossiers},
        {"CheckContracten", &TNotesThread::CheckContracten},
        {"CheckActies", &TNotesThread::CheckActies},
        {"CheckDossierTaken", &TNotesThread::CheckDossierTaken},
        {"CheckClientPortaal", &TNotesThread::CheckClientPortaal},
        {"CheckLogboeken", &TNotesThread::CheckLogboeken},
        {"UpdateMainOpdrId", &TNotesThread::UpdateMainOpdrId},
        {"CleanAlerts", &TNotesThread::CleanAlerts},
    };
    OpenBaseQueries();
    OpenCheckQueries();
    if (AfterStep) AfterStep(QStringLiteral("SetCheckNoteStart"));
    for (const Entry& e : kOrder) {
        if (isInterruptionRequested()) {
            outcome_ = Outcome::Stopped;
            return;
        }
        KeepClaim(true);
        Step(QString::fromLatin1(e.name), e.step);
    }
    if (isInterruptionRequested()) {
        outcome_ = Outcome::Stopped;
        return;
    }
    SetCheckNoteDate();
    outcome_ = Outcome::Completed;
}

void TNotesThread::SetCheckNoteDate() {
    // The day claimed, not the day the run ends: a run that passes midnight must leave the next
    // day to the next run.
    WriteQuery(QStringLiteral("update syspar set CheckNoteDate = :Day"), {{QStringLiteral("Day"), today_}});
    if (AfterStep) AfterStep(QStringLiteral("SetCheckNoteDate"));
}

void TNotesThread::OpenBaseQueries() {
    qMedw_->SetSQL(QStringLiteral(
        "select Ident, Naam, "
        "trim(replace(concat_ws(' ', nullif(Roepnaam, ''), nullif(NaamTV, ''), nullif(Naam, '')), '  ', ' ')) as longname "
        "from medewerkers where Active = 1 order by Naam"));
    qMedw_->Open();
}

// --- tools ---------------------------------------------------------------------------------------

qint64 TNotesThread::WriteQuery(const QString& Sql, const db::Params& params) {
    qUpdate_->Close();
    qUpdate_->SetSQL(Sql);
    qUpdate_->Params().ClearValues();
    qUpdate_->Params().SetValues(params);
    return qUpdate_->ExecSQL();
}

bool TNotesThread::SetSQL(db::Query& Q, const QString& Sql, const db::Params& params) {
    try {
        Q.Close();
        Q.SetSQL(Sql);
        Q.Params().ClearValues();
        Q.Params().SetValues(params);
        Q.Open();
        return !Q.IsEmpty();
    } catch (const std::exception& e) {
        Q.Close();
        Log(1, QStringLiteral("<TNotesThread.SetSQL>: ") + dailycheck::What(e));
        Log(4, QStringLiteral("<TNotesThread.SetSQL>: ") + Sql);
        return false;
    }
}

void TNotesThread::Log(int Cat, const QString& Mess) {
    if (setup_.logLevel != 1 || Mess.isEmpty() || !qLog_) return;
    try {
        qLog_->Close();
        qLog_->SetSQL(QStringLiteral("insert into syslog (Datum, User_Id, Cat, Mess) values (now(), :User_Id, :Cat, :Mess)"));
        qLog_->Params().ClearValues();
        qLog_->Params().SetValues({{QStringLiteral("User_Id"), setup_.userId},
                                   {QStringLiteral("Cat"), Cat},
                                   {QStringLiteral("Mess"), Mess}});
        qLog_->ExecSQL();
    } catch (...) {
        // The log must never take the run down.
    }
}

QString TNotesThread::GetMedwName(int MedwId) {
    if (MedwId <= 0 || !qMedw_->Active()) return {};
    if (!qMedw_->Locate(QStringLiteral("Ident"), MedwId)) return {};
    return qMedw_->FieldByName(QStringLiteral("longname")).AsString();
}

QString TNotesThread::GetClName(int ClientId) {
    if (ClientId <= 0) return {};
    if (!SetSQL(*qWork2_,
                QStringLiteral("select replace(concat_ws(', ', AchterNaam, AchterNaamTV, Roepnaam), ', ,', ',') as clName "
                               "from clienten where Ident = :Ident"),
                {{QStringLiteral("Ident"), ClientId}}))
        return {};
    return qWork2_->FieldByName(QStringLiteral("clName")).AsString();
}
