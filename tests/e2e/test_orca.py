# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind parent's visit with a real screen reader: Orca, in Italian, on
the accessibility bus, hears every step of a keyboard visit once, and no
pencil is read with the key that presses it."""
import re

import pytest

import layout as L
from screen_reader import ScreenReader

# One step of the visit: what is pressed, what Orca must say (a regular
# expression over one line it speaks).
AREA = "^" + L.CANVAS_PART
VISIT = [
    ("Tab to the palette", L.tabs("palette"), r"^Matita marrone"),
    ("Down to the blue pencil", ["Down"] * L.PALETTE_STEPS[L.BLUE], r"^Matita blu"),
    ("Return chooses it", ["Return"], r"^Colore attuale: blu"),
    ("Tab to the drawing", L.tabs("canvas", "palette"), r"Disegno da colorare"),
    ("an arrow to the area on the left", ["Left"], AREA + r"|^Nessuna area da colorare più a sinistra"),
    ("Page Down to the next area", ["Next"], AREA),
    ("Space fills it", ["space"], "^" + L.CANVAS_PART.replace(r"(\w[\w ]*?)", "(blu)", 1) + "$"),
    ("Ctrl+Z takes it back", ["ctrl+z"], r"^Annullato"),
    ("Ctrl+Y brings it back", ["ctrl+y"], r"^Ripristinato"),
    ("Shift+Tab to Ricomincia", L.back_tabs("restart", "canvas"), r"^Ricomincia"),
    ("Space restarts", ["space"], r"^Disegno ricominciato"),
    ("Tab to the print button", L.tabs("print", "restart"), r"^Stampa"),
    ("Return prints", ["Return"], r"^Stampa del disegno"),
]


@pytest.fixture
def orca(case, x, a11y):
    reader = ScreenReader(case.dir / "orca", x.name, a11y)
    yield reader
    reader.stop()


def test_orca_hears_every_step(app, case, a11y, orca):
    """Each step is said once, as the program words it; the transcript (step
    → what Orca said) is kept in the case folder."""
    transcript = []

    def step(what, act, wanted):
        said = orca.say_after(act, wanted)
        transcript.append(f"{what} → {' | '.join(said)}")
        (case.dir / "orca-transcript.txt").write_text("\n".join(transcript) + "\n")
        assert not any("Invio" in line for line in said), f"{what}: a key name is read: {said}"
        matching = [line for line in said if re.search(wanted, line)]
        assert len(matching) == 1, f"{what}: said {len(matching)} times: {said}"
        return said

    started = {}
    step("the program starts", lambda: started.setdefault("b", app(a11y=a11y)).wait_main(),
         re.escape(L.SEASON_BUTTONS[3]))
    b = started["b"]
    main = b.main
    opening = step("Return opens the winter page", lambda: main.keys("Return"), re.escape(L.BACK_NAME))
    assert not any("ricominciato" in line for line in opening), f"a restart is told as the window opens: {opening}"
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    said = {}
    for what, keys, wanted in VISIT:
        said[what] = step(what, lambda: colouring.keys(*keys), wanted)
    # An arrow that goes to another area says something else than the area
    # it left: a parent must hear that the cursor moved.
    told = lambda line: re.match(AREA, line) or line.startswith("Nessuna")
    first = next(line for line in said["Tab to the drawing"] if re.match(AREA, line))
    moved = next(line for line in said["an arrow to the area on the left"] if told(line))
    assert moved != first, f"the arrow's area is told as the one it left: {moved}"
    # The arrow and the jump tell the part by its name.
    for what in ("an arrow to the area on the left", "Page Down to the next area"):
        area = next(line for line in said[what] if told(line))
        assert re.match(AREA, area) or "più a" in area, f"{what}: no part named: {area}"
    print("\n".join(transcript))


# A part of the drawing as Orca says it: its name, with its article.
PART = r"^(Il|Lo|La|L'|Le|Un|Una) ?[^,.]+"


@pytest.mark.parametrize("season", range(4), ids=("spring", "summer", "autumn", "winter"))
def test_orca_hears_the_parts(app, case, x, a11y, orca, season):
    """On every page, what the child comes to is told by the part of the
    drawing it is: after an arrow (Up from the house wall, where the cursor
    starts, is the roof), after a fill, and after a scan step."""
    transcript = []

    def step(what, act, wanted):
        said = orca.say_after(act, wanted)
        transcript.append(f"{what} → {' | '.join(said)}")
        (case.dir / "orca-transcript.txt").write_text("\n".join(transcript) + "\n")
        return said

    started = {}
    step("the program starts", lambda: started.setdefault("b", app(a11y=a11y)).wait_main(),
         re.escape(L.SEASON_BUTTONS[3]))
    b = started["b"]
    # From winter, where the focus starts, Tab goes up the seasons.
    if season != 3:
        step("Tab to the season", lambda: b.main.keys(*(["Tab"] * (3 - season))),
             re.escape(L.SEASON_BUTTONS[season]))
    step("Return opens its page", lambda: b.main.keys("Return"), re.escape(L.BACK_NAME))
    colouring = b.colouring = b.window(L.COLOUR_TITLE, 10)
    step("Tab to the drawing", lambda: colouring.keys(*L.tabs("canvas")), r"^Il muro della casa, bianco")
    step("Up to the roof", lambda: colouring.keys("Up"), r"^Il tetto, bianco\.?$")
    step("Space fills it black", lambda: colouring.keys("space"), r"^Il tetto, nero\.?$")
    # One switch: held, the scan starts on the drawing; tapped, the drawing
    # opens to what the picture shows, each told by its name.
    step("the switch held", lambda: x.key_down("space"), r"^Scansione avviata")
    x.key_up("space")
    step("the highlight on the drawing", lambda: None, r"^Disegno\.?$")
    said = step("the switch tapped", lambda: colouring.keys("space", delay=0), PART)
    assert not any(line.startswith("Parte ") for line in said), f"a part of the picture told by place alone: {said}"
    step("Escape stops it", lambda: colouring.keys("Escape"), r"^Scansione fermata")
    print("\n".join(transcript))
