# SPDX-License-Identifier: GPL-3.0-or-later
"""Without a mouse: the keyboard alone, an assistive technology client on
the accessibility bus, and presses at display scales above 1."""
import re

import pytest

import layout as L
from a11y import Client
from driver import Rect, count_colour, now, pixels_differ, wait_until
from pages import same_page
from services import pdf_render


def test_keyboard_visit(app, case, cups):
    """A whole visit with the keyboard alone: the winter button has the
    focus and its mark from the start, Return opens its page; Tab reaches
    the palette, the arrows a pencil and Return chooses it; Tab reaches the
    canvas, whose cursor starts on an area, striped, that Space fills; an
    arrow goes to another area and Return fills it, Page Down to the next
    and Enter fills it; Ctrl+Z and Ctrl+Y take fills back and bring them
    back; print, restart and back by Shift+Tab and Return or Space; the
    autumn page by Tab and Enter; the exit question from the menu."""
    b = app()
    main = b.wait_main()
    menu = b.menu_height()
    shot = main.grab_painted()
    assert shot is not None, "the main window shows nothing"
    case.save(shot, "main")
    winter_mark, autumn_mark = L.SEASON_FOCUS_MARK[3], L.SEASON_FOCUS_MARK[2]
    assert shot.getpixel((winter_mark[0], menu + winter_mark[1])) == L.BLACK, "no focus mark on the winter button"
    assert shot.getpixel((autumn_mark[0], menu + autumn_mark[1])) == L.BUTTON_FACE, "a focus mark on the autumn button"

    main.keys("Return")
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    b.within(now(), 5000, "the winter page shows", lambda: same_page(colouring.grab(), "winter"))
    winter = case.save(colouring.grab(), "winter")
    indicator_black = winter.crop(L.INDICATOR.box())
    # The first stop is the back button, with its mark.
    b.within(now(), 3000, "the back button shows its focus mark", lambda: colouring.shows((*L.BACK_FOCUS_MARK, L.BLACK)))

    # The palette: Tab to its first pencil, Down to the blue one, Return.
    colouring.keys(*L.tabs("palette"), *["Down"] * L.PALETTE_STEPS[L.BLUE])
    b.within(now(), 3000, "the blue pencil shows its focus mark",
             lambda: colouring.shows((*L.BLUE_PENCIL_FOCUS_MARK, L.BLACK)))
    assert colouring.pixel(*L.BELOW_BLUE_PENCIL) != L.BLACK, "a focus mark on the pencil below the blue one"
    blue = L.PENCIL_RGB[L.BLUE]
    colouring.keys("Return")
    # The blue pencil's picture goes to the indicator.
    b.within(now(), 3000, "the indicator changes",
             lambda: pixels_differ(colouring.grab().crop(L.INDICATOR.box()), indicator_black) != 0)

    # The canvas: the cursor starts well inside the area nearest the middle
    # (the house's wall), striped while the canvas has the focus; Space
    # fills it. Counted with the focus on the palette, where the stripes and
    # the cursor's mark are gone.
    def black_in_view():
        return count_colour(colouring.grab(), L.BLACK, L.CANVAS_IN_VIEW)
    plain = black_in_view()
    colouring.keys(*L.tabs("canvas", "palette"))
    b.within(now(), 3000, "the canvas shows its cursor and stripes", lambda: black_in_view() > plain + 1000)
    case.save(colouring.grab(), "canvas-focused")
    colouring.keys("space", *L.back_tabs("palette", "canvas"))
    b.within(now(), 3000, "the area under the cursor fills",
             lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) > 1000)
    b.within(now(), 3000, "the marks go with the focus", lambda: black_in_view() == plain)
    filled = count_colour(case.save(colouring.grab(), "filled"), blue, L.CANVAS_IN_VIEW)

    # Back on the canvas, the cursor where it was: an arrow takes it to
    # another area and Return fills it; Page Down to the next, Enter; each
    # counted from the palette again. Ctrl+Z takes the last fill back.
    counts = [filled]
    for key, press in ((L.AREA_KEYS["left"], "Return"), (L.AREA_KEYS["next"], "KP_Enter")):
        colouring.keys(*L.tabs("canvas", "palette"), key, press, *L.back_tabs("palette", "canvas"))
        b.within(now(), 3000, f"{key} and {press} fill another area",
                 lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) > counts[-1])
        counts.append(count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW))
    colouring.keys("ctrl+z")
    b.within(now(), 3000, "Ctrl+Z takes the last fill back",
             lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) == counts[-2])
    colouring.keys("ctrl+z", "ctrl+z")
    b.within(now(), 3000, "Ctrl+Z takes every fill back",
             lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) == 0)
    colouring.keys("ctrl+y")
    b.within(now(), 3000, "Ctrl+Y brings the first fill back",
             lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) == filled)

    # Print: Shift+Tab from the palette to the print button, Return.
    colouring.keys(*L.back_tabs("print", "palette"), "Return")
    pdfs = cups.wait_pdfs(1, case.started, 60)
    assert pdfs, "no PDF came out of the default printer"
    page = pdf_render(pdfs[0], case.dir / "page.png")
    assert count_colour(page, blue, tolerance=5) > 1000, "the printed page does not show the fill"
    # "Ricomincia" with Space, the back button with Return.
    colouring.keys(*L.back_tabs("restart", "print"), "space")
    b.within(now(), 3000, "the restart clears the fill",
             lambda: count_colour(colouring.grab(), blue, L.CANVAS_IN_VIEW) == 0)
    colouring.keys(*L.back_tabs("back", "restart"), "Return")
    assert b.gone(L.COLOUR_TITLE), "Return on the back button left the colouring window open"

    # The main window again: its focus where it was; Tab to autumn, Enter.
    main.keys("Tab", "KP_Enter")
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    b.within(now(), 5000, "the autumn page shows", lambda: same_page(colouring.grab(), "autumn"))
    colouring.keys("Return")
    assert b.gone(L.COLOUR_TITLE), "Return on the back button left the colouring window open"
    box = b.ask_exit("menu")
    b.answer(box, True)
    assert b.program.wait_exit(10), "the program still runs 10 s after Yes"


