// SPDX-License-Identifier: GPL-3.0-or-later
// Time from a mouse click to the first audible sample at a sound server's
// sink: records the sink's monitor, clicks with the X test extension, and
// prints the delay in milliseconds (or "none" when nothing was heard).
//
//   first_sample SOURCE X Y [SECONDS]
//
// SOURCE is the monitor to record ("brindolia_null.monitor"), X Y a point of
// the screen; PULSE_SERVER and DISPLAY say where both are.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rate = 44100;
constexpr int Channels = 2;
// Small fragments, so that each read arrives close to when it sounded.
constexpr int FragmentFrames = 128;
constexpr float Audible = 0.001f;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCE X Y [SECONDS]\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const double seconds = argc > 4 ? std::atof(argv[4]) : 3.0;

    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, Rate, Channels};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = FragmentFrames * Channels * sizeof(float);
    int error = 0;
    pa_simple *rec = pa_simple_new(nullptr, "first_sample", PA_STREAM_RECORD, argv[1], "monitor", &format,
                                   nullptr, &attr, &error);
    if (rec == nullptr) {
        std::fprintf(stderr, "first_sample: cannot record %s\n", argv[1]);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_sample: no X display\n");
        return 1;
    }

    // The pointer goes there first: a window manager's button answers a
    // click only once the pointer has entered it.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);

    std::vector<float> buffer(FragmentFrames * Channels);
    const auto read = [&] { return pa_simple_read(rec, buffer.data(), buffer.size() * sizeof(float), &error) == 0; };
    // The stream settles, and whatever sounded before the click is gone.
    const auto settle = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < settle)
        if (!read())
            return 1;

    const Clock::time_point click = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);

    const auto end = click + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        if (!read())
            return 1;
        const Clock::time_point arrived = Clock::now();
        for (int i = 0; i < FragmentFrames; ++i) {
            if (std::fabs(buffer[i * Channels]) <= Audible && std::fabs(buffer[i * Channels + 1]) <= Audible)
                continue;
            // The monitor hands on what the sink mixes as it mixes it: the
            // frame reached the sink as long before its arrival here as the
            // frames after it in the fragment take.
            const double ago = (FragmentFrames - i) * 1000.0 / Rate;
            std::printf("%.1f\n", Ms(arrived - click) - ago);
            return 0;
        }
    }
    std::printf("none\n");
    return 0;
}
