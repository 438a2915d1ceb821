// TFWMONoShowRep: the no-shows of the WMO/youth-care registrations per employee and client.
#include "reports/employees/wmo_noshow_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/obj_clients.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/employees/caseload.h"

#include <QSet>

#include <cmath>

using namespace repform;

namespace {

// Builds and prints a landscape list of employees' no-shows with expected against registered
// minutes per week. Prepare stores the period, runs one query over two services, computes the
// caseloads and rewinds the rows; the BeforePrint handlers set in the constructor then run per
// row, from team header to detail line to employee total. The handlers share TeamId, mwId and the
// Tot members, so they need the rows sorted by team and employee and ResetTotals at the start of a
// run. Amounts stay whole minutes until these helpers turn them into hours: 90 becomes 1.5.
QString NoShowRepDec(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }
QString NoShowRepDecOrEmpty(double hours) { return hours == 0 ? QString() : ui::FormatFloat(QStringLiteral("#,##0.00"), hours); }
QString NoShowRepPerc(int part, int whole) {
    // The 100.0 makes the sum a floating-point one; with whole numbers 1 of 3 would lose its
    // decimals instead of giving 33.33 %. Without registrations there is nothing to divide by, so
    // dashes are shown.
    return whole == 0 ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.00"), part * 100.0 / whole) + QStringLiteral(" %");
}

}  // namespace

