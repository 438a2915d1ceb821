// TFWMOOpdrRep: "Leeftijdsoverzicht per opdrachtgever" and "Ondersteuningsniveau per opdrachtgever".
#include "reports/clients/wmo_opdr_rep.h"

#include "platform/db/query.h"

#include <numeric>

using namespace repform;

namespace {

// Left edges of the six count columns and, set off by a wider gap, the total. Heading,
// organisation lines and summary share them, so they stay aligned. Labels are 22 wide, which
// leaves 3 between the count columns.
const double kOpdrCols[] = {90, 115, 140, 165, 190, 215, 245};

QString Count(int n) { return n == 0 ? QStringLiteral("-") : QString::number(n); }

int Sum(const std::array<int, 6>& a) { return std::accumulate(a.begin(), a.end(), 0); }

// Name, the six counts and their total into the labels prefix0..prefix7.
void FillCounts(report::Band& band, const QString& prefix, const QString& name, const std::array<int, 6>& a, bool dashes) {
    band.ItemAs<report::Label>(prefix + QLatin1Char('0')).SetCaption(name);
    // Label numbers run one ahead of the array: a[0] goes to prefix1 and a[5] to prefix6, because
    // prefix0 holds the name.
    for (int i = 0; i < 6; ++i)
        band.ItemAs<report::Label>(prefix + QString::number(i + 1)).SetCaption(dashes ? Count(a[size_t(i)]) : QString::number(a[size_t(i)]));
    // The total is written as a number even with dashes on, so a line without any counts ends in
    // 0.
    band.ItemAs<report::Label>(prefix + QLatin1Char('7')).SetCaption(QString::number(Sum(a)));
}

// Creates the eight labels that FillCounts later finds by name; the two must keep the same
// numbering, 0 for the name, 1 to 6 for the counts and 7 for the total.
void AddCountLine(report::Band& band, const QString& prefix, double top, bool bold) {
    band.AddLabel({2, top, 86, 5.5}, QString(), prefix + QLatin1Char('0')).SetFont(bold ? kLine.Bold() : kLine);
    for (int i = 0; i < 7; ++i) {
        report::Label& l = band.AddLabel({kOpdrCols[i], top, 22, 5.5}, QString(), prefix + QString::number(i + 1));
        l.SetFont(bold ? kLine.Bold() : kLine);
        l.SetAlignment(Qt::AlignRight);
    }
}

}  // namespace

// Upper bounds are inclusive: 25 gives 1 and 26 gives 2. The result is 0 to 5 for any input, so
// callers may index a six-element array with it unchecked.
int TFWMOOpdrRep::AgeBand(int age) {
    if (age <= 17) return 0;
    if (age <= 25) return 1;
    if (age <= 40) return 2;
    if (age <= 60) return 3;
    if (age <= 75) return 4;
    return 5;
}

