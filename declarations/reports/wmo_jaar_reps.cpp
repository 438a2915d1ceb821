// The yearly and per-declaration reports of the processed declarations.
#include "declarations/reports/wmo_jaar_reps.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "declarations/reports/decl_rep_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"

#include <cmath>

using namespace report;
using declrep::AddTotalLine;
using declrep::Col;
using declrep::TotalLine;
using declrep::Fill;
using declrep::Money;

namespace {

// Rounds before testing for zero, so an amount such as 0.004 leaves the cell empty instead of
// showing a zero.
QString MoneyOrEmpty(db::Currency v) { return v.RoundTo(2).IsZero() ? QString() : Money(v); }

// Works without the shared enum object by using a temporary one, and does not create the shared
// one. The conditional yields a temporary in both cases (a copy when FEnum exists), so only the
// returned text may be kept.
QString WmoJaarRepsUnitText(int eenheid) { return (FEnum ? *FEnum : TFEnum()).EnumToStr(Enum_Eenheid, eenheid); }

// The unit price of a line, 0 when its quantity is 0.
double Prijs(const RowRef& row) { return row.IsNull(QStringLiteral("prijs")) ? 0 : row.AsFloat(QStringLiteral("prijs")); }

// The select list and joins the yearly reports share: the line, its header, the commissioner and
// the unit price.
const QString kWmoJaarRepsLineColumns = QStringLiteral(
    "reg.Ident, reg.WMO_Id, reg.Client_Id, reg.ToewijzingNummer, reg.ProdCode, reg.Eenheid, reg.FactuurBedrag, "
    "wmo.Year, wmo.Period, wmo.Volwassen, op.Ident as opdrId, op.Naam as opdrNaam, "
    "if(reg.ProdAantal = 0, null, reg.FactuurBedrag / reg.ProdAantal) as prijs");
// Follows directly after the "and" of a where clause, hence the leading space. It needs the
// aliases reg and wmo in the statement.
const QString kCounted = QStringLiteral(" reg.Error = 0 and wmo.Status = 2");

}  // namespace

// --- TFWMOClientJaarRep ----------------------------------------------------------------------------

namespace {
// Fill receives its texts in this order. The last column must remain the line total, because the
// total bands take their position from it.
const std::vector<Col> kClientCols = {
    {"Periode", 0, 14},          {"Toewijzing", 16, 30},  {"Opdrachtgever", 48, 40}, {"Prod.code", 90, 18},
    {"Aantal", 110, 16, true},   {"Prijs", 128, 18, true}, {"Eenheid", 148, 18},     {"Totaal", 168, 18, true},
};
}  // namespace

