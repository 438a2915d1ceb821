// The declaration, budget and not-declared-time list reports.
#include "declarations/reports/wmo_decl_list_reps.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "declarations/reports/decl_rep_common.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace report;
using declrep::Cells;
using declrep::Col;
using declrep::Fill;
using declrep::Money;

namespace {

QString OneDecimal(double v) { return ui::FormatFloat(QStringLiteral("#,##0.0"), v); }
// Anything under half a cent either way would round to 0,00 and becomes a dash: 0,004 does, 0,01
// does not. The detail lines of the not-declared report compare with exactly this dash.
QString MoneyOrDash(double v) { return std::abs(v) < 0.005 ? QStringLiteral("-") : Money(v); }

}  // namespace

// --- TFWMODeclaratieRep ----------------------------------------------------------------------------

namespace {
// Title, left edge and width, with true for a column of numbers. The order must match the list
// that the detail band passes to Fill, as values go to cells by position.
const std::vector<Col> kDeclCols = {
    {"S", 0, 5},           {"RefNr.", 6, 14},         {"Cliënt", 21, 40},       {"Begindatum", 62, 18},
    {"Einddatum", 81, 18}, {"Prod.code", 100, 16},    {"Toewijzing", 117, 22},  {"Aantal", 140, 14, true},
    {"Eenheid", 156, 14},  {"Bedrag", 171, 15, true},
};
// The order is shared with the values in Build, and the place in the list also goes into the label
// names. Build changes the caption of number 5, "Maand", by its name QRLHead5, so a heading put in
// before it would shift that too.
const char* const kDeclHead[] = {"Status",     "Decl. datum", "Refnr.",        "Factuurnr.", "Jaar",
                                 "Maand",      "Volw/Jeugd",  "Opdrachtgever", "Totaal"};
}  // namespace

// Lays out the bands once; Build later supplies the data. The band handlers keep the running total
// in sum_: the detail adds, the summary prints, and the handler on the report clears it before
// each generation.
TFWMODeclaratieRep::TFWMODeclaratieRep() : report_(std::make_unique<Report>()) {
    Report& r = *report_;
    declrep::Layout(r, kDeclCols, QPageLayout::Portrait);
    // The declaration's own fields, on the first page.
    Band& title = r.AddBand(BandType::Title, 30, QStringLiteral("TitleBand"));
    // Nine headings in a grid of three across. Number 5, for example, lands in the third column
    // and second row: left 124, top 6.
    for (int i = 0; i < int(std::size(kDeclHead)); ++i) {
        const double left = (i % 3) * 62.0;
        const double top = 1.0 + (i / 3) * 5.0;
        title.AddLabel({left, top, 24, 4.5}, QString::fromUtf8(kDeclHead[i]), QStringLiteral("QRLHead%1").arg(i)).SetFont(declrep::kBold);
        head_.push_back(&title.AddLabel({left + 25, top, 36, 4.5}, QString(), QStringLiteral("QRHead%1Value").arg(i)));
    }
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    cells_ = Cells(detail, kDeclCols, QStringLiteral("QRLine"));
    // Runs for each line just before it prints. Besides filling the cells it adds to the total, so
    // the summary depends on it having passed over all lines.
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        const bool error = row.AsInteger(QStringLiteral("Error")) != 0;
        const db::Currency amount = declrep::Amount(row);
        // An error line is printed with "---" for its amount, so it must stay out of the total as
        // well.
        if (!error) sum_ += amount;
        const db::Dataset* lines = band.Owner().DataSet();
        // The line list may or may not bring a ready text for the unit. Without the EhStr column
        // the name is looked up from the stored number.
        const QString eh = lines->FieldIndex(QStringLiteral("EhStr")) >= 0
                               ? row.AsString(QStringLiteral("EhStr"))
                               : TFEnum().EnumToStr(Enum_Eenheid, row.AsInteger(QStringLiteral("Eenheid")));
        Fill(cells_, {row.AsString(QStringLiteral("ErrorStr")), row.AsString(QStringLiteral("Ident")),
                      row.AsString(QStringLiteral("clName")), repform::Dmy(row.Value(QStringLiteral("BeginDate")).toDate()),
                      repform::Dmy(row.Value(QStringLiteral("EndDate")).toDate()), row.AsString(QStringLiteral("ProdCode")),
                      row.AsString(QStringLiteral("ToewijzingNummer")), Money(row.AsFloat(QStringLiteral("ProdAantal"))), eh,
                      error ? QStringLiteral("---") : Money(amount)});
    };
    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand"));
    summary.AddHorizontalLine(140, 0.5, 46);
    summary.AddLabel({120, 1.5, 40, 5}, QStringLiteral("Totaal bedrag:"), QStringLiteral("QRLTotaal")).SetFont(declrep::kBold);
    total_ = &summary.AddLabel({161, 1.5, 25, 5}, QString(), QStringLiteral("QRTotaal"));
    total_->SetFont(declrep::kBold);
    total_->SetAlignment(Qt::AlignRight);
    // Set here and not in the constructor, as the sum is complete after the last detail line.
    summary.BeforePrint = [this](Band&, bool&) { total_->SetCaption(Money(sum_)); };
    // Without the reset a second generation of the same report would add to the first total. The
    // list comes from the caller and can stand on any row, hence the step to the first.
    r.BeforePrint = [this](Report& rep) {
        sum_ = {};
        if (rep.DataSet()) rep.DataSet()->First();
    };
}

