// TFTakenDef: the trajectory record, the task date pass and repeat generation.
#include "tasks/taken_def.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tasks/edit_dossier_taak.h"
#include "hours/uwv_kind.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

// Recomputes the dates and responsible employees of a client's open tasks and fills repeating
// tasks up to the end of their trajectory. UpdateTraject handles one trajectory and UpdateAll the
// client's whole list; both load trajectory rows first, put one in Current and let RunCurrent work
// on it. RunCurrent reads the tasks into tasks_, dates them and then adds repeats, because a copy
// is placed from the date its group has by then. ClientId, Product, TrajectId and Current are
// shared state that the steps read instead of taking parameters, so they must be set before a run.
TFTakenDef* FTakenDef = nullptr;

// The instance is made on the first call and then reused by each caller. Client, product,
// trajectory and task list live in it, so one update has to finish before the next begins.
TFTakenDef& TakenDef() {
    if (!FTakenDef) FTakenDef = new TFTakenDef;
    return *FTakenDef;
}

namespace {

const QString kP = QStringLiteral("P");
const QString kT = QStringLiteral("T");
const QString kC = QStringLiteral("C");

// An invalid date becomes NoDate, the same value the date pass writes for a task without a date.
// Comparing old and new dates therefore sees no difference where there is none.
QDate DateOf(const db::Field& f) {
    const QDate d = f.AsDate();
    return d.isValid() ? d : db::NoDate();
}

// The service table whose row holds the registration date and the responsible employees.
QString TakenDefServiceTable(int product) {
    // The result is pasted into SQL as a table name, so it must stay one of these fixed words. An
    // empty result means the product has no such table, and IndicationRows then returns no rows.
    switch (product) {
        case 0: return QStringLiteral("zin");
        case 6: return QStringLiteral("omd");
        case 1: return QStringLiteral("pgb");
        default: return {};
    }
}

// The service table must have the alias s in a query that uses this list, and ReadVerantw expects
// all five columns in the result.
const QString kVerantw = QStringLiteral("s.Verantw1_Id, s.Verantw2_Id, s.Verantw3_Id, s.Verantw4_Id, s.Verantw5_Id");

void ReadVerantw(db::Query& q, TFTakenDef::Traject& t) {
    // Columns count from 1 and the array from 0: Verantw3_Id lands in Verantw[2]. CalcTaskDate
    // makes the same shift when it looks up a task's VerantwNr.
    for (int i = 0; i < 5; ++i) t.Verantw[i] = q.FieldByName(QStringLiteral("Verantw%1_Id").arg(i + 1)).AsInteger();
}

// The indication rows of products 0, 6 and 1 with their service row, by the given condition.
QVector<TFTakenDef::Traject> IndicationRows(int product, const QString& where, const db::Params& params) {
    // An empty result can mean no matching rows, an unsuitable product, no data module or a failed
    // query; the caller cannot tell these apart.
    QVector<TFTakenDef::Traject> rows;
    const QString service = TakenDefServiceTable(product);
    if (service.isEmpty() || !FData) return rows;
    // The left join keeps an indication whose client has no row in the service table. The where
    // text comes from code in this file, while the values travel as bound parameters.
    db::Query q(&FData->DBConnection);
    const QString sql = QStringLiteral("select h.Ident, h.Client_Id, h.BeginDate, h.EndDate, h.ToewijzingNummer, h.ProdCode,"
                                       " h.Ondersteuning, s.amDatum, ") +
                        kVerantw + QStringLiteral(" from indhistory h left join ") + service +
                        QStringLiteral(" s on s.Client_Id = h.Client_Id where h.ZinPGB = :P and ") + where;
    // The caller passes only the parameters of its own condition; :P belongs to the fixed part of
    // the query and is added here.
    db::Params all = params;
    all.push_back({kP, product});
    if (!FData->SetSQL(q, sql, all)) return rows;
    for (q.First(); !q.Eof(); q.Next()) {
        TFTakenDef::Traject t;
        t.Ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
        t.Client_Id = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        t.IntakeDate = DateOf(q.FieldByName(QStringLiteral("amDatum")));
        t.BeginDate = DateOf(q.FieldByName(QStringLiteral("BeginDate")));
        t.EndDate = DateOf(q.FieldByName(QStringLiteral("EndDate")));
        ReadVerantw(q, t);
        if (product == 1) {
            t.Oms = QStringLiteral("PGB");
        } else {
            // A request without an allocation has no number yet: only the filled parts are named.
            QStringList parts;
            for (const char* f : {"ToewijzingNummer", "ProdCode", "Ondersteuning"}) {
                const QString part = q.FieldByName(QString::fromLatin1(f)).AsString().trimmed();
                if (!part.isEmpty()) parts << part;
            }
            // With number 123, an empty product code and support 45A the text is "123, 45A",
            // without a stray comma for the missing part.
            t.Oms = parts.join(QStringLiteral(", "));
        }
        rows.push_back(t);
    }
    return rows;
}

// The UWV re-integration (3) or jobcoaching (5) trajectories with the client's service row.
// Without a decision the period runs from the registration plus 3 months to plus 12 months;
// with one it is the decision's.
QVector<TFTakenDef::Traject> UwvRows(int product, const QString& where, const db::Params& params) {
    QVector<TFTakenDef::Traject> rows;
    if (!FData) return rows;
    db::Query q(&FData->DBConnection);
    const bool job = product == 5;
    const QString sql = QStringLiteral("select t.Ident, t.Client_Id, t.IntakeDate, t.Beschikking, t.BeschikkingStart,"
                                       " t.BeschikkingEind, t.Traject, ") +
                        kVerantw +
                        (job ? QStringLiteral(" from uwvjobtraject t left join uwvjob s on s.Client_Id = t.Client_Id where ")
                             : QStringLiteral(" from uwvtraject t left join uwv s on s.Client_Id = t.Client_Id where ")) +
                        where;
    if (!FData->SetSQL(q, sql, params)) return rows;
    for (q.First(); !q.Eof(); q.Next()) {
        TFTakenDef::Traject t;
        t.Ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
        t.Client_Id = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        t.IntakeDate = DateOf(q.FieldByName(QStringLiteral("IntakeDate")));
        // Without a decision an intake on 10 January 2024 gives a period from 10 April 2024 to 10
        // January 2025. With one, the intake date no longer affects begin and end.
        if (q.FieldByName(QStringLiteral("Beschikking")).AsInteger() == 0) {
            t.BeginDate = t.IntakeDate.addMonths(3);
            t.EndDate = t.IntakeDate.addMonths(12);
        } else {
            t.BeginDate = DateOf(q.FieldByName(QStringLiteral("BeschikkingStart")));
            t.EndDate = DateOf(q.FieldByName(QStringLiteral("BeschikkingEind")));
        }
        ReadVerantw(q, t);
        const int kind = q.FieldByName(QStringLiteral("Traject")).AsInteger();
        // A jobcoaching kind other than 0 or 1 gets an empty description; the trajectory itself is
        // still listed.
        if (job)
            t.Oms = kind == 0 ? QStringLiteral("Plaatsing") : kind == 1 ? QStringLiteral("Contract") : QString();
        else
            t.Oms = uwv::KindText(kind);
        rows.push_back(t);
    }
    return rows;
}

// The general trajectories (product 7) with the client's service row: registration, begin and end
// as the trajectory holds them.
QVector<TFTakenDef::Traject> AlgRows(const QString& where, const db::Params& params) {
    QVector<TFTakenDef::Traject> rows;
    if (!FData) return rows;
    db::Query q(&FData->DBConnection);
    // The order matters to OpenTrajectList, which takes the first row as the chosen trajectory
    // without sorting again: the latest end wins, and on equal ends the highest Ident.
    if (!FData->SetSQL(q,
                       QStringLiteral("select t.Ident, t.Client_Id, t.amDatum, t.BeginDate, t.EndDate, t.Omschrijving, ") +
                           kVerantw +
                           QStringLiteral(" from algtraject t left join alg s on s.Client_Id = t.Client_Id where ") + where +
                           QStringLiteral(" order by t.EndDate desc, t.Ident desc"),
                       params))
        return rows;
    for (q.First(); !q.Eof(); q.Next()) {
        TFTakenDef::Traject t;
        t.Ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
        t.Client_Id = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        t.IntakeDate = DateOf(q.FieldByName(QStringLiteral("amDatum")));
        t.BeginDate = DateOf(q.FieldByName(QStringLiteral("BeginDate")));
        t.EndDate = DateOf(q.FieldByName(QStringLiteral("EndDate")));
        ReadVerantw(q, t);
        t.Oms = q.FieldByName(QStringLiteral("Omschrijving")).AsString();
        rows.push_back(t);
    }
    return rows;
}

}  // namespace