// Prints one line per run of rows with the same client, period and ToewijzingNummer. The detail
// handler collects amounts in lineAmount_ and passes them to clientTotal_ when a line is printed;
// the child band passes that on to total_, which the summary shows. Each level clears its own sum
// after passing it on, so the handlers depend on running in that order and on the sort order in
// Build.
TFWMOClientJaarRep::TFWMOClientJaarRep() : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    Report& r = *report_;
    declrep::Layout(r, kClientCols, QPageLayout::Portrait);
    r.SetDataSet(q_.get());
    // A new heading starts when Client_Id changes. The rows are sorted by commissioner first, so a
    // client with several commissioners can get more than one heading and total.
    Band& heading = r.AddGroupHeader(QStringLiteral("Client_Id"), 7, QStringLiteral("GroupClient"));
    Label& headingText = heading.AddLabel({0, 1.5, 150, 5}, QString(), QStringLiteral("QRClient"));
    headingText.SetFont(declrep::kBold);
    // The captured reference is to the label inside the band, not to the local name, so it still
    // holds after the constructor ends. Setting firstLine_ makes the client's first line show its
    // period and commissioner even if they equal those of the previous client.
    heading.BeforePrint = [this, &headingText](Band&, bool&) {
        headingText.SetCaption(ClientText(false));
        firstLine_ = true;
    };
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    line_ = declrep::Cells(detail, kClientCols, QStringLiteral("QRLine"));
    detail.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        // Looks at the following row without moving to it; it is not valid after the last row,
        // which ends the run as well.
        const RowRef next = band.Owner().PeekRow();
        // Added before the decision to print, so that rows suppressed within a run still count.
        // Rows of 30 and 20 in one run give nothing for the first and a line of 50 for the second.
        lineAmount_ += declrep::Amount(row);
        const bool runEnds = !next.Valid() || next.AsInteger(QStringLiteral("Client_Id")) != row.AsInteger(QStringLiteral("Client_Id")) ||
                             next.AsInteger(QStringLiteral("Period")) != row.AsInteger(QStringLiteral("Period")) ||
                             next.AsString(QStringLiteral("ToewijzingNummer")) != row.AsString(QStringLiteral("ToewijzingNummer"));
        // Price, product code and unit are taken from the last row of the run.
        const double prijs = Prijs(row);
        // A run without a unit price prints nothing; its amount goes with the next line.
        print = runEnds && prijs != 0;
        if (!print) return;
        const int period = row.AsInteger(QStringLiteral("Period"));
        const int opdr = row.AsInteger(QStringLiteral("opdrId"));
        // The quantity is derived, not summed: an amount of 50 at a price of 12.50 gives 4. The
        // price can't be 0 here because of the test above. Period and commissioner are left blank
        // while they repeat the line printed before.
        Fill(line_, {firstLine_ || period != lastPeriod_ ? QString::number(period) : QString(),
                     row.AsString(QStringLiteral("ToewijzingNummer")),
                     firstLine_ || opdr != lastOpdr_ ? row.AsString(QStringLiteral("opdrNaam")) : QString(),
                     row.AsString(QStringLiteral("ProdCode")), ui::FormatFloat(QStringLiteral("#,##0"), lineAmount_.ToDouble() / prijs),
                     Money(prijs), WmoJaarRepsUnitText(row.AsInteger(QStringLiteral("Eenheid"))), Money(lineAmount_)});
        // Updated for printed lines only, so the next comparison is with what the reader last saw
        // and not with a suppressed row.
        firstLine_ = false;
        lastPeriod_ = period;
        lastOpdr_ = opdr;
        clientTotal_ += lineAmount_;
        lineAmount_ = {};
    };
    // A list of just the Totaal column, so that the client totals and the grand total stand under
    // the line totals.
    const std::vector<Col> amount(kClientCols.end() - 1, kClientCols.end());
    const TotalLine client = AddTotalLine(r, &detail, QStringLiteral("ChildClient"), amount);
    // Makes its own test on Client_Id, as the band follows the detail and must show only after the
    // client's last row. The total line is captured by value because the local variable is gone
    // when the report runs.
    r.FindBand(QStringLiteral("ChildClient"))->BeforePrint = [this, client](Band& band, bool& print) {
        const RowRef next = band.Owner().PeekRow();
        print = !next.Valid() ||
                next.AsInteger(QStringLiteral("Client_Id")) != band.Owner().CurrentRow().AsInteger(QStringLiteral("Client_Id"));
        if (!print) return;
        client.caption->SetCaption(ClientText(true));
        Fill(client.amounts, {Money(clientTotal_)});
        // The client's sum goes into the grand total before it is cleared for the next client.
        total_ += clientTotal_;
        clientTotal_ = {};
    };
    const TotalLine summary = AddTotalLine(r, nullptr, QStringLiteral("SummaryBand"), amount);
    summary.caption->SetCaption(QStringLiteral("Totale omzet:"));
    // Filled at print time, as total_ is complete only after the last client.
    r.FindBand(QStringLiteral("SummaryBand"))->BeforePrint = [this, summary](Band&, bool&) { Fill(summary.amounts, {Money(total_)}); };
    // Rewinds the query and clears the sums, so that a second run of the same report does not add
    // to the first. The -1 stands for no previous period or commissioner.
    r.BeforePrint = [this](Report&) {
        q_->First();
        firstLine_ = true;
        lastPeriod_ = lastOpdr_ = -1;
        lineAmount_ = clientTotal_ = total_ = {};
    };
}

