// Benchmark of the band report engine: a 10,000-row detail report to PDF, against the same report
// drawn by hand on a QPdfWriter from the same dataset: the same texts (numbers, dates and amounts
// formatted), right-aligned amounts measured, shaded header and footer strips, page numbers with
// the page count, the total, and the same page count. Ratios are printed from the medians (run
// with --benchmark_repetitions=N), and from the two taken in turns.
#include "bench/bench_yardstick.h"
#include "platform/db/memtable.h"
#include "platform/report/fonts.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

// The title texts in Fixture and in HandReport::Draw spell out 10.000, so they have to change
// together with this number.
constexpr int kRows = 10000;
const char* const kCompany = "Zorggroep Noord BV";
const char* const kRegion = "Regio Noord";

// The report's geometry (mm), shared by the engine's bands and the hand-drawn pages.
constexpr double kHeader = 12;
// The engine's detail band and the step between hand-drawn rows both use this height, so changing
// it moves the page breaks of both reports.
constexpr double kDetail = 5;
constexpr double kSummary = 8;
constexpr double kFooter = 6;

// The report is given a pointer to the table. Members are destroyed in reverse order, so with the
// table declared first it outlives the report. The PDF files go into dir, which is removed with
// the fixture.
struct Fixture {
    db::MemTable table;
    report::Report report;
    QTemporaryDir dir;

    Fixture() {
        table.AddField("Nr", db::FieldType::Integer);
        table.AddField("Naam", db::FieldType::String, 60);
        table.AddField("Datum", db::FieldType::Date);
        table.AddField("Bedrag", db::FieldType::Decimal);
        table.CreateDataSet();
        // Row 101 gets the amount 707.01 and row 7 gets 49.07: the cents are padded to two digits,
        // or 7 would read as 70 cents. 2024 is a leap year, so i % 366 stays within it.
        for (int i = 1; i <= kRows; ++i)
            table.AppendRecord({i, QStringLiteral("Cliënt %1, de Vries").arg(i), QDate(2024, 1, 1).addDays(i % 366),
                                QStringLiteral("%1.%2").arg(i * 7).arg(i % 100, 2, 10, QLatin1Char('0'))});
        report.SetDataSet(&table);
        report.SetTitle("Benchmark");
        report.SetDefaultFont({"Calibri", 11});
        report::Band& header = report.AddBand(report::BandType::PageHeader, kHeader);
        header.AddBox({0, 0, report.ContentWidth(), 11}, report::HeaderShade());
        header.AddLabel({2, 1, 120, 6}, "Overzicht van 10.000 regels").SetFont({"Calibri", 14, true});
        report::Band& detail = report.AddBand(report::BandType::Detail, kDetail);
        detail.AddField({2, 0, 15, 5}, "Nr");
        detail.AddField({20, 0, 90, 5}, "Naam");
        detail.AddField({115, 0, 25, 5}, "Datum", "dd-mm-yyyy");
        // The right edge is 150 + 38 = 188 mm from the content's left side, the edge to which Draw
        // aligns its amounts.
        detail.AddField({150, 0, 38, 5}, "Bedrag", "€ #,##0.00").SetAlignment(Qt::AlignRight);
        report::Total& total = report.AddTotal(report::TotalKind::Sum, "Bedrag");
        report.AddBand(report::BandType::Summary, kSummary).AddTotalField({100, 1, 88, 5}, total, "€ #,##0.00");
        report::AddStandardPageFooter(report, kCompany, kRegion, true);
    }
};

