// TFWMO_GenDecl: the batch of one indication query: its registrations and declared quantities
// read in a few set-based queries, and its headers, lines and marks written together.
#include "declarations/gen_decl_sql.h"
#include "declarations/wmo_gen_decl.h"
#include "declarations/wmo_gen_run_p.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

using gendecl::Read;
using gendecl::WriteRows;

namespace {

// Values bound to one statement stay well under the server's 65,535 markers.
constexpr int kClientsPerRead = 2000;
constexpr int kLinesPerInsert = 100;
constexpr int kMarksPerUpdate = 400;

db::Currency WmoGenBatchMoney(const db::Field& f) { return f.IsNull() ? db::Currency() : db::Currency::FromString(f.AsString()); }

// "1,2,..." for Ids: the program's own keys, written as number literals (a statement of a
// thousand named values costs more to bind than to run).
QString InList(const QList<int>& ids, qsizetype from, qsizetype to) {
    std::string text;
    text.reserve(size_t(to - from) * 8);
    char digits[16];
    for (qsizetype i = from; i < to; ++i) {
        if (i > from) text += ',';
        text.append(digits, std::to_chars(digits, digits + sizeof digits, ids[i]).ptr);
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Millionths as the decimal text the columns take, appended to Out.
void AppendMicro(std::string& Out, qint64 v) {
    const quint64 a = v < 0 ? 0 - quint64(v) : quint64(v);
    if (v < 0) Out += '-';
    char digits[24];
    Out.append(digits, std::to_chars(digits, digits + sizeof digits, a / 1000000).ptr);
    Out += '.';
    const auto fraction = std::to_chars(digits, digits + sizeof digits, a % 1000000).ptr - digits;
    Out.append(size_t(6 - fraction), '0');
    Out.append(digits, size_t(fraction));
}

void AppendInt(std::string& Out, qint64 v) {
    char digits[24];
    Out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// A waiting mark the server can take from the registration itself: declared on a line, or left
// open, with its hours as read (the direct hours, with the indirect ones for bit 1 and the
// travel for bit 2) as its quantity, still tied to the indication it was read with. Bit 4 for a
// declared one; -1 when the values must go as they are.
int DerivedMark(const GenHours& now, const GenHours& read) {
    if (now.indId != read.indId) return -1;
    const bool declared = now.gedeclareerd == 1 && now.line >= 0 && now.declared == now.toDeclare;
    const bool open = now.gedeclareerd == 0 && now.line < 0 && now.declId == 0 && now.declared == 0;
    if (!declared && !open) return -1;
    for (int k = 0; k < 4; ++k)
        if (now.Uren(k & 1, k & 2) == now.toDeclare) return k | (declared ? 4 : 0);
    return -1;
}

// The registrations of weeklogboek matching Where (the rest of the statement after "where"), in
// millionths of an hour, each handed to Each.
template <class F>
void ForRegistrations(db::Query& q, const QString& Where, F&& Each) {
    Read(q,
         QStringLiteral("select Ident, Client_Id, Product, Ind_Id, Datum, Gedeclareerd, Decl_Id, "
                        "cast(DirecteUren * 1000000 as signed) as D, cast(IndirecteUren * 1000000 as signed) as I, "
                        "cast(ReisUren * 1000000 as signed) as R, cast(Declared * 1000000 as signed) as X, "
                        "cast(ToDeclare * 1000000 as signed) as T from weeklogboek where ") +
             Where,
         {});
    const int fId = q.FieldIndex(QStringLiteral("Ident")), fClient = q.FieldIndex(QStringLiteral("Client_Id")),
              fProduct = q.FieldIndex(QStringLiteral("Product")), fInd = q.FieldIndex(QStringLiteral("Ind_Id")),
              fDatum = q.FieldIndex(QStringLiteral("Datum")), fGed = q.FieldIndex(QStringLiteral("Gedeclareerd")),
              fDecl = q.FieldIndex(QStringLiteral("Decl_Id")), fD = q.FieldIndex(QStringLiteral("D")),
              fI = q.FieldIndex(QStringLiteral("I")), fR = q.FieldIndex(QStringLiteral("R")),
              fX = q.FieldIndex(QStringLiteral("X")), fT = q.FieldIndex(QStringLiteral("T"));
    for (q.First(); !q.Eof(); q.Next()) {
        GenHours h;
        h.id = q.Fields(fId).AsInteger();
        h.client = q.Fields(fClient).AsInteger();
        h.product = q.Fields(fProduct).AsInteger();
        h.indId = q.Fields(fInd).AsInteger();
        h.datum = q.Fields(fDatum).AsDate();
        h.gedeclareerd = q.Fields(fGed).AsInteger();
        h.declId = q.Fields(fDecl).AsInteger();
        h.direct = q.Fields(fD).AsLargeInt();
        h.indirect = q.Fields(fI).AsLargeInt();
        h.reis = q.Fields(fR).AsLargeInt();
        h.declared = q.Fields(fX).AsLargeInt();
        h.toDeclare = q.Fields(fT).AsLargeInt();
        Each(h);
    }
}

// A registration as read, for a marks row's ReadColumns().
void AppendRead(std::string& Out, const GenHours& h) {
    for (const qint64 v : {qint64(h.client), qint64(h.product)}) {
        Out += ',';
        AppendInt(Out, v);
    }
    if (h.datum.isValid()) {
        // 'yyyy-mm-dd', without a string made per registration.
        const int ymd[3] = {h.datum.year(), h.datum.month(), h.datum.day()};
        Out += ",'";
        for (int k = 0; k < 3; ++k) {
            if (k > 0) Out += '-';
            if (k > 0 && ymd[k] < 10) Out += '0';
            AppendInt(Out, ymd[k]);
        }
        Out += '\'';
    } else {
        Out += ",null";
    }
    for (const qint64 v : {qint64(h.indId), qint64(h.gedeclareerd), qint64(h.declId)}) {
        Out += ',';
        AppendInt(Out, v);
    }
    for (const qint64 v : {h.declared, h.toDeclare, h.direct, h.indirect, h.reis}) {
        Out += ',';
        AppendMicro(Out, v);
    }
}

// The registrations of Rows as committed now, by key: read with a lock, so not as this
// transaction first saw them.
QHash<int, GenHours> RowsNow(const std::vector<GenHours>& Rows, const QString& Lock) {
    const QList<int> ids = KeysOf(Rows);
    QHash<int, GenHours> now;
    db::Query q(&gendecl::Conn());
    for (qsizetype from = 0; from < ids.size(); from += kClientsPerRead)
        ForRegistrations(q,
                         QStringLiteral("Ident in (") + InList(ids, from, std::min(ids.size(), from + kClientsPerRead)) +
                             QStringLiteral(") ") + Lock,
                         [&](const GenHours& h) { now.insert(h.id, h); });
    return now;
}

}  // namespace

void ReadRegistrations(db::Query& q, const QString& Where, const std::function<void(const GenHours&)>& Each) {
    ForRegistrations(q, Where, Each);
}

void HoldAsRead(const std::vector<GenHours>& Rows) {
    if (Rows.empty()) return;
    const QHash<int, GenHours> now = RowsNow(Rows, QStringLiteral("for update"));
    for (const GenHours& h : Rows) {
        const auto it = now.constFind(h.id);
        if (it == now.cend() || !it->SameRow(h)) throw std::runtime_error(ChangedElsewhereText({h}).toStdString());
    }
}

QString ChangedElsewhereText(const std::vector<GenHours>& AsRead) {
    const QString stopped = QStringLiteral("; de declaratie is gestopt, start opnieuw.");
    try {
        const QHash<int, GenHours> now = RowsNow(AsRead, QStringLiteral("lock in share mode"));
        db::Query q(&gendecl::Conn());
        for (const GenHours& h : AsRead) {
            const auto it = now.constFind(h.id);
            if (it != now.cend() && it->SameRow(h)) continue;
            QString name;
            Read(q, QStringLiteral("select AchterNaam from clienten where Ident = ") + QString::number(h.client), {});
            if (!q.IsEmpty()) name = q.FieldByName(QStringLiteral("AchterNaam")).AsString().trimmed();
            if (name.isEmpty()) name = QString::number(h.client);
            return QStringLiteral("De registratie van cliënt ") + name + QStringLiteral(" van ") +
                   h.datum.toString(QStringLiteral("dd-MM-yyyy")) +
                   (it == now.cend() ? QStringLiteral(" is intussen op een andere werkplek verwijderd")
                                     : QStringLiteral(" is intussen op een andere werkplek gewijzigd")) +
                   stopped;
        }
    } catch (...) {
        // Which one cannot be told now; that one was changed still holds.
    }
    return QStringLiteral("Een registratie van deze declaratie is intussen op een andere werkplek gewijzigd") + stopped;
}

void TFWMO_GenDecl::ReadTariffs() {
    Run& r = *run_;
    if (r.TariffsRead) return;
    r.Tariffs.clear();
    if (FData->HasTable(QStringLiteral("product_tarief"))) {
        db::Query q(&gendecl::Conn());
        Read(q,
             QStringLiteral("select Ident, Source_Id, StartDatum, Tarief, StuksBedrag, Eenheid, MaandDeclDag from product_tarief "
                            "where Product=9 and StartDatum is not null"),
             {});
        for (q.First(); !q.Eof(); q.Next())
            r.Tariffs.push_back({q.FieldByName(QStringLiteral("Ident")).AsInteger(),
                                 q.FieldByName(QStringLiteral("Source_Id")).AsInteger(),
                                 q.FieldByName(QStringLiteral("Eenheid")).AsInteger(),
                                 q.FieldByName(QStringLiteral("MaandDeclDag")).AsInteger(),
                                 q.FieldByName(QStringLiteral("StartDatum")).AsDate(),
                                 WmoGenBatchMoney(q.FieldByName(QStringLiteral("Tarief"))),
                                 WmoGenBatchMoney(q.FieldByName(QStringLiteral("StuksBedrag")))});
    }
    r.TariffsRead = true;
}

void TFWMO_GenDecl::LoadBatch() {
    Run& r = *run_;
    GenBatch& b = *r.Batch;
    if (b.loaded) return;
    if (r.AutoIncStep == 0) {
        // Keys of one multi-row insert follow each other unless InnoDB interleaves them.
        db::Query q(&gendecl::Conn());
        Read(q, QStringLiteral("select @@auto_increment_increment as Step, @@innodb_autoinc_lock_mode as Mode"), {});
        r.AutoIncStep = std::max(1, q.FieldByName(QStringLiteral("Step")).AsInteger());
        r.ConsecutiveIds = q.FieldByName(QStringLiteral("Mode")).AsInteger() != 2;
    }
    b.hours.clear();
    b.byClient.clear();
    b.declared.clear();
    b.planned.clear();
    db::Query q(&gendecl::Conn());
    // The month's bounds as date literals, like the keys: a statement without bound values comes
    // back in the text protocol, whose cells go into the rows as they are (a bound one's go
    // through a variant each). In the order of the client's index with its product (the planning
    // walks a client's rows of one product at a time, by date and key): no sort on the server.
    // Only the products the indication query declares (0 for OZL, 6 for OMD): with the product
    // the client's index bounds the month, where the client's other products and earlier years
    // were read and dropped (on a table of a few years, a scan of the whole table).
    QStringList products;
    if (OZL) products << QStringLiteral("0");
    if (OMD) products << QStringLiteral("6");
    const QString month = QStringLiteral("Datum>='%1' and Datum<='%2' and Product in (%3)")
                              .arg(r.MonthStart.date().toString(Qt::ISODate), r.MonthEnd.date().toString(Qt::ISODate),
                                   products.isEmpty() ? QStringLiteral("0, 6") : products.join(QStringLiteral(", ")));
    for (qsizetype from = 0; from < b.clients.size(); from += kClientsPerRead) {
        const QString in = InList(b.clients, from, std::min(b.clients.size(), from + kClientsPerRead));
        ForRegistrations(q, month + QStringLiteral(" and Client_Id in (") + in + QStringLiteral(") order by Client_Id, Product, Datum, Ident"),
                         [&](const GenHours& h) {
                             b.byClient[h.client].push_back(int(b.hours.size()));
                             b.hours.push_back(h);
                         });
    }
    for (qsizetype from = 0; from < b.inds.size(); from += kClientsPerRead) {
        const QString in = InList(b.inds, from, std::min(b.inds.size(), from + kClientsPerRead));
        // As TFObj_WMO::Declared, in ten-thousandths (the scale of ProdAantal).
        Read(q,
             QStringLiteral("select r.Ind_Id, w.Opdr_Id, r.Eenheid, cast(sum(case when r.FactuurBedrag < 0 then -r.ProdAantal "
                            "else r.ProdAantal end) * 10000 as signed) as A from wmoreg r join wmo w on w.Ident = r.WMO_Id "
                            "where r.Error=0 and r.Ind_Id in (") +
                 in + QStringLiteral(") group by r.Ind_Id, w.Opdr_Id, r.Eenheid order by r.Ind_Id, w.Opdr_Id, r.Eenheid"),
             {});
        for (q.First(); !q.Eof(); q.Next())
            b.declared[{q.FieldByName(QStringLiteral("Ind_Id")).AsInteger(), q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger()}]
                << qMakePair(q.FieldByName(QStringLiteral("Eenheid")).AsInteger(), q.FieldByName(QStringLiteral("A")).AsLargeInt());
    }
    b.loaded = true;
}

void TFWMO_GenDecl::WriteBatch(int Rows, bool Last) {
    Run& r = *run_;
    if (!r.Batch) return;
    GenBatch& b = *r.Batch;
    const int rows = Rows < 0 ? int(b.rows.size()) : std::min(Rows, int(b.rows.size()));
    std::vector<const GenBatch::Line*> lines;
    for (const GenBatch::Line& l : b.lines)
        if (l.row < rows) lines.push_back(&l);
    // The marks as the first rows leave them.
    QHash<int, GenHours> marks;
    for (int row = 0; row < rows; ++row)
        for (const auto& [i, state] : b.rows[size_t(row)]) marks.insert(i, state);
    const auto forget = [&] {
        if (Rows >= 0) return;
        b.lines.clear();
        b.rows.clear();
        b.counted.clear();
        b.initial.clear();
    };
    // The registrations the lines count and no mark changes: written as read, a change made
    // meanwhile matches no row, as a mark's would not.
    QSet<int> counted;
    for (int row = 0; row < rows && row < int(b.counted.size()); ++row)
        for (const int i : b.counted[size_t(row)]) counted.insert(i);
    if (lines.empty() && marks.isEmpty()) {
        forget();
        return;
    }

    const QHash<QString, int> headers = r.Headers;
    const int wmoId = r.WMOId;
    const bool found = r.DeclaratieFound;
    int failedRow = -1;
    std::vector<GenHours> changedElsewhere;  // the registrations of marks that matched no row as read
    // A prefetched party's last batch leaves its marks waiting, from a savepoint of its own.
    const bool wait = r.InOne && r.MarksTable && b.prefetched && Rows < 0 && Last;
    const int batchNo = r.MarksBatches + 1;
    try {
        GenPart part(FData->DBConnection, r.RunTx(), r.TxOpen,
                     wait ? QStringLiteral("decl_marks_") + QString::number(batchNo) : QStringLiteral("decl_part"));
        const int failsBefore = FData->FailCount();
        // The headers in the order the lines first need them, then the lines in their order.
        std::vector<int> wmoOf;
        for (const GenBatch::Line* l : lines) wmoOf.push_back(GetDeclHeader(l->opdr));
        std::vector<int> ids;
        for (size_t from = 0; from < lines.size();) {
            const size_t n = r.ConsecutiveIds ? std::min(lines.size() - from, size_t(kLinesPerInsert)) : 1;
            db::Params params;
            QStringList tuples;
            for (size_t j = from; j < from + n; ++j) {
                const QString suffix = QString::number(j - from);
                params.push_back({QStringLiteral("W") + suffix, wmoOf[j]});
                tuples << gendecl::LineTuple(suffix, lines[j]->values, params);
            }
            const db::Result inserted = WriteRows(
                QStringLiteral("insert into wmoreg (") + gendecl::LineColumns() + QStringLiteral(") values ") + tuples.join(u','),
                params);
            const qint64 affected = inserted.affectedRows;
            const qint64 first = inserted.insertId;
            if (affected != qint64(n) || first <= 0) throw std::runtime_error("De declaratieregel kon niet aangemaakt worden.");
            for (size_t j = 0; j < n; ++j) ids.push_back(int(first + qint64(j) * r.AutoIncStep));
            if (AfterLineHook) {
                for (size_t j = from; j < from + n; ++j) {
                    try {
                        AfterLineHook(ids[j]);
                    } catch (...) {
                        failedRow = lines[j]->row;
                        throw;
                    }
                }
            }
            from += n;
        }
        // Line indexes to their keys.
        QHash<int, int> idOfLine;
        for (size_t j = 0; j < lines.size(); ++j) idOfLine.insert(int(lines[j] - b.lines.data()), ids[j]);

        QList<int> changed;
        for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
            const auto before = b.initial.constFind(it.key());
            if (before == b.initial.cend() || !before->SameMarks(it.value())) changed << it.key();
        }
        std::sort(changed.begin(), changed.end());
        // Each mark carries its registration as read: the join holds the row to it.
        std::vector<GenHours> read;
        read.reserve(size_t(changed.size()));
        for (const int i : std::as_const(changed)) {
            const auto before = b.initial.constFind(i);
            if (before == b.initial.cend()) throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
            read.push_back(*before);
        }
        // The counted ones after them, each marked as it was read (a write that changes nothing).
        QList<int> held;
        for (const int i : std::as_const(counted))
            if (!std::binary_search(changed.cbegin(), changed.cend(), i)) held << i;
        std::sort(held.begin(), held.end());
        for (const int i : std::as_const(held)) {
            const GenHours asRead = b.initial.value(i, b.hours[size_t(i)]);
            marks.insert(i, asRead);
            read.push_back(asRead);
        }
        const qsizetype marked = changed.size();
        changed << held;
        if (BeforeMarksHook && !read.empty()) BeforeMarksHook(KeysOf(read));
        // The new marks as a table of values joined on the key: each row found by its key once,
        // where a "case Ident" per column would test every key for every row. The values drive
        // the join (straight_join): a scan of the registrations would lock every row it passes,
        // also the one another workstation is saving. The values are the program's own numbers
        // (keys, states, millionths), written as number literals.
        // A waiting batch whose marks the server can take from the registrations sends only their
        // keys, lines and kinds: less than half the text, and the server parses no amounts.
        QStringList updates;
        std::vector<std::pair<qsizetype, qsizetype>> spans;  // of changed, per update
        for (qsizetype from = 0; from < changed.size();) {
            // The held ones in updates of their own, so that the marks' updates still go as kinds.
            const qsizetype to = std::min(from < marked ? marked : changed.size(), from + kMarksPerUpdate);
            std::vector<int> derived;
            if (wait) {
                for (qsizetype k = from; k < to; ++k) {
                    const int kind = DerivedMark(marks[changed[k]], read[size_t(k)]);
                    if (kind < 0) break;
                    derived.push_back(kind);
                }
                if (qsizetype(derived.size()) != to - from) derived.clear();
            }
            std::string values;
            values.reserve(size_t(to - from) * 144);  // the marks and the row as read
            for (qsizetype k = from; k < to; ++k) {
                const GenHours& h = marks[changed[k]];
                const int declId = h.line >= 0 ? idOfLine.value(h.line) : h.declId;
                values += k > from ? ",(" : "(";
                if (!derived.empty()) {
                    AppendInt(values, batchNo);
                    values += ',';
                    AppendInt(values, h.id);
                    values += ',';
                    AppendInt(values, declId);
                    values += ',';
                    AppendInt(values, derived[size_t(k - from)]);
                    AppendRead(values, read[size_t(k)]);
                    values += ')';
                    continue;
                }
                if (wait) {
                    AppendInt(values, batchNo);
                    values += ',';
                }
                AppendInt(values, h.id);
                values += ',';
                AppendInt(values, h.indId);
                values += ',';
                AppendInt(values, h.gedeclareerd);
                values += ',';
                AppendInt(values, declId);
                values += ',';
                AppendMicro(values, h.declared);
                values += ',';
                AppendMicro(values, h.toDeclare);
                AppendRead(values, read[size_t(k)]);
                values += ')';
            }
            const QString tuples = QString::fromLatin1(values.data(), qsizetype(values.size()));
            if (!derived.empty())
                updates << QStringLiteral("insert into decl_marks (B, I, D, K, ") + ReadColumns() + QStringLiteral(") values ") +
                               tuples;
            else if (wait)
                updates << QStringLiteral("insert into decl_marks (B, I, N, G, D, X, T, ") + ReadColumns() +
                               QStringLiteral(") values ") + tuples;
            else
                updates << QStringLiteral("update (with v (I, N, G, D, X, T, ") + ReadColumns() + QStringLiteral(") as (values ") +
                               tuples + QStringLiteral(") select * from v) v straight_join weeklogboek w on w.Ident = v.I and ") +
                               StillAsRead(u'v') +
                               QStringLiteral(" set w.Ind_Id = v.N, w.Gedeclareerd = v.G, w.Decl_Id = v.D, w.Declared = v.X, "
                                              "w.ToDeclare = v.T");
            spans.push_back({from, to});
            from = to;
        }
        // A waiting batch's last marks go ahead while the next party is planned. The table is the
        // run's own, in memory: only a full table or a lost link refuses them, and that takes what
        // the run has not committed with it (the run stops and says so), never half a party.
        // A registration changed since the run read it is matched by no mark's row: the batch
        // goes back whole, as a refused one.
        for (qsizetype k = 0; k < updates.size(); ++k) {
            if (wait && k + 1 == updates.size()) {
                gendecl::SendRowsAhead(updates[k]);
                continue;
            }
            const db::Result done = WriteRows(updates[k], {});
            const auto [from, to] = spans[size_t(k)];
            if (!wait && done.affectedRows != to - from) {
                changedElsewhere.assign(read.begin() + from, read.begin() + to);
                throw std::runtime_error("De registraties zijn intussen gewijzigd.");
            }
        }
        if (FData->FailCount() != failsBefore) throw std::runtime_error("Een opdracht aan de database is mislukt.");
        part.Keep();
        if (wait && !updates.isEmpty()) {
            r.MarksBatches = batchNo;
            r.Waiting.push_back({batchNo, wmoId, found, headers, std::move(read)});
        }
        if (!wmoOf.empty()) r.WMOId = wmoOf.back();
        // The registrations now name their lines by key, as a reload would read them.
        if (Rows < 0)
            for (GenHours& h : b.hours)
                if (h.line >= 0) {
                    h.declId = idOfLine.value(h.line);
                    h.line = -1;
                }
    } catch (...) {
        // The savepoint took back the batch's lines; its waiting marks are in memory.
        if (wait) {
            try {
                FData->DBConnection.Execute(QStringLiteral("delete from decl_marks where B = ") + QString::number(batchNo));
            } catch (...) {
                // Gone with the link, and the table with it.
            }
        }
        r.Headers = headers;
        r.WMOId = wmoId;
        r.DeclaratieFound = found;
        r.NewKeys.clear();
        // The rows before the one that failed are kept, as when each row was its own transaction.
        if (failedRow > 0) {
            try {
                WriteBatch(failedRow);
            } catch (...) {
                // Nothing of the batch is written then; the first failure is the one to report.
            }
        }
        forget();
        // Told once the batch went back: which registration, as committed now.
        if (!changedElsewhere.empty()) throw std::runtime_error(ChangedElsewhereText(changedElsewhere).toStdString());
        throw;
    }
    r.NewKeys.clear();
    forget();
}
