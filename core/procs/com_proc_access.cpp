// TFCvsComProc: client-dossier access, status filters, hour sums and the relinking of hours.
#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QVector>

#include <exception>

namespace {

// Products whose client rows carry the responsible, substitute and team slots.
bool IsService(int Product) { return Product >= 0 && Product <= 7; }

// Stands in for a missing end date, so period tests can compare plain dates without a separate
// branch for open periods.
const QDate& OpenEnd() {
    static const QDate end(9999, 12, 31);
    return end;
}
// Lower counterpart of OpenEnd: with 1900-01-01 as begin, a test such as Datum<:B finds nothing
// before an open period unless the line is older than that.
const QDate& OpenBegin() {
    static const QDate begin(1900, 1, 1);
    return begin;
}
// An end date that is not filled in means no end.
QDate EndOrOpen(const QDate& d) { return (!d.isValid() || d == db::NoDate()) ? OpenEnd() : d; }
QDate BeginOrOpen(const QDate& d) { return d.isValid() ? d : OpenBegin(); }

// Guards the functions that receive a query from their caller. Relink dereferences q.Connection()
// to start its transaction, so a query without a connection has to stop here with a ComProcError.
db::Query& AsQuery(db::Query& q) {
    if (!q.Connection()) throw ComProcError(QStringLiteral("relinking needs a query with a connection"));
    return q;
}

// Reuses one query object for successive statements. The old result is closed and the old
// parameter values are cleared before the new ones are set, so no value from the previous
// statement carries over.
void Run(db::Query& q, const QString& sql, const db::Params& params) {
    q.Close();
    q.SetSQL(sql);
    q.Params().ClearValues();
    q.Params().SetValues(params);
    q.Open();
}

// The slots of a service row that name an employee: responsibles and substitutes.
QString PersonSlots() {
    // The same :UserId stands in all ten tests, so the caller binds it once. The parts are joined
    // by "or" without outer parentheses, so the text must be placed inside parentheses when it
    // follows an "and".
    return QStringLiteral(
        "t.Verantw1_Id=:UserId or t.Verantw2_Id=:UserId or t.Verantw3_Id=:UserId or t.Verantw4_Id=:UserId or "
        "t.Verantw5_Id=:UserId or t.Vervanger=:UserId or t.Vervanger2=:UserId or t.Vervanger3=:UserId or "
        "t.Vervanger4=:UserId or t.Vervanger5=:UserId");
}

QString TeamSlots() { return QStringLiteral("t.Team1_Id=:Team or t.Team2_Id=:Team or t.Team3_Id=:Team"); }

// Allocation states that count as allocated: all but created, requested and rejected.
bool IsToegewezen(int twStatus) { return twStatus != 0 && twStatus != 1 && twStatus != 2 && twStatus != 8; }

// A copy of one hours row, taken so that the select can be closed before the row's link is
// updated.
struct ComProcAccessLine {
    qint64 ident;
    QDate datum;
    // True when the line may not be relinked any more. For weeklogboek a nonzero Decl_Id is
    // enough, even with Gedeclareerd at 0.
    bool declared;
};

// Reads the whole result into memory and closes the query, so the caller can run updates and
// lookups while looping over the lines. The week flag must match the table selected, because
// Decl_Id is only in the column list for weeklogboek.
QVector<ComProcAccessLine> ReadLines(db::Query& q, bool week) {
    QVector<ComProcAccessLine> lines;
    for (q.First(); !q.Eof(); q.Next()) {
        bool declared = q.FieldByName(QStringLiteral("Gedeclareerd")).AsInteger() != 0;
        if (week) declared = declared || q.FieldByName(QStringLiteral("Decl_Id")).AsInteger() != 0;
        lines.append({q.FieldByName(QStringLiteral("Ident")).AsLargeInt(),
                      q.FieldByName(QStringLiteral("Datum")).AsDate(), declared});
    }
    q.Close();
    return lines;
}

// Both bounds belong to the period: a line dated exactly on b or e is inside.
bool Outside(const QDate& d, const QDate& b, const QDate& e) { return d < b || d > e; }

// Sets the link of one line, unless it was declared or relinked meanwhile; false when it was.
bool SetLink(db::Query& upd, bool week, qint64 ident, int from, int to) {
    // The where clause repeats the state seen when the line was read: the old link and not
    // declared. If either has changed since, no row matches and the count is 0, so a newer change
    // is never overwritten.
    const QString sql =
        week ? QStringLiteral("update weeklogboek set Ind_Id=:To where Ident=:Ident and Ind_Id=:From and "
                              "Gedeclareerd=0 and Decl_Id=0")
             : QStringLiteral("update logboek set Source_Id=:To where Ident=:Ident and Source_Id=:From and "
                              "Gedeclareerd=0");
    upd.SetSQL(sql);
    upd.Params().ClearValues();
    upd.Params().SetValues({{QStringLiteral("To"), to}, {QStringLiteral("Ident"), ident}, {QStringLiteral("From"), from}});
    return upd.ExecSQL() > 0;
}

// The two steps shared by both tables. The trajectory or indication valid on a date comes from
// validOn; week selects weeklogboek/Ind_Id, else logboek/Source_Id.
template <class ValidOn>
TFCvsComProc::TRelinkResult Relink(db::Query& q, bool week, int ClientId, int TrajId, int Product,
                                   const QDate& BDate, const QDate& EDate, const QDate& BTraject,
                                   const QDate& ETraject, ValidOn validOn) {
    // Moved counts lines taken off this trajectory, including those that end up with link 0;
    // Linked counts lines newly attached to it. Kept lists lines that needed a look but were left
    // alone, because they were declared or had changed in the meantime.
    TFCvsComProc::TRelinkResult r;
    // b and e are the period that selects lines in both passes. bt and et are a second period,
    // used only in the first pass to hold on to lines that are outside b and e but still inside
    // it.
    const QDate b = BeginOrOpen(BDate), e = EndOrOpen(EDate);
    const QDate bt = BeginOrOpen(BTraject), et = EndOrOpen(ETraject);
    const QString table = week ? QStringLiteral("weeklogboek") : QStringLiteral("logboek");
    const QString link = week ? QStringLiteral("Ind_Id") : QStringLiteral("Source_Id");
    const QString cols = week ? QStringLiteral("Ident, Datum, Gedeclareerd, Decl_Id") : QStringLiteral("Ident, Datum, Gedeclareerd");
    // Lines of product 5 imported from the job-coaching portal are never relinked.
    const QString type = (!week && Product == 5) ? QStringLiteral(" and Type=0") : QString();

    // Updates get their own query on the same connection, so they fall under the transaction
    // started on the next line.
    db::Query upd(q.Connection());
    db::Transaction tr(*q.Connection());

    // Lines of this trajectory that its new period no longer holds.
    Run(q,
        QStringLiteral("select %1 from %2 where Client_Id=:Client and Product=:Product and %3=:Traj and "
                       "(Datum<:B or Datum>:E)%4 order by Datum, Ident")
            .arg(cols, table, link, type),
        {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}, {QStringLiteral("Traj"), TrajId},
         {QStringLiteral("B"), b}, {QStringLiteral("E"), e}});
    for (const ComProcAccessLine& line : ReadLines(q, week)) {
        // A line leaves only when it is outside both periods. With b to e as 1 March to 30 June
        // and bt to et as 1 January to 30 June, a line of 10 February is selected by the SQL but
        // stays linked here; a line of 5 December before that goes on.
        if (!Outside(line.datum, bt, et)) continue;
        if (line.declared) {
            r.Kept << line.ident;
            continue;
        }
        // Looks up in the database what is valid on the day of the line; 0 means nothing is, and
        // the line then becomes unlinked. The lookup sees the stored dates, not the dates passed
        // in, so the changed period must be stored before relinking.
        const int to = validOn(line.datum);
        // The lookup can return this same trajectory. For product 3 a decision ending 31 March
        // still covers 10 May through its three extra months, so the line stays. Updating a link
        // to its own value could also report no changed row and wrongly put the line in Kept.
        if (to == TrajId) continue;
        if (SetLink(upd, week, line.ident, TrajId, to))
            ++r.Moved;
        else
            r.Kept << line.ident;
    }

