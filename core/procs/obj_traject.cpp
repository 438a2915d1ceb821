// TFObj_Alg, TFObj_UWV, TFObj_UWVJob: trajectory look-ups of the general, UWV and UWV job-coaching services.
#include "core/procs/obj_traject.h"

#include "core/procs/bg_procs.h"
#include "core/data/data_module.h"
#include "platform/db/query.h"

// Answers questions about a client's trajectories from three tables (algtraject, uwvtraject,
// uwvjobtraject): hours per week on a date, the latest linked ids, the rows around a date, and a
// status summed up per service. The UWV and job-coaching classes are thin: they pass their own
// table and column names to shared helpers, while the general class has its own SQL. Look-ups run
// on the object's single Query, so each select replaces the previous result; the methods that
// return rows fill a query of the caller instead. FData must exist before a look-up is made.
TFObj_Alg* FObj_Alg = nullptr;
TFObj_UWV* FObj_UWV = nullptr;
TFObj_UWVJob* FObj_UWVJob = nullptr;

namespace {

// Has to match the :ClientId placeholder in the SQL texts below, as kObjTrajectDatum has to match
// :Datum.
const QString kClientId = QStringLiteral("ClientId");
const QString kObjTrajectDatum = QStringLiteral("Datum");

// The objects are made before the customer connection opens: bind on every use.
db::Query& Bound(db::Query* Q) {
    // Setting the connection only when it differs leaves a query that is already bound untouched.
    if (Q->Connection() != &FData->DBConnection) Q->SetConnection(&FData->DBConnection);
    return *Q;
}

// The first row's integer field, 0 when there is no row or the statement failed.
int ObjTrajectFirstInt(db::Query& Q, const QString& sql, const db::Params& params, const QString& field, int none = 0) {
    // The fallback is a parameter because 0 can be a real value of the field; GetTraject passes -1
    // for that reason.
    if (!FData->SetSQL(Q, sql, params)) return none;
    return Q.FieldByName(field).AsInteger();
}

// Reads the statuses of all the client's rows into a list, so the query is free again before
// anything is written. A failed select gives the same empty list as a client without rows.
QList<int> Statuses(db::Query& Q, const QString& table, int ClientId) {
    QList<int> result;
    if (!FData->SetSQL(Q, QStringLiteral("select Status from ") + table + QStringLiteral(" where Client_Id = :ClientId"),
                       {{kClientId, ClientId}}))
        return result;
    for (Q.First(); !Q.Eof(); Q.Next()) result << Q.FieldByName(QStringLiteral("Status")).AsInteger();
    return result;
}

// Reduces the statuses of the client's trajectories to one and writes it to the service's own row.
// Table names cannot be bound as parameters, so they are joined into the text; the values are
// bound.
void StoreServiceStatus(db::Query& Q, const QString& trajectTable, const QString& serviceTable, int ClientId) {
    const int status = UWVServiceStatus(Statuses(Q, trajectTable, ClientId));
    // No known status, or a failed read, leaves the stored service status as it was.
    if (status < 0) return;
    FData->WriteQuery(QStringLiteral("update ") + serviceTable +
                          QStringLiteral(" set Status = :Status where Client_Id = :ClientId"),
                      {{QStringLiteral("Status"), status}, {kClientId, ClientId}});
}

// The rows whose decision period contains the date, whether decided or not.
bool DecisionRows(db::Query& Q, const QString& table, int ClientId, const QDate& Datum) {
    // Both ends of the period count, and a row with an empty start or end date never matches. The
    // period that ends last comes first. The rows stay in Q for the caller to walk through.
    return FData->SetSQL(Q,
                         QStringLiteral("select tr.* from ") + table +
                             QStringLiteral(" tr where tr.Client_Id = :ClientId and tr.BeschikkingStart <= :Datum "
                                            "and tr.BeschikkingEind >= :Datum order by tr.BeschikkingEind desc"),
                         {{kClientId, ClientId}, {kObjTrajectDatum, Datum}});
}

// Latest intake wins; on equal dates the highest Ident decides, so the answer is stable. The field
// name is used both to select and to read back, so it must be a plain column name.
int LastByIntake(db::Query& Q, const QString& table, const QString& field, int ClientId) {
    return ObjTrajectFirstInt(Q,
                    QStringLiteral("select ") + field + QStringLiteral(" from ") + table +
                        QStringLiteral(" where Client_Id = :ClientId order by IntakeDate desc, Ident desc limit 1"),
                    {{kClientId, ClientId}}, field);
}

}  // namespace

