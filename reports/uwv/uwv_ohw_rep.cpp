// TFUWVOHWRep2: the work in progress of the UWV re-integration trajectories of one kind.
#include "reports/uwv/uwv_ohw_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/uwv/uwv_rep_sql.h"

#include <stdexcept>

using namespace repform;
using db::Currency;

namespace {

// 1 January 2000 stands for a missing date.
QDate UwvOhwRealDate(const QDate& d) { return d.isValid() && d != QDate(2000, 1, 1) ? d : QDate(); }
// Day, month and two-digit year, to fit the narrow date columns: 3 February 2024 becomes 03-02-24.
// An invalid date gives an empty cell.
QString UwvOhwDmy2(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yy")) : QString(); }
QString UwvOhwMoney(Currency c) { return c.FormatDutch(2); }
QString UwvOhwPerc(double p) { return ui::FormatFloat(QStringLiteral("##0.0"), p); }

// The amount excluding VAT; the VAT percentage is read anew for every conversion.
Currency UwvOhwExcl(Currency incl) {
    // Without settings a zero VAT rate is passed on.
    const Currency btw = FSettings ? FSettings->BTW() : Currency();
    return TFCvsComProc::CalcExclBtw(incl, btw);
}

// The percentage as a fraction; the value was typed into a number box.
Currency UwvOhwFraction(double percent) { return Currency::FromDouble(percent).Div(100); }

// Mind the direction of the code: 0 is success and 1 is no success; other values print as neutral.
QString UwvOhwResult(int succes) {
    switch (succes) {
    case 0: return QStringLiteral("Succes");
    case 1: return QStringLiteral("Geen succ");
    default: return QStringLiteral("Neutr");
    }
}

// ComputeLine fills Line.texts by number in this order, from 0 for the client to 14 for the
// invoice date. Inserting a column shifts those numbers and also the second caption line in
// BuildBands. "Eind" occurs twice, as a date and as an amount; the second caption line tells them
// apart.
const std::vector<Column>& UwvOhwColumns() {
    static const std::vector<Column> cols = {
        {QStringLiteral("Cliënt"), QStringLiteral("QRClient"), 2, 38},
        {QStringLiteral("Begin"), QStringLiteral("QRBeginDate"), 42, 15},
        {QStringLiteral("Eind"), QStringLiteral("QREndDate"), 58, 15},
        {QStringLiteral("Loopt"), QStringLiteral("LTijd"), 74, 12, true},
        {QStringLiteral("Aantal"), QStringLiteral("LMnd"), 88, 14, true},
        {QStringLiteral("Status"), QStringLiteral("LStatus"), 104, 16},
        {QStringLiteral("Start"), QStringLiteral("LStart"), 121, 18, true},
        {QStringLiteral("Eind"), QStringLiteral("LSucc"), 140, 18, true},
        {QStringLiteral("Eind geen"), QStringLiteral("LGSucc"), 161, 19, true},
        {QStringLiteral("Bijstel"), QStringLiteral("LBijstel"), 181, 15, true},
        {QStringLiteral("Maand"), QStringLiteral("LBedrag"), 197, 16, true},
        {QStringLiteral("Succ"), QStringLiteral("LPerc"), 214, 11, true},
        {QStringLiteral("Ohw"), QStringLiteral("LOHW"), 226, 16, true},
        {QStringLiteral("Gefact."), QStringLiteral("LFact"), 243, 16, true},
        {QStringLiteral("Factuur"), QStringLiteral("LFactDate"), 261, 16},
    };
    return cols;
}

}  // namespace

TFUWVOHWRep2::TFUWVOHWRep2() : TFRepForm("TFUWVOHWRep2", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    BuildBands();
}

QString TFUWVOHWRep2::NoPeriod() { return QStringLiteral("Geen geldige periode ingesteld."); }
QString TFUWVOHWRep2::NoRows() { return QStringLiteral("Er zijn geen trajecten van deze soort in deze periode."); }

// The distance between two dates in whole months, rounded to the nearest; the order of the dates
// does not matter. From 1 January to 31 March 2023 is 89 days: 16 x 89 = 1424, which is 2 x 487
// with 450 left, and twice 450 exceeds 487, so the result is 3. Up to 15 days gives 0, so callers
// must test before dividing by it.
int TFUWVOHWRep2::MonthSpan(const QDate& x, const QDate& y) {
    // days / 30.4375 = 16 x days / 487; 487 is odd, so an exact half cannot occur.
    const qint64 days = qAbs(x.daysTo(y));
    const qint64 q = 16 * days / 487, r = 16 * days % 487;
    return int(2 * r > 487 ? q + 1 : q);
}

void TFUWVOHWRep2::BuildBands() {
    report::Report& r = QuickRep1();
    const std::vector<Column>& cols = UwvOhwColumns();
    report::Band& header = AddPageHeader(cols, true);
    // One entry per column, the empty ones included; client and status have no second caption.
    AddCaptionLine(header, cols,
                   {{}, QStringLiteral("datum"), QStringLiteral("datum"), QStringLiteral("[Mnd]"), QStringLiteral("[Mnd]"), {},
                    QStringLiteral("[€]"), QStringLiteral("succ [€]"), QStringLiteral("succ [€]"), QStringLiteral("[€]"),
                    QStringLiteral("[€]"), QStringLiteral("[%]"), QStringLiteral("[€]"), QStringLiteral("[€]"), QStringLiteral("datum")});
    // With the "Comma Separated" export the head is written once.
    r.SetCsvPageHeaderEveryPage(false);

    report::Band& detail = AddDetail(cols);
    UwvWrapLabels(detail, {"QRClient"});
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const int row = QuickRep1().CurrentRow().Row();
        const Line* line = row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
        // A row that ComputeLine hides keeps its place in Lines, so row numbers and indexes stay
        // in step; it is only skipped here.
        print = line && line->shown;
        if (print) Fill(band, UwvOhwColumns(), line->texts);
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 14, QStringLiteral("QRBand2"));
    summary.AddHorizontalLine(0, 0.5, Width());
    const auto total = [&](const QString& name, double left, double width) {
        report::Label& l = summary.AddLabel({left, 1.5, width, 5}, QString(), name);
        l.SetFont(kLine.Bold());
        l.SetAlignment(Qt::AlignRight);
    };
    // Wider than its column because the words "Totaal (excl. BTW)" stand before the amount. It
    // ends at 139, the right edge of the Start column (121 + 18), so the amounts line up. The
    // other totals take the place and width of their own columns.
    total(QStringLiteral("LTotStart"), 60, 79);
    total(QStringLiteral("LTotSucc"), 140, 18);
    total(QStringLiteral("LTotGSucc"), 161, 19);
    total(QStringLiteral("LTotBijstel"), 181, 15);
    total(QStringLiteral("LTotBedrag"), 197, 16);
    total(QStringLiteral("LTotOHW"), 226, 16);
    total(QStringLiteral("LTotFact"), 243, 16);
    summary.AddLabel({2, 7.5, 60, 5}, QString(), QStringLiteral("LTotTr")).SetFont(kLine);
    summary.AddLabel({65, 7.5, 70, 5}, QString(), QStringLiteral("LSucces")).SetFont(kLine);
    summary.AddLabel({138, 7.5, 135, 5}, QString(), QStringLiteral("LVroegtijdig")).SetFont(kLine);
    // The captions are set at print time, since the totals and percentages are known only after
    // Prepare.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        const auto set = [&](const char* name, const QString& text) { band.ItemAs<report::Label>(QString::fromLatin1(name)).SetCaption(text); };
        set("LTotStart", QStringLiteral("Totaal (excl. BTW): ") + UwvOhwMoney(TotStart));
        set("LTotSucc", UwvOhwMoney(TotSucc));
        set("LTotGSucc", UwvOhwMoney(TotGSucc));
        set("LTotBijstel", UwvOhwMoney(TotBijstel));
        set("LTotBedrag", UwvOhwMoney(TotBedrag));
        set("LTotOHW", UwvOhwMoney(TotOHW));
        set("LTotFact", UwvOhwMoney(TotFact));
        set("LTotTr", QStringLiteral("Aantal trajecten: ") + ui::FormatFloat(QStringLiteral("#,##0"), NrTr));
        set("LSucces", QStringLiteral("Succes percentage: ") + UwvOhwPerc(SuccPerc) + QStringLiteral(" %"));
        // Kind 0 has no early-stop part.
        set("LVroegtijdig", Traject == 0 ? QString()
                                         : (Traject == 1 ? QStringLiteral("Vroegtijdig gestopt voor/op evaluatiemoment: ")
                                                         : QStringLiteral("Vroegtijdig gestopt: ")) +
                                               UwvOhwPerc(VroegPerc) + QStringLiteral(" %"));
    };
    AddFooter();
}

