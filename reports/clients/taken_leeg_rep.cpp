// TFTakenLeegRep: "<dienst> trajecten zonder dossiertaken".
#include "reports/clients/taken_leeg_rep.h"

#include "core/procs/com_proc.h"
#include "platform/db/query.h"

using namespace repform;

namespace {

// A trajectory has tasks when a task of its own service names it: trajectory numbers of
// different services are different rows.
QString NoTasks(int product, const QString& ident) {
    // ident is the outer query's column, which ties the subquery to the current row: product 4
    // with "pp.Ident" tests dt.Traject_Id=pp.Ident and dt.Product=4. It is inserted as SQL text,
    // so it must be a column name from code, not input.
    return QStringLiteral(" and not exists (select 1 from dossier_taken dt where dt.Traject_Id=%1 and dt.Product=%2)")
        .arg(ident)
        .arg(product);
}

}  // namespace

// The bands are built once here, and later prints refill their labels. cols_ serves the header,
// the detail band and Fill alike, so its order fixes the order of the texts given below.
TFTakenLeegRep::TFTakenLeegRep() : TFRepForm("TFTakenLeegRep", QPageLayout::Portrait) {
    // Positions are in mm; the last column ends at 144+46=190, the width A4 portrait leaves
    // between the 10 mm margins.
    cols_ = {{QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 2, 50},
             {QStringLiteral("Dienst"), QStringLiteral("QRDienst"), 53, 18},
             {QStringLiteral("Refnr."), QStringLiteral("QRTrajectId"), 72, 16, true},
             {QStringLiteral("Begindatum"), QStringLiteral("QRBeginDate"), 90, 26, true},
             {QStringLiteral("Einddatum"), QStringLiteral("QREndDate"), 119, 24},
             {QStringLiteral("1st verantwoordelijke"), QStringLiteral("QRVerantw"), 144, 46}};
    AddPageHeader(cols_, false);
    report::Band& detail = AddDetail(cols_);
    // Runs before a detail row prints and reads the report's current row. The texts must stay in
    // the order of cols_, and a missing date prints as an empty cell.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        Fill(band, cols_,
             {row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("Dienst")),
              row.AsString(QStringLiteral("Traject_Id")), Dmy(row.Value(QStringLiteral("BeginDate")).toDate()),
              Dmy(row.Value(QStringLiteral("EndDate")).toDate()), row.AsString(QStringLiteral("longname"))});
    };
    AddFooter();
}