TFWMODeclaratieRep::~TFWMODeclaratieRep() = default;

// QWMO gives the heading from its current row, QReg gives the lines. A closed or empty QWMO
// returns false before the report is touched; a declaration without lines does print, with its
// heading.
bool TFWMODeclaratieRep::Build(db::Dataset& QWMO, db::Dataset& QReg) {
    if (!QWMO.Active() || QWMO.IsEmpty()) return false;
    Report& r = *report_;
    r.SetDataSet(&QReg);
    r.SetPrintIfEmpty(true);
    auto field = [&](const char* f) -> db::Field& { return QWMO.FieldByName(QLatin1String(f)); };
    const QString id = field("Ident").AsString();
    declrep::SetHead(r, QStringLiteral("Overzicht declaratie: ") + id, QString());
    // Month holds a flag here and not the number of the month: 0 means a period. The number itself
    // comes from Period for both kinds, and just the heading changes.
    const bool month = field("Month").AsInteger() != 0;
    r.ItemAs<Label>(QStringLiteral("QRLHead5")).SetCaption(month ? QStringLiteral("Maand") : QStringLiteral("Periode"));
    const QString factNum = field("FactNum").AsString().trimmed();
    // Same order as kDeclHead. Naam and Total are asked for with FindField first, so a dataset
    // without them leaves those two cells blank.
    const QStringList values = {
        TFObj_WMO::GetDeclStatus(field("Status").AsInteger()),
        repform::Dmy(field("DeclDatum").AsDate()),
        id,
        factNum.isEmpty() ? QStringLiteral("---") : factNum,
        field("Year").AsString(),
        field("Period").AsString(),
        field("Volwassen").AsInteger() != 0 ? QStringLiteral("Volwassen") : QStringLiteral("Jeugd"),
        QWMO.FindField(QStringLiteral("Naam")) ? field("Naam").AsString() : QString(),
        QWMO.FindField(QStringLiteral("Total")) ? Money(field("Total").AsFloat()) : QString(),
    };
    Fill(head_, values);
    return true;
}

void TFWMODeclaratieRep::Print(db::Dataset& QWMO, db::Dataset& QReg) {
    // The frame's line list is walked; its current line is found again afterwards.
    const QVariant line = QReg.Active() && !QReg.IsEmpty() ? QReg.FieldByName(QStringLiteral("Ident")).Value() : QVariant();
    declrep::Run("TFWMODeclaratieRep.Print", *report_, [&] { return Build(QWMO, QReg); });
    // The line may be gone or the list closed by now, hence the second test on Active. With an
    // empty list at the start the variant stayed invalid and nothing is searched.
    if (line.isValid() && QReg.Active()) QReg.Locate(QStringLiteral("Ident"), line);
}

