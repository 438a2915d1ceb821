// TFAlgFactuurRep, TFAlgOHWRep and TFTrajectOpdrRep: the general-trajectory reports.
#include "reports/clients/alg_reps.h"

#include "core/data/data_module.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"

#include <algorithm>
#include <stdexcept>

using namespace repform;

namespace {

// Prints three reports on general trajectories: planned invoices, work in progress, and
// trajectories per commissioner. The constructors lay out the bands and hang a BeforePrint on the
// detail band that fills one row. Print hands Prepare to RunPrint; Prepare sets the title and
// period and opens the main query. The first two reports then work out amounts in a hash keyed by
// trajectory or plan row, which must be full before the bands look their row up. The side queries
// of the work in progress go through AlgOpen, which throws when one does not open, so no totals
// are made from half the data.
void AlgOpen(db::Query& q, const QString& sql, const db::Params& params) {
    q.SetConnection(&FData->DBConnection);
    // FailCount keeps counting across queries, so a failure shows as a change in the count, not as
    // a value above zero.
    const int before = FData->FailCount();
    FData->SetSQL(q, sql, params);
    if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("the report query was refused");
}

// The client filter as a condition on the client's general-trajectory row.
QString AlgFilter(const QString& filter) {
    // The filter is pasted straight behind the join condition, so a non-empty one must bring its
    // own " and " and may name the row as zp. With exists, a client with several alg rows still
    // gives one report row per trajectory, where a join would repeat it.
    return filter.isEmpty() ? QString()
                            : QStringLiteral(" and exists (select 1 from alg zp where zp.Client_Id=cl.Ident") + filter + QLatin1Char(')');
}

QString AlgPeriod(const QDate& van, const QDate& tot) { return QStringLiteral("Periode: ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot); }

}  // namespace

// ---- invoice planning -----------------------------------------------------------------------------

TFAlgFactuurRep::TFAlgFactuurRep() : TFRepForm("TFAlgFactuurRep", QPageLayout::Portrait) {
    // The band code passes its values to Fill in this same order, so a column added or moved here
    // must be added or moved there too.
    cols_ = {{QStringLiteral("Factuurdatum"), QStringLiteral("LFactDatum"), 2, 24},
             {QStringLiteral("Factuurnr."), QStringLiteral("LFactNum"), 28, 26},
             {QStringLiteral("Client"), QStringLiteral("LClient"), 56, 56},
             {QStringLiteral("factuurperiode"), QStringLiteral("LPeriode"), 114, 46},
             {QStringLiteral("factuurbedrag"), QStringLiteral("LBedrag"), 162, 26, true}};
    AddPageHeader(cols_, true);
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const QString nr = row.AsString(QStringLiteral("FactNum"));
        // A plan row without an invoice number shows "---". The amount comes from bedrag_, which
        // Prepare filled under the same fpIdent, not from the row itself.
        Fill(band, cols_,
             {Dmy(row.Value(QStringLiteral("FactDatum")).toDate()), nr.isEmpty() ? QStringLiteral("---") : nr,
              row.AsString(QStringLiteral("clName")),
              Dmy(row.Value(QStringLiteral("VanDate")).toDate()) + QStringLiteral(" - ") + Dmy(row.Value(QStringLiteral("TotDate")).toDate()),
              bedrag_.value(row.AsInteger(QStringLiteral("fpIdent"))).FormatDutch(2)});
    };
    AddFooter();
}

// Both period bounds count, so a plan row dated on the last day is included. The inner joins drop
// plan rows whose trajectory or client no longer exists. The closing fp.Ident keeps the order
// fixed when date and client are equal.
QString TFAlgFactuurRep::BuildQuery(const QString& filter) {
    return QStringLiteral("select fp.Ident fpIdent, fp.FactDatum, fp.FactNum, fp.VanDate, fp.TotDate, fp.Bedrag, tr.Ident trIdent, ") +
           ClientNameSql() +
           QStringLiteral(" clName from alg_factplan fp join algtraject tr on tr.Ident=fp.Traject_Id join clienten cl on cl.Ident=tr.Client_Id"
                          " where tr.Deleted=0 and fp.FactDatum>=:Van and fp.FactDatum<=:Tot") +
           RegioClause(QStringLiteral("cl.Regio_Id")) + AlgFilter(filter) + QStringLiteral(" order by fp.FactDatum, clName, fp.Ident");
}

TFRepForm::Outcome TFAlgFactuurRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = 7;
    VanDate = van;
    TotDate = tot;
    // Must come before BuildQuery: FilterStr is handed over here and used in the query below,
    // while the returned suffix names the filter in the title.
    const QString suffix = ClientFilter(7, clFilter, FilterStr);
    SetTitle(QStringLiteral("Algemeen traject factuur overzicht") + suffix);
    SetPeriod(AlgPeriod(van, tot));
    SetFooterAndRegion();
    OpenReport(BuildQuery(FilterStr), {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    bedrag_.clear();
    // Needs the opened query. The amounts are converted once here, through the same
    // TFEditFactuur::Amount that the work in progress uses, and kept by plan row for the detail
    // band.
    for (QRep->First(); !QRep->Eof(); QRep->Next())
        bedrag_.insert(QRep->FieldByName("fpIdent").AsInteger(), TFEditFactuur::Amount(QRep->FieldByName("Bedrag")));
    // The loop left the query at its end; go back so that reading starts at the first row again.
    QRep->First();
    return Outcome::Show;
}

void TFAlgFactuurRep::Print(int filter, const QDate& van, const QDate& tot) {
    // The lambda holds the parameters by reference, so it may not be kept beyond this call.
    RunPrint([&] { return Prepare(filter, van, tot); });
}

// ---- work in progress -----------------------------------------------------------------------------

TFAlgOHWRep::TFAlgOHWRep() : TFRepForm("TFAlgOHWRep", QPageLayout::Landscape) {
    cols_ = {{QStringLiteral("Client"), QStringLiteral("LClient"), 2, 64},
             {QStringLiteral("Traject"), QStringLiteral("LTraject"), 68, 60},
             {QStringLiteral("Begindatum"), QStringLiteral("LBegin"), 130, 24},
             {QStringLiteral("Einddatum"), QStringLiteral("LEind"), 156, 24},
             {QStringLiteral("Inzet tot"), QStringLiteral("LUren"), 182, 26, true},
             {QStringLiteral("Gefactureerd"), QStringLiteral("LGefact"), 212, 30, true},
             {QStringLiteral("OHW"), QStringLiteral("LOHW"), 246, 30, true}};
    report::Band& header = AddPageHeader(cols_, true);
    // Four empty texts move the second caption line to the fifth column, which then reads "Inzet
    // tot" with "einde periode" below it.
    AddCaptionLine(header, cols_, {QString(), QString(), QString(), QString(), QStringLiteral("einde periode")});
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // Looked up with value(), which gives an empty Value for an unknown trajectory and adds
        // nothing to the hash during printing.
        const Value v = Values.value(row.AsInteger(QStringLiteral("trIdent")));
        // A trajectory with nothing in progress is left off the paper. Negative values, where more
        // was invoiced than earned, do print and lower the total.
        print = !v.ohw.IsZero();
        if (!print) return;
        // Added while printing, after the zero check, so the total is the sum of the rows shown.
        TotOHW += v.ohw;
        // Minutes go back to hours here: 90 minutes print as one and a half. invoicedAny separates
        // "no invoice yet" ("---") from invoices that add up to zero.
        Fill(band, cols_,
             {row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("Oms")), Dmy(row.Value(QStringLiteral("BeginDate")).toDate()),
              Dmy(row.Value(QStringLiteral("EndDate")).toDate()), db::Currency::FromInt(v.minutes).Div(60).FormatDutch(2),
              v.invoicedAny ? v.invoiced.FormatDutch(2) : QStringLiteral("---"), v.ohw.FormatDutch(2)});
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 7, QStringLiteral("QRBand3"));
    summary.SetColor(report::HeaderShade());
    summary.AddLabel({212, 1, 30, 5.5}, QStringLiteral("Totaal:"), QStringLiteral("LTotaal")).SetFont(kCaption);
    report::Label& tot = summary.AddLabel({246, 1, 30, 5.5}, QString(), QStringLiteral("LTotOHW"));
    tot.SetFont(kCaption);
    tot.SetAlignment(Qt::AlignRight);
    // The total is read when the band prints, since the rows have not been added up yet when the
    // constructor runs.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("LTotOHW")).SetCaption(TotOHW.FormatDutch(2));
    };
    AddFooter();
}

