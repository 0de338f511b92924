# SPDX-License-Identifier: GPL-3.0-or-later
"""What the cases know of the program's windows: titles, places, colours,
the keyboard's Tab order and the accessible names. Each fact lives here
once, so that a change of the program's layout is a change of one line."""
from dataclasses import dataclass


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    w: int
    h: int

    def box(self):
        """The rectangle as PIL's (left, top, right, bottom)."""
        return (self.x, self.y, self.x + self.w, self.y + self.h)

    def inset(self, by):
        return Rect(self.x + by, self.y + by, self.w - 2 * by, self.h - 2 * by)

    def moved(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.w, self.h)


# ---- The main window -------------------------------------------------------
MAIN_TITLE = "Brindolia"
MAIN_CLIENT = (729, 498)  # the layout's client area, below the menu bar
MAIN_BACKGROUND = (255, 255, 192)
# Season buttons: centre x, centre y below the menu bar, spring to winter.
SEASON_X = 364
SEASON_Y = (100, 188, 276, 364)
SEASON_BUTTONS = ("Pintallo la Primavera", "Pintallo l'Estate", "Pintallo l'Autunno", "Pintallo l'Inverno")
SEASON_PAGES = ("spring", "summer", "autumn", "winter")  # art/<page>.bmp
SEASON_FILE_NAMES = ("Primavera", "Estate", "Autunno", "Inverno")
# The focus mark of a season button: a pixel of the black ring just inside
# its bevel (x, y below the menu bar).
SEASON_FOCUS_MARK = {2: (211, 276), 3: (211, 364)}
BUTTON_FACE = (192, 192, 192)

# ---- Dialogs ---------------------------------------------------------------
MESSAGE_TITLE = "Pintallo"  # the refusal of a second copy, a failed save
QUESTION_TITLE = "Uscita"  # the exit question: No is the default, Yes one Tab away
INFORMATION_TITLE = "Informazioni"
SAVE_TITLE = "Salva una copia del disegno"

# ---- The colouring window --------------------------------------------------
COLOUR_TITLE = "E ora prova a colorare  con il mouse"
COLOUR_CLIENT = (730, 517)
# The canvas that the black bars leave in view, on the client area.
CANVAS_IN_VIEW = Rect(25, 25, 503, 431)
# Where a search for a white area looks: a little inside the bars.
CANVAS_SEARCH = CANVAS_IN_VIEW.inset(5)
# The keys on the drawing: an arrow goes to the next area to colour that
# way, Page Down to the next one; Shift with an arrow moves a pixel, Ctrl ten.
AREA_KEYS = {"right": "Right", "left": "Left", "up": "Up", "down": "Down", "next": "Next", "previous": "Prior"}
# On the spring page: where the cursor starts, on the house wall, a pixel
# of the roof right above the wall, and one of the sky.
SPRING_WALL_XY = (230, 224)
SPRING_ROOF_XY = (150, 225)
SPRING_SKY_XY = (30, 30)
PENCIL_X = 600
PENCIL_Y = {3: 88, 10: 312, 11: 344}
PENCIL_RGB = {3: (0, 0, 192), 10: (255, 0, 0), 11: (0, 128, 0)}
BLUE, RED, GREEN = 3, 10, 11
PRINT_XY = (48, 490)
RESTART_XY = (304, 492)
BACK_XY = (704, 496)
# The pencil indicator: the picture of the pencil in hand.
INDICATOR = Rect(376, 472, 145, 33)
# Focus marks: a pixel of the black ring of the back button and of the
# blue pencil, and one just below the blue pencil.
BACK_FOCUS_MARK = (688, 496)
BLUE_PENCIL_FOCUS_MARK = (600, 74)
BELOW_BLUE_PENCIL = (600, 108)
# The keyboard's stops in the colouring window, in Tab order. The palette
# is one stop whose arrows move between pencils, from the first (black).
TAB_ORDER = ("back", "restart", "print", "palette", "canvas")
PALETTE_STEPS = {BLUE: 2, RED: 9}  # Down presses from the first pencil


def tabs(to, start="back"):
    """The Tab keys that take the focus from one stop of the colouring
    window to another."""
    steps = (TAB_ORDER.index(to) - TAB_ORDER.index(start)) % len(TAB_ORDER)
    return ["Tab"] * steps


def back_tabs(to, start):
    """The Shift+Tab keys from one stop back to another."""
    steps = (TAB_ORDER.index(start) - TAB_ORDER.index(to)) % len(TAB_ORDER)
    return ["shift+Tab"] * steps


def cursor_keys(start, end):
    """The keys that take the drawing's cursor from one point to another a
    pixel at a time: ten pixels with Ctrl and an arrow, then one with Shift."""
    keys = []
    for delta, less, more in ((end[0] - start[0], "Left", "Right"), (end[1] - start[1], "Up", "Down")):
        arrow = less if delta < 0 else more
        keys += [f"ctrl+{arrow}"] * (abs(delta) // 10) + [f"shift+{arrow}"] * (abs(delta) % 10)
    return keys


# ---- Accessible names ------------------------------------------------------
CANVAS_NAME = "Disegno da colorare"
# What the canvas says of the area under its cursor on a season's page:
# the part of the drawing, its colour, where it lies when other parts share
# its name, and which of those that sound the same ("Il tetto, bianco";
# "Un petalo, bianco, in basso a destra, 2 di 4").
CANVAS_PART = r"((?:Il|Lo|La|L'|Le|Un|Una) ?[^,]+), (\w[\w ]*?)((?:, (?:in |a |al |tutt')[^,]*)?)((?:, \d+ di \d+)?)"
# The part the cursor starts on, on every page.
START_PART = "Il muro della casa"
CANVAS_ACTIONS = "Press, NextArea, PreviousArea, SetFocus"
PENCIL_NAMES = ("marrone", "arancione", "blu", "rosa salmone", "gialla", "grigio chiaro", "grigia",
                "verde oliva", "rosa chiaro", "rossa", "verde scuro", "verde", "bianca", "azzurro chiaro")
INDICATOR_NAME = "Colore attuale: {}"
BACK_NAME, RESTART_NAME, PRINT_NAME = "Indietro", "Ricomincia", "Stampa"
YES_NAME = "Sì"

# The printed page shows the colouring window's client area.
PRINTED_RATIO = 730 / 517
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
