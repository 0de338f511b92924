// SPDX-License-Identifier: GPL-3.0-or-later
// Colouring without pointing precisely, on the four season drawings: first
// the presses a child needs to reach each area to colour (with Page Down and
// Page Up alone, as before and now; with the arrows; with one-switch
// scanning), then the time the whole analysis of a page takes (it runs
// again after every fill, before the highlight is painted) and its parts,
// the sky's pixels for its highlight, and one arrow press.
#include "page/PageModel.h"
#include "page/FillAreas.h"
#include "platform/imaging/FloodFill.h"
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

// An area a child colours, as the figures count them: not black, 30
// visible pixels or more.
bool Counted(const FillAreas &areas, int area)
{
    return (areas.Colour(area) & RGB_MASK) != 0 && areas.VisibleSize(area) >= 30;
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
    double arrows = 0;
    int arrowsMax = 0;
    int arrowsFailed = 0;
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
    const std::vector<int> &stops = page.Colourable();
    const int n = static_cast<int>(stops.size());
    f.areas = n;
    const int start = page.ColourableIndex(page.Start());
    for (int i = 0; i < n; ++i) {
        f.pageNow += RoundTrip(n, start, i);

        // The person presses the arrow toward the area's anchor each time.
        const int goal = stops[static_cast<size_t>(i)];
        QPoint at = page.StartPosition();
        int presses = 0;
        while (at != page.Anchor(goal)) {
            const int next = page.ArrowTarget(at, ArrowRoutes::Toward(at, page.Anchor(goal)));
            if (next < 0 || ++presses > n) {
                ++f.arrowsFailed;
                break;
            }
            at = page.Anchor(next);
        }
        f.arrows += presses;
        f.arrowsMax = std::max(f.arrowsMax, presses);

        f.scan += page.Scan().Steps(i);
        f.scanMax = std::max(f.scanMax, page.Scan().Steps(i));
    }
    f.pageNow /= n;
    f.arrows /= n;
    f.scan /= n;
    return f;
}

void PrintFigures(const std::vector<QImage> &canvases)
{
    std::printf("Reaching each area to colour (not black, %d visible pixels or more), presses from where the\n"
                "drawing opens (arrows: the arrow toward the area's anchor each time; scan: highlights, the\n"
                "drawing's own counted). Targets: arrows mean <= 3 and max <= 8, scan mean <= 10.\n",
                PageModel::SpeckSize);
    std::printf("%-8s %6s %12s %10s %8s %7s %6s %6s %6s\n", "page", "areas", "PgDn before", "PgDn now", "arrows",
                "max", "lost", "scan", "max");
    // Over every area of the four pages, each counted once.
    double before = 0, now = 0, arrows = 0, scan = 0;
    int areas = 0;
    for (size_t s = 0; s < canvases.size(); ++s) {
        const Figures f = Measure(canvases[s]);
        std::printf("%-8s %6d %12.1f %10.2f %8.2f %7d %6d %6.2f %6d\n", SeasonNames[s], f.areas, f.pageBefore,
                    f.pageNow, f.arrows, f.arrowsMax, f.arrowsFailed, f.scan, f.scanMax);
        before += f.pageBefore * f.areas;
        now += f.pageNow * f.areas;
        arrows += f.arrows * f.areas;
        scan += f.scan * f.areas;
        areas += f.areas;
    }
    std::printf("%-8s %6d %12.1f %10.2f %8.2f %7s %6s %6.2f\n\n", "all", areas, before / areas, now / areas,
                arrows / areas, "", "", scan / areas);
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
    std::vector<QPoint> anchors;
    for (int a : page.Colourable())
        anchors.push_back(page.Anchor(a));
    for (auto _ : state) {
        const ArrowRoutes routes(anchors, page.StartPosition());
        benchmark::DoNotOptimize(routes.Replaced());
    }
}

void RunScanTree(benchmark::State &state, const QImage &canvas)
{
    const PageModel page(canvas, View);
    std::vector<ScanTree::Item> items;
    for (int a : page.Colourable())
        items.push_back({page.Anchor(a), page.Bounds(a), page.VisibleSize(a)});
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

// One press of each arrow from each anchor in turn (a step of the routes),
// or from pixels off every anchor (the nearest that way, looked for).
void RunArrow(benchmark::State &state, const QImage &canvas, bool fromAnchors)
{
    const PageModel page(canvas, View);
    std::vector<QPoint> from;
    for (int a : page.Colourable())
        from.push_back(fromAnchors ? page.Anchor(a) : page.Anchor(a) + QPoint(1, 1));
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
    benchmark::RegisterBenchmark("BM_Arrow/winter/anchor",
                                 [winter](benchmark::State &st) { RunArrow(st, *winter, true); });
    benchmark::RegisterBenchmark("BM_Arrow/winter/between",
                                 [winter](benchmark::State &st) { RunArrow(st, *winter, false); });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