// Gathers what has been invoiced for one trajectory up to TotDate. It collects the invoice numbers
// filled in on the row, reads the lines of those invoices in date order, adds up their amounts and
// notes the dates of the start invoice and of the last one that counts. It throws when the
// invoices cannot be read.
TFUWVOHWRep2::InvoiceInfo TFUWVOHWRep2::GetFactInfo(const report::RowRef& row) const {
    InvoiceInfo info;
    const QString endNr = row.AsString(QStringLiteral("EindFactNr"));
    const QString startNr = row.AsString(QStringLiteral("StartFactNr"));
    QStringList numbers;
    for (const char* f : {"StartFactNr", "BonusFactNr", "EindFactNr", "BijstelFactNr", "TochSuccesFactNr"}) {
        const QString nr = row.AsString(QString::fromLatin1(f));
        if (!nr.isEmpty()) numbers << nr;
    }
    // Without numbers the query would contain an empty "in ()", which is not valid SQL.
    if (numbers.isEmpty()) return info;
    // Invoices dated after the period do not count, even when their number is already on the
    // trajectory.
    db::Params params{{QStringLiteral("Tot"), TotDate}};
    QStringList marks;
    for (int i = 0; i < numbers.size(); ++i) {
        // Each number gets its own parameter; two numbers give "in (:N0,:N1)".
        marks << QStringLiteral(":N%1").arg(i);
        params.push_back({QStringLiteral("N%1").arg(i), numbers[i]});
    }
    db::Query q(&FData->DBConnection);
    // The count before the query tells a failure of this query from an earlier one.
    const int before = FData->FailCount();
    FData->SetSQL(q,
                  QStringLiteral("select reg.Aantal, reg.Prijs, fac.FactDate, fac.FactNum from factuur fac join factreg reg on fac.Ident=reg.Fact_Id"
                                 " where fac.FactNum in (") +
                      marks.join(QLatin1Char(',')) + QStringLiteral(") and fac.FactDate<=:Tot order by fac.FactDate, fac.Ident, reg.Ident"),
                  params);
    // A row valued without its invoices would misstate the totals: the report is not made.
    if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("the invoices of a trajectory could not be read");
    // An invoice comes back once per line, so its amounts add up line by line while its date
    // repeats unchanged.
    for (q.First(); !q.Eof(); q.Next()) {
        const QString nr = q.FieldByName(QStringLiteral("FactNum")).AsString();
        const QDate date = q.FieldByName(QStringLiteral("FactDate")).AsDate();
        // The end invoice fixes LastInvDate; until then each later invoice moves it on, which
        // relies on the date order of the query. With a start invoice of 1 February, an end
        // invoice of 1 June and a correction of 1 July the date stays 1 June, but all three count
        // in Invoiced.
        if (nr == endNr) {
            info.EndInvFound = true;
            info.LastInvDate = date;
        }
        if (nr == startNr) info.StartInvDate = date;
        if (!info.EndInvFound) info.LastInvDate = date;
        info.Invoiced += TFEditFactuur::LineAmount(TFEditFactuur::Amount(q.FieldByName(QStringLiteral("Aantal"))),
                                                   TFEditFactuur::Amount(q.FieldByName(QStringLiteral("Prijs"))));
    }
    return info;
}

