// TNotesThread: revision reminders of library documents.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <exception>

// Raises a note for each library document whose revision date is near or past, as one step of the
// daily run. One query on qWork1_ picks the documents, and each row goes through UpdateMelding to
// the library's own group and category. The joins are left joins, but the test on b.Revisie drops
// documents without a library, so bibIdent always has a value. With today at 1 March, documents
// dated up to and including 29 March are picked.
void TNotesThread::CheckBib() {
    try {
        // Four weeks ahead, and every day again once the revision is overdue.
        if (SetSQL(*qWork1_,
                   QStringLiteral("select b.Ident as bibIdent, s.Bib_Id, b.BibNaam, s.SectieNaam, c.Cat, d.Ident, d.Medw_Id, "
                                  "d.DocName, d.RevDatum from documenten d "
                                  "left join bib_cat c on c.Ident = d.Cat left join bib_sectie s on s.Ident = c.Sectie_Id "
                                  "left join bib b on b.Ident = s.Bib_Id "
                                  "where d.Source = 4 and d.Deleted = 0 and b.Revisie = 1 and d.RevDatum > '2000-01-01' "
                                  "and d.RevDatum <= :Today + interval 28 day "
                                  "order by b.BibNaam, s.SectieNaam, c.Cat, d.DocName"),
                   {{QStringLiteral("Today"), today_}})) {
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                // Besides testing for a stop, this renews the day's claim when due, so a long list
                // keeps it. After an early return qWork1_ stays open until its next SetSQL or the
                // end of run().
                if (Stopping()) return;
                const db::Query& Q = *qWork1_;
                const int bib = Q.FieldByName(QStringLiteral("bibIdent")).AsInteger();
                UpdateMelding(TFBGProcs::BibToNG(bib), 0, TFBGProcs::BibToNC(bib), 0, Q.FieldByName(QStringLiteral("Ident")).AsInteger(),
                              QStringLiteral("Revisiedatum ") + Q.FieldByName(QStringLiteral("BibNaam")).AsString() +
                                  QStringLiteral(" document: ") + Q.FieldByName(QStringLiteral("DocName")).AsString().left(100) +
                                  QStringLiteral(" in '") + Q.FieldByName(QStringLiteral("SectieNaam")).AsString() +
                                  QStringLiteral(" / ") + Q.FieldByName(QStringLiteral("Cat")).AsString() +
                                  QStringLiteral("' moet nagekeken worden (revisiedatum is ") +
                                  Q.FieldByName(QStringLiteral("RevDatum")).AsDate().toString(QStringLiteral("dd-MM-yyyy")) +
                                  QStringLiteral(")."));
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        // Caught here, an error costs only the remaining documents; in run() it would end the
        // whole run as Failed, with the day unstamped.
        Log(1, QStringLiteral("<TNotesThread.CheckBib>: ") + QString::fromUtf8(e.what()));
    }
}