TFWMONoShowRep::TFWMONoShowRep() : TFRepForm("TFWMONoShowRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(EmployeeReportExports());
    report::Report& r = QuickRep1();
    // Each entry has a caption, a field name, a left position, a width and whether it is
    // right-aligned. The second caption line and the Fill call in the detail handler list their
    // texts in this same order, so a column added here needs an entry at the same place in both.
    cols_ = {{QStringLiteral("Medewerker"), QStringLiteral("LongName"), 2, 40},
             {QStringLiteral("Cliënt"), QStringLiteral("clName"), 43, 44},
             {QStringLiteral("Opdrachtgever"), QStringLiteral("OpdrNaam"), 88, 34},
             {QStringLiteral("Aantal"), QStringLiteral("LReg"), 123, 22, true},
             {QStringLiteral("Aantal"), QStringLiteral("LNoShow"), 146, 17, true},
             {QStringLiteral("Perc."), QStringLiteral("LPerc"), 164, 21, true},
             {QStringLiteral("Week"), QStringLiteral("LBudget"), 186, 15, true},
             {QStringLiteral("Afw. Week"), QStringLiteral("LAfwBudget"), 203, 21, true},
             {QStringLiteral("Caseload"), QStringLiteral("LLoad"), 225, 17, true},
             {QStringLiteral("Inzet"), QStringLiteral("LInzet"), 243, 15, true},
             {QStringLiteral("Gemiste"), QStringLiteral("LGemisteInzet"), 259, 17, true}};
    report::Band& header = AddPageHeader(cols_, true, QStringLiteral("Periode:"));
    AddCaptionLine(header, cols_,
                   {QString(), QString(), QString(), QStringLiteral("Registraties"), QStringLiteral("No show"), QStringLiteral("No show"),
                    QStringLiteral("Budget"), QStringLiteral("Budget"), QStringLiteral("/week"), QStringLiteral("/week"), QStringLiteral("Inzet")});

    // The detail band is the team header: it prints when the team changes.
    report::Band& team = r.AddBand(report::BandType::Detail, 7, QStringLiteral("BandDetail"));
    team.AddLabel({2, 1, 150, 5.5}, QString(), QStringLiteral("LTeam")).SetFont(kCaption);
    team.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // TeamId starts at 0 and the query gives employees without a team the id 0, so rows like
        // that at the start of the report print without a team header.
        if (row.AsInteger(QStringLiteral("Team_Id")) == TeamId) {
            print = false;
            return;
        }
        TeamId = row.AsInteger(QStringLiteral("Team_Id"));
        band.ItemAs<report::Label>(QStringLiteral("LTeam")).SetCaption(QStringLiteral("Team: ") + row.AsString(QStringLiteral("Team")));
    };

    // The detail line hangs under the team band as a child and has a print flag of its own. It has
    // to be handled for rows where the team header is suppressed too, as its handler does the
    // counting.
    report::Band& line = r.AddChild(team, 5.5, QStringLiteral("ChildBand1"));
    AddColumnLabels(line, cols_, 4.9);
    line.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int reg = row.AsInteger(QStringLiteral("Reg"));
        const int noShow = row.AsInteger(QStringLiteral("NoShow"));
        // Without no-shows the line is left out; its registrations still count in the total.
        TotReg += reg;
        if (noShow == 0) {
            print = false;
            return;
        }
        const int medw = row.AsInteger(QStringLiteral("Medw_Id"));
        // The name goes on the employee's first printed line and stays blank on the following
        // ones. mwId is set after the no-show test above, so a skipped line does not use up the
        // name.
        const QString name = medw != mwId ? row.AsString(QStringLiteral("longname")) : QString();
        mwId = medw;
        int verantw[5];
        double load[5];
        for (int i = 0; i < 5; ++i) {
            // The query numbers the slots 1 to 5 and the arrays count from 0, so slot 1 lands at
            // index 0.
            verantw[i] = row.AsInteger(QStringLiteral("Verantw%1_Id").arg(i + 1));
            load[i] = row.AsFloat(QStringLiteral("Load%1").arg(i + 1));
        }
        const double budget = row.AsFloat(QStringLiteral("BudgetUren"));
        const double afw = row.AsFloat(QStringLiteral("AfwInzet"));
        const int e = ExpectedMinutes(budget, afw, verantw, load, medw);
        // Indirect and travel time count where the support product declares them (or is unknown).
        const qint64 hours = row.Value(QStringLiteral("MinDir")).toLongLong() +
                             (row.AsInteger(QStringLiteral("IndDecl")) != 0 ? row.Value(QStringLiteral("MinInd")).toLongLong() : 0) +
                             (row.AsInteger(QStringLiteral("ReisDecl")) != 0 ? row.Value(QStringLiteral("MinReis")).toLongLong() : 0);
        const int rr = WeeklyMinutes(hours, row.Value(QStringLiteral("BeginDate")).toDate(), row.Value(QStringLiteral("EndDate")).toDate(), VanDate,
                                     TotDate);
        // The last figure is expected minus registered: 120 expected and 90 registered give 30
        // missed minutes, half an hour. It turns negative when more was registered than expected.
        // An expected value of 0 is left blank, yet still counts as 0 in that difference.
        Fill(band, cols_,
             {name, row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("OpdrNaam")), QString::number(reg), QString::number(noShow),
              NoShowRepPerc(noShow, reg), NoShowRepDecOrEmpty(budget), NoShowRepDecOrEmpty(afw), e == 0 ? QString() : NoShowRepDec(e),
              NoShowRepDec(rr), NoShowRepDec(e - rr)});
        // These totals grow on printed lines alone, while TotReg above also takes the skipped
        // ones. The no-show percentage therefore covers all registrations of the employee, and the
        // hours cover the lines that show a no-show.
        TotBudget += e;
        TotInzet += rr;
        TotGemisteInzet += e - rr;
        TotNoShow += noShow;
    };

    report::Band& total = r.AddChild(line, 12, QStringLiteral("ChildBand2"));
    // Left positions and widths repeat those of the matching entries in cols_, so each total
    // stands under its column. The budget columns have no total. Seven entries here match the
    // seven texts in the Fill call below.
    tots_ = {{QString(), QStringLiteral("LTot"), 2, 120},
             {QString(), QStringLiteral("LTotReg"), 123, 22, true},
             {QString(), QStringLiteral("LTotNoShow"), 146, 17, true},
             {QString(), QStringLiteral("LTotPerc"), 164, 21, true},
             {QString(), QStringLiteral("LTotLoad"), 225, 17, true},
             {QString(), QStringLiteral("LTotInzet"), 243, 15, true},
             {QString(), QStringLiteral("LTotGemisteInzet"), 259, 17, true}};
    total.AddHorizontalLine(123, 0.3, 153);
    for (const Column& c : tots_) {
        report::Label& l = total.AddLabel({c.left, 0.8, c.width, 5}, QString(), c.name);
        l.SetFont(kLine.Bold());
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    total.AddLabel({2, 6.2, 120, 5}, QString(), QStringLiteral("LClienturen")).SetFont(kLine);
    total.AddLabel({123, 6.2, 22, 5}, QString(), QStringLiteral("LCaseload")).SetFont(kLine);
    total.ItemAs<report::Label>(QStringLiteral("LCaseload")).SetAlignment(Qt::AlignRight);
    total.AddLabel({225, 6.2, 17, 5}, QStringLiteral("Gemist:"), QStringLiteral("LGemist")).SetFont(kLine);
    report::Label& casePerc = total.AddLabel({243, 6.2, 33, 5}, QString(), QStringLiteral("LCaseloadPerc"));
    casePerc.SetFont(kLine);
    casePerc.SetAlignment(Qt::AlignRight);
    total.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int medw = row.AsInteger(QStringLiteral("Medw_Id"));
        // Looks one row ahead without moving on: the total belongs under the employee's last row,
        // which is the one followed by another employee or by no row at all.
        const report::RowRef next = QuickRep1().PeekRow(1);
        if (next.Valid() && next.AsInteger(QStringLiteral("Medw_Id")) == medw) {
            print = false;
            return;
        }
        print = TotNoShow != 0;
        if (print) {
            const QString name = row.AsString(QStringLiteral("longname"));
            Fill(band, tots_,
                 {QStringLiteral("Totaal ") + name + QLatin1Char(':'), QString::number(TotReg), QString::number(TotNoShow),
                  NoShowRepPerc(TotNoShow, TotReg), NoShowRepDec(TotBudget), NoShowRepDec(TotInzet), NoShowRepDec(TotGemisteInzet)});
            // A missing employee reads as 0 from the hash. Prepare stores a caseload for employees
            // with at least one no-show, the same ones whose total gets printed here.
            const int c = caseload_.value(medw);
            band.ItemAs<report::Label>(QStringLiteral("LClienturen")).SetCaption(QStringLiteral("Caseload cliënturen ") + name + QLatin1Char(':'));
            band.ItemAs<report::Label>(QStringLiteral("LCaseload")).SetCaption(NoShowRepDec(c));
            // The missed minutes as a share of the caseload minutes: 180 missed on a caseload of
            // 1200 gives 15.0%. A caseload of 0 shows dashes instead of dividing by it.
            band.ItemAs<report::Label>(QStringLiteral("LCaseloadPerc"))
                .SetCaption(c == 0 ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.0"), TotGemisteInzet * 100.0 / c) + QLatin1Char('%'));
        }
        // The next employee starts from nothing, printed or not.
        TotReg = TotNoShow = 0;
        TotBudget = TotInzet = TotGemisteInzet = 0;
    };
    AddFooter();
}