// A group written by other means with no step or an unknown unit would never end.
bool TFTakenDef::NeverEnds(const Task& t) { return t.RepeatDelta < 1 || t.RepeatEh < 0 || t.RepeatEh > 2; }

TFTakenDef::TFTakenDef(QObject* parent) : QObject(parent) {}

// The pseudo trajectory of an OZL or OMD client: registration date, +3 and +12 months.
bool TFTakenDef::ServiceRow(Traject& t) {
    // Only products 0 and 6 have this extra trajectory. The check also keeps an empty table name
    // out of the query below.
    if ((Product != 0 && Product != 6) || !FData) return false;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select s.amDatum, ") + kVerantw + QStringLiteral(" from ") + TakenDefServiceTable(Product) +
                              QStringLiteral(" s where s.Client_Id = :C"),
                       {{kC, ClientId}}) ||
        q.IsEmpty())
        return false;
    // Starting from a fresh record keeps values the caller's variable held earlier from leaking
    // into the pseudo trajectory.
    t = Traject();
    t.Client_Id = ClientId;
    t.IntakeDate = DateOf(q.FieldByName(QStringLiteral("amDatum")));
    t.BeginDate = t.IntakeDate.addMonths(3);
    t.EndDate = t.IntakeDate.addMonths(12);
    ReadVerantw(q, t);
    t.Oms = QStringLiteral("=== Niet aan een indicatie gebonden dossiertaken ===");
    t.Sort = 1;
    return true;
}

