// TFCaseLoad: the caseload row set and its evaluation.
#include "reports/employees/caseload.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/procs/obj_traject.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "reports/clients/rep_form.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

// The columns of one member, in the union's order; the first member names them.
struct Member {
    // The fields hold SQL expressions as text, which MemberSql pastes in front of the column
    // aliases. A member therefore has to set each of them, with a constant where its table has no
    // such column.
    QString sort, product, clIdent, woonplaats, kenmerk, kenmerk2, clName, ident, status, clientId;
    QString owner;  // the alias whose Verantw1_Id..Load5 are the row's
    // The meaning differs by member. end2 is the end date for indications, the intake date for the
    // UWV services and the begin date for projects; indClId carries the intake flag for the UWV
    // services. CalcProdBudget reads them accordingly.
    QString herindicatie, afwInzet, afwInzetOpm, indId, indClId, begin, end, end2, budget, zinPgb, prodCode,
        ondersteuning, twStatus, oIdent;
    QString from;   // from ... joins, ending before the employee join
    QString where;  // the member's own conditions
};

// Builds one select of the union. A union matches columns by position, so the order here is fixed
// for all members and a new column has to be added to every one of them.
QString MemberSql(const Member& m, int MwId) {
    QStringList c;
    c << m.sort + QStringLiteral(" Sort") << m.product + QStringLiteral(" Product") << m.clIdent + QStringLiteral(" clIdent")
      << m.woonplaats + QStringLiteral(" Woonplaats") << m.kenmerk + QStringLiteral(" Kenmerk")
      << m.kenmerk2 + QStringLiteral(" Kenmerk2") << m.clName + QStringLiteral(" clName") << m.ident + QStringLiteral(" Ident")
      << m.status + QStringLiteral(" Status") << m.clientId + QStringLiteral(" Client_Id");
    for (int k = 1; k <= 5; ++k) c << QStringLiteral("%1.Verantw%2_Id Verantw%2_Id").arg(m.owner).arg(k);
    for (int k = 1; k <= 5; ++k) c << QStringLiteral("%1.Load%2 Load%2").arg(m.owner).arg(k);
    c << m.herindicatie + QStringLiteral(" Herindicatie") << m.afwInzet + QStringLiteral(" AfwInzet")
      << m.afwInzetOpm + QStringLiteral(" AfwInzetOpm") << m.indId + QStringLiteral(" indId")
      << m.indClId + QStringLiteral(" IndclId") << m.begin + QStringLiteral(" BeginDate") << m.end + QStringLiteral(" EndDate")
      << m.end2 + QStringLiteral(" Enddate2") << m.budget + QStringLiteral(" BudgetUren") << m.zinPgb + QStringLiteral(" ZinPgb")
      << m.prodCode + QStringLiteral(" ProdCode") << m.ondersteuning + QStringLiteral(" Ondersteuning")
      << m.twStatus + QStringLiteral(" twStatus") << m.oIdent + QStringLiteral(" O_Ident")
      << QStringLiteral("mw.Ident mwIdent, mw.Team_Id Team_Id, mw.BeginDatumContract BeginDatumContract,"
                        " mw.EindDatumContract EindDatumContract, mw.OnbepaaldContract OnbepaaldContract,"
                        " coalesce(mw.ContractUrenOpm, '') ContractUrenOpm, ") +
             repform::EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname");
    // The inner join gives one row for each distinct responsible employee and drops rows that have
    // none. An employee in two slots still gives one row, and CalcBudget adds both shares.
    const QString employee =
        QStringLiteral(" join medewerkers mw on mw.Ident in (%1.Verantw1_Id, %1.Verantw2_Id, %1.Verantw3_Id, %1.Verantw4_Id,"
                       " %1.Verantw5_Id) left join teams tm on tm.Ident=mw.Team_Id")
            .arg(m.owner);
    // With an employee given, the :MwId parameter limits the rows and no region clause is added;
    // with 0 the rows follow the region clause on the employee's team.
    const QString who = MwId != 0 ? QStringLiteral(" and mw.Ident=:MwId") : repform::RegioClause(QStringLiteral("tm.Regio_Id"));
    return QStringLiteral("select ") + c.join(QStringLiteral(", ")) + QStringLiteral(" from ") + m.from + employee +
           QStringLiteral(" where ") + m.where + who;
}

