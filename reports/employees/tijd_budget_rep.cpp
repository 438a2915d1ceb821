// TFTijdBudgetRep: "<dienst> tijd-budget lijst" and "Tijd-budget lijst (<medewerker>)".
#include "reports/employees/tijd_budget_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/data_module.h"
#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

#include <cmath>

using namespace repform;

namespace {

// Builds one list of trajectories over eight services and sets the budget of each against the
// hours used. Prepare and PrepareMedw store the choices in members and hand over to Open, which
// composes the statement, loads the used minutes into log_ and opens the report. From then on the
// band handlers set in the constructor work row by row: they derive the budget in a way that
// differs per service, look up the minutes and fill the line. They compare each row with the
// previous one, so they depend on the sort order of the statement.
const int kBudgetParts[] = {0, 6, 1, 2, 7, 3, 5, 4};

QString BudgetHours(double hours) { return ui::FormatFloat(QStringLiteral("#,##0"), hours); }

// The columns every part gives, after its FROM, in the union's order.
QString BudgetColumns(const QString& product, const QString& client, const QString& clName, const QString& verantw, const QString& ident,
                      const QString& begin, const QString& end, const QString& budget, const QString& eh, const QString& aantal,
                      const QString& prodCode, const QString& ondersteuning, const QString& project, const QString& reis,
                      const QString& indirect) {
    // A union matches its parts by position and takes the column names from the first one, so all
    // services pass through this one list. The first arg call fills %1 to %9 and the second %10 to
    // %13, so a text passed to the first must not hold such a marker itself.
    return QStringLiteral("select %1 Product, %2 Client_Id, %3 clName, %4 Verantw1_Id, coalesce(tm.Naam, '') Team,"
                          " coalesce(tm.Ident, 0) Team_Id, %5 IndIdent, %6 BeginDate, %7 EndDate, %8 BudgetUren, %9 Eh, %10 Aantal,"
                          " %11 ProdCode, %12 Ondersteuning, %13 project, coalesce(mw.Ident, 0) mwIdent, ")
               .arg(product, client, clName, verantw, ident, begin, end, budget, eh)
               .arg(aantal, prodCode, ondersteuning, project) +
           EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(" longname, coalesce(mw.Naam, '') Naam, %1 ReisTijdDeclareren, %2 IndirecteTijdDecl").arg(reis, indirect);
}

// Gives the aliases mw and tm that BudgetColumns reads. Both are left joins, so a trajectory whose
// employee or team does not exist stays on the list, with an empty team name and team number 0.
QString BudgetEmployee(const QString& verantw) {
    return QStringLiteral(" left join medewerkers mw on mw.Ident=%1 left join teams tm on tm.Ident=mw.Team_Id").arg(verantw);
}

// The status text of the OZL/OMD row with its re-indication suffix; empty outside the codes.
QString BudgetStatusText() {
    // elt counts from 1, hence the + 1 on codes that start at 0. Status 3 with re-indication 2
    // gives 'Actief - Ind. verhoging'. A null code fails the between and ends in the empty text
    // too.
    return QStringLiteral("case when zp.Status between 0 and 4 and zp.Herindicatie between 0 and 3 then concat("
                          "elt(zp.Status+1, 'Intake', 'In aanvraag', 'Afgewezen', 'Actief', 'Inactief'),"
                          " elt(zp.Herindicatie+1, '', ' - Herindicatie', ' - Ind. verhoging', ' - Ind. verlaging')) else '' end");
}

// Made on first use and left in the global pointer for later calls; nothing in the report deletes
// it.
TFObj_WMO& BudgetWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

TFObj_PPT& BudgetPpt() {
    if (!FObj_PPT) FObj_PPT = new TFObj_PPT;
    return *FObj_PPT;
}

}  // namespace

