// TNotesThread: the steps that keep the data in order: substitutes during approved leave, the
// clean-up of old rows, the main commissioner of the service rows and the purge of alerts.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "core/ui/notes.h"
#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <exception>

namespace {

// Slot 1 has no digit in the names of its substitute columns.
QString SlotCol(const char* base, int slot) {
    // For the base name Vervanger, slot 1 gives Vervanger and slot 3 gives Vervanger3.
    return slot == 1 ? QString::fromLatin1(base) : QString::fromLatin1(base) + QString::number(slot);
}

// The note category of the substitute notes per product.
int SubstituteCat(int Product) {
    // The cases are the product numbers listed in CheckVervangers, so "omd" with product 6 gets
    // category 129. A table added there needs a case here, or its notes are written with category
    // 0.
    switch (Product) {
        case 0: return 134;
        case 6: return 129;
        case 1: return 130;
        case 7: return 131;
        case 3: return 132;
        case 5: return 133;
        default: return 0;
    }
}

// The group under which the notes about the start and the end of a substitution are written.
constexpr int kNoteGroupMedw = 10;

}  // namespace

// --- substitutes ---------------------------------------------------------------------------------

void TNotesThread::CheckVervangers() {
    // Pairs each table with its product number. SetVervanger and EndVervanger get only the number
    // and derive the table to update from it through ProdToDBase, so the pair has to agree with
    // that function.
    const struct {
        const char* table;
        int product;
    } kTables[] = {{"zin", 0}, {"omd", 6}, {"pgb", 1}, {"alg", 7}, {"uwv", 3}, {"uwvjob", 5}};
    for (const auto& t : kTables) {
        if (Stopping()) return;
        CheckVervanging(QString::fromLatin1(t.table), t.product);
    }
}