// A member over a client's service row zp and its client cl.
Member ClientMember(const QString& sort, int product, const QString& table) {
    // Fills what the client services have in common. The caller still has to set the indication or
    // trajectory columns, and may replace status or where.
    Member m;
    // Quoted, because the Sort column also holds project names in other members and is compared as
    // text.
    m.sort = QStringLiteral("'%1'").arg(sort);
    m.product = QString::number(product);
    m.clIdent = QStringLiteral("cl.Ident");
    m.woonplaats = QStringLiteral("cl.Woonplaats");
    m.kenmerk = QStringLiteral("cl.Kenmerk");
    m.kenmerk2 = QStringLiteral("cl.Kenmerk2");
    m.clName = repform::ClientNameSql();
    m.ident = QStringLiteral("zp.Ident");
    m.status = QStringLiteral("zp.Status");
    m.clientId = QStringLiteral("zp.Client_Id");
    m.owner = QStringLiteral("zp");
    m.afwInzet = QStringLiteral("zp.AfwInzet");
    m.afwInzetOpm = QStringLiteral("coalesce(zp.AfwInzetOpm, '')");
    m.from = table + QStringLiteral(" zp join clienten cl on cl.Ident=zp.Client_Id");
    m.where = QStringLiteral("zp.Status in (0, 1, 3)");
    return m;
}

// OZL, OMD, contract and JOB: the client's indications of the service.
Member IndicationMember(const QString& sort, int product, const QString& table, const QString& flag, bool wmo) {
    Member m = ClientMember(sort, product, table);
    m.herindicatie = QStringLiteral("zp.Herindicatie");
    // Comes from a left join, so it is null for a client without an indication. CaseRow reads that
    // as 0, which fails the indId > 0 test in CalcProdBudget.
    m.indId = QStringLiteral("ind.Ident");
    m.indClId = QStringLiteral("ind.Client_Id");
    m.begin = QStringLiteral("ind.BeginDate");
    m.end = QStringLiteral("ind.EndDate");
    m.end2 = QStringLiteral("ind.EndDate");
    m.budget = QStringLiteral("ind.BudgetUren");
    m.zinPgb = QStringLiteral("ind.ZinPGB");
    // Constants stand in for the columns that are read only for the WMO services, so that the
    // positions in the union stay equal.
    m.prodCode = wmo ? QStringLiteral("ind.ProdCode") : QStringLiteral("''");
    m.ondersteuning = QStringLiteral("ind.Ondersteuning");
    m.twStatus = wmo ? QStringLiteral("ind.twStatus") : QStringLiteral("0");
    m.oIdent = wmo ? QStringLiteral("ind.O_Ident") : QStringLiteral("0");
    // The conditions sit in the join and not in the where clause, so a client without a matching
    // indication keeps its row and can still count as an intake or request.
    m.from += QStringLiteral(" left join indhistory ind on ind.Client_Id=zp.Client_Id and ind.Deleted=0 and ind.ZinPGB=%1%2")
                  .arg(product)
                  .arg(wmo ? QStringLiteral(" and ind.Budget=0") : QString());
    // Put in front of the status condition set by ClientMember, which stays in force.
    m.where = QStringLiteral("cl.%1<>0 and ").arg(flag) + m.where;
    return m;
}

QString CaseloadElt(EnumTable table) { return TFEnum().GetEltStr(table); }

// The columns a project gives to its participants' rows and to its own management row.
void ProjectColumns(Member& m, const QString& p) {
    // Replaces any sort set earlier, so project rows sort by project name among the numbered
    // services.
    m.sort = p + QStringLiteral(".Naam");
    m.herindicatie = m.indId = m.indClId = p + QStringLiteral(".Ident");
    m.begin = p + QStringLiteral(".BeginDatum");
    m.end = p + QStringLiteral(".EindDatum");
    m.end2 = p + QStringLiteral(".BeginDatum");
    m.zinPgb = p + QStringLiteral(".UrenType");
    m.prodCode = m.ondersteuning = p + QStringLiteral(".Naam");
    m.twStatus = m.oIdent = QStringLiteral("0");
}

}  // namespace

