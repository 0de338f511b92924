// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas fill on the four season drawings, beside OpenCV's and libvips'
// flood fills on the same pixels, a memset of as many pixels and a plain
// write of the area's runs, plus the time from a press in the running window
// to the repainted screen. Beside each fill: the same fill recorded in the
// window's history, taking it back, and the bytes the history keeps for it;
// for each drawing, a restart of a coloured drawing recorded and taken back,
// the same coloured page kept as it is left and brought back when its season
// opens again, and the numbering of the areas that Page Down walks through.
// glib names a member "signals", which Qt defines as a keyword: glib first.
#include <vips/vips.h>

#include "canvas/Canvas.h"
#include "controls/ImageControl.h"
#include "page/PageHistory.h"
#include "page/PageStore.h"
#include "forms/Disegna.h"
#include "page/FillAreas.h"
#include "platform/imaging/FloodFill.h"
#include "support/Drawings.h"
#include "support/Seeds.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

namespace {

// libvips passes the ink through single precision: both brushes are exact there.
const QRgb BrushA = qRgb(255, 0, 0);
const QRgb BrushB = qRgb(0, 128, 0);
const char *const SeasonNames[4] = {"spring", "summer", "autumn", "winter"};
const char *const SeedNames[4] = {"sky", "wall", "outline", "speck"};

// A horizontal run of the filled area: row, first column, length.
struct Run {
    int y, x, n;
};

struct Case {
    QImage canvas;
    QPoint seed;
    int area; // pixels the fill changes
    std::vector<Run> runs;
};

Case MakeCase(int season, const std::string &role)
{
    Case c;
    c.canvas = Drawings::SeasonCanvas(season);
    c.seed = Seeds::ByRole(c.canvas, QString::fromStdString(role));
    QImage probe = c.canvas;
    Reference::Fill(probe, c.seed, BrushA);
    c.area = 0;
    for (int y = 0; y < probe.height(); ++y) {
        for (int x = 0; x < probe.width(); ++x) {
            if (probe.pixel(x, y) == c.canvas.pixel(x, y))
                continue;
            ++c.area;
            if (x == 0 || probe.pixel(x - 1, y) == c.canvas.pixel(x - 1, y))
                c.runs.push_back({y, x, 0});
            ++c.runs.back().n;
        }
    }
    return c;
}

// Every fill lands on the same pixels: the area alternates between two
// brushes, so no copy of the canvas is needed between fills.
void OurFill(QImage &image, QPoint seed, QRgb brush)
{
    Platform::ExtFloodFill(image, seed.x(), seed.y(), image.pixel(seed), brush);
}

cv::Mat Wrap(QImage &image)
{
    return cv::Mat(image.height(), image.width(), CV_32SC1, image.bits(),
                   static_cast<size_t>(image.bytesPerLine()));
}

struct OpenCVFill {
    cv::Mat mask;
    void operator()(QImage &image, QPoint seed, QRgb brush)
    {
        if (mask.empty())
            mask = cv::Mat::zeros(image.height() + 2, image.width() + 2, CV_8UC1);
        cv::Mat mat = Wrap(image);
        cv::Rect rect;
        cv::floodFill(mat, mask, cv::Point(seed.x(), seed.y()), cv::Scalar(static_cast<int>(brush)), &rect,
                      cv::Scalar(0), cv::Scalar(0), 4 | cv::FLOODFILL_FIXED_RANGE);
        // Reused: only the part the fill marked is cleared again.
        mask(cv::Rect(rect.x, rect.y, rect.width + 2, rect.height + 2)).setTo(0);
    }
};

void OpenCVNoMaskFill(QImage &image, QPoint seed, QRgb brush)
{
    cv::Mat mat = Wrap(image);
    cv::floodFill(mat, cv::Point(seed.x(), seed.y()), cv::Scalar(static_cast<int>(brush)), nullptr,
                  cv::Scalar(0), cv::Scalar(0), 4 | cv::FLOODFILL_FIXED_RANGE);
}

struct VipsFill {
    VipsImage *vips = nullptr;
    uchar *bound = nullptr;
    ~VipsFill()
    {
        if (vips)
            g_object_unref(vips);
    }
    void operator()(QImage &image, QPoint seed, QRgb brush)
    {
        if (bound != image.bits()) {
            if (vips)
                g_object_unref(vips);
            bound = image.bits();
            // 32-bit pixels as one unsigned channel, like the other fills.
            vips = vips_image_new_from_memory(bound, static_cast<size_t>(image.sizeInBytes()), image.width(),
                                              image.height(), 1, VIPS_FORMAT_UINT);
        }
        vips_draw_flood1(vips, static_cast<double>(brush), seed.x(), seed.y(), "equal", TRUE, nullptr);
    }
};

template <typename Fill>
bool SameAsOurs(const Case &c, Fill &&fill)
{
    QImage ours = c.canvas, theirs = c.canvas;
    OurFill(ours, c.seed, BrushA);
    fill(theirs, c.seed, BrushA);
    OurFill(ours, c.seed, BrushB);
    fill(theirs, c.seed, BrushB);
    return ours == theirs;
}

template <typename Fill>
void RunFill(benchmark::State &state, const Case &c, Fill fill, bool check)
{
    QImage image = c.canvas;
    image.detach();
    if (check && !SameAsOurs(c, fill)) {
        state.SkipWithError("result differs from ours");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        fill(image, c.seed, flip ? BrushB : BrushA);
        flip = !flip;
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = c.area;
    state.SetItemsProcessed(state.iterations() * c.area);
}

void RunFloor(benchmark::State &state, const Case &c)
{
    std::vector<quint32> buffer(static_cast<size_t>(c.area));
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), value++ & 0xff, buffer.size() * sizeof(quint32));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = c.area;
    state.SetItemsProcessed(state.iterations() * c.area);
}

