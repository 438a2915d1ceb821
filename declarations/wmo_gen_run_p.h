// The state of one generation run, shared by the run and the per-indication step.
#pragma once

#include "declarations/wmo_gen_decl.h"
#include "platform/db/currency.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// A registration of the run's month as the batched declaration sees it; hours in millionths of
// an hour, the scale of the columns, so that sums and comparisons are exact.
struct GenHours {
    int id = 0, client = 0, product = 0, indId = 0, gedeclareerd = 0, declId = 0;
    int line = -1;  // the planned line that declares it; -1: none, declId holds
    QDate datum;
    qint64 direct = 0, indirect = 0, reis = 0, declared = 0, toDeclare = 0;
    bool Open() const { return declId == 0 && line < 0; }
    bool SameMarks(const GenHours& o) const {
        return indId == o.indId && gedeclareerd == o.gedeclareerd && declId == o.declId && line == o.line &&
               declared == o.declared && toDeclare == o.toDeclare;
    }
    // The same row as far as the planning reads one: its marks, hours, client, product and date.
    bool SameRow(const GenHours& o) const {
        return SameMarks(o) && client == o.client && product == o.product && datum == o.datum && direct == o.direct &&
               indirect == o.indirect && reis == o.reis;
    }
    qint64 Uren(bool IndTijdDecl, bool ReisTijdDecl) const {
        return direct + (IndTijdDecl ? indirect : 0) + (ReisTijdDecl ? reis : 0);
    }
};

// One tariff of product_tarief (Product 9), as the look-ups of the indications read it.
struct GenTariff {
    int ident = 0, source = 0, eenheid = 0, declDag = 0;
    QDate start;
    db::Currency tarief, stuks;
};

// The rows of one indication query declared together: what they read in a few set-based
// queries, and what they write, kept until written in one transaction. A row that the batch
// cannot declare exactly (caps with remarks, splits, whole-duration and period products) writes
// what is planned first and goes statement by statement.
struct GenBatch {
    QList<int> clients;  // of the indication query
    QList<int> inds;
    bool loaded = false;
    bool prefetched = false;  // read with the pass's other parties, whose clients it shares none of
    std::vector<GenHours> hours;
    QHash<int, QVector<int>> byClient;  // indexes into hours, by date and ident
    // Declared quantities of an indication at a party by line unit, in ten-thousandths.
    QHash<QPair<int, int>, QList<QPair<int, qint64>>> declared;
    QSet<int> planned;  // indications planned since the last load
    struct Line {
        int row = 0;
        QString key;  // the header's
        int opdr = 0;
        QVariantList values;  // the columns after WMO_Id
    };
    std::vector<Line> lines;
    // Per planned row, the registrations it changed and their state afterwards.
    std::vector<std::vector<std::pair<int, GenHours>>> rows;
    // Per planned row, the registrations whose hours it counts into its lines and leaves as they
    // are (partly declared ones, or open ones left open): written as read, they are held too.
    std::vector<std::vector<int>> counted;
    QHash<int, GenHours> initial;  // their state before the first planned change
};

