# SPDX-License-Identifier: GPL-3.0-or-later
"""Wayland sessions: through XWayland, with the platform the user chose,
and with Wayland alone, driven through the compositor's own seat.

A Wayland client has no window the cases can name: they find its windows
on the compositor's screen, click and type through the compositor's seat,
and read the requests it made from its protocol log. weston places X11
windows by its own rule, so the cases check the position the program asked
for (WM_NORMAL_HINTS)."""
import re
import time

import pytest
from PIL import Image
from Xlib import Xutil

import layout as L
from driver import (SWITCH_PACE, Display, colour_box, colour_mask, count_colour, eventually, find_white_area,
                    pixels_differ, wait_until)
from pages import Brindolia
from services import pdf_render


class Seat:
    """The compositor's screen, pointer and keyboard."""

    def __init__(self, compositor):
        self.compositor = compositor
        self.screen = Display(compositor.screen)
        self.clicks_from = 0.0

    def grab(self):
        return self.screen.grab().crop((0, 0, 1024, 768))

    def wait(self, check, timeout, message):
        """Screenshots until check(screenshot) gives something; that."""
        def look():
            return check(self.grab())
        return wait_until(look, timeout, message, interval=0.3)

    def settled(self, check, timeout, message):
        """As wait, but only once two screenshots in a row give the same: a
        window the compositor has just placed may still be drawing its
        first frames, its lower part not yet painted."""
        last = [None]

        def look():
            seen, last[0] = last[0], check(self.grab())
            return last[0] if last[0] and last[0] == seen else None
        return wait_until(look, timeout, message, interval=0.3)

    def click(self, x, y, button=1):
        """weston's X11 back end takes the pointer's place when it enters the
        compositor's window and follows it by steps, so it steps in afresh;
        then it rests in the bottom-right corner, where its picture covers
        nothing on the next screenshot. A click that opened a page is
        followed a person's pace later (driver's pace_clicks)."""
        time.sleep(max(0.0, self.clicks_from - time.monotonic()))
        self.screen.xdotool("mousemove", 1060, 790, "sleep", 0.05, "mousemove", x, y, "sleep", 0.1, "click", button,
                            "sleep", 0.1, "mousemove", 1023, 767)

    def keys(self, *keys):
        """Keys go to the window that has the compositor's focus."""
        self.screen.xdotool("windowfocus", self.compositor.window, "sleep", 0.1, "key", "--delay", 100, *keys)

    def clear(self, img):
        """The screen shows nothing but the background and the pointer."""
        box = colour_mask(img, self.compositor.background).point(lambda v: 255 - v).getbbox()
        return box is None or (box[2] - box[0] <= 40 and box[3] - box[1] <= 40)

    def focus_main(self):
        """A click on the main window's background gives it the compositor's
        focus; returns the main window's client area on the screen."""
        area = self.wait(lambda img: colour_box(img, L.MAIN_BACKGROUND), 5,
                         "the main window is not on the compositor's screen")
        self.click(area.x + 4, area.y + 4)
        return area


@pytest.fixture
def seat(wayland, case):
    seat = Seat(wayland)
    # The copies of an earlier case may still be leaving the screen.
    seat.wait(lambda img: seat.clear(img) or None, 20, "the compositor still shows a window of an earlier case")
    yield seat
    seat.screen.close()


def colouring_origin(img):
    """The top-left of the colouring window's client area on a screenshot:
    where its top bar starts, in the first row with 500 black pixels side
    by side. None when no colouring window shows."""
    black = colour_mask(img, L.BLACK)
    w, h = img.size
    shares = black.resize((1, h), resample=Image.Resampling.BOX)  # the share of black in each row
    for y in range(h):
        if shares.getpixel((0, y)) >= 500 * 255 / w:
            run = 0
            row = black.crop((0, y, w, y + 1)).tobytes()
            for x, v in enumerate(row):
                run = run + 1 if v else 0
                if run == 500:
                    return (x - 499, y)
            return None
    return None


def toplevel_request(log, title):
    """The Wayland toplevel the program titled so, and its parent if it
    asked for one: ("19", "7") or ("19", None)."""
    parent, found = {}, None
    for line in log.read_text(errors="replace").splitlines():
        m = re.search(r"xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\)", line)
        if m:
            parent[m.group(1)] = m.group(2)
        m = re.search(r"xdg_toplevel@(\d+)\.set_parent\(nil\)", line)
        if m:
            parent.pop(m.group(1), None)
        if f'.set_title("{title}")' in line:
            m = re.search(r"xdg_toplevel@(\d+)", line)
            if m:
                found = (m.group(1), parent.get(m.group(1)))
    return found


