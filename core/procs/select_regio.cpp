// TFObj_Regio and TFSelectRegio: accessible regions, the region filter, region repairs, the picker.
#include "core/procs/select_regio.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

// Works out which regions the user's group may see, turns that list and the selected entry into
// SQL conditions, and rewrites the responsible employees on service rows when a client changes
// region or an employee loses one. TFObj_Regio loads its list once through Init and answers from
// memory until Reset. A repair runs inside one transaction per operation: Repair reads a row into
// five slots, shifts people and load between them and posts along the way, while a failed
// statement throws up to the operation that opened the transaction, which reports it.
// TFSelectRegio is the modal picker for when no single region is selected.
TFObj_Regio* FObj_Regio = nullptr;
TFSelectRegio* FSelectRegio = nullptr;

namespace {

// The SQL condition that matches no row. A rejected column name or an empty region list ends here,
// so a query then shows nothing instead of everything.
const QString kSelectRegioFalse = QStringLiteral("false");

// A column name, optionally qualified by a table alias: nothing else goes into the SQL text.
bool IsColumnName(const QString& field) {
    // At most one alias and one dot: "Regio_Id" and "cl.Regio_Id" pass, "a.b.c" and "1x" do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(field).hasMatch();
}

// A failed statement inside a repair: it ends the whole operation with a rollback.
struct RepairFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a false result into RepairFailed, so the repair code needs no return codes. The text in
// what reaches the system log through the catch blocks, not the user.
void SelectRegioMust(bool ok, const char* what) {
    if (!ok) throw RepairFailed(what);
}

// SetSQL answers false for an empty result too: only a failed statement counts here.
bool Opened(db::Query& q, const QString& sql, const db::Params& params = {}) {
    const int before = FData->FailCount();
    FData->SetSQL(q, sql, params);
    return FData->FailCount() == before;
}

// The service tables of the client repairs, with their product codes.
struct ServiceTable {
    const char* table;
    int product;
};
// The product number selects the table again in RemoveMedwFromRegio and is written as Cat in the
// history rows. The numbers must stay unique and must not use 4 or 99, which stand for the two
// constants below.
const ServiceTable kServiceTables[] = {{"zin", 0}, {"omd", 6}, {"pgb", 1}, {"job", 2},
                                       {"alg", 7}, {"uwv", 3}, {"uwvjob", 5}};
constexpr int kProject = 99;        // a ppt row
constexpr int kParticipation = 4;   // a traject_deeln row

// One responsible employee with his load and the vv and replacement fields that travel with him.
// The defaults are what Clear writes to the row, so they also define an empty slot.
struct Slot {
    int verantw = 0;
    double load = 0;
    int vvGeen = 0;
    int verv = 0;
    int vvPreset = 0;
    QString vvAfspraak;
};

// Three of the column names carry no number for the first slot: slot 1 uses Vervanger, vvPreset
// and vvAfspraak, slot 2 uses Vervanger2, vvPreset2 and vvAfspraak2. The other three are numbered
// from 1, as in Verantw1_Id, Load1 and vvGeen1.
QString N(int n) { return n == 1 ? QString() : QString::number(n); }
QString VerantwField(int n) { return QStringLiteral("Verantw%1_Id").arg(n); }
QString LoadField(int n) { return QStringLiteral("Load%1").arg(n); }
QString GeenField(int n) { return QStringLiteral("vvGeen%1").arg(n); }
QString VervField(int n) { return QStringLiteral("Vervanger") + N(n); }
QString PresetField(int n) { return QStringLiteral("vvPreset") + N(n); }
QString AfspraakField(int n) { return QStringLiteral("vvAfspraak") + N(n); }

// One service row, project or participation under repair. Writes go out as they happen, inside
// the caller's transaction.
class Repair {
public:
    Repair(db::Query& q, const QString& table, int ident, int product)
        : q_(q), table_(table), ident_(ident), product_(product) {}