// The detail band adds to TotOHW on every pass over the rows, so without this reset a second pass
// would start from the first one's total.
void TFAlgOHWRep::ResetTotals() { TotOHW = {}; }

db::Currency TFAlgOHWRep::Ohw(int trajectType, const db::Currency& tarief, qint64 minutes, const QDate& begin, const QDate& end,
                              const QDate& tot, const db::Currency& planned, const db::Currency& invoiced) {
    // Hourly example: 90 minutes at a tariff of 60.00 is 90.00; with 50.00 invoiced, 40.00 is in
    // progress. Dates and planned amounts play no part here.
    if (trajectType == 1) return TFEditFactuur::HoursAmount(minutes, tarief) - invoiced;
    // Also guards the division below: a trajectory that ends on or before its begin date is worth
    // 0, even if something was invoiced.
    const qint64 d = begin.daysTo(end);
    if (d <= 0) return {};
    // The elapsed days stop at the end date and never go below 0. Example: 1 to 11 January is 10
    // days, and a period ending on 6 January gives 5. With 600.00 planned and 400.00 invoiced,
    // half of 1000.00 is earned; less the 400.00 invoiced, 100.00 is in progress.
    const qint64 e = std::max<qint64>(0, begin.daysTo(std::min(end, tot)));
    return (planned + invoiced).MulDiv(e, d, 2) - invoiced;
}

