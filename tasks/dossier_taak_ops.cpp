// TFEditDossierTaak: the operations behind the task manager and the profile window: the activation
// rule, copies into a trajectory or profile, profile insertion, moves, deletes. Rows that arrive
// are renumbered in the same transaction that wrote them, so no negative number stays behind.
#include "tasks/edit_dossier_taak.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

// Changes stored task rows of trajectories and profiles straight in the database, grouping writes
// that belong together in one transaction. Copies and moves give a row a negative Nr, KoppelTaak
// and Taak_Nr; the renumbering at the end of the same transaction recognises arrivals by that sign
// and makes them positive, so the single-row copies are only half of a step. The waiting rule
// locks and reads a trajectory's tasks, then writes the state of one task and of those that wait
// for it. The variants that take a Dataset post a pending edit, work by key, and then refresh and
// return to the row.
const QString kKeys = QStringLiteral("Product = :P and Traject_Id = :T and Client_Id = :C");

// The names P, T and C must match the placeholders in kKeys. Statements that need one more value
// append it to this list.
db::Params Keys(int product, int traject, int client) {
    return {{QStringLiteral("P"), product}, {QStringLiteral("T"), traject}, {QStringLiteral("C"), client}};
}

// The task fields a copy takes over (CopyFields); the numbers are negated by the callers' SQL.
const QString kCopyFields = QStringLiteral(
    "Urgent, AltijdActief, Omschrijving, Beschrijving, Datum, MeldDelta, Cat, RelDatum, DatumDelta, Eenheid, Toegekend,"
    " Medw_Id, VerantwNr, Team_Id, RepeatToEnd, RepeatDelta, RepeatEh, Melding");

// Runs the writes in one transaction; any failed statement (logged by the data module) rolls
// everything back. True when all went through.
bool InTransaction(const std::function<bool()>& writes) {
    if (!FData) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // The count taken before the writes catches failures whose result the caller ignores, as
        // ApplyKoppeling does: the count has then moved and everything is undone, even when
        // writes() returned true.
        const int fails = FData->FailCount();
        const bool ok = writes();
        if (!ok || FData->FailCount() != fails) {
            transaction.Rollback();
            return false;
        }
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        // An exception ends here as a log entry and false, so callers only have to test the
        // result.
        FData->SysLog(1, QStringLiteral("<TFEditDossierTaak>: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Returns the first column of the first row. A missing FData, a failed statement and an empty
// result all give 0, so a caller cannot tell them apart by the value.
int ReadInt(const QString& sql, const db::Params& params) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, sql, params) || q.IsEmpty()) return 0;
    return q.Fields(0).AsInteger();
}

// An invalid date becomes db::NoDate(), which gives Other a single marker for an unset date.
QDate DossierTaakOpsDateOf(const db::Field& f) {
    const QDate d = f.AsDate();
    return d.isValid() ? d : db::NoDate();
}

}  // namespace