TFWMOClientJaarRep::~TFWMOClientJaarRep() = default;

// Reads the current row, so it must be called while the report stands on a row of the client
// concerned. With byName_ off only the number appears, both in the heading and in the total.
QString TFWMOClientJaarRep::ClientText(bool total) const {
    const RowRef row = report_->CurrentRow();
    if (byName_)
        return (total ? QStringLiteral("Totaal omzet van ") : QStringLiteral("Client: ")) + row.AsString(QStringLiteral("clName")) +
               (total ? QStringLiteral(":") : QString());
    return (total ? QStringLiteral("Totaal omzet van Clientnr. ") : QStringLiteral("Clientnr.: ")) +
           row.AsString(QStringLiteral("Client_Id")) + (total ? QStringLiteral(":") : QString());
}

// ByName changes the captions only; selection and order are the same for both prints. The order
// keeps the rows of a client and period together within a commissioner. ToewijzingNummer is not a
// sort key, so numbers that alternate by BeginDate give separate lines. The left join keeps
// declarations without a commissioner.
bool TFWMOClientJaarRep::Build(int Jaar, bool ByName) {
    byName_ = ByName;
    return declrep::OpenSelection(
        *q_, *report_,
        QStringLiteral("select ") + kWmoJaarRepsLineColumns + QStringLiteral(", ") +
            declrep::NameSql(QStringLiteral("cl.Roepnaam"), QStringLiteral("cl.AchterNaamTV"), QStringLiteral("cl.AchterNaam")) +
            QStringLiteral(" as clName from wmoreg reg join clienten cl on cl.Ident = reg.Client_Id "
                           "join wmo on wmo.Ident = reg.WMO_Id left join opdrachtgevers op on op.Ident = wmo.Opdr_Id "
                           "where wmo.Year = :Jaar and") +
            kCounted + declrep::RegioCondition(QStringLiteral("cl.Regio_Id")) +
            QStringLiteral(" order by opdrNaam, cl.AchterNaam, cl.Ident, wmo.Period, reg.BeginDate, reg.Ident"),
        {{QStringLiteral("Jaar"), Jaar}}, QStringLiteral("Jaaroverzicht per cliënt: %1").arg(Jaar), QString());
}

void TFWMOClientJaarRep::PrintNaam(int Jaar) {
    // Build runs as a callback within Run; the query is closed afterwards, when the report no
    // longer needs its rows.
    declrep::Run("TFWMOClientJaarRep.PrintNaam", *report_, [&] { return Build(Jaar, true); });
    q_->Close();
}

void TFWMOClientJaarRep::PrintNr(int Jaar) {
    declrep::Run("TFWMOClientJaarRep.PrintNr", *report_, [&] { return Build(Jaar, false); });
    q_->Close();
}

// --- TFWMOJaarRep ----------------------------------------------------------------------------------

namespace {
// The columns from index 4 on are the amounts; the total bands take them from there and fill them
// in the same order.
const std::vector<Col> kJaarCols = {
    {"Productcode", 0, 30},        {"Aantal", 32, 22, true}, {"Prijs", 56, 22, true},  {"Eenheid", 80, 22},
    {"Volwassenen", 104, 26, true}, {"Jeugd", 132, 26, true}, {"Totaal", 160, 26, true},
};
}  // namespace

