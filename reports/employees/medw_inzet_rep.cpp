// TFMedwInzetRep: the deployment report of one employee.
#include "reports/employees/medw_inzet_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/ui/sel_week.h"
#include "messaging/obj_wmo.h"
#include "platform/db/keyed_index.h"
#include "platform/db/query.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"
#include "reports/employees/caseload.h"
#include "reports/employees/medw_caseload_rep.h"

#include <stdexcept>

using namespace repform;

namespace {

// Red marks a begin date still to come or an end date already past on a client line. Green is kept
// for the remaining room in the capacity box.
const QColor kMedwInzetRed(Qt::red);
const QColor kMedwInzetGreen(0, 128, 0);

// A look-up on the main connection; throws when the database refused it (logged there).
void MedwInzetLookup(db::Query& q, const QString& sql, const db::Params& params = {}) {
    q.SetConnection(&FData->DBConnection);
    // The failure counter is compared before and after the statement, so a refusal is caught even
    // where SetSQL gives no result to test. An inactive query counts as a refusal too. Callers can
    // therefore read the rows without a check of their own, and a failed statement stops the
    // report instead of printing zero hours.
    const int before = FData->FailCount();
    FData->SetSQL(q, sql, params);
    if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("a statement of the deployment report was refused");
}

// One decimal, used for the budgets in the project section: 90 minutes become 1.5 hours. The other
// hour columns go through Dec with two decimals.
QString MedwInzetDec1(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.0"), minutes / 60.0); }
QString MedwInzetDecOrEmpty(int minutes) { return minutes == 0 ? QString() : TFMedwInzetRep::Dec(minutes); }
// Both arguments are minutes, so the unit drops out. A whole of zero, such as an employee without
// contract hours, gives 0.0 instead of a division by zero. Example: 1140 of 9600 minutes is
// 11.875, shown with one decimal.
QString MedwInzetPercent(int part, int whole) {
    return ui::FormatFloat(QStringLiteral("#,##0.0"), whole == 0 ? 0.0 : double(part) / double(whole) * 100.0);
}
// Takes the amount as db::Currency and leaves the rounding to two decimals to the formatter, so no
// floating point enters the turnover.
QString MedwInzetEuro(const db::Currency& c) { return QStringLiteral("€ ") + c.FormatDutch(2); }

// Whole minutes of a stored decimal-hours column, as every sum of this report takes them.
QString MedwInzetMinutes(const QString& column) { return QStringLiteral("round(%1*60)").arg(column); }

// 1 January 2000 stands for a missing date.
QDate MedwInzetDate(const QVariant& v) {
    const QDate d = v.isNull() ? QDate() : v.toDate();
    return d.isValid() && d != QDate(2000, 1, 1) ? d : QDate();
}

// The names M, V and T must match the placeholders in the statements that receive this list. Those
// statements compare with >=:V and <=:T, so both end days count.
db::Params MedwInzetPeriod(int medw, const QDate& van, const QDate& tot) {
    return {{QStringLiteral("M"), medw}, {QStringLiteral("V"), van}, {QStringLiteral("T"), tot}};
}

}  // namespace

// The employee's registrations of the requested period, with their indexes.
struct TFMedwInzetRep::Regs {
    // The indexes are declared after the queries they are built on, so they are destroyed before
    // them.
    db::Query week, log;
    db::KeyedIndex weekIx, logIx;
    // Column positions, looked up once per load because the summing loops read cells by number.
    // They are -1 until LoadRegistrations has run, so the two hour functions may not be called
    // earlier.
    int weekDatum = -1, weekMin = -1, logDatum = -1, logMin = -1, weekProduct = -1, logProduct = -1;
};

// The page copies ask for the number of pages through a callback, since Pages is still empty here
// and is filled anew by each Prepare. The bands are built once and read their values from the
// current page at print time.
TFMedwInzetRep::TFMedwInzetRep()
    : TFRepForm("TFMedwInzetRep", QPageLayout::Landscape), regs_(std::make_unique<Regs>()),
      copies_(QuickRep1(), EmployeeReportExports(false), [this] { return int(Pages.size()); }) {
    // PDF, RTF and Excel; no CSV.
    QuickRep1().SetExportFormats(EmployeeReportExports(false));
    BuildBands();
}

// Defined here and not in the class, because regs_ owns a Regs, and a unique_ptr can only delete a
// type that is complete at that point.
TFMedwInzetRep::~TFMedwInzetRep() = default;

QString TFMedwInzetRep::NoRows() { return QStringLiteral("Er is geen inzet van deze medewerker om te tonen."); }

// Turns minutes into decimal hours only for display: 135 minutes are 2.25 hours. Totals are added
// up in minutes before they come here, so rounded texts are never summed.
QString TFMedwInzetRep::Dec(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }

// The choice of document depends on WeekRep, so that flag must be set before anyone asks for the
// document. Run does this before it starts the guarded print.
report::Document& TFMedwInzetRep::Document() { return copies_.Document(WeekRep); }

// Gives the page set that belongs to the part being printed. Every band callback goes through
// here, which lets one set of bands serve both the period report and the separate weeks.
const TFMedwInzetRep::Page& TFMedwInzetRep::Current() const { return PageAt(Pages, copies_.Part(WeekRep)); }

void TFMedwInzetRep::BuildBands() {
    report::Report& r = QuickRep1();
    // One table of positions in millimetre-like units drives the header, the second caption line
    // and the detail band, so a column is moved here and nowhere else. The totals below repeat the
    // left edges 168, 187, 206, 225 and 243 as plain numbers and must be moved along with it.
    const std::vector<Column> cols = {{QStringLiteral("Cliënt"), QStringLiteral("clName"), 2, 58},
                                      {QStringLiteral("Indicatie"), QStringLiteral("QRDBBeginDate"), 61, 21},
                                      {QStringLiteral("Indicatie"), QStringLiteral("QRDBEndDate"), 83, 21},
                                      {QStringLiteral("Traject"), QStringLiteral("QTraject"), 105, 62},
                                      {QStringLiteral("Inzet"), QStringLiteral("QRLBudget"), 168, 18, true},
                                      {QStringLiteral("Medew."), QStringLiteral("QRLLoad"), 187, 18, true},
                                      {QStringLiteral("Medew."), QStringLiteral("QRLInzet"), 206, 18, true},
                                      {QStringLiteral("Verschil"), QStringLiteral("QRLDelta"), 225, 17, true},
                                      {QStringLiteral("Uur"), QStringLiteral("QTarief"), 243, 16, true},
                                      {QStringLiteral("Omzet"), QStringLiteral("QOmzet"), 260, 17, true}};
    report::Band& header = AddPageHeader(cols, true);
    AddCaptionLine(header, cols,
                   {QStringLiteral("Naam"), QStringLiteral("Begindatum"), QStringLiteral("Einddatum"), {}, QStringLiteral("volgens"),
                    QStringLiteral("Caseload"), QStringLiteral("inzet"), {}, QStringLiteral("tarief"), {}});
    // The budget column needs a third caption line. The copy keeps the position of cols[4] but
    // gets another name, so that its label can be told apart from the one on the second line.
    std::vector<Column> third = {cols[4]};
    third[0].name = QStringLiteral("3") + third[0].name;
    AddCaptionLine(header, third, {QStringLiteral("afspraak")});
    r.SetCsvPageHeaderEveryPage(false);
    // The captions are set again at each print because the bands outlive a single report: the same
    // form can print the turnover variant first and a plain one after it.
    header.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRLPeriode")).SetCaption(Current().periode);
        // The tariff and turnover only on the turnover report.
        band.ItemAs<report::Label>(QStringLiteral("HQTarief")).SetCaption(OZLOmzet ? QStringLiteral("Uur") : QString());
        band.ItemAs<report::Label>(QStringLiteral("H2QTarief")).SetCaption(OZLOmzet ? QStringLiteral("tarief") : QString());
        band.ItemAs<report::Label>(QStringLiteral("HQOmzet")).SetCaption(OZLOmzet ? QStringLiteral("Omzet") : QString());
    };