def test_up_from_the_wall_to_the_roof(app, case):
    """On the spring page the cursor starts on the house wall; one Up takes
    it to the roof right above the wall, not past the roof to the sky: Space
    then fills the roof, and the wall and the sky stay white."""
    b = app()
    main = b.wait_main()
    main.keys("Tab", "Tab", "Tab", "Return")
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    b.within(now(), 5000, "the spring page shows", lambda: same_page(colouring.grab(), "spring"))
    blue = L.PENCIL_RGB[L.BLUE]
    indicator = colouring.grab().crop(L.INDICATOR.box())
    colouring.keys(*L.tabs("palette"), *["Down"] * L.PALETTE_STEPS[L.BLUE], "Return")
    b.within(now(), 3000, "the blue pencil is chosen",
             lambda: pixels_differ(colouring.grab().crop(L.INDICATOR.box()), indicator) != 0)
    colouring.keys(*L.tabs("canvas", "palette"), L.AREA_KEYS["up"], "space")
    b.within(now(), 3000, "Up and Space fill the roof", lambda: colouring.pixel(*L.SPRING_ROOF_XY) == blue)
    shot = case.save(colouring.grab(), "roof")
    assert shot.getpixel(L.SPRING_WALL_XY) == L.WHITE, "the wall was filled"
    assert shot.getpixel(L.SPRING_SKY_XY) == L.WHITE, "the sky was filled"


# ---- An assistive technology ---------------------------------------------------

@pytest.fixture
def client(a11y):
    return Client(a11y)


def has_lines(tree, *wanted):
    """The tree holds each line (role | name | actions: ...) from its start."""
    lines = [line.strip() for line in tree]
    for want in wanted:
        assert any(line == want or line.startswith(want + " |") for line in lines), \
            f'the accessible tree has no "{want}": {" / ".join(lines)}'


