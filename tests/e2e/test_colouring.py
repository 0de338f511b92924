# SPDX-License-Identifier: GPL-3.0-or-later
"""The colouring window: seasons, pencils, fills, the restart, undo and
redo, printing, closing it, and pages that come back."""
import contextlib
import os
import random
import signal

import pytest

import layout as L
from driver import count_colour, find_white_area, pixels_differ, trimmed_size, wait_until
from services import pdf_pages, pdf_render

WHITE = L.WHITE


def test_season_opens_colouring_window(app, case, x):
    """Every season opens the colouring window, centred, with its size and
    a drawing on it; the back button closes it and shows the main window
    again. The four drawings differ."""
    b = app()
    sw, sh = x.screen_size()
    shots = []
    for index in range(4):
        window = b.open_season(index)
        assert window.size() == L.COLOUR_CLIENT, f"season {index}: colouring window {window.size()}"
        window.wait_centred()
        shot = case.save(window.grab(), f"season{index}")
        black, white = count_colour(shot, L.BLACK), count_colour(shot, WHITE)
        assert white > 50000 and black > 20000, f"season {index}: no drawing shown ({white} white, {black} black)"
        shots.append(shot)
        b.back()
    for a in range(4):
        for c in range(a + 1, 4):
            assert pixels_differ(shots[a], shots[c], L.CANVAS_IN_VIEW) != 0, f"seasons {a} and {c} show the same drawing"


def test_pencil_fill_restart(app):
    """A pencil and a fill with the left button, another pencil and a fill
    with the right one, both seen on the screen; the restart clears both and
    keeps the colour in hand."""
    b = app()
    b.open_season(2)
    p1 = b.fill(L.RED, 1, "left")
    p2 = b.fill(L.BLUE, 3, "right")
    assert b.colouring.pixel(*p1) == L.PENCIL_RGB[L.RED], "the second fill undid the first"
    b.press(L.RESTART_XY)
    wait_until(lambda: b.colouring.shows((*p1, WHITE), (*p2, WHITE)), 10,
               lambda: f"the restart kept the fills: {b.colouring.pixel(*p1)}, {b.colouring.pixel(*p2)}")
    # The colour stays: the next fill is blue again.
    b.colouring.click(*p2)
    wait_until(lambda: b.colouring.shows((*p2, L.PENCIL_RGB[L.BLUE])), 10, "the restart changed the colour")



@contextlib.contextmanager
def held(program):
    """The program stopped while the input comes: it reads it all only
    once it goes on, after the last input given."""
    os.kill(program.pid, signal.SIGSTOP)
    try:
        yield
    finally:
        os.kill(program.pid, signal.SIGCONT)


def test_caught_up_comes_after_the_input(app):
    """The sign the checks that something does not happen wait for: once
    the program has caught up, what pencils pressed, a fill or a key just
    before changed already shows, without a wait, even when they all come
    to the program at once. Without this those checks would prove
    nothing."""
    b = app()
    b.open_season(0)
    indicator = lambda: b.colouring.grab().crop(L.INDICATOR.box())
    shows = {}
    for pencil in (L.BLUE, L.RED):
        before = indicator()
        b.pick(pencil)
        shows[pencil] = wait_until(lambda: (lambda now: now if pixels_differ(now, before) else None)(indicator()), 10,
                                   f"pencil {pencil} does not show on the indicator")
    ox, oy = b.colouring.origin()
    for turn in range(4):
        # A burst of presses, the last one on the other pencil.
        last = (L.BLUE, L.RED)[turn % 2]
        other = L.RED if last == L.BLUE else L.BLUE
        with held(b.program):
            for press in range(21):
                pencil = last if press % 2 == 0 else other
                b.x.click_at(ox + L.PENCIL_X, oy + L.PENCIL_Y[pencil], settle=0)
        b.caught_up("on the pencils")
        assert pixels_differ(indicator(), shows[last]) == 0, f"turn {turn}: the last pencil pressed does not show yet"
    point = find_white_area(b.colouring.grab(), L.CANVAS_SEARCH)
    assert point, "no white area on the drawing"
    with held(b.program):
        b.x.click_at(ox + point[0], oy + point[1], settle=0)
    b.caught_up("on a fill")
    assert b.colouring.pixel(*point) == L.PENCIL_RGB[L.RED], "the fill does not show yet"
    # Ctrl+Z takes the fill back.
    b.colouring.activate()
    with held(b.program):
        b.x.keys("ctrl+z", delay=0)
    b.caught_up("on Ctrl+Z")
    assert b.colouring.pixel(*point) == WHITE, "Ctrl+Z does not show yet"