// Works in two stages: read the slots of all rows with a preset into memory, then start or end
// substitutions from those values. The decisions rest on what was read at the start, not on what
// the loops have written since.
void TNotesThread::CheckVervanging(const QString& Table, int Product) {
    // Per slot the earliest begin and end of the current approved leave of its responsible: the
    // leave starts at most 14 days after today and ended at most 14 days before; only for a slot
    // with a preset.
    QStringList cols{QStringLiteral("s.Ident"), QStringLiteral("s.Client_Id")};
    QStringList anyPreset;
    for (int n = 1; n <= 5; ++n) {
        const QString resp = QStringLiteral("s.Verantw%1_Id").arg(n);
        const QString preset = QStringLiteral("s.") + SlotCol("vvPreset", n);
        cols << resp << QStringLiteral("s.") + SlotCol("Vervanger", n) << preset
             << QStringLiteral("s.") + SlotCol("vvAfspraak", n);
        // The preset test sits inside the subselect, so a slot without a preset gets NULL dates
        // and counts as having no leave. A leave from day 110 to day 120 is found from day 96 up
        // to and including day 134.
        const QString leave =
            QStringLiteral("from vakantie v where %1 <> 0 and v.Medw_Id = %2 and v.Akkoord = 2 "
                           "and v.BeginDatum - interval 14 day <= :Today and v.EindDatum + interval 14 day >= :Today")
                .arg(preset, resp);
        // These aliases carry the digit for slot 1 as well, unlike the table columns named by
        // SlotCol; the read loop below relies on BDate1 and EDate1.
        cols << QStringLiteral("(select min(v.BeginDatum) %1) as BDate%2").arg(leave).arg(n)
             << QStringLiteral("(select min(v.EindDatum) %1) as EDate%2").arg(leave).arg(n);
        anyPreset << preset + QStringLiteral(" <> 0");
    }
    qWork1_->Close();
    qWork1_->SetSQL(QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from ") + Table +
                    QStringLiteral(" s where ") + anyPreset.join(QStringLiteral(" or ")) +
                    QStringLiteral(" order by s.Ident"));
    // Other steps use the same query object, so values left from an earlier statement are cleared
    // before :Today is set.
    qWork1_->Params().ClearValues();
    qWork1_->Params().SetValues({{QStringLiteral("Today"), today_}});
    qWork1_->Open();

    // The list is read whole first: the writes below go through the same connection.
    struct Slot {
        int resp, subst, preset;
        QString afspraak;
        QDate bdate, edate;
    };
    struct Row {
        int ident, client;
        Slot cells[5];
    };
    QVector<Row> rows;
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
        if (Stopping()) return;
        Row r{};
        r.ident = qWork1_->FieldByName(QStringLiteral("Ident")).AsInteger();
        r.client = qWork1_->FieldByName(QStringLiteral("Client_Id")).AsInteger();
        for (int n = 1; n <= 5; ++n) {
            Slot& s = r.cells[n - 1];
            s.resp = qWork1_->FieldByName(QStringLiteral("Verantw%1_Id").arg(n)).AsInteger();
            s.subst = qWork1_->FieldByName(SlotCol("Vervanger", n)).AsInteger();
            s.preset = qWork1_->FieldByName(SlotCol("vvPreset", n)).AsInteger();
            s.afspraak = qWork1_->FieldByName(SlotCol("vvAfspraak", n)).AsString();
            const db::Field& b = qWork1_->FieldByName(QStringLiteral("BDate%1").arg(n));
            const db::Field& e = qWork1_->FieldByName(QStringLiteral("EDate%1").arg(n));
            // Without a matching leave min() gives NULL, which becomes an invalid QDate; the loops
            // below recognise it with isValid().
            s.bdate = b.IsNull() ? QDate() : b.AsDate();
            s.edate = e.IsNull() ? QDate() : e.AsDate();
        }
        rows.append(r);
    }
    qWork1_->Close();

    for (const Row& r : rows) {
        if (Stopping()) return;
        for (int n = 1; n <= 5; ++n) {
            const Slot& s = r.cells[n - 1];
            // Starts the substitution while the leave has not ended yet, which can be up to 14
            // days before it begins. SetVervanger copies the preset into the substitute column, so
            // the next run finds the two equal and does not repeat the note. A preset changed
            // during the leave differs again and brings in the new substitute.
            if (s.preset != 0 && s.subst != s.preset && s.edate.isValid() && s.edate > db::NoDate() && s.edate >= today_)
                SetVervanger(r.ident, r.client, n, s.resp, s.preset, Product, s.bdate, s.edate, s.afspraak);
        }
        // The end comes seven days after the leave: one that ends on day 120 is closed from day
        // 127. A slot started in the loop above cannot be ended here in the same run, since a
        // start needs an end date of today or later.
        for (int n = 1; n <= 5; ++n) {
            const Slot& s = r.cells[n - 1];
            // A slot without a current leave has no end date: its substitution ends too.
            if (s.subst != 0 && (!s.edate.isValid() || today_ >= s.edate.addDays(7)))
                EndVervanger(r.ident, r.client, n, s.resp, s.subst, Product);
        }
    }
}