    // Must run before any other step, since the slots and the client number are empty until then.
    // It reuses and closes the caller's query, so the caller has to be done with its own result
    // first.
    void Load() {
        SelectRegioMust(Opened(q_, QStringLiteral("select * from %1 where Ident = :Ident").arg(table_),
                           {{QStringLiteral("Ident"), ident_}}),
             "read row");
        // The row numbers were collected by an earlier query, so a row that has disappeared since
        // then ends the operation instead of being skipped.
        SelectRegioMust(!q_.Eof(), "row gone");
        // Project rows are handled without a client; the 0 goes with the product tests in Clear,
        // which leave out tasks and client history for them.
        clientId_ = product_ == kProject ? 0 : q_.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        for (int n = 1; n <= 5; ++n) {
            Slot& s = slots_[n];
            s.verantw = q_.FieldByName(VerantwField(n)).AsInteger();
            s.load = q_.FieldByName(LoadField(n)).AsFloat();
            s.vvGeen = q_.FieldByName(GeenField(n)).AsInteger();
            s.verv = q_.FieldByName(VervField(n)).AsInteger();
            s.vvPreset = q_.FieldByName(PresetField(n)).AsInteger();
            s.vvAfspraak = q_.FieldByName(AfspraakField(n)).AsString();
        }
        q_.Close();
    }

    // Gives direct access to a slot, with n from 1 to 5 and no range check. A change made through
    // it reaches the database only with the next Post.
    Slot& operator[](int n) { return slots_[n]; }
    int Verantw1() const { return slots_[1].verantw; }

    // Writes the five slots completely, 30 columns, whether they changed or not. The parameters
    // are named after their columns, so the set list and the values are built in the same loop and
    // cannot drift apart.
    void Post() {
        QStringList sets;
        db::Params p{{QStringLiteral("Ident"), ident_}};
        for (int n = 1; n <= 5; ++n) {
            const Slot& s = slots_[n];
            const QList<QPair<QString, QVariant>> values{{VerantwField(n), s.verantw}, {LoadField(n), s.load},
                                                         {GeenField(n), s.vvGeen},     {VervField(n), s.verv},
                                                         {PresetField(n), s.vvPreset}, {AfspraakField(n), s.vvAfspraak}};
            for (const auto& [field, value] : values) {
                sets << field + QStringLiteral(" = :") + field;
                p.append({field, value});
            }
        }
        // The flag is only ever set here, not reset: a row that already had NogKoppelen keeps it
        // when the flag is not asked for.
        if (nogKoppelen_) sets << QStringLiteral("NogKoppelen = 1");
        SelectRegioMust(FData->WriteQuery(QStringLiteral("update %1 set %2 where Ident = :Ident").arg(table_, sets.join(", ")), p),
             "write row");
    }

    // Takes effect with the next Post and stays on for later ones of this object.
    void SetNogKoppelen() { nogKoppelen_ = true; }

    // Moves the client's open tasks of employee a to employee b.
    void MoveTasks(int a, int b) {
        // Only tasks with Gereed = 0 move. Along with the employee, the assignment, team and
        // responsible number are reset, so the task belongs to b as first responsible.
        SelectRegioMust(FData->WriteQuery(QStringLiteral("update dossier_taken set Medw_Id = :B, Toegekend = 0, verantwNr = 1, "
                                              "Team_Id = 0 where Gereed = 0 and Client_Id = :C and Medw_Id = :A"),
                               {{QStringLiteral("A"), a}, {QStringLiteral("B"), b}, {QStringLiteral("C"), clientId_}}),
             "move tasks");
    }

    void History(const QString& remark) {
        SelectRegioMust(FData->WriteQuery(QStringLiteral("insert into clienthistory (Client_Id, Medw_Id, Datum, Omschrijving, "
                                              "Opmerking, Cat) values (:C, :M, :D, :O, :R, :Cat)"),
                               {{QStringLiteral("C"), clientId_},
                                {QStringLiteral("M"), FUser ? FUser->Ident() : 0},
                                {QStringLiteral("D"), QDate::currentDate()},
                                {QStringLiteral("O"), QStringLiteral("Wijziging in verantwoordelijke")},
                                {QStringLiteral("R"), remark},
                                {QStringLiteral("Cat"), product_}}),
             "history");
    }

    // Empties slot n and posts it. For slots 2 to 5 the open tasks go to whoever is in slot 1 at
    // this moment, so slot 1 must have its final occupant before the call. For slot 1 no tasks
    // move; the caller has to do that itself beforehand.
    void Clear(int n, const QString& name) {
        Slot& s = slots_[n];
        if (n != 1 && product_ != kProject && s.verantw > 0) MoveTasks(s.verantw, slots_[1].verantw);
        if (product_ != kProject)
            History(QStringLiteral("Regio wijziging, verantwoordelijke %1 (%2) is verwijderd").arg(n).arg(name));
        // Comes after the task move and the history line, because the move still needs the
        // employee number that this wipes.
        s = Slot{};
        Post();
    }