def test_undo_redo_keys(app, case):
    """Ctrl+Z takes the fills and a restart back one at a time, down to the
    drawing as it opened; Ctrl+Y and Ctrl+Shift+Z bring them back; with
    nothing to take back or bring back they change nothing."""
    b = app()
    b.open_season(2)
    p1 = b.fill(L.RED, 1, "first")
    p2 = b.fill(L.BLUE, 1, "second")
    red, blue = L.PENCIL_RGB[L.RED], L.PENCIL_RGB[L.BLUE]
    shots = {"opened": case.shots / "first-before.png", "second": case.shots / "second.png"}
    from PIL import Image
    opened, second = Image.open(shots["opened"]).convert("RGB"), Image.open(shots["second"]).convert("RGB")

    def step(action, name, first, then):
        if action == "restart":
            b.press(L.RESTART_XY)
        else:
            b.colouring.keys(action)
        wait_until(lambda: b.colouring.shows((*p1, first), (*p2, then)), 10,
                   lambda: f"after {action} ({name}): {b.colouring.pixel(*p1)} and {b.colouring.pixel(*p2)}, "
                           f"expected {first} and {then}")
        return case.save(b.colouring.grab(), name)

    def same(a, c, what):
        changed = pixels_differ(a, c, L.CANVAS_IN_VIEW)
        assert changed == 0, f"{what}: {changed} pixels differ"

    step("ctrl+z", "undo-second", red, WHITE)
    undone = step("ctrl+z", "undo-first", WHITE, WHITE)
    same(opened, undone, "taking back both fills left the drawing unlike it opened")
    same(undone, step("ctrl+z", "nothing-to-undo", WHITE, WHITE), "Ctrl+Z with nothing to take back")
    step("ctrl+y", "redo-first", red, WHITE)
    redone = step("ctrl+shift+z", "redo-second", red, blue)
    same(redone, step("ctrl+y", "nothing-to-redo", red, blue), "Ctrl+Y with nothing to bring back")
    step("restart", "restart", WHITE, WHITE)
    same(second, step("ctrl+z", "undo-restart", red, blue), "taking back the restart")
    step("ctrl+shift+z", "redo-restart", WHITE, WHITE)


def test_fixture_prints_pdf(case, cups):
    """The fixture's default printer turns a print job into a one-page PDF
    in its folder: without this the print cases would prove nothing."""
    default = cups.run("lpstat", "-d").stdout
    assert cups.printer in default, f"{cups.printer} is not the default printer: {default}"
    page = case.dir / "page.ps"
    page.write_text("%!PS\n0 0 1 setrgbcolor 100 100 200 200 rectfill showpage\n")
    cups.run("lp", str(page))
    pdfs = cups.wait_pdfs(1, case.started, 30)
    assert pdfs, f"no PDF came out of {cups.printer}"
    assert pdf_pages(pdfs[0]) == 1, f"the PDF has {pdf_pages(pdfs[0])} pages"
    picture = pdf_render(pdfs[0], case.dir / "page.png")
    # The blue square at 100..300 pt from the bottom-left of the page.
    at = (200, picture.size[1] - 200)
    assert picture.getpixel(at) == (0, 0, 255), f"the page does not show the printed square: {picture.getpixel(at)}"