// Takes trajectories that overlap the period by at least a day, so one that ended before Van is
// left out. The left join keeps a trajectory without a known alg_soort row, with an empty
// description.
QString TFAlgOHWRep::BuildQuery(const QString& filter) {
    return QStringLiteral("select tr.Ident trIdent, tr.BeginDate, tr.EndDate, tr.TrajectType, tr.Tarief, IfNull(sr.Oms, '') Oms, cl.Ident clIdent, ") +
           ClientNameSql() +
           QStringLiteral(" clName from algtraject tr join clienten cl on cl.Ident=tr.Client_Id left join alg_soort sr on sr.Ident=tr.Soort_Id"
                          " where tr.Deleted=0 and tr.BeginDate<=:Tot and tr.EndDate>=:Van") +
           RegioClause(QStringLiteral("cl.Regio_Id")) + AlgFilter(filter) + QStringLiteral(" order by cl.AchterNaam, cl.Ident, tr.Ident");
}

// Gathers minutes, invoiced and planned amounts per trajectory up to TotDate, then works out ohw
// for the rows of the report. The side queries are not limited to the report's client filter, so
// Values also holds trajectories that are never printed.
void TFAlgOHWRep::ReadValues() {
    Values.clear();
    const db::Params tot{{QStringLiteral("Tot"), TotDate}};
    db::Query q;
    // Hours registered up to the end of the period, each in whole minutes.
    AlgOpen(q, QStringLiteral("select Source_Id, Uren from logboek where Product=7 and Datum<=:Tot"), tot);
    for (q.First(); !q.Eof(); q.Next()) {
        // Rounding is done per logbook row, not on the sum: 0.33 hour is 19.8 and becomes 20
        // minutes, so three such rows make 60 minutes, where their sum of 0.99 hour would round to
        // 59.
        const db::Currency h = TFEditFactuur::Amount(q.FieldByName("Uren"));
        Values[q.FieldByName("Source_Id").AsInteger()].minutes +=
            h.Mul(db::Currency::FromInt(60), 0, db::RoundingMode::HalfAwayFromZero).Raw() / db::Currency::Scale;
    }
    // Each invoice once per trajectory, however many plan rows carry its number.
    QHash<int, db::Currency> invoice;
    AlgOpen(q, QStringLiteral("select rg.Fact_Id, rg.Aantal, rg.Prijs from factreg rg join factuur f on f.Ident=rg.Fact_Id"
                              " where f.Product=7 and f.FactDate<=:Tot"),
            tot);
    for (q.First(); !q.Eof(); q.Next())
        invoice[q.FieldByName("Fact_Id").AsInteger()] +=
            TFEditFactuur::LineAmount(TFEditFactuur::Amount(q.FieldByName("Aantal")), TFEditFactuur::Amount(q.FieldByName("Prijs")));
    // Plan rows are tied to invoices by number. Without distinct, an invoice that covers two plan
    // rows of one trajectory would be added to it twice.
    AlgOpen(q, QStringLiteral("select distinct fp.Traject_Id, f.Ident from alg_factplan fp join factuur f on f.FactNum=fp.FactNum"
                              " where fp.FactNum<>'' and f.Product=7 and f.FactDate<=:Tot"),
            tot);
    for (q.First(); !q.Eof(); q.Next()) {
        Value& v = Values[q.FieldByName("Traject_Id").AsInteger()];
        v.invoicedAny = true;
        v.invoiced += invoice.value(q.FieldByName("Ident").AsInteger());
    }
    // Still to be invoiced as seen from the end of the period: no number yet, or dated after it.
    AlgOpen(q, QStringLiteral("select Traject_Id, Bedrag from alg_factplan where FactNum='' or FactDatum>:Tot"), tot);
    for (q.First(); !q.Eof(); q.Next()) Values[q.FieldByName("Traject_Id").AsInteger()].planned += TFEditFactuur::Amount(q.FieldByName("Bedrag"));
    // Last, because Ohw needs all three sums complete.
    for (QRep->First(); !QRep->Eof(); QRep->Next()) {
        Value& v = Values[QRep->FieldByName("trIdent").AsInteger()];
        v.ohw = Ohw(QRep->FieldByName("TrajectType").AsInteger(), TFEditFactuur::Amount(QRep->FieldByName("Tarief")), v.minutes,
                    QRep->FieldByName("BeginDate").AsDate(), QRep->FieldByName("EndDate").AsDate(), TotDate, v.planned, v.invoiced);
    }
    QRep->First();
}

