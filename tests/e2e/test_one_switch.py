# SPDX-License-Identifier: GPL-3.0-or-later
"""A child with one switch, which sends Space and nothing else: held, it
starts the scanning; tapped when the magenta highlight frames what the
child wants, it chooses that. A whole visit with that one key: a season,
the blue pencil, an area filled, "Ricomincia", back, and Yes to the exit
question. A press late in a step, and slow to come up, chooses what the
child saw; the line between a tap and a hold is the same on every run; a
double press, or a bounce, is one press. The smallest parts of the
drawing, a petal of a blossom and a snowflake, reached down the drawing's
groups and filled alone."""
import time

import pytest
from PIL import Image, ImageChops, ImageDraw

import layout as L
from driver import colour_mask, count_colour, eventually, wait_until
from pages import ART, same_page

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


def tinted(shot, point):
    """Whether the highlight's translucent magenta lies over the white
    pixel: the item highlighted holds the area there."""
    r, g, b = shot.getpixel(point)[:3]
    return r > 200 and b > 200 and g < 200


def part_mask(clean, point):
    """A mask (mode L) of the white part at point on the clean page: the
    pixels a fill of it reaches, inside its black outline."""
    marked = clean.convert("RGB")
    ImageDraw.floodfill(marked, point, (1, 2, 3), thresh=0)
    return ImageChops.difference(marked, clean.convert("RGB")).convert("L").point(lambda v: 255 if v else 0)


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
        down = time.monotonic()
        try:
            self.last = wait_until(lambda: highlight(window), 10, "holding the switch started no scanning")
        finally:
            self.display.key_up(SWITCH)
        # How long after the key went down the highlight was first seen: on
        # a busy machine a look at the screen may come a step late.
        self.first_seen_after = time.monotonic() - down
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

    def fill_through_groups(self, window, what, point, rgb, levels=12):
        """Taps whenever the highlight lies over the point, down the
        drawing's groups, until the point shows the colour: each tap as
        soon as the highlight comes over it, early in its step."""
        deadline = time.monotonic() + STEP_LIMIT * 2
        for level in range(levels):
            shot = window.grab()
            while not tinted(shot, point):
                if time.monotonic() > deadline:
                    raise AssertionError(f"the highlight never came over {what} at level {level}")
                time.sleep(LOOK_EVERY)
                shot = window.grab()
            self.display.keys(SWITCH, delay=0)
            self.case.note(f"tapped on a group or part holding {what} (level {level})")
            # The scan answers at once: into the group, its first item
            # highlighted (fewer areas than the group's), or the fill.
            view = L.CANVAS_IN_VIEW.box()
            wait_until(lambda: window.grab().crop(view) != shot.crop(view), 5,
                       f"the drawing did not change after a tap on {what}")
            if eventually(lambda: window.grab().getpixel(point)[:3] == rgb, 0.3):
                self.last = None
                return level + 1
        raise AssertionError(f"{levels} taps down the drawing's groups did not fill {what}")


def test_one_switch_visit(app, case, x):
    b = app()
    main = b.wait_main()
    menu = b.menu_height()
    switch = Switch(x, case)
    first = switch.hold_to_start(main)
    spring = b.season_point(0)
    # The hold takes 2 s and a step 1.5 s: seen sooner than 3.5 s after the
    # key went down, the highlight can only be on the first item.
    if switch.first_seen_after < 3.5:
        assert contains(first, spring), f"the scanning starts on {first}, not on the spring button"
    else:
        case.note(f"the highlight was first seen {switch.first_seen_after:.2f} s after the key went down")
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