    // Unlinked lines that the new period now holds.
    Run(q,
        QStringLiteral("select %1 from %2 where Client_Id=:Client and Product=:Product and %3=0 and "
                       "Datum>=:B and Datum<=:E%4 order by Datum, Ident")
            .arg(cols, table, link, type),
        {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}, {QStringLiteral("B"), b},
         {QStringLiteral("E"), e}});
    // This pass cannot undo the first one: lines unlinked there are dated outside b to e, while
    // this select takes only dates within it.
    for (const ComProcAccessLine& line : ReadLines(q, week)) {
        if (line.declared) {
            r.Kept << line.ident;
            continue;
        }
        // Without a trajectory there is nothing to link to. The test comes after the declared
        // check, so declared lines without a link are still reported in Kept.
        if (TrajId == 0) continue;
        if (SetLink(upd, week, line.ident, 0, TrajId))
            ++r.Linked;
        else
            r.Kept << line.ident;
    }
    // Both passes are committed together. An exception from a query or from the lookup leaves the
    // function before this point, so a half-finished relinking is not committed.
    tr.Commit();
    return r;
}

// Writes up to two entries: a failure at level 1 and the list of kept lines at level 2. A run that
// succeeds and keeps nothing back logs nothing.
void LogRelink(const QString& method, int TrajId, const TFCvsComProc::TRelinkResult& r) {
    if (!FData) return;
    if (!r.Ok) FData->SysLog(1, QStringLiteral("<TFCvsComProc.%1>: ").arg(method) + r.Error);
    if (!r.Kept.isEmpty())
        FData->SysLog(2, QStringLiteral("<TFCvsComProc.%1>: declared hours not relinked (trajectory %2): %3")
                             .arg(method)
                             .arg(TrajId)
                             .arg(r.KeptText()));
}