QString TFWMONoShowRep::PeriodText(const QDate& van, const QDate& tot) { return QStringLiteral("Van: ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot); }

QString TFWMONoShowRep::NoRows() { return QStringLiteral("Er zijn geen WMO/JW registraties in deze periode."); }

int TFWMONoShowRep::ExpectedMinutes(double budget, double afwInzet, const int (&verantw)[5], const double (&load)[5], int medw) {
    // A deviating deployment other than 0 replaces the budget completely, also when it is lower. A
    // negative one ends in the test below and gives 0.
    const double w = afwInzet != 0 ? afwInzet : budget;
    if (w <= 0) return 0;
    // The highest slot the employee holds gives the share.
    for (int i = 4; i >= 0; --i)
        if (verantw[i] == medw) return int(std::lround(w * 60.0 * load[i] / 100.0));
    return 0;
}

int TFWMONoShowRep::WeeklyMinutes(qint64 minutes, const QDate& begin, const QDate& end, const QDate& van, const QDate& tot) {
    if (!begin.isValid() || !end.isValid()) return 0;
    // The indication and the report period are cut to their overlap. The days are the difference
    // between its two ends: 1 to 29 January is 28 days or four weeks, so 600 minutes become 150
    // per week. No overlap gives 0 or less and stops before the division.
    const QDate s = std::max(begin, van);
    const QDate f = std::min(end, tot);
    const qint64 days = s.daysTo(f);
    if (days <= 0) return 0;
    return int(std::llround(double(minutes) * 7.0 / double(days)));
}

QString TFWMONoShowRep::Sql(int p) const {
    const QString service = p == 0 ? QStringLiteral("zin") : QStringLiteral("omd");
    // The client object is created on first use and kept in the shared pointer, so the second call
    // for the other service finds it ready.
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    QString filter;
    // The statement joins teams (a Regio_Id of its own): the filter written with the aliases.
    FObj_Clients->GetClientFilter(p, 3, filter, QStringLiteral("zp"), QStringLiteral("cl"));
    QString slotCols;
    // Each slot adds two columns and a trailing comma; the last comma is chopped off where the
    // list goes into the statement, as the from clause follows it directly.
    for (int i = 1; i <= 5; ++i) slotCols += QStringLiteral(" max(zp.Verantw%1_Id) Verantw%1_Id, max(zp.Load%1) Load%1,").arg(i);
    // Each arg(p) fills the %1 of the literal it is attached to, not of the joined text, so a
    // percent sign in the name expressions or the filter is left alone. Columns outside the group
    // by are wrapped in max to give one value per group. The indication is left joined:
    // registrations without one stay in, with budget 0 and no dates, for which WeeklyMinutes
    // returns 0.
    return QStringLiteral("select lb.Medw_Id, max(mw.Naam) Naam, max(") + EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(") longname, coalesce(max(tm.Naam), '') Team, coalesce(max(tm.Ident), 0) Team_Id, max(cl.AchterNaam) AchterNaam, max(") +
           ClientNameSql() +
           QStringLiteral(") clName, lb.Client_Id, %1 Product, lb.Ind_Id, count(*) Reg, sum(lb.NoShowAct<>0) NoShow,"
                          " cast(sum(round(lb.DirecteUren*60)) as signed) MinDir, cast(sum(round(lb.IndirecteUren*60)) as signed) MinInd,"
                          " cast(sum(round(lb.ReisUren*60)) as signed) MinReis, coalesce(max(ind.BudgetUren), 0) BudgetUren,"
                          " max(ind.BeginDate) BeginDate, max(ind.EndDate) EndDate, coalesce(max(op.Naam), '') OpdrNaam,"
                          " coalesce(max(os.IndirecteTijdDecl), 1) IndDecl, coalesce(max(os.ReisTijdDeclareren), 1) ReisDecl,"
                          " coalesce(max(zp.AfwInzet), 0) AfwInzet,")
               .arg(p) +
           slotCols.chopped(1) +
           QStringLiteral(" from weeklogboek lb join medewerkers mw on mw.Ident=lb.Medw_Id join clienten cl on cl.Ident=lb.Client_Id join ") + service +
           QStringLiteral(" zp on zp.Client_Id=lb.Client_Id left join teams tm on tm.Ident=mw.Team_Id left join indhistory ind on ind.Ident=lb.Ind_Id"
                          " left join ondersteuning os on os.Ident=ind.O_Ident left join opdrachtgevers op on op.Ident=ind.Opdr_Id"
                          " where lb.Product=%1 and lb.Medw_Id<>0 and lb.Datum>=:VanDate and lb.Datum<=:TotDate")
               .arg(p) +
           RegioClause(QStringLiteral("cl.Regio_Id")) + filter + QStringLiteral(" group by lb.Medw_Id, lb.Client_Id, lb.Ind_Id");
}

TFRepForm::Outcome TFWMONoShowRep::Prepare(const QDate& van, const QDate& tot, const QString& periode) {
    VanDate = van;
    TotDate = tot;
    if (!Today.isValid()) Today = QDate::currentDate();
    SetTitle(QStringLiteral("WMO/JW Medewerkers no-show overzicht"));
    SetPeriod(periode);
    SetFooterAndRegion();
    caseload_.clear();
    // The order by applies to the whole union and is what keeps a team's and an employee's rows
    // together for the headers and totals. The ids follow the names, so two teams or employees
    // with the same name are not mixed.
    const QString sql = Sql(0) + QStringLiteral(" union all ") + Sql(6) +
                        QStringLiteral(" order by Team, Team_Id, Naam, Medw_Id, AchterNaam, clName, Client_Id, Product, Ind_Id");
    if (!OpenReport(sql, {{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}})) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    // The caseload of each employee with a no-show, once.
    QSet<int> employees;
    // This pass gathers the employees in a set, so GetCaseload runs once for each of them however
    // many lines they have.
    for (QRep->First(); !QRep->Eof(); QRep->Next())
        if (QRep->FieldByName(QStringLiteral("NoShow")).AsInteger() != 0) employees.insert(QRep->FieldByName(QStringLiteral("Medw_Id")).AsInteger());
    for (int medw : employees) caseload_.insert(medw, TFCaseLoad::GetCaseload(medw, Today));
    // The pass above left the query at its end; printing has to start again from the first row.
    QRep->First();
    return Outcome::Show;
}

void TFWMONoShowRep::Print(const QDate& van, const QDate& tot, const QString& periode) {
    RunPrint([&] { return Prepare(van, tot, periode); });
}
