// TNotesThread: the monthly random sample of care and UWV dossiers for review.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <exception>
#include <random>
#include <vector>

namespace {

// Picks random client dossiers once a month and writes a note for each one picked.
// CheckZorgDossiers reads a due date from syspar, builds the SQL for the care dossiers and hands
// it to DrawSample, then does the same for UWV under a due date of its own. DrawSample loads the
// rows, draws row numbers from the thread's generator and moves the due date to the first of the
// next month, which keeps the following daily runs from drawing again.
struct SpRow {
    QString label;
    int product = 0;
    int cat = 0;
    int client = 0;
    QString name;
};

}  // namespace

// The same seed over the same rows repeats the draws, as DrawSample takes its row numbers from
// this generator.
void TNotesThread::SeedSample(quint32 Seed) { sample_.seed(Seed); }

// A null column or an empty syspar gives an invalid date, which the caller takes as due. A failed
// query throws instead, so an error does not pass for a due sample.
QDate TNotesThread::SampleDate(const QString& Field) {
    const db::Result r = conn_->Execute(QStringLiteral("select cast(%1 as date) from syspar").arg(Field));
    if (r.failed) throw db::DbError(QStringLiteral("The sample date cannot be read"));
    return r.rows.isEmpty() ? QDate() : r.rows.first().value(0).toDate();
}

// Up to Draws draws of a row number, a number drawn before skipped, until Want rows are chosen;
// each chosen row gets its note. The notes and the next sample date go together.
void TNotesThread::DrawSample(const QString& Sql, const QString& DateField, int Want, int Draws, bool MoveWhenEmpty) {
    std::vector<SpRow> rows;
    if (SetSQL(*qWork1_, Sql)) {
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            const db::Query& Q = *qWork1_;
            rows.push_back({Q.FieldByName(QStringLiteral("zpStr")).AsString(), Q.FieldByName(QStringLiteral("Product")).AsInteger(),
                            Q.FieldByName(QStringLiteral("Cat")).AsInteger(), Q.FieldByName(QStringLiteral("clIdent")).AsInteger(),
                            TFBGProcs::MakeClientName(Q)});
        }
    }
    qWork1_->Close();
    if (rows.empty() && !MoveWhenEmpty) return;
    db::Transaction tx(*conn_);
    if (!rows.empty()) {
        // The bounds are inclusive: 5 rows give 0 to 4. Without rows the upper bound would be -1,
        // hence the check above.
        std::uniform_int_distribution<int> pick(0, int(rows.size()) - 1);
        std::vector<bool> drawn(rows.size(), false);
        int chosen = 0;
        // A repeated number uses up a draw, so fewer than Want notes can come out: with one row
        // and 12 draws the first gives a note and the other 11 are skipped.
        for (int d = 0; d < Draws && chosen < Want; ++d) {
            const int i = pick(sample_);
            if (drawn[i]) continue;
            drawn[i] = true;
            ++chosen;
            const SpRow& r = rows[i];
            UpdateMelding(TFBGProcs::ProdToNG(r.product), 0, r.cat, r.client, 0,
                          QStringLiteral("Steekproef ") + r.label + QStringLiteral("-dossiers: van client ") + r.name);
        }
    }
    // A run on 10 June 2025 stores 1 July 2025, and so does one on any other day of that June.
    const QDate next(today_.year(), today_.month(), 1);
    WriteQuery(QStringLiteral("update syspar set %1 = :Next").arg(DateField), {{QStringLiteral("Next"), next.addMonths(1)}});
    tx.Commit();
}

void TNotesThread::CheckZorgDossiers() {
    try {
        const QDate zorg = SampleDate(QStringLiteral("CheckZorgDate"));
        if (!zorg.isValid() || zorg <= today_) {
            QString sql;
            const struct {
                const char* label;
                int product;
                int cat;
                const char* table;
                const char* flag;
            } kCare[] = {{"OZL", 0, 31, "zin", "pZin"}, {"OMD", 6, 31, "omd", "pOMD"}, {"Contract", 1, 93, "pgb", "pPGB"}};
            // A client with both an OZL and an OMD dossier stays in the union as two rows, and
            // either can be drawn.
            for (const auto& s : kCare) {
                if (!sql.isEmpty()) sql += QStringLiteral(" union all ");
                sql += QStringLiteral("select '%1' as zpStr, %2 as Product, %3 as Cat, c.Ident as clIdent, c.RoepNaam, "
                                      "c.AchterNaamTV, c.Achternaam, s.Client_Id, s.Status from %4 s "
                                      "join clienten c on c.Ident = s.Client_Id where c.Active = 1 and c.%5 = 1 "
                                      "and (s.Status = 3 or (s.Status = 1 and s.Herindicatie <> 0))")
                           .arg(QString::fromLatin1(s.label))
                           .arg(s.product)
                           .arg(s.cat)
                           .arg(QString::fromLatin1(s.table), QString::fromLatin1(s.flag));
            }
            DrawSample(sql + QStringLiteral(" order by Product, clIdent"), QStringLiteral("CheckZorgDate"), 6, 12, true);
        }
        // The care sample is finished by now; stopping here leaves CheckUWVDate untouched, so UWV
        // remains due.
        if (Stopping()) return;
        const QDate uwv = SampleDate(QStringLiteral("CheckUWVDate"));
        if (!uwv.isValid() || uwv <= today_) {
            // With no UWV dossier the date stays, so the sample is tried again the next day.
            DrawSample(QStringLiteral("select 'UWV' as zpStr, 3 as Product, 66 as Cat, c.Ident as clIdent, c.RoepNaam, "
                                      "c.AchterNaamTV, c.Achternaam from clienten c where c.Active = 1 and c.pUWV = 1 "
                                      "and exists (select 1 from uwvtraject t where t.Client_Id = c.Ident and t.Status = 3) "
                                      "order by c.Ident"),
                       QStringLiteral("CheckUWVDate"), 12, 12, false);
        }
    } catch (const std::exception& e) {
        // The error goes no further than the log. One raised in the care sample also skips the UWV
        // sample of this run.
        Log(1, QStringLiteral("<TNotesThread.CheckZorgDossiers>: ") + dailycheck::What(e));
    }
}
