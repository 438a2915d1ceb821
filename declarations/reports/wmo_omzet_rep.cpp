// TFWMOOmzetRep: turnover and prognosis of the processed declarations.
#include "declarations/reports/wmo_omzet_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "declarations/reports/decl_rep_common.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"

#include <algorithm>
#include <cstdlib>

using namespace report;
using declrep::AddTotalLine;
using declrep::Col;
using declrep::TotalLine;
using declrep::Money;

namespace {

// Prints the turnover per period, commissioner and product code, followed by a prognosis worked
// out from it. Build opens one sorted query; while the turnover report prints, its detail handler
// adds up the rows, gathers the totals per commissioner and code in pairs_, and keeps the first
// and last period in minIndex_ and maxIndex_. The prognosis report reads those when it starts,
// fills the memory table and scales each total to one period and one year. The turnover must
// therefore print first, and Build must set JaarPer before either report runs.
const std::vector<Col> kOmzetCols = {{"Opdrachtgever", 0, 80}, {"Productcode", 82, 40}, {"Omzet", 124, 30, true}};
const std::vector<Col> kPrognoseCols = {
    {"Opdrachtgever", 0, 70}, {"Productcode", 72, 35}, {"Periode prognose", 110, 35, true}, {"Jaar prognose", 150, 36, true}};

}  // namespace

TFWMOOmzetRep::TFWMOOmzetRep()
    : composite_(std::make_unique<CompositeReport>()),
      omzet_(std::make_unique<Report>()),
      prognose_(std::make_unique<Report>()),
      qRep_(std::make_unique<db::Query>()),
      tRep_(std::make_unique<db::MemTable>()) {
    tRep_->AddField(QStringLiteral("Opdr_Id"), db::FieldType::Integer);
    tRep_->AddField(QStringLiteral("Naam"), db::FieldType::String, 50);
    tRep_->AddField(QStringLiteral("ProdCode"), db::FieldType::String, 15);
    tRep_->AddField(QStringLiteral("FactuurBedrag"), db::FieldType::Float);
    tRep_->CreateDataSet();
    // The id behind the name keeps two commissioners with the same name in separate runs of rows,
    // which the total lines of the prognosis rely on.
    tRep_->SetIndexFieldNames(QStringLiteral("Naam;Opdr_Id;ProdCode"));
    BuildTurnover();
    BuildPrognosis();
    composite_->Add(*omzet_);
    composite_->Add(*prognose_);
}

TFWMOOmzetRep::~TFWMOOmzetRep() = default;