// Spreads the hours of each decided period evenly over its days and adds up the weekly shares of
// all periods that contain the date. For example, 20 hours over 28 days give 20 * 7 / 28 = 5 a
// week; a second period with 6 hours over 14 days adds 3, so the result is 8. Without matching
// rows, or when the select fails, it is 0.
double DecidedWeekBudget(db::Query& Q, const QString& table, const QString& hoursColumn, int ClientId,
                         const QDate& Datum) {
    if (!FData->SetSQL(Q,
                       QStringLiteral("select BeschikkingStart, BeschikkingEind, ") + hoursColumn +
                           QStringLiteral(" from ") + table +
                           QStringLiteral(" where Client_Id = :ClientId and Beschikking <> 0 and BeschikkingStart "
                                          "<= :Datum and BeschikkingEind >= :Datum"),
                       {{kClientId, ClientId}, {kObjTrajectDatum, Datum}}))
        return 0;
    double sum = 0;
    for (Q.First(); !Q.Eof(); Q.Next()) {
        // Both ends of the period count: a period of one day has that day, Monday to Sunday is
        // seven days.
        const qint64 days = Q.FieldByName(QStringLiteral("BeschikkingStart"))
                                .AsDate()
                                .daysTo(Q.FieldByName(QStringLiteral("BeschikkingEind")).AsDate()) +
                            1;
        // Keeps a zero or negative length out of the division below.
        if (days <= 0) continue;
        // hours / (days / 7), written so no rounding happens before the division
        sum += Q.FieldByName(hoursColumn).AsFloat() * 7.0 / double(days);
    }
    return sum;
}

// The order of the list is the precedence, not the numeric order: the first code that occurs
// anywhere in statuses wins. With {2, 4, 0} the codes 3 and 1 are not found and 0 is returned; 2
// is returned only when none of the other four occurs. Codes outside the list are ignored, and -1
// means nothing usable was found.
int UWVServiceStatus(const QList<int>& statuses) {
    for (int s : {3, 1, 0, 4, 2})
        if (statuses.contains(s)) return s;
    return -1;
}

// --- general trajectories -------------------------------------------------------------------------

TFObj_Alg::TFObj_Alg(QObject* parent) : QObject(parent), Query(new db::Query(this)) {}

int TFObj_Alg::GetClientStatus(int ClientId) { return TFBGProcs::Alg_GetClStatus(Bound(Query), ClientId); }

// The trajectory that ends last counts as the last one, also when its end date is still to come;
// Ident breaks ties. This differs from the UWV services, which go by intake date.
int TFObj_Alg::LastField(const QString& field, int ClientId) {
    return ObjTrajectFirstInt(Bound(Query),
                    QStringLiteral("select ") + field +
                        QStringLiteral(" from algtraject where Client_Id = :ClientId order by EndDate desc, Ident "
                                       "desc limit 1"),
                    {{kClientId, ClientId}}, field);
}

int TFObj_Alg::GetLastOpdr(int ClientId) { return LastField(QStringLiteral("Opdr_Id"), ClientId); }
int TFObj_Alg::GetLastOpdrCp(int ClientId) { return LastField(QStringLiteral("CP_Id"), ClientId); }
int TFObj_Alg::GetLastWg(int ClientId) { return LastField(QStringLiteral("Wg_Id"), ClientId); }

