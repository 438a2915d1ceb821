// TFMedwInzetAllRep: the deployment of all employees.
#include "reports/employees/medw_inzet_all_rep.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"
#include "reports/employees/caseload.h"
#include "reports/employees/medw_caseload_rep.h"

#include <QHash>

#include <stdexcept>

using namespace repform;

namespace {

// Takes minutes and gives hours with two decimals: 90 minutes is 1.5 hours.
QString MedwInzetAllDec(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }
// Leaves a zero cell blank. Contract hours and delta go through MedwInzetAllDec instead, so their
// zeros stay visible.
QString MedwInzetAllDecOrEmpty(int minutes) { return minutes == 0 ? QString() : MedwInzetAllDec(minutes); }
// Builds SQL that rounds each row to whole minutes before the surrounding sum adds them, so a row
// of 0.333 hours counts as 20 minutes. A compound expression must bring its own parentheses,
// otherwise the factor 60 applies to its last term only.
QString MedwInzetAllMinutes(const QString& column) { return QStringLiteral("round(%1*60)").arg(column); }

}  // namespace

// FData must exist when this is called; Prepare checks that before any page is computed. The
// statement has to name its columns Medw and Minuten, because the rows are read by those names.
QHash<int, int> MedwInzetAllSums(const QString& sql, const db::Params& params) {
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // A refused statement shows up as a higher failure count, so the count is taken just before
    // SetSQL and compared after it. Without the check a refusal would look like an employee list
    // without hours.
    const int before = FData->FailCount();
    FData->SetSQL(q, sql, params);
    if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("a statement of the deployment of all employees was refused");
    QHash<int, int> sums;
    // Adding instead of assigning matters for the union statements, which can give one employee
    // two rows: 120 and 30 minutes become 150. A new key starts at 0.
    for (q.First(); !q.Eof(); q.Next()) sums[q.FieldByName(QStringLiteral("Medw")).AsInteger()] += q.FieldByName(QStringLiteral("Minuten")).AsInteger();
    return sums;
}


// The page count is handed over as a lambda because Pages is still empty here; it is read again
// whenever it is asked for, after Prepare has filled Pages.
TFMedwInzetAllRep::TFMedwInzetAllRep()
    : TFRepForm("TFMedwInzetRep", QPageLayout::Landscape), copies_(QuickRep1(), EmployeeReportExports(false), [this] { return int(Pages.size()); }) {
    QuickRep1().SetExportFormats(EmployeeReportExports(false));
    QuickRep1().SetPrintIfEmpty(true);
    BuildBands();
}

TFMedwInzetAllRep::~TFMedwInzetAllRep() = default;

report::Document& TFMedwInzetAllRep::Document() { return copies_.Document(WeekRep); }

// The bands get their data through this at print time, so with weekly pages the same band code
// shows the figures of the week being rendered.
const TFMedwInzetAllRep::Page& TFMedwInzetAllRep::Current() const { return PageAt(Pages, copies_.Part(WeekRep)); }

// Declarable project time counts as productive in the numerator, while the other project time is
// taken out of the divisor. With contract 2160, leave 240, sickness 120, internal 180, project 300
// of which 180 declarable, and client 1200, the divisor is 2160-240-120-180-120 = 1500 and the
// result is 1380/1500, or 92.0.
QString TFMedwInzetAllRep::LinePerc(const Figures& f) {
    const int divisor = f.contract - f.verlof - f.ziekte - f.intern - (f.project - f.projectDecl);
    if (f.contract - f.verlof - f.intern == 0 || divisor == 0) return {};
    return ui::FormatFloat(QStringLiteral("#,##0.0"), double(f.client + f.projectDecl) / double(divisor) * 100.0);
}

