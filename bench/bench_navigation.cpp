// SPDX-License-Identifier: GPL-3.0-or-later
// Colouring without pointing precisely, on the four season drawings: first
// the presses a child needs to reach each area to colour (with Page Down and
// Page Up alone, as before and now; with one-switch scanning; with the
// arrows, aimed as a child aims and as one who knows where the cursor lands,
// among the areas of 30 pixels or more, the stops before the petals were,
// and among the program's stops),
// then the time the whole analysis of a page takes (it runs again after
// every fill, before the highlight is painted) and its parts, the sky's
// pixels for its highlight, and one arrow press.
#include "page/PageModel.h"
#include "page/FillAreas.h"
#include "platform/imaging/FloodFill.h"
#include "support/ArrowAims.h"
#include "support/Drawings.h"
#include "support/Seeds.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const QRect View(25, 25, 503, 431);
const char *const SeasonNames[4] = {"spring", "summer", "autumn", "winter"};
// The stops as they were before the petals were stops, and the program's.
const int StopSizes[2] = {30, PageModel::SpeckSize};

// An area a child colours, as the figures count them: a stop of the
// program.
bool Counted(const FillAreas &areas, int area)
{
    return (areas.Colour(area) & RGB_MASK) != 0 && areas.VisibleSize(area) >= PageModel::SpeckSize;
}

// Presses of the shorter way round a ring of `stops` from stop `from` to
// stop `to`.
int RoundTrip(int stops, int from, int to)
{
    const int forward = (to - from + stops) % stops;
    return std::min(forward, stops - forward);
}

struct Figures {
    int areas = 0;
    double pageBefore = 0; // every area a stop, from the view's middle
    double pageNow = 0;
    double scan = 0;
    int scanMax = 0;
};

Figures Measure(const QImage &canvas)
{
    Figures f;
    const FillAreas before(canvas, View);
    const int from = before.At(View.center());
    int counted = 0;
    for (int a = 0; a < before.Count(); ++a) {
        if (!Counted(before, a))
            continue;
        ++counted;
        f.pageBefore += RoundTrip(before.Count(), from, a);
    }
    f.pageBefore /= counted;

    const PageModel page(canvas, View);
    const int n = static_cast<int>(page.Colourable().size());
    f.areas = n;
    const int start = page.ColourableIndex(page.Start());
    for (int i = 0; i < n; ++i) {
        f.pageNow += RoundTrip(n, start, i);
        f.scan += page.Scan().Steps(i);
        f.scanMax = std::max(f.scanMax, page.Scan().Steps(i));
    }
    f.pageNow /= n;
    f.scan /= n;
    return f;
}

// Presses with the arrows to every stop from where the drawing opens, one
// way of aiming.
struct Aim {
    double total = 0;
    int reached = 0;
    int max = 0;
    int lost = 0; // never reached

    void Add(int presses)
    {
        if (presses < 0) {
            ++lost;
            return;
        }
        total += presses;
        ++reached;
        max = std::max(max, presses);
    }
    double Mean() const { return reached > 0 ? total / reached : 0; }
};

struct ArrowFigures {
    int stops = 0;
    Aim child, anchor;
};

ArrowFigures MeasureArrows(const QImage &canvas, int stopSize)
{
    ArrowFigures f;
    const PageModel page(canvas, View, QPoint(-1, -1), stopSize);
    f.stops = static_cast<int>(page.Colourable().size());
    for (int goal : page.Colourable()) {
        f.child.Add(ArrowAims::ChildPresses(page, page.StartPosition(), goal));
        f.anchor.Add(ArrowAims::AnchorPresses(page, page.StartPosition(), goal));
    }
    return f;
}