// --- TFWMODeclBudgetRep ----------------------------------------------------------------------------

namespace {
// Keep "Verschil" last: the detail band colours the last cell, whatever column that is.
const std::vector<Col> kBudgetCols = {
    {"Nr.", 0, 10, true},         {"Cliënt", 12, 50},            {"Opdrachtgever", 64, 42},
    {"Prod.code", 108, 18},       {"Budget [Uren]", 127, 19, true}, {"Inzet [Uren]", 147, 19, true},
    {"Verschil [Uren]", 167, 19, true},
};
}  // namespace

// The share of a weekly budget that falls in the period. With 7 hours a week, a period of March
// and an indication from 23 March to 30 June, the overlap is 23 to 31 March: 9 days, so 9 * 7 / 7
// = 9 hours. The time of day in van and tot plays no part.
double TFWMODeclBudgetRep::Budget(const QDateTime& van, const QDateTime& tot, const QDate& begin, const QDate& end,
                                  double budgetUren) {
    // Calendar days of the period inside the indication, both ends included.
    const QDate a = std::max(van.date(), begin);
    const QDate b = std::min(tot.date(), end);
    // daysTo gives the difference, so one is added to count both end days. If the indication and
    // the period do not meet, b lies before a and the budget is 0 rather than negative.
    return b < a ? 0 : static_cast<double>(a.daysTo(b) + 1) * budgetUren / 7;
}

// The report reads its own query, tied to it here and opened in Build. The detail handler also
// uses van_ and tot_, so Build must have run before the report is generated.
TFWMODeclBudgetRep::TFWMODeclBudgetRep() : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    Report& r = *report_;
    declrep::Layout(r, kBudgetCols, QPageLayout::Portrait);
    r.SetDataSet(q_.get());
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    cells_ = Cells(detail, kBudgetCols, QStringLiteral("QRLine"));
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        const double budget = Budget(van_, tot_, row.Value(QStringLiteral("BeginDate")).toDate(),
                                     row.Value(QStringLiteral("EndDate")).toDate(), row.AsFloat(QStringLiteral("BudgetUren")));
        const double inzet = row.AsFloat(QStringLiteral("Inzet"));
        const double verschil = budget - inzet;
        Fill(cells_, {QString::number(band.Owner().RecordNumber()), row.AsString(QStringLiteral("clName")),
                      row.AsString(QStringLiteral("opdrNaam")), row.AsString(QStringLiteral("ProdCode")),
                      TFCvsComProc::HrsToStr(budget), TFCvsComProc::HrsToStr(inzet), TFCvsComProc::HrsToStr(verschil)});
        // More than a minute over budget shows red.
        cells_.back()->SetFontColor(verschil < -1.0 / 60 ? QColor(Qt::red) : QColor(Qt::black));
    };
    r.BeforePrint = [this](Report&) { q_->First(); };
}

TFWMODeclBudgetRep::~TFWMODeclBudgetRep() = default;