QVector<TFEditDossierTaak::Other> TFEditDossierTaak::OpenOthers(bool All, bool Profiel, const db::Dataset& Q) {
    // Cleared before the checks, so a call that stops early leaves an empty list and not the tasks
    // of an earlier row.
    Others.clear();
    if (!FData || !Q.Active() || Q.IsEmpty()) return Others;
    const int self = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    db::Query q(&FData->DBConnection);
    bool ok;
    if (Profiel) {
        // Profile tasks have no progress of their own here: the constants 0 and 1 and the doubled
        // Datum supply the columns that the shared loop below reads by name.
        ok = FData->SetSQL(q,
                           QStringLiteral("select Ident, 0 as Gereed, 1 as Active, Nr, KoppelTaak, Taak_Nr, Datum, Datum as GereedDatum"
                                          " from taken_profielreg where Profiel_Id = :P order by Nr"),
                           {{QStringLiteral("P"), Q.FieldByName(QStringLiteral("Profiel_Id")).AsInteger()}});
    } else {
        ok = FData->SetSQL(q,
                           QStringLiteral("select Ident, Gereed, Active, Nr, KoppelTaak, Taak_Nr, Datum, GereedDatum from dossier_taken"
                                          " where ") +
                               kKeys + QStringLiteral(" order by Nr"),
                           Keys(Q.FieldByName(QStringLiteral("Product")).AsInteger(),
                                Q.FieldByName(QStringLiteral("Traject_Id")).AsInteger(),
                                Q.FieldByName(QStringLiteral("Client_Id")).AsInteger()));
    }
    if (!ok) return Others;
    for (q.First(); !q.Eof(); q.Next()) {
        Other o;
        o.Ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
        if (!All && o.Ident == self) continue;
        o.Nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
        o.Gereed = q.FieldByName(QStringLiteral("Gereed")).AsInteger();
        o.Active = q.FieldByName(QStringLiteral("Active")).AsInteger();
        o.KoppelTaak = q.FieldByName(QStringLiteral("KoppelTaak")).AsInteger();
        o.Taak_Nr = q.FieldByName(QStringLiteral("Taak_Nr")).AsInteger();
        o.Datum = DossierTaakOpsDateOf(q.FieldByName(QStringLiteral("Datum")));
        o.GereedDatum = DossierTaakOpsDateOf(q.FieldByName(QStringLiteral("GereedDatum")));
        Others.push_back(o);
    }
    return Others;
}

// Rows that still carry a negated number do not count, so a copy that is waiting for its
// renumbering cannot influence the result.
int TFEditDossierTaak::MaxNr(int Product, int TrajectId, int ClientId) {
    return ReadInt(QStringLiteral("select coalesce(max(Nr), 0) from dossier_taken where Nr > 0 and ") + kKeys,
                   Keys(Product, TrajectId, ClientId));
}

int TFEditDossierTaak::MaxProfielNr(int ProfielId) {
    return ReadInt(QStringLiteral("select coalesce(max(Nr), 0) from taken_profielreg where Nr > 0 and Profiel_Id = :P"),
                   {{QStringLiteral("P"), ProfielId}});
}