// Lays out the page and hangs the handlers on the bands once, without touching data. The handlers
// read Today and log_ at print time, so both can be set later.
TFTijdBudgetRep::TFTijdBudgetRep() : TFRepForm("TFTijdBudgetRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    report::Report& r = QuickRep1();
    // The captions below and the values given to Fill follow this order: eleven entries in each of
    // the three places, which have to change together.
    cols_ = {{QStringLiteral("1st verantw."), QStringLiteral("QRDBVerantw1"), 2, 40},
             {QStringLiteral("Nr."), QStringLiteral("QNr"), 43, 9, true},
             {QStringLiteral("Client"), QStringLiteral("clName"), 54, 48},
             {QStringLiteral("Begindatum"), QStringLiteral("LBeginDate"), 103, 22},
             {QStringLiteral("Einddatum"), QStringLiteral("LEndDate"), 126, 22},
             {QStringLiteral("Traject"), QStringLiteral("LTraject"), 149, 48},
             {QStringLiteral("Budget"), QStringLiteral("LBudget"), 198, 14, true},
             {QStringLiteral("Inzet"), QStringLiteral("LInzet"), 213, 14, true},
             {QStringLiteral("Verschil"), QStringLiteral("LDelta"), 228, 16, true},
             {QStringLiteral("Verbr."), QStringLiteral("LUrenPerc"), 245, 16, true},
             {QStringLiteral("Verstr."), QStringLiteral("LTijdPerc"), 262, 15, true}};
    report::Band& header = AddPageHeader(cols_, true);
    AddCaptionLine(header, cols_,
                   {{}, {}, {}, {}, {}, {}, QStringLiteral("[Uren]"), QStringLiteral("[Uren]"), QStringLiteral("[Uren]"), QStringLiteral("Uren [%]"),
                    QStringLiteral("Tijd [%]")});
    for (const Column& c : cols_) {
        // The narrow heads of the last columns in the line font.
        if (c.left < 198) continue;
        header.ItemAs<report::Label>(QStringLiteral("H") + c.name).SetFont(kLine.Bold());
        header.ItemAs<report::Label>(QStringLiteral("H2") + c.name).SetFont(kLine.Bold());
    }

    report::Band& team = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBand2"));
    team.AddBox({0, 0.5, Width(), 6}, QColor(228, 241, 252), QStringLiteral("QRShapeTeam"));
    team.AddLabel({2, 1, 200, 5}, QString(), QStringLiteral("LTeam")).SetFont(kLine.Bold());
    // Prints the heading only when the team changes. With TeamId at 0, rows of team 0, 0, 7, 7, 8
    // get a heading before the third and the fifth. The line is a child of this band and prints
    // also when the heading is left out.
    team.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int t = row.AsInteger(QStringLiteral("Team_Id"));
        print = t != TeamId;
        if (!print) return;
        TeamId = t;
        band.ItemAs<report::Label>(QStringLiteral("LTeam")).SetCaption(QStringLiteral("Team: ") + row.AsString(QStringLiteral("Team")));
    };
    report::Band& line = r.AddChild(team, 5.5, QStringLiteral("ChildBand1"));
    AddColumnLabels(line, cols_);
    // Runs once for each line, so Nr counts the printed rows. The employee's name is written when
    // Verantw1_Id differs from the previous row and left empty on the rows that follow.
    line.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int verantw = row.AsInteger(QStringLiteral("Verantw1_Id"));
        QString name;
        if (verantw != mwId) {
            name = row.AsString(QStringLiteral("longname"));
            mwId = verantw;
        }
        ++Nr;
        const int product = row.AsInteger(QStringLiteral("Product"));
        const int ident = row.AsInteger(QStringLiteral("IndIdent"));
        const QDate begin = row.Value(QStringLiteral("BeginDate")).toDate();
        const QDate end = row.Value(QStringLiteral("EndDate")).toDate();
        // The last day is not counted: 1 to 29 March is 28 days, so 4 weeks. A missing date gives
        // 0 weeks, hence a weekly budget of 0 and --- for its share.
        const double weeks = begin.isValid() && end.isValid() ? double(begin.daysTo(end)) / 7.0 : 0.0;
        const double budget = row.AsFloat(QStringLiteral("BudgetUren"));
        const QString label = TFCvsComProc::ProductToStr(product);
        const QString oms = row.AsString(QStringLiteral("Ondersteuning"));
        double b = 0;
        QString traject;
        switch (product) {
        case 0: case 6:
            // For these two services the budget comes from UrenVolume; the BudgetUren column of
            // the row is not used.
            b = BudgetWmo().UrenVolume(ident);
            traject = row.AsString(QStringLiteral("ProdCode")) + QStringLiteral(": ") + oms;
            break;
        case 1:
            // BudgetUren is hours per week here. Aantal holds the ContractType that the statement
            // puts in that column for this service, and a value other than 0 prints as OA.
            b = budget * weeks;
            traject = row.AsInteger(QStringLiteral("Aantal")) != 0 ? QStringLiteral("OA") : QStringLiteral("PGB");
            break;
        case 2: b = budget; traject = label + QStringLiteral(": ") + oms; break;
        case 7: b = budget * weeks; traject = label + QStringLiteral(": ") + oms; break;
        // The statement delivers tr.Traject in the Eh column for services 3 and 5.
        case 3: b = budget; traject = label + QStringLiteral(": ") + TFObj_UWV::TrajectToStr(row.AsInteger(QStringLiteral("Eh"))); break;
        case 5: b = budget; traject = label + QStringLiteral(": ") + TFObj_UWVJob::JobTrajectToStr(row.AsInteger(QStringLiteral("Eh"))); break;
        case 4: {
            // Client_Id 0 marks the row of the project itself; the others are its participants.
            // Both budgets are per week and are asked by project number, which IndIdent holds.
            b = (row.AsInteger(QStringLiteral("Client_Id")) == 0 ? BudgetPpt().GetProjectWeekbudget(ident) : BudgetPpt().GetWeekBudgetPerClient(ident)) * weeks;
            // For projects ReisTijdDeclareren carries Declarabel and IndirecteTijdDecl a fixed 0,
            // so a declarable project reads (-R).
            traject = label + ProjectMark(row.AsInteger(QStringLiteral("IndirecteTijdDecl")) != 0, row.AsInteger(QStringLiteral("ReisTijdDeclareren")) != 0) +
                      QStringLiteral(": ") + oms;
            break;
        }
        default: break;
        }
        const double u = double(GetInzetUren(row)) / 60.0;
        Fill(band, cols_,
             {name, QString::number(Nr), row.AsString(QStringLiteral("clName")), Dmy(begin), Dmy(end), traject, BudgetHours(b), BudgetHours(u),
              BudgetHours(b - u), Percent(u, b), TimePercent(begin, end, Today)});
    };
    AddFooter();
}