QString ComProcAccessWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// --- client dossiers ----------------------------------------------------------------------------

int TFCvsComProc::AllClientsRight(int Product) {
    // The rights do not follow the product numbers: product 6 has 51 and product 1 has 52, so this
    // table cannot be replaced by adding a fixed number. 0 means the product has no such right.
    switch (Product) {
    case 0: return 50;
    case 6: return 51;
    case 1: return 52;
    case 2: return 53;
    case 7: return 54;
    case 3: return 55;
    case 5: return 56;
    case 4: return 57;
    default: return 0;
    }
}

int TFCvsComProc::RegionClientsRight(int Product) {
    const int all = AllClientsRight(Product);
    // Each region right lies 14 above the all-clients right: product 1 gives 52 and 66. The 0 for
    // an unknown product is passed on as 0, since adding 14 would turn it into a real-looking
    // right number.
    return all == 0 ? 0 : all + 14;
}

bool TFCvsComProc::IsAllClientsProd(int Product) {
    // Products outside 0 to 7 stop here, so IsBevoegd is never asked about right 0.
    if (!IsService(Product) || !FUser) return false;
    return FUser->IsBevoegd(AllClientsRight(Product)) || FUser->IsBevoegd(RegionClientsRight(Product));
}

// Decides whether the user may open the dossier of a client for one product. On true, Verantw is
// left as the caller passed it; on false it holds the name of the first responsible, or
// "Onbekend", so the caller can say whom to ask.
bool TFCvsComProc::isVerantw(int Product, int ClientId, int UserId, QString& Verantw) {
    // The all-clients right settles the answer without a query. The region right does not, because
    // the region of the client still has to be compared below.
    if (IsService(Product) && FUser && FUser->IsBevoegd(AllClientsRight(Product))) return true;

    bool found = false;
    const QString table = TFBGProcs::ProdToDBase(Product);  // a fixed name, never input
    if (!table.isEmpty() && FData) {
        const bool region = FUser && FUser->IsBevoegd(RegionClientsRight(Product));
        const int regio = FUser ? FUser->Regio() : 0;
        const int team = FUser ? FUser->Team() : 0;
        // Zero never matches: an unset slot must not let a user without id, region or team in.
        QStringList any;
        db::Params params{{QStringLiteral("ClientId"), ClientId}};
        // Each condition is added together with its own parameter, so the SQL never names a
        // parameter that is not bound and none is bound without being used.
        if (UserId > 0) {
            any << PersonSlots();
            params.append({QStringLiteral("UserId"), UserId});
        }
        QString from = table + QStringLiteral(" t");
        if (region) {
            // The alias c exists only when this join is added, so the test on c.Regio_Id has to
            // stay inside this block.
            from += QStringLiteral(" join clienten c on c.Ident=t.Client_Id");
            if (regio > 0) {
                any << QStringLiteral("c.Regio_Id=:Regio");
                params.append({QStringLiteral("Regio"), regio});
            }
        }
        // The region right adds the own region; the team slots open the dossier with or without it.
        if (team > 0) {
            any << TeamSlots();
            params.append({QStringLiteral("Team"), team});
        }
        // With no usable user id, region or team there is no condition left, and an empty "and ()"
        // would not be valid SQL. The query is skipped and access stays refused.
        if (!any.isEmpty()) {
            db::Query q(&FData->DBConnection);
            found = FData->SetSQL(q,
                                  QStringLiteral("select t.Ident from %1 where t.Client_Id=:ClientId and (%2)")
                                      .arg(from, any.join(QStringLiteral(" or "))),
                                  params);
        }
    }
    if (found) return true;

    Verantw.clear();
    if (!table.isEmpty() && FData) {
        db::Query q(&FData->DBConnection);
        // CONCAT_WS skips null parts but not empty ones. The parts "A", "" and "B" give "A  B"
        // with two spaces, which Replace brings back to one; Trim removes an empty part at either
        // end. With several rows, the one with the lowest Ident supplies the name.
        if (FData->SetSQL(q,
                          QStringLiteral("select Trim(Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ')) "
                                         "longname from %1 t join medewerkers mw on mw.Ident=t.Verantw1_Id "
                                         "where t.Client_Id=:ClientId and t.Verantw1_Id>0 order by t.Ident")
                              .arg(table),
                          {{QStringLiteral("ClientId"), ClientId}}))
            Verantw = q.FieldByName(QStringLiteral("longname")).AsString();
    }
    if (Verantw.isEmpty()) Verantw = QStringLiteral("Onbekend");
    return false;
}