// Uses the same technique of running sums, but a line here is a run of one commissioner, product
// code, rounded price and age group. A printed line adds its amount to the commissioner's and the
// grand sums at once, so the child band only has to show and clear its own.
TFWMOJaarRep::TFWMOJaarRep() : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    Report& r = *report_;
    declrep::Layout(r, kJaarCols, QPageLayout::Portrait);
    r.SetDataSet(q_.get());
    Band& heading = r.AddGroupHeader(QStringLiteral("opdrId"), 7, QStringLiteral("GroupOpdr"));
    heading.AddField({0, 1.5, 150, 5}, QStringLiteral("opdrNaam"), {}, QStringLiteral("QROpdr")).SetFont(declrep::kBold);
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    line_ = declrep::Cells(detail, kJaarCols, QStringLiteral("QRLine"));
    detail.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const RowRef next = band.Owner().PeekRow();
        lineAmount_ += declrep::Amount(row);
        // Prices are compared after rounding, so that small differences from dividing amount by
        // quantity do not split a line. The same rounded price is printed and used as the divisor
        // for the quantity.
        const double prijs = TFCvsComProc::RoundEuro(Prijs(row));
        // Adult and youth lines of one code and price stay apart: each has its own column.
        const bool runEnds = !next.Valid() || next.AsInteger(QStringLiteral("opdrId")) != row.AsInteger(QStringLiteral("opdrId")) ||
                             next.AsString(QStringLiteral("ProdCode")) != row.AsString(QStringLiteral("ProdCode")) ||
                             TFCvsComProc::RoundEuro(Prijs(next)) != prijs ||
                             next.AsInteger(QStringLiteral("Volwassen")) != row.AsInteger(QStringLiteral("Volwassen"));
        // A run also stays unprinted when its price rounds to 0, which protects the division
        // below.
        print = runEnds && prijs != 0;
        if (!print) return;
        // Only the value 1 counts as adult; another value goes to the youth column.
        const bool volw = row.AsInteger(QStringLiteral("Volwassen")) == 1;
        // The amount appears twice: in the column of its age group and in Totaal. The quantity is
        // amount divided by price, shown with decimals: 100 at 12.50 gives 8.
        Fill(line_, {row.AsString(QStringLiteral("ProdCode")), Money(lineAmount_.ToDouble() / prijs), Money(prijs),
                     WmoJaarRepsUnitText(row.AsInteger(QStringLiteral("Eenheid"))), volw ? Money(lineAmount_) : QString(),
                     volw ? QString() : Money(lineAmount_), Money(lineAmount_)});
        (volw ? opdrVolw_ : opdrJeugd_) += lineAmount_;
        (volw ? totVolw_ : totJeugd_) += lineAmount_;
        // Cleared only after both sums have taken the amount.
        lineAmount_ = {};
    };
    const std::vector<Col> amounts(kJaarCols.begin() + 4, kJaarCols.end());
    const TotalLine opdr = AddTotalLine(r, &detail, QStringLiteral("ChildOpdr"), amounts);
    // Shows after the last row of a commissioner. The third amount is computed from the other two,
    // so no separate sum has to be kept in step.
    r.FindBand(QStringLiteral("ChildOpdr"))->BeforePrint = [this, opdr](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const RowRef next = band.Owner().PeekRow();
        print = !next.Valid() || next.AsInteger(QStringLiteral("opdrId")) != row.AsInteger(QStringLiteral("opdrId"));
        if (!print) return;
        opdr.caption->SetCaption(QStringLiteral("Totaal omzet ") + row.AsString(QStringLiteral("opdrNaam")) + QLatin1Char(':'));
        Fill(opdr.amounts, {Money(opdrVolw_), Money(opdrJeugd_), Money(opdrVolw_ + opdrJeugd_)});
        opdrVolw_ = opdrJeugd_ = {};
    };
    const TotalLine summary = AddTotalLine(r, nullptr, QStringLiteral("SummaryBand"), amounts);
    summary.caption->SetCaption(QStringLiteral("Totale omzet:"));
    r.FindBand(QStringLiteral("SummaryBand"))->BeforePrint = [this, summary](Band&, bool&) {
        Fill(summary.amounts, {Money(totVolw_), Money(totJeugd_), Money(totVolw_ + totJeugd_)});
    };
    // Clears the sums of all three levels; without this a second run of the report would start
    // from the totals of the first.
    r.BeforePrint = [this](Report&) {
        q_->First();
        lineAmount_ = opdrVolw_ = opdrJeugd_ = totVolw_ = totJeugd_ = {};
    };
}

