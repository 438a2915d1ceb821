// TNotesThread: overdue dossier tasks, noted to the employee or the team the task is assigned to,
// with a client alert.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "core/ui/notes.h"
#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <exception>

namespace {

// The task category of each service; job coaching and projects have none, so their tasks are
// not noted.
int DtCategory(int Product) {
    // The 0 of the default branch is a signal, not a category: CheckDossierTaken skips the row on
    // it. Product 6 gives 149, while product 2 gives 0 and so neither a note nor an alert.
    switch (Product) {
        case 0: return 148;
        case 6: return 149;
        case 1: return 150;
        case 7: return 151;
        case 3: return 152;
        case 5: return 153;
        default: return 0;
    }
}

}  // namespace

// Uses a short-lived generator that works on this thread's own queries. The caller's qWork1_ is
// not among them, so its cursor can stay open during the call. The date passed on is today_ at
// midnight, so notes made from the same today_ carry the same time.
int TNotesThread::UpdateTeamMelding(int Groep, int Type, int Cat, int ClientId, int Source, int TeamId, const QString& Text) {
    TFNotesGen gen;
    return gen.UpdTeamMelding(*qNote_, *qRolMeldMedw_, *qUpdate_, Groep, Type, Cat, ClientId, Source, TeamId,
                              QDateTime(today_, QTime(0, 0)), Text);
}

void TNotesThread::CheckDossierTaken() {
    try {
        // The date test is strict: a task dated today is picked up from tomorrow. The date
        // 2000-01-01 counts as not filled in. The left join keeps tasks whose client row is
        // missing.
        if (SetSQL(*qWork1_,
                   QStringLiteral("select t.Ident, t.Client_Id, t.Product, t.Traject_Id, t.Omschrijving, t.Datum, t.Toegekend, "
                                  "t.Medw_Id, t.Team_Id, c.Ident as clIdent, c.GebDatum, c.RoepNaam, c.AchterNaamTV, c.Achternaam "
                                  "from dossier_taken t left join clienten c on c.Ident = t.Client_Id "
                                  "where t.Active = 1 and t.Gereed = 0 and t.Melding <> 0 and t.Datum < :Today "
                                  "and t.Datum <> '2000-01-01' order by t.Datum, t.Ident"),
                   {{QStringLiteral("Today"), today_}})) {
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                if (Stopping()) return;
                const db::Query& Q = *qWork1_;
                const int product = Q.FieldByName(QStringLiteral("Product")).AsInteger();
                const int cat = DtCategory(product);
                if (cat == 0) continue;
                const int task = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
                const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
                const QString text =
                    QStringLiteral("In het ") + TFBGProcs::ProductToStr(product) + QStringLiteral("-traject (Ref.Nr.: ") +
                    QString::number(Q.FieldByName(QStringLiteral("Traject_Id")).AsInteger()) + QStringLiteral(")") +
                    QStringLiteral(" van client ") + TFBGProcs::MakeClientName(Q) + QStringLiteral(" is Taak '") +
                    Q.FieldByName(QStringLiteral("Omschrijving")).AsString() + QStringLiteral("' nog niet gereed gemeld (") +
                    Q.FieldByName(QStringLiteral("Datum")).AsDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(")");
                const int medw = Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger();
                // The team gets the note only when the task is assigned and names no employee.
                // Toegekend 1 with Medw_Id 0 goes to Team_Id; Toegekend 1 with Medw_Id 12 goes to
                // employee 12.
                if (Q.FieldByName(QStringLiteral("Toegekend")).AsInteger() == 1 && medw < 1)
                    UpdateTeamMelding(TFBGProcs::ProdToNG(product), 0, cat, client, task,
                                      Q.FieldByName(QStringLiteral("Team_Id")).AsInteger(),
                                      QStringLiteral("Dossiertaak(Team): ") + text);
                else
                    UpdateMedwMelding(TFBGProcs::ProdToNG(product), 0, cat, client, task, medw,
                                      QStringLiteral("Dossiertaak: ") + text);
                // Runs after either branch, so a team task raises an alert too. It takes the raw
                // product number, not the ProdToNG group, and the task comes before the client
                // here.
                UpdateAlert(product, task, client, cat, QStringLiteral("Dossiertaak: ") + text);
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        // A standard exception ends this check only: the remaining tasks are dropped and the
        // caller carries on.
        Log(1, QStringLiteral("<TNotesThread.CheckDossierTaken>: ") + dailycheck::What(e));
    }
}
