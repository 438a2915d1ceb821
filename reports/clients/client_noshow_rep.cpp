// TFClientNoShowRep: "No-show overzicht ...".
#include "reports/clients/client_noshow_rep.h"

#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// Prints the no-shows of one service over a period, for one client or for all. Prepare stores the
// request, builds the title and filter and opens the query; Print runs it through RunPrint. The
// detail band then numbers each row and adds its minutes to a running total, which the summary
// band shows as hours at the end.
QString NoShowHours(qint64 minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), double(minutes) / 60.0); }

}  // namespace

TFClientNoShowRep::TFClientNoShowRep() : TFRepForm("TFClientNoShowRep", QPageLayout::Portrait) {
    cols_ = {{QStringLiteral("Nr."), QStringLiteral("QRNr"), 2, 10, true},
             {QStringLiteral("Datum"), QStringLiteral("QRDatum"), 14, 22},
             {QStringLiteral("Tijdstip"), QStringLiteral("QRTijd"), 37, 16},
             {QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 54, 44},
             {QStringLiteral("Begeleider"), QStringLiteral("QRlongname"), 99, 38},
             {QStringLiteral("Prod. code"), QStringLiteral("QRProdCode"), 138, 18},
             {QStringLiteral("Uren"), QStringLiteral("QRUren"), 157, 14, true},
             {QStringLiteral("Dienst"), QStringLiteral("QRDienst"), 173, 17}};
    AddPageHeader(cols_, true);
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        ++Nr;
        // Direct time counts in full, indirect and travel time only when the support product
        // declares them. With 45 direct, 10 indirect and 20 travel minutes, IndDecl 0 and ReisDecl
        // 1, the row gives 65 minutes, shown as 1.08 hours.
        const qint64 minutes = row.Value(QStringLiteral("MinDirect")).toLongLong() +
                               (row.AsInteger(QStringLiteral("IndDecl")) != 0 ? row.Value(QStringLiteral("MinIndirect")).toLongLong() : 0) +
                               (row.AsInteger(QStringLiteral("ReisDecl")) != 0 ? row.Value(QStringLiteral("MinReis")).toLongLong() : 0);
        // Adds whole minutes rather than rounded hours: three rows of 20 minutes each show 0.33,
        // yet the total is 1.00.
        TotInzet += minutes;
        const QVariant tijd = row.Value(QStringLiteral("Tijd"));
        // The values go by position and must keep the order of cols_. A missing time prints as
        // blank.
        Fill(band, cols_,
             {QString::number(Nr), Dmy(row.Value(QStringLiteral("Datum")).toDate()),
              tijd.isNull() ? QString() : tijd.toTime().toString(QStringLiteral("hh:mm")), row.AsString(QStringLiteral("clName")),
              row.AsString(QStringLiteral("longname")), row.AsString(QStringLiteral("ProdCode")), NoShowHours(minutes),
              TFCvsComProc::ProductToStr(row.AsInteger(QStringLiteral("Product")))});
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddHorizontalLine(157, 1, 14);
    summary.AddLabel({120, 2, 35, 5.5}, QStringLiteral("Totaal:"), QStringLiteral("QRLTotaal")).SetFont(kLine.Bold());
    // The right edge, 150 + 21 = 171, equals that of the Uren column, 157 + 14, so the total lines
    // up below it with room for a longer number.
    report::Label& total = summary.AddLabel({150, 2, 21, 5.5}, QString(), QStringLiteral("QRTotInzet"));
    total.SetFont(kLine.Bold());
    total.SetAlignment(Qt::AlignRight);
    // The caption is set at print time, because the total is complete only after the last row.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRTotInzet")).SetCaption(NoShowHours(TotInzet));
    };
    AddFooter();
}

// Hours become minutes per part in the query, so 0.33 hours is 19.8 and rounds to 20. Both period
// ends are included, and entries whose employee is not found are left out.
TFRepForm::Outcome TFClientNoShowRep::Prepare(int filter, int client, int product, const QDate& van, const QDate& tot) {
    // The same two services that TFClientLayout::Services offers for the no-show items; other
    // codes stop here before any member changes.
    if (product != 0 && product != 6) return Outcome::Nothing;
    clFilter = filter;
    ClientId = client;
    Product = product;
    VanDate = van;
    TotDate = tot;
    // A table name cannot be a bound parameter, so it is joined into the text below.
    dBase = TFCvsComProc::ProdToDBase(product);
    SetPeriod(QStringLiteral("Periode van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    if (ClientId > 0) {
        // Drops a clause left by an earlier run, so the client filter does not restrict a client
        // chosen by name; the region clause still applies.
        FilterStr.clear();
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        SetTitle(QStringLiteral("No-show overzicht client ") + FCvsComProc->GetClientName(ClientId));
    } else {
        // Has to run before the statement is finished, since it also supplies the FilterStr
        // appended there.
        SetTitle(QStringLiteral("No-show overzicht alle client") + ClientFilter(Product, clFilter, FilterStr));
    }
    SetFooterAndRegion();
    // A support product unknown to the indication declares every kind of time.
    QString sql = QStringLiteral("select lb.Ident, lb.Client_Id, lb.Product, lb.Datum, lb.Tijd, cast(round(lb.DirecteUren*60) as signed) MinDirect,"
                                 " cast(round(lb.IndirecteUren*60) as signed) MinIndirect, cast(round(lb.ReisUren*60) as signed) MinReis,"
                                 " ind.Opdr_Id, ind.O_Ident, os.Uren_ProdCode ProdCode, coalesce(os.IndirecteTijdDecl, 1) IndDecl,"
                                 " coalesce(os.ReisTijdDeclareren, 1) ReisDecl, ") +
                  EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname, ") + ClientNameSql() +
                  QStringLiteral(" clName from weeklogboek lb left join medewerkers mw on mw.Ident=lb.Medw_Id"
                                 " left join clienten cl on cl.Ident=lb.Client_Id left join ") +
                  dBase +
                  QStringLiteral(" zp on zp.Client_Id=lb.Client_Id left join indhistory ind on ind.Ident=lb.Ind_Id"
                                 " left join ondersteuning os on os.Ident=ind.O_Ident"
                                 " where coalesce(mw.Ident, 0)<>0 and lb.NoShowAct=1 and lb.Datum>=:VanDate and lb.Datum<=:TotDate and lb.Product=:P");
    db::Params params{{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}, {QStringLiteral("P"), Product}};
    // The condition and its parameter are added together, so :C is bound only when the statement
    // contains it.
    if (ClientId > 0) {
        sql += QStringLiteral(" and lb.Client_Id=:C");
        params.append({QStringLiteral("C"), ClientId});
    }
    // cl.Ident keeps clients with the same surname apart, and lb.Ident fixes the order of entries
    // with equal date and time.
    sql += RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr + QStringLiteral(" order by cl.AchterNaam, cl.Ident, lb.Datum, lb.Tijd, lb.Ident");
    // Nothing prints without no-shows.
    if (!OpenReport(sql, params)) return Outcome::Nothing;
    return Outcome::Show;
}

void TFClientNoShowRep::Print(int filter, int client, int product, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, client, product, van, tot); });
}
