// TNotesThread: the worker of the daily background run: its own connection and queries, the claim
// of the day, the run order and the tools every step shares.
#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <random>

namespace db {
class Query;
}

// What the run takes from the main thread, copied once when the run is made: afterwards the
// worker touches nothing of the main thread.
struct TNotesRunSetup {
    db::ConnectionParams params;  // the main connection's, password included (memory only)
    QString connectionName;       // "NoteConnect" + counter
    int logLevel = 0;             // the settings' system-log level (1: log)
    int userId = 0;               // the logged-in employee, for the log rows
};

class TNotesThread : public QThread {
    Q_OBJECT
public:
    explicit TNotesThread(TNotesRunSetup setup, QObject* parent = nullptr);
    ~TNotesThread() override;

    // How a run ended.
    enum class Outcome {
        NotStarted,  // still running or never run
        NotDue,      // the claim changed no row: done today, or another run holds it
        Completed,   // every step ran and the day was stamped
        Stopped,     // asked to terminate; the day is not stamped
        Failed,      // a step without its own guard failed; the day is not stamped
    };
    Outcome Result() const { return outcome_; }
    // The day the run claimed (the server's date at the claim); invalid before it.
    QDate Today() const { return today_; }

    // Called on the worker once its connection is open, before the claim, and after each step
    // with the step's name (tests set the session's clock and stop a run there); also as
    // "CheckClientPortaal.Commit" before each portal group's commit.
    std::function<void(db::Connection&)> OnConnected;
    std::function<void(const QString& step)> AfterStep;
    // Called on the worker after each indication or trajectory whose hours were relinked.
    std::function<void(int product, int source)> AfterRelink;
    // The clock the claim's renewal is timed on, in milliseconds, asked on the worker at the claim
    // and at each renewal and check (every row loop); a monotonic clock unless set (tests move it on).
    std::function<qint64()> ClaimClock;
    // The worker's connection while the run lasts (for the hooks above).
    db::Connection* WorkerConnection() const { return conn_.get(); }
    // Seeds the dossier sample's generator (tests draw a known sample).
    void SeedSample(quint32 Seed);

    // How often the claim is renewed while the run lasts; well below the 5 minutes after which
    // another workstation may take the day over.
    static constexpr qint64 kClaimRefreshMs = 60 * 1000;
    // The least time between two portal digests on the run's mail connection: a modest pace for
    // the mail server that still mails 500 accounts in under two minutes.
    static constexpr int kPortaalMailIntervalMs = 200;

protected:
    void run() override;

private:
    // --- the run ---
    bool Claim();
    void RunChecks();
    void Step(const QString& name, void (TNotesThread::*step)());
    // The terminate request, tested by every row loop; renews the claim when it is due.
    bool Stopping();
    void KeepClaim(bool force = false);
    void SetCheckNoteDate();

    // --- steps (housekeeping.cpp) ---
    void CheckVervangers();
    void CheckVervanging(const QString& Table, int Product);
    void SetVervanger(int Ident, int ClientId, int Slot, int Verantw, int Vervanger, int Product,
                      const QDate& BDate, const QDate& EDate, const QString& Afspraak);
    void EndVervanger(int Ident, int ClientId, int Slot, int Verantw, int Vervanger, int Product);
    void CleanUp();
    void CleanNotes();
    void CleanSessies();
    void CleanSysLog();
    void CleanFactLog();
    void UpdateMainOpdrId();
    void SetMainOpdrId(const QString& Table);
    void CleanAlerts();

    // --- tools ---
    // Runs a write on the update query; throws on failure (the calling step decides).
    qint64 WriteQuery(const QString& Sql, const db::Params& params = {});
    // Opens a look-up; a failure is logged (category 1 the message, 4 the statement) and gives
    // an empty, closed query.
    bool SetSQL(db::Query& Q, const QString& Sql, const db::Params& params = {});
    // A system-log row through this run's own connection, at the level read when it was made.
    void Log(int Cat, const QString& Mess);
    QString GetMedwName(int MedwId);
    QString GetClName(int ClientId);
    void OpenBaseQueries();

    // --- indication, allocation and request checks (indication_checks.cpp) ---
    void CheckIndicaties();
    void CheckWMOInd(const QString& Table, const QString& Label, int Product);
    void CheckIndConJob(const QString& Table, const QString& Label, int Product);
    bool HasRunningIndication(int ClientId, int Product);
    void CheckToewijzing();
    void CheckVerzoeken();

    // --- client checks (client_checks.cpp) ---
    void CheckVerjaardagClient();
    void CheckInaanvragen();
    void CheckInaanvraag(int Product, const QString& Table);
    void CheckRegistraties();
    void CheckRegistratie(const QString& Table, int Product);
    void CheckClient();
    void CheckLogboeken();

    // --- employee checks (employee_checks.cpp) ---
    void CheckVerjaardagMedw();
    void CheckMedw();
    void CheckMedwReg();
    void CheckMedwDipl();
    void CheckMedwGesprek();
    void CheckActies();

