// SPDX-License-Identifier: GPL-3.0-or-later
// From a season press to the colouring window shown with its drawing: the
// whole handler (confirmation sound, music restart, window load or reuse,
// centring, showing, the drawing assigned) plus a synchronous repaint of the
// window, as the program does it, with the desktop's sound and music layers.
//
//   BM_FirstPress        the first press after start-up (picture store and
//                        colouring window loaded), once
//   BM_PressLoadingWindow a press that loads the colouring window afresh
//   BM_PressLoadedWindow  a press while the colouring window stays loaded
#include "app/Application.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

Form1 *form = nullptr;
int season = 0;

void PressAndShow()
{
    QWidget *button = form->findChild<QWidget *>(QStringLiteral("AniPushButton1_%1").arg(season));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    season = (season + 1) % 4;
    Disegna::Loaded()->repaint();
}

void Unload()
{
    Disegna::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_FirstPress(benchmark::State &state)
{
    for (auto _ : state)
        PressAndShow();
}
BENCHMARK(BM_FirstPress)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PressLoadingWindow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Unload();
        state.ResumeTiming();
        PressAndShow();
    }
}
BENCHMARK(BM_PressLoadingWindow)->Unit(benchmark::kMillisecond);

void BM_PressLoadedWindow(benchmark::State &state)
{
    for (auto _ : state)
        PressAndShow();
}
BENCHMARK(BM_PressLoadedWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Application::Initialise(app);
    PageStore pages;
    Form1 main(pages);
    form = &main;
    main.show();
    // As at start-up: effects and the synthesizer load while the child
    // looks at the main window.
    Application::WarmUp();
    QThread::msleep(1500);
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