void TFWMOOmzetRep::BuildTurnover() {
    Report& r = *omzet_;
    declrep::Layout(r, kOmzetCols, QPageLayout::Portrait);
    r.SetDataSet(qRep_.get());
    auto periodCaption = [this](const RowRef& row) {
        return (PerMaand ? QStringLiteral("Maand ") : QStringLiteral("Periode ")) + row.AsString(QStringLiteral("Period")) +
               QLatin1Char('-') + row.AsString(QStringLiteral("Year"));
    };
    // Only b can lie past the last row, so only b is tested; the end of the data then counts as a
    // change of period and brings out the last totals.
    auto samePeriod = [](const RowRef& a, const RowRef& b) {
        return b.Valid() && a.AsInteger(QStringLiteral("Year")) == b.AsInteger(QStringLiteral("Year")) &&
               a.AsInteger(QStringLiteral("Period")) == b.AsInteger(QStringLiteral("Period"));
    };
    auto sameOpdr = [samePeriod](const RowRef& a, const RowRef& b) {
        return samePeriod(a, b) && a.AsInteger(QStringLiteral("Opdr_Id")) == b.AsInteger(QStringLiteral("Opdr_Id"));
    };

    Band& heading = r.AddGroupHeader(QStringLiteral("Year;Period"), 7, QStringLiteral("GroupPeriode"));
    Label& headingText = heading.AddLabel({0, 1.5, 100, 5}, QString(), QStringLiteral("QRPeriode"));
    headingText.SetFont(declrep::kBold);
    heading.BeforePrint = [this, &headingText, periodCaption](Band& band, bool&) {
        headingText.SetCaption(periodCaption(band.Owner().CurrentRow()));
        subOmzet_ = opdrOmzet_ = perOmzet_ = {};
        // Forgetting the name makes a commissioner who continues into the next period appear by
        // name again under the new heading.
        lastName_.clear();
    };

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    line_ = declrep::Cells(detail, kOmzetCols, QStringLiteral("QRLine"));
    detail.BeforePrint = [this, sameOpdr](Band& band, bool& print) {
        Report& rep = band.Owner();
        const RowRef row = rep.CurrentRow();
        // Runs for each row, also those that do not print: rows of 10, 20 and 30 with the same
        // code give one line of 60, on the third row.
        subOmzet_ += declrep::Amount(row);
        // Numbers the periods without a gap between years. With twelve a year, December 2023 is
        // 2023 * 12 + 12 - 1 = 24287 and January 2024 is 24288.
        const int index = row.AsInteger(QStringLiteral("Year")) * JaarPer + row.AsInteger(QStringLiteral("Period")) - 1;
        if (maxIndex_ < minIndex_) {
            minIndex_ = maxIndex_ = index;
        } else {
            minIndex_ = std::min(minIndex_, index);
            maxIndex_ = std::max(maxIndex_, index);
        }
        const QString code = row.AsString(QStringLiteral("ProdCode"));
        const RowRef next = rep.PeekRow();
        // Prints on the last row of a code. The next row is read only after sameOpdr has found it
        // valid, so the order of the two tests must stay.
        print = !sameOpdr(row, next) || next.AsString(QStringLiteral("ProdCode")) != code;
        if (!print) return;
        const QString name = row.AsString(QStringLiteral("opdrNaam"));
        declrep::Fill(line_, {name != lastName_ ? name : QString(), code, Money(subOmzet_)});
        lastName_ = name;
        totOmzet_ += subOmzet_;
        perOmzet_ += subOmzet_;
        opdrOmzet_ += subOmzet_;
        // Keyed without the period, so the same code in several periods adds up to one line of the
        // prognosis.
        auto& pair = pairs_[{row.AsInteger(QStringLiteral("Opdr_Id")), code}];
        pair.first = name;
        pair.second += subOmzet_;
        subOmzet_ = {};
    };
    // Leaves out the two text columns, so the total lines get just the money column.
    const std::vector<Col> amount(kOmzetCols.begin() + 2, kOmzetCols.end());
    const TotalLine opdr = AddTotalLine(r, &detail, QStringLiteral("ChildOpdr"), amount);
    r.FindBand(QStringLiteral("ChildOpdr"))->BeforePrint = [this, opdr, sameOpdr](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        // A change of commissioner also makes the detail handler close its code on this row, so
        // opdrOmzet_ then includes the last code.
        print = !sameOpdr(row, band.Owner().PeekRow());
        if (!print) return;
        opdr.caption->SetCaption(QStringLiteral("Omzet ") + row.AsString(QStringLiteral("opdrNaam")) + QLatin1Char(':'));
        declrep::Fill(opdr.amounts, {Money(opdrOmzet_)});
        opdrOmzet_ = {};
    };
    const TotalLine per = AddTotalLine(r, &detail, QStringLiteral("ChildPeriode"), amount);
    r.FindBand(QStringLiteral("ChildPeriode"))->BeforePrint = [this, per, samePeriod, periodCaption](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        print = !samePeriod(row, band.Owner().PeekRow());
        if (!print) return;
        per.caption->SetCaption(QStringLiteral("Omzet ") + periodCaption(row) + QLatin1Char(':'));
        declrep::Fill(per.amounts, {Money(perOmzet_)});
        perOmzet_ = {};
    };
    const TotalLine total = AddTotalLine(r, nullptr, QStringLiteral("SummaryBand"), amount);
    total.caption->SetCaption(QStringLiteral("Totale omzet:"));
    r.FindBand(QStringLiteral("SummaryBand"))->BeforePrint = [this, total](Band&, bool&) {
        declrep::Fill(total.amounts, {Money(totOmzet_)});
    };
    // Starts each run from zero. totOmzet_ and pairs_ are cleared nowhere else, so a second run of
    // the same report would otherwise count its turnover twice.
    r.BeforePrint = [this](Report&) {
        pairs_.clear();
        subOmzet_ = opdrOmzet_ = perOmzet_ = totOmzet_ = {};
        minIndex_ = 0;
        maxIndex_ = -1;
        lastName_.clear();
        qRep_->First();
    };
}