    // Takes an employee off the row without losing his share: with loads 60 and 40, removing slot
    // 2 leaves slot 1 at 100 and slot 2 empty.
    void Remove(int n, const QString& name) {
        slots_[1].load += slots_[n].load;
        Post();
        Clear(n, name);
    }

    // Moves the employee of slot n into slot 1 with his replacement settings. The loads are added
    // up: a first responsible with 50 and a promoted one with 30 give 80. The former occupant of
    // slot 1 is overwritten, so read his number before the call if it is still needed.
    void Promote(int n, const QString& name) {
        Slot& s = slots_[n];
        Slot& first = slots_[1];
        first.verantw = s.verantw;
        first.load += s.load;
        first.vvGeen = s.vvGeen;
        first.verv = s.verv;
        first.vvPreset = s.vvPreset;
        first.vvAfspraak = s.vvAfspraak;
        Post();
        // Slot 1 already holds the promoted employee, so the task move inside Clear goes from him
        // to himself: the tasks keep their owner, but their responsible number becomes 1 and their
        // team is reset.
        Clear(n, name);
    }

    int ClientId() const { return clientId_; }

private:
    // Borrowed from the caller, which must keep it alive as long as this object.
    db::Query& q_;
    QString table_;
    int ident_;
    int product_;
    int clientId_ = 0;
    bool nogKoppelen_ = false;
    // Indexed from 1 to match the column names; element 0 is not used.
    Slot slots_[6];
};

// Gives the first column of the first row; the statement has to use :Id as its parameter. An id of
// 0 or less and a missing row both give an empty text, while a failed statement throws.
QString SelectRegioLookup(db::Query& q, const QString& sql, int id) {
    if (id <= 0) return {};
    SelectRegioMust(Opened(q, sql, {{QStringLiteral("Id"), id}}), "look-up");
    const QString value = q.Eof() ? QString() : q.Fields(0).AsString();
    q.Close();
    return value;
}

// The employee's long name (first name, infix and surname), as the history lines name people.
QString MedwName(db::Query&, int id) {
    if (id <= 0) return {};
    // GetMedwName hands back only a text, so the failure counter tells a failed look-up from an
    // employee without a name.
    const int before = FData->FailCount();
    // Stands in when the shared object has not been created.
    TFCvsComProc local;
    const QString name = (FCvsComProc ? FCvsComProc : &local)->GetMedwName(id);
    SelectRegioMust(FData->FailCount() == before, "employee name");
    return name;
}

QString RegioName(db::Query& q, int id) {
    return SelectRegioLookup(q, QStringLiteral("select Regio from regios where Ident = :Id"), id);
}

// The technical detail goes to the system log and the general message to the user; either is
// skipped when its object does not exist.
void SelectRegioReport(const char* method, const QString& detail, const QString& message) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFObj_Regio.%1>: ").arg(QLatin1String(method)) + detail);
    if (FMess) FMess->Message(message, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFObj_Regio

TFObj_Regio::TFObj_Regio(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("TFObj_Regio")); }

// Forgets the list and the selection, so the next Init reads them again, for instance for another
// user. It does not call OnSelectionChanged.
void TFObj_Regio::Reset() {
    initDone_ = false;
    exists_ = false;
    regios_.clear();
    regioNamen_.clear();
    selectedIndex_ = -1;
    selectedId_ = -1;
}

void TFObj_Regio::Init() {
    // Without a data module nothing is marked as done, so a later call tries again.
    if (initDone_ || !FData) return;
    // Set before the work, because SetIndex at the end fires OnSelectionChanged, and a handler
    // that calls Fill would otherwise start a second Init. It also means a failed query is not
    // repeated until Reset.
    initDone_ = true;
    db::Query q(&FData->DBConnection);
    // A failing query counts as an empty result.
    exists_ = FData->SetSQL(q, QStringLiteral("Select Ident from regios")) && q.RecordCount() > 1;
    q.Close();

    bool opened = false;
    // An administrator gets every region plus the entry for all of them, whatever his group, but
    // only when more than one region exists. In other cases the list comes from the group's own
    // rows.
    if (FUser && FUser->IsAdmin() && exists_) {
        opened = FData->SetSQL(q, QStringLiteral("select 0 as Regio_Id, 0 as Nr, :Alle as Regio union "
                                                 "select Ident as Regio_Id, Nr, Regio from regios "
                                                 "order by Nr, Regio_Id"),
                               {{QStringLiteral("Alle"), AllRegios}});
    } else {
        // Region 0 (all regions together) has no regios row: keep it through the outer join.
        opened = FData->SetSQL(q,
                               QStringLiteral("select gr.Regio_Id, r.Nr, r.Regio from groep_regios gr "
                                              "left join regios r on r.Ident = gr.Regio_Id "
                                              "where gr.Groep_Id = :Groep and (gr.Regio_Id = 0 or r.Ident is not null) "
                                              "order by r.Nr, r.Ident"),
                               {{QStringLiteral("Groep"), FUser ? FUser->GroepId() : 0}});
    }
    regios_.clear();
    regioNamen_.clear();
    if (opened) {
        for (q.First(); !q.Eof(); q.Next()) {
            TRegio r;
            r.Regio_Id = q.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
            // Region 0 gets a fixed name and Nr -1 and stays out of regioNamen_, which joins only
            // the real regions, as in "Noord & Zuid".
            if (r.Regio_Id != 0) {
                r.Regio = q.FieldByName(QStringLiteral("Regio")).AsString();
                r.Nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
                if (!regioNamen_.isEmpty()) regioNamen_ += QStringLiteral(" & ");
                regioNamen_ += r.Regio;
            } else {
                r.Regio = AllRegios;
                r.Nr = -1;
            }
            regios_.append(r);
        }
    }
    q.Close();
    // The place of region 0 in the query result depends on how the database sorts null; its -1
    // brings it ahead of regions numbered from 0 up. The stable sort keeps the query's order for
    // equal numbers.
    std::stable_sort(regios_.begin(), regios_.end(), [](const TRegio& a, const TRegio& b) { return a.Nr < b.Nr; });
    if (regios_.isEmpty()) {
        selectedIndex_ = -1;
        selectedId_ = -1;
    } else {
        // Goes through SetIndex so that selectedId_ is filled and the handler is told of the first
        // selection.
        SetIndex(0);
    }
}

// Fills the list for a combo box and returns the index to select in it, -1 when there are no
// regions. The positions match those SetIndex expects.
int TFObj_Regio::Fill(QStringList& Regios) {
    Init();
    Regios.clear();
    for (const TRegio& r : regios_) Regios << r.Regio;
    return selectedIndex_;
}

// An index outside the list leaves the earlier selection and selectedId_ as they are and calls no
// handler. A valid index calls the handler even when it was selected already.
void TFObj_Regio::SetIndex(int Index) {
    if (Index < 0 || Index >= regios_.size()) {
        // A combo box without a selection: keep the user without a region choice.
        selectedIndex_ = regios_.isEmpty() ? -1 : selectedIndex_;
        return;
    }
    selectedIndex_ = Index;
    selectedId_ = regios_[Index].Regio_Id;
    if (OnSelectionChanged) OnSelectionChanged();
}

QString TFObj_Regio::GetRegio() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= regios_.size()) return {};
    return regios_[selectedIndex_].Regio;
}