// Joins one select per service, one for project participants and one for the projects themselves.
// Union all keeps equal rows, and the evaluation then works on adjacent rows of one client and
// service.
QString TFCaseLoad::CaseloadSql(int MwId) {
    QStringList members;
    members << MemberSql(IndicationMember(QStringLiteral("1"), 0, QStringLiteral("zin"), QStringLiteral("pZIN"), true), MwId);
    members << MemberSql(IndicationMember(QStringLiteral("2"), 6, QStringLiteral("omd"), QStringLiteral("pOMD"), true), MwId);
    members << MemberSql(IndicationMember(QStringLiteral("3"), 1, QStringLiteral("pgb"), QStringLiteral("pPGB"), false), MwId);
    members << MemberSql(IndicationMember(QStringLiteral("4"), 2, QStringLiteral("job"), QStringLiteral("pJob"), false), MwId);
    {
        // A deleted trajectory is no budget source.
        Member m = ClientMember(QStringLiteral("5"), 7, QStringLiteral("alg"));
        // A constant 0 switches off the rule that lets an indication count on after its end date.
        m.herindicatie = QStringLiteral("0");
        m.indId = QStringLiteral("tr.Ident");
        m.indClId = QStringLiteral("tr.Client_Id");
        m.begin = QStringLiteral("tr.BeginDate");
        m.end = QStringLiteral("tr.EndDate");
        m.end2 = QStringLiteral("tr.EndDate");
        m.budget = QStringLiteral("tr.WeekBudget");
        m.zinPgb = QStringLiteral("tr.Ident");
        m.prodCode = QStringLiteral("so.Oms");
        m.ondersteuning = QStringLiteral("tr.Omschrijving");
        m.twStatus = QStringLiteral("tr.Status");
        m.oIdent = QStringLiteral("0");
        m.from += QStringLiteral(" left join algtraject tr on tr.Client_Id=zp.Client_Id and tr.Deleted=0"
                                 " left join alg_soort so on so.Ident=tr.Soort_Id");
        m.where = QStringLiteral("cl.pAlg<>0 and ") + m.where;
        members << MemberSql(m, MwId);
    }
    // The first pass builds product 3 and sorts as 6, the second builds product 5 and sorts as 7.
    for (const bool job : {false, true}) {
        // The trajectory's status decides; a service row without trajectory keeps its own.
        Member m = ClientMember(job ? QStringLiteral("7") : QStringLiteral("6"), job ? 5 : 3,
                                job ? QStringLiteral("uwvjob") : QStringLiteral("uwv"));
        m.status = QStringLiteral("coalesce(tr.Status, zp.Status)");
        m.herindicatie = QStringLiteral("tr.Beschikking");
        m.indId = job ? QStringLiteral("tr.Client_Id") : QStringLiteral("tr.Ident");
        // The intake flag travels in IndclId and the intake date in Enddate2; IntakeCounts reads
        // the pair.
        m.indClId = job ? QStringLiteral("tr.Intake") : QStringLiteral("tr.InTake");
        m.begin = QStringLiteral("tr.BeschikkingStart");
        m.end = QStringLiteral("tr.BeschikkingEind");
        m.end2 = QStringLiteral("tr.IntakeDate");
        m.budget = job ? QStringLiteral("tr.BudgetUren") : QStringLiteral("tr.BegeleidingsUren");
        m.zinPgb = QStringLiteral("tr.Traject");
        m.prodCode = QStringLiteral("tr.UWVProdCode");
        // SQL elt counts from 1, so Traject 0 needs the + 1 to pick the first text.
        m.ondersteuning = QStringLiteral("elt(tr.Traject+1, %1)").arg(job ? CaseloadElt(EnumTable(LstUWVJobTraject)) : CaseloadElt(EnumTable(LstUWVTraject)));
        m.twStatus = job ? QStringLiteral("0") : QStringLiteral("tr.EindRapportGereed");
        m.oIdent = QStringLiteral("0");
        m.from += job ? QStringLiteral(" left join uwvjobtraject tr on tr.Client_Id=zp.Client_Id")
                      : QStringLiteral(" left join uwvtraject tr on tr.Client_Id=zp.Client_Id");
        // Replaces the condition of ClientMember, which looks at the service row's status alone
        // and would drop rows whose trajectory status should decide.
        m.where = (job ? QStringLiteral("cl.pUWVJob<>0") : QStringLiteral("cl.pUWV<>0")) +
                  QStringLiteral(" and coalesce(tr.Status, zp.Status) in (0, 1, 3)");
        members << MemberSql(m, MwId);
    }
    {
        // The empty sort is a placeholder; ProjectColumns sets the real one on the next line.
        Member m = ClientMember(QString(), 4, QStringLiteral("traject_deeln"));
        ProjectColumns(m, QStringLiteral("p"));
        m.status = QStringLiteral("zp.Actief");
        m.budget = QStringLiteral("p.ClientenWeekBudget");
        m.from += QStringLiteral(" join ppt p on p.Ident=zp.Traject_Id");
        // The project must be running today by the database's date. CalcProdBudget tests the same
        // period against the requested date, so a row has to pass both.
        m.where = QStringLiteral("cl.pPPT<>0 and zp.Actief=1 and p.BeginDatum<=curdate() and curdate()<=p.EindDatum");
        members << MemberSql(m, MwId);
    }
    {
        // The project's own row, for the employees who manage it. The project's Ident stands in
        // the client column, and clientId 0 tells CalcProdBudget's budget lookup that no
        // participant is meant.
        Member m;
        ProjectColumns(m, QStringLiteral("zp"));
        m.product = QStringLiteral("4");
        m.clIdent = QStringLiteral("zp.Ident");
        m.woonplaats = m.kenmerk = m.kenmerk2 = QStringLiteral("''");
        m.clName = QStringLiteral("'== Project management'");
        m.ident = QStringLiteral("zp.Ident");
        m.status = QStringLiteral("1");
        m.clientId = QStringLiteral("0");
        m.owner = QStringLiteral("zp");
        m.afwInzet = QStringLiteral("zp.AfwInzet");
        m.afwInzetOpm = QStringLiteral("coalesce(zp.AfwInzetOpm, '')");
        m.budget = QStringLiteral("zp.WeekBudget");
        m.from = QStringLiteral("ppt zp");
        m.where = QStringLiteral("zp.BeginDatum<=curdate() and curdate()<=zp.EindDatum");
        members << MemberSql(m, MwId);
    }
    // The rows of a client and service must be adjacent, because LastOfGroup and IsLastBudgetRow
    // only look at the rows that follow. For one employee EndDate comes before BeginDate, so the
    // latest ending row closes its group. For several employees mwIdent leads, which keeps their
    // groups apart.
    return members.join(QStringLiteral(" union all ")) +
           (MwId != 0 ? QStringLiteral(" order by Sort, clName, clIdent, EndDate, BeginDate")
                      : QStringLiteral(" order by mwIdent, Sort, clName, clIdent, BeginDate, EndDate"));
}

