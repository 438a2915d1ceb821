// TFPlanningRep: "Planning overzicht" of UWV re-integration or general trajectories.
#include "reports/employees/planning_rep.h"

#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

using namespace repform;

namespace {

// Builds and prints a landscape list of planned dossier tasks within a date range, for UWV or for
// general trajectories. Prepare keeps the choices, obtains the client filter, lets BuildQuery join
// the SQL fragments of the helpers below, then sets the titles and opens the report with the
// period bound to the statement. While the rows print, the detail handler compares each row with
// the client, trajectory and kind kept from the row before. That works only because the statements
// sort rows of one client and trajectory together, so the sort order and the handler must change
// together.
const QStringList kPlanningUwvKinds{QStringLiteral("Naar Werk"), QStringLiteral("WerkFit maken"), QStringLiteral("Participatie"),
                                    QStringLiteral("Deelname"), QStringLiteral("Assessment"), QStringLiteral("Scholing"),
                                    QStringLiteral("Werkbehoud")};

// The client, first-responsible and done columns that both products share.
QString PlanningCommon() {
    // Starts with a comma because it continues a select list, and relies on the aliases cl, mw and
    // pl of the joins below. elt counts from 1, hence the +1: Gereed 0 gives 'Nee' and 1 gives
    // 'Ja'; a higher value gives NULL.
    return QStringLiteral(", cl.Ident clIdent, cl.AchterNaam, ") + ClientNameSql() +
           QStringLiteral(" clName, mw.Ident mwIdent, ") + EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(" LongName, elt(pl.Gereed+1, 'Nee', 'Ja') strGereed");
}

// The task must match the trajectory and its client as well as product and category. As a left
// join it would also keep trajectories without a task; the callers drop those with "pl.Ident is
// not null".
QString PlanningTasks(int product, int cat) {
    return QStringLiteral(" left join dossier_taken pl on pl.Active<>0 and tr.Ident=pl.Traject_Id and pl.Client_Id=tr.Client_Id"
                          " and pl.Product=%1 and pl.Cat=%2")
        .arg(product)
        .arg(cat);
}

// zp is the client's product row (uwv or alg), so the first responsible comes from there and not
// from the trajectory.
QString PlanningTail() {
    return QStringLiteral(" left join medewerkers mw on (zp.Verantw1_Id=mw.Ident) left join clienten cl on zp.Client_Id=cl.Ident");
}

// Is appended straight after an existing condition, so the region clause and the filter must bring
// their own leading "and". Both ends of the period are included: a task dated exactly on :Van or
// :Tot is listed.
QString PlanningWhere(const QString& filter) {
    return RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" and (pl.Datum<=:Tot) and (pl.Datum>=:Van)") + filter;
}

// One half of the union for product 7. The kind becomes a constant Soort column, which keeps plans
// and evaluations apart once the halves are merged.
QString PlanningAlgSelect(const char* kind, int cat, const QString& filter) {
    return QStringLiteral("select '%1' Soort, pl.Datum PlanDate, tr.Ident trIdent, tr.BeginDate, tr.EndDate").arg(QLatin1String(kind)) +
           PlanningCommon() + QStringLiteral(", sr.Oms strTraject FROM alg zp left join algtraject tr on zp.Client_Id=tr.Client_Id"
                                             " left join alg_soort sr on tr.Soort_Id=sr.Ident") +
           PlanningTasks(7, cat) + PlanningTail() + QStringLiteral(" Where pl.Ident is not null") + PlanningWhere(filter);
}

}  // namespace