// Loads the client's trajectories for Product and selects the first by setting TrajectId. Current
// is left alone, so a caller that wants to run the tasks must set it, as UpdateAll does. False
// means nothing was found or the product is unknown.
bool TFTakenDef::OpenTrajectList() {
    Trajects.clear();
    if (Product == 3 || Product == 5) {
        Trajects = UwvRows(Product, QStringLiteral("t.Client_Id = :C"), {{kC, ClientId}});
        // Re-integration by the latest end, jobcoaching by the latest start.
        const bool byBegin = Product == 5;
        // The sort is stable, so trajectories with the same date keep the order in which the query
        // returned them.
        std::stable_sort(Trajects.begin(), Trajects.end(), [byBegin](const Traject& a, const Traject& b) {
            return byBegin ? a.BeginDate > b.BeginDate : a.EndDate > b.EndDate;
        });
        if (Trajects.isEmpty()) return false;
        TrajectId = Trajects.first().Ident;
        return true;
    }
    if (Product == 7) {
        Trajects = AlgRows(QStringLiteral("t.Client_Id = :C"), {{kC, ClientId}});
        if (Trajects.isEmpty()) return false;
        TrajectId = Trajects.first().Ident;
        return true;
    }
    if (Product != 0 && Product != 6 && Product != 1) return false;
    Traject pseudo;
    if (ServiceRow(pseudo)) Trajects.push_back(pseudo);
    // Deleted indications and those with twStatus 8 stay out of the list, and so out of UpdateAll.
    // OpenTraject has no such condition: an indication asked for by its Ident is loaded whatever
    // its status.
    Trajects += IndicationRows(Product, QStringLiteral("h.Client_Id = :C and h.Deleted = 0 and h.twStatus <> 8"), {{kC, ClientId}});
    // OZL lists the pseudo trajectory first; OMD sorts it by its own end date among the rest.
    const bool bySort = Product == 0;
    std::stable_sort(Trajects.begin(), Trajects.end(), [bySort](const Traject& a, const Traject& b) {
        if (bySort && a.Sort != b.Sort) return a.Sort < b.Sort;
        return a.EndDate > b.EndDate;
    });
    if (Trajects.isEmpty()) return false;
    TrajectId = Trajects.first().Ident;
    return true;
}

// The client is part of each lookup, so an Ident that belongs to another client finds nothing. Id
// 0 stands for the pseudo trajectory, but only for products 0 and 6.
bool TFTakenDef::OpenTraject(int Id) {
    Trajects.clear();
    if ((Product == 0 || Product == 6) && Id == 0) {
        Traject pseudo;
        if (ServiceRow(pseudo)) Trajects.push_back(pseudo);
    } else if (Product == 3 || Product == 5) {
        Trajects = UwvRows(Product, QStringLiteral("t.Ident = :T and t.Client_Id = :C"), {{kT, Id}, {kC, ClientId}});
    } else if (Product == 7) {
        Trajects = AlgRows(QStringLiteral("t.Ident = :T and t.Client_Id = :C"), {{kT, Id}, {kC, ClientId}});
    } else {
        Trajects = IndicationRows(Product, QStringLiteral("h.Ident = :T and h.Client_Id = :C"), {{kT, Id}, {kC, ClientId}});
    }
    return !Trajects.isEmpty();
}

