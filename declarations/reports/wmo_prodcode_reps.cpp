// The product-code turnover and the undeclared-hours reports.
#include "declarations/reports/wmo_prodcode_reps.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "declarations/reports/decl_rep_common.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace report;
using declrep::Col;
using declrep::Fill;
using declrep::Money;

// --- TFWMOProdcodeOmzetRep -------------------------------------------------------------------------

namespace {
// Builds two lists from the database: turnover per product code, and registered hours still to be
// declared. The constructors lay out the bands and hang handlers on them; the print methods run
// Build through declrep::Run and close the query afterwards. The product-code form opens its
// selection when a copy of the report starts, the hours form opens it in Build. The handlers walk
// sorted rows, look at the next row to find the end of a code or client, and gather sums in
// members that the summary prints. The report's BeforePrint sets those sums back to zero.
const std::vector<Col> kCodeCols = {{"Productcode", 0, 40},      {"Uren", 45, 30, true},      {"Uurtarief", 80, 30, true},
                                    {"Bedrag", 115, 35, true}, {"Percentage", 155, 30, true}};

// An amount of 450 over 10 hours gives 45. A code with nothing but units 82 or 83 has no hours to
// divide by and gets 0.
double Tariff(db::Currency amount, double hours) { return hours != 0 ? amount.ToDouble() / hours : 0; }
}  // namespace

// A full year spans 364 or 365 days, about 11.96 or 11.99 months, and rounds to 12. From 1 to 28
// February is 27 days, 0.89, so 1. A span of a few days would round to 0; the lower bound still
// gives it one copy.
int TFWMOProdcodeOmzetRep::Months(const QDate& DateVan, const QDate& DateTot) {
    const double months = static_cast<double>(DateVan.daysTo(DateTot)) / 30.4375;
    return std::max(1, static_cast<int>(std::lround(months)));
}

// Units 82 and 83 are turned away before EhToHours, so their lines add to the amount of a code and
// leave its hours alone.
double TFWMOProdcodeOmzetRep::LineHours(int Eenheid, double Aantal) {
    if (Eenheid == 82 || Eenheid == 83) return 0;
    return TFObj_WMO::EhToHours(Eenheid, Aantal);
}

TFWMOProdcodeOmzetRep::TFWMOProdcodeOmzetRep()
    : composite_(std::make_unique<CompositeReport>()), report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    Report& r = *report_;
    declrep::Layout(r, kCodeCols, QPageLayout::Portrait);
    r.SetDataSet(q_.get());
    // A month without lines still shows its period and a zero total.
    r.SetPrintIfEmpty(true);
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    line_ = declrep::Cells(detail, kCodeCols, QStringLiteral("QRLine"));
    // Runs per line of the query but prints one row per product code, on the last line of that
    // code. This rests on the order by ProdCode in Open: lines of one code that were not adjacent
    // would come out as separate rows. Lines of 10 and 5 hours and a credit of 2 hours become one
    // row of 13 hours.
    detail.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const db::Currency amount = declrep::Amount(row);
        const double hours = LineHours(row.AsInteger(QStringLiteral("Eenheid")), row.AsFloat(QStringLiteral("ProdAantal")));
        // A credit line takes its hours off.
        codeHours_ += amount < db::Currency() ? -hours : hours;
        codeAmount_ += amount;
        const QString code = row.AsString(QStringLiteral("ProdCode"));
        const RowRef next = band.Owner().PeekRow();
        // No next row means the current one is the last, so the final code is closed as well.
        print = !next.Valid() || next.AsString(QStringLiteral("ProdCode")) != code;
        if (!print) return;
        // Added before the print test, so the totals also take in a code whose row is left out.
        totHours_ += codeHours_;
        totAmount_ += codeAmount_;
        // A code whose lines cancel out prints nothing; pieces and euros print their amount.
        print = std::abs(codeHours_) > 1e-9 || !codeAmount_.RoundTo(2).IsZero();
        // The share in base_, the sum over all selected lines that Open made beforehand: 250 of
        // 1000 prints as 25.0 %. A zero base gives 0 instead of a division by zero.
        const double perc = !base_.IsZero() ? codeAmount_.ToDouble() * 100 / base_.ToDouble() : 0;
        Fill(line_, {code, Money(codeHours_), Money(Tariff(codeAmount_, codeHours_)), Money(codeAmount_),
                     ui::FormatFloat(QStringLiteral("#,##0.0"), perc) + QStringLiteral(" %")});
        // Cleared after Fill has used them, and also when the row itself is suppressed, so the
        // next code starts from nothing.
        codeHours_ = 0;
        codeAmount_ = {};
    };
    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand"));
    summary.AddHorizontalLine(45, 0.3, 105);
    summary.AddLabel({0, 1.5, 40, 5}, QStringLiteral("Totaal:"), QStringLiteral("QRLTotaal")).SetFont(declrep::kBold);
    // Takes columns 1 to 3 (Uren, Uurtarief, Bedrag), as the end iterator is exclusive. The Fill
    // in the summary's handler passes its three texts in that same order.
    total_ = declrep::Cells(summary, std::vector<Col>(kCodeCols.begin() + 1, kCodeCols.begin() + 4), QStringLiteral("QRTotaal"),
                            declrep::kBold);
    for (Label* l : total_) l->SetTop(1.5);
    // The tariff here is total amount over total hours, not the mean of the code tariffs: 100 for
    // 1 hour and 100 for 4 hours give 200 / 5 = 40, while the mean of 100 and 25 would be 62.5.
    summary.BeforePrint = [this](Band&, bool&) {
        Fill(total_, {Money(totHours_), Money(Tariff(totAmount_, totHours_)), Money(totAmount_)});
    };
    // The copies share one Report and one set of sums, so each has to start from zero. base_ is
    // left alone because it belongs to the selection and is worked out in Open.
    r.BeforePrint = [this](Report&) {
        codeHours_ = totHours_ = 0;
        codeAmount_ = totAmount_ = {};
        q_->First();
    };
    // Clearing first keeps the parts of an earlier run from piling up. copies_ is set in Build,
    // which therefore has to come before this.
    composite_->OnAddReports = [this](CompositeReport& c) {
        c.Clear();
        c.AddCopies(*report_, copies_);
    };
    // Each copy selects its own month when it starts.
    composite_->BeforePart = [this](CompositeReport&, int part) {
        if (!perMaand_) {
            Open(van_, tot_);
            return;
        }
        // part counts from 0. With van_ on 1 January, part 1 runs from 1 February to the 28th or
        // 29th, as daysInMonth follows the year.
        const QDate begin = van_.addMonths(part);
        Open(begin, QDate(begin.year(), begin.month(), begin.daysInMonth()));
    };
}

