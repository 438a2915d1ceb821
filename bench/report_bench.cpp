// Benchmark of the band report engine: a 10,000-row detail report to PDF, against plain
// QPdfWriter drawing the same strings at the same places.
#include "platform/db/memtable.h"
#include "platform/report/fonts.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kRows = 10000;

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
        for (int i = 1; i <= kRows; ++i)
            table.AppendRecord({i, QStringLiteral("Cliënt %1, de Vries").arg(i), QDate(2024, 1, 1).addDays(i % 366),
                                QStringLiteral("%1.%2").arg(i * 7).arg(i % 100, 2, 10, QLatin1Char('0'))});
        report.SetDataSet(&table);
        report.SetTitle("Benchmark");
        report.SetDefaultFont({"Calibri", 11});
        report::Band& header = report.AddBand(report::BandType::PageHeader, 12);
        header.AddBox({0, 0, report.ContentWidth(), 11}, report::HeaderShade());
        header.AddLabel({2, 1, 120, 6}, "Overzicht van 10.000 regels").SetFont({"Calibri", 14, true});
        report::Band& detail = report.AddBand(report::BandType::Detail, 5);
        detail.AddField({2, 0, 15, 5}, "Nr");
        detail.AddField({20, 0, 90, 5}, "Naam");
        detail.AddField({115, 0, 25, 5}, "Datum", "dd-mm-yyyy");
        detail.AddField({150, 0, 38, 5}, "Bedrag", "€ #,##0.00").SetAlignment(Qt::AlignRight);
        report::Total& total = report.AddTotal(report::TotalKind::Sum, "Bedrag");
        report.AddBand(report::BandType::Summary, 8).AddTotalField({100, 1, 88, 5}, total, "€ #,##0.00");
        report::AddStandardPageFooter(report, "Zorggroep Noord BV", "Regio Noord", true);
    }
};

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
    for (auto _ : state) benchmark::DoNotOptimize(f.report.Generate());
}
BENCHMARK(BM_ReportGenerateOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same strings, fonts and places, drawn straight onto a QPdfWriter: the floor for any engine.
void BM_PlainPdfWriter(benchmark::State& state) {
    Fixture& f = Shared();
    const std::shared_ptr<const report::PageModel> model = f.report.Generate();
    struct Text {
        QPointF at;  // device pixels
        QString text;
        int font;
    };
    std::vector<std::vector<Text>> pages;
    constexpr double k = 1200 / report::kMmPerInch;
    for (const report::Page& page : model->pages) {
        pages.emplace_back();
        for (const report::Primitive& p : page.items)
            if (const auto* t = std::get_if<report::TextRun>(&p)) pages.back().push_back({t->origin * k, t->text, t->font});
    }
    std::vector<QFont> fonts;
    for (const report::Font& font : model->fonts) fonts.push_back(report::MakeQFont(font));
    const QString path = f.dir.filePath("plain.pdf");
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            int current = -1;
            for (const Text& t : pages[i]) {
                if (t.font != current) {
                    painter.setFont(fonts[static_cast<size_t>(t.font)]);
                    current = t.font;
                }
                painter.drawText(t.at, t.text);
            }
        }
        painter.end();
    }
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_PlainPdfWriter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the usual table, then the ratio of the engine to the plain drawing.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double engine = Find("BM_ReportToPdf");
        const double plain = Find("BM_PlainPdfWriter");
        if (engine > 0 && plain > 0)
            std::printf("report to PDF / plain QPdfWriter = %.2f (goal: within 2)\n", engine / plain);
    }

private:
    double Find(const std::string& prefix) const {
        for (const auto& [name, t] : times_)
            if (name.rfind(prefix, 0) == 0) return t;
        return 0;
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