// Throws when there is no data module or the query does not open, so a failure cannot pass for an
// empty caseload.
void TFCaseLoad::SetQuery(db::Query& QRep, int MwId) {
    if (!FData) throw std::runtime_error("no data module");
    QRep.Close();
    QRep.SetConnection(&FData->DBConnection);
    // SetSQL's return value is not used here; a changed failure count or an inactive query shows
    // that it was refused.
    const int before = FData->FailCount();
    db::Params params;
    // Bound only when the SQL text contains :MwId.
    if (MwId != 0) params.append({QStringLiteral("MwId"), MwId});
    FData->SetSQL(QRep, CaseloadSql(MwId), params);
    if (FData->FailCount() != before || !QRep.Active()) throw std::runtime_error("the caseload query was refused");
}

namespace {

// The values of one row of a caseload row set, read by index so the cursor stays where it is.
class CaseRow {
public:
    // Keeps a reference, so the dataset has to outlive the row. The row may lie past the end;
    // check Valid before reading a value.
    CaseRow(const db::Dataset& q, int row) : q_(q), row_(row) {}
    bool Valid() const { return row_ >= 0 && row_ < q_.VisibleRowCount(); }
    QVariant V(const char* name) const {
        const int i = q_.FieldIndex(QString::fromLatin1(name));
        // A misspelt or missing column throws, where a silent 0 would look like a real status or
        // load.
        if (i < 0) throw std::runtime_error(std::string("the caseload row set has no column ") + name);
        return q_.CellValue(row_, i);
    }
    int I(const char* name) const { return V(name).toInt(); }
    double F(const char* name) const { return V(name).toDouble(); }
    QDate D(const char* name) const {
        const QVariant v = V(name);
        return v.isNull() ? QDate() : v.toDate();
    }
    // A group is one client within one service. Employees are not compared.
    bool SameGroup(const CaseRow& other) const {
        return I("clIdent") == other.I("clIdent") && I("Product") == other.I("Product");
    }

private:
    const db::Dataset& q_;
    int row_;
};

// Date comparisons where a missing date satisfies nothing.
bool OnOrBefore(const QDate& a, const QDate& b) { return a.isValid() && b.isValid() && a <= b; }
bool Before(const QDate& a, const QDate& b) { return a.isValid() && b.isValid() && a < b; }
// Both ends belong to the period; with either one missing the answer is false.
bool Within(const QDate& begin, const QDate& d, const QDate& end) { return OnOrBefore(begin, d) && OnOrBefore(d, end); }

// The weeks of a period, unrounded; 0 without both dates.
double Weeks(const QDate& begin, const QDate& end) {
    if (!begin.isValid() || !end.isValid()) return 0;
    // The absolute value makes the order of the dates irrelevant: 28 days give 4 weeks and 10 days
    // about 1.43.
    return double(std::llabs(begin.daysTo(end))) / 7.0;
}

// A row past the end is not valid, so the last row of the set also closes its group.
bool LastOfGroup(const db::Dataset& Q, int row) {
    const CaseRow next(Q, row + 1);
    return !next.Valid() || !CaseRow(Q, row).SameGroup(next);
}

// Created on first use and kept in the FObj_UWV pointer, so later calls share one object.
// CaseUwvJob and CasePpt work the same way.
TFObj_UWV& CaseUwv() {
    if (!FObj_UWV) FObj_UWV = new TFObj_UWV;
    return *FObj_UWV;
}

TFObj_UWVJob& CaseUwvJob() {
    if (!FObj_UWVJob) FObj_UWVJob = new TFObj_UWVJob;
    return *FObj_UWVJob;
}

TFObj_PPT& CasePpt() {
    if (!FObj_PPT) FObj_PPT = new TFObj_PPT;
    return *FObj_PPT;
}

// The intake rule of the UWV services: the intake done on or before the date, or a request.
bool IntakeCounts(const CaseRow& r, const QDate& Datum) {
    // A request, status 1, counts without an intake date. Otherwise the intake flag must be set
    // and the date known; a missing date fails OnOrBefore.
    return (r.I("IndclId") != 0 && OnOrBefore(r.D("Enddate2"), Datum)) || r.I("Status") == 1;
}

}  // namespace