TFWMOProdcodeOmzetRep::~TFWMOProdcodeOmzetRep() = default;

void TFWMOProdcodeOmzetRep::Open(const QDate& van, const QDate& tot) {
    q_->SetConnection(&FData->DBConnection);
    // Whole days: a line of one day on the last day of the period counts, one that ends on the
    // day before the first does not.
    const bool ok = FData->SetSQL(
        *q_,
        QStringLiteral("select reg.ProdCode, reg.FactuurBedrag, reg.ProdAantal, reg.Eenheid from wmoreg reg "
                       "left join wmo on wmo.Ident = reg.WMO_Id where reg.Error = 0 and reg.EndDate >= :Van and "
                       "reg.BeginDate < :NaTot") +
            declrep::RegioCondition(QStringLiteral("wmo.Regio_Id")) + QStringLiteral(" order by reg.ProdCode"),
        {{QStringLiteral("Van"), van.startOfDay()}, {QStringLiteral("NaTot"), tot.addDays(1).startOfDay()}});
    // SetSQL also returns false for an empty result, so a query that is not active is what marks a
    // failure. An empty period goes on and prints its zero total.
    if (!ok && !q_->Active()) throw std::runtime_error("de declaratieregels konden niet worden gelezen");
    // The first printed row already needs the full amount for its percentage, so the selection is
    // walked once here and then rewound for the report. A null amount is skipped and text that
    // does not parse counts as zero.
    base_ = {};
    for (q_->First(); !q_->Eof(); q_->Next()) {
        const db::Field& f = q_->FieldByName(QStringLiteral("FactuurBedrag"));
        if (!f.IsNull()) base_ += db::Currency::TryFromString(f.AsString()).value_or(db::Currency());
    }
    q_->First();
    // Set again for each copy, so that a monthly copy shows its own dates rather than those of the
    // whole run.
    report_->ItemAs<Label>(QStringLiteral("QRSubTitle")).SetCaption(declrep::PeriodText(van, tot));
}

