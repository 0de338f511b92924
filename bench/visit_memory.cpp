// SPDX-License-Identifier: GPL-3.0-or-later
// Memory over many visits, inside one process: the real windows with the
// desktop's sound and music layers, a season pressed and the back button
// pressed, again and again, with the mouse events Qt delivers for a click.
// Resident memory is set beside the C library's own account of the heap, so
// that memory still in use can be told from freed memory the allocator
// keeps.
//
//   visit_memory [VISITS] [--trim] [--live]      (default 200)
//
// --trim hands freed heap memory back to the system before each reading.
// --live leaves without destroying the windows and the application, so that
// a heap profiler run over it lists as leaked all that is live at the end:
// what a longer run holds beyond a shorter one is what the visits kept.
//   heaptrack -o short ./visit_memory 30 --live
//   heaptrack -o long ./visit_memory 230 --live
//   heaptrack_print -f long.zst -d short.zst --print-leaks 1 -s 0 -a 0 -T 0 -p 0
// VISIT_MEMORY_MALLOC_STATS=1 adds the allocator's account of each arena.
// Any Qt platform runs it: xcb on a private X server as the program runs,
// or offscreen.
#include "app/Application.h"
#include "controls/AniPushButton.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "ProcessStatus.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

struct Reading {
    long rss = 0;    // KiB resident
    long inUse = 0;  // KiB handed out by malloc and not freed
    long kept = 0;   // KiB freed but kept by malloc
    long arenas = 0; // KiB of heap the allocator holds in all
};

Reading Read(bool trim)
{
    if (trim)
        malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    Reading r;
    r.rss = StatusKb("VmRSS");
    r.inUse = static_cast<long>((m.uordblks + m.hblkhd) / 1024);
    r.kept = static_cast<long>(m.fordblks / 1024);
    r.arenas = static_cast<long>((m.arena + m.hblkhd) / 1024);
    return r;
}

void Settle(int ms)
{
    QTest::qWait(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Visit(Form1 &form, int season)
{
    QWidget *button = form.findChild<QWidget *>(QStringLiteral("AniPushButton1_%1").arg(season));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    Disegna *window = Disegna::Loaded();
    if (!QTest::qWaitForWindowExposed(window, 5000))
        std::fprintf(stderr, "visit_memory: the colouring window did not show\n");
    Settle(30);
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("AniPushButton1_0")), Qt::LeftButton, {},
                      QPoint(16, 16));
    Settle(30);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Application::Initialise(app);
    int visits = 200;
    bool trim = false, live = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trim") == 0)
            trim = true;
        else if (std::strcmp(argv[i], "--live") == 0)
            live = true;
        else
            visits = std::max(11, std::atoi(argv[i]));
    }

    PageStore keptPages;

    Form1 form(keptPages);
    form.show();
    // As at start-up: effects and the synthesizer load while the child
    // looks at the main window.
    Application::WarmUp();
    if (!QTest::qWaitForWindowExposed(&form, 5000))
        std::fprintf(stderr, "visit_memory: the main window did not show\n");
    QThread::msleep(1500);
    Settle(200);

    std::printf("Memory over %d visits in one process (platform %s%s)\n", visits,
                qPrintable(QGuiApplication::platformName()), trim ? ", heap trimmed before each reading" : "");
    std::printf("%8s %10s %12s %12s %12s\n", "visit", "VmRSS KiB", "heap in use", "heap kept", "heap total");
    std::map<int, Reading> readings;
    auto report = [&](int visit) {
        const Reading r = Read(trim);
        readings[visit] = r;
        std::printf("%8d %10ld %12ld %12ld %12ld\n", visit, r.rss, r.inUse, r.kept, r.arenas);
        std::fflush(stdout);
    };
    report(0);
    for (int i = 1; i <= visits; ++i) {
        Visit(form, i % 4);
        if (i == 1 || i == 10 || i % 50 == 0 || i == visits) {
            Settle(200);
            report(i);
        }
    }
    const Reading &from = readings[10], &to = readings[visits];
    const auto perVisit = [visits](long a, long b) { return static_cast<double>(b - a) / (visits - 10); };
    std::printf("per visit from visit 10 to %d: VmRSS %+.1f KiB, heap in use %+.2f KiB, heap total %+.1f KiB\n",
                visits, perVisit(from.rss, to.rss), perVisit(from.inUse, to.inUse), perVisit(from.arenas, to.arenas));
    std::printf("peak resident memory: %ld KiB\n", StatusKb("VmHWM"));
    if (std::getenv("VISIT_MEMORY_MALLOC_STATS"))
        malloc_stats();
    std::fflush(stdout);
    if (live) {
        // Under heaptrack: the record ends here, before any teardown.
        using Stop = void (*)();
        if (auto stop = reinterpret_cast<Stop>(dlsym(RTLD_DEFAULT, "heaptrack_stop")))
            stop();
        std::_Exit(0);
    }
    return 0;
}