// Keeps the period for the detail handler, which works out the budget per row, and opens the query
// on the same dates. Budget and hours spent thus cover the same days.
bool TFWMODeclBudgetRep::Build(const QDateTime& VanDate, const QDateTime& TotDate) {
    van_ = VanDate;
    tot_ = TotDate;
    // The inner select adds up the hours spent: direct time, plus indirect and travel time where
    // the product declares them. Its greatest and least cut the dates to the overlap of indication
    // and period, just as Budget does, and coalesce turns no registrations into 0. The outer
    // conditions on BeginDate and EndDate keep each indication that touches the period.
    const QString sql =
        QStringLiteral(
            "select ind.Ident, ind.Client_Id, ind.BeginDate, ind.EndDate, ind.BudgetUren, ind.ProdCode, op.Naam as opdrNaam, ") +
        declrep::NameSql(QStringLiteral("cl.AchterNaam"), QStringLiteral("cl.AchterNaamTV"), QStringLiteral("cl.Roepnaam")) +
        QStringLiteral(
            " as clName, (select coalesce(sum(lb.DirecteUren + if(os.IndirecteTijdDecl = 1, lb.IndirecteUren, 0) + "
            "if(os.ReisTijdDeclareren = 1, lb.ReisUren, 0)), 0) from weeklogboek lb where lb.Client_Id = ind.Client_Id and "
            "lb.Product = ind.ZinPGB and lb.Ind_Id = ind.Ident and lb.Datum between greatest(ind.BeginDate, :VanD) and "
            "least(ind.EndDate, :TotD)) as Inzet "
            "from indhistory ind join clienten cl on cl.Ident = ind.Client_Id "
            "left join opdrachtgevers op on op.Ident = ind.Opdr_Id left join ondersteuning os on os.Ident = ind.O_Ident "
            "where ind.Deleted = 0 and ind.Budget = 0 and ind.ZinPGB in (0, 6) and ind.UrenBB = 0 and ind.twStatus <> 8 and "
            "ind.Frequentie <> 6 and ind.Eh in (0, 1, 2, 4) and ind.BeginDate <= :TotD and ind.EndDate >= :VanD") +
        declrep::RegioCondition(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" order by op.Naam, clName");
    // The parameters are bound as dates without a time, matching the whole days in Budget.
    return declrep::OpenSelection(*q_, *report_, sql,
                                  {{QStringLiteral("VanD"), VanDate.date()}, {QStringLiteral("TotD"), TotDate.date()}},
                                  QStringLiteral("WMO/JW declaratie Budget "),
                                  QStringLiteral("Periode van ") + repform::Dmy(VanDate.date()) + QStringLiteral(" t/m ") +
                                      repform::Dmy(TotDate.date()));
}

void TFWMODeclBudgetRep::Print(const QDateTime& VanDate, const QDateTime& TotDate) {
    declrep::Run("TFWMODeclBudgetRep.Print", *report_, [&] { return Build(VanDate, TotDate); });
    // The query is closed after the preview, so no result set stays open as long as the object
    // lives.
    q_->Close();
}

// --- TFWMONotDeclReisTijdRep -----------------------------------------------------------------------

namespace {
// The four text columns must stay in front: the sub-total and total bands take the columns from
// the fifth on, at the same positions, so that their figures stand under the details.
const std::vector<Col> kNotDeclCols = {
    {"Cliënt", 0, 48},           {"Woonplaats", 49, 30},        {"Medewerker", 80, 40},
    {"Opdrachtgever", 121, 38},  {"Reis uren", 160, 16, true},  {"Dir. uren", 177, 16, true},
    {"Indir. uren", 194, 17, true}, {"Tot. uren", 212, 17, true}, {"Niet gedeclareerde uren", 230, 28, true},
    {"Perc.", 259, 14, true},
};

// A total of 0 or less gives a dash and avoids the division. So does a share that would round to
// 0,0. For example, 1 hour out of 4 gives 25,0.
QString Percentage(double niet, double total) {
    if (total <= 0) return QStringLiteral("-");
    const double perc = niet * 100 / total;
    return std::abs(perc) < 0.05 ? QStringLiteral("-") : ui::FormatFloat(QStringLiteral("#,##0.0"), perc);
}
}  // namespace