def centring_request(window, note):
    """An X11 window asked the window manager for the centred position.
    WM_NORMAL_HINTS carry the position asked for: of the outer frame
    (north-west gravity) or of the inner area (static gravity). The frame
    is the one the program knew: none before the window manager framed the
    window, or the frame that then stands round it."""
    hints = window.normal_hints()
    flags = hints.get("flags", 0)
    assert flags & Xutil.USPosition and flags & Xutil.USSize, f"{window} asks for no position: {hints}"
    x, y, w, h = hints["x"], hints["y"], hints["width"], hints["height"]
    gravity = hints.get("win_gravity", 1) if flags & Xutil.PWinGravity else 1  # NorthWest
    sw, sh = window.display.screen_size()
    inner = window.inner()
    frame = window.frame_window()
    size = frame.get_geometry()
    at = window.display.root.translate_coords(frame, 0, 0)
    l, t = inner.x - at.x, inner.y - at.y
    frame = size
    r, b = frame.width - w - l, frame.height - h - t
    note(f"{window} asks for {w}x{h} at {x},{y} (gravity {gravity}); screen {sw}x{sh}; frame {l} {t} {r} {b}")
    for l_, t_, r_, b_ in ((0, 0, 0, 0), (l, t, r, b)):
        ex, ey = (sw - (w + l_ + r_)) // 2, (sh - (h + t_ + b_)) // 2
        if gravity == 10:  # static: the inner area's position
            ex, ey = ex + l_, ey + t_
        # Centring is done in twips and may round by one pixel either way.
        if abs(x - ex) <= 1 and abs(y - ey) <= 1:
            return
    raise AssertionError(f"{window} asks for {x},{y}: not centred on the {sw}x{sh} screen, with or without its frame")


def test_wayland_session_through_xwayland(case, wayland, seat):
    """In a Wayland session that offers XWayland the program is an X11
    client: its windows ask for the centred position, a fill shows on the
    compositor's screen as in the window, and the exit question, asked on
    the compositor's keyboard, keeps it on No and ends it on Yes."""
    xw = Display(wayland.xwayland)
    try:
        b = Brindolia(case, xw, case.start(wayland=wayland.socket, display=wayland.xwayland))
        main = b.wait_main()
        # Pressed once the compositor has placed it and shows it.
        seat.wait(lambda img: colour_box(img, L.MAIN_BACKGROUND), 20, "the main window is not on the compositor's screen")
        wait_until(lambda: "libqxcb" in b.program.maps(), 5, "the program did not load the X11 platform")
        centring_request(main, case.note)
        b.open_season(0)
        centring_request(b.colouring, case.note)
        b.fill(L.RED, shot="fill")
        # The same fill on the screen the compositor shows, wherever it put
        # the window: a red area of the same size and as many pixels.
        red = L.PENCIL_RGB[L.RED]
        in_window = b.colouring.grab()
        screen = case.save(seat.grab(), "screen")
        a, c = colour_box(in_window, red), colour_box(screen, red)
        assert a, "no fill in the window"
        assert c, "no fill on the compositor's screen"
        case.note(f"fill at {a.x},{a.y} in the window, at {c.x},{c.y} on the screen")
        assert (a.w, a.h) == (c.w, c.h) and count_colour(in_window, red) == count_colour(screen, red), \
            f"the compositor's screen shows another fill ({c}) than the window ({a})"
        b.back()

        def exit_question(shot):
            """The main window clicked on the compositor's screen, then File,
            Esci typed on its keyboard; the question once it has the keyboard.
            A busy machine may pass the click's focus on to XWayland late."""
            case.save(seat.grab(), shot)
            seat.focus_main()
            wait_until(lambda: xw.focus() == main.id, 10, f"the compositor's click did not give the main window "
                                                          f"the keyboard ({shot})")
            before = len(xw.windows(b.pid))
            for _ in range(2):
                seat.keys("alt+f")
                if eventually(lambda: len(xw.windows(b.pid)) > before, 5):
                    break
                # weston hands its keyboard to XWayland a moment after the X
                # focus moves: keys typed in between go nowhere.
            else:
                raise AssertionError("Alt+F on the compositor's keyboard opened no menu")
            seat.keys("e")
            box = b.window(L.QUESTION_TITLE, 10)
            wait_until(lambda: xw.focus() == box.id, 10, f"the exit question did not get the keyboard ({shot})")
            return box

        exit_question("main")
        seat.keys("Return")
        assert b.gone(L.QUESTION_TITLE), "the question stays open after No"
        b.still_runs()
        box = exit_question("main-again")
        case.save(box.grab(), "question")
        seat.keys("Tab", "space")
        assert b.program.wait_exit(10), "the program still runs 10 s after Yes"
    finally:
        xw.close()