void TFWMOProdcodeOmzetRep::Build(const QDate& DateVan, const QDate& DateTot, bool PerMaand) {
    van_ = DateVan;
    tot_ = DateTot;
    perMaand_ = PerMaand;
    copies_ = PerMaand ? Months(DateVan, DateTot) : 1;
    declrep::SetHead(*report_, QStringLiteral("Omzetoverzicht productcodes"), declrep::PeriodText(DateVan, DateTot));
    composite_->SetTitle(QStringLiteral("Omzetoverzicht productcodes"));
}

// Build reads no rows here, so the answer to Run depends on the data module alone. The query is
// closed after Run, because the handlers read from it while the report is made.
void TFWMOProdcodeOmzetRep::Print(const QDate& DateVan, const QDate& DateTot) {
    declrep::Run("TFWMOProdcodeOmzetRep.Print", *composite_, [&] {
        Build(DateVan, DateTot, false);
        return FData != nullptr;
    });
    q_->Close();
}

void TFWMOProdcodeOmzetRep::PrintMaand(const QDate& DateVan, const QDate& DateTot) {
    declrep::Run("TFWMOProdcodeOmzetRep.PrintMaand", *composite_, [&] {
        Build(DateVan, DateTot, true);
        return FData != nullptr;
    });
    q_->Close();
}

// --- TFWMOTegoedRep --------------------------------------------------------------------------------

namespace {
// The order matters in two places: the detail handler passes its texts to Fill in this order, and
// the totals pick columns 7 (Uren) and 9 (OHW-Bedrag) by index.
const std::vector<Col> kTegoedCols = {
    {"Cliënt", 0, 45},            {"Medewerker", 46, 40},         {"Datum", 87, 18},         {"Wk", 106, 8, true},
    {"Reisuren", 116, 18, true},  {"Dir. uren", 135, 18, true},   {"Indir. uren", 154, 18, true},
    {"Uren", 173, 18, true},      {"Status", 194, 20},            {"OHW-Bedrag", 215, 26, true}, {"*)", 243, 8},
};

// Grouping key that ignores case and spaces, so "Den Haag" and "den  haag" on successive rows stay
// under one heading. The heading itself prints the place as stored.
QString Place(const QString& woonplaats) { return woonplaats.simplified().remove(QLatin1Char(' ')).toLower(); }
}  // namespace

