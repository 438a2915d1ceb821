// TFWMO_GenDecl: the declaration engine. Generation runs make one header per commissioner, month
// and adults/youth with a line per indication and declared stretch; the declared hours of the
// weekly registrations (and the first and last part of a whole-duration product) are tied to the
// line that declares them, and that tie is undone again on a credit or a removed line.
//
// The six runs (GenereerAll, GenereerOpdr, GenereerClient, GenereerRegel, GenereerAfkeur,
// GenereerCrediet) ask region, party or clients and the period ("Genereer WMO declaratie",
// CheckPeriod against a settable Today()), then hand over to RunAll/RunOpdr/RunClients/RunRegel/
// RunAfkeur/RunCrediet (wmo_gen_run.cpp), which tests and the benchmark (bench/decl_bench.cpp) call
// directly. The lock is the row 'declaratie' of werkclaim, claimed by one UPDATE and running out on
// the server's clock (kClaimSeconds) unless the run renews it; a second workstation gets
// LockedText(). The indication query is built from fixed parts with every value bound. Headers are
// kept per party, month and kind for the whole run (a party that comes back in a client list
// continues its header). An indication row's step (DeclareRow: line, header made for it, remark,
// marks, split copies, Vol, StartDecl_Id/EindDecl_Id) that fails, also through a refused look-up
// seen by the data module's fail count, rolls back; the run forgets the header, logs and shows it.
//
// Amounts (wmo_decl_amount.cpp): LineAmount keeps tariff x quantity x unit factor exact and rounds
// once to cents, ties to even; Tarief is that rate rounded. Marking (wmo_gen_decl.cpp): hours of
// weeklogboek marked declared by a line (released and whole rows in one statement each), the
// crossing registration split (only counted kinds move), line 0 marks nothing, the first/last part
// of a whole-duration product.
#pragma once

#include "platform/db/currency.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <vector>

namespace db {
class Dataset;
class Query;
}
struct GenHours;

// One instance, FWMO_GenDecl, for the whole run; code that may run without the program block
// uses Instance(). The marking operations raise database failures to the caller (db::DbError or
// std::runtime_error); the runs catch, log and show them.
//
// A run holds a database-wide advisory lock, so a second workstation cannot declare the same
// hours at the same time. An indication row's line, the marks of its hours, split copies, the
// indication's flags and a header made for it are written together or not at all: the rows of
// one indication query are read together and written as a batch in one transaction; a row the
// batch cannot declare exactly is one transaction of its own, after what the batch planned
// before it. A batch that fails writes nothing, except the rows before a row that failed itself.
class TFWMO_GenDecl : public QObject {
    Q_OBJECT
public:
    explicit TFWMO_GenDecl(QObject* parent = nullptr);
    ~TFWMO_GenDecl() override;

    static TFWMO_GenDecl* Instance();

    // How long a run's claim holds after its last renewal, and how often a run renews it.
    static constexpr int kClaimSeconds = 600;
    static constexpr qint64 kClaimRenewMs = 60 * 1000;

    // --- The runs of the declarations frame ----------------------------------------------------
    // Each takes the frame's header and lines datasets (refreshed afterwards, the header dataset
    // positioned on the last header written) and gives true when a remark was written to a header.
    bool GenereerAll(db::Dataset& QWMO, db::Dataset& QReg);
    bool GenereerClient(db::Dataset& QWMO, db::Dataset& QReg);
    bool GenereerOpdr(db::Dataset& QWMO, db::Dataset& QReg);
    bool GenereerRegel(db::Dataset& QWMO, db::Dataset& QReg);
    bool GenereerAfkeur(db::Dataset& QWMO, db::Dataset& QReg);
    bool GenereerCrediet(db::Dataset& QWMO, db::Dataset& QReg);