// The sums climb in three steps: the detail band adds a row to sub_, the band below it adds sub_
// to tot_ at the end of an indication, and the summary prints tot_.
TFWMONotDeclReisTijdRep::TFWMONotDeclReisTijdRep() : report_(std::make_unique<Report>()), q_(std::make_unique<db::Query>()) {
    Report& r = *report_;
    declrep::Layout(r, kNotDeclCols, QPageLayout::Landscape);
    r.SetDataSet(q_.get());
    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand"));
    cells_ = Cells(detail, kNotDeclCols, QStringLiteral("QRLine"));
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        const bool reisDecl = row.AsInteger(QStringLiteral("ReisTijdDeclareren")) != 0;
        const bool indDecl = row.AsInteger(QStringLiteral("IndirecteTijdDecl")) != 0;
        Sums s;
        s.reis = row.AsFloat(QStringLiteral("Reis"));
        s.dir = row.AsFloat(QStringLiteral("Dir"));
        s.indir = row.AsFloat(QStringLiteral("Indir"));
        // A kind of time is not declared when the product's flag for it is off. With 0,5 travel
        // and 1 indirect, and travel alone declarable, this gives 1. Direct time has no flag and
        // does not enter here.
        s.niet = (indDecl ? 0 : s.indir) + (reisDecl ? 0 : s.reis);
        s.wel = s.Total() - s.niet;
        // Puts time that is not declared in brackets, such as (0,50). A dash stays bare, so an
        // empty cell does not turn into a bracketed one.
        auto within = [](bool declared, double v) {
            const QString text = MoneyOrDash(v);
            return declared || text == QStringLiteral("-") ? text : QLatin1Char('(') + text + QLatin1Char(')');
        };
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const int ind = row.AsInteger(QStringLiteral("IndId"));
        // Client and indication are printed on their first row and left blank on the rows below.
        // This leans on the sort order in Build. A new client also counts as a new indication, so
        // the principal's name is repeated then.
        const bool firstOfClient = client != lastClient_;
        const bool firstOfInd = firstOfClient || ind != lastInd_;
        Fill(cells_, {firstOfClient ? row.AsString(QStringLiteral("clName")) : QString(),
                      firstOfClient ? row.AsString(QStringLiteral("Woonplaats")) : QString(),
                      row.AsString(QStringLiteral("longname")),
                      firstOfInd ? row.AsString(QStringLiteral("opdrNaam")) : QString(), within(reisDecl, s.reis),
                      MoneyOrDash(s.dir), within(indDecl, s.indir), MoneyOrDash(s.Total()), OneDecimal(s.niet),
                      Percentage(s.niet, s.Total())});
        // Stored after Fill, because the comparison above needs the values of the previous row.
        lastClient_ = client;
        lastInd_ = ind;
        sub_.Add(s);
    };
    // The indication's sub-total after its last row.
    Band& sub = r.AddChild(detail, 6, QStringLiteral("ChildIndTotal"));
    sub.AddLabel({0, 0.5, 150, 4.5}, QString(), QStringLiteral("QRLIndTotal")).SetFont(declrep::kBold);
    sub.AddHorizontalLine(160, 0.2, 113);
    subCells_ = Cells(sub, std::vector<Col>(kNotDeclCols.begin() + 4, kNotDeclCols.end()), QStringLiteral("QRInd"), declrep::kBold);
    // Comes after every detail row, and prints when the next row is of another indication or there
    // is none. PeekRow is reached just when a next row exists, so the order of the two tests
    // matters.
    sub.BeforePrint = [this](Band& band, bool& print) {
        Report& rep = band.Owner();
        const int ind = rep.CurrentRow().AsInteger(QStringLiteral("IndId"));
        print = !rep.HasNextRow() || rep.PeekRow().AsInteger(QStringLiteral("IndId")) != ind;
        // Within an indication the handler leaves here with sub_ untouched, so it goes on growing
        // with the following rows.
        if (!print) return;
        band.ItemAs<Label>(QStringLiteral("QRLIndTotal"))
            .SetCaption(QStringLiteral("Totaal indicatie (Ind.nr.: %1):").arg(ind));
        Fill(subCells_, {MoneyOrDash(sub_.reis), MoneyOrDash(sub_.dir), MoneyOrDash(sub_.indir), MoneyOrDash(sub_.Total()),
                         OneDecimal(sub_.niet), Percentage(sub_.niet, sub_.Total())});
        // Add to the grand total first, then clear. The clearing has to wait until the cells are
        // filled as well, and without it the next indication would start with these hours.
        tot_.Add(sub_);
        sub_ = Sums();
    };
    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand"));
    summary.AddHorizontalLine(160, 0.5, 113);
    summary.AddLabel({0, 1.5, 100, 5}, QStringLiteral("Totaal:"), QStringLiteral("QRLTotaal")).SetFont(declrep::kBold);
    totCells_ = Cells(summary, std::vector<Col>(kNotDeclCols.begin() + 4, kNotDeclCols.end()), QStringLiteral("QRTot"), declrep::kBold);
    // Moves the totals below the rule and level with the "Totaal:" label, which also sits at 1.5.
    for (Label* l : totCells_) l->SetTop(1.5);
    summary.BeforePrint = [this](Band&, bool&) {
        const double total = tot_.Total();
        // The last indication has been added to tot_ by now, since its sub-total comes before the
        // summary. Zero hours print as figures here and not as a dash; without any hours the
        // percentage is 0.
        Fill(totCells_, {Money(tot_.reis), Money(tot_.dir), Money(tot_.indir), Money(total), OneDecimal(tot_.niet),
                         OneDecimal(total > 0 ? tot_.niet * 100 / total : 0)});
    };
    r.BeforePrint = [this](Report&) {
        q_->First();
        sub_ = tot_ = Sums();
        // -1 stands for no row yet, so the first row prints its client and indication. Leaving the
        // old values would blank them in a second generation that starts with the same client.
        lastClient_ = lastInd_ = -1;
    };
}