def test_accessible_visit(app, case, cups, a11y, client):
    """A whole visit by an assistive technology alone: every control that a
    click works on is pressed through its accessible action, and what the
    program tells is read back: a season, a pencil with the indicator naming
    its colour, a fill of the area the canvas describes, seen on the screen,
    the print, back, and the exit question answered through its Yes button.
    The accessible trees of the three windows are kept in the case folder."""
    b = app(a11y=a11y)
    b.wait_main()
    ui = client.application(b.pid)
    assert ui.wait("push button", L.SEASON_BUTTONS[3]), "the main window's buttons are not on the accessibility bus"
    tree = ui.tree()
    (case.dir / "tree-main.txt").write_text("\n".join(tree) + "\n")
    has_lines(tree, *(f"push button | {season} | actions: Press, SetFocus" for season in L.SEASON_BUTTONS),
              f"frame | {L.MAIN_TITLE} | actions: -", "menu item | File | actions: ShowMenu")
    assert ui.focused() == f"push button | {L.SEASON_BUTTONS[3]}", f"the focus at start is on {ui.focused()}"

    ui.do("push button", L.SEASON_BUTTONS[0], "Press")
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    assert ui.wait("frame", L.COLOUR_TITLE), "the colouring window is no frame on the accessibility bus"
    tree = ui.tree()
    (case.dir / "tree-colouring.txt").write_text("\n".join(tree) + "\n")
    has_lines(tree, *(f"push button | Matita {pencil}" for pencil in L.PENCIL_NAMES))
    for pencil in L.PENCIL_NAMES:
        assert any(f"push button | Matita {pencil} | actions: Press" in line for line in tree), \
            f'the pencil "Matita {pencil}" cannot be pressed'
    has_lines(tree, f"frame | {L.COLOUR_TITLE} | actions: -", f"image | {L.INDICATOR_NAME.format('nero')} | actions: -",
              f"push button | {L.BACK_NAME} | actions: Press, SetFocus",
              f"push button | {L.RESTART_NAME} | actions: Press, SetFocus",
              f"push button | {L.PRINT_NAME} | actions: Press, SetFocus")
    canvas_line = f"canvas | {L.CANVAS_NAME} | actions: {L.CANVAS_ACTIONS} | {L.START_PART}, bianco"
    assert any(line.strip().startswith(canvas_line) for line in tree), "the canvas has not its actions and description"

    # A pencil: the indicator names its colour. The blue pencil's picture
    # shows azure, so that its blue on the printed page can only be the fill.
    ui.do("push button", "Matita blu", "Press")
    assert ui.wait("image", L.INDICATOR_NAME.format("blu"), 5), "the indicator does not name the blue colour"

    # The canvas: from the area under the cursor on to the sky, each told
    # by the part it is, then a fill there, seen on the screen and told by
    # the canvas.
    description = ui.get("canvas", L.CANVAS_NAME).description
    case.note(f"canvas: {description}")
    found = None
    for _ in range(120):
        ui.do("canvas", L.CANVAS_NAME, "NextArea")
        description = ui.get("canvas", L.CANVAS_NAME).description
        m = re.fullmatch(L.CANVAS_PART, description)
        assert m, f"the canvas tells no part: {description}"
        if m.group(1) == "Il cielo" and m.group(2) == "bianco":
            found = m.group(1)
            break
    assert found, f"the sky was not reached: {description}"
    case.note(f"canvas: {description}")
    assert count_colour(case.save(colouring.grab(), "before-fill"), L.PENCIL_RGB[L.BLUE], L.CANVAS_IN_VIEW) == 0
    ui.do("canvas", L.CANVAS_NAME, "Press")
    b.within(now(), 5000, "the fill shows",
             lambda: count_colour(colouring.grab(), L.PENCIL_RGB[L.BLUE], L.CANVAS_IN_VIEW) > 2000)
    assert ui.get("canvas", L.CANVAS_NAME).description == f"{found}, blu", \
        "the canvas does not describe the filled sky as blue"

    # Print, back.
    ui.do("push button", L.PRINT_NAME, "Press")
    pdfs = cups.wait_pdfs(1, case.started, 60)
    assert pdfs, "no PDF came out of the default printer"
    page = pdf_render(pdfs[0], case.dir / "page.png")
    assert count_colour(page, L.PENCIL_RGB[L.BLUE], tolerance=5) > 1000, "the printed page does not show the fill"
    ui.do("push button", L.BACK_NAME, "Press")
    assert b.gone(L.COLOUR_TITLE), "the back button left the colouring window open"
    assert ui.wait("frame", L.COLOUR_TITLE, 5, present=False), "the colouring window is still on the accessibility bus"

    # The exit: the File menu opened and its item pressed through their
    # actions; the press answers once the question is answered.
    ui.do("menu item", "File", "ShowMenu")
    assert ui.wait("menu item", "Esci", 5), "the File menu shows no Esci"
    ui.do("menu item", "Esci", "Press", wait_answer=False)
    b.window(L.QUESTION_TITLE, 10)
    assert ui.wait("push button", L.YES_NAME, 5), "the exit question has no Yes button on the accessibility bus"
    (case.dir / "tree-question.txt").write_text("\n".join(ui.tree()) + "\n")
    ui.do("push button", L.YES_NAME, "Press", wait_answer=False)
    assert b.program.wait_exit(10), "the program still runs 10 s after Yes"