double TFObj_Alg::GetWeekBudget(int ClientId, const QDate& Datum) {
    db::Query& Q = Bound(Query);
    // WeekBudget is already per week, so overlapping trajectories are simply added, without the
    // conversion DecidedWeekBudget does. Rows with status 2 or 4 are left out. A sum over no rows
    // is null in SQL; coalesce turns it into 0.
    if (!FData->SetSQL(Q,
                       QStringLiteral("select coalesce(sum(WeekBudget), 0) Budget from algtraject where Client_Id = "
                                      ":ClientId and Status <> 4 and Status <> 2 and BeginDate <= :Datum and "
                                      "EndDate >= :Datum"),
                       {{kClientId, ClientId}, {kObjTrajectDatum, Datum}}))
        return 0;
    return Q.FieldByName(QStringLiteral("Budget")).AsFloat();
}

bool TFObj_Alg::GetAlgTraject(db::Query& Q, int ClientId, const QDate& Datum) {
    // Only a query without a connection is bound here; one the caller has already connected keeps
    // its own, unlike in Bound.
    if (Q.Connection() == nullptr) Q.SetConnection(&FData->DBConnection);
    return FData->SetSQL(Q,
                         QStringLiteral("select tr.* from algtraject tr where tr.Client_Id = :ClientId and "
                                        "tr.BeginDate <= :Datum and tr.EndDate >= :Datum order by tr.EndDate desc"),
                         {{kClientId, ClientId}, {kObjTrajectDatum, Datum}});
}

// --- UWV re-integration ---------------------------------------------------------------------------

TFObj_UWV::TFObj_UWV(QObject* parent) : QObject(parent), Query(new db::Query(this)) {}

double TFObj_UWV::GetWeekBudget(int ClientId, const QDate& Datum) {
    return DecidedWeekBudget(Bound(Query), QStringLiteral("uwvtraject"), QStringLiteral("BegeleidingsUren"), ClientId,
                             Datum);
}

int TFObj_UWV::GetLastOpdr(int ClientId) {
    return LastByIntake(Bound(Query), QStringLiteral("uwvtraject"), QStringLiteral("Opdr_Id"), ClientId);
}

int TFObj_UWV::GetLastOpdrCp(int ClientId) {
    return LastByIntake(Bound(Query), QStringLiteral("uwvtraject"), QStringLiteral("CP_Id"), ClientId);
}

// Returns the kind of one trajectory, looked up by its own Ident and not by client. Kind 0 exists
// in kKinds, so failure is reported as -1, which the text functions below turn into an empty
// string.
int TFObj_UWV::GetTraject(int TrajectId) {
    return ObjTrajectFirstInt(Bound(Query), QStringLiteral("select Traject from uwvtraject where Ident = :Ident"),
                    {{QStringLiteral("Ident"), TrajectId}}, QStringLiteral("Traject"), -1);
}

void TFObj_UWV::SetUWVStatus(int ClientId) {
    StoreServiceStatus(Bound(Query), QStringLiteral("uwvtraject"), QStringLiteral("uwv"), ClientId);
}

bool TFObj_UWV::GetUWVTraject(db::Query& Q, int ClientId, const QDate& Datum) {
    if (Q.Connection() == nullptr) Q.SetConnection(&FData->DBConnection);
    return DecisionRows(Q, QStringLiteral("uwvtraject"), ClientId, Datum);
}

