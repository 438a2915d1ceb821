// Benchmark of the planner: a week of 500 items (many overlapping) painted as one frame of the
// whole widget, at the coarsest and a fine zoom, hit-tested at points over the whole grid, laid
// out afresh, and one step of a drag (move event plus the repaint it causes).
#include "platform/ui/planner.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kItems = 500;

QList<ui::PlannerItem> Week() {
    std::mt19937 rng(7);
    const QColor colors[] = {{17, 114, 183}, {186, 160, 16}, {167, 71, 1}, {20, 122, 115}};
    QList<ui::PlannerItem> items;
    for (int i = 0; i < kItems; ++i) {
        ui::PlannerItem it;
        it.Tag = i % 4;
        it.Number = i;
        it.Day = i % 7;
        it.Start = 7 * 60 + int(rng() % (12 * 12)) * 5;
        it.End = it.Start + 15 + int(rng() % 12) * 15;
        it.BorderColor = it.CaptionColor = it.TrackColor = colors[i % 4];
        it.Caption = ui::Planner::TimeText(it.Start) + " - " + ui::Planner::TimeText(it.End);
        it.Text = QStringLiteral("Client: Vries, de, Jan %1\rDienst: WMO\rDuur: 1:30").arg(i);
        it.Hint = it.Caption + " " + it.Text;
        it.RedFont = i % 11 == 0;
        items << it;
    }
    return items;
}

std::unique_ptr<ui::Planner> MakePlanner(int unit) {
    auto p = std::make_unique<ui::Planner>();
    p->resize(1280, 860);
    p->SetStartDate(QDate(2025, 8, 11));
    for (int d = 0; d < 7; ++d) p->SetDayCaption(d, QDate(2025, 8, 11).addDays(d).toString("ddd dd-MM-yyyy"));
    p->SetItems(Week());
    p->SetUnit(unit);
    p->ScrollToRow(7 * 60 / unit);
    p->show();
    QApplication::processEvents();
    return p;
}

void BM_PaintWeek(benchmark::State& state) {
    auto p = MakePlanner(int(state.range(0)));
    QImage image(p->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        p->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("one frame of the whole widget");
}
BENCHMARK(BM_PaintWeek)->Arg(30)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_HitTestWeek(benchmark::State& state) {
    auto p = MakePlanner(30);
    const QSize v = p->viewport()->size();
    QList<QPoint> points;
    for (int y = 0; y < v.height(); y += 7)
        for (int x = 0; x < v.width(); x += 13) points << QPoint(x, y);
    int hits = 0;
    for (auto _ : state) {
        for (const QPoint& pt : points) hits += p->ItemAt(pt) >= 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * points.size());
    state.SetLabel("points per second");
}
BENCHMARK(BM_HitTestWeek)->Unit(benchmark::kMicrosecond);

void BM_LayoutWeek(benchmark::State& state) {
    auto p = MakePlanner(30);
    const QList<ui::PlannerItem> items = Week();
    for (auto _ : state) {
        p->SetItems(items);
        benchmark::DoNotOptimize(p->ItemRect(0));
    }
}
BENCHMARK(BM_LayoutWeek)->Unit(benchmark::kMicrosecond);

// One mouse move of a drag and the repaint it asks for (the parts of the grid it touched).
void BM_DragStepWeek(benchmark::State& state) {
    auto p = MakePlanner(30);
    QWidget* v = p->viewport();
    const QRect r = p->ItemRect(3);
    const QPoint from(r.left() + 8, r.top() + 10);
    auto send = [&](QEvent::Type t, const QPoint& pos, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, QPointF(pos), v->mapToGlobal(QPointF(pos)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, from + QPoint((step % 3) * 180, 30 + (step % 5) * p->RowHeight()), Qt::NoButton,
             Qt::LeftButton);
        ++step;
        QApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_DragStepWeek)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
