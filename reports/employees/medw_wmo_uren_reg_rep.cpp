// TFMedwWMOUrenRegRep: the WMO/youth-care registrations of one or all employees.
#include "reports/employees/medw_wmo_uren_reg_rep.h"

#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// Lists logbook registrations with their direct, indirect and travel minutes and closes each
// employee with totals and shares. Prepare sets the mode, the title and the list of periods and
// opens the first period's query. The handlers of the heading, line and totals bands then see each
// row in turn and share the Sub and Tot sums, the current employee and a look at the next row. For
// weekly copies the composite calls OpenPeriod before a part, which runs the query anew for that
// week. The grouping relies on the query sorting rows of one employee, product code and client
// next to each other.
QString WmoUrenRegHm(qint64 minutes) { return TFCvsComProc::HrsToStr(double(minutes) / 60.0); }
QString WmoUrenRegHmOrDash(qint64 minutes) { return minutes == 0 ? QStringLiteral("-") : WmoUrenRegHm(minutes); }
QString WmoUrenRegDec(qint64 minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), double(minutes) / 60.0); }
// Zero minutes stay black, so a dash is not red. A registration without an indication has a null
// flag, toInt() makes that 0, and its minutes print red.
QColor WmoUrenRegColor(qint64 minutes, const QVariant& declared) {
    return minutes != 0 && declared.toInt() == 0 ? QColor(Qt::red) : QColor(Qt::black);
}

}  // namespace