// Works out one row: it reads the invoices, drops what is no longer in progress, then values the
// rest and adds it to the totals. A row can be hidden, shown but not counted, or shown and
// counted; only the last kind changes NrTr and the totals. clId carries the last client printed
// from row to row.
void TFUWVOHWRep2::ComputeLine(const report::RowRef& row, Line& line, int& clId) {
    const QDate start = row.Value(QStringLiteral("BeschikkingStart")).toDate();
    const QDate end = row.Value(QStringLiteral("BeschikkingEind")).toDate();
    // The part of the decision that falls within the report's period.
    const QDate from = qMax(VanDate, start), to = qMin(TotDate, end);
    const InvoiceInfo inv = GetFactInfo(row);
    const auto money = [&](const char* f) { return Currency::FromString(row.AsString(QString::fromLatin1(f))); };
    const Currency startBedrag = money("StartFactBedrag"), succBedrag = money("SuccesFactBedrag"),
                   gSuccBedrag = money("GeenSuccesFactBedrag"), bijstelBedrag = money("BijstelFactBedrag");
    const QDate startInv = UwvOhwRealDate(inv.StartInvDate);
    // The start amount plus adjustment, excluding VAT, counts only once the start invoice has a
    // real date within reach of the period; until then the base is zero.
    const Currency base = startInv.isValid() && startInv <= TotDate ? UwvOhwExcl(startBedrag + bijstelBedrag) : Currency();
    const int succes = row.AsInteger(QStringLiteral("Succes"));
    const bool eindFact = row.AsInteger(QStringLiteral("EindFact")) != 0;
    const bool eindRapport = row.AsInteger(QStringLiteral("EindRapportGereed")) != 0;

    // What no longer counts as work in progress is hidden and changes nothing.
    if (Traject == 1 && inv.EndInvFound && eindFact) return;
    // Kind 0 drops out in two ways: a success once its end invoice is found and flagged, any other
    // result once the end report is ready and the end date has been reached. A success with a
    // report but no end invoice stays, because its end amount is still open.
    if (Traject == 0 && ((succes == 0 && inv.EndInvFound && eindFact) || (eindRapport && succes != 0 && end <= TotDate))) return;

    line.shown = true;
    // All cells exist from here on, so the early return below leaves blanks.
    line.texts = QStringList(int(UwvOhwColumns().size()));
    const int ident = row.AsInteger(QStringLiteral("clIdent"));
    // The name prints on a client's first shown row only. Hidden rows have returned before this
    // point, so they cannot use up the name.
    if (ident != clId) {
        line.texts[0] = row.AsString(QStringLiteral("clName"));
        clId = ident;
    }
    line.texts[1] = UwvOhwDmy2(start);
    line.texts[2] = UwvOhwDmy2(end);
    // A decision that does not end after it starts, or lacks a date, prints its dates and a 0 but
    // stays out of the count and the totals.
    if (start.daysTo(end) < 1) {
        line.texts[4] = QStringLiteral("0");
        return;
    }
    line.counted = true;
    ++NrTr;
    // Months are counted from the start of the decision, not from the start of the period, so the
    // value is cumulative. A decision for the whole of 2023 in a period up to 30 June 2023 gives 6
    // elapsed months out of 12. When the decision and the period share just one day, both are 0.
    const int elapsed = from < to ? MonthSpan(start, to) : 0;
    const int months = from < to ? MonthSpan(start, end) : 0;
    const Currency monthly = months != 0 ? base.Div(months) : Currency();

    QString status;
    Currency ohw;
    const QDate lastInv = UwvOhwRealDate(inv.LastInvDate);
    // Once the end invoice is out nothing remains in progress, so ohw stays zero and the status
    // shows the result.
    if (inv.EndInvFound && lastInv.isValid() && lastInv <= TotDate) {
        status = UwvOhwResult(succes);
    } else if (eindRapport) {
        status = UwvOhwResult(succes);
        // The report is ready but the end invoice is not: the full end amount is open, without
        // percentages. A neutral result takes the no-success amount too.
        ohw = UwvOhwExcl(succes == 0 ? succBedrag : gSuccBedrag);
    } else {
        status = QStringLiteral("Lopend");
        // With zero months there is nothing to spread and ohw stays zero.
        if (months != 0) {
            const Currency s = UwvOhwExcl(succBedrag.Div(months));
            const Currency succFrac = UwvOhwFraction(SuccPerc);
            // The base earned so far, less the whole base already invoiced, plus the expected
            // success amount for the elapsed months. With a base of 1200 over 12 months, 6
            // elapsed, a success amount of 2400 excluding VAT and 60 percent success: 600 - 1200 +
            // 1200 x 0.6 = 120. The result is negative while the invoiced start outweighs what has
            // been earned.
            ohw = monthly * elapsed - base + (s * elapsed).Mul(succFrac);
            if (Traject != 0) {
                const Currency g = UwvOhwExcl(gSuccBedrag.Div(months));
                // The no-success amount weighs for the share left after success and early stops.
                // Continuing the example with 600 excluding VAT and 10 percent early stops: 50 x 6
                // x 0.3 = 90, which brings the 120 to 210.
                ohw += (g * elapsed).Mul(Currency::FromInt(1) - succFrac - UwvOhwFraction(VroegPerc));
            }
        }
    }
    // Each printed amount in cents, and so into its total.
    const Currency exStart = UwvOhwExcl(startBedrag).RoundTo(2), exSucc = UwvOhwExcl(succBedrag).RoundTo(2),
                   exGSucc = UwvOhwExcl(gSuccBedrag).RoundTo(2), exBijstel = UwvOhwExcl(bijstelBedrag).RoundTo(2),
                   exMonthly = monthly.RoundTo(2), exOhw = ohw.RoundTo(2);
    // The full duration comes first, then the elapsed months.
    line.texts[3] = QString::number(months);
    line.texts[4] = QString::number(elapsed);
    line.texts[5] = status;
    line.texts[6] = UwvOhwMoney(exStart);
    line.texts[7] = UwvOhwMoney(exSucc);
    line.texts[8] = UwvOhwMoney(exGSucc);
    line.texts[9] = exBijstel == Currency() ? QStringLiteral("0") : UwvOhwMoney(exBijstel);
    line.texts[10] = UwvOhwMoney(exMonthly);
    line.texts[11] = UwvOhwPerc(SuccPerc);
    line.texts[12] = UwvOhwMoney(exOhw);
    line.texts[13] = UwvOhwMoney(inv.Invoiced);
    // The date is shown only beside a nonzero sum; when invoice and credit cancel out, "---"
    // appears.
    line.texts[14] = inv.Invoiced != Currency() ? UwvOhwDmy2(lastInv) : QStringLiteral("---");
    // The rounded amounts are added so that a column adds up to its total: three rows of 33.333
    // print 33,33 each and give 99,99, not 100,00.
    TotStart += exStart;
    TotSucc += exSucc;
    TotGSucc += exGSucc;
    TotBijstel += exBijstel;
    TotBedrag += exMonthly;
    TotOHW += exOhw;
    TotFact += inv.Invoiced;
}