// Tells whether the row counts on Datum and puts its weekly hours in BudgetUren; a row may count
// with 0 hours. clId and Prod name the last group already counted, so that an intake is not
// counted again for it. Products 5, 3 and 4 are settled in their own blocks, the others mostly by
// the indication rule.
bool TFCaseLoad::CalcProdBudget(const db::Dataset& Q, int row, const QDate& Datum, int clId, int Prod, double& BudgetUren) {
    const CaseRow r(Q, row);
    const int P = r.I("Product");
    BudgetUren = 0;
    bool counts = false;
    if (P == 5) {
        // Needs a decision and a date within its period, both ends included. Otherwise the row can
        // still count as an intake, with 0 hours.
        if (r.I("Herindicatie") != 0 && Within(r.D("BeginDate"), Datum, r.D("EndDate"))) {
            BudgetUren = CaseUwvJob().GetJobWeekBudget(r.I("clIdent"), Datum);
            counts = true;
        } else {
            counts = IntakeCounts(r, Datum);
        }
        // Tested last, so that it overrules both a running decision and an intake.
        if (r.I("Status") == 4) {
            BudgetUren = 0;
            counts = false;
        }
        return counts;
    }
    if (P == 3) {
        // Only the start is tested here: unlike product 5, the row keeps counting after the
        // decision period, and the end date merely affects the hours.
        if (r.I("Herindicatie") != 0 && OnOrBefore(r.D("BeginDate"), Datum)) {
            counts = true;
            // Past the decision period without the end report: still on the caseload, no hours.
            if (Before(r.D("EndDate"), Datum) && r.I("twStatus") == 0) BudgetUren = kNoHours;
            else BudgetUren = CaseUwv().GetWeekBudget(r.I("clIdent"), Datum);
        } else {
            counts = IntakeCounts(r, Datum);
        }
        // Overrules the outcome above; here status 2 ends the count as well as status 4.
        if (r.I("Status") == 4 || r.I("Status") == 2) {
            BudgetUren = 0;
            counts = false;
        }
        return counts;
    }
    if (P == 4) {
        // Outside the project's period the row does not count and the hours stay 0.
        if (!Within(r.D("BeginDate"), Datum, r.D("EndDate"))) return false;
        // The Client_Id is 0 for a project's management row; indId and ZinPgb hold the project's
        // Ident and UrenType.
        BudgetUren = CasePpt().GetPPTBudget(r.I("Client_Id"), r.I("indId"), r.I("ZinPgb"), r.F("BudgetUren"));
        return true;
    }
    const int tw = r.I("twStatus");
    // Statuses 2 and 4 go on to the indication rule below. A service row without a trajectory
    // reads status 0 and counts here with 0 hours, as its end date and budget are null.
    if (P == 7 && tw != 2 && tw != 4) {
        // On the end date itself the hours are already kNoHours, whereas the indication rule still
        // includes that day.
        BudgetUren = OnOrBefore(r.D("EndDate"), Datum) ? kNoHours : r.F("BudgetUren");
        return true;
    }
    // The indication rule.
    const QDate begin = r.D("BeginDate");
    const QDate end = r.D("EndDate");
    // An indication must exist, not have twStatus 8, and not have ended. An ended one stays in
    // when Herindicatie is set and no later row of the group counts, so a successor takes over
    // without both counting. IsLastBudgetRow calls back into this method, but only for higher
    // rows, so the recursion ends.
    const bool eligible = r.I("clIdent") != 0 && r.I("indId") > 0 && tw != 8 &&
                          (OnOrBefore(Datum, end) || (r.I("Herindicatie") != 0 && IsLastBudgetRow(Q, row, Datum, clId, Prod)));
    if (eligible) {
        counts = true;
        const bool notBegun = Before(Datum, begin);
        if (P == 0 || P == 6) {
            // A zero-length or incomplete period gives 0 hours; otherwise the budget is used as it
            // stands, not divided by the weeks.
            if (notBegun || tw == 0 || tw == 1 || tw == 2) BudgetUren = kNoHours;
            else BudgetUren = Weeks(begin, end) != 0 ? r.F("BudgetUren") : 0;
        } else if (notBegun) {
            BudgetUren = kNoHours;
        } else if (P == 1) {
            BudgetUren = r.F("BudgetUren");
        } else if (P == 2) {
            // The budget covers the whole indication and is spread over its weeks: 120 hours over
            // 84 days is 12 weeks, so 10 hours a week. The zero test avoids dividing by 0 when
            // both dates are equal or one is missing.
            const double weeks = Weeks(begin, end);
            BudgetUren = weeks != 0 ? r.F("BudgetUren") / weeks : 0;
        }
    }
    // Intake or request without budget: the last row of a group not yet counted.
    const int status = r.I("Status");
    // Waits for the last row of the group, so that an intake or request counts once at most when
    // no earlier row did. The hours stay as they are, possibly 0; CalcBudget then gives the first
    // responsible employee a substitute.
    if ((status == 0 || status == 1) && !(r.I("clIdent") == clId && P == Prod) && LastOfGroup(Q, row)) counts = true;
    return counts;
}