namespace {

// One row per kind: two label texts, then the codes as text. An empty string means the table holds
// no code for that kind.
struct KindRow {
    const char* label;
    const char* label2;
    const char* start;
    const char* eind;
    const char* geenS;
    const char* bijstel;
};

// Kind 6 has codes that depend on First; those are handled where they are asked.
constexpr KindRow kKinds[] = {
    {"Naar werk", "Naar werk", "601", "602", "603", "660"},
    {"Werkfit", "Werkfit maken", "601", "602", "603", "660"},
    {"Interventie", "Participatie interventie", "648", "649", "650", "660"},
    {"Deelname", "Bevorderen maatschappelijke deelname", "651", "652", "653", "660"},
    {"Assessment", "Praktijkassessment", "654", "655", "656", "660"},
    {"Scholing", "Begeleiding bij scholing", "657", "658", "659", "660"},
    {"Werkbehoud", "Werkbehoud", "", "", "", "634"},
};

// The kind is the position in kKinds, so rows must not be reordered or inserted in between. Kind 2
// gives the "Interventie" row; -1 and 7 give nullptr.
const KindRow* ObjTrajectKind(int Traject) {
    if (Traject < 0 || Traject >= int(std::size(kKinds))) return nullptr;
    return &kKinds[Traject];
}

// The pointer to member picks the column, so one range check serves all the label and code
// functions. An unknown kind gives an empty string.
QString ObjTrajectText(int Traject, const char* KindRow::*member) {
    const KindRow* k = ObjTrajectKind(Traject);
    return k ? QString::fromUtf8(k->*member) : QString();
}

}  // namespace

QString TFObj_UWV::TrajectToStr(int Traject) { return ObjTrajectText(Traject, &KindRow::label); }
QString TFObj_UWV::TrajectToStr2(int Traject) { return ObjTrajectText(Traject, &KindRow::label2); }

QString TFObj_UWV::TrajectToStartCode(int Traject, bool First) {
    // Has to come before the table look-up, where the start code of kind 6 is empty. Kind 6 gives
    // 702 when First is set and 704 otherwise; for kind 3 First makes no difference and the answer
    // is 651.
    if (Traject == 6) return First ? QStringLiteral("702") : QStringLiteral("704");
    return ObjTrajectText(Traject, &KindRow::start);
}

QString TFObj_UWV::TrajectToEindCode(int Traject, bool First) {
    if (Traject == 6) return First ? QStringLiteral("703") : QStringLiteral("705");
    return ObjTrajectText(Traject, &KindRow::eind);
}

// Kind 6 has no special case here, so it gives an empty string.
QString TFObj_UWV::TrajectToGeenSCode(int Traject) { return ObjTrajectText(Traject, &KindRow::geenS); }
QString TFObj_UWV::TrajectToBijstelCode(int Traject) { return ObjTrajectText(Traject, &KindRow::bijstel); }

// The late-success code does not depend on the kind.
QString TFObj_UWV::TrajectTochSuccesCode(int) { return QStringLiteral("489"); }

// --- UWV job coaching -----------------------------------------------------------------------------

TFObj_UWVJob::TFObj_UWVJob(QObject* parent) : QObject(parent), Query(new db::Query(this)) {}

double TFObj_UWVJob::GetJobWeekBudget(int ClientId, const QDate& Datum) {
    return DecidedWeekBudget(Bound(Query), QStringLiteral("uwvjobtraject"), QStringLiteral("BudgetUren"), ClientId,
                             Datum);
}

// Job-coaching kinds get their names from TFBGProcs; kKinds is not used for them.
QString TFObj_UWVJob::JobTrajectToStr(int Traject) { return TFBGProcs::UWVJob_TrajectToStr(Traject); }

void TFObj_UWVJob::SetUWVJobStatus(int ClientId) {
    StoreServiceStatus(Bound(Query), QStringLiteral("uwvjobtraject"), QStringLiteral("uwvjob"), ClientId);
}

int TFObj_UWVJob::GetLastOpdr(int ClientId) {
    return LastByIntake(Bound(Query), QStringLiteral("uwvjobtraject"), QStringLiteral("Opdr_Id"), ClientId);
}

int TFObj_UWVJob::GetLastOpdrCp(int ClientId) {
    return LastByIntake(Bound(Query), QStringLiteral("uwvjobtraject"), QStringLiteral("CP_Id"), ClientId);
}

bool TFObj_UWVJob::GetUWVJobTraject(db::Query& Q, int ClientId, const QDate& Datum) {
    if (Q.Connection() == nullptr) Q.SetConnection(&FData->DBConnection);
    return DecisionRows(Q, QStringLiteral("uwvjobtraject"), ClientId, Datum);
}