// The arguments are stored first because GetFactInfo, ComputeLine and the summary band read them
// from the members. Lines, count and totals are cleared so that a second call does not add to the
// first, and so that a refused period leaves no old rows behind.
TFRepForm::Outcome TFUWVOHWRep2::Prepare(int filter, int traject, const QDate& van, const QDate& tot, double succPerc, double vroegPerc) {
    clFilter = filter;
    Product = 3;
    Traject = traject;
    VanDate = van;
    TotDate = tot;
    SuccPerc = succPerc;
    VroegPerc = vroegPerc;
    Lines.clear();
    NrTr = 0;
    TotStart = TotSucc = TotGSucc = TotBijstel = TotBedrag = TotOHW = TotFact = Currency();
    // The end must lie after the start; a period of a single day is refused as well.
    if (!van.isValid() || !tot.isValid() || van.daysTo(tot) <= 0) {
        if (FMess) FMess->Message(NoPeriod(), 0);
        return Outcome::Nothing;
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString title = QStringLiteral("UWV OHW \"") + TFObj_UWV::TrajectToStr2(traject) + QLatin1Char('"');
    SetPeriod(QStringLiteral("Periode van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    // The filter's bare region and team columns against the client and its UWV row.
    const QString suffix = ClientFilter(3, clFilter, FilterStr, QStringLiteral("zp"), QStringLiteral("cl"));
    SetTitle(title + suffix);
    SetFooterAndRegion();
    // Selects decisions that overlap the period, boundary days included: for April to June one
    // that ends on 1 April still takes part. A missing date fails the comparison and drops the
    // row. Sorting by client name and number keeps a client's rows together, which the printing of
    // the name once depends on.
    const QString sql =
        QStringLiteral("select tr.Ident trIdent, tr.Client_Id, tr.Traject, tr.BeschikkingStart, tr.BeschikkingEind, tr.StartFactBedrag,"
                       " tr.SuccesFactBedrag, tr.GeenSuccesFactBedrag, tr.BijstelFactBedrag, tr.Succes, tr.EindFact, tr.EindRapportGereed,"
                       " tr.StartFactNr, tr.BonusFactNr, tr.EindFactNr, tr.BijstelFactNr, tr.TochSuccesFactNr, zp.Ident zpIdent,"
                       " cl.Ident clIdent, cl.Voorletters, cl.RoepNaam, cl.Achternaam, cl.AchterNaamTV, cl.Regio_Id, ") +
        ClientNameSql() +
        QStringLiteral(" clName from clienten cl join uwv zp on cl.Ident=zp.Client_Id join uwvtraject tr on zp.Client_Id=tr.Client_Id"
                       " where tr.Beschikking=1 and tr.BeschikkingStart<=:Tot and tr.BeschikkingEind>=:Van and tr.Traject=:T") +
        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr + QStringLiteral(" order by clName, clIdent, tr.BeschikkingStart, tr.Ident");
    if (!OpenReport(sql, {{QStringLiteral("Tot"), tot}, {QStringLiteral("Van"), van}, {QStringLiteral("T"), traject}})) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    Lines.resize(size_t(QRep->VisibleRowCount()));
    int clId = 0;
    // Rows are taken by index, in ascending order, because clId passes from one to the next. An
    // exception from GetFactInfo ends the whole Prepare.
    for (int i = 0; i < int(Lines.size()); ++i) ComputeLine(report::RowRef(QRep, i), Lines[size_t(i)], clId);
    QRep->First();
    // Even when ComputeLine has hidden all rows the report is shown, with zero totals.
    return Outcome::Show;
}

void TFUWVOHWRep2::Print(int filter, int traject, const QDate& van, const QDate& tot, double succPerc, double vroegPerc) {
    RunPrint([&] { return Prepare(filter, traject, van, tot, succPerc, vroegPerc); });
}