// Makes the preset the actual substitute, tells that person in a note and records it in the
// client's history. The names are looked up before the transaction opens, so that it spans no more
// than the writes.
void TNotesThread::SetVervanger(int Ident, int ClientId, int Slot, int Verantw, int Vervanger, int Product,
                                const QDate& BDate, const QDate& EDate, const QString& Afspraak) {
    const QString table = TFBGProcs::ProdToDBase(Product);
    const QString respName = GetMedwName(Verantw);
    const QString substName = GetMedwName(Vervanger);
    const QString label = TFBGProcs::ProductToStr(Product);
    const QString client = GetClName(ClientId);
    // The column, the note and the history line go together: a failure leaves none of them, so
    // the next run starts the substitution again instead of leaving it without its note.
    db::Transaction tx(*conn_);
    // Table and column names cannot be bound as parameters, so they are put into the text; for
    // slot 2 the assignment reads Vervanger2 = vvPreset2.
    WriteQuery(QStringLiteral("update %1 set %2 = %3 where Ident = :Ident")
                   .arg(table, SlotCol("Vervanger", Slot), SlotCol("vvPreset", Slot)),
               {{QStringLiteral("Ident"), Ident}});
    const QString note = QStringLiteral("Vervanging: Je bent vervanger van ") + respName + QStringLiteral(" (in dienst: ") +
                         label + QStringLiteral(") voor client ") + client + QStringLiteral(" voor de periode van ") +
                         dailycheck::Day(BDate) + QStringLiteral(" t/m ") + dailycheck::Day(EDate) +
                         QStringLiteral(". De clientgegevens zijn nu beschikbaar.");
    TFNotesGen gen;
    // InsNote reports failure through its return value. Turning that into an exception leaves the
    // method before Commit, so the column change above is not kept either.
    if (!gen.InsNote(*qUpdate_, kNoteGroupMedw, 0, SubstituteCat(Product), Vervanger, ClientId, 0,
                     QDateTime(today_, QTime(0, 0)), note))
        throw db::DbError(QStringLiteral("The note to the substitute could not be written"));
    // The arrangement text of the slot goes into Opmerking for the substitute to read. Cat holds
    // the product number here, not the note category from SubstituteCat.
    WriteQuery(QStringLiteral("insert into clienthistory (Client_Id, Medw_Id, Datum, Omschrijving, Opmerking, Cat) "
                              "values (:Client, 0, :Datum, :Oms, :Opm, :Cat)"),
               {{QStringLiteral("Client"), ClientId},
                {QStringLiteral("Datum"), today_},
                {QStringLiteral("Oms"), QStringLiteral("Voor de periode van ") + dailycheck::Day(BDate) + QStringLiteral(" t/m ") +
                                            dailycheck::Day(EDate) + QStringLiteral(" is ") + substName +
                                            QStringLiteral(" vervanger van ") + respName + QStringLiteral(" (in dienst: ") +
                                            label + QStringLiteral(").")},
                {QStringLiteral("Opm"), QStringLiteral("Opmerking voor vervanger:\r") + Afspraak},
                {QStringLiteral("Cat"), Product}});
    tx.Commit();
}

// The counterpart of SetVervanger. Vervanger is the id read before the column is cleared, so the
// note can still be addressed to the person whose substitution ends.
void TNotesThread::EndVervanger(int Ident, int ClientId, int Slot, int Verantw, int Vervanger, int Product) {
    const QString table = TFBGProcs::ProdToDBase(Product);
    const QString respName = GetMedwName(Verantw);
    const QString substName = GetMedwName(Vervanger);
    const QString label = TFBGProcs::ProductToStr(Product);
    const QString client = GetClName(ClientId);
    // When the note fails the columns keep their values, so the next run finds the substitution
    // still set and tries to end it again.
    db::Transaction tx(*conn_);
    // A preset serves one leave.
    WriteQuery(QStringLiteral("update %1 set %2 = 0, %3 = 0 where Ident = :Ident")
                   .arg(table, SlotCol("Vervanger", Slot), SlotCol("vvPreset", Slot)),
               {{QStringLiteral("Ident"), Ident}});
    const QString note = QStringLiteral("Vervanging: Je bent geen vervanger meer van ") + respName +
                         QStringLiteral(" voor client ") + client + QStringLiteral(" (in dienst: ") + label +
                         QStringLiteral(").");
    TFNotesGen gen;
    if (!gen.InsNote(*qUpdate_, kNoteGroupMedw, 0, SubstituteCat(Product), Vervanger, ClientId, 0,
                     QDateTime(today_, QTime(0, 0)), note))
        throw db::DbError(QStringLiteral("The note to the substitute could not be written"));
    WriteQuery(QStringLiteral("insert into clienthistory (Client_Id, Medw_Id, Datum, Omschrijving, Opmerking, Cat) "
                              "values (:Client, 0, :Datum, :Oms, '', :Cat)"),
               {{QStringLiteral("Client"), ClientId},
                {QStringLiteral("Datum"), today_},
                {QStringLiteral("Oms"), substName + QStringLiteral(" is geen vervanger meer van ") + respName +
                                            QStringLiteral(" voor client ") + client + QStringLiteral(" (in dienst: ") +
                                            label + QStringLiteral(").")},
                {QStringLiteral("Cat"), Product}});
    tx.Commit();
}

