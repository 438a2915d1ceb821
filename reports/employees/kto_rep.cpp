// TFKTORep: "Klanttevredenheid" of a service.
#include "reports/employees/kto_rep.h"

#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

using namespace repform;

namespace {

// Builds and runs a printed list of the satisfaction measurements of one service in a period. The
// constructor lays out chained bands whose BeforePrint handlers read the current dataset row and
// share ResId and Nr, to detect a new result and to number its rows. Print hands Prepare to
// RunPrint; Prepare keeps the choices, has BuildQuery compose the statement and opens it. The
// grouping leans on the order by of that statement, so another sorting there also changes the
// headings and the numbers.
const QColor kKtoShade(228, 241, 252);

}  // namespace

TFKTORep::TFKTORep() : TFRepForm("TFKTORep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    const std::vector<Column> cols{{QStringLiteral("Nr."), QStringLiteral("LNr"), 2, 12, true},
                                   {QStringLiteral("Cliënt"), QStringLiteral("LclName"), 18, 110},
                                   {QStringLiteral("Datum"), QStringLiteral("LDatum"), 132, 30}};
    AddPageHeader(cols, true, QStringLiteral("Periode:"));
    report::Report& r = QuickRep1();
    report::Band& heading = r.AddBand(report::BandType::Detail, 6.5, QStringLiteral("QRBand2"));
    heading.SetColor(kKtoShade);
    heading.AddLabel({2, 0.5, 180, 5.5}, QString(), QStringLiteral("LResultaat")).SetFont(kCaption);
    // The heading prints when the row's result differs from the one kept in ResId, and then sets
    // the numbering back. Results 3, 3 and 5 give a heading with Nr 1 and 2, then a second heading
    // with Nr 1.
    heading.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int res = row.AsInteger(QStringLiteral("KTORes_Id"));
        print = res != ResId;
        if (!print) return;
        ResId = res;
        Nr = 0;
        const QString text = row.AsString(QStringLiteral("Oms"));
        band.ItemAs<report::Label>(QStringLiteral("LResultaat")).SetCaption(text.isEmpty() ? QStringLiteral("---") : text);
    };
    report::Band& line = r.AddChild(heading, 5.5, QStringLiteral("ChildBand1"));
    AddColumnLabels(line, cols);
    // cols is captured by value because this handler runs after the constructor's own vector is
    // gone. Fill gets the texts in the order of cols.
    line.BeforePrint = [this, cols](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        ++Nr;
        Fill(band, cols, {QString::number(Nr), row.AsString(QStringLiteral("clName")), Dmy(row.Value(QStringLiteral("KTODatum")).toDate())});
    };
    report::Band& comment = r.AddChild(heading, 5.5, QStringLiteral("ChildBand2"));
    comment.AddLabel({18, 0.3, 25, 5}, QStringLiteral("Toelichting: "), QStringLiteral("LToelichtingLabel")).SetFont(kLine);
    report::Memo& memo = comment.AddMemo({43, 0.3, 140, 5}, QString(), QStringLiteral("LToelichting"));
    memo.SetFont(kLine);
    memo.SetWordWrap(true);
    memo.SetAutoStretch(true);
    comment.BeforePrint = [this](report::Band& band, bool& print) {
        // The choice holds for the whole report: with it on, a row with an empty KTOOms still gets
        // its label.
        print = Toelichting;
        if (print)
            band.ItemAs<report::Memo>(QStringLiteral("LToelichting")).SetText(QuickRep1().CurrentRow().AsString(QStringLiteral("KTOOms")));
    };
    AddFooter();
}

void TFKTORep::ResetTotals() {
    // Without this reset a second pass could start with the result the last pass ended on, and
    // that result would lose its heading.
    ResId = 0;
    Nr = 0;
}

QString TFKTORep::BuildQuery(int product, const QString& filter) {
    QString table, service;
    switch (product) {
    case 7: table = QStringLiteral("algtraject"); service = QStringLiteral("alg"); break;
    case 3: table = QStringLiteral("uwvtraject"); service = QStringLiteral("uwv"); break;
    case 5: table = QStringLiteral("uwvjobtraject"); service = QStringLiteral("uwvjob"); break;
    // Another service gives an empty statement, which Prepare turns into Nothing before a title is
    // set or a query opened, and without a message.
    default: return {};
    }
    // The service row is only asked for the client filter, so a client stays one row per
    // measurement.
    QString s = QStringLiteral("select tr.Ident trIdent, IfNull(tr.KTORes_Id, 0) KTORes_Id, tr.KTOOms, tr.KTODatum, res.Oms, cl.Ident clIdent, ") +
                ClientNameSql() + QStringLiteral(" clName from ") + table +
                QStringLiteral(" tr left join ktores res on res.Ident=tr.KTORes_Id join clienten cl on cl.Ident=tr.Client_Id"
                               " where (tr.KTO<>0)") +
                RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" and tr.KTODatum>=:Van and tr.KTODatum<=:Tot");
    // The filter text lands directly behind the client condition, so it must bring its own leading
    // "and"; the service table is known there as zp.
    if (!filter.isEmpty())
        s += QStringLiteral(" and exists (select 1 from ") + service + QStringLiteral(" zp where zp.Client_Id=cl.Ident") + filter +
             QLatin1Char(')');
    // A result without its row (or none chosen) first; results of equal order each in one run.
    return s + QStringLiteral(" order by res.Nr, IfNull(tr.KTORes_Id, 0), clName, cl.Ident, tr.Ident");
}

TFRepForm::Outcome TFKTORep::Prepare(int filter, int product, bool toelichting, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = product;
    Toelichting = toelichting;
    VanDate = van;
    TotDate = tot;
    // This call comes before BuildQuery, which reads FilterStr; the text it returns ends the
    // title.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    const QString sql = BuildQuery(Product, FilterStr);
    if (sql.isEmpty()) return Outcome::Nothing;
    SetTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral("-Klanttevredenheid") + suffix);
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Both dates are inclusive: 1 to 31 March takes in measurements of both days. When nothing
    // could be opened the user gets the message, provided FMess exists, and no preview follows.
    if (!OpenReport(sql, {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}})) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    return Outcome::Show;
}

QString TFKTORep::NoRows() { return QStringLiteral("Er zijn geen klanttevredenheidsmetingen in deze periode."); }

void TFKTORep::Print(int filter, int product, bool toelichting, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, product, toelichting, van, tot); });
}
