// TNotesThread: the note writers of the checks, the client alerts kept on the run's own day, the
// history lines and the look-ups every check shares.
#include "notifications/daily/notes_thread.h"

#include "core/ui/notes.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace {

// Tables that come with later parts of the employee records; the checks that read them run only
// where they are.
const char* const kOptionalTables[] = {"medw_reg", "registraties", "medw_dipl", "diplomas", "medw_gesprek"};

}  // namespace

// The three look-ups are emptied first, so a second call reflects the database as it is now
// instead of adding to the previous run's content.
void TNotesThread::OpenCheckQueries() {
    tables_.clear();
    alarm_.clear();
    youthReg_.clear();
    for (const char* t : kOptionalTables) {
        const QString name = QString::fromLatin1(t);
        // Limiting the count to database() keeps a table of the same name in another schema on the
        // server from counting.
        const db::Result r = conn_->Execute(
            QStringLiteral("select count(*) from information_schema.tables where table_schema = database() "
                           "and table_name = :Name"),
            {{QStringLiteral("Name"), name}});
        if (!r.rows.isEmpty() && r.rows.first().value(0).toInt() > 0) tables_.insert(name);
    }
    if (SetSQL(*qWork2_, QStringLiteral("select NoteCat, Alarm from meldingen"))) {
        for (qWork2_->First(); !qWork2_->Eof(); qWork2_->Next()) {
            const int cat = qWork2_->FieldByName(QStringLiteral("NoteCat")).AsInteger();
            // Several rows may share a NoteCat, and one with Alarm 1 is enough: rows (30, 0), (30,
            // 1), (30, 0) leave alarm_[30] true.
            alarm_[cat] = alarm_.value(cat) || qWork2_->FieldByName(QStringLiteral("Alarm")).AsInteger() == 1;
        }
    }
    qWork2_->Close();
    // A registration that ends today still counts today.
    if (HasTable(QStringLiteral("medw_reg")) && HasTable(QStringLiteral("registraties")) &&
        SetSQL(*qWork2_,
               QStringLiteral("select r.Medw_Id, g.Oms from medw_reg r join registraties g on g.Ident = r.Source_Id "
                              "where g.Kind = 1 and r.EndDate >= :Today order by g.Oms"),
               {{QStringLiteral("Today"), today_}})) {
        for (qWork2_->First(); !qWork2_->Eof(); qWork2_->Next())
            youthReg_.insert(qWork2_->FieldByName(QStringLiteral("Medw_Id")).AsInteger());
    }
    qWork2_->Close();
}

// The note is dated today_ at midnight rather than the clock, so a run that passes midnight keeps
// writing for one day. The queries handed over do not include qWork1_, which the client checks are
// still stepping through when they call this.
int TNotesThread::UpdateMelding(int Groep, int Type, int Cat, int ClientId, int Source, const QString& Text) {
    TFNotesGen gen;
    return gen.UpdMelding(*qNote_, *qRolMeldMedw_, *qMedwRegio_, *qVerantw_, *qRolTeam_, *qUpdate_, Groep, Type, Cat,
                          ClientId, Source, QDateTime(today_, QTime(0, 0)), Text);
}

int TNotesThread::UpdateMedwMelding(int Groep, int Type, int Cat, int ClientId, int Source, int MedwId,
                                    const QString& Text) {
    TFNotesGen gen;
    return gen.UpdMedwMelding(*qNote_, *qRolMeldMedw_, *qUpdate_, Groep, Type, Cat, ClientId, Source, MedwId,
                              QDateTime(today_, QTime(0, 0)), Text);
}