struct TFWMO_GenDecl::Run {
    int RegioId = 0;
    int Year = 0;
    int Month = 0;
    QDateTime MonthStart;  // first day 00:00
    QDateTime MonthEnd;    // last day 23:59:59.999
    bool IsJeugd = false;
    int WMOId = 0;          // the header that received the last line
    bool DeclaratieFound = false;
    bool Opm = false;
    // The headers of this run by party, month and kind: a party that comes back later in the
    // run continues its header instead of opening a second one.
    QHash<QString, int> Headers;
    // Keys of headers made inside the current indication row's transaction.
    QStringList NewKeys;
    // Generic allocation budgets by allocation number, read once per run.
    bool BudgetsRead = false;
    QHash<QString, db::Currency> Budgets;
    db::Query QInd;   // the indication query
    bool PartiesRead = false;  // QInd holds the month's rows of all parties, narrowed by party
    db::Query QWork;  // look-ups of one row
    // Read once per run for the batches.
    bool TariffsRead = false;
    std::vector<GenTariff> Tariffs;
    int AutoIncStep = 0;   // 0 until read
    bool ConsecutiveIds = false;  // a multi-row insert gets consecutive keys
    GenBatch* Batch = nullptr;  // of the indication query being declared
    // A run over all parties: each party's registrations and declared quantities read together
    // for the month (no client under two parties), and the parties written in one transaction,
    // each batch and row from a savepoint (GenPart): a refused party goes back to where it began,
    // and the run commits the parties before it and stops. The transaction is committed at the
    // run's end, and between parties once it has been open RunCommitMs (another workstation
    // never waits long on the registrations it holds) or before the claim is renewed.
    bool InOne = false;
    std::optional<db::Transaction> Tx;
    QElapsedTimer TxOpen;
    bool TxLost = false;  // its commit failed: nothing since the last commit is kept
    // The marks of a prefetched party's last batch wait in the session's table decl_marks and go
    // to the registrations in one statement for all parties (FlushMarks), before the pass reads
    // again and before a commit: the server takes a fraction of the time of one update per
    // party. No other party of the pass reads those registrations. Each waiting batch began at
    // a savepoint of its own, to go back to when its marks are refused.
    struct WaitingMarks {
        int batch = 0;
        int wmoId = 0;
        bool found = false;
        QHash<QString, int> headers;  // the run's state before the batch
        std::vector<GenHours> read;   // its registrations as the batch read them
    };
    bool MarksTable = false;  // decl_marks made for this run
    int MarksBatches = 0;
    std::vector<WaitingMarks> Waiting;
    std::optional<db::Transaction>* RunTx() { return InOne ? &Tx : nullptr; }
    QHash<int, GenBatch> Prefetched;  // by party, until its turn
    // The progress window shows the share of the read rows declared, repainted only when that
    // share changes and not twice in a blink (a repaint per row cost more than planning the rows).
    int RowsToDo = 0, RowsDone = 0, Shown = -1;
    QElapsedTimer ShownAt;

    QString HeaderKey(int OpdrId) const {
        return QStringLiteral("%1|%2|%3|%4").arg(OpdrId).arg(Year).arg(Month).arg(IsJeugd ? 0 : 1);
    }
};

// The session's table of waiting marks: per registration its batch B and key I, the new marks
// (N, G, D, X, T, or the kind K), and the registration as the batch read it (client C, product P,
// date A, then tie, mark, line, declared and to-declare hours, direct, indirect and travel hours).
inline const QString& MarksTableSql() {
    static const QString sql = QStringLiteral(
        "create temporary table if not exists decl_marks (B int not null, I int not null, N int null, G int null, "
        "D int not null, X decimal(12,6) null, T decimal(12,6) null, K tinyint null, C int not null, P int not null, "
        "A date null, RN int not null, RG int not null, RD int not null, RX decimal(12,6) not null, "
        "RT decimal(12,6) not null, RH decimal(12,6) not null, RI decimal(12,6) not null, RR decimal(12,6) not null, "
        "primary key (I)) engine=MEMORY");
    return sql;
}

// The columns of a registration as read, in the order of MarksTableSql's C..RR.
inline const QString& ReadColumns() {
    static const QString columns = QStringLiteral("C, P, A, RN, RG, RD, RX, RT, RH, RI, RR");
    return columns;
}

// The join's condition that the registration w is still as the marks row t read it: a write
// made meanwhile on another workstation (hours, a block, a mark, its tie, its date) is never
// written over; the row is not matched, and the caller counts the rows matched.
inline QString StillAsRead(QChar t) {
    return QStringLiteral("w.Client_Id = %1.C and w.Product = %1.P and w.Datum <=> %1.A and w.Ind_Id = %1.RN and "
                          "w.Gedeclareerd = %1.RG and w.Decl_Id = %1.RD and w.Declared = %1.RX and w.ToDeclare = %1.RT "
                          "and w.DirecteUren = %1.RH and w.IndirecteUren = %1.RI and w.ReisUren = %1.RR")
        .arg(t);
}