// Returns a piece of SQL that starts with " and ", so it can only be appended to an existing where
// clause. Values 0 to 5 select one status; any value not handled here gives an empty string and so
// no filtering.
QString TFCvsComProc::GetProdFaseFilter(int FaseFilter) {
    if (FaseFilter >= 0 && FaseFilter <= 5) return QStringLiteral(" and (Status=%1)").arg(FaseFilter);
    // Filters 7 and 8 split the six statuses into two groups without overlap: 0, 1 and 3 here, 2,
    // 4 and 5 in the next one.
    if (FaseFilter == 7) return QStringLiteral(" and ((Status=0) or (Status=1) or  (Status=3))");
    if (FaseFilter == 8) return QStringLiteral(" and ((Status=5) or (Status=4) or  (Status=2))");
    return {};
}

// --- hours ---------------------------------------------------------------------------------------

double TFCvsComProc::GetLogboekUren(int ClientId, int Product, int TrajectId, bool InclReisUren, bool InclIndUren) {
    // Products 0 and 6 keep their hours in weeklogboek, linked through Ind_Id, and the others in
    // logboek, linked through Source_Id. The two flags matter only for weeklogboek; for logboek
    // the single column Uren is summed whatever they say.
    db::Query q(&FData->DBConnection);
    if (Product == 0 || Product == 6) {
        QString sum = QStringLiteral("DirecteUren");
        if (InclIndUren) sum += QStringLiteral("+IndirecteUren");
        if (InclReisUren) sum += QStringLiteral("+ReisUren");
        Run(q,
            QStringLiteral("select Coalesce(Sum(%1), 0) Uren from weeklogboek where Client_Id=:Client and "
                           "Product=:Product and Ind_Id=:Traj")
                .arg(sum),
            {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product},
             {QStringLiteral("Traj"), TrajectId}});
    } else {
        Run(q,
            QStringLiteral("select Coalesce(Sum(Uren), 0) Uren from logboek where Client_Id=:Client and "
                           "Product=:Product and Source_Id=:Traj"),
            {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product},
             {QStringLiteral("Traj"), TrajectId}});
    }
    return q.IsEmpty() ? 0.0 : q.FieldByName(QStringLiteral("Uren")).AsFloat();
}

// Adds up the budgets of all indhistory rows valid on Datum. For product 2 each budget is first
// turned into hours per week; for other products the budget is added as stored, so the meaning of
// the result depends on the product.
double TFCvsComProc::GetJobPGBBudgetUren(int ClientId, int Product, const QDate& Datum) {
    db::Query q(&FData->DBConnection);
    Run(q,
        QStringLiteral("select BudgetUren, BeginDate, EndDate from indhistory where Deleted=0 and "
                       "Client_Id=:Client and ZinPGB=:Product and BeginDate<=:Datum and EndDate>=:Datum"),
        {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}, {QStringLiteral("Datum"), Datum}});
    double total = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const double budget = q.FieldByName(QStringLiteral("BudgetUren")).AsFloat();
        if (Product != 2) {
            total += budget;
            continue;
        }
        // Both ends of the period count, as for the decision periods: Monday to Sunday is a week.
        const qint64 days = q.FieldByName(QStringLiteral("BeginDate")).AsDate().daysTo(
                                q.FieldByName(QStringLiteral("EndDate")).AsDate()) +
                            1;
        if (days <= 0) continue;
        // A budget of 20 hours from 1 to 14 January is 14 days, or 2 weeks, and adds 10 hours a
        // week. Dividing by 7.0 keeps part weeks: 10 days count as about 1.43 weeks.
        total += budget / (static_cast<double>(days) / 7.0);
    }
    return total;
}