# ---- Display scales ------------------------------------------------------------

def line_edges(shot, x, y, length, across):
    """Along a line of a screenshot (from x, y to the right, or downwards),
    the first edge from black to white and the first from white to black
    with two pixels of one colour on each side: (position, from, to), the
    position the last pixel before the edge."""
    part = shot.crop((x, y, x + length, y + 1) if across else (x, y, x + 1, y + length))
    pixels = list(part.getdata())
    kind = ["black" if p == L.BLACK else "white" if p == L.WHITE else "other" for p in pixels]
    start, seen, edges = (x if across else y), set(), []
    for i in range(1, len(kind) - 2):
        a, c = kind[i], kind[i + 1]
        if "other" in (a, c) or a == c or kind[i - 1] != a or kind[i + 2] != c or (a, c) in seen:
            continue
        seen.add((a, c))
        edges.append((start + i, a, c))
    return edges


@pytest.mark.parametrize("scale", [1.5, 2], ids=["1_5", "2"])
def test_scaled_presses(app, case, x, scale):
    """At a display scale above 1 a pixel of the drawing covers more than one
    pixel of the screen. On each side of the edges of the page's outlines,
    across and down, a press on either of the two screen pixels next to the
    edge fills the area whose colour the screen shows under the pointer:
    the pixel pressed turns red, the one across the edge keeps its colour."""
    b = app(scale=scale)
    main = b.wait_main()
    main.keys("Return")  # the winter page: its season has the focus
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    sw, sh = x.screen_size()
    # At this scale the window is larger than the test's screen, and centred
    # it reaches past every edge; Xvfb then leaves it black at 1.5 until it
    # moves. At the top left, the canvas is on the screen. The program
    # centres it again once the frame is known: moved before that, it would
    # come back.
    colouring.wait_centred()
    if x.xdotool("windowmove", "--sync", colouring.id, 0, 0, check=False).returncode != 0:
        x.xdotool("windowmove", colouring.id, 0, 0)
    wait_until(lambda: all(0 <= v < 40 for v in colouring.origin()), 10,
               lambda: f"the colouring window was not moved to the top left: its client area is at {colouring.origin()}")
    ox, oy = colouring.origin()
    case.note(f"colouring window's client area at {ox},{oy} on a {sw}x{sh} screen, scale {scale}")

    def device(v, o):
        return o + int((v + 0.5) * scale)
    # The red pencil, from the keyboard: the palette lies past the screen's edge.
    colouring.keys(*L.tabs("palette"), *["Down"] * L.PALETTE_STEPS[L.RED], "Return")
    red = L.PENCIL_RGB[L.RED]
    # The canvas in view that the screen shows, in screen pixels, a little inside.
    view = L.CANVAS_SEARCH
    x0, y0 = max(device(view.x, ox), 0), max(device(view.y, oy), 0)
    x1, y1 = min(device(view.x + view.w, ox), sw - 1), min(device(view.y + view.h, oy), sh - 1)
    mx, my = (x0 + x1) // 2, (y0 + y1) // 2
    assert colouring.grab_painted() is not None, "the colouring window shows nothing"
    shot = case.save(x.grab(), "page")
    edges = [("across", my, *e) for e in line_edges(shot, x0, my, x1 - x0, True)] + \
            [("down", mx, *e) for e in line_edges(shot, mx, y0, y1 - y0, False)]
    assert len(edges) == 4, f"found {len(edges)} of the 4 kinds of edges on the page: {edges}"
    colour = {"black": L.BLACK, "white": L.WHITE}
    for direction, at, pos, before, after in edges:
        # Two screen pixels on the near side of the edge, two on the far side.
        for k in (-1, 0, 1, 2):
            p = pos + k
            # The pixel across the edge from the one pressed.
            expect, keep, a = (before, after, pos + 1) if k <= 0 else (after, before, pos)
            px, py = (p, at) if direction == "across" else (at, p)
            ax, ay = (a, at) if direction == "across" else (at, a)
            region = Rect(min(px, ax), min(py, ay), abs(px - ax) + 1, abs(py - ay) + 1)
            x.click_at(px, py)
            seen = {}

            def shows(want):
                img = x.grab(region)
                seen["img"] = img
                return img.getpixel((px - region.x, py - region.y)) == want
            b.within(now(), 5000, f"{direction} edge at {pos}, screen pixel {px},{py} ({expect}) fills",
                     lambda: shows(red))
            across = seen["img"].getpixel((ax - region.x, ay - region.y))
            assert across == colour[keep], \
                f"a press at {px},{py} ({expect}) filled the {keep} area across the edge too: {ax},{ay} shows {across}"
            colouring.keys("ctrl+z")
            b.within(now(), 5000, "Ctrl+Z takes the fill back", lambda: shows(colour[expect]))