// --- clean-up ------------------------------------------------------------------------------------

void TNotesThread::CleanUp() {
    // Each step selects its rows by age, so it can be repeated without harm. A stop between two
    // steps just leaves the remaining rows for a later run.
    CleanNotes();
    if (Stopping()) return;
    CleanSessies();
    if (Stopping()) return;
    CleanSysLog();
    if (Stopping()) return;
    CleanFactLog();
}

// A note goes after a year whatever its state, and a deleted one as soon as its VervalDatum has
// passed. Verwijderen in the notes tab sets that date 14 days ahead, so a note deleted on day 100
// gets day 114 and is removed by the first run from day 115. A deleted note with a NULL date waits
// for the one-year rule.
void TNotesThread::CleanNotes() {
    const db::Params day{{QStringLiteral("Today"), today_}};
    WriteQuery(QStringLiteral("delete from notes where Datum < :Today - interval 365 day"), day);
    WriteQuery(QStringLiteral("delete from notes where Deleted <> 0 and VervalDatum < :Today"), day);
    WriteQuery(QStringLiteral("delete from alerts where Datum < :Today - interval 365 day"), day);
}

// A session whose EndTime is NULL is kept, because the comparison is then not true.
void TNotesThread::CleanSessies() {
    WriteQuery(QStringLiteral("delete from sessies where EndTime < :Today - interval 90 day"),
               {{QStringLiteral("Today"), today_}});
}

void TNotesThread::CleanSysLog() {
    WriteQuery(QStringLiteral("delete from syslog where Datum < :Today - interval 30 day"),
               {{QStringLiteral("Today"), today_}});
}

// The age is that of the invoice, not of the log line, so the log of one invoice is kept or
// removed as a whole. Log lines without a matching invoice fall outside the join and stay.
void TNotesThread::CleanFactLog() {
    qWork1_->Close();
    qWork1_->SetSQL(QStringLiteral("select distinct l.Fact_Id from fact_log l join factuur f on f.Ident = l.Fact_Id "
                                   "where f.factDate < :Today - interval 3 year order by l.Fact_Id"));
    qWork1_->Params().ClearValues();
    qWork1_->Params().SetValues({{QStringLiteral("Today"), today_}});
    qWork1_->Open();
    QVector<int> invoices;
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next())
        invoices << qWork1_->FieldByName(QStringLiteral("Fact_Id")).AsInteger();
    qWork1_->Close();
    // One delete per invoice lets a stop request take effect in between; an invoice not reached is
    // found again by the next run.
    for (int id : invoices) {
        if (Stopping()) return;
        WriteQuery(QStringLiteral("delete from fact_log where Fact_Id = :Id"), {{QStringLiteral("Id"), id}});
    }
}

// --- main commissioner ---------------------------------------------------------------------------