// Sums by date and ignores the link, so hours without a trajectory count too, unlike in
// GetLogboekUren. Both dates are included, and without a data module or a result the answer is 0.
double TFCvsComProc::GetLogUren(int ClientId, int Product, const QDate& VanDatum, const QDate& TotDatum) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("select Coalesce(Sum(Uren), 0) Uren from logboek where Client_Id=:Client and "
                                      "Product=:Product and Datum>=:Van and Datum<=:Tot"),
                       {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product},
                        {QStringLiteral("Van"), VanDatum}, {QStringLiteral("Tot"), TotDatum}}))
        return 0;
    return q.FieldByName(QStringLiteral("Uren")).AsFloat();
}

// --- relinking -----------------------------------------------------------------------------------

QString TFCvsComProc::TRelinkResult::KeptText() const {
    QStringList ids;
    for (qint64 id : Kept) ids << QString::number(id);
    return ids.join(QStringLiteral(", "));
}

// Finds the trajectory valid on Datum in the table that belongs to the product. On true, Q stays
// open on the best row, the one with the latest end and then the highest Ident, and callers read
// their fields from it. For products without a case it returns false and leaves Q untouched.
bool TFCvsComProc::GetValidTraject(db::Query& Q, int ClientId, int Product, const QDate& Datum) {
    QString sql;
    switch (Product) {
    case 1:
    case 2:
        sql = QStringLiteral(
            "select * from indhistory where Client_Id=:Client and ZinPGB=:Product and Deleted=0 and "
            "BeginDate<=:Datum and EndDate>=:Datum order by EndDate desc, Ident desc");
        break;
    case 3:
        // Month arithmetic of the server: a decision covers 3 months past its end, an intake
        // without decision 6 months.
        sql = QStringLiteral(
            "select * from uwvtraject where Client_Id=:Client and ("
            "(Beschikking=1 and (BeschikkingStart<=:Datum or InTakeDate<=:Datum) and "
            ":Datum<=BeschikkingEind + interval 3 month) or "
            "(Beschikking=0 and InTakeDate<=:Datum and :Datum<=InTakeDate + interval 6 month)) "
            "order by BeschikkingEind desc, Ident desc");
        break;
    case 5:
        sql = QStringLiteral(
            "select * from uwvjobtraject where Client_Id=:Client and Beschikking<>0 and "
            "BeschikkingStart<=:Datum and BeschikkingEind>=:Datum order by BeschikkingEind desc, Ident desc");
        break;
    case 7:
        sql = QStringLiteral(
            "select * from algtraject where Client_Id=:Client and Deleted=0 and "
            "(amDatum<=:Datum or BeginDate<=:Datum) and "
            "(EndDate is null or EndDate=:NoDate or EndDate>=:Datum) order by EndDate desc, Ident desc");
        break;
    default: return false;
    }
    db::Query& q = AsQuery(Q);
    db::Params params{{QStringLiteral("Client"), ClientId}, {QStringLiteral("Datum"), Datum}};
    // Only the indhistory query names :Product and only the algtraject query names :NoDate, so
    // these are bound just for those products.
    if (Product == 1 || Product == 2) params.append({QStringLiteral("Product"), Product});
    if (Product == 7) params.append({QStringLiteral("NoDate"), db::NoDate()});
    Run(q, sql, params);
    return !q.IsEmpty();
}

// Returns the Ident of the indication valid on Datum, or 0 when there is none. An allocated
// indication goes before one that is not, even if the latter ends later.
int TFCvsComProc::GetValidIndicatie(db::Query& QInd, int ClientId, int Product, const QDate& Datum) {
    db::Query& q = AsQuery(QInd);
    Run(q,
        QStringLiteral("select * from indhistory where Client_Id=:Client and Deleted=0 and Budget=0 and "
                       "ZinPGB=:Product and BeginDate<=:Datum and EndDate>=:Datum and twStatus<>8 "
                       "order by EndDate desc, Ident desc"),
        {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}, {QStringLiteral("Datum"), Datum}});
    if (q.IsEmpty()) return 0;
    // Rows come with the latest end first. If the first has twStatus 1 and the second twStatus 3,
    // the second is returned. If none is allocated, the loop ends without a result and the first
    // row is used after all.
    for (q.First(); !q.Eof(); q.Next())
        if (IsToegewezen(q.FieldByName(QStringLiteral("twStatus")).AsInteger()))
            return q.FieldByName(QStringLiteral("Ident")).AsInteger();
    q.First();
    return q.FieldByName(QStringLiteral("Ident")).AsInteger();
}

