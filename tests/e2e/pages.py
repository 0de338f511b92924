# SPDX-License-Identifier: GPL-3.0-or-later
"""A running copy of the program with its windows, driven as a person
does: the main window, the colouring window, the exit question."""
import time
from pathlib import Path

from PIL import Image

import layout as L
from driver import count_colour, eventually, find_white_area, pixels_differ, wait_until, within

ART = Path(__file__).resolve().parents[2] / "art"


def same_page(shot, season):
    """The canvas in view is the season's page as the art folder holds it
    (but for the white dot lying over it)."""
    page = Image.open(ART / f"{season}.bmp").convert("RGB")
    return pixels_differ(page, shot, L.CANVAS_IN_VIEW) <= 1


def sound_loaded(program):
    """The program has loaded its sound module and the synthesizer, as it
    does once its window shows."""
    maps = program.maps()
    return "libbrindolia_soundeffects" in maps and "libfluidsynth" in maps


def first_copy_shows(x, program):
    """The copy shows its main window, not the message that another copy runs."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        assert not x.shown(program, L.MESSAGE_TITLE), 'refused to start: "Programma già in esecuzione!"'
        if x.shown(program, L.MAIN_TITLE):
            return
        assert program.alive(), f"the copy ended: {program.output()}"
        time.sleep(0.1)
    raise AssertionError("no main window within 20 s")


class Brindolia:
    def __init__(self, case, x, program):
        self.case = case
        self.x = x
        self.program = program
        self.main = None
        self.colouring = None

    @property
    def pid(self):
        return self.program.pid

    def window(self, title, timeout=20):
        return self.x.wait_window(self.program, title, timeout)

    def shown(self, title):
        return self.x.shown(self.program, title)

    def gone(self, title, timeout=5):
        return self.x.wait_gone(self.program, title, timeout)

    def wait_main(self):
        self.main = self.window(L.MAIN_TITLE)
        return self.main

    def menu_height(self):
        return self.main.size()[1] - L.MAIN_CLIENT[1]

    def season_point(self, index):
        return L.SEASON_X, self.menu_height() + L.SEASON_Y[index]

    def press_season(self, index):
        self.main.click(*self.season_point(index))
        self.x.pace_clicks()

    def shows_drawing(self):
        """The colouring window shows a drawing: black outlines round white
        areas (a window not painted yet is black all over)."""
        shot = self.colouring.grab()
        return count_colour(shot, L.BLACK) > 20000 and count_colour(shot, L.WHITE) > 50000

    def open_season(self, index):
        """Presses the season's button; the colouring window, once it shows
        its drawing."""
        self.wait_main()
        self.press_season(index)
        self.colouring = self.window(L.COLOUR_TITLE, 10)
        wait_until(self.shows_drawing, 10, "the colouring window shows no drawing")
        return self.colouring

    def pick(self, pencil):
        self.colouring.click(L.PENCIL_X, L.PENCIL_Y[pencil])

    def fill(self, pencil, button=1, shot="fill", point=None):
        """Picks the pencil, fills a white area (or the point given) with the
        mouse button and sees it on the screen; returns the point."""
        # The program takes the clicks in turn: the pencil is in hand before
        # the click on the drawing.
        self.pick(pencil)
        before = self.case.save(self.colouring.grab(), f"{shot}-before")
        if point is None:
            point = find_white_area(before, L.CANVAS_SEARCH)
            assert point, "no white area left on the drawing"
        self.colouring.click(*point, button)
        colour = L.PENCIL_RGB[pencil]
        shown = eventually(lambda: self.colouring.shows((*point, colour)), 10)
        got = self.case.save(self.colouring.grab(), shot).getpixel(point)
        assert shown and got == colour, f"button {button} with pencil {pencil} at {point} gave {got}, expected {colour}"
        return point

    def press(self, xy):
        self.colouring.click(*xy)

    def back(self):
        self.press(L.BACK_XY)
        assert self.gone(L.COLOUR_TITLE), "the back button left the colouring window open"

    def open_menu(self, window):
        """Alt+F on the window, once its menu shows."""
        before = len(self.x.windows(self.pid))
        window.keys("alt+f")
        wait_until(lambda: len(self.x.windows(self.pid)) > before, 10, "Alt+F opened no menu")

    def ask_exit(self, how="close_box", window=None):
        """The exit question, asked through the close box or the menu."""
        window = window or self.main
        if how == "close_box":
            window.close_box()
        else:
            self.open_menu(window)
            self.x.keys("e")
        return self.window(L.QUESTION_TITLE, 10)

    @staticmethod
    def answer(box, yes):
        """No is the default button, Yes lies one Tab away from it."""
        if yes:
            box.keys("Tab", "space")
        else:
            box.keys("Return")

    def answer_no(self, box):
        self.answer(box, False)
        assert self.gone(L.QUESTION_TITLE), "the question stays open after No"

    def caught_up(self, what="after the last input"):
        """Waits until the program has handled every input given so far and
        what it set off, and the window manager every window it showed:
        then a check that something did not happen proves it did not."""
        windows = self.x.windows(self.pid) or self.x.windows(self.pid, visible=False)
        if windows and self.x.caught_up(windows[0], self.program):
            return
        assert self.program.alive(), f"the program ended {what}: {self.program.output()}"
        raise AssertionError(f"the program did not answer {what}")

    def still_runs(self, what="on No"):
        # A wrong exit comes from handling the input: once the program has
        # handled everything since, it has had its chance.
        self.caught_up(what)
        assert self.program.alive(), f"the program ended {what}"

    def end_normally(self):
        """The exit question from the main window's close box, answered Yes:
        the program ends."""
        box = self.ask_exit()
        self.answer(box, True)
        assert self.program.wait_exit(10), "the program still runs 10 s after Yes"

    def exit_question_flow(self, how="close_box", shot=None):
        """Asks the exit question through how, answers No (the default) and
        then Yes: the program survives the first and ends on the second,
        with no second question. Returns the first question's screenshot."""
        self.wait_main()
        self.main.wait_centred()
        before = self.main.frame()
        box = self.ask_exit(how)
        question = box.grab_painted()
        assert question is not None, "the question shows nothing"
        self.case.save(question, shot or f"question-{how}")
        self.answer_no(box)
        self.still_runs()
        assert self.main.exists(), "the main window is gone after No"
        assert self.main.frame() == before, "the main window moved after No"

        box = self.ask_exit(how)
        self.answer(box, True)
        deadline = time.monotonic() + 10
        while self.program.alive():
            # Yes ends the program outright: a second question would be a fault.
            for wid in self.x.windows(self.pid, L.QUESTION_TITLE):
                assert wid == box.id, "a second exit question appeared after Yes"
            assert time.monotonic() < deadline, "the program still runs 10 s after Yes"
            time.sleep(0.1)
        return question

    def within(self, since, limit_ms, what, check):
        within(since, limit_ms, what, check, self.case.note)

    def refuse_another(self, log="second.log", **options):
        """A further copy shows the message and ends on OK."""
        other = self.case.start(log=log, **options)
        box = self.x.wait_window(other, L.MESSAGE_TITLE)
        assert not self.x.shown(other, L.MAIN_TITLE), "the second copy showed a main window"
        box.keys("Return")
        assert other.wait_exit(10), "the second copy still runs after OK"

    def canvas_shows(self, name, reference, timeout=5):
        """Waits until the colouring window's canvas shows what the reference
        screenshot showed; keeps the screenshot."""
        def same():
            shot = self.case.save(self.colouring.grab(), name)
            return pixels_differ(shot, reference, L.CANVAS_IN_VIEW) == 0
        wait_until(same, timeout, lambda: f"the canvas ({name}) still differs from the reference in "
                                          f"{pixels_differ(self.colouring.grab(), reference, L.CANVAS_IN_VIEW)} pixels")

    def colouring_aside(self, x=0, y=0):
        """The colouring window moved, by default to the screen's top-left
        corner. On the test's X server a window opened over both centred
        windows is not drawn until it moves (any Qt program shows this;
        plain Xlib windows do not): aside, what opens over the colouring
        window shows on the screenshots as a person sees it."""
        self.colouring.wait_centred()  # placed by the program: moved now, it stays
        self.colouring.move(x, y)
        wait_until(lambda: not self.colouring.centred(), 10, "the colouring window was not moved aside")
        wait_until(self.shows_drawing, 10, "the colouring window shows no drawing once moved")
