// Benchmark of the planner: a week of 500 items (many overlapping) painted as one frame of the
// whole widget, at the coarsest and a fine zoom, hit-tested at points over the whole grid, laid
// out afresh, and one step of a drag (move event plus the repaint it causes). Each prints a
// yardstick measured in the same run, the same work by hand in plain Qt: the grid and the items
// (their rectangles as the planner places them) drawn with QPainter, the points tested against
// the rectangles in a loop, the items laid out in lanes per day by a sort and a sweep, and the
// part of the grid a drag step touches drawn again.
#include "platform/ui/planner.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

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

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median seconds of work over a few rounds.
template <class F>
double Timed(int rounds, F&& work) {
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = Now();
        work();
        t.push_back(Now() - t0);
    }
    return Median(t);
}

// The week by hand: background, the rows' lines and the day columns, then each item as a
// filled, bordered box with its caption and text, clipped to Clip.
void PaintByHand(QPainter& g, const ui::Planner& p, const QList<ui::PlannerItem>& items, const QRect& clip) {
    g.setClipRect(clip);
    g.fillRect(clip, Qt::white);
    const QSize v = p.viewport()->size();
    g.setPen(QColor(220, 220, 220));
    for (int y = p.HeaderHeight(); y < v.height(); y += p.RowHeight()) g.drawLine(0, y, v.width(), y);
    for (int d = 0; d < 7; ++d) {
        const int x = p.CellRect(d, 0).left();
        g.drawLine(x, 0, x, v.height());
        g.drawText(QRect(x, 0, p.CellRect(d, 0).width(), p.HeaderHeight()), Qt::AlignCenter, QStringLiteral("ma 11-08-2025"));
    }
    for (int i = 0; i < items.size(); ++i) {
        const QRect r = p.ItemRect(i);
        if (r.isEmpty() || !r.intersects(clip)) continue;
        const ui::PlannerItem& it = items[i];
        g.fillRect(r, it.TrackColor.lighter(180));
        g.setPen(it.BorderColor);
        g.drawRect(r.adjusted(0, 0, -1, -1));
        g.setPen(Qt::black);
        g.drawText(r.adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, it.Caption);
        g.drawText(r.adjusted(3, 14, -2, -1), Qt::TextWordWrap, it.Text);
    }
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
    std::vector<double> frame;
    for (auto _ : state) {
        const double t0 = Now();
        p->render(&image);
        frame.push_back(Now() - t0);
        benchmark::DoNotOptimize(image.constBits());
    }
    const QList<ui::PlannerItem> items = Week();
    const double hand = Timed(20, [&] {
        QPainter g(&image);
        PaintByHand(g, *p, items, QRect(QPoint(0, 0), p->viewport()->size()));
    });
    state.counters["yardstick_ms"] = hand * 1e3;
    state.counters["ratio"] = Median(frame) / hand;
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
    std::vector<double> pass;
    for (auto _ : state) {
        const double t0 = Now();
        for (const QPoint& pt : points) hits += p->ItemAt(pt) >= 0;
        pass.push_back(Now() - t0);
        benchmark::DoNotOptimize(hits);
    }
    std::vector<QRect> rects;
    for (int i = 0; i < p->ItemCount(); ++i) rects.push_back(p->ItemRect(i));
    const double hand = Timed(20, [&] {
        for (const QPoint& pt : points) {
            int top = -1;
            for (int i = int(rects.size()) - 1; i >= 0 && top < 0; --i)
                if (rects[size_t(i)].contains(pt)) top = i;
            hits += top >= 0;
        }
        benchmark::DoNotOptimize(hits);
    });
    state.counters["yardstick_us"] = hand * 1e6;
    state.counters["ratio"] = Median(pass) / hand;
    state.SetItemsProcessed(state.iterations() * points.size());
    state.SetLabel("points per second");
}
BENCHMARK(BM_HitTestWeek)->Unit(benchmark::kMicrosecond);

void BM_LayoutWeek(benchmark::State& state) {
    auto p = MakePlanner(30);
    const QList<ui::PlannerItem> items = Week();
    std::vector<double> pass;
    for (auto _ : state) {
        const double t0 = Now();
        p->SetItems(items);
        benchmark::DoNotOptimize(p->ItemRect(0));
        pass.push_back(Now() - t0);
    }
    // By hand: per day, the items sorted by start and swept into the first free lane, each
    // group of overlapping items sharing the width.
    const double hand = Timed(50, [&] {
        QList<ui::PlannerItem> copy = items;
        std::vector<int> order(size_t(copy.size()));
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto& x = copy[a];
            const auto& y = copy[b];
            return x.Day != y.Day ? x.Day < y.Day : x.Start != y.Start ? x.Start < y.Start : x.End > y.End;
        });
        std::vector<int> lane(order.size()), lanes(order.size());
        std::vector<int> laneEnd;
        size_t group = 0;
        int groupEnd = -1, day = -1;
        const auto close = [&](size_t to) {
            for (size_t k = group; k < to; ++k) lanes[size_t(order[k])] = int(laneEnd.size());
        };
        for (size_t k = 0; k < order.size(); ++k) {
            const auto& it = copy[order[k]];
            if (it.Day != day || it.Start >= groupEnd) {
                close(k);
                group = k;
                laneEnd.clear();
                day = it.Day;
                groupEnd = -1;
            }
            size_t l = 0;
            while (l < laneEnd.size() && laneEnd[l] > it.Start) ++l;
            if (l == laneEnd.size()) laneEnd.push_back(it.End);
            else laneEnd[l] = it.End;
            lane[size_t(order[k])] = int(l);
            groupEnd = std::max(groupEnd, it.End);
        }
        close(order.size());
        benchmark::DoNotOptimize(lanes.data());
    });
    state.counters["yardstick_us"] = hand * 1e6;
    state.counters["ratio"] = Median(pass) / hand;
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
    std::vector<double> steps;
    for (auto _ : state) {
        const double t0 = Now();
        send(QEvent::MouseMove, from + QPoint((step % 3) * 180, 30 + (step % 5) * p->RowHeight()), Qt::NoButton,
             Qt::LeftButton);
        ++step;
        QApplication::processEvents();
        steps.push_back(Now() - t0);
    }
    send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    // By hand: the part a step touches (the item where it was and where it goes) drawn again.
    const QList<ui::PlannerItem> items = Week();
    QImage image(v->size(), QImage::Format_ARGB32_Premultiplied);
    int k = 0;
    const double hand = Timed(50, [&] {
        const QRect to = r.translated((k % 3) * 180, 30 + (k % 5) * p->RowHeight());
        ++k;
        QPainter g(&image);
        PaintByHand(g, *p, items, r.united(to).adjusted(-2, -2, 2, 2));
    });
    state.counters["yardstick_ms"] = hand * 1e3;
    state.counters["ratio"] = Median(steps) / hand;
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