// Walks forward through the group and stops at the first later row that counts on the same date.
// The hours found on the way go into scratch and are dropped.
bool TFCaseLoad::IsLastBudgetRow(const db::Dataset& Q, int row, const QDate& Datum, int clId, int Prod) {
    const CaseRow current(Q, row);
    for (int next = row + 1;; ++next) {
        const CaseRow r(Q, next);
        if (!r.Valid() || !current.SameGroup(r)) return true;
        double scratch = 0;
        if (CalcProdBudget(Q, next, Datum, clId, Prod, scratch)) return false;
    }
}

// Evaluates the dataset's current row; the overload below reads by index and does not depend on
// the cursor.
bool TFCaseLoad::CalcBudget(const db::Dataset& Q, const QDate& Datum, int clId, int Prod, int MwId, Result& out) {
    return CalcBudget(Q, Q.CurrentRow(), Datum, clId, Prod, MwId, out);
}

// Turns the row's budget into the share of employee MwId. It returns true only for a share other
// than 0. out is reset first, but can hold partly filled values when the result is false, so check
// the return value before using it.
bool TFCaseLoad::CalcBudget(const db::Dataset& Q, int row, const QDate& Datum, int clId, int Prod, int MwId, Result& out) {
    out = Result{};
    const CaseRow r(Q, row);
    if (!r.Valid()) return false;
    bool counts = CalcProdBudget(Q, row, Datum, clId, Prod, out.BudgetUren);
    const double afwInzet = r.F("AfwInzet");
    // A deviating deployment replaces the calculated hours and applies to the client and service
    // as a whole. The branches below give it to one row of the group, whatever the number of
    // indications.
    if (counts && afwInzet != 0) {
        const bool inPeriod = Within(r.D("BeginDate"), Datum, r.D("EndDate"));
        if (r.I("clIdent") == clId && r.I("Product") == Prod) {
            // The group's first counted row took the deviating deployment already.
            counts = inPeriod;
            // The marker replaces this row's own hours, which would otherwise come on top of the
            // deployment already given.
            if (counts) out.AfwBudget = kMarker;
        } else if (IsLastBudgetRow(Q, row, Datum, clId, Prod)) {
            // No later row can take the deployment, so this one does, even when Datum lies outside
            // its period.
            out.AfwBudget = afwInzet;
        } else {
            // With a later counting row still to come, this row takes the deployment only if its
            // period contains Datum; if not, it is skipped and the later row gets its turn.
            counts = inPeriod;
            if (counts) out.AfwBudget = afwInzet;
        }
    }
    // A deployment or marker goes before the calculated hours; 0 means there is none.
    out.Budget = out.AfwBudget != 0 ? out.AfwBudget : out.BudgetUren;
    if (!counts) return false;
    // The loads are percentages of the row's budget: of 20 hours, a slot with load 50 gets 10.
    // With a second slot of 25 the same employee reaches 15.
    static const char* const slotCols[5] = {"Verantw1_Id", "Verantw2_Id", "Verantw3_Id", "Verantw4_Id", "Verantw5_Id"};
    static const char* const loads[5] = {"Load1", "Load2", "Load3", "Load4", "Load5"};
    // An employee in two slots of one row gets both shares.
    for (int k = 0; k < 5; ++k)
        if (r.I(slotCols[k]) == MwId) out.MwBudget += out.Budget * (r.F(loads[k]) / 100.0);
    const int P = r.I("Product");
    const int status = r.I("Status");
    // Keeps an intake or request without hours on the caseload of the employee in the first slot;
    // the others stay at 0 and the row is not counted for them. Projects are left out.
    if (r.I("Verantw1_Id") == MwId && out.MwBudget == 0 && P != 4 && (status == 0 || status == 1)) {
        // AfwBudget is set along with the share, but out.Budget keeps the value calculated before.
        out.MwBudget = out.AfwBudget = (P == 2 || P == 3 || P == 5 || P == 7) ? kIntakeHours : kMarker;
    }
    return out.MwBudget != 0;
}

