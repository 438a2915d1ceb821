// TFNotesGen and TFNotes: the notes written to employees, who receives them, and client alerts.
#include "core/ui/notes.h"

#include "core/procs/bg_procs.h"
#include "core/data/data_module.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDate>
#include <QSet>
#include <QThread>

#include <optional>

// Decides which employees get a note about an event, then adds or refreshes rows in notes, and
// keeps the alerts dataset in step. TFNotes empties and reopens its recipient datasets, then
// passes them with the data module's UpdQuery to the generator. The generator finds the block of
// subscriptions of one category, tests each row against region, responsibility or team, and writes
// one note per row that passes. Reads and writes go through helpers that pick the data module's
// logging route or a direct one, depending on the calling thread. The update query doubles as
// look-up query, so its rows do not survive a helper call.
TFNotesGen* FNotesGen = nullptr;
TFNotes* FNotes = nullptr;

// --- text widths ----------------------------------------------------------------------------------

QString notetext::FitText(const QString& Text, int MaxChars, int MaxBytes) {
    // A negative MaxChars counts as 0 and gives an empty text.
    qsizetype n = std::min<qsizetype>(Text.size(), std::max(MaxChars, 0));
    // Steps back one unit when the cut falls inside a pair. With a text of one letter and one
    // emoji (3 units) and MaxChars 2, unit 1 is a high surrogate, so n drops from 2 to 1 and the
    // emoji goes as a whole.
    auto keepPair = [&] {
        // A high surrogate without its low half would become an invalid character.
        if (n > 0 && n < Text.size() && Text.at(n - 1).isHighSurrogate()) --n;
    };
    keepPair();
    // Adds up UTF-8 sizes character by character and stops before the one that would pass the
    // limit. For "a€b" with MaxBytes 4 the sizes are 1 and 3, so "b" would make 5 and the result
    // is "a€". A pair is consumed as one step of 4 bytes, so this cut needs no second keepPair.
    if (MaxBytes >= 0) {
        int bytes = 0;
        qsizetype i = 0;
        while (i < n) {
            const bool pair = Text.at(i).isHighSurrogate() && i + 1 < n && Text.at(i + 1).isLowSurrogate();
            const char32_t c = pair ? QChar::surrogateToUcs4(Text.at(i), Text.at(i + 1)) : Text.at(i).unicode();
            const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            if (bytes + size > MaxBytes) break;
            bytes += size;
            i += pair ? 2 : 1;
        }
        n = i;
    }
    return n == Text.size() ? Text : Text.left(n);
}