TFWMOTegoedRep::TFWMOTegoedRep() : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    Report& r = *report_;
    declrep::Layout(r, kTegoedCols, QPageLayout::Landscape);
    r.SetDataSet(q_.get());
    Band& heading = r.AddGroupHeader([](const RowRef& row) { return QVariant(Place(row.AsString(QStringLiteral("Woonplaats")))); },
                                     7, QStringLiteral("GroupPlaats"));
    heading.AddField({0, 1.5, 120, 5}, QStringLiteral("Woonplaats"), {}, QStringLiteral("QRPlaats")).SetFont(declrep::kBold);
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    line_ = declrep::Cells(detail, kTegoedCols, QStringLiteral("QRLine"));
    detail.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const double reis = row.AsFloat(QStringLiteral("ReisUren"));
        const double dir = row.AsFloat(QStringLiteral("DirecteUren"));
        const double indir = row.AsFloat(QStringLiteral("IndirecteUren"));
        const bool allocation = !row.IsNull(QStringLiteral("O_Ident"));
        double hours = reis + dir + indir;
        // With an allocation, indirect and travel time count only if its product says so; without
        // one all three count. Take 2 direct, 0.5 indirect and 1 travel: with just
        // IndirecteTijdDecl set that is 2.5 hours, without an allocation 3.5.
        if (allocation)
            hours = dir + (row.AsInteger(QStringLiteral("IndirecteTijdDecl")) != 0 ? indir : 0) +
                    (row.AsInteger(QStringLiteral("ReisTijdDeclareren")) != 0 ? reis : 0);
        QString status;
        const bool declared = row.AsInteger(QStringLiteral("Gedeclareerd")) == 1;
        // Replaces the hours found above. With 4 to declare and 3 declared, 1 hour is left; with 3
        // and 4 it is -1, which lowers the client's total. The status column then shows the
        // declared hours.
        if (declared) {
            // Declared for other hours than registered: what is left to declare.
            hours = row.AsFloat(QStringLiteral("ToDeclare")) - row.AsFloat(QStringLiteral("Declared"));
            status = TFCvsComProc::HrsToStr(row.AsFloat(QStringLiteral("Declared")));
        } else {
            status = allocation ? QStringLiteral("Nog decl.") : QStringLiteral("Geen ind.");
        }
        // A row without hours returns before lastClient_ and the sums change, so the client's name
        // still appears on the first row that does print.
        print = std::abs(hours) > 1e-9;
        if (!print) return;
        const QDate datum = row.Value(QStringLiteral("Datum")).toDate();
        db::Currency perHour;
        if (allocation) {
            db::Currency tarief, stuks;
            int eh = 0;
            declrep::Wmo().GetTarief(datum, row.AsInteger(QStringLiteral("O_Ident")), tarief, stuks, eh);
            perHour = TFObj_WMO::EhToHoursTarief(eh, tarief);
        } else {
            // Without an allocation there is no tariff to look up, so one of the two averages from
            // Build is used, chosen by Product. Such a row gets the asterisk that the note in the
            // summary explains.
            perHour = row.AsInteger(QStringLiteral("Product")) != 0 ? GemTariefOMD : GemTariefOZL;
        }
        // The row's amount in cents, from its whole minutes: the totals add up what is printed.
        const qint64 minutes = std::llround(hours * 60);
        const db::Currency amount = TFCvsComProc::MinutesAmount(minutes, perHour);
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        Fill(line_, {client != lastClient_ ? row.AsString(QStringLiteral("clName")) : QString(),
                     row.AsString(QStringLiteral("longname")), repform::Dmy(datum), row.AsString(QStringLiteral("Week")),
                     TFCvsComProc::HrsToStr(reis), TFCvsComProc::HrsToStr(dir), TFCvsComProc::HrsToStr(indir),
                     TFCvsComProc::HrsToStr(hours), status, Money(amount), allocation ? QString() : QStringLiteral("*")});
        lastClient_ = client;
        clMinutes_ += minutes;
        clAmount_ += amount;
    };
    Band& client = r.AddChild(detail, 6, QStringLiteral("ChildClient"));
    Label& clCaption = client.AddLabel({0, 0.5, 150, 4.5}, QString(), QStringLiteral("QRLClient"));
    clCaption.SetFont(declrep::kBold);
    client.AddHorizontalLine(173, 0.2, 68);
    // The middle column has no caption and stands in the place of Status. It repeats the total as
    // decimal hours in brackets, so 90 minutes appears there as one and a half.
    const std::vector<Col> totalCols = {kTegoedCols[7], {"", 194, 20, true}, kTegoedCols[9]};
    clientTotal_ = declrep::Cells(client, totalCols, QStringLiteral("QRClient"), declrep::kBold);
    // Closes a client when the next row has another clIdent or there is none. The query sorts by
    // place, surname and clIdent, which keeps the rows of a client together.
    client.BeforePrint = [this, &clCaption](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const RowRef next = band.Owner().PeekRow();
        print = !next.Valid() || next.AsInteger(QStringLiteral("clIdent")) != row.AsInteger(QStringLiteral("clIdent"));
        if (!print) return;
        // Decides on printing only. The lines below run for a zero total too, so the amount still
        // reaches the grand total and the next client starts clean.
        print = clMinutes_ != 0;
        clCaption.SetCaption(QStringLiteral("Totaal ") + row.AsString(QStringLiteral("clName")) + QLatin1Char(':'));
        Fill(clientTotal_, {TFCvsComProc::HrsToStr(clMinutes_ / 60.0), QLatin1Char('(') + Money(clMinutes_ / 60.0) + QLatin1Char(')'),
                            Money(clAmount_)});
        totMinutes_ += clMinutes_;
        totAmount_ += clAmount_;
        clMinutes_ = 0;
        clAmount_ = {};
    };
    Band& summary = r.AddBand(BandType::Summary, 14, QStringLiteral("SummaryBand"));
    summary.AddHorizontalLine(173, 0.5, 68);
    summary.AddLabel({0, 1.5, 100, 5}, QStringLiteral("Totaal:"), QStringLiteral("QRLTotaal")).SetFont(declrep::kBold);
    total_ = declrep::Cells(summary, totalCols, QStringLiteral("QRTotaal"), declrep::kBold);
    for (Label* l : total_) l->SetTop(1.5);
    summary.AddLabel({0, 8, 200, 5}, Note(), QStringLiteral("QRNote"));
    summary.BeforePrint = [this](Band&, bool&) {
        Fill(total_, {TFCvsComProc::HrsToStr(totMinutes_ / 60.0), QLatin1Char('(') + Money(totMinutes_ / 60.0) + QLatin1Char(')'),
                      Money(totAmount_)});
    };
    r.BeforePrint = [this](Report&) {
        q_->First();
        lastClient_ = -1;
        clMinutes_ = totMinutes_ = 0;
        clAmount_ = totAmount_ = {};
    };
}