void TFTakenDef::UpdateTraject(int ClientId_, int Product_, int TrajectId_) {
    ClientId = ClientId_;
    Product = Product_;
    TrajectId = TrajectId_;
    // If the trajectory cannot be loaded no task is touched, since without its dates and employees
    // there is nothing to compute from. The three keys above have been replaced by then.
    if (!OpenTraject(TrajectId)) return;
    Current = Trajects.first();
    TrajectId = Current.Ident;
    RunCurrent();
    tasks_.clear();
}

void TFTakenDef::UpdateAll(int ClientId_, int Product_) {
    ClientId = ClientId_;
    Product = Product_;
    if (!OpenTrajectList()) return;
    // The loop walks its own copy, so it does not depend on Trajects staying unchanged during a
    // run. Afterwards TrajectId is that of the last trajectory handled, not the first one that
    // OpenTrajectList selected.
    const QVector<Traject> list = Trajects;
    for (const Traject& t : list) {
        Current = t;
        TrajectId = t.Ident;
        RunCurrent();
    }
    tasks_.clear();
}

// The repeats need the dates to be written first, because AddRepeats reads each group's latest
// date from the table. Only when copies were added is another round of dating needed.
void TFTakenDef::RunCurrent() {
    OpenAllTasks();
    CalcAllDates();
    if (AddRepeats()) RecalcAfterRepeats();
}

// Dating the new copies can shift the latest date of a group and make room for more, so the
// repeats get a second chance. There is no third: the work per trajectory stops at two repeat
// passes and three date passes.
void TFTakenDef::RecalcAfterRepeats() {
    CalcAllDates();
    if (AddRepeats()) CalcAllDates();
}

void TFTakenDef::OpenAllTasks() {
    // Clearing first means that a missing data module or a failed query leaves an empty list. The
    // date pass then does nothing rather than working on the tasks of the previous trajectory.
    tasks_.clear();
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("select * from dossier_taken where Product = :P and Traject_Id = :T and Client_Id = :C"),
                       {{kP, Product}, {kT, TrajectId}, {kC, ClientId}}))
        return;
    auto i = [&](const char* f) { return q.FieldByName(QString::fromLatin1(f)).AsInteger(); };
    for (q.First(); !q.Eof(); q.Next()) {
        Task t;
        t.Ident = i("Ident");
        t.Nr = i("Nr");
        t.Gereed = i("Gereed");
        t.Active = i("Active");
        t.RelDatum = i("RelDatum");
        t.DatumDelta = i("DatumDelta");
        t.Eenheid = i("Eenheid");
        t.Taak_Nr = i("Taak_Nr");
        t.Toegekend = i("Toegekend");
        t.VerantwNr = i("VerantwNr");
        t.Medw_Id = i("Medw_Id");
        t.Repeat_Id = i("Repeat_Id");
        t.RepeatToEnd = i("RepeatToEnd");
        t.RepeatDelta = i("RepeatDelta");
        t.RepeatEh = i("RepeatEh");
        t.Datum = DateOf(q.FieldByName(QStringLiteral("Datum")));
        t.GereedDatum = DateOf(q.FieldByName(QStringLiteral("GereedDatum")));
        tasks_.push_back(t);
    }
}

// One pass in the tasks' order: a reference dated later in the pass contributes its previous
// date; the next recomputation settles such chains.
void TFTakenDef::CalcAllDates() {
    // The pass follows this fixed list of keys, and CalcTaskDate looks up each row itself.
    QVector<int> idents;
    for (const Task& t : tasks_) idents.push_back(t.Ident);
    for (int ident : idents) CalcTaskDate(ident);
    OpenAllTasks();
}