namespace {

using notetext::FitText;

QString NotesWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The data module's SetSQL and ExecSQL log through the main connection and count failures in the
// module: only the main thread may use them. The daily background run calls the generator from
// its own thread with queries on its own connection; there the statement runs directly and a
// failure is logged through SysLogDB on the same query.
bool OnMainThread() {
    // The thread that FData belongs to as a QObject counts as the main thread. Without FData the
    // answer is false, which sends NotesSelect along its direct route.
    return FData && QThread::currentThread() == FData->thread();
}

// Q is used for the log entry off the main thread, so a caller must be done with its rows by then.
// Without a data module the message is dropped.
void NotesLog(db::Query& Q, int Cat, const QString& Mess) {
    if (!FData) return;
    if (OnMainThread())
        FData->SysLog(Cat, Mess);
    else
        FData->SysLogDB(Q, Cat, Mess);
}

// Opens a statement; true when it ran (also without rows). A failure is logged and leaves Q closed.
bool NotesSelect(db::Query& Q, const QString& sql, const db::Params& params, const char* where) {
    if (OnMainThread()) {
        // SetSQL's outcome is read from the dataset: still closed means that the statement failed.
        FData->SetSQL(Q, sql, params);
        return Q.Active();
    }
    try {
        Q.Close();
        Q.SetSQL(sql);
        // The same query object serves many statements, so values of the former one are cleared
        // before the new ones are set.
        Q.Params().ClearValues();
        Q.Params().SetValues(params);
        Q.Open();
        return true;
    } catch (const std::exception& e) {
        // Closed before logging, because NotesLog may hand this same query to SysLogDB.
        Q.Close();
        NotesLog(Q, 1, QStringLiteral("<TFNotesGen.%1>: ").arg(QLatin1String(where)) + NotesWhat(e));
        NotesLog(Q, 4, QStringLiteral("<TFNotesGen.%1>: ").arg(QLatin1String(where)) + sql);
        return false;
    }
}

// Runs a write; true when the server took it. A failure is logged, never thrown.
bool NotesExec(db::Query& Q, const QString& sql, const db::Params& params, const char* where) {
    if (OnMainThread()) return FData->ExecSQL(Q, sql, params);
    try {
        FData->RunSQL(Q, sql, params);
        return true;
    } catch (const std::exception& e) {
        // The error and the statement text are logged as two entries under different categories,
        // as in NotesSelect.
        NotesLog(Q, 1, QStringLiteral("<TFNotesGen.%1>: ").arg(QLatin1String(where)) + NotesWhat(e));
        NotesLog(Q, 4, QStringLiteral("<TFNotesGen.%1>: ").arg(QLatin1String(where)) + sql);
        return false;
    }
}

// A single-row, single-column integer look-up; 0 when there is no row or the look-up failed.
int LookupInt(db::Query& Q, const QString& sql, int key, const char* where) {
    // The statement must name its parameter :Id. The result set of Q is replaced, so the caller
    // may not be walking through Q.
    if (!NotesSelect(Q, sql, {{QStringLiteral("Id"), key}}, where) || Q.IsEmpty()) return 0;
    return Q.Fields(0).AsInteger();
}

// Opens a closed recipient dataset with its standard content; false when it stays closed.
template <typename OpenFn>
bool NotesEnsure(db::Query& Q, db::Query& QLog, OpenFn open, const char* where) {
    // An open dataset is accepted even when it has no rows or was narrowed by the caller; its
    // content is not checked here. A caller that wants fresh rows has to close it first.
    if (Q.Active()) return true;
    if (open() && Q.Active()) return true;
    NotesLog(QLog, 1, QStringLiteral("<TFNotesGen.%1>: de ontvangerslijst kon niet worden geopend").arg(QLatin1String(where)));
    return false;
}

// A column that the dataset lacks reads as 0, the same value that stands for no employee, no team
// or flag off in the tests below.
int FieldInt(const db::Dataset& Q, const QString& name) {
    const db::Field* f = Q.FindField(name);
    return f ? f->AsInteger() : 0;
}

// The service tables of the responsibles list with the column suffix of each, in the order the
// columns are listed. Projects come through the client's participations.
struct ServiceCols {
    // Written in lower case, because OpenVerantw compares it with lower(TABLE_NAME).
    const char* table;
    const char* alias;
    // Becomes part of the field names, such as vwZin1, vvZin and MeldZin2. IsResponsible builds
    // the same names from TFBGProcs::ProdToDBase2, so the two must agree; a name that does not
    // match reads as 0 and finds no responsible.
    const char* suffix;
};
// A table added here must also be added to the list in OpenVerantw's schema query, or it counts as
// absent and its columns are all 0. The alias td is also written out in the ordering there.
constexpr ServiceCols kNotesServices[] = {
    {"zin", "zin", "Zin"},       {"omd", "omd", "OMD"}, {"pgb", "pgb", "PGB"},
    {"job", "job", "Job"},       {"alg", "alg", "Alg"}, {"uwv", "uwv", "UWV"},
    {"uwvjob", "uwvjob", "UWVjob"}, {"traject_deeln", "td", "PPT"},
};

// Whether employee Medw is a responsible of the current QVerantw row for product P: the first
// responsible and the substitute always, responsibles 2 to 5 with their notification flag on.
bool IsResponsible(const db::Dataset& QVerantw, int P, int Medw) {
    const QString t = TFBGProcs::ProdToDBase2(P);
    // Empty slots read as 0, so an employee number of 0 would match each of them.
    if (t.isEmpty() || Medw <= 0) return false;
    if (FieldInt(QVerantw, QStringLiteral("vw") + t + QLatin1Char('1')) == Medw) return true;
    if (FieldInt(QVerantw, QStringLiteral("vv") + t) == Medw) return true;
    // For suffix Zin and employee 7, vwZin3 = 7 counts when MeldZin3 = 1; with MeldZin3 = 0 the
    // search goes on to slots 4 and 5.
    for (int n = 2; n <= 5; ++n) {
        if (FieldInt(QVerantw, QStringLiteral("vw") + t + QString::number(n)) == Medw &&
            FieldInt(QVerantw, QStringLiteral("Meld") + t + QString::number(n)) == 1)
            return true;
    }
    return false;
}

}  // namespace

// --- standard contents ----------------------------------------------------------------------------