def test_late_slow_press_chooses_what_was_shown(app, case, x):
    """With the 1.5 s step, the switch goes down 0.1 s before the highlight
    on "Estate" would move on and comes up 1 s later: the highlight stays
    on "Estate" meanwhile, and the summer page opens, not the autumn one."""
    b = app()
    main = b.wait_main()
    switch = Switch(x, case)
    first = switch.hold_to_start(main)
    # The frame's left edge on the summer button, one pixel read as often as
    # it can be: the moment the highlight comes onto it.
    edge = (first[0] + 2, b.season_point(1)[1])
    deadline = time.monotonic() + STEP_LIMIT
    while main.pixel(*edge) != MAGENTA:
        assert time.monotonic() < deadline, "the highlight never came onto the summer button"
        time.sleep(0.005)
    arrived = time.monotonic()
    # The pace of the input: down 1.4 s into the step.
    time.sleep(max(0.0, arrived + 1.4 - time.monotonic()))
    late = time.monotonic() - arrived
    took = x.presses(SWITCH, [(0, 1000)])
    case.note(f"down {late * 1000:.0f} ms into the step, up 1000 ms later (by the X server; {took * 1000:.0f} ms "
              f"seen from here)")
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    colouring.keys("Escape")  # the scanning stops: no frame over the page
    wait_until(lambda: same_page(colouring.grab(), "summer"), 10,
               lambda: "the autumn page opened" if same_page(colouring.grab(), "autumn") else "no summer page")


RUNS = 5


def test_tap_or_hold_by_two_seconds_from_the_press(app, case, x):
    """Return held 1.9 and 1.95 s is a tap, on every run: it presses the
    control with the focus, the winter button and then, on the page it
    opens, the back button. Held 2.05 s it starts the scanning, on every
    run. The X server itself times each press."""
    b = app()
    main = b.wait_main()
    for run, ms in enumerate((1900, 1950) * RUNS):
        opening = not b.shown(L.COLOUR_TITLE)
        (main if opening else b.colouring).activate()
        took = x.presses("Return", [(0, ms)])
        case.note(f"run {run}: Return down {ms} ms ({took * 1000:.0f} ms seen from here)")
        if opening:
            b.colouring = b.window(L.COLOUR_TITLE, 10)
        else:
            assert b.gone(L.COLOUR_TITLE), f"run {run}: Return held {ms} ms did not press the back button"
        assert highlight(main) is None, f"run {run}: Return held {ms} ms started the scanning"
    assert not b.shown(L.COLOUR_TITLE)
    for run in range(RUNS):
        main.activate()
        took = x.presses("Return", [(0, 2050)])
        case.note(f"run {run}: Return down 2050 ms ({took * 1000:.0f} ms seen from here)")
        wait_until(lambda: highlight(main), 5, f"run {run}: Return held 2.05 s started no scanning")
        assert not b.shown(L.COLOUR_TITLE), f"run {run}: Return held 2.05 s opened the winter page"
        main.keys("Escape")
        wait_until(lambda: highlight(main) is None, 5, f"run {run}: Escape did not stop the scanning")


def test_double_return_on_a_season(app, case, x):
    """Return tapped twice 300 ms apart on the winter button, as a child's
    double press or a bouncing switch: the winter page opens, and stays
    open and clean."""
    b = app()
    main = b.wait_main()
    main.activate()
    took = x.presses("Return", [(0, 60), (240, 60)])
    case.note(f"two taps 300 ms apart ({took * 1000:.0f} ms seen from here)")
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    wait_until(lambda: same_page(colouring.grab(), "winter"), 10, "the winter page does not show")
    b.caught_up("after the second press")
    assert b.shown(L.COLOUR_TITLE), "the second Return closed the winter page"
    assert same_page(case.save(colouring.grab(), "after"), "winter"), "the second Return changed the page"