def check_printed_page(case, pdf, colour):
    """One page whose picture has the window's proportions and shows the fill."""
    assert pdf_pages(pdf) == 1, f"the print has {pdf_pages(pdf)} pages"
    page = pdf_render(pdf, case.dir / "page.png")
    w, h = trimmed_size(page)
    print(f"printed picture {w}x{h}")
    assert 0.97 < (w / h) / L.PRINTED_RATIO < 1.03, f"the printed picture is {w}x{h}, not the window's proportions"
    assert count_colour(page, colour) > 0, "the printed page does not show the fill"


def test_print_one_page(app, case, cups):
    """The print button prints the window on the default printer: one page
    whose picture has the window's proportions; the drawing stays."""
    b = app()
    b.open_season(0)
    p = b.fill(L.GREEN, shot="filled")
    b.press(L.PRINT_XY)
    pdfs = cups.wait_pdfs(1, case.started, 60)
    assert pdfs, "no PDF came out of the default printer"
    check_printed_page(case, pdfs[0], L.PENCIL_RGB[L.GREEN])
    assert b.colouring.pixel(*p) == L.PENCIL_RGB[L.GREEN], "printing changed the canvas"


@pytest.mark.parametrize("key", ["Return", "KP_Enter"])
def test_print_button_takes_return(app, case, cups, key):
    """With the keyboard's focus on the print button (reached by Tab from
    the first stop), Return or Enter prints one page, once."""
    b = app()
    b.open_season(1)
    p = b.fill(L.GREEN, shot="filled")
    # The first stop has the focus when the window opens.
    wait_until(lambda: b.colouring.shows((*L.BACK_FOCUS_MARK, L.BLACK)), 5, "the back button has not the focus")
    b.colouring.keys(*L.tabs("print"))
    b.colouring.keys(key)
    pdfs = cups.wait_pdfs(1, case.started, 60)
    assert pdfs, f"{key} on the print button printed nothing"
    check_printed_page(case, pdfs[0], L.PENCIL_RGB[L.GREEN])
    # One press prints once. A second press prints a page of its own after
    # any page the first press printed twice (the pages go to the printer
    # one after the other, in the order of the presses).
    b.colouring.keys(key)
    pdfs = cups.wait_pdfs(2, case.started, 60)
    assert pdfs, f"a second {key} on the print button printed nothing"
    assert len(pdfs) == 2, f"two presses of {key} printed {len(pdfs)} pages"
    assert b.shown(L.COLOUR_TITLE), f"{key} on the print button closed the colouring window"
    assert b.colouring.pixel(*p) == L.PENCIL_RGB[L.GREEN], "printing changed the canvas"


def test_colouring_close_box(app):
    """The colouring window's close box closes it alone; the main window
    stays, and the next season loads the window afresh."""
    b = app()
    b.open_season(1)
    b.main.wait_centred()
    b.colouring.wait_centred()
    before = b.main.frame()
    b.colouring.close_box()
    assert b.gone(L.COLOUR_TITLE), "the close box left the colouring window open"
    b.still_runs("on closing the colouring window")
    assert not b.shown(L.QUESTION_TITLE), "closing the colouring window asked the exit question"
    assert b.main.frame() == before, "the main window moved"
    b.open_season(3)