bool TFNotesGen::OpenRolMeldMedw(db::Query& Q, int ForCat) {
    // Employees are tied to subscriptions through their role, so one employee has a row for each
    // subscription of that role. The coalesce makes a NULL user name count as empty.
    QString sql = QStringLiteral(
        "select m.NoteCat, m.NoteArea, rm.Melding_Id, rm.Recht, rm.Rol_Id, mw.Ident Medw_Id, mw.Team_Id "
        "from medewerkers mw "
        "join rol_meldingen rm on rm.Rol_Id = mw.Rol_Id "
        "join meldingen m on m.Ident = rm.Melding_Id "
        "where mw.Active <> 0 and coalesce(mw.Gebruiker, '') <> '' and rm.Melding_Id <> 0");
    db::Params params;
    // The test is >= 0, so category 0 narrows too; only a negative value leaves the filter out.
    if (ForCat >= 0) {
        sql += QStringLiteral(" and m.NoteCat = :Cat");
        params.append({QStringLiteral("Cat"), ForCat});
    }
    // The recipient loops depend on this order: they locate the first row of a category and stop
    // at the first row of another one. Without it, subscribers further down would be missed.
    sql += QStringLiteral(" order by m.NoteCat, mw.Ident");
    return NotesSelect(Q, sql, params, "OpenRolMeldMedw");
}

// Gives employee and region pairs, which Recipients searches by both values at once. An employee
// without a region of the group has no row and fails each region test.
bool TFNotesGen::OpenMedwRegio(db::Query& Q) {
    return NotesSelect(Q,
                  QStringLiteral("select mw.Ident Medw_Id, gr.Regio_Id from medewerkers mw "
                                 "join groep_regios gr on gr.Groep_Id = mw.Groep_Id "
                                 "where mw.Active <> 0 and gr.Regio_Id <> 0 order by mw.Ident, gr.Regio_Id"),
                  {}, "OpenMedwRegio");
}

// The left join keeps a selected team that has no teams row or no region; its Regio_Id becomes 0,
// which no region test accepts.
bool TFNotesGen::OpenRolTeam(db::Query& Q) {
    return NotesSelect(Q,
                  QStringLiteral("select rt.Ident, rt.Rol_Id, rt.Melding_Id, rt.Team_Id, coalesce(t.Regio_Id, 0) Regio_Id "
                                 "from rol_team rt left join teams t on t.Ident = rt.Team_Id "
                                 "order by rt.Rol_Id, rt.Melding_Id, rt.Team_Id"),
                  {}, "OpenRolTeam");
}

bool TFNotesGen::OpenVerantw(db::Query& Q, db::Query& QSchema, int ForClient) {
    // The service tables are completed by their own subsystems: a slot or flag column that a
    // table does not have (yet) reads as 0 rather than making every notification fail.
    if (!NotesSelect(QSchema,
                QStringLiteral("select lower(TABLE_NAME) T, lower(COLUMN_NAME) C from information_schema.COLUMNS "
                               "where TABLE_SCHEMA = database() and TABLE_NAME in "
                               "('zin','omd','pgb','job','alg','uwv','uwvjob','traject_deeln')"),
                {}, "OpenVerantw"))
        return false;
    // Holds keys such as "zin.verantw1_id", all in lower case, so the check does not depend on how
    // the server spells the names.
    QSet<QString> have;
    QSet<QString> tables;
    for (QSchema.First(); !QSchema.Eof(); QSchema.Next()) {
        const QString t = QSchema.FieldByName(QStringLiteral("T")).AsString();
        tables.insert(t);
        have.insert(t + QLatin1Char('.') + QSchema.FieldByName(QStringLiteral("C")).AsString());
    }
    // Released before the main query opens, so the caller can use the same query object for its
    // look-ups and writes afterwards.
    QSchema.Close();

    // Column names come from the fixed list above, never from outside input.
    QStringList cols{QStringLiteral("c.Ident clIdent")};
    QString joins;
    for (const ServiceCols& s : kNotesServices) {
        const QString table = QLatin1String(s.table);
        const QString alias = QLatin1String(s.alias);
        const QString suffix = QLatin1String(s.suffix);
        const bool exists = tables.contains(table);
        // A left join keeps clients without a row in this service. A table that does not exist
        // must stay out, since naming it would make the whole statement fail.
        if (exists)
            joins += QStringLiteral(" left join %1 %2 on %2.Client_Id = c.Ident").arg(table, alias);
        // Adds one output column under a fixed name in either case, so readers see the same set of
        // fields on each database. Verantw1_Id of zin gives "coalesce(zin.Verantw1_Id, 0) vwZin1"
        // when the column exists and "0 vwZin1" when it does not.
        auto col = [&](const QString& column, const QString& as) {
            if (exists && have.contains(table + QLatin1Char('.') + column.toLower()))
                cols << QStringLiteral("coalesce(%1.%2, 0) %3").arg(alias, column, as);
            else
                cols << QStringLiteral("0 %1").arg(as);
        };
        for (int n = 1; n <= 5; ++n)
            col(QStringLiteral("Verantw%1_Id").arg(n), QStringLiteral("vw%1%2").arg(suffix).arg(n));
        col(QStringLiteral("Vervanger"), QStringLiteral("vv") + suffix);
        // Starts at 2, because the first responsible is notified without a flag.
        for (int n = 2; n <= 5; ++n)
            col(QStringLiteral("vw%1_Meld").arg(n), QStringLiteral("Meld%1%2").arg(suffix).arg(n));
    }
    QString sql = QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from clienten c") +
                  joins + QStringLiteral(" where c.Active <> 0");
    db::Params params;
    // ForClient 0 narrows as well and looks for a client with Ident 0, whereas the default of -1
    // reads every active client.
    if (ForClient >= 0) {
        sql += QStringLiteral(" and c.Ident = :Client");
        params.append({QStringLiteral("Client"), ForClient});
    }
    // The alias td exists only when traject_deeln was joined, so sorting on it must depend on the
    // same condition.
    sql += tables.contains(QStringLiteral("traject_deeln")) ? QStringLiteral(" order by c.Ident, td.Ident")
                                                            : QStringLiteral(" order by c.Ident");
    return NotesSelect(Q, sql, params, "OpenVerantw");
}