    // --- trajectory checks (trajectory_checks.cpp) ---
    void CheckAlgTraject();
    void SetAlgStatus();
    void CheckUWVRaportage();
    void SetUWVStatus(int ClientId);
    void CheckUWVJob();
    void SetUWVJobStatus(int ClientId);
    void SetServiceStatus(const QString& Trajects, const QString& Service, int ClientId);
    void CheckProject();
    // Registered hours in whole minutes: of the client and product from From to To inclusive, and
    // of a source (a project) and product; errors reach the step.
    qint64 GetClientUren(int ClientId, int Product, const QDate& From, const QDate& To);
    qint64 GetSourceUren(int SourceId, int Product);

    // --- office checks (office_checks.cpp) ---
    void CheckDeclaratie();
    void CheckContracten();
    void CheckContractActies();
    void CheckBib();  // library_checks.cpp

    // --- overdue dossier tasks (dossier_task_checks.cpp) ---
    void CheckDossierTaken();

    // --- the monthly dossier sample (sample_checks.cpp) ---
    void CheckZorgDossiers();
    QDate SampleDate(const QString& Field);
    void DrawSample(const QString& Sql, const QString& DateField, int Want, int Draws, bool MoveWhenEmpty);
    std::mt19937 sample_{std::random_device{}()};  // the run's own generator for the sample
    int UpdateTeamMelding(int Groep, int Type, int Cat, int ClientId, int Source, int TeamId, const QString& Text);

    // --- the client-portal digest (portal_digest.cpp) ---
    void CheckClientPortaal();
    void SettleDigests();
    // The current service of the client (the one whose end lies last), 99 for none.
    int ActiveProduct(int ClientId);
    static QString FormatItemList(const QStringList& List);
    static QString PortaalBody(const QString& Gebruiker, const QString& BdrNaam, bool IsClient, const QString& ClientNaam,
                               const QStringList Lists[5], const QString& Url);
    // Notes for every recipient of the category, always added; errors of the look-ups reach the step.
    int InsertMelding(int Groep, int Type, int Cat, int ClientId, int Source, const QString& Text);

    // --- the note writers of the checks and their look-ups (check_tools.cpp) ---
    // Opens the notes store's datasets, the categories and the youth registrations, and notes
    // which of the tables that not every installation has yet are there.
    void OpenCheckQueries();
    bool HasTable(const QString& Table) const { return tables_.contains(Table); }
    // The notes store's writers on this run's queries, dated today; errors reach the step.
    int UpdateMelding(int Groep, int Type, int Cat, int ClientId, int Source, const QString& Text);
    int UpdateMedwMelding(int Groep, int Type, int Cat, int ClientId, int Source, int MedwId, const QString& Text);
    // The client alert of (product, trajectory, source, category), kept on the run's day: an
    // alert already refreshed today stays as it is, an empty text removes it on a later day.
    void UpdateAlert(int Product, int TrajectId, int Source, int Cat, const QString& Text);
    // A client history line of the run (employee 0, no remark).
    void HistItem(int ClientId, const QDate& Datum, const QString& Oms, int Cat);
    bool HasYouthRegistration(int MedwId) const { return youthReg_.contains(MedwId); }
    // True when the client has a service that runs (neither rejected nor inactive), or else
    // takes part in a project that ends after today; from the current row of Q.
    bool IsClientActive(const db::Query& Q);

    std::unique_ptr<db::Query> qWork3_;       // a nested list
    std::unique_ptr<db::Query> qNote_;        // the notes store: a recipient's existing note
    std::unique_ptr<db::Query> qRolMeldMedw_;  // the notes store: the category's recipients
    std::unique_ptr<db::Query> qMedwRegio_;   // the notes store: the employees' regions
    std::unique_ptr<db::Query> qVerantw_;     // the notes store: the clients' responsibles
    std::unique_ptr<db::Query> qRolTeam_;     // the notes store: the roles' teams
    QHash<int, bool> alarm_;                  // per category: whether it keeps a client alert
    QSet<int> youthReg_;                      // employees with a current youth registration
    QSet<QString> tables_;                    // the optional tables there are

    TNotesRunSetup setup_;
    Outcome outcome_ = Outcome::NotStarted;
    QDate today_;
    QElapsedTimer clock_;      // ClaimClock's stand-in
    qint64 claimedAt_ = -1;    // on that clock; -1 before the claim
    qint64 ClaimNow() const { return ClaimClock ? ClaimClock() : clock_.elapsed(); }

    // Made and freed on the worker.
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<db::Query> qUpdate_;  // every write, the notes store's inserts and the history
    std::unique_ptr<db::Query> qWork1_;   // the step's main list
    std::unique_ptr<db::Query> qWork2_;   // look-ups
    std::unique_ptr<db::Query> qLog_;     // the run's own log rows
    std::unique_ptr<db::Query> qMedw_;    // the active employees with their long names
};
