# SPDX-License-Identifier: GPL-3.0-or-later
"""A child with one switch, which sends Space and nothing else: held, it
starts the scanning; tapped when the magenta highlight frames what the
child wants, it chooses that. A whole visit with that one key: a season,
the blue pencil, an area filled, "Ricomincia", back, and Yes to the exit
question."""
import time

from PIL import Image, ImageChops

import layout as L
from driver import count_colour, eventually, wait_until

MAGENTA = (255, 0, 255)
SWITCH = "space"
# A step lasts 1.5 s: a highlight is looked for well within one.
LOOK_EVERY = 0.05
STEP_LIMIT = 60  # seconds for the highlight to come round to an item


def highlight(window):
    """The box round the magenta highlight in the window, or None."""
    shot = window.grab()
    differs = ImageChops.difference(shot, Image.new("RGB", shot.size, MAGENTA)).convert("L")
    return differs.point(lambda v: 255 if v == 0 else 0).getbbox()


def contains(box, point):
    return box is not None and box[0] <= point[0] < box[2] and box[1] <= point[1] < box[3]


def size(box):
    return (box[2] - box[0], box[3] - box[1]) if box else (0, 0)


class OnScreen:
    """A window's area as the screen shows it, with a menu open over it."""

    def __init__(self, display, window):
        self.display = display
        self.window = window

    def grab(self):
        return self.display.grab(self.window.inner())


class Switch:
    """The one key, and the highlight it answers to."""

    def __init__(self, display, case):
        self.display = display
        self.case = case
        self.last = None  # the highlight seen last, in whichever window

    def hold_to_start(self, window):
        """Held until the highlight shows; the highlight's first item."""
        window.activate()
        self.display.key_down(SWITCH)
        try:
            self.last = wait_until(lambda: highlight(window), 10, "holding the switch started no scanning")
        finally:
            self.display.key_up(SWITCH)
        return self.last

    def tap_on(self, window, what, wanted):
        """Taps as soon as the highlight moves onto an item that wanted
        says yes to: early in its step, so that the tap lands on it."""
        deadline = time.monotonic() + STEP_LIMIT
        seen = []
        while True:
            box = highlight(window)
            if box != self.last:
                seen.append(box)
                self.last = box
                if box is not None and wanted(box):
                    break
            if time.monotonic() > deadline:
                raise AssertionError(f"the highlight never framed {what}; it framed {seen}")
            time.sleep(LOOK_EVERY)
        self.display.keys(SWITCH, delay=0)
        self.case.note(f"tapped on {what} at {box}")
        return box


def test_one_switch_visit(app, case, x):
    b = app()
    main = b.wait_main()
    menu = b.menu_height()
    switch = Switch(x, case)
    first = switch.hold_to_start(main)
    spring = b.season_point(0)
    assert contains(first, spring), f"the scanning starts on {first}, not on the spring button"
    switch.last = None  # the first item, just shown: chosen at once
    switch.tap_on(main, "the spring button", lambda box: contains(box, spring))
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    case.save(colouring.grab(), "colouring")

    # The pencils, the group holding the blue one, the blue pencil.
    blue_pencil = (L.PENCIL_X, L.PENCIL_Y[L.BLUE])
    switch.tap_on(colouring, "the pencils", lambda box: contains(box, blue_pencil) and size(box)[1] > 300)
    switch.tap_on(colouring, "the blue pencil's group",
                  lambda box: contains(box, blue_pencil) and 60 < size(box)[1] <= 300)
    switch.tap_on(colouring, "the blue pencil", lambda box: contains(box, blue_pencil) and size(box)[1] <= 60)

    # The drawing, then any of its parts and areas until one fills blue.
    blue = L.PENCIL_RGB[L.BLUE]
    middle = (L.CANVAS_IN_VIEW.x + L.CANVAS_IN_VIEW.w // 2, L.CANVAS_IN_VIEW.y + L.CANVAS_IN_VIEW.h // 2)
    drawing = switch.tap_on(colouring, "the drawing", lambda box: contains(box, middle) and size(box)[0] > 400)
    for _ in range(4):
        switch.tap_on(colouring, "a part of the drawing", lambda box: box != drawing)
        if eventually(lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) > 0, 2):
            break
    filled = count_colour(case.save(colouring.grab(), "filled"), blue, L.CANVAS_IN_VIEW)
    assert filled > 0, "no area filled blue by the switch"

    # The commands: "Ricomincia" clears the page, "Indietro" goes back.
    restart, back = L.RESTART_XY, L.BACK_XY
    bar = lambda box: contains(box, restart) and size(box)[0] > 400
    switch.tap_on(colouring, "the commands", bar)
    switch.tap_on(colouring, "Ricomincia", lambda box: contains(box, restart) and size(box)[0] <= 400)
    wait_until(lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) == 0, 5,
               "Ricomincia chosen by the switch left the fill")
    switch.tap_on(colouring, "the commands", bar)
    switch.tap_on(colouring, "the back button", lambda box: contains(box, back) and size(box)[0] <= 400)
    assert b.gone(L.COLOUR_TITLE), "the back button chosen by the switch left the colouring window open"

    # "Esci" framed in the File menu, open under the menu bar at the left,
    # then Yes, the second of the question's buttons.
    in_menu = lambda box: box[1] >= menu and box[0] < 40 and size(box)[1] <= 40
    esci = switch.tap_on(OnScreen(x, main), "Esci in the open File menu", in_menu)
    case.note(f"Esci framed at {esci}, {size(esci)}")
    box = b.window(L.QUESTION_TITLE, 10)
    no = wait_until(lambda: highlight(box), STEP_LIMIT, "the question shows no highlight")
    switch.last = no
    switch.tap_on(box, "Yes", lambda other: other != no)
    assert b.program.wait_exit(10), "the program still runs 10 s after Yes chosen by the switch"