    report::Band& detail = AddDetail(cols);
    // The column table is captured by value, since the callback runs long after BuildBands has
    // returned and its local vector is gone.
    detail.BeforePrint = [this, cols](report::Band& band, bool& print) {
        const Page& page = Current();
        const report::RowRef row = QuickRep1().CurrentRow();
        // Lines are stored by row number of the report query, including rows that must not print.
        // Query and page.lines must therefore keep the same order and length between
        // ComputeClients and printing. A row outside the vector yields no line and is suppressed.
        const Line* line = row.Row() >= 0 && size_t(row.Row()) < page.lines.size() ? &page.lines[size_t(row.Row())] : nullptr;
        print = line && line->prints;
        if (!print) return;
        Fill(band, cols,
             {row.AsString(QStringLiteral("clName")), Dmy(MedwInzetDate(row.Value(QStringLiteral("BeginDate")))),
              Dmy(MedwInzetDate(row.Value(QStringLiteral("EndDate")))), line->traject, line->budget, line->load, line->inzet,
              line->delta, line->tarief, line->omzet});
        // The colour is written for each row, also when it is black, because the label is reused
        // and would otherwise keep the red of an earlier row.
        band.ItemAs<report::Label>(QStringLiteral("QRDBEndDate")).SetFontColor(line->redEnd ? kMedwInzetRed : QColor(Qt::black));
        band.ItemAs<report::Label>(QStringLiteral("QRDBBeginDate")).SetFontColor(line->redBegin ? kMedwInzetRed : QColor(Qt::black));
    };