// Cuts toward zero. In doubles 29 / 100 * 100 comes out just under 29, and the added 1e-9 brings
// it back to 29, while 99.9 still becomes 99.
QString TFTijdBudgetRep::Percent(double part, double whole) {
    if (whole == 0) return QStringLiteral("---");
    // A hair above the quotient, so a share of exactly n % is not cut to n - 1 by the division.
    const double p = std::trunc(part / whole * 100.0 + (part / whole >= 0 ? 1e-9 : -1e-9));
    return ui::FormatFloat(QStringLiteral("#,##0"), p) + QLatin1Char('%');
}

// Counts calendar days without the last one, so 30 March to 1 April is 2 days. daysTo gives 0 for
// an invalid date as well as for equal dates, and both print as ---. Once today reaches the end
// the full length counts, which holds the result at 100%.
QString TFTijdBudgetRep::TimePercent(const QDate& begin, const QDate& end, const QDate& today) {
    const qint64 t = begin.daysTo(end);
    if (t == 0) return QStringLiteral("---");
    // Not begun yet: nothing of the time has passed.
    const qint64 e = today >= end ? t : std::max<qint64>(0, begin.daysTo(today));
    return Percent(double(e), double(t));
}

QString TFTijdBudgetRep::ProjectMark(bool indirect, bool reis) {
    const QString mark = (indirect ? QStringLiteral("(-I") : QStringLiteral("(")) + (reis ? QStringLiteral("-R)") : QStringLiteral(")"));
    return mark == QLatin1String("()") ? QString() : mark;
}