// The fixture is built at the first call. The benchmarks call this before their loops, so filling
// 10,000 rows is never part of a measured time.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_ReportToPdf(benchmark::State& state) {
    Fixture& f = Shared();
    const QString path = f.dir.filePath("report.pdf");
    for (auto _ : state) f.report.SavePDF(path);
    state.counters["pages"] = f.report.Model()->PageCount();
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReportGenerateOnly(benchmark::State& state) {
    Fixture& f = Shared();
    // Leaves out writing the PDF, so the difference with BM_ReportToPdf shows what the output
    // costs. DoNotOptimize keeps the otherwise unused result alive.
    for (auto _ : state) benchmark::DoNotOptimize(f.report.Generate());
}
BENCHMARK(BM_ReportGenerateOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same report written by hand: the rows read from the dataset, formatted with QLocale and
// QDate, amounts measured to align them right, strips filled, every page counted up front.
class HandReport {
public:
    // The metrics are made for the device, so ascents and text widths come out in its dots, the
    // unit of P and R. The device must therefore have its resolution before this runs.
    explicit HandReport(QPaintDevice* device)
        : title_(report::MakeQFont({"Calibri", 14, true})),
          body_(report::MakeQFont({"Calibri", 11})),
          footer_(report::MakeQFont({"Calibri", 9, false, true})),
          bodyMetrics_(body_, device),
          footerMetrics_(footer_, device),
          titleAscent_(QFontMetricsF(title_, device).ascent()),
          bodyAscent_(bodyMetrics_.ascent()),
          footerAscent_(footerMetrics_.ascent()) {}

    // Pages of a report of `rows` rows: the summary goes on a page of its own when it does not fit.
    static int PageCount(int rows) {
        // The body is 281 - 22 = 259 mm high, and 259 / 5 = 51.8 gives 51 rows a page. The small
        // addition keeps a quotient that should be whole from being rounded down by a
        // floating-point error.
        const int perPage = static_cast<int>(std::floor((kBodyBottom - kBodyTop) / kDetail + 1e-9));
        const int full = rows / perPage;
        const int rest = rows % perPage;
        int pages = full + (rest > 0 ? 1 : 0);
        // Height taken on the last page. For 10,000 rows: 196 full pages and 4 rows, so 20 mm is
        // used and the summary fits on page 197. With no remainder the last page is full, at 255
        // mm.
        const double used = rest > 0 ? rest * kDetail : (rows > 0 ? perPage * kDetail : 0);
        // An empty report still gets one page for its summary. A full last page ends at 277 mm,
        // and 277 + 8 passes 281, so the summary adds a page.
        if (pages == 0 || kBodyTop + used + kSummary > kBodyBottom + 1e-9) ++pages;
        return pages;
    }

    // The page count is worked out before drawing because the footer of page 1 already prints it.
    // The result is the number of pages really begun, which the callers compare with the engine's.
    int Draw(QPdfWriter& writer, db::Dataset& ds) {
        const int pages = PageCount(ds.RecordCount());
        const QLocale nl(QLocale::Dutch, QLocale::Netherlands);
        const QString today = QDate::currentDate().toString(u"dd-MM-yyyy");
        QPainter p(&writer);
        // The fields are looked up once, by their order in the fixture's table, and read the
        // current record at each step of the loop.
        db::Field& nr = ds.Fields(0);
        db::Field& naam = ds.Fields(1);
        db::Field& datum = ds.Fields(2);
        db::Field& bedrag = ds.Fields(3);
        // Each amount is rounded to whole cents and summed as an integer, so 10,000 additions
        // gather no floating-point error.
        qint64 cents = 0;
        int page = 0;
        double y = 0;
        // Draws the strips and leaves the body font and y set for the next row, which the row loop
        // and the summary rely on after every break. The writer already has its first page, so
        // only later ones call newPage.
        auto startPage = [&] {
            if (page > 0) writer.newPage();
            ++page;
            p.fillRect(R(kLeft, kTop, kWidth, 11), report::HeaderShade());
            p.setFont(title_);
            // Text drawn at a point stands on its baseline, so the ascent is added to make y the
            // top of the line.
            p.drawText(P(kLeft + 2, kTop + 1) + QPointF(0, titleAscent_), QStringLiteral("Overzicht van 10.000 regels"));
            // The footer at the foot of the page, with its page of pages.
            const double fy = kPaperHeight - kMargin - kFooter;
            p.fillRect(R(kLeft, fy, kWidth, kFooter), report::HeaderShade());
            p.setFont(footer_);
            const QPointF base(0, footerAscent_);
            p.drawText(P(kLeft + 2, fy + 1.5) + base, QString::fromUtf8(kCompany));
            p.drawText(P(kLeft + kWidth * 0.42, fy + 1.5) + base, QStringLiteral("Datum: ") + today);
            p.drawText(P(kLeft + kWidth * 0.42 + 38, fy + 1.5) + base, QStringLiteral("Blz.: %1 van %2").arg(page).arg(pages));
            const QString region = QString::fromUtf8(kRegion);
            const double regionRight = kLeft + kWidth - 2;
            // Right alignment by hand: the text starts its own width, in dots, to the left of the
            // edge.
            p.drawText(QPointF(regionRight * kDots - footerMetrics_.horizontalAdvance(region), (fy + 1.5) * kDots) + base, region);
            p.setFont(body_);
            y = kBodyTop;
        };
        startPage();
        // First rewinds the dataset, which every iteration reads again from the start.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Has to agree with PageCount, tolerance included, or the printed total of pages would
            // be wrong. Row 51 ends at 277 mm and stays; row 52 would end at 282 mm, past 281, and
            // opens a page.
            if (y + kDetail > kBodyBottom + 1e-9) startPage();
            const QPointF base(0, bodyAscent_);
            p.drawText(P(kLeft + 2, y) + base, QString::number(nr.AsInteger()));
            p.drawText(P(kLeft + 20, y) + base, naam.AsString());
            p.drawText(P(kLeft + 115, y) + base, datum.AsDate().toString(u"dd-MM-yyyy"));
            const double amount = bedrag.AsFloat();
            cents += std::llround(amount * 100);
            const QString text = QStringLiteral("€ ") + nl.toString(amount, 'f', 2);
            p.drawText(QPointF((kLeft + 188) * kDots - bodyMetrics_.horizontalAdvance(text), y * kDots) + base, text);
            y += kDetail;
        }
        // The same test as for a row but with the summary's height, matching the last step of
        // PageCount.
        if (y + kSummary > kBodyBottom + 1e-9) startPage();
        p.drawText(P(kLeft + 100, y + 1) + QPointF(0, bodyAscent_),
                   QStringLiteral("€ ") + nl.toString(static_cast<double>(cents) / 100, 'f', 2));
        // Painting ends here, while the writer in DrawByHand still exists.
        p.end();
        return page;
    }

private:
    // Dots in a millimetre at 7200 dots an inch; it must match the resolution DrawByHand sets, or
    // positions and measured text would be on different scales.
    static constexpr double kDots = 7200 / report::kMmPerInch;  // as the engine writes its PDF
    static constexpr double kMargin = 10;
    static constexpr double kLeft = kMargin;
    static constexpr double kTop = kMargin;
    static constexpr double kWidth = 210 - 2 * kMargin;
    static constexpr double kPaperHeight = 297;
    // The body runs from 10 + 12 = 22 mm to 297 - 10 - 6 = 281 mm, measured from the top of the
    // paper.
    static constexpr double kBodyTop = kTop + kHeader;
    static constexpr double kBodyBottom = kPaperHeight - kMargin - kFooter;

    static QPointF P(double x, double y) { return QPointF(x * kDots, y * kDots); }
    static QRectF R(double x, double y, double w, double h) { return QRectF(x * kDots, y * kDots, w * kDots, h * kDots); }

    // Fonts stand before the metrics, and metrics before the ascents, because members are
    // initialised in this order and each is made from the one before.
    QFont title_, body_, footer_;
    QFontMetricsF bodyMetrics_, footerMetrics_;
    double titleAscent_, bodyAscent_, footerAscent_;
};