    // The work of the runs once region, party, clients and months are known (the entry points
    // ask for them first). Months FromMonth..ToMonth of Year. The same result as the entry points.
    bool RunAll(int RegioId, int Year, int FromMonth, int ToMonth);
    bool RunOpdr(int RegioId, int OpdrId, int Year, int FromMonth, int ToMonth);
    bool RunClients(int RegioId, const QList<int>& Clients, int Year, int FromMonth, int ToMonth);
    bool RunRegel(int WMOId, int ClientId);
    bool RunAfkeur(int WMOId);
    // The new credit header's id; 0 when refused or failed.
    int RunCrediet(int WMOId, int RegId);

    // Which kinds and services a run declares (the dialog's check boxes; all set at start-up).
    bool Jeugd = true;
    bool Volwassen = true;
    bool OZL = true;
    bool OMD = true;

    // The dialog's checks of a chosen period, in order; "" when it may be declared. Without
    // ToMonthChecked only the first month counts.
    static QString CheckPeriod(int Year1, int Month1, int Year2, int Month2, bool ToMonthChecked, const QDate& Today);
    // Today for the period checks and the notifications; tests set it (an invalid date restores
    // the clock).
    static QDate Today();
    static void SetToday(const QDate& date);
    // The period dialog ("FGenPeriod") of the entry points, opened on the last complete month; a
    // refused period keeps it open. False when cancelled.
    bool AskPeriod(int& Year, int& FromMonth, int& ToMonth);

    // Line amount: Tarief per TariefEh, declared Aantal in LineEh, the rate kept exact and the
    // product rounded to cents, halves to even. LineRate is that rate rounded to cents.
    static db::Currency LineAmount(db::Currency Tarief, int TariefEh, int LineEh, db::Currency Aantal);
    static db::Currency LineRate(db::Currency Tarief, int TariefEh, int LineEh);

    // Test hook: called with the new line's id right after a line is written, inside its
    // transaction; a throw there stands for any failure of the rest of the row.
    std::function<void(int)> AfterLineHook;
    // Test hook: called with the keys of the registrations whose marks are about to be written
    // (a batch's, a row's), after the run read them; another workstation's change made here is
    // kept, and the run stops at that party.
    std::function<void(const QList<int>&)> BeforeMarksHook;
    // Test hook: false declares every row statement by statement, as the batch must match.
    bool Batched = true;
    // A run over all parties commits between parties once its transaction has been open this
    // long (0: after every party), so that another workstation waits at most about this long on
    // a registration the run holds.
    qint64 RunCommitMs = 2000;

    // --- Marking hours declared ----------------------------------------------------------------
    // For an indication in a time unit: marks the open registrations of the client, product and
    // indication in BDate..EDate (by date) declared by DeclId until ToDeclare hours are covered,
    // splitting the registration that crosses the amount; the rows after it are released. With
    // DeclId 0 nothing is marked: rows without counted hours stay as they are. For a
    // whole-duration product in pieces or money: records DeclId as the indication's first, else
    // last declared part. ToDeclare -1 declares nothing.
    void SetDeclared(const QDateTime& BDate, const QDateTime& EDate, int ClientId, int Product, int IndId, int DeclId,
                     bool ReisTijdDecl, bool IndTijdDecl, double ToDeclare);
    // Undoes the marks of declaration line DeclId; nothing for 0.
    void ResetDeclared(int DeclId);
    // Marks line CreditedLine credited by the credit declaration CreditWMOId (Crediet 1 and its
    // message), or, when that credit goes (deleted or rejected), an ordinary line again.
    static void SetCredited(int CreditedLine, int CreditWMOId, bool Credited);
    static QString CreditedText(int CreditWMOId);
    // The open registered hours of the indication row in BDate..EDate, in Eenheid; ties the
    // untied rows it counts to the indication.
    double CalcInzet(const db::Dataset& QRep, const QDateTime& BDate, const QDateTime& EDate, int Eenheid);

