// TFTrajectOmzetRep: "Trajecten omzet" of a service.
#include "reports/employees/traject_omzet_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"

#include <stdexcept>

using namespace repform;

namespace {

// Lists the invoices of one service over a period, grouped by trajectory kind, by joining two
// reads in memory: the report query gives one row per invoice, and a second query fills Bedrag
// with the amounts by invoice id. The constructor lays out the bands and hangs callbacks on them;
// Prepare sets the parameters, loads the amounts and then opens the query that the callbacks walk
// through. Those callbacks share Traject, SubBedrag and TotBedrag: the heading notes the kind,
// each line adds to the subtotal, and the subtotal band carries it into the grand total. This
// holds only while the rows come sorted by kind.
const QColor kOmzetShade(228, 241, 252);

// SQL elt counts from 1 while the stored codes start at 0, hence the +1: code 1 with the texts PGB
// and Onderaanneming becomes elt(2, ...) and gives Onderaanneming. A code beyond the list gives
// NULL, which BuildQuery turns into an empty text. The texts are quoted without escaping, so they
// must hold no apostrophe.
QString OmzetElt(const QString& column, const QStringList& texts) {
    QStringList quoted;
    for (const QString& t : texts) quoted << QLatin1Char('\'') + t + QLatin1Char('\'');
    return QStringLiteral("elt(") + column + QStringLiteral("+1, ") + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The position in the list is the stored code, 0 for the first text, so a new kind goes at the
// end; inserting one halfway would rename the kinds after it.
const QStringList kOmzetUwvKinds{QStringLiteral("Naar Werk"), QStringLiteral("WerkFit maken"), QStringLiteral("Participatie"),
                            QStringLiteral("Deelname"), QStringLiteral("Assessment"), QStringLiteral("Scholing"),
                            QStringLiteral("Werkbehoud")};
const QStringList kOmzetUwvJobKinds{QStringLiteral("Plaatsing"), QStringLiteral("Contract")};

// The trajectory of each invoice of the service, one row per invoice: the first trajectory
// that carries its number.
QString OmzetTrajectOfInvoice(int product) {
    // Product 1 has the trajectory on the invoice itself. The other services are matched on
    // invoice number, so an empty number is left out, or it would pair with every trajectory whose
    // number is still empty; min with group by keeps one row per invoice.
    switch (product) {
    case 1:
        return QStringLiteral("select f.Ident Fact_Id, f.Traject_Id Tr_Id from factuur f where f.Product=1");
    case 7:
        return QStringLiteral("select f.Ident Fact_Id, min(fp.Traject_Id) Tr_Id from factuur f"
                              " join alg_factplan fp on fp.FactNum=f.FactNum where f.Product=7 and f.FactNum<>'' group by f.Ident");
    case 3:
        return QStringLiteral("select f.Ident Fact_Id, min(t.Ident) Tr_Id from factuur f join uwvtraject t"
                              " on f.FactNum in (t.StartFactNr, t.BonusFactNr, t.EindFactNr, t.BijstelFactNr)"
                              " where f.Product=3 and f.FactNum<>'' group by f.Ident");
    case 5:
        return QStringLiteral("select f.Ident Fact_Id, min(t.Ident) Tr_Id from factuur f join uwvjobtraject t"
                              " on f.FactNum in (t.Factuur1Nr, t.Factuur2Nr, t.Factuur3Nr)"
                              " where f.Product=5 and f.FactNum<>'' group by f.Ident");
    default: return {};
    }
}

}  // namespace

TFTrajectOmzetRep::TFTrajectOmzetRep() : TFRepForm("TFTrajectOmzetRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    const std::vector<Column> cols{{QStringLiteral("Client"), QStringLiteral("LclName"), 2, 62},
                                   {QStringLiteral("Datum"), QStringLiteral("LFactDate"), 66, 22},
                                   {QStringLiteral("Factuurnr."), QStringLiteral("LFactNum"), 90, 26},
                                   {QStringLiteral("Factuurtype"), QStringLiteral("LFactType"), 118, 38},
                                   {QStringLiteral("Bedrag (excl)"), QStringLiteral("LBedrag"), 158, 30, true}};
    AddPageHeader(cols, true, QStringLiteral("Periode:"));
    report::Report& r = QuickRep1();
    report::Band& heading = r.AddBand(report::BandType::Detail, 6.5, QStringLiteral("BandDetail"));
    heading.SetColor(kOmzetShade);
    heading.AddLabel({2, 0.5, 180, 5.5}, QString(), QStringLiteral("LTraject")).SetFont(kCaption);
    // Prints the heading only where the kind changes: for rows of kind 0, 0, 2 it appears above
    // the first and the third. Traject remembers the last kind headed.
    heading.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int kind = row.AsInteger(QStringLiteral("Traject"));
        print = kind != Traject;
        if (!print) return;
        Traject = kind;
        band.ItemAs<report::Label>(QStringLiteral("LTraject")).SetCaption(QStringLiteral("Traject: ") + row.AsString(QStringLiteral("strTraject")));
    };
    report::Band& line = r.AddChild(heading, 5.5, QStringLiteral("ChildBand1"));
    AddColumnLabels(line, cols);
    // The column list is captured by value, because the constructor's local is gone by the time
    // the band prints. This band has to run before ChildBand2 on the same row, as that one reads
    // the subtotal raised here.
    line.BeforePrint = [this, cols](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const db::Currency amount = Bedrag.value(row.AsInteger(QStringLiteral("factIdent")));
        SubBedrag += amount;
        Fill(band, cols,
             {row.AsString(QStringLiteral("clName")), Dmy(row.Value(QStringLiteral("FactDate")).toDate()),
              row.AsString(QStringLiteral("FactNum")), FactType(row), amount.FormatDutch(2)});
    };
    report::Band& sub = r.AddChild(heading, 6, QStringLiteral("ChildBand2"));
    sub.SetColor(kOmzetShade);
    sub.AddLabel({66, 0.5, 90, 5.5}, QString(), QStringLiteral("LSubTotaal")).SetFont(kCaption);
    // Left 158 and width 30 repeat those of the amount column, so the totals stand right under the
    // amounts; change them together.
    sub.AddLabel({158, 0.5, 30, 5.5}, QString(), QStringLiteral("LSubTotBedrag")).SetFont(kCaption);
    sub.ItemAs<report::Label>(QStringLiteral("LSubTotBedrag")).SetAlignment(Qt::AlignRight);
    sub.BeforePrint = [this](report::Band& band, bool& print) {
        report::Report& rep = QuickRep1();
        const report::RowRef next = rep.PeekRow(1);
        // A group closes when the next row has another kind or there is no next row; validity is
        // tested first so that no field is read past the end.
        print = !next.Valid() || next.AsInteger(QStringLiteral("Traject")) != rep.CurrentRow().AsInteger(QStringLiteral("Traject"));
        if (!print) return;
        band.ItemAs<report::Label>(QStringLiteral("LSubTotaal"))
            .SetCaption(QStringLiteral("Totaal ") + rep.CurrentRow().AsString(QStringLiteral("strTraject")) + QLatin1Char(':'));
        band.ItemAs<report::Label>(QStringLiteral("LSubTotBedrag")).SetCaption(SubBedrag.FormatDutch(2));
        // The subtotal moves into the grand total before it is cleared. Lines of 100 and 50 in one
        // kind and 30 in the next give subtotals 150 and 30 and a total of 180; the last row
        // always closes its group, so nothing is left out of the summary.
        TotBedrag += SubBedrag;
        SubBedrag = {};
    };
    report::Band& summary = r.AddBand(report::BandType::Summary, 7, QStringLiteral("QRBand2"));
    summary.SetColor(report::HeaderShade());
    summary.AddLabel({118, 1, 38, 5.5}, QStringLiteral("Totaal:"), QStringLiteral("LTotaal")).SetFont(kCaption);
    report::Label& tot = summary.AddLabel({158, 1, 30, 5.5}, QString(), QStringLiteral("LTotBedrag"));
    tot.SetFont(kCaption);
    tot.SetAlignment(Qt::AlignRight);
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("LTotBedrag")).SetCaption(TotBedrag.FormatDutch(2));
    };
    AddFooter();
}