int TFCaseLoad::ShareMinutes(double hours) { return int(std::nearbyint(hours * 60.0)); }  // halves to even, as HrsToStr

// Adds up the employee's minutes in row order. The order matters, because each row is judged with
// the last counted client and service in hand.
int TFCaseLoad::Walk(const db::Dataset& Q, const QDate& Datum, int MwId, const std::function<void(int, const Result&)>& counted) {
    int clId = 0;
    // Product 0 is a real service, so -1 stands for no group counted yet.
    int Prod = -1;
    int total = 0;
    for (int row = 0; row < Q.VisibleRowCount(); ++row) {
        Result res;
        // A skipped row leaves clId and Prod as they were, so a later row of its group can still
        // take the deployment or count as the intake.
        if (!CalcBudget(Q, row, Datum, clId, Prod, MwId, res)) continue;
        const CaseRow r(Q, row);
        // Rounded per row, so the total equals the sum of the rows' minutes: three shares of 0.34
        // hours give 20 each and 60 together, where rounding their sum would give 61.
        total += ShareMinutes(res.MwBudget);
        clId = r.I("clIdent");
        Prod = r.I("Product");
        // The callback is optional and sees counted rows only, with the row's index and its
        // result.
        if (counted) counted(row, res);
    }
    return total;
}

// Returns minutes, not hours. An invalid date means today, and exceptions from SetQuery reach the
// caller.
int TFCaseLoad::GetCaseload(int MwId, const QDate& Datum) {
    db::Query QCaseLoad;
    SetQuery(QCaseLoad, MwId);
    return Walk(QCaseLoad, Datum.isValid() ? Datum : QDate::currentDate(), MwId);
}