    // The marker that starts the description of a registration split off by a partial declaration.
    static QString CopyMarker();
    // Shown to a second workstation while a run holds the lock.
    static QString LockedText();
    // Shown when a client is added to a declaration that was sent already.
    static QString NotAddedText();

private:
    struct Run;

    // Holds the registrations a row is about to write by key as it read them (HoldAsRead), after
    // BeforeMarksHook.
    void HoldForMarks(const std::vector<GenHours>& Rows);
    // Moves Hours of registration RowId to a new open copy, taking them off its direct hours,
    // then its indirect hours when they count, then its travel hours when they count.
    void SplitRegistration(int RowId, double Hours, bool ReisTijdDecl, bool IndTijdDecl);

    // Lock, progress, failure handling and the closing messages around a run's work.
    bool Guarded(const QString& Where, const QString& Title, const std::function<void()>& Work, bool SayNothingFound);
    void DoMonths(int Year, int FromMonth, int ToMonth, const std::function<void()>& MonthWork);
    void SetMonth(int Year, int Month);
    void ClientList(const QList<int>& Clients);
    void Generate(int OpdrId, int ClientId);
    void GenerateOpdr(int OpdrId, int ClientId);
    void IndicationRows(int OpdrId, int ClientId);
    void StartRows(int Rows);  // the progress window counts Rows from here
    void RowDone();
    // The indication query of a party (all parties for 0) and, unless 0, one client; true with rows.
    bool ReadIndications(int OpdrId, int ClientId);
    // Reads the month's rows of all parties into the indication query for IndicationRows.
    void ReadAllParties();
    void PrefetchParties();
    void DeclareRow(const db::Dataset& Q);
    void DeclareTimeProduct(const db::Dataset& Q);
    void DeclarePeriodProduct(const db::Dataset& Q);
    double CapToBudget(const db::Dataset& Q, db::Currency Tarief, int TariefEh, const QDateTime& B, const QDateTime& E,
                       double Aantal);
    int GetDeclHeader(int OpdrId);
    int InsertDeclLine(const db::Dataset& Q, int OpdrId, int IndEh, int TariefEh, double Aantal, db::Currency Tarief,
                       const QDateTime& B, const QDateTime& E, const QString& Remark);
    void Notify(int ClientId, const QString& Text);

    // The batch of the rows of one indication query (wmo_gen_batch.cpp): a time product that
    // the batch declares exactly is planned (true), else nothing is planned (false).
    bool PlanTimeProduct(const db::Dataset& Q);
    void LoadBatch();
    void ReadBudgets();
    void ReadTariffs();
    // Writes what the first Rows planned rows declared (all: -1) in one transaction and forgets
    // the plan; a failure writes nothing of it, except the rows before a row that failed itself.
    // A prefetched party's Last batch in a run over all parties leaves its marks waiting.
    void WriteBatch(int Rows = -1, bool Last = false);
    // The values of a line's columns after WMO_Id, in the order of LineColumns().
    QVariantList LineValues(const db::Dataset& Q, int IndEh, int TariefEh, double Aantal, db::Currency Tarief,
                            const QDateTime& B, const QDateTime& E) const;
    void Refresh(db::Dataset& QWMO, db::Dataset& QReg);

    Run* run_ = nullptr;
    int lastWMOId_ = 0;
    bool running_ = false;
    // The run's claim of the table werkclaim: its token while held, renewed at most every
    // kClaimRenewMs while the run goes on; it runs out kClaimSeconds after the last renewal.
    QString claim_;
    QElapsedTimer claimRenewed_;
    void KeepClaim();
    // Commits what a run over all parties holds in its transaction, its waiting marks written
    // first; throws its failure, or a batch's refused marks after committing what came before.
    void CommitRun();
    // Writes the waiting marks; a refused batch goes back to its savepoint with all after it,
    // the batches before it are written, and the refusal is thrown.
    void FlushMarks();
    static QDate today_;
};

extern TFWMO_GenDecl* FWMO_GenDecl;