void TFTrajectOmzetRep::ResetTotals() {
    // -1 means no heading yet. Starting at 0 would suppress the heading of a first group with code
    // 0.
    Traject = -1;
    SubBedrag = {};
    TotBedrag = {};
}

// Compares the invoice number with the number columns of the trajectory row. Each match overwrites
// the one before, so the last wins if a number occurs in two columns; an empty number matches
// none.
QString TFTrajectOmzetRep::FactType(const report::RowRef& row) const {
    QString type = QStringLiteral("---");
    const QString nr = row.AsString(QStringLiteral("FactNum"));
    auto match = [&](const char* column, const char* text) {
        if (!nr.isEmpty() && row.AsString(QLatin1String(column)) == nr) type = QLatin1String(text);
    };
    // The columns read here are in the query only for products 3 and 5, through the extra part in
    // BuildQuery; the other services keep "---".
    if (Product == 3) {
        match("StartFactNr", "Startfactuur");
        match("BonusFactNr", "Bonusfactuur");
        match("EindFactNr", "Eindfactuur");
        match("BijstelFactNr", "Bijstellingfactuur");
    } else if (Product == 5) {
        match("Factuur1Nr", "1st periodefactuur");
        match("Factuur2Nr", "Eindfactuur");
        match("Factuur3Nr", "Strippenkaartfactuur");
    }
    return type;
}