// The row is found again by its Ident after a reference was looked up, never by its position,
// so a reference lying elsewhere in the list cannot make the pass date another row.
void TFTakenDef::CalcTaskDate(int ident) {
    const auto it = std::find_if(tasks_.begin(), tasks_.end(), [ident](const Task& o) { return o.Ident == ident; });
    if (it == tasks_.end()) return;
    // This is a reference into tasks_, not a copy, so a task handled later in the same pass that
    // refers to this one already sees its new date.
    Task& t = *it;
    // A completed task is frozen: its dates and employee stay as they are, while other tasks can
    // still take their date from it.
    if (t.Gereed != 0) return;
    const Task before = t;
    // With Toegekend 0 the employee follows the trajectory: VerantwNr 3 takes Current.Verantw[2].
    // Other values of Toegekend, or a number outside 1 to 5, leave Medw_Id alone. An inactive task
    // gets its employee this way too.
    if (t.Toegekend == 0 && t.VerantwNr >= 1 && t.VerantwNr <= 5) t.Medw_Id = Current.Verantw[t.VerantwNr - 1];
    if (t.Active != 0) {
        // The offset is counted from the intake for 5, the begin for 0, the end for 1 and another
        // task for 2 and 4.
        switch (t.RelDatum) {
            case 5: t.Datum = TFEditDossierTaak::CalcTaakDatum(Current.IntakeDate, t.DatumDelta, t.Eenheid); break;
            case 0: t.Datum = TFEditDossierTaak::CalcTaakDatum(Current.BeginDate, t.DatumDelta, t.Eenheid); break;
            case 1: t.Datum = TFEditDossierTaak::CalcTaakDatum(Current.EndDate, t.DatumDelta, t.Eenheid); break;
            case 2:
            case 4: {
                // Taak_Nr refers to the other task's Nr within this trajectory, not to its Ident.
                // If no task has that number the date becomes NoDate, so the old date does not
                // linger.
                const auto ref = std::find_if(tasks_.cbegin(), tasks_.cend(), [&](const Task& o) { return o.Nr == t.Taak_Nr; });
                if (ref == tasks_.cend()) {
                    t.Datum = db::NoDate();
                } else {
                    // Kind 2 counts from the actual completion once the other task is done; kind 4
                    // keeps counting from its planned date. With a plan of 1 May and completion on
                    // 10 May, kind 2 starts at 10 May and kind 4 at 1 May.
                    const QDate base = t.RelDatum == 2 && ref->Gereed == 1 ? ref->GereedDatum : ref->Datum;
                    t.Datum = TFEditDossierTaak::CalcTaakDatum(base, t.DatumDelta, t.Eenheid);
                }
                break;
            }
            default: break;  // an absolute date stays
        }
    } else {
        t.Datum = db::NoDate();
    }
    // While a task is open its GereedDatum simply mirrors Datum.
    t.GereedDatum = t.Datum;
    // Unchanged rows are not written, so repeating the pass on settled tasks causes no updates.
    if (t.Datum == before.Datum && t.GereedDatum == before.GereedDatum && t.Medw_Id == before.Medw_Id) return;
    FData->WriteQuery(QStringLiteral("update dossier_taken set Datum = :D, GereedDatum = :D, Medw_Id = :M where Ident = :I"),
                      {{QStringLiteral("D"), t.Datum}, {QStringLiteral("M"), t.Medw_Id}, {QStringLiteral("I"), t.Ident}});
}