TFRepForm::Outcome TFAlgOHWRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = 7;
    VanDate = van;
    TotDate = tot;
    const QString suffix = ClientFilter(7, clFilter, FilterStr);
    SetTitle(QStringLiteral("Algemeen traject OHW overzicht") + suffix);
    SetPeriod(AlgPeriod(van, tot));
    SetFooterAndRegion();
    OpenReport(BuildQuery(FilterStr), {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    // After OpenReport, as it walks the report's own rows, and after TotDate is set, which bounds
    // its queries.
    ReadValues();
    return Outcome::Show;
}

void TFAlgOHWRep::Print(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot); });
}

// ---- trajectories per commissioner ------------------------------------------------------------------

TFTrajectOpdrRep::TFTrajectOpdrRep() : TFRepForm("TFTrajectOpdrRep", QPageLayout::Landscape) {
    cols_ = {{QStringLiteral("Opdrachtgever"), QStringLiteral("LOpdr"), 2, 50},
             {QStringLiteral("Deb.nr."), QStringLiteral("LDebNr"), 54, 16},
             {QStringLiteral("Ordernr."), QStringLiteral("LOrderNr"), 72, 22},
             {QStringLiteral("Traject"), QStringLiteral("LTraject"), 96, 56},
             {QStringLiteral("Begindatum"), QStringLiteral("LBegin"), 154, 22},
             {QStringLiteral("Einddatum"), QStringLiteral("LEind"), 178, 22},
             {QStringLiteral("Contactpersoon"), QStringLiteral("LCP"), 202, 36},
             {QStringLiteral("Email"), QStringLiteral("LEmail"), 240, 36}};
    AddPageHeader(cols_, true);
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int opdr = row.AsInteger(QStringLiteral("opIdent"));
        // The name and debtor number print on the first row of a commissioner only. This relies on
        // the query keeping a commissioner's rows together. Rows without a commissioner have 0 and
        // never count as a repeat, so each of them shows "Geen opdrachtgever".
        const bool repeat = opdr != 0 && opdr == OpdrId;
        if (!repeat) OpdrId = opdr;
        const QString name = opdr == 0 ? QStringLiteral("Geen opdrachtgever") : row.AsString(QStringLiteral("opNaam"));
        Fill(band, cols_,
             {repeat ? QString() : name, repeat ? QString() : row.AsString(QStringLiteral("DebNr")), row.AsString(QStringLiteral("OrderNr")),
              row.AsString(QStringLiteral("Omschrijving")), Dmy(row.Value(QStringLiteral("BeginDate")).toDate()),
              Dmy(row.Value(QStringLiteral("EndDate")).toDate()), row.AsString(QStringLiteral("cpNaam")), row.AsString(QStringLiteral("cpEmail"))});
    };
    AddFooter();
}

// 0 matches no commissioner, so the first row printed after a reset shows its name again.
void TFTrajectOpdrRep::ResetTotals() { OpdrId = 0; }

// Selects on the end date alone: trajectories that finish within the period, bounds included. The
// left joins keep those without commissioner or contact person. Sorting on opIdent after the name
// keeps two commissioners with equal names apart.
QString TFTrajectOpdrRep::BuildQuery() {
    return QStringLiteral("select tr.Ident trIdent, tr.Omschrijving, tr.BeginDate, tr.EndDate, tr.OrderNr, IfNull(op.Ident, 0) opIdent,"
                          " op.Naam opNaam, op.DebNr, cp.Naam cpNaam, cp.eMail cpEmail from algtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                          " left join opdrachtgevers op on op.Ident=tr.Opdr_Id left join opdr_cp cp on cp.Ident=tr.CP_Id"
                          " where tr.Deleted=0 and tr.EndDate>=:Van and tr.EndDate<=:Tot") +
           RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" order by op.Naam, opIdent, tr.BeginDate, tr.Ident");
}

TFRepForm::Outcome TFTrajectOpdrRep::Prepare(const QDate& van, const QDate& tot) {
    Product = 7;
    VanDate = van;
    TotDate = tot;
    SetTitle(QStringLiteral("Traject opdrachtgevers"));
    SetPeriod(QStringLiteral("Periode van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    OpenReport(BuildQuery(), {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    return Outcome::Show;
}

void TFTrajectOpdrRep::Print(const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(van, tot); });
}