void TNotesThread::UpdateMainOpdrId() {
    // The source text is all that follows "join": table, condition, filter and order.
    // SetMainOpdrId takes the first row of each client, so the order has to keep a client's rows
    // together with the latest end date first, the highest Ident deciding a tie. Four of the
    // tables share indhistory and are told apart by ZinPGB. Rows with Opdr_Id 0 are left out, so
    // they cannot overwrite a known commissioner.
    const struct {
        const char* table;
        const char* source;
    } kLists[] = {
        {"zin", "indhistory i on i.Client_Id = s.Client_Id and i.ZinPGB = 0 where i.Opdr_Id <> 0 "
                "order by s.Client_Id, i.EndDate desc, i.Ident desc"},
        {"omd", "indhistory i on i.Client_Id = s.Client_Id and i.ZinPGB = 6 where i.Opdr_Id <> 0 "
                "order by s.Client_Id, i.EndDate desc, i.Ident desc"},
        {"pgb", "indhistory i on i.Client_Id = s.Client_Id and i.ZinPGB = 1 where i.Opdr_Id <> 0 "
                "order by s.Client_Id, i.EndDate desc, i.Ident desc"},
        {"job", "indhistory i on i.Client_Id = s.Client_Id and i.ZinPGB = 2 where i.Opdr_Id <> 0 "
                "order by s.Client_Id, i.EndDate desc, i.Ident desc"},
        {"alg", "algtraject i on i.Client_Id = s.Client_Id where i.Opdr_Id <> 0 "
                "order by s.Client_Id, i.EndDate desc, i.Ident desc"},
        {"uwv", "uwvtraject i on i.Client_Id = s.Client_Id where i.Opdr_Id <> 0 "
                "order by s.Client_Id, i.BeschikkingEind desc, i.Ident desc"},
        {"uwvjob", "uwvjobtraject i on i.Client_Id = s.Client_Id where i.Opdr_Id <> 0 "
                   "order by s.Client_Id, i.BeschikkingEind desc, i.Ident desc"},
    };
    // The try block spans the whole loop: an error in one table is logged and the tables after it
    // are skipped in this run, but the exception does not reach the caller.
    try {
        for (const auto& l : kLists) {
            if (Stopping()) return;
            qWork1_->Close();
            // Both halves rely on the aliases, s for the service table and i for the source table,
            // so each entry in the list has to use them.
            qWork1_->SetSQL(QStringLiteral("select s.Ident, s.Client_Id, s.Main_Opdr_Id, i.Opdr_Id from %1 s join %2")
                                .arg(QString::fromLatin1(l.table), QString::fromLatin1(l.source)));
            qWork1_->Params().ClearValues();
            qWork1_->Open();
            // The open result is handed over through qWork1_ itself: SetMainOpdrId reads from it
            // and closes it.
            SetMainOpdrId(QString::fromLatin1(l.table));
        }
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.UpdateMainOpdrId>: ") + dailycheck::What(e));
    }
}

// Needs qWork1_ open and sorted by client, latest source row first. Rows for client 7 with
// commissioners 12 and 9, followed by client 8 with 4, give 12 for client 7 and 4 for client 8;
// the 9 is passed over.
void TNotesThread::SetMainOpdrId(const QString& Table) {
    struct Change {
        int ident, opdr;
    };
    // Collected first and written after the query is closed, as in CheckVervanging.
    QVector<Change> changes;
    // Starts at a value meant to match no client, so the first row is not passed over.
    int lastClient = -1;
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
        const int client = qWork1_->FieldByName(QStringLiteral("Client_Id")).AsInteger();
        if (client == lastClient) continue;  // the latest source row of the client came first
        lastClient = client;
        const int opdr = qWork1_->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
        // Only a differing value is queued, so a row that is already right costs no update.
        if (qWork1_->FieldByName(QStringLiteral("Main_Opdr_Id")).AsInteger() != opdr)
            changes.append({qWork1_->FieldByName(QStringLiteral("Ident")).AsInteger(), opdr});
    }
    qWork1_->Close();
    for (const Change& c : changes) {
        if (Stopping()) return;
        // Table comes from the fixed list in UpdateMainOpdrId, which is why it can go into the
        // text; the values are bound.
        WriteQuery(QStringLiteral("update %1 set Main_Opdr_Id = :Opdr where Ident = :Ident").arg(Table),
                   {{QStringLiteral("Opdr"), c.opdr}, {QStringLiteral("Ident"), c.ident}});
    }
}

// --- alerts --------------------------------------------------------------------------------------

void TNotesThread::CleanAlerts() {
    // The checks re-date every alert they still confirm to today.
    WriteQuery(QStringLiteral("delete from alerts where Datum < :Today"), {{QStringLiteral("Today"), today_}});
}
