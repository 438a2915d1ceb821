// TFUWVJobStrippenkaartRep: the punch cards of the UWV job-coaching trajectories.
#include "reports/uwv/uwv_job_strippenkaart_rep.h"

#include "platform/db/query.h"
#include "platform/report/report.h"
#include "reports/uwv/uwv_rep_sql.h"

using namespace repform;

namespace {

// Three columns form one period: start date, the fixed "t/m" and end date. Only the first of them
// has a caption, and the empty captions keep their places because Fill assigns its values by
// position.
const std::vector<Column>& UwvStripColumns() {
    static const std::vector<Column> cols{{QStringLiteral("Cliënt"), QStringLiteral("LclName"), 2, 62},
                                          {QStringLiteral("Datum"), QStringLiteral("LStripDate"), 66, 22},
                                          {QStringLiteral("Periode"), QStringLiteral("LFact3Van"), 90, 22},
                                          {QString(), QStringLiteral("LTm"), 112, 8},
                                          {QString(), QStringLiteral("LFact3Tot"), 120, 22},
                                          {QStringLiteral("Factuur"), QStringLiteral("LFactuur3"), 146, 40}};
    return cols;
}

// 1 January 2000 stands for a date not given: printed empty.
QString UwvStripDate(const QVariant& v) {
    // A null field becomes a null QDate through toDate, so UwvDateText receives a date in every
    // case.
    return UwvDateText(v.toDate());
}

}  // namespace

TFUWVJobStrippenkaartRep::TFUWVJobStrippenkaartRep() : TFRepForm("TFUWVJobStrippenkaartRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    AddPageHeader(UwvStripColumns(), true, QStringLiteral("Periode:"));
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(UwvStripColumns());
    UwvWrapLabels(detail, {"LclName"});
    // The "t/m" text is constant and is printed even when both dates beside it come out empty. The
    // invoice number is shown only if Factuur3 is nonzero, whatever Factuur3Nr holds.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        Fill(band, UwvStripColumns(),
             {row.AsString(QStringLiteral("clName")), UwvStripDate(row.Value(QStringLiteral("StripDate"))),
              UwvStripDate(row.Value(QStringLiteral("Fact3VanDate"))), QStringLiteral("t/m "), UwvStripDate(row.Value(QStringLiteral("Fact3TotDate"))),
              row.AsInteger(QStringLiteral("Factuur3")) != 0 ? row.AsString(QStringLiteral("Factuur3Nr")) : QStringLiteral("---")});
    };
    AddFooter();
}

TFRepForm::Outcome TFUWVJobStrippenkaartRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    // Set before ClientFilter is called, which takes it as an argument. It goes together with the
    // "uwvjob" table named in the query below; the two must describe the same service.
    Product = 5;
    VanDate = van;
    TotDate = tot;
    SetTitle(QStringLiteral("UWVJob strippenkaart overzicht") + ClientFilter(Product, clFilter, FilterStr));
    SetPeriod(QStringLiteral("van  ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Selection is on the punch card's date, first and last day included. The invoice period is
    // printed but not tested, so it may fall outside the dates in the heading. FilterStr is ready
    // at this point because the title was built first, and the helper applies it to the client's
    // uwvjob row, which this query doesn't join.
    QString sql = QStringLiteral("select tr.Ident, tr.StripDate, tr.Fact3VanDate, tr.Fact3TotDate, tr.Factuur3, tr.Factuur3Nr, cl.Ident clIdent, ") +
                  ClientNameSql() +
                  QStringLiteral(" clName from uwvjobtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                                 " where tr.Strippenkaart<>0 and tr.StripDate>=:Van and tr.StripDate<=:Tot") +
                  RegioClause(QStringLiteral("cl.Regio_Id")) + UwvClientFilterExists(FilterStr, QStringLiteral("uwvjob")) +
                  QStringLiteral(" order by tr.StripDate, cl.AchterNaam, tr.Ident");
    // The names have to match :Van and :Tot in the text. Show follows with or without rows.
    OpenReport(sql, {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    return Outcome::Show;
}

void TFUWVJobStrippenkaartRep::Print(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot); });
}