// Runs once, from the constructor, when there are no figures yet. It only lays out labels; the
// BeforePrint handlers fill them through Current() each time a band prints.
void TFMedwInzetAllRep::BuildBands() {
    report::Report& r = QuickRep1();
    std::vector<Column> cols = {{QStringLiteral("Medewerker"), QStringLiteral("LMedewerker2"), 2, 58}};
    // The order of these heads is the order of the names below, of the texts in the employee band
    // and of the values in the summary. A new column has to be added at the same place in all of
    // them.
    const char* const heads[11] = {"Contracturen", "Caseload", "Cliënt", "Project", "Interne", "Verlof", "Ziekte", "Totale", "Delta", "Decl.*", "Resterende"};
    const char* const names[11] = {"LContract2", "LMwLoad", "LClient2", "LProject2", "LIntern2", "LVerlof2", "LZiekte2", "LTot2", "LDelta", "LPerc", "LOverwerk2"};
    // The heads go through fromUtf8 because "Cliënt" is not plain ASCII. Columns step by 19.6 with
    // a width of 19, so the last one starts at 257 and ends at 276.
    for (int i = 0; i < 11; ++i) cols.push_back({QString::fromUtf8(heads[i]), QLatin1String(names[i]), 61 + i * 19.6, 19, true});
    report::Band& header = AddPageHeader(cols, true);
    AddCaptionLine(header, cols,
                   {{}, QStringLiteral("in periode"), QStringLiteral("cliënt-uren"), QStringLiteral("uren"), QStringLiteral("uren"), QStringLiteral("uren"),
                    QStringLiteral("uren"), QStringLiteral("uren"), QStringLiteral("uren"), QStringLiteral("Uren"), QStringLiteral("%"), QStringLiteral("Overwerk")});
    // Only the last column has a third caption line. It is a copy of that column with "3" before
    // its name, which keeps its label name distinct from those of the lines above.
    std::vector<Column> third = {cols.back()};
    third[0].name = QStringLiteral("3") + third[0].name;
    AddCaptionLine(header, third, {QStringLiteral("uren")});
    r.SetCsvPageHeaderEveryPage(false);
    header.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRLPeriode")).SetCaption(Current().periode);
    };

    // Finds the figures by the row number of the employee list, which works because ComputePage
    // stores a line for each row it visits. The negative case is tested before the cast to size_t,
    // which would turn it into a huge index.
    const auto lineOf = [this]() -> const MedwCaseloadHeading* {
        const Page& p = Current();
        const int row = QuickRep1().CurrentRow().Row();
        return row >= 0 && size_t(row) < p.lines.size() ? &p.lines[size_t(row)] : nullptr;
    };
    report::Band& function = MedwCaseloadAllHeadings(r, lineOf);
    report::Band& emp = r.AddChild(function, 5.5, QStringLiteral("ChildBand8"));
    AddColumnLabels(emp, cols);
    emp.BeforePrint = [this, lineOf, cols](report::Band& band, bool& print) {
        // The downcast is valid because lineOf only gives addresses of elements of Page::lines,
        // which are Line objects; a null pointer stays null.
        const Line* line = static_cast<const Line*>(lineOf());
        print = line && line->shown;
        // Leaves before the figures are read, since line may be null here.
        if (!print) return;
        const Figures& f = line->f;
        Fill(band, cols,
             {line->name, MedwInzetAllDec(f.contract), MedwInzetAllDecOrEmpty(f.load), MedwInzetAllDecOrEmpty(f.client),
              MedwInzetAllDecOrEmpty(f.project), MedwInzetAllDecOrEmpty(f.intern), MedwInzetAllDecOrEmpty(f.verlof),
              MedwInzetAllDecOrEmpty(f.ziekte), MedwInzetAllDecOrEmpty(f.Total()), MedwInzetAllDec(f.Delta()), LinePerc(f),
              MedwInzetAllDecOrEmpty(f.Overwerk())});
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 20, QStringLiteral("QRBand2_6"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({2, 1.5, 58, 5.5}, QStringLiteral("Totale uren"), QStringLiteral("LTotaleUren")).SetFont(kLine.Bold());
    summary.AddLabel({2, 7.5, 58, 5.5}, QStringLiteral("Totale FTE's"), QStringLiteral("LTotaleFTE")).SetFont(kLine.Bold());
    // These names are repeated in the BeforePrint handler below, which looks the labels up by
    // name; change both together.
    const char* const tot[11] = {"LTotContract", "LTotLoad", "LTotClient", "LTotProject", "LTotIntern", "LTotVerlof", "LTotZiekte", "LTotaal2", "LTotDelta", "LTotPerc", "LTotOverwerk"};
    const char* const fte[11] = {"LFTEContract", "LFTELoad", "LFTEClient", "LFTEProject", "LFTEIntern", "LFTEVerlof", "LFTEZiekte", "LFTETot", "", "", "LFTEOverwerk"};
    for (int i = 0; i < 11; ++i) {
        const double left = 61 + i * 19.6;
        report::Label& t = summary.AddLabel({left, 1.5, 19, 5.5}, QString(), QLatin1String(tot[i]));
        t.SetFont(kLine.Bold());
        t.SetAlignment(Qt::AlignRight);
        // Delta and percentage have an empty name because they get no full-time equivalent, so no
        // label is made for them.
        if (*fte[i] == 0) continue;
        report::Label& e = summary.AddLabel({left, 7.5, 19, 5.5}, QString(), QLatin1String(fte[i]));
        e.SetFont(kLine.Bold());
        e.SetAlignment(Qt::AlignRight);
    }
    summary.AddLabel({2, 14, 270, 5},
                     QStringLiteral("*) Declarabiliteit (Decl.) = Cliënturen+Decl. Projecturen / (Contracturen - Verlofuren- Ziekteuren-Internwerkuren-niet decl. projecturen)"),
                     QStringLiteral("LDeclNote"))
        .SetFont(kSmall);
    summary.BeforePrint = [this](report::Band& band, bool&) {
        const Page& p = Current();
        const Figures& t = p.tot;
        const int S = t.Total();
        // In column order. Slot 9 is only a filler, because the percentage is set separately
        // below. Overtime comes from its own running total and not from the delta next to it.
        const int values[11] = {t.contract, t.load, t.client, t.project, t.intern, t.verlof, t.ziekte, S, S - t.contract, 0, p.totOverwerk};
        const auto set = [&](const char* name, const QString& text) { band.ItemAs<report::Label>(QLatin1String(name)).SetCaption(text); };
        // The percentage has an empty name here, unlike in the list that made the labels, so the
        // loop does not overwrite it with the filler value.
        const char* const tot[11] = {"LTotContract", "LTotLoad", "LTotClient", "LTotProject", "LTotIntern", "LTotVerlof", "LTotZiekte", "LTotaal2", "LTotDelta", "", "LTotOverwerk"};
        const char* const fte[11] = {"LFTEContract", "LFTELoad", "LFTEClient", "LFTEProject", "LFTEIntern", "LFTEVerlof", "LFTEZiekte", "LFTETot", "", "", "LFTEOverwerk"};
        // One full-time employee: 36 hours a week over the working days.
        const double F = p.workDays * 36.0 / 5.0;
        for (int i = 0; i < 11; ++i) {
            if (*tot[i]) set(tot[i], MedwInzetAllDec(values[i]));
            // Minutes become hours and are divided by the hours of one full-timer. With 20 working
            // days F is 144, so 8640 minutes give 1.00. Without working days F would be 0, so the
            // cell stays blank.
            if (*fte[i]) set(fte[i], p.workDays == 0 ? QString() : ui::FormatFloat(QStringLiteral("#,##0.00"), values[i] / 60.0 / F));
        }
        const int divisor = t.contract - t.verlof - t.ziekte - t.intern;
        set("LTotPerc", divisor == 0 ? QStringLiteral("---")
                                     : ui::FormatFloat(QStringLiteral("#,##0.0"), double(t.client + t.project) / double(divisor) * 100.0));
    };
    AddFooter();
}

// Collects the minutes per employee for each kind of hours first, then walks the employee list
// once and looks them up. page.period and page.workDays must be filled and the employee list must
// be open before the call.
void TFMedwInzetAllRep::ComputePage(Page& page) {
    const QDate van = page.period.van, tot = page.period.tot;
    const db::Params period = {{QStringLiteral("V"), van}, {QStringLiteral("T"), tot}};
    const bool all = Product == 100;
    db::Params byProduct = period;
    // Added only for a single service, because the statements for all services contain no :P.
    if (!all) byProduct.push_back({QStringLiteral("P"), Product});
    // Client hours of the chosen service(s): the weekly registrations of OZL and OMD, the log of the others.
    QHash<int, int> client;
    if (all || Product == 0 || Product == 6)
        client = MedwInzetAllSums(QStringLiteral("select Medw_Id Medw, sum(") + MedwInzetAllMinutes(QStringLiteral("(ReisUren+DirecteUren+IndirecteUren)")) +
                                      QStringLiteral(") Minuten from weeklogboek where Datum>=:V and Datum<=:T") +
                                      (all ? QString() : QStringLiteral(" and Product=:P")) + QStringLiteral(" group by Medw_Id"),
                                  byProduct);
    // Product 100 passes this test and the one above, so both logs are read and added. For all
    // services the log leaves out product 4, whose hours are counted as project work below;
    // otherwise they would count twice.
    if (Product != 0 && Product != 6) {
        const QHash<int, int> log = MedwInzetAllSums(
            QStringLiteral("select Medw_Id Medw, sum(") + MedwInzetAllMinutes(QStringLiteral("Uren")) +
                QStringLiteral(") Minuten from logboek where Datum>=:V and Datum<=:T and ") +
                (all ? QStringLiteral("Product<>4") : QStringLiteral("Product=:P")) + QStringLiteral(" group by Medw_Id"),
            byProduct);
        // Adds to what the weekly registrations gave; an employee found only in this log gets a
        // new entry starting at 0.
        for (auto it = log.begin(); it != log.end(); ++it) client[it.key()] += it.value();
    }
    const QHash<int, int> intern = MedwInzetAllSums(QStringLiteral("select Medew_Id Medw, sum(") + MedwInzetAllMinutes(QStringLiteral("Uren")) +
                                                        QStringLiteral(") Minuten from intwerk_logboek where Datum>=:V and Datum<=:T group by Medew_Id"),
                                                    period);
    // Project work: the project log and the employer and commissioner actions.
    QHash<int, int> project = MedwInzetAllSums(QStringLiteral("select Medw_Id Medw, sum(") + MedwInzetAllMinutes(QStringLiteral("Uren")) +
                                                   QStringLiteral(") Minuten from logboek where Product=4 and Datum>=:V and Datum<=:T group by Medw_Id"
                                                                  " union all select Medw_Id, sum(") +
                                                   MedwInzetAllMinutes(QStringLiteral("Uren")) +
                                                   QStringLiteral(") from actlog where LogType in (0, 1, 4, 5) and Datum>=:V and Datum<=:T group by Medw_Id"),
                                               period);
    // A subset of the project minutes. Hours from actlog are not in it, so LinePerc treats those
    // as not declarable.
    const QHash<int, int> decl = MedwInzetAllSums(QStringLiteral("select lb.Medw_Id Medw, sum(") + MedwInzetAllMinutes(QStringLiteral("lb.Uren")) +
                                                      QStringLiteral(") Minuten from logboek lb join ppt p on p.Ident=lb.Source_Id where lb.Product=4"
                                                                     " and p.Declarabel<>0 and lb.Datum>=:V and lb.Datum<=:T group by lb.Medw_Id"),
                                                  period);
    // Leave (type 0) and sickness (type 1); overtime is not counted here.
    const auto byType = [&](int type) {
        // The join drops leave rows whose category is not in enum_verlof. Called once for each
        // type, so leave and sickness stay apart for the separate columns.
        return MedwInzetAllSums(QStringLiteral("select vl.Medew_Id Medw, sum(") + MedwInzetAllMinutes(QStringLiteral("vl.Uren")) +
                                    QStringLiteral(") Minuten from verlof_logboek vl join enum_verlof e on e.Ident=vl.VerlofCat_Id"
                                                   " where e.VerlofType=:Y and vl.Datum>=:V and vl.Datum<=:T group by vl.Medew_Id"),
                                {{QStringLiteral("V"), van}, {QStringLiteral("T"), tot}, {QStringLiteral("Y"), type}});
    };
    const QHash<int, int> verlof = byType(0), ziekte = byType(1);

    db::Query rows;
    MedwCaseloadAllEach(*QRep, [&](MedwCaseloadHeading& h, int medw) {
        Line line;
        // Copies only the heading part; the figures keep their zeros until they are set below.
        static_cast<MedwCaseloadHeading&>(line) = h;
        if (line.shown) {
            Figures& f = line.f;
            // QHash::value gives 0 for an employee without rows, so no hours of a kind needs no
            // special case.
            f.client = client.value(medw);
            f.intern = intern.value(medw);
            f.project = project.value(medw);
            f.projectDecl = decl.value(medw);
            f.verlof = verlof.value(medw);
            f.ziekte = ziekte.value(medw);
            // The caseload: the rows of the chosen service(s) and every project budget, each
            // evaluated at its begin date when that lies in the period, else at the period's start.
            TFCaseLoad::SetQuery(rows, medw);
            // Client and product of the last row that counted, passed on to CalcBudget for the
            // next row. They start afresh for each employee and stay as they are when a row is
            // skipped or refused.
            int clId = 0, Prod = -1;
            double weekly = 0;
            for (int row = 0; row < rows.VisibleRowCount(); ++row) {
                const report::RowRef r(&rows, row);
                const int product = r.AsInteger(QStringLiteral("Product"));
                // Product 4 always passes, so project budgets stay in the caseload whichever
                // service is chosen.
                if (!all && product != Product && product != 4) continue;
                const QVariant bv = r.Value(QStringLiteral("BeginDate"));
                const QDate begin = bv.isNull() ? QDate() : bv.toDate();
                // For a period of 1 to 31 March, a begin date of 10 March is used as it is, while
                // 10 February or an empty date gives 1 March.
                const QDate B = begin.isValid() && begin >= van && begin <= tot ? begin : van;
                TFCaseLoad::Result res;
                if (!TFCaseLoad::CalcBudget(rows, row, B, clId, Prod, medw, res)) continue;
                weekly += TFCaseLoad::ShareMinutes(res.MwBudget);
                clId = r.AsInteger(QStringLiteral("clIdent"));
                Prod = product;
            }
            rows.Close();
            // Turns the weekly minutes into hours for the period, counting five working days as a
            // week: 600 minutes a week over 20 working days is 10 * 4 = 40 hours, which
            // ShareMinutes turns into the minutes of load.
            f.load = TFCaseLoad::ShareMinutes(weekly / 60.0 * page.workDays / 5.0);
            // MedwBeschikbaar has to be set beforehand; Prepare refuses to start without it.
            f.contract = TFMedwCaseloadRep::MedwBeschikbaar(medw, van, tot);
            page.tot.contract += f.contract;
            page.tot.load += f.load;
            page.tot.client += f.client;
            page.tot.intern += f.intern;
            page.tot.project += f.project;
            page.tot.verlof += f.verlof;
            page.tot.ziekte += f.ziekte;
            // Sums the overtime per employee, so a shortage of one does not cancel the surplus of
            // another: differences of +120 and -180 give 120 overtime, while the delta of the
            // totals is -60.
            page.totOverwerk += f.Overwerk();
        }
        // Also done for a line that is not shown. Leaving it out would shift the later lines
        // against the rows of the list, and the bands would print figures under the wrong name.
        page.lines.push_back(std::move(line));
    });
}

TFRepForm::Outcome TFMedwInzetAllRep::Prepare(bool week, int product, const QDate& van, const QDate& tot, const QString& titel) {
    Product = product;
    Titel = titel;
    VanDate = OrgVanDate = van;
    TotDate = tot;
    WeekRep = week;
    // Cleared before anything can fail or return, so the pages of an earlier run cannot be taken
    // for those of this one.
    Pages.clear();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    if (!FData) throw std::runtime_error("no data module");
    // Checked up front, so a missing service is reported before any statement has run instead of
    // halfway through a page.
    if (!TFMedwCaseloadRep::MedwBeschikbaar) throw std::logic_error("no contract availability service");
    const std::vector<weekwalk::Week> periods = weekwalk::Periods(WeekRep, van, tot);
    // Returns before the employee list is opened when the dates give no period.
    if (periods.empty()) return Outcome::Nothing;
    SetTitle(QStringLiteral("Inzet medewerkers (") + TFCvsComProc::ProductToStr(Product) + QLatin1Char(')'));
    // A title from the caller replaces the one built from the service.
    if (!Titel.isEmpty()) QuickRep1().SetTitle(Titel);
    SetFooterAndRegion();
    // Must come before AddPages, because ComputePage walks this list for each page.
    OpenReport(MedwCaseloadAllListSql());
    weekwalk::AddPages(Pages, WeekRep, periods, Titel, &TFCvsComProc::WorkDaysBetween, [this](Page& page) { ComputePage(page); });
    // Computing the pages has walked the list, so it is put back at its first row for printing.
    QRep->First();
    return Outcome::Show;
}

void TFMedwInzetAllRep::Run(bool week, int product, const QDate& van, const QDate& tot, const QString& titel) {
    // Set here as well as in Prepare, because Document() depends on it and is handed to
    // GuardedPrint together with the preparation.
    WeekRep = week;
    LastFailed = false;
    LastShown = GuardedPrint(QLatin1String(week ? "TFMedwInzetRep.PrintMedwWeek" : "TFMedwInzetRep.PrintMedw"),
                             [this]() -> report::Document* { return &Document(); }, [&] { return Prepare(week, product, van, tot, titel); },
                             NotMade(), &LastFailed);
    // The list stays open until GuardedPrint has returned, since the bands read its current row
    // while rendering.
    CloseReport();
}

void TFMedwInzetAllRep::PrintMedw(int product, const QDate& van, const QDate& tot, const QString& titel) { Run(false, product, van, tot, titel); }
void TFMedwInzetAllRep::PrintMedwWeek(int product, const QDate& van, const QDate& tot, const QString& titel) { Run(true, product, van, tot, titel); }