void PrintFigures(const std::vector<QImage> &canvases)
{
    std::printf("Reaching each area to colour (not black, %d visible pixels or more), presses from where the\n"
                "drawing opens (scan: highlights, the drawing's own counted). Target: scan mean <= 10.\n",
                PageModel::SpeckSize);
    std::printf("%-8s %6s %12s %10s %6s %6s\n", "page", "areas", "PgDn before", "PgDn now", "scan", "max");
    // Over every area of the four pages, each counted once.
    double before = 0, now = 0, scan = 0;
    int areas = 0;
    for (size_t s = 0; s < canvases.size(); ++s) {
        const Figures f = Measure(canvases[s]);
        std::printf("%-8s %6d %12.1f %10.2f %6.2f %6d\n", SeasonNames[s], f.areas, f.pageBefore, f.pageNow, f.scan,
                    f.scanMax);
        before += f.pageBefore * f.areas;
        now += f.pageNow * f.areas;
        scan += f.scan * f.areas;
        areas += f.areas;
    }
    std::printf("%-8s %6d %12.1f %10.2f %6.2f\n\n", "all", areas, before / areas, now / areas, scan / areas);

    std::printf("Arrows: presses from where the drawing opens to each stop (not black, at least the pixels\n"
                "given). Child: the arrow from the middle of the area under the cursor toward the middle of\n"
                "the area wanted, along the longer way; the other way when a press does not move on or\n"
                "comes back. Anchor: the arrow from the cursor toward where it lands on the area. Lost:\n"
                "never reached (not in the means). Targets, child's aim on every page: mean <= 2.5 and\n"
                "max <= 6 with stops of 30 pixels, mean <= 3 and max <= 8 with the program's (%d).\n",
                PageModel::SpeckSize);
    std::printf("%-6s %-8s %6s %11s %6s %6s %12s %6s %6s\n", "stops", "page", "areas", "child mean", "max", "lost",
                "anchor mean", "max", "lost");
    for (int stopSize : StopSizes) {
        const double meanTarget = stopSize >= 30 ? 2.5 : 3;
        const int maxTarget = stopSize >= 30 ? 6 : 8;
        bool met = true;
        Aim child, anchor;
        for (size_t s = 0; s < canvases.size(); ++s) {
            const ArrowFigures f = MeasureArrows(canvases[s], stopSize);
            std::printf(">=%-4d %-8s %6d %11.2f %6d %6d %12.2f %6d %6d\n", stopSize, SeasonNames[s], f.stops,
                        f.child.Mean(), f.child.max, f.child.lost, f.anchor.Mean(), f.anchor.max, f.anchor.lost);
            met = met && f.child.lost == 0 && f.child.Mean() <= meanTarget && f.child.max <= maxTarget;
            child.total += f.child.total;
            child.reached += f.child.reached;
            child.max = std::max(child.max, f.child.max);
            child.lost += f.child.lost;
            anchor.total += f.anchor.total;
            anchor.reached += f.anchor.reached;
            anchor.max = std::max(anchor.max, f.anchor.max);
            anchor.lost += f.anchor.lost;
        }
        std::printf(">=%-4d %-8s %6d %11.2f %6d %6d %12.2f %6d %6d  targets %s\n", stopSize, "all",
                    child.reached + child.lost, child.Mean(), child.max, child.lost, anchor.Mean(), anchor.max,
                    anchor.lost, met ? "met" : "not met");
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The winter page as a child may leave it: sky, wall, a speck and the
// outline coloured, the outline then one large area to colour.
QImage Coloured(const QImage &clean)
{
    QImage canvas = clean;
    const QRgb brushes[] = {qRgb(0, 0, 192), qRgb(255, 255, 0), qRgb(255, 0, 0), qRgb(0, 128, 0)};
    int i = 0;
    for (const char *role : {"sky", "wall", "outline", "speck"}) {
        const QPoint seed = Seeds::ByRole(clean, QString::fromLatin1(role));
        Platform::ExtFloodFill(canvas, seed.x(), seed.y(), canvas.pixel(seed), brushes[i++]);
    }
    return canvas;
}

void RunAnalysis(benchmark::State &state, const QImage &canvas)
{
    int areas = 0;
    for (auto _ : state) {
        const PageModel page(canvas, View);
        areas = static_cast<int>(page.Colourable().size());
        benchmark::DoNotOptimize(areas);
    }
    state.counters["areas"] = areas;
}

void RunLabelling(benchmark::State &state, const QImage &canvas)
{
    for (auto _ : state) {
        const FillAreas areas(canvas, View);
        benchmark::DoNotOptimize(areas.Count());
    }
}

void RunShapes(benchmark::State &state, const QImage &canvas)
{
    const FillAreas areas(canvas, View);
    for (auto _ : state) {
        const AreaShapes shapes(areas);
        benchmark::DoNotOptimize(shapes.Anchor(0));
    }
}

void RunRoutes(benchmark::State &state, const QImage &canvas)
{
    const PageModel page(canvas, View);
    std::vector<QPoint> places;
    std::vector<int> sizes;
    for (int a : page.Colourable()) {
        places.push_back(page.ArrowSeenFrom(page.Anchor(a)));
        sizes.push_back(page.VisibleSize(a));
    }
    for (auto _ : state) {
        const ArrowRoutes routes(places, page.ArrowSeenFrom(page.StartPosition()), sizes);
        benchmark::DoNotOptimize(routes.Replaced());
    }
}

void RunScanTree(benchmark::State &state, const QImage &canvas)
{
    const PageModel page(canvas, View);
    std::vector<ScanTree::Item> items;
    for (int a : page.Colourable())
        items.push_back({page.Anchor(a), page.Bounds(a), page.VisibleSize(a), {}, -1});
    for (auto _ : state) {
        const ScanTree tree(items, View);
        benchmark::DoNotOptimize(tree.NodeCount());
    }
}

// The pixels of the largest area (the sky), for its highlight: as runs
// and as a region.
void RunSkyPixels(benchmark::State &state, const QImage &canvas, bool region)
{
    const PageModel page(canvas, View);
    int sky = page.Colourable().front();
    for (int a : page.Colourable())
        if (page.VisibleSize(a) > page.VisibleSize(sky))
            sky = a;
    for (auto _ : state) {
        if (region)
            benchmark::DoNotOptimize(page.Region(sky).rectCount());
        else
            benchmark::DoNotOptimize(page.Runs(sky).size());
    }
    state.counters["runs"] = static_cast<double>(page.Runs(sky).size());
    state.counters["rects"] = page.Region(sky).rectCount();
}

// One press of each arrow from each area to colour in turn (a step of the
// routes), or from the outline left of each (the nearest that way, looked
// for).
void RunArrow(benchmark::State &state, const QImage &canvas, bool fromAreas)
{
    const PageModel page(canvas, View);
    std::vector<QPoint> from;
    for (int a : page.Colourable()) {
        QPoint p = page.Anchor(a);
        while (!fromAreas && p.x() > View.left() && page.IsColourable(page.AreaAt(p)))
            p.rx() -= 1;
        from.push_back(p);
    }
    size_t i = 0;
    int d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(page.ArrowTarget(from[i], ArrowRoutes::Direction(d)));
        d = (d + 1) % 4;
        if (d == 0)
            i = (i + 1) % from.size();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    static std::vector<QImage> canvases;
    for (int season = 0; season < 4; ++season) {
        canvases.push_back(Drawings::SeasonCanvas(season));
        if (canvases.back().isNull()) {
            std::fprintf(stderr, "bench_navigation: the %s page cannot be read\n", SeasonNames[season]);
            return 1;
        }
    }
    PrintFigures(canvases);
    static const QImage coloured = Coloured(canvases[3]);

    for (size_t s = 0; s < canvases.size(); ++s) {
        const QImage *canvas = &canvases[s];
        benchmark::RegisterBenchmark((std::string("BM_Analysis/") + SeasonNames[s]).c_str(),
                                     [canvas](benchmark::State &st) { RunAnalysis(st, *canvas); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_Analysis/winter-coloured",
                                 [](benchmark::State &st) { RunAnalysis(st, coloured); })
        ->Unit(benchmark::kMicrosecond);
    // The parts of the analysis on the largest page.
    const QImage *winter = &canvases[3];
    benchmark::RegisterBenchmark("BM_Labelling/winter", [winter](benchmark::State &st) { RunLabelling(st, *winter); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Shapes/winter", [winter](benchmark::State &st) { RunShapes(st, *winter); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Routes/winter", [winter](benchmark::State &st) { RunRoutes(st, *winter); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ScanTree/winter", [winter](benchmark::State &st) { RunScanTree(st, *winter); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SkyRuns/winter",
                                 [winter](benchmark::State &st) { RunSkyPixels(st, *winter, false); });
    benchmark::RegisterBenchmark("BM_SkyRegion/winter",
                                 [winter](benchmark::State &st) { RunSkyPixels(st, *winter, true); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Arrow/winter/area",
                                 [winter](benchmark::State &st) { RunArrow(st, *winter, true); });
    benchmark::RegisterBenchmark("BM_Arrow/winter/outline",
                                 [winter](benchmark::State &st) { RunArrow(st, *winter, false); });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