// Works in two stages. The first query only finds the trajectory of the task; the second locks and
// reads all its tasks, and every decision rests on that second reading. From it the task's own
// Active, Gereed, AltijdActief and KoppelTaak are settled first, because the tasks waiting for it
// are then set from the resulting Gereed and not from the stored one.
void TFEditDossierTaak::ApplyKoppeling(int Ident) {
    if (!FData) return;
    db::Params keys;
    {
        db::Query q(&FData->DBConnection);
        if (!FData->SetSQL(q, QStringLiteral("select Product, Traject_Id, Client_Id from dossier_taken where Ident = :I"),
                           {{QStringLiteral("I"), Ident}}) ||
            q.IsEmpty())
            return;
        keys = Keys(q.FieldByName(QStringLiteral("Product")).AsInteger(), q.FieldByName(QStringLiteral("Traject_Id")).AsInteger(),
                    q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
    }
    // The trajectory's tasks locked in one statement, so that two workstations lock them in the
    // same order, and read as they are now: what the rule decides from is what it writes over,
    // and a task completed meanwhile on another workstation is never set back.
    InTransaction([&] {
        db::Query o(&FData->DBConnection);
        // When SetSQL returns false, a query that is nevertheless open ends the transaction
        // normally with nothing written; one that is not open rolls it back.
        if (!FData->SetSQL(o, QStringLiteral("select * from dossier_taken where ") + kKeys + QStringLiteral(" order by Ident for update"),
                           keys))
            return o.Active();
        // Moved to another trajectory meanwhile: that move sets its waits.
        if (!o.Locate(QStringLiteral("Ident"), Ident)) return true;
        auto i = [&](const char* f) { return o.FieldByName(QString::fromLatin1(f)).AsInteger(); };
        int altijd = i("AltijdActief"), koppel = i("KoppelTaak"), active = i("Active"), gereed = i("Gereed");
        int rel = i("RelDatum");
        const int nr = i("Nr"), taakNr = i("Taak_Nr");
        // byNr holds the other tasks by number. Rows come in Ident order, so when two share a
        // number the one with the lowest Ident counts.
        QHash<int, Other> byNr;
        QVector<Other> waiting;
        for (o.First(); !o.Eof(); o.Next()) {
            Other x;
            x.Ident = o.FieldByName(QStringLiteral("Ident")).AsInteger();
            // Leaving the task itself out has a purpose: one that waits for its own number
            // normally finds nothing in byNr and becomes always active in the last branch of step
            // 1.
            if (x.Ident == Ident) continue;
            x.Nr = o.FieldByName(QStringLiteral("Nr")).AsInteger();
            x.Gereed = o.FieldByName(QStringLiteral("Gereed")).AsInteger();
            x.Active = o.FieldByName(QStringLiteral("Active")).AsInteger();
            x.KoppelTaak = o.FieldByName(QStringLiteral("KoppelTaak")).AsInteger();
            if (!byNr.contains(x.Nr)) byNr.insert(x.Nr, x);
            if (x.KoppelTaak == nr) waiting.push_back(x);
        }
        // A wait that leads back to this task (written by a profile copy or by hand, past the
        // editor's refusal) would keep every task on the circle waiting for ever: this one waits for
        // nothing any more, and the circle is open again.
        bool circle = false;
        if (altijd != 1) {
            QSet<int> seen;
            // Follows the chain of waits from task to task. If 3 waits for 5, 5 for 8 and 8 for 3,
            // then for task 3 the walk visits 5 and 8 and finds the circle at 8. The seen set ends
            // the walk when it enters a circle that does not include this task, which would
            // otherwise loop for ever.
            for (int k = koppel; byNr.contains(k) && !seen.contains(k); k = byNr.value(k).KoppelTaak) {
                seen.insert(k);
                if (byNr.value(k).KoppelTaak == nr) {
                    circle = true;
                    break;
                }
            }
        }
        // 1. Its own activation.
        if (altijd == 1) {
            active = 1;
        } else if (circle) {
            active = 1;
            altijd = 1;
            koppel = 0;
            FData->SysLog(1, QStringLiteral("<TFEditDossierTaak.ApplyKoppeling>: taak %1 (nr %2) wachtte in een kring op "
                                            "zichzelf; de koppeling is opgeheven.")
                                 .arg(Ident)
                                 .arg(nr));
        } else if (byNr.contains(koppel)) {
            if (byNr.value(koppel).Gereed != 0) {
                active = 1;
            } else {
                // An unfinished predecessor also takes back this task's own completion, and
                // through gereed that reaches the waiting tasks in step 3.
                active = 0;
                gereed = 0;
            }
        } else {
            // KoppelTaak is 0 or names a number that no longer exists. Nothing could ever release
            // such a wait, so the task becomes always active and the reference is cleared.
            active = 1;
            altijd = 1;
            koppel = 0;
        }
        // 2. A date relative to a task that is gone becomes absolute.
        if ((rel == 2 || rel == 4) && !byNr.contains(taakNr)) rel = 3;
        // Datum is not part of this update: a rule that has just become 3 keeps the stored date. A
        // date relative to the task's own number normally ends up there too, since byNr leaves the
        // task out.
        FData->WriteQuery(QStringLiteral("update dossier_taken set Active = :A, Gereed = :G, AltijdActief = :AA, KoppelTaak = :K,"
                                         " RelDatum = :R where Ident = :I"),
                          {{QStringLiteral("A"), active},
                           {QStringLiteral("G"), gereed},
                           {QStringLiteral("AA"), altijd},
                           {QStringLiteral("K"), koppel},
                           {QStringLiteral("R"), rel},
                           {QStringLiteral("I"), Ident}});
        // 3. The tasks that wait for it.
        for (const Other& w : waiting) {
            // Only rows whose state differs are written. With task 7 waiting for task 4,
            // completing 4 sets 7 active; reopening 4 makes 7 inactive, no longer done and without
            // dates. Only direct waiters are handled here.
            if (gereed != 0 && w.Active == 0)
                FData->WriteQuery(QStringLiteral("update dossier_taken set Active = 1 where Ident = :I"), {{QStringLiteral("I"), w.Ident}});
            else if (gereed == 0 && w.Active != 0)
                FData->WriteQuery(
                    QStringLiteral("update dossier_taken set Active = 0, Gereed = 0, Datum = :D, GereedDatum = :D where Ident = :I"),
                    {{QStringLiteral("D"), db::NoDate()}, {QStringLiteral("I"), w.Ident}});
        }
        return true;
    });
}

void TFEditDossierTaak::UpdateKoppelTaak(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return;
    if (Q.InEditMode()) Q.Post();
    // Remembered before the refresh, because the reload can leave the cursor on another row.
    const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    ApplyKoppeling(ident);
    Q.Refresh();
    Q.Locate(QStringLiteral("Ident"), ident);
}

void TFEditDossierTaak::UpdateKoppels(int Product, int TrajectId, int ClientId) {
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident from dossier_taken where AltijdActief = 0 and ") + kKeys,
                       Keys(Product, TrajectId, ClientId)))
        return;
    // The keys are collected before the first write, since ApplyKoppeling changes AltijdActief,
    // the column this query selects on. Each call runs its own transaction, so a failure in one
    // task leaves the results of the others in place.
    QList<int> idents;
    for (q.First(); !q.Eof(); q.Next()) idents << q.Fields(0).AsInteger();
    for (int id : idents) ApplyKoppeling(id);
}