// --- recipients -----------------------------------------------------------------------------------

int TFNotesGen::InsMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QMedwRegio, db::Query& QVerantw,
                           db::Query& QRolTeam, db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat,
                           int ClientId, int Source, const QDateTime& Datum, const QString& Descr) {
    // With false, each recipient gets a new row through InsNote without a search for an earlier
    // note, so a repeated call inserts again.
    return Recipients(false, QNote, QRolMeldMedw, QMedwRegio, QVerantw, QRolTeam, QUpdate, NoteGroep, NoteType,
                      NoteCat, ClientId, Source, Datum, Descr);
}

int TFNotesGen::UpdMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QMedwRegio, db::Query& QVerantw,
                           db::Query& QRolTeam, db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat,
                           int ClientId, int Source, const QDateTime& Datum, const QString& Descr) {
    // With true, each recipient goes through UpdNote, so a repeated call refreshes the notes
    // written before.
    return Recipients(true, QNote, QRolMeldMedw, QMedwRegio, QVerantw, QRolTeam, QUpdate, NoteGroep, NoteType,
                      NoteCat, ClientId, Source, Datum, Descr);
}

// Opens what is still closed, moves to the category's first subscription and tests each of its
// rows. NoteArea selects the kind of test and Recht how wide it is. The result counts notes
// written, so 0 can mean no recipients, unreadable lists or failed writes.
int TFNotesGen::Recipients(bool update, db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QMedwRegio,
                           db::Query& QVerantw, db::Query& QRolTeam, db::Query& QUpdate, int NoteGroep, int NoteType,
                           int NoteCat, int ClientId, int Source, const QDateTime& Datum, const QString& Descr) {
    const char* where = update ? "UpdMelding" : "InsMelding";
    if (!NotesEnsure(QRolMeldMedw, QUpdate, [&] { return OpenRolMeldMedw(QRolMeldMedw); }, where) ||
        !NotesEnsure(QMedwRegio, QUpdate, [&] { return OpenMedwRegio(QMedwRegio); }, where) ||
        !NotesEnsure(QVerantw, QUpdate, [&] { return OpenVerantw(QVerantw, QUpdate); }, where) ||
        !NotesEnsure(QRolTeam, QUpdate, [&] { return OpenRolTeam(QRolTeam); }, where))
        return 0;
    // Besides checking that the category has subscribers, this puts the cursor on the first of
    // them, where the loop below starts.
    if (!QRolMeldMedw.Locate(QStringLiteral("NoteCat"), NoteCat)) return 0;

    // Copied into an int before the loop, because QUpdate is used again for the region look-ups
    // and the writes. Source is taken as an employee number here; the result matters only to the
    // team tests of area naMedewerker.
    const int srcTeam =
        LookupInt(QUpdate, QStringLiteral("select Team_Id from medewerkers where Ident = :Id"), Source, where);

    // The regions of the subject, each read once per notification and only when a rule needs it.
    std::optional<int> clientRegio, srcTeamRegio, wmoRegio, pptRegio;
    // The optional tells "not read yet" from "read as 0". A missing region or a failed look-up is
    // therefore remembered too and not tried again for each recipient.
    auto regio = [&](std::optional<int>& cache, const QString& sql, int key) {
        if (!cache) cache = LookupInt(QUpdate, sql, key, where);
        return *cache;
    };
    auto clientR = [&] {
        return regio(clientRegio, QStringLiteral("select Regio_Id from clienten where Ident = :Id"), ClientId);
    };
    // An inactive source, or one without a team, gives region 0, so nobody passes a rule that
    // needs this region.
    auto srcTeamR = [&] {
        return regio(srcTeamRegio,
                     QStringLiteral("select t.Regio_Id from medewerkers m join teams t on t.Ident = m.Team_Id "
                                    "where m.Ident = :Id and m.Active <> 0"),
                     Source);
    };
    auto wmoR = [&] { return regio(wmoRegio, QStringLiteral("select Regio_Id from wmo where Ident = :Id"), Source); };
    auto pptR = [&] { return regio(pptRegio, QStringLiteral("select Regio_Id from ppt where Ident = :Id"), Source); };

    // Region 0 never passes: the region list holds no region-0 rows.
    auto hasRegio = [&](int medw, int r) {
        return r > 0 &&
               !QMedwRegio.Lookup(QStringLiteral("Regio_Id;Medw_Id"), QVariantList{r, medw}, QStringLiteral("Medw_Id"))
                    .isNull();
    };
    // The conditions add up: for naAlgemeen with NoteGroep 7 and a client, the employee needs both
    // the client's region and the region of wmo row Source. With ClientId 0 the client test is
    // skipped, so a naAlgemeen note in a group other than 4, 7 and 10 then passes for everyone
    // subscribed.
    auto regionRule = [&](int kind, int medw) {
        if ((kind == naAlgemeen || kind == naClient) && ClientId != 0 && !hasRegio(medw, clientR())) return false;
        if (kind == naMedewerker && !hasRegio(medw, srcTeamR())) return false;
        if (kind == naAlgemeen && NoteGroep == 7 && !hasRegio(medw, wmoR())) return false;
        if (kind == naAlgemeen && NoteGroep == 4 && !hasRegio(medw, pptR())) return false;
        if (kind == naAlgemeen && NoteGroep == 10 && !hasRegio(medw, srcTeamR())) return false;
        return true;
    };
    // Uses responsibility instead of region. A client that is missing from QVerantw, for instance
    // because it is not active, has no responsibles and gives no recipients.
    auto ownClients = [&](int medw) {
        if (QVerantw.IsEmpty() || !QVerantw.Locate(QStringLiteral("clIdent"), ClientId)) return false;
        const int p = TFBGProcs::NGToProd(NoteGroep);
        // Any value but 99 limits the test to that one product. For 99, being responsible for one
        // of the products 0 to 7 is enough; their order does not affect the answer.
        if (p != 99) return IsResponsible(QVerantw, p, medw);
        for (int q : {0, 6, 1, 2, 7, 3, 5, 4})
            if (IsResponsible(QVerantw, q, medw)) return true;
        return false;
    };
    // Team 0 is no team: an employee without a team shares none with a source without one.
    auto ownTeam = [&](int team) { return srcTeam > 0 && team == srcTeam; };
    // Two conditions: the role has picked the source's team for this subscription, and the
    // employee has access to that team's region. Picking a team does not widen someone's regions.
    auto selectedTeams = [&](int rol, int melding, int medw) {
        if (srcTeam <= 0) return false;
        const QVariant r = QRolTeam.Lookup(QStringLiteral("Rol_Id;Melding_Id;Team_Id"),
                                           QVariantList{rol, melding, srcTeam}, QStringLiteral("Regio_Id"));
        return !r.isNull() && hasRegio(medw, r.toInt());
    };

    int written = 0;
    // Walks the category's block. The region, responsibility and team tests and the writes use
    // other datasets, so this cursor keeps its place.
    for (; !QRolMeldMedw.Eof() && FieldInt(QRolMeldMedw, QStringLiteral("NoteCat")) == NoteCat; QRolMeldMedw.Next()) {
        const int area = FieldInt(QRolMeldMedw, QStringLiteral("NoteArea"));
        const int recht = FieldInt(QRolMeldMedw, QStringLiteral("Recht"));
        const int medw = FieldInt(QRolMeldMedw, QStringLiteral("Medw_Id"));
        // Starts as no, so an area or a Recht value without a branch below produces no note, such
        // as nrTeams with naClient.
        bool pass = false;
        if (area == naAlgemeen) {
            // Recht plays no part for this area.
            pass = regionRule(naAlgemeen, medw);
        } else if (area == naClient) {
            if (recht == nrAltijd) pass = regionRule(naClient, medw);
            else if (recht == nrEigen) pass = ownClients(medw);
        } else if (area == naMedewerker) {
            if (recht == nrAltijd) pass = regionRule(naMedewerker, medw);
            else if (recht == nrEigen) pass = ownTeam(FieldInt(QRolMeldMedw, QStringLiteral("Team_Id")));
            else if (recht == nrTeams)
                pass = selectedTeams(FieldInt(QRolMeldMedw, QStringLiteral("Rol_Id")),
                                     FieldInt(QRolMeldMedw, QStringLiteral("Melding_Id")), medw);
        }
        if (!pass) continue;
        // A failed write is just not counted; the remaining recipients still get their turn.
        const bool ok = update ? UpdNote(QNote, QUpdate, NoteGroep, NoteType, NoteCat, medw, ClientId, Source, Datum, Descr)
                               : InsNote(QUpdate, NoteGroep, NoteType, NoteCat, medw, ClientId, Source, Datum, Descr);
        if (ok) ++written;
    }
    return written;
}