QString TFTrajectOmzetRep::BuildQuery(int product, const QString& filter) {
    const QString of = OmzetTrajectOfInvoice(product);
    if (of.isEmpty()) return {};
    QString kind, text, extra, table, join, service;
    switch (product) {
    case 1:
        kind = QStringLiteral("tr.ContractType");
        text = OmzetElt(kind, {QStringLiteral("PGB"), QStringLiteral("Onderaanneming")});
        table = QStringLiteral("indhistory");
        service = QStringLiteral("pgb");
        break;
    case 7:
        kind = QStringLiteral("tr.Soort_Id");
        text = QStringLiteral("sr.Oms");
        table = QStringLiteral("algtraject");
        // A left join, so an invoice whose trajectory has no known kind row still appears, with an
        // empty kind text.
        join = QStringLiteral(" left join alg_soort sr on sr.Ident=tr.Soort_Id");
        service = QStringLiteral("alg");
        break;
    case 3:
        kind = QStringLiteral("tr.Traject");
        text = OmzetElt(kind, kOmzetUwvKinds);
        extra = QStringLiteral(", tr.StartFactNr, tr.BonusFactNr, tr.EindFactNr, tr.BijstelFactNr");
        table = QStringLiteral("uwvtraject");
        service = QStringLiteral("uwv");
        break;
    // Only product 5 gets here; unknown numbers have already returned with an empty query.
    default:
        kind = QStringLiteral("tr.Traject");
        text = OmzetElt(kind, kOmzetUwvJobKinds);
        extra = QStringLiteral(", tr.Factuur1Nr, tr.Factuur2Nr, tr.Factuur3Nr");
        table = QStringLiteral("uwvjobtraject");
        service = QStringLiteral("uwvjob");
        break;
    }
    // The joins to trajectory and client are inner ones: an invoice that no trajectory carries
    // gets no row, and so counts in no total either.
    QString s = QStringLiteral("select fact.Ident factIdent, fact.FactNum, fact.FactDate, ") + kind + QStringLiteral(" Traject, IfNull(") +
                text + QStringLiteral(", '') strTraject") + extra + QStringLiteral(", cl.Ident clIdent, ") + ClientNameSql() +
                QStringLiteral(" clName from factuur fact join (") + of +
                QStringLiteral(") ti on ti.Fact_Id=fact.Ident join ") + table + QStringLiteral(" tr on tr.Ident=ti.Tr_Id") + join +
                QStringLiteral(" join clienten cl on cl.Ident=tr.Client_Id where fact.Product=") + QString::number(product) +
                RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" and fact.FactDate>=:Van and fact.FactDate<=:Tot");
    // The service row is asked for the client filter only: a second row never doubles an invoice.
    if (!filter.isEmpty())
        s += QStringLiteral(" and exists (select 1 from ") + service + QStringLiteral(" zp where zp.Client_Id=cl.Ident") + filter +
             QLatin1Char(')');
    // The kind must stay the first sort key, since heading and subtotal compare neighbouring rows
    // only. The invoice id last fixes the order of invoices with the same name and date.
    return s + QStringLiteral(" order by Traject, cl.AchterNaam, fact.FactDate, fact.Ident");
}