void TFEditDossierTaak::UpdateKoppels(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return;
    if (Q.InEditMode()) Q.Post();
    const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    UpdateKoppels(Q.FieldByName(QStringLiteral("Product")).AsInteger(), Q.FieldByName(QStringLiteral("Traject_Id")).AsInteger(),
                  Q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
    Q.Refresh();
    Q.Locate(QStringLiteral("Ident"), ident);
}

// One insert from a select: the column list and the select list must keep the same order. Gereed
// and the repeat group are not copied, and GereedDatum starts as the source's Datum. The caller
// must renumber afterwards.
bool TFEditDossierTaak::CopyTaak(int Ident) {
    if (!FData) return false;
    return FData->WriteQuery(QStringLiteral("insert into dossier_taken (Traject_Id, Product, Client_Id, Nr, KoppelTaak, Taak_Nr, ") +
                                 kCopyFields + QStringLiteral(", GereedDatum) select Traject_Id, Product, Client_Id, -Nr, -KoppelTaak, -Taak_Nr, ") +
                                 kCopyFields + QStringLiteral(", Datum from dossier_taken where Ident = :I"),
                             {{QStringLiteral("I"), Ident}});
}

// The shared field list fits both tables, so FromProfiel only changes the table read from. A ToId
// of 0 is refused before anything is written.
bool TFEditDossierTaak::CopyTaakToProfiel(int Ident, bool FromProfiel, int ToId) {
    if (!FData || ToId == 0) return false;
    return FData->WriteQuery(QStringLiteral("insert into taken_profielreg (Profiel_Id, Nr, KoppelTaak, Taak_Nr, ") + kCopyFields +
                                 QStringLiteral(") select :P, -Nr, -KoppelTaak, -Taak_Nr, ") + kCopyFields +
                                 (FromProfiel ? QStringLiteral(" from taken_profielreg") : QStringLiteral(" from dossier_taken")) +
                                 QStringLiteral(" where Ident = :I"),
                             {{QStringLiteral("P"), ToId}, {QStringLiteral("I"), Ident}});
}

// CopyTaak leaves each copy in the trajectory of its source, while the renumbering covers only the
// trajectory given here. The keys must therefore be those of the tasks in Idents.
bool TFEditDossierTaak::CopyTaken(const QList<int>& Idents, int Product, int TrajectId, int ClientId) {
    if (Idents.isEmpty()) return false;
    return InTransaction([&] {
        for (int id : Idents)
            if (!CopyTaak(id)) return false;
        // With false the copies keep waiting for the original numbers, which still exist in this
        // trajectory.
        return RenumberTaken(Product, TrajectId, ClientId, false);
    });
}

bool TFEditDossierTaak::CopyTakenToProfiel(const QList<int>& Idents, bool FromProfiel, int ToId, bool UpdKoppelTaak) {
    if (Idents.isEmpty() || ToId == 0) return false;
    return InTransaction([&] {
        for (int id : Idents)
            if (!CopyTaakToProfiel(id, FromProfiel, ToId)) return false;
        return RenumberProfiel(ToId, UpdKoppelTaak);
    });
}

// Inserts the tasks one by one, because each new key is needed to make a repeating task its own
// head. References among the chosen tasks follow their new numbers; a reference to a task that was
// not chosen becomes 0. Profile tasks that have disappeared are skipped without failing the rest,
// so the result can be lower than the length of Idents.
int TFEditDossierTaak::AddProfielTaken(int ProfielId, const QList<int>& Idents, int Product, int TrajectId, int ClientId) {
    if (!FData || Idents.isEmpty()) return 0;
    int added = 0;
    const bool ok = InTransaction([&] {
        added = 0;
        for (int id : Idents) {
            // Only tasks that still belong to the profile.
            if (ReadInt(QStringLiteral("select count(*) from taken_profielreg where Ident = :I and Profiel_Id = :P"),
                        {{QStringLiteral("I"), id}, {QStringLiteral("P"), ProfielId}}) == 0)
                continue;
            if (!FData->WriteQuery(
                    QStringLiteral("insert into dossier_taken (Traject_Id, Product, Client_Id, Nr, KoppelTaak, Taak_Nr, ") + kCopyFields +
                        QStringLiteral(", GereedDatum) select :T, :P, :C, -Nr, -KoppelTaak, -Taak_Nr, ") + kCopyFields +
                        QStringLiteral(", Datum from taken_profielreg where Ident = :I"),
                    Keys(Product, TrajectId, ClientId) + db::Params{{QStringLiteral("I"), id}}))
                return false;
            // Must be read directly after the insert, before another write can change the last
            // key.
            const int newId = FData->GetLastIdent();
            if (newId == 0) return false;
            // A repeating profile task becomes a head in the trajectory.
            if (!FData->WriteQuery(QStringLiteral("update dossier_taken set Repeat_Id = Ident, Repeat_Nr = Nr where Ident = :I and"
                                                  " RepeatToEnd <> 0"),
                                   {{QStringLiteral("I"), newId}}))
                return false;
            ++added;
        }
        // At this point Repeat_Nr still holds the negated number copied from Nr, so the marks can
        // only be set after the renumbering. The update covers every head of the trajectory, not
        // just the new ones.
        return RenumberTaken(Product, TrajectId, ClientId, true) &&
               // The head's mark shows its final number.
               FData->WriteQuery(QStringLiteral("update dossier_taken set Repeat_Nr = Nr where Repeat_Id = Ident and ") + kKeys,
                                 Keys(Product, TrajectId, ClientId));
    });
    // After a rollback the counter may still be above 0, although nothing was kept.
    return ok ? added : 0;
}

// The rows keep their Ident and only change trajectory and sign. The condition Nr > 0 matters for
// an id listed twice: without it the second update would turn the number positive again and the
// renumbering would pass the row by.
bool TFEditDossierTaak::MoveTaken(const QList<int>& Idents, int Product, int ClientId, int Target) {
    if (!FData || Idents.isEmpty()) return false;
    return InTransaction([&] {
        for (int id : Idents)
            if (!FData->WriteQuery(QStringLiteral("update dossier_taken set Traject_Id = :T, Nr = -Nr, KoppelTaak = -KoppelTaak,"
                                                  " Taak_Nr = -Taak_Nr where Ident = :I and Product = :P and Client_Id = :C and Nr > 0"),
                                   Keys(Product, Target, ClientId) + db::Params{{QStringLiteral("I"), id}}))
                return false;
        return RenumberTaken(Product, Target, ClientId, false);
    });
}

// The new profile holds no positive numbers yet, so the renumbering gives each copy its own number
// back: -1, -2 and -3 become 1, 2 and 3. Since all tasks come along, their references resolve to
// the same numbers as in the source.
int TFEditDossierTaak::CopyProfiel(int ProfielId) {
    if (!FData) return 0;
    int newId = 0;
    const bool ok = InTransaction([&] {
        if (!FData->WriteQuery(QStringLiteral("insert into taken_profiel (Nr, Oms) select Nr, concat(Oms, ' (kopie)') from"
                                              " taken_profiel where Ident = :I"),
                               {{QStringLiteral("I"), ProfielId}}))
            return false;
        // The key of the new profile is needed before its tasks can be inserted, and that insert
        // replaces the last key.
        newId = FData->GetLastIdent();
        if (newId == 0) return false;
        return FData->WriteQuery(QStringLiteral("insert into taken_profielreg (Profiel_Id, Nr, KoppelTaak, Taak_Nr, ") + kCopyFields +
                                     QStringLiteral(") select :N, -Nr, -KoppelTaak, -Taak_Nr, ") + kCopyFields +
                                     QStringLiteral(" from taken_profielreg where Profiel_Id = :P order by Ident"),
                                 {{QStringLiteral("N"), newId}, {QStringLiteral("P"), ProfielId}}) &&
               RenumberProfiel(newId, true);
    });
    return ok ? newId : 0;
}

bool TFEditDossierTaak::DeleteTaak(int Ident) {
    if (!FData) return false;
    db::Query q(&FData->DBConnection);
    // Deleted on another workstation meanwhile: nothing is left to delete.
    if (!FData->SetSQL(q, QStringLiteral("select Nr, Repeat_Id from dossier_taken where Ident = :I"), {{QStringLiteral("I"), Ident}}))
        return q.Active();
    const int nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
    // A head is recognised by a Repeat_Id equal to its own Ident; its copies carry that same
    // Repeat_Id.
    const bool head = q.FieldByName(QStringLiteral("Repeat_Id")).AsInteger() == Ident;
    q.Close();
    const db::Params id{{QStringLiteral("I"), Ident}};
    if (!head) return FData->WriteQuery(QStringLiteral("delete from dossier_taken where Ident = :I"), id);
    // Asked before the transaction starts, so no lock is held while the user thinks. Without
    // FMess, or with another answer than 6, the copies stay.
    const bool withCopies =
        FMess && FMess->Message(QStringLiteral("Taak %1 is een Hoofd-herhaal-taak(H). De bijbehorende herhaal-taken(h) ook verwijderen?")
                                    .arg(nr),
                                3, 1) == 6;
    return InTransaction([&] {
        if (withCopies) return FData->WriteQuery(QStringLiteral("delete from dossier_taken where Repeat_Id = :I or Ident = :I"), id);
        // The remaining copies lose their group and repetition before the head goes. If this
        // update fails, the delete is not attempted and the transaction is rolled back.
        return FData->WriteQuery(QStringLiteral("update dossier_taken set RepeatToEnd = 0, Repeat_Id = 0, Repeat_Nr = null,"
                                                " RepeatDelta = 0, RepeatEh = 0 where Repeat_Id = :I and Ident <> :I"),
                                 id) &&
               FData->WriteQuery(QStringLiteral("delete from dossier_taken where Ident = :I"), id);
    });
}

// Ident is the key of one task row in taken_profielreg; the profile itself in taken_profiel stays.
bool TFEditDossierTaak::DeleteProfiel(int Ident) {
    if (!FData) return false;
    return FData->WriteQuery(QStringLiteral("delete from taken_profielreg where Ident = :I"), {{QStringLiteral("I"), Ident}});
}