QString TFTakenLeegRep::BuildQuery(int product, int filter) {
    // Goes to the OZL and OMD branches; Con reads the same table but tests just Deleted.
    const QString notEnded = QStringLiteral(" and tr.Deleted=0 and tr.twStatus not in (0, 1, 7, 8)");
    // sort is the branch's place in the list and p the service number used for tasks and client
    // filter; they differ, as with OMD, which has sort 1 and product 6. service is joined as zp
    // and the client as cl, the aliases the filter clause expects.
    auto branch = [](int sort, const char* label, int p, const QString& from, const QString& service, const QString& begin,
                     const QString& end, const QString& own) {
        // Captures by value, because the branch's SELECT is built after this helper has returned.
        // A trajectory whose end date is NULL drops out, as NULL>=:Vandaag is not true.
        return Branch{p, [=](const QString& filter) {
                          // For UWV this gives "select 4 Product, 'UWV' Dienst" with
                          // BeschikkingStart and BeschikkingEind renamed to BeginDate and EndDate.
                          // The branches must return the same columns in the same order for the
                          // union.
                          return QStringLiteral("select %1 Product, '%2' Dienst, tr.Ident Traject_Id, tr.%3 BeginDate,"
                                                " tr.%4 EndDate, cl.Ident clIdent, ")
                                     .arg(sort)
                                     .arg(QLatin1String(label), begin, end) +
                                 ClientNameSql() + QStringLiteral(" clName, ") + EmployeeNameSql(QStringLiteral("mw.")) +
                                 QStringLiteral(" longname from ") + from +
                                 QStringLiteral(" tr join clienten cl on cl.Ident=tr.Client_Id left join ") + service +
                                 QStringLiteral(" zp on zp.Client_Id=tr.Client_Id"
                                                " left join medewerkers mw on mw.Ident=zp.Verantw1_Id where cl.Active=1") +
                                 own + QStringLiteral(" and tr.%1>=:Vandaag").arg(end) +
                                 NoTasks(p, QStringLiteral("tr.Ident")) + RegioClause(QStringLiteral("cl.Regio_Id")) + filter;
                      }};
    };
    // OZL, OMD and Con share the table indhistory; their ZinPGB values 0, 6 and 1 keep a row from
    // being listed under more than one of them.
    std::vector<Branch> branches{
        branch(0, "OZL", 0, QStringLiteral("indhistory"), QStringLiteral("zin"), QStringLiteral("BeginDate"),
               QStringLiteral("EndDate"), QStringLiteral(" and tr.ZinPGB=0") + notEnded),
        branch(1, "OMD", 6, QStringLiteral("indhistory"), QStringLiteral("omd"), QStringLiteral("BeginDate"),
               QStringLiteral("EndDate"), QStringLiteral(" and tr.ZinPGB=6") + notEnded),
        branch(2, "Con", 1, QStringLiteral("indhistory"), QStringLiteral("pgb"), QStringLiteral("BeginDate"),
               QStringLiteral("EndDate"), QStringLiteral(" and tr.ZinPGB=1 and tr.Deleted=0")),
        branch(3, "Traject", 7, QStringLiteral("algtraject"), QStringLiteral("alg"), QStringLiteral("BeginDate"),
               QStringLiteral("EndDate"), QStringLiteral(" and tr.Deleted=0")),
        branch(4, "UWV", 3, QStringLiteral("uwvtraject"), QStringLiteral("uwv"), QStringLiteral("BeschikkingStart"),
               QStringLiteral("BeschikkingEind"), QString()),
        branch(5, "UWVJob", 5, QStringLiteral("uwvjobtraject"), QStringLiteral("uwvjob"), QStringLiteral("BeschikkingStart"),
               QStringLiteral("BeschikkingEind"), QString()),
        // A project without tasks: the project's name and first responsible; it is listed when a
        // participant's client lies in the region and passes the client filter.
        Branch{4, [](const QString& filter) {
                   // The project's name takes the client's column and clIdent is 0, since a
                   // project has no single client. Region and filter sit inside the exists, so a
                   // project with several matching participants is still listed once.
                   return QStringLiteral("select 6 Product, 'Project' Dienst, pp.Ident Traject_Id, pp.BeginDatum BeginDate,"
                                         " pp.EindDatum EndDate, 0 clIdent, pp.Naam clName, ") +
                          EmployeeNameSql(QStringLiteral("mw.")) +
                          QStringLiteral(" longname from ppt pp left join medewerkers mw on mw.Ident=pp.Verantw1_Id"
                                         " where pp.EindDatum>=:Vandaag") +
                          NoTasks(4, QStringLiteral("pp.Ident")) +
                          QStringLiteral(" and exists (select 1 from traject_deeln zp join clienten cl on cl.Ident=zp.Client_Id"
                                         " where zp.Traject_Id=pp.Ident") +
                          RegioClause(QStringLiteral("cl.Regio_Id")) + filter + QLatin1Char(')');
               }},
    };
    const QString selects = JoinBranches(product, filter, branches);
    // Tested before the order by is added; otherwise the text would not be empty and Prepare could
    // not recognise a service without a branch, such as product 2.
    if (selects.isEmpty()) return {};
    // Sorts the whole union. Product is the sort number here, so OZL comes first and projects
    // last; clIdent keeps clients with the same name apart.
    return selects + QStringLiteral(" order by Product, clName, clIdent, Traject_Id");
}

TFRepForm::Outcome TFTakenLeegRep::Prepare(int filter, int product) {
    clFilter = filter;
    Product = product;
    const QString sql = BuildQuery(Product, clFilter);
    // A service without a branch has nothing to list.
    if (sql.isEmpty()) return Outcome::Nothing;
    // Called for the title suffix and FilterStr; the SQL above already holds the clause of each
    // branch.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    SetTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral(" trajecten zonder dossiertaken") + suffix);
    SetFooterAndRegion();
    // The row result is ignored on purpose: an empty list is still previewed with its header,
    // while a refused query throws and ends in the guard.
    OpenReport(sql, {{QStringLiteral("Vandaag"), QDate::currentDate()}});
    return Outcome::Show;
}

void TFTakenLeegRep::Print(int filter, int product) {
    // Capturing by reference is fine because RunPrint calls the step before it returns.
    RunPrint([&] { return Prepare(filter, product); });
}