TFWMOJaarRep::~TFWMOJaarRep() = default;

// The order has to match the tests in the detail: op.Ident after the name keeps two commissioners
// of the same name apart, Volwassen desc puts adults first, and code and price bring the rows of a
// run together. The region is tested on the declaration here and on the client in
// TFWMOClientJaarRep, so the totals of the two reports can differ.
bool TFWMOJaarRep::Build(int Jaar) {
    return declrep::OpenSelection(
        *q_, *report_,
        QStringLiteral("select ") + kWmoJaarRepsLineColumns +
            QStringLiteral(" from wmo join wmoreg reg on wmo.Ident = reg.WMO_Id "
                           "join opdrachtgevers op on op.Ident = wmo.Opdr_Id where wmo.Year = :Jaar and") +
            kCounted + declrep::RegioCondition(QStringLiteral("wmo.Regio_Id")) +
            QStringLiteral(" order by op.Naam, op.Ident, wmo.Volwassen desc, reg.ProdCode, prijs"),
        {{QStringLiteral("Jaar"), Jaar}}, QStringLiteral("Jaaroverzicht per opdrachtgever: %1").arg(Jaar), QString());
}

void TFWMOJaarRep::Print(int Jaar) {
    declrep::Run("TFWMOJaarRep.Print", *report_, [&] { return Build(Jaar); });
    q_->Close();
}

// --- TFWMOPerDeclRep -------------------------------------------------------------------------------

namespace {
// As in the yearly report, the amounts start at index 4 and the total bands reuse those columns.
const std::vector<Col> kPerDeclCols = {
    {"Jaar/Periode", 0, 22},        {"Refnr.", 24, 16},       {"Opdrachtgever", 42, 60}, {"V/J", 104, 8},
    {"Volwassen", 114, 24, true},   {"Jeugd", 140, 22, true}, {"Totaal", 164, 22, true},
};
}  // namespace