// Works group by group: Repeat_Id holds the Ident of the group's head, and the head carries its
// own Ident there. Returns true only when copies were added and committed; deletions alone do not
// count, so they lead to no new date pass.
bool TFTakenDef::AddRepeats() {
    if (!FData) return false;
    const db::Params keys{{kP, Product}, {kT, TrajectId}, {kC, ClientId}};
    const QString traject = QStringLiteral(" Product = :P and Traject_Id = :T and Client_Id = :C");
    // An inactive head loses its open copies, and its group gets none until it is active again.
    QSet<int> inactiveHeads;
    for (const Task& t : tasks_) {
        if (t.Repeat_Id != t.Ident || t.Active != 0) continue;
        inactiveHeads.insert(t.Ident);
        // The head itself is spared by Ident <> :H, so the group can be revived by making it
        // active again. Completed copies stay as well.
        FData->WriteQuery(QStringLiteral("delete from dossier_taken where Repeat_Id = :H and Ident <> :H and Gereed = 0 and") + traject,
                          db::Params{{QStringLiteral("H"), t.Ident}} + keys);
    }
    db::Query q(&FData->DBConnection);
    // The groups are read from the table rather than from tasks_, which still holds the copies
    // just deleted.
    if (!FData->SetSQL(q,
                       QStringLiteral("select Ident, Nr, Repeat_Id, RepeatToEnd, RepeatDelta, RepeatEh, Datum from dossier_taken where") +
                           traject + QStringLiteral(" and Active = 1 and Repeat_Id <> 0 order by Repeat_Id, Datum desc"),
                       keys))
        return false;
    QVector<Task> latest;  // the latest active task of each group
    for (q.First(); !q.Eof(); q.Next()) {
        Task t;
        t.Ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
        t.Nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
        t.Repeat_Id = q.FieldByName(QStringLiteral("Repeat_Id")).AsInteger();
        t.RepeatToEnd = q.FieldByName(QStringLiteral("RepeatToEnd")).AsInteger();
        t.RepeatDelta = q.FieldByName(QStringLiteral("RepeatDelta")).AsInteger();
        t.RepeatEh = q.FieldByName(QStringLiteral("RepeatEh")).AsInteger();
        t.Datum = DateOf(q.FieldByName(QStringLiteral("Datum")));
        // Rows come sorted by group and then by latest date, so the first row of each group is the
        // one to keep. Group 7 with 1 March and 1 February, followed by group 9, yields the March
        // row of 7 and the first row of 9.
        if (latest.isEmpty() || latest.last().Repeat_Id != t.Repeat_Id) latest.push_back(t);
    }
    q.Close();
    bool added = false;
    for (const Task& t : latest) {
        if (inactiveHeads.contains(t.Repeat_Id)) continue;
        // A date equal to the end is still inside the period. A head as the latest task does not
        // lead to this deletion; it goes on to FillRepeats, which adds nothing when the next date
        // is past the end.
        if (t.Ident != t.Repeat_Id && t.Datum > Current.EndDate) {
            // The end moved earlier: the open tasks after it go.
            FData->WriteQuery(QStringLiteral("delete from dossier_taken where Repeat_Id = :G and Gereed = 0 and Datum > :E and") + traject,
                              db::Params{{QStringLiteral("G"), t.Repeat_Id}, {QStringLiteral("E"), Current.EndDate}} + keys);
            continue;
        }
        if (t.RepeatToEnd != 0 && NeverEnds(t)) {
            // Logged outside the group's transaction, which holds log lines back.
            FData->SysLog(1, QStringLiteral("<TFTakenDef.AddRepeats>: herhaling van taak %1 overgeslagen (stap %2, eenheid %3)")
                                 .arg(t.Ident)
                                 .arg(t.RepeatDelta)
                                 .arg(t.RepeatEh));
            continue;
        }
        // The copies of a group and their final numbers go together.
        try {
            db::Transaction transaction(FData->DBConnection);
            // A failed write may only raise this counter without throwing, so the count before and
            // after decides between commit and rollback. A rollback affects this group alone; the
            // loop goes on with the next one.
            const int fails = FData->FailCount();
            bool any = FillRepeats(t, Current.EndDate);
            if (any) EditDossierTaak().RenumberTaken(Product, TrajectId, ClientId, false);
            if (FData->FailCount() != fails) {
                transaction.Rollback();
                continue;
            }
            transaction.Commit();
            added = added || any;
        } catch (const std::exception&) {
            // Logged by the data module; the group stays as it was.
        }
    }
    // Brings deletions and new copies into tasks_. The date pass that follows takes its keys from
    // there and would otherwise miss the copies.
    OpenAllTasks();
    return added;
}

bool TFTakenDef::FillRepeats(const Task& t, const QDate& EndDate) {
    // The step check is repeated here because the loop below ends only when the date passes
    // EndDate, which needs a positive step in a known unit.
    if (t.RepeatToEnd == 0 || NeverEnds(t) || t.Datum == db::NoDate() || !EndDate.isValid()) return false;
    QDate base = t.Datum;
    int k = 0;
    bool added = false;
    for (;;) {
        const QDate next = TFEditDossierTaak::CalcTaakDatum(base, t.RepeatDelta, t.RepeatEh);
        // A copy that falls exactly on the end date is still made.
        if (next > EndDate) break;
        base = next;
        // Each date is counted from the previous one, while CopyRepeat always copies t and gets
        // the total offset. With a step of 2 the successive calls receive 2, 4 and 6.
        k += t.RepeatDelta;
        // The call stands before the ||, so it runs for each date; the other way round, the first
        // success would skip the remaining copies.
        added = EditDossierTaak().CopyRepeat(t.Ident, k) || added;
    }
    return added;
}