// Checks only that the employee has a subscription row for the category. NoteArea, Recht and
// regions are not looked at, since the caller has already chosen the recipient.
int TFNotesGen::UpdMedwMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QUpdate, int NoteGroep,
                               int NoteType, int NoteCat, int ClientId, int Source, int MedwId, const QDateTime& Datum,
                               const QString& Descr) {
    if (MedwId <= 0) return 0;
    if (!NotesEnsure(QRolMeldMedw, QUpdate, [&] { return OpenRolMeldMedw(QRolMeldMedw); }, "UpdMedwMelding")) return 0;
    // Searching on both fields settles at once whether the employee subscribes, and lands on the
    // first such row, so the walk can begin there.
    if (!QRolMeldMedw.Locate(QStringLiteral("NoteCat;Medw_Id"), QVariantList{NoteCat, MedwId})) return 0;
    int written = 0;
    for (; !QRolMeldMedw.Eof() && FieldInt(QRolMeldMedw, QStringLiteral("NoteCat")) == NoteCat; QRolMeldMedw.Next()) {
        // Rows of other employees may lie in between, so they are skipped rather than ending the
        // walk.
        if (FieldInt(QRolMeldMedw, QStringLiteral("Medw_Id")) != MedwId) continue;
        if (UpdNote(QNote, QUpdate, NoteGroep, NoteType, NoteCat, MedwId, ClientId, Source, Datum, Descr)) ++written;
    }
    return written;
}

