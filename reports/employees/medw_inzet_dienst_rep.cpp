// TFMedwInzetDienstRep: the deployment of all employees per service.
#include "reports/employees/medw_inzet_dienst_rep.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/employees/medw_inzet_all_rep.h"

#include <stdexcept>

using namespace repform;

namespace {

// The product code of each service column; the project column sums products 4 and the actions.
constexpr int kMedwInzetDienstProducts[TFMedwInzetDienstRep::kServices] = {0, 6, 1, 2, 7, 3, 5, 4};

// Minutes in, hours with two decimals out: 45 minutes is 0.75 hours.
QString MedwInzetDienstDec(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }
// For cells where no hours should read as blank. Contract hours and the summary totals use
// MedwInzetDienstDec and do show a zero.
QString MedwInzetDienstDecOrEmpty(int minutes) { return minutes == 0 ? QString() : MedwInzetDienstDec(minutes); }
// Rounds per row, inside the sum, so the totals are whole minutes. The text is put into the SQL as
// it stands: a sum of columns needs parentheses around it to be multiplied as a whole.
QString MedwInzetDienstMinutes(const QString& column) { return QStringLiteral("round(%1*60)").arg(column); }

}  // namespace

// Lays out the bands once for the life of the object. The page count is a lambda because Prepare
// replaces Pages later, and a number taken now would stay 0.
TFMedwInzetDienstRep::TFMedwInzetDienstRep()
    : TFRepForm("TFMedwInzetDienstRep", QPageLayout::Landscape), copies_(QuickRep1(), EmployeeReportExports(false), [this] { return int(Pages.size()); }) {
    QuickRep1().SetExportFormats(EmployeeReportExports(false));
    QuickRep1().SetPrintIfEmpty(true);
    BuildBands();
}

TFMedwInzetDienstRep::~TFMedwInzetDienstRep() = default;

report::Document& TFMedwInzetDienstRep::Document() { return copies_.Document(WeekRep); }

// Gives the page set that belongs to the copy being rendered: the whole period or one of its
// weeks. The band handlers call it at each print instead of keeping a reference, because Prepare
// rebuilds Pages.
const TFMedwInzetDienstRep::Page& TFMedwInzetDienstRep::Current() const { return PageAt(Pages, copies_.Part(WeekRep)); }