    // A totals row: caption, then budget, hours and difference under the client columns.
    const auto totalsRow = [](report::Band& band, double top, const QString& caption, const QString& name) {
        report::Label& c = band.AddLabel({2, top, 183, 5.5}, caption, QStringLiteral("C") + name);
        c.SetFont(kLine.Bold());
        c.SetAlignment(Qt::AlignRight);
        for (const auto& [suffix, left] : {std::pair{QStringLiteral("Load"), 187.0}, std::pair{QStringLiteral("Uren"), 206.0},
                                           std::pair{QStringLiteral("Verschil"), 225.0}}) {
            report::Label& l = band.AddLabel({left, top, left == 225.0 ? 17.0 : 18.0, 5.5}, QString(), name + suffix);
            l.SetFont(kLine.Bold());
            l.SetAlignment(Qt::AlignRight);
        }
    };
    // Takes minutes and derives the difference itself as hours minus budget, so a positive figure
    // means more was worked than planned. Budget 600 and hours 540 give a difference of minus one
    // hour. The name must be the one passed to totalsRow, which made the three labels.
    const auto setTotals = [](report::Band& band, const QString& name, int budget, int hours) {
        band.ItemAs<report::Label>(name + QStringLiteral("Load")).SetCaption(Dec(budget));
        band.ItemAs<report::Label>(name + QStringLiteral("Uren")).SetCaption(Dec(hours));
        band.ItemAs<report::Label>(name + QStringLiteral("Verschil")).SetCaption(Dec(hours - budget));
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 14, QStringLiteral("QRBand3"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({105, 1.5, 100, 5.5}, QStringLiteral("Uren die niet op een traject geregistreed zijn:"), QStringLiteral("LNoTraject"))
        .SetFont(kLine);
    report::Label& noTraject = summary.AddLabel({206, 1.5, 18, 5.5}, QString(), QStringLiteral("LNoTrajectUren"));
    noTraject.SetFont(kLine);
    noTraject.SetAlignment(Qt::AlignRight);
    summary.AddLabel({105, 7.5, 60, 5.5}, QStringLiteral("Totaal cliënten uren: "), QStringLiteral("LTotClient")).SetFont(kLine.Bold());
    for (const auto& [name, left] : {std::pair{QStringLiteral("QRLTotAfs"), 168.0}, std::pair{QStringLiteral("QRLTotBudget"), 187.0},
                                     std::pair{QStringLiteral("QRLTotInzet"), 206.0}, std::pair{QStringLiteral("QRLTotDelta"), 225.0},
                                     std::pair{QStringLiteral("QTotOmzet"), 243.0}}) {
        report::Label& l = summary.AddLabel({left, 7.5, name == QLatin1String("QTotOmzet") ? 34.0 : 18.0, 5.5}, QString(), name);
        l.SetFont(kLine.Bold());
        l.SetAlignment(Qt::AlignRight);
    }
    // The client total already includes the hours on no trajectory, because ComputeClients
    // replaces the sum of the lines with the sum of all registrations. The difference printed here
    // is therefore larger than the sum of the line differences by exactly those hours.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        const Page& p = Current();
        band.ItemAs<report::Label>(QStringLiteral("LNoTrajectUren")).SetCaption(Dec(p.noTraject));
        band.ItemAs<report::Label>(QStringLiteral("QRLTotAfs")).SetCaption(Dec(p.totAfs));
        band.ItemAs<report::Label>(QStringLiteral("QRLTotBudget")).SetCaption(Dec(p.totBudget));
        band.ItemAs<report::Label>(QStringLiteral("QRLTotInzet")).SetCaption(Dec(p.totClInzet));
        band.ItemAs<report::Label>(QStringLiteral("QRLTotDelta")).SetCaption(Dec(p.totClInzet - p.totBudget));
        band.ItemAs<report::Label>(QStringLiteral("QTotOmzet")).SetCaption(OZLOmzet ? MedwInzetEuro(p.totOmzet) : QString());
    };

    // A section: caption and four lists side by side (name, budget, hours, difference), the
    // first list wider where it names a project before the name.
    const auto section = [&](report::Band& parent, const QString& name, const QString& caption, bool project) {
        // Each section hangs under the band passed as parent, so the chain of parents decides the
        // printing order: projects, project totals, internal work, its totals, leave, its totals,
        // capacity. The numbers in the ChildBand names do not follow that order.
        report::Band& band = r.AddChild(parent, 12, name);
        band.AddLabel({2, 1, 100, 5.5}, caption, name + QStringLiteral("Caption")).SetFont(kCaption);
        // The four lists mean different things per kind of section. For projects they are project,
        // name, budget and hours, with no difference; for the others name, budget, hours and
        // difference. The shifted edges put budget at 187 and hours at 206 in both cases, under
        // the matching client columns.
        const double lefts[4] = {project ? 2.0 : 105.0, project ? 80.0 : 187.0, project ? 187.0 : 206.0, project ? 206.0 : 225.0};
        const double widths[4] = {project ? 77.0 : 80.0, project ? 100.0 : 18.0, 18.0, project ? 18.0 : 17.0};
        // Lists sit side by side as separate memos without word wrap, so line n of one belongs to
        // line n of the others. A wrapped name would push the rows out of step. The name list of a
        // project section stays left aligned, like the first list.
        for (int i = 0; i < 4; ++i) {
            report::Memo& m = band.AddMemo({lefts[i], 6.5, widths[i], 5}, QString(), name + QStringLiteral("L%1").arg(i));
            m.SetFont(kLine);
            m.SetWordWrap(false);
            if (i > 0 && !(project && i == 1)) m.SetAlignment(Qt::AlignRight);
        }
        return &band;
    };
    const auto fillLists = [](report::Band& band, const QString& name, const Lists& l) {
        // The order a, b, c, d must match the suffixes L0 to L3 given to the memos in section.
        const QStringList* lists[4] = {&l.a, &l.b, &l.c, &l.d};
        for (int i = 0; i < 4; ++i) band.ItemAs<report::Memo>(name + QStringLiteral("L%1").arg(i)).SetLines(*lists[i]);
    };

    report::Band* projects = section(summary, QStringLiteral("ChildBand7"), QStringLiteral("Project werkzaamheden: "), true);
    // The project section: project and name on the left, budget and hours under the client columns.
    projects->BeforePrint = [this, fillLists](report::Band& band, bool&) { fillLists(band, QStringLiteral("ChildBand7"), Current().project); };

    report::Band& projTot = r.AddChild(*projects, 12, QStringLiteral("ChildBand6"));
    totalsRow(projTot, 0.5, QStringLiteral("Totaal project uren: "), QStringLiteral("lmTot"));
    totalsRow(projTot, 6, QStringLiteral("Totaal Cliënt + Project uren: "), QStringLiteral("LclTot"));
    // The second row accumulates: client plus project. The later totals bands each add one more
    // group in the same way, on the budget and the hours side alike, so a new group has to be
    // added to every total below it.
    projTot.BeforePrint = [this, setTotals](report::Band& band, bool&) {
        const Page& p = Current();
        setTotals(band, QStringLiteral("lmTot"), p.projLoad, p.projUren);
        setTotals(band, QStringLiteral("LclTot"), p.totBudget + p.projLoad, p.totClInzet + p.projUren);
    };

    report::Band* intWerk = section(projTot, QStringLiteral("ChildBand2"), QStringLiteral("Interne werkzaamheden: "), false);
    intWerk->BeforePrint = [this, fillLists](report::Band& band, bool&) { fillLists(band, QStringLiteral("ChildBand2"), Current().intWerk); };

    report::Band& intTot = r.AddChild(*intWerk, 12, QStringLiteral("ChildBand3"));
    totalsRow(intTot, 0.5, QStringLiteral("Totaal interne werkzaamheden uren: "), QStringLiteral("LTot"));
    totalsRow(intTot, 6, QStringLiteral("Totaal Cliënt + Project + Interne uren:"), QStringLiteral("LTot2"));
    intTot.BeforePrint = [this, setTotals](report::Band& band, bool&) {
        const Page& p = Current();
        setTotals(band, QStringLiteral("LTot"), p.intBudget, p.intUren);
        setTotals(band, QStringLiteral("LTot2"), p.totBudget + p.projLoad + p.intBudget, p.totClInzet + p.projUren + p.intUren);
    };

    report::Band* verlof = section(intTot, QStringLiteral("ChildBand5"), QStringLiteral("Verlof/Ziekte/Overwerk: "), false);
    verlof->BeforePrint = [this, fillLists](report::Band& band, bool&) { fillLists(band, QStringLiteral("ChildBand5"), Current().verlof); };

    report::Band& verTot = r.AddChild(*verlof, 12, QStringLiteral("ChildBand4"));
    totalsRow(verTot, 0.5, QStringLiteral("Totaal Verlof/Ziekte/Overwerk uren: "), QStringLiteral("LTotVer"));
    totalsRow(verTot, 6, QStringLiteral("Totaal Cliënt + Project + Interne + Verlof/Ziekte/Overwerk uren:"), QStringLiteral("LTot3"));
    verTot.BeforePrint = [this, setTotals](report::Band& band, bool&) {
        const Page& p = Current();
        setTotals(band, QStringLiteral("LTotVer"), p.verlofBudget, p.verlofUren);
        setTotals(band, QStringLiteral("LTot3"), p.totBudget + p.projLoad + p.intBudget + p.verlofBudget,
                  p.totClInzet + p.projUren + p.intUren + p.verlofUren);
    };

    // The capacity summary.
    report::Band& cap = r.AddChild(verTot, 26, QStringLiteral("ChildBand1"));
    cap.AddShape({2, 1, 273, 18}, report::ShapeKind::Rectangle, QStringLiteral("QRShapeInzet"));
    cap.AddLabel({4, 2, 30, 5.5}, QStringLiteral("Inzet:"), QStringLiteral("LInzetCaption")).SetFont(kCaption);
    // Captions and label names are parallel arrays. With a step of 38.5 the seventh column starts
    // at 4 + 6 * 38.5 = 235 and ends at 273, just inside the box that ends at 275, so an eighth
    // column does not fit without new widths.
    static const char* const heads[7] = {"Contracturen", "Contr-Verlof uren", "Interne uren", "Contr-Verlof-Int uren", "Cliënt uren", "Ruimte", "Decl.*"};
    static const char* const names[7] = {"LContract", "LBeschUren", "LIntUren", "LProdUren", "LClientUren", "LRuimte", "LDeclPerc"};
    for (int i = 0; i < 7; ++i) {
        const double left = 4 + i * 38.5;
        cap.AddLabel({left, 8, 38, 5}, QString::fromUtf8(heads[i]), QStringLiteral("H") + QLatin1String(names[i]))
            .SetFont(i == 5 ? kLine.Bold() : kLine);
        cap.AddLabel({left, 13, 38, 5}, QString(), QLatin1String(names[i])).SetFont(i == 5 ? kLine.Bold() : kLine);
    }
    cap.AddLabel({4, 20, 270, 5}, QStringLiteral("*) Declarabiliteit (Decl.) = Cliënturen / (Contracturen - Verlofuren - Internwerkuren)"),
                 QStringLiteral("LDeclNote"))
        .SetFont(kSmall);
    // The declarability divides client hours plus declarable project hours by contract minus leave
    // minus internal work. With 6000 client, 600 declarable project, 9600 contract, 960 leave and
    // 600 internal minutes it is 6600 / 8040, or 82.1%. The other percentages are all taken of the
    // contract hours.
    cap.BeforePrint = [this](report::Band& band, bool&) {
        const Page& p = Current();
        const int C = p.contract;
        const auto set = [&](const char* name, const QString& text) { band.ItemAs<report::Label>(QLatin1String(name)).SetCaption(text); };
        const auto withPct = [&](int v) { return Dec(v) + QStringLiteral(" (") + MedwInzetPercent(v, C) + QStringLiteral("%)"); };
        // What is left of the contract after internal work, leave, client hours and all project
        // hours, declarable or not. For 9600 - 600 - 960 - 6000 - 900 this is 1140 minutes, 19
        // hours. It can be negative, and then prints in black; zero and above print in green.
        const int ruimte = C - p.intUren - p.verlofUren - p.totClInzet - p.projUren;
        set("LContract", Dec(C));
        set("LBeschUren", withPct(C - p.verlofUren));
        set("LIntUren", withPct(p.intUren));
        set("LProdUren", withPct(C - p.verlofUren - p.intUren));
        set("LClientUren", withPct(p.totClInzet));
        set("LRuimte", withPct(ruimte));
        set("LDeclPerc", MedwInzetPercent(p.totClInzet + p.projUrenDecl, C - p.verlofUren - p.intUren) + QStringLiteral("%"));
        band.ItemAs<report::Label>(QStringLiteral("LRuimte")).SetFontColor(ruimte >= 0 ? kMedwInzetGreen : QColor(Qt::black));
    };
    AddFooter();
}

// Employees may always see their own report, without a look-up. For anyone else the employee must
// belong to a team that passes the region clause; an employee without an existing team is not
// found by the inner join and so is refused.
bool TFMedwInzetRep::MaySee(int medw) const {
    if (FUser && FUser->Ident() == medw) return true;
    db::Query q;
    MedwInzetLookup(q,
                    QStringLiteral("select mw.Ident from medewerkers mw join teams tm on tm.Ident=mw.Team_Id where mw.Ident=:M") +
                        RegioClause(QStringLiteral("tm.Regio_Id")),
                    {{QStringLiteral("M"), medw}});
    return !q.IsEmpty();
}

void TFMedwInzetRep::LoadVerzoek() {
    verzoek_.clear();
    db::Query q;
    MedwInzetLookup(q, QStringLiteral("select tw.Ind_Id, v.svHer, v.svIndPlus, v.svIndMin, v.svUrenPlus, v.svUrenMin, v.svEind"
                                      " from verzoektw tw join verzoek v on v.Ident=tw.vz_Id where v.Status=3 order by tw.Ident"));
    for (q.First(); !q.Eof(); q.Next()) {
        const int ind = q.FieldByName("Ind_Id").AsInteger();
        // Rows come in order of tw.Ident and the first one for an indication wins, so where
        // several requests with status 3 touch the same indication the one with the lowest
        // tw.Ident decides the text.
        if (verzoek_.contains(ind)) continue;
        Verzoek v;
        v.her = q.FieldByName("svHer").AsInteger() != 0;
        v.indPlus = q.FieldByName("svIndPlus").AsInteger() != 0;
        v.indMin = q.FieldByName("svIndMin").AsInteger() != 0;
        v.urenPlus = q.FieldByName("svUrenPlus").AsInteger() != 0;
        v.urenMin = q.FieldByName("svUrenMin").AsInteger() != 0;
        v.eind = q.FieldByName("svEind").AsInteger() != 0;
        verzoek_.insert(ind, v);
    }
}

void TFMedwInzetRep::BuildRepQuery() {
    // These columns open every part of the union below. A union matches columns by position, so a
    // column added here reaches all parts, while one added to a single part must be added to the
    // others at the same place.
    const QString common = QStringLiteral("cl.Ident clIdent, ") + ClientNameSql() +
                           QStringLiteral(" clName, zp.Client_Id, zp.Verantw1_Id, zp.Verantw2_Id, zp.Verantw3_Id, zp.Verantw4_Id,"
                                          " zp.Verantw5_Id, zp.Load1, zp.Load2, zp.Load3, zp.Load4, zp.Load5, zp.AfwInzet, ");
    // Builds the part for the products that work with indications. The first arg call fills %1 to
    // %4, the next one puts the product in %5 as the required ZinPgb, the last fills %6 and %7.
    // The calls bind to this literal only, so the text of common is not searched for place
    // markers. The left join keeps clients without an indication, with empty indication columns.
    const auto indication = [&](int sort, int product, const QString& table, const QString& flag, bool wmo) {
        return QStringLiteral("select %1 Sort, %2 Product, ").arg(sort).arg(product) + common +
               QStringLiteral("zp.Status, zp.Herindicatie, ind.Ident IndId, ind.Client_Id IndclId, ind.BeginDate, ind.EndDate,"
                              " ind.EndDate Enddate2, ind.BudgetUren, ind.ZinPgb, %1 ProdCode, %2 O_Ident, %3 twStatus"
                              " from %4 zp join clienten cl on cl.Ident=zp.Client_Id"
                              " left join indhistory ind on ind.Client_Id=zp.Client_Id and ind.Deleted=0 and ind.ZinPgb=%5%6"
                              " where cl.%7<>0")
                   .arg(wmo ? QStringLiteral("ind.ProdCode") : QStringLiteral("''"), wmo ? QStringLiteral("ind.O_Ident") : QStringLiteral("0"),
                        wmo ? QStringLiteral("ind.twStatus") : QStringLiteral("0"), table)
                   .arg(product)
                   .arg(wmo ? QStringLiteral(" and ind.Budget=0") : QString(), flag);
    };
    QStringList parts;
    // The turnover report takes this part alone, whatever Product holds. For the general report
    // Product 100 means every part, and any other value picks the one part with that product
    // number.
    if (OZLOmzet || Product == 0 || Product == 100) parts << indication(1, 0, QStringLiteral("zin"), QStringLiteral("pZIN"), true);
    if (!OZLOmzet) {
        const bool all = Product == 100;
        if (all || Product == 6) parts << indication(2, 6, QStringLiteral("omd"), QStringLiteral("pOMD"), true);
        if (all || Product == 1) parts << indication(3, 1, QStringLiteral("pgb"), QStringLiteral("pPGB"), false);
        if (all || Product == 2) parts << indication(4, 2, QStringLiteral("job"), QStringLiteral("pJob"), false);
        // The trajectory tables have other columns than the indications, so they are read under
        // the indication names to fit the union. Here IndId is the trajectory, ProdCode its kind
        // and BudgetUren its weekly budget. A client without a trajectory still gives a row.
        if (all || Product == 7)
            parts << QStringLiteral("select 5 Sort, 7 Product, ") + common +
                         QStringLiteral("tr.Status, 0 Herindicatie, tr.Ident IndId, tr.Client_Id IndclId, tr.BeginDate, tr.EndDate,"
                                        " tr.EndDate Enddate2, tr.WeekBudget BudgetUren, tr.Ident ZinPgb, so.Oms ProdCode, tr.Ident O_Ident,"
                                        " 0 twStatus from alg zp join clienten cl on cl.Ident=zp.Client_Id"
                                        " left join algtraject tr on tr.Client_Id=zp.Client_Id left join alg_soort so on so.Ident=tr.Soort_Id"
                                        " where cl.pAlg<>0");
        // The aliases carry other meanings here: IndclId is the intake field, ZinPgb the kind of
        // trajectory and Herindicatie the decision field. ComputeClients therefore looks at the
        // begin and end date of these rows only when the intake field is not zero, and TrajectText
        // reads ZinPgb as the trajectory kind.
        if (all || Product == 3)
            parts << QStringLiteral("select 6 Sort, 3 Product, ") + common +
                         QStringLiteral("tr.Status, tr.Beschikking Herindicatie, tr.Ident IndId, tr.InTake IndclId, tr.BeschikkingStart BeginDate,"
                                        " tr.BeschikkingEind EndDate, tr.InTakeDate Enddate2, tr.BegeleidingsUren BudgetUren, tr.Traject ZinPgb,"
                                        " tr.UWVProdCode ProdCode, tr.Ident O_Ident, tr.EindRapportGereed twStatus"
                                        " from uwv zp join clienten cl on cl.Ident=zp.Client_Id left join uwvtraject tr on tr.Client_Id=zp.Client_Id"
                                        " where cl.pUWV<>0");
        // The plain join, unlike the left join of the part above, drops clients that have no
        // trajectory in this table.
        if (all || Product == 5)
            parts << QStringLiteral("select 7 Sort, 5 Product, ") + common +
                         QStringLiteral("tr.Status, tr.Beschikking Herindicatie, tr.Ident IndId, tr.InTake IndclId, tr.BeschikkingStart BeginDate,"
                                        " tr.BeschikkingEind EndDate, tr.InTakeDate Enddate2, tr.BudgetUren, tr.Traject ZinPgb,"
                                        " tr.UWVProdCode ProdCode, tr.Ident O_Ident, 0 twStatus"
                                        " from uwvjob zp join clienten cl on cl.Ident=zp.Client_Id join uwvjobtraject tr on tr.Client_Id=zp.Client_Id"
                                        " where cl.pUWVJob<>0");
    }
    QRep->Close();
    // Plain union also removes fully identical rows. The order keeps the rows of one client and
    // product together; ComputeClients compares a row only with the next one and hands the
    // previous client and product to the budget calculation, so it depends on this sorting.
    OpenReport(parts.join(QStringLiteral(" union ")) + QStringLiteral(" order by Sort, clName, clIdent, Product, BeginDate, EndDate"));
}

// Reads both logs once for the whole range of the report. The weekly variant then sums each week
// from memory, which is why Prepare passes the outermost dates of the weeks and not just the
// requested ones: days outside this range would count as zero hours.
void TFMedwInzetRep::LoadRegistrations(const QDate& van, const QDate& tot) {
    Regs& g = *regs_;
    const db::Params period = MedwInzetPeriod(MwId, van, tot);
    // The three kinds of time are added before rounding, so each registration is rounded once.
    // With 0.25, 1.10 and 0 hours the row becomes round(1.35 * 60) = 81 minutes.
    MedwInzetLookup(g.week,
                    QStringLiteral("select Ident, Client_Id, ") + MedwInzetMinutes(QStringLiteral("(ReisUren+DirecteUren+IndirecteUren)")) +
                        QStringLiteral(" Minuten, Product, Ind_Id, Datum from weeklogboek where Medw_Id=:M and Datum>=:V and Datum<=:T"
                                       " order by Client_Id, Product, Datum, Ident"),
                    period);
    MedwInzetLookup(g.log,
                    QStringLiteral("select Ident, Client_Id, ") + MedwInzetMinutes(QStringLiteral("Uren")) +
                        QStringLiteral(" Minuten, Product, Source_Id, Datum from logboek where Medw_Id=:M and Datum>=:V and Datum<=:T"
                                       " order by Client_Id, Product, Datum, Ident"),
                    period);
    // The order of the key fields must equal the order of the values GetInzetUren looks up:
    // client, product, then indication or source. The indexes describe the rows just read and are
    // rebuilt whenever the queries are opened again.
    g.weekIx = db::KeyedIndex(g.week, {QStringLiteral("Client_Id"), QStringLiteral("Product"), QStringLiteral("Ind_Id")});
    g.logIx = db::KeyedIndex(g.log, {QStringLiteral("Client_Id"), QStringLiteral("Product"), QStringLiteral("Source_Id")});
    g.weekDatum = g.week.FieldByName("Datum").Index();
    g.weekMin = g.week.FieldByName("Minuten").Index();
    g.weekProduct = g.week.FieldByName("Product").Index();
    g.logDatum = g.log.FieldByName("Datum").Index();
    g.logMin = g.log.FieldByName("Minuten").Index();
    g.logProduct = g.log.FieldByName("Product").Index();
}

// Hours of one client on one indication or trajectory, in minutes. Products 0 and 6 are registered
// in the week log under the indication, the others in the general log under the source. Key 0
// means the row has no indication and gives 0, so hours booked without one are not credited to a
// line; they turn up in the hours on no trajectory.
int TFMedwInzetRep::GetInzetUren(int clIdent, int product, int key, const QDate& from, const QDate& to) const {
    if (key == 0) return 0;
    const Regs& g = *regs_;
    const bool wmo = product == 0 || product == 6;
    const db::Query& q = wmo ? g.week : g.log;
    const int datum = wmo ? g.weekDatum : g.logDatum;
    const int minutes = wmo ? g.weekMin : g.logMin;
    int sum = 0;
    for (const int row : (wmo ? g.weekIx : g.logIx).Rows({clIdent, product, key})) {
        const QDate d = q.CellValue(row, datum).toDate();
        if (d >= from && d <= to) sum += q.CellValue(row, minutes).toInt();
    }
    return sum;
}

// All client hours in the dates, whether or not a line of the report claims them. It walks every
// loaded row instead of using the indexes, because a registration with an unknown client or
// indication has to be counted as well.
int TFMedwInzetRep::GetClientUren(const QDate& from, const QDate& to) const {
    const Regs& g = *regs_;
    int sum = 0;
    const auto add = [&](const db::Query& q, int datum, int product, int minutes, const std::function<bool(int)>& takes) {
        for (int row = 0; row < q.VisibleRowCount(); ++row) {
            const QDate d = q.CellValue(row, datum).toDate();
            if (d >= from && d <= to && takes(q.CellValue(row, product).toInt())) sum += q.CellValue(row, minutes).toInt();
        }
    };
    // The week log takes part for its own two products and for the report over all products. The
    // turnover report runs with Product 0 and so counts only that product from this log.
    if (Product == 0 || Product == 6 || Product == 100)
        add(g.week, g.weekDatum, g.weekProduct, g.weekMin, [this](int p) { return Product == 100 || p == Product; });
    // Product 4 is left out of the general log because its hours belong to the projects, which
    // ComputeProjects adds up separately. Counting them here too would double them in the client
    // plus project total.
    if (Product != 0 && Product != 4 && Product != 6)
        add(g.log, g.logDatum, g.logProduct, g.logMin, [this](int p) { return Product == 100 ? p != 4 : p == Product; });
    return sum;
}

QString TFMedwInzetRep::TrajectText(int row) const {
    const report::RowRef r(QRep, row);
    const int product = r.AsInteger(QStringLiteral("Product"));
    const QString S = TFCvsComProc::StatusToStr(r.AsInteger(QStringLiteral("Status")));
    const QString C = QStringLiteral(" (") + r.AsString(QStringLiteral("ProdCode")) + QLatin1Char(')');
    const int indId = r.AsInteger(QStringLiteral("IndId"));
    const int her = r.AsInteger(QStringLiteral("Herindicatie"));
    // The values 1, 2 and 3 replace the status by the kind of re-indication; any other value shows
    // the status text. The product code closes the text in each case.
    const auto byHer = [&](const QString& prefix, const QString& other) {
        switch (her) {
        case 1: return prefix + QStringLiteral("Herindicatie") + C;
        case 2: return prefix + QStringLiteral("Verhoging") + C;
        case 3: return prefix + QStringLiteral("Verlaging") + C;
        default: return prefix + other + C;
        }
    };
    switch (product) {
    case 0: {
        const int tw = r.AsInteger(QStringLiteral("twStatus"));
        if (indId > 0 && (tw == 1 || tw == 2)) return QStringLiteral("OZL Verzoek ") + C;
        // The detailed change text needs an indication, status 5 or 6 and a request loaded by
        // LoadVerzoek. If one of these is lacking the row falls through to the normal text. The
        // flags are not exclusive, so a request can read both Her and Uren+.
        if (const auto it = verzoek_.constFind(indId); indId > 0 && (tw == 5 || tw == 6) && it != verzoek_.constEnd()) {
            QString s = QStringLiteral("OZL Wijzig: ");
            if (it->her) s += QStringLiteral("Her, ");
            if (it->indPlus) s += QStringLiteral("Ind+, ");
            if (it->indMin) s += QStringLiteral("Ind-, ");
            if (it->urenPlus) s += QStringLiteral("Uren+, ");
            if (it->urenMin) s += QStringLiteral("Uren-, ");
            if (it->eind) s += QStringLiteral("Eind, ");
            return s + C;
        }
        return byHer(QStringLiteral("OZL "), S);
    }
    case 6: return byHer(QStringLiteral("OMD "), S);
    case 1: return QStringLiteral("Contract ") + S;
    case 2: return QStringLiteral("JOB ") + S;
    case 7: return QStringLiteral("Traject ") + r.AsString(QStringLiteral("ProdCode")) + QLatin1Char('(') + S + QLatin1Char(')');
    case 3: return QStringLiteral("UWV ") + S + QStringLiteral(" / ") + TFObj_UWV::TrajectToStr(r.AsInteger(QStringLiteral("ZinPgb")));
    case 5: return QStringLiteral("UWV-Job ") + S + QStringLiteral(" / ") + TFObj_UWVJob::JobTrajectToStr(r.AsInteger(QStringLiteral("ZinPgb")));
    default: return {};
    }
}

void TFMedwInzetRep::ComputeClients(Page& page) {
    const QDate van = page.period.van, tot = page.period.tot;
    const int rows = QRep->VisibleRowCount();
    // Every row gets a line, not printing by default, so that a skipped row keeps its place and
    // the row numbers stay equal to those of the query.
    page.lines.assign(size_t(rows), Line{});
    int clId = 0, Prod = -1;
    // Tells whether the next row repeats this client, product and indication. Such repeats can
    // come from joins that give more than one row, and only the last of a run then counts for the
    // closing rules below.
    const auto sameNext = [&](int row) {
        if (row + 1 >= rows) return false;
        const report::RowRef a(QRep, row), b(QRep, row + 1);
        return a.AsInteger(QStringLiteral("clIdent")) == b.AsInteger(QStringLiteral("clIdent")) &&
               a.AsInteger(QStringLiteral("Product")) == b.AsInteger(QStringLiteral("Product")) &&
               a.AsInteger(QStringLiteral("IndId")) == b.AsInteger(QStringLiteral("IndId"));
    };
    // One date picks the tariff for every turnover line of the page, so a tariff that changes
    // within the period is not split over the days before and after the change.
    const QDate mid = TFCvsComProc::MidDate(van, tot).date();
    for (int row = 0; row < rows; ++row) {
        const report::RowRef r(QRep, row);
        const int status = r.AsInteger(QStringLiteral("Status"));
        const int product = r.AsInteger(QStringLiteral("Product"));
        const int clIdent = r.AsInteger(QStringLiteral("clIdent"));
        const int indId = r.AsInteger(QStringLiteral("IndId"));
        const bool hasInd = r.AsInteger(QStringLiteral("IndclId")) != 0;
        const QDate begin = MedwInzetDate(r.Value(QStringLiteral("BeginDate")));
        const QDate end = MedwInzetDate(r.Value(QStringLiteral("EndDate")));
        // The row's period within the page set's.
        QDate B = van, E = tot;
        if (hasInd) {
            // The begin is moved to the start of the page when it is missing or falls outside the
            // page, on either side. For a page of 1 to 31 March, dates from 10 March to 15 April
            // give 10 to 31 March. A missing end stays invalid, and the row then has no working
            // days.
            B = !begin.isValid() || begin < van || begin > tot ? van : begin;
            E = end.isValid() && end > tot ? tot : end;
        }
        TFCaseLoad::Result res;
        bool responsible = false;
        // The employee can hold any of the five slots. Without a slot no budget is calculated, but
        // the row can still print for the hours that were registered on it.
        for (int k = 1; k <= 5; ++k) responsible = responsible || r.AsInteger(QStringLiteral("Verantw%1_Id").arg(k)) == MwId;
        if (status != 4 && status != 2 && responsible) TFCaseLoad::CalcBudget(*QRep, row, B, clId, Prod, MwId, res);
        const int workDaysRow = E.isValid() ? TFCvsComProc::WorkDaysBetween(B, E) : 0;
        int H = 0;
        // Hours are taken over the whole page and not over B to E, so work registered before or
        // after the indication stays visible. A row with status 4, or one without working days
        // whose status is not 0, 1 or 5, takes them only if the next row does not repeat its key.
        if ((workDaysRow != 0 || status == 0 || status == 1 || status == 5) && status != 4) H = GetInzetUren(clIdent, product, indId, van, tot);
        else if (!sameNext(row)) H = GetInzetUren(clIdent, product, indId, van, tot);
        // Closed statuses 2 and 4 print only when hours were registered, and rows without any
        // budget or hours do not print at all. For products 0 and 6 an indication lacking a date
        // or spanning at most one working day is dropped as well. Hours on a dropped row are not
        // lost: they remain in the client total and appear as hours on no trajectory.
        if ((status == 4 || status == 2) && H == 0) continue;
        if (res.Budget == 0 && res.AfwBudget == 0 && res.MwBudget == 0 && H == 0) continue;
        if ((product == 0 || product == 6) && hasInd && (!end.isValid() || !begin.isValid() || TFCvsComProc::WorkDaysBetween(begin, end) <= 1))
            continue;
        Line& line = page.lines[size_t(row)];
        line.prints = true;
        // Budgets are per week of five working days and are scaled to the page: 4 a week over 10
        // working days is 4 * 10 / 5 = 8. Each line is turned into whole minutes before it is
        // added, so the total agrees with the lines.
        const int budget = TFCaseLoad::ShareMinutes(res.Budget * page.workDays / 5.0);
        const int load = TFCaseLoad::ShareMinutes(res.MwBudget * page.workDays / 5.0);
        line.budget = MedwInzetDecOrEmpty(budget);
        line.load = MedwInzetDecOrEmpty(load);
        line.inzet = MedwInzetDecOrEmpty(H);
        // Measured against the employee's own share, not against the full budget in the first
        // hours column. Unlike the three figures before it, a zero is printed here.
        line.delta = Dec(H - load);
        line.traject = TrajectText(row);
        // An ended indication turns red only on the last row of a run with the same key. Today is
        // kept from an earlier setting if it is valid, so it can be fixed by the caller.
        line.redEnd = end.isValid() && end < Today && !sameNext(row);
        line.redBegin = begin.isValid() && begin > Today;
        if (OZLOmzet) {
            // The tariff of the support product at the middle of the period, per hour.
            if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
            db::Currency tarief, stuks;
            int eenheid = 0;
            // GetTarief hands its results back through the arguments, so a refused statement shows
            // only in the failure counter. Without this check a line would carry a zero tariff and
            // the turnover total would be too low.
            const int before = FData->FailCount();
            FObj_WMO->GetTarief(mid, r.AsInteger(QStringLiteral("O_Ident")), tarief, stuks, eenheid);
            if (FData->FailCount() != before) throw std::runtime_error("the tariff of a support product could not be read");
            const db::Currency rate = TFObj_WMO::EhToHoursTarief(eenheid, tarief);  // per hour
            // The rate is per hour and H is in minutes, so the amount is rate * H / 60 in two
            // decimals: a rate of 60 and 90 minutes give 90. The total adds these rounded amounts
            // and therefore equals the sum of the printed lines.
            const db::Currency omzet = rate.MulDiv(H, 60, 2);
            line.tarief = MedwInzetEuro(rate);
            line.omzet = MedwInzetEuro(omzet);
            page.totOmzet += omzet;
        }
        page.totAfs += budget;
        page.totBudget += load;
        page.totClInzet += H;
        // Only rows that reach this point are remembered. A skipped row does not count as the
        // previous client for the next budget calculation.
        clId = clIdent;
        Prod = product;
    }
    // The order matters: the hours on no trajectory are the total less what the lines took, and
    // only then does the total replace the sum of the lines. With 2400 minutes registered and 2100
    // on lines, 300 are on no trajectory and the client total becomes 2400.
    const int all = GetClientUren(van, tot);
    page.noTraject = all - page.totClInzet;
    page.totClInzet = all;
}

void TFMedwInzetRep::ComputeProjects(Page& page) {
    const db::Params period = MedwInzetPeriod(MwId, page.period.van, page.period.tot);
    const QString slotCols = QStringLiteral("%1.Verantw1_Id, %1.Verantw2_Id, %1.Verantw3_Id, %1.Verantw4_Id, %1.Verantw5_Id,"
                                         " %1.Load1, %1.Load2, %1.Load3, %1.Load4, %1.Load5");
    // Product 4 registrations per project and client, used in both halves of the union below.
    // Being joined with a plain join, it limits the list to projects and participants with
    // registrations in the period.
    const QString logged = QStringLiteral("select Source_Id, Client_Id, sum(") + MedwInzetMinutes(QStringLiteral("Uren")) +
                           QStringLiteral(") TotUren from logboek where Medw_Id=:M and Product=4 and Datum>=:V and Datum<=:T"
                                          " group by Source_Id, Client_Id");
    db::Query q;
    // The first half gives the hours on the project itself, stored with client 0, the second those
    // per participant. Field names come from the first half, so for a participant WeekBudget holds
    // the ClientenWeekBudget. Sorting by name and then trIdent keeps the rows of one project
    // together even when two projects share a name.
    MedwInzetLookup(q,
                    QStringLiteral("select p.Ident trIdent, 0 clIdent, '' clName, '' AchterNaam, p.Naam, ") + slotCols.arg(QStringLiteral("p")) +
                        QStringLiteral(", p.WeekBudget WeekBudget, p.UrenType, p.AfwInzet, p.Declarabel, lb.TotUren from ppt p join (") + logged +
                        QStringLiteral(") lb on lb.Source_Id=p.Ident and lb.Client_Id=0"
                                       " union all select p.Ident, cl.Ident, ") +
                        ClientNameSql() + QStringLiteral(", coalesce(cl.AchterNaam, ''), p.Naam, ") + slotCols.arg(QStringLiteral("d")) +
                        QStringLiteral(", p.ClientenWeekBudget, p.UrenType, p.AfwInzet, p.Declarabel, lb.TotUren from traject_deeln d"
                                       " join ppt p on p.Ident=d.Traject_Id join clienten cl on cl.Ident=d.Client_Id join (") +
                        logged +
                        QStringLiteral(") lb on lb.Source_Id=p.Ident and lb.Client_Id=d.Client_Id where d.Client_Id<>0"
                                       " order by Naam, trIdent, AchterNaam, clIdent"),
                    period);
    if (!FObj_PPT) FObj_PPT = new TFObj_PPT;
    Lists& l = page.project;
    int lastProject = 0;
    int projUren = 0;
    Lists actions;
    for (q.First(); !q.Eof(); q.Next()) {
        const int P = q.FieldByName("TotUren").AsInteger();
        const bool decl = q.FieldByName("Declarabel").AsInteger() != 0;
        projUren += P;
        // Only declarable projects add to the numerator of the declarability; all project hours
        // lower the remaining room. The same flag gives the mark (D) or (-) behind the project
        // name.
        if (decl) page.projUrenDecl += P;
        const QString M = decl ? QStringLiteral(" (D)") : QStringLiteral(" (-)");
        const double afw = q.FieldByName("AfwInzet").AsFloat();
        // A deviating figure on the project replaces the weekly budget altogether; zero means that
        // there is none.
        const double W = afw != 0 ? afw : q.FieldByName("WeekBudget").AsFloat();
        const int trIdent = q.FieldByName("trIdent").AsInteger();
        const int clIdent = q.FieldByName("clIdent").AsInteger();
        const int before = FData->FailCount();
        const double I = FObj_PPT->GetPPTBudget(clIdent, trIdent, q.FieldByName("UrenType").AsInteger(), W);
        if (FData->FailCount() != before) throw std::runtime_error("the budget of a project could not be read");
        double A = 0;
        for (int k = 1; k <= 5; ++k)
            if (q.FieldByName(QStringLiteral("Verantw%1_Id").arg(k)).AsInteger() == MwId) A += I * q.FieldByName(QStringLiteral("Load%1").arg(k)).AsFloat() / 100.0;
        const int share = TFCaseLoad::ShareMinutes(A * page.workDays / 5.0);
        page.projLoad += share;
        if (A == 0 && P == 0) continue;
        const QString naam = q.FieldByName("Naam").AsString();
        // The project name appears on its first printed row only. Skipped rows do not set
        // lastProject, so when the first row of a project is left out the next one still carries
        // the name.
        const QString project = trIdent == lastProject ? QString() : (naam.isEmpty() ? QStringLiteral("---") : naam) + M;
        lastProject = trIdent;
        QString name = QStringLiteral("== Project management");
        if (clIdent != 0) {
            name = q.FieldByName("clName").AsString();
            // A participant whose name comes out empty or as a lone comma gets a general label, so
            // that the row does not look unnamed.
            if (name.trimmed().isEmpty() || name.trimmed() == QLatin1String(",")) name = QStringLiteral("Algemeen");
        }
        l.Add(project, name, MedwInzetDec1(share), MedwInzetDecOrEmpty(P));
    }
    // Employer and commissioner work, each group under its heading.
    struct Group {
        int type;
        const char* heading;
        const char* join;
    };
    // The two trajectory types share a table and take their name from Oms, the other two from
    // Naam. The same four LogType values stand in the statement for the overall total below; a
    // type added in one place only would distort the remainder.
    static const Group groups[4] = {{0, "Werkgever(s) (-)", "werkgevers r on r.Ident=a.Source_Id"},
                                    {1, "Werkgever-traject(en) (-)", "wgtraject r on r.Ident=a.Source_Id"},
                                    {4, "Opdrachtgever(s) (-)", "opdrachtgevers r on r.Ident=a.Source_Id"},
                                    {5, "Opdrachtgever verkoop-traject(en) (-)", "wgtraject r on r.Ident=a.Source_Id"}};
    for (const Group& g : groups) {
        const QString name = g.type == 1 || g.type == 5 ? QStringLiteral("r.Oms") : QStringLiteral("r.Naam");
        db::Query a;
        // The left join keeps hours whose employer or commissioner no longer exists, under an
        // empty name. They stay in the sum and do not end up in the remainder.
        MedwInzetLookup(a,
                        QStringLiteral("select a.Source_Id, coalesce(%1, '') Naam, sum(").arg(name) + MedwInzetMinutes(QStringLiteral("a.Uren")) +
                            QStringLiteral(") TotUren from actlog a left join %1 where a.Medw_Id=:M and a.LogType=%2 and a.Datum>=:V"
                                           " and a.Datum<=:T group by a.Source_Id, %3 order by Naam, a.Source_Id")
                                .arg(QLatin1String(g.join))
                                .arg(g.type)
                                .arg(name),
                        period);
        bool first = true;
        for (a.First(); !a.Eof(); a.Next()) {
            const int hours = a.FieldByName("TotUren").AsInteger();
            // These lines are collected apart because the remainder row has to come before them,
            // while the remainder can only be calculated after their hours have been counted.
            actions.Add(first ? QString::fromUtf8(g.heading) : QString(), a.FieldByName("Naam").AsString(), QString(), Dec(hours));
            projUren += hours;
            first = false;
        }
    }
    // What the rows above did not take: registrations on no listed project.
    db::Query t;
    MedwInzetLookup(t,
                    QStringLiteral("select (select coalesce(sum(") + MedwInzetMinutes(QStringLiteral("Uren")) +
                        QStringLiteral("), 0) from logboek where Medw_Id=:M and Product=4 and Datum>=:V and Datum<=:T) +"
                                       " (select coalesce(sum(") +
                        MedwInzetMinutes(QStringLiteral("Uren")) +
                        QStringLiteral("), 0) from actlog where Medw_Id=:M and LogType in (0, 1, 4, 5) and Datum>=:V and Datum<=:T) Totaal"),
                    period);
    // The total uses the same rounding per registration as the rows above, so both sides are whole
    // minutes that match exactly and no remainder arises from rounding. What is left are, for
    // example, project hours of a client who is not a participant. With 1500 in total and 1380
    // listed, 120 minutes get a row of their own.
    const int rest = t.FieldByName("Totaal").AsInteger() - projUren;
    if (rest > 0) {
        l.Add(QString(), QStringLiteral("Uren waarvoor geen project gevonden is"), QString(), Dec(rest));
        projUren += rest;
    }
    for (int i = 0; i < actions.a.size(); ++i) l.Add(actions.a[i], actions.b[i], actions.c[i], actions.d[i]);
    page.projUren = projUren;
}

void TFMedwInzetRep::ComputeIntWerk(Page& page) {
    const db::Params period = MedwInzetPeriod(MwId, page.period.van, page.period.tot);
    const double weeksPerYear = FSettings ? FSettings->WerkWekenPerJaar() : 0.0;
    const qint64 days = page.period.van.daysTo(page.period.tot);
    db::Query b;
    MedwInzetLookup(b,
                    QStringLiteral("select c.Ident, coalesce(w.Uren, 0) Uren, c.Cat from medew_intwerk w join enum_intwerkcat c on c.Ident=w.IntwerkCat_Id"
                                   " where w.Medew_Id=:M and c.Jaar=:J and c.Deleted=0 order by c.Cat, c.Ident"),
                    {{QStringLiteral("M"), MwId}, {QStringLiteral("J"), Jaar}});
    // Lines exist only for categories with a budget record in the year Jaar. Without any such
    // record the section stays empty, and hours logged on a category without a record are not
    // shown or counted.
    if (b.IsEmpty()) return;
    db::Query h;
    MedwInzetLookup(h,
                    QStringLiteral("select IntwerkCat_Id, sum(") + MedwInzetMinutes(QStringLiteral("Uren")) +
                        QStringLiteral(") Minuten from intwerk_logboek where Medew_Id=:M and Datum>=:V and Datum<=:T group by IntwerkCat_Id"),
                    period);
    QHash<int, int> hours;
    for (h.First(); !h.Eof(); h.Next()) hours.insert(h.FieldByName("IntwerkCat_Id").AsInteger(), h.FieldByName("Minuten").AsInteger());
    for (b.First(); !b.Eof(); b.Next()) {
        // Without working weeks per year a yearly budget has no share of a period: it counts 0.
        const int B = weeksPerYear > 0 ? TFCaseLoad::ShareMinutes(b.FieldByName("Uren").AsFloat() * double(days) / 7.0 / weeksPerYear) : 0;
        // A category without registrations is not in the table and gives the default 0, which
        // prints as an empty cell while the difference is still filled in.
        const int H = hours.value(b.FieldByName("Ident").AsInteger());
        page.intWerk.Add(b.FieldByName("Cat").AsString(), weeksPerYear > 0 ? Dec(B) : QStringLiteral("---"), MedwInzetDecOrEmpty(H), Dec(H - B));
        page.intBudget += B;
        page.intUren += H;
    }
}

void TFMedwInzetRep::ComputeVerlof(Page& page) {
    const db::Params period = MedwInzetPeriod(MwId, page.period.van, page.period.tot);
    const int isoWeeks = isoweek::WeeksInYear(Jaar);
    const qint64 days = page.period.van.daysTo(page.period.tot);
    db::Query c;
    // The left join lists every category in use, also when this employee has no budget for it; the
    // missing hours then count as 0.
    MedwInzetLookup(c,
                    QStringLiteral("select e.Ident, e.ExtraBudget, e.NoBudget, e.Cat, e.Nr, e.VerlofType, coalesce(mv.Uren, 0) Uren"
                                   " from enum_verlof e left join medew_verlof mv on mv.VerlofCat_Id=e.Ident and mv.Medew_Id=:M and mv.Jaar=:J"
                                   " where e.Deleted=0 order by e.Nr, e.Ident"),
                    {{QStringLiteral("M"), MwId}, {QStringLiteral("J"), Jaar}});
    db::Query h;
    MedwInzetLookup(h,
                    QStringLiteral("select vl.VerlofCat_Id, sum(") + MedwInzetMinutes(QStringLiteral("vl.Uren")) +
                        QStringLiteral(") Minuten from verlof_logboek vl left join enum_verlof e on e.Ident=vl.VerlofCat_Id"
                                       " where vl.Medew_Id=:M and vl.Datum>=:V and vl.Datum<=:T and (coalesce(e.VerlofType, 0)<>2 or vl.Uren>0)"
                                       " group by vl.VerlofCat_Id"),
                    period);
    QHash<int, int> hours;
    for (h.First(); !h.Eof(); h.Next()) hours.insert(h.FieldByName("VerlofCat_Id").AsInteger(), h.FieldByName("Minuten").AsInteger());
    for (c.First(); !c.Eof(); c.Next()) {
        if (c.FieldByName("VerlofType").AsInteger() == 2) continue;  // overtime has no line
        const bool extra = c.FieldByName("ExtraBudget").AsInteger() != 0;
        const bool noBudget = c.FieldByName("NoBudget").AsInteger() != 0;
        const int B = TFCaseLoad::ShareMinutes(c.FieldByName("Uren").AsFloat() * double(days) / 7.0 / isoWeeks);
        const int H = hours.value(c.FieldByName("Ident").AsInteger());
        // The two flags work per column. Without a budget the budget cell stays empty. A category
        // with extra budget shows neither its hours nor a difference, but a category without
        // registrations still shows the dashes in the hours column.
        page.verlof.Add(c.FieldByName("Cat").AsString(), noBudget ? QString() : Dec(B),
                        H == 0 ? QStringLiteral("---") : (extra ? QString() : Dec(H)), extra ? QString() : Dec(H - B));
        page.verlofBudget += B;
        // Hours of an extra-budget category stay out of the leave total, and with that out of the
        // remaining room and the declarability in the capacity box.
        if (!extra) page.verlofUren += H;
    }
}

TFRepForm::Outcome TFMedwInzetRep::Prepare(Variant variant, int medw, const QDate& van, const QDate& tot, const QString& titel) {
    MwId = medw;
    Titel = titel;
    OrgVanDate = van;
    VanDate = van;
    TotDate = tot;
    // One budget year for the whole report, taken from the requested end date. Weeks that fall in
    // the previous year use the budgets of this year as well.
    Jaar = tot.year();
    OZLOmzet = variant == Variant::Omzet;
    WeekRep = variant == Variant::Week;
    Product = OZLOmzet ? 0 : 100;
    // Emptied before any of the early returns, so that a report that is refused or has no rows
    // leaves no pages of the previous one behind.
    Pages.clear();
    if (!Today.isValid()) Today = QDate::currentDate();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    if (!FData) throw std::runtime_error("no data module");
    // The page sets: the period, or its weeks.
    const std::vector<weekwalk::Week> periods = weekwalk::Periods(WeekRep, van, tot);
    if (periods.empty()) return Outcome::Nothing;
    // A refused employee gets the same message as one without deployment, so the answer does not
    // tell the two apart. This comes before any report data is read.
    if (!MaySee(medw)) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    // The requests and the report query must be ready before the first page is calculated:
    // TrajectText looks up the former and ComputeClients walks the rows of the latter. Both are
    // read once and serve all pages.
    LoadVerzoek();
    BuildRepQuery();
    if (QRep->IsEmpty()) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    // Read once: the requested period, and the days the last week runs past it.
    LoadRegistrations(std::min(van, periods.front().van), std::max(tot, periods.back().tot));
    const QString name = FCvsComProc->GetMedwName(MwId);
    SetTitle((OZLOmzet ? QStringLiteral("WMO/JW-OZL Omzet: ") : QStringLiteral("Inzet: ")) + name);
    // A title given by the caller wins over the one just made from the employee's name; an empty
    // one leaves that in place.
    QuickRep1().SetTitle(Titel.isEmpty() ? QuickRep1().Title() : Titel);
    SetFooterAndRegion();
    // The contract hours come through a replaceable function that must have been set. Stopping
    // here prevents a report in which every percentage of the contract would be zero.
    if (!TFMedwCaseloadRep::MedwBeschikbaar) throw std::logic_error("no contract availability service");
    for (const weekwalk::Week& w : periods) {
        // The period and the working days must be filled in before the four calculations, which
        // scale their budgets with them. Each page starts with empty totals, so weeks do not run
        // into each other.
        Page page;
        page.period = w;
        page.workDays = TFCvsComProc::WorkDaysBetween(w.van, w.tot);
        page.periode = weekwalk::PeriodCaption(WeekRep, w, Titel);
        ComputeClients(page);
        ComputeProjects(page);
        ComputeIntWerk(page);
        ComputeVerlof(page);
        page.contract = TFMedwCaseloadRep::MedwBeschikbaar(MwId, w.van, w.tot);
        Pages.push_back(std::move(page));
    }
    // The calculations read by row number; the printing itself starts from the first row.
    QRep->First();
    return Outcome::Show;
}

void TFMedwInzetRep::Run(Variant variant, int medw, const QDate& van, const QDate& tot, const QString& titel) {
    // Indexed by the number of the variant, so the order must follow the enumeration: period,
    // week, turnover.
    static const char* const where[3] = {"TFMedwInzetRep.Print", "TFMedwInzetRep.PrintWeek", "TFMedwInzetRep.PrintOZLOmzet"};
    // Set here as well as in Prepare, because the guarded print receives a callback to Document,
    // which already depends on it.
    WeekRep = variant == Variant::Week;
    LastFailed = false;
    LastShown = GuardedPrint(QLatin1String(where[int(variant)]), [this]() -> report::Document* { return &Document(); },
                             [&] { return Prepare(variant, medw, van, tot, titel); }, NotMade(), &LastFailed);
    // Closes the report query after the guarded print returns, whatever its result. The computed
    // pages stay in memory until the next Prepare.
    CloseReport();
}

void TFMedwInzetRep::Print(int medw, const QDate& van, const QDate& tot, const QString& titel) { Run(Variant::Period, medw, van, tot, titel); }
void TFMedwInzetRep::PrintWeek(int medw, const QDate& van, const QDate& tot, const QString& titel) { Run(Variant::Week, medw, van, tot, titel); }
void TFMedwInzetRep::PrintOZLOmzet(int medw, const QDate& van, const QDate& tot, const QString& titel) { Run(Variant::Omzet, medw, van, tot, titel); }