// Detail rows only count, the child band prints an organisation's line at its last row, and the
// summary prints the grand totals. Both report types share these bands, and the handlers choose by
// RepType at print time.
TFWMOOpdrRep::TFWMOOpdrRep() : TFRepForm("TFWMOOpdrRep", QPageLayout::Portrait) {
    std::vector<Column> head{{QStringLiteral("Opdrachtgever"), QStringLiteral("QRHOpdr"), 2, 86}};
    // The headings start empty because their texts depend on the report type; Prepare fills them
    // through the names HQRH1 to HQRH7.
    for (int i = 0; i < 7; ++i) head.push_back({QString(), QStringLiteral("QRH%1").arg(i + 1), kOpdrCols[i], 22, true});
    AddPageHeader(head, true);
    report::Report& r = QuickRep1();
    // Every row is counted; a line prints when its organisation ends.
    report::Band& detail = r.AddBand(report::BandType::Detail, 0.1, QStringLiteral("QRBand2"));
    detail.BeforePrint = [this](report::Band&, bool& print) {
        print = false;
        const report::RowRef row = QuickRep1().CurrentRow();
        if (RepType == 0) {
            const size_t b = size_t(AgeBand(row.AsInteger(QStringLiteral("leeftijd"))));
            // LT is cleared after each organisation's line, while LTTot runs on to the summary.
            ++LT[b];
            ++LTTot[b];
        } else {
            const int level = row.AsInteger(QStringLiteral("Niveau"));
            // A level outside 0 to 5 has no column and would index past the arrays, so the row is
            // left out of the line and the grand total alike. A missing support row comes from the
            // query as level 0 and does count.
            if (level < 0 || level > 5) return;
            const bool adult = row.AsInteger(QStringLiteral("Volwassen")) == 1;
            // The conditional yields a reference to the chosen array, so the increment lands in
            // the member itself and not in a copy.
            ++(adult ? V : J)[size_t(level)];
            ++(adult ? VTot : JTot)[size_t(level)];
        }
    };
    report::Band& line = r.AddChild(detail, 12, QStringLiteral("ChildBand1"));
    AddCountLine(line, QStringLiteral("QRA"), 0.5, false);
    AddCountLine(line, QStringLiteral("QRB"), 6, false);
    line.BeforePrint = [this](report::Band& band, bool& print) {
        report::Report& rep = QuickRep1();
        const report::RowRef next = rep.PeekRow(1);
        const int op = rep.CurrentRow().AsInteger(QStringLiteral("opIdent"));
        // Looks one row ahead: for organisations 4, 4, 9 the line prints at the second and third
        // row. This needs the query's order by opIdent. Indications without an organisation share
        // opIdent 0 and form one group.
        print = !next.Valid() || next.AsInteger(QStringLiteral("opIdent")) != op;
        // Leaving here keeps the counts, so the organisation's next row adds to them.
        if (!print) return;
        OpId = next.Valid() ? next.AsInteger(QStringLiteral("opIdent")) : op;
        const QString name = rep.CurrentRow().AsString(QStringLiteral("OpNaam"));
        // The age report uses one line per organisation, the level report two, for youth and
        // adults.
        band.SetHeight(RepType == 0 ? 6 : 12);
        if (RepType == 0) {
            FillCounts(band, QStringLiteral("QRA"), name, LT, true);
            // Blanks the second line, which would otherwise keep texts from a levels run on the
            // same form.
            for (int i = 0; i < 8; ++i) band.ItemAs<report::Label>(QStringLiteral("QRB%1").arg(i)).SetCaption(QString());
        } else {
            FillCounts(band, QStringLiteral("QRA"), name + QStringLiteral(" Jeugd"), J, true);
            FillCounts(band, QStringLiteral("QRB"), name + QStringLiteral(" Volwassen"), V, true);
        }
        // Cleared only once the line has been filled; the grand totals are left alone.
        LT.fill(0);
        J.fill(0);
        V.fill(0);
    };
    report::Band& summary = r.AddBand(report::BandType::Summary, 13, QStringLiteral("QRBand3"));
    // The rule runs from the first count column to the right edge of the total: 245 + 22 - 90 =
    // 177 long.
    summary.AddHorizontalLine(kOpdrCols[0], 0.5, kOpdrCols[6] + 22 - kOpdrCols[0]);
    AddCountLine(summary, QStringLiteral("QRT"), 1.5, true);
    AddCountLine(summary, QStringLiteral("QRU"), 7, true);
    summary.BeforePrint = [this](report::Band& band, bool&) {
        if (RepType == 0) {
            // Without dashes, so an empty column shows 0 in the grand totals.
            FillCounts(band, QStringLiteral("QRT"), QStringLiteral("Totaal:"), LTTot, false);
            for (int i = 0; i < 8; ++i) band.ItemAs<report::Label>(QStringLiteral("QRU%1").arg(i)).SetCaption(QString());
        } else {
            FillCounts(band, QStringLiteral("QRT"), QStringLiteral("Totaal jeugd:"), JTot, false);
            FillCounts(band, QStringLiteral("QRU"), QStringLiteral("Totaal volwassen:"), VTot, false);
        }
    };
    AddFooter();
}

// Clears the organisation counts and the grand totals together, since one form can print more than
// once.
void TFWMOOpdrRep::ResetTotals() {
    for (auto* a : {&LT, &LTTot, &J, &JTot, &V, &VTot}) a->fill(0);
    OpId = 0;
}