// Writes the area's runs, known in advance, with no reading at all: what any
// run-by-run fill pays for the shape of the area before it compares a pixel.
void RunRunFloor(benchmark::State &state, const Case &c)
{
    QImage image = c.canvas;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    bool flip = false;
    for (auto _ : state) {
        const quint32 brush = flip ? BrushB : BrushA;
        flip = !flip;
        for (const Run &run : c.runs)
            std::fill_n(reinterpret_cast<quint32 *>(bits + stride * run.y) + run.x, run.n, brush);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = c.area;
    state.counters["runs"] = static_cast<double>(c.runs.size());
    state.SetItemsProcessed(state.iterations() * c.area);
}

// Times `action` in the shown window from its start to the window's next
// repaint, letting the event loop run as the program's would; `prepare`
// runs before the clock starts.
template <typename Prepare, typename Action>
void TimeToRepaint(benchmark::State &state, Disegna *window, Prepare prepare, Action action)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    // The canvas paints itself: a change of the drawing alone repaints no
    // more than the canvas.
    window->installEventFilter(&counter);
    window->TheCanvas()->installEventFilter(&counter);
    bool flip = false;
    for (auto _ : state) {
        prepare(flip);
        const int paintsBefore = counter.paints;
        const auto start = std::chrono::steady_clock::now();
        action(flip);
        while (counter.paints == paintsBefore)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        flip = !flip;
    }
    window->removeEventFilter(&counter);
    window->TheCanvas()->removeEventFilter(&counter);
    Disegna::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window with the season's drawing, shown and active (keys reach only
// the active window); null, the benchmark skipped, if it does not activate.
Disegna *ShownWindow(benchmark::State &state, int season)
{
    static PageStore pages;
    Disegna *window = Disegna::Get(pages);
    window->SetPicture(Drawings::Season(season));
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        state.SkipWithError("the window did not become active");
        Disegna::Unload();
        return nullptr;
    }
    QCoreApplication::processEvents();
    return window;
}

ImageControl *Pencil(const Disegna *window, int number)
{
    return window->findChild<ImageControl *>(QStringLiteral("Image%1").arg(number));
}