// How the waiting marks in decl_marks reach the registrations: the values as sent, or for a mark
// sent with its kind K (bit 4 declared on line D, else left open; bits 1 and 2 the indirect and
// travel hours counted) its state and hours taken from the registration's own columns, which the
// join holds to the hours as read.
inline const QString& ApplyMarksSql() {
    static const QString sql = [] {
        const QString hours = QStringLiteral("w.DirecteUren + if(m.K & 1, w.IndirecteUren, 0) + if(m.K & 2, w.ReisUren, 0)");
        return QStringLiteral("update decl_marks m straight_join weeklogboek w on w.Ident = m.I and ") + StillAsRead(u'm') +
               QStringLiteral(" set w.Ind_Id = coalesce(m.N, w.Ind_Id), w.Gedeclareerd = coalesce(m.G, m.K >> 2), "
                              "w.Decl_Id = m.D, w.Declared = coalesce(m.X, if(m.K & 4, ") +
               hours + QStringLiteral(", 0)), w.ToDeclare = coalesce(m.T, ") + hours + u')';
    }();
    return sql;
}

// The keys of Rows, in their order.
inline QList<int> KeysOf(const std::vector<GenHours>& Rows) {
    QList<int> keys;
    keys.reserve(qsizetype(Rows.size()));
    for (const GenHours& h : Rows) keys << h.id;
    return keys;
}

// What the user reads when marks met registrations changed since the run read them: the first of
// Read that is no longer as read (a locking read: the rows as committed now), by client and date.
QString ChangedElsewhereText(const std::vector<GenHours>& Read);

// Locks Rows by key and raises ChangedElsewhereText when one of them is no longer as read: what is
// written to them by key afterwards holds what the run read.
void HoldAsRead(const std::vector<GenHours>& Rows);

// The registrations of weeklogboek matching Where (the statement's rest after "where"), each as
// a batch reads them.
void ReadRegistrations(db::Query& q, const QString& Where, const std::function<void(const GenHours&)>& Each);

// The writes of one batch or row: a transaction of their own, or in a run over all parties a
// savepoint in the run's transaction (opened by the first part). Not kept, the part takes back
// what it wrote and nothing else.
class GenPart {
public:
    GenPart(db::Connection& c, std::optional<db::Transaction>* run, QElapsedTimer& opened,
            const QString& savepoint = QStringLiteral("decl_part"))
        : c_(c), name_(savepoint) {
        if (!run) {
            own_.emplace(c);
            return;
        }
        if (!*run) {
            run->emplace(c);
            opened.start();
        } else if (!c.InTransaction() || c.TransactionFailed()) {
            // The run's transaction went with the link or the server rolled it back: nothing may
            // be written on its own now.
            throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
        }
        // Sent ahead: the part's first statement collects it, and a savepoint refused leaves the
        // run's transaction only able to roll back, as a link lost would.
        if (!c_.SendAhead(QStringLiteral("SAVEPOINT ") + name_))
            throw std::runtime_error("Een opdracht aan de database is mislukt.");
        savepoint_ = true;
    }
    GenPart(const GenPart&) = delete;
    GenPart& operator=(const GenPart&) = delete;
    ~GenPart() {
        if (kept_) return;
        if (own_) return;  // its destructor rolls back
        bool undone = false;
        try {
            if (c_.InTransaction() && !c_.TransactionFailed())
                undone = !c_.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_).failed;
        } catch (...) {
        }
        // Never half a part committed with the rest: what cannot go back to the savepoint takes
        // the run's transaction with it (gone with the link, or rolled back by the server), and
        // the run's commit then tells that nothing since the last commit was kept.
        if (!undone) {
            try {
                c_.Rollback();
            } catch (...) {
            }
        }
    }
    bool Active() const { return own_ ? own_->Active() : savepoint_ && c_.InTransaction(); }
    void Keep() {
        if (own_) own_->Commit();
        kept_ = true;
    }

private:
    db::Connection& c_;
    QString name_;
    std::optional<db::Transaction> own_;
    bool savepoint_ = false, kept_ = false;
};