TFCvsComProc::TRelinkResult TFCvsComProc::Check_Logboek(db::Query& Q, db::Query& QTraject, int ClientId,
                                                        int SourceId, int Product, const QDate& BDate,
                                                        const QDate& EDate, const QDate& BTraject,
                                                        const QDate& ETraject) {
    db::Query& q = AsQuery(Q);
    db::Query& qt = AsQuery(QTraject);
    // The lookups must run on the connection that holds the transaction, so that they see the same
    // state of the data as the updates.
    if (q.Connection() != qt.Connection()) throw ComProcError(QStringLiteral("relinking needs one connection"));
    // GetValidTraject leaves the found row open in qt, so Ident has to be read straight after the
    // call, before the next lookup replaces it.
    return Relink(q, false, ClientId, SourceId, Product, BDate, EDate, BTraject, ETraject, [&](const QDate& d) {
        return GetValidTraject(qt, ClientId, Product, d) ? qt.FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    });
}

TFCvsComProc::TRelinkResult TFCvsComProc::Check_WeekLogboek(db::Query& Q, db::Query& QInd, int ClientId,
                                                            int IndId, int Product, const QDate& BDate,
                                                            const QDate& EDate, const QDate& BTraject,
                                                            const QDate& ETraject) {
    // Errors become a result with Ok false and the message in Error, whereas Check_Logboek lets
    // them through to its caller.
    try {
        db::Query& q = AsQuery(Q);
        db::Query& qi = AsQuery(QInd);
        if (q.Connection() != qi.Connection()) throw ComProcError(QStringLiteral("relinking needs one connection"));
        return Relink(q, true, ClientId, IndId, Product, BDate, EDate, BTraject, ETraject,
                      [&](const QDate& d) { return GetValidIndicatie(qi, ClientId, Product, d); });
    } catch (const std::exception& e) {
        TRelinkResult r;
        r.Ok = false;
        r.Error = ComProcAccessWhat(e);
        return r;
    }
}

TFCvsComProc::TRelinkResult TFCvsComProc::CheckLogboek(int ClientId, int SourceId, int Product, const QDate& BDate,
                                                       const QDate& EDate, const QDate& BTraject,
                                                       const QDate& ETraject) {
    TRelinkResult r;
    // Nothing is read or written for a read-only user or without a data module. This refusal
    // returns before LogRelink, so it shows only in the result and not in the log.
    if (!FData || (FUser && FUser->IsReadOnly())) {
        r.Ok = false;
        r.Error = QStringLiteral("read-only: hours not relinked");
        return r;
    }
    // Check_Logboek throws on a failure. Catching it here lets the failure be logged and returned
    // like any other result.
    try {
        db::Query q(&FData->DBConnection), qt(&FData->DBConnection);
        r = Check_Logboek(q, qt, ClientId, SourceId, Product, BDate, EDate, BTraject, ETraject);
    } catch (const std::exception& e) {
        r = TRelinkResult();
        r.Ok = false;
        r.Error = ComProcAccessWhat(e);
    }
    LogRelink(QStringLiteral("CheckLogboek"), SourceId, r);
    return r;
}

TFCvsComProc::TRelinkResult TFCvsComProc::CheckLogInd(int ClientId, int IndId, int Product, const QDate& BDate,
                                                      const QDate& EDate) {
    TRelinkResult r;
    if (!FData || (FUser && FUser->IsReadOnly())) {
        r.Ok = false;
        r.Error = QStringLiteral("read-only: hours not relinked");
        return r;
    }
    db::Query q(&FData->DBConnection), qi(&FData->DBConnection);
    // The same period is passed twice, so the second period holds back no extra lines: everything
    // outside BDate to EDate is looked up again. No catch is needed around this call, as
    // Check_WeekLogboek already reports failures in its result.
    r = Check_WeekLogboek(q, qi, ClientId, IndId, Product, BDate, EDate, BDate, EDate);
    LogRelink(QStringLiteral("CheckLogInd"), IndId, r);
    return r;
}