// A press and a release on the canvas, sent straight to it (it lies at the
// corner of the window's client area, under every control).
void Press(Disegna *window, QPoint at, QEvent::Type type = QEvent::MouseButtonPress)
{
    Canvas *canvas = window->TheCanvas();
    QMouseEvent event(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// Press on the sky of the shown window, then let the event loop repaint.
void RunPressToRepaint(benchmark::State &state, int season)
{
    Disegna *window = ShownWindow(state, season);
    if (!window)
        return;
    const QPoint sky = Seeds::ByRole(window->TheCanvas()->Page()->Image(), u"sky");
    // Two pencils, so that every press changes the sky.
    ImageControl *const pencils[2] = {Pencil(window, 10), Pencil(window, 3)};
    TimeToRepaint(
        state, window, [&](bool flip) { QTest::mouseClick(pencils[flip], Qt::LeftButton); },
        [&](bool) {
            Press(window, sky);
            Press(window, sky, QEvent::MouseButtonRelease);
        });
}

// The sky filled once, then Ctrl+Z and Ctrl+Y in turn, each to its repaint.
void RunUndoToRepaint(benchmark::State &state, int season)
{
    Disegna *window = ShownWindow(state, season);
    if (!window)
        return;
    QTest::mouseClick(Pencil(window, 10), Qt::LeftButton);
    const QPoint sky = Seeds::ByRole(window->TheCanvas()->Page()->Image(), u"sky");
    Press(window, sky);
    Press(window, sky, QEvent::MouseButtonRelease);
    TimeToRepaint(
        state, window, [](bool) {},
        [&](bool flip) { QTest::keyClick(window, flip ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier); });
}

// A key on the drawing to the highlight of the area it leads to painted:
// an arrow there and back between two areas, or a fill with two pencils in
// turn, after which the areas are analysed afresh before the highlight.
void RunKeyToHighlight(benchmark::State &state, int season, bool fill)
{
    Disegna *window = ShownWindow(state, season);
    if (!window)
        return;
    Canvas *canvas = window->TheCanvas();
    canvas->setFocus();
    QCoreApplication::processEvents();
    ImageControl *const pencils[2] = {Pencil(window, 10), Pencil(window, 3)};
    TimeToRepaint(
        state, window,
        [&](bool flip) {
            if (fill) {
                QTest::mouseClick(pencils[flip], Qt::LeftButton);
                canvas->setFocus();
            }
        },
        [&](bool flip) {
            if (fill)
                QTest::keyClick(canvas, Qt::Key_Space);
            else
                QTest::keyClick(canvas, flip ? Qt::Key_Left : Qt::Key_Right);
        });
}

// The fill as the window makes it: through its history, which records it.
void RunRecordedFill(benchmark::State &state, const Case &c)
{
    QImage image = c.canvas;
    image.detach();
    PageStore pages;
    PageHistory history(pages);
    bool flip = false;
    for (auto _ : state) {
        history.Fill(image, c.seed.x(), c.seed.y(), image.pixel(c.seed), flip ? BrushB : BrushA);
        flip = !flip;
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = c.area;
    state.SetItemsProcessed(state.iterations() * c.area);
}

// One recorded change taken back and brought back in turn: each iteration
// is one of the two, the same work. `bytes` is what the history keeps.
void RunUndoRedo(benchmark::State &state, QImage image, PageHistory &history, const QImage &before, int pixels)
{
    const QImage after = image;
    history.Undo(image);
    if (image != before) {
        state.SkipWithError("taking back did not give the canvas before");
        return;
    }
    history.Redo(image);
    if (image != after) {
        state.SkipWithError("bringing back did not give the canvas after");
        return;
    }
    bool back = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(back ? history.Undo(image) : history.Redo(image));
        back = !back;
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = pixels;
    state.counters["bytes"] = static_cast<double>(history.Bytes());
    state.counters["cap"] = static_cast<double>(PageHistory::ByteCap);
    state.SetItemsProcessed(state.iterations() * pixels);
}

void RunUndoFill(benchmark::State &state, const Case &c)
{
    QImage image = c.canvas;
    image.detach();
    PageStore pages;
    PageHistory history(pages);
    history.Fill(image, c.seed.x(), c.seed.y(), image.pixel(c.seed), BrushA);
    RunUndoRedo(state, image, history, c.canvas, c.area);
}

// A drawing with its sky, wall, smallest area and outlines coloured, and
// the clean drawing a restart makes of it.
struct Restart {
    QImage coloured, clean;
    int pixels = 0;
};

Restart MakeRestart(int season)
{
    Restart r;
    r.clean = Drawings::SeasonCanvas(season);
    r.coloured = r.clean;
    const QRgb brushes[] = {qRgb(0, 0, 192), qRgb(255, 255, 0), qRgb(255, 0, 0), qRgb(0, 128, 0)};
    int i = 0;
    for (const char *role : SeedNames) {
        const QPoint seed = Seeds::ByRole(r.clean, QString::fromLatin1(role));
        Platform::ExtFloodFill(r.coloured, seed.x(), seed.y(), r.coloured.pixel(seed), brushes[i++]);
    }
    for (int y = 0; y < r.clean.height(); ++y)
        for (int x = 0; x < r.clean.width(); ++x)
            r.pixels += r.clean.pixel(x, y) != r.coloured.pixel(x, y);
    return r;
}

void RunRecordRestart(benchmark::State &state, const Restart &r)
{
    PageStore pages;
    PageHistory history(pages);
    for (auto _ : state) {
        history.RecordChange(r.coloured, r.clean);
        history.Clear();
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = r.pixels;
}

void RunUndoRestart(benchmark::State &state, const Restart &r)
{
    PageStore pages;
    PageHistory history(pages);
    history.RecordChange(r.coloured, r.clean);
    RunUndoRedo(state, r.clean, history, r.coloured, r.pixels);
}

// Leaving a coloured page: the history keeps it for its season.
void RunKeepPage(benchmark::State &state, const Restart &r)
{
    PageStore pages;
    PageHistory history(pages);
    for (auto _ : state) {
        state.PauseTiming();
        history.OpenPage(0, r.clean);
        state.ResumeTiming();
        history.LeavePage(r.coloured, r.clean);
    }
    state.counters["bytes"] = static_cast<double>(history.Bytes());
    state.counters["cap_share_pct"] = 100.0 * static_cast<double>(history.Bytes()) / PageHistory::ByteCap;
}

// Opening the season again and Ctrl+Z: the page as it was left.
void RunPageComesBack(benchmark::State &state, const Restart &r)
{
    PageStore pages;
    PageHistory history(pages);
    QImage image;
    for (auto _ : state) {
        state.PauseTiming();
        history.OpenPage(0, r.clean);
        history.LeavePage(r.coloured, r.clean);
        image = r.clean.copy();
        state.ResumeTiming();
        history.OpenPage(0, image);
        benchmark::DoNotOptimize(history.Undo(image));
    }
    // Checked once, outside the timing: a whole-page comparison costs more
    // than what is measured.
    if (image != r.coloured)
        state.SkipWithError("the page did not come back");
}

// Numbering the areas of a coloured page, as the first Page Down after a
// change does.
void RunNumberAreas(benchmark::State &state, const Restart &r)
{
    int count = 0;
    for (auto _ : state) {
        const FillAreas areas(r.coloured, Canvas::VisibleRect);
        count = areas.Count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["areas"] = count;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_concurrency_set(1);
    cv::setNumThreads(1);

    static std::vector<Case> cases; // kept for the lifetime of the run
    cases.reserve(16);
    static std::vector<Restart> restarts;
    restarts.reserve(4);
    for (int season = 0; season < 4; ++season) {
        if (Drawings::SeasonCanvas(season).isNull()) {
            std::fprintf(stderr, "bench_floodfill: the %s page cannot be read\n", SeasonNames[season]);
            return 1;
        }
        for (const char *seed : SeedNames) {
            cases.push_back(MakeCase(season, seed));
            const Case *c = &cases.back();
            const std::string suffix = std::string("/") + SeasonNames[season] + "/" + seed;
            benchmark::RegisterBenchmark(("BM_Fill" + suffix).c_str(), [c](benchmark::State &s) {
                RunFill(s, *c, OurFill, false);
            });
            benchmark::RegisterBenchmark(("BM_OpenCV" + suffix).c_str(), [c](benchmark::State &s) {
                RunFill(s, *c, OpenCVFill{}, true);
            });
            benchmark::RegisterBenchmark(("BM_OpenCVNoMask" + suffix).c_str(), [c](benchmark::State &s) {
                RunFill(s, *c, OpenCVNoMaskFill, true);
            });
            benchmark::RegisterBenchmark(("BM_Vips" + suffix).c_str(), [c](benchmark::State &s) {
                RunFill(s, *c, VipsFill{}, true);
            });
            benchmark::RegisterBenchmark(("BM_Floor" + suffix).c_str(), [c](benchmark::State &s) {
                RunFloor(s, *c);
            });
            benchmark::RegisterBenchmark(("BM_RunFloor" + suffix).c_str(), [c](benchmark::State &s) {
                RunRunFloor(s, *c);
            });
            benchmark::RegisterBenchmark(("BM_FillRecorded" + suffix).c_str(), [c](benchmark::State &s) {
                RunRecordedFill(s, *c);
            });
            benchmark::RegisterBenchmark(("BM_Undo" + suffix).c_str(), [c](benchmark::State &s) {
                RunUndoFill(s, *c);
            });
        }
        const std::string name = std::string("/") + SeasonNames[season];
        restarts.push_back(MakeRestart(season));
        const Restart *r = &restarts.back();
        using RestartRun = void (*)(benchmark::State &, const Restart &);
        const std::pair<const char *, RestartRun> restartRuns[] = {
            {"BM_RecordRestart", RunRecordRestart}, {"BM_UndoRestart", RunUndoRestart},
            {"BM_KeepPage", RunKeepPage},           {"BM_PageComesBack", RunPageComesBack},
            {"BM_NumberAreas", RunNumberAreas},
        };
        for (const auto &[label, run] : restartRuns) {
            benchmark::RegisterBenchmark((label + name).c_str(), [r, run](benchmark::State &s) {
                run(s, *r);
            })->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("BM_PressToRepaint" + name + "/sky").c_str(),
                                     [season](benchmark::State &s) { RunPressToRepaint(s, season); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        for (const bool fill : {false, true})
            benchmark::RegisterBenchmark(("BM_KeyToHighlight" + name + (fill ? "/fill" : "/arrow")).c_str(),
                                         [season, fill](benchmark::State &s) { RunKeyToHighlight(s, season, fill); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_UndoToRepaint" + name + "/sky").c_str(),
                                     [season](benchmark::State &s) { RunUndoToRepaint(s, season); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}