// Compares the recipient's own Team_Id, not the team of Source, and applies no region or Recht
// test.
int TFNotesGen::UpdTeamMelding(db::Query& QNote, db::Query& QRolMeldMedw, db::Query& QUpdate, int NoteGroep,
                               int NoteType, int NoteCat, int ClientId, int Source, int TeamId, const QDateTime& Datum,
                               const QString& Descr) {
    // Team 0 means no team; it must not reach every subscriber without one.
    if (TeamId <= 0) return 0;
    if (!NotesEnsure(QRolMeldMedw, QUpdate, [&] { return OpenRolMeldMedw(QRolMeldMedw); }, "UpdTeamMelding")) return 0;
    if (!QRolMeldMedw.Locate(QStringLiteral("NoteCat"), NoteCat)) return 0;
    int written = 0;
    for (; !QRolMeldMedw.Eof() && FieldInt(QRolMeldMedw, QStringLiteral("NoteCat")) == NoteCat; QRolMeldMedw.Next()) {
        if (FieldInt(QRolMeldMedw, QStringLiteral("Team_Id")) != TeamId) continue;
        if (UpdNote(QNote, QUpdate, NoteGroep, NoteType, NoteCat, FieldInt(QRolMeldMedw, QStringLiteral("Medw_Id")),
                    ClientId, Source, Datum, Descr))
            ++written;
    }
    return written;
}

// --- one note -------------------------------------------------------------------------------------

bool TFNotesGen::InsNote(db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat, int Owner, int ClientId,
                         int Source, const QDateTime& Datum, const QString& Descr) {
    // Stops a note without a recipient, for instance when the caller passes an unfilled employee
    // field of 0.
    if (Owner <= 0) return false;
    // Only the date part of Datum is stored. State and Deleted are not named, so they take the
    // column defaults. The text limit is the smaller of 250 and 1000, so a description of 400
    // characters loses its last 150.
    return NotesExec(QUpdate,
                QStringLiteral("insert into notes (Groep, Type, Cat, OwnerId, ClientId, SourceId, Datum, Beschrijving) "
                               "values (:Groep, :Type, :Cat, :OwnerId, :ClientId, :SourceId, :Datum, :Beschrijving)"),
                {{QStringLiteral("Groep"), NoteGroep},
                 {QStringLiteral("Type"), NoteType},
                 {QStringLiteral("Cat"), NoteCat},
                 {QStringLiteral("OwnerId"), Owner},
                 {QStringLiteral("ClientId"), ClientId},
                 {QStringLiteral("SourceId"), Source},
                 {QStringLiteral("Datum"), Datum.date()},
                 {QStringLiteral("Beschrijving"),
                  FitText(Descr, std::min(notetext::kNoteInsert, notetext::kNoteText))}},
                "InsNote");
}

