// SPDX-License-Identifier: GPL-3.0-or-later
// Measures how long a program takes from its start to the moment its
// window with a given title is mapped on the X server, and the peak
// resident memory it reached by then (plus a settling time).
//
//   startup_probe TITLE SETTLE_MS -- COMMAND [ARG...]
//
// Prints "startup_ms=<float> peak_kb=<int>" and ends the program with
// SIGTERM. The probe watches the root window before it starts the
// program, so no map can slip past it.
#include "../ProcessStatus.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (r)
        a = r->atom;
    std::free(r);
    return a;
}

std::string Property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t prop)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::string s;
    if (r) {
        s.assign(static_cast<const char *>(xcb_get_property_value(r)),
                 static_cast<size_t>(xcb_get_property_value_length(r)));
        std::free(r);
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: startup_probe TITLE SETTLE_MS -- COMMAND [ARG...]\n");
        return 2;
    }
    const std::string title = argv[1];
    const int settleMs = std::atoi(argv[2]);

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(c);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[4], argv + 4);
        std::fprintf(stderr, "startup_probe: cannot run %s: %s\n", argv[4], std::strerror(errno));
        _exit(127);
    }

    auto named = [&](xcb_window_t w) {
        return Property(c, w, netWmName) == title || Property(c, w, XCB_ATOM_WM_NAME) == title;
    };
    double ms = -1;
    // Top-level windows are created on the root; their own map is reported
    // to their own structure mask, which is selected at once and then
    // checked, so a map that came first is still seen.
    while (ms < 0) {
        xcb_generic_event_t *e = xcb_wait_for_event(c);
        if (!e)
            break;
        const auto now = std::chrono::steady_clock::now();
        const uint8_t type = e->response_type & 0x7f;
        xcb_window_t mapped = XCB_WINDOW_NONE;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *ce = reinterpret_cast<xcb_create_notify_event_t *>(e);
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, ce->window, XCB_CW_EVENT_MASK, &mask);
            xcb_get_window_attributes_reply_t *a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, ce->window), nullptr);
            if (a && a->map_state != XCB_MAP_STATE_UNMAPPED)
                mapped = ce->window;
            std::free(a);
        } else if (type == XCB_MAP_NOTIFY) {
            mapped = reinterpret_cast<xcb_map_notify_event_t *>(e)->window;
        }
        if (mapped != XCB_WINDOW_NONE && named(mapped))
            ms = std::chrono::duration<double, std::milli>(now - t0).count();
        std::free(e);
        int st = 0;
        if (ms < 0 && waitpid(pid, &st, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: %s ended before its window showed\n", argv[4]);
            return 1;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long peak = StatusKb("VmHWM", std::to_string(pid));
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    xcb_disconnect(c);
    std::printf("startup_ms=%.1f peak_kb=%ld\n", ms, peak);
    return ms < 0 ? 1 : 0;
}