def test_double_click_on_a_season(app, case, x):
    """Two clicks 400 ms apart on a season button: its page opens, over the
    place clicked, and the second click changes nothing on it."""
    b = app()
    main = b.wait_main()
    # Where the season buttons lie on the page once it shows: a season is
    # chosen whose button lies over a white area, which a click would fill.
    b.open_season(3)
    ox, oy = main.origin()
    cx, cy = b.colouring.origin()
    b.back()
    pages = [Image.open(ART / f"{name}.bmp").convert("RGB") for name in L.SEASON_PAGES]
    chosen = None
    for index, page in enumerate(pages):
        sx, sy = b.season_point(index)
        on_page = (ox + sx - cx, oy + sy - cy)
        area = L.CANVAS_SEARCH
        inside = area.x <= on_page[0] < area.x + area.w and area.y <= on_page[1] < area.y + area.h
        if inside and page.getpixel(on_page) == L.WHITE:
            chosen = index
            break
    assert chosen is not None, "no season button lies over a white area of its page"
    sx, sy = b.season_point(chosen)
    took = x.clicks(ox + sx, oy + sy, [(0, 60), (340, 60)])
    case.note(f"season {chosen}: two clicks 400 ms apart ({took * 1000:.0f} ms seen from here)")
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    name = L.SEASON_PAGES[chosen]
    wait_until(lambda: same_page(colouring.grab(), name), 10, f"the {name} page does not show")
    b.caught_up("after the second press")
    assert same_page(case.save(colouring.grab(), "after"), name), "the second click changed the page"


@pytest.mark.parametrize("season, point, what", [
    (0, (439, 68), "a petal of a blossom in the tree"),
    (3, (330, 140), "a snowflake"),
], ids=["spring petal", "winter snowflake"])
def test_one_switch_smallest_part(app, case, x, season, point, what):
    """The drawing opens to its scenes and each to its parts: taps on the
    group that holds the part, level after level, fill that part alone."""
    b = app()
    main = b.wait_main()
    switch = Switch(x, case)
    first = switch.hold_to_start(main)
    button = b.season_point(season)
    if contains(first, button):
        switch.last = None  # the first item, just shown: chosen at once
    switch.tap_on(main, f"season button {season}", lambda box: contains(box, button))
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    clean = case.save(colouring.grab(), "colouring")
    part = part_mask(clean, point)
    assert clean.getpixel(point)[:3] == (255, 255, 255), f"{what} is not white on the clean page"

    blue_pencil = (L.PENCIL_X, L.PENCIL_Y[L.BLUE])
    switch.tap_on(colouring, "the pencils", lambda box: contains(box, blue_pencil) and size(box)[1] > 300)
    switch.tap_on(colouring, "the blue pencil's group",
                  lambda box: contains(box, blue_pencil) and 60 < size(box)[1] <= 300)
    switch.tap_on(colouring, "the blue pencil", lambda box: contains(box, blue_pencil) and size(box)[1] <= 60)
    middle = (L.CANVAS_IN_VIEW.x + L.CANVAS_IN_VIEW.w // 2, L.CANVAS_IN_VIEW.y + L.CANVAS_IN_VIEW.h // 2)
    switch.tap_on(colouring, "the drawing", lambda box: contains(box, middle) and size(box)[0] > 400)

    blue = L.PENCIL_RGB[L.BLUE]
    taps = switch.fill_through_groups(colouring, what, point, blue)
    case.note(f"{what} filled after {taps} taps under the drawing")
    assert taps >= 2, f"{what} was offered among the drawing's first items, not inside its scene"

    # The part's pixels turn blue (all but where the cursor's mark lies over
    # it), and no other pixel of the drawing does: its neighbours, the other
    # petals of its blossom or the sky round the snowflake, stay as they were.
    view = L.CANVAS_IN_VIEW.box()
    shot = wait_until(lambda: (lambda s: s if count_colour(s, blue, L.CANVAS_IN_VIEW) else None)(colouring.grab()),
                      5, f"nothing on the drawing is blue after {what} was filled")
    case.save(shot, "filled")
    blue_mask = colour_mask(shot, blue).crop(view)
    inside = ImageChops.darker(blue_mask, part.crop(view)).histogram()[255]
    outside = ImageChops.subtract(blue_mask, part.crop(view)).histogram()[255]
    size_of_part = part.crop(view).histogram()[255]
    assert inside >= 0.7 * size_of_part, f"only {inside} of {what}'s {size_of_part} pixels turned blue"
    assert outside == 0, f"{outside} pixels beyond {what} turned blue"