// Category, owner, client and source together identify a note; group and type do not. NoteType is
// therefore used only when a new note is added. A text of 400 characters is stored as 250 by that
// insert, and in full by the next update.
bool TFNotesGen::UpdNote(db::Query& QNote, db::Query& QUpdate, int NoteGroep, int NoteType, int NoteCat, int Owner,
                         int ClientId, int Source, const QDateTime& Datum, const QString& Descr) {
    if (Owner <= 0) return false;
    // A look-up that failed says nothing about the note: adding one could make a second copy.
    if (!NotesSelect(QNote,
                QStringLiteral("select Ident, Deleted, Groep, Beschrijving, Datum from notes "
                               "where Cat = :Cat and OwnerId = :OwnerId and ClientId = :ClientId and SourceId = :SourceId "
                               "order by Ident"),
                {{QStringLiteral("Cat"), NoteCat},
                 {QStringLiteral("OwnerId"), Owner},
                 {QStringLiteral("ClientId"), ClientId},
                 {QStringLiteral("SourceId"), Source}},
                "UpdNote"))
        return false;
    // Reached only after a successful look-up, so empty really means that there is no note yet. If
    // several rows match, the order on Ident makes the oldest number the one updated below.
    if (QNote.IsEmpty())
        return InsNote(QUpdate, NoteGroep, NoteType, NoteCat, Owner, ClientId, Source, Datum, Descr);
    // Type, State and Deleted stay: a note the recipient deleted stays deleted.
    return NotesExec(QUpdate,
                QStringLiteral("update notes set Groep = :Groep, Beschrijving = :Beschrijving, Datum = :Datum "
                               "where Ident = :Ident"),
                {{QStringLiteral("Groep"), NoteGroep},
                 {QStringLiteral("Beschrijving"), FitText(Descr, notetext::kNoteText)},
                 {QStringLiteral("Datum"), Datum.date()},
                 {QStringLiteral("Ident"), QNote.FieldByName(QStringLiteral("Ident")).AsInteger()}},
                "UpdNote");
}

// --- alerts ---------------------------------------------------------------------------------------

bool TFNotesGen::UpdateAlert(db::Dataset& QAlerts, db::Dataset& QMelding, int Product, int TrajectId, int SourceId,
                             int Cat, const QString& AlertMess) {
    // Both datasets are read again first, so the decision rests on current rows. The caller's
    // position in them is lost.
    TFData::ReOpen(QAlerts);
    TFData::ReOpen(QMelding);
    // Logging off the main thread needs a query. When the dataset is of another kind, a failure
    // shows only in the return value.
    auto* logQuery = dynamic_cast<db::Query*>(&QAlerts);
    auto fail = [&](const QString& mess) {
        if (logQuery) NotesLog(*logQuery, 1, QStringLiteral("<TFNotesGen.UpdateAlert>: ") + mess);
        return false;
    };
    if (!QAlerts.Active() || !QMelding.Active()) return fail(QStringLiteral("de signaleringen konden niet worden geopend"));
    const QVariant alarm = QMelding.Lookup(QStringLiteral("NoteCat"), Cat, QStringLiteral("Alarm"));
    // A category without a catalogue row, or with Alarm other than 1, needs no change and counts
    // as success. An alert that already exists for it is left as it is.
    if (alarm.isNull() || alarm.toInt() != 1) return true;

    const QDate today = QDate::currentDate();
    // The byte limit is the one that bites for text beyond ASCII: 30000 euro signs take 90000
    // bytes and are cut to 21845, which is exactly 65535 bytes.
    const QString text = FitText(AlertMess, notetext::kTextBytes, notetext::kTextBytes);
    try {
        // These four values are the key of an alert; a hit also places the cursor on the row that
        // is edited or deleted below.
        if (QAlerts.Locate(QStringLiteral("Product;Traject_Id;Source_Id;Cat"),
                           QVariantList{Product, TrajectId, SourceId, Cat})) {
            // Changed at most once a day per key.
            if (QAlerts.FieldByName(QStringLiteral("Datum")).AsDate() == today) return true;
            if (AlertMess.isEmpty()) {
                QAlerts.Delete();
                return true;
            }
            // Created and Alert are not touched, so they keep what they held while the date and
            // text move on.
            QAlerts.Edit();
            QAlerts.FieldByName(QStringLiteral("Datum")).SetAsDate(today);
            QAlerts.FieldByName(QStringLiteral("AlertMess")).SetAsString(text);
            QAlerts.Post();
            return true;
        }
        // No alert and no text: there is nothing to remove, and a blank alert must not be added.
        if (AlertMess.isEmpty()) return true;
        QAlerts.Append();
        QAlerts.FieldByName(QStringLiteral("Created")).SetAsDate(today);
        QAlerts.FieldByName(QStringLiteral("Datum")).SetAsDate(today);
        QAlerts.FieldByName(QStringLiteral("Product")).SetAsInteger(Product);
        QAlerts.FieldByName(QStringLiteral("Traject_Id")).SetAsInteger(TrajectId);
        QAlerts.FieldByName(QStringLiteral("Source_Id")).SetAsInteger(SourceId);
        QAlerts.FieldByName(QStringLiteral("Cat")).SetAsInteger(Cat);
        QAlerts.FieldByName(QStringLiteral("Alert")).SetAsInteger(1);
        QAlerts.FieldByName(QStringLiteral("AlertMess")).SetAsString(text);
        QAlerts.Post();
        return true;
    } catch (const std::exception& e) {
        // An exception between Edit or Append and Post would leave the caller's dataset holding a
        // half-filled row, so that change is dropped before the failure is logged.
        if (QAlerts.InEditMode()) QAlerts.Cancel();
        return fail(NotesWhat(e));
    }
}