void TFWMOOmzetRep::BuildPrognosis() {
    Report& r = *prognose_;
    declrep::Layout(r, kPrognoseCols, QPageLayout::Portrait);
    r.SetDataSet(tRep_.get());
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    prognoseLine_ = declrep::Cells(detail, kPrognoseCols, QStringLiteral("QRLine"));
    // The commissioner's and the overall sums of the printed (rounded) period and year prognoses.
    struct Sums {
        db::Currency opdrPeriod, opdrYear, period, year;
    };
    // Shared ownership, because the handlers outlive this function and must all work on the same
    // sums.
    auto sums = std::make_shared<Sums>();
    detail.BeforePrint = [this, sums](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        const db::Currency amount = db::Currency::FromDouble(row.AsFloat(QStringLiteral("FactuurBedrag")));
        // Both figures come from the full amount: 1000.00 over 3 months gives 333.33 a month and
        // 1000 * 12 / 3 = 4000.00 a year, where twelve times the rounded month would give 3999.96.
        // Without periods both are zero, which avoids dividing by zero.
        const db::Currency period = Periodes > 0 ? amount.Div(qint64(Periodes), 2) : db::Currency();
        const db::Currency year = Periodes > 0 ? amount.MulDiv(JaarPer, Periodes, 2) : db::Currency();
        const QString name = row.AsString(QStringLiteral("Naam"));
        declrep::Fill(prognoseLine_, {name != lastName_ ? name : QString(), row.AsString(QStringLiteral("ProdCode")),
                                      Money(period), Money(year)});
        lastName_ = name;
        sums->opdrPeriod += period;
        sums->opdrYear += year;
        sums->period += period;
        sums->year += year;
    };
    const std::vector<Col> amounts(kPrognoseCols.begin() + 2, kPrognoseCols.end());
    const TotalLine opdr = AddTotalLine(r, &detail, QStringLiteral("ChildOpdr"), amounts);
    r.FindBand(QStringLiteral("ChildOpdr"))->BeforePrint = [this, opdr, sums](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const RowRef next = band.Owner().PeekRow();
        // Compares ids and not names, and needs the rows of one commissioner together, as the
        // index of tRep_ gives them.
        print = !next.Valid() || next.AsInteger(QStringLiteral("Opdr_Id")) != row.AsInteger(QStringLiteral("Opdr_Id"));
        if (!print) return;
        opdr.caption->SetCaption(QStringLiteral("Prognose ") + row.AsString(QStringLiteral("Naam")) + QLatin1Char(':'));
        declrep::Fill(opdr.amounts, {Money(sums->opdrPeriod), Money(sums->opdrYear)});
        sums->opdrPeriod = sums->opdrYear = {};
    };
    const TotalLine total = AddTotalLine(r, nullptr, QStringLiteral("SummaryBand"), amounts);
    total.caption->SetCaption(QStringLiteral("Totale prognose:"));
    r.FindBand(QStringLiteral("SummaryBand"))->BeforePrint = [this, total, sums](Band&, bool&) {
        declrep::Fill(total.amounts, {Money(sums->period), Money(sums->year)});
    };
    r.BeforePrint = [this, sums](Report& rep) {
        *sums = {};
        // The turnover report uses lastName_ too; without this the first name here would stay
        // blank if it equals the last one printed there.
        lastName_.clear();
        // The periods between the first and the last one with turnover, over the years.
        Periodes = maxIndex_ >= minIndex_ ? maxIndex_ - minIndex_ + 1 : 0;
        if (Periodes > 0) {
            // Reverses the numbering of the turnover detail: 24286 / 12 is 2023 with 10 left over,
            // so month 11.
            BJaar = minIndex_ / JaarPer;
            BPer = minIndex_ % JaarPer + 1;
            EJaar = maxIndex_ / JaarPer;
            EPer = maxIndex_ % JaarPer + 1;
        }
        // Filled at the start of the prognosis because pairs_ is complete only after the turnover
        // has printed. The cuts at 50 and 15 match the field sizes set in the constructor.
        tRep_->EmptyDataSet();
        for (const auto& [key, value] : pairs_)
            tRep_->AppendRecord({key.first, value.first.left(50), key.second.left(15), value.second.ToDouble()});
        tRep_->First();
        const QString title = IsJeugd ? QStringLiteral("Prognose jeugd") : QStringLiteral("Prognose volwassenen");
        // Set here and not in Build, since the range named is that of the periods with turnover,
        // which can be narrower than the one asked for.
        declrep::SetHead(rep, title,
                         QStringLiteral("Prognose gebasseerd op de omzet van") +
                             (PerMaand ? QStringLiteral(": maand ") : QStringLiteral(": periode ")) +
                             QStringLiteral("%1-%2 t/m %3-%4").arg(BPer).arg(BJaar).arg(EPer).arg(EJaar));
    };
}