// Sets the fields, texts and query for either report type. RepType must be set before the bands
// print, because their handlers choose the counters and the query columns by it.
TFRepForm::Outcome TFWMOOpdrRep::Prepare(int filter, const QDate& van, const QDate& tot, int repType) {
    clFilter = filter;
    Product = 0;
    VanDate = van;
    TotDate = tot;
    RepType = repType;
    // The filter of each service on the indication's own service row.
    QString f0, f6;
    // The title suffix is taken from this first call; the second call is needed only for its
    // condition on z6.
    const QString suffix = ClientFilter(0, clFilter, f0, QStringLiteral("z0"));
    ClientFilter(6, clFilter, f6, QStringLiteral("z6"));
    // Each indication is tested against its own service row. An indication of service 6 has no z0
    // row, as that join requires ZinPGB=0, so one shared condition could not serve both.
    FilterStr = QStringLiteral(" and ((tr.ZinPGB=0") + f0 + QStringLiteral(") or (tr.ZinPGB=6") + f6 + QStringLiteral("))");
    SetTitle((RepType == 0 ? QStringLiteral("Leeftijdsoverzicht per opdrachtgever") : QStringLiteral("Ondersteuningsniveau per opdrachtgever")) +
             suffix);
    SetPeriod(QStringLiteral("Periode van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    report::Report& r = QuickRep1();
    // The order must follow AgeBand and the Niveau values: band 0 is the first age text, level 0
    // is "1a" and level 5 is "2c".
    static const char* const ages[] = {"jonger-17", "18-25", "26-40", "41-60", "61-75", "76-ouder"};
    static const char* const levels[] = {"1a", "1b", "1c", "2a", "2b", "2c"};
    for (int i = 0; i < 6; ++i)
        r.ItemAs<report::Label>(QStringLiteral("HQRH%1").arg(i + 1)).SetCaption(QLatin1String(RepType == 0 ? ages[i] : levels[i]));
    r.ItemAs<report::Label>(QStringLiteral("HQRH7")).SetCaption(QStringLiteral("Totaal"));
    SetFooterAndRegion();
    // An indication belongs to the period when the two overlap: one from 15 December to 3 January
    // counts for January. Age is in completed years on TotDate. The filters apply before rn is
    // numbered, so rn 1 is the latest indication among those that pass them.
    const QString rows =
        QStringLiteral("select tr.Ident, tr.ProdCode, tr.Opdr_Id, coalesce(os.Niveau, 0) Niveau, tr.Volwassen, cl.AchterNaam, cl.GebDatum,"
                       " op.Naam OpNaam, coalesce(op.Ident, 0) opIdent, timestampdiff(year, cl.GebDatum, :TotDate) leeftijd, ") +
        ClientNameSql() +
        QStringLiteral(" clName, cl.Ident clIdent, row_number() over (partition by tr.Client_Id order by tr.BeginDate desc, tr.EndDate desc,"
                       " tr.Ident desc) rn from indhistory tr left join clienten cl on cl.Ident=tr.Client_Id"
                       " left join opdrachtgevers op on op.Ident=tr.Opdr_Id left join ondersteuning os on os.Ident=tr.O_Ident"
                       " left join zin z0 on z0.Client_Id=tr.Client_Id and tr.ZinPGB=0 left join omd z6 on z6.Client_Id=tr.Client_Id and tr.ZinPGB=6"
                       " where tr.Deleted=0 and tr.ZinPGB in (0, 6) and tr.BeginDate<=:TotDate and tr.EndDate>=:VanDate") +
        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr;
    // Ages: each client once, under its latest indication; levels: every indication.
    const QString sql = RepType == 0
                            ? QStringLiteral("select * from (") + rows + QStringLiteral(") t where rn=1 order by OpNaam, opIdent, leeftijd, clName, clIdent")
                            : QStringLiteral("select * from (") + rows + QStringLiteral(") t order by OpNaam, opIdent, Niveau, clName, Ident");
    // The result is not tested, so Prepare returns Show whatever OpenReport reports.
    OpenReport(sql, {{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}});
    return Outcome::Show;
}

// Type 0 takes one indication per client, so a client adds one to the totals.
void TFWMOOpdrRep::PrintLeeftijd(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot, 0); });
}

// Type 1 counts indications, so a client with two in the period adds two to the totals.
void TFWMOOpdrRep::PrintOndersteuning(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot, 1); });
}