def test_wayland_user_choice_kept(case, wayland, seat):
    """A platform the user chose is kept: asked for Wayland in a session that
    offers XWayland, the program shows its window on the compositor and has
    none on XWayland."""
    program = case.start(wayland=wayland.socket, display=wayland.xwayland, platform="wayland")
    seat.wait(lambda img: colour_box(img, L.MAIN_BACKGROUND), 20,
              lambda: f"no main window on the compositor's screen: {program.output(3)}")
    assert program.alive(), "the program ended"
    xw = Display(wayland.xwayland)
    try:
        assert not xw.windows(program.pid, visible=False), "the program made X11 windows"
    finally:
        xw.close()
    assert "libqwayland" in program.maps(), "the program did not load the Wayland platform"


def test_wayland_alone(case, wayland, cups, seat):
    """With Wayland alone the program runs as a Wayland client, driven
    through the compositor's pointer and keyboard: the main window shows, a
    season opens the colouring window transient for it, a pencil, a fill,
    the print and the restart work, the back button closes the colouring
    window, and the exit question, asked from the keyboard and attached to
    the main window, ends the program."""
    program = case.start(wayland=wayland.socket, wayland_debug=True)
    main = seat.settled(lambda img: colour_box(img, L.MAIN_BACKGROUND), 20,
                        lambda: f"no main window on the compositor's screen: {program.output(3)}")
    case.note(f"main window client area {main}")
    assert (main.w, main.h) == L.MAIN_CLIENT, f"the main window's client area is {main.w}x{main.h}"

    seat.click(main.x + L.SEASON_X, main.y + L.SEASON_Y[0])
    seat.clicks_from = time.monotonic() + SWITCH_PACE
    cx, cy = seat.wait(colouring_origin, 10, "no colouring window")
    case.note(f"colouring window client area at {cx},{cy}")
    main_toplevel = toplevel_request(program.log, L.MAIN_TITLE)
    colouring = toplevel_request(program.log, L.COLOUR_TITLE)
    assert main_toplevel, "no main window in the protocol log"
    assert colouring, "no colouring window in the protocol log"
    assert colouring[1] == main_toplevel[0], \
        f"the colouring window (toplevel, parent: {colouring}) is not transient for the main window ({main_toplevel})"

    # A green fill on the drawing, printed; the restart clears it.
    green = L.PENCIL_RGB[L.GREEN]
    seat.click(cx + L.PENCIL_X, cy + L.PENCIL_Y[L.GREEN])
    before = case.save(seat.grab(), "before-fill")
    point = find_white_area(before, L.CANVAS_SEARCH.moved(cx, cy))
    assert point, "no white area on the drawing"
    seat.click(*point)
    seat.wait(lambda img: img.getpixel(point) == green, 10,
              lambda: f"the fill at {point} shows {seat.grab().getpixel(point)}")
    seat.click(cx + L.PRINT_XY[0], cy + L.PRINT_XY[1])
    pdfs = cups.wait_pdfs(1, case.started, 60)
    assert pdfs, "no PDF came out of the default printer"
    assert count_colour(pdf_render(pdfs[0], case.dir / "page.png"), green) > 0, "the printed page does not show the fill"
    seat.click(cx + L.RESTART_XY[0], cy + L.RESTART_XY[1])
    seat.wait(lambda img: img.getpixel(point) == L.WHITE, 10, "the restart kept the fill")

    seat.click(cx + L.BACK_XY[0], cy + L.BACK_XY[1])
    seat.wait(lambda img: colouring_origin(img) is None, 5, "the back button left the colouring window open")

    # The menu from the keyboard, on the main window given the focus.
    seat.focus_main()
    before = seat.grab()
    seat.keys("alt+f", "e")
    question = wait_until(lambda: toplevel_request(program.log, L.QUESTION_TITLE), 10, "no exit question")
    assert question[1] == main_toplevel[0], \
        f"the exit question (toplevel, parent: {question}) is not attached to the main window ({main_toplevel})"
    seat.wait(lambda img: pixels_differ(img, before) > 1000 and case.save(img, "question"), 10,
              "the exit question does not show on the compositor's screen")
    seat.keys("Tab", "space")
    assert program.wait_exit(10), "the program still runs 10 s after Yes"