// copies_ gets a function rather than a number, because weeks_ is filled by Prepare, after
// construction.
TFMedwWMOUrenRegRep::TFMedwWMOUrenRegRep()
    : TFRepForm("TFMedwWMOUrenRegRep", QPageLayout::Portrait), copies_(QuickRep1(), EmployeeReportExports(), [this] { return int(weeks_.size()); }) {
    QuickRep1().SetExportFormats(EmployeeReportExports());
    report::Report& r = QuickRep1();
    // The order matters: the totals band takes positions 3 to 6 of this list for its own labels.
    cols_ = {{QStringLiteral("Cliënt"), QStringLiteral("clName"), 2, 52},
             {QStringLiteral("Woonplaats"), QStringLiteral("LWoonplaats"), 55, 30},
             {QStringLiteral("Product"), QStringLiteral("LProdCode"), 86, 17},
             {QStringLiteral("directe"), QStringLiteral("LDirTijd"), 104, 16, true},
             {QStringLiteral("Indirecte"), QStringLiteral("LInDirTijd"), 121, 17, true},
             {QStringLiteral("Reis"), QStringLiteral("LReisTijd"), 139, 15, true},
             {QStringLiteral("Totale"), QStringLiteral("LTotTijd"), 155, 16, true},
             {QStringLiteral("Totale"), QStringLiteral("LTotDecTijd"), 172, 16, true}};
    report::Band& header = AddPageHeader(cols_, true);
    AddCaptionLine(header, cols_,
                   {QString(), QString(), QStringLiteral("code"), QStringLiteral("tijd"), QStringLiteral("tijd"), QStringLiteral("tijd"),
                    QStringLiteral("tijd"), QStringLiteral("dec.")});

    // The detail band is the employee header; it prints only over all employees.
    report::Band& emp = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBandMw"));
    emp.AddLabel({2, 1, 180, 5.5}, QString(), QStringLiteral("LTeamMw")).SetFont(kCaption);
    emp.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int medw = row.AsInteger(QStringLiteral("mwIdent"));
        // The heading goes with the first row of an employee. CurrentMwId is kept up to date in
        // the other modes too, where print stays false because All is false.
        print = false;
        if (medw == CurrentMwId) return;
        CurrentMwId = medw;
        print = All;
        band.ItemAs<report::Label>(QStringLiteral("LTeamMw"))
            .SetCaption(row.AsString(QStringLiteral("Team")) + QStringLiteral(" / ") + row.AsString(QStringLiteral("longname")));
    };

    report::Band& line = r.AddChild(emp, 5.5, QStringLiteral("ChildBandClient"));
    AddColumnLabels(line, cols_, 4.9);
    line.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const qint64 dir = row.Value(QStringLiteral("MinDir")).toLongLong();
        const qint64 indir = row.Value(QStringLiteral("MinIndir")).toLongLong();
        const qint64 reis = row.Value(QStringLiteral("MinReis")).toLongLong();
        // Summed before the test below, so a row that prints nothing still counts. The Sub sums
        // run until the line ends, the Tot sums until the employee ends.
        SubDir += dir;
        SubIndir += indir;
        SubReis += reis;
        TotDir += dir;
        TotIndir += indir;
        TotReis += reis;
        const report::RowRef next = QuickRep1().PeekRow(1);
        // Rows of 30 and 45 direct minutes for one client and product code: the first is held
        // back, the second prints 75 minutes, or 1.25 in decimals. On the last row next is not
        // valid, and the line prints.
        if (next.Valid() && next.AsInteger(QStringLiteral("mwIdent")) == row.AsInteger(QStringLiteral("mwIdent")) &&
            next.AsInteger(QStringLiteral("clIdent")) == row.AsInteger(QStringLiteral("clIdent")) &&
            next.AsString(QStringLiteral("ProdCode")) == row.AsString(QStringLiteral("ProdCode"))) {
            print = false;
            return;
        }
        const qint64 sum = SubDir + SubIndir + SubReis;
        Fill(band, cols_,
             {row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("Woonplaats")),
              row.AsInteger(QStringLiteral("IndIdent")) > 0 ? row.AsString(QStringLiteral("ProdCode")) : QStringLiteral("-"),
              WmoUrenRegHmOrDash(SubDir), WmoUrenRegHmOrDash(SubIndir), WmoUrenRegHmOrDash(SubReis), WmoUrenRegHm(sum), WmoUrenRegDec(sum)});
        band.ItemAs<report::Label>(QStringLiteral("LInDirTijd")).SetFontColor(WmoUrenRegColor(SubIndir, row.Value(QStringLiteral("InDirectetijdDecl"))));
        band.ItemAs<report::Label>(QStringLiteral("LReisTijd")).SetFontColor(WmoUrenRegColor(SubReis, row.Value(QStringLiteral("ReistijdDeclareren"))));
        // Reached only when a line has printed; the early return above has to keep the sums for
        // the next row.
        SubDir = SubIndir = SubReis = 0;
    };

    report::Band& totals = r.AddChild(line, 18, QStringLiteral("ChildBandTotaal"));
    totals.AddHorizontalLine(104, 0.3, 84);
    const char* const captions[3] = {"Totaal uren: ", "Totaal uren (decimalen): ", "Percentage: "};
    const char* const names[3][4] = {{"LTotDir", "LTotIndir", "LTotReis", "LTot"},
                                     {"LTotDirDec", "LtotIndirDec", "LTotReisDec", "LTotDec"},
                                     {"LDirPerc", "LInDirPerc", "LReisPerc", "LTotPerc"}};
    for (int i = 0; i < 3; ++i) {
        const double top = 1 + 5.5 * i;
        totals.AddLabel({55, top, 48, 5}, QString::fromLatin1(captions[i]), QStringLiteral("LTotCaption%1").arg(i)).SetFont(kLine.Bold());
        for (int k = 0; k < 4; ++k) {
            // Direct, indirect and travel time stand under columns 3 to 5, their sum under column
            // 6; LTotDec2 repeats the sum in decimals under the last column.
            const Column& c = cols_[size_t(k == 3 ? 6 : 3 + k)];
            report::Label& l = totals.AddLabel({c.left, top, c.width, 5}, QString(), QString::fromLatin1(names[i][k]));
            l.SetFont(kLine.Bold());
            l.SetAlignment(Qt::AlignRight);
        }
    }
    report::Label& dec2 = totals.AddLabel({172, 1, 16, 5}, QString(), QStringLiteral("LTotDec2"));
    dec2.SetFont(kLine.Bold());
    dec2.SetAlignment(Qt::AlignRight);
    totals.BeforePrint = [this, names](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const report::RowRef next = QuickRep1().PeekRow(1);
        // This band is a child of the line band and relies on that handler having run first: at
        // the employee's last row the Tot sums then already contain that row.
        if (next.Valid() && next.AsInteger(QStringLiteral("mwIdent")) == row.AsInteger(QStringLiteral("mwIdent"))) {
            print = false;
            return;
        }
        // 60, 30 and 30 minutes give a sum of 120 and shares of 50, 25 and 25 %. Each share is
        // rounded by itself, so three equal parts show 33 % each, which does not add up to 100.
        const qint64 v[4] = {TotDir, TotIndir, TotReis, TotDir + TotIndir + TotReis};
        for (int k = 0; k < 4; ++k) {
            band.ItemAs<report::Label>(QString::fromLatin1(names[0][k])).SetCaption(WmoUrenRegHm(v[k]));
            band.ItemAs<report::Label>(QString::fromLatin1(names[1][k])).SetCaption(WmoUrenRegDec(v[k]));
            band.ItemAs<report::Label>(QString::fromLatin1(names[2][k])).SetCaption(Percent(v[k], v[3]));
        }
        band.ItemAs<report::Label>(QStringLiteral("LTotDec2")).SetCaption(WmoUrenRegDec(v[3]));
        TotDir = TotIndir = TotReis = 0;
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 8, QStringLiteral("QRBandSummary"));
    summary.AddLabel({2, 2, 180, 5}, QStringLiteral("Opmerking: Tijden in rood zijn niet te declareren."), QStringLiteral("LOpmerking")).SetFont(kSmall);
    AddFooter();

    // A part is an index in weeks_. Its query has to be open before the part prints, as the bands
    // read the current query.
    copies_.Composite().BeforePart = [this](report::CompositeReport&, int part) {
        if (part >= 0 && size_t(part) < weeks_.size()) OpenPeriod(weeks_[size_t(part)]);
    };
}

TFMedwWMOUrenRegRep::~TFMedwWMOUrenRegRep() = default;