TFWMONotDeclReisTijdRep::~TFWMONotDeclReisTijdRep() = default;

bool TFWMONotDeclReisTijdRep::Build(const QDate& DateVan, const QDate& DateTot) {
    // One row per indication and employee. The condition keeps products with at least one kind of
    // time that is not declared. Registrations without a matching indication or product drop out
    // through the inner joins, while one without a known employee or principal stays. Sorting on
    // client and then indication keeps their rows together, which the blank repeats and the
    // sub-totals need.
    const QString sql =
        QStringLiteral("select ind.Ident as IndId, cl.Ident as clIdent, cl.Woonplaats, ") +
        declrep::NameSql(QStringLiteral("cl.AchterNaam"), QStringLiteral("cl.AchterNaamTV"), QStringLiteral("cl.Roepnaam")) +
        QStringLiteral(
            " as clName, lb.Medw_Id as mwIdent, replace(concat_ws(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') as longname, "
            "op.Naam as opdrNaam, os.ReisTijdDeclareren, os.IndirecteTijdDecl, sum(lb.ReisUren) as Reis, "
            "sum(lb.DirecteUren) as Dir, sum(lb.IndirecteUren) as Indir "
            "from clienten cl join weeklogboek lb on lb.Client_Id = cl.Ident "
            "left join medewerkers mw on mw.Ident = lb.Medw_Id join indhistory ind on ind.Ident = lb.Ind_Id "
            "left join opdrachtgevers op on op.Ident = ind.Opdr_Id join ondersteuning os on os.Ident = ind.O_Ident "
            "where lb.Datum between :Van and :Tot and (os.ReisTijdDeclareren = 0 or os.IndirecteTijdDecl = 0)") +
        declrep::RegioCondition(QStringLiteral("cl.Regio_Id")) +
        QStringLiteral(
            " group by ind.Ident, lb.Medw_Id, cl.Ident, cl.Woonplaats, cl.AchterNaam, cl.AchterNaamTV, cl.Roepnaam, "
            "mw.Roepnaam, mw.NaamTV, mw.Naam, op.Naam, os.ReisTijdDeclareren, os.IndirecteTijdDecl "
            "order by cl.AchterNaam, cl.Ident, ind.Ident, mw.Naam, lb.Medw_Id");
    // The dates go into a "between", so registrations on the first and the last day both count.
    return declrep::OpenSelection(*q_, *report_, sql, {{QStringLiteral("Van"), DateVan}, {QStringLiteral("Tot"), DateTot}},
                                  QStringLiteral("WMO-overzicht van niet te declareren Indirecte/reistijd"),
                                  QStringLiteral("Periode: ") + declrep::PeriodText(DateVan, DateTot));
}

void TFWMONotDeclReisTijdRep::Print(const QDate& DateVan, const QDate& DateTot) {
    declrep::Run("TFWMONotDeclReisTijdRep.Print", *report_, [&] { return Build(DateVan, DateTot); });
    // Closes the query once the preview is done; a following Print opens it again through Build.
    q_->Close();
}
