// TFWMOLogBlockRep: "OZL-niet gedeclareede zorg (geblokkerd)".
#include "reports/clients/wmo_log_block_rep.h"

#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// The division by 60.0 keeps the fraction, so 90 minutes go to the formatter as 1.5 hours. Sums
// stay in whole minutes and become hours only here, for display.
QString BlockHours(qint64 minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), double(minutes) / 60.0); }

}  // namespace

// The constructor lays out the bands once. The BeforePrint handlers run later, while the query
// opened by Prepare is read, and share clId and TotUren from row to row.
TFWMOLogBlockRep::TFWMOLogBlockRep() : TFRepForm("TFWMOLogBlockRep", QPageLayout::Portrait) {
    cols_ = {{QStringLiteral("Cliënt:"), QStringLiteral("QRclName"), 2, 70},
             {QStringLiteral("Datum"), QStringLiteral("QRDatum"), 74, 24},
             {QStringLiteral("Medewerker"), QStringLiteral("QRlongname"), 100, 60},
             {QStringLiteral("Uren"), QStringLiteral("QRUren"), 162, 24, true}};
    AddPageHeader(cols_, true, QStringLiteral("Periode:"));
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // The query orders by cl.Ident within the surname, so two clients with the same surname do
        // not mix and each client's rows stay adjacent.
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const qint64 minutes = row.Value(QStringLiteral("Minuten")).toLongLong();
        TotUren += minutes;
        // The client name appears only where the client differs from the previous row. For rows of
        // clients 5, 5, 8 it prints on the first and third line.
        Fill(band, cols_,
             {client != clId ? row.AsString(QStringLiteral("clName")) : QString(), Dmy(row.Value(QStringLiteral("Datum")).toDate()),
              row.AsString(QStringLiteral("longname")), BlockHours(minutes)});
        // Must follow Fill, which still compares with the previous row's client.
        clId = client;
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddHorizontalLine(162, 1, 24);
    summary.AddLabel({100, 2, 40, 5.5}, QStringLiteral("Totaal:"), QStringLiteral("QRLTotaal")).SetFont(kLine.Bold());
    report::Label& total = summary.AddLabel({140, 2, 46, 5.5}, QString(), QStringLiteral("QRTotUren"));
    total.SetFont(kLine.Bold());
    total.SetAlignment(Qt::AlignRight);
    // Reads TotUren when the band prints, after the detail rows have added their minutes; a
    // caption set in the constructor would show no hours.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        const QString t = BlockHours(TotUren);
        band.ItemAs<report::Label>(QStringLiteral("QRTotUren")).SetCaption(t + QStringLiteral(" (") + t + QLatin1Char(')'));
    };
    AddFooter();
}

// Accepts product 0 or 6; another value returns before any field or title changes. Direct,
// indirect and travel hours are added before rounding: 1.25 + 0.5 + 0.25 hours is 120 minutes.
TFRepForm::Outcome TFWMOLogBlockRep::Prepare(int product, const QDate& van, const QDate& tot) {
    if (product != 0 && product != 6) return Outcome::Nothing;
    Product = product;
    VanDate = van;
    TotDate = tot;
    SetTitle(product == 0 ? QStringLiteral("OZL-niet gedeclareede zorg (geblokkerd)") : QStringLiteral("OMD-niet gedeclareede zorg (geblokkerd)"));
    // Both dates belong to the period, matching the >= and <= in the query.
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Each row in whole minutes, so the total is the sum of what the lines show.
    const QString sql = QStringLiteral("select lb.Ident, cl.Ident clIdent, cl.AchterNaam, lb.Datum, ") + ClientNameSql() +
                        QStringLiteral(" clName, cast(round((lb.DirecteUren+lb.IndirecteUren+lb.ReisUren)*60) as signed) Minuten,"
                                       " mw.Ident mwIdent, ") +
                        EmployeeNameSql(QStringLiteral("mw.")) +
                        QStringLiteral(" longname from weeklogboek lb left join clienten cl on cl.Ident=lb.Client_Id"
                                       " left join medewerkers mw on mw.Ident=lb.Medw_Id"
                                       " where lb.Gedeclareerd=2 and lb.Product=:P and lb.Datum>=:VanDate and lb.Datum<=:TotDate") +
                        RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" order by cl.AchterNaam, cl.Ident, lb.Datum, lb.Ident");
    // Nothing prints without blocked hours.
    if (!OpenReport(sql, {{QStringLiteral("P"), product}, {QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}}))
        return Outcome::Nothing;
    return Outcome::Show;
}

// The lambda captures the arguments by reference, so RunPrint has to call it before Print returns.
void TFWMOLogBlockRep::Print(int product, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(product, van, tot); });
}