def test_close_main_while_colouring(app, case):
    """Closing the main window while the colouring window is open, moved
    aside with a fill on its drawing: No leaves both windows where they
    were and the drawing as it was; Yes ends the program with both."""
    b = app()
    b.open_season(2)
    b.main.wait_centred()
    b.colouring.wait_centred()
    # Aside: the main window's close box comes into view.
    placed = b.colouring.frame()
    b.colouring.move(0, 200)
    wait_until(lambda: b.colouring.frame() != placed, 10, "the colouring window was not moved aside")
    p = b.fill(L.RED, shot="filled")
    main_before, colour_before = b.main.frame(), b.colouring.frame()
    drawing = case.save(b.colouring.grab(), "drawing-before")

    box = b.ask_exit("close_box")
    b.answer_no(box)
    b.still_runs()
    assert b.shown(L.MAIN_TITLE), "the main window is gone after No"
    assert b.shown(L.COLOUR_TITLE), "the colouring window is gone after No"
    assert b.main.frame() == main_before, f"the main window moved after No: {main_before} -> {b.main.frame()}"
    assert b.colouring.frame() == colour_before, f"the colouring window moved after No: {b.colouring.frame()}"
    # The click on its close box raised the main window over part of the
    # colouring window: brought to the front again, the drawing shows whole.
    b.colouring.raise_()
    wait_until(lambda: pixels_differ(drawing, b.colouring.grab(), L.CANVAS_IN_VIEW) == 0, 10,
               lambda: f"the drawing changed after No ({pixels_differ(drawing, b.colouring.grab(), L.CANVAS_IN_VIEW)} "
                       f"pixels; the fill shows {b.colouring.pixel(*p)})")

    box = b.ask_exit("close_box")
    b.answer(box, True)
    assert b.program.wait_exit(10), "the program still runs 10 s after Yes"


def test_random_clicks(app, case):
    """Hundreds of rapid clicks with random buttons anywhere on the colouring
    window but its back button: the program keeps running, the drawing
    stays on the screen, and the restart still gives the clean drawing."""
    b = app(cups=str(case.dir / "no-print-server"))
    b.open_season(1)
    ox, oy = b.colouring.origin()
    w, h = L.COLOUR_CLIENT
    rng = random.Random(7)
    for _ in range(400):
        x, y = rng.randrange(w), rng.randrange(h)
        if x >= L.BACK_XY[0] - 20 and y >= L.BACK_XY[1] - 20:
            continue
        b.x.click_at(ox + x, oy + y, rng.randrange(3) + 1, settle=0)
    # Whatever the clicks set off has had its chance to go wrong.
    b.caught_up("under the clicks")
    assert b.program.alive(), "the program ended under the clicks"
    assert b.shown(L.COLOUR_TITLE), "the colouring window closed"
    black = count_colour(case.save(b.colouring.grab(), "after-clicks"), L.BLACK)
    assert black > 20000, f"the drawing is lost ({black} black pixels)"
    b.press(L.RESTART_XY)
    wait_until(lambda: count_colour(b.colouring.grab(), WHITE) > 50000, 10,
               "the restart after the clicks shows no clean drawing")


@pytest.mark.parametrize("way", ["back", "close", "other", "restart"])
def test_page_comes_back(app, case, way):
    """A page left by the back arrow, the close box, or another season
    chosen from the main window, or cleared by "Ricomincia" and then left
    clean, comes back: reopened, the season shows a
    clean page, Ctrl+Z shows the page as it was left, pixel for pixel, a
    second Ctrl+Z changes nothing, and Ctrl+Y clears it again."""
    b = app()
    b.open_season(1)
    clean = case.save(b.colouring.grab(), "clean")
    b.fill(L.RED, shot="red")
    b.fill(L.BLUE, shot="left")
    left = b.colouring.grab()
    if way == "back":
        b.back()
    elif way == "restart":
        b.press(L.RESTART_XY)
        b.canvas_shows("restarted", clean)
        b.back()
    elif way == "close":
        b.colouring.close_box()
        assert b.gone(L.COLOUR_TITLE), "the close box left the window open"
    else:
        # Aside, right of the main window's season buttons, so that they
        # can be reached; choosing a season centres it again.
        b.colouring_aside(700, 0)
        b.open_season(2)
        b.colouring.wait_centred()
        b.colouring_aside(700, 0)
    b.open_season(1)
    b.canvas_shows("reopened", clean)
    b.colouring.keys("ctrl+z")
    b.canvas_shows("undone", left)
    b.colouring.keys("ctrl+z")
    b.canvas_shows("nothing-older", left)
    b.colouring.keys("ctrl+y")
    b.canvas_shows("redone", clean)