QString TFObj_Regio::GetRegioLong() const {
    // With one entry or none there is nothing to tell apart, so no region text is given.
    if (regios_.size() <= 1) return {};
    if (selectedIndex_ <= 0) return regioNamen_;
    return GetRegio();
}

// Gives a single real region. When the current selection is not one, the user is asked through the
// picker, which is created on first use and kept. After a refusal RegioId is -1 and the result is
// false.
bool TFObj_Regio::GetSelectedRegio(int& RegioId) {
    if (GetRegioId() < 1) {
        if (!FSelectRegio) FSelectRegio = new TFSelectRegio;
        return FSelectRegio->Select(RegioId);
    }
    RegioId = GetRegioId();
    return true;
}

// Builds the condition for the regions in the list, such as "(cl.Regio_Id=2 or cl.Regio_Id=5)". It
// does not load the list itself: before Init has run the answer is "false". Region 0 adds no term.
QString TFObj_Regio::GetSQL(const QString& Field) const {
    if (!IsColumnName(Field)) return kSelectRegioFalse;
    QStringList parts;
    for (const TRegio& r : regios_)
        if (r.Regio_Id != 0) parts << Field + QLatin1Char('=') + QString::number(r.Regio_Id);
    if (parts.isEmpty()) return kSelectRegioFalse;
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString TFObj_Regio::RegioFilter(const QString& Field) const {
    if (!IsColumnName(Field)) return QStringLiteral(" and false");
    // The selected number is written into the text so that one form serves both cases. With 0
    // selected, "0=0" holds and the condition from GetSQL applies; with 3 selected, "3=0" fails
    // and only "Field=3" is left. The result starts with " and " and has to follow an existing
    // condition.
    const QString s = QString::number(GetRegioId());
    return QStringLiteral(" and ((") + s + QStringLiteral("=0 and ") + GetSQL(Field) + QStringLiteral(") or (") + Field +
           QLatin1Char('=') + s + QStringLiteral("))");
}

bool TFObj_Regio::SetClientToRegio(int ClientId, int FromRegio, int ToRegio) {
    if (!FData || !FMess) return false;
    // Asked before a transaction is opened, so none stays open while the question is on the
    // screen. Any answer but yes returns false with nothing changed.
    if (FMess->Message(MoveQuestion, 3, 1) != ui::mrYes) return false;
    try {
        db::Query q(&FData->DBConnection);
        db::Query names(&FData->DBConnection);
        // The employees whose access group reaches the target region.
        QSet<int> access;
        SelectRegioMust(Opened(q,
                           QStringLiteral("select mw.Ident as Medw_Id from groep_regios gr "
                                          "join medewerkers mw on mw.Groep_Id = gr.Groep_Id "
                                          "where gr.Regio_Id <> 0 and gr.Regio_Id = :Regio"),
                           {{QStringLiteral("Regio"), ToRegio}}),
             "access");
        for (q.First(); !q.Eof(); q.Next()) access.insert(q.FieldByName(QStringLiteral("Medw_Id")).AsInteger());
        q.Close();
        // An empty slot counts as having no access, so a row without a first responsible is
        // repaired like one whose first responsible cannot reach the region.
        auto hasAccess = [&](int medw) { return medw > 0 && access.contains(medw); };
        const int me = FUser ? FUser->Ident() : 0;

        db::Transaction transaction(FData->DBConnection);
        for (const ServiceTable& t : kServiceTables) {
            const QString table = QLatin1String(t.table);
            SelectRegioMust(Opened(q, QStringLiteral("select Ident from %1 where Client_Id = :C").arg(table),
                               {{QStringLiteral("C"), ClientId}}),
                 "service row");
            // The numbers are collected first because Repair runs its own statements on the same
            // query.
            QVector<int> rows;
            for (q.First(); !q.Eof(); q.Next()) rows << q.FieldByName(QStringLiteral("Ident")).AsInteger();
            q.Close();
            for (int ident : rows) {
                Repair row(q, table, ident, t.product);
                row.Load();
                // While mark is true, slot 1 still needs someone with access to the new region.
                bool mark = !hasAccess(row.Verantw1());
                // Example with loads A 40, B 30, C 30, where only C has access: slot 2 is removed
                // and slot 1 becomes A with 70, then C is promoted and slot 1 becomes C with 100.
                // Once slot 1 is settled, later employees with access keep their own slots.
                for (int n = 2; n <= 5; ++n) {
                    const int medw = row[n].verantw;
                    if (medw <= 0) continue;
                    if (!hasAccess(medw)) {
                        row.Remove(n, MedwName(names, medw));
                    } else if (mark) {
                        row.Promote(n, MedwName(names, medw));
                        mark = false;
                    }
                }
                // Nobody on the row has access, and slots 2 to 5 have been emptied by now. The
                // current user takes over with the full load of 100, and the row is flagged for a
                // new link.
                if (mark) {
                    const int old = row.Verantw1();
                    const QString oldName = MedwName(names, old);
                    // Has to happen before Clear, which moves no tasks for slot 1 and wipes the
                    // old number.
                    if (old > 0) row.MoveTasks(old, me);
                    row.Clear(1, oldName);
                    row[1].verantw = me;
                    row[1].load = 100;
                    row.SetNogKoppelen();
                    row.Post();
                    QString meName = MedwName(names, me);
                    // Falls back on the login data when the employee table gives no name.
                    if (meName.isEmpty() && FUser) meName = FUser->User();
                    row.History(QStringLiteral("Regio wijziging; De 1ste verantwoordelijke (") + oldName +
                                QStringLiteral(") verwijderd, de cliënt moet opnieuw gekoppeld worden.") +
                                QLatin1Char('\r') + QStringLiteral("De 1ste Verantwoordelijke is nu ") + meName);
                }
            }
        }
        SelectRegioMust(FData->WriteQuery(QStringLiteral("update clienten set Regio_Id = :R where Ident = :C"),
                               {{QStringLiteral("R"), ToRegio}, {QStringLiteral("C"), ClientId}}),
             "client region");
        SelectRegioMust(FData->WriteQuery(QStringLiteral("insert into clienthistory (Client_Id, Medw_Id, Datum, Omschrijving, "
                                              "Opmerking, Cat) values (:C, :M, :D, :O, :R, 99)"),
                               {{QStringLiteral("C"), ClientId},
                                {QStringLiteral("M"), me},
                                {QStringLiteral("D"), QDate::currentDate()},
                                {QStringLiteral("O"), QStringLiteral("Wijziging van regio")},
                                {QStringLiteral("R"), QStringLiteral("De cliënt is overgezet van regio '") +
                                                          RegioName(names, FromRegio) +
                                                          QStringLiteral("' naar regio '") +
                                                          RegioName(names, ToRegio) + QStringLiteral("'.")}}),
             "region history");
        // Covers the service rows, the client's region and the history together. An exception
        // before this point leaves the transaction uncommitted, so the client does not end up half
        // moved.
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        SelectRegioReport("SetClientToRegio", QString::fromUtf8(e.what()), MoveFailed);
        return false;
    }
}

// Takes the employee off the rows of one region. It opens no transaction and lets RepairFailed
// through, so it belongs inside a caller's transaction and try block, as in the two methods below.
void TFObj_Regio::RemoveMedwFromRegio(int MedwId, int RegioId, const QString& RegioNaam) {
    if (MedwId <= 0) return;
    db::Query q(&FData->DBConnection);
    db::Query names(&FData->DBConnection);
    QString holds;
    // The test on the five slots, shared by the statements below; this is why each of them gives
    // its main table the alias x.
    for (int n = 1; n <= 5; ++n) holds += (n > 1 ? QStringLiteral(" or ") : QString()) + QStringLiteral("x.Verantw%1_Id = :M").arg(n);
    QStringList parts;
    for (const ServiceTable& t : kServiceTables)
        parts << QStringLiteral("select %1 as Product, x.Ident from %2 x join clienten cl on cl.Ident = x.Client_Id "
                                "where cl.Regio_Id = :R and (%3)")
                     .arg(t.product)
                     .arg(QLatin1String(t.table), holds);
    parts << QStringLiteral("select %1 as Product, x.Ident from ppt x where x.Regio_Id = :R and (%2)")
                 .arg(kProject)
                 .arg(holds);
    parts << QStringLiteral("select %1 as Product, x.Ident from traject_deeln x join ppt on ppt.Ident = x.Traject_Id "
                            "where ppt.Regio_Id = :R and (%2)")
                 .arg(kParticipation)
                 .arg(holds);
    // Product travels with Ident because the same Ident can occur in several tables. A row in
    // which the employee holds two slots still comes back once, so it gets one history line and
    // one repair.
    SelectRegioMust(Opened(q, parts.join(QStringLiteral(" union all ")),
                       {{QStringLiteral("M"), MedwId}, {QStringLiteral("R"), RegioId}}),
         "rows of the region");
    QVector<QPair<int, int>> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.append({q.FieldByName(QStringLiteral("Product")).AsInteger(), q.FieldByName(QStringLiteral("Ident")).AsInteger()});
    q.Close();

    const QString name = MedwName(names, MedwId);
    for (const auto& [product, ident] : rows) {
        SelectRegioMust(FData->WriteQuery(QStringLiteral("insert into medwhistory (Mw_Id, Medw_Id, Datum, Omschrijving, Opmerking, "
                                              "Cat) values (:Mw, :Me, :D, :O, '', :Cat)"),
                               {{QStringLiteral("Mw"), MedwId},
                                {QStringLiteral("Me"), FUser ? FUser->Ident() : 0},
                                {QStringLiteral("D"), QDate::currentDate()},
                                {QStringLiteral("O"), QStringLiteral("Toegang tot regio ") + RegioNaam +
                                                          QStringLiteral(" verwijderd")},
                                {QStringLiteral("Cat"), product}}),
             "employee history");
        QString table;
        if (product == kProject) table = QStringLiteral("ppt");
        else if (product == kParticipation) table = QStringLiteral("traject_deeln");
        else
            for (const ServiceTable& t : kServiceTables)
                if (t.product == product) table = QLatin1String(t.table);
        Repair row(q, table, ident, product);
        row.Load();
        // True as long as the employee is in slot 1 and a successor is still to be found.
        bool mark = row.Verantw1() == MedwId;
        // Example for employee M with loads M 50, B 30, C 20: slot 2 is promoted, giving B 80 in
        // slot 1 and an empty slot 2, while C stays in slot 3 with 20. The gap is not closed up.
        if (row[2].verantw == MedwId) {
            row.Remove(2, name);
        } else if (mark) {
            row.Promote(2, MedwName(names, row[2].verantw));
            mark = false;
        }
        for (int n = 3; n <= 5; ++n) {
            if (row[n].verantw == MedwId) {
                row.Remove(n, name);
            } else if (mark) {
                row.Promote(n, MedwName(names, row[n].verantw));
                mark = false;
            }
        }
        // Reached only when the employee held the five slots together, so that no successor came
        // up in the walk above.
        if (row.Verantw1() == MedwId) row.Remove(1, name);
        // A row left without a first responsible is flagged, so the office relinks the client.
        if (row.Verantw1() == 0) {
            // When M was alone with 100, promoting the empty slot 2 leaves slot 1 without an
            // employee but still with load 100; the load must go too.
            row[1].load = 0;
            if (product != kProject && product != kParticipation) row.SetNogKoppelen();
            row.Post();
        }
    }
}

// Repairs the rows of the group's employees for one region. The group's access row is read here
// and not deleted, so it must still exist at the call; without it no employees are found and the
// result is true with nothing changed.
bool TFObj_Regio::DelRegioFromGroep(int GroepId, int FromRegio) {
    if (!FData) return false;
    // Declared outside the try block, so the progress window closes on each way out once it was
    // started.
    struct StopProgress {
        bool started = false;
        ~StopProgress() {
            if (started && FProgress) FProgress->Stop();
        }
    } progress;
    try {
        db::Query q(&FData->DBConnection);
        SelectRegioMust(Opened(q,
                           QStringLiteral("select mw.Ident as Medw_Id, r.Regio from groep_regios gr "
                                          "join regios r on r.Ident = gr.Regio_Id "
                                          "join medewerkers mw on mw.Groep_Id = gr.Groep_Id "
                                          "where gr.Groep_Id = :G and gr.Regio_Id = :R and gr.Regio_Id <> 0"),
                           {{QStringLiteral("G"), GroepId}, {QStringLiteral("R"), FromRegio}}),
             "employees of the group");
        QVector<QPair<int, QString>> members;
        for (q.First(); !q.Eof(); q.Next())
            members.append({q.FieldByName(QStringLiteral("Medw_Id")).AsInteger(),
                            q.FieldByName(QStringLiteral("Regio")).AsString()});
        q.Close();
        if (FProgress) {
            FProgress->Start(members.size(), ProgressText);
            progress.started = true;
        }
        db::Transaction transaction(FData->DBConnection);
        for (int i = 0; i < members.size(); ++i) {
            if (FProgress) FProgress->SetPosition(i + 1);
            RemoveMedwFromRegio(members[i].first, FromRegio, members[i].second);
        }
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        // The window stays on top, so it is closed before the message appears. Clearing started
        // keeps the destructor from stopping it a second time.
        if (progress.started && FProgress) FProgress->Stop();
        progress.started = false;
        SelectRegioReport("DelRegioFromGroep", QString::fromUtf8(e.what()), RemoveFailed);
        return false;
    }
}

// Repairs the rows for the regions the employee loses by changing groups: from regions 1, 2 and 3
// to a group with only 2, regions 1 and 3 are handled. His group number itself is not changed
// here.
bool TFObj_Regio::DelMedwFromGroep(int MedwId, int FromGroep, int ToGroep) {
    if (!FData) return false;
    try {
        db::Query q(&FData->DBConnection);
        // The join and the test on 0 both leave out the entry for all regions, so only real
        // regions are compared.
        auto regions = [&](int groep) {
            SelectRegioMust(Opened(q,
                               QStringLiteral("select gr.Regio_Id, r.Regio from groep_regios gr "
                                              "join regios r on r.Ident = gr.Regio_Id "
                                              "where gr.Groep_Id = :G and gr.Regio_Id <> 0 order by r.Nr, r.Ident"),
                               {{QStringLiteral("G"), groep}}),
                 "regions of a group");
            QVector<QPair<int, QString>> list;
            for (q.First(); !q.Eof(); q.Next())
                list.append({q.FieldByName(QStringLiteral("Regio_Id")).AsInteger(),
                             q.FieldByName(QStringLiteral("Regio")).AsString()});
            q.Close();
            return list;
        };
        const auto from = regions(FromGroep);
        QSet<int> to;
        for (const auto& r : regions(ToGroep)) to.insert(r.first);
        db::Transaction transaction(FData->DBConnection);
        for (const auto& [regio, naam] : from)
            if (!to.contains(regio)) RemoveMedwFromRegio(MedwId, regio, naam);
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        SelectRegioReport("DelMedwFromGroep", QString::fromUtf8(e.what()), RemoveFailed);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// TFSelectRegio

TFSelectRegio::TFSelectRegio(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelectRegio"));
    setWindowTitle(DefaultTitle);
    LRegio = new QLabel(QStringLiteral("Regio:"), this);
    LRegio->setObjectName(QStringLiteral("LRegio"));
    cbRegios = new QComboBox(this);
    cbRegios->setObjectName(QStringLiteral("cbRegios"));
    cbRegios->setMaxVisibleItems(15);
    cbRegios->setMinimumWidth(240);
    LRegio->setBuddy(cbRegios);
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);

    auto* row = new QHBoxLayout;
    row->addWidget(LRegio);
    row->addWidget(cbRegios, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // Keeps the window at the size its contents need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFSelectRegio::Select(int& RegioId, const QString& Titel) { return Run(RegioId, Titel, -1); }

// RegioId serves as input and output: its value is copied into except before Run overwrites it. A
// negative value excludes nothing.
bool TFSelectRegio::SelectExcept(int& RegioId, const QString& Titel) { return Run(RegioId, Titel, RegioId); }

bool TFSelectRegio::Run(int& RegioId, const QString& Titel, int except) {
    setWindowTitle(Titel.isEmpty() ? DefaultTitle : Titel);
    cbRegios->clear();
    RegioList.clear();
    // Set before anything can fail, so each false result leaves -1 behind.
    RegioId = -1;
    if (!FData) return false;
    db::Query q(&FData->DBConnection);
    QString sql = QStringLiteral("select gr.Regio_Id, r.Regio from groep_regios gr join regios r on r.Ident = gr.Regio_Id "
                                 "where gr.Groep_Id = :G and gr.Regio_Id <> 0");
    db::Params p{{QStringLiteral("G"), FUser ? FUser->GroepId() : 0}};
    if (except >= 0) {
        sql += QStringLiteral(" and gr.Regio_Id <> :Except");
        p.append({QStringLiteral("Except"), except});
    }
    sql += QStringLiteral(" order by r.Nr, r.Ident");
    // SetSQL is also false for an empty result, so a group without a usable region gets a refusal
    // without a window.
    if (!FData->SetSQL(q, sql, p)) return false;
    for (q.First(); !q.Eof(); q.Next()) {
        cbRegios->addItem(q.FieldByName(QStringLiteral("Regio")).AsString());
        // Filled in step with the combo box, so its current index is also the index in RegioList.
        RegioList << q.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    }
    q.Close();
    if (!RegioList.isEmpty()) cbRegios->setCurrentIndex(0);
    // A single region is taken at once, without asking.
    if (RegioList.size() < 2) {
        if (RegioList.size() == 1) RegioId = RegioList.first();
        return RegioList.size() == 1;
    }
    ShowModal();
    if (!Accept || cbRegios->currentIndex() < 0) return false;
    RegioId = RegioList.value(cbRegios->currentIndex(), -1);
    return true;
}