TFWMOTegoedRep::~TFWMOTegoedRep() = default;

bool TFWMOTegoedRep::Build(int ClientId, const QDate& DateVan, const QDate& DateTot, bool Jeugd) {
    if (!FData) return false;
    // Both averages are taken at the middle of the period and hold for the whole list, whatever
    // the date of a row.
    const QDate mid = TFCvsComProc::MidDate(DateVan, DateTot).date();
    GemTariefOZL = declrep::Wmo().GetGemUurtarief(0, Jeugd, mid);
    GemTariefOMD = declrep::Wmo().GetGemUurtarief(6, Jeugd, mid);
    db::Params params{{QStringLiteral("Van"), DateVan}, {QStringLiteral("Tot"), DateTot}};
    QString where;
    // A single client is listed regardless of age group and region; Jeugd then affects just the
    // average tariffs and the title.
    if (ClientId != 0) {
        where = QStringLiteral(" and cl.Ident = :Client");
        params.push_back({QStringLiteral("Client"), ClientId});
    } else {
        // Without an allocation the client's age today decides; an unknown birth date counts as adult.
        where = Jeugd ? QStringLiteral(" and (ind.Volwassen = 0 or (ind.Ident is null and coalesce(cl.GebDatum, '2000-01-01') > :Adult))")
                      : QStringLiteral(" and (ind.Volwassen = 1 or (ind.Ident is null and coalesce(cl.GebDatum, '2000-01-01') <= :Adult))");
        where += declrep::RegioCondition(QStringLiteral("cl.Regio_Id"));
        // Someone who turns 18 today is born exactly on this date and counts as adult, since youth
        // needs a later birth date.
        params.push_back({QStringLiteral("Adult"), QDate::currentDate().addYears(-18)});
    }
    // The conditions on indhistory stand in the join, not in the where clause, so hours whose
    // indication is deleted, a budget or in unit 82 or 83 stay in the list as hours without an
    // indication. Rows already declared come back only if the two hour figures differ by more than
    // 0.01.
    return declrep::OpenSelection(
        *q_, *report_,
        QStringLiteral("select lb.Ident, lb.Datum, lb.Week, lb.ReisUren, lb.DirecteUren, lb.IndirecteUren, lb.Gedeclareerd, "
                       "lb.Declared, lb.ToDeclare, lb.Product, lb.Ind_Id, cl.Ident as clIdent, cl.Woonplaats, ") +
            declrep::NameSql(QStringLiteral("cl.AchterNaam"), QStringLiteral("cl.AchterNaamTV"), QStringLiteral("cl.Roepnaam")) +
            QStringLiteral(" as clName, mw.Ident as mwIdent, replace(concat_ws(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') "
                           "as longname, ind.Ident as IndIdent, ind.O_Ident, ind.Volwassen, os.ReisTijdDeclareren, "
                           "os.IndirecteTijdDecl from weeklogboek lb join clienten cl on cl.Ident = lb.Client_Id "
                           "left join medewerkers mw on mw.Ident = lb.Medw_Id "
                           "left join indhistory ind on ind.Ident = lb.Ind_Id and ind.Deleted = 0 and ind.Budget = 0 and "
                           "ind.Eh not in (82, 83) left join ondersteuning os on os.Ident = ind.O_Ident "
                           "where lb.Datum between :Van and :Tot and lb.Gedeclareerd <> 2 and (lb.Gedeclareerd = 0 or "
                           "(lb.Gedeclareerd = 1 and abs(lb.ToDeclare - lb.Declared) > 0.01))") +
            where + QStringLiteral(" order by cl.Woonplaats, cl.AchterNaam, clIdent, lb.Datum, lb.Ident"),
        params, Jeugd ? QStringLiteral("WMO-Jeugd tegoedlijst") : QStringLiteral("WMO-Volwassenen tegoedlijst"),
        QStringLiteral("Periode: ") + declrep::PeriodText(DateVan, DateTot));
}

void TFWMOTegoedRep::Print(int ClientId, const QDate& DateVan, const QDate& DateTot) {
    declrep::Run("TFWMOTegoedRep.Print", *report_, [&] { return Build(ClientId, DateVan, DateTot, false); });
    q_->Close();
}

void TFWMOTegoedRep::Printj(int ClientId, const QDate& DateVan, const QDate& DateTot) {
    declrep::Run("TFWMOTegoedRep.Printj", *report_, [&] { return Build(ClientId, DateVan, DateTot, true); });
    q_->Close();
}