// --- facade ---------------------------------------------------------------------------------------

TFNotes::TFNotes(QObject* parent)
    : QObject(parent),
      QNote(new db::Query(this)),
      QVerantw(new db::Query(this)),
      QRolMeldMedw(new db::Query(this)),
      QRolTeam(new db::Query(this)),
      QMedwRegio(new db::Query(this)) {
    setObjectName(QStringLiteral("FNotes"));
}

TFNotes::~TFNotes() = default;

void TFNotes::Init() {
    // FData must exist by now, since its connection is bound here. The other methods of this class
    // use these queries and rely on this call having been made.
    for (db::Query* q : {QNote, QVerantw, QRolMeldMedw, QRolTeam, QMedwRegio}) q->SetConnection(&FData->DBConnection);
}

bool TFNotes::Reload(int NoteCat, int ClientId) {
    // Settings, employees, regions and responsibles change while the program runs (here and on
    // other workstations): read them for every notification, narrowed to what it needs.
    for (db::Query* q : {QVerantw, QRolMeldMedw, QRolTeam, QMedwRegio}) q->Close();
    // Stops at the first list that cannot be opened, so the callers write nothing rather than
    // choose recipients from incomplete lists. UpdQuery serves for the column look-up here and is
    // closed again before the generator needs it.
    return TFNotesGen::OpenRolMeldMedw(*QRolMeldMedw, NoteCat) && TFNotesGen::OpenMedwRegio(*QMedwRegio) &&
           TFNotesGen::OpenVerantw(*QVerantw, *FData->UpdQuery, ClientId) && TFNotesGen::OpenRolTeam(*QRolTeam);
}

namespace {

// The generator has no state: without the global one, a local one does the same.
TFNotesGen& Gen() {
    static TFNotesGen local;
    // Looked up at each call, so a global generator that is set later is used from then on.
    return FNotesGen ? *FNotesGen : local;
}

}  // namespace

int TFNotes::InsertMelding(int NoteGroep, int NoteType, int NoteCat, int ClientId, int Source, const QDateTime& Datum,
                           const QString& Descr) {
    // A failed reload returns 0, which a caller cannot tell from a notification without
    // recipients; the cause is in the log.
    if (!Reload(NoteCat, ClientId)) return 0;
    return Gen().InsMelding(*QNote, *QRolMeldMedw, *QMedwRegio, *QVerantw, *QRolTeam, *FData->UpdQuery, NoteGroep,
                                 NoteType, NoteCat, ClientId, Source, Datum, Descr);
}

int TFNotes::UpdateMelding(int NoteGroep, int NoteType, int NoteCat, int ClientId, int Source, const QDateTime& Datum,
                           const QString& Descr) {
    if (!Reload(NoteCat, ClientId)) return 0;
    // The lists are already open and narrowed to this category and client, so the generator uses
    // them without opening its own.
    return Gen().UpdMelding(*QNote, *QRolMeldMedw, *QMedwRegio, *QVerantw, *QRolTeam, *FData->UpdQuery, NoteGroep,
                                 NoteType, NoteCat, ClientId, Source, Datum, Descr);
}

bool TFNotes::InsertNote(int NoteGroep, int NoteType, int NoteCat, int Owner, int ClientId, int Source,
                         const QDateTime& Datum, const QString& Descr) {
    // The owner is given, so no lists are reloaded and no subscription or region is checked.
    return Gen().InsNote(*FData->UpdQuery, NoteGroep, NoteType, NoteCat, Owner, ClientId, Source, Datum, Descr);
}

bool TFNotes::UpdateNote(int NoteGroep, int NoteType, int NoteCat, int Owner, int ClientId, int Source,
                         const QDateTime& Datum, const QString& Descr) {
    // The existing note is read through QNote and written through UpdQuery, so its Ident is still
    // at hand while the update is prepared.
    return Gen().UpdNote(*QNote, *FData->UpdQuery, NoteGroep, NoteType, NoteCat, Owner, ClientId, Source, Datum,
                              Descr);
}