// The result is in minutes. For services 0 and 6 indirect and travel time count only when the row
// says they are declared: 600 direct, 120 indirect and 60 travel minutes with only travel declared
// make 660. The other services have direct time alone, and a trajectory without logged hours gives
// 0.
qint64 TFTijdBudgetRep::GetInzetUren(const report::RowRef& row) const {
    const int product = row.AsInteger(QStringLiteral("Product"));
    const auto it = log_.constFind({product, row.AsInteger(QStringLiteral("IndIdent"))});
    if (it == log_.constEnd()) return 0;
    qint64 m = it->direct;
    if (product == 0 || product == 6) {
        if (row.AsInteger(QStringLiteral("IndirecteTijdDecl")) != 0) m += it->indirect;
        if (row.AsInteger(QStringLiteral("ReisTijdDeclareren")) != 0) m += it->reis;
    }
    return m;
}

// Puts one select per service into a union, two for the projects; product 100 takes all services.
// A product that none of the parts knows gives an empty string, which the caller must check.
// Numbers are put into the text, while the two dates stay parameters.
QString TFTijdBudgetRep::BuildRepQuery(int product, int kind) const {
    // Two periods overlap when each begins no later than the other ends, with both limits
    // included. A row with a null date fails the comparison and stays out.
    const QString period = QStringLiteral(" and %1<=:TotDate and %2>=:VanDate");
    QStringList parts;
    for (int p : kBudgetParts) {
        if (product != 100 && p != product) continue;
        auto tail = [&](const QString& verantw, const QString& regio, const QString& begin, const QString& end, const QString& filterService,
                        const QString& filterClient) {
            QString s = RegioClause(regio) + period.arg(begin, end);
            // Looks at the first responsible only; 0 means all employees and adds no condition.
            if (MedwId != 0) s += QStringLiteral(" and %1=%2").arg(verantw).arg(MedwId);
            // The statement joins teams, which holds a Regio_Id too: every column qualified.
            if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
            QString filter;
            // A kind outside 0 to 3 is handled as 3. The service number goes along, as the filter
            // is made for each part separately.
            FObj_Clients->GetClientFilter(p, kind >= 0 && kind <= 3 ? kind : 3, filter, filterService, filterClient);
            return s + filter;
        };
        const QString clName = ClientNameSql();
        switch (p) {
        case 0: case 6: {
            const QString table = p == 0 ? QStringLiteral("zin") : QStringLiteral("omd");
            const QString flag = p == 0 ? QStringLiteral("cl.pZin") : QStringLiteral("cl.pOMD");
            // ZinPGB holds the service number, which keeps the indications of a client's other
            // services out. The status text travels in the Ondersteuning column. Without a row in
            // ondersteuning both declaration flags become 0, so only direct hours count.
            parts << BudgetColumns(QString::number(p), QStringLiteral("cl.Ident"), clName, QStringLiteral("zp.Verantw1_Id"), QStringLiteral("ind.Ident"),
                                   QStringLiteral("ind.BeginDate"), QStringLiteral("ind.EndDate"), QStringLiteral("ind.BudgetUren"),
                                   QStringLiteral("ind.Eh"), QStringLiteral("ind.Aantal"), QStringLiteral("ind.ProdCode"), BudgetStatusText(),
                                   QStringLiteral("''"), QStringLiteral("coalesce(os.ReisTijdDeclareren, 0)"),
                                   QStringLiteral("coalesce(os.IndirecteTijdDecl, 0)")) +
                         QStringLiteral(" from clienten cl join ") + table +
                         QStringLiteral(" zp on zp.Client_Id=cl.Ident join indhistory ind on ind.Client_Id=cl.Ident and ind.ZinPGB=%1"
                                        " left join ondersteuning os on os.Ident=ind.O_Ident")
                             .arg(p) +
                         BudgetEmployee(QStringLiteral("zp.Verantw1_Id")) + QStringLiteral(" where ") + flag +
                         QStringLiteral("<>0 and zp.Status=3 and ind.Deleted=0 and ind.Budget=0 and ind.twStatus<>8") +
                         (p == 0 ? QStringLiteral(" and ind.UrenBB=0") : QString()) +
                         tail(QStringLiteral("zp.Verantw1_Id"), QStringLiteral("cl.Regio_Id"), QStringLiteral("ind.BeginDate"), QStringLiteral("ind.EndDate"),
                              QStringLiteral("zp"), QStringLiteral("cl"));
            break;
        }
        case 1: case 2: {
            const QString table = p == 1 ? QStringLiteral("pgb") : QStringLiteral("job");
            const QString flag = p == 1 ? QStringLiteral("cl.pPGB") : QStringLiteral("cl.pJob");
            parts << BudgetColumns(QString::number(p), QStringLiteral("cl.Ident"), clName, QStringLiteral("zp.Verantw1_Id"), QStringLiteral("ind.Ident"),
                                   QStringLiteral("ind.BeginDate"), QStringLiteral("ind.EndDate"), QStringLiteral("ind.BudgetUren"),
                                   QStringLiteral("ind.Eh"), p == 1 ? QStringLiteral("ind.ContractType") : QStringLiteral("ind.Aantal"),
                                   QStringLiteral("ind.ProdCode"), QStringLiteral("ind.Ondersteuning"), QStringLiteral("''"), QStringLiteral("0"),
                                   QStringLiteral("0")) +
                         QStringLiteral(" from clienten cl join ") + table +
                         QStringLiteral(" zp on zp.Client_Id=cl.Ident join indhistory ind on ind.Client_Id=cl.Ident and ind.ZinPGB=%1").arg(p) +
                         BudgetEmployee(QStringLiteral("zp.Verantw1_Id")) + QStringLiteral(" where ") + flag +
                         QStringLiteral("<>0 and zp.Status=3 and ind.Deleted=0") +
                         tail(QStringLiteral("zp.Verantw1_Id"), QStringLiteral("cl.Regio_Id"), QStringLiteral("ind.BeginDate"), QStringLiteral("ind.EndDate"),
                              QStringLiteral("zp"), QStringLiteral("cl"));
            break;
        }
        case 7:
            parts << BudgetColumns(QStringLiteral("7"), QStringLiteral("cl.Ident"), clName, QStringLiteral("zp.Verantw1_Id"), QStringLiteral("tr.Ident"),
                                   QStringLiteral("tr.BeginDate"), QStringLiteral("tr.EndDate"), QStringLiteral("tr.WeekBudget"), QStringLiteral("tr.Soort_Id"),
                                   QStringLiteral("0"), QStringLiteral("''"), QStringLiteral("coalesce(so.Oms, '')"), QStringLiteral("''"), QStringLiteral("0"),
                                   QStringLiteral("0")) +
                         QStringLiteral(" from clienten cl join alg zp on zp.Client_Id=cl.Ident join algtraject tr on tr.Client_Id=cl.Ident"
                                        " left join alg_soort so on so.Ident=tr.Soort_Id") +
                         BudgetEmployee(QStringLiteral("zp.Verantw1_Id")) + QStringLiteral(" where cl.pAlg<>0") +
                         tail(QStringLiteral("zp.Verantw1_Id"), QStringLiteral("cl.Regio_Id"), QStringLiteral("tr.BeginDate"), QStringLiteral("tr.EndDate"),
                              QStringLiteral("zp"), QStringLiteral("cl"));
            break;
        case 3: case 5: {
            const bool uwv = p == 3;
            // The alternatives joined by or stand in brackets, so the client flag, the period and
            // the rights apply to each of them. Service 3 accepts a decision, an intake date after
            // 1 January 2000 or an assignment; service 5 needs the decision.
            parts << BudgetColumns(QString::number(p), QStringLiteral("cl.Ident"), clName, QStringLiteral("zp.Verantw1_Id"), QStringLiteral("tr.Ident"),
                                   QStringLiteral("tr.BeschikkingStart"), QStringLiteral("tr.BeschikkingEind"),
                                   uwv ? QStringLiteral("tr.BegeleidingsUren") : QStringLiteral("tr.BudgetUren"), QStringLiteral("tr.Traject"),
                                   QStringLiteral("0"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("0"),
                                   QStringLiteral("0")) +
                         (uwv ? QStringLiteral(" from clienten cl join uwv zp on zp.Client_Id=cl.Ident join uwvtraject tr on tr.Client_Id=cl.Ident")
                              : QStringLiteral(" from clienten cl join uwvjob zp on zp.Client_Id=cl.Ident join uwvjobtraject tr on tr.Client_Id=cl.Ident")) +
                         BudgetEmployee(QStringLiteral("zp.Verantw1_Id")) +
                         (uwv ? QStringLiteral(" where cl.pUWV<>0 and (tr.Beschikking=1 or tr.IntakeDate is not null and tr.IntakeDate>'2000-01-01' or tr.Opdracht=1)")
                              : QStringLiteral(" where cl.pUWVJob<>0 and tr.Beschikking=1")) +
                         tail(QStringLiteral("zp.Verantw1_Id"), QStringLiteral("cl.Regio_Id"), QStringLiteral("tr.BeschikkingStart"),
                              QStringLiteral("tr.BeschikkingEind"), QStringLiteral("zp"), QStringLiteral("cl"));
            break;
        }
        case 4:
            // The project's own row has no client, so region and client filter both work on the
            // project through zp. The where true is there for the conditions of tail to follow.
            parts << BudgetColumns(QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("'== Project management'"), QStringLiteral("zp.Verantw1_Id"),
                                   QStringLiteral("zp.Ident"), QStringLiteral("zp.BeginDatum"), QStringLiteral("zp.EindDatum"), QStringLiteral("zp.WeekBudget"),
                                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("''"), QStringLiteral("zp.Naam"), QStringLiteral("zp.Naam"),
                                   QStringLiteral("zp.Declarabel"), QStringLiteral("0")) +
                         QStringLiteral(" from ppt zp") + BudgetEmployee(QStringLiteral("zp.Verantw1_Id")) + QStringLiteral(" where true") +
                         tail(QStringLiteral("zp.Verantw1_Id"), QStringLiteral("zp.Regio_Id"), QStringLiteral("zp.BeginDatum"), QStringLiteral("zp.EindDatum"),
                              QStringLiteral("zp"), QStringLiteral("zp"));
            // Gives a row for each participant, with the employee from traject_deeln and the
            // region from the client instead of the project.
            parts << BudgetColumns(QStringLiteral("4"), QStringLiteral("cl.Ident"), clName, QStringLiteral("zp.Verantw1_Id"), QStringLiteral("p.Ident"),
                                   QStringLiteral("p.BeginDatum"), QStringLiteral("p.EindDatum"), QStringLiteral("p.ClientenWeekBudget"), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("''"), QStringLiteral("p.Naam"), QStringLiteral("p.Naam"), QStringLiteral("p.Declarabel"),
                                   QStringLiteral("0")) +
                         QStringLiteral(" from traject_deeln zp join ppt p on p.Ident=zp.Traject_Id join clienten cl on cl.Ident=zp.Client_Id") +
                         BudgetEmployee(QStringLiteral("zp.Verantw1_Id")) + QStringLiteral(" where cl.pPPT<>0") +
                         tail(QStringLiteral("zp.Verantw1_Id"), QStringLiteral("cl.Regio_Id"), QStringLiteral("p.BeginDatum"), QStringLiteral("p.EindDatum"),
                              QStringLiteral("zp"), QStringLiteral("cl"));
            break;
        default: break;
        }
    }
    if (parts.isEmpty()) return {};
    // Team and Naam come first, so the rows of a team and of an employee stand together and the
    // handlers can see where one ends. Sorting on project before clName keeps a project next to
    // its participants. A plain union drops rows that are equal in all columns.
    return parts.join(QStringLiteral(" union ")) + QStringLiteral(" order by Team, Naam, mwIdent, project, clName, Product, IndIdent");
}

// Sums the registered hours per trajectory without looking at the period. Each entry is rounded to
// minutes before the sum: 7.333333 hours is 440 minutes, with 3 hours more 620. An unknown product
// would leave the statement empty, so Open returns before coming here.
void TFTijdBudgetRep::LoadLog(int product) {
    log_.clear();
    QStringList parts;
    for (int p : kBudgetParts) {
        if (product != 100 && p != product) continue;
        if (p == 0 || p == 6)
            parts << QStringLiteral("select Ind_Id Source_Id, %1 Product, cast(sum(round(DirecteUren*60)) as signed) D,"
                                    " cast(sum(round(IndirecteUren*60)) as signed) I, cast(sum(round(ReisUren*60)) as signed) R"
                                    " from weeklogboek where Product=%1 group by Ind_Id")
                         .arg(p);
        else
            parts << QStringLiteral("select Source_Id, %1 Product, cast(sum(round(Uren*60)) as signed) D, 0 I, 0 R from logboek where Product=%1%2"
                                    " group by Source_Id")
                         .arg(p)
                         .arg(p == 4 ? QStringLiteral(" and Client_Id=0") : QString());
    }
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // A refused statement is recognised by a raised fail count. Without the throw log_ would stay
    // empty and the list would print 0 used hours for everything.
    const int before = FData->FailCount();
    FData->SetSQL(q, parts.join(QStringLiteral(" union all ")));
    if (FData->FailCount() != before) throw std::runtime_error("the hours query was refused");
    for (q.First(); !q.Eof(); q.Next()) {
        // The key pairs service and trajectory number, since the numbers come from different
        // tables and can coincide.
        Used& u = log_[{q.FieldByName(QStringLiteral("Product")).AsInteger(), q.FieldByName(QStringLiteral("Source_Id")).AsInteger()}];
        u.direct += q.FieldByName(QStringLiteral("D")).AsInteger();
        u.indirect += q.FieldByName(QStringLiteral("I")).AsInteger();
        u.reis += q.FieldByName(QStringLiteral("R")).AsInteger();
    }
}

TFRepForm::Outcome TFTijdBudgetRep::Open(int product) {
    if (!Today.isValid()) Today = QDate::currentDate();
    SetPeriod(QStringLiteral("Trajecten die lopen in de periode van ") + Dmy(VanDate) + QStringLiteral(" t/m ") + Dmy(TotDate));
    SetFooterAndRegion();
    const QString sql = BuildRepQuery(product, clFilter);
    if (sql.isEmpty()) return Outcome::Nothing;
    // The hours are loaded before the report opens: the line handler reads log_, and a failed load
    // throws while there is no list yet.
    LoadLog(product);
    if (!OpenReport(sql, {{QStringLiteral("VanDate"), VanDate}, {QStringLiteral("TotDate"), TotDate}})) return Outcome::Nothing;
    return Outcome::Show;
}

TFRepForm::Outcome TFTijdBudgetRep::Prepare(int filter, int product, const QDate& van, const QDate& tot) {
    VanDate = van;
    TotDate = tot;
    clFilter = filter;
    Product = product;
    // Cleared so that a report object used earlier for one employee does not keep that choice.
    MedwId = 0;
    QString unused;
    // Only the text for the title is used here; the filter for the statement is made per service
    // in BuildRepQuery.
    SetTitle(TFCvsComProc::ProductToStr(product) + QStringLiteral(" tijd-budget lijst ") + ClientFilter(product, filter, unused));
    return Open(product);
}

TFRepForm::Outcome TFTijdBudgetRep::PrepareMedw(int medw, const QDate& van, const QDate& tot) {
    VanDate = van;
    TotDate = tot;
    MedwId = medw;
    Product = 100;
    // The employees' lists keep the user's rights: all clients within them.
    clFilter = 3;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    SetTitle(QStringLiteral("Tijd-budget lijst ") +
             (medw != 0 ? QStringLiteral(" (") + FCvsComProc->GetMedwName(medw) + QLatin1Char(')') : QStringLiteral("(alle medewerkers)")));
    return Open(100);
}

// The work runs inside RunPrint, so an exception from LoadLog ends in a log entry and a message
// instead of reaching the caller.
void TFTijdBudgetRep::Print(int filter, int product, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}

void TFTijdBudgetRep::PrintMedw(int medw, const QDate& van, const QDate& tot) {
    RunPrint([&] { return PrepareMedw(medw, van, tot); });
}