TFPlanningRep::TFPlanningRep() : TFRepForm("TFPlanningRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    // The order must match the values passed to Fill below. The first number of an entry is the
    // sum of the previous entry's two numbers plus 2, as in 2+52+2=56, so widening a column means
    // moving the ones after it.
    cols_ = {{QStringLiteral("Cliënt"), QStringLiteral("LclName"), 2, 52},
             {QStringLiteral("1ste verantwoordelijke"), QStringLiteral("LLongName"), 56, 44},
             {QStringLiteral("Traject"), QStringLiteral("LTraject"), 102, 38},
             {QStringLiteral("Soort"), QStringLiteral("LSoort"), 142, 26},
             {QStringLiteral("Begindatum"), QStringLiteral("LBeginDate"), 170, 24},
             {QStringLiteral("Einddatum"), QStringLiteral("LEndDate"), 196, 24},
             {QStringLiteral("Plandatum"), QStringLiteral("LPlanDate"), 222, 24},
             {QStringLiteral("Gereed"), QStringLiteral("LGereed"), 248, 20}};
    AddPageHeader(cols_, true, QStringLiteral("Periode:"));
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const bool newClient = client != clId;
        if (newClient) clId = client;
        const int traject = row.AsInteger(QStringLiteral("trIdent"));
        const QString soort = row.AsString(QStringLiteral("Soort"));
        // The kind belongs to the comparison because one trajectory can have both evaluations and
        // plans. With two Evaluatie rows and then one Trajectplan row, the first and third lines
        // show the trajectory columns and the second leaves them blank.
        const bool newTraject = traject != trId || soort != Soort;
        if (newTraject) {
            trId = traject;
            Soort = soort;
        }
        Fill(band, cols_,
             {newClient ? row.AsString(QStringLiteral("clName")) : QString(), newClient ? row.AsString(QStringLiteral("LongName")) : QString(),
              newTraject ? row.AsString(QStringLiteral("strTraject")) : QString(), newTraject ? soort : QString(),
              newTraject ? Dmy(row.Value(QStringLiteral("BeginDate")).toDate()) : QString(),
              newTraject ? Dmy(row.Value(QStringLiteral("EndDate")).toDate()) : QString(), Dmy(row.Value(QStringLiteral("PlanDate")).toDate()),
              row.AsString(QStringLiteral("strGereed"))});
    };
    AddFooter();
}

// Forgets the last printed row. Without this, a new run that begins with the client or trajectory
// the previous one ended on would leave those columns blank on its first line.
void TFPlanningRep::ResetTotals() {
    clId = 0;
    trId = 0;
    Soort.clear();
}

QString TFPlanningRep::BuildQuery(int product, const QString& filter) {
    if (product == 3) {
        QStringList kinds;
        for (const QString& k : kPlanningUwvKinds) kinds << QLatin1Char('\'') + k + QLatin1Char('\'');
        // The position in kPlanningUwvKinds is the stored traject value: 0 gives 'Naar Werk' and 6
        // gives 'Werkbehoud', so new kinds belong at the end. plIdent as the last sort key gives
        // tasks of the same day a fixed order.
        return QStringLiteral("select 'Voortgang' Soort, pl.Datum PlanDate, tr.Ident trIdent, tr.BeschikkingStart BeginDate,"
                              " tr.BeschikkingEind EndDate, pl.Ident plIdent") +
               PlanningCommon() + QStringLiteral(", elt(tr.traject+1, ") + kinds.join(QStringLiteral(", ")) +
               QStringLiteral(") strTraject FROM uwv zp left join uwvtraject tr on zp.Client_Id=tr.Client_Id") + PlanningTasks(3, 2) +
               PlanningTail() + QStringLiteral(" Where tr.Beschikking<>0 and pl.Ident is not null") + PlanningWhere(filter) +
               QStringLiteral(" order by AchterNaam, clIdent, trIdent, PlanDate, plIdent");
    }
    // The order by applies to the whole union, so it can name only result columns. Within a
    // trajectory, evaluations come before plans and the latest date comes first, while product 3
    // sorts dates ascending.
    if (product == 7)
        // "union": two tasks of one trajectory and kind on one day in one state are one line.
        return PlanningAlgSelect("Trajectplan", 1, filter) + QStringLiteral(" union ") + PlanningAlgSelect("Evaluatie", 2, filter) +
               QStringLiteral(" order by AchterNaam, clIdent, trIdent, Soort, PlanDate Desc");
    return {};
}

TFRepForm::Outcome TFPlanningRep::Prepare(int filter, int product, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = product;
    VanDate = van;
    TotDate = tot;
    // Has to run before BuildQuery, which takes FilterStr; the returned suffix goes into the
    // title.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    const QString sql = BuildQuery(Product, FilterStr);
    // Another product than 3 or 7 has no statement, so it ends here before any title is set or
    // report opened.
    if (sql.isEmpty()) return Outcome::Nothing;
    SetTitle(QStringLiteral("Planning overzicht") + suffix);
    QuickRep1().SetTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral("-Planning overzicht"));
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // The names must match :Van and :Tot in PlanningWhere; for product 7 both occur twice, once in
    // each half of the union.
    OpenReport(sql, {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    return Outcome::Show;
}

void TFPlanningRep::Print(int filter, int product, const QDate& van, const QDate& tot) {
    // The lambda refers to the parameters by reference, so it may run only while this call lasts.
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}