// The columns are name, contract, total, the services and the percentage, in that order. The row
// texts and the summary values rely on these positions.
void TFMedwInzetDienstRep::BuildBands() {
    report::Report& r = QuickRep1();
    std::vector<Column> cols = {{QStringLiteral("Medewerker"), QStringLiteral("LMedewerker2"), 2, 62},
                                {QStringLiteral("Contracturen"), QStringLiteral("LContract2"), 65, 21, true},
                                {QStringLiteral("Totale"), QStringLiteral("LTot2"), 87, 19, true}};
    // Same order as kMedwInzetDienstProducts and Figures::uren: index 1 is OMD with product 6 and
    // index 4 is Traject with product 7. Project has to stay last, because it is addressed as
    // kServices - 1.
    const char* const heads[kServices] = {"OZL", "OMD", "Con", "Job", "Traject", "UWV", "UWVJob", "Project"};
    const char* const names[kServices] = {"LOZL", "LOMD", "LCon", "LJob", "LAlg", "LUWV", "LUWVJob", "LProject"};
    // Steps of 19 from 107: the last service starts at 240 and ends at 258, just before the
    // percentage at 259.
    for (int i = 0; i < kServices; ++i) cols.push_back({QLatin1String(heads[i]), QLatin1String(names[i]), 107 + i * 19.0, 18, true});
    cols.push_back({QStringLiteral("Decl.*"), QStringLiteral("LPerc"), 259, 17, true});
    report::Band& header = AddPageHeader(cols, true);
    // One text for each column, in the same order; the first two columns have no second line.
    QStringList second = {{}, {}, QStringLiteral("uren")};
    for (int i = 0; i < kServices; ++i) second << QStringLiteral("uren");
    second << QStringLiteral("%");
    AddCaptionLine(header, cols, second);
    header_ = &header;
    r.SetCsvPageHeaderEveryPage(false);
    header.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRLPeriode")).SetCaption(Current().periode);
        // The project column is blanked and not left out, because the layout is made in the
        // constructor, before Prepare sets Project.
        band.ItemAs<report::Label>(QStringLiteral("HLProject")).SetCaption(Project ? QStringLiteral("Project") : QString());
        band.ItemAs<report::Label>(QStringLiteral("H2LProject")).SetCaption(Project ? QStringLiteral("uren") : QString());
    };

    // Links the current row of the employee list to its computed line; null when the row lies
    // outside the page's lines.
    const auto lineOf = [this]() -> const MedwCaseloadHeading* {
        const Page& p = Current();
        const int row = QuickRep1().CurrentRow().Row();
        return row >= 0 && size_t(row) < p.lines.size() ? &p.lines[size_t(row)] : nullptr;
    };
    report::Band& function = MedwCaseloadAllHeadings(r, lineOf);
    report::Band& emp = r.AddChild(function, 5.5, QStringLiteral("ChildBand1"));
    AddColumnLabels(emp, cols);
    // cols is captured by value, since the local vector is gone by the time a band prints.
    emp.BeforePrint = [this, lineOf, cols](report::Band& band, bool& print) {
        // Page::lines holds Line objects, so the heading pointer can be cast back to reach the
        // figures.
        const Line* line = static_cast<const Line*>(lineOf());
        print = line && line->shown;
        if (!print) return;
        const Figures& f = line->f;
        const int T = f.Total();
        // Sickness is deducted too, because verlof holds leave and sickness together in this
        // report. With contract 2160, verlof 360 and internal 360, 1440 minutes remain, and a
        // total of 1080 gives 75.00.
        const int avail = f.contract - f.verlof - f.intern;
        QStringList texts = {line->name, MedwInzetDienstDec(f.contract), MedwInzetDienstDecOrEmpty(T)};
        for (int i = 0; i < kServices; ++i) texts << (i == kServices - 1 && !Project ? QString() : MedwInzetDienstDecOrEmpty(f.uren[size_t(i)]));
        // Blank when nothing remains to divide by.
        texts << (avail == 0 ? QString() : ui::FormatFloat(QStringLiteral("#,##0.00"), double(T) / double(avail) * 100.0));
        Fill(band, cols, texts);
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 20, QStringLiteral("QRBand2_6"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({2, 1.5, 62, 5.5}, QStringLiteral("Totale uren"), QStringLiteral("LTotaleUren")).SetFont(kLine.Bold());
    summary.AddLabel({2, 7.5, 62, 5.5}, QStringLiteral("Totale FTE's"), QStringLiteral("LTotaleFTE")).SetFont(kLine.Bold());
    // Starts at 1 to skip the name column, which has the fixed captions. The labels are named
    // after the column, such as TLContract2 for the hours and FLContract2 for the full-time
    // equivalents, and the handler below finds them by those names.
    for (size_t i = 1; i < cols.size(); ++i) {
        const Column& c = cols[i];
        report::Label& t = summary.AddLabel({c.left, 1.5, c.width, 5.5}, QString(), QStringLiteral("T") + c.name);
        t.SetFont(kLine.Bold());
        t.SetAlignment(Qt::AlignRight);
        // The last column is the percentage, which has no full-time equivalent.
        if (i == cols.size() - 1) continue;
        report::Label& e = summary.AddLabel({c.left, 7.5, c.width, 5.5}, QString(), QStringLiteral("F") + c.name);
        e.SetFont(kLine.Bold());
        e.SetAlignment(Qt::AlignRight);
    }
    summary.AddLabel({2, 14, 270, 5}, QStringLiteral("*) Declarabiliteit (Decl.) = Cliënturen / (Contracturen - Verlofuren- Ziekteuren-Opg Overwerk-Interwerkuren)"),
                     QStringLiteral("LDeclNote"))
        .SetFont(kSmall);
    summary.BeforePrint = [this, cols](report::Band& band, bool&) {
        const Page& p = Current();
        const Figures& t = p.tot;
        const int S = t.Total();
        // Entry i belongs to cols[i + 1]: contract, total, then the services. The percentage is
        // not in the list and is set after the loop.
        std::vector<int> values = {t.contract, S};
        for (const int u : t.uren) values.push_back(u);
        // One full-time employee: 36 hours a week over the working days.
        const double F = p.workDays * 36.0 / 5.0;
        for (size_t i = 0; i < values.size(); ++i) {
            const QString& name = cols[i + 1].name;
            // Keeps both project cells empty when the column is switched off, where a plain total
            // would print a zero.
            const bool hidden = name == QLatin1String("LProject") && !Project;
            band.ItemAs<report::Label>(QStringLiteral("T") + name).SetCaption(hidden ? QString() : MedwInzetDienstDec(values[i]));
            // With 5 working days F is 36 hours, so 4320 minutes, or 72 hours, give 2.00. The test
            // on workDays avoids dividing by 0.
            band.ItemAs<report::Label>(QStringLiteral("F") + name)
                .SetCaption(hidden || p.workDays == 0 ? QString() : ui::FormatFloat(QStringLiteral("#,##0.00"), values[i] / 60.0 / F));
        }
        // Works on the summed minutes and is not an average of the line percentages, so employees
        // with more hours weigh more.
        const int divisor = t.contract - t.verlof - t.intern;
        band.ItemAs<report::Label>(QStringLiteral("TLPerc"))
            .SetCaption(divisor == 0 ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.0"), double(S) / double(divisor) * 100.0));
    };
    AddFooter();
}

// Runs the grouped statements for the page's period first and then fills one line per row of the
// employee list, so the number of these statements does not grow with the number of employees.
void TFMedwInzetDienstRep::ComputePage(Page& page) {
    // Shared by all statements below; none of them takes the service as a parameter, since each
    // service has its own column.
    const db::Params period = {{QStringLiteral("V"), page.period.van}, {QStringLiteral("T"), page.period.tot}};
    // Hours per employee and product, keyed employee x 16 + product.
    const QHash<int, int> byProduct = MedwInzetAllSums(
        QStringLiteral("select Medw_Id*16+Product Medw, sum(") + MedwInzetDienstMinutes(QStringLiteral("(ReisUren+DirecteUren+IndirecteUren)")) +
            QStringLiteral(") Minuten from weeklogboek where Datum>=:V and Datum<=:T and Product in (0, 1, 2, 3, 5, 6, 7) group by Medw_Id, Product"
                           " union all select Medw_Id*16+Product, sum(") +
            MedwInzetDienstMinutes(QStringLiteral("Uren")) +
            QStringLiteral(") from logboek where Datum>=:V and Datum<=:T and Product in (0, 1, 2, 3, 5, 6, 7) group by Medw_Id, Product"),
        period);
    // Stays empty when projects are not asked for. The lookup below then gives 0, so project time
    // adds nothing to the project column or its total.
    QHash<int, int> project;
    if (Project)
        project = MedwInzetAllSums(QStringLiteral("select Medw_Id Medw, sum(") + MedwInzetDienstMinutes(QStringLiteral("Uren")) +
                                       QStringLiteral(") Minuten from logboek where Product=4 and Datum>=:V and Datum<=:T group by Medw_Id"
                                                      " union all select Medw_Id, sum(") +
                                       MedwInzetDienstMinutes(QStringLiteral("Uren")) +
                                       QStringLiteral(") from actlog where LogType in (0, 1, 4, 5) and Datum>=:V and Datum<=:T group by Medw_Id"),
                                   period);
    // Leave and sickness: every category but overtime.
    const QHash<int, int> verlof = MedwInzetAllSums(
        QStringLiteral("select vl.Medew_Id Medw, sum(") + MedwInzetDienstMinutes(QStringLiteral("vl.Uren")) +
            QStringLiteral(") Minuten from verlof_logboek vl left join enum_verlof e on e.Ident=vl.VerlofCat_Id"
                           " where coalesce(e.VerlofType, 0)<>2 and vl.Datum>=:V and vl.Datum<=:T group by vl.Medew_Id"),
        period);
    // Hours count only when their category exists and is not marked deleted.
    const QHash<int, int> intern = MedwInzetAllSums(
        QStringLiteral("select w.Medew_Id Medw, sum(") + MedwInzetDienstMinutes(QStringLiteral("w.Uren")) +
            QStringLiteral(") Minuten from intwerk_logboek w join enum_intwerkcat c on c.Ident=w.IntwerkCat_Id"
                           " where c.Deleted=0 and w.Datum>=:V and w.Datum<=:T group by w.Medew_Id"),
        period);
    MedwCaseloadAllEach(*QRep, [&](MedwCaseloadHeading& h, int medw) {
        Line line;
        // Takes over the heading fields; the figures stay zero for a line that is not shown.
        static_cast<MedwCaseloadHeading&>(line) = h;
        if (line.shown) {
            Figures& f = line.f;
            // Looks up the combined key of the statement: employee 25 and index 4, product 7, give
            // 25 * 16 + 7 = 407. The factor keeps employees apart as long as product codes stay
            // below 16. The loop stops before the last column, which has its own sums.
            for (int i = 0; i < kServices - 1; ++i) f.uren[size_t(i)] = byProduct.value(medw * 16 + kMedwInzetDienstProducts[i]);
            f.uren[kServices - 1] = project.value(medw);
            f.verlof = verlof.value(medw);
            f.intern = intern.value(medw);
            // Contract minutes of this employee over the page's own dates, so with weekly pages it
            // is the contract of that week.
            f.contract = TFMedwCaseloadRep::MedwBeschikbaar(medw, page.period.van, page.period.tot);
            page.tot.contract += f.contract;
            page.tot.verlof += f.verlof;
            page.tot.intern += f.intern;
            // Includes the project column; the page totals cover only lines that are shown.
            for (int i = 0; i < kServices; ++i) page.tot.uren[size_t(i)] += f.uren[size_t(i)];
        }
        // Stored for hidden employees as well, because the bands find a line by its row number in
        // the list.
        page.lines.push_back(std::move(line));
    });
}

TFRepForm::Outcome TFMedwInzetDienstRep::Prepare(bool week, bool project, const QDate& van, const QDate& tot, const QString& titel) {
    Project = project;
    Titel = titel;
    VanDate = van;
    TotDate = tot;
    WeekRep = week;
    // Drops the previous result first, so a run that stops early leaves no old figures behind.
    Pages.clear();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    if (!FData) throw std::runtime_error("no data module");
    // An empty service would otherwise fail only at the first employee, after the statements had
    // already run.
    if (!TFMedwCaseloadRep::MedwBeschikbaar) throw std::logic_error("no contract availability service");
    const std::vector<weekwalk::Week> periods = weekwalk::Periods(WeekRep, van, tot);
    // Nothing has been opened yet at this point.
    if (periods.empty()) return Outcome::Nothing;
    SetTitle(WeekRep ? QStringLiteral("Inzet medewerkers (per diensten)") : QStringLiteral("Inzet medewerkers (per dienst)"));
    // Overrides the standard title only when the caller gave one.
    if (!Titel.isEmpty()) QuickRep1().SetTitle(Titel);
    SetFooterAndRegion();
    // The list has to be open before the pages are computed, as each ComputePage call goes through
    // it.
    OpenReport(MedwCaseloadAllListSql());
    weekwalk::AddPages(Pages, WeekRep, periods, Titel, &TFCvsComProc::WorkDaysBetween, [this](Page& page) { ComputePage(page); });
    // Back to the first row, so printing starts at the same row as the stored lines.
    QRep->First();
    return Outcome::Show;
}

void TFMedwInzetDienstRep::Run(bool week, bool project, const QDate& van, const QDate& tot, const QString& titel) {
    // Needed before GuardedPrint, whose document callback chooses the document by this flag.
    WeekRep = week;
    // Clears the result of an earlier run, because the flag is passed by address and may be left
    // untouched on success.
    LastFailed = false;
    LastShown = GuardedPrint(QLatin1String(week ? "TFMedwInzetDienstRep.PrintMedwWeek" : "TFMedwInzetDienstRep.PrintMedw"),
                             [this]() -> report::Document* { return &Document(); }, [&] { return Prepare(week, project, van, tot, titel); },
                             NotMade(), &LastFailed);
    // Closed only after printing, because lineOf needs the current row of the open list.
    CloseReport();
}

void TFMedwInzetDienstRep::PrintMedw(bool project, const QDate& van, const QDate& tot, const QString& titel) { Run(false, project, van, tot, titel); }
void TFMedwInzetDienstRep::PrintMedwWeek(bool project, const QDate& van, const QDate& tot, const QString& titel) {
    Run(true, project, van, tot, titel);
}