// Keeps the alert of one Product, Traject, Source and Cat in step with a check. An empty Text
// means the condition no longer holds and deletes an alert from an earlier day, so callers must
// also call this when they have nothing to report. Categories without an alarm in meldingen are
// left untouched.
void TNotesThread::UpdateAlert(int Product, int TrajectId, int Source, int Cat, const QString& Text) {
    if (!alarm_.value(Cat)) return;
    const db::Params key{{QStringLiteral("Product"), Product},
                         {QStringLiteral("Traject"), TrajectId},
                         {QStringLiteral("Source"), Source},
                         {QStringLiteral("Cat"), Cat}};
    qWork2_->Close();
    qWork2_->SetSQL(QStringLiteral("select Ident, cast(Datum as date) as Dag from alerts where Product = :Product "
                                   "and Traject_Id = :Traject and Source_Id = :Source and Cat = :Cat order by Ident"));
    qWork2_->Params().ClearValues();
    qWork2_->Params().SetValues(key);
    qWork2_->Open();
    const bool found = !qWork2_->IsEmpty();
    const int ident = found ? qWork2_->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    const QDate dag = found ? qWork2_->FieldByName(QStringLiteral("Dag")).AsDate() : QDate();
    // The row's values are copied out above, so the shared query is closed before any of the
    // writes below.
    qWork2_->Close();
    const QString text = notetext::FitText(Text, notetext::kTextBytes, notetext::kTextBytes);
    if (found) {
        // Changed at most once a day: what a check confirmed earlier today stays.
        if (dag == today_) return;
        if (Text.isEmpty()) {
            WriteQuery(QStringLiteral("delete from alerts where Ident = :Ident"), {{QStringLiteral("Ident"), ident}});
            return;
        }
        // Created is not in the update: an alert first raised on Monday and confirmed on Tuesday
        // keeps Monday there, while Datum moves to Tuesday.
        WriteQuery(QStringLiteral("update alerts set Datum = :Today, AlertMess = :Mess where Ident = :Ident"),
                   {{QStringLiteral("Today"), today_}, {QStringLiteral("Mess"), text}, {QStringLiteral("Ident"), ident}});
        return;
    }
    if (Text.isEmpty()) return;
    db::Params p = key;
    p.append({QStringLiteral("Today"), today_});
    p.append({QStringLiteral("Mess"), text});
    WriteQuery(QStringLiteral("insert into alerts (Product, Traject_Id, Source_Id, Cat, Created, Datum, Alert, AlertMess) "
                              "values (:Product, :Traject, :Source, :Cat, :Today, :Today, 1, :Mess)"),
               p);
}

// Opens no transaction itself; a caller whose history line must stand or fall with another change
// has to open one, as CheckInaanvraag does.
void TNotesThread::HistItem(int ClientId, const QDate& Datum, const QString& Oms, int Cat) {
    WriteQuery(QStringLiteral("insert into clienthistory (Client_Id, Medw_Id, Datum, Omschrijving, Opmerking, Cat) "
                              "values (:Client, 0, :Datum, :Oms, '', :Cat)"),
               {{QStringLiteral("Client"), ClientId},
                {QStringLiteral("Datum"), Datum},
                {QStringLiteral("Oms"), notetext::FitText(Oms, notetext::kTextBytes, notetext::kTextBytes)},
                {QStringLiteral("Cat"), Cat}});
}

// Looks only at the current row of Q, which must carry the flags, status aliases and pptEind that
// ClClientListSql selects. One running service is enough: stZin 4 with stOMD 3, both flagged,
// gives true.
bool TNotesThread::IsClientActive(const db::Query& Q) {
    const struct {
        const char* flag;
        const char* status;
    } kServices[] = {{"pZin", "stZin"}, {"pOMD", "stOMD"}, {"pPGB", "stPGB"}, {"pJob", "stJob"},
                     {"pAlg", "stAlg"}, {"pUWV", "stUWV"}, {"pUWVJob", "stUWVJob"}};
    for (const auto& s : kServices) {
        if (Q.FieldByName(QString::fromLatin1(s.flag)).AsInteger() != 1) continue;
        const db::Field& st = Q.FieldByName(QString::fromLatin1(s.status));
        if (st.IsNull()) continue;  // the flag without a service row
        const int status = st.AsInteger();
        if (status != 2 && status != 4) return true;
    }
    // Projects are weighed only when no service decided. pptEind is the latest end of the client's
    // projects, null without one, and a project ending today no longer counts.
    if (Q.FieldByName(QStringLiteral("pPPT")).AsInteger() != 1) return false;
    const db::Field& end = Q.FieldByName(QStringLiteral("pptEind"));
    return !end.IsNull() && end.AsDate() > today_;
}