def test_accessible_extents_at_scales(app, case, x, a11y, client):
    """Where assistive technology is told the drawing, a pencil and a button
    are is where the screen shows them, at scale 1, 1.5 and 2: in the
    screen's pixels, from the window's place on the screen."""
    objects = {"canvas": ("canvas", L.CANVAS_NAME,
                          (L.CANVAS_IN_VIEW.x + L.CANVAS_IN_VIEW.w // 2, L.CANVAS_IN_VIEW.y + L.CANVAS_IN_VIEW.h // 2)),
               "pencil": ("push button", "Matita blu", (L.PENCIL_X, L.PENCIL_Y[L.BLUE])),
               "button": ("push button", L.BACK_NAME, L.BACK_XY)}
    unscaled = {}
    for scale in (1, 1.5, 2):
        b = app(a11y=a11y, scale=scale if scale != 1 else None)
        b.wait_main().keys("Return")
        colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
        ui = client.application(b.pid)
        assert ui.wait("canvas", L.CANVAS_NAME), "the canvas is not on the accessibility bus"
        ox, oy = colouring.origin()
        for what, (role, name, inside) in objects.items():
            ex = ui.get(role, name).queryComponent().getExtents(client.pyatspi.DESKTOP_COORDS)
            place = (ex.x - ox, ex.y - oy, ex.width, ex.height)  # from the client area's corner
            case.note(f"scale {scale}: {what} reported at {ex.x},{ex.y} {ex.width}x{ex.height}, window at {ox},{oy}")
            if scale == 1:
                assert place[0] <= inside[0] < place[0] + place[2] and place[1] <= inside[1] < place[1] + place[3], \
                    f"the {what} is reported at {place}, away from where it shows ({inside})"
                unscaled[what] = place
            else:
                want = tuple(v * scale for v in unscaled[what])
                assert all(abs(got - w) <= 2 for got, w in zip(place, want)), \
                    f"at scale {scale} the {what} is reported at {place} from the window's corner; it shows at {want}"
        b.program.kill()
        assert b.program.wait_exit(10), "the program did not end"
