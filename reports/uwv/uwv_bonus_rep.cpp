// TFUWVBonusRep: the bonuses of the UWV re-integration trajectories.
#include "reports/uwv/uwv_bonus_rep.h"

#include "platform/db/currency.h"
#include "platform/db/query.h"
#include "reports/uwv/uwv_rep_sql.h"
#include "platform/report/report.h"

using namespace repform;

namespace {

// Order matters here: Fill receives its six values by position, and the page header takes its
// captions from the same entries. The name "LAfg" is also used in the constructor to find its
// label.
const std::vector<Column>& UwvBonusColumns() {
    static const std::vector<Column> cols{{QStringLiteral("Cliënt"), QStringLiteral("LclName"), 2, 58},
                                          {QStringLiteral("Traject"), QStringLiteral("LTraject"), 62, 30},
                                          {QStringLiteral("Bonusdatum"), QStringLiteral("LBonusDate"), 94, 22},
                                          {QStringLiteral("Afgeh."), QStringLiteral("LAfg"), 118, 14},
                                          {QStringLiteral("Factuurnr."), QStringLiteral("LFactNr"), 134, 28},
                                          {QStringLiteral("Bedrag (excl)"), QStringLiteral("LBedrag"), 164, 24, true}};
    return cols;
}

}  // namespace

TFUWVBonusRep::TFUWVBonusRep() : TFRepForm("TFUWVBonusRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    AddPageHeader(UwvBonusColumns(), true, QStringLiteral("Periode:"));
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(UwvBonusColumns());
    detail.ItemAs<report::Label>(QStringLiteral("LAfg")).SetAlignment(Qt::AlignHCenter);
    // The settled mark and the invoice cells are decided separately: BonusAfg gives "Ja" or "--",
    // while BonusFact alone decides whether number and amount appear. A settled bonus without an
    // invoice therefore prints "Ja" followed by twice "---".
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // An invoice not made has neither number nor amount yet.
        const bool made = row.AsInteger(QStringLiteral("BonusFact")) != 0;
        // The amount goes from the field's text straight into Currency and not through a double,
        // so no binary rounding enters before it is formatted with two decimals.
        Fill(band, UwvBonusColumns(),
             {row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("strTraject")),
              Dmy(row.Value(QStringLiteral("BonusDate")).toDate()),
              row.AsInteger(QStringLiteral("BonusAfg")) != 0 ? QStringLiteral("Ja") : QStringLiteral("--"),
              made ? row.AsString(QStringLiteral("BonusFactNr")) : QStringLiteral("---"),
              made ? db::Currency::FromString(row.AsString(QStringLiteral("BonusFactBedrag"))).FormatDutch(2) : QStringLiteral("---")});
    };
    AddFooter();
}

TFRepForm::Outcome TFUWVBonusRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = 3;
    VanDate = van;
    TotDate = tot;
    // Must precede the query text: ClientFilter hands back the title's suffix and fills FilterStr,
    // which is used further down.
    SetTitle(QStringLiteral("UWV bonus overzicht") + ClientFilter(Product, clFilter, FilterStr));
    SetPeriod(QStringLiteral("van  ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Traject counts from 0 and elt from 1, hence the +1: Traject 0 gives 'Naar Werk' and 6 gives
    // 'Werkbehoud'. A value outside 0 to 6 yields null instead of a name. A row needs a nonzero
    // Bonus and a bonus date within the period, first and last day included.
    QString sql = QStringLiteral("select tr.Ident, tr.BonusFact, tr.Bonus, tr.BonusDate, tr.BonusAfg, tr.BonusAfgDate, tr.Traject,"
                                 " tr.BonusFactNr, tr.BonusFactBedrag, elt(tr.Traject+1, 'Naar Werk', 'WerkFit maken', 'Participatie',"
                                 " 'Deelname', 'Assessment', 'Scholing', 'Werkbehoud') strTraject, cl.Ident clIdent, ") +
                  ClientNameSql() +
                  QStringLiteral(" clName from uwvtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                                 " where tr.Bonus<>0 and tr.BonusDate>=:Van and tr.BonusDate<=:Tot") +
                  RegioClause(QStringLiteral("cl.Regio_Id"));
    // This query doesn't join the client's uwv row, so the filter is passed through the helper
    // instead of being appended bare as in a query that has that join. It has to come before the
    // order by.
    sql += UwvClientFilterExists(FilterStr);
    // The trajectory's Ident settles ties, so rows with the same date and last name keep a fixed
    // order between runs.
    sql += QStringLiteral(" order by tr.BonusDate, cl.AchterNaam, tr.Ident");
    // Only the two dates are bound. Show is returned even when the query has no rows, which gives
    // a report without lines.
    OpenReport(sql, {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    return Outcome::Show;
}

void TFUWVBonusRep::Print(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot); });
}