// The hand-drawn report written to path; its page count.
int DrawByHand(Fixture& f, const QString& path) {
    QPdfWriter writer(path);
    // Set before HandReport is made, as that measures its fonts on this writer. The margins are
    // zero because HandReport adds its own 10 mm to coordinates counted from the corner of the
    // paper.
    writer.setResolution(7200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    HandReport hand(&writer);
    return hand.Draw(writer, f.table);
}

void BM_HandDrawnPdf(benchmark::State& state) {
    Fixture& f = Shared();
    // Prepared outside the timed loop, only for the engine's page count.
    const int enginePages = f.report.Prepare();
    const QString path = f.dir.filePath("hand.pdf");
    int pages = 0;
    for (auto _ : state) pages = DrawByHand(f, path);
    state.counters["pages"] = pages;
    // With another page count the two would not have done the same work, so the run is marked as
    // an error instead of giving a ratio.
    if (pages != enginePages) state.SkipWithError("the hand-drawn report has another page count than the engine's");
}
BENCHMARK(BM_HandDrawnPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two in turns, each iteration in the other order, each timed on its own: a change of the
// machine's load between the two benchmarks above shows in their ratio, not in this one's.
void BM_ReportInTurns(benchmark::State& state) {
    Fixture& f = Shared();
    const int enginePages = f.report.Prepare();
    const QString enginePath = f.dir.filePath("turns-report.pdf"), handPath = f.dir.filePath("turns-hand.pdf");
    enum { Engine, Hand, Kinds };
    double wall[Kinds] = {}, cpu[Kinds] = {};
    int turn = 0, pages = enginePages;
    for (auto _ : state) {
        for (int k = 0; k < Kinds; ++k) {
            // Turn 0 runs the engine first and then the hand-drawn report, turn 1 the other way
            // round, so neither always profits from what the other left warm.
            const int kind = (k + turn) % Kinds;
            const double w0 = yardstick::WallSeconds(), c0 = yardstick::CpuSeconds();
            if (kind == Engine) {
                f.report.SavePDF(enginePath);
            } else {
                pages = DrawByHand(f, handPath);
            }
            wall[kind] += yardstick::WallSeconds() - w0;
            cpu[kind] += yardstick::CpuSeconds() - c0;
        }
        ++turn;
    }
    if (pages != enginePages) state.SkipWithError("the hand-drawn report has another page count than the engine's");
    // Avoids dividing by zero. The counters are then missing, which Finalize checks before it
    // prints them.
    if (wall[Hand] <= 0 || cpu[Hand] <= 0) return;
    state.counters["report_ms"] = wall[Engine] * 1000 / double(state.iterations());
    state.counters["hand_ms"] = wall[Hand] * 1000 / double(state.iterations());
    state.counters["ratio_wall"] = wall[Engine] / wall[Hand];
    state.counters["ratio_cpu"] = cpu[Engine] / cpu[Hand];
}
// An even number of iterations gives each order the same share, three times each.
BENCHMARK(BM_ReportInTurns)->Unit(benchmark::kMillisecond)->Iterations(6);

// Prints the usual table, then the ratio of the medians (of the only run without repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Collects what Finalize needs and passes all runs on, so the usual table stays complete.
    // Entries are kept by function name alone, without the settings that are added to the full
    // name.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Of the aggregates only the median counts; the mean and the deviations are skipped.
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            Entry& e = times_[r.run_name.function_name];
            // A single run fills the entry until a median arrives and replaces it; after that no
            // single run can overwrite it.
            if (median || !e.median) {
                e = {r.GetAdjustedRealTime(), median, {}};
                for (const auto& [name, counter] : r.counters) e.counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double engine = Find("BM_ReportToPdf");
        const double hand = Find("BM_HandDrawnPdf");
        // Find gives 0 for a benchmark that did not run, for example when a filter left it out,
        // and then no ratio is printed.
        if (engine > 0 && hand > 0)
            std::printf("report to PDF / hand-drawn PDF = %.2f (goal: within 1.1)\n", engine / hand);
        auto it = times_.find("BM_ReportInTurns");
        if (it != times_.end() && it->second.counters.count("ratio_cpu"))
            std::printf("in turns: report to PDF / hand-drawn PDF wall %.2f, CPU %.2f (goal: within 1.1)\n",
                        it->second.counters.at("ratio_wall"), it->second.counters.at("ratio_cpu"));
    }

private:
    struct Entry {
        double wall = 0;
        bool median = false;
        // The counters by name, from the same run or median as the time; Finalize reads the two
        // ratios of the run in turns from here.
        std::map<std::string, double> counters;
    };
    double Find(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second.wall;
    }
    std::map<std::string, Entry> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when it is made. A platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes the benchmark flags out of the arguments, so whatever is left over is
    // unknown and ends the program with code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