// Prints one line per declaration, with a total after each period and one at the end. There is no
// price here, so a declaration is printed whatever its amount. The period sums grow with every
// row, the grand sums with every printed line; both come out equal because the last row of a
// declaration always prints.
TFWMOPerDeclRep::TFWMOPerDeclRep() : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    Report& r = *report_;
    declrep::Layout(r, kPerDeclCols, QPageLayout::Portrait);
    r.SetDataSet(q_.get());
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    line_ = declrep::Cells(detail, kPerDeclCols, QStringLiteral("QRLine"));
    detail.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const RowRef next = band.Owner().PeekRow();
        const bool volw = row.AsInteger(QStringLiteral("Volwassen")) == 1;
        const db::Currency amount = declrep::Amount(row);
        (volw ? declVolw_ : declJeugd_) += amount;
        (volw ? perVolw_ : perJeugd_) += amount;
        // The rows of a declaration are adjacent because WMO_Id is the last sort key after year
        // and period.
        print = !next.Valid() || next.AsInteger(QStringLiteral("WMO_Id")) != row.AsInteger(QStringLiteral("WMO_Id"));
        if (!print) return;
        // Volwassen belongs to the declaration, so its rows fall in one column and the other stays
        // empty. Adult rows of 100 and 50 give V, 150.00, a blank and 150.00.
        Fill(line_, {row.AsString(QStringLiteral("Year")) + QLatin1Char('/') + row.AsString(QStringLiteral("Period")),
                     row.AsString(QStringLiteral("WMO_Id")), row.AsString(QStringLiteral("opdrNaam")),
                     volw ? QStringLiteral("V") : QStringLiteral("J"), MoneyOrEmpty(declVolw_), MoneyOrEmpty(declJeugd_),
                     Money(declVolw_ + declJeugd_)});
        // The grand sums take the declaration's amounts before these are cleared for the next one.
        totVolw_ += declVolw_;
        totJeugd_ += declJeugd_;
        declVolw_ = declJeugd_ = {};
    };
    const std::vector<Col> amounts(kPerDeclCols.begin() + 4, kPerDeclCols.end());
    const TotalLine per = AddTotalLine(r, &detail, QStringLiteral("ChildPeriode"), amounts);
    r.FindBand(QStringLiteral("ChildPeriode"))->BeforePrint = [this, per](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const RowRef next = band.Owner().PeekRow();
        // The year is compared too, as a selection can go from a period in one year to the same
        // period in the next without rows in between.
        print = !next.Valid() || next.AsInteger(QStringLiteral("Year")) != row.AsInteger(QStringLiteral("Year")) ||
                next.AsInteger(QStringLiteral("Period")) != row.AsInteger(QStringLiteral("Period"));
        if (!print) return;
        per.caption->SetCaption(QStringLiteral("Totale periode omzet:"));
        Fill(per.amounts, {Money(perVolw_), Money(perJeugd_), Money(perVolw_ + perJeugd_)});
        perVolw_ = perJeugd_ = {};
    };
    const TotalLine summary = AddTotalLine(r, nullptr, QStringLiteral("SummaryBand"), amounts);
    summary.caption->SetCaption(QStringLiteral("Totale omzet:"));
    r.FindBand(QStringLiteral("SummaryBand"))->BeforePrint = [this, summary](Band&, bool&) {
        Fill(summary.amounts, {Money(totVolw_), Money(totJeugd_), Money(totVolw_ + totJeugd_)});
    };
    // Starts each run at the first row with all sums at zero, including those of a declaration or
    // period left unfinished by an earlier run.
    r.BeforePrint = [this](Report&) {
        q_->First();
        declVolw_ = declJeugd_ = perVolw_ = perJeugd_ = totVolw_ = totJeugd_ = {};
    };
}

TFWMOPerDeclRep::~TFWMOPerDeclRep() = default;

// Year and period are joined into one number so that a range can cross the year: month 11 of 2023
// up to 2 of 2024 becomes 202311 to 202402. Both ends are included, and a start after the end
// selects nothing. The left join keeps declarations without a commissioner, which then show an
// empty name.
bool TFWMOPerDeclRep::Build(int VanMnd, int VanJaar, int TotMnd, int TotJaar) {
    return declrep::OpenSelection(
        *q_, *report_,
        QStringLiteral("select ") + kWmoJaarRepsLineColumns +
            QStringLiteral(" from wmo join wmoreg reg on wmo.Ident = reg.WMO_Id "
                           "left join opdrachtgevers op on op.Ident = wmo.Opdr_Id "
                           "where wmo.Year * 100 + wmo.Period between :Van and :Tot and") +
            kCounted + declrep::RegioCondition(QStringLiteral("wmo.Regio_Id")) +
            QStringLiteral(" order by wmo.Year, wmo.Period, reg.WMO_Id"),
        {{QStringLiteral("Van"), VanJaar * 100 + VanMnd}, {QStringLiteral("Tot"), TotJaar * 100 + TotMnd}},
        QStringLiteral("Declaratie overzicht van maand: %1 - %2 t/m %3 - %4").arg(VanMnd).arg(VanJaar).arg(TotMnd).arg(TotJaar),
        QString());
}

// The two dates are accepted but not used; the months and years alone decide the selection.
void TFWMOPerDeclRep::Print(int VanMnd, int VanJaar, int TotMnd, int TotJaar, const QDate&, const QDate&) {
    declrep::Run("TFWMOPerDeclRep.Print", *report_, [&] { return Build(VanMnd, VanJaar, TotMnd, TotJaar); });
    q_->Close();
}