// Uses the Product and dates already stored by Prepare. The client and region filters are not
// applied, so Bedrag may hold invoices the report does not show; they do no harm, because totals
// are added up from printed lines.
void TFTrajectOmzetRep::ReadAmounts() {
    Bedrag.clear();
    db::Query q(&FData->DBConnection);
    // A failed query shows as a raised fail count, hence the comparison before and after. Without
    // the exception, the invoices would print with amounts of zero.
    const int before = FData->FailCount();
    FData->SetSQL(q,
                  QStringLiteral("select rg.Fact_Id, rg.Aantal, rg.Prijs from factreg rg join factuur fact on fact.Ident=rg.Fact_Id"
                                 " where fact.Product=:P and fact.FactDate>=:Van and fact.FactDate<=:Tot"),
                  {{QStringLiteral("P"), Product}, {QStringLiteral("Van"), VanDate}, {QStringLiteral("Tot"), TotDate}});
    if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("the invoice lines could not be read");
    for (q.First(); !q.Eof(); q.Next())
        Bedrag[q.FieldByName("Fact_Id").AsInteger()] +=
            TFEditFactuur::LineAmount(TFEditFactuur::Amount(q.FieldByName("Aantal")), TFEditFactuur::Amount(q.FieldByName("Prijs")));
}

TFRepForm::Outcome TFTrajectOmzetRep::Prepare(int filter, int product, const QDate& van, const QDate& tot) {
    // The members are set first, because ReadAmounts and FactType read them rather than the
    // arguments.
    clFilter = filter;
    Product = product;
    VanDate = van;
    TotDate = tot;
    QString title;
    switch (product) {
    case 1: title = QStringLiteral("Zorgcontract omzet"); break;
    case 7: title = QStringLiteral("Traject omzet"); break;
    case 3: title = QStringLiteral("UWV omzet"); break;
    case 5: title = QStringLiteral("UWVJob omzet"); break;
    default: return Outcome::Nothing;
    }
    // The filter's bare region and team columns against the client and its service row: the
    // invoice has a Regio_Id of its own.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    SetTitle(title + suffix);
    SetPeriod(QStringLiteral("van  ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Loaded before the report opens, so the amounts are there when the line band looks them up.
    ReadAmounts();
    if (!OpenReport(BuildQuery(Product, FilterStr), {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}})) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    return Outcome::Show;
}

QString TFTrajectOmzetRep::NoRows() { return QStringLiteral("Er zijn geen facturen in deze periode."); }

void TFTrajectOmzetRep::Run(int filter, int product, const QDate& van, const QDate& tot) {
    // The lambda holds the arguments by reference, so it is valid only while this call runs.
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}

// The service numbers in these four calls must agree with the switches in Prepare, BuildQuery and
// OmzetTrajectOfInvoice and with the tests in FactType; a new service needs a branch in each of
// the switches.
void TFTrajectOmzetRep::PrintCon(int f, const QDate& van, const QDate& tot) { Run(f, 1, van, tot); }
void TFTrajectOmzetRep::PrintAlg(int f, const QDate& van, const QDate& tot) { Run(f, 7, van, tot); }
void TFTrajectOmzetRep::PrintUWV(int f, const QDate& van, const QDate& tot) { Run(f, 3, van, tot); }
void TFTrajectOmzetRep::PrintUWVJob(int f, const QDate& van, const QDate& tot) { Run(f, 5, van, tot); }