// Gives false without FData, when the query is not open or when it has no rows. The period numbers
// and years select the rows; the dates only serve the title and the number of periods in a year.
bool TFWMOOmzetRep::Build(bool Jeugd, bool Maanden, int vanPer, int vanJaar, int totPer, int totJaar, const QDate& VanDate,
                          const QDate& TotDate) {
    if (!FData) return false;
    IsJeugd = Jeugd;
    PerMaand = Maanden;
    // Months: twelve a year. Four-week periods: the whole weeks of the middle year in fours.
    JaarPer = 12;
    if (!Maanden) {
        const int year = TFCvsComProc::MidDate(VanDate, TotDate).date().year();
        const qint64 days = QDate(year, 1, 1).daysTo(QDate(year, 12, 31));
        // Comes to 13: from 1 January to 31 December is 364 days, or 365 in a leap year, both 52
        // whole weeks.
        JaarPer = static_cast<int>(days / 7) / 4;
    }
    vanPer_ = vanPer;
    vanJaar_ = vanJaar;
    totPer_ = totPer;
    totJaar_ = totJaar;
    vanDate_ = VanDate;
    totDate_ = TotDate;
    BPer = 99;
    EPer = 0;
    BJaar = vanJaar;
    EJaar = totJaar;
    qRep_->SetConnection(&FData->DBConnection);
    // Year * 100 + Period lets the range compare as one number across years: November 2023 to
    // February 2024 is 202311 to 202402. The handlers find a change by comparing a row with the
    // next, so the sort must keep period, commissioner and code in this sequence. The left join
    // keeps declarations whose commissioner is not found; the inner join drops those without
    // lines.
    FData->SetSQL(*qRep_,
                  QStringLiteral("select wmo.Ident as WMO_Id, wmo.Year, wmo.Period, wmo.Opdr_Id, op.Naam as opdrNaam, "
                                 "reg.ProdCode, reg.FactuurBedrag from wmo left join opdrachtgevers op on op.Ident = wmo.Opdr_Id "
                                 "join wmoreg reg on wmo.Ident = reg.WMO_Id where reg.Error = 0 and wmo.Status = 2 and "
                                 "wmo.Year * 100 + wmo.Period between :Van and :Tot and wmo.Volwassen = :Volw") +
                      declrep::RegioCondition(QStringLiteral("wmo.Regio_Id")) +
                      QStringLiteral(" order by wmo.Year, wmo.Period, op.Naam, wmo.Opdr_Id, reg.ProdCode"),
                  {{QStringLiteral("Van"), vanJaar * 100 + vanPer},
                   {QStringLiteral("Tot"), totJaar * 100 + totPer},
                   {QStringLiteral("Volw"), Jeugd ? 0 : 1}});
    if (!qRep_->Active() || qRep_->IsEmpty()) return false;
    const QString range = QStringLiteral("%1-%2 t/m %3-%4 (").arg(vanPer).arg(vanJaar).arg(totPer).arg(totJaar) +
                          repform::Dmy(VanDate) + QStringLiteral(" t/m ") + repform::Dmy(TotDate) + QLatin1Char(')');
    const QString title = (Jeugd ? QStringLiteral("Omzet jeugd: ") : QStringLiteral("Omzet volwassenen: ")) +
                          (Maanden ? QStringLiteral("maand ") : QStringLiteral("periode ")) + range;
    declrep::SetHead(*omzet_, title, QString());
    composite_->SetTitle(title);
    return true;
}

void TFWMOOmzetRep::Print(bool Jeugd, bool Maanden, int vanPer, int vanJaar, int totPer, int totJaar, const QDate& VanDate,
                          const QDate& TotDate) {
    bool empty = false;
    declrep::Run("TFWMOOmzetRep.Print", *composite_, [&] {
        const bool found = Build(Jeugd, Maanden, vanPer, vanJaar, totPer, totJaar, VanDate, TotDate);
        // A query that is open after a failed Build ran but found no rows; only then does the
        // message below appear, not when the query could not be opened.
        empty = !found && qRep_->Active();
        return found;
    });
    if (empty && FMess) FMess->Message(NothingFound(), 3);
    // Closed only after the run, since the turnover report reads its rows straight from this
    // query.
    qRep_->Close();
}

// The first number is ignored. Passing true for Maanden makes JaarPer 12 and the captions say
// maand.
void TFWMOOmzetRep::PrintVolwassen(int, int vanMaand, int vanJaar, int totMaand, int totJaar, const QDate& VanDate,
                                   const QDate& TotDate) {
    Print(false, true, vanMaand, vanJaar, totMaand, totJaar, VanDate, TotDate);
}

void TFWMOOmzetRep::PrintJeugd(int, int vanMaand, int vanJaar, int totMaand, int totJaar, const QDate& VanDate,
                               const QDate& TotDate) {
    Print(true, true, vanMaand, vanJaar, totMaand, totJaar, VanDate, TotDate);
}

// Passes false for Maanden, so the year counts in four-week periods and the captions say periode.
void TFWMOOmzetRep::PrintVolwassenPer(int, int vanPeriod, int vanJaar, int totPeriod, int totJaar, const QDate& VanDate,
                                      const QDate& TotDate) {
    Print(false, false, vanPeriod, vanJaar, totPeriod, totJaar, VanDate, TotDate);
}