report::Document& TFMedwWMOUrenRegRep::Document() { return copies_.Document(PerWeek); }

// The test for 0 keeps an employee with only zero times from a division by zero; 30 of 120 gives
// 25 %.
QString TFMedwWMOUrenRegRep::Percent(qint64 part, qint64 whole) {
    if (whole == 0) return QStringLiteral("---");
    return ui::FormatFloat(QStringLiteral("#,##0"), double(part) * 100.0 / double(whole)) + QStringLiteral(" %");
}

void TFMedwWMOUrenRegRep::OpenPeriod(const weekwalk::Week& period) {
    VanDate = period.van;
    TotDate = period.tot;
    SetPeriod(PerWeek ? weekwalk::WeekCaption(period) : QStringLiteral("Van ") + Dmy(VanDate) + QStringLiteral(" t/m ") + Dmy(TotDate));
    // Over all employees those of a team in the user's regions; else the one employee.
    const QString who = All ? RegioClause(QStringLiteral("tm.Regio_Id")) : QStringLiteral(" and lb.Medw_Id=:MwId");
    // Minutes are rounded per registration so that the sums stay whole: 0.33 hours is 19.8
    // minutes, read as 20, and three of them add up to 60, not 59. The left joins keep a
    // registration that has no indication: IndIdent becomes 0 and the line shows a dash for its
    // product code.
    const QString sql =
        QStringLiteral("select coalesce(tm.Naam, '') Team, ") + EmployeeNameSql(QStringLiteral("mw.")) +
        QStringLiteral(" longname, lb.Medw_Id mwIdent, lb.Client_Id clIdent, coalesce(cl.Woonplaats, '') Woonplaats, coalesce(ind.Ident, 0) IndIdent,"
                       " lb.Datum, coalesce(ind.ProdCode, '') ProdCode, os.ReistijdDeclareren, os.IndirecteTijdDecl InDirectetijdDecl,"
                       " cast(round(lb.DirecteUren*60) as signed) MinDir, cast(round(lb.IndirecteUren*60) as signed) MinIndir,"
                       " cast(round(lb.ReisUren*60) as signed) MinReis, ") +
        ClientNameSql() +
        QStringLiteral(" clName from weeklogboek lb left join clienten cl on cl.Ident=lb.Client_Id left join medewerkers mw on mw.Ident=lb.Medw_Id"
                       " left join teams tm on tm.Ident=mw.Team_Id left join indhistory ind on ind.Ident=lb.Ind_Id"
                       " left join ondersteuning os on os.Ident=ind.O_Ident"
                       " where lb.Datum>=:VanDate and lb.Datum<=:TotDate and lb.Product in (0, 6)") +
        who + QStringLiteral(" order by Team, mw.Naam, mwIdent, ProdCode, clName, clIdent, lb.Datum, lb.Ident");
    db::Params params{{QStringLiteral("VanDate"), VanDate}, {QStringLiteral("TotDate"), TotDate}};
    // The :MwId placeholder exists only in the statement for one employee, so it is bound only
    // there.
    if (!All) params.append({QStringLiteral("MwId"), MwId});
    OpenReport(sql, params);
}

TFRepForm::Outcome TFMedwWMOUrenRegRep::Prepare(Mode mode, int medw, const QDate& van, const QDate& tot) {
    All = mode == Mode::All;
    PerWeek = mode == Mode::Week;
    MwId = All ? 0 : medw;
    OrgVanDate = van;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    SetTitle(All ? QStringLiteral("WMO/JW Uren registratie (alle medewerkers)") : QStringLiteral("WMO/JW Uren registratie: ") + FCvsComProc->GetMedwName(medw));
    SetFooterAndRegion();
    // Has to follow SetFooterAndRegion, or a region written there would remain; the query for one
    // employee does not filter on region.
    if (!All) QuickRep1().ItemAs<report::Label>(QStringLiteral("LRegio")).SetCaption(QString());
    weeks_ = weekwalk::Periods(PerWeek, van, tot);
    // Under half a week nothing is shown.
    if (weeks_.empty()) return Outcome::Nothing;
    // The first period read now, so a refused statement is told before anything shows.
    OpenPeriod(weeks_.front());
    // Does not depend on rows: a period without registrations still gives a report.
    return Outcome::Show;
}

void TFMedwWMOUrenRegRep::PrintAll(const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(Mode::All, 0, van, tot); }, "PrintAll");
}

void TFMedwWMOUrenRegRep::Print(int medw, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(Mode::One, medw, van, tot); });
}

void TFMedwWMOUrenRegRep::PrintWeek(int medw, const QDate& van, const QDate& tot) {
    // Document() chooses between the report and its weekly copies by PerWeek; with the flag set
    // here already, the choice does not depend on Prepare having run.
    PerWeek = true;
    const bool shown = GuardedPrint(QStringLiteral("TFMedwWMOUrenRegRep.PrintWeek"), [this]() -> report::Document* { return &Document(); },
                                    [&] { return Prepare(Mode::Week, medw, van, tot); }, NotMade());
    Q_UNUSED(shown);
    CloseReport();
}
